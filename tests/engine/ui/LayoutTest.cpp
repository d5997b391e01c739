// Automatic layout: grids, rows and columns sized by a content fitter, aspect fitters, and when
// layout runs.

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Expected positions are screen pixels with y pointing up, while layout groups fill from the top
// down, so a y value is worked out by subtracting from the panel's top edge.
class Layouts : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        // 300 x 400 at the screen's bottom left: its top edge is y = 400.
        panel = MakeRect("Panel", canvas->transform(), Rect(0, 0, 300, 400));
    }
    // Each call appends n items to the panel, and groups place children in sibling order, so the
    // index in the returned vector is also the layout order. The 10 x 10 start size matters where
    // a group does not control the children's size, as in the row test.
    std::vector<RectTransform*> Children(int n) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i) out.push_back(MakeRect("Item" + std::to_string(i), panel, Rect(0, 0, 10, 10)));
        return out;
    }
    // Corner 0 is the bottom-left one. Its z is dropped because the layouts here are flat.
    static Vector2 BottomLeft(const RectTransform* rt) {
        auto c = rt->GetWorldCorners();
        return {c[0].x, c[0].y};
    }
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
};

TEST_F(Layouts, GridPlacesCellsRowByRowFromTheTopLeft) {
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    // The four values are left, right, top and bottom: the expected cells start 10 from the left
    // and 20 below the top.
    grid->padding = {10, 0, 20, 0};
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    auto items = Children(6);
    items[5]->gameObject()->SetActive(false);  // inactive children take no cell
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);

    // Bottom-left corners. The first cell's y is 400 - 20 - 50 = 330 and each further row is 50 +
    // 5 = 55 lower, giving 275 and 220. The second column starts at 10 + 100 + 10 = 120.
    const Vector2 expected[] = {{10, 330}, {120, 330}, {10, 275}, {120, 275}, {10, 220}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->rect().size(), Vector2(100, 50));
        EXPECT_NEAR(BottomLeft(items[i]).x, expected[i].x, 1e-3f);
        EXPECT_NEAR(BottomLeft(items[i]).y, expected[i].y, 1e-3f);
    }
    // The preferred size includes the padding: 10 + (2 * 100 + 10) = 220 wide and 20 + (3 * 50 + 2
    // * 5) = 180 high. Spacing counts between cells only, hence the 5 taken off again.
    EXPECT_EQ(grid->preferredSize(), Vector2(10 + 210, 20 + 3 * 55 - 5));

    // Centred along x: the two columns (210 wide) sit in the middle of what the padding leaves.
    grid->childAlignment = TextAnchor::UpperCenter;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // The content with its padding takes 220 of 300. Half of the 80 left over is 40, and with the
    // left padding the first column starts at 50.
    EXPECT_NEAR(BottomLeft(items[0]).x, 10 + (300 - 220) * 0.5f, 1e-3f);
}

TEST_F(Layouts, FlexibleGridSurvivesDegenerateCellSizes) {
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    auto items = Children(4);
    // In the first and third cases cell plus spacing is zero, so fitting columns by dividing the
    // width by that step would divide by zero. The second makes the quotient about 3e32, far
    // beyond an int, and the fourth makes it negative.
    const struct {
        Vector2 cell, spacing;
    } cases[] = {{{0, 0}, {0, 0}}, {{1e-30f, 1e-30f}, {0, 0}}, {{10, 10}, {-10, -10}}, {{-5, -5}, {0, 0}}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell.x << " spacing " << c.spacing.x);
        grid->cellSize = c.cell;
        grid->spacing = c.spacing;
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
        Vector2 preferred = grid->preferredSize();
        EXPECT_TRUE(std::isfinite(preferred.x) && std::isfinite(preferred.y));
        // Only finiteness is checked, since no particular placement is expected of such cells. A
        // NaN or infinity from the column count would show up here in the positions.
        for (auto* item : items) EXPECT_TRUE(std::isfinite(BottomLeft(item).x) && std::isfinite(BottomLeft(item).y));
    }
}

TEST_F(Layouts, ColumnWithFitterGrowsToItsChildren) {
    auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = 5;
    column->childControlWidth = true;
    column->childControlHeight = true;
    // Without this, spare height would be shared out among the children and they would not keep
    // their preferred heights.
    column->childForceExpandHeight = false;
    auto* fitter = panel->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto items = Children(3);
    // With childControlHeight on, the group takes the height from the layout element, so the items
    // become 30 high instead of the 10 they were made with.
    for (auto* it : items) it->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 30;
    // A text child asks for its own size.
    auto* label = GameObject::Create("Label", panel)->AddComponent<RectTransform>()->gameObject()->AddComponent<Text>();
    label->SetFontSize(20);
    label->SetText("two\nlines");
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);

    // Read from the label instead of written as a number, so the test does not depend on the
    // font's line height. Four children leave three gaps, hence 3 * 5 below.
    float textHeight = label->preferredHeight();
    EXPECT_NEAR(panel->rect().height, 3 * 30 + textHeight + 3 * 5, 1e-3f);
    // Stacked from the panel's top (its pivot is at the bottom, so the top is its height).
    float top = panel->rect().height;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->rect().size(), Vector2(300, 30));
        // The items' bottoms lie 30, 65 and 100 below the top: one more item and one more gap each
        // time.
        EXPECT_NEAR(BottomLeft(items[i]).y, top - 30 * (i + 1) - 5 * i, 1e-3f);
    }
    EXPECT_NEAR(label->rectTransform()->rect().height, textHeight, 1e-3f);
}

TEST_F(Layouts, AspectFitterFitsOrEnvelopesItsParent) {
    auto* pic = GameObject::Create("Picture", panel)->AddComponent<RectTransform>();
    auto* fitter = pic->gameObject()->AddComponent<AspectRatioFitter>();
    fitter->aspectRatio = 2;
    struct Case {
        AspectRatioFitter::AspectMode mode;
        Vector2 size;
    };
    // The panel is 300 x 400 and the ratio is 2. Fitting inside is limited by the width, 300 / 2 =
    // 150 high; covering is limited by the height, 400 * 2 = 800 wide. Both stay centred on (150,
    // 200).
    const Case cases[] = {
        {AspectRatioFitter::AspectMode::FitInParent, {300, 150}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {800, 400}},
    };
    for (auto& c : cases) {
        fitter->aspectMode = c.mode;
        LayoutRebuilder::ForceRebuildLayoutImmediate(pic);
        EXPECT_EQ(pic->rect().size(), c.size);
        EXPECT_NEAR(pic->worldRect().center().x, 150, 1e-3f);
        EXPECT_NEAR(pic->worldRect().center().y, 200, 1e-3f);
    }
    fitter->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
    // With both anchors on one point the size delta is the size itself, so the width is 120. The
    // height of 10 is then replaced by 120 / 2 = 60.
    pic->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    pic->SetSizeDelta({120, 10});
    LayoutRebuilder::ForceRebuildLayoutImmediate(pic);
    EXPECT_EQ(pic->rect().size(), Vector2(120, 60));
}

TEST_F(Layouts, LayoutAlsoRunsEachFrameForNewChildren) {
    auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    // Keeps spare width from being shared out, so the items stand side by side: the second starts
    // at 10 + 10 = 20, and a third at 2 * (10 + 10) = 40.
    row->childForceExpandWidth = false;
    auto items = Children(2);
    Frame();
    EXPECT_NEAR(BottomLeft(items[1]).x, 20, 1e-3f);
    auto* late = MakeRect("Late", panel, Rect(0, 0, 10, 10));
    EXPECT_NEAR(BottomLeft(late).x, 0, 1e-3f);  // not yet
    Frame();
    EXPECT_NEAR(BottomLeft(late).x, 40, 1e-3f);
    row->SetEnabled(false);
    // The position is written after the group is disabled and before the next frame. An active
    // group would put the child back in its slot during that frame.
    late->SetAnchoredPosition({100, 0});
    Frame();
    EXPECT_NEAR(late->anchoredPosition().x, 100, 1e-3f);  // a disabled group leaves children alone
}

}  // namespace
}  // namespace ui_test
