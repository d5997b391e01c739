/*
 * Switches a vehicle panel's touch controls on when it opens and off when it closes. Input widgets
 * are enabled or disabled as components, while get-out and turn buttons are shown or hidden as
 * whole objects. The car panel searches its children at each switch; the others use their pointer
 * fields.
 */
#include "game/ui/VehicleControlPanels.h"

namespace Game {

namespace {
void SetActive(const engine::Ptr<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}
template <class T>
void SetOn(const engine::Ptr<T>& widget, bool on) {
    if (T* w = widget.get()) w->SetEnabled(on);
}
}  // namespace

void ShowLater(engine::Behaviour& owner, const engine::Ptr<engine::GameObject>& button, float delay) {
    // The pointer is captured by copy and tested when the call runs, so a button destroyed during
    // the delay is skipped.
    owner.Invoke([button] { SetActive(button, true); }, delay);
}

void CarControlPanel::SetSticks(bool on) {
    for (Joystick* stick : GetComponentsInChildren<Joystick>(true)) stick->SetEnabled(on);
    for (JoyPad* pad : GetComponentsInChildren<JoyPad>(true)) pad->SetEnabled(on);
}

void CarControlPanel::OnOpen() { SetSticks(true); }
void CarControlPanel::OnClose() { SetSticks(false); }

void BikeControlPanel::SetControls(bool on) {
    for (const auto& stick : Joysticks) SetOn(stick, on);
    SetOn(ButtonManager, on);
}

void BikeControlPanel::OnOpen() {
    SetControls(true);
    ShowLater(*this, GetOutButton, GetInAnimationLength);
}

void BikeControlPanel::OnClose() {
    SetControls(false);
    SetActive(GetOutButton, false);
}

void HelicopterControlPanel::OnOpen() {
    SetOn(AimJoystick, false);
    // A button still visible goes away first, then returns after GetOutButtonDelay, 5 s.
    SetActive(GetOutButton, false);
    SetOn(RotatePad, true);
    SetOn(MoveJoystick, true);
    ShowLater(*this, GetOutButton, GetOutButtonDelay);
}

void HelicopterControlPanel::OnClose() {
    SetOn(AimJoystick, false);
    SetActive(GetOutButton, false);
    SetOn(RotatePad, false);
    SetOn(MoveJoystick, false);
}

void MechControlPanel::OnOpen() {
    // Aiming starts off; opening enables just the pad and the move stick.
    SetOn(AimJoystick, false);
    SetOn(RotatePad, true);
    SetOn(MoveJoystick, true);
    ShowLater(*this, GetOutButton, GetInAnimationLength);
}

void MechControlPanel::OnClose() {
    SetOn(AimJoystick, false);
    SetOn(RotatePad, false);
    SetOn(MoveJoystick, false);
    SetActive(GetOutButton, false);
}

void MechControlPanel::EnableToSideRotationButtons() {
    // Each side is tested separately, so an unset button does not stop the other.
    SetActive(RotateLeft, true);
    SetActive(RotateRight, true);
}

}  // namespace Game
