/*
 * Switches the controls of two panels together with the panels themselves: opening one enables its
 * pads and closing it disables them, and each link is tested first, so a panel with a control left
 * unassigned still works. The drop ship's jump-out button is also switched as a whole object, at
 * once or after a delay.
 */
#include "game/ui/ParachuteControlPanel.h"

namespace Game {

void ParachuteControlPanel::OnOpen() {
    if (RotatePad) RotatePad->SetEnabled(true);
    if (MoveJoystick) MoveJoystick->SetEnabled(true);
}

void ParachuteControlPanel::OnClose() {
    if (RotatePad) RotatePad->SetEnabled(false);
    if (MoveJoystick) MoveJoystick->SetEnabled(false);
}

void DropShipControlPanel::OnOpen() {
    SetComponentActiveStatus(true);
    if (GetOutButton) GetOutButton->SetActive(true);
}

void DropShipControlPanel::OnClose() {
    SetComponentActiveStatus(false);
    if (GetOutButton) GetOutButton->SetActive(false);
}

void DropShipControlPanel::SetComponentActiveStatus(bool on) {
    if (RotatePad) RotatePad->SetEnabled(on);
}

void DropShipControlPanel::DefferedGetOutButtonActivate() {
    engine::GameObject* button = GetOutButton.get();
    if (!button) return;
    button->SetActive(false);
    // The delayed call keeps a handle and asks it again when it runs, so a button that is gone by
    // then is skipped.
    engine::Ptr<engine::GameObject> later(button);
    Invoke(
        [later] {
            if (engine::GameObject* b = later.get()) b->SetActive(true);
        },
        GetOutButtonDelay);
}

}  // namespace Game
