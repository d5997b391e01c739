#pragma once
// The scene's hub for the player's use of vehicles; other parts ask it for the player.
//
// Built so far: the player query. Vehicle entry and exit come with the vehicles.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/player/PlayerManager.h"

namespace Game {
namespace Players {

class PlayerInteractionsManager : public engine::Behaviour {
public:
    // The registered hub, else the first in the loaded scenes, else null.
    static PlayerInteractionsManager* Instance() { return instance.Get(); }

    // The player manager's current player; null without one.
    Players::Player* Player() const {
        auto* manager = PlayerManager::Instance();
        return manager ? manager->Player.get() : nullptr;
    }

    // Whether the player drives a vehicle; no vehicle can be entered yet.
    bool IsDrivingAVehicle() const { return false; }

    // The current player whether or not the scene has a hub: null when there is no player.
    static Players::Player* CurrentPlayer() {
        auto* manager = PlayerManager::Instance();
        return manager ? manager->Player.get() : nullptr;
    }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PlayerInteractionsManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Players
}  // namespace Game
