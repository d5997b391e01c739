#include "game/camera_input/CursorLocking.h"

#include "engine/input/Input.h"
#include "game/camera_input/KitObjects.h"

namespace Game::Kit {

// --- CursorLocking ---

void CursorLocking::Lock() {
    engine::Input::SetCursorLockState(engine::CursorLockMode::Locked);
    Compatibility::SetCursorVisible(false);
    IsLocked = true;
    if (auto* c = instance.Registered()) c->LockCursor = true;
}

void CursorLocking::Unlock() {
    engine::Input::SetCursorLockState(engine::CursorLockMode::None);
    Compatibility::SetCursorVisible(true);
    IsLocked = false;
    if (auto* c = instance.Registered()) c->LockCursor = false;
}

void CursorLocking::Update() {
    // The standing wish only shows or hides the pointer: the capture itself changes by Lock and
    // Unlock (the keys, the demo menus), so a rig that never asked leaves the desktop capture alone.
    Compatibility::SetCursorVisible(!LockCursor);
    IsLocked = Compatibility::IsCursorLocked();
    if (LockKey != engine::KeyCode::None && engine::Input::GetKeyDown(LockKey)) Lock();
    if (UnlockKey != engine::KeyCode::None && engine::Input::GetKeyDown(UnlockKey)) Unlock();
    if (!Compatibility::IsCursorLocked()) Compatibility::SetCursorVisible(true);
}

}  // namespace Game::Kit
