#pragma once
// The camera kit's own touch controls: screen rectangles that read raw touches (or the mouse
// standing in for them) and offer a stick, a camera panel, buttons, a pinch zoom, a two-finger
// turn and a pan by name. Only the kit's presets read them, through InputWrapper's touch branch;
// a host made on demand holds none, so the game's own play never meets them.
//
// Positions are pixels from the bottom left, as the platform reports touches; a control's
// Position and Size are fractions of the screen. Layouts are JSON texts under
// "Config/MobileLayouts/" (a map of entries keyed by their index); a layout that is missing, not
// JSON, or names an unknown kind or texture logs one error and changes nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/InputState.h"
#include "engine/platform/EnumTable.h"
#include "engine/platform/Json.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/camera_input/CameraInstance.h"
#include "game/camera_input/InputManager.h"

namespace Game {

enum class ControlType : int { None = 0, Stick = 1, CameraPanel = 2, Button = 3, Zoom = 4, Rotate = 5, Pan = 6 };
enum class ControlSide : int { Left = 0, Right = 1, Arbitrary = 2 };
enum class TouchStatus : int { Invalid = 0, Start = 1, Stationary = 2, Moving = 3, End = 4 };

constexpr auto EnumTableOf(ControlType) {
    using T = ControlType;
    return engine::MakeEnumTable<T>("Game.ControlType", {{"None", T::None}, {"Stick", T::Stick}, {"CameraPanel", T::CameraPanel},
                                                           {"Button", T::Button}, {"Zoom", T::Zoom}, {"Rotate", T::Rotate}, {"Pan", T::Pan}});
}
constexpr auto EnumTableOf(ControlSide) {
    using T = ControlSide;
    return engine::MakeEnumTable<T>("Game.ControlSide", {{"Left", T::Left}, {"Right", T::Right}, {"Arbitrary", T::Arbitrary}});
}

// One finger as the controls see it: a real touch of that finger id, else the mouse (finger 0,
// and finger 1 while the simulation key is held, mirrored about the screen's centre so a drag
// pinches and turns).
class SimTouch {
public:
    int FingerId = 0;
    engine::Vector2 Position{0, 0};
    engine::Vector2 StartPosition{0, 0};
    TouchStatus Status = TouchStatus::Invalid;
    int TapCount = 0;
    float DeltaTime = 0;
    engine::Vector2 DeltaPosition{0, 0};
    float TapTimeWindow = 0.3f;
    float PressTime = 0;
    float MoveThreshold = 0.5f;
    static inline engine::KeyCode SimulationKey = engine::KeyCode::LeftAlt;

    bool Active() const { return Status == TouchStatus::Start || Status == TouchStatus::Stationary || Status == TouchStatus::Moving; }
    // This frame's state from the devices.
    void Scan(float dt);

private:
    void Press(const engine::Vector2& at);
    void Hold(const engine::Vector2& at, float dt);
    void Lift();

    engine::Vector2 lastPosition{0, 0};
    float tapTimeout = 0;
    bool lastMouse = false;
};

class TouchProcessor {
public:
    explicit TouchProcessor(int count);
    void Scan(float dt);
    int Count() const { return static_cast<int>(touches.size()); }
    SimTouch& Touch(int i) { return touches[static_cast<std::size_t>(i)]; }
    int ActiveCount() const;

private:
    std::vector<SimTouch> touches;
};

class MobileControls;

class BaseControl : public engine::Behaviour {
public:
    engine::Vector2 Position{0, 0};
    engine::Vector2 Size{0.2f, 0.2f};
    bool PreserveTextureRatio = true;
    ControlSide Side = ControlSide::Arbitrary;
    InputGroup DisableInputGroup = InputGroup::None;
    int TouchIndex = -1;
    int TouchIndexAux = -1;
    std::string InputKey0;
    std::string InputKey1;
    bool HideGUI = false;
    int Priority = 1;
    float OperationTimer = 0;
    bool Active = true;
    bool Operating = false;
    int Operations = 0;

    virtual ControlType Type() const = 0;
    virtual void Init(TouchProcessor* processor) { touches = processor; }
    virtual void SerializeJSON(engine::Json& out) const;
    // False (and a message) when an entry cannot be taken.
    virtual bool DeserializeJSON(const engine::Json& in, std::string& error);
    virtual void GameUpdate();
    virtual void Draw();
    virtual engine::Vector2 GetInputAxis() const { return engine::Vector2(0); }
    virtual bool AbortUpdateOtherControls() const { return false; }
    virtual void DetectTouches();
    virtual void OnTouchDown();
    virtual void OnTouchUp();

    // The control's rectangle in pixels from the bottom left.
    engine::Rect ScreenRect() const;

protected:
    SimTouch* Held(int index) const;
    bool OnSide(const engine::Vector2& p) const;
    // Draws `texture` (or a plain box without one) over the rectangle.
    void DrawBox(const engine::Rect& bottomLeft, const std::shared_ptr<engine::Texture2D>& texture, const std::string& label) const;

    TouchProcessor* touches = nullptr;
};

// The kinds, by the names their layouts give them.
namespace Kit {

class Button : public BaseControl {
public:
    enum class ButtonState : int { Pressed = 0, Begin = 1, End = 2, None = 3 };
    bool Toggle = false;
    bool HoldDrag = false;
    bool InvalidateOnDrag = false;
    float HoldTimeout = 0;
    std::string TextureDefault;
    std::string TexturePressed;
    ButtonState State = ButtonState::None;

    ControlType Type() const override { return ControlType::Button; }
    void SerializeJSON(engine::Json& out) const override;
    bool DeserializeJSON(const engine::Json& in, std::string& error) override;
    void GameUpdate() override;
    void Draw() override;
    bool IsPressed() const { return pressed; }

private:
    bool pressed = false;
    bool startTouch = false;
    engine::Vector2 start{0, 0};
    std::shared_ptr<engine::Texture2D> defaultTexture, pressedTexture;
};

class Stick : public BaseControl {
public:
    float CircleSize = 200;  // pixels
    float HitSize = 80;
    std::string MoveControlsCircle;
    std::string MoveControlsHit;
    float Sensitivity = 1;

    ControlType Type() const override { return ControlType::Stick; }
    void SerializeJSON(engine::Json& out) const override;
    bool DeserializeJSON(const engine::Json& in, std::string& error) override;
    void GameUpdate() override;
    void Draw() override;
    engine::Vector2 GetInputAxis() const override { return input; }

private:
    bool pressed = false;
    engine::Vector2 input{0, 0};
    std::shared_ptr<engine::Texture2D> circleTexture, hitTexture;
};

class CameraPanel : public BaseControl {
public:
    engine::Vector2 Sensitivity{0.5f, 0.5f};

    ControlType Type() const override { return ControlType::CameraPanel; }
    void SerializeJSON(engine::Json& out) const override;
    bool DeserializeJSON(const engine::Json& in, std::string& error) override;
    void GameUpdate() override;
    void Draw() override {}
    engine::Vector2 GetInputAxis() const override { return input; }

private:
    InputFilter cameraFilter{10, 0.5f};
    engine::Vector2 input{0, 0};
};

// What two fingers that both started inside the rectangle do.
class TwoFingerControl : public BaseControl {
protected:
    // The two fingers, or false.
    bool Fingers(SimTouch*& a, SimTouch*& b);
};

class Zoom : public TwoFingerControl {
public:
    float ZoomDelta = 0;
    float Sensitivity = 1;
    bool ReverseZoom = false;

    ControlType Type() const override { return ControlType::Zoom; }
    void SerializeJSON(engine::Json& out) const override;
    bool DeserializeJSON(const engine::Json& in, std::string& error) override;
    void GameUpdate() override;

private:
    float lastDistance = -1;
};

class Rotate : public TwoFingerControl {
public:
    float RotateAngle = 0;
    float Sensitivity = 1;

    ControlType Type() const override { return ControlType::Rotate; }
    void SerializeJSON(engine::Json& out) const override;
    bool DeserializeJSON(const engine::Json& in, std::string& error) override;
    void GameUpdate() override;

private:
    engine::Vector2 lastVector{0, 0};
    bool hasLast = false;
};

class Pan : public BaseControl {
public:
    engine::Vector2 PanPosition{0, 0};
    float Sensitivity = 1;
    bool DoublePan = true;

    ControlType Type() const override { return ControlType::Pan; }
    void SerializeJSON(engine::Json& out) const override;
    bool DeserializeJSON(const engine::Json& in, std::string& error) override;
    void GameUpdate() override;

private:
    engine::Vector2 offset{0, 0};
    engine::Vector2 start0{0, 0}, start1{0, 0};
    float negTimeout = 0;
};

}  // namespace Kit

class MobileControls : public engine::Behaviour {
public:
    enum class Layout : int { Empty = 0, FPS = 1, Orbit = 2, RPG = 3, RTS = 4, ThirdPerson = 5 };
    enum class ControlPriority : int { Pan = 0, ZoomRotate = 1 };

    ControlPriority controlPriority = ControlPriority::Pan;
    int LeftPanelIndex = -1;
    int RightPanelIndex = -1;
    bool isPanning = false;

    // The registered one, else one on the rig root or under it, else a new child "MobileControls".
    static MobileControls* Instance() { return instance.Get(); }
    static MobileControls* Registered() { return instance.Registered(); }

    // The controls on the host's object, by Priority, then in the order they were added.
    std::vector<BaseControl*> GetControls() const;
    bool TryGetControl(const std::string& name, BaseControl*& control) const;

    float GetAxis(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    float GetZoom(const std::string& name) const;
    float GetRotation(const std::string& name) const;
    engine::Vector2 GetPan(const std::string& name);

    // Empty removes every control; the others read "Config/MobileLayouts/<name>Layout".
    bool LoadLayout(Layout layout);
    engine::Json Serialize() const;
    bool Deserialize(const engine::Json& entries);

    Kit::Button* CreateButton(const std::string& name);
    Kit::Zoom* CreateZoom(const std::string& name);
    Kit::Rotate* CreateRotation(const std::string& name);
    Kit::Pan* CreatePan(const std::string& name);
    BaseControl* CreateMasterControl(const std::string& axis0, const std::string& axis1, ControlType type, ControlSide side);
    void RemoveMasterControl(ControlSide side);
    void RemoveControl(BaseControl* control);

    TouchProcessor& Processor() { return processor; }

protected:
    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    template <class C>
    C* Add(const std::string& name);
    void InitControls();

    static inline engine::SceneSingleton<MobileControls> instance{
        {.missing = engine::WhenMissing::Create, .parentRoot = Kit::CameraInstance::RootName}};
    TouchProcessor processor{2};
    bool needInit = true;
};

constexpr auto EnumTableOf(MobileControls::Layout) {
    using T = MobileControls::Layout;
    return engine::MakeEnumTable<T>("Game.MobileControls+Layout", {{"Empty", T::Empty}, {"FPS", T::FPS}, {"Orbit", T::Orbit},
                                                                     {"RPG", T::RPG}, {"RTS", T::RTS}, {"ThirdPerson", T::ThirdPerson}});
}

}  // namespace Game
