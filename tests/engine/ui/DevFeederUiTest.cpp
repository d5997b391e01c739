// The desktop feeder and the UI share the mouse: a press that begins on a UI element belongs to
// the UI until its button is released; any other press drives the feeder's mouse bindings.

#include "engine/input/DevFeeder.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/KeyShortcut.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

class DevFeederUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        VirtualInput::Reset();
        DevFeeder::Reset();
        DevFeeder::SetEnabled(true);
        auto* canvas = MakeCanvas();
        MakeEventSystem();
        stick = MakeWidget<Recorder>("Stick", canvas->transform(), {0, 0, 200, 200});
        Frame();
    }
    void TearDown() override {
        DevFeeder::Reset();
        VirtualInput::Reset();
        UiTest::TearDown();
    }

    Recorder* stick = nullptr;
};

TEST_F(DevFeederUiTest, APressOnTheUiIsNotFireWhileItIsHeld) {
    struct Case {
        const char* what;
        Vector2 at;
        bool fire;
    };
    const Case cases[] = {{"on the stick", {100, 100}, false}, {"beside it", {500, 300}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MouseDown(c.at);
        EXPECT_EQ(VirtualInput::GetButton("Fire"), c.fire);
        script->MouseMoveTo(c.at + Vector2(300, 0));  // a drag off the element keeps it the UI's
        Frame();
        EXPECT_EQ(VirtualInput::GetButton("Fire"), c.fire);
        MouseUp(c.at + Vector2(300, 0));
        EXPECT_FALSE(VirtualInput::GetButton("Fire"));
    }
    EXPECT_EQ(stick->IdsOf("Down"), std::vector<int>{-1});
}

TEST_F(DevFeederUiTest, ARightPressOnTheUiNeitherAimsNorLooks) {
    script->MouseMoveTo({100, 100});
    script->MouseDown(1);
    Frame();
    script->MouseMoveTo({140, 100});
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Aim"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.0f);
    script->MouseUp(1);
    Frame();

    // Released, the next press outside aims as before (the right button never looks: mouse look
    // is the captured cursor's movement).
    script->MouseMoveTo({500, 300});
    script->MouseDown(1);
    Frame();
    script->MouseMoveTo({540, 300});
    Frame();
    EXPECT_TRUE(VirtualInput::GetButton("Aim"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.0f);
}

TEST_F(DevFeederUiTest, ACapturedCursorPointsAtNothing) {
    Input::SetCursorLockState(CursorLockMode::Locked);
    MouseDown({100, 100});  // over the stick, but captured: the game's
    EXPECT_TRUE(VirtualInput::GetButton("Fire"));
    EXPECT_TRUE(stick->IdsOf("Down").empty());
    MouseUp({100, 100});
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));

    // A press the UI took is released when the cursor is captured while it is held.
    Input::SetCursorLockState(CursorLockMode::None);
    MouseDown({100, 100});
    EXPECT_EQ(stick->IdsOf("Down"), std::vector<int>{-1});
    Input::SetCursorLockState(CursorLockMode::Locked);
    Frame();
    EXPECT_EQ(stick->IdsOf("Up"), std::vector<int>{-1});
    MouseUp({100, 100});
    EXPECT_EQ(stick->IdsOf("Up"), std::vector<int>{-1});
    EXPECT_TRUE(stick->IdsOf("Click").empty());  // the capture is no click

    // Nothing stays hovered under a captured cursor, and nothing is entered while it stays so.
    Input::SetCursorLockState(CursorLockMode::None);
    script->MouseMoveTo({120, 100});
    Frame();
    const auto entered = stick->IdsOf("Enter").size();
    ASSERT_GE(entered, 1u);
    const auto exited = stick->IdsOf("Exit").size();
    Input::SetCursorLockState(CursorLockMode::Locked);
    Frame();
    EXPECT_EQ(stick->IdsOf("Exit").size(), exited + 1);
    script->MouseMoveTo({60, 60});
    Frame();
    EXPECT_EQ(stick->IdsOf("Enter").size(), entered);
    Input::SetCursorLockState(CursorLockMode::None);
    Frame();
    EXPECT_EQ(stick->IdsOf("Enter").size(), entered + 1);
}

TEST_F(DevFeederUiTest, APanelThatNeedsThePointerFreesTheCursorWhileItIsShown) {
    DevFeeder::SetCaptureCursor(true);
    Frame();
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
    auto* pause = MakeImage("Pause", stick->transform()->parent(), {0, 0, 800, 600});
    pause->gameObject()->SetActive(false);
    pause->gameObject()->AddComponent<NeedsPointer>();
    pause->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    pause->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
    DevFeeder::SetCaptureCursor(false);
}

// A switch's key flips it as a click does, each press once; covered by a panel it does nothing.
TEST_F(DevFeederUiTest, ASwitchsKeyFlipsItUnlessSomethingCoversIt) {
    auto* toggle = MakeWidget<Toggle>("Switch", stick->transform()->parent(), {400, 400, 60, 60});
    toggle->gameObject()->AddComponent<KeyShortcut>()->Keys = {KeyCode::N};
    std::vector<bool> heard;
    toggle->onValueChanged.Add([&](bool on) { heard.push_back(on); });
    for (int press = 0; press < 2; ++press) {
        script->KeyTap(KeyCode::N);
        Frame();
        Frame();
    }
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    MakeImage("Cover", stick->transform()->parent(), {380, 380, 100, 100});
    script->KeyTap(KeyCode::N);
    Frame();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace ui_test
