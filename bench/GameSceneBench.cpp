// The Game scene's running cost: loading the whole scene headless (the city, its colliders and
// both navigation meshes), the process's peak memory, and how many game seconds run per wall
// second over 60 s of game time at the 50 Hz physics step. The scene is loaded as the game loads
// it, so whatever later content adds to it is measured too; a second run drives the car.
// Goals: load <= 0.3 s, peak <= 150 MB, >= 100x real time.
//
// The peopled run counts the NPCs the respawn points of the active sectors hold, runs 60 s, then
// sets the player down across the city and takes the worst frame of the sector switch that
// sends the old sectors' people back to their pools and spawns the new ones'. One thread, so one
// core. Goal: >= 20x real time with the people.
//
// The traffic run waits until the city traffic has filled (its start-up at 10 s, then up to the
// limits of cars and pedestrians), then runs 60 s with the player walking there and back along
// the street: game seconds per wall second, the live NPCs and cars, and the time per pass. Arg 0
// has the traffic's limits at 0 (the scene without traffic), arg 1 as the scene sets them; the
// frame of the traffic's start-up (graphs, mixes, pool pre-fill) is reported apart. After the run
// it prints a hash of every body's pose (on stderr): two builds that simulate alike print the same.
// With SKYLINE_PERF_CTL naming the control fifo of a `perf record --control=fifo:CTL,ACK -D -1`
// (and SKYLINE_PERF_ACK its answer fifo), the profile covers the timed 60 s of the traffic run only.
//
// The survival level (level 2) loads the same way, then runs 60 s with the player placed at the
// start (no flight) and five pistol and rifle bots fighting each other and him; the player is kept
// immortal so the match goes on.
// Goals as for the Game scene: load <= 0.3 s, peak <= 150 MB, >= 100x real time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "bench/support/PerfControl.h"
#include "content/Content.h"
#include "content/ZoneContent.h"
#include "game/core/MApplication.h"
#include "game/missions/ZoneManager.h"
#include "game/npc_traffic/ManualRespawner.h"
#include "engine/base/Random.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "game/core/MApplication.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/core/SectorManager.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TrafficDriver.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace {

// The process's peak resident memory in MB (VmHWM), 0 where it cannot be read.
double PeakMemoryMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Every load plays a fresh copy of the saved profile the data folder held when the bench started
// (or none): the bench never writes the player's own, and a case plays alike whatever ran before
// it or beside it. The copy lives in a folder named after the process; folders of processes gone
// are cleared at start (the world's teardown at exit still saves into its store).
void FreshProfile() {
    namespace fs = std::filesystem;
    static const fs::path original = engine::PreferenceStore::DefaultPath();  // before the folder moves
    static const fs::path folder = [] {
        std::error_code ignored;
        const fs::path tmp = fs::temp_directory_path(ignored);
        const std::string prefix = "skyline-bench-";
        for (const auto& entry : fs::directory_iterator(tmp, ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string pid = name.substr(prefix.size());
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
            if (!fs::exists(fs::path("/proc") / pid, ignored)) fs::remove_all(entry.path(), ignored);
        }
        const fs::path mine = tmp / (prefix + std::to_string(getpid()));
        fs::create_directories(mine, ignored);
        engine::AppInfo::SetPersistentDataPath(mine.string());
        return mine;
    }();
    engine::PreferenceStore::SetDefault(nullptr);  // the last load's copy, closed
    std::error_code ignored;
    for (const char* left : {"prefs.db", "prefs.db-journal", "prefs.db-wal", "prefs.db-shm"}) fs::remove(folder / left, ignored);
    if (fs::exists(original, ignored)) fs::copy_file(original, folder / "prefs.db", ignored);
}

// The Game scene (or another level) loaded as the game loads it, from a fresh world.
void LoadScene(int level) {
    // The same spawns and choices every run, so runs compare.
    engine::Random::InitState(17);
    content::RegisterAll();
    Game::MApplication::SetCurrentLevel(level);
    engine::SceneManager::LoadScene("Game");
}

void LoadGame(int level = 1) {
    engine::World::Reset();
    FreshProfile();
    LoadScene(level);
}

using bench_support::PerfControl;

// Desktop keys played by the bench, through the input system as a player's would be.
std::shared_ptr<engine::ScriptedInput> ScriptedKeys() {
    auto keys = std::make_shared<engine::ScriptedInput>();
    engine::Input::SetSource(keys);
    engine::InputSystem::Install();
    engine::DevFeeder::SetEnabled(true);
    return keys;
}

void BM_GameSceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::World::Reset();
        FreshProfile();
        state.ResumeTiming();
        LoadScene(1);
    }
    state.counters["peak_MB"] = PeakMemoryMB();
    engine::World::Reset();
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The survival level: the same city opened onto its ring of land and sea, with the drop ship.
// The same goals (run alone for its own peak).
void BM_SurvivalLevelLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::World::Reset();
        FreshProfile();
        content::RegisterAll();
        Game::MApplication::SetCurrentLevel(2);
        state.ResumeTiming();
        engine::SceneManager::LoadScene("Game");
    }
    state.counters["peak_MB"] = PeakMemoryMB();
    engine::World::Reset();
}
BENCHMARK(BM_SurvivalLevelLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Arg 0: the scene as the game loads it. Arg 1: without the props' components, to show what the
// standing props cost.
void BM_GameScene60s(benchmark::State& state) {
    const float dt = 0.02f;  // one physics step per frame
    const int frames = static_cast<int>(60.0f / dt);
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadGame();
        if (state.range(0) == 1)
            for (auto* prop : engine::FindObjectsOfType<Game::PseudoDynamicObject>(true)) engine::DestroyImmediate(prop);
        auto& world = engine::World::Current();
        world.Step(dt);  // the first frame's Start hooks
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) world.Step(dt);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["game_s_per_wall_s"] = 60.0 * static_cast<double>(state.iterations()) / wall;
    state.counters["peak_MB"] = PeakMemoryMB();
    engine::World::Reset();
}
BENCHMARK(BM_GameScene60s)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same 60 s with the player at the wheel of the car parked by the start, the accelerator
// held through the desktop keys as a player would: the car controller, its wheels and the seated
// body ride along each step.
void BM_GameSceneDriving60s(benchmark::State& state) {
    const float dt = 0.02f;
    const int frames = static_cast<int>(60.0f / dt);
    double wall = 0;
    float top = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadGame();
        auto keys = ScriptedKeys();
        auto& world = engine::World::Current();
        world.Step(dt);
        auto* hub = Game::Players::PlayerInteractionsManager::Instance();
        auto* player = hub ? Game::Players::Player::Current() : nullptr;
        Game::Vehicles::DrivableCar* car = nullptr;
        if (player)
            for (auto* candidate : engine::FindObjectsOfType<Game::Vehicles::DrivableCar>())
                if (!car || engine::Vec3::Distance(candidate->transform()->position(), player->transform()->position()) <
                                engine::Vec3::Distance(car->transform()->position(), player->transform()->position()))
                    car = candidate;
        if (!car) {
            state.SkipWithError("no car by the start");
            break;
        }
        hub->InstantEnterVehicle(car, false);
        keys->KeyDown(engine::KeyCode::W);
        // The drive may end in the water or a wreck, and the car go back to its pool or away.
        engine::Ptr<Game::Vehicles::DrivableCar> driven(car);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
            if (auto* c = driven.get()) top = std::max(top, c->Speed());
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        engine::DevFeeder::Reset();
        engine::Input::Reset();
        engine::VirtualInput::Reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = 60.0 * static_cast<double>(state.iterations()) / wall;
    state.counters["top_km_h"] = top;
    engine::World::Reset();
}
BENCHMARK(BM_GameSceneDriving60s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int LiveNpcs() {
    int n = 0;
    for (auto* npc : engine::FindObjectsOfType<Game::Enemy::HumanoidStatusNPC>())
        n += !npc->IsDead();
    return n;
}

// Every body's pose, bit for bit, folded into one number: two builds that simulate alike print
// the same hash after the same seeded run.
std::uint64_t BodyPoseHash(int& bodies) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFFu)) * 0x100000001B3ull;
    };
    bodies = 0;
    for (auto* rb : engine::FindObjectsOfType<engine::Rigidbody>()) {
        const engine::Vector3 p = rb->transform()->position();
        const engine::Quaternion q = rb->transform()->rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
        ++bodies;
    }
    return h;
}

void BM_GameScenePeopled60s(benchmark::State& state) {
    const float dt = 0.02f;
    const int frames = static_cast<int>(60.0f / dt);
    double wall = 0, worstSwitchFrame = 0;
    int live = 0, liveAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadGame();
        auto& world = engine::World::Current();
        world.Step(dt);
        live = LiveNpcs();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) world.Step(dt);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        // Across the city: the frames until the sector check has switched and the bodies' own
        // checks (1 s) have sent the old people home.
        auto* player = Game::Players::Player::Current();
        if (!player) {
            state.SkipWithError("no player");
            break;
        }
        const engine::Vector3 far(-player->transform()->position().x > 0 ? 380.0f : -380.0f, 0.3f, 380);
        player->transform()->SetPosition(far);
        if (auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>())
            guard->SetPrevPostion(far + guard->offset);
        for (int i = 0; i < 200; ++i) {
            const auto f0 = std::chrono::steady_clock::now();
            world.Step(dt);
            worstSwitchFrame = std::max(worstSwitchFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count());
        }
        liveAfter = LiveNpcs();
    }
    state.counters["live_npcs"] = live;
    state.counters["live_npcs_after_switch"] = liveAfter;
    state.counters["game_s_per_wall_s"] = 60.0 * static_cast<double>(state.iterations()) / wall;
    state.counters["worst_switch_frame_ms"] = worstSwitchFrame * 1000;
    engine::World::Reset();
}
BENCHMARK(BM_GameScenePeopled60s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GameSceneTraffic60s(benchmark::State& state) {
    const float dt = 0.02f;
    const int frames = static_cast<int>(60.0f / dt);
    double wall = 0;
    int npcs = 0, cars = 0, moving = 0;
    double startUp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadGame();
        auto keys = ScriptedKeys();
        auto& world = engine::World::Current();
        world.Step(dt);
        auto* traffic = Game::Traffic::TrafficManager::Registered();
        if (!traffic) {
            state.SkipWithError("no traffic manager");
            break;
        }
        if (state.range(0) == 0) traffic->MaxCountVehicles = traffic->MaxCountPedestrians = 0;
        // Filled: the start-up, then the spawner at its limits (or 60 s at most).
        for (int i = 0; i < 70 * 50; ++i) {
            const bool starting = !traffic->awaked;
            const auto f0 = std::chrono::steady_clock::now();
            world.Step(dt);
            if (starting && traffic->awaked) startUp = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
            if (traffic->awaked && traffic->currentVehicleCount >= traffic->MaxCountVehicles &&
                traffic->currentPedestrianCount >= traffic->MaxCountPedestrians)
                break;
        }
        state.ResumeTiming();
        PerfControl("enable");
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            // Six seconds forward, six back.
            if (i % 600 == 0) {
                keys->KeyUp(engine::KeyCode::S);
                keys->KeyDown(engine::KeyCode::W);
            } else if (i % 600 == 300) {
                keys->KeyUp(engine::KeyCode::W);
                keys->KeyDown(engine::KeyCode::S);
            }
            world.Step(dt);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        PerfControl("disable");
        state.PauseTiming();
        npcs = LiveNpcs();
        int bodies = 0;
        const std::uint64_t poses = BodyPoseHash(bodies);
        std::fprintf(stderr, "traffic %d: pose hash %016llx over %d bodies\n", static_cast<int>(state.range(0)),
                     static_cast<unsigned long long>(poses), bodies);
        cars = traffic->currentVehicleCount;
        moving = 0;
        for (auto* driver : engine::FindObjectsOfType<Game::Traffic::TrafficDriver>())
            moving += driver->IsControlled && std::abs(driver->speed) > 1;
        engine::DevFeeder::Reset();
        engine::Input::Reset();
        engine::VirtualInput::Reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = 60.0 * static_cast<double>(state.iterations()) / wall;
    state.counters["ms_per_pass"] = wall * 1000 / (static_cast<double>(frames) * static_cast<double>(state.iterations()));
    state.counters["live_npcs"] = npcs;
    state.counters["traffic_cars"] = cars;
    state.counters["cars_moving"] = moving;
    state.counters["start_up_frame_ms"] = startUp * 1000;
    state.counters["peak_MB"] = PeakMemoryMB();
    engine::World::Reset();
}
BENCHMARK(BM_GameSceneTraffic60s)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ZoneLevelLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::World::Reset();
        state.ResumeTiming();
        LoadGame(content::Zone::Level);
    }
    state.counters["peak_MB"] = PeakMemoryMB();
    engine::World::Reset();
}
BENCHMARK(BM_ZoneLevelLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Five bots from the spots nearest the player, each placed a few metres around him.
int SpawnFiveBots(Game::Missions::ZoneManager& match, const engine::Vector3& at) {
    auto spots = engine::FindObjectsOfType<Game::ManualRespawnerBot>();
    std::sort(spots.begin(), spots.end(), [&](auto* a, auto* b) {
        return engine::Vec3::Distance(a->transform()->position(), at) < engine::Vec3::Distance(b->transform()->position(), at);
    });
    int n = 0;
    for (auto* spot : spots) {
        if (n == 5) break;
        if (auto* bot = spot->Respawn(6 + n % 6, 6 + n % 6)) {
            match.HitEntities.emplace_back(bot);
            ++n;
        }
    }
    return n;
}

int LiveBots(const Game::Missions::ZoneManager& match) {
    int n = 0;
    for (const auto& bot : match.HitEntities) n += bot && !bot->IsDead();
    return n;
}

void BM_ZoneLevelFight60s(benchmark::State& state) {
    const float dt = 0.02f;
    const int frames = static_cast<int>(60.0f / dt);
    double wall = 0;
    int spawned = 0, liveAtEnd = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadGame(content::Zone::Level);
        // Placed at the start in the city, not flown in: the fight begins at once.
        if (auto* placed = Game::Missions::ZoneManager::Instance())
            placed->PlayerRespawn = Game::Missions::ZoneManager::PlayerRespawnOptions::Classic;
        auto& world = engine::World::Current();
        world.Step(dt);
        auto* match = Game::Missions::ZoneManager::Instance();
        auto* player = Game::Players::Player::Current();
        if (!match || !player) {
            state.SkipWithError("no match");
            break;
        }
        player->Immortal = true;
        // The match's own spawns stay out, so the same five bots are measured throughout.
        match->MaxActiveBotQuantity = 0;
        spawned = SpawnFiveBots(*match, player->transform()->position());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) world.Step(dt);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        liveAtEnd = LiveBots(*match);
    }
    state.counters["bots"] = spawned;
    state.counters["bots_alive_at_end"] = liveAtEnd;
    state.counters["game_s_per_wall_s"] = 60.0 * static_cast<double>(state.iterations()) / wall;
    state.counters["peak_MB"] = PeakMemoryMB();
    engine::World::Reset();
}
BENCHMARK(BM_ZoneLevelFight60s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
