/*
 * Switches scene objects, their renderers and colliders on or off, destroys them, and finds their
 * centre. The calls act directly on the object passed in; the only state kept here is the pause
 * flag that a failed assert raises. The cursor calls forward to the engine's input.
 */
#include "game/camera_input/KitObjects.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace Game::Kit {

using engine::GameObject;

// --- ObjectOps / Compatibility ---

bool& ObjectOps::pauseRequested() {
    // One flag for the whole program, handed out by reference so that a reader can also clear it.
    static bool requested = false;
    return requested;
}

void ObjectOps::Assert(bool condition, const std::string& message) {
    if (condition) return;
    engine::Debug::LogError("Assert! {0}", message);
    pauseRequested() = true;
}

void ObjectOps::Log(const std::string& text) { engine::Debug::Log(text); }

bool ObjectOps::IsActive(const GameObject* obj) { return obj && obj->activeSelf(); }

void ObjectOps::SetActive(GameObject* obj, bool status) {
    if (obj) obj->SetActive(status);
}

void ObjectOps::SetActiveRecursively(GameObject* obj, bool status) {
    if (!obj) return;
    // Children are switched before their parent, from a list fetched before any state changes.
    std::vector<engine::Transform*> children = obj->transform()->children();
    for (auto* child : children) SetActiveRecursively(child->gameObject(), status);
    obj->SetActive(status);
}

void ObjectOps::SetVisible(GameObject* obj, bool status, bool includeInactive) {
    if (!obj) return;
    for (auto* r : obj->GetComponentsInChildren<engine::MeshRenderer>(includeInactive)) r->SetEnabled(status);
    for (auto* r : obj->GetComponentsInChildren<engine::SkinnedMeshRenderer>(includeInactive)) r->SetEnabled(status);
}

void ObjectOps::EnableCollider(GameObject* obj, bool status) {
    if (!obj) return;
    for (auto* c : obj->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(status);
}

void ObjectOps::Destroy(GameObject* obj, bool) {
    if (!obj) return;
    // DestroyImmediate is reserved for calls made outside a running frame.
    if (engine::World::Current().inFrame()) {
        engine::Destroy(obj);
    } else {
        engine::DestroyImmediate(obj);
    }
}

Vector3 ObjectOps::GetCentroid(const GameObject* obj) {
    auto meshes = obj->GetComponentsInChildren<engine::MeshRenderer>();
    if (!meshes.empty()) {
        Vector3 sum(0);
        for (auto* r : meshes) sum += r->bounds().center;
        // A plain mean, not weighted by size: centres at x = 0 and x = 4 give 2, however large
        // either mesh is.
        return sum / static_cast<float>(meshes.size());
    }
    // Reached only without plain meshes; the object's own position is the last resort.
    if (auto* skinned = obj->GetComponentInChildren<engine::SkinnedMeshRenderer>()) return skinned->bounds().center;
    return obj->transform()->position();
}

void Compatibility::SetCursorVisible(bool status) { engine::Input::SetCursorVisible(status); }

bool Compatibility::IsCursorLocked() { return engine::Input::cursorLockState() == engine::CursorLockMode::Locked; }

}  // namespace Game::Kit
