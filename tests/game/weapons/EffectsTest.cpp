// The timed visual effects and the particle components on their own, the laser lines and the
// pooled blood splashes, and damage areas on real triggers at 0.02 s steps: the trigger's true
// world shape when an area starts, and bodies whose colliders leave the simulation.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/EffectsContent.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/HitEffects.h"
#include "game/weapons/LaserTracer.h"
#include "game/weapons/VisualEffects.h"
#include "game/weapons/Weapon.h"
#include "tests/support/Fixtures.h"

namespace effects_test {
namespace {

using namespace engine;
using namespace Game::Weapons;
namespace E = content::EffectsContent;

// The shared ground for the tests below: content registered, one pool manager in the scene and a
// frame passed before the test body begins. The helpers build bare objects whose settings leave
// the component under test as the only cause of what is then checked.
class EffectsTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        pools = GameObject::Create("Pools")->AddComponent<Game::PoolManager>();
        Frame();
    }
    Game::PoolManager* pools = nullptr;

    // Zero means either that none are out or that no pool goes by this name, so it can be asked
    // before the first take, but it does not prove that a pool exists.
    int InUse(std::string_view name) {
        auto* config = pools->GetPoolConfig(name);
        return config ? config->ItemsInUse : 0;
    }
    // With playing on awake off and a rate of zero, such a system plays only when told to and
    // holds only the particles somebody emits by hand. Looping keeps it playing until it is
    // stopped, so its state shows what the effect did.
    static ParticleSystem* System(GameObject& parent, const char* name) {
        auto* ps = GameObject::Create(name, parent.transform())->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.loop = true;
        ps->emission.rateOverTime = 0;
        return ps;
    }
    // A body on "Character" (kinematic, as the NPCs' are) with a capsule and a hit entity of plenty
    // of health.
    Game::Damage::HitEntity* Body(const Vector3& at) {
        auto* go = GameObject::Create("Body");
        // The damage area test masks on this same layer; a body on another layer would not be
        // listed there.
        go->SetLayer(14);
        go->transform()->SetPosition(at);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* entity = go->AddComponent<Game::Damage::HitEntity>();
        // At 10 damage a tic, 1000 health outlasts any run here, so a body never dies in the
        // middle of a test.
        entity->Health.Setup(1000, 1000);
        return entity;
    }
};

// ---------------------------------------------------------------- BaseFX and its family

TEST_F(EffectsTest, AnEffectRunsItsDurationFromItsLastStartOrStacksIt) {
    // The second start comes 3 s after the first. Without stacking the 5 s count again from there,
    // 3 + 5 = 8; with stacking they are added to the first end, 5 + 5 = 10.
    const struct {
        bool stackable;
        float duration;
        float expectedEnd;  // seconds after the first start; 0 = never
    } cases[] = {{false, 5, 8}, {true, 5, 10}, {false, 0, 0}};
    for (const auto& c : cases) {
        auto* fx = GameObject::Create("Fx")->AddComponent<BaseFX>();
        fx->EffectDuration = c.duration;
        fx->StackableDuration = c.stackable;
        const float start = Time::time();
        fx->StartEffect();
        Run(3);
        ASSERT_TRUE(fx->IsActive());
        fx->StartEffect();
        // A duration of zero has no end to wait for, so this case checks a long run and an
        // explicit stop instead of the timing below.
        if (c.expectedEnd == 0) {
            Run(20);
            EXPECT_TRUE(fx->IsActive()) << "an effect without a duration runs until stopped";
            fx->StopEffect();
            EXPECT_FALSE(fx->IsActive());
            EXPECT_EQ(fx->TimeToStop(), 0);
            continue;
        }
        // TimeToStop is a moment on the game clock, not a time left, hence the start is taken off.
        // The tolerance allows for the clock moving in frames.
        EXPECT_NEAR(fx->TimeToStop() - start, c.expectedEnd, 0.03f) << c.stackable;
        // The clock already stands at 3 s, so this stops 0.1 s short of the end (4.9 s more for
        // the end at 8) and the next 0.2 s crosses it.
        Run(c.expectedEnd - 3 - 0.1f);
        EXPECT_TRUE(fx->IsActive()) << c.stackable;
        Run(0.2f);
        EXPECT_FALSE(fx->IsActive()) << c.stackable;
        EXPECT_EQ(fx->TimeToStop(), 0) << "a stopped effect starts afresh";
    }
}

TEST_F(EffectsTest, EachEffectSwitchesItsOwnThingsOnStartAndStop) {
    auto* root = GameObject::Create("Effects");
    // Particles: played on start, stopped on stop (also when its time runs out).
    auto* particles = root->AddComponent<BaseParticlesVFX>();
    ParticleSystem* looping = System(*root, "Loop");
    particles->ParticleEffects = {Ptr<ParticleSystem>(looping)};
    // The run of 1.1 s below outlasts this, so the effect ends by its own clock and StopEffect is
    // not called by the test.
    particles->EffectDuration = 1;
    particles->StartEffect();
    EXPECT_TRUE(looping->isPlaying());
    Run(1.1f);
    EXPECT_FALSE(particles->IsActive());
    EXPECT_FALSE(looping->isPlaying()) << "the automatic stop stops the particles too";
    // Combo: one particle from each one-shot system besides playing the rest.
    auto* combo = GameObject::Create("Combo")->AddComponent<BaseComboVFX>();
    ParticleSystem* played = System(*combo->gameObject(), "Played");
    ParticleSystem* oneShot = System(*combo->gameObject(), "OneShot");
    combo->ParticleEffects = {Ptr<ParticleSystem>(played)};
    combo->OneshotParticles = {Ptr<ParticleSystem>(oneShot)};
    combo->StartEffect();
    EXPECT_TRUE(played->isPlaying());
    // The system's emission rate is zero, so its one particle can only have come from the start of
    // the effect.
    EXPECT_EQ(oneShot->particleCount(), 1);
    // Objects: on while it runs, off once stopped.
    auto* objects = GameObject::Create("Objects")->AddComponent<BaseGameObjectsVFX>();
    auto* flames = GameObject::Create("Flames");
    // Off beforehand, so that finding it on after the start shows the effect's work and not the
    // state it was created in.
    flames->SetActive(false);
    objects->GameObjects = {Ptr<GameObject>(flames)};
    objects->StartEffect();
    EXPECT_TRUE(flames->activeSelf());
    EXPECT_TRUE(objects->IsActive());
    objects->StopEffect();
    EXPECT_FALSE(flames->activeSelf());
    EXPECT_FALSE(objects->IsActive());
}

TEST_F(EffectsTest, AnAreaLookScalesItsParticlesWithItsSphereOrGrowsOnItsOwn) {
    auto* look = GameObject::Create("Look");
    ParticleSystem* flames = System(*look, "Flames");
    auto* sphere = GameObject::Create("Trigger")->AddComponent<SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(3);
    auto* following = look->AddComponent<AreaVFX>();
    following->GameObjects = {Ptr<GameObject>(look)};
    // Each axis is the sphere's radius times its multiplier: radius 3 gives 6 on x and z, radius 4
    // gives 8. The zero on y would flatten the particles to nothing if it were multiplied in, so
    // that axis stays at 1.
    following->ScaleMultiplier = {2, 0, 2};
    following->SampleCollider = sphere;
    following->EffectDuration = 0;
    Frame();
    // Nothing here calls StartEffect; the look is already running after its first frame.
    EXPECT_TRUE(following->IsActive());
    EXPECT_EQ(flames->transform()->localScale(), Vector3(6, 1, 6)) << "a zero multiplier keeps that axis at 1";
    // Changed while the effect runs, so the scale has to be worked out again from the collider and
    // not kept from the start.
    sphere->SetRadius(4);
    Frame();
    EXPECT_EQ(flames->transform()->localScale(), Vector3(8, 1, 8)) << "the look follows its sphere";
    // Without a sphere: from MinRadius by GrowPerSecond until past MaxRadius.
    auto* own = GameObject::Create("Own");
    ParticleSystem* smoke = System(*own, "Smoke");
    auto* growing = own->AddComponent<AreaVFX>();
    growing->GameObjects = {Ptr<GameObject>(own)};
    // From 1 at 2 per second the radius is 3 after one second and reaches 5 after two. The third
    // second shows that it stays there, with at most a small overshoot from the last step.
    growing->MinRadius = 1;
    growing->MaxRadius = 5;
    growing->GrowPerSecond = 2;
    growing->EffectDuration = 0;
    Frame();
    EXPECT_NEAR(growing->CurrentRadius(), 1, 0.05f);
    Run(1);
    EXPECT_NEAR(growing->CurrentRadius(), 3, 0.1f);
    Run(2);
    EXPECT_GE(growing->CurrentRadius(), 5);
    EXPECT_LT(growing->CurrentRadius(), 5.1f) << "the growth stops once past the largest radius";
    EXPECT_NEAR(smoke->transform()->localScale().x, growing->CurrentRadius(), 1e-4f);
}

TEST_F(EffectsTest, ParticleComponentsPlayFadeAndSwitchOffAgainOnEveryEnabling) {
    auto* go = GameObject::Create("Splash");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.startDelay = 0.1f;
    ps->main.startLifetime = 0.8f;
    // Switched off before the next two components are added, so that they first wake in the loop
    // below, with the delay already set.
    go->SetActive(false);
    auto* fade = go->AddComponent<FadeOutParticles>();
    go->AddComponent<DelayedDisableObject>()->Delay = 1;
    // The second round is the real check: the first leaves the start lifetime below 0.8, and a
    // pooled object would fade a little further with every use if enabling did not restore it.
    for (int use = 0; use < 2; ++use) {
        go->SetActive(true);
        EXPECT_TRUE(ps->isPlaying()) << use;
        EXPECT_FLOAT_EQ(ps->main.startDelay, 0.1f) << "the start delay comes back, use " << use;
        EXPECT_FLOAT_EQ(ps->main.startLifetime, 0.8f) << "the start lifetime comes back, use " << use;
        Run(0.3f);
        EXPECT_LT(ps->main.startLifetime, 0.8f) << use;
        EXPECT_LT(fade->Progress(), 1) << use;
        // Together with the 0.3 s above this makes 1.1 s, just past the delay of 1 s.
        Run(0.8f);
        EXPECT_FALSE(go->activeSelf()) << "the object switched itself off after its delay, use " << use;
    }
    // The explosion's kind of look: plays while enabled.
    auto* burst = GameObject::Create("Burst");
    burst->SetActive(false);
    auto* bps = burst->AddComponent<ParticleSystem>();
    // With this off, and the object enabled only after all its parts are on, EmitOnEnable is what
    // starts the particles.
    bps->main.playOnAwake = false;
    burst->AddComponent<EmitOnEnable>();
    burst->SetActive(true);
    EXPECT_TRUE(bps->isPlaying());
}

// ---------------------------------------------------------------- lasers and blood

class LaserTest : public EffectsTest {
protected:
    // A gun at the origin facing +z with its muzzle 1 m up, and its tracer.
    template <class Gun, class Tracer>
    Gun* MakeGun() {
        auto* go = GameObject::Create("Gun");
        auto* muzzle = GameObject::Create("Muzzle", go->transform());
        muzzle->transform()->SetLocalPosition({0, 1, 0});
        auto* gun = go->AddComponent<Gun>();
        gun->Muzzle = muzzle->transform();
        go->AddComponent<Tracer>()->LaserPrefab = Templates::Find(E::LaserLine);
        return gun;
    }
    // Sets what the tracer reads from a shot and raises the event that follows one, without firing
    // the gun. A hit at zero stands for a miss, so a real hit at the world's origin cannot be
    // staged with it. The direction runs from the muzzle at (0, 1, 0) to the hit; for a miss it is
    // 7 long, so the line's length must not be taken from it.
    static void Shoot(RangedWeapon* gun, const Vector3& hit) {
        gun->LastHitDirectionVector = hit == Vec3::zero ? Vector3(0, 0, 7) : hit - Vector3(0, 1, 0);
        gun->LastHitPosition = hit;
        gun->AfterAttackEvent(gun);
    }
};

TEST_F(LaserTest, ALaserDrawsAJaggedLineToItsHitAndEmptiesItAfterItsLifeTime) {
    // A fixed seed makes the jitter, and so the check that the points stray, the same on every
    // run.
    Random::InitState(7);
    auto* gun = MakeGun<RangedWeapon, LaserTracer>();
    auto* tracer = gun->GetComponent<LaserTracer>();
    const struct {
        Vector3 hit;
        int points;
        float length;
    } cases[] = {{{0, 1, 12}, 4, 12}, {{0, 1, 10}, 3, 10}, {{0, 0, 0}, 21, LaserTracer::MissLength}, {{0, 1, 3}, 2, 3}};
    // Collected over all the shots, because the bounds below would also hold for a perfectly
    // straight line.
    bool strayed = false;
    for (const auto& c : cases) {
        Shoot(gun, c.hit);
        LineRenderer* line = tracer->CurrentLaser();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->positionCount(), c.points) << c.length;
        const std::vector<Vector3>& p = line->GetPositions();
        EXPECT_EQ(p.front(), Vector3(0, 1, 0));
        EXPECT_NEAR(Vec3::Distance(p.back(), Vector3(0, 1, c.length)), 0, 1e-3f) << c.length;
        // The two ends are left out, since they must sit exactly on the muzzle and the hit. The 3
        // m shot has no inner points and skips the loop.
        for (int i = 1; i + 1 < c.points; ++i) {
            // Point i of an unjittered line would lie 5 x i metres ahead of the muzzle, so what
            // remains is the jitter alone.
            const Vector3 off = p[static_cast<std::size_t>(i)] - Vector3(0, 1, 5.0f * static_cast<float>(i));
            EXPECT_NEAR(off.z, 0, 1e-4f) << "jitter only across the shot";
            EXPECT_LE(std::abs(off.x), tracer->LaserScatter + 1e-5f);
            EXPECT_LE(std::abs(off.y), tracer->LaserScatter + 1e-5f);
            strayed = strayed || (off.x != 0 && off.y != 0);
        }
    }
    EXPECT_TRUE(strayed) << "the inner points stray";
    EXPECT_EQ(InUse(E::LaserLine), 1) << "one line, taken once";
    // Only the last shot, the 3 m one with two points, is still shown. It stands at 0.4 s and is
    // gone by 0.6 s.
    Run(0.4f);
    EXPECT_EQ(tracer->CurrentLaser()->positionCount(), 2);
    Run(0.2f);
    // Emptying does not give the line back: the tracer still holds it for the next shot, and only
    // switching the tracer off returns it to the pool.
    EXPECT_EQ(tracer->CurrentLaser()->positionCount(), 0) << "emptied after its lifetime";
    tracer->SetEnabled(false);
    EXPECT_EQ(tracer->CurrentLaser(), nullptr);
    EXPECT_EQ(InUse(E::LaserLine), 0) << "given back when the tracer is switched off";
}

TEST_F(LaserTest, FireEyesDrawASecondLineFromTheSecondMuzzleAndDropBoth) {
    auto* eyes = MakeGun<FireEyes, FireEyesTracer>();
    auto* second = GameObject::Create("SecondMuzzle", eyes->transform());
    second->transform()->SetLocalPosition({0.5f, 1, 0});
    // Set after the tracer was added but before the first shot, which is when the second line is
    // taken.
    eyes->SecondMuzzle = second->transform();
    auto* tracer = eyes->GetComponent<FireEyesTracer>();
    Shoot(eyes, {0, 1, 12});
    ASSERT_NE(tracer->SecondLaser(), nullptr);
    EXPECT_EQ(tracer->CurrentLaser()->GetPositions().front(), Vector3(0, 1, 0));
    EXPECT_EQ(tracer->SecondLaser()->GetPositions().front(), Vector3(0.5f, 1, 0));
    EXPECT_EQ(InUse(E::LaserLine), 2);
    Run(0.6f);
    EXPECT_EQ(tracer->SecondLaser()->positionCount(), 0);
    // Here the whole object goes off and not just the tracer; both lines must still return to the
    // pool, or they would stay counted as in use.
    eyes->gameObject()->SetActive(false);
    EXPECT_EQ(InUse(E::LaserLine), 0);
    // A fire-eyes tracer on an ordinary gun draws one line.
    auto* plain = MakeGun<RangedWeapon, FireEyesTracer>();
    Shoot(plain, {0, 1, 12});
    // The tracer is the same kind as above, so it is the gun that decides whether there is a
    // second line.
    EXPECT_EQ(plain->GetComponent<FireEyesTracer>()->SecondLaser(), nullptr);
}

TEST_F(EffectsTest, ABloodHitShowsOneOfItsSplashesAtTheHitForFiveSeconds) {
    auto* blood = GameObject::Create("Blood")->AddComponent<BloodHitEffect>();
    content::AddBloodSplashes(*blood);
    ASSERT_EQ(blood->BloodSFXPrefabs.size(), 3u);
    Random::InitState(3);
    const Vector3 at(2, 1, 3);
    blood->Emit(at);
    int shown = 0;
    for (std::string_view name : E::BloodSplashes) shown += InUse(name);
    EXPECT_EQ(shown, 1);
    // Only splashes that are switched on are held to the hit point; idle copies may lie anywhere.
    for (auto* splash : FindObjectsOfType<DelayedDisableObject>()) {
        if (splash->gameObject()->activeSelf()) {
            EXPECT_EQ(splash->transform()->position(), at);
        }
    }
    // Stops 0.1 s before the five seconds are up; the 0.2 s further down steps over the end.
    Run(4.9f);
    shown = 0;
    for (std::string_view name : E::BloodSplashes) shown += InUse(name);
    EXPECT_EQ(shown, 1);
    Run(0.2f);
    shown = 0;
    for (std::string_view name : E::BloodSplashes) shown += InUse(name);
    EXPECT_EQ(shown, 0) << "back in its pool after 5 s";
    // The pick is spread over all of them.
    std::vector<int> picked(3, 0);
    // No time passes between these hits, so no splash goes back meanwhile. Each entry keeps the
    // highest number seen in use, and anything above zero means that splash was picked at least
    // once.
    for (int i = 0; i < 30; ++i) {
        blood->Emit(at);
        for (int k = 0; k < 3; ++k) picked[static_cast<std::size_t>(k)] = std::max(picked[static_cast<std::size_t>(k)], InUse(E::BloodSplashes[k]));
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(picked[static_cast<std::size_t>(k)], 0) << k;
}

// ---------------------------------------------------------------- damage areas

TEST_F(EffectsTest, AnAreaStartsWithWhatIsInsideItsTriggersTrueWorldShape) {
    enum class Kind { Box, Sphere, Capsule };
    // Each body is placed where ignoring the rotation or the scale gives the opposite answer. The
    // scaled sphere reaches 1 x 3 = 3 m, so a body at 2.2 is inside, though it is well outside the
    // unscaled 1 m. The capsule reaches 3 m along x once turned, so 2.4 m along x is inside and
    // 2.4 m up is not.
    const struct {
        const char* name;
        Kind kind;
        Quaternion rotation;
        Vector3 scale;
        Vector3 body;
        bool inside;
    } cases[] = {
        // A 10 m bar turned to run along z: beside it along x is outside.
        {"turned box, along", Kind::Box, Quat::Euler(0, 90, 0), {1, 1, 1}, {0, 0, 4}, true},
        {"turned box, across", Kind::Box, Quat::Euler(0, 90, 0), {1, 1, 1}, {4, 0, 0}, false},
        {"scaled box", Kind::Box, Quat::Identity(), {1, 1, 3}, {0, 0, 1.2f}, true},
        {"scaled sphere", Kind::Sphere, Quat::Identity(), {3, 3, 3}, {2.2f, 0, 0}, true},
        // A 6 m upright capsule laid along x.
        {"turned capsule, along", Kind::Capsule, Quat::Euler(0, 0, 90), {1, 1, 1}, {2.4f, 0, 0}, true},
        {"turned capsule, across", Kind::Capsule, Quat::Euler(0, 0, 90), {1, 1, 1}, {0, 2.4f, 0}, false},
    };
    for (const auto& c : cases) {
        auto* go = GameObject::Create(c.name);
        // Away from the origin, so a shape worked out without the object's position would find
        // none of the targets.
        go->transform()->SetPosition({100, 0, 0});
        go->transform()->SetRotation(c.rotation);
        go->transform()->SetLocalScale(c.scale);
        Collider* trigger = nullptr;
        if (c.kind == Kind::Box) {
            auto* box = go->AddComponent<BoxCollider>();
            // Unscaled, the box is the 10 m bar, reaching 5 m each way along its length and 0.5 m
            // across. Scaled, it is a 1 m cube stretched to 1.5 m each way along z, which takes in
            // the body at 1.2.
            box->SetSize(c.scale == Vector3(1) ? Vector3(10, 1, 1) : Vector3(1, 1, 1));
            trigger = box;
        } else if (c.kind == Kind::Sphere) {
            auto* sphere = go->AddComponent<SphereCollider>();
            sphere->SetRadius(1);
            trigger = sphere;
        } else {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.5f);
            capsule->SetHeight(6);
            trigger = capsule;
        }
        auto* area = go->AddComponent<EffectArea>();
        area->TriggerCollider = trigger;
        area->EffectDuration = 10;
        area->AffectedLayers = LayerMask(1u << 14);
        auto* target = GameObject::Create("Target");
        target->SetLayer(14);
        target->transform()->SetPosition(Vector3(100, 0, 0) + c.body);
        target->AddComponent<SphereCollider>()->SetRadius(0.2f);
        Frame();
        // The list is read straight after this, with no frame between, so it must already hold the
        // colliders that were inside; waiting for an enter event would be too late.
        area->Activate();
        EXPECT_EQ(area->AffectedColliders().size(), c.inside ? 1u : 0u) << c.name;
        // All cases share the same spot, so both objects must be gone, a frame included, before
        // the next area looks around itself.
        Destroy(go);
        Destroy(target);
        Frame();
    }
}

TEST_F(EffectsTest, ABodyThatLeavesTheSimulationInsideAnAreaIsDroppedAndFoundAfreshWhenBack) {
    // Set up switched off, so that it wakes with its values, as a scene object does.
    auto* go = GameObject::Create("Area");
    go->SetActive(false);
    auto* trigger = go->AddComponent<SphereCollider>();
    trigger->SetRadius(2);
    auto* area = go->AddComponent<DamageOverTimeArea>();
    area->TriggerCollider = trigger;
    area->EffectDuration = 0;
    // Equal bounds keep the radius at 2, so that only the body's own moves and switches can change
    // who is inside.
    area->MinRadius = area->MaxRadius = 2;
    area->AffectedLayers = LayerMask(1u << 14);
    area->TicPeriod = 0.5f;
    area->DamagePerTic = 10;
    go->SetActive(true);
    Game::Damage::HitEntity* body = Body({0.5f, -0.5f, 0});
    // Two tic periods and a little over, time enough for the body to be found and burnt at least
    // once.
    Run(1.1f);
    ASSERT_EQ(area->AffectedColliders().size(), 1u);
    ASSERT_EQ(area->AffectedHitEntities().size(), 1u);
    const float burnt = body->Health.Current;
    EXPECT_LT(burnt, 1000);
    // Pooled inside the area, taken again far away: no exit ever came.
    body->gameObject()->SetActive(false);
    Frame();
    // Moved while it is out of the simulation, so the trigger never sees it cross its edge.
    body->transform()->SetPosition({50, 0, 0});
    body->gameObject()->SetActive(true);
    // Four tic periods: a body still listed would lose about 40 health here, although it is 50 m
    // away.
    Run(2);
    EXPECT_EQ(body->Health.Current, burnt) << "not hurt from afar";
    EXPECT_TRUE(area->AffectedHitEntities().empty());
    EXPECT_TRUE(area->AffectedColliders().empty());
    // Back inside: a fresh enter, and it burns again.
    body->transform()->SetPosition({0.5f, -0.5f, 0});
    Run(1.1f);
    EXPECT_EQ(area->AffectedHitEntities().size(), 1u);
    // Being dropped must not bar the body from being listed and hurt again.
    EXPECT_LT(body->Health.Current, burnt);
    // Switched off in place and on again: listed once more, not twice.
    body->gameObject()->SetActive(false);
    Frame();
    body->gameObject()->SetActive(true);
    Run(0.5f);
    // Exactly one catches both mistakes: an old entry left behind would make two with the fresh
    // enter, and a missed return would leave none.
    EXPECT_EQ(area->AffectedColliders().size(), 1u);
    EXPECT_EQ(area->AffectedHitEntities().size(), 1u);
}

}  // namespace
}  // namespace effects_test
