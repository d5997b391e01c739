/*
 * Both panel classes hand their opening and closing to the one rule in CharacterWidgets. Widgets()
 * builds a temporary set on each call, but its pointers lead to the panel's own widgets, so the
 * switching lasts. An unassigned widget is skipped.
 */
#include "game/ui/CharacterControlPanel.h"

namespace Game {

void CharacterWidgets::Open() {
    if (AimJoystick) AimJoystick->SetEnabled(false);
    if (RotatePad) RotatePad->SetEnabled(true);
    if (MoveJoystick) MoveJoystick->SetEnabled(true);
}

void CharacterWidgets::Close() {
    if (AimJoystick) AimJoystick->SetEnabled(false);
    if (RotatePad) RotatePad->SetEnabled(false);
    if (MoveJoystick) MoveJoystick->SetEnabled(false);
}

void SubCharacterPanel::OnOpen() { Widgets().Open(); }
void SubCharacterPanel::OnClose() { Widgets().Close(); }
void CharacterControlPanel::OnOpen() { Widgets().Open(); }
void CharacterControlPanel::OnClose() { Widgets().Close(); }

}  // namespace Game
