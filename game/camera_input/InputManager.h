#pragma once
// Typed input slots. Once per rendered frame (first thing in the camera manager's frame) the
// active preset turns the named virtual axes and buttons into one slot per InputType; the player
// body, the camera modes and the vehicles read the slots. A slot holds a value only for the frame
// in which the preset wrote it; a reader that finds it not written gets the default it asked for.

#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/camera_input/CameraInstance.h"

namespace Game {

// Its value is also the slot index.
enum class InputType : int {
    Pan = 0,
    Zoom = 1,
    Rotate = 2,
    Move = 3,
    Reset = 4,
    Aim = 5,
    Fire = 6,
    Crouch = 7,
    Walk = 8,
    Sprint = 9,
    Jump = 10,
    Die = 11,
    WaypointPos = 12,
    ShootRope = 13,
    MeleeArm = 14,
    MeleeFoot = 15,
    Fly = 16,
    Action = 17,
    InputLast = 18,  // end marker; owns a slot nothing writes
};
inline constexpr int InputSlotCount = 19;

enum class InputGroup : int { CameraMove = 0, Character = 1, All = 2, None = 3 };

enum class InputPreset : int { ThirdPerson = 0, RTS = 1, RPG = 2, Orbit = 3, FPS = 4, Custom = 5 };

constexpr auto EnumTableOf(InputType) {
    return engine::MakeEnumTable<InputType>("Game.InputType", {
        {"Pan", InputType::Pan}, {"Zoom", InputType::Zoom}, {"Rotate", InputType::Rotate},
        {"Move", InputType::Move}, {"Reset", InputType::Reset}, {"Aim", InputType::Aim},
        {"Fire", InputType::Fire}, {"Crouch", InputType::Crouch}, {"Walk", InputType::Walk},
        {"Sprint", InputType::Sprint}, {"Jump", InputType::Jump}, {"Die", InputType::Die},
        {"WaypointPos", InputType::WaypointPos}, {"ShootRope", InputType::ShootRope},
        {"MeleeArm", InputType::MeleeArm}, {"MeleeFoot", InputType::MeleeFoot}, {"Fly", InputType::Fly},
        {"Action", InputType::Action}, {"InputLast", InputType::InputLast},
    });
}
constexpr auto EnumTableOf(InputGroup) {
    return engine::MakeEnumTable<InputGroup>("Game.InputGroup", {
        {"CameraMove", InputGroup::CameraMove}, {"Character", InputGroup::Character},
        {"All", InputGroup::All}, {"None", InputGroup::None},
    });
}
constexpr auto EnumTableOf(InputPreset) {
    return engine::MakeEnumTable<InputPreset>("Game.InputPreset", {
        {"ThirdPerson", InputPreset::ThirdPerson}, {"RTS", InputPreset::RTS}, {"RPG", InputPreset::RPG},
        {"Orbit", InputPreset::Orbit}, {"FPS", InputPreset::FPS}, {"Custom", InputPreset::Custom},
    });
}

// A slot's boxed value: nothing, a bool, a number, a 2-D vector or a 3-D point.
using InputValue = std::variant<std::monostate, bool, float, engine::Vector2, engine::Vector3>;

// One slot.
class Input {
public:
    bool Valid = false;
    InputType Type = InputType::Pan;
    InputValue Value;
    bool Enabled = true;
};

// Weighted moving average of 2-D samples, newest first; the oldest kept sample does not count.
class InputFilter {
public:
    InputFilter(int samples, float weightCoef);
    void AddSample(const engine::Vector2& sample);
    engine::Vector2 GetValue() const { return value; }
    const std::vector<engine::Vector2>& GetSamples() const { return samples; }
    // Every sample and the value become v.
    void Reset(const engine::Vector2& v);

private:
    engine::Vector2 value{0, 0};
    std::vector<engine::Vector2> samples;
    float weightCoef;
    int numSamples;
};

// The same filter over 3-D points.
class PositionFilter {
public:
    PositionFilter(int samples, float weightCoef);
    void AddSample(const engine::Vector3& sample);
    engine::Vector3 GetValue() const { return value; }
    const std::vector<engine::Vector3>& GetSamples() const { return samples; }
    void Reset(const engine::Vector3& v);

private:
    engine::Vector3 value{0, 0, 0};
    std::vector<engine::Vector3> samples;
    float weightCoef;
    int numSamples;
};

using InputSlots = std::array<Input, InputSlotCount>;

// A preset: turns the virtual input into slot values. Lives beside the input manager.
class GameInput : public engine::Behaviour {
public:
    bool ResetInputArray = true;

    virtual InputPreset PresetType() const = 0;
    // Writes this frame's values.
    virtual void UpdateInput(InputSlots& slots) = 0;

    // Stores the value and marks the slot written, unless the slot is disabled.
    static void SetInput(InputSlots& slots, InputType type, InputValue value);
    // Kit presets' waypoint picking; the game never asks.
    static bool FindWaypointPosition(const engine::Vector2& screenPos, engine::Vector3& pos);

protected:
    void Awake() override;

    InputFilter mouseFilter{10, 0.5f};
    InputFilter padFilter{10, 0.6f};
    float doubleClickTimeout = 0;
};

// The game's preset.
class ThirdPersonInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::ThirdPerson; }
    void UpdateInput(InputSlots& slots) override;
};

class InputManager : public engine::Behaviour {
public:
    bool FilterInput = true;
    Game::InputPreset InputPreset = Game::InputPreset::ThirdPerson;
    bool MobileInput = false;
    bool IsValid = false;
    static constexpr float DoubleClickTimeout = 0.25f;

    // The scene's manager: the registered one, else one on a child of the rig root, else a new
    // child "CameraInput" of the rig root.
    static InputManager* Instance() { return instance.Get(); }
    // The registered one only (never made).
    static InputManager* Registered() { return instance.Registered(); }

    Input& GetInput(InputType type) { return slots[static_cast<int>(type)]; }
    // The slot's value when written this frame (and of that kind), else the default.
    template <class T>
    T GetInput(InputType type, T defaultValue) const {
        const Input& slot = slots[static_cast<int>(type)];
        if (!slot.Valid) return defaultValue;
        if (const T* v = std::get_if<T>(&slot.Value)) return *v;
        return defaultValue;
    }
    void SetInputPreset(Game::InputPreset preset);
    InputSlots& GetInputArray() { return slots; }
    GameInput* GetInputPresetCurrent() const { return current.get(); }
    void EnableInputGroup(InputGroup group, bool status);
    void ResetInputArray();
    // The per-frame refill.
    void GameUpdate();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<InputManager> instance{{.missing = engine::WhenMissing::Create,
                                                                  .objectName = "CameraInput",
                                                                  .parentRoot = Kit::CameraInstance::RootName}};
    InputSlots slots;
    std::vector<engine::Ptr<GameInput>> presets;
    engine::Ptr<GameInput> current;
};

// The kit presets' source: the platform's named input, or the kit's touch controls.
class InputWrapper {
public:
    static inline bool Mobile = false;
    static float GetAxis(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    static float GetZoom(const std::string& name);
    static float GetRotation(const std::string& name);
    static engine::Vector2 GetPan(const std::string& name);
};

}  // namespace Game
