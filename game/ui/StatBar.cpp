/*
 * Turns a stat's inherited current and max into three displays: a slider fill with a blink, a
 * plain number, and a bar over a world object. Each view finds the parts it was not given, then
 * redraws in UpdateDisplayValue. That method can also look parts up itself, so a value arriving
 * before Awake or Start is still shown. Blinks pass through Blink, which either fires the animator
 * or leaves delayedBlink for Update.
 */
#include "game/ui/StatBar.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"

namespace Game {
namespace UI {

// ---------------------------------------------------------------- bar

void StatBar::Awake() {
    if (!slider) slider = GetComponent<engine::Slider>();
    // Without a slider the bar switches itself off and returns before the base Awake. A missing
    // fill image or animator is only logged, and the bar goes on working without the tint or the
    // blink.
    if (!slider) {
        engine::Debug::LogError("Can't find Slider");
        SetEnabled(false);
        return;
    }
    if (DoSetColor) {
        engine::RectTransform* fill = slider->fillRect();
        if (!fill) {
            engine::Debug::LogError("Can't set the color because fillRect is null");
        } else if (auto* image = fill->GetComponent<engine::Image>()) {
            fillImage = image;
            image->SetColor(BarColor);
        } else {
            engine::Debug::LogError("Can't set the color because can't find Image");
        }
    }
    if (!BlinkingAnimator) BlinkingAnimator = GetComponentInChildren<engine::Animator>(true);
    if (!BlinkingAnimator) {
        engine::Debug::LogError("Can't find blinkingAnimator");
    } else if (!blinkingImage) {
        blinkingImage = BlinkingAnimator->GetComponent<engine::Image>();
        if (!blinkingImage) engine::Debug::LogError("Can't find blinkingImage");
    }
    CharacterStatDisplay::Awake();
}

void StatBar::Update() {
    if (!delayedBlink) return;
    // Cleared before the call, because Blink may set the flag again.
    delayedBlink = false;
    Blink(blinkingImage ? blinkingImage->color() : BarColor);
}

void StatBar::UpdateDisplayValue() {
    // A max of 0 gives an empty bar instead of a division by zero. With current 30, max 120 and
    // fillAmountPercent 0.8, dx is 0.25 and the slider gets 0.2.
    dx = max > 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0.0f;
    if (!slider) slider = GetComponent<engine::Slider>();
    if (auto* s = slider.get()) s->SetValue(fillAmountPercent * dx);
}

void StatBar::OnChanged(float) {
    if (DoBlink) Blink(BarColor);
}

void StatBar::Blink(const engine::Color& color) {
    ++BlinkRequests;
    LastBlinkColor = color;
    engine::Animator* animator = BlinkingAnimator.get();
    engine::Image* image = blinkingImage.get();
    if (!animator || !image) return;
    // Only the hue is set here; with alpha 0 the image stays invisible until something else raises
    // its alpha.
    if (DoSetColor) image->SetColor(engine::Color(color.r, color.g, color.b, 0));
    // The bar's own state decides (in the bar's enable hook its children's hooks have not run yet).
    if (isActiveAndEnabled())
        animator->SetTrigger("Blink");
    else
        delayedBlink = true;
}

// ---------------------------------------------------------------- text

void StatText::Awake() {
    if (!text) text = GetComponent<engine::Text>();
    if (!text) {
        engine::Debug::LogError("Can't find Text");
        SetEnabled(false);
        return;
    }
    CharacterStatDisplay::Awake();
}

void StatText::UpdateDisplayValue() {
    if (auto* t = text ? text.get() : GetComponent<engine::Text>()) t->SetText(engine::FormatValue(current, "F0"));
}

// ---------------------------------------------------------------- world bar

void WorldStatBar::Start() {
    CharacterStatDisplay::Start();
    TakeDefaults();
}

void WorldStatBar::TakeDefaults() {
    if (!CamTrf)
        if (engine::Camera* main = engine::Camera::main()) CamTrf = main->transform();
    // The camera lookup stands above this check, so it is retried on each call until a main camera
    // exists. The text and children are searched for only once.
    if (defaultsTaken) return;
    defaultsTaken = true;
    if (!TextMesh) TextMesh = GetComponentInChildren<engine::TextMesh>(true);
    if (Children.empty())
        for (engine::Transform* child : transform()->children()) Children.emplace_back(child->gameObject());
}

void WorldStatBar::SetShown(bool shown) {
    // isSetActive starts true, so the children are taken to be active at first and are switched
    // only when the state changes.
    if (shown == isSetActive) return;
    isSetActive = shown;
    for (const auto& child : Children)
        if (auto* go = child.get()) go->SetActive(shown);
}

void WorldStatBar::UpdateDisplayValue() {
    // A value sent before the bar's first frame finds its parts as that frame would.
    TakeDefaults();
    // This also covers a max of 0 or less, so the division below has a positive divisor: 25 of 100
    // gives 0.25, a quarter-width front and "25%".
    if (current <= 0 || current >= max) {
        SetShown(false);
        return;
    }
    SetShown(true);
    percentage = current / max;
    if (auto* front = SpriteFrontTrf.get()) {
        const engine::Vector3 s = front->localScale();
        front->SetLocalScale({percentage, s.y, s.z});
    }
    if (auto* text = TextMesh.get()) text->text = engine::FormatValue(percentage * 100, "F0") + "%";
    // Copying the camera's rotation keeps the bar parallel to the view instead of turning it
    // toward the camera's position.
    if (auto* cam = CamTrf.get()) transform()->SetRotation(cam->rotation());
}

}  // namespace UI
}  // namespace Game
