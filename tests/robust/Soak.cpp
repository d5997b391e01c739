// The soak: the full Game scene, headless, played with random scripted input (walking, sprinting,
// jumping, flying, the rope, aiming and shooting, getting in and out of cars and driving them,
// quests started at their marks) for a stretch of game time, under the build's sanitizers. Between
// stretches of random play a tour takes the hands where they seldom go alone: each vehicle kind
// entered, driven or flown and left, the shop (bought with money and with gems, equipped, a
// power-up running), upgrades, the daily bonus, a mission to its completion panel with its
// dialogs, the mini-map and the full map, the metro, and level 2's match (the drop, the jump and
// the parachute, a death, a win, the fresh match after).
// Every game minute it samples the pools, the scene's object count, the process' memory and the
// frame's cost; at the end it prints the figures and fails on an exception or an error logged (but
// those it brings about itself, kExpectedErrors), on objects or pools that keep growing, or (for
// runs of ten minutes or more) on a random play's frame cost that grows or a stop of the tour played three times
// or more that never reached its goal. Each stop says what came of it (a vehicle entered, driven
// and left, or its rider thrown off and against what; a mission completed with its panel, held at
// a task, or failed by its countdown or a death's reload; the metro ridden and left at the other
// station; the match's landing and its result).
//
//   skyline_soak [--game-seconds S] [--seed N] [--store FILE] [--frame-seconds D] [--taps] [--no-tour]
//                [--only STOP]
//
// D is the frame's delta (1/60 by default); physics keeps its own fixed step whatever it is.
// With --taps the hands also tap, often, whatever control the screen shows (the HUD's buttons,
// the pause and death screens, the shop, the menus), as a finger would: a hunt for faults in the
// screens the scripted play alone seldom opens; the growth checks are off then. The hour's speed
// figure is taken without it. With --only the tour plays that one stop (vehicle, shop, maps,
// upgrades, bonus, mission, metro, survival) over and over, to see it reach its goal.
//
// Prints "1 passed, 0 failed" (or "0 passed, 1 failed") at the end, after the tour's stops and
// what each reached.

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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "content/QuestScreens.h"
#include "content/world/City.h"
#include "engine/base/Log.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "game/core/MApplication.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/damage/HitEntity.h"
#include "game/entities/EntityManager.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestTasks.h"
#include "game/missions/QwestTimerManager.h"
#include "game/missions/Training.h"
#include "game/missions/ZoneManager.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/AnimationController.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/DontGoTrowBuilding.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/UpgradeManager.h"
#include "game/shop/ShopManager.h"
#include "game/vehicles/DrivableVehicle.h"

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
    // The same over the random play's frames alone: the tour's stops differ (a panel pauses the
    // game, a cutscene plays, the match's field is smaller), the random play is alike all hour.
    double playMs = 0;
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
    // Hands off: everything held is let go, and the next frame starts a new action.
    void Rest(int frame) {
        ReleaseAll();
        until_ = frame;
        look_ = false;
    }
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


// The player's body or the camera that follows it outside the world's sector grid (the city's
// square).
bool BodyOutsideTheGrid() {
    auto* sectors = Game::SectorManager::Registered();
    if (!sectors) return false;
    const engine::Vector3 s = sectors->StartPoint(), e = sectors->EndPoint();
    const auto outside = [&](const engine::Vector3& p) { return !(p.x >= s.x && p.x <= e.x && p.z >= s.z && p.z <= e.z); };
    auto* body = Game::Entities::EntityManager::Instance().Player();
    auto* camera = engine::Camera::main();
    return (body && outside(body->transform()->position())) || (camera && outside(camera->transform()->position()));
}

// Errors the soak's play brings about, each with why and, where it can be told, the state that
// makes it expected; any other error line fails the run. (The tour moves the clock for the bonus,
// kills the player and wins the match by the game's own paths: none of them logs an error.)
struct ExpectedError {
    const char* starts;  // the line's start
    const char* why;
    bool (*when)();  // null: always
};
const std::vector<ExpectedError> kExpectedErrors = {
    {"Out of sector net",
     "the hands fly (V, W held) or drive on past the city's edge, where nothing stops them; the sector "
     "grid covers the city only and says so for a body beyond it",
     BodyOutsideTheGrid},
};
const ExpectedError* Expected(const std::string& text) {
    for (const ExpectedError& e : kExpectedErrors)
        if (text.rfind(e.starts, 0) == 0 && (!e.when || e.when())) return &e;
    return nullptr;
}

// The player's body set down at `at`, at rest, as a teleport: the tunnelling guard starts from there
// (else it would take the body back along the jump).
void Teleport(const engine::Vector3& at) {
    auto* body = Game::Entities::EntityManager::Instance().Player();
    if (!body) return;
    engine::Transform* t = body->transform();
    t->SetPosition(at);
    if (auto* rb = t->GetComponent<engine::Rigidbody>()) rb->SetVelocity(engine::Vector3(0));
    if (auto* guard = t->GetComponent<Game::Players::DontGoThroughThings>()) guard->SetPrevPostion(at + guard->offset);
}

// The tour: one stop at a time, each a few timed steps; random play fills the time between.
class Tour {
public:
    // The stops in their turn; a tour of one stop (`only`, a name of Stops()) plays it again and again.
    static const std::vector<std::string>& Stops() {
        static const std::vector<std::string> names = {"vehicle", "shop",  "maps",    "upgrades", "bonus",
                                                       "mission", "metro", "vehicle", "survival"};
        return names;
    }
    // The first stop waits a few seconds: a fresh profile's first panels (the daily bonus) come
    // up after the scene starts.
    Tour(engine::ScriptedInput& input, unsigned seed, float dt, int only = -1)
        : in_(input), rng_(seed), fps_(1 / dt), only_(only), next_(Frames(4)) {}

    // True while a stop plays (the random hands rest then).
    bool Frame(int frame) {
        frame_ = frame;
        if (!steps_.empty() || frame >= next_) TapThrough(frame);
        while (!steps_.empty() && steps_.front().at <= frame) {
            auto act = std::move(steps_.front().act);
            steps_.erase(steps_.begin());
            act();
        }
        if (!steps_.empty()) return true;
        if (frame < next_) return false;
        // Before a stop, the player on foot in the playing city, as a player would start it.
        if (readyBy_ < 0) readyBy_ = frame + Frames(20);
        if (frame < readyBy_ && !Ready(frame)) return true;
        readyBy_ = -1;
        StartStop(frame);
        return !steps_.empty();
    }

    // Each stop's name with how often it was played and how often it reached its goal, then what
    // came of it where a stop tells more (a vehicle driven and left, a mission's result).
    std::string Summary() const {
        std::string out;
        for (const auto& [name, counts] : stops_) {
            out += "  " + name + ": " + std::to_string(counts.second) + " of " + std::to_string(counts.first);
            if (auto it = outcomes_.find(name); it != outcomes_.end()) {
                std::string sep = " (";
                for (const auto& [what, n] : it->second) out += sep + what + " " + std::to_string(n), sep = ", ";
                out += ")";
            }
            out += "\n";
        }
        if (tutorialTaps_) out += "  (taps on tutorial steps that held the game: " + std::to_string(tutorialTaps_) + ")\n";
        return out;
    }
    void SceneLoaded() {
        ++loads_;
        loadedAt_ = frame_;
    }
    // The stop that plays, or the random play's name between stops.
    std::string Current() const { return steps_.empty() ? "random play" : current_; }
    // The stops played at least `times` times that never reached their goal.
    std::vector<std::string> NeverReached(int times) const {
        std::vector<std::string> out;
        for (const auto& [name, counts] : stops_)
            if (counts.first >= times && counts.second == 0) out.push_back(name);
        return out;
    }

private:
    struct Step {
        int at;
        std::function<void()> act;
    };
    using Kind = Game::VehicleType;

    int Frames(float seconds) const { return static_cast<int>(std::lround(seconds * fps_)); }
    void At(float seconds, std::function<void()> act) {
        const int at = start_ + Frames(seconds);
        auto it = std::upper_bound(steps_.begin(), steps_.end(), at, [](int a, const Step& s) { return a < s.at; });
        steps_.insert(it, Step{at, std::move(act)});
    }
    void Played(const std::string& name) {
        ++stops_[name].first;
        current_ = name;
    }
    void Reached(const std::string& name) { ++stops_[name].second; }
    // A miss is also printed as it comes, with the time and where the body stands, to be looked
    // for again.
    void Outcome(const std::string& name, const std::string& what, const std::string& detail = "") {
        ++outcomes_[name][what];
        if (what.rfind("not ", 0) != 0 && what.rfind("failed", 0) != 0 && what.rfind("held", 0) != 0) return;
        const engine::Transform* body = Body();
        const engine::Vector3 at = body ? body->position() : engine::Vector3(0);
        std::printf("soak: %.0f s, %s: %s%s (the body at %.1f, %.1f, %.1f)\n", engine::Time::time(), name.c_str(), what.c_str(), detail.c_str(), at.x, at.y,
                    at.z);
    }
    // The nearest switched-off parent of a control switched on, by its name (a control that
    // does not show though it is on: which part of the HUD hides it).
    static std::string HiddenBy(engine::GameObject& control) {
        for (engine::Transform* t = control.transform()->parent(); t; t = t->parent())
            if (!t->gameObject()->activeSelf()) return t->gameObject()->name() + " off";
        return "nothing off";
    }
    static std::string BonusUp() {
        auto* bonuses = Game::Missions::DailyBonusesManager::Instance();
        engine::GameObject* panel = bonuses ? bonuses->BonusPanel() : nullptr;
        return panel && panel->activeInHierarchy() ? ", the daily bonus panel up" : "";
    }
    // One drive's hands and what they met.
    struct Drive {
        std::vector<engine::KeyCode> held;
        float farthest = 0, speed = 0;  // m from where it was entered; m/s at the last look
        std::optional<engine::Vector3> last;  // where it was at the last look
        int slow = 0, backing = 0, blocked = 0;  // looks in a row standing; looks left backing off; times backed off
        bool thrown = false;
        std::string thrownWhy;
        // Exactly `keys` held from now on.
        void Keys(engine::ScriptedInput& in, const std::vector<engine::KeyCode>& keys) {
            for (engine::KeyCode k : held)
                if (std::find(keys.begin(), keys.end(), k) == keys.end()) in.KeyUp(k);
            for (engine::KeyCode k : keys)
                if (std::find(held.begin(), held.end(), k) == held.end()) in.KeyDown(k);
            held = keys;
        }
    };
    // What stands just ahead of the vehicle (the thing a rider thrown off met), or nothing.
    static std::string Ahead(Game::Vehicles::DrivableVehicle& v) {
        const engine::Transform* t = v.transform();
        engine::Vector3 forward(t->forward().x, 0, t->forward().z);
        if (engine::Vec3::Magnitude(forward) < 0.1f) return "";
        forward = engine::Vec3::Normalized(forward);
        for (const float up : {0.4f, 0.9f}) {
            auto hits = engine::Physics::RaycastAll(t->position() + engine::Vector3(0, up, 0), forward, 3.0f, engine::LayerMask(engine::AllLayers),
                                                    engine::QueryTriggerInteraction::Ignore);
            std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
            for (const engine::RaycastHit& hit : hits) {
                if (!hit.collider || hit.collider->GetComponentInParent<Game::Vehicles::DrivableVehicle>() == &v) continue;
                if (engine::Transform* body = Body(); body && hit.transform->IsChildOf(body)) continue;
                return ", against " + hit.transform->root()->gameObject()->name() + (hit.transform->root() == hit.transform ? "" : "/" + hit.gameObject->name());
            }
        }
        return "";
    }
    static engine::Transform* Body() {
        auto* body = Game::Entities::EntityManager::Instance().Player();
        return body ? body->transform() : nullptr;
    }
    static void PlaceBody(const engine::Vector3& at) { Teleport(at); }
    // The farthest its solid colliders reach from the vehicle's origin along `out` (level), each
    // shape taken as it is turned: a box's world-aligned bounds stand far out of it once it is
    // turned off the axes (3.4 m for a helicopter after a flight).
    static float Reach(Game::Vehicles::DrivableVehicle& v, const engine::Vector3& out) {
        const engine::Vector3 at = v.transform()->position();
        float reach = 0;
        for (const engine::Collider* c : v.GetComponentsInChildren<engine::Collider>()) {
            if (c->isTrigger() || !c->enabled()) continue;
            // The shape's point nearest to a point far out that way is its farthest that way.
            const engine::Vector3 far = c->bounds().center + out * 100.0f;
            reach = std::max(reach, engine::Vec3::Dot(c->ClosestPoint(far) - at, out));
        }
        return reach;
    }
    // Nothing solid but the vehicle itself where the body would stand, and no building's inside
    // (a body set down there is put out of the building, metres off).
    static bool Clear(Game::Vehicles::DrivableVehicle& v, const engine::Vector3& stand) {
        engine::Transform* body = Body();
        for (engine::Collider* hit : engine::Physics::OverlapSphere(stand + engine::Vector3(0, 0.9f, 0), 0.6f, engine::LayerMask(engine::AllLayers),
                                                                   engine::QueryTriggerInteraction::Collide)) {
            if (hit->GetComponentInParent<Game::Vehicles::DrivableVehicle>() == &v) continue;
            if (body && hit->transform()->IsChildOf(body)) continue;
            if (hit->isTrigger() && !hit->GetComponent<Game::Players::DontGoTrowBuilding>()) continue;
            return false;
        }
        return true;
    }
    // On the ground a step out from the vehicle's side: the side of its door (where the walk to
    // it starts) or, where that is taken (a wall, a car parked beside it), the other.
    static engine::Vector3 Beside(Game::Vehicles::DrivableVehicle& v) {
        const engine::Transform* t = v.transform();
        engine::Vector3 side = engine::Vec3::Normalized(engine::Vector3(t->right().x, 0, t->right().z));
        const auto& doors = v.VehiclePoints.EnterFromPositions;
        if (!doors.empty() && doors.front() && engine::Vec3::Dot(doors.front()->position() - t->position(), side) < 0) side = -side;
        std::optional<engine::Vector3> first;
        for (const engine::Vector3& out : {side, -side}) {
            engine::Vector3 stand = t->position() + out * (Reach(v, out) + 0.9f);
            stand.y = t->position().y + 0.3f;
            if (Clear(v, stand)) return stand;
            if (!first) first = stand;
        }
        return *first;
    }
    void Tap(engine::KeyCode key, float seconds) {
        At(seconds, [this, key] { Press(key); });
    }
    // A key pressed as a finger presses it, down for a tenth of a second: a press of one frame
    // (1/60 s) falls between the physics steps (1/50 s) now and then, and the body reads its keys
    // (T, V) at those steps; presses 2 s apart then fall between them every time.
    void Press(engine::KeyCode key) {
        in_.KeyDown(key);
        in_.KeyUp(key, frame_ + Frames(0.1f));
    }
    void Hold(engine::KeyCode key, float from, float to) {
        At(from, [this, key] { in_.KeyDown(key); });
        At(to, [this, key] { in_.KeyUp(key); });
    }
    static int Level() { return Game::MApplication::CurrentLevel(); }

    // A tutorial step that waits for a tap (the first time a HUD element shows: the get-in
    // prompt beside a vehicle, the metro button) stops the game over a stop: tapped on, as a
    // player reads it and taps, at the blocker's middle (the tap passes through to what lies
    // below, the look pad there). Steps done by using the controls let the game run: left alone.
    // A dialog that comes up over a stop (a mission the play started goes on to its next task's
    // lines) stops the game too: read on with Return, line by line.
    // So does a mission's completion panel (a mission the play finished): closed with Return.
    bool TapThrough(int frame) {
        engine::GameObject* dialog = engine::GameObject::Find("UI/Canvas/Dialog");
        auto* completed = Game::GlobalComponent::Qwest::QwestCompletePanel::Instance();
        panelSeen_ = panelSeen_ || (completed && completed->Showing());
        if ((dialog && dialog->activeInHierarchy()) || (completed && completed->Showing())) {
            if (frame >= nextTutorialTap_) {
                Press(engine::KeyCode::Return);
                nextTutorialTap_ = frame + Frames(0.4f);
            }
            return true;
        }
        auto* training = Game::Missions::TrainingManager::Instance();
        Game::Missions::TrainingBase* step = training ? training->CurrentTraining() : nullptr;
        if (!step || dynamic_cast<Game::Missions::TrainingInput*>(step) || engine::Time::timeScale() != 0) return false;
        if (frame >= nextTutorialTap_) {
            const engine::Vector2 middle(engine::AppInfo::ScreenWidth() / 2.0f, engine::AppInfo::ScreenHeight() / 2.0f);
            in_.TouchBegin(kTutorialFinger, middle, frame + 1);
            in_.TouchEnd(kTutorialFinger, frame + 3);
            nextTutorialTap_ = frame + Frames(0.5f);
            ++tutorialTaps_;
        }
        return true;
    }

    // True when the player is alive, on foot and not flying, out of the metro, with the HUD up and
    // no panel over the play; else it takes one step towards that (out of the vehicle, down from
    // the flight, the panel closed, the pause left, a dialog read on) and waits.
    bool Ready(int frame) {
        auto* body = Game::Entities::EntityManager::Instance().Player();
        auto* hub = Game::Players::PlayerInteractionsManager::Instance();
        if (!body || !hub) return true;
        if (body->IsDead()) return false;  // the respawn comes by itself
        // A scene just loaded (a death's way back) has not started yet: its first panels (the
        // daily bonus of another day, which hides the controls) come up in its first frames.
        if (frame < loadedAt_ + Frames(1)) return false;
        if (TapThrough(frame)) return false;
        // Knocked down (a fall off a bike, a car's hit): the body lies hidden under its ragdoll
        // until it gets up where the ragdoll lies, so a body set down before then ends up there.
        if (auto* human = dynamic_cast<Game::Humanoid::Human*>(body); human && (human->GetCurrentRagdoll() || !human->gameObject()->activeInHierarchy()))
            return false;
        // A ride's walk up out of the metro moves the body: it ends by itself.
        if (auto* metro = Game::Traffic::MetroManager::Registered(); metro && metro->InMetro) return false;
        const auto press = [&](engine::KeyCode key, float gap = 2) {
            if (frame < nextKey_) return;
            Press(key);
            nextKey_ = frame + Frames(gap);
        };
        auto* bonuses = Game::Missions::DailyBonusesManager::Instance();
        engine::GameObject* bonusPanel = bonuses ? bonuses->BonusPanel() : nullptr;
        engine::GameObject* hud = engine::GameObject::Find("UI/Canvas/Game");
        // A dialog stops the time while it shows (and takes it back from the pause panel): it is
        // read on line by line, as a player taps through it, before the pause is looked at.
        engine::GameObject* dialog = engine::GameObject::Find("UI/Canvas/Dialog");
        if (bonusPanel && bonusPanel->activeInHierarchy()) press(engine::KeyCode::Backspace);
        else if (dialog && dialog->activeInHierarchy()) press(engine::KeyCode::Return, 0.4f);
        else if (engine::Time::timeScale() == 0) press(engine::KeyCode::Escape);
        else if (!hud) press(engine::KeyCode::Return);  // a dialog or a cutscene over the play
        else if (hub->inVehicle) press(engine::KeyCode::T);
        // Just out of a vehicle the hub holds its prompts for five seconds, so a vehicle stop's
        // prompt would come after its T presses: that wait ends by itself.
        else if (hub->OutFromCar()) return false;
        // V starts the flight a step or two before the body flies, and ends it a step or two
        // before the body stops flying: V while the flight is asked for, a wait while it ends (a
        // second V then would ask for it again).
        else if (auto* flier = Game::Players::Player::Current(); flier && flier->IsFlying()) press(engine::KeyCode::V);
        else if (auto* locomotion = hub->animationController(); locomotion && locomotion->IsSuperFlying) return false;
        // On a rope or a wall the body hangs without its weight, and a stop's body set down
        // elsewhere would hang there in the air: the rope let go (G), down off the wall (Space).
        else if (locomotion && locomotion->ropeIsActive) press(engine::KeyCode::G);
        else if (locomotion && locomotion->IsWallClimbing()) press(engine::KeyCode::Space);
        else if (locomotion && !locomotion->AnimOnGround) return false;  // a jump or a fall lands by itself
        else return true;
        return false;
    }

    void StartStop(int frame) {
        start_ = frame;
        const int stop = only_ >= 0 ? only_ : count_++ % 9;
        switch (stop) {
            case 0: Vehicle(); break;
            case 1: Shop(); break;
            case 2: Maps(); break;
            case 3: Upgrades(); break;
            case 4: Bonus(); break;
            case 5: Mission(); break;
            case 6: Metro(); break;
            case 7: Vehicle(); break;
            default: Survival(); break;
        }
        // Random play until the next stop.
        next_ = frame + Frames(10) + (steps_.empty() ? 0 : steps_.back().at - frame);
    }

    // The next vehicle kind in turn that the scene holds: placed beside it, in by T, driven (or
    // flown) and turned, out by T. A kind with none to take now (the city just loaded, each one a
    // wreck) keeps its turn: another kind plays this time.
    void Vehicle() {
        if (Level() != 1) return;
        static const Kind kinds[] = {Kind::Car, Kind::Motorbike, Kind::Bicycle, Kind::Copter, Kind::Tank, Kind::Mech};
        std::vector<Game::Vehicles::DrivableVehicle*> found;
        Kind kind = Kind::Car;
        int step = 0;
        for (; step < 6 && found.empty(); ++step) {
            kind = kinds[(kind_ + step) % 6];
            // A parked one that can be entered: one in traffic drives off before the body reaches
            // it (stopped at a light, too), a wreck takes nobody. And one in the active sectors:
            // one outside them goes back to its pool at its next 10 s look, which may come
            // before the sectors follow a body set down beside it (a player walking there wakes
            // its sector long before).
            auto* sectors = Game::SectorManager::Registered();
            for (auto* v : engine::FindObjectsOfType<Game::Vehicles::DrivableVehicle>()) {
                const auto* rb = v->GetComponent<engine::Rigidbody>();
                if (v->GetVehicleType() == kind && v->gameObject()->activeInHierarchy() && v->IsAbleToEnter() && !v->CurrentDriver &&
                    (!rb || engine::Vec3::Magnitude(rb->velocity()) < 0.5f) && (!sectors || sectors->IsInActiveSector(v->transform()->position())))
                    found.push_back(v);
            }
        }
        if (found.empty()) return;
        if (step == 1) ++kind_;
        engine::Ptr<Game::Vehicles::DrivableVehicle> vehicle(found[rng_() % found.size()]);
        const std::string name = "vehicle " + std::string(engine::ToString(kind));
        Played(name);
        // The simulation's clock when the body was set down: a game paused since (a panel that
        // stays up) steps no physics, so no trigger can report anything.
        auto placedAt = std::make_shared<float>(0.0f);
        // Where the body was set down.
        auto placed = std::make_shared<std::optional<engine::Vector3>>();
        // Where the vehicle stood then.
        auto stood = std::make_shared<engine::Vector3>(vehicle->transform()->position());
        At(0, [vehicle, placedAt, placed, stood] {
            *placedAt = engine::Time::fixedTime();
            if (auto* v = vehicle.get()) {
                *stood = v->transform()->position();
                *placed = Beside(*v);
                PlaceBody(**placed);
                if (engine::Transform* body = Body()) {
                    engine::Vector3 to = v->transform()->position() - body->position();
                    to.y = 0;
                    if (engine::Vec3::Magnitude(to) > 0.01f) body->SetRotation(engine::Quat::LookRotation(to));
                }
            }
        });
        // T once the get-in prompt shows (at most three times), as a player presses it.
        auto tries = std::make_shared<int>(0);
        auto moved = std::make_shared<bool>(false);
        auto movedBy = std::make_shared<float>(0.0f);
        // The prompt was another vehicle's, one parked nearer to where the body stands.
        auto other = std::make_shared<bool>(false);
        for (float at : {1.5f, 2.5f, 3.5f, 4.5f})
            At(at, [this, vehicle, tries, placed, moved, movedBy, other] {
                auto* hub = Game::Players::PlayerInteractionsManager::Instance();
                // Off its place before T (after it, the walk to the door moves it).
                if (engine::Transform* body = Body(); body && *placed && *tries == 0 && (!hub || !hub->inVehicle))
                    if (const float off = engine::Vec3::Distance(body->position(), **placed); off > 1.5f) {
                        *moved = true;
                        *movedBy = std::max(*movedBy, off);
                    }
                if (!hub || hub->inVehicle || *tries >= 3) return;
                engine::GameObject* prompt = hub->GetInVehicleButton.get();
                if (prompt && !prompt->activeInHierarchy()) return;
                if (*tries == 0 && hub->LastDrivableVehicle.get() != vehicle.get()) {
                    *other = true;
                    return;
                }
                ++*tries;
                Press(engine::KeyCode::T);
            });
        // Where the vehicle stood once entered; unset while not entered. The walk to a door the
        // path cannot reach (a car's door on the road, off the walkers' mesh) ends by the game's
        // own 10 s after T: looked at after that.
        auto from = std::make_shared<std::optional<engine::Vector3>>();
        At(13, [this, name, vehicle, from, tries, moved, movedBy, other, placedAt, stood, loads = loads_] {
            auto* hub = Game::Players::PlayerInteractionsManager::Instance();
            auto* v = vehicle.get();
            if (loads_ > loads) {
                Outcome(name, "not in: the level loaded anew");
                return;
            }
            if (hub && !hub->inVehicle) {
                // Why not: the body off its place, the prompt never up, or T pressed in vain.
                std::string why = *moved             ? "not in: the body moved off"
                                  : *tries > 0         ? "not in: T pressed in vain"
                                  : *other             ? "not in: the prompt was a nearer vehicle's"
                                                       : "not in: no prompt";
                if (v && !v->gameObject()->activeInHierarchy()) why = "not in: the vehicle went back to its pool";
                // Off its place before T: pushed (a car of the traffic) or driven away.
                else if (v && *tries == 0 && engine::Vec3::Distance(v->transform()->position(), *stood) > 1.5f) why = "not in: the vehicle moved off";
                // The prompt up in a set of controls not shown (the flight's set left up on foot).
                if (engine::GameObject* prompt = hub->GetInVehicleButton.get(); *tries == 0 && !*other && prompt && prompt->activeSelf() && !prompt->activeInHierarchy())
                    why = "not in: the prompt up but the on-foot controls hidden (" + HiddenBy(*prompt) + BonusUp() + ")";
                const bool paused = engine::Time::fixedTime() - *placedAt < 1.0f;
                if (paused) why += ", the game paused";
                // No prompt though the body's vehicle sensor overlaps the vehicle while the
                // simulation ran: its trigger never reported it (the hub lists what the sensor
                // reports).
                if (engine::Transform* body = Body(); body && v && *tries == 0 && !*moved && !paused)
                    if (engine::Transform* reach = body->FindDeep("VehicleSensor"); reach && reach->gameObject()->activeInHierarchy())
                        if (auto* sphere = reach->GetComponent<engine::SphereCollider>()) {
                            bool overlaps = false, listed = false;
                            for (engine::Collider* hit : engine::Physics::OverlapSphere(reach->TransformPoint(sphere->center()), sphere->radius()))
                                overlaps = overlaps || (hit->GetComponentInParent<Game::Vehicles::DrivableVehicle>() == v &&
                                                        !engine::Physics::GetIgnoreLayerCollision(reach->gameObject()->layer(), hit->gameObject()->layer()));
                            for (const auto& n : hub->NearestVehicles()) listed = listed || n.get() == v;
                            if (overlaps && !listed) why += ", though the sensor overlaps it";
                        }
                const engine::Vector3 at = v ? v->transform()->position() : engine::Vector3(0);
                char detail[160];
                std::snprintf(detail, sizeof detail, ", %s at %.1f, %.1f, %.1f%s", v ? v->gameObject()->name().c_str() : "?", at.x, at.y, at.z,
                              *moved ? (", " + std::to_string(static_cast<int>(std::lround(*movedBy))) + " m off").c_str() : "");
                Outcome(name, why, detail);
                return;
            }
            if (!hub || !hub->inVehicle) return;
            if (!v) {
                Outcome(name, "in, but the vehicle destroyed");
                return;
            }
            Reached(name);
            *from = v->transform()->position();
        });
        // The drive, looked at every quarter second, as a player drives: W held and a turn;
        // a vehicle standing against something (a wall, a car parked ahead) backed off with S
        // and turned the other way, then W again. A helicopter's blades spin up for its first
        // 15 s (5 s of start, then to flying speed), so it is lifted with R until the end and
        // flown forward only then. "driven" is 3 m from where it was entered at any look.
        const bool copter = kind == Kind::Copter, twoWheeler = kind == Kind::Bicycle || kind == Kind::Motorbike;
        const float driveEnd = copter ? 33.0f : 20.0f;
        auto drive = std::make_shared<Drive>();
        const engine::KeyCode turn = rng_() % 2 ? engine::KeyCode::A : engine::KeyCode::D;
        for (float at = 13; at < driveEnd; at += 0.25f)
            At(at, [this, vehicle, from, drive, turn, copter, twoWheeler, at, driveEnd] {
                auto* hub = Game::Players::PlayerInteractionsManager::Instance();
                auto* v = vehicle.get();
                if (!*from || !v || drive->thrown) return;
                if (!hub || !hub->inVehicle) {
                    drive->thrown = true;
                    drive->thrownWhy = std::string(twoWheeler ? "thrown off" : "out before T") + " at " + std::to_string(static_cast<int>(std::lround(drive->speed * 3.6f))) + " km/h" + Ahead(*v);
                    drive->Keys(in_, {});
                    return;
                }
                // The speed over the last quarter second as it moved: a body's velocity may read
                // a walk's pace while a wall holds it (the mech's legs).
                const engine::Vector3 now = v->transform()->position();
                drive->farthest = std::max(drive->farthest, engine::Vec3::Distance(now, **from));
                drive->speed = drive->last ? engine::Vec3::Distance(now, *drive->last) / 0.25f : 0;
                drive->last = now;
                const float t = at - 13;
                if (copter) {
                    std::vector<engine::KeyCode> keys = {engine::KeyCode::R};
                    if (at >= driveEnd - 6) keys.push_back(engine::KeyCode::W);
                    drive->Keys(in_, keys);
                    return;
                }
                if (drive->backing > 0) {
                    if (--drive->backing > 0) return;
                    drive->Keys(in_, {engine::KeyCode::W, turn});
                    return;
                }
                if (t < 2 || drive->blocked > 0) drive->Keys(in_, {engine::KeyCode::W});
                else if (t < 4) drive->Keys(in_, {engine::KeyCode::W, turn});
                else drive->Keys(in_, {engine::KeyCode::W});
                drive->slow = t >= 1.5f && drive->speed < 0.5f ? drive->slow + 1 : 0;
                if (drive->slow >= 4 && at < driveEnd - 2) {
                    ++drive->blocked;
                    drive->slow = 0;
                    drive->backing = 6;
                    drive->Keys(in_, {engine::KeyCode::S, turn == engine::KeyCode::A ? engine::KeyCode::D : engine::KeyCode::A});
                }
            });
        At(driveEnd, [this, drive] { drive->Keys(in_, {}); });
        At(driveEnd + 0.5f, [this, name, vehicle, from, drive, copter, loads = loads_] {
            auto* v = vehicle.get();
            if (!*from) return;
            if (!v) {
                Outcome(name, loads_ > loads ? "not driven: the level loaded anew" : "not driven: the vehicle destroyed");
                return;
            }
            if (drive->farthest > 3) Outcome(name, "driven");
            else if (drive->thrown) Outcome(name, "not driven: " + drive->thrownWhy);
            else if (copter) Outcome(name, "not driven: never lifted");
            else Outcome(name, std::string("not driven: ") + (drive->blocked ? "blocked, backed off " + std::to_string(drive->blocked) + " times" : "stood"));
            if (drive->farthest > 3 && drive->thrown) Outcome(name, drive->thrownWhy);
        });
        Tap(engine::KeyCode::T, driveEnd + 1);
        At(driveEnd + 4, [this, name, from, drive] {
            auto* hub = Game::Players::PlayerInteractionsManager::Instance();
            if (hub && !hub->inVehicle && *from && !drive->thrown) Outcome(name, "left");
        });
        At(25, [] {});
    }

    // The shop by B: money and gems given, a few items bought and equipped, a power-up among
    // them when one is for sale; Escape back.
    void Shop() {
        if (Level() != 1) return;
        Played("shop");
        Tap(engine::KeyCode::B, 0);
        At(1.5f, [this] {
            auto* values = Game::Economy::PlayerInfoManager::Instance();
            auto* items = Game::Items::ItemsManager::Instance();
            auto* shop = Game::Shop::ShopManager::Instance();
            if (!values || !items || !shop) return;
            Game::Economy::PlayerInfoManager::SetMoney(500000);
            Game::Economy::PlayerInfoManager::SetGems(50000);
            std::vector<Game::Items::GameItem*> forSale, powerUps;
            for (auto& [id, ptr] : items->Items)
                if (Game::Items::GameItem* item = ptr.get(); item && Game::Shop::ShopManager::ItemAvailableForBuy(item)) {
                    forSale.push_back(item);
                    if (dynamic_cast<Game::Items::GameItemPowerUp*>(item)) powerUps.push_back(item);
                }
            std::vector<Game::Items::GameItem*> chosen;
            if (!powerUps.empty()) chosen.push_back(powerUps[rng_() % powerUps.size()]);
            for (int i = 0; i < 3 && !forSale.empty(); ++i) chosen.push_back(forSale[rng_() % forSale.size()]);
            int bought = 0;
            for (auto* item : chosen) {
                if (!Game::Shop::ShopManager::EnoughMoneyToBuyItem(item)) continue;
                shop->Buy(item);
                ++bought;
                if (Game::Shop::ShopManager::ItemAvailableForEquip(item)) shop->Equip(item, false);
            }
            if (bought > 0) Reached("shop");
        });
        // An equip that asks for a slot (a weapon) opens the shop's slot dialog, which Escape
        // leaves standing: a slot picked, as a player picks one (else its Close).
        for (float at : {2.5f, 3.2f})
            At(at, [this] {
                engine::GameObject* dialogs = engine::GameObject::Find("EconomyCanvas/Shop/DialogPanelPlaceholder");
                if (!dialogs || !dialogs->activeInHierarchy()) return;
                for (engine::Transform* dialog : dialogs->transform()->children()) {
                    if (!dialog->gameObject()->activeInHierarchy()) continue;
                    engine::Button *slot = nullptr, *close = nullptr;
                    for (engine::Button* b : dialog->GetComponentsInChildren<engine::Button>()) {
                        if (!b->IsInteractable()) continue;
                        if (!slot && b->gameObject()->name().rfind("Slot", 0) == 0) slot = b;
                        if (b->gameObject()->name() == "Close") close = b;
                    }
                    engine::Button* pick = slot ? slot : close;
                    if (auto* rect = pick ? dynamic_cast<engine::RectTransform*>(pick->transform()) : nullptr) {
                        const auto c = rect->GetWorldCorners();
                        in_.TouchBegin(kTutorialFinger, {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2}, frame_ + 1);
                        in_.TouchEnd(kTutorialFinger, frame_ + 3);
                    }
                    return;
                }
            });
        Tap(engine::KeyCode::Escape, 4);
        At(6, [] {});
    }

    // The full map by I: dragged, zoomed, closed; then a tap on the mini-map.
    void Maps() {
        if (Level() != 1) return;
        Played("maps");
        const float w = static_cast<float>(engine::AppInfo::ScreenWidth()), h = static_cast<float>(engine::AppInfo::ScreenHeight());
        Tap(engine::KeyCode::I, 0);
        At(1, [this, w, h] {
            in_.MouseMoveTo({w / 2, h / 2});
            in_.MouseDown(0);
        });
        At(1.2f, [this, w, h] { in_.MouseMoveTo({w / 2 + 80, h / 2 - 40}); });
        At(1.4f, [this] {
            in_.MouseUp(0);
            in_.MouseScroll({0, 2});
        });
        At(2, [this] { Reached("maps"); });
        Tap(engine::KeyCode::I, 3);
        At(4, [] {});
    }

    // Upgrades by U: points given, two stats raised; Escape back.
    void Upgrades() {
        if (Level() != 1) return;
        Played("upgrades");
        Tap(engine::KeyCode::U, 0);
        At(1, [this] {
            auto* values = Game::Economy::PlayerInfoManager::Instance();
            if (!values) return;
            values->SetInfoValue(Game::Economy::PlayerInfoType::UpgradePoints, 5);
            auto elements = engine::FindObjectsOfType<Game::Economy::UpgradeElement>(true);
            for (int i = 0; i < 2 && !elements.empty(); ++i) elements[rng_() % elements.size()]->Upgrade();
            if (!elements.empty()) Reached("upgrades");
        });
        Tap(engine::KeyCode::Escape, 2.5f);
        At(4, [] {});
    }

    // The daily bonus on a later day: its panel, Return takes it, Backspace closes it.
    void Bonus() {
        if (Level() != 1) return;
        auto* bonuses = Game::Missions::DailyBonusesManager::Instance();
        if (!bonuses) return;
        Played("daily bonus");
        ++days_;
        At(0, [this] {
            engine::WallClock::Fix(engine::WallClock::UtcNowTicks() + days_ * 864000000000LL, 0);
            if (auto* b = Game::Missions::DailyBonusesManager::Instance()) b->ShowBonusesPanel();
        });
        Tap(engine::KeyCode::Return, 1);
        At(2, [this] {
            auto* b = Game::Missions::DailyBonusesManager::Instance();
            if (b && !b->SomeBonusAvailable()) Reached("daily bonus");
        });
        Tap(engine::KeyCode::Backspace, 2.5f);
        At(3, [] { engine::WallClock::UseSystem(); });
    }

    // A mission from its start mark to its completion panel: each task finished in turn (as the
    // development tools do; a car task played by hand, PlayCarTask), its dialogs read on with
    // Return, the panel closed with Return.
    void Mission() {
        if (Level() != 1) return;
        auto* hub = Game::Missions::GameEventManager::Registered();
        if (!hub || (hub->availableQwests.empty() && hub->ActiveQwests.empty())) return;
        Played("mission");
        // A mission the play started is finished first (a timed one keeps any other from
        // starting); else one from its start mark.
        std::shared_ptr<Game::GlobalComponent::Qwest::Qwest> qwest = hub->CurrentTimeQwest;
        if (!qwest && !hub->ActiveQwests.empty()) qwest = hub->ActiveQwests[rng_() % hub->ActiveQwests.size()];
        const bool fromMark = !qwest;
        if (fromMark) qwest = hub->availableQwests[rng_() % hub->availableQwests.size()];
        std::weak_ptr<Game::GlobalComponent::Qwest::Qwest> weak = qwest;
        At(0, [this] { panelSeen_ = false; });
        if (fromMark)
            At(0, [weak] {
                if (auto q = weak.lock()) PlaceBody(q->StartPosition + engine::Vector3(0, 0.05f, 0));
            });
        // What came of it: started (found active), completed, its panel shown when it has one.
        struct Run {
            bool started = false, completed = false, panel = false;
            // At the last tick it was active: its task, the countdown's time left (a timed one),
            // the body dead, the loads so far.
            std::string task;
            float timeLeft = -1;
            bool dead = false;
            int loads = 0;
        };
        auto run = std::make_shared<Run>();
        const auto active = [](Game::Missions::GameEventManager& h, const auto& q) {
            return std::find(h.ActiveQwests.begin(), h.ActiveQwests.end(), q) != h.ActiveQwests.end();
        };
        auto play = std::make_shared<CarPlay>();
        for (int i = 0; i < kMissionTicks; ++i) {
            At(3 + i * 1.0f, [this, weak, run, active, play] {
                Press(engine::KeyCode::Return);
                auto* h = Game::Missions::GameEventManager::Registered();
                auto q = weak.lock();
                if (!h || !q) return;
                if (!active(*h, q)) {
                    // Ended by the game since the last look: completed by the play's own last step
                    // (the car left at the drop) unless it went back to the start marks, as a
                    // failed one does.
                    if (run->started && !run->completed && std::find(h->availableQwests.begin(), h->availableQwests.end(), q) == h->availableQwests.end()) {
                        run->completed = true;
                        run->panel = panelSeen_;
                        Reached("mission");
                    }
                    return;
                }
                run->started = true;
                auto* task = q->GetCurrentTask();
                run->task = TaskName(task);
                auto* timer = Game::GlobalComponent::Qwest::QwestTimerManager::Instance();
                run->timeLeft = timer && timer->Counting() && timer->CurrentQwest() == q.get() ? timer->CurrentTimerValue() : -1;
                auto* body = Game::Entities::EntityManager::Instance().Player();
                auto* dying = Game::Players::PlayerDieManager::Instance();
                run->dead = run->dead || (body && body->IsDead()) || (dying && dying->deadEventTriggered);
                run->loads = loads_;
                if (PlayCarTask(task, *play)) return;
                q->MoveToTask(task ? task->NextTask.lock() : nullptr);
                if (active(*h, q)) return;
                run->completed = true;
                auto* panel = Game::GlobalComponent::Qwest::QwestCompletePanel::Instance();
                run->panel = panel && panel->Showing();
                Reached("mission");
            });
        }
        At(3 + kMissionTicks + 1, [this, weak, run, active] {
            auto* h = Game::Missions::GameEventManager::Registered();
            auto q = weak.lock();
            if (run->completed) {
                if (q && q->ShowQwestCompletePanel) Outcome("mission", run->panel ? "completed, panel shown" : "completed, NO PANEL");
                else Outcome("mission", "completed");
            } else if (!run->started) {
                Outcome("mission", "never started: " + (q ? q->Name : std::string("gone")));
            } else {
                if (!h || !q || !active(*h, q)) {
                    Outcome("mission", "failed: " + FailCause(*run, q ? q->Name : std::string("gone")));
                    return;
                }
                // A task neither the push nor the car play finishes holds the mission: cancelled
                // as the quest list's button does, so it holds no other.
                Outcome("mission", "held at a task, cancelled: " + q->Name);
                if (auto* timer = Game::GlobalComponent::Qwest::QwestTimerManager::Instance(); timer && timer->CurrentQwest() == q.get())
                    timer->EndCountdown();
                h->QwestFailed(q.get());
            }
        });
        At(3 + kMissionTicks + 2, [] {});
    }
    // The kind of a mission's task, for what the soak says of it.
    static std::string TaskName(Game::GlobalComponent::Qwest::BaseTask* task) {
        namespace Q = Game::GlobalComponent::Qwest;
        if (!task) return "none";
        if (dynamic_cast<Q::StealAVehicleTask*>(task)) return "steal a vehicle";
        if (dynamic_cast<Q::DriveToPointTask*>(task)) return "drive to a point";
        if (dynamic_cast<Q::LeaveACarAtPointTask*>(task)) return "leave a car at a point";
        if (dynamic_cast<Q::ReachPointTask*>(task)) return "reach a point";
        if (dynamic_cast<Q::CollectItemsTask*>(task)) return "collect items";
        if (dynamic_cast<Q::MassacreTask*>(task)) return "massacre";
        if (dynamic_cast<Q::ComboTask*>(task)) return "combo";
        if (dynamic_cast<Q::CounterTask*>(task)) return "counter";
        return "a task";
    }
    // Why a mission the push was playing went off the active list with no completion, by the
    // game's rules: its countdown ran out, or the level loaded anew under it (a death's way back).
    std::string FailCause(const auto& run, const std::string& name) const {
        std::string at = " at its task \"" + run.task + "\" (" + name + ")";
        if (loads_ > run.loads) return "the level loaded anew" + at + (run.dead ? " after the player's death" : "");
        if (run.timeLeft >= 0) return "its countdown ran out" + at + ", " + std::to_string(static_cast<int>(std::ceil(run.timeLeft))) + " s left at the last look";
        return "by no rule known to the soak" + at;
    }
    // A mission's push, once a second: time enough for a car task played by hand (the walk to a
    // door alone may take 10 s).
    static constexpr int kMissionTicks = 40;

    // A task that wants a car (get into one, drive it to a point, leave it at one) is played as a
    // player plays it, a step a second, since the tools' push cannot finish it (each task finds
    // the player on foot and goes back): beside a parked car of its kind, in by T once the prompt
    // shows; the car then set down at the point (the drive itself is the vehicle stop's); out by T
    // at the drop. False for any other task.
    struct CarPlay {
        engine::Ptr<Game::Vehicles::DrivableVehicle> car;
        int waited = 0;  // ticks since the body was set down beside it
    };
    bool PlayCarTask(Game::GlobalComponent::Qwest::BaseTask* task, CarPlay& play) {
        namespace Q = Game::GlobalComponent::Qwest;
        auto* hub = Game::Players::PlayerInteractionsManager::Instance();
        auto* player = Game::Players::Player::Current();
        if (!hub || !player) return false;
        // Set down at the point as it stands, at rest.
        const auto carTo = [hub](const engine::Vector3& point) {
            auto* car = hub->LastDrivableVehicle.get();
            engine::Rigidbody* body = car ? car->MainRigidbody() : nullptr;
            if (!car || !body) return;
            const engine::Vector3 at = point + engine::Vector3(0, 0.3f, 0);
            body->SetVelocity(engine::Vector3(0));
            body->SetAngularVelocity(engine::Vector3(0));
            body->SetPosition(at);
            car->transform()->SetPosition(at);
        };
        const auto carAt = [hub](const engine::Vector3& point, float within) {
            auto* car = hub->LastDrivableVehicle.get();
            engine::Vector3 d = car ? car->transform()->position() - point : engine::Vector3(1e6f);
            d.y = 0;
            return engine::Vec3::Magnitude(d) < within;
        };
        if (auto* steal = dynamic_cast<Q::StealAVehicleTask*>(task)) {
            if (hub->inVehicle) {
                Press(engine::KeyCode::T);  // one of another kind: out of it first
                return true;
            }
            if (player->MoveToCar || hub->OutFromCar()) return true;  // the walk to the door, the buttons' wait
            auto* car = play.car.get();
            if (!car || !car->gameObject()->activeInHierarchy() || !car->IsAbleToEnter() || play.waited > 14) {
                // The nearest parked one, else one of the traffic standing (at a light: its driver
                // is pulled out), else one driving: the mission's streets may have no car parked.
                car = nullptr;
                const engine::Vector3 from = player->transform()->position();
                float best = 0;
                for (auto* v : engine::FindObjectsOfType<Game::Vehicles::DrivableVehicle>()) {
                    if (!v->gameObject()->activeInHierarchy() || !v->IsAbleToEnter() || !Q::VehicleMatch::Type(steal->VehicleType, v) ||
                        !Q::VehicleMatch::Model(steal->SpecificVehicleName, v))
                        continue;
                    const auto* rb = v->GetComponent<engine::Rigidbody>();
                    const bool still = !rb || engine::Vec3::Magnitude(rb->velocity()) < 0.5f;
                    const float score = engine::Vec3::Distance(v->transform()->position(), from) + (v->CurrentDriver ? 1000.0f : 0.0f) + (still ? 0.0f : 2000.0f);
                    if (!car || score < best) car = v, best = score;
                }
                play.car = car;
                play.waited = 0;
                if (!car) return true;
                PlaceBody(Beside(*car));
                return true;
            }
            ++play.waited;
            engine::GameObject* prompt = hub->GetInVehicleButton.get();
            if (prompt && prompt->activeInHierarchy() && hub->LastDrivableVehicle.get() == car) Press(engine::KeyCode::T);
            return true;
        }
        if (auto* drive = dynamic_cast<Q::DriveToPointTask*>(task)) {
            if (hub->inVehicle && !carAt(drive->PointPosition, 1)) carTo(drive->PointPosition);
            return true;
        }
        if (auto* leave = dynamic_cast<Q::LeaveACarAtPointTask*>(task)) {
            if (!hub->inVehicle) return true;  // getting out
            if (!carAt(leave->PointPosition, 1)) carTo(leave->PointPosition);
            else Press(engine::KeyCode::T);
            return true;
        }
        return false;
    }

    // The metro: beside a station, M opens the map; a second station is chosen and ridden to.
    void Metro() {
        if (Level() != 1) return;
        auto stations = engine::FindObjectsOfType<Game::Traffic::Metro>();
        if (stations.size() < 2) return;
        Played("metro");
        const std::size_t from = rng_() % stations.size();
        engine::Ptr<Game::Traffic::Metro> a(stations[from]), b(stations[(from + 1) % stations.size()]);
        auto placedAt = std::make_shared<float>(0.0f);
        At(0, [a, placedAt] {
            *placedAt = engine::Time::fixedTime();
            if (auto* m = a.get()) PlaceBody(m->transform()->position() + engine::Vector3(0, 0.1f, 0));
        });
        // M once the metro button shows (it shows while the body stands at the station).
        auto pressed = std::make_shared<bool>(false);
        for (float at : {2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
            At(at, [this, pressed] {
                auto* hub = Game::Players::PlayerInteractionsManager::Instance();
                auto* manager = Game::Traffic::MetroManager::Registered();
                engine::GameObject* button = hub ? hub->GetInMetroButton.get() : nullptr;
                if (*pressed || !manager || manager->InMetro || !button || !button->activeInHierarchy()) return;
                *pressed = true;
                Press(engine::KeyCode::M);
            });
        auto rode = std::make_shared<bool>(false);
        At(7, [this, a, b, rode, pressed, placedAt, loads = loads_] {
            auto* manager = Game::Traffic::MetroManager::Registered();
            // The stations were the scene's before: a death's way back loaded it anew.
            if (loads_ > loads) {
                Outcome("metro", "not in: the level loaded anew");
                return;
            }
            if (manager && !manager->InMetro) {
                engine::Transform* body = Body();
                const float off = body && a ? engine::Vec3::Distance(body->position(), a->transform()->position()) : -1;
                // Why not: the button never up (or the HUD hidden under a panel), or M pressed in vain.
                auto* hub = Game::Players::PlayerInteractionsManager::Instance();
                engine::GameObject* button = hub ? hub->GetInMetroButton.get() : nullptr;
                std::string why = *pressed ? "not in: M pressed in vain" : button && button->activeSelf() ? "not in: the HUD hidden (" + HiddenBy(*button) + BonusUp() + ")" : "not in: no button";
                // The sensor's stay shows no button while the body flies, and none comes while the
                // game stands paused (no physics step).
                auto* locomotion = hub ? hub->animationController() : nullptr;
                const bool flying = locomotion && locomotion->IsSuperFlying;
                const bool paused = engine::Time::fixedTime() - *placedAt < 1.0f;
                if (flying) why += ", the body flying";
                if (paused) why += ", the game paused";
                // No button though the body's sensor overlaps the station: its trigger never
                // reported it (the sensor's stay shows the button).
                if (engine::Transform* sensor = body ? body->FindDeep("CharacterSensor") : nullptr;
                    sensor && a && !*pressed && !(button && button->activeSelf()) && !flying && !paused)
                    if (auto* sphere = sensor->GetComponent<engine::SphereCollider>(); sphere && sensor->gameObject()->activeInHierarchy()) {
                        bool overlaps = false;
                        for (engine::Collider* hit : engine::Physics::OverlapSphere(sensor->TransformPoint(sphere->center()), sphere->radius(),
                                                                                   engine::LayerMask(engine::AllLayers), engine::QueryTriggerInteraction::Collide))
                            overlaps = overlaps || hit->GetComponentInParent<Game::Traffic::Metro>() == a.get();
                        if (overlaps) why += ", though the sensor overlaps it";
                    }
                engine::Transform* anchor = a ? a->transform()->parent() : nullptr;
                // Farther than the button's reach: the body went off (a fall, a push).
                Outcome("metro", why + " at " + (anchor ? anchor->gameObject()->name() : std::string("?")) + (off > 7 ? ", the body moved off" : ""));
            }
            if (!manager || !manager->InMetro) return;
            *rode = true;
            manager->SetTerminus(b.get());
            manager->TakeTheSubway();
            Reached("metro");
        });
        // Out of the metro at the other station once its walk up has played.
        At(7 + content::QuestScreens::StationCutsceneTime + 1, [this, b, rode] {
            auto* manager = Game::Traffic::MetroManager::Registered();
            if (*rode && manager && !manager->InMetro && manager->CurrentMetro.get() == b.get() && b) Outcome("metro", "arrived");
        });
        At(7 + content::QuestScreens::StationCutsceneTime + 2, [] {});
    }

    // Level 2: the drop ship, the jump (T) and the parachute, a death and the fresh match after,
    // then a win (the field down to the last four) and back to the city.
    void Survival() {
        Played("survival match");
        At(0, [] {
            Game::MApplication::SetCurrentLevel(2);
            engine::SceneManager::LoadScene("Game");
        });
        Tap(engine::KeyCode::T, 6);
        Hold(engine::KeyCode::W, 8, 30);
        At(39, [this] {
            auto* zone = Game::Missions::ZoneManager::Instance();
            if (zone && Level() == 2 && zone->Landed()) Outcome("survival match", "landed");
        });
        At(40, [] {
            if (auto* body = Game::Entities::EntityManager::Instance().Player()) body->Die();
        });
        At(60, [this] {
            auto* zone = Game::Missions::ZoneManager::Instance();
            if (zone && Level() == 2) zone->AlivePlayers = Game::Missions::ZoneManager::WinAlivePlayers;
        });
        At(66, [this] {
            auto* zone = Game::Missions::ZoneManager::Instance();
            if (zone && zone->ResultReckoned()) Reached("survival match");
        });
        At(80, [] {
            Game::MApplication::SetCurrentLevel(1);
            engine::SceneManager::LoadScene("Game");
        });
        At(84, [] {});
    }

    engine::ScriptedInput& in_;
    std::mt19937 rng_;
    float fps_;
    std::vector<Step> steps_;
    int only_;
    int loads_ = 0, loadedAt_ = -1000;  // scene loads so far; the frame of the last
    bool panelSeen_ = false;  // a mission's completion panel showed since the mission stop began
    int frame_ = 0, readyBy_ = -1, nextKey_ = 0, nextTutorialTap_ = 0, tutorialTaps_ = 0;
    static constexpr int kTutorialFinger = 8;  // clear of the random hands' finger
    std::string current_;
    int start_ = 0, next_, count_ = 0, kind_ = 0, days_ = 0;
    std::map<std::string, std::pair<int, int>> stops_;
    std::map<std::string, std::map<std::string, int>> outcomes_;
};

}  // namespace

int main(int argc, char** argv) {
    double gameSeconds = 60;
    float frameSeconds = 1.0f / 60.0f;
    unsigned seed = 1;
    bool taps = false, tourOn = true;
    int only = -1;
    std::string store = (fs::temp_directory_path() / ("skyline-soak-" + std::to_string(getpid()) + ".db")).string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--game-seconds" && i + 1 < argc) gameSeconds = std::atof(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--store" && i + 1 < argc) store = argv[++i];
        else if (a == "--frame-seconds" && i + 1 < argc) frameSeconds = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--taps") taps = true;
        else if (a == "--no-tour") tourOn = false;
        else if (a == "--only" && i + 1 < argc) {
            const auto& stops = Tour::Stops();
            const auto it = std::find(stops.begin(), stops.end(), argv[++i]);
            if (it == stops.end()) {
                std::fprintf(stderr, "skyline_soak: no stop %s in the tour\n", argv[i]);
                return 2;
            }
            only = static_cast<int>(it - stops.begin());
        }
        else {
            std::fprintf(stderr,
                         "usage: skyline_soak [--game-seconds S] [--seed N] [--store FILE] [--frame-seconds D] [--taps] "
                         "[--no-tour] [--only STOP]\n");
            return 2;
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);
    engine::Log::SetConsoleEnabled(false);
    int exceptions = 0, errors = 0, expectedErrors = 0;
    std::string firstException;
    std::vector<std::string> errorTexts;  // the first few, to say what went wrong
    std::map<std::string, int> expectedSeen;  // per expected error, how often it was logged
    Player* hands = nullptr;
    const Tour* tourNow = nullptr;
    std::vector<std::string> tapsBeforeFirst;  // what the hands tapped before the first error or exception
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) {
            if (const ExpectedError* known = Expected(e.text)) {
                ++expectedErrors;
                ++expectedSeen[known->starts];
                return;
            }
        }
        const bool bad = e.level == engine::LogLevel::Exception || e.level == engine::LogLevel::Error;
        if (bad && exceptions + errors == 0 && hands) tapsBeforeFirst = hands->lastTapped();
        if (e.level == engine::LogLevel::Exception) {
            if (exceptions++ == 0) firstException = e.text;
        } else if (e.level == engine::LogLevel::Error) {
            if (errors++ < 5)
                errorTexts.push_back(std::to_string(engine::Time::time()) + " s (" + (tourNow ? tourNow->Current() : "") + "): " + e.text);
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
    Tour tour(*script, seed * 104729u + 3, dt, only);
    tourNow = &tour;
    // Each load after the first, with what played then: the match's come and go, or a load the
    // hands brought about (a restart, a death's way back).
    int sceneLoads = 0;
    const engine::EventToken loadedToken = engine::SceneManager::sceneLoaded().Add([&](engine::Scene& scene, engine::LoadSceneMode) {
        ++sceneLoads;
        tour.SceneLoaded();
        std::printf("soak: scene %s loaded at %.0f s (%s)\n", scene.name().c_str(), engine::Time::time(), tour.Current().c_str());
    });
    bool touring = false;
    // Rounded: 1/60 as a float times 36,000 falls just short of 600.
    const int frames = static_cast<int>(std::lround(gameSeconds / dt));
    const int minute = std::max(1, static_cast<int>(std::lround(60 / dt)));
    std::vector<Sample> samples;
    double windowMs = 0, playWindowMs = 0;
    int playFrames = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        const bool wasTouring = touring;
        touring = tourOn && tour.Frame(f);
        if (touring && !wasTouring) player.Rest(f);
        if (!touring) player.Frame(f);
        // Now and then: to a quest's start mark (or an anchor of the city), or a quest started.
        if (!touring && f % std::max(1, minute / 2) == minute / 4) {
            auto* hub = Game::Missions::GameEventManager::Registered();
            auto* body = Game::Entities::EntityManager::Instance().Player();
            if (hub && body && !hub->availableQwests.empty() && rng() % 2 == 0) {
                auto q = hub->availableQwests[rng() % hub->availableQwests.size()];
                Teleport(q->StartPosition + engine::Vector3(0, 1, 0));
            } else if (body && !starts.empty()) {
                Teleport(starts[rng() % starts.size()] + engine::Vector3(0, 1, 0));
            }
        }
        const double t0 = ThreadCpuMs();
        world.Step(dt);
        const double cost = ThreadCpuMs() - t0;
        windowMs += cost;
        if (!touring) playWindowMs += cost, ++playFrames;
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
            // A minute mostly of the tour says little of the play's cost.
            s.wholeMinute = inWindow == minute && playFrames >= minute / 4;
            s.playMs = playFrames ? playWindowMs / playFrames : 0;
            windowMs = playWindowMs = 0;
            playFrames = 0;
            samples.push_back(s);
            std::printf("soak: %6.0f s  rss %6ld MB  objects %6d  pools %4d (%d in use)  frame %.2f ms (play %.2f ms)\n",
                        s.gameSeconds, s.rssKb / 1024, s.objects, s.poolTotal, s.poolInUse, s.frameMs, s.playMs);
            std::fflush(stdout);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    engine::SceneManager::sceneLoaded().Remove(loadedToken);
    // The largest pools at the end (copies made, of which in use): where growth went.
    std::string largestPools;
    if (auto* pools = Game::PoolManager::Registered()) {
        std::vector<std::pair<int, std::string>> sizes;
        for (engine::Transform* holder : pools->transform()->children()) {
            std::string name = holder->gameObject()->name();
            if (name.size() < 5 || name.compare(name.size() - 5, 5, "_Pool") != 0) continue;
            name.resize(name.size() - 5);
            const auto* config = pools->GetPoolConfig(name);
            const int inUse = config ? config->ItemsInUse : 0;
            sizes.emplace_back(holder->childCount() + inUse, name + " " + std::to_string(holder->childCount() + inUse) + " (" +
                                                                 std::to_string(inUse) + " in use)");
        }
        std::sort(sizes.rbegin(), sizes.rend());
        for (std::size_t i = 0; i < sizes.size() && i < 6; ++i) largestPools += (i ? ", " : "") + sizes[i].second;
    }
    world.Quit();
    engine::World::Reset();
    engine::Log::RemoveSink(sink);
    engine::PreferenceStore::SetDefault(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);

    std::vector<std::string> failures;
    if (exceptions) failures.push_back(std::to_string(exceptions) + " exceptions logged, the first: " + firstException);
    // An error the game logs is a fault of the game's, whatever the hands did (the lines shown
    // below), unless it is one the soak causes on purpose.
    if (errors) failures.push_back(std::to_string(errors) + " errors logged");
    // A long run whose tour never reached a stop played again and again has not played it.
    if (tourOn && gameSeconds >= 600)
        for (const auto& name : tour.NeverReached(3)) failures.push_back("the tour's stop " + name + " never reached its goal");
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
        // The random play's frame cost over whole minutes only: a last stretch of a few frames
        // says nothing.
        std::vector<double> minutes;
        for (const Sample& s : samples)
            if (s.wholeMinute) minutes.push_back(s.playMs);
        if (minutes.size() >= 10) {
            // The last quarter's mean against the second quarter's.
            const std::size_t q = minutes.size() / 4;
            double early = 0, late = 0;
            for (std::size_t i = q; i < 2 * q; ++i) early += minutes[i];
            for (std::size_t i = minutes.size() - q; i < minutes.size(); ++i) late += minutes[i];
            if (late > early * 1.5) failures.push_back("the random play's frame cost grew from " + std::to_string(early / q) + " ms to " +
                                                       std::to_string(late / q) + " ms");
        }
    }
    long peakKb = StatusKb("VmHWM");
    const Sample last = samples.empty() ? Sample{} : samples.back();
    std::printf("soak: %.0f s of game time in %.0f s (%.0fx real time), %d frames; peak memory %ld MB, last %ld MB; "
                "objects last %d; pools last %d (%d in use); frame first %.2f ms, last %.2f ms; %d errors and %d "
                "exceptions logged (and %d expected errors)\n",
                gameSeconds, wall, gameSeconds / std::max(wall, 1e-9), frames, peakKb / 1024, last.rssKb / 1024,
                last.objects, last.poolTotal, last.poolInUse, samples.empty() ? 0 : samples.front().frameMs, last.frameMs,
                errors, exceptions, expectedErrors);
    // Memory over the run: after the first minute (the city waking), the least-squares slope.
    if (samples.size() >= 3) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const double x = samples[i].gameSeconds / 3600, y = samples[i].rssKb / 1024.0;
            n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
        const double slope = n * sxx - sx * sx > 0 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0;
        std::printf("soak: memory %ld MB at the first minute, %ld MB at the end, %+.1f MB per game hour\n",
                    samples[0].rssKb / 1024, samples.back().rssKb / 1024, slope);
    }
    std::printf("soak: %d scene loads; the largest pools: %s\n", sceneLoads, largestPools.c_str());
    if (tourOn) std::printf("soak: the tour's stops (reached of played):\n%s", tour.Summary().c_str());
    if (taps) {
        std::printf("soak: %d taps\n", player.tapped());
        for (const auto& t : tapsBeforeFirst) std::fprintf(stderr, "soak: before the first error, tapped at %s\n", t.c_str());
    }
    for (const auto& [starts, n] : expectedSeen) std::printf("soak: expected error logged %d times: %s...\n", n, starts.c_str());
    for (const auto& t : errorTexts) std::fprintf(stderr, "soak: error logged at %s\n", t.c_str());
    for (const auto& f : failures) std::fprintf(stderr, "soak: %s\n", f.c_str());
    std::printf("%d passed, %d failed\n", failures.empty() ? 1 : 0, failures.empty() ? 0 : 1);
    return failures.empty() ? 0 : 1;
}
