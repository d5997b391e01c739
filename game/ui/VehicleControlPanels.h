#pragma once
// The control panels of the vehicles. The get-out button of the bike, tank, mech and helicopter
// panels comes some time after the panel opens (the get-in animation); closing the panel hides it
// but does not cancel that deferred call.
//
// The tank, helicopter and mech panels are scene singletons (their guns and the mech find them):
// each registers when created, and asking for one that is not there throws its fixed text.

#include <vector>

#include "engine/scene/Singleton.h"
#include "engine/ui/Graphic.h"
#include "game/core/HudNotices.h"
#include "game/ui/ControlButtonManager.h"
#include "game/ui/ControlPanel.h"
#include "game/ui/JoyPad.h"
#include "game/ui/Joystick.h"
#include "game/ui/TouchPad.h"

namespace Game {

// The vehicle guns fill the panel's reload indicator through the HUD notices.
inline void ListenToReloadFill(engine::Behaviour* panel, VehicleType kind, const engine::Ptr<engine::Image>& indicator) {
    HudNotices::Get().VehicleReloadFill.AddBound(panel, [kind, &indicator](VehicleType of, float fill) {
        if (engine::Image* image = indicator.get(); image && of == kind) image->SetFillAmount(fill);
    });
}

// Every Joystick and JoyPad among its children (inactive ones included) on while open.
class CarControlPanel : public ControlPanel {
public:
    void OnOpen() override;
    void OnClose() override;

private:
    void SetSticks(bool on);
};

// Sticks and an axis button; the get-out button GetInAnimationLength seconds after opening.
class BikeControlPanel : public ControlPanel {
public:
    std::vector<engine::Ptr<Joystick>> Joysticks;
    engine::Ptr<ControlButtonManager> ButtonManager;
    engine::Ptr<engine::GameObject> GetOutButton;
    float GetInAnimationLength = 0;  // seconds

    void OnOpen() override;
    void OnClose() override;

protected:
    void SetControls(bool on);
};

class TankControlPanel : public BikeControlPanel {
public:
    engine::Ptr<engine::Image> ReloadIndicator;  // filled by the tank gun

    static TankControlPanel* Instance() { return instance.Get(); }

protected:
    void Awake() override {
        instance.Register(this);
        ListenToReloadFill(this, VehicleType::Tank, ReloadIndicator);
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<TankControlPanel> instance;
};

class HelicopterControlPanel : public ControlPanel {
public:
    static constexpr float GetOutButtonDelay = 5;  // seconds after opening

    engine::Ptr<JoyPad> AimJoystick;
    engine::Ptr<TouchPad> RotatePad;
    engine::Ptr<Joystick> MoveJoystick;
    engine::Ptr<engine::Image> ReloadIndicator;  // filled by the helicopter's guns
    engine::Ptr<engine::GameObject> GetOutButton;

    static HelicopterControlPanel* Instance() { return instance.Get(); }

    void OnOpen() override;
    void OnClose() override;

protected:
    void Awake() override {
        instance.Register(this);
        ListenToReloadFill(this, VehicleType::Copter, ReloadIndicator);
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<HelicopterControlPanel> instance;
};

class MechControlPanel : public ControlPanel {
public:
    engine::Ptr<JoyPad> AimJoystick;
    engine::Ptr<TouchPad> RotatePad;
    engine::Ptr<Joystick> MoveJoystick;
    engine::Ptr<engine::Image> ReloadIndicator;
    engine::Ptr<engine::GameObject> GetOutButton;
    engine::Ptr<engine::GameObject> RotateRight;  // the mech's "TurnRight" button
    engine::Ptr<engine::GameObject> RotateLeft;   // the mech's "TurnLeft" button
    float GetInAnimationLength = 0;

    static MechControlPanel* Instance() { return instance.Get(); }

    void OnOpen() override;
    void OnClose() override;
    // Shows the side-rotation buttons (the panel never hides them).
    void EnableToSideRotationButtons();

protected:
    void Awake() override {
        instance.Register(this);
        ListenToReloadFill(this, VehicleType::Mech, ReloadIndicator);
        HudNotices::Get().MechSideButtonsShown.AddBound(this, [this] { EnableToSideRotationButtons(); });
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<MechControlPanel> instance;
};

// Shows a get-out button after a delay in game time; the call survives the panel being closed.
void ShowLater(engine::Behaviour& owner, const engine::Ptr<engine::GameObject>& button, float delay);

}  // namespace Game
