#pragma once
// Holds the current player body and its companions.
//
// Built so far: the current body. The scene body's set-up, the line-of-sight checks and the body
// swap come with the player's death and respawn.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/player/Player.h"

namespace Game {
namespace Players {

class PlayerManager : public engine::Behaviour {
public:
    // The current body.
    engine::Ptr<Players::Player> Player;

    // The body swap of the player changers: to a body made from the template, and back to the
    // scene body. The swap comes with the player's death and respawn; until then the scene body
    // stays.
    void SwitchPlayer(const engine::Template*) {}
    void ResetPlayer() {}

    // The registered manager, else the first in the loaded scenes, else null.
    static PlayerManager* Instance() { return instance.Get(); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PlayerManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Players
}  // namespace Game
