#include "game/ui/BackButton.h"

#include "engine/input/Input.h"

namespace Game {

void BackButton::Update() {
    if (!BackButtonsActive || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (!button) button = GetComponent<engine::Button>();
    if (button) button->Press();
}

}  // namespace Game
