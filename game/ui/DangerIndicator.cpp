/*
 * Shows one warning at a time and pulses its panel from a coroutine. Notices reach Activate and
 * Deactivate through the handlers bound in Awake. IsActive says whether a message is up, and
 * pulsing whether the coroutine runs; they are separate because disabling the object ends the
 * pulse but leaves the message active.
 */
#include "game/ui/DangerIndicator.h"

#include "engine/base/Log.h"
#include "game/core/LocalizationManager.h"

namespace Game {
namespace UI {

void DangerIndicator::Awake() {
    instance.Register(this);
    if (auto* panel = Panel.get()) panelImage = panel->GetComponent<engine::Image>();
    // A warning: without its panel the banner still takes and keeps the message.
    if (!panelImage) engine::Debug::LogWarning("Set panel for danger indicator and check that panel have component 'Image'");
    // Every banner listens; the one Instance() gives acts, as a direct call reached it.
    HudNotices& notices = HudNotices::Get();
    notices.DangerShown.AddBound(this, [this](const std::string& message) {
        if (Instance() == this) Activate(message);
    });
    notices.DangerHidden.AddBound(this, [this] {
        if (Instance() == this) Deactivate();
    });
}

void DangerIndicator::Activate(const std::string& message) {
    if (IsActive) return;
    // Keeps the message as received; only the text on screen is localized.
    Message = message;
    if (auto* text = Text.get()) text->SetText(LocalizedText(message));
    if (auto* panel = Panel.get()) panel->SetActive(true);
    // Has to be set before the coroutine starts, since Pulse loops on it.
    IsActive = true;
    if (!pulsing && gameObject()->activeInHierarchy()) {
        pulse = StartCoroutine(Pulse());
        pulsing = true;
    }
}

void DangerIndicator::Deactivate() {
    if (!IsActive) return;
    if (auto* panel = Panel.get()) panel->SetActive(false);
    IsActive = false;
    if (pulsing) StopCoroutine(pulse);
    pulsing = false;
}

void DangerIndicator::OnDisable() {
    if (pulsing) StopCoroutine(pulse);
    pulsing = false;
}

float DangerIndicator::PanelAlpha() const {
    const engine::Image* image = panelImage.get();
    return image ? image->color().a : 1.0f;
}

void DangerIndicator::PulseStep() {
    engine::Image* image = panelImage.get();
    if (!image) return;
    engine::Color c = image->color();
    // The bounds are checked before the step, so a value just past one is pulled back first: with
    // the defaults, 1.005 becomes 1, the direction turns, and 0.99 is written.
    if (c.a < MinAlpha) {
        c.a = MinAlpha;
        increase = true;
    } else if (c.a > MaxAlpha) {
        c.a = MaxAlpha;
        increase = false;
    }
    c.a += increase ? Duration : -Duration;
    image->SetColor(c);
}

engine::Coroutine DangerIndicator::Pulse() {
    while (IsActive) {
        co_await engine::WaitForEndOfFrame();
        if (IsActive) PulseStep();
    }
    // A loop that ends by itself clears the flag, so the next Activate can start a new one.
    pulsing = false;
}

}  // namespace UI
}  // namespace Game
