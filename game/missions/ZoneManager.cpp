/*
 * Runs a survival match from the drop to the result. SessionTime drives it: the clock stands still
 * until the landing, opens the zone once it passes zero, and then sets the bots' levels and
 * chances. AlivePlayers counts the player and the opponents left, while HitEntities holds only the
 * bots that have a body, so an opponent can live and die as a mere number. Kill events and unseen
 * deaths lower AlivePlayers until Update starts the win; the player's death ends the match too,
 * and either way UpdateStatPanel reckons the result once.
 */
#include "game/missions/ZoneManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/time/Time.h"
#include "game/bridge/Constant.h"
#include "game/core/BaseProfile.h"
#include "game/core/HudNotices.h"
#include "game/core/LoadSceneController.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SectorManager.h"
#include "game/damage/HitEntity.h"
#include "game/entities/EntityManager.h"
#include "game/missions/DropShip.h"
#include "game/missions/Zone.h"
#include "game/npc_traffic/ManualRespawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"

namespace Game {
namespace Missions {

using engine::Vector3;

// ---------------------------------------------------------------- the result panel

void ResultPanel::SetResult(int Rank, int Kill, int Reward, int RankPoints, int KillPoints, int HitPoints) {
    auto set = [](const engine::Ptr<engine::Text>& text, const std::string& value) {
        if (auto* t = text.get()) t->SetText(value);
    };
    set(TitleText, LocalizedText(Rank == 1 ? "恭喜你获得胜利" : "下次好运"));
    set(RankText, LocalizedText("排行 #") + std::to_string(Rank));
    set(KillText, LocalizedText("击败 ") + std::to_string(Kill));
    set(RewardText, LocalizedText("奖励 ") + std::to_string(Reward) + " pts.");
    set(RankPointsText, LocalizedText("排名 ") + std::to_string(RankPoints) + " pts.");
    set(KillPointsText, LocalizedText("关键点 ") + std::to_string(KillPoints) + " pts.");
    set(HitPointsText, LocalizedText("打击点 ") + std::to_string(HitPoints) + " pts.");
    Constant::changeState(3);
}

// ---------------------------------------------------------------- the start count

int ZoneManager::StartQuantityPlayers() {
    // Held to the slider's range, as it is stored: a count from a damaged store would start a
    // match that never ends and overflow the rank points.
    return std::clamp(BaseProfile::ResolveValue<int>(StartQuantityPlayersKey, DefaultStartQuantityPlayers),
                      MinStartQuantityPlayers, MaxStartQuantityPlayers);
}

void ZoneManager::SetStartQuantityPlayers(int quantity) {
    BaseProfile::StoreValue(std::clamp(quantity, MinStartQuantityPlayers, MaxStartQuantityPlayers), StartQuantityPlayersKey);
    // The slider is set again from the stored value, so a count beyond the range shows as the
    // limit it was held to.
    StartQuantityEnemiesSlider::UpdateValue();
}

void StartQuantityEnemiesSlider::Awake() {
    if (auto* slider = GetComponent<engine::Slider>()) QuantitySlider = slider;
}

void StartQuantityEnemiesSlider::UpdateValue() {
    // A notifying set would run the slider's change listeners, and one that calls ChangeQuantity
    // would store the value and lead back here.
    if (auto* slider = QuantitySlider.get())
        slider->SetValueWithoutNotify(static_cast<float>(ZoneManager::StartQuantityPlayers()));
}

void StartQuantityEnemiesSlider::ChangeQuantity(float q) { ZoneManager::SetStartQuantityPlayers(static_cast<int>(q)); }

// ---------------------------------------------------------------- the alive counter

void AliveCounter::ChangeAliveCount(int n) {
    aliveNumber = n;
    Show();
}

void AliveCounter::ChangePlayerKillsCount(int n) {
    playterKills = n;
    Show();
}

void AliveCounter::Show() {
    if (auto* t = countText.get()) t->SetText(LocalizedText(text) + std::to_string(aliveNumber) + LocalizedText("   你击败了 ") + std::to_string(playterKills));
}

// ---------------------------------------------------------------- the helper

void ZoneManagerHelper::UpdateObjects() {
    if (auto* manager = GetComponent<ZoneManager>()) manager->UpdateObjects();
}

// ---------------------------------------------------------------- the manager

void ZoneManager::Awake() {
    instance.Register(this);
    GameEvents::Sink().Add(this, this);
    GameEvents::Sink().AddRules(this, this);
    UpdateObjects();
    if (!Zone) Zone = GetComponent<Missions::Zone>();
    player = Players::Player::Current();
    slowUpdateProc.emplace([this] { SlowUpdate(); }, 1);
    if (auto* deaths = Players::PlayerDieManager::Instance()) RessurectPoints = deaths->RessurectPoints;
    HitEntities.clear();
}

void ZoneManager::OnDestroy() {
    // Undoes the registrations made in Awake, so that game events and the singleton stop reaching
    // a manager that is being destroyed.
    GameEvents::Sink().Remove(this);
    GameEvents::Sink().RemoveRules(this);
    instance.Unregister(this);
}

void ZoneManager::UpdateObjects() {
    // Live entries keep their places, empty ones drop out, and spots of the scene not yet listed
    // go behind them. A second call therefore adds no spot twice.
    std::vector<engine::Ptr<ManualRespawnerBot>> result;
    for (const auto& r : BotRespawners)
        if (r) result.push_back(r);
    int added = 0, found = 0;
    for (ManualRespawnerBot* spot : engine::FindObjectsOfType<ManualRespawnerBot>(true)) {
        ++found;
        const bool listed = std::any_of(result.begin(), result.end(), [&](const auto& p) { return p.get() == spot; });
        if (listed) continue;
        result.emplace_back(spot);
        ++added;
    }
    BotRespawners = std::move(result);
    engine::Debug::Log("Added " + std::to_string(added) + "/" + std::to_string(found) + " Managing objects found. \nManaging objects: " +
                       std::to_string(BotRespawners.size()));
}

void ZoneManager::Start() {
    // The body may register after this manager woke.
    if (!player) player = Players::Player::Current();
    // Grouping by sector lets SpawnEnemy look only at the spots around the player. A spot's sector
    // is taken once, from where it stands now.
    if (SectorManager* sectors = SectorManager::Instance())
        for (const auto& spot : BotRespawners)
            if (spot) objectsMap[sectors->GetSector(spot->transform()->position())].push_back(spot);
    BotRespawners.clear();
    Restart();
}

void ZoneManager::Restart() {
    AlivePlayers = StartQuantityPlayers();
    killedByPlayer = playerPoints = 0;
    gameEnd = false;
    resultReckoned = false;
    if (auto* z = Zone.get()) z->Deactivate();
    // With the air drop the clock starts below zero and runs only after the landing, so the zone
    // opens PauseAtStart seconds after touchdown. Otherwise a positive pause puts the clock past
    // zero already, and the next Update opens the zone.
    if (PlayerRespawn == PlayerRespawnOptions::AirDrop) {
        ReadyToDrop();
        SessionTime = -PauseAtStart;
    } else {
        SessionTime = PauseAtStart;
    }
}

void ZoneManager::ReadyToDrop() {
    const float a = engine::Random::Range(0.0f, 2.0f) * engine::Mathf::PI;
    const Vector3 start(DropStartDistance * std::sin(a), 0, DropStartDistance * std::cos(a));
    // The end lies opposite the start, give or take 18 degrees, so the flight passes near the
    // world's origin. With a = 0 and no deviation it runs from (0, 0, DropStartDistance) to (0, 0,
    // -DropEndDistance).
    const float b = a + engine::Mathf::PI + engine::Random::Range(-0.1f, 0.1f) * engine::Mathf::PI;
    const Vector3 end(DropEndDistance * std::sin(b), 0, DropEndDistance * std::cos(b));
    if (engine::GameObject* go = DropShip.get())
        if (auto* ship = go->GetComponent<Missions::DropShip>()) ship->StartDropFlight(player.get(), start, end);
}

bool ZoneManager::Landed() const {
    if (engine::GameObject* go = DropShip.get())
        if (auto* ship = go->GetComponent<Missions::DropShip>()) return ship->Landed;
    // Without a ship the player starts on the ground where the scene placed him.
    return true;
}

void ZoneManager::FixedUpdate() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
    if (Landed()) SessionTime += engine::Time::fixedDeltaTime();
}

void ZoneManager::Update() {
    // Both flags are needed: gameEnd stops a second start while the win sequence runs, and
    // resultReckoned stops one after the sequence has cleared gameEnd at its end.
    if (AlivePlayers <= WinAlivePlayers && !gameEnd && !resultReckoned) StartWin();
    if (auto* stat = PlayerStat.get()) stat->SetText(LocalizedText("击败: ") + std::to_string(killedByPlayer) + LocalizedText("  存活: ") + std::to_string(AlivePlayers));
    if (SessionTime < 0) return;
    Missions::Zone* z = Zone.get();
    if (!z) return;
    // Entered once per match, as the zone is active afterwards. Setting the clock to 0 makes
    // SessionTime the zone's age, from which levels and chances are reckoned.
    if (SessionTime > 0 && !z->IsActive) {
        z->Activate();
        z->Restart();
        SessionTime = 0;
    }
    Players::Player* body = Players::Player::Current();
    if (!body) return;
    const bool inside = z->ArePointInCircle(body->transform()->position());
    // warningShown remembers the last state, so each notice goes out once per crossing and not
    // every frame.
    if (!inside && !warningShown) {
        warningShown = true;
        HudNotices::Get().DangerShown.Invoke("快进圈里!");
    } else if (inside && warningShown) {
        warningShown = false;
        HudNotices::Get().DangerHidden.Invoke();
    }
}

void ZoneManager::SlowUpdate() {
    if (SessionTime < 0) return;
    // The dead go first, so that SpawnEnemy and RandomEnemyDeath below count only living bodies.
    CheckHitEntities();
    // One level for each full 30 s: 95 s gives 3, and from 330 s on it stays at 11.
    maxLevelOfBots = std::min(static_cast<int>(std::floor(SessionTime / 30)), 11);
    UpdateProbabilities();
    if (gameEnd) return;
    if (engine::Random::Range(0.0f, 100.0f) <= probabilityOfEnemySpawn) SpawnEnemy();
    if (engine::Random::Range(0.0f, 100.0f) <= probabilityOfEnemyDeath) RandomEnemyDeath();
}

void ZoneManager::UpdateProbabilities() {
    // Percentages, tested against a draw from 0 to 100 once a second. With a multiplier of 0.5 and
    // a cap of 30, 40 s gives 20 and 90 s stays at 30; the death chance is twice that.
    probabilityOfEnemySpawn = std::min(MaxProbabilityOfSpawn, SessionTime * ProbabilityOfSpawnMultiplier);
    probabilityOfEnemyDeath = 2 * probabilityOfEnemySpawn;
}

void ZoneManager::CheckHitEntities() {
    // Only the list shrinks here; AlivePlayers is lowered by the kill events.
    std::erase_if(HitEntities, [](const auto& p) { return !p || p->IsDead(); });
}

bool ZoneManager::Listed(const Damage::HitEntity* bot) const {
    return bot && std::any_of(HitEntities.begin(), HitEntities.end(), [&](const auto& p) { return p.get() == bot; });
}

void ZoneManager::SpawnEnemy() {
    const int bots = static_cast<int>(HitEntities.size());
    // One of AlivePlayers is the player himself: with 5 alive and 4 bots every opponent already
    // has a body, and another bot would be one more than the count allows.
    if (bots >= AlivePlayers - 1 || bots >= MaxActiveBotQuantity) return;
    SectorManager* sectors = SectorManager::Instance();
    Players::Player* body = player ? player.get() : Players::Player::Current();
    if (!sectors || !body) return;
    const Vector3 at = body->transform()->position();
    for (int sector : sectors->GetAroundSectors(sectors->GetSector(at))) {
        auto it = objectsMap.find(sector);
        if (it == objectsMap.end()) continue;
        for (const auto& slot : it->second) {
            ManualRespawnerBot* spot = slot.get();
            if (!spot || !spot->Ready) continue;
            // Spots too close are passed over, so that no bot appears right beside the player.
            if (engine::Vec3::Distance(spot->transform()->position(), at) <= MinEnemySpawnDistance) continue;
            Damage::HitEntity* bot = spot->Respawn(maxLevelOfBots - 3, maxLevelOfBots);
            // No answer is no spawn; the spot's living bot is in the list already.
            if (bot && !Listed(bot)) {
                HitEntities.emplace_back(bot);
                if (debug) engine::Debug::Log("spawn +1 = " + std::to_string(HitEntities.size()));
            }
            // One spot is tried per call, whether or not it gave a bot; the next chance comes with
            // a later tick.
            return;
        }
    }
    // Reached when no sector around the player has a ready spot far enough away: an opponent
    // without a body is taken off the count instead.
    RandomEnemyDeath();
}

void ZoneManager::RandomEnemyDeath() {
    // Only an opponent without a body may vanish this way. With 10 alive and 8 bots the count
    // falls to 9; with 9 bots it stays, so it never drops below the bots plus the player here.
    if (static_cast<int>(HitEntities.size()) < AlivePlayers - 1) AlivePlayers -= 1;
}

void ZoneManager::PlayerKillEnemy() {
    killedByPlayer += 1;
    playerPoints += 100;
    AlivePlayers -= 1;
}

void ZoneManager::BotKilledBySomething() { AlivePlayers -= 1; }

void ZoneManager::PlayerKillEnemyEvent(Damage::HitEntity* victim) {
    // The victim must still be in HitEntities, so the event has to come before ReturnedToPool or
    // the check each second removes it. Deaths after the end of the match change nothing.
    if (!Current() || gameEnd || !Listed(victim)) return;
    PlayerKillEnemy();
}

void ZoneManager::BotKilledBySomethingEvent(Damage::HitEntity* victim) {
    if (!Current() || gameEnd || !Listed(victim)) return;
    BotKilledBySomething();
}

void ZoneManager::PlayerDeathSequenceEvent() {
    if (!Current()) return;
    // The player's death ends the match: no win beside it, no second reckoning.
    gameEnd = true;
    UpdateStatPanel();
}

void ZoneManager::ReturnedToPool(Damage::HitEntity* bot) {
    auto it = std::find_if(HitEntities.begin(), HitEntities.end(), [&](const auto& p) { return p.get() == bot; });
    if (it == HitEntities.end()) {
        // A bot that died was dropped by the 1 s check already.
        engine::Debug::Log("error");
        return;
    }
    // AlivePlayers stays as it is: a bot taken back alive goes on as an opponent without a body
    // and can be given one again.
    HitEntities.erase(it);
    if (debug) engine::Debug::Log("return -1 = " + std::to_string(HitEntities.size()));
}

void ZoneManager::MatchCombatants(std::vector<Damage::HitEntity*>& out) const {
    if (!Current()) return;
    // Appends to what the caller's list already holds.
    for (const auto& p : HitEntities)
        if (p) out.push_back(p.get());
}

void ZoneManager::UpdateStatPanel() {
    // The flag keeps a win and a death from both reckoning. A second pass would add the rank
    // points again, since playerPoints is overwritten with the total below.
    if (resultReckoned) return;
    resultReckoned = true;
    // The rank is the number still alive with the player among them, so its best value is 1 even
    // if the count has reached 0.
    if (AlivePlayers == 0) AlivePlayers = 1;
    const int rank = AlivePlayers;
    // With 50 at the start, rank 10 and 3 kills: 40 * 20 = 800 rank points plus 300 for the kills
    // make a reward of 1100. Hit points are what playerPoints held beyond the kills, here 0.
    const int rankPoints = (StartQuantityPlayers() - rank) * 20;
    const int reward = rankPoints + playerPoints;
    const int killPoints = killedByPlayer * 100;
    const int hitPoints = playerPoints - killPoints;
    playerPoints = reward;
    if (auto* panel = ResultPanel.get()) panel->SetResult(rank, killedByPlayer, reward, rankPoints, killPoints, hitPoints);
}

void ZoneManager::RessurectPlayer() {
    Players::Player* body = Players::Player::Current();
    if (!body) return;
    if (auto* interactions = Players::PlayerInteractionsManager::Instance(); interactions && interactions->inVehicle)
        interactions->GetOutFromVehicle(false);
    body->Resurrect();
}

void ZoneManager::StartWin() {
    // Set before the coroutine starts, so kills during the sequence no longer count and no bots
    // are spawned.
    gameEnd = true;
    StartCoroutine(WinSequence());
}

engine::Coroutine ZoneManager::WinSequence() {
    // Keeps the player from dying during the fades, which would set off a death beside the win.
    if (Players::Player* body = Players::Player::Current()) body->Immortal = true;
    UpdateStatPanel();
    Players::PlayerDieManager* deaths = Players::PlayerDieManager::Instance();
    if (deaths && deaths->Links.MenuManager)
        HudNotices::Get().PanelOpenRequested.Invoke(deaths->Links.MenuManager, deaths->Links.DeadPanel.get());
    // The fade goes on from the image's present alpha; without an image it counts up from 0
    // unseen, so the sequence takes its frames all the same.
    engine::Image* black = deaths ? deaths->Links.BlackScreen.get() : nullptr;
    // One step each frame, counted in frames as the death sequence's fades are.
    for (float alpha = black ? black->color().a : 0.0f; alpha < BlackScreenLevel;) {
        co_await engine::WaitForEndOfFrame{};
        alpha += FadeSpeed;
        if (black) black->SetColor(engine::Color(0, 0, 0, alpha));
    }
    // Fetched again, because the body may have changed or gone during the frames waited.
    if (Players::Player* body = Players::Player::Current())
        Entities::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(body->transform()->position(), WinCleanUpRadius);
    RessurectPlayer();
    co_await engine::WaitForSeconds(WinWaitTime);
    engine::Image* black2 = deaths ? deaths->Links.BlackScreen2.get() : nullptr;
    // The second fade adds twice the step per frame and runs to full black, which covers the
    // loading that follows.
    for (float alpha = black2 ? black2->color().a : 0.0f; alpha < 1;) {
        co_await engine::WaitForEndOfFrame{};
        alpha += 2 * FadeSpeed;
        if (black2) black2->SetColor(engine::Color(0, 0, 0, alpha));
    }
    // Cleared before the load, so that the loaded scene finds the profile already reset.
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    if (deaths)
        if (auto* loader = deaths->LoadSceneController.get()) loader->Load();
    gameEnd = false;
}

}  // namespace Missions
}  // namespace Game
