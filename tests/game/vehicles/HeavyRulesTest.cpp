// The heavy vehicles' rules over tables of inputs: the tank's wheel torques and brakes on its
// |v| x 3 speed scale, the barrel's elevation clamp over Euler angles in [0, 360), the helicopter
// guns held in front of the helicopter, the mech's permitted shot directions and footstep pitch.

#include <cmath>

#include "engine/scene/SceneAll.h"
#include "game/vehicles/Helicopter.h"
#include "game/vehicles/Mech.h"
#include "game/vehicles/Tank.h"
#include "tests/support/Fixtures.h"

namespace {

using namespace engine;
using Game::Vehicles::HelicopterGunController;
using Game::Vehicles::MechGunController;
using Game::Vehicles::TankController;
using Game::Vehicles::TankGunController;

// Checks the driving, aiming and sound rules of heavy vehicles by calling the rule functions
// directly, without stepping any frames. Where a rule needs an object, the test builds a bare one
// with just the component or transform involved; inputs then go in as plain numbers and the result
// is compared with a value worked out by hand. Rows of a table share one component, so the inputs
// are passed in afresh for each row.
class HeavyRules : public skyline_test::EngineTest {};

TEST_F(HeavyRules, TankTorqueAndBrakesFollowSpeedInputAndWheelState) {
    auto* drive = GameObject::Create("Drive")->AddComponent<TankController>();
    // A flat curve of 2 makes its factor visible in the results: the driving rows expect 250 * 2,
    // while the slow reversing row expects a plain -250, so reverse torque is not scaled by the
    // curve.
    drive->EngineTorqueCurve = AnimationCurve::Constant(0, 100, 2);
    struct Case {
        const char* what;
        float motor, steer, speed;
        bool reversing;
        TankController::WheelState wheel;
        float sign, torque;
    };
    // Steering adds to the motor input on one side (sign 1) and subtracts on the other (sign -1),
    // and the sum is clamped to 1. Ahead with full steer gives 1 + 1 = 2, held to 1, so 500 on the
    // left, and 1 - 1 = 0 on the right. The limits are exclusive: 1000 rpm and reverse speed 30
    // already give no torque.
    const Case torques[] = {
        {"full ahead", 1, 0, 10, false, {true, 100}, 1, 250 * 2},
        {"steer alone, left side", 0, 1, 0, false, {true, 0}, 1, 250 * 2},
        {"steer alone, right side", 0, 1, 0, false, {true, 0}, -1, -250 * 2},
        {"ahead and steering, clamped", 1, 1, 0, false, {true, 0}, 1, 250 * 2},
        {"ahead, steering against", 1, 1, 0, false, {true, 0}, -1, 0},
        {"wheel in the air", 1, 0, 10, false, {false, 100}, 1, 0},
        {"wheel past 1000 rpm", 1, 0, 10, false, {true, 1000}, 1, 0},
        {"reversing slowly", -1, 0, 29, true, {true, -20}, 1, -250},
        {"reversing at speed 30", -1, 0, 30, true, {true, -20}, 1, 0},
    };
    for (const Case& c : torques) {
        drive->SetInputForCheck(c.motor, c.steer, c.speed, c.reversing);
        EXPECT_FLOAT_EQ(drive->MotorTorqueFor(c.wheel, c.sign), c.torque) << c.what;
    }
    struct Brake {
        const char* what;
        float motor, steer, speed, firstRpm, torque;
    };
    // Coasting straight below 25 brakes with a fifth of 250, which is 50. Back input brakes in
    // proportion to the pedal, 250 * 0.5 = 125, but only while the first wheel still turns forward
    // fast enough: 60 rpm brakes, 10 rpm does not.
    const Brake brakes[] = {
        {"released below 25, straight", 0, 0, 24, 10, 250.0f / 5},
        {"released at 25", 0, 0, 25, 10, 0},
        {"released while steering", 0, 0.5f, 10, 10, 0},
        {"back pressed while rolling ahead", -0.5f, 0, 30, 60, 250 * 0.5f},
        {"back pressed at rest", -1, 0, 0, 10, 0},
        {"ahead", 1, 0, 10, 60, 0},
    };
    for (const Brake& b : brakes) {
        drive->SetInputForCheck(b.motor, b.steer, b.speed, false);
        EXPECT_FLOAT_EQ(drive->BrakeTorqueFor(b.firstRpm), b.torque) << b.what;
    }
}

TEST_F(HeavyRules, BarrelElevationReadsEulerAnglesFrom0To360) {
    struct Case {
        float x, expected;
    };
    // Down (0..180) within 10, up (180..360, read as angle - 360) within 25.
    const Case cases[] = {{0, 0}, {5, 5}, {30, 10}, {179, 10}, {181, -25}, {340, -20}, {359, -1}, {300, -25}};
    // 179 and 181 are neighbours yet land on opposite limits: 179 is held to 10, while 181 reads
    // as -179 and is held to -25. 340 reads as -20 and passes unchanged.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TankGunController::ClampElevation(c.x, 10, 25), c.expected) << c.x;
}

TEST_F(HeavyRules, HelicopterShotsAreTurnedAheadOfTheHelicopter) {
    auto* heli = GameObject::Create("Heli");
    heli->transform()->SetRotation(Quat::Euler(0, 90, 0));  // facing +x
    // A shot toward -x (behind it) comes out toward +x; one ahead keeps its direction.
    const Vector3 behind = HelicopterGunController::ClampToHelicopter(*heli->transform(), {-1, 0.2f, 0}, 45, 70);
    EXPECT_GT(behind.x, 0.99f);
    EXPECT_NEAR(behind.y, 0.2f, 1e-5f);
    // This direction is about 37 degrees off +x, inside both limits passed, so it must come back
    // unchanged.
    const Vector3 ahead = HelicopterGunController::ClampToHelicopter(*heli->transform(), {0.8f, 0, 0.6f}, 45, 70);
    EXPECT_NEAR(Vec3::Distance(ahead, Vector3(0.8f, 0, 0.6f)), 0, 1e-5f);
}

TEST_F(HeavyRules, MechShotsAlongItsForwardAreRefusedWhenDirectionsAreLimited) {
    auto* root = GameObject::Create("Mech");
    auto* mech = root->AddComponent<Game::Vehicles::DrivableMech>();
    auto* guns = GameObject::Create("Guns")->AddComponent<MechGunController>();
    guns->Init(mech, nullptr);
    // Must run before the limit is switched on below, as it checks the default state.
    EXPECT_TRUE(guns->DirectionPermittedForShooting({0, 0, 1})) << "unlimited: any direction";
    guns->LimitedShotDirections = true;
    guns->PermittedAngleForShooting = 30;
    struct Case {
        Vector3 dir;
        bool permitted;
    };
    // The angle is measured from straight behind: (0.3, 0, -1) is about 17 degrees off and passes,
    // (1, 0, -1) is 45 and fails against the limit of 30.
    const Case cases[] = {
        {{0, 0, 1}, false},     // along forward
        {{1, 0, 0.1f}, false},  // to the side, a little ahead
        {{0, 0, -1}, true},     // straight behind
        {{0.3f, 0, -1}, true},  // behind, within 30 degrees
        {{1, 0, -1}, false},    // behind, 45 degrees off
    };
    for (const Case& c : cases)
        EXPECT_EQ(guns->DirectionPermittedForShooting(c.dir), c.permitted) << ToString(c.dir);
    guns->DeInit();
}

TEST_F(HeavyRules, FootstepPitchRisesWithTheMoveAndTurnsOnTheSpotSoundHigher) {
    auto* legs = GameObject::Create("Legs")->AddComponent<Game::Vehicles::MechBigfootController>();
    const float lo = legs->minMovePitch, span = legs->maxMovePitch - legs->minMovePitch;
    struct Case {
        Vector2 move;
        float f;
    };
    const Case cases[] = {{{0, 1}, 1}, {{0, 0.5f}, 1}, {{1, 0}, 1.2f}, {{1, 1}, 0.7f}, {{0.5f, 0.5f}, 1}};
    for (const Case& c : cases) {
        const float length = std::sqrt(c.move.x * c.move.x + c.move.y * c.move.y);
        // Dividing by 1.2, the largest factor, makes a full turn on the spot reach exactly
        // maxMovePitch. Straight ahead gets 1 / 1.2, about 0.83 of the span, and the full diagonal
        // 1.414 * 0.7 / 1.2, about 0.82, as its length is not normalised.
        EXPECT_NEAR(legs->FootstepPitch(c.move), lo + length * c.f * span / 1.2f, 1e-5f) << c.move.x << "," << c.move.y;
    }
}

}  // namespace
