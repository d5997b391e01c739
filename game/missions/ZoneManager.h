#pragma once
// The survival zone mode's match manager. A scene without one is the normal game: nothing hears
// the zone's reports on the event sink and the player body starts where it stands.
//
// The match: the player enters (from the drop ship, or placed), waits `PauseAtStart` seconds
// after landing, then the safe circle switches on and the match clock runs from 0. Once a second
// bots spawn from the bot spots around the player and virtual rivals die elsewhere, both more
// often as the clock runs; every death of one of the match's bots lowers the count of players
// alive. At four or fewer the player wins; the player's death ends the match too. Either way the
// result is reckoned once, shown on the dead panel, and the scene starts afresh after the wipe.
//
// Every manager listens on the sink, but only the one Instance() gives answers and counts, so a
// second manager stays idle.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/UIAll.h"
#include "game/core/GameEvents.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
class ManualRespawnerBot;
namespace Players {
class Player;
}
namespace Missions {

class Zone;

// The match's result on the dead panel.
class ResultPanel : public engine::Behaviour {
public:
    engine::Ptr<engine::Text> TitleText, RankText, KillText, RewardText, RankPointsText, KillPointsText, HitPointsText;
    std::string WinTitle, LoseTitle;  // kept for the panel's authoring; the texts below are fixed

    void SetResult(int Rank, int Kill, int Reward, int RankPoints, int KillPoints, int HitPoints);
};

class ZoneManager : public engine::Behaviour, public IEvent, public IMatchRules {
public:
    enum class PlayerRespawnOptions { Classic = 0, Random = 1, AirDrop = 2 };

    static constexpr const char* StartQuantityPlayersKey = "StartQuantityPlayers";
    static constexpr int DefaultStartQuantityPlayers = 100, MinStartQuantityPlayers = 50, MaxStartQuantityPlayers = 150;
    // The player wins at this many players alive or fewer.
    static constexpr int WinAlivePlayers = 4;
    // Around the player at the win: enemies sent back to their pools.
    static constexpr float WinCleanUpRadius = 100;
    static constexpr float WinWaitTime = 7;
    static constexpr float DropStartDistance = 800, DropEndDistance = 600;

    int AlivePlayers = 100;
    float ProbabilityOfSpawnMultiplier = 0.1f;
    float MaxProbabilityOfSpawn = 20;
    bool debug = false;
    float MinEnemySpawnDistance = 40;
    engine::Ptr<Missions::ResultPanel> ResultPanel;
    engine::Ptr<engine::Text> PlayerStat;
    engine::Ptr<engine::GameObject> RootCity;  // not read
    float BlackScreenLevel = 1;
    // The scene object carrying the drop ship.
    engine::Ptr<engine::GameObject> DropShip;
    // How the player enters the match.
    PlayerRespawnOptions PlayerRespawn = PlayerRespawnOptions::Classic;
    int MaxActiveBotQuantity = 5;
    float FadeSpeed = 0.01f;
    engine::Ptr<Missions::Zone> Zone;
    std::vector<engine::Ptr<ManualRespawnerBot>> BotRespawners;
    std::vector<engine::Ptr<engine::GameObject>> RessurectPoints;
    // The live bots of the match.
    std::vector<engine::Ptr<Damage::HitEntity>> HitEntities;
    float PauseAtStart = 15;
    // Negative while waiting, then the match's time.
    float SessionTime = 0;

    engine::Ptr<Players::Player> player;
    float probabilityOfEnemySpawn = 0, probabilityOfEnemyDeath = 0;
    int killedByPlayer = 0;
    int playerPoints = 0;
    std::map<int, std::vector<engine::Ptr<ManualRespawnerBot>>> objectsMap;
    bool gameEnd = false;
    int maxLevelOfBots = 0;

    // The registered manager, else the first in the loaded scenes, else null.
    static ZoneManager* Instance() { return instance.Get(); }

    // The start count of players (stored; 50 to 150).
    static int StartQuantityPlayers();
    static void SetStartQuantityPlayers(int quantity);

    void PlayerKillEnemy();
    void BotKilledBySomething();
    // Whole tens of the damage (integer division).
    void PlayerHitEnemy(float damage) { playerPoints += static_cast<int>(damage) / 10; }
    void ReturnedToPool(Damage::HitEntity* bot);
    // The result, reckoned once per match, on the result panel.
    void UpdateStatPanel();

    void Restart();
    void ReadyToDrop();
    void SpawnEnemy();
    void RandomEnemyDeath();
    void CheckHitEntities();
    void UpdateProbabilities();
    void RessurectPlayer();
    void UpdateObjects();
    void AddActiveRespawn() {}
    // The player has touched ground or water after the drop (the placed start: at once).
    bool Landed() const;
    // The win sequence started, or the player died.
    bool ResultReckoned() const { return resultReckoned; }

    // ---- the sink's reports and the rules the player body reads
    void PlayerKillEnemyEvent(Damage::HitEntity* victim) override;
    void BotKilledBySomethingEvent(Damage::HitEntity* victim) override;
    void PlayerHitEnemyEvent(float damage) override {
        if (Current() && !gameEnd) PlayerHitEnemy(damage);
    }
    void PlayerDeathSequenceEvent() override;
    void BotReturnedToPoolEvent(Damage::HitEntity* bot) override {
        if (Current()) ReturnedToPool(bot);
    }
    bool PlayerRespawnsAtRandom() const override {
        return Current() && PlayerRespawn == PlayerRespawnOptions::Random;
    }
    void MatchCombatants(std::vector<Damage::HitEntity*>& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool Current() const { return Instance() == this; }
    bool Listed(const Damage::HitEntity* bot) const;
    void SlowUpdate();
    void StartWin();
    engine::Coroutine WinSequence();

    std::optional<SlowUpdateProc> slowUpdateProc;
    bool warningShown = false;
    bool resultReckoned = false;

    static inline engine::SceneSingleton<ZoneManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

// Beside the manager: the editing aid that collects the bot spots anew.
class ZoneManagerHelper : public engine::Behaviour {
public:
    void UpdateObjects();
};

// The settings slider of the start count.
class StartQuantityEnemiesSlider : public engine::Behaviour {
public:
    static inline engine::Ptr<engine::Slider> QuantitySlider;

    // The slider shows the stored start count.
    static void UpdateValue();
    void ChangeQuantity(float q);

protected:
    void Awake() override;
    void Start() override { UpdateValue(); }
};

// A counter of players alive and the player's kills (nothing in the game calls it).
class AliveCounter : public engine::Behaviour {
public:
    engine::Ptr<engine::Text> countText;
    std::string text = "Alive ";
    int aliveNumber = 0;
    int playterKills = 0;

    static AliveCounter* Instance() { return instance.Get(); }
    void ChangeAliveCount(int n);
    void ChangePlayerKillsCount(int n);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Show();
    static inline engine::SceneSingleton<AliveCounter> instance{{.missing = engine::WhenMissing::Throw}};
};

}  // namespace Missions
}  // namespace Game
