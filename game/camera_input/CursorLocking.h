#pragma once
// The camera kit's cursor lock.

#include "engine/input/InputState.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game::Kit {

// The kit's cursor lock: each frame applies the wish, then the lock and unlock keys.
class CursorLocking : public engine::Behaviour {
public:
    bool LockCursor = false;
    engine::KeyCode LockKey = engine::KeyCode::None;
    engine::KeyCode UnlockKey = engine::KeyCode::None;
    // The platform's lock, refreshed each frame.
    static inline bool IsLocked = false;

    static CursorLocking* Instance() { return instance.Get(); }
    static void Lock();
    static void Unlock();

protected:
    void Awake() override { instance.Register(this); }
    void Update() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<CursorLocking> instance{{engine::WhenMissing::ReturnNull}};
};

}  // namespace Game::Kit
