// Respawn points on the NPC street with real pools, sectors and stash: a city point spawns only
// when switched on, sets up its NPC as guard, maniac or passer-by, and waits out its time only
// after a kill; the request-driven spots refill, clamp bot levels, cool down, and spawn nothing
// from an empty list.

#include <set>
#include <string>
#include <vector>

#include "game/core/GameEvents.h"
#include "game/core/SectorManager.h"
#include "game/core/StashManager.h"
#include "game/damage/HitEntity.h"
#include "game/npc_traffic/ManualRespawner.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::ManualRespawner;
using Game::ManualRespawnerBot;
using Game::ObjectRespawner;
using Game::RespawnedObjectType;
using Game::Enemy::SmartHumanoidController;

// A stand-in brain for zone bots.
class StandInBotController : public Game::Enemy::BaseControllerNPC {};

// SetUp calls this before each test, so the lookup ends it early once the names are registered.
// The controller's template stands for the whole set, because the ten bot templates are registered
// right after it.
void RegisterBotTemplates() {
    if (engine::Templates::Find("StandInBotController")) return;
    engine::Templates::Register("StandInBotController", [](GameObject& r) { r.AddComponent<StandInBotController>(); });
    // Gives Bot0 to Bot9, the names BotSpot looks up by index and the clamping test compares with.
    for (int level = 0; level < 10; ++level)
        engine::Templates::Register("Bot" + std::to_string(level), [](GameObject& r) {
            // The gang member's builder has to run first, since the next line reads the BaseNPC
            // component it puts on the root.
            engine::Templates::Find(content::Npcs::GangMember)->builder()(r);
            // The controller template is looked up when a bot is built, not when Bot0 to Bot9 are
            // registered.
            r.GetComponent<Game::Enemy::BaseNPC>()->Controllers.push_back(
                {NPCType::Bot, engine::Templates::Find("StandInBotController")});
        });
}

// Loads a street with the managers and the Bots folder before each test. Points are built switched
// off and bot spots switched on, so a test using Point picks the moment of the first spawn itself.
class RespawnPointsTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        RegisterBotTemplates();
        LoadStreet([] {
            GameObject::Create("SectorManager")->AddComponent<Game::SectorManager>();
            GameObject::Create("Stash")->AddComponent<Game::StashManager>();
            GameObject::Create("Bots");
        });
        // Read after the street is loaded, so the pointer belongs to this test's scene.
        pools = Game::PoolManager::Instance();
    }

    // A city point as the scene holds it: switched off with its placeholder, under an anchor.
    ObjectRespawner* Point(const Vector3& at, std::string_view kind, bool guard = false, bool maniac = false) {
        auto* anchor = GameObject::Create("Anchor");
        // The anchor holds the world position and the point sits at local zero under it. A spawned
        // object becomes the point's sibling, so the tests can compare its position with this one.
        anchor->transform()->SetPosition(at);
        auto* go = GameObject::Create("Respawner", anchor->transform());
        // Must come before the component is added: the fields below have to be filled before the
        // first switch-on, which draws and spawns from them.
        go->SetActive(false);
        go->transform()->SetLocalPosition(Vector3(0));
        GameObject::Create("Placeholder", go->transform());
        auto* p = go->AddComponent<ObjectRespawner>();
        // A single entry of weight 1 leaves the draw one possible result.
        p->Distribution.Chances = {{engine::Templates::Find(kind), 1}};
        p->ObjectType = RespawnedObjectType::Entity;
        p->SpawnGuardNpc = guard;
        p->SpawnManiacNpc = maniac;
        return p;
    }
    // The point is already on when tests call this, so it has to go off first for the second call
    // to count as a new switch-on.
    static void Switch(ObjectRespawner* p) {
        p->gameObject()->SetActive(false);
        p->gameObject()->SetActive(true);
    }
    // Answers null for an empty point as well as for an object without the status component.
    static HumanoidStatusNPC* Spawned(ObjectRespawner* p) {
        return p->controlledObject ? p->controlledObject->GetComponent<HumanoidStatusNPC>() : nullptr;
    }
    // The level count may run from 0 to 10, as templates exist for Bot0 to Bot9. With 0 the
    // distribution stays empty, which is the no-spawn case.
    ManualRespawnerBot* BotSpot(int levels, bool timeOut = false, float coolDown = 0) {
        auto* go = GameObject::Create("BotSpot");
        go->transform()->SetPosition({0, 0, 30});
        auto* spot = go->AddComponent<ManualRespawnerBot>();
        for (int i = 0; i < levels; ++i) spot->Distribution.Chances.push_back({engine::Templates::Find("Bot" + std::to_string(i)), 1});
        spot->BotsFolder = GameObject::Find("Bots");
        spot->TimeOut = timeOut;
        spot->CoolDownTime = coolDown;
        return spot;
    }

    Game::PoolManager* pools = nullptr;
};

TEST_F(RespawnPointsTest, APointDrawsAtCreationDropsItsPlaceholderAndSpawnsOnlyWhenSwitchedOn) {
    ObjectRespawner* p = Point({0, 0, 20}, content::Npcs::Civilian);
    Frames(3);
    EXPECT_FALSE(p->awaked) << "switched off, it does nothing";
    p->gameObject()->SetActive(true);
    EXPECT_EQ(p->ObjectPrefab, engine::Templates::Find(content::Npcs::Civilian));
    EXPECT_EQ(p->transform()->childCount(), 0) << "the placeholder went at once";
    ASSERT_NE(Spawned(p), nullptr) << "the first switch-on spawns at once";
    EXPECT_FALSE(p->firstEnable);
    EXPECT_TRUE(pools->IsInUse(p->controlledObject.get()));
    EXPECT_EQ(p->controlledObject->transform()->parent(), p->transform()->parent()) << "beside the point";
    EXPECT_LT(engine::Vec3::Distance(p->controlledObject->transform()->position(), {0, 0, 20}), 0.01f);
    GameObject* first = p->controlledObject.get();

    // Time passes and a new switch-on follows, so a point that ignored its standing object would
    // have replaced it by now.
    Frames(50);
    Switch(p);
    EXPECT_EQ(p->controlledObject.get(), first) << "no refill while its object stands";
}

TEST_F(RespawnPointsTest, ASpawnedNpcIsAPasserByAManiacOrAGuard) {
    struct Case {
        bool guard, maniac;
        NPCType controller;
        bool fightsEveryone, goesQuietAgain;
    };
    // Guard decides the brain: both guard rows expect Smart, and adding maniac changes nothing
    // there. Maniac alone still expects Simple.
    for (const Case& c : {Case{false, false, NPCType::Simple, false, false}, Case{false, true, NPCType::Simple, false, false},
                          Case{true, false, NPCType::Smart, true, false}, Case{true, true, NPCType::Smart, true, false}}) {
        SCOPED_TRACE(testing::Message() << "guard " << c.guard << " maniac " << c.maniac);
        ObjectRespawner* p = Point({3, 0, 20}, content::Npcs::Civilian, c.guard, c.maniac);
        p->gameObject()->SetActive(true);
        HumanoidStatusNPC* npc = Spawned(p);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->BaseNPC->QuietControllerType, NPCType::Simple) << "a civilian's pedestrian brain is replaced";
        EXPECT_EQ(Controller(npc), c.controller);
        // The two flags belong to the smart brain, so they are compared only where the cast finds
        // one, which the table expects for the guard rows.
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(npc->BaseNPC->CurrentController())) {
            EXPECT_EQ(smart->IsFCKingManiac, c.fightsEveryone);
            EXPECT_EQ(smart->ChangeOnDummy(), c.goesQuietAgain);
        }
        // Every case uses the same position, so the NPC leaves before the next one is spawned
        // there.
        pools->ReturnToPool(npc->gameObject());
    }
}

TEST_F(RespawnPointsTest, OnlyAKilledNpcKeepsTheSpotEmptyForItsTimeWithASecondsAllowance) {
    ObjectRespawner* p = Point({0, 0, 20}, content::Npcs::GangMember);
    p->gameObject()->SetActive(true);
    ASSERT_NE(Spawned(p), nullptr);

    // Sent back with its sector, not killed: spawned again at the very next switch-on.
    pools->ReturnToPool(p->controlledObject.get());
    // Returning the object to its pool clears the point's reference, with no call to the point
    // itself.
    EXPECT_FALSE(p->controlledObject);
    Switch(p);
    ASSERT_NE(Spawned(p), nullptr);

    // Killed: the loss time is the return's.
    HumanoidStatusNPC* npc = Spawned(p);
    npc->OnHit(Game::Damage::DamageType::Bullet, player, 1000, npc->transform()->position(), {1, 0, 0}, 0);
    ASSERT_TRUE(npc->IsDead());
    // Death alone does not free the point. It holds the body until the pool takes it back, and the
    // loss time is stamped then.
    ASSERT_TRUE(RunUntil([&] { return !p->controlledObject; }, 10)) << "the body went back to its pool";
    const float lost = p->lostControllTime;
    EXPECT_NEAR(lost, engine::Time::time(), 0.05f);
    struct Case {
        float since;
        bool spawns;
    };
    // The last two rows bracket 59 s: 58.95 is still too early and 59.02 is enough. The spawning
    // row has to come last, because a filled point would not refill.
    for (const Case& c : {Case{58.5f, false}, Case{58.95f, false}, Case{59.02f, true}}) {
        SCOPED_TRACE(c.since);
        // Moves the recorded loss into the past instead of running the clock for a minute.
        p->lostControllTime = engine::Time::time() - c.since;
        Switch(p);
        EXPECT_EQ(Spawned(p) != nullptr, c.spawns);
    }
    EXPECT_FALSE(Spawned(p)->IsDead()) << "a fresh body";
}

TEST_F(RespawnPointsTest, AManualSpotRefillsInAnActiveSectorAndAnEmptyOneSpawnsNothing) {
    auto* go = GameObject::Create("Spot");
    go->transform()->SetPosition({0, 0, 25});
    // Kept off until the list is filled, because this spot spawns as soon as it is switched on.
    go->SetActive(false);
    auto* spot = go->AddComponent<Game::ManualRespawnerPickUp>();
    spot->Distribution.Chances = {{engine::Templates::Find(content::Npcs::PoliceOfficer), 1}};
    go->SetActive(true);
    ASSERT_TRUE(spot->ControlledObject) << "at creation";
    EXPECT_EQ(spot->ControlledObject->transform()->parent(), spot->transform()) << "under the spot itself";
    pools->ReturnToPool(spot->ControlledObject.get());
    EXPECT_FALSE(spot->ControlledObject);
    // Slightly more than one 2 s period, so the job has run at least once since the return.
    Run(2.1f);
    EXPECT_TRUE(spot->ControlledObject) << "the 2 s job spawned again";

    // Nothing to draw: no spawn, no crash, at creation or in its job.
    auto* emptyObject = GameObject::Create("EmptySpot");
    auto* empty = emptyObject->AddComponent<Game::ManualRespawnerPickUp>();
    Run(2.1f);
    EXPECT_FALSE(empty->ControlledObject);
    empty->Respawn();
    EXPECT_FALSE(empty->ControlledObject);
}

TEST_F(RespawnPointsTest, ABotLevelIsDrawnWithinTheClampedRange) {
    // Ten levels make 0 to 9 the valid range. The cool-down stays off, so forty requests in a row
    // are all answered.
    ManualRespawnerBot* spot = BotSpot(10);
    struct Case {
        int min, max;
        std::set<std::string> levels;
    };
    // Both ends are clamped into 0 to 9: -5..2 becomes 0..2, 7..12 becomes 7..9, and -3..-1
    // shrinks to 0..0.
    for (const Case& c : {Case{-5, 2, {"Bot0", "Bot1", "Bot2"}}, Case{7, 12, {"Bot7", "Bot8", "Bot9"}}, Case{-3, -1, {"Bot0"}}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        std::set<std::string> seen;
        // With three equally likely levels, the chance that forty draws miss one of them is about
        // three in ten million.
        for (int i = 0; i < 40; ++i) {
            Game::Damage::HitEntity* bot = spot->Respawn(c.min, c.max);
            ASSERT_NE(bot, nullptr);
            auto* npc = spot->ControlledObject->GetComponent<Game::Enemy::BaseNPC>();
            EXPECT_EQ(npc->QuietControllerType, NPCType::Bot);
            EXPECT_NE(dynamic_cast<StandInBotController*>(npc->CurrentController()), nullptr);
            EXPECT_EQ(spot->ControlledObject->transform()->parent(), spot->BotsFolder->transform());
            seen.insert(std::string(pools->PrefabOf(spot->ControlledObject.get())->name()));
            // Frees the spot for the next draw; with its bot still in the world it would answer
            // that same bot again.
            pools->ReturnToPool(spot->ControlledObject.get());
            EXPECT_FALSE(spot->ControlledObject);
            EXPECT_FALSE(spot->ControlledHitEntity);
        }
        EXPECT_EQ(seen, c.levels);
    }
}

// What the zone hears of a returned bot.
class ReturnsHeard : public Game::IEvent {
public:
    std::vector<Game::Damage::HitEntity*> bots;
    void BotReturnedToPoolEvent(Game::Damage::HitEntity* bot) override { bots.push_back(bot); }
};

TEST_F(RespawnPointsTest, ABotSpotCoolsDownAnswersItsLivingBotAndAnEmptyOneAnswersNone) {
    ManualRespawnerBot* spot = BotSpot(3, true, 1);
    Frame();
    EXPECT_TRUE(spot->Ready);
    Game::Damage::HitEntity* bot = spot->RespawnBot();
    ASSERT_NE(bot, nullptr);
    EXPECT_FALSE(spot->Ready);
    // The cool-down is tested before the living bot, so the answer is none rather than the bot.
    EXPECT_EQ(spot->Respawn(0, 2), nullptr) << "during the cool-down, though its bot lives";
    Run(0.5f);
    EXPECT_EQ(spot->RespawnBot(), nullptr);
    EXPECT_FALSE(spot->Ready) << "a request does not restart the cool-down";
    // 0.5 and 0.6 make 1.1 s since the spawn, past the 1 s cool-down. Had the refused request at
    // 0.5 s restarted it, the spot would not be ready before 1.5 s.
    Run(0.6f);
    EXPECT_TRUE(spot->Ready);
    EXPECT_EQ(spot->Respawn(0, 2), bot) << "its bot still in the world, no new spawn";

    ReturnsHeard heard;
    // The listener is a local object, so the token is kept to take it out of the sink before it
    // goes out of scope.
    const auto token = Game::GameEvents::Sink().Add(nullptr, &heard);
    pools->ReturnToPool(spot->ControlledObject.get());
    // Comparing the whole list also proves that the return is announced once, not twice.
    EXPECT_EQ(heard.bots, (std::vector<Game::Damage::HitEntity*>{bot}));
    Game::GameEvents::Sink().Remove(token);

    ManualRespawnerBot* empty = BotSpot(0, true, 1);
    Frame();
    EXPECT_EQ(empty->Respawn(-2, 5), nullptr);
    EXPECT_EQ(empty->RespawnBot(), nullptr);
    EXPECT_TRUE(empty->Ready) << "no spawn, so no cool-down";
}

}  // namespace
}  // namespace npc_test
