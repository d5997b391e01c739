/*
 * Turns one press into three effects: the pads change places, the joystick gets the pointer event
 * and the named buttons go down. Release undoes all three and serves both the lifted pointer and
 * the disabled component. Awake fills in the references that both paths depend on.
 */
#include "game/ui/LookControlsSwitcher.h"

#include "engine/base/Log.h"

namespace Game {

void LookControlsSwitcher::Awake() {
    if (!TouchPad) {
        engine::Transform* parent = transform()->parent();
        if (parent) TouchPad = parent->gameObject()->GetComponentInChildren<Game::TouchPad>(true);
    }
    if (!JoyPad) JoyPad = GetComponent<Game::JoyPad>();
    if (!ButtonHandler) ButtonHandler = GetComponent<Game::ButtonHandler>();
    // Names just the first missing part: with neither pad found, the log mentions the TouchPad
    // alone.
    const char* missing = !TouchPad ? "Can't find TouchPad" : !JoyPad ? "Can't find JoyPad" : !ButtonHandler ? "Can't find ButtonHandler" : nullptr;
    if (missing) {
        engine::Debug::LogError(missing);
        SetEnabled(false);
    }
}

void LookControlsSwitcher::Start() {
    if (JoyPad) JoyPad->FirstFrameSetup();
}

void LookControlsSwitcher::OnEnable() {
    if (JoyPad) JoyPad->ResetJoypadPosition();
}

void LookControlsSwitcher::OnPointerDown(engine::PointerEventData& data) {
    if (!TouchPad || !JoyPad || !ButtonHandler) return;
    TouchPad->SetEnabled(false);
    JoyPad->SetEnabled(true);
    JoyPad->OnPointerDown(data);
    for (const std::string& name : InputButtons) ButtonHandler->SetDownState(name);
}

void LookControlsSwitcher::Release(engine::PointerEventData& data) {
    if (!TouchPad || !JoyPad || !ButtonHandler) return;
    JoyPad->SetEnabled(false);
    TouchPad->SetEnabled(true);
    JoyPad->OnPointerUp(data);
    for (const std::string& name : InputButtons) ButtonHandler->SetUpState(name);
}

void LookControlsSwitcher::OnPointerUp(engine::PointerEventData& data) { Release(data); }

void LookControlsSwitcher::OnDisable() {
    // No pointer event exists here, so a default one stands in. Without this release the buttons
    // would stay down after a disable in mid-press.
    engine::PointerEventData none;
    Release(none);
}

}  // namespace Game
