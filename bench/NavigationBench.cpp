// Nav mesh build time for a 1 km city of boxes, path query cost on it, and the cost of carving.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Random.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/scene/SceneAll.h"

using namespace engine;

namespace {

// 1 km square: 20 x 20 blocks of 40 m with 10 m streets, four towers of 8 to 60 m on each block,
// and a kiosk on every street crossing.
std::vector<NavMeshBuildSource> City() {
    std::vector<NavMeshBuildSource> s;
    s.push_back(NavMeshBuildSource::Box({0, -0.5f, 0}, Quat::Identity(), {1000, 1, 1000}));
    Random::InitState(7);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            const float bx = -500 + 50 * static_cast<float>(i) + 5 + 20, bz = -500 + 50 * static_cast<float>(j) + 5 + 20;
            for (int k = 0; k < 4; ++k) {
                const float h = Random::Range(8.0f, 60.0f);
                const float x = bx + ((k & 1) ? 10.0f : -10.0f), z = bz + ((k & 2) ? 10.0f : -10.0f);
                s.push_back(NavMeshBuildSource::Box({x, h / 2, z}, Quat::Identity(), {18, h, 18}));
            }
            s.push_back(NavMeshBuildSource::Box({bx + 25, 1, bz + 25}, Quat::Euler(0, 30, 0), {2, 2, 2}));
        }
    return s;
}

const std::vector<NavMeshBuildSource>& CitySources() {
    static const std::vector<NavMeshBuildSource> s = City();
    return s;
}

void BuildCity(benchmark::State& state, NavMeshBuildSettings settings) {
    const auto& sources = CitySources();
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto data = NavMeshBuilder::Build(settings, sources);
        if (!data) {
            state.SkipWithError("build failed");
            return;
        }
        polys = data->polygonCount();
        tiles = data->tileCount();
        benchmark::DoNotOptimize(data);
    }
    state.counters["sources"] = static_cast<double>(sources.size());
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
}

void BM_BuildCity1kmHumanoid(benchmark::State& state) { BuildCity(state, NavMeshBuildSettings::Humanoid()); }
BENCHMARK(BM_BuildCity1kmHumanoid)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_BuildCity1kmCar(benchmark::State& state) { BuildCity(state, NavMeshBuildSettings::Car()); }
BENCHMARK(BM_BuildCity1kmCar)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A street point: crossings of the 10 m streets between blocks.
Vector3 StreetPoint() {
    const int i = Random::Range(0, 20), j = Random::Range(0, 20);
    return {-500 + 50 * static_cast<float>(i) + 2.5f, 0, -500 + 50 * static_cast<float>(j) + Random::Range(2.0f, 48.0f)};
}

void InstallCity() {
    World::Reset();
    NavMesh::AddNavMeshData(NavMeshBuilder::Build(NavMeshBuildSettings::Humanoid(), CitySources()));
}

void BM_PathQueries100(benchmark::State& state) {
    InstallCity();
    Random::InitState(11);
    std::vector<std::pair<Vector3, Vector3>> trips;
    const float span = static_cast<float>(state.range(0));
    while (trips.size() < 100) {
        Vector3 a = StreetPoint(), b = StreetPoint();
        if (Vec3::Distance(a, b) > span * 0.5f && Vec3::Distance(a, b) < span) trips.emplace_back(a, b);
    }
    int complete = 0;
    NavMeshPath path;
    for (auto _ : state) {
        complete = 0;
        for (auto& t : trips)
            if (NavMesh::CalculatePath(t.first, t.second, NavMesh::AllAreas, path) &&
                path.status() == NavMeshPathStatus::PathComplete)
                ++complete;
    }
    state.counters["complete"] = complete;
    World::Reset();
}
// Trips up to 200 m (a chase across a few blocks) and up to 1 km (across the city).
BENCHMARK(BM_PathQueries100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// 50 agents on 200 m trips: each step their bodies move 0.3 m toward the steering target and
// read desiredVelocity and remainingDistance (what the autopilot does every physics step).
void BM_AgentsFollowing50(benchmark::State& state) {
    InstallCity();
    Random::InitState(5);
    std::vector<NavMeshAgent*> agents;
    while (agents.size() < 50) {
        Vector3 a = StreetPoint(), b = StreetPoint();
        if (Vec3::Distance(a, b) < 100 || Vec3::Distance(a, b) > 200) continue;
        auto* go = GameObject::Create("Agent");
        go->transform()->SetPosition(a);
        auto* agent = go->AddComponent<NavMeshAgent>();
        if (agent->SetDestination(b)) agents.push_back(agent);
    }
    float sum = 0;
    for (auto _ : state) {
        for (auto* agent : agents) {
            Transform* t = agent->transform();
            Vector3 d = agent->steeringTarget() - t->position();
            d.y = 0;
            t->SetPosition(t->position() + Vec3::ClampMagnitude(d, 0.3f));
            sum += Vec3::Magnitude(agent->desiredVelocity()) + agent->remainingDistance();
        }
    }
    benchmark::DoNotOptimize(sum);
    World::Reset();
}
// 300 steps cover 90 m: every agent is still under way.
BENCHMARK(BM_AgentsFollowing50)->Iterations(300)->Unit(benchmark::kMicrosecond);

// One obstacle carved, then removed, through the tile cache at the end of a frame each.
void BM_CarveObstacle(benchmark::State& state) {
    InstallCity();
    auto* go = GameObject::Create("Parked");
    go->transform()->SetPosition({-500 + 2.5f, 1, 20});
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->size = {2, 1.6f, 4.5f};
    for (auto _ : state) {
        o->SetEnabled(true);
        World::Current().Step(0.02f);
        o->SetEnabled(false);
        World::Current().Step(0.02f);
    }
    World::Reset();
}
BENCHMARK(BM_CarveObstacle)->Unit(benchmark::kMillisecond);

}  // namespace
