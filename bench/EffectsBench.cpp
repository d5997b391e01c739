// The shot and hit effects and the damage areas: one shotgun shot's presentation (the flash,
// the gun group, a trace and a sparks hit per pellet, a blood splash from the pool for one of
// them) and one physics step of 20 damage areas with 30 bodies inside each, ticking every step.
// Each counts what it allocates through operator new once warm (the pools grown, each splash
// used): nothing, neither for the shot nor for the steps after it, in which its splash goes back.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "content/Content.h"
#include "content/EffectsContent.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/HitEffects.h"
#include "game/weapons/WeaponManager.h"

#include "bench/support/CountingNew.h"

using bench_support::allocations;

namespace {

using namespace engine;
using namespace Game::Weapons;

constexpr float kDt = 0.02f;
constexpr int kPellets = 8;

template <class Group>
Group* ParticleGroup(const char* name, Transform* parent, int systems) {
    auto* go = GameObject::Create(name, parent);
    for (int i = 0; i < systems; ++i) {
        auto* ps = GameObject::Create("Emitter" + std::to_string(i), go->transform())->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps->main.startLifetime = 0.2f;
        ps->emission.rateOverTime = 0;
    }
    return go->AddComponent<Group>();
}

void BM_ShotgunShotPresentation(benchmark::State& state) {
    World::Reset();
    content::RegisterAll();
    GameObject::Create("Pools")->AddComponent<Game::PoolManager>();
    auto* root = GameObject::Create("WeaponManager");
    root->SetActive(false);
    auto* manager = root->AddComponent<WeaponManager>();
    auto* light = GameObject::Create("FlashLight", root->transform())->AddComponent<Light>();
    manager->FlashLight = light;
    manager->GunShotSfx = ParticleGroup<GunSFX>("GunShotSfx", root->transform(), 2);
    ParticleGroup<TraceSFX>("TraceSfx", root->transform(), 8);
    ParticleGroup<SparksHitEffect>("Sparks", root->transform(), 6);
    auto* blood = ParticleGroup<BloodHitEffect>("Blood", root->transform(), 0);
    content::AddBloodSplashes(*blood);
    root->SetActive(true);
    auto* muzzle = GameObject::Create("Muzzle")->transform();
    muzzle->SetPosition({0, 1.5f, 0});
    World::Current().StepFrames(2, kDt);
    const auto shoot = [&] {
        manager->StartShootSFX(muzzle, ShotSFXType::Gun);
        for (int p = 0; p < kPellets; ++p) {
            const Vector3 direction(0.05f * static_cast<float>(p - 4), 0, 1);
            WeaponManager::StartTraceSfx(muzzle, nullptr, direction, 30);
            SparksHitEffect::Instance()->Emit(muzzle->position() + direction * 20.0f);
        }
        blood->Emit(muzzle->position() + Vector3(0, 0, 20));
    };
    // A shotgun's rate: the splashes go back to their pools while it reloads.
    const auto reload = [] { World::Current().StepFrames(40, kDt); };
    // Warm-up: every splash's pool made and grown to what a splash every 0.8 s for 5 s needs,
    // and every copy used once (its first wake and first burst allocate). A pool grows when a
    // take empties it, so the picks are seeded to grow it the same way each run.
    Random::InitState(47);
    for (int i = 0; i < 3000; ++i) {
        shoot();
        reload();
    }
    double wall = 0;
    int shots = 0;
    std::uint64_t allocated = 0;
    std::uint64_t allocatedReloading = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        shoot();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const std::uint64_t shot = allocations.load();
        allocated += shot - before;
        ++shots;
        reload();
        allocatedReloading += allocations.load() - shot;
    }
    state.counters["us_per_shot"] = 1e6 * wall / shots;
    state.counters["allocs_per_shot"] = static_cast<double>(allocated) / shots;
    state.counters["allocs_per_reload"] = static_cast<double>(allocatedReloading) / shots;
    World::Reset();
}
BENCHMARK(BM_ShotgunShotPresentation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_TwentyAreasOfThirtyBodiesPerStep(benchmark::State& state) {
    World::Reset();
    content::RegisterAll();
    GameObject::Create("Pools")->AddComponent<Game::PoolManager>();
    for (int a = 0; a < 20; ++a) {
        const Vector3 centre(20.0f * static_cast<float>(a % 5), 0, 20.0f * static_cast<float>(a / 5));
        auto* go = GameObject::Create("Area" + std::to_string(a));
        go->SetActive(false);
        go->transform()->SetPosition(centre);
        auto* trigger = go->AddComponent<SphereCollider>();
        trigger->SetRadius(5);
        auto* area = go->AddComponent<DamageOverTimeArea>();
        area->TriggerCollider = trigger;
        area->EffectDuration = 0;
        area->MinRadius = area->MaxRadius = 5;
        area->AffectedLayers = LayerMask(1u << 14);
        area->TicPeriod = kDt;
        area->DamagePerTic = 0.001f;
        go->SetActive(true);
        for (int b = 0; b < 30; ++b) {
            auto* body = GameObject::Create("Body");
            body->SetLayer(14);
            body->transform()->SetPosition(centre + Vector3(0.5f * static_cast<float>(b % 6) - 1.5f, 0,
                                                            0.5f * static_cast<float>(b / 6) - 1.5f));
            auto* capsule = body->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.2f);
            capsule->SetHeight(1.8f);
            body->AddComponent<Rigidbody>()->SetIsKinematic(true);
            body->AddComponent<Game::Damage::HitEntity>()->Health.Setup(1e9f, 1e9f);
        }
    }
    World::Current().StepFrames(5, kDt);  // every body listed
    double wall = 0;
    int steps = 0;
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        World::Current().Step(kDt);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
    }
    // Read before the counters are set: the first one set allocates its entry.
    const double allocsPerStep = static_cast<double>(allocations.load() - before) / steps;
    state.counters["us_per_step"] = 1e6 * wall / steps;
    state.counters["allocs_per_step"] = allocsPerStep;
    World::Reset();
}
BENCHMARK(BM_TwentyAreasOfThirtyBodiesPerStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(250);

}  // namespace
