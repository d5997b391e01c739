#pragma once
// The game's door to the named virtual axes and buttons that the on-screen widgets write (the
// engine's VirtualInput registry), the names themselves, and the one way to change the visible
// HUD control panel.

#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/EnumTable.h"
#include "game/core/VehicleType.h"

namespace Game {

// HUD control-panel kinds.
enum class ControlsType : int {
    None = 0,
    Any = 1,
    Character = 2,
    OnFoot = 3,
    OnFly = 4,
    Car = 5,
    Tank = 6,
    Moto = 7,
    Bike = 8,
    Boat = 9,
    Copter = 10,
    Plane = 11,
    Mech = 12,
    DropShip = 13,
    Parachute = 14,
};

constexpr auto EnumTableOf(ControlsType) {
    return engine::MakeEnumTable<ControlsType>("Game.ControlsType", {
        {"None", ControlsType::None}, {"Any", ControlsType::Any}, {"Character", ControlsType::Character},
        {"OnFoot", ControlsType::OnFoot}, {"OnFly", ControlsType::OnFly}, {"Car", ControlsType::Car},
        {"Tank", ControlsType::Tank}, {"Moto", ControlsType::Moto}, {"Bike", ControlsType::Bike},
        {"Boat", ControlsType::Boat}, {"Copter", ControlsType::Copter}, {"Plane", ControlsType::Plane},
        {"Mech", ControlsType::Mech}, {"DropShip", ControlsType::DropShip},
        {"Parachute", ControlsType::Parachute},
    });
}

// The virtual input names: the contract between the widgets that write a name and the code that
// reads it.
namespace InputNames {
inline constexpr const char* Horizontal = "Horizontal";
inline constexpr const char* Vertical = "Vertical";
inline constexpr const char* HorizontalR = "Horizontal_R";
inline constexpr const char* VerticalR = "Vertical_R";
inline constexpr const char* MouseX = "Mouse X";
inline constexpr const char* MouseY = "Mouse Y";
inline constexpr const char* Lean = "Lean";
inline constexpr const char* VerticalHeli = "Vertical_Heli";
inline constexpr const char* Radio = "Radio";
inline constexpr const char* HorizontalMap = "Horizontal_Map";
inline constexpr const char* VerticalMap = "Vertical_Map";
inline constexpr const char* MapZoom = "MapZoom";
inline constexpr const char* Reset = "Reset";
inline constexpr const char* Aim = "Aim";
inline constexpr const char* Fire = "Fire";
inline constexpr const char* Fire2 = "Fire2";
inline constexpr const char* Crouch = "Crouch";
inline constexpr const char* Walk = "Walk";
inline constexpr const char* Sprint = "Sprint";
inline constexpr const char* ShootRope = "ShootRope";
inline constexpr const char* Fly = "Fly";
inline constexpr const char* Action = "Action";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* Jab = "Jab";
inline constexpr const char* Cross = "Cross";
inline constexpr const char* TurnRight = "TurnRight";
inline constexpr const char* TurnLeft = "TurnLeft";
inline constexpr const char* SuperKick = "SuperKick";
}  // namespace InputNames

// The HUD side the panel switches drive: a shown control panel, and the control-panel manager
// with the menu panel manager of its object. The HUD installs its manager with
// Controls::SetPanelManagerLookup; without one the switches change nothing.
class IControlPanel {
public:
    virtual ~IControlPanel() = default;
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
    // A sub-panel controller: its number of sub-panels (others: 0), its current index, and the
    // switch of one sub-panel to another (hide the current with its OnClose, show the other with
    // its OnOpen, store the index).
    virtual int SubPanelCount() const { return 0; }
    virtual int CurrentSubPanel() const { return 0; }
    virtual void ShowSubPanel(int) {}
};

class IControlPanelManager {
public:
    virtual ~IControlPanelManager() = default;
    // The panel of a kind, or null.
    virtual IControlPanel* GetPanel(ControlsType type) = 0;
    virtual IControlPanel* ShownPanel() = 0;
    virtual void SetShownPanel(IControlPanel* panel) = 0;
    // Opens the panel's animated view through the menu panel manager of the manager's object.
    virtual void OpenPanelView(IControlPanel* panel) = 0;
};

class Controls {
public:
    static float GetAxis(std::string_view axeName);
    static bool GetButton(std::string_view btnName);
    static bool GetButtonDown(std::string_view btnName);
    static bool GetButtonUp(std::string_view btnName);

    static void SetControlsByType(ControlsType controlsType);
    // Car, Motorbike, Bicycle, Tank, Copter and Mech have panels; other kinds change nothing.
    static void SetControlsByVehicle(VehicleType vehicleType);
    static void SetControlsSubPanel(ControlsType controlsType, int index);

    // How the switches find the HUD's control-panel manager (null while there is none).
    static void SetPanelManagerLookup(std::function<IControlPanelManager*()> lookup);

private:
    static IControlPanelManager* PanelManager();
};

}  // namespace Game
