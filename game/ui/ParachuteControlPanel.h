#pragma once
// The parachute's controls (a look pad and a move stick), and the drop ship's (a look pad and the
// jump-out button). Both are scene singletons with fixed texts for a missing instance.

#include "engine/scene/Singleton.h"
#include "game/ui/ControlPanel.h"
#include "game/ui/Joystick.h"
#include "game/ui/TouchPad.h"

namespace Game {

class ParachuteControlPanel : public ControlPanel {
public:
    engine::Ptr<TouchPad> RotatePad;
    engine::Ptr<Joystick> MoveJoystick;

    static ParachuteControlPanel* Instance() { return instance.Get(); }

    void OnOpen() override;
    void OnClose() override;

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<ParachuteControlPanel> instance{{.missingText = "Parachute Panel is not initialized"}};
};

class DropShipControlPanel : public ControlPanel {
public:
    // How long after DefferedGetOutButtonActivate the jump-out button shows (seconds).
    static constexpr float GetOutButtonDelay = 1;

    engine::Ptr<TouchPad> RotatePad;
    engine::Ptr<engine::GameObject> GetOutButton;

    static DropShipControlPanel* Instance() { return instance.Get(); }

    void OnOpen() override;
    void OnClose() override;
    // Switches the look pad on or off.
    void SetComponentActiveStatus(bool on);
    // Hides the jump-out button and shows it GetOutButtonDelay seconds later, as the copter's
    // panel does after its opening, so a press meant for something else cannot drop the player.
    void DefferedGetOutButtonActivate();

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<DropShipControlPanel> instance{{.missingText = "DropShip Panel is not initialized"}};
};

}  // namespace Game
