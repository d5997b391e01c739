#pragma once
// Scene settings every part may read, above all the global switch for debug output.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class GameManager : public engine::Behaviour {
public:
    // Gates debug output everywhere. Nothing sets it, so it stays off.
    static inline bool ShowDebugs = false;

    // Game variant flag, set in the scene: chooses what dying combat NPCs and bots drop.
    bool IsOstrivanGame = false;

    // The registered manager, or the first one in the loaded scenes when none registered; null
    // when there is none.
    static GameManager* Instance() { return instance.Get(); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<GameManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Game
