// The survival match in a small world on a seeded generator and the stepped clock: the result's
// arithmetic and texts (reckoned once), the start count's clamp, the circle's phases and shrink,
// its 3D inside test and damage tick, the manager's instance across matches, the spawn choice
// (sector order, distance, a spot's bot listed once, none is no spawn, the virtual death as
// fallback) and which deaths count.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Economy.h"
#include "engine/base/Random.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameEvents.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/damage/HitEntity.h"
#include "game/missions/Zone.h"
#include "game/missions/ZoneManager.h"
#include "game/npc_traffic/ManualRespawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "tests/support/GameTest.h"

namespace missions_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Damage::DamageType;
using Game::Damage::HitEntity;
using Game::Missions::ResultPanel;
using Game::Missions::Zone;
using Game::Missions::ZoneManager;

class ZoneMatchTest : public skyline_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Templates::Register("TestZoneBot", [](GameObject& root) { root.AddComponent<HitEntity>(); });
    }

    // The manager with its circle on "AirDrop", the result panel's texts, a player body at `at`.
    ZoneManager* Match(const Vector3& at = Vector3(0)) {
        GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
        GameObject::Create("SectorManager")->AddComponent<Game::SectorManager>();
        auto* players = GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>();
        auto* body = GameObject::Create("Player");
        body->transform()->SetPosition(at);
        body->SetActive(false);
        player = body->AddComponent<Game::Players::Player>();
        content::AddPlayerStatTables(player->stats);
        body->SetActive(true);
        player->Initialization(true);
        players->Player = player;
        auto* root = GameObject::Create("AirDrop");
        zone = root->AddComponent<Zone>();
        zone->StartZoneRadius = 100;
        zone->DefaultPauseTime = 10;
        auto* manager = root->AddComponent<ZoneManager>();
        manager->PlayerRespawn = ZoneManager::PlayerRespawnOptions::AirDrop;
        auto* panel = GameObject::Create("ResultPanel")->AddComponent<ResultPanel>();
        for (auto* slot : {&panel->TitleText, &panel->RankText, &panel->KillText, &panel->RewardText, &panel->RankPointsText,
                           &panel->KillPointsText, &panel->HitPointsText})
            *slot = GameObject::Create("Text", panel->transform())->AddComponent<engine::Text>();
        manager->ResultPanel = panel;
        return manager;
    }

    Game::ManualRespawnerBot* Spot(const Vector3& at, bool withBots = true) {
        auto* go = GameObject::Create("Spot");
        go->transform()->SetPosition(at);
        auto* spot = go->AddComponent<Game::ManualRespawnerBot>();
        if (withBots) spot->Distribution.Chances.push_back({engine::Templates::Find("TestZoneBot"), 1});
        return spot;
    }

    std::vector<std::string> ResultTexts(const ZoneManager& m) {
        std::vector<std::string> out;
        const ResultPanel& p = *m.ResultPanel;
        for (const auto* slot : {&p.TitleText, &p.RankText, &p.KillText, &p.RewardText, &p.RankPointsText, &p.KillPointsText,
                                 &p.HitPointsText})
            out.push_back((*slot)->text());
        return out;
    }

    Game::Players::Player* player = nullptr;
    Zone* zone = nullptr;
};

// ---------------------------------------------------------------- the result

TEST_F(ZoneMatchTest, TheResultIsReckonedOnceWithItsIntegerArithmeticAndTexts) {
    struct Case {
        int alive, kills, points;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {4, 0, 0, {"下次好运", "排行 #4", "击败 0", "奖励 1920 pts.", "排名 1920 pts.", "关键点 0 pts.", "打击点 0 pts."}},
        {10, 3, 345, {"下次好运", "排行 #10", "击败 3", "奖励 2145 pts.", "排名 1800 pts.", "关键点 300 pts.", "打击点 45 pts."}},
        // Nobody left counts as first.
        {0, 1, 100, {"恭喜你获得胜利", "排行 #1", "击败 1", "奖励 2080 pts.", "排名 1980 pts.", "关键点 100 pts.", "打击点 0 pts."}},
    };
    for (const Case& c : cases) {
        ZoneManager* m = Match();
        Frames(2);
        m->AlivePlayers = c.alive;
        m->killedByPlayer = c.kills;
        m->playerPoints = c.points;
        m->UpdateStatPanel();
        EXPECT_EQ(ResultTexts(*m), c.texts) << c.alive;
        const int reward = m->playerPoints;
        // A death sequence after the win (or a second report) adds nothing.
        m->UpdateStatPanel();
        Game::GameEvents::Sink().PlayerDeathSequenceEvent();
        EXPECT_EQ(m->playerPoints, reward) << c.alive;
        engine::World::Reset();
    }
}

TEST_F(ZoneMatchTest, ThePointsOfHitsAreWholeTensAndTheStartCountIsClamped) {
    ZoneManager* m = Match();
    for (float d : {9.0f, 19.9f, 150.0f}) m->PlayerHitEnemy(d);
    EXPECT_EQ(m->playerPoints, 0 + 1 + 15);

    auto* sliderObject = GameObject::Create("Slider");
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    slider->SetMaxValue(1000);
    auto* quantity = sliderObject->AddComponent<Game::Missions::StartQuantityEnemiesSlider>();
    struct Case {
        float set;
        int stored;
    };
    for (const Case& c : {Case{40, 50}, Case{200, 150}, Case{120.7f, 120}, Case{50, 50}}) {
        quantity->ChangeQuantity(c.set);
        EXPECT_EQ(ZoneManager::StartQuantityPlayers(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(slider->value(), static_cast<float>(c.stored)) << "the slider shows the stored count";
    }
}

// A count the slider never stores (a damaged store) is read within the slider's range: a match
// of two billion players would never end, and its rank points overflow.
TEST_F(ZoneMatchTest, AStoredStartCountOutsideTheSlidersRangeIsReadWithinIt) {
    struct Case {
        const char* stored;
        int read;
    };
    const Case cases[] = {{R"({"$content":2147483647,"$type":"System.Int32"})", 150},
                          {R"({"$content":-2147483648,"$type":"System.Int32"})", 50},
                          {R"({"$content":0,"$type":"System.Int32"})", 50},
                          {R"({"$content":151,"$type":"System.Int32"})", 150},
                          {R"({"$content":120,"$type":"System.Int32"})", 120}};
    for (const Case& c : cases) {
        engine::Prefs::SetString(Game::BaseProfile::StoredKey(ZoneManager::StartQuantityPlayersKey), c.stored);
        EXPECT_EQ(ZoneManager::StartQuantityPlayers(), c.read) << c.stored;
    }
    ZoneManager* m = Match();
    Frames(2);
    EXPECT_EQ(m->AlivePlayers, 120) << "the match starts with the count read";
}

TEST_F(ZoneMatchTest, TheAliveCounterWritesItsLineAndIsMissedLoudly) {
    try {
        Game::Missions::AliveCounter::Instance();
        ADD_FAILURE() << "no counter, no instance";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "AliveCounter is not initialized");
    }
    auto* go = GameObject::Create("AliveCounter");
    auto* counter = go->AddComponent<Game::Missions::AliveCounter>();
    counter->countText = go->AddComponent<engine::Text>();
    EXPECT_EQ(Game::Missions::AliveCounter::Instance(), counter);
    counter->ChangeAliveCount(37);
    counter->ChangePlayerKillsCount(2);
    EXPECT_EQ(counter->countText->text(), "Alive 37   你击败了 2");
}

// ---------------------------------------------------------------- the circle

TEST_F(ZoneMatchTest, TheCircleHalvesInsideItselfAndShrinksOntoTheNextPerPhysicsStep) {
    struct Case {
        float radius, step, shrinkSeconds;
    };
    for (const Case& c : {Case{800, 0.02f, 4}, Case{100, 0.02f, 0.5f}, Case{400, 0.01f, 1}}) {
        engine::Time::SetFixedDeltaTime(c.step);
        auto* z = GameObject::Create("Zone")->AddComponent<Zone>();
        z->StartZoneRadius = c.radius;
        z->StartZoneCenter = Vector3(10, 3, -20);
        z->DefaultPauseTime = 1;
        Frame(c.step);  // its first frame restarts it
        z->Restart();
        EXPECT_FALSE(z->IsReducing) << "a pause first";
        EXPECT_FLOAT_EQ(z->NextZoneRadius, c.radius / 2);
        EXPECT_LE(engine::Vec3::Distance(z->NextZoneCenter(), z->CurrentZoneCenter), c.radius / 2 + 1e-3f);
        EXPECT_FLOAT_EQ(z->NextZoneCenter().y, 3) << "the centre keeps the start height";
        z->NextState();
        EXPECT_TRUE(z->IsReducing);
        EXPECT_NEAR(z->zoneTimer, c.shrinkSeconds, 1e-4f);
        z->Activate();
        const Vector3 next = z->NextZoneCenter();
        const int steps = static_cast<int>(std::lround(c.radius / 2 / z->speedOfZoneReduction));
        for (int i = 0; i < steps; ++i) Frame(c.step);
        EXPECT_NEAR(z->CurrentZoneRadius, c.radius / 2, 1e-2f);
        EXPECT_NEAR(engine::Vec3::Distance(z->CurrentZoneCenter, next), 0, 1e-2f);
        // The next frame reads the run-out timer: the pause begins with a new next circle.
        Frame(c.step);
        EXPECT_FALSE(z->IsReducing);
        EXPECT_NEAR(z->NextZoneRadius, c.radius / 4, 1e-2f);
        engine::World::Reset();
        engine::Time::SetFixedDeltaTime(0.02f);
    }
}

TEST_F(ZoneMatchTest, OutsideIsMeasuredIn3DAndTheTickHurtsThePlayerAndTheMatchsBotsOutside) {
    ZoneManager* m = Match({0, 10, 0});
    Frames(2);
    zone->StartZoneRadius = 5;
    zone->Restart();
    EXPECT_FALSE(zone->ArePointInCircle({0, 10, 0})) << "10 m above the centre of a 5 m circle";
    EXPECT_TRUE(zone->ArePointInCircle({3, 0, 4})) << "on the edge is inside";

    auto* inside = GameObject::Create("In")->AddComponent<HitEntity>();
    auto* outside = GameObject::Create("Out")->AddComponent<HitEntity>();
    auto* killed = GameObject::Create("Weak")->AddComponent<HitEntity>();
    for (HitEntity* e : {inside, outside, killed}) e->Initialization(true);
    outside->transform()->SetPosition({20, 0, 0});
    killed->transform()->SetPosition({0, 0, 30});
    killed->Health.Current = 3;
    // A bot this tick kills leaves the list at once; the walk over a copy still reaches the rest.
    killed->DiedEvent.Add([m, killed] { std::erase_if(m->HitEntities, [&](const auto& p) { return p.get() == killed; }); });
    m->HitEntities = {engine::Ptr<HitEntity>(killed), engine::Ptr<HitEntity>(inside), engine::Ptr<HitEntity>(outside)};

    struct Case {
        bool proportional;
        float maxHealth, playerLoss;
    };
    for (const Case& c : {Case{true, 200, 10}, Case{false, 200, 5}, Case{true, 100, 5}}) {
        zone->DamageValueIsProportional = c.proportional;
        zone->ZoneDamageValue = 5;
        player->Health.Max = player->Health.Current = c.maxHealth;
        const float outsideBefore = outside->Health.Current;
        zone->DamageTick();
        EXPECT_FLOAT_EQ(player->Health.Current, c.maxHealth - c.playerLoss) << c.proportional << " " << c.maxHealth;
        EXPECT_FLOAT_EQ(outside->Health.Current, outsideBefore - 5) << "bots always take the flat value";
        EXPECT_FLOAT_EQ(inside->Health.Current, inside->Health.Max);
    }
    EXPECT_TRUE(killed->IsDead());
}

TEST_F(ZoneMatchTest, TheSlidersShowThePlayerBetweenTheCircles) {
    Match();
    zone->StartZoneCenter = Vector3(0);
    zone->StartZoneRadius = 100;
    auto* strip = GameObject::Create("Strip");
    auto* sliders = strip->AddComponent<Game::Missions::PositionsSlidersManager>();
    for (auto* slot : {&sliders->PlayerSlider, &sliders->CurrentCircleSlider, &sliders->NextCircleSlider})
        *slot = GameObject::Create("Slider", strip->transform())->AddComponent<engine::Slider>();
    Frames(2);
    zone->Restart();
    zone->Activate();
    Frame();
    EXPECT_TRUE(sliders->PlayerSlider->gameObject()->activeSelf()) << "shown while the zone runs";
    EXPECT_FLOAT_EQ(sliders->CurrentCircleSlider->value(), 0.05f) << "a new pause starts at the offset";
    EXPECT_FLOAT_EQ(sliders->NextCircleSlider->value(), 0.05f);

    // The pause: 0 inside the next circle, 1 outside the current one, else the share of the way.
    const Vector3 next = zone->NextZoneCenter();
    Vector3 away = next - zone->CurrentZoneCenter;
    away = engine::Vec3::SqrMagnitude(away) > 1e-4f ? engine::Vec3::Normalized(away) : Vector3(1, 0, 0);
    // On the line from the current centre through the next: the next circle's edge lies at
    // |next| + 50, the current circle's at 100.
    const float nextEdge = engine::Vec3::Distance(next, Vector3(0)) + 50;
    struct Case {
        Vector3 at;
        float shown;
    };
    for (const Case& c : {Case{next, 0}, Case{away * 120.0f, 1}, Case{away * ((nextEdge + 100) / 2), 0.5f}}) {
        player->transform()->SetPosition(c.at);
        Frame();
        EXPECT_NEAR(sliders->PlayerSlider->value(), c.shown, 1e-3f) << c.shown;
    }

    // The shrink: the current circle's slider fills as the radius closes on the next one.
    zone->NextState();
    ASSERT_TRUE(zone->IsReducing);
    Frames(12);  // 12 physics steps of 2 m: half of the 25 steps
    const float r = zone->CurrentZoneRadius;
    EXPECT_NEAR(sliders->CurrentCircleSlider->value(), 1 - (r - 50) / (100 - 50), 1e-3f);
    // Between the circles the player's share of the way is scaled by what the current circle's
    // slider showed before this frame's value.
    const float shownBefore = sliders->CurrentCircleSlider->value();
    player->transform()->SetPosition(away * (nextEdge + 10));
    Frame();
    const Vector3 at = player->transform()->position();
    const auto nearest = [&](const Vector3& centre, float radius) {
        const float d = engine::Vec3::Distance(at, centre);
        return at + engine::Vec3::Normalized(centre - at) * (d - radius);
    };
    const Vector3 n = nearest(zone->NextZoneCenter(), zone->NextZoneRadius);
    const Vector3 c = nearest(zone->CurrentZoneCenter, zone->CurrentZoneRadius);
    ASSERT_GT(engine::Vec3::Distance(at, zone->NextZoneCenter()), zone->NextZoneRadius) << "outside the next circle";
    ASSERT_GT(sliders->CurrentCircleSlider->value(), shownBefore + 0.01f) << "the current slider moved on this frame";
    EXPECT_NEAR(sliders->PlayerSlider->value(),
                engine::Vec3::Distance(n, at) / engine::Vec3::Distance(n, c) * (1 - shownBefore), 1e-4f);
    zone->Deactivate();
    Frame();
    EXPECT_FALSE(sliders->PlayerSlider->gameObject()->activeSelf()) << "hidden while it does not";
}

// ---------------------------------------------------------------- the match

TEST_F(ZoneMatchTest, NoManagerMeansNoMatchAlsoAfterAnEarlierOne) {
    EXPECT_EQ(ZoneManager::Instance(), nullptr);
    ZoneManager* m = Match();
    EXPECT_EQ(ZoneManager::Instance(), m);
    engine::World::Reset();
    EXPECT_EQ(ZoneManager::Instance(), nullptr);
    GameObject::Create("Other");
    Frames(2);
    EXPECT_EQ(ZoneManager::Instance(), nullptr);
    EXPECT_EQ(Zone::Instance(), nullptr);
}

TEST_F(ZoneMatchTest, TheClockStartsAtZeroWhenTheZoneSwitchesOnAfterThePause) {
    ZoneManager* m = Match();
    m->PauseAtStart = 2;
    Frames(2);
    EXPECT_FALSE(zone->IsActive);
    EXPECT_LT(m->SessionTime, 0);
    Run(1.9f);
    EXPECT_FALSE(zone->IsActive);
    Run(0.2f);
    EXPECT_TRUE(zone->IsActive);
    EXPECT_LT(m->SessionTime, 0.2f);
    EXPECT_EQ(m->AlivePlayers, 100);
    Run(31);
    EXPECT_EQ(m->maxLevelOfBots, 1);
    EXPECT_NEAR(m->probabilityOfEnemySpawn, 3.0f, 0.15f);
    EXPECT_FLOAT_EQ(m->probabilityOfEnemyDeath, 2 * m->probabilityOfEnemySpawn);
}

TEST_F(ZoneMatchTest, SpawnsTakeTheFirstReadySpotBeyondTheDistanceAndListEachBotOnce) {
    // One sector holds the player and the spots, in the order they were collected.
    ZoneManager* m = Match({50, 0, 50});
    Game::ManualRespawnerBot* near = Spot({60, 0, 60});
    Game::ManualRespawnerBot* empty = Spot({95, 0, 95}, false);
    Game::ManualRespawnerBot* far = Spot({5, 0, 5});
    m->UpdateObjects();
    Frames(2);
    m->SessionTime = 0;

    // The empty spot answers none: no spawn, nothing listed; the next one is not asked.
    m->SpawnEnemy();
    EXPECT_TRUE(m->HitEntities.empty());
    EXPECT_FALSE(far->ControlledObject);
    EXPECT_FALSE(near->ControlledObject) << "within 40 m";
    EXPECT_EQ(m->AlivePlayers, 100);

    empty->Distribution.Chances.push_back({engine::Templates::Find("TestZoneBot"), 1});
    m->SpawnEnemy();
    ASSERT_EQ(m->HitEntities.size(), 1u);
    HitEntity* bot = m->HitEntities[0].get();
    EXPECT_EQ(bot, empty->ControlledHitEntity.get());
    // Its bot still stands: the spot answers it again, and the list keeps it once.
    m->SpawnEnemy();
    EXPECT_EQ(m->HitEntities.size(), 1u);

    // No spot beyond 40 m: a rival dies elsewhere instead.
    for (auto* s : {empty, far}) s->transform()->SetPosition({55, 0, 55});
    m->objectsMap.clear();
    m->objectsMap[Game::SectorManager::Instance()->GetSector(Vector3(50, 0, 50))] = {engine::Ptr<Game::ManualRespawnerBot>(near),
                                                                                   engine::Ptr<Game::ManualRespawnerBot>(empty),
                                                                                   engine::Ptr<Game::ManualRespawnerBot>(far)};
    m->SpawnEnemy();
    EXPECT_EQ(m->HitEntities.size(), 1u);
    EXPECT_EQ(m->AlivePlayers, 99);
}

// The spot count and a return of a bot not listed are plain log lines; only the list's own
// changes are debug lines.
TEST_F(ZoneMatchTest, TheSpotCountAndAStrayReturnAreLoggedWithoutDebug) {
    ZoneManager* m = Match({50, 0, 50});
    ASSERT_FALSE(m->debug);
    Spot({60, 0, 60});
    Spot({5, 0, 5});
    log.Clear();
    m->UpdateObjects();
    EXPECT_EQ(log.Texts(engine::LogLevel::Log), std::vector<std::string>{"Added 2/2 Managing objects found. \nManaging objects: 2"});
    Frames(2);
    auto* bot = GameObject::Create("Bot")->AddComponent<HitEntity>();
    auto* stray = GameObject::Create("Stray")->AddComponent<HitEntity>();
    m->HitEntities = {engine::Ptr<HitEntity>(bot)};
    log.Clear();
    m->ReturnedToPool(stray);
    m->ReturnedToPool(bot);
    EXPECT_TRUE(m->HitEntities.empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Log), std::vector<std::string>{"error"}) << "no debug line without debug";
    m->debug = true;
    m->HitEntities = {engine::Ptr<HitEntity>(bot)};
    log.Clear();
    m->ReturnedToPool(bot);
    EXPECT_EQ(log.Texts(engine::LogLevel::Log), std::vector<std::string>{"return -1 = 0"});
}

TEST_F(ZoneMatchTest, OnlyTheMatchsBotsCountAndThePlayersDeathEndsTheMatch) {
    ZoneManager* m = Match();
    Frames(2);
    auto* bot = GameObject::Create("Bot")->AddComponent<HitEntity>();
    auto* passer = GameObject::Create("Passer")->AddComponent<HitEntity>();
    for (HitEntity* e : {bot, passer}) e->Initialization(true);
    m->HitEntities = {engine::Ptr<HitEntity>(bot)};
    m->AlivePlayers = 6;

    passer->Die(player);
    EXPECT_EQ(m->AlivePlayers, 6) << "no bot of the match";
    EXPECT_EQ(m->killedByPlayer, 0);
    bot->Die(player);
    EXPECT_EQ(m->AlivePlayers, 5);
    EXPECT_EQ(m->killedByPlayer, 1);

    // The player dies: the match is over and his own death is no rival less.
    player->Die();
    EXPECT_EQ(m->AlivePlayers, 5);
    Game::GameEvents::Sink().PlayerDeathSequenceEvent();
    EXPECT_TRUE(m->gameEnd);
    const std::vector<std::string> shown = ResultTexts(*m);
    EXPECT_EQ(shown[1], "排行 #5");
    // Later deaths neither count nor start the win beside the death sequence.
    auto* late = GameObject::Create("Late")->AddComponent<HitEntity>();
    late->Initialization(true);
    m->HitEntities.emplace_back(late);
    m->AlivePlayers = 5;
    late->Die();
    m->AlivePlayers = 4;
    Frames(3);
    EXPECT_EQ(ResultTexts(*m), shown);
    EXPECT_FALSE(player->Immortal) << "no win sequence";
}

}  // namespace
}  // namespace missions_test
