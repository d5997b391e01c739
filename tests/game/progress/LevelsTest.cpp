// Levels, stats and upgrades: the experience curve, gains that raise several levels, the level-up
// in its order, the stat tables and the current player's stats, the upgrade rule with its level
// table, and the level-up effect.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/StatsManager.h"
#include "game/progress/UpgradeManager.h"
#include "game/missions/GameEventManager.h"
#include "game/player/PlayerManager.h"
#include "tests/support/EconomyFixture.h"

namespace {

using namespace Game::Economy;
using Game::StatsList;
using engine::GameObject;

using skyline_test::Journal;

// Writes level events into the same journal as the OnLevelUpAction callback below, which lets a
// test compare the order of the two.
class JournalEvents : public Game::Missions::IEvent {
public:
    // Left empty so that kills add nothing to the journal.
    void NpcKilledEvent(const engine::Vector3&, Game::Factions::Faction, Game::Damage::HitEntity*, Game::Damage::HitEntity*) override {}
    void GetLevelEvent(int level) override { Journal().push_back("GetLevelEvent " + std::to_string(level)); }
};

// Builds one stat table. The index into values is the stat's level, so values[0] applies before
// any point is spent, and six entries mean levels 0 to 5.
StatsMas Table(StatsList stat, std::vector<float> values) {
    StatsMas t;
    t.name = engine::ToString(stat);
    t.stat = stat;
    t.values = std::move(values);
    return t;
}

// Starts from a fresh profile at level 1 with a holder, a recording event hub and a started level
// manager.
class LevelsTest : public economy_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Made before the level manager, whose work reads and writes the player's values through
        // this holder.
        values = MakeHolder();
        auto* hub = GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
        // The hub owns the recorder through the unique_ptr, so the test keeps no pointer to it.
        hub->Event = std::make_unique<JournalEvents>();
        levels = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        levels->OnLevelUpAction.Add([] { Journal().push_back("OnLevelUpAction"); });
        Frame();  // the level manager's start
    }

    // A scene player with health and stamina tables, made current.
    Game::Players::Player* MakePlayer() {
        auto* body = GameObject::Create("Player");
        // The body stays inactive from here on; Init and UpdateStats are called by hand instead.
        body->SetActive(false);
        auto* player = body->AddComponent<Game::Players::Player>();
        player->stats.upgradeValues = {Table(StatsList::Health, {100, 150, 200, 250, 300, 400}),
                                       Table(StatsList::Stamina, {100, 110, 120, 130, 140, 150})};
        // A manager from an earlier call is reused, so a second MakePlayer() replaces the current
        // player instead of setting up a rival manager.
        auto* manager = engine::FindObjectOfType<Game::Players::PlayerManager>();
        if (!manager) manager = GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>();
        manager->Player = player;
        // The tables must be in place before Init, and the player current. Init takes up the stat
        // levels, then UpdateStats carries the resulting values over to the player, such as
        // Health.Max.
        player->stats.Init();
        player->UpdateStats();
        return player;
    }

    // Builds an upgrade button on an inactive object and activates it last, so the element finds
    // its stat, image and bar already set when it wakes.
    UpgradeElement* MakeElement(StatsList stat) {
        auto* go = GameObject::Create(std::string("Upgrade") + engine::ToString(stat));
        go->SetActive(false);
        auto* element = go->AddComponent<UpgradeElement>();
        element->stat = stat;
        element->ButtonImage = go->AddComponent<engine::Image>();
        auto* bar = GameObject::Create("Bar", go->transform())->AddComponent<engine::Slider>();
        // Five whole steps match the six-entry tables, whose top level is 5.
        bar->SetMaxValue(5);
        bar->SetWholeNumbers(true);
        element->progressBar = bar;
        go->SetActive(true);
        return element;
    }

    PlayerInfoManager* values = nullptr;
    LevelManager* levels = nullptr;
};

// Each threshold is the previous one times 1.2 with the fraction cut off before the next step:
// 1728 gives 2073.6, so 2073, and that gives 2487.6, so 2487. Cutting once at the end would give
// 2488 for level 5.
TEST_F(LevelsTest, TheCurveTruncatesEachStepInSinglePrecision) {
    const struct {
        int level, threshold;
    } rows[] = {{0, 1000},   {1, 1200},   {2, 1440},     {3, 1728},     {4, 2073},    {5, 2487},
                {10, 6186},  {20, 38293}, {30, 237090},  {37, 849531},  {38, 1019437}};
    for (const auto& r : rows) EXPECT_EQ(LevelManager::CalculateExpForLvl(r.level, 1000), r.threshold) << "level " << r.level;
    // A fresh player is at level 1, so the manager's start has picked the threshold for that
    // level.
    EXPECT_EQ(levels->ExpForNextLevel, 1200);
    EXPECT_EQ(LevelManager::CalculateExpForLvl(200, 1000), 2147483647);  // saturates, never wraps
}

TEST_F(LevelsTest, GainsRaiseLevelsAndCarryTheOverflow) {
    // Reaching the threshold exactly is enough: 1200 of 1200 gives the level and leaves 0.
    levels->AddExperience(1200, false);
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(levels->ExpForNextLevel, 1440);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    // The event hub hears of the level before the action's listeners do.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"GetLevelEvent 2", "OnLevelUpAction"}));

    PlayerInfoManager::SetLevel(1);
    // Set together with the level, so the next gain starts from a matching pair.
    levels->ExpForNextLevel = 1200;
    // 3000 - 1200 leaves 1800, and 1800 - 1440 leaves 360, which is short of the 1728 for level 4.
    levels->AddExperience(3000, false);  // 1200 + 1440 used
    EXPECT_EQ(PlayerInfoManager::Level(), 3);
    EXPECT_EQ(PlayerInfoManager::Experience(), 360);

    // The VIP bonus on the first step only: 100 at VIP 5 adds 200.
    PlayerInfoManager::SetLevel(1);
    PlayerInfoManager::SetExperience(1100);
    // 1100 + 200 is 1300, so 100 is left over after the level. Had the carried part been given the
    // bonus again, 200 would remain.
    levels->ExpForNextLevel = 1200;
    PlayerInfoManager::SetVipLevel(5);
    levels->AddExperience(100, true);
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 100);  // the overflow carried without a second bonus
}

// Level 38 asks for 1019437 but experience is capped at 1000000, so the threshold cannot be
// reached. Level 37 asks for 849531, which still can. The last level thus follows from the curve
// and the cap, although the level value itself may go up to 50.
TEST_F(LevelsTest, ExperienceStopsAtItsMaximumAndLevelThirtyEightIsTheLast) {
    PlayerInfoManager::SetLevel(38);
    levels->ExpForNextLevel = LevelManager::CalculateExpForLvl(38, 1000);
    levels->AddExperience(5000000, false);
    EXPECT_EQ(PlayerInfoManager::Level(), 38);
    EXPECT_EQ(PlayerInfoManager::Experience(), 1000000);
    // A curve without steps is refused, not looped over.
    levels->ExpForNextLevel = 0;
    log.Clear();
    // Taking 0 off the experience for each level would leave it unchanged and the loop without an
    // end.
    levels->AddExperience(10, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LevelManager: the experience for the next level is 0; no level is gained"));
    EXPECT_EQ(PlayerInfoManager::Level(), 38);
}

// Calls LevelUp() directly, without any experience. The new level and the point are in the store
// straight afterwards, since both are gains of values without a large saving threshold.
TEST_F(LevelsTest, LevelUpLogsTheNewLevelWithDebugOutput) {
    Game::GameManager::ShowDebugs = true;
    levels->LevelUp();
    EXPECT_TRUE(log.Contains("new lvl: 2"));
    EXPECT_EQ(Raw("LvLPlayerInfo"), IntText(2));
    EXPECT_EQ(Raw("UpgradePointsPlayerInfo"), IntText(1));
}

// Uses a StatsManager that belongs to no player, so the tables can be checked by themselves.
TEST_F(LevelsTest, StatTablesTheLastOneDecidesAndStaminaRegenerates) {
    StatsManager stats;
    stats.upgradeValues = {Table(StatsList::Stamina, {50, 60, 70, 80, 90, 95}), Table(StatsList::Stamina, {100, 110, 120, 130, 140, 150}),
                           Table(StatsList::Health, {1, 2})};
    stats.Init();
    // Both Stamina tables are at level 0; the first would give 50 and the last gives 100.
    EXPECT_FLOAT_EQ(stats.GetPlayerStat(StatsList::Stamina), 100);
    EXPECT_FLOAT_EQ(stats.GetPlayerStat(StatsList::ScatterBullets), 0);  // no table
    EXPECT_FLOAT_EQ(stats.stamina.Max, 100);
    EXPECT_FLOAT_EQ(stats.stamina.Current, 100);
    // 100 / 60 is about 1.667: empty stamina fills up in a minute.
    EXPECT_NEAR(stats.stamina.RegenPerSecond, 1.667f, 0.001f);
    EXPECT_EQ(StatsManager::Instance(), nullptr);  // no owner: never the current player's stats

    // A stored level outside the table is clamped into it and logged.
    SetRaw("Health", IntText(4));
    // Health has two entries, so the stored 4 comes down to level 1; the -2 for Stamina goes up to
    // 0.
    SetRaw("Stamina", IntText(-2));
    log.Clear();
    stats.UpdateSpentPoints();
    EXPECT_EQ(stats.upgradeValues[2].SpentPoints, 1);
    EXPECT_EQ(stats.upgradeValues[0].SpentPoints, 0);
    EXPECT_FLOAT_EQ(stats.GetPlayerStat(StatsList::Health), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Stored level 4 of the stat Health lies outside its table; level 1 is used"));
    // The clamp applies in memory, while the stored text keeps the 4.
    EXPECT_EQ(Raw("Health"), IntText(4));
}

// Instance() follows the player set in PlayerManager, not the StatsManager made last.
TEST_F(LevelsTest, TheInstanceIsTheCurrentPlayersStatsAndGoesWithIt) {
    auto* first = MakePlayer();
    EXPECT_EQ(StatsManager::Instance(), &first->stats);
    // A second body made current takes the slot from the first.
    auto* second = MakePlayer();
    EXPECT_EQ(StatsManager::Instance(), &second->stats);
    engine::DestroyImmediate(second->gameObject());
    // The first player still exists, but nothing makes it current again, so there is no fallback
    // to its stats.
    EXPECT_EQ(StatsManager::Instance(), nullptr);
    StatsManager::SaveStat(StatsList::Health, 1);  // no stats to refresh: only the store
    EXPECT_EQ(Raw("Health"), IntText(1));
}

// Follows one upgrade from refusal through payment to the top level. The point and the stat level
// must reach the store together, or a restart could keep one without the other.
TEST_F(LevelsTest, UpgradeSpendsAPointStoresBothAtOnceAndThePlayerFollows) {
    auto* player = MakePlayer();
    auto* upgrades = GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
    auto* health = MakeElement(StatsList::Health);
    EXPECT_FLOAT_EQ(player->Health.Max, 100);

    Game::GameManager::ShowDebugs = true;
    log.Clear();
    health->Upgrade();  // no points
    EXPECT_TRUE(log.Contains("Not enught upgrade points or not Enough Level For Stat Uping"));
    // The refused attempt leaves the stat at level 0.
    EXPECT_EQ(Raw("Health"), IntText(0));

    PlayerInfoManager::SetUpgradePoints(2);
    // Pays one of the two points and moves Health from level 0 to 1, which is 150 in the table.
    health->Upgrade();
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    // A falling value is not stored by an ordinary change, so this shows the explicit save of what
    // was paid.
    EXPECT_EQ(Raw("UpgradePointsPlayerInfo"), IntText(1));  // paid, stored at once
    EXPECT_EQ(Raw("Health"), IntText(1));
    EXPECT_FLOAT_EQ(health->progressBar->value(), 1);
    EXPECT_FLOAT_EQ(player->Health.Max, 150);
    // Current health rises along with the maximum instead of staying at 100.
    EXPECT_FLOAT_EQ(player->Health.Current, 150);

    // At the top level the point stays.
    SetRaw("Health", IntText(5));
    log.Clear();
    // The level was changed in the store alone and is noticed here, so Upgrade() reads it from
    // there. Level 5 is the last of six entries.
    health->Upgrade();
    EXPECT_TRUE(log.Contains("max lvl for this stat"));
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    EXPECT_EQ(Raw("Health"), IntText(5));
    (void)upgrades;
}

// Entry n of the table is the player level needed to raise a stat that stands at n, and an empty
// table asks for nothing.
TEST_F(LevelsTest, LevelTableGatesEachStatLevel) {
    auto* upgrades = GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
    auto* element = MakeElement(StatsList::Stamina);
    // With {1, 5, 10, 15, 20} a stat at 1 needs player level 5, so 4 is refused and 5 allowed. A
    // stat at 5 has no entry and uses the last one, 20.
    const struct {
        std::vector<int> table;
        int playerLevel, statLevel;
        bool allowed;
    } rows[] = {
        {{}, 1, 3, true},
        {{1, 5, 10, 15, 20}, 4, 0, true},
        {{1, 5, 10, 15, 20}, 4, 1, false},
        {{1, 5, 10, 15, 20}, 5, 1, true},
        {{1, 5, 10, 15, 20}, 19, 3, true},
        {{1, 5, 10, 15, 20}, 14, 4, false},
        {{1, 5, 10, 15, 20}, 20, 5, true},
        {{1, 5, 10, 15, 20}, 38, 4, true},
        {{2, 6}, 5, 4, false},  // a short table: levels past its end need its last entry
        {{2, 6}, 6, 4, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.playerLevel) + ", stat at " + std::to_string(r.statLevel));
        upgrades->LevelPerStatLevel = r.table;
        PlayerInfoManager::SetLevel(r.playerLevel);
        SetRaw("Stamina", IntText(r.statLevel));
        EXPECT_EQ(upgrades->EnoughLevelForStatUping(element), r.allowed);
        element->UpdateButtonImage();
        // The button shows the same answer through its alpha: full when allowed, 0.3 when not.
        EXPECT_FLOAT_EQ(element->ButtonImage->color().a, r.allowed ? 1.0f : 0.3f);
    }
}

TEST_F(LevelsTest, TabsAndTheLevelUpEffect) {
    auto* upgrades = GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
    // Filled as on, off for MeleeWeapon and then on, off for Fly, so indices 0 and 1 belong to the
    // first panel and 2 and 3 to the second.
    std::vector<GameObject*> states;
    for (PanelsList type : {PanelsList::MeleeWeapon, PanelsList::Fly}) {
        UpgradePanel p;
        p.type = type;
        states.push_back(GameObject::Create("On"));
        p.OnState = states.back();
        states.push_back(GameObject::Create("Off"));
        p.OffState = states.back();
        upgrades->Panels.push_back(p);
    }
    // Has no stat, so it serves purely as a tab for its panel.
    auto* tab = MakeElement(StatsList::none);
    tab->panel = PanelsList::Fly;
    // Shows Fly's "on" object and hides its "off" one, and does the reverse for the other panel.
    tab->SwitchButton();
    EXPECT_FALSE(states[0]->activeSelf());
    EXPECT_TRUE(states[1]->activeSelf());
    EXPECT_TRUE(states[2]->activeSelf());
    EXPECT_FALSE(states[3]->activeSelf());

    auto* effect = GameObject::Create("Effect");
    auto* holder = GameObject::Create("EffectEnabler");
    // Inactive until Effect is assigned, because the component hides the effect as soon as it is
    // enabled.
    holder->SetActive(false);
    holder->AddComponent<OnLevelUpEffectEnabler>()->Effect = effect;
    holder->SetActive(true);
    EXPECT_FALSE(effect->activeSelf());
    levels->LevelUp();
    EXPECT_TRUE(effect->activeSelf());
    // Hidden by hand, so that a listener surviving its holder would be seen to switch it on again.
    effect->SetActive(false);
    engine::DestroyImmediate(holder);
    levels->LevelUp();
    EXPECT_FALSE(effect->activeSelf());
}

}  // namespace
