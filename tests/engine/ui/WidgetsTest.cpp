// Widget state: button tint and interactability, toggle and slider notifications, images, canvas
// groups and scroll views.

#include <random>
#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

class Widgets : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        MakeEventSystem();
    }
    Canvas* canvas = nullptr;
};

TEST_F(Widgets, ButtonTintFollowsThePointerAndInteractability) {
    auto* button = MakeWidget<Button>("Button", canvas->transform(), Rect(0, 0, 100, 100));
    Graphic* g = button->targetGraphic();
    ASSERT_NE(g, nullptr);
    ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    button->SetColors(colors);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    MouseMove({50, 50});
    EXPECT_EQ(g->tint(), colors.highlightedColor);
    MouseDown({50, 50});
    EXPECT_EQ(g->tint(), colors.pressedColor);
    MouseUp({300, 300});  // released outside: no click, back to normal
    EXPECT_EQ(g->tint(), colors.normalColor);
    EXPECT_EQ(clicks, 0);

    // A canvas group above switches interaction off: disabled tint (after a frame), no click,
    // and the button still blocks what lies below it.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Frame();
    EXPECT_EQ(g->tint(), colors.disabledColor);
    Click({50, 50});
    EXPECT_EQ(clicks, 0);
    group->SetInteractable(true);
    button->SetInteractable(false);
    Click({50, 50});
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    Click({50, 50});
    EXPECT_EQ(clicks, 1);
    // The tint multiplies into the drawn colour; the image's own colour is untouched.
    EXPECT_EQ(button->image()->color(), Color::white());
}

TEST_F(Widgets, ToggleNotifiesOnlyWhenItsValueChanges) {
    auto* toggle = MakeWidget<Toggle>("Toggle", canvas->transform(), Rect(0, 0, 100, 100));
    auto* check = MakeImage("Check", toggle->transform(), Rect(10, 10, 20, 20));
    toggle->SetGraphic(check);
    std::vector<bool> seen;
    toggle->onValueChanged.Add([&](bool v) { seen.push_back(v); });

    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FLOAT_EQ(check->tint().a, 0.0f);  // the checkmark hides while off
    Click({50, 50});
    Click({50, 50});
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    auto* a = MakeWidget<Toggle>("A", canvas->transform(), Rect(0, 0, 100, 100));
    auto* b = MakeWidget<Toggle>("B", canvas->transform(), Rect(200, 0, 100, 100));
    a->SetGroup(group);
    b->SetGroup(group);
    std::vector<std::string> seen;
    a->onValueChanged.Add([&](bool v) { seen.push_back(std::string("A=") + (v ? "on" : "off")); });
    b->onValueChanged.Add([&](bool v) { seen.push_back(std::string("B=") + (v ? "on" : "off")); });

    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_FALSE(a->isOn());
    b->SetIsOn(false);  // the last one on cannot switch off
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(seen, (std::vector<std::string>{"A=on", "A=off", "B=on"}));
    group->allowSwitchOff = true;
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, SliderClampsAndNotifiesOnlyOnChange) {
    auto* slider = MakeWidget<Slider>("Slider", canvas->transform(), Rect(100, 0, 200, 20));
    slider->SetMaxValue(10);
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
    struct Step {
        const char* what;
        float set;
        float value;
    };
    const Step steps[] = {{"inside", 5, 5}, {"same", 5, 5}, {"above max", 15, 10}, {"above max again", 20, 10},
                          {"below min", -3, 0}};
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        slider->SetValue(s.set);
        EXPECT_FLOAT_EQ(slider->value(), s.value);
    }
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 0}));

    slider->SetValueWithoutNotify(9);
    slider->SetMaxValue(8);  // the range moves under the value: clamped and notified
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 0, 8, 3}));
}

TEST_F(Widgets, SliderShowsItsValueAndFollowsThePointer) {
    auto* slider = MakeWidget<Slider>("Slider", canvas->transform(), Rect(100, 0, 200, 20));
    auto* area = MakeRect("FillArea", slider->transform(), Rect(0, 0, 200, 20));
    auto* fill = MakeRect("Fill", area, Rect(0, 0, 0, 0));
    fill->SetSizeDelta({0, 0});
    slider->SetFillRect(fill);
    slider->SetMaxValue(10);
    slider->SetValue(2.5f);
    EXPECT_EQ(fill->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
    EXPECT_NEAR(fill->worldRect().width, 50, 1e-3f);

    // The press sets the value at once; the drag needs no threshold.
    MouseDown({250, 10});
    EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);
    MouseMove({104, 10});
    EXPECT_NEAR(slider->value(), 0.2f, 1e-4f);
    MouseUp({104, 10});

    slider->SetDirection(Slider::Direction::RightToLeft);
    slider->SetValue(2.5f);
    EXPECT_EQ(fill->anchorMin(), Vector2(0.75f, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));

    // A filled image as the fill shows the value as its fill amount.
    auto* bar = MakeImage("Bar", slider->transform(), Rect(0, 0, 200, 20));
    bar->SetType(Image::Type::Filled);
    slider->SetFillRect(bar->rectTransform());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
}

TEST_F(Widgets, ImageKeepsUnclampedColourAndClampsItsFill) {
    auto* img = MakeImage("Img", canvas->transform(), Rect(0, 0, 200, 100));
    img->SetColor({1, 0.5f, 0, 2.5f});
    EXPECT_FLOAT_EQ(img->color().a, 2.5f);
    EXPECT_FLOAT_EQ(img->drawnColor().a, 1.0f);
    img->SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    img->SetFillAmount(-1);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);

    auto sprite = UISprite::Create("icon", "ui/atlas", Rect(0, 0, 50, 100));
    auto other = UISprite::Create("other", "ui/atlas", Rect(50, 0, 10, 10));
    img->SetSprite(sprite);
    EXPECT_EQ(img->overrideSprite(), sprite);
    img->SetOverrideSprite(other);
    EXPECT_EQ(img->overrideSprite(), other);
    img->SetOverrideSprite(nullptr);

    // Preserve aspect letterboxes a tall sprite in a wide rect around the pivot.
    img->preserveAspect = true;
    Rect r = img->drawRect();
    EXPECT_FLOAT_EQ(r.width, 50);
    EXPECT_FLOAT_EQ(r.height, 100);
    EXPECT_FLOAT_EQ(r.x, 0);  // pivot at the left edge
    img->preserveAspect = false;
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillOrigin(static_cast<int>(Image::OriginHorizontal::Right));
    img->SetFillAmount(0.25f);
    r = img->drawRect();
    EXPECT_FLOAT_EQ(r.x, 150);
    EXPECT_FLOAT_EQ(r.width, 50);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(50, 100));
}

TEST_F(Widgets, CanvasGroupsMultiplyAlphaAndAndTheirSwitches) {
    auto* outer = MakeRect("Outer", canvas->transform(), Rect(0, 0, 400, 400));
    auto* inner = MakeRect("Inner", outer, Rect(0, 0, 200, 200));
    auto* img = inner->gameObject()->AddComponent<Image>();
    auto* g1 = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* g2 = inner->gameObject()->AddComponent<CanvasGroup>();
    g1->SetAlpha(0.5f);
    g2->SetAlpha(0.4f);
    EXPECT_FLOAT_EQ(img->drawnColor().a, 0.2f);
    g1->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(img->gameObject()));
    g2->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(img->drawnColor().a, 0.4f);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(img->gameObject()));
    g2->SetEnabled(false);  // a disabled group counts for nothing
    EXPECT_FLOAT_EQ(img->drawnColor().a, 0.5f);
}

// The frame's tint pass answers the groups once per object for the buttons that share them, and
// runs only after a group or a parent changed; after any change between frames every button's
// tint still says what its own walk up says.
TEST_F(Widgets, TintsFollowEveryGroupChangeAboveButtonsThatShareGroups) {
    std::vector<Transform*> nodes{canvas->transform()};
    std::vector<CanvasGroup*> groups;
    for (int i = 0; i < 6; ++i) {
        auto* r = MakeRect("Panel" + std::to_string(i), nodes[i / 2], Rect(0, 0, 10, 10));
        nodes.push_back(r);
        groups.push_back(r->gameObject()->AddComponent<CanvasGroup>());
    }
    ColorBlock colors;
    colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    std::vector<Button*> buttons;
    for (int i = 0; i < 8; ++i) {
        auto* b = MakeWidget<Button>("Button" + std::to_string(i), nodes[1 + i % 6], Rect(0, 0, 5, 5));
        b->SetColors(colors);
        buttons.push_back(b);
    }
    std::mt19937 rng(7);
    for (int step = 0; step < 300; ++step) {
        CanvasGroup* g = groups[rng() % groups.size()];
        switch (rng() % 4) {
            case 0: g->SetInteractable(!g->interactable()); break;
            case 1: g->SetIgnoreParentGroups(!g->ignoreParentGroups()); break;
            case 2: g->SetEnabled(!g->enabled()); break;
            default: buttons[rng() % buttons.size()]->transform()->SetParent(nodes[rng() % nodes.size()], false);
        }
        Frame();
        for (Button* b : buttons) {
            SCOPED_TRACE(b->gameObject()->name() + " at step " + std::to_string(step));
            EXPECT_EQ(b->targetGraphic()->tint() == colors.disabledColor, !b->IsInteractable());
        }
    }
}

TEST_F(Widgets, ScrollViewDragsContentWithinItsViewport) {
    auto* view = MakeRect("View", canvas->transform(), Rect(100, 100, 200, 200));
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Content 600 high, its top at the view's top.
    auto* content = GameObject::Create("Content", view)->AddComponent<RectTransform>();
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 600});
    scroll->SetContent(content);
    // A button inside the content, under the view's bottom edge (screen y 25..75).
    auto* hidden = MakeWidget<Button>("Hidden", content, Rect(0, 325, 200, 50));
    int clicks = 0;
    hidden->onClick.Add([&] { ++clicks; });

    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    Click({150, 50});  // over the button but outside the view: masked out
    EXPECT_EQ(clicks, 0);

    MouseDown({150, 150});
    MouseMove({150, 250});
    MouseMove({150, 900});  // far past the end: clamped
    MouseUp({150, 900});
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);

    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
    Click({150, 250});  // the button is in view now
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ui_test
