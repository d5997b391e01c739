#pragma once
// Small builders the content's screens share: elements anchored at a point of their parent,
// fills, labels and buttons in the HUD's colours.

#include <string>

#include "content/Hud.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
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
