#pragma once
// The camera kit's input presets besides the game's: first person, orbit, strategy, role-play
// and one driven from outside. They fill the same slots from the kit's source (the platform's
// named input on the desktop, the kit's touch controls on a device) and a few raw keys and mouse
// buttons. Only the kit's demo scenes put them beside the input manager.

#include "engine/base/Math.h"
#include "game/camera_input/InputManager.h"

namespace Game {

enum class MousePanRotDirection : int { Horizontal_R = 1, Horizontal_L = -1, Vertical_U = 2, Vertical_D = -2 };
enum class MoveMethod : int { Waypoint = 0, Stick = 1 };

constexpr auto EnumTableOf(MousePanRotDirection) {
    using T = MousePanRotDirection;
    return engine::MakeEnumTable<T>("Game.MousePanRotDirection", {
        {"Horizontal_R", T::Horizontal_R}, {"Horizontal_L", T::Horizontal_L},
        {"Vertical_U", T::Vertical_U}, {"Vertical_D", T::Vertical_D},
    });
}
constexpr auto EnumTableOf(MoveMethod) {
    return engine::MakeEnumTable<MoveMethod>("Game.MoveMethod", {{"Waypoint", MoveMethod::Waypoint}, {"Stick", MoveMethod::Stick}});
}

class FPSInput : public GameInput {
public:
    bool AlwaysAim = false;
    InputPreset PresetType() const override { return InputPreset::FPS; }
    void UpdateInput(InputSlots& slots) override;
};

class OrbitInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::Orbit; }
    void UpdateInput(InputSlots& slots) override;

private:
    // The unscaled time of the last first click of mouse 2, so a pause does not stop the clock.
    float lastClick = -1e9f;
    bool panHeld = false;
};

class RTSInput : public GameInput {
public:
    MousePanRotDirection MouseRotateDirection = MousePanRotDirection::Horizontal_R;
    InputPreset PresetType() const override { return InputPreset::RTS; }
    void UpdateInput(InputSlots& slots) override;

protected:
    float panTimeout = 0;
};

class RPGInput : public GameInput {
public:
    MousePanRotDirection MouseRotateDirection = MousePanRotDirection::Horizontal_R;
    MoveMethod MoveOption = MoveMethod::Waypoint;
    InputPreset PresetType() const override { return InputPreset::RPG; }
    void UpdateInput(InputSlots& slots) override;
};

// Written from outside (menus, scripts): each operation stores its value straight into the
// manager's slot, disabled or not; a value stays until it is overwritten.
class CustomInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::Custom; }
    void UpdateInput(InputSlots&) override {}

    void OnPan(const engine::Vector2& v) { Write(InputType::Pan, v); }
    void OnZoom(float v) { Write(InputType::Zoom, v); }
    void OnRotate(const engine::Vector2& v) { Write(InputType::Rotate, v); }
    void OnMove(const engine::Vector2& v) { Write(InputType::Move, v); }
    void OnAim(bool v) { Write(InputType::Aim, v); }
    void OnFire(bool v) { Write(InputType::Fire, v); }
    void OnCrouch(bool v) { Write(InputType::Crouch, v); }
    void OnWalk(bool v) { Write(InputType::Walk, v); }
    void OnSprint(bool v) { Write(InputType::Sprint, v); }
    void OnJump(bool v) { Write(InputType::Jump, v); }
    void OnDie(bool v) { Write(InputType::Die, v); }
    void OnWaypoint(const engine::Vector2& screen);

protected:
    void Awake() override;

private:
    static void Write(InputType type, InputValue value);
};

}  // namespace Game
