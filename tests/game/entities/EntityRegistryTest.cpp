// The entity registry on the street: kill experience and the kill event, deaths that are no
// kills, alarms step by step, the searches, the clean-up around a point and a reload.

#include <vector>

#include "game/entities/EntityManager.h"
#include "game/missions/ZoneManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::Damage::DamageType;
using Game::Entities::EntityManager;

// Plays out deaths, hits, searches and reloads on a loaded street and checks what the entity
// registry makes of them. Each test starts from a fresh street with a listener on the player-kill
// event that raises the shared kill count. The tests take NPCs from their pools, act through the
// entities or the registry, step frames where time matters, and then read the results back from
// the registry, the factions, the pools and the zone. Stepped time runs at 50 frames a second, so
// the frame counts in the alarm and clean-up tests are exact delays.
class EntityRegistryTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet();
        kills = 0;
        // The handler captures this test object, so the count starts at zero for each test. It
        // ignores the victim, which means a friend raises the count just as a foe does.
        EntityManager::Instance().PlayerKillEvent.Add([this](Game::Damage::HitEntity*) { ++kills; });
    }
    static EntityManager& Registry() { return EntityManager::Instance(); }
    int kills = 0;
};

TEST_F(EntityRegistryTest, KillsByThePlayerPayUnlessTheVictimIsAFriend) {
    struct Case {
        const char* what;
        Faction faction;
        // An absolute standing; the loop turns it into the difference that the factions manager
        // expects.
        float relation;  // the player's standing toward it
        float experienceForAKill;
        int paid;
    };
    // Standings of -2 and 0 are both paid, so a victim need not be hostile. The 150.7 row shows
    // the fraction being dropped: rounding would give 151, but 150 is paid.
    for (const Case& c : {Case{"a gang member", Faction::Gang, -2, 100, 100},
                          Case{"a whole number of it", Faction::Gang, -2, 150.7f, 150},
                          Case{"a neutral civilian", Faction::Civilian, 0, 100, 100},
                          Case{"a friend", Faction::Mafia, 10, 100, 0}}) {
        HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20});
        npc->Faction = c.faction;
        npc->ExperienceForAKill = c.experienceForAKill;
        // ChangePlayerRelations adds to the standing, so the current value is subtracted first: a
        // gang at -2 that should stand at -2 gets a change of 0. Reading it afresh makes each row
        // independent of what earlier kills did to the standings.
        factions->ChangePlayerRelations(c.faction, c.relation - factions->GetPlayerRelationsValue(c.faction));
        // Experience and kills pile up across the rows, which share one street, so each row
        // compares against its own starting values.
        const int before = Experience(), killsBefore = kills;
        npc->Die(player);
        EXPECT_EQ(Experience() - before, c.paid) << c.what;
        EXPECT_EQ(kills - killsBefore, 1) << c.what << ": the kill event fires for friends too";
        // Right after the death, with no frame in between, the registry already remembers the
        // victim as killed and no longer lists it as registered.
        EXPECT_TRUE(Registry().EntityWasKilled(npc)) << c.what;
        EXPECT_FALSE(Registry().IsRegistered(npc)) << c.what;
        Frames(2);
    }
}

TEST_F(EntityRegistryTest, ThePlayersOwnDeathIsNoKill) {
    // The zone keeps its own tallies of kills and survivors, so a death wrongly taken for a kill
    // would show up there as well as in the event count.
    auto* zone = GameObject::Create("Zone")->AddComponent<Game::Missions::ZoneManager>();
    const int before = Experience();
    // Its own fall names the player as the owner.
    player->OnHit(DamageType::Collision, player, 10000, player->transform()->position(), {0, -1, 0}, 0);
    ASSERT_TRUE(player->IsDead());
    EXPECT_EQ(Experience(), before) << "no experience for dying";
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(zone->killedByPlayer, 0);
    EXPECT_EQ(zone->AlivePlayers, 100) << "the player's own death is no rival less";

    // Nor is a kill of another entity by a dead killer's stale name: the victim's killer is a
    // bot, not the player.
    HumanoidStatusNPC* gang = Take(content::Npcs::GangMember, {0, 0, 20});
    HumanoidStatusNPC* bot = Take(content::Npcs::GangMember, {3, 0, 20});
    // The victim is put on the zone's own list, so the unchanged count of 100 comes from the match
    // being over and not from the zone not knowing the victim.
    zone->HitEntities = {engine::Ptr<Game::Damage::HitEntity>(gang)};
    gang->Die(bot);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(zone->killedByPlayer, 0);
    EXPECT_TRUE(zone->gameEnd);
    EXPECT_EQ(zone->AlivePlayers, 100) << "the player's death ended the match: nothing counts after it";
}

// The victim stands 10 m in front of the player and the others are placed around it so that each
// differs in one respect: faction, distance or sight. An NPC that heard the alarm is recognised by
// its Smart controller.
TEST_F(EntityRegistryTest, AlarmsReachCowardsPoliceAndTheVictimsFriendsEveryTwoSeconds) {
    HumanoidStatusNPC* victim = Take(content::Npcs::Civilian, {0, 0, 10});
    HumanoidStatusNPC* police = Take(content::Npcs::PoliceOfficer, {15, 0, 10});
    HumanoidStatusNPC* soldier = Take(content::Npcs::GangMember, {-8, 0, 10});
    soldier->Faction = Faction::Military;  // a friend of civilians
    HumanoidStatusNPC* gang = Take(content::Npcs::GangMember, {6, 0, 12});
    HumanoidStatusNPC* far = Take(content::Npcs::PoliceOfficer, {0, 0, 45});
    // Behind a wall the player cannot see.
    auto* wall = GameObject::Create("Wall");
    wall->SetLayer(content::Layers::SimpleStaticObject);
    wall->transform()->SetPosition({-14, 1.5f, 10});
    // Centred at x -14 and z 10, the box spans z from -10 to 30 and stands 3 m high. The line from
    // the player at the origin to the officer at (-18, 0, 10) meets it at about z 7.8. That
    // officer is 18 m from the victim, so distance is not what leaves it out.
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 3, 40});
    HumanoidStatusNPC* hidden = Take(content::Npcs::PoliceOfficer, {-18, 0, 10});
    Frame();

    victim->OnHit(DamageType::MeleeHit, player, 1, victim->transform()->position(), {0, 0, 1}, 0);
    struct Case {
        HumanoidStatusNPC* npc;
        NPCType expected;
        const char* why;
    };
    // The player's melee hit on the victim is what raises the alarm; nothing here calls the alarm
    // directly.
    for (const Case& c : {Case{victim, NPCType::Smart, "a coward, the victim itself"},
                          Case{police, NPCType::Smart, "the police, 15 m away in sight"},
                          Case{soldier, NPCType::Smart, "a friend of the victim's faction"},
                          Case{gang, NPCType::Simple, "neither"},
                          Case{far, NPCType::Simple, "beyond 20 m"},
                          Case{hidden, NPCType::Simple, "out of the player's sight"}})
        EXPECT_EQ(Controller(c.npc), c.expected) << c.why;

    // Alarm times are looked up by disturber, here the player. The value is copied so that the
    // later hits can be compared with it.
    const float first = *Registry().LastAlarmTime(player);
    // Back on Simple, the soldier serves as the detector: it can only be found Smart again if
    // another alarm reached it.
    soldier->BaseNPC->ChangeController(NPCType::Simple);
    Frames(50);  // 1 s later: no alarm
    victim->OnHit(DamageType::MeleeHit, player, 1, victim->transform()->position(), {0, 0, 1}, 0);
    EXPECT_FLOAT_EQ(*Registry().LastAlarmTime(player), first);
    EXPECT_EQ(Controller(soldier), NPCType::Simple);
    // The wait counts from the first alarm, not from the refused hit in between: 50 + 50 frames
    // make the 2 s.
    Frames(50);  // 2 s after the first: another
    victim->OnHit(DamageType::MeleeHit, player, 1, victim->transform()->position(), {0, 0, 1}, 0);
    EXPECT_NEAR(*Registry().LastAlarmTime(player), first + 2, 1e-3f);
    EXPECT_EQ(Controller(soldier), NPCType::Smart);

    Registry().OverallAlarm(nullptr, victim, {0, 0, 0}, 20);  // no disturber: nothing
}

TEST_F(EntityRegistryTest, SearchesFindLiveActiveEntities) {
    HumanoidStatusNPC* near = Take(content::Npcs::Civilian, {0, 0, 10});
    HumanoidStatusNPC* edge = Take(content::Npcs::Civilian, {0, 0, 20});
    HumanoidStatusNPC* off = Take(content::Npcs::Civilian, {5, 0, 10});
    off->gameObject()->SetActive(false);
    HumanoidStatusNPC* dead = Take(content::Npcs::Civilian, {-5, 0, 10});
    dead->Die();
    Frame();
    // From the origin, one civilian is at 10 m and another at exactly 20 m. The inactive and the
    // dead one are both about 11.2 m away, so only their state can exclude them.
    auto found = Registry().FindAllClosestNPCs({0, 0, 0}, 20, false);
    EXPECT_EQ(found.size(), 2u) << "the inactive and the dead are left out, the player is no NPC";
    EXPECT_NE(std::find(found.begin(), found.end(), edge), found.end()) << "within means at most the radius";
    // Two civilians are in range, 1 m and 11 m away, and the nearer one is returned.
    EXPECT_EQ(Registry().Find({0, 0, 9}, 20, "Player"), near);
    // The civilian at z 20 is exactly 10 m away and is not found, whereas the search for all NPCs
    // above does include its boundary.
    EXPECT_EQ(Registry().Find({0, 0, 30}, 10, "Player"), nullptr) << "strictly within the radius";
    EXPECT_EQ(Registry().Find({0, 0, 0}, 3, ""), player);
    EXPECT_EQ(Registry().Find({0, 0, 0}, 3, "Player"), nullptr) << "the ignored tag";
}

// The radius works in opposite directions: standing NPCs inside it go back to their pools, while
// ragdolls outside it are brought to an end.
TEST_F(EntityRegistryTest, ClearingAroundAPointReturnsNpcsAndEndsFarRagdolls) {
    auto* pools = Game::PoolManager::Instance();
    HumanoidStatusNPC* near = Take(content::Npcs::GangMember, {150, 0, 0});
    HumanoidStatusNPC* beyond = Take(content::Npcs::GangMember, {-170, 0, 0});
    HumanoidStatusNPC* lyingNear = Take(content::Npcs::Civilian, {0, 0, 150});
    HumanoidStatusNPC* lyingFar = Take(content::Npcs::Civilian, {0, 0, 190});
    lyingNear->ReplaceOnRagdoll(true);
    lyingFar->ReplaceOnRagdoll(true);
    // Fetched while the ragdoll still exists, so its body can be followed after the NPC itself has
    // gone back to its pool.
    auto* farWake = lyingFar->CurrentWakeUper();
    lyingFar->CurrentRagdoll()->transform()->SetPosition({0, 0, 200});
    Frame();

    Registry().ReturnToPoolAllEnemiesAroundPoint({0, 0, 0}, 160);
    EXPECT_FALSE(pools->IsInUse(near->gameObject())) << "an NPC 150 m away goes back";
    EXPECT_TRUE(pools->IsInUse(beyond->gameObject()));
    EXPECT_NE(lyingNear->CurrentRagdoll(), nullptr) << "a ragdoll within the radius stays";
    EXPECT_TRUE(farWake->HasBody());
    // At 0.02 s a frame this is 0.18 s; the two frames after it bring the total to 0.22 s, past
    // the delay.
    Frames(9);
    EXPECT_TRUE(farWake->HasBody()) << "not before 0.2 s";
    Frames(2);
    EXPECT_FALSE(farWake->HasBody()) << "then it ends as dead";
    EXPECT_TRUE(lyingFar->IsDead());
    EXPECT_FALSE(pools->IsInUse(lyingFar->gameObject()));
    EXPECT_NE(lyingNear->CurrentRagdoll(), nullptr);
}

TEST_F(EntityRegistryTest, AReloadLeavesNoneOfTheOldScenesObjects) {
    Take(content::Npcs::GangMember, {0, 0, 20});
    Take(content::Npcs::Civilian, {0, 0, 25});
    const std::size_t before = Registry().LiveCount();
    EXPECT_GE(before, 3u);
    // Kept only to compare addresses; the object belongs to the street about to be replaced and
    // must not be used after the reload.
    Game::Damage::HitEntity* oldPlayer = player;
    LoadStreet();
    // Pruning comes before the checks, so they see the registry after its clean-up.
    Registry().Prune();
    EXPECT_NE(Registry().Player(), oldPlayer);
    EXPECT_EQ(Registry().Player(), player);
    EXPECT_LT(Registry().LiveCount(), before) << "the old scene's bodies are gone";
    EXPECT_TRUE(Registry().FindAllClosestNPCs({0, 0, 0}, 100, false).empty());
}

}  // namespace
}  // namespace npc_test
