// The camera rig in the Game scene, played as on the desktop: scripted keys, mouse and pad reach
// the input slots through the desktop feeder, and the camera follows the moving stand-in body,
// turns with the mouse and the stick, returns behind it and blends to the BIG mode and back.

#include <cmath>

#include "engine/scene/SceneAll.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::InputType;
using Game::Modes;

class GameSceneCamera : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        DevFeeder::SetEnabled(true);  // desktop play
        DevFeeder::SetCaptureCursor(true);
        SceneManager::LoadScene("Game");
        script->PadConnect(0, true);
        Frames(250);  // settled behind the body
    }
    Transform* player() { return GameObject::FindWithTag("Player")->transform(); }
    void Walk(const Vector3& step, int frames) {
        for (int i = 0; i < frames; ++i) {
            player()->SetPosition(player()->position() + step);
            Frame();
        }
    }
    float YawDegrees() { return Yaw() * Mathf::Rad2Deg; }
    float BehindError() {
        Vector3 f = player()->forward();
        return std::fabs(Mathf::DeltaAngle(YawDegrees(), std::atan2(f.x, f.z) * Mathf::Rad2Deg));
    }
};

TEST_F(GameSceneCamera, TheRigStandsInTheSceneAsTheGameExpects) {
    GameObject* rig = GameObject::Find("GameCamera");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(Camera::main(), camera());
    EXPECT_EQ(manager()->GetCurrentCameraMode()->Type(), Modes::Type::ThirdPerson);
    EXPECT_EQ(manager()->CameraTarget.get(), player());
    EXPECT_EQ(input()->gameObject()->transform()->parent()->gameObject(), rig);
    EXPECT_NE(input()->GetComponent<Game::ThirdPersonInput>(), nullptr);
    EXPECT_NE(input()->GetComponent<Game::Kit::CursorLocking>(), nullptr);
    EXPECT_NE(Game::TargetManager::Instance(), nullptr);
    EXPECT_TRUE(Game::Kit::CursorLocking::IsLocked);  // captured for mouse look
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneCamera, SlotsFollowTheKeyboardMouseAndPad) {
    struct Case {
        const char* what;
        std::function<void()> press, release;
        InputType slot;
    };
    const std::vector<Case> cases = {
        {"Space jumps", [&] { script->KeyDown(KeyCode::Space); }, [&] { script->KeyUp(KeyCode::Space); }, InputType::Jump},
        {"pad A jumps", [&] { script->PadButtonDown(0, PadButton::A); }, [&] { script->PadButtonUp(0, PadButton::A); }, InputType::Jump},
        {"left mouse fires", [&] { script->MouseDown(0); }, [&] { script->MouseUp(0); }, InputType::Fire},
        {"right trigger fires", [&] { script->PadAxis(0, PadAxis::RightTrigger, 1); }, [&] { script->PadAxis(0, PadAxis::RightTrigger, 0); }, InputType::Fire},
        {"right mouse aims", [&] { script->MouseDown(1); }, [&] { script->MouseUp(1); }, InputType::Aim},
        {"Shift sprints", [&] { script->KeyDown(KeyCode::LeftShift); }, [&] { script->KeyUp(KeyCode::LeftShift); }, InputType::Sprint},
        {"C crouches", [&] { script->KeyDown(KeyCode::C); }, [&] { script->KeyUp(KeyCode::C); }, InputType::Crouch},
        {"G shoots the rope", [&] { script->KeyDown(KeyCode::G); }, [&] { script->KeyUp(KeyCode::G); }, InputType::ShootRope},
        {"V flies", [&] { script->KeyDown(KeyCode::V); }, [&] { script->KeyUp(KeyCode::V); }, InputType::Fly},
        {"J jabs", [&] { script->KeyDown(KeyCode::J); }, [&] { script->KeyUp(KeyCode::J); }, InputType::MeleeArm},
        {"Backspace resets", [&] { script->KeyDown(KeyCode::Backspace); }, [&] { script->KeyUp(KeyCode::Backspace); }, InputType::Reset},
    };
    for (const auto& c : cases) {
        c.press();
        Frame();
        EXPECT_TRUE(input()->GetInput<bool>(c.slot, false)) << c.what;
        c.release();
        Frame();
        EXPECT_FALSE(input()->GetInput<bool>(c.slot, true)) << c.what;
    }
    // W and the left stick move; the filter smooths the start.
    script->KeyDown(KeyCode::W);
    Frames(12);
    EXPECT_NEAR(input()->GetInput<Vector2>(InputType::Move, Vector2(0)).y, 1, 1e-4f);
    script->KeyUp(KeyCode::W);
    script->PadAxis(0, PadAxis::LeftX, -0.8f);
    Frames(12);
    Vector2 m = input()->GetInput<Vector2>(InputType::Move, Vector2(0));
    EXPECT_NEAR(m.x, -0.8f, 1e-4f);
    EXPECT_NEAR(m.y, 0, 1e-4f);
    script->PadAxis(0, PadAxis::LeftX, 0);
    // Mouse movement is the look input while the cursor is captured.
    script->MouseMotion({100, 0});
    Frame();
    EXPECT_NEAR(input()->GetInput<Vector2>(InputType::Rotate, Vector2(0)).x, 100 * DevFeeder::settings().mouseLookPerPixel, 1e-6f);
}

TEST_F(GameSceneCamera, FollowsTheMovingBodyAndStaysBehindIt) {
    const Vector3 start = player()->position();
    Walk(Vector3(0, 0, 0.1f), 200);  // 5 m/s forward for 4 s
    EXPECT_NEAR(Vec3::Distance(player()->position(), start), 20, 1e-3f);
    // The aim point trails by the position filter's lag: four physics steps of motion (0.4 m).
    const Vector3 aim = onFoot()->CameraTargetPoint();
    EXPECT_NEAR(Vec3::Distance(aim, player()->position() + Vector3(0, 2, -0.4f)), 0, 0.02f);
    EXPECT_NEAR(Vec3::Distance(cam()->position(), aim), 2, 0.05f);
    EXPECT_LT(BehindError(), 1);
}

TEST_F(GameSceneCamera, TurnsWithMouseAndStickAndReturnsBehindTheBodyOnlyInTouchPlay) {
    const float yaw0 = YawDegrees();
    // 200 pixels right: 8 x 0.0005 rad a pixel.
    script->MouseMotion({200, 0});
    Frame();
    const float mouseTurn = Mathf::DeltaAngle(yaw0, YawDegrees());
    EXPECT_NEAR(mouseTurn, 200 * 8 * DevFeeder::settings().mouseLookPerPixel * Mathf::Rad2Deg, 0.5f);
    // Half a second of full right stick turns by rate x time, whatever the frame rate.
    script->PadAxis(0, PadAxis::RightX, 1);
    const float yaw1 = YawDegrees();
    Frames(25, 0.02f);
    const float stickTurn = Mathf::DeltaAngle(yaw1, YawDegrees());
    const float expected = 0.5f * 8 * DevFeeder::settings().padLookPerSecond * Mathf::Rad2Deg;
    EXPECT_NEAR(stickTurn, expected, 2);
    script->PadAxis(0, PadAxis::RightX, 0);
    EXPECT_GT(BehindError(), 30);
    // On the desktop a pause without look input leaves the view where the player put it.
    EXPECT_FALSE(onFoot()->AutoReset);
    const float put = YawDegrees();
    Frames(200);
    EXPECT_NEAR(Mathf::DeltaAngle(put, YawDegrees()), 0, 0.5f);
    // With the touch controls' return, the camera swings back behind the body.
    onFoot()->AutoReset = true;
    Frames(200);
    EXPECT_LT(BehindError(), 6);
    EXPECT_FALSE(onFoot()->HasRotated());
}

TEST_F(GameSceneCamera, BlendsToTheBigModeAndBackWithoutAJump) {
    auto trackJumps = [&](int frames) {
        float largest = 0;
        Vector3 last = cam()->position();
        for (int i = 0; i < frames; ++i) {
            player()->SetPosition(player()->position() + Vector3(0.02f, 0, 0.05f));
            Frame();
            largest = std::max(largest, Vec3::Distance(last, cam()->position()));
            last = cam()->position();
        }
        return largest;
    };
    const float walking = trackJumps(20);  // what the camera moves per frame anyway
    manager()->SetMode(Modes::Type::ThirdPersonBig);
    ASSERT_TRUE(manager()->InTransition());
    EXPECT_LT(trackJumps(120), walking + 0.1f);
    EXPECT_FALSE(manager()->InTransition());
    // The BIG camera aims at the body itself.
    EXPECT_LT(Vec3::Distance(manager()->GetCurrentCameraMode()->CameraTargetPoint(), player()->position()), 0.3f);
    manager()->SetMode(Modes::Type::ThirdPerson);
    EXPECT_LT(trackJumps(120), walking + 0.1f);
    EXPECT_FALSE(manager()->InTransition());
    // Four physics steps of the walk behind (the position filter's lag).
    EXPECT_NEAR(Vec3::Distance(onFoot()->CameraTargetPoint(), player()->position() + Vector3(-0.08f, 2, -0.2f)), 0, 0.02f);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
