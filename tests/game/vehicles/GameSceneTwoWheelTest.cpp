// The two-wheelers parked beside the start, ridden in the Game scene as a player would: the
// get-in button seats the body, W and A/D reach the controllers through the desktop feeder. The
// motorcycle runs at a wall and throws its rider off into a ragdoll, and at rest its get-out
// button lets the body off with the bike standing on its foot again; the bicycle is pedalled
// until its rider's stamina runs low, after which W no longer drives it but S still brakes.

#include <cmath>
#include <functional>
#include <vector>

#include "content/Tables.h"
#include "content/VehiclesTwoWheel.h"
#include "content/world/City.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/BikeController.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/MotorcycleController.h"
#include "game/vehicles/VehicleCabin.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Vehicles::BikeController;
using Game::Vehicles::DrivableBike;
using Game::Vehicles::DrivableMotorcycle;
using Game::Vehicles::DrivableVehicle;
using Game::Vehicles::MotorcycleController;

class GameSceneTwoWheel : public GameSceneOnFoot {
protected:
    Vector3 Start() const { return content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position; }

    template <class Kind>
    Kind* Near(const Vector3& at) {
        Kind* best = nullptr;
        for (auto* v : FindObjectsOfType<Kind>())
            if (!best || Vec3::Distance(v->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = v;
        return best;
    }
    // The body stands beside the parked bike, the get-in button shows and is tapped; then it
    // walks to the bike and rides it.
    void GetOn(DrivableVehicle* bike) {
        player->transform()->SetPosition(bike->transform()->position() + bike->transform()->right() * -0.9f);
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2)) << "the get-in button shows";
        ASSERT_EQ(hub->LastDrivableVehicle.get(), bike);
        Tap(hub->GetInVehicleButton.get());
        ASSERT_TRUE(Until([&] { return hub->inVehicle && bike->Controller(); }, 6)) << "got on";
    }
    bool PanelShown(const char* name) {
        GameObject* panel = GameObject::Find(std::string("UI/Canvas/Game/Controls/") + name);
        return panel && panel->activeInHierarchy();
    }
    // A building wall met square on, with 30 m of clear road before it, near the bike: where
    // the bike starts its run-up, which way, and where it meets the wall.
    static bool RunUpToAWall(DrivableVehicle* bike, Vector3& start, Vector3& direction, Vector3& wall) {
        const Vector3 from = bike->transform()->position();
        // From the street's lanes beside the parked bike, and 30 m up and down the street.
        for (float z : {0.0f, 30.0f, -30.0f})
            for (float x : {2.75f, 6.25f, 9.75f, 13.25f})
                for (int i = 0; i < 8; ++i) {
                    const float a = static_cast<float>(i) * Mathf::PI / 4;
                    const Vector3 dir(std::sin(a), 0, std::cos(a));
                    const Vector3 origin = Vector3(from.x + x, 0.8f, from.z + z);
                    RaycastHit hit;
                    if (!Physics::Raycast(origin, dir, hit, 120, LayerMask(1u << content::Layers::SimpleStaticObject),
                                          QueryTriggerInteraction::Ignore))
                        continue;
                    if (Vec3::Dot(hit.normal, -dir) < 0.95f || hit.distance < 32) continue;
                    Vector3 at = hit.point - dir * 30.0f;
                    at.y = 0.05f;
                    // Nothing standing in the way (the bike itself and people aside).
                    bool clear = true;
                    for (const RaycastHit& h : Physics::SphereCastAll(at + Vector3(0, 0.9f, 0), 0.6f, dir, 28))
                        if (h.collider && !h.collider->isTrigger() && !h.collider->transform()->IsChildOf(bike->transform()) &&
                            h.collider->gameObject()->layer() != content::Layers::Character)
                            clear = false;
                    if (!clear) continue;
                    start = at;
                    direction = dir;
                    wall = hit.point;
                    return true;
                }
        return false;
    }
};

TEST_F(GameSceneTwoWheel, TheMotorcycleRunsIntoAWallAndThrowsItsRiderOff) {
    auto* bike = Near<DrivableMotorcycle>(content::ParkedMotorcycle(Start()));
    ASSERT_NE(bike, nullptr);
    EXPECT_LT(Vec3::Distance(bike->transform()->position(), content::ParkedMotorcycle(Start())), 1.0f);
    EXPECT_TRUE(Game::PoolManager::Instance()->IsInUse(bike->gameObject())) << "parked from the pool";
    Frames(50);
    EXPECT_GT(Vec3::Dot(bike->transform()->up(), Vec3::up), 0.99f) << "parked, it stands";

    GetOn(bike);
    auto* controller = dynamic_cast<MotorcycleController*>(bike->Controller());
    ASSERT_NE(controller, nullptr);
    auto* cabin = controller->motorcycleSpecific.get();
    ASSERT_NE(cabin, nullptr) << "its cabin is the motorcycle's";
    EXPECT_NE(cabin->HandsController.get(), nullptr);
    EXPECT_TRUE(PanelShown("Moto"));
    EXPECT_FLOAT_EQ(bike->MainRigidbody()->mass(), 500);
    EXPECT_EQ(bike->MainRigidbody()->constraints(), RigidbodyConstraints::FreezeRotationZ);
    ASSERT_NE(controller->FrontWheelCollider.get(), nullptr);
    ASSERT_NE(controller->RearWheelCollider.get(), nullptr);
    ASSERT_TRUE(Until([&] { return hub->IsPossibleGetOut(); }, 5)) << "seated";

    // Steering turns the handlebar.
    script->KeyDown(KeyCode::D);
    Frames(30);
    EXPECT_GT(controller->steerInput, 0.5f);
    EXPECT_GT(Mathf::DeltaAngle(cabin->Helm->localEulerAngles().z, controller->helmStartRotation.z), -90);
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(controller->helmStartRotation.z, cabin->Helm->localEulerAngles().z)), 5)
        << "the bar turns";
    script->KeyUp(KeyCode::D);
    Frames(40);
    EXPECT_LT(std::fabs(controller->steerInput), 0.05f) << "let go, the bar comes back";

    // A knock just short of the falling speed leaves the rider on; wheels down, nothing else
    // throws it.
    controller->DropFromSpeed(MotorcycleController::DropSpeed - 0.01f);
    controller->DropFromSpeed(-(MotorcycleController::DropSpeed - 0.01f));
    Frames(5);
    ASSERT_TRUE(hub->inVehicle);

    // Full throttle at a wall.
    Vector3 start, direction, wall;
    ASSERT_TRUE(RunUpToAWall(bike, start, direction, wall));
    bike->MainRigidbody()->SetVelocity(Vec3::zero);
    bike->transform()->SetPositionAndRotation(start, Quat::LookRotation(direction));
    Frames(5);
    float fastest = 0;
    script->KeyDown(KeyCode::W);
    const bool thrown = Until([&] { return !hub->inVehicle; }, 12, [&] { fastest = std::max(fastest, bike->Speed()); });
    script->KeyUp(KeyCode::W);
    ASSERT_TRUE(thrown) << "thrown off; fastest " << fastest << " km/h";
    EXPECT_GT(fastest, 15 * 3.6f * 0.9f) << "at speed";
    Vector3 toWall = wall - bike->transform()->position();
    toWall.y = 0;
    EXPECT_LT(Vec3::Magnitude(toWall), 3.0f) << "at the wall";
    EXPECT_NE(player->currentRagdoll.get(), nullptr) << "the rider flies as a ragdoll";
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_EQ(bike->Controller(), nullptr) << "nobody drives it";
    EXPECT_EQ(bike->MainRigidbody()->constraints(), RigidbodyConstraints::None) << "the bike falls freely";
}

TEST_F(GameSceneTwoWheel, TheMotorcycleIsLeftByTheGetOutButtonAndStandsAgain) {
    auto* bike = Near<DrivableMotorcycle>(content::ParkedMotorcycle(Start()));
    ASSERT_NE(bike, nullptr);
    GetOn(bike);
    EXPECT_FALSE(bike->VehicleSubstrateColider->activeSelf()) << "ridden on its wheels";
    ASSERT_TRUE(PanelShown("Moto"));
    Transform* button = GameObject::Find("UI/Canvas/Game/Controls/Moto")->transform()->Find("GetOutButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Until([&] { return button->gameObject()->activeInHierarchy(); }, 6)) << "the get-out button shows";
    // Once the body has settled on the seat.
    ASSERT_TRUE(Until([&] { return hub->IsPossibleGetOut() && !hub->animationController()->tweakStart; }, 5));
    Tap(button->gameObject());
    ASSERT_TRUE(Until([&] { return !hub->inVehicle && player->enabled() && !player->transform()->parent(); }, 4))
        << "out and on foot";
    ASSERT_TRUE(Until([&] { return bike->Controller() == nullptr; }, 3));
    EXPECT_EQ(player->currentRagdoll.get(), nullptr) << "a calm exit at rest";
    EXPECT_TRUE(bike->VehicleSubstrateColider->activeSelf()) << "back on its foot";
    Frames(100);
    EXPECT_GT(Vec3::Dot(bike->transform()->up(), Vec3::up), 0.98f) << "it stands";
}

TEST_F(GameSceneTwoWheel, TheBicycleIsPedalledUntilTheRiderRunsOutOfStamina) {
    auto* bike = Near<DrivableBike>(content::ParkedBike(Start()));
    ASSERT_NE(bike, nullptr);
    EXPECT_LT(Vec3::Distance(bike->transform()->position(), content::ParkedBike(Start())), 1.0f);
    EXPECT_TRUE(Game::PoolManager::Instance()->IsInUse(bike->gameObject()));
    // Parked, its rider rig's left hand is held on the bar by the arm joint.
    Frames(5);
    Transform* grip = bike->transform()->Find(std::string(content::BikeGripPath));
    Transform* leftHand = bike->transform()->Find("Rider")->FindDeep("hand.L");
    ASSERT_NE(grip, nullptr);
    ASSERT_NE(leftHand, nullptr);
    EXPECT_LT(Vec3::Distance(leftHand->position(), grip->position()), 0.02f);
    GetOn(bike);
    auto* controller = dynamic_cast<BikeController*>(bike->Controller());
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(PanelShown("Bike"));
    auto* seat = controller->AnimatorController();
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(controller->crashed) << "no riding off before sitting";
    ASSERT_TRUE(Until([&] { return seat->sit; }, 3)) << "sat down";
    EXPECT_FALSE(controller->crashed);
    // The body's own bones ride on the bicycle's rider animator.
    Transform* rider = bike->transform()->Find("Rider");
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(hub->SkeletonOfCharacter()->parent(), rider);
    EXPECT_TRUE(seat->animator->enabled());

    // Onto the street's inner lane, with the road clear ahead to the south.
    bike->MainRigidbody()->SetVelocity(Vec3::zero);
    bike->transform()->SetPositionAndRotation({-content::city::LaneWidth / 2, 0.05f, 30}, Quat::Euler(0, 180, 0));
    Frames(10);
    auto& stamina = player->stats.stamina;
    stamina.Set(13);
    script->KeyDown(KeyCode::W);
    Frames(3);  // the pedal reaches the controller
    float before = stamina.Current;
    bool spending = true;
    Until([&] { return stamina.Current <= BikeController::TiredStamina; }, 8, [&] {
        spending = spending && stamina.Current <= before + 1e-4f;
        before = stamina.Current;
    });
    EXPECT_TRUE(spending) << "no regeneration while pedalling";
    EXPECT_LE(stamina.Current, BikeController::TiredStamina);
    const float pedalled = bike->Speed();
    EXPECT_GT(pedalled, 8) << "it rode off";
    // Tired: W holds, the rear wheel no longer drives.
    Frames(10);
    EXPECT_FLOAT_EQ(controller->MotorInput, 0);
    EXPECT_FLOAT_EQ(controller->RearWheelCollider->motorTorque(), 0);
    Frames(50);
    EXPECT_LT(bike->Speed(), pedalled) << "coasting";
    script->KeyUp(KeyCode::W);
    // The brakes still work.
    script->KeyDown(KeyCode::S);
    bool braking = false;
    Until([&] { return bike->Speed() < 1; }, 6, [&] { braking = braking || controller->brakingNow; });
    script->KeyUp(KeyCode::S);
    EXPECT_TRUE(braking);
    EXPECT_LT(bike->Speed(), 1) << "stopped";
    EXPECT_GT(Vec3::Dot(bike->transform()->up(), Vec3::up), 0.95f) << "upright throughout";

    // A knock just short of the falling speed leaves the rider on; one at it throws the rider
    // off a moment later, into a ragdoll and out of the vehicle.
    controller->DropFromSpeed(BikeController::DropSpeed - 0.01f);
    Frames(5);
    ASSERT_TRUE(hub->inVehicle);
    EXPECT_FALSE(controller->crashed);
    controller->DropFromSpeed(BikeController::DropSpeed);
    EXPECT_TRUE(controller->crashed) << "the input is locked at once";
    ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 1)) << "thrown off";
    EXPECT_NE(player->currentRagdoll.get(), nullptr);
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_NE(hub->SkeletonOfCharacter()->parent(), rider) << "the body's bones are its own again";
    EXPECT_EQ(bike->Controller(), nullptr);
}

}  // namespace
}  // namespace camera_test
