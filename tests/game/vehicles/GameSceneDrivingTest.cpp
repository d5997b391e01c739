// The city's car driven in the Game scene as on the desktop: the player takes the wheel of the car
// parked beside the start, W/S and A/D reach "Vertical" and "Horizontal" through the desktop
// feeder, and the car accelerates to its top speed gear by gear, runs straight, brakes to rest
// with its brake lights on and reverses at half speed; getting out hands the car back.

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/camera_input/CameraFixture.h"

namespace camera_test {
namespace {

using Game::Vehicles::CarController;
using Game::Vehicles::CarSpecific;
using Game::Vehicles::DrivableCar;

class GameSceneDriving : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        DevFeeder::SetEnabled(true);
        SceneManager::LoadScene("Game");
        Frames(20);
    }

    DrivableCar* CarNear(const Vector3& at) {
        DrivableCar* best = nullptr;
        for (auto* car : FindObjectsOfType<DrivableCar>())
            if (!best || Vec3::Distance(car->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = car;
        return best;
    }
    CarController* Controller(DrivableCar* car) { return dynamic_cast<CarController*>(car->Controller()); }
    void TakeTheWheel(DrivableCar* car) {
        Game::Players::PlayerInteractionsManager::Instance()->LastDrivableVehicle = car;
        car->Drive(Game::Players::PlayerInteractionsManager::CurrentPlayer());
        Frame();
    }
    static bool AllGrounded(DrivableCar* car) {
        for (auto* w : car->GetComponentsInChildren<WheelCollider>())
            if (!w->isGrounded()) return false;
        return true;
    }
    // Holds the keys for `seconds`, calling `each` every frame.
    void Hold(std::vector<KeyCode> keys, float seconds, const std::function<void()>& each = {}) {
        for (auto k : keys) script->KeyDown(k);
        const int frames = static_cast<int>(seconds / 0.02f);
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (each) each();
        }
        for (auto k : keys) script->KeyUp(k);
        Frame();
    }
};

TEST_F(GameSceneDriving, ACarParkedAtTheStartDrivesAsTheKeysSay) {
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    EXPECT_LT(Vec3::Distance(car->transform()->position(), content::ParkedNearStart(start)), 1.0f);
    EXPECT_TRUE(Game::PoolManager::Instance()->IsInUse(car->gameObject())) << "parked cars come from the pool";
    EXPECT_TRUE(car->IsAbleToEnter());

    TakeTheWheel(car);
    auto* controller = Controller(car);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->Inited());
    EXPECT_FALSE(car->VehicleSubstrateColider->activeSelf());
    EXPECT_FALSE(car->SimpleModel->activeSelf()) << "the cabin model stands in for the simple one";
    ASSERT_NE(controller->VehicleSpecific.get(), nullptr);
    EXPECT_EQ(manager()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPersonVehicle);
    EXPECT_EQ(manager()->CameraTarget.get(), car->transform());
    auto* player = Game::Players::PlayerInteractionsManager::CurrentPlayer();
    ASSERT_NE(player, nullptr);
    const float top = car->MaxSpeed * player->stats.GetPlayerStat(Game::StatsList::DrivingMaxSpeed);
    EXPECT_FLOAT_EQ(controller->SpeedToNextGear(), 0.14f * top);

    // Full throttle north: up gear by gear to the top speed, where it levels off.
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
    for (int i = 0; i < 250 && car->Speed() > 0.5f; ++i) {
        Frame();
        if (car->Speed() > 5) {
            braking = braking || controller->IsBraking();
            lights = lights || cabin->Taillights[0]->activeSelf();
        }
    }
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
    for (int i = 0; i < 250 && car->Speed() < -0.5f; ++i) Frame();
    script->KeyUp(KeyCode::W);
    Frames(50);

    // Out: the controller goes back after the door animation and the wheels give way to the
    // substrate.
    const auto* controllerObject = controller->gameObject();
    car->GetOut();
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_EQ(car->CurrentDriver.get(), nullptr);
    Frames(static_cast<int>(cabin->GetOutAnimationTime / 0.02f) + 5);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(controllerObject));
    EXPECT_TRUE(car->VehicleSubstrateColider->activeSelf());
    EXPECT_TRUE(car->SimpleModel->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
