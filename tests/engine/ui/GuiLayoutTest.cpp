// Automatic layout of the immediate-mode GUI, checked on the draw log: rows stack down the area,
// fixed-width items keep their width, flexible items share what is left (by the row's measure
// from the previous pass), windows lay out in their client area and a layout scroll view takes
// the rest of the area.

#include <functional>

#include "engine/ui/Gui.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

struct LayoutHook : Behaviour {
    std::function<void()> onGui;
    void OnGUI() override {
        if (onGui) onGui();
    }
};

class GuiLayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GuiSystem::Install();
    }
    void Draw(std::function<void()> fn) { GameObject::Create("Hook")->AddComponent<LayoutHook>()->onGui = std::move(fn); }
    static std::vector<GuiDrawRecord> Of(GuiDrawRecord::Kind kind) {
        std::vector<GuiDrawRecord> out;
        for (const auto& r : GUI::DrawLog())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    static void ExpectRect(const Rect& r, float x, float y, float w, float h) {
        EXPECT_FLOAT_EQ(r.x, x);
        EXPECT_FLOAT_EQ(r.y, y);
        EXPECT_FLOAT_EQ(r.width, w);
        EXPECT_FLOAT_EQ(r.height, h);
    }
};

constexpr float H = GUILayout::LineHeight;
constexpr float S = GUILayout::Spacing;

TEST_F(GuiLayoutTest, RowsStackAndFlexibleFieldsShareWhatFixedItemsLeave) {
    Draw([] {
        GUILayout::BeginArea(Rect(10, 20, 400, 300));
        GUILayout::BeginHorizontal();
        GUILayout::Label("Speed", 130);
        GUILayout::HorizontalSlider(0.5f, 0, 1);
        GUILayout::EndHorizontal();
        GUILayout::BeginHorizontal();
        GUILayout::Label("Offset", 130);
        for (int i = 0; i < 3; ++i) GUILayout::TextField("0");
        GUILayout::EndHorizontal();
        GUILayout::Box("Section");
        GUILayout::EndArea();
    });
    Frames(2);  // from the second pass on, rows place by their whole measure

    auto labels = Of(GuiDrawRecord::Kind::Label);
    ASSERT_EQ(labels.size(), 2u);
    ExpectRect(labels[0].rect, 10, 20, 130, H);
    ExpectRect(labels[1].rect, 10, 20 + H + S, 130, H);
    auto sliders = Of(GuiDrawRecord::Kind::Slider);
    ASSERT_EQ(sliders.size(), 1u);
    ExpectRect(sliders[0].rect, 10 + 130 + S, 20, 400 - 130 - S, H);

    // Three fields share 400 - 130 - 3 gaps equally, left to right.
    auto fields = Of(GuiDrawRecord::Kind::TextField);
    ASSERT_EQ(fields.size(), 3u);
    const float w = (400 - 130 - 3 * S) / 3;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectRect(fields[i].rect, 10 + 130 + S + i * (w + S), 20 + H + S, w, H);
    }
    auto boxes = Of(GuiDrawRecord::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectRect(boxes[0].rect, 10, 20 + 2 * (H + S), 400, H);
}

TEST_F(GuiLayoutTest, FirstPassGivesAFlexibleItemTheRestOfItsRow) {
    Draw([] {
        GUILayout::BeginArea(Rect(0, 0, 300, 100));
        GUILayout::BeginHorizontal();
        GUILayout::TextField("a");
        GUILayout::TextField("b");
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    });
    Frame();
    auto first = Of(GuiDrawRecord::Kind::TextField);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(first[0].rect.width, 300);  // the row is not measured yet
    Frame();
    auto second = Of(GuiDrawRecord::Kind::TextField);
    EXPECT_FLOAT_EQ(second[0].rect.width, (300 - S) / 2);
    EXPECT_FLOAT_EQ(second[1].rect.x, (300 - S) / 2 + S);
}

TEST_F(GuiLayoutTest, WindowsLayOutInTheirClientAreaAndScrollViewsTakeTheRest) {
    Draw([] {
        GUI::Window(
            3, Rect(100, 50, 300, 200),
            [](int) {
                GUILayout::Label("Title", 80);
                Vector2 scroll = GUILayout::BeginScrollView(Vector2(0, 0));
                for (int i = 0; i < 20; ++i) GUILayout::Toggle(false, "", 20);
                GUILayout::EndScrollView();
                (void)scroll;
            },
            "Win");
    });
    Frames(2);
    auto windows = Of(GuiDrawRecord::Kind::Window);
    ASSERT_EQ(windows.size(), 1u);
    const Rect win = windows[0].rect;
    auto labels = Of(GuiDrawRecord::Kind::Label);
    ASSERT_EQ(labels.size(), 1u);
    // Below the title bar, inside the border.
    EXPECT_GT(labels[0].rect.y, win.y);
    EXPECT_GT(labels[0].rect.x, win.x);
    auto scrolls = Of(GuiDrawRecord::Kind::ScrollView);
    ASSERT_EQ(scrolls.size(), 1u);
    const Rect sv = scrolls[0].rect;
    EXPECT_FLOAT_EQ(sv.y, labels[0].rect.y + H + S);
    EXPECT_NEAR(sv.yMax(), win.yMax() - 4, 0.5f);  // down to the bottom of the client area
    // Rows inside the scroll view start at its top and stack.
    auto toggles = Of(GuiDrawRecord::Kind::Toggle);
    ASSERT_EQ(toggles.size(), 20u);
    EXPECT_FLOAT_EQ(toggles[0].rect.y, sv.y);
    EXPECT_FLOAT_EQ(toggles[1].rect.y - toggles[0].rect.y, H + S);
}

TEST_F(GuiLayoutTest, UnmatchedEndsAreLoggedAndDrawNothing) {
    Draw([] {
        GUILayout::EndHorizontal();
        GUILayout::EndScrollView();
    });
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("GUILayout.EndHorizontal without a matching begin"));
}

}  // namespace
}  // namespace ui_test
