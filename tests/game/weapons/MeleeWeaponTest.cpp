// Melee weapons on the street: a swing's trigger is open from a fifth of the swing's length to
// its end and hits each victim once per window (hit boxes and ragdoll bones stand for their
// owner), never the owner or its friends; the attack-speed stat shortens swings and delay and
// only ever rises; switching the weapon off stops a swing under way; a pooled weapon swings
// under the owner of its present use; the player's fists hit harder with the damage stat and
// alarm the people around.

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/time/Time.h"
#include "game/progress/StatsManager.h"
#include "game/entities/EntityManager.h"
#include "game/ragdolls/RagdollStatus.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/weapons/MeleeWeapon.h"
#include "game/weapons/Weapon.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::Damage::HitEntity;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::MeleeDamageTrigger;
using Game::Weapons::MeleeWeapon;

class MeleeWeaponTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet();
    }

    // A standing hit entity of a faction with a small trigger sphere (it never pushes anything),
    // 1000 health, at a point.
    static HitEntity* Victim(const char* name, Faction faction, const Vector3& at) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Character);
        go->transform()->SetPosition(at);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.15f);
        sphere->SetIsTrigger(true);
        auto* entity = go->AddComponent<HitEntity>();
        entity->Faction = faction;
        entity->Health = Game::Stats::CharacterStat("Health", 1000, 0);
        entity->Initialization(true);
        return entity;
    }
    static float Lost(const HitEntity* e) { return 1000 - e->Health.Current; }

    // An owner of a faction (a small trigger sphere like the victims) holding a one-swing weapon
    // (PunchRight1, 0.5 s, damage 10, delay 0.5 s) whose trigger is a 0.6 m sphere on a kinematic
    // body, all at one point: the owner stands in its own trigger.
    struct Swinger {
        HitEntity* owner;
        MeleeWeapon* weapon;
        MeleeDamageTrigger* trigger;
    };
    Swinger MakeSwinger(Faction faction, const Vector3& at) {
        auto* ownerObject = GameObject::Create("Swinger");
        ownerObject->transform()->SetPosition(at);
        ownerObject->SetLayer(content::Layers::Character);
        auto* body = ownerObject->AddComponent<engine::SphereCollider>();
        body->SetRadius(0.15f);
        body->SetIsTrigger(true);
        auto* owner = ownerObject->AddComponent<HitEntity>();
        owner->Faction = faction;
        owner->Health = Game::Stats::CharacterStat("Health", 1000, 0);
        owner->Initialization(true);
        auto* weaponObject = GameObject::Create("Blade", ownerObject->transform());
        auto* weapon = weaponObject->AddComponent<MeleeWeapon>();
        weapon->Damage = 10;
        weapon->AttackDelay = 0.5f;
        auto* triggerObject = GameObject::Create("BladeTrigger", weaponObject->transform());
        triggerObject->SetLayer(content::Layers::CollisionSensor);
        triggerObject->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* sphere = triggerObject->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.6f);
        sphere->SetIsTrigger(true);
        auto* trigger = triggerObject->AddComponent<MeleeDamageTrigger>();
        weapon->MeleeAnimations = {{MeleeAttackState::PunchRight1, trigger, 0.5f}};
        Frame();  // the weapon's first frame
        weapon->Init();
        return {owner, weapon, trigger};
    }
    // Swings and runs the whole window.
    void Swing(MeleeWeapon* weapon, MeleeAttackState state = MeleeAttackState::PunchRight1) {
        weapon->MeleeAttack(state);
        Frames(30);
    }

    MeleeWeapon* Fists() const {
        auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
        return dynamic_cast<MeleeWeapon*>(holder->WeaponSet.Slots[0].WeaponInstance.get());
    }
};

TEST_F(MeleeWeaponTest, ASwingsTriggerIsOpenFromAFifthOfItsLengthToItsEnd) {
    Swinger s = MakeSwinger(Faction::Gang, {0, 1, 10});
    EXPECT_FALSE(s.trigger->IsOpen()) << "closed between swings";
    // A 1 s swing with a 1 s delay at attack speed 1.25.
    s.weapon->AttackDelay = 1;
    s.weapon->MeleeAnimations[0].AnimationLength = 1;
    s.weapon->InitUpgrades();
    s.weapon->UpdateDelay(1.25f);
    EXPECT_FLOAT_EQ(s.weapon->MeleeAnimations[0].AnimationLength, 0.8f);
    EXPECT_FLOAT_EQ(s.weapon->AttackDelay, 0.8f);

    s.weapon->MeleeAttack(MeleeAttackState::PunchRight1);
    std::vector<int> openFrames;
    std::vector<int> idleFrames;
    for (int frame = 1; frame <= 50; ++frame) {
        Frame();
        if (s.trigger->IsOpen()) openFrames.push_back(frame);
        if (s.weapon->GetMeleeAttackState() == MeleeAttackState::Idle) idleFrames.push_back(frame);
    }
    // Open from 0.16 s (frame 8) to 0.8 s (frame 40) at 0.02 s frames.
    ASSERT_FALSE(openFrames.empty());
    EXPECT_EQ(openFrames.front(), 8);
    EXPECT_EQ(openFrames.back(), 39);
    EXPECT_EQ(openFrames.size(), 32u);
    // The next swing after 1 / 1.25 s.
    ASSERT_FALSE(idleFrames.empty());
    EXPECT_EQ(idleFrames.back(), 39);

    // A swing of another state opens nothing.
    s.weapon->MeleeAttack(MeleeAttackState::PunchLeft1);
    Frames(20);
    EXPECT_FALSE(s.trigger->IsOpen());
}

TEST_F(MeleeWeaponTest, TheStateQueryIsIdleDuringTheDelayAndNoneWithoutSwings) {
    Swinger s = MakeSwinger(Faction::Gang, {0, 1, 10});
    s.weapon->MeleeAnimations.push_back({MeleeAttackState::HighKickRight1, s.trigger, 0.5f});
    // Both swings come up, each with its index kept.
    bool seen[2] = {false, false};
    for (int i = 0; i < 64; ++i) {
        const MeleeAttackState state = s.weapon->GetMeleeAttackState();
        ASSERT_TRUE(state == MeleeAttackState::PunchRight1 || state == MeleeAttackState::HighKickRight1);
        EXPECT_EQ(s.weapon->MeleeAnimations[static_cast<std::size_t>(s.weapon->animationRandom)].AnimationState, state);
        seen[s.weapon->animationRandom] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    s.weapon->MeleeAttack(MeleeAttackState::PunchRight1);
    EXPECT_EQ(s.weapon->GetMeleeAttackState(), MeleeAttackState::Idle);
    EXPECT_EQ(static_cast<int>(MeleeAttackState::Idle), -1);
    s.weapon->MeleeAnimations.clear();
    Frames(30);
    EXPECT_EQ(s.weapon->GetMeleeAttackState(), MeleeAttackState::None);
    EXPECT_EQ(static_cast<int>(MeleeAttackState::None), -2);
}

TEST_F(MeleeWeaponTest, AVictimIsHitOncePerWindowThroughAllItsColliders) {
    Swinger s = MakeSwinger(Faction::Gang, {0, 1, 10});
    // A victim whose body and a hit box (which doubles what it forwards) both lie in the trigger.
    HitEntity* victim = Victim("Victim", Faction::Police, {0.2f, 1, 10});
    auto* box = GameObject::Create("HeadBox", victim->transform());
    box->SetLayer(content::Layers::Character);
    box->transform()->SetLocalPosition({-0.3f, 0, 0});
    auto* boxSphere = box->AddComponent<engine::SphereCollider>();
    boxSphere->SetRadius(0.1f);
    boxSphere->SetIsTrigger(true);
    auto* reroute = box->AddComponent<Game::Damage::BodyPartDamageReciever>();
    reroute->RerouteEntity = victim;
    reroute->DamageCounter = 2;

    Swing(s.weapon);
    EXPECT_FLOAT_EQ(Lost(victim), 10) << "one hit of the trigger's damage, whichever collider it met first";
    EXPECT_EQ(victim->LastDamageType, Game::Damage::DamageType::MeleeHit);
    EXPECT_EQ(victim->LastHitOwner.get(), s.owner);
    EXPECT_FLOAT_EQ(s.owner->Health.Current, 1000) << "the owner in its own trigger is never hit";
    // The hit vector points from the trigger to the victim's aim point.
    EXPECT_GT(victim->LastHitVector.x, 0);
    EXPECT_NEAR(engine::Vec3::Magnitude(victim->LastHitVector), 1, 1e-4f);

    Swing(s.weapon);
    EXPECT_FLOAT_EQ(Lost(victim), 20) << "the next window hits again";

    // The damage set on the weapon reaches its triggers.
    s.weapon->SetDamage(25);
    EXPECT_FLOAT_EQ(s.trigger->Damage, 25);
    Swing(s.weapon);
    EXPECT_FLOAT_EQ(Lost(victim), 45);
}

TEST_F(MeleeWeaponTest, FriendsAreSparedAndTheOwnFactionIsNot) {
    // The police are friends with civilians, the police and soldiers; a faction's own members
    // are foes to each other by the factions' first rule.
    const struct {
        Faction owner, victim;
        float lost;
    } cases[] = {{Faction::Police, Faction::Civilian, 0}, {Faction::Police, Faction::Military, 0},
                 {Faction::Gang, Faction::Gang, 10},      {Faction::Police, Faction::Police, 10},
                 {Faction::Gang, Faction::Civilian, 10},  {Faction::Gang, Faction::Police, 10}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::ToString(c.owner)) + " on " + std::string(engine::ToString(c.victim)));
        Swinger s = MakeSwinger(c.owner, {x, 1, 10});
        HitEntity* victim = Victim("Victim", c.victim, {x + 0.3f, 1, 10});
        Swing(s.weapon);
        EXPECT_FLOAT_EQ(Lost(victim), c.lost);
        x += 5;
    }
}

TEST_F(MeleeWeaponTest, ASwingOverARagdollHitsItOnceNotOncePerBone) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    npc->Health.Max = npc->Health.Current = 500;
    npc->ReplaceOnRagdoll(true);
    auto* wakeUper = npc->CurrentWakeUper();
    ASSERT_NE(wakeUper, nullptr);
    Game::Ragdolls::RagdollStatus* ragdoll = wakeUper->Status();
    Frames(60);  // lying still
    // A big trigger over the whole lying body.
    Swinger s = MakeSwinger(Faction::Gang, npc->GetRagdollHips()->transform()->position());
    s.trigger->GetComponent<engine::SphereCollider>()->SetRadius(1.5f);
    const float before = ragdoll->Health.Current;
    Swing(s.weapon);
    // Hits on bones forward their damage times the bone's multiplier; one hit, at most the head's 5.
    const float lost = before - ragdoll->Health.Current;
    EXPECT_GT(lost, 0);
    EXPECT_LE(lost, 50) << "one bone's hit, not seven";
    EXPECT_EQ(ragdoll->LastHitOwner.get(), s.owner);
}

TEST_F(MeleeWeaponTest, SwitchingTheWeaponOffStopsASwingUnderWay) {
    Swinger s = MakeSwinger(Faction::Gang, {0, 1, 10});
    HitEntity* victim = Victim("Victim", Faction::Police, {0.3f, 1, 10});
    s.weapon->MeleeAttack(MeleeAttackState::PunchRight1);
    Frames(2);
    s.weapon->DeInit();
    EXPECT_FALSE(s.trigger->gameObject()->activeSelf()) << "its triggers are off";
    Frames(40);
    EXPECT_FALSE(s.trigger->IsOpen());
    EXPECT_FLOAT_EQ(Lost(victim), 0);
    // Taken up again: closed, on, and it swings.
    s.weapon->Init();
    EXPECT_TRUE(s.trigger->gameObject()->activeSelf());
    EXPECT_FALSE(s.trigger->IsOpen());
    Swing(s.weapon);
    EXPECT_FLOAT_EQ(Lost(victim), 10);
    // A weapon switched off swings nothing.
    s.weapon->SetEnabled(false);
    Swing(s.weapon);
    EXPECT_FLOAT_EQ(Lost(victim), 10);
}

TEST_F(MeleeWeaponTest, APooledWeaponSwingsUnderTheOwnerOfItsPresentUse) {
    Swinger first = MakeSwinger(Faction::Gang, {0, 1, 10});
    HitEntity* second = Victim("SecondOwner", Faction::Gang, {0.3f, 1, 10});
    // The weapon changes hands as a pooled weapon does: taken under another owner and set up.
    first.weapon->DeInit();
    first.weapon->transform()->SetParent(second->transform(), false);
    first.weapon->Init();
    EXPECT_EQ(first.trigger->owner.get(), second) << "the trigger follows the new owner";
    EXPECT_EQ(first.weapon->WeaponOwner.get(), second);
    first.weapon->transform()->SetPosition({0, 1, 10});
    Swing(first.weapon);
    EXPECT_FLOAT_EQ(Lost(second), 0) << "never hits its own body";
    EXPECT_FLOAT_EQ(Lost(first.owner), 10) << "the old owner is just another gang member in reach";
    EXPECT_EQ(first.owner->LastHitOwner.get(), second) << "the hit is credited to the present owner";
}

TEST_F(MeleeWeaponTest, ThePlayersFistsHitHarderWithTheDamageStatAndAlarmThePeopleAround) {
    MeleeWeapon* fists = Fists();
    ASSERT_NE(fists, nullptr);
    EXPECT_EQ(fists->Archetype, Game::Weapons::WeaponArchetype::Melee);
    EXPECT_EQ(fists->player.get(), player);
    ASSERT_EQ(fists->MeleeAnimations.size(), 3u) << "a punch with each hand and a kick";
    const MeleeWeapon::MeleeAnim& punch = fists->MeleeAnimations[1];
    EXPECT_EQ(punch.AnimationState, MeleeAttackState::PunchRight1);
    ASSERT_NE(punch.DamageTrigger.get(), nullptr);
    EXPECT_EQ(punch.DamageTrigger->owner.get(), player);
    player->GetComponent<Game::Weapons::WeaponController>()->meleeWeaponDamageMultipler = 2;
    HitEntity* victim = Victim("Victim", Faction::Gang, punch.DamageTrigger->transform()->position());
    Frames(30);  // the fists' delay since the last frame's swings
    fists->MeleeAttack(MeleeAttackState::PunchRight1);
    EXPECT_NE(Game::Entities::EntityManager::Instance().LastAlarmTime(player), nullptr) << "the swing alarms the people around";
    Frames(30);
    EXPECT_FLOAT_EQ(Lost(victim), 2 * fists->Damage);
}

TEST_F(MeleeWeaponTest, TheAttackSpeedStatOnlyEverRises) {
    MeleeWeapon* fists = Fists();
    ASSERT_NE(fists, nullptr);
    const float baseDelay = fists->baseDelay;
    const float baseLength = fists->animationsLength[0];
    const struct {
        int level;
        float applied;
    } steps[] = {{2, 1.2f}, {4, 1.4f}, {1, 1.4f}, {0, 1.4f}, {5, 1.5f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.level);
        Game::Economy::StatsManager::SaveStat(Game::StatsList::MeleeWeaponAttackSpeed, s.level);
        fists->UpdateStats(player);
        EXPECT_FLOAT_EQ(fists->meleeWeaponPlayerAttackSpeed, s.applied);
        EXPECT_FLOAT_EQ(fists->AttackDelay, baseDelay / s.applied);
        EXPECT_FLOAT_EQ(fists->MeleeAnimations[0].AnimationLength, baseLength / s.applied);
    }
}

}  // namespace
}  // namespace npc_test
