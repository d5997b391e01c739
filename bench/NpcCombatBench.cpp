// What the NPCs' brains cost: a 200 m town of boxes with its humanoid navigation mesh, N walkers
// going from point to point and N fighters facing targets that never die (each fighter keeps
// planning a path to its target and shoots or strikes it), over a range of N. One frame per
// physics step. Reported per step: the cost in total and per NPC, and the path searches.
// Baseline: the same bodies with their controllers switched off (their physics and animation).
// A second pair runs N walkers alone.
// Aim: the NPCs' logic costs no more than their physics.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "content/CameraRig.h"
#include "content/Content.h"
#include "content/Economy.h"
#include "content/Npcs.h"
#include "content/PlayerBody.h"
#include "content/Tables.h"
#include "engine/base/Random.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/progress/LevelManager.h"
#include "game/missions/GameEventManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using NPCType = Game::Enemy::BaseNPC::NPCControllerType;

constexpr float Step = 0.02f;

// Blocks of 20 m boxes 12 m tall on a 40 m grid, streets between them.
void BuildTown() {
    auto* floor = GameObject::Create("Floor");
    floor->SetLayer(content::Layers::Terrain);
    auto* box = floor->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, -0.5f, 0});
    box->SetSize({200, 1, 200});
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            if (i == 0 && j == 0) continue;  // the square in the middle
            auto* house = GameObject::Create("House");
            house->SetLayer(content::Layers::SimpleStaticObject);
            house->transform()->SetPosition({40.0f * static_cast<float>(i), 6, 40.0f * static_cast<float>(j)});
            house->AddComponent<engine::BoxCollider>()->SetSize({20, 12, 20});
        }
    GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
    content::AddPlayerValues();
    GameObject::Create("LevelManager")->AddComponent<Game::Economy::LevelManager>();
    // As in the Game scene: without the hub every look-up of it searches the whole scene.
    GameObject::Create("PlayerInteractionsManager")->AddComponent<Game::Players::PlayerInteractionsManager>();
    // The player stands far off in a corner, out of every sensor.
    Game::Players::Player* player = content::BuildPlayer(Vector3(-95, 0, -95), 0);
    content::BuildAiming();
    content::BuildCameraRig(Vector3(-95, 0, -95), player->transform());
    content::BuildFactions();
    content::BuildPlayerManagers(Vector3(-95, 0, -95), 0);
}

// A target that never dies: a police dummy on "Character".
Game::Damage::HitEntity* Target(const Vector3& at) {
    auto* go = GameObject::Create("Target");
    go->SetLayer(content::Layers::Character);
    go->transform()->SetPosition(at);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    auto* entity = go->AddComponent<Game::Damage::HitEntity>();
    entity->Faction = Game::Factions::Faction::Police;
    entity->Immortal = true;
    entity->Initialization(true);
    return entity;
}

Vector3 StreetPoint() {
    // On the streets and the square: x or z on a street line.
    const float along = engine::Random::Range(-90.0f, 90.0f);
    const float street = 20.0f + 40.0f * static_cast<float>(engine::Random::Range(-2, 2));
    return engine::Random::Range(0, 2) == 0 ? Vector3(along, 0, street) : Vector3(street, 0, along);
}

struct Town {
    std::vector<Game::Enemy::HumanoidStatusNPC*> walkers, fighters;
};

Town Populate(int n, int fighters) {
    engine::World::Reset();
    content::RegisterAll();
    Game::BaseProfile::ClearProfile();
    engine::SceneManager::Register("NpcCombatBench", 93, [](engine::Scene&) { BuildTown(); });
    engine::SceneManager::LoadScene("NpcCombatBench");
    auto& world = engine::World::Current();
    world.Step(Step);
    engine::NavMesh::BuildFromScene(content::Agents::HumanoidSettings());
    engine::Random::InitState(11);
    Town town;
    auto* pools = Game::PoolManager::Instance();
    const engine::Template* gang = engine::Templates::Find(content::Npcs::GangMember);
    // Civilians walk (no fighter takes a neutral civilian for a foe); gang members fight.
    const engine::Template* civilian = engine::Templates::Find(content::Npcs::Civilian);
    for (int i = 0; i < n; ++i) {
        auto* walker = pools->GetFromPool<Game::Enemy::HumanoidNPC>(*civilian, StreetPoint(), engine::Quat::Identity());
        town.walkers.push_back(walker->GetComponent<Game::Enemy::HumanoidStatusNPC>());
    }
    for (int i = 0; i < fighters; ++i) {
        const Vector3 at = StreetPoint();
        auto* fighter = pools->GetFromPool<Game::Enemy::HumanoidNPC>(*gang, at, engine::Quat::Identity());
        auto* status = fighter->GetComponent<Game::Enemy::HumanoidStatusNPC>();
        town.fighters.push_back(status);
        // Each faces a target of its own some way down the street.
        Game::Damage::HitEntity* target = Target(at + Vector3(engine::Random::Range(-12.0f, 12.0f), 0, engine::Random::Range(-12.0f, 12.0f)));
        Game::Enemy::BaseControllerNPC* controller = nullptr;
        fighter->ChangeController(NPCType::Smart, controller);
        if (auto* smart = dynamic_cast<Game::Enemy::SmartHumanoidController*>(controller)) smart->AddPersonalTarget(target);
    }
    world.Step(Step);
    return town;
}

// Walkers that stand get a new point now and then.
void KeepWalking(const Town& town) {
    for (auto* w : town.walkers)
        if (auto* walker = dynamic_cast<Game::Enemy::SimpleHumanoidController*>(w->BaseNPC->CurrentController()))
            if (!walker->IsMoving() && engine::Random::Range(0, 25) == 0) walker->MoveToPoint(StreetPoint());
}

void Run(benchmark::State& state, bool controllersOn, bool withFighters) {
    const int n = static_cast<int>(state.range(0));
    const int npcs = withFighters ? 2 * n : n;
    const int steps = 500;  // 10 s
    double wall = 0;
    long long searches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Town town = Populate(n, withFighters ? n : 0);
        if (!controllersOn)
            for (const auto& list : {town.walkers, town.fighters})
                for (auto* s : list)
                    if (auto* c = s->BaseNPC->CurrentController()) c->gameObject()->SetActive(false);
        auto& world = engine::World::Current();
        auto& navigation = world.Get<engine::NavigationSystem>();
        const long long before = navigation.pathSearches();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) {
            if (controllersOn) KeepWalking(town);
            world.Step(Step);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        searches += navigation.pathSearches() - before;
    }
    const double perStep = wall / (static_cast<double>(state.iterations()) * steps);
    state.counters["ms_per_step"] = perStep * 1e3;
    state.counters["us_per_npc_step"] = perStep * 1e6 / npcs;
    state.counters["path_searches_per_step"] = static_cast<double>(searches) / (static_cast<double>(state.iterations()) * steps);
    engine::World::Reset();
}

void BM_NpcsWalkingAndFighting(benchmark::State& state) { Run(state, true, true); }
BENCHMARK(BM_NpcsWalkingAndFighting)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_NpcsControllersOff(benchmark::State& state) { Run(state, false, true); }
BENCHMARK(BM_NpcsControllersOff)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Walkers alone, as the street fills: N of them against the same bodies with their brains off.
void BM_WalkersOnly(benchmark::State& state) { Run(state, true, false); }
BENCHMARK(BM_WalkersOnly)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_WalkersControllersOff(benchmark::State& state) { Run(state, false, false); }
BENCHMARK(BM_WalkersControllersOff)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
