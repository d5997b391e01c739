// Input inside the real frame loop: frames come from the world's counter and the devices are
// polled before the frame hooks.

#include <vector>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

struct Reader : Behaviour {
    struct Seen {
        int frame;
        bool keyDown, jumpDown, jumpHeld;
    };
    std::vector<Seen> seen, seenInPhysics;
    static Seen Now() {
        return {Time::frameCount(), Input::GetKeyDown(KeyCode::Space), VirtualInput::GetButtonDown("Jump"),
                VirtualInput::GetButton("Jump")};
    }
    void Update() override { seen.push_back(Now()); }
    void FixedUpdate() override { seenInPhysics.push_back(Now()); }
};

class WorldInput : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        VirtualInput::Reset();
        Input::SetSource(script);
        InputSystem::Install();
    }
    void TearDown() override {
        Input::Reset();
        VirtualInput::Reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

TEST_F(WorldInput, FrameHooksSeeThisFramesPressesOnceAndPhysicsStepsNever) {
    auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
    Frame();  // the reader starts
    const int first = Time::frameCount();
    script->KeyDown(KeyCode::Space, first + 2);
    script->PressVirtualButton("Jump", first + 2);
    Frames(3);
    ASSERT_EQ(reader->seen.size(), 4u);
    for (std::size_t i = 0; i < reader->seen.size(); ++i) {
        const auto& s = reader->seen[i];
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(s.frame, first + static_cast<int>(i));
        EXPECT_EQ(s.keyDown, s.frame == first + 2);
        EXPECT_EQ(s.jumpDown, s.frame == first + 2);
        EXPECT_EQ(s.jumpHeld, s.frame >= first + 2);
    }
    // Physics steps run before the input stage: last frame's press is held there, but no longer
    // "down", for the keys as for the registry.
    ASSERT_FALSE(reader->seenInPhysics.empty());
    for (const auto& s : reader->seenInPhysics) {
        SCOPED_TRACE(s.frame);
        EXPECT_FALSE(s.keyDown);
        EXPECT_FALSE(s.jumpDown);
        EXPECT_EQ(s.jumpHeld, s.frame > first + 2);
    }
    EXPECT_EQ(reader->seenInPhysics.back().frame, first + 3);
}

// Stick look is a rate: the feeder scales it by the unscaled frame time, so the same deflection
// turns the camera as far per second at any frame rate, and still in a paused game.
TEST_F(WorldInput, StickLookScalesWithTheUnscaledFrameTime) {
    DevFeeder::SetEnabled(true);
    script->PadConnect(0, true);
    script->PadAxis(0, PadAxis::RightX, 1.0f);
    script->PadAxis(0, PadAxis::RightY, -0.5f);
    const float perSecond = DevFeeder::settings().padLookPerSecond;
    struct Case {
        float dt;
        float timeScale;
    };
    for (const Case c : {Case{1 / 60.0f, 1}, Case{1 / 30.0f, 1}, Case{1 / 30.0f, 0}}) {
        Time::SetTimeScale(c.timeScale);
        Frame(c.dt);
        SCOPED_TRACE(c.dt);
        EXPECT_NEAR(VirtualInput::GetAxis("Horizontal_R"), perSecond * c.dt, 1e-6f);
        EXPECT_NEAR(VirtualInput::GetAxis("Vertical_R"), -0.5f * perSecond * c.dt, 1e-6f);
    }
    Time::SetTimeScale(1);
    DevFeeder::SetEnabled(false);
}

}  // namespace
