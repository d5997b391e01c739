// The NPC controllers on the street, on the real animator, triggers and a navigation mesh of the
// street: the walker's point, facing and obstacle trigger, the combat brain's temperaments, target
// lists and the return to quiet, the weapon controller's choices and pooled weapon sets, the
// attack-state behaviours, the voice, and the two faults of pooled parts (a weapon set's swing
// owner, a brain's attackers) mended.

#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "content/Combat.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/time/Time.h"
#include "game/npc_traffic/SmartHumanoidParts.h"
#include "game/npc_traffic/TalkingObject.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/MeleeWeapon.h"
#include "game/weapons/Weapon.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::Damage::DamageType;
using Game::Damage::HitEntity;
using Game::Enemy::ActionState;
using Game::Enemy::ActionType;
using Game::Enemy::BaseControllerNPC;
using Game::Enemy::SimpleHumanoidController;
using Game::Enemy::SmartHumanoidController;
using Game::Enemy::SmartHumanoidWeaponController;
using Game::Enemy::TalkingObject;
using Game::Weapons::WeaponArchetype;

// Exercises the controllers that drive a pooled NPC body. A taken body starts on its quiet
// controller; MakeSmart swaps in the combat brain, which brings its own locomotion and weapon
// parts. Targets are fed in by hand or through the sensor, frames are stepped, and the result is
// read from the brain, the animator or the foe's health. Bodies, brains and weapon sets are
// reused, so several tests return one body and take another to see that nothing of the first is
// left.
class NpcControllersTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet([] { content::BuildAiming(); });
        // The mesh is baked from the scene as it stands, so the street has to be loaded before
        // this call.
        engine::NavMesh::BuildFromScene(content::Agents::HumanoidSettings());
        // The player and its standing target (a gang dummy) off to the side, out of every sensor.
        player->transform()->SetPosition({-150, 0, -150});
        GameObject::Find(std::string(content::PlayerContent::Target))->transform()->SetPosition({150, 0, -150});
        Frames(2);
    }

    // Switches the body to its combat brain and hands that brain back. The body and the pool keep
    // hold of it, so the pointer is only borrowed: once the body is returned, the same brain may
    // serve another one.
    static SmartHumanoidController* MakeSmart(HumanoidStatusNPC* npc) {
        BaseControllerNPC* controller = nullptr;
        npc->BaseNPC->ChangeController(NPCType::Smart, controller);
        return dynamic_cast<SmartHumanoidController*>(controller);
    }
    // Reads the running controller without switching anything; the result is null when that
    // controller is of another kind.
    static SimpleHumanoidController* Walker(HumanoidStatusNPC* npc) {
        return dynamic_cast<SimpleHumanoidController*>(npc->BaseNPC->CurrentController());
    }
    // A standing hit entity of a faction on "Character", 1000 health.
    static HitEntity* Dummy(const char* name, Faction faction, const Vector3& at) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Character);
        go->transform()->SetPosition(at);
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        // A height of 1.8 around a centre at 0.9 puts the capsule's foot at the object's origin,
        // so the position passed in is the point on the ground where the dummy stands.
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        auto* entity = go->AddComponent<HitEntity>();
        // Faction and health are filled in before Initialization, so the entity is set up with its
        // final values.
        entity->Faction = faction;
        entity->Health = Game::Stats::CharacterStat("Health", 1000, 0);
        entity->Initialization(true);
        return entity;
    }
    static void ReturnToPool(HumanoidStatusNPC* npc) { Game::PoolManager::Instance()->ReturnToPool(npc->gameObject()); }
};

// ---------------------------------------------------------------- walker

TEST_F(NpcControllersTest, AWalkerWithinReachOfItsPointStandsAndKeepsItsFacing) {
    // Points up to about a metre away count as reached: offsets of 0.9 and 0.99 leave the walker
    // standing, 1.5 sets it going. The animator's Walk flag has to agree with the controller each
    // time.
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20}, 90);
    Frames(5);
    SimpleHumanoidController* walker = Walker(npc);
    ASSERT_NE(walker, nullptr);
    EXPECT_LT(engine::Vec3::Distance(walker->MovePoint, npc->transform()->position()), 0.05f) << "it starts on its own point";
    const struct {
        Vector3 offset;
        bool moves;
    } cases[] = {{{0, 0, 0}, false}, {{0.9f, 0, 0}, false}, {{0, 0, -0.99f}, false}, {{0, 0, 1.5f}, true}};
    auto* animator = npc->BaseNPC->NPCAnimator.get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset.x + c.offset.z);
        const Vector3 forward = npc->transform()->forward();
        walker->MoveToPoint(npc->transform()->position() + c.offset);
        Frames(2);
        EXPECT_EQ(walker->IsMoving(), c.moves);
        EXPECT_EQ(animator->GetBool("Walk"), c.moves);
        // A zero offset gives no direction to turn towards, so this is the case where a careless
        // normalisation would spoil the facing.
        if (c.offset == Vector3(0)) {
            EXPECT_LT(engine::Vec3::Distance(npc->transform()->forward(), forward), 1e-3f) << "no direction, no turn";
        }
        // Making its own position the target stops the walker, and 0.6 s lets it settle before the
        // next case measures from a new place.
        walker->MoveToPoint(npc->transform()->position());
        Frames(30);
    }
}

// The crate's contact keeps refreshing the sensor's hold, so the walker waits while the crate is
// there and for one more second after it has gone.
TEST_F(NpcControllersTest, SomethingInTheWalkersWayHoldsItUntilASecondAfterItLeft) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20}, 0);
    Frames(5);
    SimpleHumanoidController* walker = Walker(npc);
    ASSERT_NE(walker->ObstacleSensor.get(), nullptr);
    // A crate right ahead, inside the obstacle trigger.
    auto* crate = GameObject::Create("Crate");
    crate->SetLayer(content::Layers::SimpleStaticObject);
    // With a depth of 0.2 the crate reaches from 0.7 to 0.9 m ahead, a metre above the ground.
    crate->transform()->SetPosition(npc->transform()->position() + Vector3(0, 1, 0.8f));
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.2f});
    // Eight metres is far beyond the reach at which a point counts as arrived, so only the
    // obstacle can keep the walker standing.
    walker->MoveToPoint(npc->transform()->position() + Vector3(0, 0, 8));
    Frames(10);
    EXPECT_FALSE(walker->ObstacleSensor->CanMove());
    EXPECT_FALSE(walker->IsMoving());
    engine::Destroy(crate);
    int frames = 0;
    while (!walker->IsMoving() && frames < 100) {
        Frame();
        ++frames;
    }
    // One second is 50 frames of 0.02 s. The margin of 2 covers the frames in which the crate is
    // removed and its last contact is noticed.
    EXPECT_NEAR(frames, 50, 2) << "1 s after the last contact";
}

// The hold is spent in the frame that spends it, by the time rule, though fifty 0.02 s frames
// sum to a hair short of 1 s: not a frame later.
TEST_F(NpcControllersTest, TheWalkersHoldEndsInTheFrameThatSpendsIt) {
    auto* sensor = GameObject::Create("Sensor")->AddComponent<Game::Enemy::DummyNPCSensor>();
    // The expected count of 50 holds only for this frame length, so it is checked first.
    ASSERT_FLOAT_EQ(engine::Time::deltaTime(), 0.02f);
    // The hold is set directly on a lone sensor. With no contact to end, the count can be exact,
    // with no margin.
    sensor->counter = 1;
    int frames = 0;
    while (!sensor->CanMove() && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 50);
}

// A pedestrian held up on its way from one sidewalk point to the next swaps the two and walks
// back, but only after more than four seconds of standing.
TEST_F(NpcControllersTest, ABlockedPedestrianTurnsBackAfterFourSecondsOfStanding) {
    // A sidewalk of two points, 20 m apart, one lane.
    Game::Traffic::RoadPoint a, b;
    a.Point = {0, 0, 20};
    b.Point = {0, 0, 40};
    // The links point at the two local points, and so does the pedestrian's route from
    // InitPedestrianPath on. They have to outlive that route, which ends with the return to the
    // pool at the bottom of the test.
    a.RoadLinks = {{&b, 0}};
    b.RoadLinks = {{&a, 0}};
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20}, 0);
    Frames(2);
    auto* pedestrian = dynamic_cast<Game::Enemy::PedestrianHumanoidController*>(npc->BaseNPC->CurrentController());
    ASSERT_NE(pedestrian, nullptr);
    EXPECT_EQ(pedestrian->currentFromPoint, nullptr) << "no traffic manager in the yard, so no sidewalk points: it stands";
    pedestrian->InitPedestrianPath(&a, &b, 1);
    // A crate right ahead keeps it standing.
    auto* crate = GameObject::Create("Crate");
    crate->SetLayer(content::Layers::SimpleStaticObject);
    crate->transform()->SetPosition(npc->transform()->position() + Vector3(0, 1, 0.8f));
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.2f});
    Frames(4 * 50);
    EXPECT_EQ(pedestrian->currentFromPoint, &a) << "four seconds are not enough";
    // Another 1.5 s, so the turn has to come between 4 and 5.5 s after the route was given.
    Frames(75);
    EXPECT_EQ(pedestrian->currentFromPoint, &b) << "then it turns back";
    EXPECT_EQ(pedestrian->currentToPoint, &a);
    engine::DestroyImmediate(crate);
    Game::PoolManager::Instance()->ReturnToPool(npc->gameObject());
    EXPECT_EQ(pedestrian->currentFromPoint, nullptr) << "its route goes with its body";
}

// ---------------------------------------------------------------- combat brain

TEST_F(NpcControllersTest, ATemperamentDecidesBetweenFightingAndRunningAway) {
    // A coward runs even at full health and an aggressive one fights even at a tenth. A neutral
    // one changes its mind at 0.3 of its health: at 0.31 it still fights, at exactly 0.3 it runs.
    const struct {
        ActionType temperament;
        float healthShare;
        ActionState activity;
    } cases[] = {{ActionType::Coward, 1, ActionState::RunOut},
                 {ActionType::Neutral, 1, ActionState::Enemy},
                 {ActionType::Neutral, 0.31f, ActionState::Enemy},
                 {ActionType::Neutral, 0.3f, ActionState::RunOut},
                 {ActionType::Agressive, 0.1f, ActionState::Enemy}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.temperament) << " at " << c.healthShare);
        HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {x, 0, 20});
        // The brain takes its temperament from the body's links when it is attached, so the links
        // must be set before MakeSmart.
        npc->BaseNPC->SpecificNpcLinks->SmartActionType = c.temperament;
        SmartHumanoidController* smart = MakeSmart(npc);
        ASSERT_NE(smart, nullptr);
        EXPECT_EQ(smart->NPCActionType, c.temperament) << "taken from the body's links";
        // Health is lowered before the foe is named, so the brain's first decision about it
        // already sees the reduced share.
        npc->Health.Current = npc->Health.Max * c.healthShare;
        HitEntity* foe = Dummy("Foe", Faction::Police, {x, 0, 28});
        smart->AddPersonalTarget(foe);
        Frames(30);
        EXPECT_EQ(smart->EnemyTarget(), foe);
        EXPECT_EQ(smart->CurrentActionState(), c.activity);
        // The links belong to the pooled body and keep what is written to them. Without this line
        // a later taker would inherit the case's temperament.
        npc->BaseNPC->SpecificNpcLinks->SmartActionType = ActionType::Agressive;
        ReturnToPool(npc);
        engine::Destroy(foe->gameObject());
        Frame();
        // Each case plays 20 m from the one before it.
        x += 20;
    }
}

// Candidates stand at 14, 4, 3 and 1 m. The civilian is nearest but neutral, so the choice falls
// on the one at 3 m, until the one at 14 m becomes a personal target and outranks everybody in
// sight.
TEST_F(NpcControllersTest, TheTargetChoiceTakesAttackersFirstThenTheNearestInSight) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20});
    SmartHumanoidController* smart = MakeSmart(npc);
    ASSERT_NE(smart, nullptr);
    HitEntity* far = Dummy("FarAttacker", Faction::Police, {0, 0, 34});
    HitEntity* near = Dummy("NearInSight", Faction::Police, {0, 0, 24});
    HitEntity* nearer = Dummy("NearerInSight", Faction::Police, {3, 0, 20});
    HitEntity* neutral = Dummy("Civilian", Faction::Civilian, {1, 0, 20});
    smart->AddTarget(near, false);
    smart->AddTarget(nearer, false);
    smart->AddTarget(neutral, false);
    // Called by hand, with no frames stepped, so the choice depends only on the lists just filled
    // and the sensor adds nothing of its own.
    smart->UpdateTarget();
    EXPECT_EQ(smart->EnemyTarget(), nearer) << "the nearest hostile one in sight";
    smart->AddPersonalTarget(far);
    smart->UpdateTarget();
    EXPECT_EQ(smart->EnemyTarget(), far) << "an attacker comes first, however far";
    // Dead and destroyed candidates leave every list.
    far->Die();
    // The brain still lists this entity when it is destroyed, so UpdateTarget has to cope with a
    // dead reference as well as with a dead foe.
    engine::DestroyImmediate(nearer->gameObject());
    smart->UpdateTarget();
    EXPECT_EQ(smart->EnemyTarget(), near);
    EXPECT_TRUE(smart->PersonalTargets().empty());
    EXPECT_EQ(smart->TargetsInSight().size(), 2u) << "the neutral civilian stays listed, never chosen";
    // Never its own body; its own faction is hostile.
    smart->AddTarget(npc, false);
    EXPECT_EQ(smart->TargetsInSight().size(), 2u);
    smart->AddPersonalTarget(Dummy("Gangster", Faction::Gang, {0, 0, 21}));
    // Only the gangster is counted, because the dead attacker was dropped from the list above.
    EXPECT_EQ(smart->PersonalTargets().size(), 1u);
}

// Leaving the sensor means different things: an ordinary target is forgotten, while the player
// stays listed and can still be chosen from out of range.
TEST_F(NpcControllersTest, ThePlayerLeavingTheSensorStaysATargetOthersAreDropped) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20});
    SmartHumanoidController* smart = MakeSmart(npc);
    HitEntity* other = Dummy("Cop", Faction::Police, {0, 0, 80});
    smart->AddTarget(player, false);
    smart->AddTarget(other, false);
    smart->RemoveTarget(player, true);
    smart->RemoveTarget(other, true);
    ASSERT_EQ(smart->TargetsInSight().size(), 1u);
    EXPECT_EQ(smart->TargetsInSight()[0].get(), player);
    // Through the sensor: a cop walking in becomes a target, walking out is dropped.
    other->transform()->SetPosition({0, 0, 26});
    Frames(2);
    ASSERT_EQ(smart->TargetsInSight().size(), 2u) << "seen by the sensor";
    other->transform()->SetPosition({0, 0, 80});
    Frames(2);
    EXPECT_EQ(smart->TargetsInSight().size(), 1u);
}

// InitBackToDummyLogic arms the return to the quiet controller. Two bodies with combat brains run
// side by side and only one is armed, so the difference at the end comes from that call alone.
TEST_F(NpcControllersTest, OnlyAnArmedReturnGoesBackToQuiet) {
    HumanoidStatusNPC* armed = Take(content::Npcs::GangMember, {0, 0, 20});
    HumanoidStatusNPC* unarmed = Take(content::Npcs::GangMember, {30, 0, 20});
    SmartHumanoidController* a = MakeSmart(armed);
    SmartHumanoidController* u = MakeSmart(unarmed);
    a->InitBackToDummyLogic();
    EXPECT_FLOAT_EQ(a->BackToTargetSearching, 5);
    EXPECT_TRUE(a->ChangeOnDummy());
    // 5 s without a target, then 3 s of searching.
    Frames(5 * 50 - 10);
    EXPECT_EQ(Controller(armed), NPCType::Smart);
    Frames(10 + 3 * 50 + 5);
    EXPECT_EQ(Controller(armed), NPCType::Simple);
    EXPECT_EQ(Controller(unarmed), NPCType::Smart) << "never armed, it never goes quiet";
    EXPECT_FALSE(u->ChangeOnDummy());
}

// The personal targets live in the brain, and the brain outlasts the body. They must be cleared on
// the way back to the pool, or the next body would go after somebody who never touched it.
TEST_F(NpcControllersTest, APooledBrainTakenByAnotherBodyForgetsTheOldOnesAttackers) {
    HumanoidStatusNPC* first = Take(content::Npcs::GangMember, {0, 0, 20});
    SmartHumanoidController* smart = MakeSmart(first);
    HitEntity* attacker = Dummy("Attacker", Faction::Police, {0, 0, 60});
    smart->AddPersonalTarget(attacker);
    ASSERT_EQ(smart->PersonalTargets().size(), 1u);
    ReturnToPool(first);
    EXPECT_TRUE(smart->PersonalTargets().empty()) << "the brain went back without them";
    HumanoidStatusNPC* second = Take(content::Npcs::GangMember, {20, 0, 20});
    SmartHumanoidController* again = MakeSmart(second);
    // Only the same instance proves anything; a different brain would have an empty list anyway.
    ASSERT_EQ(again, smart) << "the same pooled brain";
    // The attacker is still alive in the scene, and 0.6 s gives the brain time to pick it if it
    // were remembered.
    Frames(30);
    EXPECT_EQ(again->EnemyTarget(), nullptr) << "it hunts nobody of the old body's";
}

// The locomotion switches the body's physics by situation: high friction and no gravity while
// standing, zero friction while moving, gravity back on in the air.
TEST_F(NpcControllersTest, TheLocomotionGripsStandingSlidesMovingAndReportsALanding) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20});
    SmartHumanoidController* smart = MakeSmart(npc);
    Game::Enemy::SmartHumanoidAnimationController* legs = smart->AnimationController.get();
    auto* collider = npc->BaseNPC->RootModel->GetComponent<engine::Collider>();
    auto* body = npc->BaseNPC->NPCRigidbody.get();
    std::vector<float> landings;
    legs->OnFallImpactCallback.Add([&](float speed) { landings.push_back(speed); });
    Frames(20);
    // Standing: on the ground, held by high friction, its own gravity off.
    EXPECT_TRUE(legs->OnGround());
    EXPECT_EQ(collider->sharedMaterial(), legs->HighFrictionMaterial);
    EXPECT_FALSE(body->useGravity());
    // Running after a foe: no friction, and the animation's root motion carries it.
    smart->AddPersonalTarget(Dummy("Foe", Faction::Police, {0, 0, 45}));
    // One second of running has to carry it more than a metre from its start at z 20.
    Frames(50);
    EXPECT_EQ(collider->sharedMaterial(), legs->ZeroFrictionMaterial);
    EXPECT_GT(legs->ForwardAmount(), 0.5f);
    EXPECT_GT(npc->transform()->position().z, 21.0f);
    // Lifted 3 m: airborne with gravity on until it lands, the landing reported once.
    npc->transform()->SetPosition(npc->transform()->position() + Vector3(0, 3, 0));
    // Clearing the running speed makes this a plain drop. Falling 3 m from rest takes about 0.78
    // s, or 39 frames, and ends at about 7.7 m/s, which fits the limits of 50 frames and 5 below.
    body->SetVelocity(Vector3(0));
    Frames(2);
    EXPECT_FALSE(legs->OnGround());
    EXPECT_TRUE(body->useGravity());
    int frames = 0;
    // The frame limit ends the loop if the landing never comes, so the test fails and does not
    // hang.
    while (!legs->OnGround() && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 50);
    // The listener has been there since before the first frames, so exactly one entry also means
    // that standing and running reported no landing.
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_GT(landings[0], 5);
}

// ---------------------------------------------------------------- weapons

TEST_F(NpcControllersTest, AWeaponSetIsTakenPerBodyWithItsReserveRestored) {
    // A weapon set is fetched from the pool with the brain and its weapons are hung on the body's
    // hand. On return they move back under the set and the pistol's spare ammunition is restored,
    // so the next body gets a complete set.
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20});
    SmartHumanoidController* smart = MakeSmart(npc);
    SmartHumanoidWeaponController* weapons = smart->WeaponController.get();
    ASSERT_EQ(weapons->Weapons.size(), 2u) << "pistol and fists";
    auto* set = weapons->currentInitedWeapons.get();
    ASSERT_NE(set, nullptr);
    auto* pistol = dynamic_cast<Game::Weapons::RangedWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr) << "a gun first";
    EXPECT_TRUE(pistol->transform()->IsChildOf(npc->BaseNPC->SpecificNpcLinks->RightHand->transform())) << "in the right hand";
    EXPECT_EQ(smart->RangeAttackDistance, pistol->RangedFireDistanceNPC);
    const int reserve = pistol->AmmoOutOfCartridgeCount;
    // Spends most of the reserve, so that the check at the end can tell a restored count from an
    // untouched one.
    pistol->AmmoOutOfCartridgeCount = 3;
    ReturnToPool(npc);
    EXPECT_TRUE(weapons->Weapons.empty());
    EXPECT_TRUE(set->RightHandWeaponPlaceholder->transform()->IsChildOf(set->transform())) << "the set packed up again";
    HumanoidStatusNPC* other = Take(content::Npcs::GangMember, {10, 0, 20});
    SmartHumanoidController* smart2 = MakeSmart(other);
    // The pistol pointer is read again below. It is still the right weapon only because the very
    // same set comes back.
    ASSERT_EQ(smart2->WeaponController->currentInitedWeapons.get(), set) << "the same pooled set";
    EXPECT_EQ(pistol->AmmoOutOfCartridgeCount, reserve) << "with the reserve it first had";
}

// Each swing's damage trigger keeps its own owner besides the weapon's. Both have to be set anew
// for each body, or a blow would be credited to, and spare, the body that held the set before.
TEST_F(NpcControllersTest, AReusedWeaponSetSwingsUnderItsNewBody) {
    HumanoidStatusNPC* first = Take(content::Npcs::GangMember, {0, 0, 20});
    MakeSmart(first);
    ReturnToPool(first);
    HumanoidStatusNPC* second = Take(content::Npcs::GangMember, {10, 0, 20});
    SmartHumanoidController* smart = MakeSmart(second);
    SmartHumanoidWeaponController* weapons = smart->WeaponController.get();
    ASSERT_TRUE(weapons->ActivateWeaponByType(WeaponArchetype::Melee));
    auto* fists = dynamic_cast<Game::Weapons::MeleeWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(fists, nullptr);
    // Without this check an empty list would skip the loop, and the test would pass without
    // looking at one trigger.
    ASSERT_FALSE(fists->MeleeAnimations.empty());
    for (const auto& swing : fists->MeleeAnimations) {
        ASSERT_NE(swing.DamageTrigger.get(), nullptr);
        EXPECT_EQ(swing.DamageTrigger->owner.get(), second) << "not the body that used the set before";
    }
    EXPECT_EQ(fists->WeaponOwner.get(), second);
}

// Asking for an archetype answers whether a weapon of that kind is in hand afterwards. It is true
// when one is already held, and false when none is carried or the only one has no ammunition, in
// which case the current weapon stays.
TEST_F(NpcControllersTest, TheWeaponChoiceGoesByTheCurrentWeapon) {
    // The police carry only a rifle: no switch ever happens.
    HumanoidStatusNPC* cop = Take(content::Npcs::PoliceOfficer, {0, 0, 20});
    SmartHumanoidWeaponController* rifleOnly = MakeSmart(cop)->WeaponController.get();
    ASSERT_EQ(rifleOnly->Weapons.size(), 1u);
    Game::Weapons::Weapon* rifle = rifleOnly->CurrentWeapon();
    ASSERT_NE(rifle, nullptr);
    EXPECT_FALSE(rifleOnly->ActivateWeaponByType(WeaponArchetype::Melee));
    EXPECT_TRUE(rifleOnly->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(rifleOnly->CurrentWeapon(), rifle);

    // Pistol and fists: a gun without any ammunition is skipped, so the fists stay.
    HumanoidStatusNPC* gang = Take(content::Npcs::GangMember, {10, 0, 20});
    SmartHumanoidWeaponController* weapons = MakeSmart(gang)->WeaponController.get();
    auto* pistol = dynamic_cast<Game::Weapons::RangedWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    EXPECT_TRUE(weapons->ActivateWeaponByType(WeaponArchetype::Melee));
    EXPECT_EQ(weapons->CurrentWeapon()->Archetype, WeaponArchetype::Melee);
    EXPECT_FALSE(pistol->gameObject()->activeSelf()) << "put away";
    // Both counts have to be zero for the pistol to be passed over; further down a reserve of 5
    // with an empty magazine is enough to make it usable again.
    pistol->AmmoOutOfCartridgeCount = 0;
    pistol->ammoInCartridgeCount = 0;
    EXPECT_FALSE(weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(weapons->CurrentWeapon()->Archetype, WeaponArchetype::Melee);
    EXPECT_TRUE(weapons->CheckCurrentWeaponAmmoExist());
    // Having an archetype only means carrying such a weapon, so the empty pistol still counts here
    // although it cannot be activated.
    EXPECT_TRUE(weapons->HaveWeaponArchetype(WeaponArchetype::Ranged));

    // Without a current weapon the archetype reads Ranged, yet a ranged weapon is still taken up.
    pistol->AmmoOutOfCartridgeCount = 5;
    weapons->ChangeWeapon(nullptr);
    // Ranged is merely the answer given for an empty hand. Activation must not take it to mean
    // that a gun is already held, or the pistol would never be taken up.
    EXPECT_EQ(weapons->CurrentArchetype(), WeaponArchetype::Ranged);
    EXPECT_TRUE(weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(weapons->CurrentWeapon(), pistol);
}

// Taking a weapon up clears its events before the controller adds its own listener. That keeps
// repeated switches from stacking up listeners and firing handlers twice, but it also means that
// outside code must subscribe again after each switch.
TEST_F(NpcControllersTest, TakingAWeaponUpReplacesEveryEarlierListener) {
    HumanoidStatusNPC* gang = Take(content::Npcs::GangMember, {0, 0, 20});
    SmartHumanoidWeaponController* weapons = MakeSmart(gang)->WeaponController.get();
    Game::Weapons::Weapon* pistol = weapons->CurrentWeapon();
    ASSERT_NE(pistol, nullptr);
    int stray = 0;
    // Added while the pistol is in hand, so the listener works until the pistol is put away and
    // taken up again.
    pistol->PerformAttackEvent.Add([&](Game::Weapons::Weapon*) { ++stray; });
    ASSERT_TRUE(weapons->ActivateWeaponByType(WeaponArchetype::Melee));
    ASSERT_TRUE(weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(pistol->PerformAttackEvent.Listeners().size(), 1u);
    EXPECT_EQ(pistol->InflictDamageEvent.Listeners().size(), 1u);
    pistol->PerformAttackEvent.Invoke(pistol);
    EXPECT_EQ(stray, 0);
}

// The shots are counted by the drop in the magazine. 3 s hold five loops of 0.6 s, hence at most 5
// shots; the lower bound of 3 leaves time for turning and aiming.
TEST_F(NpcControllersTest, AShootingStateFiresOncePerLoop) {
    HumanoidStatusNPC* gang = Take(content::Npcs::GangMember, {0, 0, 20});
    SmartHumanoidController* smart = MakeSmart(gang);
    HitEntity* foe = Dummy("Foe", Faction::Police, {0, 0, 28});
    smart->AddPersonalTarget(foe);
    auto* pistol = dynamic_cast<Game::Weapons::RangedWeapon*>(smart->WeaponController->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    const int loaded = pistol->AmmoInCartridgeCount();
    // 3 s of fighting at 8 m: the pistol's 0.6 s delay is one loop of its shoot state.
    Frames(150);
    const int shots = loaded - pistol->AmmoInCartridgeCount();
    EXPECT_GE(shots, 3);
    EXPECT_LE(shots, 5) << "at most one shot per 0.6 s loop";
    EXPECT_LT(foe->Health.Current, 1000);
    EXPECT_EQ(foe->LastDamageType, DamageType::Bullet);
    EXPECT_EQ(foe->LastHitOwner.get(), gang);
}

// A robot's ground smash: a blast of 60 within 4 m, a metre in front of the smashing NPC.
void BuildSmashBlast(GameObject& root) {
    auto* blast = root.AddComponent<Game::Weapons::Explosion>();
    // Starts from all layers and takes two out, so the blast affects everything except collision
    // sensors and the terrain.
    blast->AffectedLayerMask = engine::LayerMask(~((1u << content::Layers::CollisionSensor) | (1u << content::Layers::Terrain)));
    blast->MaxDamage = 60;
    blast->ExplosionRange = 4;
}

TEST_F(NpcControllersTest, ASmashHurtsThePeopleInFrontButNotItsOwnerNorTheSparedOnes) {
    // Static because the locomotion keeps only the template's address, and that pooled part
    // outlives the test; a local template would leave it pointing at nothing.
    static const engine::Template smashTemplate{"TestSmash", BuildSmashBlast};
    HumanoidStatusNPC* robot = Take(content::Npcs::GangMember, {0, 0, 40});
    SmartHumanoidController* smart = MakeSmart(robot);
    ASSERT_NE(smart, nullptr);
    Game::Enemy::SmartHumanoidAnimationController* legs = smart->AnimationController.get();
    legs->SmashPrefab = &smashTemplate;
    HitEntity* inFront = Dummy("InFront", Faction::Police, {0, 0, 42.5f});
    // The blast is centred near z 41, so this dummy is about 1.1 m from it and the other 1.5 m.
    // The spared one is the closer of the two, which leaves the ignore list as the only reason for
    // its full health.
    HitEntity* spared = Dummy("Spared", Faction::Police, {1, 0, 41.5f});
    Frames(2);
    const float robotHealth = robot->Health.Current;
    legs->Smash(robot, {robot->gameObject(), spared->gameObject()});
    EXPECT_EQ(legs->SmashCount(), 1);
    EXPECT_LT(inFront->Health.Current, 1000) << "the blast reaches the one in front";
    EXPECT_EQ(inFront->LastDamageType, DamageType::Explosion);
    EXPECT_EQ(inFront->LastHitOwner.get(), robot) << "hurt by the smashing NPC";
    EXPECT_FLOAT_EQ(spared->Health.Current, 1000) << "an ignored one is spared";
    EXPECT_FLOAT_EQ(robot->Health.Current, robotHealth) << "its own body is spared";
    // The animation's event on the body smashes the same way, sparing the body.
    const float before = inFront->Health.Current;
    // The message passes no list of objects to ignore, so only the smashing body is protected this
    // time and the spared dummy is not checked again.
    robot->BaseNPC->SendMessage("Smash");
    EXPECT_EQ(legs->SmashCount(), 2);
    EXPECT_LT(inFront->Health.Current, before);
    EXPECT_FLOAT_EQ(robot->Health.Current, robotHealth);
}

// ---------------------------------------------------------------- voice

TEST_F(NpcControllersTest, APhraseHeardRestsTheVoiceTwiceItsLengthOneUnheardOnce) {
    // The rest is set by the outcome of the chance. With a clip of 1 s, a phrase that is spoken
    // blocks the voice for 2 s, and one that loses the draw still blocks it for 1 s, so asking
    // repeatedly cannot get round a low chance.
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20});
    TalkingObject* voice = npc->BaseNPC->NPCPhrases.get();
    ASSERT_NE(voice, nullptr);
    auto clip = engine::AudioClip::CreateSilent("Phrase", 1.0f);
    const struct {
        float chance;
        int spoken;
        float rest;
    } cases[] = {{1, 1, 2}, {0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chance);
        voice->Phrases = {{TalkingObject::PhraseType::Alarm, {clip}, c.chance}};
        // Ends any rest still running, including the one left by the case before.
        voice->nextAvaibleTalkTime = 0;
        const int before = voice->SpokenCount();
        const float now = engine::Time::time();
        voice->TalkPhraseOfType(TalkingObject::PhraseType::Alarm);
        EXPECT_EQ(voice->SpokenCount() - before, c.spoken);
        EXPECT_NEAR(voice->nextAvaibleTalkTime, now + c.rest, 1e-3f);
        // No frame passes between the two calls, so the clock has not moved and the second request
        // falls inside the rest.
        voice->TalkPhraseOfType(TalkingObject::PhraseType::Alarm);
        EXPECT_EQ(voice->SpokenCount() - before, c.spoken) << "resting";
    }
    // The voice is still resting from the last case, yet a greeting is available: that answer
    // depends on the body being on its quiet controller, and it changes with the switch to the
    // combat brain.
    EXPECT_TRUE(voice->IsGreetingAvaible()) << "while quiet";
    MakeSmart(npc);
    EXPECT_FALSE(voice->IsGreetingAvaible());
}

}  // namespace
}  // namespace npc_test
