// Blasts in real physics on the street: the falloff from the nearest point of each target, the
// blocker layers, one hit and one push per entity (hit boxes, a living ragdoll's bones), the
// pushes and their mass floor, the switch that leaves damaged entities unpushed, every take of a
// pooled blast starting from its template, blasts set off inside blasts, and the player's own
// blast that kills the player.

#include <vector>

#include "game/core/PseudoDynamicObject.h"
#include "game/entities/EntityManager.h"
#include "game/ragdolls/RagdollStatus.h"
#include "game/vehicles/DriverStatus.h"
#include "game/weapons/Explosion.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using namespace engine;

using Game::Damage::DamageType;
using Game::Damage::HitEntity;
using Game::Entities::EntityManager;
using Game::Weapons::Explosion;

// A blast template on every layer but the blockers' and the sensors', shielded by walls.
void BuildBlast(GameObject& root) {
    auto* blast = root.AddComponent<Explosion>();
    blast->AffectedLayerMask = LayerMask(~((1u << content::Layers::SimpleStaticObject) |
                                           (1u << content::Layers::CollisionSensor) | (1u << content::Layers::Terrain)));
    blast->ExplosionBlockerLayerMask = LayerMask(1u << content::Layers::SimpleStaticObject);
}

class ExplosionTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet([] { content::BuildAiming(); });
        kills = 0;
        EntityManager::Instance().PlayerKillEvent.Add([this](HitEntity*) { ++kills; });
    }

    // A 1 m box target with 1000 health whose face nearest the blast at the origin lies `gap`
    // metres from it along +x, well away from the player.
    HitEntity* Target(const char* name, float gap, float z = 30) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Default);
        go->transform()->SetPosition({gap + 0.5f, 1, z});
        go->AddComponent<BoxCollider>();
        auto* entity = go->AddComponent<HitEntity>();
        entity->Health.Setup(1000, 1000);
        return entity;
    }
    using NpcTest::Take;
    Explosion* Take(const Vector3& at = {0, 1, 30}) {
        return Game::PoolManager::Instance()->GetFromPool<Explosion>(blastTemplate, at, Quat::Identity());
    }
    static float Taken(const HitEntity* e) { return 1000 - e->Health.Current; }
    // Targets of one test lie this far apart, out of each other's blasts.
    static constexpr float Apart = 25;

    Template blastTemplate{"TestBlast", BuildBlast};
    int kills = 0;
};

TEST_F(ExplosionTest, DamageFallsOffLinearlyFromTheNearestPointOfEachTarget) {
    const struct {
        float gap, damage;
    } cases[] = {{0, 100}, {2.5f, 75}, {5, 50}, {9, 10}, {10.5f, 0}};
    std::vector<HitEntity*> targets;
    for (const auto& c : cases) targets.push_back(Target("Box", c.gap, 30 + Apart * static_cast<float>(targets.size())));
    // One blast per target, each level with its box.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Frame();
        Take({0, 1, 30 + Apart * static_cast<float>(i)})->Init(player, 100, 10, {});
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(cases[i].gap);
        EXPECT_NEAR(Taken(targets[i]), cases[i].damage, 1e-3f);
        if (cases[i].damage > 0 && cases[i].gap > 0) {
            EXPECT_EQ(targets[i]->LastDamageType, DamageType::Explosion);
            EXPECT_EQ(targets[i]->LastHitOwner.get(), player);
            EXPECT_NEAR(targets[i]->LastHitVector.x, 1, 1e-4f) << "pushed away from the centre";
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Exception), 0) << (log.Texts(LogLevel::Exception).empty() ? std::string() : log.Texts(LogLevel::Exception)[0]);
}

TEST_F(ExplosionTest, AWallOnTheBlockerLayersShieldsATargetAndIgnoredObjectsAreSkippedWithTheirChildren) {
    HitEntity* shielded = Target("Shielded", 4);
    auto* wall = GameObject::Create("Wall");
    wall->SetLayer(content::Layers::SimpleStaticObject);
    wall->transform()->SetPosition({2, 1, 30});
    wall->AddComponent<BoxCollider>()->SetSize({0.2f, 4, 4});
    HitEntity* ignored = Target("IgnoredRoot", 2, 36);
    auto* child = GameObject::Create("Child", ignored->transform());
    child->AddComponent<SphereCollider>();
    child->AddComponent<HitEntity>()->Health.Setup(1000, 1000);
    HitEntity* open = Target("Open", 2, 33);
    Frame();
    Take({0, 1, 33})->Init(player, 100, 10, {ignored->gameObject()});
    EXPECT_FLOAT_EQ(Taken(shielded), 0) << "behind the wall";
    EXPECT_FLOAT_EQ(Taken(ignored), 0);
    EXPECT_FLOAT_EQ(Taken(child->GetComponent<HitEntity>()), 0) << "inside an ignored object";
    EXPECT_GT(Taken(open), 0);
}

TEST_F(ExplosionTest, AnEntityReachedThroughSeveralCollidersIsHitOncePerBlast) {
    // A body with three hit boxes, each forwarding at its own factor.
    HitEntity* body = Target("Body", 3);
    for (int i = 0; i < 3; ++i) {
        auto* part = GameObject::Create("Part", body->transform());
        part->transform()->SetLocalPosition({0, 0.4f * static_cast<float>(i - 1), 0});
        part->AddComponent<SphereCollider>()->SetRadius(0.3f);
        auto* box = part->AddComponent<Game::Damage::BodyPartDamageReciever>();
        box->RerouteEntity = body;
        box->DamageCounter = 2;
    }
    int bodyHits = 0;
    body->DamageEvent.Add([&](float, HitEntity*) { ++bodyHits; });
    // A living ragdoll: an NPC knocked down, its bones sensed.
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {-4, 0, 30}, 90);
    ASSERT_NE(npc, nullptr);
    Frames(5);
    npc->ReplaceOnRagdoll(true);
    Frames(3);
    auto* ragdoll = npc->CurrentRagdoll() ? npc->CurrentRagdoll()->GetComponent<Game::Ragdolls::RagdollStatus>() : nullptr;
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(EntityManager::Instance().IsLivingRagdoll(ragdoll));
    int ragdollHits = 0;
    ragdoll->DamageEvent.Add([&](float, HitEntity*) { ++ragdollHits; });
    const float ragdollBefore = ragdoll->Health.Current;
    Take()->Init(player, 40, 10, {});
    EXPECT_EQ(bodyHits, 1) << "the nearest of its colliders, once";
    EXPECT_EQ(ragdollHits, 1) << "the bones stand for their ragdoll";
    EXPECT_LT(ragdoll->Health.Current, ragdollBefore);
    EXPECT_GT(ragdollBefore - ragdoll->Health.Current, 40 * (1 - 4.5f / 10)) << "no more than one share";
}

TEST_F(ExplosionTest, PushesAreImpulsesAndBodiesBelowFourAndAHalfAreLeftAlone) {
    const struct {
        float mass;
        bool pushed;
    } cases[] = {{4, false}, {4.5f, true}, {20, true}};
    std::vector<Rigidbody*> bodies;
    float z = 30;
    for (const auto& c : cases) {
        auto* go = GameObject::Create("Bone");
        go->SetLayer(content::Layers::SmallDynamic);
        go->transform()->SetPosition({5.5f, 0.5f, z});
        go->AddComponent<BoxCollider>();
        go->AddComponent<Game::Ragdolls::RagdollMark>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(c.mass);
        rb->SetUseGravity(false);
        bodies.push_back(rb);
        z += Apart;
    }
    Frame();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Take({0, 0.5f, 30 + Apart * static_cast<float>(i)})->Init(player, 100, 10, 1000, {});
    }
    Frame();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].mass);
        // Force 1000 x (1 - 5 / 10) x the ragdoll factor 5, as an impulse.
        const float expected = cases[i].pushed ? 1000 * 0.5f * 5 / cases[i].mass : 0;
        EXPECT_NEAR(bodies[i]->velocity().x, expected, expected * 0.02f + 1e-3f);
    }
}

TEST_F(ExplosionTest, WithoutChangeHumanOnRagdollDamagedPeopleStayOnTheirFeet) {
    for (bool knock : {false, true}) {
        SCOPED_TRACE(knock);
        HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {knock ? 10.0f : -10.0f, 0, 40});
        npc->Health.Setup(1000, 1000);
        Frames(5);
        Explosion* blast = Take(npc->transform()->position() + Vector3(0, 1, -2));
        blast->ChangeHumanOnRagdoll = knock;
        blast->Init(player, 50, 10, {});
        EXPECT_LT(npc->Health.Current, 1000);
        EXPECT_EQ(npc->CurrentRagdoll() != nullptr, knock);
        Frame();
    }
}

TEST_F(ExplosionTest, EveryTakeOfAPooledBlastStartsFromItsTemplate) {
    Explosion* first = Take();
    first->Init(player, 300, 20, 5000, {});
    ASSERT_FLOAT_EQ(first->MaxForce, 5000);
    Frame();
    Explosion* second = Take();
    ASSERT_EQ(second, first) << "the same copy again";
    EXPECT_FLOAT_EQ(second->MaxForce, 1000);
    EXPECT_FLOAT_EQ(second->MaxDamage, 100);
    EXPECT_FLOAT_EQ(second->ExplosionRange, 10);
    // A form without a force pushes with the template's.
    auto* go = GameObject::Create("Bone");
    go->SetLayer(content::Layers::SmallDynamic);
    go->transform()->SetPosition({5.5f, 1, 30});
    go->AddComponent<BoxCollider>();
    go->AddComponent<Game::Ragdolls::RagdollMark>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(10);
    rb->SetUseGravity(false);
    Frame();
    second = Take();
    second->Init(player, 50, 10, {});
    Frame();
    EXPECT_NEAR(rb->velocity().x, 1000 * 0.5f * 5 / 10, 5);
}

TEST_F(ExplosionTest, ABlastSetOffByADeathInsideABlastRunsSafely) {
    // The first target's death sets off a second blast that destroys the third target's object.
    HitEntity* chain = Target("Chain", 1);
    chain->Health.Setup(10, 10);
    HitEntity* doomed = Target("Doomed", 3, 31);
    HitEntity* last = Target("Last", 4, 29);
    const int before = Explosion::BlastCount;
    chain->DiedEvent.Add([this, doomed] {
        engine::DestroyImmediate(doomed->gameObject());
        Take({0, 1, 30})->Init(player, 20, 10, {});
    });
    Frame();
    Take()->Init(player, 100, 10, {});
    EXPECT_EQ(Explosion::BlastCount - before, 2);
    EXPECT_TRUE(chain->IsDead());
    EXPECT_GT(Taken(last), 60) << "hit by both";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0) << (log.Texts(LogLevel::Exception).empty() ? std::string() : log.Texts(LogLevel::Exception)[0]);
}

TEST_F(ExplosionTest, ThePlayersBlastThatKillsThePlayerPaysNoKill) {
    // The comparison: a victim that is not the player pays.
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {3, 0, 0});
    Frames(5);
    const int before = Experience();
    // The body.
    Take(player->transform()->position() + Vector3(0, 1, 0))->Init(player, 100000, 10, {});
    ASSERT_TRUE(player->IsDead());
    ASSERT_TRUE(npc->IsDead());
    EXPECT_EQ(kills, 1) << "the gang member only";
    EXPECT_EQ(Experience() - before, static_cast<int>(npc->ExperienceForAKill));
    // The player's seat, which stands for the player at the wheel.
    auto* seatObject = GameObject::Create("Seat");
    seatObject->transform()->SetPosition({0, 1, 60});
    seatObject->AddComponent<BoxCollider>();
    auto* seat = seatObject->AddComponent<Game::Vehicles::DriverStatus>();
    seat->IsPlayer = true;
    seat->Health.Setup(10, 10);
    Frame();
    seat->OnHit(DamageType::Explosion, player, 100, {0, 1, 60}, {0, 1, 0}, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Experience() - before, static_cast<int>(npc->ExperienceForAKill));
}

}  // namespace
}  // namespace npc_test
