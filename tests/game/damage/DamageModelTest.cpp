// The damage model: defence tables and arithmetic, the hit path with its record, events and
// effects in order, deaths, resurrection, hit boxes and the zone points.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/damage/HitEntity.h"
#include "game/entities/EntityManager.h"
#include "game/missions/ZoneManager.h"
#include "game/player/PlayerManager.h"
#include "tests/support/DamageFixture.h"

namespace {

using damage_test::Journal;
using engine::Vector3;
using Game::Damage::BodyPartDamageReciever;
using Game::Damage::DamageType;
using Game::Damage::Defence;
using Game::Damage::HitEntity;
using Game::Entities::EntityManager;

// Filler for hit positions, and for hit vectors in the tests that never look at them.
const Vector3 kZero{0, 0, 0};

// The base fixture's entities and the listeners added here write to one shared journal, together
// with the effects ("Blood", "Sparks") and the "NpcKilled" lines. Comparing that one vector
// therefore checks the order of steps across all these sources. A test that only cares about a
// later step clears the journal first.
class HitEntityTest : public damage_test::DamageTest {
protected:
    // Listeners that write "<entity>.<event>" into the journal.
    void Listen(HitEntity* e) {
        // Copied by value into every listener, because this local is gone by the time a hit fires
        // them.
        const std::string n = e->gameObject()->name();
        e->OnHitEvent.Add([n](HitEntity* by) { Journal().push_back(n + ".OnHit by " + damage_test::Name(by)); });
        // The registry is asked while the event is running, so the suffix appears only if the kill
        // was recorded before DiedEvent fired.
        e->DiedEvent.Add([n, e] {
            Journal().push_back(n + ".Died" + (EntityManager::Instance().EntityWasKilled(e) ? " (registry knows)" : ""));
        });
        e->DamageEvent.Add([n](float d, HitEntity*) { Journal().push_back(n + ".Damage " + engine::ToString(d)); });
    }
};

// --- Defence ------------------------------------------------------------------------------------

TEST(DefenceTest, ReadsTakeTheLastEntryWritesChangeTheFirst) {
    Defence d;
    // The duplicate is written straight into the table, since SetValue would change the existing
    // Bullet entry instead of adding a second one.
    d.defencePrimitives = {{DamageType::Bullet, 0.2f}, {DamageType::Bullet, 0.5f}};
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.5f);
    // The write lands in entry 0 while reads take entry 1, so with a duplicate present GetValue
    // still gives 0.5.
    d.SetValue(DamageType::Bullet, 0.7f);
    EXPECT_FLOAT_EQ(d.defencePrimitives[0].DefenceMultiplier, 0.7f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.5f);
    // A type without an entry reads as 0, that is, no defence.
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Water), 0);
    d.SetValue(DamageType::Water, 0.3f);  // a new type is appended
    ASSERT_EQ(d.defencePrimitives.size(), 3u);
    EXPECT_EQ(d.defencePrimitives[2].DamageType, DamageType::Water);
}

TEST(DefenceTest, StoredValuesAreClampedToTheLimits) {
    struct Case {
        float min, max, value, stored;
    };
    // The last case stores 1.5 unchanged within -1..2, which shows that the clamp follows the
    // object's own limits and not a fixed 0..1.
    for (const Case& c : std::vector<Case>{{0, 1, 1.5f, 1}, {0, 1, -0.5f, 0}, {0, 1, 0.4f, 0.4f}, {-1, 2, 1.5f, 1.5f}}) {
        Defence d;
        // The limits go in before the value, because SetValue clamps against them as it stores.
        d.MinLimit = c.min;
        d.MaxLimit = c.max;
        d.SetValue(DamageType::Explosion, c.value);
        EXPECT_FLOAT_EQ(d.GetValue(DamageType::Explosion), c.stored) << c.min << ".." << c.max << " <- " << c.value;
    }
}

TEST(DefenceTest, SetAddSubAndTheOperators) {
    Defence a;
    a.defencePrimitives = {{DamageType::Bullet, 0.5f}};
    Defence b;
    b.MinLimit = 0.1f;
    b.MaxLimit = 0.5f;
    // One type that a also has and one that it lacks, so the sum has to both merge an entry and
    // add a new one.
    b.defencePrimitives = {{DamageType::Bullet, 0.25f}, {DamageType::MeleeHit, 0.4f}};

    Defence set;
    set.Set(b);
    // Set takes over the limits as well as the entries.
    EXPECT_FLOAT_EQ(set.MinLimit, 0.1f);
    EXPECT_FLOAT_EQ(set.MaxLimit, 0.5f);
    EXPECT_FLOAT_EQ(set.GetValue(DamageType::MeleeHit), 0.4f);

    // A sum adds the limits too: 0..1 plus 0.1..0.5 is 0.1..1.5, so 0.75 and 0.4 stay.
    Defence sum = a + b;
    EXPECT_FLOAT_EQ(sum.MinLimit, 0.1f);
    EXPECT_FLOAT_EQ(sum.MaxLimit, 1.5f);
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::Bullet), 0.75f);
    // a has no MeleeHit entry, so this is 0 + 0.4.
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::MeleeHit), 0.4f);
    EXPECT_FLOAT_EQ(a.GetValue(DamageType::Bullet), 0.5f);  // operands untouched

    // Back again: limits 0..1; bullet 0.5; melee 0 (0.4 - 0.4).
    Defence back = sum - b;
    EXPECT_FLOAT_EQ(back.MinLimit, 0);
    EXPECT_FLOAT_EQ(back.MaxLimit, 1);
    EXPECT_FLOAT_EQ(back.GetValue(DamageType::Bullet), 0.5f);
    EXPECT_FLOAT_EQ(back.GetValue(DamageType::MeleeHit), 0);

    // The product goes through SetValue, so it is clamped.
    Defence doubled = a * 3;
    // 0.5 * 3 = 1.5 is cut to 1, so the upper limit is not multiplied along with the value.
    EXPECT_FLOAT_EQ(doubled.GetValue(DamageType::Bullet), 1);
    Defence halved = b * 0.5f;
    // 0.25 * 0.5 = 0.125 and 0.4 * 0.5 = 0.2 both lie within b's 0.1..0.5, so no clamping shows
    // here.
    EXPECT_FLOAT_EQ(halved.GetValue(DamageType::Bullet), 0.125f);
    EXPECT_FLOAT_EQ(halved.GetValue(DamageType::MeleeHit), 0.2f);

    // Self-add doubles the limits and the values.
    a.Add(a);
    // Add gets its own object as the argument, so it reads the table and limits it is changing.
    // The upper limit goes from 1 to 2 and the bullet value from 0.5 to 1.
    EXPECT_FLOAT_EQ(a.MaxLimit, 2);
    EXPECT_FLOAT_EQ(a.GetValue(DamageType::Bullet), 1);
}

// --- OnHit --------------------------------------------------------------------------------------

TEST_F(HitEntityTest, DamageAfterDefenceAsATable) {
    // The expected damage is damage * (1 - d), where d is defence minus reduction, held within
    // 0..1. For 0.6 and 0.2, d is 0.4 and 50 becomes 30. For 0.2 and 0.5 the difference is
    // negative and counts as 0, so 40 stays 40 and is not raised to 52. For 1.4, d is 1 and the
    // result is 0, not -12.
    struct Case {
        const char* what;
        float defence, reduction, damage, taken;
    };
    const std::vector<Case> cases = {
        {"defence 0.6, ignorance 0.2", 0.6f, 0.2f, 50, 30},
        {"defence equal to the reduction", 0.3f, 0.3f, 40, 40},
        {"defence below the reduction", 0.2f, 0.5f, 40, 40},
        {"no defence", 0, 0, 25, 25},
        {"immune", 1, 0, 80, 0},
        // A sum of defences may store values above 1: a defence makes immune, never heals.
        {"summed defence above 1", 1.4f, 0, 30, 0},
        {"summed defence above 1 with ignorance", 1.5f, 0.2f, 30, 0},
        // No clamp on the damage itself: a negative damage heals up to the maximum.
        {"negative damage", 0, 0, -20, -20},
    };
    for (const Case& c : cases) {
        auto* e = Entity(c.what);
        // With the default maximum of 1, SetValue would cut the 1.4 and 1.5 cases down before the
        // hit arithmetic saw them.
        e->Defence.MaxLimit = 2;
        e->Defence.SetValue(DamageType::Bullet, c.defence);
        // 60 of 100 leaves room both ways: the largest loss, 40, does not kill, and the -20 case
        // can heal to 80.
        e->Health.Current = 60;
        e->OnHit(DamageType::Bullet, nullptr, c.damage, kZero, {1, 0, 0}, c.reduction);
        EXPECT_FLOAT_EQ(e->LastDamage, c.taken) << c.what;
        EXPECT_FLOAT_EQ(e->Health.Current, std::min(60 - c.taken, 100.0f)) << c.what;
        EXPECT_LE(e->Health.Current, e->Health.Max) << c.what;
    }
}

TEST_F(HitEntityTest, AKillingHitRunsItsStepsInOrderAndOnlyOnce) {
    auto* shooter = Entity("Shooter");
    auto* victim = Entity("Victim");
    // Faction and effect differ from what a plain entity reports in the other tests (NoneFaction,
    // Blood), so the journal shows that the victim's own settings are used.
    victim->Faction = Game::Factions::Faction::Gang;
    victim->HitEffect = Game::Damage::HitEffectType::Sparks;
    Listen(victim);

    victim->OnHit(DamageType::Bullet, shooter, 30, kZero, {0, 0, 1}, 0);
    victim->OnHit(DamageType::Bullet, shooter, 100, kZero, {0, 0, 1}, 0);
    // The second hit meets 70 health: health stops at 0, yet DamageEvent carries the full 100. The
    // death is announced in the middle of the hit, after OnHitEvent and before DamageEvent, so a
    // damage listener may run on an entity that has already died.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "Victim.OnHit by Shooter", "Victim.Damage 30", "Sparks",
                             "Victim.OnHit by Shooter", "Victim.Died (registry knows)", "NpcKilled Victim by Shooter Gang",
                             "Victim.Damage 100", "Sparks"}));
    EXPECT_TRUE(victim->IsDead());
    EXPECT_FLOAT_EQ(victim->Health.Current, 0);
    EXPECT_EQ(victim->LastHitOwner.get(), shooter);
    EXPECT_EQ(victim->LastDamageType, DamageType::Bullet);
    EXPECT_EQ(victim->LastHitVector, (Vector3{0, 0, 1}));

    // A dead entity ignores hits: no record, no event, no effect.
    Journal().clear();
    // Type and owner differ from the killing hit, so a record made after death would show up in
    // LastDamageType.
    victim->OnHit(DamageType::Explosion, nullptr, 5, kZero, {1, 0, 0}, 0);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(victim->LastDamageType, DamageType::Bullet);
}

TEST_F(HitEntityTest, AnImmortalEntityIsRecordedAndShownButNotHurt) {
    auto* e = Entity("Statue");
    e->Immortal = true;
    Listen(e);
    e->OnHit(DamageType::Explosion, nullptr, 500, kZero, {0, 1, 0}, 0);
    // The listeners are attached, so a lone "Blood" means that neither OnHitEvent nor DamageEvent
    // fired, although the hit was recorded.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Blood"}));
    EXPECT_FLOAT_EQ(e->Health.Current, 100);
    EXPECT_FLOAT_EQ(e->LastDamage, 500);
    EXPECT_EQ(e->LastDamageType, DamageType::Explosion);
    EXPECT_FALSE(e->IsDead());
}

TEST_F(HitEntityTest, DieGoesThroughTheHitPath) {
    auto* e = Entity("Target");
    e->Defence.SetValue(DamageType::Instant, 0.5f);
    // Below the maximum on purpose: Die works from the current health, 2 * 40 * (1 - 0.5) = 40,
    // where the maximum would have given 100.
    e->Health.Current = 40;
    auto* killer = Entity("Killer");
    e->Die(killer);
    EXPECT_FLOAT_EQ(e->LastDamage, 40);  // twice the health, halved
    EXPECT_FLOAT_EQ(e->Health.Current, 0);
    EXPECT_TRUE(e->IsDead());
    EXPECT_EQ(e->LastHitOwner.get(), killer);
    EXPECT_EQ(e->LastDamageType, DamageType::Instant);

    auto* plain = Entity("Plain");
    plain->Die();
    EXPECT_TRUE(plain->IsDead());
    EXPECT_EQ(plain->LastHitOwner.get(), nullptr);
    // Searched for rather than compared whole, because the journal still holds the lines from
    // Target's death.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "NpcKilled Plain by none NoneFaction"), Journal().end());
}

TEST_F(HitEntityTest, ListenersAddedOrRemovedDuringAHit) {
    auto* e = Entity("E");
    // Captured by reference, because the first listener must be added before the second one's
    // token exists.
    engine::EventToken second = 0;
    e->OnHitEvent.Add([&](HitEntity*) {
        Journal().push_back("first");
        e->OnHitEvent.Remove(second);                                   // not yet reached: skipped
        e->OnHitEvent.Add([](HitEntity*) { Journal().push_back("late"); });  // waits for the next hit
    });
    second = e->OnHitEvent.Add([](HitEntity*) { Journal().push_back("second"); });
    e->OnHit(DamageType::Bullet, nullptr, 1, kZero, kZero, 0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "Blood"}));
    Journal().clear();
    e->OnHit(DamageType::Bullet, nullptr, 1, kZero, kZero, 0);
    // The first listener runs again on this hit. Its Remove finds nothing left to remove, and it
    // adds another "late", which would only be heard on a third hit.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "late", "Blood"}));
}

TEST_F(HitEntityTest, InitializationResurrectAndHealthPacks) {
    auto* e = Entity("E");
    Listen(e);
    e->ResurrectedEvent.Add([] { Journal().push_back("Resurrected"); });
    e->Resurrect();  // alive: nothing
    EXPECT_TRUE(Journal().empty());

    e->Die();
    EXPECT_TRUE(EntityManager::Instance().EntityWasKilled(e));
    // Drops the lines written by the death, so the next comparison holds only what Resurrect does.
    Journal().clear();
    e->Resurrect();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Resurrected"}));
    EXPECT_FALSE(e->IsDead());
    EXPECT_FLOAT_EQ(e->Health.Current, 100);
    EXPECT_FALSE(EntityManager::Instance().EntityWasKilled(e));
    EXPECT_TRUE(EntityManager::Instance().IsRegistered(e));

    // Initialization drops the death listeners and keeps health unless asked.
    e->OnHit(DamageType::Bullet, nullptr, 30, kZero, kZero, 0);
    // Set by hand to something other than Instant, so that the reset by Initialization is visible.
    e->LastDamageType = DamageType::Water;
    // With false the health stays at 100 - 30 = 70; the death listener added by Listen is gone
    // from here on.
    e->Initialization(false);
    EXPECT_FLOAT_EQ(e->Health.Current, 70);
    EXPECT_EQ(e->LastDamageType, DamageType::Instant);
    EXPECT_EQ(e->DiedEvent.Count(), 0u);

    // Health packs heal a hurt living entity; the base never reports the pack used.
    EXPECT_FALSE(e->OnHealthPickUp(50));
    // 70 + 50 is capped at the maximum of 100, and the call returns false even though it healed.
    EXPECT_FLOAT_EQ(e->Health.Current, 100);
    e->Die();
    EXPECT_FALSE(e->OnHealthPickUp(50));
    EXPECT_FLOAT_EQ(e->Health.Current, 0);
}

TEST_F(HitEntityTest, OnDieEventCallerFinishesADeathOnce) {
    auto* e = Entity("E");
    Listen(e);
    // Called directly, this skips the hit path, so the journal gets no OnHit, Damage or effect
    // line. The second call finds the death already finished and adds nothing.
    e->OnDieEventCaller();
    e->OnDieEventCaller();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"E.Died (registry knows)", "NpcKilled E by none NoneFaction"}));
    EXPECT_FLOAT_EQ(e->Health.Current, 100);  // a death from outside does not touch health
}

TEST_F(HitEntityTest, ShootOffsetIsTakenInTheEntitysOwnAxes) {
    auto* e = Entity("E");
    EXPECT_EQ(e->NPCShootVectorOffset(), (Vector3{0, 1, 0}));
    e->SetNpcShootVectorOffset({1, 2, 3});
    e->transform()->SetRotation(engine::Quat::Euler(0, 90, 0));  // forward +x, right -z
    // The offset is 1 * right + 2 * up + 3 * forward. After the turn that is 1 * (0, 0, -1) + 2 *
    // (0, 1, 0) + 3 * (1, 0, 0) = (3, 2, -1).
    const Vector3 v = e->NPCShootVectorOffset();
    EXPECT_NEAR(v.x, 3, 1e-5f);
    EXPECT_NEAR(v.y, 2, 1e-5f);
    EXPECT_NEAR(v.z, -1, 1e-5f);
    // Damage equal to the remaining health already counts as deadly.
    EXPECT_TRUE(e->DeadByDamage(100));
    EXPECT_FALSE(e->DeadByDamage(99.9f));
}

TEST_F(HitEntityTest, HitBoxesForwardScaledExceptMelee) {
    auto* body = Entity("Body");
    auto* box = Entity<BodyPartDamageReciever>("HeadBox");
    box->RerouteEntity = body;
    // The factor applied to forwarded damage: 10 * 2 = 20, while a melee hit passes through as 10.
    box->DamageCounter = 2;
    auto* attacker = Entity("Attacker");
    struct Case {
        DamageType type;
        float forwarded;
    };
    for (const Case& c : std::vector<Case>{{DamageType::Bullet, 20},
                                           {DamageType::MeleeHit, 10},
                                           {DamageType::Explosion, 20},
                                           {DamageType::Instant, 20}}) {
        body->Health.Current = 100;
        // The body has no defence, so the 0.1 reduction changes nothing and LastDamage is exactly
        // what the box forwarded.
        box->OnHit(c.type, attacker, 10, {1, 2, 3}, {0, 0, 1}, 0.1f);
        EXPECT_FLOAT_EQ(body->LastDamage, c.forwarded) << engine::ToString(c.type);
        EXPECT_EQ(body->LastDamageType, c.type);
        EXPECT_EQ(body->LastHitOwner.get(), attacker);
        EXPECT_FLOAT_EQ(box->Health.Current, 100);  // the box itself is not hurt
    }
    box->RerouteEntity.reset();
    box->OnHit(DamageType::Bullet, attacker, 10, kZero, kZero, 0);  // no body: nothing
}

// --- Zone points --------------------------------------------------------------------------------

TEST_F(HitEntityTest, ZonePointsCountThePlayersHitsOnOthersOnly) {
    auto* zone = engine::GameObject::Create("Zone")->AddComponent<Game::Missions::ZoneManager>();
    auto* manager = engine::GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>();
    auto* playerObject = engine::GameObject::Create("Player");
    // Kept inactive until the stat tables are filled, so they are in place when the object is
    // activated.
    playerObject->SetActive(false);
    auto* player = playerObject->AddComponent<Game::Players::Player>();
    content::AddPlayerStatTables(player->stats);
    playerObject->SetActive(true);
    player->Initialization(true);
    // Makes this entity the one whose hits and kills are credited as the player's.
    manager->Player = player;
    auto* bot = Entity("Bot");
    auto* other = Entity("Other");
    // Only the match's own bots count as players of the match.
    zone->HitEntities = {engine::Ptr<HitEntity>(bot), engine::Ptr<HitEntity>(other)};

    bot->OnHit(DamageType::Bullet, player, 25, kZero, kZero, 0);  // 25 / 10 = 2
    EXPECT_EQ(zone->playerPoints, 2);
    bot->OnHit(DamageType::Bullet, other, 50, kZero, kZero, 0);  // not the player
    EXPECT_EQ(zone->playerPoints, 2);
    // The player's own fall, drowning and blasts name the player as owner: no points.
    player->OnHit(DamageType::Collision, player, 40, kZero, kZero, 0);
    EXPECT_EQ(zone->playerPoints, 2);
    EXPECT_FLOAT_EQ(player->Health.Current, 60);

    // A death reports to the zone: +100 for the player's kill, and one fewer alive either way.
    bot->OnHit(DamageType::Bullet, player, 100, kZero, kZero, 0);
    // The bot had 100 - 25 - 50 = 25 health left, but the points come from the full 100: 100 / 10
    // = 10, not 25 / 10 = 2. With the 2 from before and 100 for the kill, that makes 112.
    EXPECT_EQ(zone->playerPoints, 2 + 10 + 100);  // the damage after defence, not the health left
    EXPECT_EQ(zone->killedByPlayer, 1);
    EXPECT_EQ(zone->AlivePlayers, 99);
    // A death without an owner lowers the number alive but is not credited to the player.
    other->Die();
    EXPECT_EQ(zone->killedByPlayer, 1);
    EXPECT_EQ(zone->AlivePlayers, 98);
}

TEST_F(HitEntityTest, PlayerKillEventOnlyForThePlayersKills) {
    auto* manager = engine::GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>();
    auto* playerObject = engine::GameObject::Create("Player");
    auto* player = playerObject->AddComponent<Game::Players::Player>();
    player->Initialization(true);
    manager->Player = player;
    std::vector<std::string> kills;
    // The event belongs to the entity manager and not to a victim, so this one listener would hear
    // both deaths; the list shows which of them passed as the player's.
    EntityManager::Instance().PlayerKillEvent.Add([&](HitEntity* e) { kills.push_back(e->gameObject()->name()); });
    auto* a = Entity("A");
    auto* b = Entity("B");
    a->Die(player);
    b->Die();
    EXPECT_EQ(kills, (std::vector<std::string>{"A"}));
}

}  // namespace
