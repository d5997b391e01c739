/*
 * Forwards axis and button reads to the engine's virtual input and switches the visible HUD panel.
 * The switches reach the HUD through an installed lookup function and return early while it is
 * empty or yields null. The vehicle and sub-panel switches both go through SetControlsByType,
 * which closes the old panel, opens the new one and then records it as shown.
 */
#include "game/camera_input/Controls.h"

#include "engine/input/VirtualInput.h"

namespace Game {

namespace {
std::function<IControlPanelManager*()>& Lookup() {
    static std::function<IControlPanelManager*()> lookup;
    return lookup;
}
}  // namespace

float Controls::GetAxis(std::string_view axeName) { return engine::VirtualInput::GetAxis(axeName); }
bool Controls::GetButton(std::string_view btnName) { return engine::VirtualInput::GetButton(btnName); }
bool Controls::GetButtonDown(std::string_view btnName) { return engine::VirtualInput::GetButtonDown(btnName); }
bool Controls::GetButtonUp(std::string_view btnName) { return engine::VirtualInput::GetButtonUp(btnName); }

void Controls::SetPanelManagerLookup(std::function<IControlPanelManager*()> lookup) { Lookup() = std::move(lookup); }

// The lookup is asked on every call and its result is not kept, so a replaced manager is picked up
// at once.
IControlPanelManager* Controls::PanelManager() { return Lookup() ? Lookup()() : nullptr; }

void Controls::SetControlsByType(ControlsType controlsType) {
    IControlPanelManager* manager = PanelManager();
    if (!manager) return;
    IControlPanel* panel = manager->GetPanel(controlsType);
    IControlPanel* shown = manager->ShownPanel();
    // A kind without a panel leaves the current one open, and repeating the shown kind runs no
    // OnClose or OnOpen.
    if (!panel || panel == shown) return;
    if (shown) shown->OnClose();
    manager->OpenPanelView(panel);
    panel->OnOpen();
    manager->SetShownPanel(panel);
}

void Controls::SetControlsByVehicle(VehicleType vehicleType) {
    switch (vehicleType) {
        case VehicleType::Car: SetControlsByType(ControlsType::Car); break;
        case VehicleType::Motorbike: SetControlsByType(ControlsType::Moto); break;
        case VehicleType::Bicycle: SetControlsByType(ControlsType::Bike); break;
        case VehicleType::Tank: SetControlsByType(ControlsType::Tank); break;
        case VehicleType::Copter: SetControlsByType(ControlsType::Copter); break;
        case VehicleType::Mech: SetControlsByType(ControlsType::Mech); break;
        default: break;  // boats, planes and the catch-all kinds have no panel of their own
    }
}

void Controls::SetControlsSubPanel(ControlsType controlsType, int index) {
    SetControlsByType(controlsType);
    IControlPanelManager* manager = PanelManager();
    if (!manager) return;
    IControlPanel* shown = manager->ShownPanel();
    if (!shown) return;
    int count = shown->SubPanelCount();
    if (count <= 0) return;
    // With 3 sub-panels, indices 0 to 2 are accepted; -1, 3 or the current index changes nothing.
    if (shown->CurrentSubPanel() != index && index >= 0 && index < count) shown->ShowSubPanel(index);
}

}  // namespace Game
