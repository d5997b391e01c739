// Ray-cast wheels under a car that is pushed by a force on its body, as the game's cars are: the
// wheels carry it and steer it with tiny motor torques, and 800000 N m of wheel brake stop it.
// The game's constants: 1000 to 1500 kg, a push of 800000 x the step time newtons, wheels of
// radius 0.35 on 0.2 m of suspension, 30 degrees of steer. Also: the wheels' poses follow the body
// as it stands after the step.

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "engine/physics/internal/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

constexpr float PushPerSecond = 800000;  // the drive force is this times the step time
constexpr float BrakeTorque = 800000;
constexpr float FullLock = 30;

// Pushes its body along its forward axis every physics step, as the car controller does.
struct Pusher : Behaviour {
    float throttle = 0;
    void FixedUpdate() override {
        if (throttle != 0)
            GetComponent<Rigidbody>()->AddRelativeForce(Vec3::forward * (throttle * PushPerSecond * Time::deltaTime()));
    }
};

class Wheels : public PhysicsTest {
protected:
    struct Car {
        GameObject* root = nullptr;
        Rigidbody* body = nullptr;
        Pusher* pusher = nullptr;
        std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right
        float ForwardSpeed() const { return Vec3::Dot(body->velocity(), root->transform()->forward()); }
        float Yaw() const { return root->transform()->eulerAngles().y; }
        void Brake(float t) {
            for (auto* w : wheels) w->SetBrakeTorque(t);
        }
        void Steer(float deg) {
            wheels[0]->SetSteerAngle(deg);
            wheels[1]->SetSteerAngle(deg);
        }
        bool AllGrounded() const {
            for (auto* w : wheels)
                if (!w->isGrounded()) return false;
            return true;
        }
    };

    // The city's car: a 1.9 x 0.84 x 4.4 chassis box 0.25 m above its origin, the centre of mass
    // 0.3 m up, wheels of radius 0.35 on 0.2 m of suspension that sag onto the ground.
    Car MakeCar(float mass, Vector3 at, float yaw = 0) {
        Car car;
        car.root = GameObject::Create("Car");
        car.root->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        auto* box = car.root->AddComponent<BoxCollider>();
        box->SetCenter({0, 0.25f + 0.42f, 0});
        box->SetSize({1.9f, 0.84f, 4.4f});
        car.body = car.root->AddComponent<Rigidbody>();
        car.body->SetMass(mass);
        car.body->SetCenterOfMass({0, 0.3f, 0});
        car.pusher = car.root->AddComponent<Pusher>();
        auto* holder = GameObject::Create("Wheels", car.root->transform());
        for (float z : {1.4f, -1.4f})
            for (float x : {-0.75f, 0.75f}) {
                auto* w = GameObject::Create("Wheel", holder->transform());
                w->transform()->SetLocalPosition({x, 0.37f, z});
                auto* wc = w->AddComponent<WheelCollider>();
                wc->SetRadius(0.35f);
                wc->SetSuspensionDistance(0.2f);
                wc->SetMass(20);
                wc->SetSuspensionSpring({35000, 4500, 0.5f});
                car.wheels.push_back(wc);
            }
        return car;
    }

    // A long flat road, the car settled on it at rest.
    Car CarOnTheRoad(float mass) {
        Box("Road", {0, -0.5f, 0}, {4000, 1, 4000});
        Car car = MakeCar(mass, {0, 0.05f, 0});
        Frames(50);
        return car;
    }

    // Pushes at full throttle until the car moves at `speed` m/s (or 10 s pass).
    void PushTo(Car& car, float speed) {
        car.pusher->throttle = 1;
        for (int i = 0; i < 500 && car.ForwardSpeed() < speed; ++i) Frame();
        car.pusher->throttle = 0;
    }
};

class WheelsPerMass : public Wheels, public testing::WithParamInterface<float> {};

}  // namespace

TEST_P(WheelsPerMass, TheCarRunsStraightUnderItsBodyPushAndRollsFreelyWhenLeftAlone) {
    const float mass = GetParam();
    Car car = CarOnTheRoad(mass);
    ASSERT_TRUE(car.AllGrounded());
    car.pusher->throttle = 1;
    Frames(100);  // 2 s
    const float pushed = car.ForwardSpeed();
    // 16000 N on the body: a = 16000 / m, less what the tyres' rolling takes.
    EXPECT_NEAR(pushed, 2 * 16000 / mass, 0.1f * 2 * 16000 / mass);
    EXPECT_NEAR(car.root->transform()->position().x, 0, 0.05f) << "straight ahead";
    EXPECT_NEAR(Mathf::DeltaAngle(0, car.Yaw()), 0, 0.2f);
    EXPECT_TRUE(car.AllGrounded());

    car.pusher->throttle = 0;
    Frames(100);  // 2 s of rolling
    EXPECT_GT(car.ForwardSpeed(), pushed - 0.5f) << "only the tyres' rolling resistance slows it";
    EXPECT_LT(car.ForwardSpeed(), pushed);
    EXPECT_NEAR(car.root->transform()->position().x, 0, 0.05f);
}

TEST_P(WheelsPerMass, TheBrakesStopTheCarAndHoldItAgainstItsPush) {
    const float mass = GetParam();
    Car car = CarOnTheRoad(mass);
    PushTo(car, 20);
    car.Brake(BrakeTorque);
    int steps = 0;
    for (; steps < 300 && car.ForwardSpeed() > 0.05f; ++steps) Frame();
    // Locked tyres slide at half their grip: about half a g of braking.
    EXPECT_GT(steps * 0.02f, 20 / (0.55f * 9.81f));
    EXPECT_LT(steps * 0.02f, 20 / (0.45f * 9.81f)) << "stopped";
    EXPECT_NEAR(car.root->transform()->position().x, 0, 0.25f) << "in a straight line";
    EXPECT_TRUE(car.AllGrounded());

    // Held: with the brakes on, a push of half the throttle neither way moves it.
    for (float throttle : {0.5f, -0.5f}) {
        car.pusher->throttle = 0;
        Frames(10);
        const Vector3 held = car.root->transform()->position();
        car.pusher->throttle = throttle;
        Frames(50);
        EXPECT_LT(Vec3::Distance(car.root->transform()->position(), held), 0.05f) << "throttle " << throttle;
    }
}

INSTANTIATE_TEST_SUITE_P(GameMasses, WheelsPerMass, testing::Values(1000.0f, 1200.0f, 1500.0f));

TEST_F(Wheels, TheCarFollowsItsSteerAtFullLockWithItsWheelsDown) {
    struct Case {
        float steer;
        float speed;  // m/s when the steer is applied
    };
    for (const Case c : {Case{FullLock, 5}, Case{-FullLock, 5}, Case{FullLock, 15}, Case{-FullLock, 15},
                         Case{FullLock, 28}, Case{-FullLock, 28}}) {
        SCOPED_TRACE(testing::Message() << "steer " << c.steer << " at " << c.speed << " m/s");
        World::Reset();
        Car car = CarOnTheRoad(1200);
        PushTo(car, c.speed);
        car.Steer(c.steer);
        float turned = 0, lowestUp = 1;
        bool grounded = true;
        float yaw = car.Yaw();
        // Two seconds at full lock with the throttle that holds the speed.
        car.pusher->throttle = 0.1f;
        for (int i = 0; i < 100; ++i) {
            Frame();
            turned += Mathf::DeltaAngle(yaw, car.Yaw());
            yaw = car.Yaw();
            grounded = grounded && car.AllGrounded();
            lowestUp = std::min(lowestUp, car.root->transform()->up().y);
        }
        // Toward the steer's side (positive to the right), as tight as grip allows: about 6 m/s^2
        // of sideways pull, and at a walking pace the wheelbase's geometry (a 4.9 m radius).
        EXPECT_GT(turned * Mathf::Sign(c.steer), 25);
        EXPECT_TRUE(grounded) << "every wheel stays on the road";
        EXPECT_GT(lowestUp, 0.99f) << "the body stays level";
    }
}

TEST_F(Wheels, AWheelsPoseFollowsTheBodyAsTheStepLeftIt) {
    Car car = CarOnTheRoad(1200);
    // A jolt upwards: the body rises within the step, the tyre still touches the road, so the
    // suspension is longer under the body where it now stands.
    const float before = car.root->transform()->position().y;
    car.body->AddForce(Vec3::up * 2.0f, ForceMode::VelocityChange);
    Frame();
    ASSERT_GT(car.root->transform()->position().y, before + 0.03f);
    for (auto* w : car.wheels) {
        Vector3 centre;
        Quaternion rotation;
        w->GetWorldPose(centre, rotation);
        EXPECT_NEAR(centre.y, 0.35f, 0.005f) << "the tyre on the road, not where the body carried it";
    }
    // Lifted clear of the road the wheels hang at the end of their travel.
    car.body->SetIsKinematic(true);
    car.root->transform()->SetPosition({0, 2, 0});
    car.body->SetIsKinematic(false);
    car.body->SetVelocity(Vec3::zero);
    Frame();
    for (auto* w : car.wheels) {
        Vector3 centre;
        Quaternion rotation;
        w->GetWorldPose(centre, rotation);
        EXPECT_NEAR(Vec3::Distance(centre, w->transform()->position()), 0.2f, 1e-4f);
    }
}

TEST_F(Wheels, ASleepingCarKeepsItsWheelsReadingsWithoutProbingUntilWokenOrAnInputChanges) {
    Car car = CarOnTheRoad(1200);
    for (int i = 0; i < 500 && !car.body->IsSleeping(); ++i) Frame();
    ASSERT_TRUE(car.body->IsSleeping());
    Frame();
    // Everything a wheel reports, bit for bit.
    auto readings = [&] {
        std::vector<float> out;
        for (auto* w : car.wheels) {
            WheelHit h;
            out.push_back(w->GetGroundHit(h) ? 1.0f : 0.0f);
            for (const Vector3& v : {h.point, h.normal, h.forwardDir, h.sidewaysDir}) out.insert(out.end(), {v.x, v.y, v.z});
            out.insert(out.end(), {h.force, h.forwardSlip, h.sidewaysSlip, w->rpm(), w->sprungMass()});
            out.push_back(h.collider ? 1.0f : 0.0f);
            Vector3 at;
            Quaternion turn;
            w->GetWorldPose(at, turn);
            out.insert(out.end(), {at.x, at.y, at.z, turn.w, turn.x, turn.y, turn.z});
        }
        return out;
    };
    const std::vector<float> atRest = readings();
    auto& physics = physics_internal::PhysicsWorld::Get();
    const auto probes = physics.wheelProbes;
    Frames(20);
    EXPECT_EQ(physics.wheelProbes, probes) << "asleep with nothing changed";
    EXPECT_EQ(readings(), atRest);
    EXPECT_TRUE(car.body->IsSleeping());

    // A changed input has its wheel probe again; steer and brake leave the car asleep, a motor
    // wakes it and every wheel probes.
    struct Case {
        const char* name;
        std::function<void()> change;
        int probes;
        bool wakes;
    };
    const Case cases[] = {
        {"steer", [&] { car.Steer(10); }, 2, false},
        {"brake", [&] { car.Brake(100); }, 4, false},
        {"motor", [&] { car.wheels[2]->SetMotorTorque(50); }, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = physics.wheelProbes;
        c.change();
        Frame();
        EXPECT_EQ(physics.wheelProbes, before + c.probes);
        EXPECT_EQ(car.body->IsSleeping(), !c.wakes);
    }
    WheelHit front;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(front));
    EXPECT_NEAR(Vec3::Dot(front.forwardDir, car.root->transform()->forward()), std::cos(10 * Mathf::Deg2Rad), 1e-4f);
}

TEST_F(Wheels, ASleepingCarFallsWhenItsGroundGoes) {
    Car car = CarOnTheRoad(1200);
    for (int i = 0; i < 500 && !car.body->IsSleeping(); ++i) Frame();
    ASSERT_TRUE(car.body->IsSleeping());
    Frames(5);
    Destroy(GameObject::Find("Road"));
    Frames(10);
    EXPECT_FALSE(car.body->IsSleeping());
    for (auto* w : car.wheels) EXPECT_FALSE(w->isGrounded());
    EXPECT_LT(car.root->transform()->position().y, -0.1f);
}

// A body's wheels share one broadphase search over the box of their probes: each probe must meet
// exactly what its own ray through the whole broadphase meets, among big and small, still and
// moving, solid and trigger colliders, with equal tops (ties) and rays that miss.
TEST_F(Wheels, ProbesAmongTheirAreasProxiesMeetWhatTheirOwnRaysMeet) {
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Box("Road", {0, -0.5f, 0}, {400, 1, 400});
    Box("Strip", {0, -3, 0}, {600, 6, 8});  // its top meets the road's: a tie along it
    for (int i = 0; i < 150; ++i) {
        const float w = i % 10 == 0 ? uniform(20, 80) : uniform(0.2f, 3);
        Box("Block" + std::to_string(i), {uniform(-40, 40), uniform(-0.3f, 0.8f), uniform(-40, 40)}, {w, uniform(0.1f, 1.5f), uniform(0.2f, 4)});
    }
    for (int i = 0; i < 20; ++i) Ball("Ball" + std::to_string(i), {uniform(-30, 30), uniform(0.5f, 3), uniform(-30, 30)}, uniform(0.2f, 1));
    for (int i = 0; i < 20; ++i) Trigger("Zone" + std::to_string(i), {uniform(-30, 30), 0.3f, uniform(-30, 30)}, {3, 1, 3});
    Frames(30);  // some balls fall and roll, others come to rest: both broadphase trees hold proxies

    auto& physics = physics_internal::PhysicsWorld::Get();
    physics_internal::QueryFilter filter;
    filter.hitTriggers = false;
    std::vector<btBroadphaseProxy*> proxies;
    std::vector<physics_internal::QueryHit> together, alone;
    int hits = 0, misses = 0;
    for (int car = 0; car < 400; ++car) {
        const Vector3 at{uniform(-35, 35), uniform(0.2f, 2.5f), uniform(-35, 35)};
        const float length = uniform(0.3f, 1.5f);
        Vector3 down = Vec3::Normalized(Vector3{uniform(-0.2f, 0.2f), -1, uniform(-0.2f, 0.2f)});
        std::vector<Vector3> origins;
        for (float z : {1.4f, -1.4f})
            for (float x : {-0.75f, 0.75f}) origins.push_back(at + Vector3{x, 0, z});
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (const Vector3& o : origins)
            for (const Vector3& p : {o, o + down * length}) {
                lo.setMin(btVector3(p.x, p.y, p.z));
                hi.setMax(btVector3(p.x, p.y, p.z));
            }
        physics.ProxiesIn(lo, hi, proxies);
        for (const Vector3& o : origins) {
            physics.NearestRayHitAmong(proxies, o, down, length, filter, together);
            physics.RayHits(o, down, length, filter, false, alone);
            ASSERT_EQ(together.size(), alone.size()) << "car " << car;
            if (alone.empty()) {
                ++misses;
                continue;
            }
            ++hits;
            EXPECT_EQ(together[0].collider, alone[0].collider) << "car " << car;
            EXPECT_EQ(together[0].distance, alone[0].distance) << "car " << car;
        }
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
}

// Cars on the same road push only their own bodies: a car's motion is the same to the bit
// whichever other cars drive beside it (before and after it among the wheels) and however they
// drive. Also when one of them carries the car's own kind of load: a car standing on another
// body's deck.
TEST_F(Wheels, ACarDrivesToTheBitAsItWouldAloneWhateverOtherCarsDoBesideIt) {
    Box("Road", {0, -0.5f, 0}, {400, 1, 400});
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        std::vector<float> rpm;
    };
    // The car under test, driven and steered from standing, its poses step by step.
    auto drive = [&](Car& car) {
        std::vector<Pose> poses;
        for (int i = 0; i < 60; ++i) {
            car.pusher->throttle = i < 40 ? 1.0f : 0.0f;
            car.Steer(i < 20 ? 0.0f : 20.0f);
            if (i == 45) car.Brake(BrakeTorque);
            Frame();
            Pose p{car.root->transform()->position(), car.root->transform()->rotation(), {}};
            for (auto* w : car.wheels) p.rpm.push_back(w->rpm());
            poses.push_back(p);
        }
        return poses;
    };
    std::vector<Pose> alone;
    {
        Car car = MakeCar(1200, {0, 0.05f, 0});
        alone = drive(car);
        DestroyImmediate(car.root);
        Frame();
    }
    struct Case {
        const char* name;
        bool onADeck;  // another car stands on a body's deck, its wheels pushing the deck back
    };
    for (const Case& c : {Case{"cars beside it", false}, Case{"and a car on a deck", true}}) {
        SCOPED_TRACE(c.name);
        Car before = MakeCar(1000, {-12, 0.05f, 20}, 90);  // its wheels come before the car's
        Car car = MakeCar(1200, {0, 0.05f, 0});
        Car after = MakeCar(1500, {12, 0.05f, -20}, -45);
        GameObject* deck = nullptr;
        Car* loaded = nullptr;
        Car onDeck;
        if (c.onADeck) {
            deck = Box("Deck", {30, 0.1f, 0}, {4, 0.2f, 8}, 5000);
            onDeck = MakeCar(1100, {30, 0.25f, 0});
            loaded = &onDeck;
        }
        before.pusher->throttle = 1;
        before.Steer(-FullLock);
        after.Brake(BrakeTorque);
        if (loaded) loaded->pusher->throttle = 0.5f;
        const std::vector<Pose> beside = drive(car);
        ASSERT_EQ(beside.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(beside[i].position, alone[i].position);
            ASSERT_EQ(beside[i].rotation, alone[i].rotation);
            ASSERT_EQ(beside[i].rpm, alone[i].rpm);
        }
        EXPECT_GT(Vec3::Distance(before.root->transform()->position(), Vector3(-12, 0, 20)), 1.0f) << "it drove";
        for (GameObject* go : {before.root, car.root, after.root}) DestroyImmediate(go);
        if (loaded) DestroyImmediate(loaded->root);
        if (deck) DestroyImmediate(deck);
        Frame();
    }
}

// A car's probes pass by what they can never hit (the car itself, triggers riding it or
// another body) without casting against it; all else under the wheels is met as their own rays
// meet it: the parts of another body's compound, and for a wheel on no body the static ground.
TEST_F(Wheels, ProbesPassByTheirOwnCarAndTriggersButMeetOtherBodiesAndTheGround) {
    GameObject* road = Box("Road", {0, -0.5f, 0}, {400, 1, 400});
    GameObject* bed = Box("Bed", {0, 0.1f, 0}, {4, 0.2f, 4}, 5000);
    GameObject* rear = GameObject::Create("BedRear", bed->transform());
    rear->transform()->SetLocalPosition({0, 0, -4});
    rear->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
    auto zone = [](const char* name, Transform* on, Vector3 at, Vector3 size) {
        GameObject* z = GameObject::Create(name, on);
        z->transform()->SetLocalPosition(at);
        auto* box = z->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
    };
    zone("DeckZone", bed->transform(), {0, 0.15f, -2}, {3.6f, 0.1f, 7.6f});
    Car car = MakeCar(1200, {0, 0.25f, -2});
    zone("CarZone", car.root->transform(), {0, 0.1f, 0}, {2, 0.15f, 4});
    GameObject* post = GameObject::Create("Post");
    post->transform()->SetPosition({6, 0.5f, 0});
    auto* lone = post->AddComponent<WheelCollider>();
    lone->SetRadius(0.35f);
    lone->SetSuspensionDistance(0.3f);
    Frames(60);
    car.Brake(BrakeTorque);
    for (int i = 0; i < 3; ++i) {
        car.body->WakeUp();  // awake, so every wheel probes every step
        Frame();
    }
    std::vector<WheelCollider*> wheels = car.wheels;
    wheels.push_back(lone);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        SCOPED_TRACE(i);
        WheelCollider* w = wheels[i];
        const Vector3 origin = w->transform()->position(), up = w->transform()->up();
        RaycastHit ray;
        ASSERT_TRUE(Physics::Raycast(origin, -up, ray, w->suspensionDistance() + w->radius(), AllLayers,
                                     QueryTriggerInteraction::Ignore));
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, ray.collider);
        Vector3 centre;
        w->GetWorldPose(centre);
        const float travel = std::clamp(ray.distance - w->radius(), 0.0f, w->suspensionDistance());
        EXPECT_NEAR(Vec3::Distance(centre, origin), travel, 1e-5f) << "the travel where the body now stands";
        if (w == lone) EXPECT_EQ(hit.collider->gameObject(), road);
        else EXPECT_EQ(hit.collider->gameObject(), i < 2 ? bed : rear) << "the bed's front or rear box";
    }
}

// A car's wheels keep the broadphase's proxies around their probes from step to step. Whatever
// appears, moves in or out, goes, or stops being a trigger under a wheel meanwhile must be met
// exactly as a ray of its own through the whole broadphase meets it.
TEST_F(Wheels, AHeldCarsWheelsMeetWhatComesMovesAndGoesUnderThemWhileTheirAreaIsKept) {
    Car car = CarOnTheRoad(1200);
    car.Brake(BrakeTorque);
    auto hold = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            car.body->WakeUp();  // awake, so every wheel probes every step
            Frame();
        }
    };
    hold(5);
    auto& physics = physics_internal::PhysicsWorld::Get();
    const auto searches = physics.wheelAreaSearches;
    const Vector3 under = car.wheels[0]->transform()->position() * Vector3(1, 0, 1) + Vector3(0, 0.05f, 0);
    const Vector3 away = under + Vector3(0, 0, 40);
    GameObject* road = GameObject::Find("Road");
    GameObject* plate = nullptr;
    GameObject* block = nullptr;
    GameObject* zone = nullptr;
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<GameObject*()> ground;  // under the front left wheel
    };
    const Case cases[] = {
        {"a plate appears", [&] { plate = Box("Plate", under, {0.6f, 0.1f, 0.6f}); }, [&] { return plate; }},
        {"the plate goes", [&] { Destroy(plate); }, [&] { return road; }},
        {"a block from afar moves in", [&] { block->transform()->SetPosition(under); }, [&] { return block; }},
        {"the block moves out", [&] { block->transform()->SetPosition(away); }, [&] { return road; }},
        {"a trigger appears", [&] { zone = Trigger("Zone", under, {0.6f, 0.1f, 0.6f}); }, [&] { return road; }},
        {"the trigger turns solid", [&] { zone->GetComponent<BoxCollider>()->SetIsTrigger(false); },
         [&] { return zone; }},
        {"the solid goes", [&] { Destroy(zone); }, [&] { return road; }},
    };
    block = Box("Block", away, {0.6f, 0.1f, 0.6f});
    hold(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        hold(3);
        for (std::size_t i = 0; i < car.wheels.size(); ++i) {
            SCOPED_TRACE(i);
            WheelCollider* w = car.wheels[i];
            const Vector3 origin = w->transform()->position(), up = w->transform()->up();
            const float reach = w->suspensionDistance() + w->radius();
            RaycastHit ray;
            ASSERT_TRUE(Physics::Raycast(origin, -up, ray, reach, AllLayers, QueryTriggerInteraction::Ignore));
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider, ray.collider);
            if (i == 0) {
                EXPECT_EQ(hit.collider->gameObject(), c.ground());
            }
            Vector3 centre;
            Quaternion turn;
            w->GetWorldPose(centre, turn);
            const float travel = std::clamp(ray.distance - w->radius(), 0.0f, w->suspensionDistance());
            EXPECT_NEAR(Vec3::Distance(centre, origin), travel, 1e-5f) << "the travel where the body now stands";
        }
    }
    EXPECT_EQ(physics.wheelAreaSearches, searches) << "the car held still: its area was kept throughout";
}

// A moving car's step casts no new ray where its wheels stand as the step before left them; it
// takes over the probe made after that step. Whatever changes under a wheel between the two
// steps (made, moved, resized, switched off, set to another layer, or the wheel's own layer and
// reach) must be met in the very next step as a ray of its own through the whole world meets it.
TEST_F(Wheels, AStepTakesOverTheProbeAfterTheLastOnlyWhileNothingUnderTheWheelsChanged) {
    constexpr int PlateLayer = 8, IgnoredLayer = 9;
    Physics::IgnoreLayerCollision(0, IgnoredLayer, true);
    Car car = CarOnTheRoad(1200);
    car.Brake(BrakeTorque);
    auto hold = [&] {
        car.body->WakeUp();  // awake, so every wheel probes every step
        Frame();
    };
    for (int i = 0; i < 5; ++i) hold();
    auto& physics = physics_internal::PhysicsWorld::Get();
    {
        const auto cast = physics.wheelProbes, kept = physics.wheelProbesKept;
        hold();
        EXPECT_EQ(physics.wheelProbes, cast) << "nothing changed: no wheel casts again";
        EXPECT_EQ(physics.wheelProbesKept, kept + car.wheels.size());
    }
    WheelCollider* front = car.wheels[0];
    const Vector3 under = front->transform()->position() * Vector3(1, 0, 1) + Vector3(0, 0.05f, 0);
    const Vector3 away = under + Vector3(0, 0, 40);
    const Vector3 plateSize{0.6f, 0.1f, 0.6f};
    GameObject* road = GameObject::Find("Road");
    GameObject* plate = nullptr;
    GameObject* block = Box("Block", away, plateSize);
    GameObject* beside = Box("Beside", under + Vector3(-1.2f, 0, 0), plateSize);
    GameObject* slab = Box("Slab", away, plateSize, 50);
    Body(slab)->SetIsKinematic(true);
    GameObject* rack = Box("Rack", away + Vector3(0, 0, 5), plateSize, 50);
    Body(rack)->SetIsKinematic(true);
    GameObject* peg = GameObject::Create("Peg", rack->transform());
    peg->transform()->SetLocalPosition({0, 0, 3});
    peg->AddComponent<BoxCollider>()->SetSize(plateSize);
    GameObject* zone = nullptr;
    const float reach = front->suspensionDistance();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<GameObject*()> ground;  // under the front left wheel; null: none
    };
    const Case cases[] = {
        {"a plate appears", [&] { plate = Box("Plate", under, plateSize); }, [&] { return plate; }},
        {"the plate goes", [&] { DestroyImmediate(plate); }, [&] { return road; }},
        {"a block from afar moves in", [&] { block->transform()->SetPosition(under); }, [&] { return block; }},
        {"the block moves out", [&] { block->transform()->SetPosition(away); }, [&] { return road; }},
        {"a block beside grows under it", [&] { beside->GetComponent<BoxCollider>()->SetSize({3, 0.1f, 0.6f}); },
         [&] { return beside; }},
        {"the block is switched off", [&] { beside->GetComponent<BoxCollider>()->SetEnabled(false); },
         [&] { return road; }},
        {"and on again", [&] { beside->GetComponent<BoxCollider>()->SetEnabled(true); }, [&] { return beside; }},
        {"it goes to a layer the wheel ignores", [&] { beside->SetLayer(IgnoredLayer); }, [&] { return road; }},
        {"it goes to one the wheel meets", [&] { beside->SetLayer(PlateLayer); }, [&] { return beside; }},
        {"the wheel's layer stops meeting it", [&] { Physics::IgnoreLayerCollision(0, PlateLayer, true); },
         [&] { return road; }},
        {"and meets it again", [&] { Physics::IgnoreLayerCollision(0, PlateLayer, false); }, [&] { return beside; }},
        {"it shrinks back", [&] { beside->GetComponent<BoxCollider>()->SetSize(plateSize); }, [&] { return road; }},
        {"a kinematic slab glides in", [&] { Body(slab)->MovePosition(under); }, [&] { return slab; }},
        {"and out", [&] { Body(slab)->MovePosition(away); }, [&] { return road; }},
        {"a body's part is moved in", [&] { peg->transform()->SetPosition(under); }, [&] { return peg; }},
        {"and the body carries it out", [&] { rack->transform()->SetPosition(away + Vector3(0, 0, 10)); },
         [&] { return road; }},
        {"a trigger appears", [&] { zone = Trigger("Zone", under, plateSize); }, [&] { return road; }},
        {"the trigger turns solid", [&] { zone->GetComponent<BoxCollider>()->SetIsTrigger(false); },
         [&] { return zone; }},
        {"the solid goes", [&] { DestroyImmediate(zone); }, [&] { return road; }},
        {"the wheel goes to a layer that ignores the road", [&] { front->gameObject()->SetLayer(IgnoredLayer); },
         [] { return nullptr; }},
        {"and back", [&] { front->gameObject()->SetLayer(0); }, [&] { return road; }},
        {"the wheel's travel shortens out of reach", [&] { front->SetSuspensionDistance(0.001f); },
         [] { return nullptr; }},
        {"and lengthens back", [&] { front->SetSuspensionDistance(reach); }, [&] { return road; }},
    };
    for (int i = 0; i < 3; ++i) hold();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        hold();  // one step: its probes are the ones checked
        for (std::size_t i = 0; i < car.wheels.size(); ++i) {
            SCOPED_TRACE(i);
            WheelCollider* w = car.wheels[i];
            std::uint32_t meets = 0;
            for (int layer = 0; layer < 32; ++layer)
                if (!Physics::GetIgnoreLayerCollision(w->gameObject()->layer(), layer)) meets |= 1u << layer;
            RaycastHit ray;
            const bool met = Physics::Raycast(w->transform()->position(), -w->transform()->up(), ray,
                                              w->suspensionDistance() + w->radius(), meets,
                                              QueryTriggerInteraction::Ignore);
            WheelHit hit;
            ASSERT_EQ(w->GetGroundHit(hit), met);
            if (met) {
                EXPECT_EQ(hit.collider, ray.collider);
            }
            if (i == 0) {
                EXPECT_EQ(met ? hit.collider->gameObject() : nullptr, c.ground());
            }
        }
    }
}

// The game may write the transforms between a car's body and its wheels (a wheel, the holder they
// hang from) between steps, and nothing the physics keeps a state for lies there, so no sync is
// told. Asleep or awake, the next step's wheels must probe, steer and pose from where those
// transforms now stand, not from what the step before read.
TEST_F(Wheels, AStepsWheelsStandWhereTheGameLastPutTheTransformsBelowTheBody) {
    struct Case {
        const char* name;
        std::function<void(Car&)> move;
    };
    auto holder = [](Car& car) { return car.wheels[0]->transform()->parent(); };
    const Case moves[] = {
        {"a wheel slides 10 cm outwards",
         [](Car& car) { car.wheels[0]->transform()->SetLocalPosition({-0.85f, 0.37f, 1.4f}); }},
        {"a wheel turns 20 degrees about its up",
         [](Car& car) { car.wheels[0]->transform()->SetLocalRotation(Quat::Euler(0, 20, 0)); }},
        {"the holder is lowered 3 cm", [&](Car& car) { holder(car)->SetLocalPosition({0, -0.03f, 0}); }},
        {"the holder slides 10 cm forward", [&](Car& car) { holder(car)->SetLocalPosition({0, 0, 0.1f}); }},
        {"the holder rolls 4 degrees", [&](Car& car) { holder(car)->SetLocalRotation(Quat::Euler(0, 0, 4)); }},
    };
    Box("Road", {0, -0.5f, 0}, {4000, 1, 4000});
    // Each move on a car of its own, once on one asleep and once on one held awake by its brakes.
    struct Placed {
        const Case* move;
        bool awake;
        Car car;
    };
    std::vector<Placed> cars;
    float x = 0;
    for (const Case& c : moves)
        for (bool awake : {false, true}) {
            cars.push_back({&c, awake, MakeCar(1200, {x, 0.05f, 0})});
            if (awake) cars.back().car.Brake(BrakeTorque);
            x += 10;
        }
    auto step = [&] {
        for (Placed& p : cars)
            if (p.awake) p.car.body->WakeUp();
        Frame();
    };
    auto asleep = [&] {
        for (const Placed& p : cars)
            if (!p.awake && !p.car.body->IsSleeping()) return false;
        return true;
    };
    for (int i = 0; i < 50 || (i < 600 && !asleep()); ++i) step();
    ASSERT_TRUE(asleep());
    step();
    // Where each wheel's ray meets the road as the move left it: the step's probe (the body
    // moves within the step, a rolled one by millimetres).
    auto meet = [](WheelCollider* w, RaycastHit& ray) {
        const Transform* t = w->transform();
        return Physics::Raycast(t->position(), -t->up(), ray, w->suspensionDistance() + w->radius(), AllLayers,
                                QueryTriggerInteraction::Ignore);
    };
    std::vector<Vector3> moved;
    for (Placed& p : cars) {
        p.move->move(p.car);
        for (WheelCollider* w : p.car.wheels) {
            RaycastHit ray;
            ASSERT_TRUE(meet(w, ray));
            moved.push_back(ray.point);
        }
    }
    step();
    std::size_t at = 0;
    for (Placed& p : cars) {
        SCOPED_TRACE(testing::Message() << p.move->name << (p.awake ? ", awake" : ", asleep"));
        for (std::size_t i = 0; i < p.car.wheels.size(); ++i) {
            SCOPED_TRACE(i);
            WheelCollider* w = p.car.wheels[i];
            const Transform* t = w->transform();
            RaycastHit ray;
            ASSERT_TRUE(meet(w, ray));
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider, ray.collider);
            EXPECT_LT(Vec3::Distance(hit.point, moved[at++]), 1e-4f) << "the step's probe starts where the move put the wheel";
            const Vector3 ahead = Vec3::Normalized(t->forward() - hit.normal * Vec3::Dot(t->forward(), hit.normal));
            EXPECT_GT(Vec3::Dot(hit.forwardDir, ahead), 0.9999f) << "the tyre rolls the way the wheel now faces";
            Vector3 centre;
            Quaternion turn;
            w->GetWorldPose(centre, turn);
            const float travel = std::clamp(ray.distance - w->radius(), 0.0f, w->suspensionDistance());
            EXPECT_NEAR(Vec3::Distance(centre, t->position()), travel, 1e-4f);
            EXPECT_GT(Vec3::Dot(turn * Vec3::right, t->right()), 0.9999f) << "the axle as the wheel now stands";
        }
    }
}
