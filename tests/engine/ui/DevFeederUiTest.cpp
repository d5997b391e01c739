// The desktop feeder and the UI share the mouse: a press that begins on a UI element belongs to
// the UI until its button is released; any other press drives the feeder's mouse bindings.

#include "engine/input/DevFeeder.h"
#include "engine/input/VirtualInput.h"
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

}  // namespace
}  // namespace ui_test
