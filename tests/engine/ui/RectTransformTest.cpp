// Rect layout: anchors, pivots, size delta and anchored position to screen corners; canvas
// scaling; reparenting; rotation about the screen normal.

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Derives all four corners from two opposite ones, so it suits only rects whose sides are parallel
// to the screen's. A turned rect needs worldRect() instead.
void ExpectCorners(const RectTransform* rt, Vector2 bl, Vector2 tr) {
    auto c = rt->GetWorldCorners();
    EXPECT_NEAR(c[0].x, bl.x, 1e-3f);
    EXPECT_NEAR(c[0].y, bl.y, 1e-3f);
    EXPECT_NEAR(c[2].x, tr.x, 1e-3f);
    EXPECT_NEAR(c[2].y, tr.y, 1e-3f);
    // Corner order: bottom-left, top-left, top-right, bottom-right.
    EXPECT_NEAR(c[1].x, bl.x, 1e-3f);
    EXPECT_NEAR(c[1].y, tr.y, 1e-3f);
    EXPECT_NEAR(c[3].x, tr.x, 1e-3f);
    EXPECT_NEAR(c[3].y, bl.y, 1e-3f);
}

// One row of the table below: the values written to the rect transform, then the screen corners
// expected from them. Rows are filled by position, so the order of the fields matters.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector2 bottomLeft, topRight;
};

// The parent's pivot is at its bottom left, so resizing it leaves (100, 50) in place. Its centre,
// which many expected values start from, is (300, 150).
class RectLayout : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        // The parent covers (100, 50) .. (500, 250) on screen.
        parent = MakeRect("Parent", canvas->transform(), Rect(100, 50, 400, 200));
    }
    Canvas* canvas = nullptr;
    RectTransform* parent = nullptr;
};

TEST_F(RectLayout, AnchorsPivotsAndSizesGiveScreenCorners) {
    // The size is the span between the anchors plus the size delta, and the pivot sits at the
    // anchor reference point plus the anchored position. For "horizontal band" the width is 400 -
    // 100 = 300 and the height 0 + 30. The pivot, halfway along the bottom edge, is at (300, 150 +
    // 10), so the rect runs from (150, 160) to (450, 190).
    const LayoutCase cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {250, 125}, {350, 175}},
        {"bottom-left point", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {110, 70}, {210, 120}},
        {"top-right point", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {390, 180}, {490, 230}},
        {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {100, 50}, {0, 0}, {200, 150}, {300, 200}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {500, 250}},
        {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {110, 70}, {490, 230}},
        {"stretch shifted", {0, 0}, {1, 1}, {0, 0}, {-20, -40}, {5, 5}, {105, 55}, {485, 215}},
        {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {-100, 30}, {0, 10}, {150, 160}, {450, 190}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new object, so no value is left over from the row before.
        auto* rt = GameObject::Create(c.name, parent)->AddComponent<RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectCorners(rt, c.bottomLeft, c.topRight);
        // rect() is in local space with the pivot as origin, so its x is minus the pivot's share
        // of the width. The "off-centre pivot" row, with pivot x 1 and width 100, gives -100.
        Rect r = rt->rect();
        EXPECT_NEAR(r.width, c.topRight.x - c.bottomLeft.x, 1e-3f);
        EXPECT_NEAR(r.height, c.topRight.y - c.bottomLeft.y, 1e-3f);
        EXPECT_NEAR(r.x, -c.pivot.x * r.width, 1e-3f);
        // anchoredPosition reads back as written.
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchoredPosition.x, 1e-4f);
        EXPECT_NEAR(rt->anchoredPosition().y, c.anchoredPosition.y, 1e-4f);
    }
}

TEST_F(RectLayout, OffsetsAndSizeSettersKeepTheAnchors) {
    auto* rt = GameObject::Create("Stretch", parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    // offsetMin is measured from the lower-left anchor corner and offsetMax from the upper-right
    // one: (100 + 10, 50 + 20) and (500 - 30, 250 - 40). The size delta is their difference, (-30
    // - 10, -40 - 20) = (-40, -60).
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectCorners(rt, {110, 70}, {470, 210});
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rt->sizeDelta(), Vector2(-40, -60));

    // The anchors stay 400 apart, so a width of 100 has to come from a size delta of 100 - 400 =
    // -300 along x.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt->rect().width, 100);
    EXPECT_EQ(rt->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));

    auto* edge = GameObject::Create("Edge", parent)->AddComponent<RectTransform>();
    // Each call settles one axis, so two are needed to place the rect. From the parent's top at
    // 250, an inset of 10 and a height of 30 give y 210 to 240; from its left at 100, x runs from
    // 105 to 155.
    edge->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    edge->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 50);
    ExpectCorners(edge, {105, 210}, {155, 240});
}

TEST_F(RectLayout, ResizingAParentMovesStretchedAndAnchoredChildren) {
    auto* fill = GameObject::Create("Fill", parent)->AddComponent<RectTransform>();
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    // A child of the fill and not of the parent, so a change to the parent must pass through two
    // levels to reach it.
    auto* corner = GameObject::Create("Corner", fill)->AddComponent<RectTransform>();
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({10, 10});

    parent->SetSizeDelta({200, 100});  // pivot at the bottom left: grows up and right from (100, 50)
    ExpectCorners(fill, {100, 50}, {300, 150});
    ExpectCorners(corner, {290, 140}, {300, 150});

    parent->SetPivot({1, 1});  // anchored position kept: the rect now ends at its old origin
    // The 200 x 100 rect now has its top right at (100, 50), so its bottom left is (100 - 200, 50
    // - 100) = (-100, -50).
    ExpectCorners(fill, {-100, -50}, {100, 50});
    ExpectCorners(corner, {90, 40}, {100, 50});
}

TEST_F(RectLayout, ScaledCanvasMapsReferencePixelsOntoTheScreen) {
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1600, 1200});
    // Width and height both give a ratio of 0.5 here (800 / 1600 and 600 / 1200), so the result
    // does not depend on the match value.
    scaler->SetMatchWidthOrHeight(0.5f);
    // The new scale is expected right after the setters, without a frame in between.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // The canvas rect is measured in reference pixels, 800 / 0.5 by 600 / 0.5, while its corners
    // stay those of the 800 x 600 screen.
    EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(1600, 1200));
    ExpectCorners(canvas->rectTransform(), {0, 0}, {800, 600});
    // A 400 x 200 reference-pixel element at (100, 50) lands at half size.
    ExpectCorners(parent, {50, 25}, {250, 125});
    EXPECT_FLOAT_EQ(parent->lossyScale().x, 0.5f);

    // The screen changes: the next frame follows it.
    AppInfo::SetScreen(1600, 1200, 0);
    // A screen change, unlike the scaler's setters, is checked only after a frame has run.
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    ExpectCorners(parent, {100, 50}, {500, 250});
}

TEST_F(RectLayout, ScaleFactorMatchesWidthHeightOrBothInLogSpace) {
    struct Case {
        Vector2 screen, reference;
        float match, factor;
    };
    // A match of 0.5 in log space is the geometric mean of the two ratios. For 800 x 600 against
    // 1920 x 1080 that is sqrt(0.4167 * 0.5556) = 0.4811; a plain average would be 0.4861, well
    // outside the 1e-5 tolerance.
    const Case cases[] = {
        {{1280, 720}, {1920, 1080}, 0.5f, 2.0f / 3.0f},
        {{800, 600}, {1920, 1080}, 0.0f, 800.0f / 1920.0f},
        {{800, 600}, {1920, 1080}, 1.0f, 600.0f / 1080.0f},
        {{800, 600}, {1920, 1080}, 0.5f, std::sqrt(800.0f / 1920.0f * 600.0f / 1080.0f)},
        {{800, 600}, {0, 1080}, 0.5f, 1.0f},  // a zero reference falls back to 1
    };
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    for (const auto& c : cases) {
        scaler->SetReferenceResolution(c.reference);
        scaler->SetMatchWidthOrHeight(c.match);
        // The screen size is passed in, so the rows need neither a real screen change nor a frame.
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.screen), c.factor, 1e-5f);
    }
}

TEST_F(RectLayout, ReparentingKeepsLocalLayoutOrWorldPlacement) {
    // A second parent of another size and place.
    auto* other = MakeRect("Other", canvas->transform(), Rect(0, 300, 200, 100));
    struct Case {
        const char* name;
        bool throughRect;  // call through the rect type or the plain transform
        bool keepWorld;
    };
    const Case cases[] = {
        {"rect, keep layout", true, false},
        {"plain, keep layout", false, false},
        {"rect, keep world", true, true},
        {"plain, keep world", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rt = GameObject::Create(c.name, parent)->AddComponent<RectTransform>();
        rt->SetAnchors({1, 0}, {1, 1});  // stretched along the right edge
        rt->SetPivot({1, 0.5f});
        rt->SetSizeDelta({40, -20});
        rt->SetAnchoredPosition({-5, 3});
        // Taken before the move. Under the first parent the rect is 40 wide and 200 - 20 = 180
        // high, from (455, 63) to (495, 243).
        Rect before = rt->worldRect();
        // Calling through the base pointer selects the declaration of SetParent seen on the plain
        // transform. Both routes must handle the rect's own values alike, so each is tried with
        // both settings of keepWorld.
        if (c.throughRect) rt->SetParent(other, c.keepWorld);
        else static_cast<Transform*>(rt)->SetParent(other, c.keepWorld);
        ASSERT_EQ(rt->parent(), other);
        EXPECT_EQ(rt->anchorMin(), Vector2(1, 0));
        EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
        if (c.keepWorld) {
            // The anchors are kept as well, so the size delta has to absorb the change of parent:
            // a height of 180 over an anchor span of 100 needs 80 instead of -20.
            Rect after = rt->worldRect();
            EXPECT_NEAR(after.x, before.x, 1e-3f);
            EXPECT_NEAR(after.y, before.y, 1e-3f);
            EXPECT_NEAR(after.width, before.width, 1e-3f);
            EXPECT_NEAR(after.height, before.height, 1e-3f);
        } else {
            // The stored values stay and the size on screen changes: the height is now 100 - 20 =
            // 80.
            EXPECT_EQ(rt->sizeDelta(), Vector2(40, -20));
            EXPECT_NEAR(rt->anchoredPosition().x, -5, 1e-4f);
            EXPECT_NEAR(rt->anchoredPosition().y, 3, 1e-4f);
            // Right edge of the other parent (x 200), its height less 20 centred (y 310..390) + 3.
            ExpectCorners(rt, {155, 313}, {195, 393});
        }
    }
}

TEST_F(RectLayout, ReplacingATransformKeepsChildrenAndAdoptsItsPosition) {
    auto* go = GameObject::Create("Late", parent);
    go->transform()->SetLocalPosition({30, 40, 0});
    // Attached while the object still has its plain transform, so the replacement below has a
    // child to carry over.
    auto* child = GameObject::Create("Child", go->transform())->AddComponent<RectTransform>();
    child->SetAnchors({0, 0}, {1, 1});
    child->SetSizeDelta({0, 0});
    // Adding a rect transform replaces the object's transform. Code must therefore ask for
    // transform() again afterwards, and the child's parent must be the new one.
    auto* rt = go->AddComponent<RectTransform>();
    EXPECT_EQ(go->transform(), rt);
    EXPECT_EQ(child->parent(), rt);
    // The old local x and y become the anchored position, which counts from the default centre
    // anchor: (300 + 30, 150 + 40) = (330, 190). The 100 x 100 rect extends 50 to each side of
    // that point.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(30, 40));
    // The child now stretches over the new 100 x 100 default rect.
    EXPECT_EQ(child->rect().size(), Vector2(100, 100));
    ExpectCorners(rt, {300 + 30 - 50, 150 + 40 - 50}, {300 + 30 + 50, 150 + 40 + 50});

    // A graphic added to a plain object brings its rect transform along.
    auto* img = GameObject::Create("Plain", parent)->AddComponent<Image>();
    EXPECT_NE(dynamic_cast<RectTransform*>(img->transform()), nullptr);
    EXPECT_EQ(img->rectTransform(), img->transform());
}

TEST_F(RectLayout, RotationAboutTheScreenNormalTurnsTheCorners) {
    auto* rt = GameObject::Create("Wheel", parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 40});
    rt->SetLocalEulerAngles({0, 0, 90});
    // worldRect() is the upright box around the turned corners, so after a quarter turn the 100 x
    // 40 rect reads as 40 x 100, still centred on the parent's centre.
    Rect w = rt->worldRect();
    EXPECT_NEAR(w.width, 40, 1e-3f);
    EXPECT_NEAR(w.height, 100, 1e-3f);
    EXPECT_NEAR(w.center().x, 300, 1e-3f);
    EXPECT_NEAR(w.center().y, 150, 1e-3f);
    // Hit tests follow the turned rect.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {300, 195}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {345, 150}));
}

}  // namespace
}  // namespace ui_test
