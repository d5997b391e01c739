#pragma once
// The survival zone mode's match manager. A scene without one is the normal game: nothing hears
// the zone's reports on the event sink and the player body starts where it stands.
//
// Built so far: the counters that the damage model and the entity registry report to (through
// the sink), and the player's respawn option that the player body reads at its start (through
// the sink's match rules). Every manager listens, but only the one Instance() gives answers and
// counts, so a second manager stays as idle as it always was.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/GameEvents.h"

namespace Game {
namespace Missions {

class ZoneManager : public engine::Behaviour, public IEvent, public IMatchRules {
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
    // A spawn point's bot went back to its pool (the match's bot list comes with the zone mode).
    void ReturnedToPool(Damage::HitEntity* bot) { (void)bot; }

    // ---- the sink's reports and the rules the player body reads
    void PlayerKillEnemyEvent() override {
        if (Current()) PlayerKillEnemy();
    }
    void BotKilledBySomethingEvent() override {
        if (Current()) BotKilledBySomething();
    }
    void PlayerHitEnemyEvent(float damage) override {
        if (Current()) PlayerHitEnemy(damage);
    }
    void PlayerDeathSequenceEvent() override {
        if (Current()) UpdateStatPanel();
    }
    void BotReturnedToPoolEvent(Damage::HitEntity* bot) override {
        if (Current()) ReturnedToPool(bot);
    }
    bool PlayerRespawnsAtRandom() const override {
        return Current() && PlayerRespawn == PlayerRespawnOptions::Random;
    }

protected:
    void Awake() override {
        instance.Register(this);
        GameEvents::Sink().Add(this, this);
        GameEvents::Sink().AddRules(this, this);
    }
    void OnDestroy() override {
        GameEvents::Sink().Remove(this);
        GameEvents::Sink().RemoveRules(this);
        instance.Unregister(this);
    }

private:
    bool Current() const { return Instance() == this; }

    static inline engine::SceneSingleton<ZoneManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Missions
}  // namespace Game
