// The camera modes on the rig, driven through the touch registry as the widgets would drive it.

#include <cmath>

#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::Modes;
constexpr float Pi = Mathf::PI;

class CameraModes : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadRig(Vector3(0, 0, 0));
        Frame();
    }
    // Pitch below the horizon in degrees.
    float PitchDown() {
        Vector3 f = cam()->forward();
        return -std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * Mathf::Rad2Deg;
    }
};

TEST_F(CameraModes, OnFootSettlesTwoMetresBehindAnAimPointTwoMetresAboveTheTarget) {
    // Right after activation the aim fraction is 0: the aim point starts at the head.
    EXPECT_LT(onFoot()->AimFraction(), 0.2f);
    Frames(250);  // the distance pulls in at 5 % a physics step
    const Vector3 t = target()->position();
    const Vector3 aim = onFoot()->CameraTargetPoint();
    EXPECT_NEAR(onFoot()->AimFraction(), 1, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(aim, t + Vector3(0, 2, 0)), 0, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(cam()->position(), aim), 2, 1e-3f);
    // Behind the target, looking along its forward.
    EXPECT_NEAR(Vec3::Dot(cam()->forward(), target()->forward()), 1, 1e-3f);
    EXPECT_NEAR(camera()->fieldOfView, 60, 1e-4f);
}

// Fault mended: a filter reset now sets its value too, so a mode activated between two physics
// steps aims at its target from its first frame instead of at the world origin.
TEST_F(CameraModes, AModeActivatedBetweenPhysicsStepsAimsAtItsTarget) {
    target()->SetPosition(Vector3(60, 1, 60));
    Frames(100);
    // Frames shorter than a physics step: the switch lands between two steps.
    Frames(1, 0.005f);
    auto* big = manager()->SetMode(Modes::Type::ThirdPersonBig);
    Frame(0.005f);
    auto* mode = static_cast<Game::ThirdPersonCameraModeBIG*>(big);
    EXPECT_LT(Vec3::Distance(mode->TargetPos(), target()->position()), 1e-3f);
    EXPECT_LT(Vec3::Distance(mode->CameraTargetPoint(), target()->position()), 2.0f);
}

TEST_F(CameraModes, LookInputTurnsAndClampsPitchAndTheCameraReturnsBehindTheTarget) {
    Frames(60);
    const float yaw0 = Yaw();
    script->SetVirtualAxis("Horizontal_R", 0.05f);  // 8 x 0.05 = 0.4 rad a frame
    Frame();
    EXPECT_NEAR(Mathf::DeltaAngle(yaw0 * Mathf::Rad2Deg, Yaw() * Mathf::Rad2Deg), 0.4f * Mathf::Rad2Deg, 0.5f);
    EXPECT_TRUE(onFoot()->HasRotated());
    script->SetVirtualAxis("Horizontal_R", 0);
    script->SetVirtualAxis("Vertical_R", -1);  // far past the limit: clamped at 80 degrees down
    Frame();
    EXPECT_NEAR(PitchDown(), 80, 0.01f);
    onFoot()->SetCameraConfigMode("SuperFlyNearWalls");
    Frames(20);
    EXPECT_NEAR(PitchDown(), 50, 0.01f);  // the tighter limit of that set, in the same step
    onFoot()->SetCameraConfigMode("Default");
    script->SetVirtualAxis("Vertical_R", 0);
    // One second after the last input the camera swings back behind the target, then stops.
    Frames(40);
    EXPECT_TRUE(onFoot()->HasRotated());
    Frames(120);
    EXPECT_FALSE(onFoot()->HasRotated());
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw() * Mathf::Rad2Deg, 0), 0, 6);
    EXPECT_NEAR(PitchDown(), 0, 6);
}

TEST_F(CameraModes, TargetSpeedCountsAtMostFiveMetresAFrameAndNothingAtAZeroStep) {
    Frames(30);
    target()->SetPosition(target()->position() + Vector3(30, 0, 0));
    Frame();
    // The smoothed position jumped with the filter; the follow counts at most 5 m.
    EXPECT_LE(onFoot()->TargetVelocity(), 5 / 0.02f + 1e-3f);
    Time::SetTimeScale(0);
    Frame();
    Time::SetTimeScale(1);
    Frame(0.02f);
    Frames(1, 0.02f);
    EXPECT_LT(onFoot()->TargetVelocity(), 5 / 0.02f);
}

TEST_F(CameraModes, SidewaysRunningSwingsTheCameraExceptRightAfterALookInput) {
    Frames(60);
    const float yaw0 = Yaw();
    script->SetVirtualAxis("Horizontal", 1);  // running to the right
    for (int i = 0; i < 30; ++i) {
        target()->SetPosition(target()->position() + Vector3(0.1f, 0, 0));
        Frame();
    }
    EXPECT_GT(Mathf::DeltaAngle(yaw0 * Mathf::Rad2Deg, Yaw() * Mathf::Rad2Deg), 1.0f);
    // Aiming: no follow swing.
    onFoot()->SetCameraConfigMode("Aim");
    Frames(20);
    const float yaw1 = Yaw();
    for (int i = 0; i < 20; ++i) {
        target()->SetPosition(target()->position() + Vector3(0.1f, 0, 0));
        Frame();
    }
    EXPECT_NEAR(Mathf::DeltaAngle(yaw1 * Mathf::Rad2Deg, Yaw() * Mathf::Rad2Deg), 0, 0.05f);
    EXPECT_NEAR(camera()->fieldOfView, 40, 1e-3f);
}

TEST_F(CameraModes, AutoAimTurnsTowardTheTargetForItsDurationOncePerPress) {
    Frames(60);
    auto* tm = Game::TargetManager::Instance();
    auto* enemy = GameObject::Create("Enemy");
    enemy->transform()->SetPosition(target()->position() + Vector3(20, 0, 5));
    tm->UseAutoAim = true;
    tm->AutoAimTarget = enemy->transform();
    const float toEnemy = std::atan2(20.0f, 5.0f + 2.0f);
    float before = std::fabs(Mathf::DeltaAngle(Yaw() * Mathf::Rad2Deg, toEnemy * Mathf::Rad2Deg));
    script->PressVirtualButton("Aim");
    Frames(15);  // 0.3 s: 0.2 s of turning, then performed
    EXPECT_TRUE(onFoot()->AutoAimPerformed());
    float after = std::fabs(Mathf::DeltaAngle(Yaw() * Mathf::Rad2Deg, toEnemy * Mathf::Rad2Deg));
    EXPECT_LT(after, before - 5);
    script->ReleaseVirtualButton("Aim");
    Frame();
    EXPECT_FALSE(onFoot()->AutoAimPerformed());
    enemy->SetActive(false);  // an inactive target is not aimed at
    script->PressVirtualButton("Aim");
    Frames(15);
    EXPECT_FALSE(onFoot()->AutoAimPerformed());
}

TEST_F(CameraModes, BigModeWithNoOffsetAimsAtTheTargetItself) {
    manager()->SetMode(Modes::Type::ThirdPersonBig);
    Frames(250);
    auto* big = mode<Game::ThirdPersonCameraModeBIG>();
    EXPECT_LT(Vec3::Distance(big->CameraTargetPoint(), target()->position()), 1e-3f);
    EXPECT_NEAR(Vec3::Distance(cam()->position(), target()->position()), 2, 1e-3f);
}

TEST_F(CameraModes, VehicleCameraPullsBackWithSpeedAndTurnsBehindTheMotion) {
    auto* vehicle = mode<Game::VehicleCameraMode>();
    manager()->SetMode(Modes::Type::ThirdPersonVehicle);
    Frames(60);
    EXPECT_NEAR(vehicle->RollbackDistance(), 0, 1e-4f);
    // 120 km/h along +x: the chase distance (the game's cars' 6 m) doubles and the camera swings
    // behind the motion.
    const float distance = vehicle->Configuration()->GetFloat("Distance");
    EXPECT_FLOAT_EQ(distance, 6);
    const float speed = 120 / 3.6f;
    for (int i = 0; i < 200; ++i) {
        target()->SetPosition(target()->position() + Vector3(speed * 0.02f, 0, 0));
        Frame();
    }
    EXPECT_NEAR(vehicle->RollbackDistance(), distance, 1e-3f);
    EXPECT_NEAR(vehicle->TargetDistance(), 2 * distance, 0.05f);
    EXPECT_TRUE(vehicle->AutoCameraVelocityTurn());
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw() * Mathf::Rad2Deg, 90), 0, 2);
    // Down to 15 km/h it keeps turning; below 2 km/h it stops.
    for (int i = 0; i < 30; ++i) {
        target()->SetPosition(target()->position() + Vector3(15 / 3.6f * 0.02f, 0, 0));
        Frame();
    }
    EXPECT_TRUE(vehicle->AutoCameraVelocityTurn());
    Frames(10);
    EXPECT_FALSE(vehicle->AutoCameraVelocityTurn());
    // Look input resets the turn rate to its minimum.
    script->SetVirtualAxis("Horizontal_R", 0.01f);
    Frame();
    EXPECT_FLOAT_EQ(vehicle->AutoRotSpeed(), 5);
}

TEST_F(CameraModes, ReversingTheVehicleCameraSwingsRoundLevelNeverOverTheTop) {
    manager()->SetMode(Modes::Type::ThirdPersonVehicle);
    Frames(60);
    ASSERT_GT(cam()->forward().z, 0.9f);
    const float level = cam()->forward().y;  // the default pitch
    // Backing up at 40 km/h, toward the camera: it turns to look along the motion, round the
    // vertical, keeping its pitch.
    float lowest = level, highest = level;
    for (int i = 0; i < 250; ++i) {
        target()->SetPosition(target()->position() + Vector3(0, 0, -40 / 3.6f * 0.02f));
        Frame();
        lowest = std::min(lowest, cam()->forward().y);
        highest = std::max(highest, cam()->forward().y);
    }
    EXPECT_LT(cam()->forward().z, -0.95f) << "looking along the motion";
    EXPECT_NEAR(lowest, level, 0.02f);
    EXPECT_NEAR(highest, level, 0.02f);
}

TEST_F(CameraModes, VehicleAtFifteenKilometresAnHourStartsNoTurn) {
    auto* vehicle = mode<Game::VehicleCameraMode>();
    manager()->SetMode(Modes::Type::ThirdPersonVehicle);
    Frames(60);
    const float yaw0 = Yaw();
    for (int i = 0; i < 150; ++i) {
        target()->SetPosition(target()->position() + Vector3(15 / 3.6f * 0.02f, 0, 0));
        Frame();
    }
    EXPECT_FALSE(vehicle->AutoCameraVelocityTurn());
    EXPECT_NEAR(Mathf::DeltaAngle(yaw0 * Mathf::Rad2Deg, Yaw() * Mathf::Rad2Deg), 0, 0.5f);
}

TEST_F(CameraModes, FlightCameraRebuildsItsSetsOnEveryActivation) {
    auto* fly = mode<Game::FlyCameraMode>();
    manager()->SetMode(Modes::Type::Fly);
    Frames(5);
    fly->Configuration()->SetFloat("Default", "Distance", 7);
    manager()->ResetCameraMode();
    manager()->SetMode(Modes::Type::Fly);
    EXPECT_FLOAT_EQ(fly->Configuration()->GetFloat("Default", "Distance"), 2);
    // It chases like the vehicle camera, from the filtered positions.
    for (int i = 0; i < 100; ++i) {
        target()->SetPosition(target()->position() + Vector3(0, 0, 0.2f));
        Frame();
    }
    EXPECT_GT(fly->RollbackDistance(), 0.5f);
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw() * Mathf::Rad2Deg, 0), 0, 2);
}

TEST_F(CameraModes, DeadCameraCirclesTheBodyAtItsAngle) {
    Frames(30);
    manager()->SetMode(Modes::Type::Dead);
    Frames(80);  // past the blend
    const float yaw0 = Yaw();
    Frames(50);  // one second
    EXPECT_NEAR(Mathf::DeltaAngle(yaw0 * Mathf::Rad2Deg, Yaw() * Mathf::Rad2Deg), 0.5f * Mathf::Rad2Deg, 0.5f);
    EXPECT_NEAR(PitchDown(), 50, 0.1f);
    EXPECT_NEAR(Vec3::Distance(cam()->position(), target()->position()), mode<Game::DeadCameraMode>()->TargetDistance(), 1e-3f);
}

TEST_F(CameraModes, ShopCameraGlidesAFixedFractionPerFrameBesideTheDummy) {
    auto* dummy = GameObject::Create("Dummy");
    dummy->transform()->SetPosition(Vector3(5, 0, 5));
    manager()->SetMode(Modes::Type::Shop);
    manager()->SetCameraTarget(dummy->transform());
    auto* shop = mode<Game::ShopCameraMode>();
    ASSERT_NE(shop->PositionFinder(), nullptr);
    const Vector3 goal = shop->PositionFinder()->transform()->position();
    EXPECT_EQ(goal, Vector3(-2, 0, 5));
    const float d0 = Vec3::Distance(cam()->position(), goal);
    Frames(1);
    // The blend of the switch also runs; the mode's own step moved 1 % of the way before it.
    EXPECT_LT(Vec3::Distance(cam()->position(), goal), d0);
    shop->SetCameraConfigMode("Aim");  // no config: nothing
}

TEST_F(CameraModes, EmptyCameraLeavesTheCameraWhereOthersPutIt) {
    manager()->SetMode(Modes::Type::None);
    Frames(80);
    cam()->SetPosition(Vector3(100, 50, 100));
    Frames(3);
    EXPECT_EQ(cam()->position(), Vector3(100, 50, 100));
}

}  // namespace
}  // namespace camera_test
