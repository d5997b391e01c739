// Fights in the Game scene, played with scripted input: the player punches the street's gang
// member, who turns into a fighter, runs at the player on the city's navigation mesh and hurts it
// with its fists up close and its pistol farther off, and strikes where it stands when it finds no
// path; a civilian punched runs away; a fighter
// whose target dies searches and goes quiet again; a walker walks to its point by its animation
// and stops there, and the pedestrians stand, as the city has no sidewalk points loaded.

#include <cmath>
#include <string>

#include "content/Npcs.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavigationAll.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "tests/support/StreetPeople.h"
#include "tests/support/WeaponsFixture.h"

namespace weapons_test {
namespace {

using Game::Damage::DamageType;
using Game::Damage::HitEntity;
using Game::Enemy::ActionState;
using Game::Enemy::BaseNPC;
using Game::Enemy::HumanoidStatusNPC;
using Game::Enemy::SimpleHumanoidController;
using Game::Enemy::SmartHumanoidController;
using Game::Factions::Faction;
using NPCType = BaseNPC::NPCControllerType;
using Game::Weapons::WeaponArchetype;

class GameSceneCombat : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        SceneManager::LoadScene("Game");
        Frames(50);  // on its feet, the start guns given, the people taken from their pools
        body = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(body, nullptr);
        holder = body->GetComponent<WeaponController>();
        // A long fight: the player survives it.
        body->Health.Max = body->Health.Current = 100000;
    }

    static HumanoidStatusNPC* Npc(Faction faction) {
        for (auto* s : skyline_test::StreetPeople())
            if (s->Faction == faction && !s->IsDead()) return s;
        return nullptr;
    }
    static NPCType Controller(HumanoidStatusNPC* s) { return s->BaseNPC->CurrentControllerType(); }
    static SmartHumanoidController* Smart(HumanoidStatusNPC* s) {
        return dynamic_cast<SmartHumanoidController*>(s->BaseNPC->CurrentController());
    }
    template <class Fn>
    bool RunUntil(Fn done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    static void Place(Component* c, const Vector3& at, float yaw) {
        c->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        if (auto* rb = c->GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0));
    }
    static float Flat(const Vector3& a, const Vector3& b) { return Vec2::Distance({a.x, a.z}, {b.x, b.z}); }
    // The player on the fists, punching until the victim was hit (true) or `seconds` passed.
    bool Punch(HitEntity* victim, float seconds) {
        holder->ActivateFists();
        const float before = victim->Health.Current;
        script->PressVirtualButton("Fire");
        const bool hit = RunUntil([&] { return victim->Health.Current < before; }, seconds);
        script->ReleaseVirtualButton("Fire");
        return hit;
    }
    // The gang member stood in front of the player, face to face.
    HumanoidStatusNPC* GangInFront(float distance) {
        HumanoidStatusNPC* gang = Npc(Faction::Gang);
        const Vector3 at = body->transform()->position() + body->transform()->forward() * distance;
        Place(gang, at, body->transform()->eulerAngles().y + 180);
        return gang;
    }
};

TEST_F(GameSceneCombat, APunchedGangMemberFightsWithFistsUpCloseAndThePistolFartherOff) {
    HumanoidStatusNPC* gang = GangInFront(0.9f);
    ASSERT_NE(gang, nullptr);
    EXPECT_EQ(Controller(gang), NPCType::Simple);
    Frames(5);
    ASSERT_TRUE(Punch(gang, 3)) << "the player's fists reach the gang member";
    EXPECT_EQ(gang->LastDamageType, DamageType::MeleeHit);
    EXPECT_EQ(gang->LastHitOwner.get(), body);
    ASSERT_EQ(Controller(gang), NPCType::Smart) << "a hit turns the quiet walker into a fighter";
    SmartHumanoidController* smart = Smart(gang);
    ASSERT_NE(smart, nullptr);
    EXPECT_TRUE(smart->ChangeOnDummy()) << "armed to go quiet again";
    ASSERT_EQ(smart->PersonalTargets().size(), 1u);
    EXPECT_EQ(smart->PersonalTargets()[0].get(), body);

    // Up close: the fists, and the player is struck by them.
    body->LastDamageType = DamageType::Instant;
    body->LastHitOwner.reset();
    ASSERT_TRUE(RunUntil([&] { return body->LastHitOwner.get() == gang && body->LastDamageType == DamageType::MeleeHit; }, 8))
        << "the gang member punches back";
    ASSERT_NE(smart->WeaponController->CurrentWeapon(), nullptr);
    EXPECT_EQ(smart->WeaponController->CurrentWeapon()->Archetype, WeaponArchetype::Melee);
    EXPECT_LT(body->Health.Current, body->Health.Max);

    // The player steps 25 m back down the street: the gang member runs after it on a path and
    // shoots once within the pistol's reach.
    const Vector3 start = gang->transform()->position();
    Place(body, body->transform()->position() - body->transform()->forward() * 25.0f, body->transform()->eulerAngles().y);
    Frames(2);
    const float away = Flat(gang->transform()->position(), body->transform()->position());
    EXPECT_GT(away, 20);
    bool ranOnAPath = false;
    body->LastDamageType = DamageType::Instant;
    body->LastHitOwner.reset();
    ASSERT_TRUE(RunUntil(
        [&] {
            ranOnAPath = ranOnAPath || (smart->MoveToDestination() && smart->Path().corners().size() >= 2);
            return body->LastHitOwner.get() == gang && body->LastDamageType == DamageType::Bullet;
        },
        15))
        << "the gang member shoots the player from afar";
    EXPECT_TRUE(ranOnAPath);
    EXPECT_EQ(smart->WeaponController->CurrentWeapon()->Archetype, WeaponArchetype::Ranged);
    const float now = Flat(gang->transform()->position(), body->transform()->position());
    EXPECT_LT(now, away - 5) << "it came closer";
    EXPECT_GT(now, 2) << "but shoots from beyond the fists' reach";
    EXPECT_GT(Flat(gang->transform()->position(), start), 5) << "moved by its own legs";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneCombat, AFighterWithoutAPathStillStrikesAFoeInReachAndInSight) {
    HumanoidStatusNPC* gang = GangInFront(0.9f);
    ASSERT_NE(gang, nullptr);
    Frames(5);
    ASSERT_TRUE(Punch(gang, 3));
    SmartHumanoidController* smart = Smart(gang);
    ASSERT_NE(smart, nullptr);
    // Its agent off, as off the navigation mesh: it finds no path to the player before it.
    smart->NavMeshAgent->SetEnabled(false);
    body->LastDamageType = DamageType::Instant;
    body->LastHitOwner.reset();
    bool pathed = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            pathed = pathed || smart->MoveToDestination();
            return body->LastHitOwner.get() == gang && body->LastDamageType == DamageType::MeleeHit;
        },
        6))
        << "it punches the player within reach";
    EXPECT_FALSE(pathed) << "standing, with no path to follow";
}

TEST_F(GameSceneCombat, APunchedCivilianRunsAway) {
    HumanoidStatusNPC* civilian = Npc(Faction::Civilian);
    ASSERT_NE(civilian, nullptr);
    EXPECT_EQ(Controller(civilian), NPCType::Pedestrian);
    const Vector3 at = body->transform()->position() + body->transform()->forward() * 0.9f;
    Place(civilian, at, body->transform()->eulerAngles().y + 180);
    Frames(5);
    ASSERT_TRUE(Punch(civilian, 3));
    ASSERT_EQ(Controller(civilian), NPCType::Smart);
    SmartHumanoidController* smart = Smart(civilian);
    ASSERT_TRUE(RunUntil([&] { return smart->CurrentActionState() == ActionState::RunOut; }, 2)) << "a coward flees";
    const float start = Flat(civilian->transform()->position(), body->transform()->position());
    Frames(150);
    EXPECT_EQ(smart->CurrentActionState(), ActionState::RunOut);
    EXPECT_GT(Flat(civilian->transform()->position(), body->transform()->position()), start + 6) << "3 s of running away";
    EXPECT_FLOAT_EQ(body->Health.Current, body->Health.Max) << "it never strikes";
}

TEST_F(GameSceneCombat, AFighterWhoseTargetDiesSearchesThenGoesQuiet) {
    // The two 40 m down the street, out of sight of the player and of the shooting range's
    // dummies by the start (gang members too, so foes to any gang member who sees them).
    HumanoidStatusNPC* gang = Npc(Faction::Gang);
    HumanoidStatusNPC* police = Npc(Faction::Police);
    ASSERT_NE(gang, nullptr);
    ASSERT_NE(police, nullptr);
    const Vector3 spot = body->transform()->position() + Vector3(0, 0, -40);
    engine::NavMeshHit onMesh;
    ASSERT_TRUE(engine::NavMesh::SamplePosition(spot, onMesh, 1, engine::NavMesh::AllAreas));
    Place(gang, onMesh.position, 90);
    Place(police, onMesh.position + Vector3(3, 0, 0), 270);
    Frames(5);
    // The police officer strikes the gang member, who fights back.
    gang->OnHit(DamageType::MeleeHit, police, 1, gang->transform()->position() + Vector3(0, 1, 0), {0, 0, 1}, 0);
    ASSERT_EQ(Controller(gang), NPCType::Smart);
    SmartHumanoidController* smart = Smart(gang);
    ASSERT_TRUE(RunUntil([&] { return smart->EnemyTarget() == police; }, 1));
    ASSERT_TRUE(RunUntil([&] { return smart->CurrentActionState() == ActionState::Enemy; }, 1));
    police->Die();
    // Five seconds without a target, three of searching, then quiet.
    bool searched = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Controller(gang) != NPCType::Smart) return true;
            searched = searched || smart->MoveToDestination();
            return false;
        },
        12));
    EXPECT_EQ(Controller(gang), NPCType::Simple) << "back to its quiet controller";
    EXPECT_TRUE(searched);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneCombat, AWalkerReachesItsPointAndStopsAndPedestriansStand) {
    Place(body, body->transform()->position() + Vector3(0, 0, -60), 0);
    HumanoidStatusNPC* gang = Npc(Faction::Gang);
    auto* walker = dynamic_cast<SimpleHumanoidController*>(gang->BaseNPC->CurrentController());
    ASSERT_NE(walker, nullptr);
    HumanoidStatusNPC* civilian = Npc(Faction::Civilian);
    const Vector3 civilianStart = civilian->transform()->position();
    Frames(5);
    const Vector3 start = gang->transform()->position();
    const Vector3 point = start + Vector3(-6, 0, 0);  // along the sidewalk, clear of the others
    walker->MoveToPoint(point);
    auto* animator = gang->BaseNPC->NPCAnimator.get();
    ASSERT_TRUE(RunUntil([&] { return walker->IsMoving(); }, 0.5f));
    EXPECT_TRUE(animator->GetBool("Walk"));
    ASSERT_TRUE(RunUntil([&] { return !walker->IsMoving(); }, 10)) << "it arrives";
    EXPECT_LE(Flat(gang->transform()->position(), point), walker->StoppingDistance + 0.1f);
    EXPECT_FALSE(animator->GetBool("Walk"));
    Frames(50);
    const Vector3 rest = gang->transform()->position();
    Frames(50);
    EXPECT_LT(Flat(gang->transform()->position(), rest), 0.05f) << "and stays";
    EXPECT_LE(Flat(gang->transform()->position(), point), walker->StoppingDistance + 0.3f);
    // Facing where it walked.
    EXPECT_LT(gang->transform()->forward().x, -0.8f);
    // The pedestrians have no sidewalk points: they stand.
    auto* pedestrian = dynamic_cast<Game::Enemy::PedestrianHumanoidController*>(civilian->BaseNPC->CurrentController());
    ASSERT_NE(pedestrian, nullptr);
    EXPECT_EQ(pedestrian->currentFromPoint, nullptr);
    EXPECT_LT(Flat(civilian->transform()->position(), civilianStart), 0.2f);
}

}  // namespace
}  // namespace weapons_test
