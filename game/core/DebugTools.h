#pragma once
// Development aids that ship with the game but take no part in play: they act only through their
// own buttons, keys and inspector actions, and nothing in the game calls them.
//
// Editor actions are plain methods in the component's ENGINE_MESSAGES table; a component lists
// what the development inspector shows of it (InspectorItems: separators, read-only values and
// buttons naming those methods). The inspector (DevInspector, F9 in development builds) draws
// every such component of the loaded scenes in one window.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/scene/SceneAll.h"

namespace engine {
class Mesh;
class Material;
}  // namespace engine

namespace Game {

// ---------------------------------------------------------------- inspector attributes

// A titled separator line.
struct SeparatorAttribute {
    std::string Title;
};
// A field shown, not edited.
struct ShowOnlyAttribute {
    std::string Name;
    std::function<std::string()> Value;
};
// A button calling a method of the component's ENGINE_MESSAGES table by name.
struct InspectorButtonAttribute {
    std::string MethodName;
    float Width = 180;
};
// Marks a method as callable from native code. There is no native side here: it is a marker
// only, and nothing reads or calls through it.
struct MonoPInvokeCallbackAttribute {};

struct InspectorItem {
    enum class Kind { Separator, ShowOnly, Button } kind = Kind::Separator;
    SeparatorAttribute separator;
    ShowOnlyAttribute showOnly;
    InspectorButtonAttribute button;

    static InspectorItem Separator(std::string title) {
        InspectorItem i;
        i.separator.Title = std::move(title);
        return i;
    }
    static InspectorItem ShowOnly(std::string name, std::function<std::string()> value) {
        InspectorItem i;
        i.kind = Kind::ShowOnly;
        i.showOnly = {std::move(name), std::move(value)};
        return i;
    }
    static InspectorItem Button(std::string method, float width = 180) {
        InspectorItem i;
        i.kind = Kind::Button;
        i.button = {std::move(method), width};
        return i;
    }
};

// A component with inspector items.
class IInspected {
public:
    virtual ~IInspected() = default;
    virtual std::vector<InspectorItem> InspectorItems() const = 0;
};

// The development inspector window: F9 shows and hides it (development builds only). Buttons
// send their method name to the component (engine/scene/Messages.h).
class DevInspector : public engine::Behaviour {
public:
    bool Shown = false;
    engine::KeyCode Key = engine::KeyCode::F9;

    // Presses the button of `method` on `target` as a click in the window does.
    static void Press(engine::Component& target, const std::string& method);

protected:
    void Update() override;
    void OnGUI() override;

private:
    engine::Vector2 scroll{0, 0};
};

// ---------------------------------------------------------------- tools

// Erases every key of the preference store: the profile and the raw keys alike.
class ClearPrefsButton : public engine::Behaviour {
public:
    void Click();
    ENGINE_MESSAGES(engine::Behaviour, {"Click", &ClearPrefsButton::Click})
};

// The frame-rate label across the top of the screen (development builds only), over real time.
class DebugController : public engine::Behaviour {
public:
    bool AdvancedMode = false;

    float Fps() const { return fps; }
    // The label as drawn.
    std::string Text() const;

protected:
    void Update() override;
    void OnGUI() override;

private:
    int frames = 0;
    float gathered = 0;
    float fps = 0;
};

// Log and UI test: a "geeeeems" message each second while `work` is set; two spinning elements.
class TestUI : public engine::Behaviour {
public:
    bool work = false;
    bool spin = false;
    engine::Ptr<engine::Transform> First, Second;

    void ToggleWork() { work = !work; }
    void ToggleSpin() { spin = !spin; }
    void ToggleFirst();
    ENGINE_MESSAGES(engine::Behaviour, {"ToggleWork", &TestUI::ToggleWork}, {"ToggleSpin", &TestUI::ToggleSpin},
                    {"ToggleFirst", &TestUI::ToggleFirst})

protected:
    void Update() override;

private:
    float timer = 0;
};

// A test mover: turns toward the "Horizontal"/"Vertical" input and computes a step it never takes.
class PlayerController : public engine::Behaviour {
public:
    float turnSpeed = 360;
    float speed = 10;
    engine::Vector3 LastStep() const { return step; }

protected:
    void Update() override;

private:
    engine::Vector3 step{0};
};

// Shows a mesh at a box or mesh collider's bounds in a colour (white by default): a child
// "ColliderGizmo" with a cube renderer sized to the bounds.
class ColliderValueGizmo : public engine::Behaviour, public IInspected {
public:
    engine::Color GizmoColor = engine::Color::white();
    void Draw();
    void Clear();
    ENGINE_MESSAGES(engine::Behaviour, {"Draw", &ColliderValueGizmo::Draw}, {"Clear", &ColliderValueGizmo::Clear})
    std::vector<InspectorItem> InspectorItems() const override;

private:
    engine::Ptr<engine::GameObject> gizmo;
};

// Three GUI skins in four draggable windows; a demonstration with no game use.
class SkinTest : public engine::Behaviour {
public:
    engine::Rect Windows[4] = {{20, 20, 220, 140}, {260, 20, 220, 140}, {500, 20, 220, 140}, {740, 20, 220, 140}};

protected:
    void OnGUI() override;
};

// An empty component.
class Namespace : public engine::Behaviour {};

namespace Tools {

// Copies position, rotation and/or scale (world or local) from TargetTransform to
// ChangeableTransform, and with Recursive down the children of the same name to Depth.
class TransformTweaker : public engine::Behaviour, public IInspected {
public:
    engine::Ptr<engine::Transform> TargetTransform;
    engine::Ptr<engine::Transform> ChangeableTransform;
    bool Position = true, Rotation = false, Scale = false;
    bool World = true;
    bool Recursive = false;
    int Depth = 1;

    void Copy();
    ENGINE_MESSAGES(engine::Behaviour, {"Copy", &TransformTweaker::Copy})
    std::vector<InspectorItem> InspectorItems() const override;

private:
    void CopyOne(engine::Transform& from, engine::Transform& to, int depth) const;
};

}  // namespace Tools

}  // namespace Game
