/*
 * Development helpers drawn with immediate-mode GUI or run from inspector buttons. The inspector
 * gathers the items that components offer, redraws them on each GUI pass and turns a button press
 * into a message sent by method name. The frame-rate label, test movers, collider gizmo, skin
 * windows and transform copier are independent of each other and share no state; the gizmo and the
 * copier also offer inspector items. The inspector and the frame-rate label do nothing outside
 * development builds.
 */
#include "game/core/DebugTools.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Collider.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"
#include "game/core/InGameLogManager.h"

namespace Game {

// ---------------------------------------------------------------- inspector

void DevInspector::Press(engine::Component& target, const std::string& method) {
    // The method travels as text, so it has to match an entry in the target's ENGINE_MESSAGES
    // table.
    target.SendMessage(method, {}, engine::SendMessageOptions::RequireReceiver);
}

void DevInspector::Update() {
    if (engine::AppInfo::IsDevelopmentBuild() && engine::Input::GetKeyDown(Key)) Shown = !Shown;
}

void DevInspector::OnGUI() {
    if (!Shown || !engine::AppInfo::IsDevelopmentBuild()) return;
    // The window callback takes this list by reference, so it has to run before OnGUI returns. The
    // component is kept beside its items because a button needs it as the message target.
    std::vector<std::pair<engine::Component*, std::vector<InspectorItem>>> shown;
    for (auto* behaviour : engine::FindObjectsOfType<engine::Behaviour>())
        if (auto* inspected = dynamic_cast<IInspected*>(behaviour)) shown.emplace_back(behaviour, inspected->InspectorItems());
    engine::GUI::Window(
        0x5eed, engine::Rect(10, 10, 420, 520),
        [&](int) {
            engine::GUILayout::BeginArea(engine::Rect(6, 24, 408, 490));
            scroll = engine::GUILayout::BeginScrollView(scroll, 480);
            for (auto& [component, items] : shown) {
                engine::GUILayout::Label(component->gameObject()->name());
                for (const InspectorItem& item : items) {
                    switch (item.kind) {
                        case InspectorItem::Kind::Separator: engine::GUILayout::Box(item.separator.Title); break;
                        case InspectorItem::Kind::ShowOnly:
                            // An item without a Value function still shows its name, followed by
                            // an empty value.
                            engine::GUILayout::Label(item.showOnly.Name + ": " + (item.showOnly.Value ? item.showOnly.Value() : ""));
                            break;
                        case InspectorItem::Kind::Button:
                            if (engine::GUILayout::Button(item.button.MethodName, item.button.Width)) Press(*component, item.button.MethodName);
                            break;
                    }
                }
            }
            engine::GUILayout::EndScrollView();
            engine::GUILayout::EndArea();
        },
        "Inspector");
}

// ---------------------------------------------------------------- small tools

void ClearPrefsButton::Click() { engine::Prefs::DeleteAll(); }

void DebugController::Update() {
    if (!engine::AppInfo::IsDevelopmentBuild()) return;
    ++frames;
    // Unscaled time keeps the rate true while the game is slowed or paused.
    gathered += engine::Time::unscaledDeltaTime();
    // The rate is an average over a little more than a second, not a per-frame reading: 61 frames
    // in 1.02 s give 59.8, drawn as 60. Until the first such stretch ends, fps stays 0.
    if (gathered > 1) {
        fps = static_cast<float>(frames) / gathered;
        frames = 0;
        gathered = 0;
    }
}

std::string DebugController::Text() const {
    if (!AdvancedMode) return engine::Format("{0:0.}", fps);
    return engine::Format("{0:0.} fps \n XInput: {1:0.00} \n YInput: {2:0.00} \nScreen: {3:0}x{4:0} DPI: {5:0}", fps,
                          engine::VirtualInput::GetAxis("Horizontal"), engine::VirtualInput::GetAxis("Vertical"),
                          static_cast<float>(engine::AppInfo::ScreenWidth()), static_cast<float>(engine::AppInfo::ScreenHeight()),
                          engine::AppInfo::ScreenDpi());
}

void DebugController::OnGUI() {
    if (!engine::AppInfo::IsDevelopmentBuild()) return;
    // One text row is a fiftieth of the screen height: on a 1080-pixel screen h is 21.6, and the
    // advanced label's box is 108 high.
    const float h = static_cast<float>(engine::AppInfo::ScreenHeight()) / 50.0f;
    engine::GUIStyle style;
    style.fontSize = 45;
    style.normal.textColor = engine::Color::green();
    engine::GUI::Label(engine::Rect(0, 0, static_cast<float>(engine::AppInfo::ScreenWidth()), h * (AdvancedMode ? 5 : 1)), Text(), style);
}

void TestUI::ToggleFirst() {
    if (auto* t = First.get()) t->gameObject()->SetActive(!t->gameObject()->activeSelf());
}

void TestUI::Update() {
    if (work) {
        timer += engine::Time::deltaTime();
        if (timer >= 1) {
            // Subtracting keeps the remainder, so 1.03 leaves 0.03 and the pace does not drift.
            // After a 3 s frame the backlog is worked off at one message per frame.
            timer -= 1;
            if (auto* log = InGameLogManager::Instance()) log->RegisterNewMessage(MessageType::Gems, "geeeeems");
        }
    }
    if (spin) {
        if (auto* a = First.get()) a->Rotate({0, 0, 15});
        if (auto* b = Second.get()) b->Rotate({0, 0, 10});
    }
}

void PlayerController::Update() {
    const engine::Vector3 input(engine::VirtualInput::GetAxis("Horizontal"), 0, engine::VirtualInput::GetAxis("Vertical"));
    // Without input there is no direction to look in, so the facing is kept and the step is zeroed
    // for LastStep to report standing still.
    if (engine::Vec3::Magnitude(input) < 1e-4f) {
        step = engine::Vector3(0);
        return;
    }
    const engine::Quaternion target = engine::Quat::LookRotation(input);
    // The turn is capped per frame: at turnSpeed 360 a 0.02 s frame turns at most 7.2 degrees. The
    // step is taken from the facing after this turn, so it follows the actual heading, not the
    // input.
    transform()->SetRotation(engine::Quat::RotateTowards(transform()->rotation(), target, turnSpeed * engine::Time::deltaTime()));
    // The step is computed for whoever reads it; the mover never moves itself.
    step = transform()->forward() * (speed * engine::Time::deltaTime());
}

void ColliderValueGizmo::Draw() {
    // Clearing first keeps one gizmo at a time, and also leaves none behind when the collider is
    // missing.
    Clear();
    auto* collider = GetComponent<engine::Collider>();
    if (!collider) {
        engine::Debug::LogError("ColliderValueGizmo: no collider on " + gameObject()->name());
        return;
    }
    const engine::Bounds b = collider->bounds();
    engine::GameObject* cube = engine::Primitives::Create(engine::PrimitiveType::Cube, "ColliderGizmo");
    // The cube is for show only; its own collider goes at once so that it takes no part in
    // physics.
    if (auto* c = cube->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);
    cube->transform()->SetParent(transform());
    // Position and rotation are set in world space after parenting, so the parent's own transform
    // does not shift them. The bounds are aligned to the world axes, hence the identity rotation.
    cube->transform()->SetPosition(b.center);
    cube->transform()->SetRotation(engine::Quat::Identity());
    const engine::Vector3 parentScale = transform()->lossyScale();
    // Dividing by the parent's scale cancels what the child inherits: bounds 4 wide under a parent
    // scaled by 2 need a local scale of 2.
    cube->transform()->SetLocalScale({b.size().x / parentScale.x, b.size().y / parentScale.y, b.size().z / parentScale.z});
    if (auto* r = cube->GetComponent<engine::MeshRenderer>())
        if (auto m = r->material()) m->SetColor(GizmoColor);
    gizmo = cube;
}

void ColliderValueGizmo::Clear() {
    if (auto* g = gizmo.get()) engine::Destroy(g);
    // The handle is dropped right away, so the inspector reads "no" whenever the engine gets round
    // to removing the object.
    gizmo.reset();
}

std::vector<InspectorItem> ColliderValueGizmo::InspectorItems() const {
    return {InspectorItem::Separator("Collider gizmo"), InspectorItem::ShowOnly("Shown", [this] { return gizmo ? "yes" : "no"; }),
            InspectorItem::Button("Draw"), InspectorItem::Button("Clear")};
}

void SkinTest::OnGUI() {
    // Each window needs its own id, here 100 to 103, and the returned rectangle is stored back
    // because that is how a drag persists to the next pass. The fourth window repeats "Skin 1", as
    // 3 % 3 + 1 is 1.
    for (int i = 0; i < 4; ++i)
        Windows[i] = engine::GUI::Window(
            100 + i, Windows[i],
            [i](int) {
                engine::GUI::Label(engine::Rect(10, 30, 200, 20), "Skin " + std::to_string(i % 3 + 1));
                engine::GUI::Button(engine::Rect(10, 60, 200, 30), "Button");
                engine::GUI::DragWindow();
            },
            "Window " + std::to_string(i + 1));
}

namespace Tools {

void TransformTweaker::Copy() {
    engine::Transform* from = TargetTransform.get();
    engine::Transform* to = ChangeableTransform.get();
    if (!from || !to) {
        engine::Debug::LogError("Not set target transform or changable transform");
        return;
    }
    if (!Position && !Rotation && !Scale) {
        engine::Debug::LogError("At least one option should be selected in 'what to copy'");
        return;
    }
    // A depth of 0 copies the one pair and stops; Depth 1 adds the direct children, 2 the
    // grandchildren.
    CopyOne(*from, *to, Recursive ? Depth : 0);
}

// Copies a parent before its children. In world mode this order matters: moving the parent
// afterwards would carry the already placed children away with it.
void TransformTweaker::CopyOne(engine::Transform& from, engine::Transform& to, int depth) const {
    if (Position) {
        if (World) to.SetPosition(from.position());
        else to.SetLocalPosition(from.localPosition());
    }
    if (Rotation) {
        if (World) to.SetRotation(from.rotation());
        else to.SetLocalRotation(from.localRotation());
    }
    // Scale is copied as local even when World is set.
    if (Scale) to.SetLocalScale(from.localScale());
    if (depth <= 0) return;
    for (int i = 0; i < from.childCount(); ++i) {
        engine::Transform* child = from.GetChild(i);
        // Children are paired by name, so their order may differ between the two trees. A child
        // without a partner is skipped together with everything below it.
        engine::Transform* match = child ? to.Find(child->gameObject()->name()) : nullptr;
        if (match) CopyOne(*child, *match, depth - 1);
    }
}

std::vector<InspectorItem> TransformTweaker::InspectorItems() const {
    return {InspectorItem::Separator("What to copy"),
            InspectorItem::ShowOnly("Target", [this] { return TargetTransform ? TargetTransform->gameObject()->name() : "none"; }),
            InspectorItem::ShowOnly("Changeable", [this] { return ChangeableTransform ? ChangeableTransform->gameObject()->name() : "none"; }),
            InspectorItem::Button("Copy")};
}

}  // namespace Tools

}  // namespace Game
