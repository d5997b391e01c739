// The city's car driven in the Game scene as a player would: a finger presses the HUD's get-in
// button beside the car parked at the start, the body walks to the driver's door and sits, W/S
// and A/D reach "Vertical" and "Horizontal" through the desktop feeder, and the car climbs gear
// by gear to its top speed, runs straight, brakes to rest with its brake lights on, reverses at
// no more than half speed, steers to the axis's side and turns at full lock with its wheels down;
// the get-out button lets the body out beside it. By the water, the car parked at the top of the
// slipway rolls into the basin and loses its engine there.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/PoolManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/DangerIndicator.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Vehicles::CarController;
using Game::Vehicles::CarSpecific;
using Game::Vehicles::DrivableCar;

class GameSceneDriving : public GameSceneOnFoot {
protected:
    static bool AllGrounded(DrivableCar* car) {
        for (auto* w : car->GetComponentsInChildren<WheelCollider>())
            if (!w->isGrounded()) return false;
        return true;
    }
    static float Yaw(DrivableCar* car) { return car->transform()->eulerAngles().y; }
    // Holds the keys for `seconds`, calling `each` every frame.
    void Hold(std::vector<KeyCode> keys, float seconds, const std::function<void()>& each = {}) {
        for (auto k : keys) script->KeyDown(k);
        Until([] { return false; }, seconds, each);
        for (auto k : keys) script->KeyUp(k);
        Frame();
    }
    // Stands the body beside the car, waits for the get-in button and presses it; then the body
    // walks to the door and sits.
    void GetIn(DrivableCar* car, const Vector3& standAt) {
        player->transform()->SetPosition(standAt);
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2)) << "the get-in button shows";
        EXPECT_EQ(hub->LastDrivableVehicle.get(), car);
        Tap(hub->GetInVehicleButton.get());
        ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6)) << "walked to the door and sat";
    }
    void GetOut() {
        ASSERT_TRUE(Until([&] { return hub->GetOutVehicleButton->activeInHierarchy(); }, 6)) << "the get-out button shows";
        Tap(hub->GetOutVehicleButton.get());
        ASSERT_TRUE(Until([&] { return !hub->inVehicle && player->enabled() && !player->transform()->parent(); }, 4))
            << "out and on foot";
    }
};

TEST_F(GameSceneDriving, ThePlayerGetsInDrivesTheCarAsTheKeysSayAndGetsOut) {
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    EXPECT_LT(Vec3::Distance(car->transform()->position(), content::ParkedNearStart(start)), 1.0f);
    EXPECT_TRUE(Game::PoolManager::Instance()->IsInUse(car->gameObject())) << "parked cars come from the pool";
    EXPECT_FALSE(hub->GetInVehicleButton->activeInHierarchy()) << "no get-in button far from the car";

    // In: the body walks round the car to the driver's door on the road side, the seat blend
    // puts its bones on the rider skeleton, and the car is driven.
    bool walked = false;
    player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    Tap(hub->GetInVehicleButton.get());
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6, [&] { walked = walked || player->MoveToCar; }));
    EXPECT_TRUE(walked) << "it walked to the door";
    ASSERT_TRUE(Until([&] { return !hub->animationController()->tweakStart; }, 4)) << "the seat blend ends";
    auto* controller = dynamic_cast<CarController*>(car->Controller());
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->Inited());
    EXPECT_TRUE(hub->inVehicle);
    EXPECT_EQ(player->transform()->parent(), car->transform());
    EXPECT_EQ(hub->CharacterHips()->parent(), hub->DriverHips()->parent()) << "the hips sit beside the rider's";
    EXPECT_LT(Vec3::Distance(hub->CharacterHips()->position(), hub->DriverHips()->position()), 0.01f);
    EXPECT_FALSE(car->VehicleSubstrateColider->activeSelf());
    EXPECT_FALSE(car->SimpleModel->activeSelf()) << "the cabin model stands in for the simple one";
    EXPECT_NE(car->CurrentDriver.get(), nullptr) << "the seat health stands for the body";
    EXPECT_EQ(manager()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPersonVehicle);
    EXPECT_EQ(manager()->CameraTarget.get(), car->transform());
    // The camera rides above and behind the car, looking down on it.
    Frames(25);
    {
        Transform* view = manager()->ViewCamera->transform();
        const Vector3 fromCar = view->position() - car->transform()->position();
        EXPECT_GT(fromCar.y, 1.5f) << "above the car";
        EXPECT_LT(Vec3::Dot(fromCar, car->transform()->forward()), -3) << "behind it";
        EXPECT_LT(view->forward().y, -0.1f) << "looking down";
    }
    EXPECT_LT(Vec3::Distance(car->transform()->position(), content::ParkedNearStart(start)), 0.1f)
        << "the seated body does not push the car";
    // Nothing of the seated body that still collides meets the car's layers.
    for (auto* collider : player->GetComponentsInChildren<Collider>()) {
        if (!collider->enabled() || collider->isTrigger()) continue;
        for (auto* part : car->GetComponentsInChildren<Collider>())
            EXPECT_TRUE(Physics::GetIgnoreLayerCollision(collider->gameObject()->layer(), part->gameObject()->layer()))
                << collider->gameObject()->name() << " against " << part->gameObject()->name();
    }
    const float top = car->MaxSpeed * player->stats.GetPlayerStat(Game::StatsList::DrivingMaxSpeed);
    EXPECT_FLOAT_EQ(controller->SpeedToNextGear(), 0.14f * top);

    // Full throttle south: up gear by gear to the top speed, where it levels off.
    std::vector<int> gears{controller->CurrentGear()};
    float fastest = 0;
    bool grounded = true;
    Hold({KeyCode::W}, 9, [&] {
        if (controller->CurrentGear() != gears.back()) gears.push_back(controller->CurrentGear());
        fastest = std::max(fastest, car->Speed());
        grounded = grounded && AllGrounded(car);
    });
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_NEAR(car->Speed(), top, 4) << "at its top speed";
    EXPECT_LT(fastest, top + 4) << "no faster than the top speed";
    EXPECT_TRUE(grounded);
    EXPECT_LT(car->transform()->position().z, start.z - 60);
    EXPECT_NEAR(car->transform()->position().x, content::ParkedNearStart(start).x, 1.5f) << "straight";

    // Brake to rest: the brake lights come on while braking and the car stands still.
    auto* cabin = dynamic_cast<CarSpecific*>(controller->VehicleSpecific.get());
    ASSERT_NE(cabin, nullptr);
    bool lights = false, braking = false;
    script->KeyDown(KeyCode::S);
    Until([&] { return car->Speed() < 0.5f; }, 5, [&] {
        if (car->Speed() > 5) {
            braking = braking || controller->IsBraking();
            lights = lights || cabin->Taillights[0]->activeSelf();
        }
    });
    script->KeyUp(KeyCode::S);
    EXPECT_TRUE(braking);
    EXPECT_TRUE(lights);
    Frames(50);
    EXPECT_LT(std::fabs(car->Speed()), 1.0f) << "at rest";
    EXPECT_FALSE(cabin->Taillights[0]->activeSelf()) << "the lights go out with the brake";

    // Reverse: no faster than half the top speed.
    float slowest = 0;
    Hold({KeyCode::S}, 2.5f, [&] { slowest = std::min(slowest, car->Speed()); });
    EXPECT_LT(slowest, -top * 0.4f);
    EXPECT_GT(slowest, -top * 0.5f - 3);
    script->KeyDown(KeyCode::W);
    Until([&] { return car->Speed() > -0.5f; }, 5);
    script->KeyUp(KeyCode::W);
    Frames(50);

    // Steering follows the axis at a walking pace: left with A (toward the middle of the street),
    // right with D.
    const auto creep = [&] {
        script->KeyDown(KeyCode::W);
        Until([&] { return car->Speed() > 10; }, 3);
        script->KeyUp(KeyCode::W);
    };
    const auto stop = [&] {
        script->KeyDown(KeyCode::S);
        Until([&] { return car->Speed() < 0.5f; }, 5);
        script->KeyUp(KeyCode::S);
        Frames(30);
    };
    for (const auto& [key, sign] : {std::pair{KeyCode::A, -1.0f}, std::pair{KeyCode::D, 1.0f}}) {
        creep();
        const float before = Yaw(car);
        Hold({key}, 0.5f);
        EXPECT_GT(Mathf::DeltaAngle(before, Yaw(car)) * sign, 3) << "key " << static_cast<int>(key);
        stop();
    }

    // Full lock to the left from a walking pace: a tight turn on four wheels.
    creep();
    float turned = 0, yaw = Yaw(car), lowestUp = 1;
    grounded = true;
    Hold({KeyCode::A}, 4, [&] {
        turned += Mathf::DeltaAngle(yaw, Yaw(car));
        yaw = Yaw(car);
        grounded = grounded && AllGrounded(car);
        lowestUp = std::min(lowestUp, car->transform()->up().y);
    });
    EXPECT_LT(turned, -60) << "well round to the left";
    EXPECT_TRUE(grounded) << "every wheel stays on the road";
    EXPECT_GT(lowestUp, 0.99f) << "level";
    stop();

    // Out: the body leaves by the door, the car is handed back once the door has shut.
    const auto* controllerObject = controller->gameObject();
    GetOut();
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_EQ(car->CurrentDriver.get(), nullptr);
    EXPECT_EQ(manager()->CameraTarget.get(), player->transform());
    EXPECT_TRUE(hub->animationController()->MainAnimator->enabled());
    EXPECT_EQ(hub->CharacterHips()->parent(), hub->SkeletonOfCharacter()) << "the hips are the body's again";
    EXPECT_LT(Vec3::Distance(player->transform()->position(), car->transform()->position()), 2.0f) << "beside the car";
    EXPECT_FALSE(car->PointOnTheLeft(player->transform()->position())) << "by the driver's door, on its left";
    Frames(static_cast<int>(cabin->GetOutAnimationTime / 0.02f) + 5);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(controllerObject));
    EXPECT_TRUE(car->VehicleSubstrateColider->activeSelf());
    EXPECT_TRUE(car->SimpleModel->activeSelf());
    EXPECT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 6))
        << "the get-in button shows again after its delay";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameSceneDriving, TheCarByTheWaterRollsIntoTheBasinAndLosesItsEngine) {
    // The car at the top of the slipway is parked once its sector is active around the camera.
    const Vector3 spot = content::ParkedByTheWater();
    player->transform()->SetPosition(spot + Vector3(1.65f, 0.1f, -2.5f));
    DrivableCar* car = nullptr;
    ASSERT_TRUE(Until([&] {
        car = CarNear(spot);
        return car && Vec3::Distance(car->transform()->position(), spot) < 1;
    }, 4)) << "parked by the water";
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    Tap(hub->GetInVehicleButton.get());
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle && !hub->animationController()->tweakStart; }, 8));
    auto* controller = car->Controller();
    ASSERT_NE(controller, nullptr);

    // Down the slipway: once the cabin is under water the engine is lost and the banner warns.
    script->KeyDown(KeyCode::W);
    ASSERT_TRUE(Until([&] { return car->DeepInWater; }, 10)) << "deep in the basin";
    Frames(5);
    EXPECT_FALSE(controller->EngineEnabled());
    EXPECT_TRUE(car->FindWaterSensor()->InWater());
    auto* banner = Game::UI::DangerIndicator::Instance();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsActive);
    EXPECT_EQ(banner->Message, "你快淹死了.");
    // The throttle is held, but the car only rolls and brakes on the basin floor.
    Until([&] { return std::fabs(car->Speed()) < 1; }, 6);
    Frames(50);
    EXPECT_LT(std::fabs(car->Speed()), 2.0f) << "no drive under water";
    script->KeyUp(KeyCode::W);
    EXPECT_FALSE(car->IsAbleToEnter()) << "a car deep in water cannot be entered";

    // Out of the sunken car: the body leaves it at once.
    GetOut();
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
