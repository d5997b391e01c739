// The kit's input presets on scripted devices: a scene holds a camera over a floor and the input
// manager with every kit preset beside it; each test selects one and reads the slots it fills.

#include "game/camera_input/KitInputPresets.h"

#include <cmath>

#include "game/camera_input/CursorLocking.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::InputPreset;
using Game::InputType;

// Refills the slots first thing in each frame, as the camera manager does for its rig.
class Refill : public Behaviour {
public:
    int ExecutionOrder() const override { return -1000; }

protected:
    void Update() override {
        if (auto* input = Game::InputManager::Registered()) input->GameUpdate();
    }
};

class KitInputPresets : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        skyline_test::LoadTestScene("KitPresetsTest", 93, [] {
            skyline_test::BuildFloor(100);
            auto* eye = GameObject::Create("Eye");
            eye->SetTag("MainCamera");
            eye->AddComponent<Camera>();
            eye->transform()->SetPosition({0, 10, -10});
            eye->transform()->LookAt(Vector3(0));
            // A trigger between the camera and the floor: the picking looks through it.
            auto* fog = GameObject::Create("FogVolume");
            auto* box = fog->AddComponent<BoxCollider>();
            box->SetSize({4, 0.5f, 4});
            box->SetIsTrigger(true);
            fog->transform()->SetPosition({0, 3, 0});
            auto* host = GameObject::Create("CameraInput");
            host->AddComponent<Game::FPSInput>();
            host->AddComponent<Game::OrbitInput>();
            host->AddComponent<Game::RTSInput>();
            host->AddComponent<Game::RPGInput>();
            host->AddComponent<Game::CustomInput>();
            host->AddComponent<Game::InputManager>()->InputPreset = InputPreset::Custom;
            host->AddComponent<Refill>();
        });
        Frames(2);
    }
    void Select(InputPreset preset) {
        input()->InputPreset = preset;
        Frame();
    }
    bool Written(InputType type) { return input()->GetInput(type).Valid; }
    template <class T>
    T Read(InputType type, T fallback) { return input()->GetInput<T>(type, fallback); }
};

TEST_F(KitInputPresets, FirstPersonAimsAlwaysWhenAskedAndFiresByTrigger) {
    Select(InputPreset::FPS);
    auto* fps = FindObjectOfType<Game::FPSInput>();
    EXPECT_FALSE(Read(InputType::Aim, true));
    fps->AlwaysAim = true;
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_TRUE(Read(InputType::Aim, false)) << "every frame";
    }
    script->PadConnect(0, true);
    script->PadAxis(0, PadAxis::RightTrigger, 0.9f);
    Frame();
    EXPECT_TRUE(Read(InputType::Fire, false));
    script->PadAxis(0, PadAxis::RightTrigger, 0);
    script->KeyDown(KeyCode::C);
    Frame();
    EXPECT_FALSE(Read(InputType::Fire, true));
    EXPECT_TRUE(Read(InputType::Crouch, false));
}

// The platform's look axes carry the mouse as well as the right stick, so the views read the stick
// alone and the mouse only under their own condition: first person while the cursor is captured,
// orbit while the right button is held. The right stick turns both at any time.
TEST_F(KitInputPresets, EachViewTurnsByTheMouseOnlyUnderItsOwnCondition) {
    const struct {
        InputPreset preset;
        bool captured, rightButton, turns;
        const char* what;
    } cases[] = {
        {InputPreset::FPS, false, false, false, "first person, cursor free"},
        {InputPreset::FPS, true, false, true, "first person, cursor captured"},
        {InputPreset::Orbit, false, false, false, "orbit, no button"},
        {InputPreset::Orbit, false, true, true, "orbit, right button held"},
    };
    script->PadConnect(0, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.preset);
        Game::Kit::CursorLocking::IsLocked = c.captured;
        if (c.rightButton) script->MouseDown(1);
        Frame();
        script->MouseMotion({30, -20});
        Frame();
        const Vector2 turn = Read(InputType::Rotate, Vector2(0));
        if (c.turns) {
            EXPECT_FLOAT_EQ(turn.x, Input::GetAxis("Mouse X"));
            EXPECT_FLOAT_EQ(turn.y, Input::GetAxis("Mouse Y"));
            EXPECT_GT(std::fabs(turn.x), 0);
        } else {
            EXPECT_EQ(turn, Vector2(0));
        }
        if (c.rightButton) script->MouseUp(1);
        Frame();

        script->PadAxis(0, PadAxis::RightX, 0.5f);
        Frame();
        EXPECT_EQ(Read(InputType::Rotate, Vector2(0)), Vector2(0.5f, 0)) << "the right stick";
        script->PadAxis(0, PadAxis::RightX, 0);
        Frame();
    }
    Game::Kit::CursorLocking::IsLocked = false;
}

TEST_F(KitInputPresets, OrbitResetsOnADoubleClickOfTheMiddleButtonOnly) {
    Select(InputPreset::Orbit);
    // Clicks `gapFrames` apart (0.02 s each); how many frames read Reset.
    auto pair = [&](int gapFrames) {
        int resets = 0;
        for (int click = 0; click < 2; ++click) {
            script->MouseDown(2);
            Frame();
            resets += Read(InputType::Reset, false);
            script->MouseUp(2);
            for (int i = 1; i < gapFrames; ++i) {
                Frame();
                resets += Read(InputType::Reset, false);
            }
        }
        Frames(30);
        return resets;
    };
    EXPECT_EQ(pair(10), 1) << "0.2 s apart";
    EXPECT_EQ(pair(15), 0) << "0.3 s apart";
}

TEST_F(KitInputPresets, TheStrategyPresetPansWhileHeldAndTurnsAndZoomsOnKeys) {
    Select(InputPreset::RTS);
    script->MouseMoveTo({300, 200});
    script->MouseDown(2);  // "Pan"
    Frames(2);
    EXPECT_TRUE(Written(InputType::Pan));
    EXPECT_EQ(Read(InputType::Pan, Vector2(0)), Vector2(300, 200));
    script->MouseUp(2);
    Frame();
    EXPECT_FALSE(Written(InputType::Pan));

    script->KeyDown(KeyCode::LeftBracket);
    Frame();
    EXPECT_EQ(Read(InputType::Rotate, Vector2(0)), Vector2(1, 0));
    script->KeyUp(KeyCode::LeftBracket);
    script->KeyDown(KeyCode::Equals);
    Frame();
    EXPECT_FLOAT_EQ(Read(InputType::Zoom, 0.0f), 0.1f);
}

TEST_F(KitInputPresets, TheOutsidePresetKeepsWhatWasWrittenUntilOverwritten) {
    auto* custom = FindObjectOfType<Game::CustomInput>();
    input()->EnableInputGroup(Game::InputGroup::Character, false);
    custom->OnJump(true);
    Frames(5);
    EXPECT_TRUE(Read(InputType::Jump, false)) << "still valid frames later, disabled slot or not";
    custom->OnJump(false);
    Frame();
    EXPECT_FALSE(Read(InputType::Jump, true));
}

TEST_F(KitInputPresets, WaypointPickingTakesTheNearestSolidHitAndNothingThroughTriggersAlone) {
    Camera* eye = Camera::main();
    ASSERT_NE(eye, nullptr);
    const Vector3 screen = eye->WorldToScreenPoint(Vector3(0));
    Vector3 at;
    ASSERT_TRUE(Game::GameInput::FindWaypointPosition({screen.x, screen.y}, at)) << "the floor under the trigger";
    EXPECT_NEAR(at.y, 0, 0.01f);
    EXPECT_LT(Vec3::Distance(at, Vector3(0)), 0.05f);

    // Only the trigger in the ray's way: no ground.
    DestroyImmediate(GameObject::Find("Floor"));
    Frame();
    EXPECT_FALSE(Game::GameInput::FindWaypointPosition({screen.x, screen.y}, at));
    EXPECT_EQ(at, Vector3(0));
}

}  // namespace
}  // namespace camera_test
