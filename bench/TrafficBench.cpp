// What city traffic costs: a street grid (3 x 3 junctions 100 m apart) with its car and sidewalk
// graphs and mirrored traffic lights at the crossings, N traffic cars driven by their traffic
// drivers and N pedestrians walking the sidewalks, over a range of N. Baseline: the same cars
// parked without drivers and the same bodies with their controllers switched off (their physics
// and animation only), and driven cars among still bodies. One frame per physics step; reported per
// step in total and per car and pedestrian pair.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/CameraRig.h"
#include "content/Content.h"
#include "content/Economy.h"
#include "content/Npcs.h"
#include "content/PlayerBody.h"
#include "content/Tables.h"
#include "content/TrafficContent.h"
#include "content/world/RoadGraph.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/missions/GameEventManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/SpawnWeights.h"
#include "game/npc_traffic/TrafficDriver.h"
#include "game/npc_traffic/TrafficLight.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/player/Player.h"
#include "game/progress/LevelManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using content::city::GraphNode;
using Game::Traffic::TrafficLight;

// Seconds per step: the 100 warm-up steps in Populate make 2 s and the 500 timed ones in Run make
// 10 s.
constexpr float Step = 0.02f;
constexpr int Junctions = 3;
constexpr float Pitch = 100;
constexpr float Corner = content::city::SidewalkNodeOffset;

// Centres the grid on the origin: indices 0, 1 and 2 give -100, 0 and 100 m. The subtracted 1 is
// the middle index of three junctions, so it must change along with Junctions.
Vector3 JunctionAt(int i, int j) { return {Pitch * static_cast<float>(i - 1), 0, Pitch * static_cast<float>(j - 1)}; }
bool Inside(int i, int j) { return i >= 0 && j >= 0 && i < Junctions && j < Junctions; }

// Writes the link into both nodes, so callers name each pair once; naming it from both ends would
// store every link twice.
void Link(std::vector<GraphNode>& nodes, int a, int b, float spacer) {
    nodes[static_cast<std::size_t>(a)].links.push_back({b, spacer});
    nodes[static_cast<std::size_t>(b)].links.push_back({a, spacer});
}

std::string VehicleGraph() {
    std::vector<GraphNode> nodes(Junctions * Junctions);
    for (int i = 0; i < Junctions; ++i)
        for (int j = 0; j < Junctions; ++j) {
            // Junction (i, j) sits at index i + 3 * j, for example (2, 1) at 5. The links below
            // use the same formula.
            GraphNode& n = nodes[static_cast<std::size_t>(i + Junctions * j)];
            n.position = JunctionAt(i, j);
            n.LineCount = 2;
            n.SpeedLimit = 50;
        }
    for (int i = 0; i < Junctions; ++i)
        for (int j = 0; j < Junctions; ++j) {
            // Looking only towards higher i and j meets each street once, 12 in all for the 3 x 3
            // grid; Link adds the way back.
            if (Inside(i + 1, j)) Link(nodes, i + Junctions * j, i + 1 + Junctions * j, content::city::VehicleSpacerWidth);
            if (Inside(i, j + 1)) Link(nodes, i + Junctions * j, i + Junctions * (j + 1), content::city::VehicleSpacerWidth);
        }
    return engine::WriteRoadGraph(content::city::BuildRoadPoints(nodes));
}

// A node on each sidewalk corner, linked along the sidewalks and over the crossings.
std::string PedestrianGraph() {
    std::vector<GraphNode> nodes(Junctions * Junctions * 4);
    // Four nodes per junction: 1 is added for the corner on the +x side and 2 for the one on the
    // +z side. Junction (1, 2) with sx 1 and sz -1 gives (1 + 6) * 4 + 1 = 29, within the 36
    // nodes.
    auto corner = [](int i, int j, int sx, int sz) { return (i + Junctions * j) * 4 + (sx > 0 ? 1 : 0) + (sz > 0 ? 2 : 0); };
    for (int i = 0; i < Junctions; ++i)
        for (int j = 0; j < Junctions; ++j)
            for (int sx : {-1, 1})
                for (int sz : {-1, 1})
                    nodes[static_cast<std::size_t>(corner(i, j, sx, sz))].position =
                        JunctionAt(i, j) + Vector3(Corner * static_cast<float>(sx), 0, Corner * static_cast<float>(sz));
    for (int i = 0; i < Junctions; ++i)
        for (int j = 0; j < Junctions; ++j) {
            for (int s : {-1, 1}) {
                // The sidewalks on both sides of a street: the corner facing the next junction is
                // joined to that junction's corner facing back, once for each s.
                if (Inside(i + 1, j)) Link(nodes, corner(i, j, 1, s), corner(i + 1, j, -1, s), 0);
                if (Inside(i, j + 1)) Link(nodes, corner(i, j, s, 1), corner(i, j + 1, s, -1), 0);
                // These two links, over both values of s, close a ring through the junction's four
                // corners. They need no neighbour, so the corners are joined at the grid's edge
                // too, even where no street leaves.
                Link(nodes, corner(i, j, s, -1), corner(i, j, s, 1), 0);
                Link(nodes, corner(i, j, -1, s), corner(i, j, 1, s), 0);
            }
        }
    return engine::WriteRoadGraph(content::city::BuildRoadPoints(nodes));
}

// The stop-line block for traffic coming from `side`, on the lanes right of its way.
GameObject* StopBlock(GameObject* light, const Vector3& junction, const Vector3& side) {
    // Traffic from `side` drives towards -side, and this is the right hand of that heading: side
    // (1, 0, 0) gives (0, 0, 1).
    const Vector3 right(-side.z, 0, side.x);
    auto* go = GameObject::Create("StopLine", light->transform());
    go->SetLayer(content::Layers::TrafficPseudoObstacles);
    // The block stands 12 m before the junction's centre. Its middle is 3.5 m right of the
    // street's axis and it is 7 m wide, so it covers 0 to 7 m and leaves the opposite lanes open.
    // At height 1 and 2 m tall it stands on the ground.
    go->transform()->SetPosition(junction + side * 12.0f + right * 3.5f + Vector3(0, 1, 0));
    const bool acrossZ = std::abs(side.x) > 0.5f;
    go->AddComponent<engine::BoxCollider>()->SetSize(acrossZ ? Vector3(1, 2, 7) : Vector3(7, 2, 1));
    return go;
}

void BuildLights() {
    for (int i = 0; i < Junctions; ++i)
        for (int j = 0; j < Junctions; ++j) {
            // Counts the streets that meet here: 2 at the grid's corners, 3 along its edges, 4 in
            // the centre. Only the last two kinds get lights, 5 junctions of 9.
            const int degree = Inside(i - 1, j) + Inside(i + 1, j) + Inside(i, j - 1) + Inside(i, j + 1);
            if (degree < 3) continue;
            for (int axis = 0; axis < 2; ++axis) {
                auto* go = GameObject::Create(axis ? "TrafficLightZ" : "TrafficLightX");
                // Kept inactive until its blocks and phases are set, so the light does not go live
                // half configured.
                go->SetActive(false);
                std::vector<engine::Ptr<GameObject>> blocks;
                for (int s : {-1, 1}) {
                    const Vector3 side = axis ? Vector3(0, 0, static_cast<float>(s)) : Vector3(static_cast<float>(s), 0, 0);
                    // Axis 0 looks at the neighbours along x and axis 1 at those along z. A side
                    // without a street gets no stop line: at i = 0 the X light has only the block
                    // towards +x.
                    if (Inside(i + (axis ? 0 : s), j + (axis ? s : 0))) blocks.emplace_back(StopBlock(go, JunctionAt(i, j), side));
                }
                auto* light = go->AddComponent<TrafficLight>();
                // The two lights of a junction have the same phases; this flag alone sets them
                // apart, so that the crossing axes are mirrored.
                light->RedFirst = axis == 1;
                // Red and yellow share the same stop blocks and green lists none, so the lanes are
                // closed in the first two phases and open in the third.
                light->LightAndObjects = {{TrafficLight::TrafficLightColor::Red, 10, blocks},
                                          {TrafficLight::TrafficLightColor::Yellow, 2, blocks},
                                          {TrafficLight::TrafficLightColor::Green, 10, {}}};
                go->SetActive(true);
            }
        }
}

void BuildGrid() {
    auto* floor = GameObject::Create("Floor");
    floor->SetLayer(content::Layers::Terrain);
    auto* box = floor->AddComponent<engine::BoxCollider>();
    // Puts the floor's top at y = 0, the height of the graph nodes. Its 400 m reach 100 m beyond
    // the outer junctions.
    box->SetCenter({0, -0.5f, 0});
    box->SetSize({400, 1, 400});
    auto* sectors = GameObject::Create("SectorManager")->AddComponent<Game::SectorManager>();
    sectors->SectorSize = 150;
    sectors->SectorLineCount = 4;
    GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
    content::AddPlayerValues();
    GameObject::Create("LevelManager")->AddComponent<Game::Economy::LevelManager>();
    // The player in the middle of a block, so the whole grid lies in the active sectors.
    const Vector3 start(50, 0, 50);
    Game::Players::Player* player = content::BuildPlayer(start, 0);
    content::BuildAiming();
    content::BuildCameraRig(start, player->transform());
    content::BuildFactions();
    content::BuildPlayerManagers(start, 0);
    BuildLights();

    auto* go = GameObject::Create("TrafficManager");
    auto* manager = go->AddComponent<Game::Traffic::TrafficManager>();
    manager->CollisionDetectionLayes = engine::LayerMask{(1u << content::Layers::BigDynamic) | (1u << content::Layers::Character)};
    manager->RoadLineSize = content::Traffic::RoadLineSize;
    manager->MaxCountVehicles = manager->MaxCountPedestrians = 0;  // the bench places them
    // These two names must match the texts Populate registers before it loads the scene.
    manager->SerializedMapForVehicle = "TrafficBench/Vehicle";
    manager->SerializedMapForPedestrian = "TrafficBench/Pedestrian";
    manager->TrafficDriverPrefab = engine::Templates::Find(content::TrafficTemplates::TrafficDriver);
    manager->VehiclesPrefab = {engine::Templates::Find(content::ActorTemplates::Car)};
    auto* markers = GameObject::Create("CiviliansWeightPoints", go->transform());
    manager->CiviliansWeightPoints = markers;
    auto* marker = GameObject::Create("CivilianWeight", markers->transform());
    marker->AddComponent<Game::Traffic::CivilianWeightObject>()->Distribution = {{{engine::Templates::Find(content::Npcs::Civilian), 1}}};
}

// Builds a fresh city with up to n cars and n pedestrians and lets it run in. The order matters:
// content and graph texts are registered before the scene that looks them up, and drivers or
// controllers are taken away only after spawning, so all variants are populated by the same code.
void Populate(int n, bool driven, bool walking) {
    engine::World::Reset();
    content::RegisterAll();
    Game::BaseProfile::ClearProfile();
    engine::Resources::RegisterText("TrafficBench/Vehicle", VehicleGraph());
    engine::Resources::RegisterText("TrafficBench/Pedestrian", PedestrianGraph());
    engine::SceneManager::Register("TrafficBench", 201, [](engine::Scene&) { BuildGrid(); });
    engine::SceneManager::LoadScene("TrafficBench");
    auto& world = engine::World::Current();
    world.Step(Step);
    // Seeded right before the traffic starts, so runs with the same n begin from the same random
    // state and can be compared.
    engine::Random::InitState(7);
    auto* manager = Game::Traffic::TrafficManager::Instance();
    manager->StartTraffic();
    // The upper bound has to be exclusive, as the result indexes the list directly; the list must
    // not be empty.
    auto pick = [](const std::vector<Game::Traffic::RoadPoint*>& points) {
        return points[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
    };
    // A try may place nothing, and then the count stays as it was. The cap of 20 tries per car
    // (800 for n = 40) ends the loop when the grid has no more room, so fewer than n may stand
    // there. With n = 0 nothing is picked.
    for (int tries = 0; manager->currentVehicleCount < n && tries < 20 * n; ++tries)
        manager->currentVehicleCount += manager->SpawnVehicleAtPoint(pick(manager->listRoadPoints));
    for (int tries = 0; manager->currentPedestrianCount < n && tries < 20 * n; ++tries)
        manager->currentPedestrianCount += manager->SpawnPedestrtianAtPoint(pick(manager->listPointsSidewalk));
    auto* pools = Game::PoolManager::Instance();
    if (!driven)
        for (auto* driver : engine::FindObjectsOfType<Game::Traffic::TrafficDriver>()) pools->ReturnToPool(driver->gameObject());
    if (!walking) {
        // Only people under the traffic manager are stilled. Switching off the controller's object
        // leaves the body itself in the scene.
        for (auto* npc : engine::FindObjectsOfType<Game::Enemy::BaseNPC>())
            if (npc->transform()->IsChildOf(manager->transform()))
                if (auto* c = npc->CurrentController()) c->gameObject()->SetActive(false);
    }
    for (int i = 0; i < 100; ++i) world.Step(Step);  // 2 s: the cars set off, the people walk
}

// Times 500 steps of a populated city per iteration with a clock of its own, which the counters
// are computed from, so the population and warm-up stay out of them.
void Run(benchmark::State& state, bool driven, bool walking) {
    const int n = static_cast<int>(state.range(0));
    const int steps = 500;  // 10 s
    double wall = 0;
    int cars = 0, people = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Populate(n, driven, walking);
        // Taken after Populate, which resets the world.
        auto& world = engine::World::Current();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) world.Step(Step);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        auto* manager = Game::Traffic::TrafficManager::Instance();
        // Read after the timed steps, so the counters show the traffic present at the end, of the
        // last iteration if there are several.
        cars = manager->currentVehicleCount;
        people = manager->currentPedestrianCount;
        state.ResumeTiming();
    }
    const double perStep = wall / (static_cast<double>(state.iterations()) * steps);
    state.counters["ms_per_step"] = perStep * 1e3;
    // Divides by the n asked for, so read it beside the two counts below. A wall time of 2 s over
    // 500 steps is 4 ms a step, or 200 us a pair at n = 20. For n = 0 it reports 0 instead of
    // dividing by zero.
    state.counters["us_per_car_and_npc"] = n ? perStep * 1e6 / n : 0;
    state.counters["cars"] = cars;
    state.counters["pedestrians"] = people;
    engine::World::Reset();
}

void BM_TrafficDriven(benchmark::State& state) { Run(state, true, true); }
// The case of 0 gives the cost of the grid, lights and player alone, to set the others against.
BENCHMARK(BM_TrafficDriven)->Arg(0)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TrafficParkedAndStill(benchmark::State& state) { Run(state, false, false); }
BENCHMARK(BM_TrafficParkedAndStill)->Arg(0)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Driven cars among still bodies: against the parked run, what the driving costs per car; against
// the driven run, what the walking costs per pedestrian.
void BM_TrafficDrivenAmongStill(benchmark::State& state) { Run(state, true, false); }
// No case of 0 here: without cars and people it would repeat that of the other two benchmarks.
BENCHMARK(BM_TrafficDrivenAmongStill)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
