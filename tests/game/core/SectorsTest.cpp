// Periodic jobs, the world sector grid, the adaptive sector check and static scenery per sector.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "game/core/SectorManager.h"
#include "game/core/SlowUpdateProc.h"
#include "game/core/StashHelper.h"
#include "game/core/StashManager.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using Game::SectorManager;
using Game::SlowUpdateProc;
using Game::StashManager;
using Sectors = std::vector<int>;

// Works on its own copy, for comparing sets whose order does not matter.
Sectors Sorted(Sectors s) {
    std::sort(s.begin(), s.end());
    return s;
}

// ---------------------------------------------------------------- periodic jobs

// Owns a job and records on which of its physics steps it fired and what DeltaTime said.
class Ticker : public engine::Behaviour {
public:
    // Empty until Setup, because the job needs its callback and period while the component is
    // created without arguments. Setup has to run before the first physics step, which uses the
    // job without checking.
    std::optional<SlowUpdateProc> proc;
    int calls = 0;
    std::vector<int> fired;
    std::vector<float> deltas;
    // Physics step after which the period changes. Steps count from 1, so -1 never matches and
    // leaves the period alone.
    int changeAfterCall = -1;
    float newPeriod = 0;

    void Setup(float period) {
        // The callback reads the job it belongs to. That works because it runs from
        // ProceedOnFixedUpdate, when the job is already in place.
        proc.emplace(
            [this] {
                fired.push_back(calls);
                deltas.push_back(proc->DeltaTime());
            },
            period);
    }
    void FixedUpdate() override {
        // Counted before the job proceeds, so a job that fires on its first step records 1 and not
        // 0.
        ++calls;
        proc->ProceedOnFixedUpdate();
        // Changed after the job has proceeded, so a countdown started in this step still uses the
        // old period.
        if (calls == changeAfterCall) proc->UpdateTime = newPeriod;
    }
};

class PeriodicJobs : public skyline_test::EngineTest {};

// The job fires on its first step, then whenever the countdown runs out, and what it overshoots
// shortens the next wait. With 0.6 s and steps of 0.25 s, three steps make 0.75 s, so it fires at
// step 4 with 0.15 s over. The next wait is 0.45 s, two steps, and it fires at step 6 with 0.05 s
// over. DeltaTime is the period plus the overshoot, hence 0.75 and 0.65, and not the time since
// the last firing.
TEST_F(PeriodicJobs, FiresOnTheFirstCallAndKeepsTheLeftoverTime) {
    struct Case {
        const char* what;
        float period, step;
        int calls;
        int changeAfterCall;
        float newPeriod;
        std::vector<int> fired;
        std::vector<float> deltas;
    } cases[] = {
        {"whole steps", 1, 0.25f, 12, -1, 0, {1, 5, 9}, {1, 1, 1}},
        {"overshoot carries over", 0.6f, 0.25f, 11, -1, 0, {1, 4, 6, 9, 11}, {0.6f, 0.75f, 0.65f, 0.8f, 0.7f}},
        {"new period after the running countdown", 1, 0.25f, 11, 1, 0.5f, {1, 5, 7, 9, 11}, {1, 0.5f, 0.5f, 0.5f, 0.5f}},
        // At the game's own step the countdown's float sums must not cost a step.
        {"0.1 s at the game's step", 0.1f, 0.02f, 16, -1, 0, {1, 6, 11, 16}, {0.1f, 0.1f, 0.1f, 0.1f}},
        {"0.6 s at the game's step", 0.6f, 0.02f, 91, -1, 0, {1, 31, 61, 91}, {0.6f, 0.6f, 0.6f, 0.6f}},
        {"1 s at the game's step", 1, 0.02f, 151, -1, 0, {1, 51, 101, 151}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World::Reset();
        // The frame time below is the same value, so each frame runs one physics step and frames
        // can be counted as calls. The check after the run confirms it.
        engine::Time::SetFixedDeltaTime(c.step);
        auto* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
        t->Setup(c.period);
        t->changeAfterCall = c.changeAfterCall;
        t->newPeriod = c.newPeriod;
        Frames(c.calls, c.step);
        // Fatal, because the recorded step numbers mean nothing if frames and physics steps do not
        // match.
        ASSERT_EQ(t->calls, c.calls);
        EXPECT_EQ(t->fired, c.fired);
        ASSERT_EQ(t->deltas.size(), c.deltas.size());
        // A tolerance is needed since the overshoot is built from repeated float sums.
        for (std::size_t i = 0; i < c.deltas.size(); ++i) EXPECT_NEAR(t->deltas[i], c.deltas[i], 1e-5f) << i;
    }
}

// At time scale zero no physics step runs, so even the immediate first firing is held back. After
// time resumes, the recorded step is 1, which shows that none of the 50 frames counted.
TEST_F(PeriodicJobs, StandStillAtTimeScaleZero) {
    auto* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
    t->Setup(0.1f);
    engine::Time::SetTimeScale(0);
    Frames(50);
    EXPECT_TRUE(t->fired.empty());
    engine::Time::SetTimeScale(1);
    Frame();
    EXPECT_EQ(t->fired, (std::vector<int>{1}));
}

// ---------------------------------------------------------------- grid

class Grid : public skyline_test::EngineTest {
protected:
    // No viewer is set, as the grid arithmetic below depends only on the manager's position,
    // sector size and line count.
    void SetUp() override {
        EngineTest::SetUp();
        manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
    }
    SectorManager* manager = nullptr;
};

// With the default grid, column and row are the distance from -500 divided by 100 and rounded
// down. For (-401, -499) both are 0; for (499, 499) both are 9, which gives 99. The far edge is
// excluded quietly, whereas points past it log one error, and so does NaN.
TEST_F(Grid, SectorOfAPosition) {
    struct Case {
        Vector3 position;
        int sector;
        bool logs;
    } cases[] = {
        {{-500, 7, -500}, 0, false}, {{-401, 0, -499}, 0, false}, {{0, -3, 0}, 55, false},
        {{499, 0, 499}, 99, false},  {{500, 0, 500}, -1, false},  {{501, 0, 0}, -1, true},
        {{0, 0, -501}, -1, true},    {{-500.5f, 0, 0}, -1, true}, {{0, 0, 500.5f}, -1, true},
        {{NAN, 0, 0}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.z);
        // Without this, an error from an earlier case would satisfy the check for a later one.
        log.Clear();
        EXPECT_EQ(manager->GetSector(c.position), c.sector);
        EXPECT_EQ(log.Contains(LogLevel::Error, "Out of sector net"), c.logs);
        EXPECT_EQ(log.entries().size(), c.logs ? 1u : 0u);
    }
}

// The order is part of the contract, because the active set and the lists given to listeners are
// built from it. Corners keep three neighbours and edges five, always followed by the sector
// itself. Sector 90 gives 80 from its own column, then 81 and 91 from the next, then 90.
TEST_F(Grid, AroundSectorsInTheirOrder) {
    struct Case {
        int sector;
        Sectors around;
    } cases[] = {
        {0, {10, 1, 11, 0}},
        {5, {4, 14, 15, 6, 16, 5}},
        {55, {44, 54, 64, 45, 65, 46, 56, 66, 55}},
        {99, {88, 98, 89, 99}},
        {90, {80, 81, 91, 90}},
        {100, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        EXPECT_EQ(manager->GetAroundSectors(c.sector), c.around);
    }
}

// Position and size are changed after creation and the results follow at once, so nothing about
// the grid is fixed when the manager starts.
TEST_F(Grid, FollowsTheManagersPositionAndSize) {
    manager->transform()->SetPosition({1000, 50, 0});
    manager->SectorSize = 10;
    manager->SectorLineCount = 4;
    EXPECT_EQ(manager->StartPoint(), Vector3(980, 50, -20));
    EXPECT_EQ(manager->EndPoint(), Vector3(1020, 50, 20));
    EXPECT_EQ(manager->SectorCount(), 16.0f);
    EXPECT_EQ(manager->GetSector({981, 0, -19}), 0);
    // The far corner is row 3, column 3 of four: 3 * 4 + 3 = 15.
    EXPECT_EQ(manager->GetSector({1019, 0, 19}), 15);
    EXPECT_EQ(manager->GetSectorCenter(6), Vector3(1005, 50, -5));
    EXPECT_FLOAT_EQ(manager->DistanceInSectors(0, 15), std::sqrt(18.0f));
    EXPECT_FLOAT_EQ(manager->DistanceInSectors(5, 6), 1.0f);
}

// ---------------------------------------------------------------- the sector check

// Moves its object at a constant velocity in each physics step.
class Mover : public engine::Behaviour {
public:
    // Units per second. It is scaled by the length of the physics step, so the distance covered
    // does not depend on the frame rate.
    Vector3 velocity{0};
    void FixedUpdate() override { transform()->SetPosition(transform()->position() + velocity * engine::Time::deltaTime()); }
};

// Holds one viewer and one manager at a time, as plain pointers into the world. A test that resets
// the world must call Make again before using them, and has to clear the recorded calls itself,
// since Make does not. The calls list keeps both kinds of notification in one sequence, so tests
// can check their order as well as their content.
class SectorCheck : public skyline_test::EngineTest {
protected:
    // The viewer is made first so that it moves before the manager checks in each step.
    SectorManager* Make(Vector3 viewerAt, Vector3 velocity = Vector3(0)) {
        viewer = GameObject::Create("Viewer");
        viewer->transform()->SetPosition(viewerAt);
        viewer->AddComponent<Mover>()->velocity = velocity;
        manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
        // Set before the listeners are added, so the choice of the first block is not recorded.
        // Swapping the two would break each test that counts calls.
        manager->SetViewer(viewer->transform());
        // The set is copied into the record, so it stays valid whatever the manager does with its
        // own list afterwards.
        manager->AddOnActivateListener([this](const Sectors& s) { calls.emplace_back("activate", s); });
        manager->AddOnDeactivateListener([this](const Sectors& s) { calls.emplace_back("deactivate", s); });
        return manager;
    }
    // An instant move. The manager learns of it at its next check, and measures it as distance
    // over the check period.
    void Place(Vector3 p) { viewer->transform()->SetPosition(p); }
    // Waits for the manager to notice, not for the viewer to cross: the sector changes only when a
    // check runs, up to a whole period later. The frame limit turns a crossing that is never
    // noticed into a false result instead of an endless loop.
    bool RunUntilViewerLeaves(int sector, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames && manager->ViewerSector() == sector; ++i) Frame();
        return manager->ViewerSector() != sector;
    }

    GameObject* viewer = nullptr;
    SectorManager* manager = nullptr;
    std::vector<std::pair<std::string, Sectors>> calls;
};

TEST_F(SectorCheck, StartsAroundTheViewerWithoutTellingListeners) {
    Make({50, 0, 50});
    EXPECT_EQ(manager->ViewerSector(), 55);
    EXPECT_EQ(manager->ActiveSectors(), manager->GetAroundSectors(55));
    Sectors all = manager->GetAroundSectors(55);
    // The full list names the viewer's sector a second time after the block that already ends with
    // it.
    all.push_back(55);
    EXPECT_EQ(manager->GetAllActiveSectors(), all);
    Sectors reused{7};
    manager->GetAllActiveSectorsNonAlloc(reused);
    // One more than the full list, because the 7 already there is kept.
    EXPECT_EQ(reused.size(), all.size() + 1);
    EXPECT_TRUE(manager->IsInActiveSector({-50, 0, -50}));  // 44
    EXPECT_FALSE(manager->IsInActiveSector({250, 0, 50}));  // 57
    // Checks keep running while the viewer stands still, and none of them may reach the listeners.
    Frames(200);
    EXPECT_TRUE(calls.empty());
}

// The wait between checks drops from 2 s when standing to 1 s at 5 m/s and 0.5 s at 15 m/s, so a
// faster viewer covers less ground unnoticed than it would at the full wait.
TEST_F(SectorCheck, PeriodShortensWithTheViewersSpeed) {
    struct Case {
        Vector3 start;
        float speed;
        float period;
    } cases[] = {
        // Standing far from the grid centre: no motion on the first check either.
        {{250, 0, 250}, 0, 2},
        {{-400, 0, -300}, 5, 1},
        {{-400, 0, -300}, 15, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // The previous case's manager has to be gone before Make, or the new one would be the idle
        // second one.
        engine::World::Reset();
        calls.clear();
        Make(c.start, {c.speed, 0, 0});
        Frame();  // the first check runs in the first physics step
        if (c.speed == 0) {
            EXPECT_FLOAT_EQ(manager->CheckPeriod(), 2);
            EXPECT_EQ(manager->ViewerVelocity(), Vector3(0));
        }
        // Past the second check, from which the speed is measured over a whole period. The job's
        // DeltaTime carries the previous overshoot (up to one step), hence the tolerance.
        Frames(150);
        EXPECT_NEAR(manager->CheckPeriod(), c.period, 0.02f);
        // The allowed error grows with the speed, 0.15 m/s at 5 m/s. The small constant keeps the
        // range from being empty when the speed is zero.
        EXPECT_NEAR(engine::Vec3::Magnitude(manager->ViewerVelocity()), c.speed, 0.03f * c.speed + 1e-4f);
    }
}

TEST_F(SectorCheck, FastViewerLooksOneSectorAheadWhenItCrosses) {
    struct Case {
        const char* what;
        Vector3 start, velocity;
        int from, to;
        // The sector one step past the new one in the direction of travel: on the diagonal from 55
        // to 66 it is 77, one row and one column on. It is also -1 when that step would leave the
        // grid.
        int ahead;  // -1: no look-ahead
    } cases[] = {
        {"+x at 20 m/s", {70, 0, 50}, {20, 0, 0}, 55, 56, 57},
        {"-x at 20 m/s", {130, 0, 50}, {-20, 0, 0}, 56, 55, 54},
        {"diagonal at 21 m/s", {80, 0, 80}, {15, 0, 15}, 55, 66, 77},
        {"+z at 20 m/s", {50, 0, 70}, {0, 0, 20}, 55, 65, 75},
        {"+x at 10 m/s", {70, 0, 50}, {10, 0, 0}, 55, 56, -1},
        {"ahead is off the grid", {-390, 0, 50}, {-20, 0, 0}, 51, 50, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World::Reset();
        calls.clear();
        Make(c.start, c.velocity);
        ASSERT_EQ(manager->ViewerSector(), c.from);
        ASSERT_TRUE(RunUntilViewerLeaves(c.from));
        ASSERT_EQ(manager->ViewerSector(), c.to);

        Sectors expected = manager->GetAroundSectors(c.to);
        // The block of the sector ahead overlaps the viewer's block. Only sectors not yet listed
        // are appended, which yields the order the manager must produce.
        if (c.ahead >= 0)
            for (int s : manager->GetAroundSectors(c.ahead))
                if (std::find(expected.begin(), expected.end(), s) == expected.end()) expected.push_back(s);
        EXPECT_EQ(manager->ActiveSectors(), expected);
        ASSERT_EQ(calls.size(), 2u);
        // Activated sectors follow the order of the new set and deactivated ones that of the old
        // block. From 55 to 56 without look-ahead that is 47, 57, 67 and 44, 54, 64.
        Sectors old = manager->GetAroundSectors(c.from), activated, deactivated;
        for (int s : expected)
            if (std::find(old.begin(), old.end(), s) == old.end()) activated.push_back(s);
        for (int s : old)
            if (std::find(expected.begin(), expected.end(), s) == expected.end()) deactivated.push_back(s);
        EXPECT_EQ(calls[0].second, activated);
        EXPECT_EQ(calls[1].second, deactivated);
        // Depends on speed alone: in the case where the sector ahead is off the grid, nothing
        // extra is activated but the size is still doubled.
        const bool fast = engine::Vec3::Magnitude(c.velocity) > SectorManager::ExtraSectorsAtVelocity;
        EXPECT_FLOAT_EQ(manager->DynamicSectorSize(), fast ? 200 : 100);
    }
}

TEST_F(SectorCheck, ListenersHearActivatedThenDeactivatedSectorsOnEachCrossing) {
    Make({95, 0, 50});
    manager->IsDebug = true;
    // The viewer is moved only after this first check, so that its step from 95 to 105 counts as
    // motion from a known position.
    Frame();  // first check: standing, nothing changes
    Place({105, 0, 50});  // 10 m in 2 s: slow, no look-ahead
    ASSERT_TRUE(RunUntilViewerLeaves(55));
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, Sectors>>{{"activate", {47, 57, 67}},
                                                                  {"deactivate", {44, 54, 64}}}));
    EXPECT_EQ(manager->LastActivated(), (Sectors{47, 57, 67}));
    EXPECT_EQ(manager->LastDeactivated(), (Sectors{44, 54, 64}));

    // Off the grid: nothing is active, empty sets are still passed, and positions off the grid
    // count as active because their sector equals the viewer's.
    calls.clear();
    // x = 650 is past the edge at 500, so the next check finds no sector and the whole block of 56
    // is let go.
    Place({650, 0, 50});
    ASSERT_TRUE(RunUntilViewerLeaves(56));
    EXPECT_EQ(manager->ViewerSector(), -1);
    EXPECT_TRUE(manager->ActiveSectors().empty());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::pair<std::string, Sectors>{"activate", {}}));
    EXPECT_EQ(calls[1].first, "deactivate");
    // Compared as sets, so the order of release is left open here.
    EXPECT_EQ(Sorted(calls[1].second), Sorted(manager->GetAroundSectors(56)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Out of sector net"));
    EXPECT_TRUE(manager->IsInActiveSector({-900, 0, 0}));
    EXPECT_FALSE(manager->IsInActiveSector({50, 0, 50}));

    // Back onto the grid: the block around the new sector comes back.
    calls.clear();
    Place({-450, 0, -450});
    // Waiting on -1 works like any other sector: the loop ends once the viewer has a real one.
    ASSERT_TRUE(RunUntilViewerLeaves(-1));
    EXPECT_EQ(manager->ViewerSector(), 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].second, manager->GetAroundSectors(0));
    EXPECT_TRUE(calls[1].second.empty());
}

TEST_F(SectorCheck, NoViewerSkipsTheCheckWithOneWarning) {
    manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
    // The missing viewer is met again at later checks, but only the first time is worth a warning.
    Frames(300);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(manager->ViewerSector(), -1);
    viewer = GameObject::Create("Late viewer");
    viewer->transform()->SetPosition({-450, 0, -450});
    // Takes effect within the call, so the sector and its block can be read without running a
    // frame.
    manager->SetViewer(viewer->transform());
    EXPECT_EQ(manager->ViewerSector(), 0);
    EXPECT_EQ(manager->ActiveSectors(), manager->GetAroundSectors(0));
}

TEST_F(SectorCheck, FollowsTheMainCameraUnlessGivenAViewer) {
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({250, 10, 50});
    // Created last, because the manager looks for the main camera as it starts. The world centre
    // then follows the camera, height included.
    manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
    EXPECT_EQ(manager->Viewer(), cam->transform());
    EXPECT_EQ(manager->ViewerSector(), 57);
    EXPECT_EQ(manager->DynamicWorldCenter(), Vector3(250, 10, 50));

    viewer = GameObject::Create("Viewer");
    manager->SetViewer(viewer->transform());
    EXPECT_EQ(manager->Viewer(), viewer->transform());
    // Clearing the viewer falls back to the camera, so a viewer that goes away can be released
    // this way.
    manager->SetViewer(nullptr);
    EXPECT_EQ(manager->Viewer(), cam->transform());
}

// ---------------------------------------------------------------- singletons

TEST_F(SectorCheck, InstancesAreTheRegisteredManagers) {
    try {
        SectorManager::Instance();
        ADD_FAILURE() << "no error";
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "SectorManager is not initialized");
    }
    // The two lookups differ: the stash returns null when there is none, while the sector manager
    // throws.
    EXPECT_EQ(StashManager::Instance(), nullptr);

    Make({0, 0, 0});
    auto* idle = GameObject::Create("Second")->AddComponent<SectorManager>();
    EXPECT_EQ(SectorManager::Instance(), manager);
    EXPECT_EQ(idle->CheckPeriod(), 0);  // a second manager does nothing

    // The stash falls back to a scene search once the registered one is gone.
    GameObject* first = GameObject::Create("Stash A");
    first->AddComponent<StashManager>();
    auto* other = GameObject::Create("Stash B")->AddComponent<StashManager>();
    // Destroyed only after the second stash exists, so the lookup has something to fall back to.
    // The idle sector manager also still exists at the end, yet its lookup throws, as it has no
    // such fallback.
    engine::Destroy(first);
    engine::Destroy(manager->gameObject());
    Frame();
    EXPECT_EQ(StashManager::Instance(), other);
    EXPECT_THROW(SectorManager::Instance(), engine::Exception);
}

// ---------------------------------------------------------------- static scenery

class Prop : public engine::Component {};
// Carries no data. Like the type before it, it only gives objects a component type by which the
// stash can collect them.
class Marker : public engine::Component {};

// Follows five objects through two crossings. At x = 95 the active block spans columns 4 to 6, so
// sectors 54 and 55 are on and 57 is off. At x = 105 it spans columns 5 to 7, so 54 goes off, 57
// comes on and 55 stays on throughout.
TEST_F(SectorCheck, StashSwitchesSceneryWithItsSector) {
    Make({95, 0, 50});
    auto place = [](const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go;
    };
    GameObject* home = place("home 55", {50, 0, 50});
    GameObject* west = place("west 54", {-50, 0, 50});
    GameObject* east = place("east 57", {250, 0, 50});
    GameObject* corner = place("corner 0", {-450, 0, -450});
    GameObject* outside = place("outside", {700, 0, 0});
    auto* stash = GameObject::Create("Stash")->AddComponent<StashManager>();
    // The empty entry shows that gaps in the list are skipped when the objects are filed.
    stash->ObjectsToManage = {home, west, nullptr, east, corner, outside};

    Frame();  // Start files the objects and switches them
    struct State {
        GameObject* object;
        bool on;
    };
    auto expect = [](std::initializer_list<State> states) {
        for (const State& s : states) EXPECT_EQ(s.object->activeSelf(), s.on) << s.object->name();
    };
    expect({{home, true}, {west, true}, {east, false}, {corner, false}, {outside, false}});
    // Filing moves the objects out of this list and into lists per sector. The object outside the
    // grid goes under -1 and is switched off.
    EXPECT_TRUE(stash->ObjectsToManage.empty());
    EXPECT_EQ(stash->ObjectsIn(-1).size(), 1u);

    Place({105, 0, 50});
    ASSERT_TRUE(RunUntilViewerLeaves(55));
    expect({{home, true}, {west, false}, {east, true}, {corner, false}, {outside, false}});

    // A destroyed object is skipped, not touched.
    engine::Destroy(east);
    Frame();
    Place({-5, 0, 50});
    ASSERT_TRUE(RunUntilViewerLeaves(56));
    expect({{home, true}, {west, true}, {corner, false}});
}

TEST_F(SectorCheck, EditorActionAppendsTheManagedKindsNotYetListed) {
    // Registered after a scene-wide kind, the city's props are still collected first.
    StashManager::RegisterManagedType<Marker>(StashManager::Scope::Scene);
    // Props are searched for only below the city object, at any depth, while markers are taken
    // from the whole scene.
    StashManager::RegisterManagedType<Prop>(StashManager::Scope::RootCity);
    StashManager::RegisterManagedType<Prop>(StashManager::Scope::RootCity);  // once only

    GameObject* city = GameObject::Create("City");
    // A null parent puts the object at the top of the scene, outside the city.
    auto child = [&](const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        return go;
    };
    GameObject* listedProp = child("listed prop", city);
    listedProp->AddComponent<Prop>();
    GameObject* block = child("block", city);
    GameObject* newProp = child("new prop", block);
    newProp->AddComponent<Prop>();
    // Has the right component but lies outside the city, so it must not show up in the result.
    GameObject* strayProp = child("prop outside the city", nullptr);
    strayProp->AddComponent<Prop>();
    GameObject* marker = child("marker", nullptr);
    marker->AddComponent<Marker>();
    // Has neither managed component. It stays in the result only because it is already listed,
    // which shows that entries added by hand are kept.
    GameObject* handPlaced = child("hand placed", nullptr);
    GameObject* gone = child("gone", nullptr);

    GameObject* host = GameObject::Create("Stash");
    auto* stash = host->AddComponent<StashManager>();
    auto* helper = host->AddComponent<Game::StashHelper>();
    stash->RootCity = city;
    stash->ObjectsToManage = {listedProp, gone, nullptr, handPlaced};
    // Destroyed at once, without waiting for a frame, so its entry is already dead when the list
    // is updated.
    engine::DestroyImmediate(gone);

    helper->UpdateObjects();
    // Dead and empty entries are removed, the surviving ones keep their order, and new finds
    // follow by kind: the prop nested in the block, then the marker. The prop already listed is
    // not added twice. Two kept and two added make the 4 in the log message.
    EXPECT_EQ(stash->ObjectsToManage,
              (std::vector<engine::Ptr<GameObject>>{listedProp, handPlaced, newProp, marker}));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Added 2/2 Managing objects found. \nManaging objects: 4"));
    (void)strayProp;
}

}  // namespace
