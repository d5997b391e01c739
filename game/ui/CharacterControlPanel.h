#pragma once
// The character's control sets: a move stick, a look pad and an aim pad. Opening one switches the
// aim pad off (it comes on while the aim pad is held, LookControlsSwitcher) and the look pad and
// move stick on; closing switches all three off.

#include "game/ui/ControlPanel.h"
#include "game/ui/JoyPad.h"
#include "game/ui/Joystick.h"
#include "game/ui/TouchPad.h"

namespace Game {

// The three widgets and their open and close rule, shared by the character panels.
struct CharacterWidgets {
    engine::Ptr<JoyPad> AimJoystick;
    engine::Ptr<TouchPad> RotatePad;
    engine::Ptr<Joystick> MoveJoystick;

    void Open();
    void Close();
};

// A sub-panel of the character's SubPanelsController (on foot, flying).
class SubCharacterPanel : public SubPanel {
public:
    engine::Ptr<JoyPad> AimJoystick;
    engine::Ptr<TouchPad> RotatePad;
    engine::Ptr<Joystick> MoveJoystick;

    void OnOpen() override;
    void OnClose() override;

private:
    CharacterWidgets Widgets() const { return {AimJoystick, RotatePad, MoveJoystick}; }
};

// The on-foot set as a panel of its own.
class CharacterControlPanel : public ControlPanel {
public:
    engine::Ptr<JoyPad> AimJoystick;
    engine::Ptr<TouchPad> RotatePad;
    engine::Ptr<Joystick> MoveJoystick;

    void OnOpen() override;
    void OnClose() override;

private:
    CharacterWidgets Widgets() const { return {AimJoystick, RotatePad, MoveJoystick}; }
};

// The flight set as a panel of its own.
class CharacterFlyControlPanel : public CharacterControlPanel {};

}  // namespace Game
