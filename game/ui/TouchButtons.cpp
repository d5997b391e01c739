/*
 * Polls a named virtual button each frame and presses the object's Button, looked up on first
 * need.
 */
#include "game/ui/TouchButtons.h"

#include "engine/input/VirtualInput.h"

namespace Game {

void InputButton::Update() {
    if (InputButtonName.empty() || !engine::VirtualInput::GetButtonDown(InputButtonName)) return;
    if (!button) button = GetComponent<engine::Button>();
    if (button) button->Press();
}

}  // namespace Game
