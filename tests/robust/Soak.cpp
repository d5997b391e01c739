// The soak: the full Game scene, headless, played with random scripted input (walking, sprinting,
// jumping, flying, the rope, aiming and shooting, getting in and out of cars and driving them,
// quests started at their marks) for a stretch of game time, under the build's sanitizers.
// Every game minute it samples the pools, the scene's object count, the process' memory and the
// frame's cost; at the end it prints the figures and fails on an exception logged, on objects or
// pools that keep growing, or (for runs of ten minutes or more) on a frame cost that grows.
//
//   skyline_soak [--game-seconds S] [--seed N] [--store FILE] [--frame-seconds D] [--taps]
//
// D is the frame's delta (1/60 by default); physics keeps its own fixed step whatever it is.
// With --taps the hands also tap, often, whatever control the screen shows (the HUD's buttons,
// the pause and death screens, the shop, the menus), as a finger would: a hunt for faults in the
// screens the scripted play alone seldom opens; the growth checks are off then. The hour's speed
// figure is taken without it.
//
// Prints "1 passed, 0 failed" (or "0 passed, 1 failed") at the end.

#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "content/world/City.h"
#include "engine/base/Log.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "game/core/PoolManager.h"
#include "game/entities/EntityManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"

namespace fs = std::filesystem;
using engine::KeyCode;

namespace {

// kB from /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return -1;
}

struct Sample {
    double gameSeconds = 0;
    long rssKb = 0;
    int objects = 0;
    int poolTotal = 0;
    int poolInUse = 0;
    double frameMs = 0;  // mean over the frames since the sample before
    bool wholeMinute = true;
};

// The calling thread's CPU time in ms: the frame's cost without the time other work on the
// machine took the core from it.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A player's random hands: one action at a time, held for a while, then the next.
class Player {
public:
    Player(engine::ScriptedInput& input, unsigned seed, bool taps) : in_(input), rng_(seed), taps_(taps) {}

    int tapped() const { return tapped_; }
    // The last controls tapped, oldest first, with the game time of each tap.
    const std::vector<std::string>& lastTapped() const { return lastTapped_; }

    // Called every frame; `frame` is the world's frame number.
    void Frame(int frame) {
        if (frame < until_) {
            if (look_) in_.MouseMotion({Uniform(-12, 12), Uniform(-4, 4)});
            return;
        }
        ReleaseAll();
        if (taps_ && rng_() % 3 == 0) {
            Tap(frame);
            until_ = frame + 8 + static_cast<int>(rng_() % 40);
            look_ = false;
            return;
        }
        until_ = frame + 20 + static_cast<int>(rng_() % 200);
        look_ = rng_() % 2 == 0;
        switch (rng_() % 12) {
            case 0: case 1: case 2:  // walk, maybe sprinting, turning
                Hold(KeyCode::W);
                if (rng_() % 3 == 0) Hold(KeyCode::LeftShift);
                if (rng_() % 2 == 0) Hold(rng_() % 2 ? KeyCode::A : KeyCode::D);
                break;
            case 3: in_.KeyTap(KeyCode::Space); Hold(KeyCode::W); break;          // jump
            case 4: in_.KeyTap(KeyCode::V); Hold(KeyCode::W); break;              // fly
            case 5: in_.KeyTap(KeyCode::G); break;                                // rope
            case 6: Hold(KeyCode::C); Hold(KeyCode::W); break;                    // crouch
            case 7:  // aim and shoot
                in_.MouseDown(1);
                held_.push_back(-2);
                for (int i = 0; i < 6; ++i) {
                    in_.MouseDown(0, frame + 2 + i * 8);
                    in_.MouseUp(0, frame + 6 + i * 8);
                }
                break;
            case 8: in_.KeyTap(KeyCode::J); in_.KeyTap(KeyCode::K); break;         // fists
            case 9:  // get in (or out), then drive
                in_.KeyTap(KeyCode::T);
                in_.PressVirtualButton("GetInButton");
                in_.ReleaseVirtualButton("GetInButton", frame + 3);
                Hold(KeyCode::W);
                if (rng_() % 2 == 0) Hold(rng_() % 2 ? KeyCode::A : KeyCode::D);
                break;
            case 10:
                in_.PressVirtualButton("GetOutButton");
                in_.ReleaseVirtualButton("GetOutButton", frame + 3);
                in_.KeyTap(KeyCode::T);
                break;
            default: in_.KeyTap(KeyCode::Z); break;                                // kick
        }
    }

private:
    // A finger down on the middle of a random control the screen shows, up a few frames later.
    void Tap(int frame) {
        const int width = engine::AppInfo::ScreenWidth(), height = engine::AppInfo::ScreenHeight();
        std::vector<std::pair<engine::Vector2, engine::Selectable*>> shown;
        for (engine::Selectable* s : engine::FindObjectsOfType<engine::Selectable>()) {
            if (!s->IsInteractable()) continue;
            auto* rect = dynamic_cast<engine::RectTransform*>(s->transform());
            if (!rect) continue;
            const auto c = rect->GetWorldCorners();
            const engine::Vector2 centre((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
            if (centre.x >= 0 && centre.y >= 0 && centre.x < width && centre.y < height) shown.emplace_back(centre, s);
        }
        if (shown.empty()) return;
        const auto& [at, what] = shown[rng_() % shown.size()];
        if (lastTapped_.size() == 8) lastTapped_.erase(lastTapped_.begin());
        lastTapped_.push_back(std::to_string(engine::Time::time()) + " s: " + what->gameObject()->name());
        in_.TouchBegin(kFinger, at, frame + 1);
        in_.TouchEnd(kFinger, frame + 2 + static_cast<int>(rng_() % 4));
        ++tapped_;
    }

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    void Hold(KeyCode k) {
        in_.KeyDown(k);
        held_.push_back(static_cast<int>(k));
    }
    void ReleaseAll() {
        for (int k : held_) {
            if (k == -2) in_.MouseUp(1);
            else in_.KeyUp(static_cast<KeyCode>(k));
        }
        held_.clear();
    }

    engine::ScriptedInput& in_;
    std::mt19937 rng_;
    bool taps_;
    std::vector<int> held_;
    int until_ = 0;
    int tapped_ = 0;
    std::vector<std::string> lastTapped_;
    bool look_ = false;
    static constexpr int kFinger = 7;  // clear of the fingers a test or the feeder would use
};

}  // namespace

int main(int argc, char** argv) {
    double gameSeconds = 60;
    float frameSeconds = 1.0f / 60.0f;
    unsigned seed = 1;
    bool taps = false;
    std::string store = (fs::temp_directory_path() / ("skyline-soak-" + std::to_string(getpid()) + ".db")).string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--game-seconds" && i + 1 < argc) gameSeconds = std::atof(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--store" && i + 1 < argc) store = argv[++i];
        else if (a == "--frame-seconds" && i + 1 < argc) frameSeconds = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--taps") taps = true;
        else {
            std::fprintf(stderr,
                         "usage: skyline_soak [--game-seconds S] [--seed N] [--store FILE] [--frame-seconds D] [--taps]\n");
            return 2;
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);
    engine::Log::SetConsoleEnabled(false);
    int exceptions = 0, errors = 0;
    std::string firstException;
    std::vector<std::string> errorTexts;  // the first few, to say what went wrong
    Player* hands = nullptr;
    std::vector<std::string> tapsBeforeFirst;  // what the hands tapped before the first error or exception
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        const bool bad = e.level == engine::LogLevel::Exception || e.level == engine::LogLevel::Error;
        if (bad && exceptions + errors == 0 && hands) tapsBeforeFirst = hands->lastTapped();
        if (e.level == engine::LogLevel::Exception) {
            if (exceptions++ == 0) firstException = e.text;
        } else if (e.level == engine::LogLevel::Error) {
            if (errors++ < 5) errorTexts.push_back(std::to_string(engine::Time::time()) + " s: " + e.text);
        }
    });
    content::RegisterAll();
    engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(store));
    auto script = std::make_shared<engine::ScriptedInput>();
    engine::Input::Reset();
    engine::VirtualInput::Reset();
    engine::Input::SetSource(script);
    engine::InputSystem::Install();
    engine::DevFeeder::SetEnabled(true);
    engine::DevFeeder::SetCaptureCursor(true);
    engine::World& world = engine::World::Current();
    engine::SceneManager::LoadScene("Game");

    std::mt19937 rng(seed);
    Player player(*script, seed * 7919u + 1, taps);
    hands = &player;
    std::vector<engine::Vector3> starts;
    for (const auto& a : content::city::DefaultLayout().anchors) starts.push_back(a.position);

    const float dt = std::clamp(frameSeconds, 0.001f, 0.1f);
    // Rounded: 1/60 as a float times 36,000 falls just short of 600.
    const int frames = static_cast<int>(std::lround(gameSeconds / dt));
    const int minute = std::max(1, static_cast<int>(std::lround(60 / dt)));
    std::vector<Sample> samples;
    double windowMs = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        player.Frame(f);
        // Now and then: to a quest's start mark (or an anchor of the city), or a quest started.
        if (f % std::max(1, minute / 2) == minute / 4) {
            auto* hub = Game::Missions::GameEventManager::Registered();
            auto* body = Game::Entities::EntityManager::Instance().Player();
            if (hub && body && !hub->availableQwests.empty() && rng() % 2 == 0) {
                auto q = hub->availableQwests[rng() % hub->availableQwests.size()];
                body->transform()->SetPosition(q->StartPosition + engine::Vector3(0, 1, 0));
            } else if (body && !starts.empty()) {
                body->transform()->SetPosition(starts[rng() % starts.size()] + engine::Vector3(0, 1, 0));
            }
        }
        const double t0 = ThreadCpuMs();
        world.Step(dt);
        windowMs += ThreadCpuMs() - t0;
        if ((f + 1) % minute == 0 || f + 1 == frames) {
            Sample s;
            s.gameSeconds = (f + 1) * dt;
            s.rssKb = StatusKb("VmRSS");
            s.objects = static_cast<int>(engine::FindObjectsOfType<engine::Transform>(true).size());
            if (auto* pools = Game::PoolManager::Registered()) {
                s.poolTotal = pools->TotalItemsCount;
                s.poolInUse = pools->ItemInUseCount;
            }
            const int inWindow = (f + 1) % minute == 0 ? minute : (f + 1) % minute;
            s.frameMs = windowMs / inWindow;
            s.wholeMinute = inWindow == minute;
            windowMs = 0;
            samples.push_back(s);
            std::printf("soak: %6.0f s  rss %6ld MB  objects %6d  pools %4d (%d in use)  frame %.2f ms\n", s.gameSeconds,
                        s.rssKb / 1024, s.objects, s.poolTotal, s.poolInUse, s.frameMs);
            std::fflush(stdout);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    world.Quit();
    engine::World::Reset();
    engine::Log::RemoveSink(sink);
    engine::PreferenceStore::SetDefault(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);

    std::vector<std::string> failures;
    if (exceptions) failures.push_back(std::to_string(exceptions) + " exceptions logged, the first: " + firstException);
    // Taps open and close whole screens (a paused game, the menu scene, the shop), so the work
    // of a minute says nothing of growth there: such a run fails only on what went wrong.
    if (!taps && samples.size() >= 3) {
        // After the first minute (the city wakes, pools fill) nothing may keep growing.
        const Sample& settled = samples[1];
        const Sample& last = samples.back();
        int maxObjects = 0, maxPools = 0;
        for (const Sample& s : samples) maxObjects = std::max(maxObjects, s.objects), maxPools = std::max(maxPools, s.poolTotal);
        if (last.objects > settled.objects * 3 / 2 + 200)
            failures.push_back("objects grew from " + std::to_string(settled.objects) + " to " + std::to_string(last.objects));
        if (last.poolTotal > settled.poolTotal * 3 / 2 + 50)
            failures.push_back("pools grew from " + std::to_string(settled.poolTotal) + " to " + std::to_string(last.poolTotal));
        // The frame's cost over whole minutes only: a last stretch of a few frames says nothing.
        std::vector<double> minutes;
        for (const Sample& s : samples)
            if (s.wholeMinute) minutes.push_back(s.frameMs);
        if (minutes.size() >= 10) {
            // The last quarter's mean against the second quarter's.
            const std::size_t q = minutes.size() / 4;
            double early = 0, late = 0;
            for (std::size_t i = q; i < 2 * q; ++i) early += minutes[i];
            for (std::size_t i = minutes.size() - q; i < minutes.size(); ++i) late += minutes[i];
            if (late > early * 1.5) failures.push_back("the frame's cost grew from " + std::to_string(early / q) + " ms to " +
                                                       std::to_string(late / q) + " ms");
        }
    }
    long peakKb = StatusKb("VmHWM");
    const Sample last = samples.empty() ? Sample{} : samples.back();
    std::printf("soak: %.0f s of game time in %.0f s (%.0fx real time), %d frames; peak memory %ld MB, last %ld MB; "
                "objects last %d; pools last %d (%d in use); frame first %.2f ms, last %.2f ms; %d errors and %d "
                "exceptions logged\n",
                gameSeconds, wall, gameSeconds / std::max(wall, 1e-9), frames, peakKb / 1024, last.rssKb / 1024,
                last.objects, last.poolTotal, last.poolInUse, samples.empty() ? 0 : samples.front().frameMs, last.frameMs,
                errors, exceptions);
    if (taps) {
        std::printf("soak: %d taps\n", player.tapped());
        for (const auto& t : tapsBeforeFirst) std::fprintf(stderr, "soak: before the first error, tapped at %s\n", t.c_str());
    }
    for (const auto& t : errorTexts) std::fprintf(stderr, "soak: error logged at %s\n", t.c_str());
    for (const auto& f : failures) std::fprintf(stderr, "soak: %s\n", f.c_str());
    std::printf("%d passed, %d failed\n", failures.empty() ? 1 : 0, failures.empty() ? 0 : 1);
    return failures.empty() ? 0 : 1;
}
