#pragma once
// Small builders the content's screens share: elements anchored at a point of their parent,
// fills, labels and buttons in the HUD's colours.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Format.h"

#include "content/Hud.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"

namespace content::ui_build {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

inline constexpr Color ButtonColor{0.12f, 0.14f, 0.18f, 0.72f};
inline constexpr Color AccentColor{0.85f, 0.25f, 0.2f, 0.75f};
inline constexpr Color OfferColor{0.7f, 0.4f, 0.05f, 0.9f};
inline constexpr Color DimColor{0, 0, 0, 0.6f};
inline constexpr Vector2 Centre{0.5f, 0.5f};
inline constexpr Vector2 TopLeft{0, 1};
inline constexpr Vector2 TopCentre{0.5f, 1};
inline constexpr Vector2 TopRight{1, 1};
inline constexpr Vector2 BottomLeft{0, 0};
inline constexpr Vector2 BottomRight{1, 0};
inline constexpr Vector2 LeftMiddle{0, 0.5f};

inline RectTransform* At(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

inline RectTransform* Span(const std::string& name, Transform* parent) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

inline engine::Image* Fill(RectTransform* rt, Color color, bool raycast = true) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

inline engine::Text* Label(RectTransform* rt, const std::string& text, int fontSize,
                           engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->alignment = alignment;
    label->SetColor(Color::white());
    label->SetRaycastTarget(false);
    return label;
}

inline engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                                  Vector2 size, const std::string& text, Color color = ButtonColor) {
    RectTransform* rt = At(name, parent, anchor, offset, size);
    engine::Image* image = Fill(rt, color);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    Label(Span("Text", rt), text, 22);
    return button;
}

// A panel of a menu panel manager, titled, over the HUD, hidden until opened: the menus' animated
// view on unscaled time.
inline RectTransform* MenuPanel(const std::string& name, Transform* parent, const std::string& title) {
    RectTransform* rt = Span(name, parent);
    auto* animator = rt->gameObject()->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("MenuPanel"));
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    CoverHud(*rt->gameObject());
    rt->gameObject()->AddComponent<engine::NeedsPointer>();
    Fill(rt, DimColor);
    Label(At("Title", rt, TopCentre, {0, -100}, {800, 80}), title, 52);
    rt->gameObject()->SetActive(false);
    return rt;
}

// ---- pictures drawn in code

// A five-pointed star, white with soft edges (tinted by the image): filled, or only its outline
// for a star not yet earned.
inline engine::SpriteRef StarSprite(bool filled) {
    auto make = [](bool solid) {
        const int n = 64;
        auto texture = std::make_shared<engine::Texture2D>(n, n);
        texture->name = solid ? "Star" : "StarOutline";
        std::vector<Color> px(static_cast<std::size_t>(n * n));
        const float c = (n - 1) / 2.0f, outer = n / 2.0f - 1, inner = outer * 0.45f;
        // Signed distance to the star's edge, approximated in polar terms: the radius of the
        // star's outline at the pixel's angle against the pixel's radius.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
                float a = std::atan2(dx, dy);  // 0 at the top point
                const float sector = 2 * 3.14159265f / 5;
                a = std::fmod(std::fabs(a), sector);
                const float t = std::fabs(a - sector / 2) / (sector / 2);  // 1 at a point, 0 between
                const float edge = inner + (outer - inner) * t * t;
                float inside = edge - r;
                if (!solid) inside = std::min(inside, r - (edge - 5));
                px[static_cast<std::size_t>(y * n + x)] = Color(1, 1, 1, std::clamp(inside + 0.5f, 0.0f, 1.0f));
            }
        texture->SetPixels(px);
        texture->Apply();
        auto sprite = std::make_shared<engine::UISprite>();
        sprite->name = texture->name;
        sprite->rect = engine::Rect(0, 0, static_cast<float>(n), static_cast<float>(n));
        sprite->texture = texture;
        return engine::SpriteRef(sprite);
    };
    static const engine::SpriteRef solid = make(true);
    static const engine::SpriteRef outline = make(false);
    return filled ? solid : outline;
}

// An empty place: a soft white outline of a rounded square (tinted by the image).
inline engine::SpriteRef OutlineSprite() {
    static const engine::SpriteRef sprite = [] {
        const int n = 64;
        auto texture = std::make_shared<engine::Texture2D>(n, n);
        texture->name = "EmptyPlace";
        std::vector<Color> px(static_cast<std::size_t>(n * n), Color(1, 1, 1, 0));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int edge = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
                if (edge >= 4 && edge < 8) px[static_cast<std::size_t>(y * n + x)] = Color(1, 1, 1, 0.5f);
            }
        texture->SetPixels(px);
        texture->Apply();
        auto s = std::make_shared<engine::UISprite>();
        s->name = texture->name;
        s->rect = engine::Rect(0, 0, static_cast<float>(n), static_cast<float>(n));
        s->texture = texture;
        return engine::SpriteRef(s);
    }();
    return sprite;
}

// A card: a rounded rectangle with a slightly darker rim, white (tinted by the image), to draw
// sliced (12-pixel corners) behind a card's text.
inline engine::SpriteRef CardSprite() {
    static const engine::SpriteRef sprite = [] {
        const int n = 40;
        const float c = (n - 1) / 2.0f, corner = 10;
        auto texture = std::make_shared<engine::Texture2D>(n, n);
        texture->name = "Card";
        std::vector<Color> px(static_cast<std::size_t>(n * n));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = std::max(std::fabs(x - c) - (c - corner), 0.0f);
                const float dy = std::max(std::fabs(y - c) - (c - corner), 0.0f);
                const float inside = corner - std::sqrt(dx * dx + dy * dy);  // pixels inside the edge
                const float shade = inside < 2.5f ? 0.78f : 1.0f;
                px[static_cast<std::size_t>(y * n + x)] = Color(shade, shade, shade, std::clamp(inside + 0.5f, 0.0f, 1.0f));
            }
        texture->SetPixels(px);
        texture->Apply();
        auto s = std::make_shared<engine::UISprite>();
        s->name = texture->name;
        s->rect = engine::Rect(0, 0, static_cast<float>(n), static_cast<float>(n));
        s->texture = texture;
        s->border = {12, 12, 12, 12};
        return engine::SpriteRef(s);
    }();
    return sprite;
}

// ---- rows of a settings-like panel: a column of rows, each a label, its control and its value

inline constexpr float RowWidth = 760;
// A slider's track: opaque and light, so it shows at every value over whatever the see-through
// panels let through (a dark street or a white wall), with the fill and the handle apart from it.
inline constexpr Color TrackColor{0.62f, 0.65f, 0.72f, 1};
// A switch: a light box (seen while off over a dark view too) and an opaque mark standing out on it.
inline constexpr Color SwitchBoxColor = TrackColor;
inline constexpr Color SwitchMarkColor{0.85f, 0.25f, 0.2f, 1};
inline constexpr float RowHeight = 48;

// The panel lays its rows out top down, below its title; the title and the corner buttons keep
// their own places (NoLayout).
inline void RowsColumn(RectTransform* panel, float top) {
    if (panel->GetComponent<engine::VerticalLayoutGroup>()) return;
    auto* column = panel->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->padding = engine::RectOffset(0, 0, static_cast<int>(top), 0);
    column->spacing = 8;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
}

inline void NoLayout(Transform* t) {
    if (t) t->gameObject()->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
}

// A row of the column: its children side by side from the left, vertically centred.
inline RectTransform* Row(const std::string& name, Transform* column, float height = RowHeight, float spacing = 16) {
    auto* rt = GameObject::Create(name, column)->AddComponent<RectTransform>();
    rt->SetAnchors(TopCentre, TopCentre);
    rt->SetPivot(TopCentre);
    rt->SetSizeDelta({RowWidth, height});
    auto* row = rt->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = spacing;
    row->childAlignment = engine::TextAnchor::MiddleLeft;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    return rt;
}

// A cell of a row: a box of its own size.
inline RectTransform* Cell(const std::string& name, Transform* row, Vector2 size) {
    auto* rt = GameObject::Create(name, row)->AddComponent<RectTransform>();
    rt->SetAnchors(TopLeft, TopLeft);
    rt->SetPivot(TopLeft);
    rt->SetSizeDelta(size);
    return rt;
}

inline engine::Text* RowLabel(Transform* row, const std::string& text, float width = 200) {
    return Label(Cell("Label", row, {width, RowHeight}), text, 24, engine::TextAnchor::MiddleLeft);
}

// A slider's handle: a light bar at the value, a little taller than the track.
inline void AddHandle(engine::Slider* slider) {
    if (slider->handleRect()) return;
    RectTransform* area = Span("Handle Slide Area", slider->transform());
    area->SetSizeDelta({-16, 0});
    auto* handle = GameObject::Create("Handle", area)->AddComponent<RectTransform>();
    handle->SetAnchors({0, 0}, {0, 1});
    handle->SetSizeDelta({16, 10});
    Fill(handle, {0.95f, 0.95f, 0.92f, 1}, false);
    slider->SetHandleRect(handle);
}

// A track with its fill and handle.
inline engine::Slider* RowSlider(const std::string& name, Transform* row, float width = 360, Color fill = AccentColor) {
    RectTransform* rt = Cell(name, row, {width, 30});
    Fill(rt, TrackColor);
    RectTransform* fillRect = Span("Fill", Span("Fill Area", rt));
    Fill(fillRect, fill, false);
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    slider->SetFillRect(fillRect);
    AddHandle(slider);
    return slider;
}

// Shows a slider's value as it is (its owners set it without notifying).
class SliderValueText : public engine::Behaviour {
public:
    engine::Ptr<engine::Slider> Slider;
    engine::Ptr<engine::Text> Text;
    std::string Pattern = "F0";  // the value's format
    float Scale = 1;             // shown as value x Scale (volumes in per cent)
    std::string Suffix;

protected:
    void OnEnable() override { Show(); }
    void Update() override { Show(); }

private:
    void Show() {
        if (!Slider || !Text) return;
        std::string value = engine::FormatValue(Slider->value() * Scale, Pattern) + Suffix;
        if (value != Text->text()) Text->SetText(std::move(value));
    }
};

inline engine::Text* RowValue(Transform* row, engine::Slider* slider, const std::string& suffix = "", float scale = 1) {
    engine::Text* text = Label(Cell("Value", row, {120, RowHeight}), "", 24, engine::TextAnchor::MiddleLeft);
    auto* shown = text->gameObject()->AddComponent<SliderValueText>();
    shown->Slider = slider;
    shown->Text = text;
    shown->Scale = scale;
    shown->Suffix = suffix;
    return text;
}

// A check box: the toggle on a dark square with its mark.
inline engine::Toggle* CheckBox(RectTransform* rt) {
    Fill(rt, SwitchBoxColor);
    auto* toggle = rt->gameObject()->AddComponent<engine::Toggle>();
    engine::Image* check = Fill(At("Checkmark", rt, Centre, {0, 0}, {rt->sizeDelta().x - 16, rt->sizeDelta().y - 16}), SwitchMarkColor, false);
    toggle->SetGraphic(check);
    return toggle;
}

// A screen-space canvas of its own, sorted at `order`, scaled as the HUD is.
inline RectTransform* OwnCanvas(const std::string& name, Transform* parent, int order) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    GameObject* go = rt->gameObject();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1280, 720});
    scaler->SetMatchWidthOrHeight(0.5f);
    go->AddComponent<engine::GraphicRaycaster>();
    return rt;
}

}  // namespace content::ui_build
