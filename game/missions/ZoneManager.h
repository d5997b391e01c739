#pragma once
// The survival zone mode's match manager. A scene without one is the normal game, and every
// caller tests Instance() for null.
//
// Built so far: the counters that the damage model and the entity registry report to, and the
// player's respawn option that the player body reads at its start.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Missions {

class ZoneManager : public engine::Behaviour {
public:
    enum class PlayerRespawnOptions { Classic = 0, Random = 1, AirDrop = 2 };

    // How the player enters the match.
    PlayerRespawnOptions PlayerRespawn = PlayerRespawnOptions::Classic;
    int AlivePlayers = 100;
    int killedByPlayer = 0;
    int playerPoints = 0;

    // The registered manager, else the first in the loaded scenes, else null.
    static ZoneManager* Instance() { return instance.Get(); }

    void PlayerKillEnemy() {
        killedByPlayer += 1;
        playerPoints += 100;
        AlivePlayers -= 1;
    }
    void BotKilledBySomething() { AlivePlayers -= 1; }
    // The match's statistics panel (the player's death shows it).
    void UpdateStatPanel() {}
    // Whole tens of the damage (integer division).
    void PlayerHitEnemy(float damage) { playerPoints += static_cast<int>(damage) / 10; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<ZoneManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Missions
}  // namespace Game
