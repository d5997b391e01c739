#pragma once
// The camera kit's object operations (activation, visibility, colliders, destruction, the
// centroid), its assert and the cursor calls.

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"

namespace Game::Kit {

using engine::Vector3;

// Object operations of the kit; a missing object is ignored (or reads false).
class ObjectOps {
public:
    // False: logs "Assert! " + message and asks for a pause of the running game.
    static void Assert(bool condition, const std::string& message);
    static void Log(const std::string& text);
    static void ClearLog() {}
    static bool IsActive(const engine::GameObject* obj);
    static void SetActive(engine::GameObject* obj, bool status);
    static void SetActiveRecursively(engine::GameObject* obj, bool status);
    static void SetVisible(engine::GameObject* obj, bool status, bool includeInactive);
    static void EnableCollider(engine::GameObject* obj, bool status);
    static void Destroy(engine::GameObject* obj, bool allowDestroyingAssets = false);
    static Vector3 GetCentroid(const engine::GameObject* obj);
    // The pause an assert asks for; the development tools may read and clear it.
    static bool& pauseRequested();
};

// The same object operations, and the cursor calls.
class Compatibility : public ObjectOps {
public:
    static void SetCursorVisible(bool status);
    static void LockCursor(bool) {}
    static bool IsCursorLocked();
};

}  // namespace Game::Kit
