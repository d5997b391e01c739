// Projectiles in real physics on the street with the Game scene's launchers: the launch maths,
// the aim at the sky, the player's blast multiplier, rockets striking people and props with
// their direct hit and explosion, the detached smoke handed back, homing legs toward a target, a
// position and a wall, a target that goes back to its pool, a hit box standing for its body,
// and the grenade's fire area with its two returns.

#include <vector>

#include "content/Explosions.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/progress/StatsManager.h"
#include "game/ragdolls/RagdollStatus.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/Projectile.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using namespace engine;
using Game::Damage::HitEntity;
using Game::Weapons::BallisticProjectile;
using Game::Weapons::DamageOverTimeArea;
using Game::Weapons::EffectAreaProjectile;
using Game::Weapons::HomingProjectile;
using Game::Weapons::RangeWeaponProjectile;
namespace B = content::Blasts;

class ProjectileTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet([] {
            content::BuildAiming();
            content::BuildExplosions(Vector3(0, 0, -200));
        });
        Frames(2);
    }
    Game::PoolManager* Pools() { return Game::PoolManager::Instance(); }

    // A launcher on the player's shoulder, facing where the body faces (+z).
    RangeWeaponProjectile* Launcher(std::string_view kind) {
        auto* gun = Pools()->GetFromPool<RangeWeaponProjectile>(*Templates::Find(kind));
        gun->transform()->SetParent(player->transform(), false);
        gun->transform()->SetLocalPosition({0.45f, 1.4f, 0.2f});
        gun->transform()->SetLocalRotation(Quat::Identity());
        gun->Init();
        return gun;
    }
    // The live copy of a projectile kind, or null.
    template <class T>
    static T* Flying() {
        for (auto* p : FindObjectsOfType<T>())
            if (p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    int InUse(std::string_view templateName) {
        auto* config = Pools()->GetPoolConfig(templateName);
        return config ? config->ItemsInUse : 0;
    }
    HitEntity* Wall(const Vector3& at, const Vector3& size) {
        auto* wall = GameObject::Create("Wall");
        wall->SetLayer(content::Layers::SimpleStaticObject);
        wall->transform()->SetPosition(at);
        wall->AddComponent<BoxCollider>()->SetSize(size);
        return nullptr;
    }
};

TEST_F(ProjectileTest, TheLaunchFollowsTheAimWithItsBiasAndFallsBackForABackwardVector) {
    RangeWeaponProjectile* gun = Launcher(B::RocketLauncher);
    gun->ProjectileSpeedRate = 50;
    const struct {
        Vector3 launch;
        float curve;
        Vector3 expected;
    } cases[] = {
        {{0, 0, 10}, 0, {0, 0, 50}},
        {{0, 0, 10}, 0.2f, {0, 10, 50}},
        {{0, 0, -10}, 0, {50, 0, 0}},  // behind the muzzle: the shot direction
    };
    for (const auto& c : cases) {
        gun->CurveRate = c.curve;
        const Vector3 v = gun->LaunchVelocity(c.launch, {0, 0, 1}, {1, 0, 0});
        EXPECT_NEAR(Vec3::Distance(v, c.expected), 0, 1e-3f) << c.launch.z << " " << c.curve;
    }
    // The carrier's velocity is added.
    auto* carrier = GameObject::Create("Carrier")->AddComponent<Rigidbody>();
    carrier->SetUseGravity(false);
    carrier->SetVelocity({0, 0, 5});
    gun->BaseRigidbody = carrier;
    gun->CurveRate = 0;
    EXPECT_NEAR(gun->LaunchVelocity({0, 0, 1}, {0, 0, 1}, {0, 0, 1}).z, 55, 1e-3f);
}

TEST_F(ProjectileTest, APlayersShotAtTheSkyAimsAHundredMetresAlongTheShotAndTheStatScalesTheBlast) {
    Game::Economy::StatsManager::SaveStat(Game::StatsList::ExplosionDamageMult, 5);  // x1.5
    RangeWeaponProjectile* gun = Launcher(B::RocketLauncher);
    auto* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->transform()->SetPositionAndRotation({0, 60, 0}, Quat::Euler(-60, 0, 0));  // up into the sky
    const Vector3 aim = camera->transform()->position() + camera->transform()->forward() * 100.0f;
    const Vector3 expected = Vec3::Normalized(aim - gun->GetMuzzle()->position());
    gun->Attack(player);
    auto* rocket = Flying<BallisticProjectile>();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->Owner(), player);
    Frame();
    EXPECT_GT(Vec3::Dot(Vec3::Normalized(rocket->GetComponent<Rigidbody>()->velocity()), expected), 0.999f);
    // 200 asked for, 1.5 times for the player.
    rocket->Init(player, 200, -1, Game::Damage::DamageType::Explosion, 0);
    EXPECT_FLOAT_EQ(rocket->finalExplosionDamage, 300);
    rocket->Init(Take(content::Npcs::GangMember, {20, 0, 0}), 200, -1, Game::Damage::DamageType::Explosion, 0);
    EXPECT_FLOAT_EQ(rocket->finalExplosionDamage, 200) << "only the player's stat";
}

TEST_F(ProjectileTest, ARocketStrikesAPersonWithItsHitAndBlastAndHandsItsSmokeBack) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 25}, 180);
    npc->Health.Setup(1000, 1000);
    Frames(5);
    RangeWeaponProjectile* gun = Launcher(B::RocketLauncher);
    gun->Attack(player, npc->transform()->position() + Vector3(0, 1, 0) - gun->GetMuzzle()->position());
    auto* rocket = Flying<BallisticProjectile>();
    ASSERT_NE(rocket, nullptr);
    GameObject* smoke = rocket->transform()->Find("RocketSmoke(Clone)") ? rocket->transform()->Find("RocketSmoke(Clone)")->gameObject() : nullptr;
    ASSERT_NE(smoke, nullptr) << "the detached smoke rides along";
    const int blasts = Game::Weapons::Explosion::BlastCount;
    ASSERT_TRUE(RunUntil([&] { return !rocket->gameObject()->activeInHierarchy(); }, 2));
    EXPECT_EQ(Game::Weapons::Explosion::BlastCount - blasts, 1);
    // The impact knocks the person down (its own collision damage) and the rocket bursts on the
    // body lying there: the blast, the player's, reaches the living ragdoll.
    EXPECT_LT(npc->Health.Current, 1000);
    ASSERT_NE(npc->CurrentRagdoll(), nullptr);
    auto* lying = npc->CurrentRagdoll()->GetComponent<Game::Ragdolls::RagdollStatus>();
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(lying->LastHitOwner.get(), player);
    EXPECT_EQ(lying->LastDamageType, Game::Damage::DamageType::Explosion);
    // The smoke stays where the rocket burst, then goes back.
    EXPECT_TRUE(smoke->activeInHierarchy());
    EXPECT_EQ(smoke->transform()->parent(), nullptr);
    EXPECT_EQ(InUse(B::RocketSmoke), 1);
    Frames(110);
    EXPECT_EQ(InUse(B::RocketSmoke), 0);
    EXPECT_EQ(InUse(B::RocketProjectile), 0);
}

TEST_F(ProjectileTest, RocketsPushPropsAndRagdolls) {
    GameObject* barrel = Instantiate(*Templates::Find(B::Barrel), Vector3(0.3f, 0, 20), Quat::Identity());
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {6, 0, 25});
    Frames(3);
    npc->Die();
    Frames(3);
    GameObject* corpse = npc->CurrentRagdoll();
    ASSERT_NE(corpse, nullptr);
    const Vector3 hips = corpse->transform()->Find("metarig/hips")->position();
    RangeWeaponProjectile* gun = Launcher(B::RocketLauncher);
    gun->Attack(player, Vector3(0, -0.04f, 1));
    ASSERT_TRUE(RunUntil([] { return Flying<BallisticProjectile>() == nullptr; }, 2));
    auto* prop = barrel->GetComponent<Game::PseudoDynamicObject>();
    EXPECT_TRUE(prop->AlreadyDynamic());
    ASSERT_NE(prop->Body(), nullptr);
    Frames(10);
    EXPECT_GT(Vec3::Distance(barrel->transform()->position(), Vector3(0.3f, 0, 20)), 0.3f);
    EXPECT_GT(Vec3::Distance(corpse->transform()->Find("metarig/hips")->position(), hips), 0.05f) << "the ragdoll moved";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(ProjectileTest, AHomingRocketFliesItsLegsToItsTargetAndAHitBoxStandsForItsBody) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {8, 0, 30});
    npc->Health.Setup(1000, 1000);
    Frames(5);
    RangeWeaponProjectile* gun = Launcher(B::HomingLauncher);
    // A hit box of the gang member as the target.
    auto* boxObject = GameObject::Create("HeadBox", npc->transform());
    boxObject->transform()->SetLocalPosition({0, 1.7f, 0});
    auto* box = boxObject->AddComponent<Game::Damage::BodyPartDamageReciever>();
    box->RerouteEntity = npc;
    gun->HomingAttack(player, box);
    auto* rocket = Flying<HomingProjectile>();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->currentTarget.get(), npc);
    EXPECT_TRUE(rocket->homingToFirstPos);
    EXPECT_FALSE(rocket->sphereCollider->enabled()) << "unarmed on the first leg";
    const Vector3 waypoint = rocket->firstWaypoint;
    EXPECT_NEAR(Vec3::Distance(waypoint, gun->GetMuzzle()->position() + Vector3(0, 2, 3)), 0, 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return rocket->homingToTarget; }, 2));
    EXPECT_TRUE(rocket->sphereCollider->enabled());
    int hits = 0;
    npc->DamageEvent.Add([&](float, HitEntity*) { ++hits; });
    ASSERT_TRUE(RunUntil([&] { return !rocket->gameObject()->activeInHierarchy(); }, 5));
    EXPECT_GE(hits, 1);
    EXPECT_LT(npc->Health.Current, 1000);
}

// Launched the ordinary way, a homing rocket flies by physics as its body was made: the content's
// has no gravity, so it keeps its height.
TEST_F(ProjectileTest, AnOrdinaryHomingLaunchFliesAsTheBodyWasMade) {
    RangeWeaponProjectile* gun = Launcher(B::HomingLauncher);
    gun->Attack(player);
    auto* rocket = Flying<HomingProjectile>();
    ASSERT_NE(rocket, nullptr);
    EXPECT_TRUE(rocket->isSimple);
    auto* body = rocket->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity());
    const float height = rocket->transform()->position().y;
    Frames(10);
    ASSERT_TRUE(rocket->gameObject()->activeInHierarchy());
    EXPECT_NEAR(rocket->transform()->position().y, height, 0.05f);
}

TEST_F(ProjectileTest, ATargetGoingBackToItsPoolIsDroppedAndTheRocketEndsAtItsLastAim) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 40});
    Frames(5);
    RangeWeaponProjectile* gun = Launcher(B::HomingLauncher);
    gun->HomingAttack(player, npc);
    auto* rocket = Flying<HomingProjectile>();
    ASSERT_NE(rocket, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rocket->homingToTarget; }, 2));
    Frames(5);
    const Vector3 lastAim = npc->transform()->position() + npc->NPCShootVectorOffset();
    Pools()->ReturnToPool(npc->gameObject());
    EXPECT_FALSE(rocket->haveTarget);
    EXPECT_EQ(rocket->currentTarget.get(), nullptr);
    // The pooled copy is taken again somewhere else: the rocket does not follow it.
    HumanoidStatusNPC* again = Take(content::Npcs::GangMember, {30, 0, 10});
    ASSERT_EQ(again, npc);
    ASSERT_TRUE(RunUntil([&] { return !rocket->havePosition; }, 6));
    EXPECT_LT(Vec3::Distance(rocket->transform()->position(), lastAim), 0.05f);
    const Vector3 stopped = rocket->transform()->position();
    Frames(20);
    EXPECT_LT(Vec3::Distance(rocket->transform()->position(), stopped), 0.01f) << "it stays where it ended";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(ProjectileTest, AScriptedHomingRocketStillStrikesStaticScenery) {
    Wall({0, 2, 20}, {8, 6, 0.3f});
    RangeWeaponProjectile* gun = Launcher(B::HomingLauncher);
    gun->HomingAttack(player, Vector3(0, 2, 40));
    auto* rocket = Flying<HomingProjectile>();
    ASSERT_NE(rocket, nullptr);
    const int before = Game::Weapons::Explosion::BlastCount;
    ASSERT_TRUE(RunUntil([&] { return !rocket->gameObject()->activeInHierarchy(); }, 5)) << "stopped by the wall";
    EXPECT_EQ(Game::Weapons::Explosion::BlastCount - before, 1);
    EXPECT_LT(rocket->transform()->position().z, 20);
}

TEST_F(ProjectileTest, AGrenadeLeavesAFireAreaThatBurnsWhoStandsInItAndBothGoBack) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 12});
    npc->Health.Setup(1000, 1000);
    npc->Ragdollable = false;
    Frames(5);
    RangeWeaponProjectile* gun = Launcher(B::GrenadeLauncher);
    const Vector3 at = npc->transform()->position();
    // Lobbed onto the pavement beside the person.
    Pools()->GetFromPool(*Templates::Find(B::GrenadeProjectile), at + Vector3(1, 3, 0), Quat::Identity())
        ->GetComponent<EffectAreaProjectile>()
        ->Init(player, -1, -1, Game::Damage::DamageType::Explosion, 0);
    (void)gun;
    ASSERT_TRUE(RunUntil([] { return Flying<EffectAreaProjectile>() == nullptr; }, 3));
    auto* area = Flying<DamageOverTimeArea>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->IsActive());
    EXPECT_EQ(area->AreaInitiator(), player);
    EXPECT_EQ(InUse(B::GrenadeProjectile), 0) << "the grenade went back at once";
    const float afterBlast = npc->Health.Current;
    const float startRadius = area->CurrentRadius();
    Frames(100);
    EXPECT_LT(npc->Health.Current, afterBlast) << "the flames burn";
    // The fire spreads, and its look follows the area's sphere.
    EXPECT_GT(area->CurrentRadius(), startRadius + 1);
    auto* look = area->GetComponentInChildren<Game::Weapons::AreaVFX>();
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(look->CurrentRadius(), area->CurrentRadius());
    // The area goes back after its own 5 s and the projectile's 1 s.
    EXPECT_EQ(InUse(B::FireArea), 1);
    Frames(200);
    EXPECT_EQ(InUse(B::FireArea), 0);
}

}  // namespace
}  // namespace npc_test
