#include "game/camera_input/CursorLocking.h"

#include "engine/input/Input.h"
#include "game/camera_input/KitObjects.h"

namespace Game::Kit {

// --- CursorLocking ---

void CursorLocking::Lock() {
    Compatibility::SetCursorVisible(false);
    if (auto* c = instance.Registered()) c->LockCursor = true;
}

void CursorLocking::Unlock() {
    Compatibility::SetCursorVisible(true);
    if (auto* c = instance.Registered()) c->LockCursor = false;
}

void CursorLocking::Update() {
    if (LockCursor) {
        Lock();
    } else {
        Unlock();
    }
    IsLocked = Compatibility::IsCursorLocked();
    if (LockKey != engine::KeyCode::None && engine::Input::GetKeyDown(LockKey)) Lock();
    if (UnlockKey != engine::KeyCode::None && engine::Input::GetKeyDown(UnlockKey)) Unlock();
    if (!Compatibility::IsCursorLocked()) Compatibility::SetCursorVisible(true);
}

}  // namespace Game::Kit
