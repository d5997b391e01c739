// Collision and trigger callbacks: order, data and sign conventions, bookkeeping when objects are
// switched off, destroyed or enabled, layers, and who receives the calls.

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

namespace {

class Contacts : public PhysicsTest {
protected:
    // A ball without gravity moving down at `speed`, its bottom 0.05 m above the ground.
    GameObject* DroppedBall(float speed, float x = 0) {
        auto* ball = Ball("Ball", {x, 0.55f, 0});
        Body(ball)->SetUseGravity(false);
        Body(ball)->SetVelocity({0, -speed, 0});
        return ball;
    }
};

// Counts every callback into a number the test owns (the object may be destroyed).
struct CallCounter : Behaviour {
    int* calls = nullptr;
    void OnTriggerEnter(Collider*) override { ++*calls; }
    void OnTriggerStay(Collider*) override { ++*calls; }
    void OnTriggerExit(Collider*) override { ++*calls; }
};

// Deactivates or destroys an object when it gets its first trigger enter.
struct SwitchOffOnEnter : Behaviour {
    GameObject* target = nullptr;
    bool destroy = false;
    void OnTriggerEnter(Collider*) override {
        if (!target) return;
        if (destroy) Destroy(target);
        else target->SetActive(false);
        target = nullptr;
    }
};

// Each overrides one contact hook and counts its calls; the others stay the empty defaults.
struct OnlyTriggerEnter : Behaviour {
    int n = 0;
    void OnTriggerEnter(Collider*) override { ++n; }
};
struct OnlyTriggerStay : Behaviour {
    int n = 0;
    void OnTriggerStay(Collider*) override { ++n; }
};
struct OnlyTriggerExit : Behaviour {
    int n = 0;
    void OnTriggerExit(Collider*) override { ++n; }
};
struct OnlyCollisionEnter : Behaviour {
    int n = 0;
    void OnCollisionEnter(const Collision&) override { ++n; }
};
struct OnlyCollisionStay : Behaviour {
    int n = 0;
    void OnCollisionStay(const Collision&) override { ++n; }
};
struct OnlyCollisionExit : Behaviour {
    int n = 0;
    void OnCollisionExit(const Collision&) override { ++n; }
};
struct NoContactHooks : Behaviour {};

}  // namespace

// The empty defaults are left out once seen; every hook that is there still gets each of its calls.
TEST_F(Contacts, EachContactHookReachesTheBehavioursThatHaveIt) {
    Physics::SetGravity({0, 0, 0});
    auto* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
    auto* wall = Box("Wall", {4, 0, 0}, {1, 4, 4}, 1);
    Body(wall)->SetIsKinematic(true);
    auto* ball = Ball("Ball", {-3, 0, 0}, 0.5f);
    ball->AddComponent<NoContactHooks>();
    auto* te = ball->AddComponent<OnlyTriggerEnter>();
    auto* ts = ball->AddComponent<OnlyTriggerStay>();
    auto* tx = ball->AddComponent<OnlyTriggerExit>();
    auto* ce = ball->AddComponent<OnlyCollisionEnter>();
    auto* cs = ball->AddComponent<OnlyCollisionStay>();
    auto* cx = ball->AddComponent<OnlyCollisionExit>();
    auto* log = ball->AddComponent<ContactLog>();
    Frame();
    // Through the zone and against the wall, a while at rest on it, then away.
    Body(ball)->SetVelocity({5, 0, 0});
    Frames(90);
    Body(ball)->SetVelocity({0, 0, 0});
    Frames(10);
    Body(ball)->SetVelocity({-5, 0, 0});
    Frames(10);
    ASSERT_GT(log->Count("TriggerStay"), 0);
    ASSERT_GT(log->Count("CollisionStay"), 0);
    ASSERT_GT(log->Count("CollisionExit"), 0);
    const std::pair<const char*, int> seen[] = {{"TriggerEnter", te->n},   {"TriggerStay", ts->n},
                                                {"TriggerExit", tx->n},    {"CollisionEnter", ce->n},
                                                {"CollisionStay", cs->n}, {"CollisionExit", cx->n}};
    for (const auto& [kind, n] : seen) EXPECT_EQ(n, log->Count(kind)) << kind;
    (void)zone;
}

TEST_F(Contacts, ImpactReportsRelativeVelocityNormalAndImpulse) {
    Ground();
    auto* ball = DroppedBall(12);
    auto* log = ball->AddComponent<ContactLog>();
    auto* groundLog = GameObject::Find("Ground")->AddComponent<ContactLog>();
    Frames(5);
    const auto* enter = log->First("CollisionEnter");
    ASSERT_NE(enter, nullptr);
    const Collision& c = enter->collision;
    EXPECT_EQ(enter->other, "Ground");
    EXPECT_EQ(c.rigidbody, nullptr) << "the ground is static";
    EXPECT_NEAR(c.relativeVelocity.y, 12.0f, 1e-3f) << "other minus own, before the step";
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the other collider into this one";
    EXPECT_GT(Vec3::Dot(c.relativeVelocity, c.GetContact(0).normal), 0) << "an approaching impact";
    EXPECT_EQ(c.GetContact(0).thisCollider, ball->GetComponent<Collider>());
    EXPECT_NEAR(c.impulse.y, 12.0f, 1.0f) << "a 1 kg ball stopped from 12 m/s";
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.1f) << "midway between the surfaces";
    EXPECT_LT(c.GetContact(0).separation, 0);

    // The ground sees the mirror image.
    const auto* mirror = groundLog->First("CollisionEnter");
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->collision.rigidbody, Body(ball));
    EXPECT_NEAR(mirror->collision.relativeVelocity.y, -12.0f, 1e-3f);
    EXPECT_NEAR(mirror->collision.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_GT(Vec3::Dot(mirror->collision.relativeVelocity, mirror->collision.GetContact(0).normal), 0);
    EXPECT_NEAR(mirror->collision.impulse.y, -c.impulse.y, 1e-4f);
}

// A body of several colliders resting on two things at once: each pair of colliders hears only
// its own points, in both directions, however the points of one manifold mix the parts.
TEST_F(Contacts, EachPairOfABodyOfSeveralCollidersGetsOnlyItsOwnPoints) {
    Box("Left", {-1.5f, -0.5f, 0}, {2, 1, 4});
    Box("Right", {1.5f, -0.5f, 0}, {2, 1, 4});
    auto* raft = GameObject::Create("Raft");
    raft->transform()->SetPosition({0, 0.49f, 0});
    raft->AddComponent<Rigidbody>()->SetMass(4);
    std::vector<Collider*> parts;
    std::vector<ContactLog*> logs;
    for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) {
        auto* part = GameObject::Create("Part", raft->transform());
        part->transform()->SetLocalPosition({x, 0, x * 0.5f});
        auto* c = part->AddComponent<BoxCollider>();
        c->SetSize({0.9f, 1, 0.9f});
        parts.push_back(c);
        logs.push_back(part->AddComponent<ContactLog>());
    }
    auto* leftLog = GameObject::Find("Left")->AddComponent<ContactLog>();
    Frames(10);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* stay = logs[i]->First("CollisionStay");
        ASSERT_NE(stay, nullptr);
        const std::string under = i < 2 ? "Left" : "Right";
        for (const auto& e : logs[i]->entries) {
            ASSERT_EQ(e.other, under);
            ASSERT_GE(e.collision.contactCount(), 1);
            for (int k = 0; k < e.collision.contactCount(); ++k) {
                const ContactPoint& cp = e.collision.GetContact(k);
                EXPECT_EQ(cp.thisCollider, parts[i]);
                const Vector3 centre = parts[i]->transform()->position();
                EXPECT_LE(std::abs(cp.point.x - centre.x), 0.46f) << "a point of another part";
                EXPECT_LE(std::abs(cp.point.z - centre.z), 0.46f) << "a point of another part";
                EXPECT_NEAR(cp.normal.y, 1, 1e-3f);
            }
        }
    }
    // The ground's side: each stay is one part's, with that part's points mirrored.
    int stays = 0;
    for (const auto& e : leftLog->entries) {
        if (e.kind != "CollisionStay") continue;
        ++stays;
        ASSERT_GE(e.collision.contactCount(), 1);
        const Collider* part = e.collision.GetContact(0).otherCollider;
        EXPECT_TRUE(part == parts[0] || part == parts[1]);
        for (int k = 0; k < e.collision.contactCount(); ++k) {
            EXPECT_EQ(e.collision.GetContact(k).otherCollider, part);
            EXPECT_LE(std::abs(e.collision.GetContact(k).point.x - part->transform()->position().x), 0.46f);
            EXPECT_NEAR(e.collision.GetContact(k).normal.y, -1, 1e-3f);
        }
    }
    EXPECT_GT(stays, 0);
}

// Pairs that end and form again while their bodies stay near enough to keep Bullet's manifold
// (a gap wider than the contact offset, narrower than the breaking threshold): each comes back
// as a new pair with its own enter, also when another pair took its place meanwhile.
TEST_F(Contacts, APairThatEndsAndFormsAgainNearByIsANewPairEvenInAnothersPlace) {
    Physics::SetGravity({0, 0, 0});
    Ground();
    auto* a = Ball("A", {0, 0.5f, 0});
    auto* b = Ball("B", {3, 0.515f, 0});
    auto* logA = a->AddComponent<ContactLog>();
    auto* logB = b->AddComponent<ContactLog>();
    auto place = [&](GameObject* ball, float y) {
        ball->transform()->SetPosition({ball->transform()->position().x, y, 0});
        Body(ball)->SetVelocity({0, 0, 0});
    };
    struct Phase {
        float a, b;
        const char* sequenceA;
        const char* sequenceB;
    };
    const Phase phases[] = {
        {0.5f, 0.515f, "CollisionEnter CollisionStay", ""},
        {0.515f, 0.5f, "CollisionEnter CollisionStay CollisionExit", "CollisionEnter CollisionStay"},
        {0.5f, 0.5f, "CollisionEnter CollisionStay CollisionExit CollisionEnter CollisionStay", "CollisionEnter CollisionStay"},
        {0.515f, 0.515f, "CollisionEnter CollisionStay CollisionExit CollisionEnter CollisionStay CollisionExit",
         "CollisionEnter CollisionStay CollisionExit"},
        {0.5f, 0.5f,
         "CollisionEnter CollisionStay CollisionExit CollisionEnter CollisionStay CollisionExit CollisionEnter CollisionStay",
         "CollisionEnter CollisionStay CollisionExit CollisionEnter CollisionStay"},
    };
    for (const Phase& ph : phases) {
        SCOPED_TRACE(testing::Message() << "A at " << ph.a << ", B at " << ph.b);
        for (int f = 0; f < 4; ++f) {
            place(a, ph.a);
            place(b, ph.b);
            Frame();
        }
        EXPECT_EQ(logA->Sequence(), ph.sequenceA);
        EXPECT_EQ(logB->Sequence(), ph.sequenceB);
    }
    for (const ContactLog* log : {logA, logB})
        for (const auto& e : log->entries) EXPECT_EQ(e.other, "Ground");
}

TEST_F(Contacts, ImpulseGrowsWithImpactSpeed) {
    Ground();
    float impulses[3];
    const float speeds[3] = {3, 6, 12};
    for (int i = 0; i < 3; ++i) {
        auto* log = DroppedBall(speeds[i], 5.0f * i)->AddComponent<ContactLog>();
        Frames(5);
        ASSERT_NE(log->First("CollisionEnter"), nullptr);
        impulses[i] = Vec3::Magnitude(log->First("CollisionEnter")->collision.impulse);
    }
    EXPECT_LT(impulses[0], impulses[1]);
    EXPECT_LT(impulses[1], impulses[2]);
    EXPECT_NEAR(impulses[2] / impulses[1], 2.0f, 0.2f);
}

TEST_F(Contacts, EnterStayExitBetweenTwoBodies) {
    Physics::SetGravity({0, 0, 0});
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, 1);
    auto* b = Box("B", {1.02f, 0, 0}, {1, 1, 1}, 1);
    auto* log = a->AddComponent<ContactLog>();
    Frame();
    Body(b)->SetVelocity({-0.5f, 0, 0});  // closes the gap in two steps
    Frames(5);
    ASSERT_NE(log->First("CollisionEnter"), nullptr);
    EXPECT_EQ(log->First("CollisionEnter")->collision.rigidbody, Body(b));
    EXPECT_NEAR(log->First("CollisionEnter")->collision.relativeVelocity.x, -0.5f, 1e-3f);
    Body(a)->SetVelocity({-2, 0, 0});
    Body(b)->SetVelocity({2, 0, 0});
    Frames(5);
    EXPECT_EQ(log->Sequence(), "CollisionEnter CollisionStay CollisionExit");
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
    EXPECT_EQ(log->Count("CollisionExit"), 1);
    EXPECT_EQ(log->First("CollisionExit")->collision.contactCount(), 0);
}

TEST_F(Contacts, TriggerEnterStayExitAsABodyPassesThrough) {
    auto* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* ball = Ball("Ball", {-3, 0, 0}, 0.5f);
    Body(ball)->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Frame();
    Body(ball)->SetVelocity({5, 0, 0});
    Frames(60);
    EXPECT_EQ(zoneLog->Sequence(), "TriggerEnter TriggerStay TriggerExit");
    EXPECT_EQ(ballLog->Sequence(), "TriggerEnter TriggerStay TriggerExit");
    EXPECT_EQ(zoneLog->First("TriggerEnter")->other, "Ball");
    EXPECT_EQ(ballLog->First("TriggerEnter")->other, "Zone");
    // Inside from x = -1.5 to 1.5: about 3 m at 0.1 m per step.
    EXPECT_NEAR(zoneLog->Count("TriggerStay"), 29, 2);
    EXPECT_NEAR(Body(ball)->velocity().x, 5, 1e-4f) << "triggers do not collide";
}

TEST_F(Contacts, TriggersNeedABodyOnOneSideAndCountAgainstEachOther) {
    auto* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Trigger("StaticTrigger", {0, 0, 0}, {1, 1, 1});  // static - static: never
    Box("StaticSolid", {1, 0, 0}, {1, 1, 1});        // static - static: never
    auto* sensor = Trigger("Sensor", {0, 0, 0.5f}, {1, 1, 1});
    auto* sensorBody = sensor->AddComponent<Rigidbody>();
    sensorBody->SetIsKinematic(true);
    Frames(3);
    EXPECT_EQ(zoneLog->Sequence(), "TriggerEnter TriggerStay");
    for (auto& e : zoneLog->entries) EXPECT_EQ(e.other, "Sensor");
}

TEST_F(Contacts, EnablingOrActivatingInsideGivesEnterAndSwitchingOffSendsNoExit) {
    auto* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
    auto* zoneCollider = zone->GetComponent<Collider>();
    zoneCollider->SetEnabled(false);
    auto* log = zone->AddComponent<ContactLog>();
    auto* ball = Ball("Ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    Frames(3);
    EXPECT_TRUE(log->entries.empty());

    zoneCollider->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(log->Sequence(), "TriggerEnter TriggerStay");

    ball->SetActive(false);
    Frames(3);
    EXPECT_EQ(log->Count("TriggerExit"), 0) << "the pair is forgotten";
    log->entries.clear();
    ball->SetActive(true);
    Frames(2);
    EXPECT_EQ(log->Sequence(), "TriggerEnter TriggerStay") << "a fresh enter after coming back";

    zoneCollider->SetEnabled(false);
    Frames(2);
    zoneCollider->SetEnabled(true);
    Frame();
    EXPECT_EQ(log->Count("TriggerExit"), 0);
    EXPECT_EQ(log->Count("TriggerEnter"), 2);
}

TEST_F(Contacts, TeleportingAndResizingIntoATriggerGiveEnter) {
    auto* zone = Trigger("Zone", {0, 0, 0}, {1, 1, 1});
    auto* log = zone->AddComponent<ContactLog>();
    auto* ball = Ball("Ball", {10, 0, 0});
    Body(ball)->SetUseGravity(false);
    Frames(2);
    ball->transform()->SetPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(log->Count("TriggerEnter"), 1);
    ball->transform()->SetPosition({0, 0, 3});
    Frame();
    EXPECT_EQ(log->Count("TriggerExit"), 1);
    zone->GetComponent<BoxCollider>()->SetSize({1, 1, 8});
    Frame();
    EXPECT_EQ(log->Count("TriggerEnter"), 2);
}

TEST_F(Contacts, NoCallbackReachesAnObjectSwitchedOffOrDestroyedEarlierInTheBatch) {
    // Two balls enter the same zone in the same step; the zone's handler switches off or destroys
    // the second ball when it hears about the first.
    for (bool destroy : {false, true}) {
        World::Reset();
        auto* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
        auto* first = Ball("First", {10, 0, 0});
        auto* second = Ball("Second", {-10, 0, 0});
        for (auto* b : {first, second}) Body(b)->SetUseGravity(false);
        int calls = 0;
        second->AddComponent<CallCounter>()->calls = &calls;
        auto* handler = zone->AddComponent<SwitchOffOnEnter>();
        handler->target = second;
        handler->destroy = destroy;
        Frame();
        first->transform()->SetPosition({0.5f, 0, 0});
        second->transform()->SetPosition({-0.5f, 0, 0});
        Frames(3);
        EXPECT_EQ(calls, 0) << (destroy ? "destroyed" : "switched off");
    }
}

// A hook that takes a body or a collider out of the simulation (not the object) stops the rest
// of the batch from reaching what went: a body's object hears no more of its colliders' events,
// a collider's object none of its own.
TEST_F(Contacts, ABodyOrColliderTakenOutEarlierInTheBatchHearsNoMoreOfIt) {
    struct TakeOutOnEnter : Behaviour {
        Component* target = nullptr;
        void OnTriggerEnter(Collider*) override {
            if (target) DestroyImmediate(target);
            target = nullptr;
        }
    };
    struct Case {
        const char* name;
        bool body;  // the car's body, else the bumper's collider
        int carCalls, bumperCalls;
    };
    for (const Case& c : {Case{"body", true, 0, 1}, Case{"collider", false, 0, 0}}) {
        World::Reset();
        auto* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
        auto* first = Ball("First", {10, 0, 0});
        Body(first)->SetUseGravity(false);
        // Registered after the first ball: its entry comes later in the same batch.
        auto* car = GameObject::Create("Car");
        car->transform()->SetPosition({-10, 0, 0});
        car->AddComponent<Rigidbody>()->SetUseGravity(false);
        auto* bumper = GameObject::Create("Bumper", car->transform());
        bumper->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        int carCalls = 0, bumperCalls = 0;
        car->AddComponent<CallCounter>()->calls = &carCalls;
        bumper->AddComponent<CallCounter>()->calls = &bumperCalls;
        auto* handler = zone->AddComponent<TakeOutOnEnter>();
        handler->target = c.body ? static_cast<Component*>(Body(car)) : bumper->GetComponent<BoxCollider>();
        Frame();
        first->transform()->SetPosition({0.5f, 0, 0});
        car->transform()->SetPosition({-0.5f, 0, 0});
        Frame();
        EXPECT_EQ(carCalls, c.carCalls) << c.name;
        EXPECT_EQ(bumperCalls, c.bumperCalls) << c.name;
    }
}

// Hundreds of pairs at once, formed together and ended a few at a time in a scrambled order:
// every pair is found again at each step (one enter, then stays) and ends with one exit, however
// the pairs' look-ups crowd and empty.
TEST_F(Contacts, ManyPairsFormingAndEndingInAnyOrderKeepOneEnterAndOneExitEach) {
    constexpr int Zones = 16, Balls = 24;
    for (int z = 0; z < Zones; ++z) Trigger("Zone" + std::to_string(z), {0.01f * z, 0, 0}, {4, 4, 4});
    std::vector<GameObject*> balls;
    std::vector<ContactLog*> logs;
    for (int b = 0; b < Balls; ++b) {
        auto* ball = Ball("Ball" + std::to_string(b), {100.0f + 3 * b, 0, 0}, 0.2f);
        Body(ball)->SetUseGravity(false);
        balls.push_back(ball);
        logs.push_back(ball->AddComponent<ContactLog>());
    }
    Frame();
    for (int b = 0; b < Balls; ++b) balls[b]->transform()->SetPosition({0.05f * (b % 5), 0.05f * (b / 5), 0});
    Frames(2);
    // Out three at a time, in a fixed scramble of the balls.
    std::vector<int> order;
    for (int i = 0; i < Balls; ++i) order.push_back((i * 7) % Balls);
    std::vector<int> framesInside(Balls, 2);
    for (std::size_t i = 0; i < order.size(); i += 3) {
        for (std::size_t k = i; k < i + 3 && k < order.size(); ++k)
            balls[order[k]]->transform()->SetPosition({-100.0f - 3 * order[k], 0, 0});
        Frame();
        for (std::size_t k = i + 3; k < order.size(); ++k) ++framesInside[order[k]];
    }
    Frames(2);
    for (int b = 0; b < Balls; ++b) {
        EXPECT_EQ(logs[b]->Count("TriggerEnter"), Zones) << b;
        EXPECT_EQ(logs[b]->Count("TriggerExit"), Zones) << b;
        EXPECT_EQ(logs[b]->Count("TriggerStay"), Zones * (framesInside[b] - 1)) << b;
    }
}

TEST_F(Contacts, CallbacksReachTheColliderObjectAndTheBodyObjectIncludingDisabledBehaviours) {
    Ground();
    auto* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 0.6f, 0});
    car->AddComponent<Rigidbody>();
    auto* bumper = GameObject::Create("Bumper", car->transform());
    bumper->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    auto* carLog = car->AddComponent<ContactLog>();
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    bumperLog->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(carLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(bumperLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(carLog->First("CollisionEnter")->collision.GetContact(0).thisCollider, bumper->GetComponent<Collider>());
}

TEST_F(Contacts, IgnoredLayersNeitherCollideNorTrigger) {
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Ground()->SetLayer(8);
    auto* ghost = Ball("Ghost", {0, 2, 0});
    ghost->SetLayer(9);
    auto* zone = Trigger("Zone", {0, -3, 0}, {4, 1, 4});
    zone->SetLayer(8);
    auto* log = ghost->AddComponent<ContactLog>();
    Frames(60);
    EXPECT_LT(ghost->transform()->position().y, -5) << "fell through the ground";
    EXPECT_TRUE(log->entries.empty());

    // A layer change takes effect at the next step, also for pairs already touching.
    Physics::IgnoreLayerCollision(8, 9, false);
    auto* crate = Box("Crate", {10, 0.5f, 0}, {1, 1, 1}, 1);
    Frames(30);
    float resting = crate->transform()->position().y;
    crate->SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    Frames(30);
    EXPECT_LT(crate->transform()->position().y, resting - 1);
}

TEST_F(Contacts, ExceptionInAHandlerIsLoggedAndOthersStillRun) {
    struct Throws : Behaviour {
        void OnTriggerEnter(Collider*) override { throw Exception("boom"); }
    };
    auto* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
    zone->AddComponent<Throws>();
    auto* rec = zone->AddComponent<ContactLog>();
    auto* ball = Ball("Ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    Frame();
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Exception, "boom"));
}

TEST_F(Contacts, SleepingPairsSendNoStaysAndGoOnWhereTheyWereWhenWoken) {
    Ground();
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* log = crate->AddComponent<ContactLog>();
    Frames(250);
    ASSERT_TRUE(Body(crate)->IsSleeping());
    int stays = log->Count("CollisionStay");
    Frames(50);
    EXPECT_EQ(log->Count("CollisionStay"), stays) << "no stays while the crate sleeps on the static ground";
    EXPECT_EQ(log->Count("CollisionExit"), 0) << "nor an exit";

    // Pushed along the ground: awake and still touching, so the stays go on without a new enter.
    Body(crate)->AddForce({0.5f, 0, 0}, ForceMode::VelocityChange);
    Frames(3);
    EXPECT_EQ(log->Count("CollisionStay"), stays + 3);
    EXPECT_EQ(log->Count("CollisionEnter"), 1);

    // Asleep again, then lifted away by its transform: the pair ends with an exit.
    Frames(250);
    ASSERT_TRUE(Body(crate)->IsSleeping());
    crate->transform()->SetPosition({0, 5, 0});
    Frames(2);
    EXPECT_EQ(log->Count("CollisionExit"), 1);
    EXPECT_EQ(log->Sequence(), "CollisionEnter CollisionStay CollisionExit");
}

TEST_F(Contacts, TriggersKeepTheirStaysWithASleepingBodyInside) {
    Ground();
    auto* zone = Trigger("Zone", {0, 1, 0}, {3, 3, 3});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Frames(250);
    ASSERT_TRUE(Body(crate)->IsSleeping());
    int stays = zoneLog->Count("TriggerStay");
    Frames(50);
    EXPECT_EQ(zoneLog->Count("TriggerStay"), stays + 50);
    EXPECT_EQ(zoneLog->Sequence(), "TriggerEnter TriggerStay");
}

namespace {
struct Tag : Component {};
}  // namespace

TEST_F(Contacts, AListenerAddedToATouchingPairHearsItsStays) {
    // Nobody listens while the crate settles; then the ground swaps a plain component for a
    // listener inside one frame (the component count stays the same).
    auto* ground = Ground();
    auto* tag = ground->AddComponent<Tag>();
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Frames(5);
    Destroy(tag);
    auto* log = ground->AddComponent<ContactLog>();
    Frames(3);
    EXPECT_EQ(log->Sequence(), "CollisionStay") << "the pair was touching all along";
    EXPECT_EQ(log->Count("CollisionStay"), 3);
    EXPECT_EQ(log->First("CollisionStay")->other, "Crate");
    EXPECT_EQ(log->First("CollisionStay")->collision.rigidbody, Body(crate));
}

TEST_F(Contacts, AStayHookAddedWhileOnlyEnterHooksListenedIsCalledFromTheNextStep) {
    // A body whose collider sits on a child object, both objects listening for enters only: their
    // stays find no one to call. A stay hook added to the body's object later must hear the very
    // next stay, on a crate resting on the ground and on a ball floating in a trigger.
    struct Case {
        const char* name;
        bool trigger;
    };
    for (const Case& c : {Case{"collision", false}, Case{"trigger", true}}) {
        SCOPED_TRACE(c.name);
        World::Reset();
        if (c.trigger)
            Trigger("Zone", {0, 0, 0}, {4, 4, 4});
        else
            Ground();
        auto* host = GameObject::Create("Host");
        host->transform()->SetPosition({0, 0.5f, 0});
        host->AddComponent<Rigidbody>()->SetUseGravity(!c.trigger);
        auto* part = GameObject::Create("Part", host->transform());
        part->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        for (GameObject* go : {host, part}) {
            if (c.trigger)
                go->AddComponent<OnlyTriggerEnter>();
            else
                go->AddComponent<OnlyCollisionEnter>();
        }
        Frames(5);
        auto* log = host->AddComponent<ContactLog>();
        Frames(3);
        EXPECT_EQ(log->Count(c.trigger ? "TriggerStay" : "CollisionStay"), 3);
    }
}

TEST_F(Contacts, OneStepsEventsComeTriggersFirstThenCollisionsInRegistrationOrder) {
    // Registered as solid, trigger, solid, trigger, then the ball that meets all four at once.
    Box("SolidA", {-0.99f, 0, 0}, {1, 1, 1});
    Trigger("ZoneA", {0, 0, 0}, {3, 3, 3});
    Box("SolidB", {0.99f, 0, 0}, {1, 1, 1});
    Trigger("ZoneB", {0, 0, 0}, {2, 2, 2});
    auto* ball = Ball("Ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    auto* log = ball->AddComponent<ContactLog>();
    Frame();
    ASSERT_GE(log->entries.size(), 4u);
    std::vector<std::string> first;
    for (std::size_t i = 0; i < 4; ++i) first.push_back(log->entries[i].kind + " " + log->entries[i].other);
    const std::vector<std::string> expected = {"TriggerEnter ZoneA", "TriggerEnter ZoneB", "CollisionEnter SolidA",
                                               "CollisionEnter SolidB"};
    EXPECT_EQ(first, expected);
}

// An entry sent by call reaches the same behaviours a step's entry would (the trigger's object and
// its body's object, disabled behaviours too, only the trigger's side), one exception does not stop
// the others, and it records no pair: the body far away gets no exit. A solid collider, or an
// inactive trigger object, gets nothing.
TEST_F(Contacts, ATriggerEntryByCallReachesWhatAStepsEntryReaches) {
    struct Throws : Behaviour {
        void OnTriggerEnter(Collider*) override { throw Exception("boom"); }
    };
    auto* door = GameObject::Create("Door");
    door->transform()->SetPosition({0, 0, 0});
    door->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* doorLog = door->AddComponent<ContactLog>();
    auto* zone = GameObject::Create("Zone", door->transform());
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<Throws>();
    auto* zoneLog = zone->AddComponent<ContactLog>();
    zoneLog->SetEnabled(false);
    auto* ball = Ball("Ball", {50, 0, 0});
    Body(ball)->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Frame();

    Physics::SendTriggerEnter(zone->GetComponent<Collider>(), ball->GetComponent<Collider>());
    EXPECT_EQ(zoneLog->Sequence(), "TriggerEnter");
    EXPECT_EQ(zoneLog->First("TriggerEnter")->other, "Ball");
    EXPECT_EQ(doorLog->Sequence(), "TriggerEnter");
    EXPECT_TRUE(ballLog->entries.empty());
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Exception, "boom"));
    Frames(5);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 0);
    EXPECT_EQ(zoneLog->Count("TriggerStay"), 0);

    auto* wall = Box("Wall", {0, 10, 0}, {1, 1, 1});
    auto* wallLog = wall->AddComponent<ContactLog>();
    Physics::SendTriggerEnter(wall->GetComponent<Collider>(), ball->GetComponent<Collider>());
    EXPECT_TRUE(wallLog->entries.empty());
    door->SetActive(false);
    Physics::SendTriggerEnter(zone->GetComponent<Collider>(), ball->GetComponent<Collider>());
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);
}

namespace {
// On its `at`-th collision stay, gives `target` a contact log (through `added`).
struct AddsLogOnStay : Behaviour {
    int stays = 0, at = 3;
    GameObject* target = nullptr;
    ContactLog** added = nullptr;
    void OnCollisionStay(const Collision&) override {
        if (++stays == at) *added = target->AddComponent<ContactLog>();
    }
};
}  // namespace

TEST_F(Contacts, AHandlerAddedByACallbackHearsTheRestOfThatStepsBatch) {
    // Two crates at rest on the ground; the late one's object holds only a behaviour without contact
    // hooks, so nobody is called for its stays. The other crate's stay hook gives it a log: its
    // stay of the same step comes after the hook's own when its pair sorts later, else from the
    // next step.
    struct Case {
        const char* name;
        bool handlerRegisteredFirst;
        int sameStepStays;
    };
    for (const Case& c : {Case{"later in the batch", true, 1}, Case{"earlier in the batch", false, 0}}) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Ground();
        GameObject *handler = nullptr, *late = nullptr;
        if (c.handlerRegisteredFirst) handler = Box("Handler", {-3, 0.5f, 0}, {1, 1, 1}, 1);
        late = Box("Late", {3, 0.5f, 0}, {1, 1, 1}, 1);
        if (!c.handlerRegisteredFirst) handler = Box("Handler", {-3, 0.5f, 0}, {1, 1, 1}, 1);
        late->AddComponent<NoContactHooks>();
        ContactLog* log = nullptr;
        auto* adds = handler->AddComponent<AddsLogOnStay>();
        adds->target = late;
        adds->added = &log;
        adds->at = 4;
        while (!log) Frame();
        EXPECT_EQ(log->Count("CollisionStay"), c.sameStepStays);
        Frames(2);
        EXPECT_EQ(log->Sequence(), "CollisionStay");
        EXPECT_EQ(log->Count("CollisionStay"), c.sameStepStays + 2);
        ASSERT_NE(log->First("CollisionStay"), nullptr);
        EXPECT_EQ(log->First("CollisionStay")->other, "Ground");
        EXPECT_GT(log->First("CollisionStay")->collision.contactCount(), 0);
    }
}

TEST_F(Contacts, AHandlerOnAQuietBodyOrItsChildColliderHearsEveryStayEnabledOrNot) {
    // A body whose collider sits on a child object; both objects hold only behaviours without
    // contact hooks while it settles on the ground. A log then added to either object hears the
    // very next stay and every one after it, while it is switched off and on again too.
    for (bool onBody : {true, false}) {
        SCOPED_TRACE(onBody ? "body object" : "collider object");
        World::Reset();
        Ground();
        auto* host = GameObject::Create("Host");
        host->transform()->SetPosition({0, 0.5f, 0});
        host->AddComponent<Rigidbody>();
        auto* part = GameObject::Create("Part", host->transform());
        part->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        for (GameObject* go : {host, part}) go->AddComponent<NoContactHooks>();
        Frames(5);
        auto* log = (onBody ? host : part)->AddComponent<ContactLog>();
        Frames(3);
        EXPECT_EQ(log->Count("CollisionStay"), 3);
        log->SetEnabled(false);
        Frames(2);
        log->SetEnabled(true);
        Frames(2);
        EXPECT_EQ(log->Sequence(), "CollisionStay");
        EXPECT_EQ(log->Count("CollisionStay"), 7);
        ASSERT_NE(log->First("CollisionStay"), nullptr);
        EXPECT_EQ(log->First("CollisionStay")->collision.GetContact(0).thisCollider, part->GetComponent<Collider>());
    }
}

namespace {
// On its chosen stay, switches an object off, then gives another a log.
struct SwitchesOffThenAddsLog : Behaviour {
    int stays = 0, at = 3;
    GameObject* off = nullptr;
    GameObject* target = nullptr;
    ContactLog** added = nullptr;
    void OnCollisionStay(const Collision&) override {
        if (++stays != at) return;
        off->SetActive(false);
        *added = target->AddComponent<ContactLog>();
    }
};
}  // namespace

TEST_F(Contacts, AStayNobodyHeardReachesAHandlerAddedAfterAnotherColliderLeftTheBatch) {
    // A row of crates at rest whose stays nobody hears, and a handler crate registered first (even
    // before the ground, so its pair's other side is dispatched after its hook): on its stay it
    // switches one crate off, then gives the last crate a log. The log hears that crate's stay of
    // the same step as it was collected (the ground, its contacts), later steps' stays too, and
    // nothing of the crate switched off.
    World::Reset();
    auto* handler = Box("Handler", {-40, 0.5f, 0}, {1, 1, 1}, 1);
    Ground();
    std::vector<GameObject*> crates;
    for (int i = 0; i < 48; ++i) {
        crates.push_back(Box("Crate" + std::to_string(i), {-30.0f + 1.5f * static_cast<float>(i), 0.5f, 0}, {1, 1, 1}, 1));
        crates.back()->AddComponent<NoContactHooks>();
    }
    ContactLog* log = nullptr;
    auto* adds = handler->AddComponent<SwitchesOffThenAddsLog>();
    adds->off = crates[3];
    adds->target = crates.back();
    adds->added = &log;
    adds->at = 4;
    while (!log) Frame();
    EXPECT_FALSE(crates[3]->activeSelf());
    ASSERT_EQ(log->Count("CollisionStay"), 1);
    const ContactLog::Entry* first = log->First("CollisionStay");
    EXPECT_EQ(first->other, "Ground");
    ASSERT_GT(first->collision.contactCount(), 0);
    EXPECT_EQ(first->collision.GetContact(0).thisCollider, crates.back()->GetComponent<Collider>());
    EXPECT_NEAR(std::abs(first->collision.GetContact(0).normal.y), 1, 1e-3f);
    Frames(2);
    EXPECT_EQ(log->Sequence(), "CollisionStay");
    EXPECT_EQ(log->Count("CollisionStay"), 3);
}
