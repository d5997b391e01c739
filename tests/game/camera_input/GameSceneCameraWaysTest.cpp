// The camera in each way the hero gets about in the city, reached by the desk's keys as a player
// reaches it: walking, climbing a building, flying, the rope's flight to a wall, each vehicle kind
// driven and then left. In every frame of each, the camera stands inside no solid collider and
// clear of the hero's head, and what it follows is in the view.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/VehiclesHeavy.h"
#include "content/VehiclesTwoWheel.h"
#include "content/world/City.h"
#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/CameraManager.h"
#include "game/player/AnimationController.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Players::AnimationController;
using Game::Vehicles::DrivableVehicle;

class GameSceneCameraWays : public GameSceneOnFoot {
protected:
    void SetUp() override {
        GameSceneOnFoot::SetUp();
        DevFeeder::SetCaptureCursor(true);
        locomotion = player->GetComponent<AnimationController>();
        ASSERT_TRUE(locomotion);
        start = player->transform()->position();
        player->stats.stamina.Max = player->stats.stamina.Current = 100000;
    }
    void Place(const Vector3& at, float yaw) {
        player->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        if (auto* rb = player->GetComponent<Rigidbody>()) {
            rb->SetPosition(at);
            rb->SetRotation(Quat::Euler(0, yaw, 0));
            rb->SetVelocity(Vec3::zero);
        }
        script->KeyDown(KeyCode::Backspace);  // Reset: straight behind
        Frames(5);
        script->KeyUp(KeyCode::Backspace);
        Frames(40);
    }
    static void Still(Component* c, const Vector3& at, const Quaternion& q) {
        c->transform()->SetPositionAndRotation(at, q);
        if (auto* rb = c->GetComponent<Rigidbody>()) {
            rb->SetPosition(at);
            rb->SetRotation(q);
            rb->SetVelocity(Vec3::zero);
        }
    }
    void Tap(KeyCode key, int frames = 2) {
        script->KeyDown(key);
        Frames(frames);
        script->KeyUp(key);
        Frame();
    }
    // For `frames` frames (each running `each` first): the camera inside no solid collider, at
    // least `headRoom` from the hero's head (none while he rides) and `followed()` in the view,
    // the last only once the view's blend from another mode is over (the blend eases the view's
    // turn and may leave the target at its edge for a moment). Each fault once per kind, with its
    // first frame.
    void Watch(const std::string& what, int frames, const std::function<Vector3()>& followed, float headRoom,
               const std::function<void()>& each = {}) {
        int inside = 0, head = 0, lost = 0;
        std::string first;
        auto note = [&](int& count, int i, const std::string& fault) {
            if (count++ == 0) first += "\n  frame " + std::to_string(i) + ": " + fault;
        };
        for (int i = 0; i < frames; ++i) {
            if (each) each();
            Frame();
            const Vector3 c = cam()->position();
            for (Collider* col : Physics::OverlapSphere(c, 0.05f, AllLayers, QueryTriggerInteraction::Ignore))
                if (Game::CameraCollision::Instance()->GetCollisionClass(col) == Game::ViewCollision::CollisionClass::Collision) {
                    note(inside, i, "the camera inside " + col->gameObject()->name());
                    break;
                }
            const Vector3 h = player->transform()->position() + Vec3::up * 1.6f;
            if (headRoom > 0 && Vec3::Distance(c, h) < headRoom)
                note(head, i, "the camera " + std::to_string(Vec3::Distance(c, h)) + " m from the hero's head");
            const Vector3 v = Camera::main()->WorldToViewportPoint(followed());
            // Part of him shows while his middle is within a twentieth of the view's edge.
            const bool shows = v.z > 0 && v.x > -0.05f && v.x < 1.05f && v.y > -0.05f && v.y < 1.05f;
            if (!shows && !manager()->InTransition())
                note(lost, i, "out of view at (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")");
        }
        EXPECT_TRUE(inside == 0 && head == 0 && lost == 0)
            << what << ": " << inside << " frames inside a collider, " << head << " at the head, " << lost
            << " out of view of " << frames << first;
    }
    Vector3 Chest() const { return player->transform()->position() + Vec3::up * 1.2f; }
    static DrivableVehicle* Nearest(const Vector3& at) {
        DrivableVehicle* best = nullptr;
        for (auto* v : FindObjectsOfType<DrivableVehicle>())
            if (!best || Vec3::Distance(v->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = v;
        return best;
    }
    // The lowest building near the start with open street south of it: the spot 0.6 m off its
    // face, on the ground.
    bool SouthFace(Vector3& foot, Bounds& building) {
        float best = 1e9f;
        for (auto* box : FindObjectsOfType<BoxCollider>()) {
            GameObject* go = box->gameObject();
            if (go->layer() != content::Layers::SimpleStaticObject || go->name().rfind("Building", 0) != 0) continue;
            const Bounds b = box->bounds();
            if (b.size().y < 8 || b.size().y >= best || Vec3::Distance(b.center, start) > 150) continue;
            const Vector3 probe{b.center.x, b.min().y + 1, b.min().z - 0.6f};
            if (Physics::CheckSphere(probe, 0.5f, content::Layers::StaticMask() & ~(1u << content::Layers::Terrain))) continue;
            // Room for the camera behind the climber: 6 m of open street.
            if (Physics::CheckSphere(probe + Vector3(0, 2, -4), 1.5f, content::Layers::StaticMask())) continue;
            RaycastHit ground;
            if (!Physics::Raycast(probe, Vec3::down, ground, 2, 1u << content::Layers::Terrain)) continue;
            best = b.size().y;
            foot = Vector3(probe.x, ground.point.y, probe.z);
            building = b;
        }
        return best < 1e9f;
    }

    AnimationController* locomotion = nullptr;
    Vector3 start{0};
};

TEST_F(GameSceneCameraWays, OnFootClimbingFlyingAndOnTheRope) {
    Vector3 foot;
    Bounds building;
    ASSERT_TRUE(SouthFace(foot, building));

    Place(start, 0);
    script->KeyDown(KeyCode::W);
    Watch("walking", 100, [&] { return Chest(); }, 0.4f);
    script->KeyUp(KeyCode::W);

    // Climbing the face, then a look up and down along it with the mouse.
    Place(foot, 0);
    Tap(KeyCode::Space);
    ASSERT_TRUE(Until([&] { return locomotion->IsWallClimbing(); }, 1.5f)) << "clinging to the wall";
    script->KeyDown(KeyCode::W);
    Watch("climbing", 100, [&] { return Chest(); }, 0.4f);
    int frame = 0;
    Watch("climbing, looking about", 120, [&] { return Chest(); }, 0.4f, [&] {
        ++frame;
        script->MouseMotion({frame < 60 ? 4.0f : -4.0f, frame % 60 < 30 ? 3.0f : -3.0f});
    });
    script->KeyUp(KeyCode::W);
    Tap(KeyCode::Space);  // off the wall
    Until([&] { return locomotion->AnimOnGround; }, 6);

    // The rope shot at the face from across the street: the flight there and the cling.
    ASSERT_TRUE(locomotion->useRope) << "the hero's rope is on";
    {
        Place(foot - Vector3(0, 0, 5), 0);
        const Vector3 aim{foot.x, foot.y + 5, building.min().z};
        script->KeyDown(KeyCode::G);
        for (int i = 0; i < 30 && locomotion->ropeState == AnimationController::RopeShootState::Default; ++i) {
            cam()->SetRotation(Quat::LookRotation(Vec3::Normalized(aim - cam()->position())));
            Frame();
        }
        script->KeyUp(KeyCode::G);
        ASSERT_NE(locomotion->ropeState, AnimationController::RopeShootState::Default) << "G shoots the rope";
        Watch("on the rope", 150, [&] { return Chest(); }, 0.4f);
    }
    // Flying along the street and up.
    Place(start, 0);
    Tap(KeyCode::V, 1);
    ASSERT_TRUE(locomotion->IsSuperFlying) << "V flies";
    script->KeyDown(KeyCode::W);
    Watch("flying", 150, [&] { return Chest(); }, 0.4f);
    script->KeyDown(KeyCode::LeftShift);
    Watch("flying fast", 100, [&] { return Chest(); }, 0.4f);
    script->KeyUp(KeyCode::LeftShift);
    script->KeyUp(KeyCode::W);

}

TEST_F(GameSceneCameraWays, InEachVehicleKindAndOutOfIt) {
    namespace H = content::HeavyVehicles;
    struct Ride {
        const char* kind;
        Vector3 parked;
        KeyCode go;  // what drives it forward (the helicopter first climbs)
        bool moved = true;  // driven from the car's place
        float raise = 0.3f;  // dropped onto the road from this high
    };
    const Ride rides[] = {
        {"car", content::ParkedNearStart(start), KeyCode::W},
        {"motorcycle", content::ParkedMotorcycle(start), KeyCode::W},
        {"bicycle", content::ParkedBike(start), KeyCode::W, true, 0.05f},
        {"helicopter", start + H::HelicopterFromPlayerStart, KeyCode::R},
        {"tank", start + H::TankFromPlayerStart, KeyCode::W},
        {"mech", start + H::MechFromPlayerStart, KeyCode::W},
        {"spider mech", start + H::SpiderFromPlayerStart, KeyCode::W},
    };
    // Each is driven from the car's own place, along the street it parks on.
    DrivableVehicle* car = Nearest(rides[0].parked);
    ASSERT_TRUE(car);
    const Vector3 road = car->transform()->position() + Vector3(0, 0.3f, 0);
    const Quaternion along = car->transform()->rotation();
    std::vector<DrivableVehicle*> parked;
    for (const Ride& ride : rides) {
        parked.push_back(Nearest(ride.parked));
        ASSERT_TRUE(parked.back() && Vec3::Distance(parked.back()->transform()->position(), ride.parked) < 5) << ride.kind;
    }
    for (std::size_t i = 0; i < std::size(rides); ++i) {
        const Ride& ride = rides[i];
        DrivableVehicle* v = parked[i];
        SCOPED_TRACE(ride.kind);
        if (ride.moved) Still(v, road + Vector3(0, ride.raise, 0), along);
        Frames(10);
        hub->InstantEnterVehicle(v, false);
        ASSERT_TRUE(Until([&] { return hub->inVehicle; }, 3)) << "in the " << ride.kind;
        Frames(30);
        auto middle = [v] {
            Bounds b;
            bool any = false;
            for (Collider* c : v->GetComponentsInChildren<Collider>())
                if (!c->isTrigger()) {
                    if (!any) b = c->bounds();
                    else b.Encapsulate(c->bounds());
                    any = true;
                }
            return any ? b.center : v->transform()->position();
        };
        script->KeyDown(ride.go);
        Watch(std::string(ride.kind) + ", driven", 100, middle, 0);
        script->KeyUp(ride.go);
        // Brought to a stop, then left by its door.
        Rigidbody* rb = v->MainRigidbody();
        script->KeyDown(KeyCode::S);
        Until([&] { return !rb || Vec3::Magnitude(rb->velocity()) < 1; }, 5);
        script->KeyUp(KeyCode::S);
        Frames(20);
        hub->GetOutFromVehicle(false);
        auto onHisFeet = [&] { return locomotion->AnimOnGround && locomotion->CurAnimState() == Game::Players::AnimState::Move; };
        Watch(std::string(ride.kind) + ", left", 150, [&] { return Chest(); }, 0.4f);
        ASSERT_FALSE(hub->inVehicle);
        // On his feet again, and the vehicle out of the way of the next.
        ASSERT_TRUE(Until(onHisFeet, 5));
        if (ride.moved) Still(v, ride.parked + Vector3(0, 0.3f, 0), along);
        Place(start, 0);
    }
}

}  // namespace
}  // namespace camera_test
