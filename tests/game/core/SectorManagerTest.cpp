// The world sector grid around the manager and the adaptive check of the active block around the
// viewer.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "tests/game/core/SectorsFixture.h"

namespace {

using namespace sectors_test;
using engine::LogLevel;

// ---------------------------------------------------------------- grid

class Grid : public skyline_test::EngineTest {
protected:
    // The manager keeps its defaults at the origin: ten by ten sectors of 100 units, from -500 to
    // 500 on x and z. A sector's number is its z row times 10 plus its x column, so (0, 0) lies in
    // row 5, column 5, which is 55.
    void SetUp() override {
        EngineTest::SetUp();
        manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
    }
    SectorManager* manager = nullptr;
};

// Height plays no part in the result. A point exactly on the far edge, such as (500, 500), has no
// sector but logs no error, while anything beyond the edge logs one. NaN is treated as outside.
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
        // Entries pile up across cases, and the exact count below needs an empty log for each one.
        log.Clear();
        EXPECT_EQ(manager->GetSector(c.position), c.sector);
        EXPECT_EQ(log.Contains(LogLevel::Error, "Out of sector net"), c.logs);
        EXPECT_EQ(log.entries().size(), c.logs ? 1u : 0u);
    }
}

// Neighbours come column by column in rising x, each column in rising z, and the sector itself
// comes last. For 5 that gives 4, 14, then 15, then 6, 16, then 5, because there is no row below.
// Numbers outside the grid give an empty list.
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

TEST_F(Grid, FollowsTheManagersPositionAndSize) {
    manager->transform()->SetPosition({1000, 50, 0});
    manager->SectorSize = 10;
    manager->SectorLineCount = 4;
    // Four sectors of 10 make a side of 40, so the grid reaches 20 to each side of the manager: x
    // from 980 to 1020. The manager's height is passed through.
    EXPECT_EQ(manager->StartPoint(), Vector3(980, 50, -20));
    EXPECT_EQ(manager->EndPoint(), Vector3(1020, 50, 20));
    EXPECT_EQ(manager->SectorCount(), 16.0f);
    EXPECT_EQ(manager->GetSector({981, 0, -19}), 0);
    EXPECT_EQ(manager->GetSector({1019, 0, 19}), 15);
    // Sector 6 is row 1, column 2 of a four-wide grid: x = 980 + 25 = 1005 and z = -20 + 15 = -5.
    EXPECT_EQ(manager->GetSectorCenter(6), Vector3(1005, 50, -5));
    // Distance is measured in grid steps, not units: from 0 to 15 it is three columns and three
    // rows, the root of 9 + 9.
    EXPECT_FLOAT_EQ(manager->DistanceInSectors(0, 15), std::sqrt(18.0f));
    EXPECT_FLOAT_EQ(manager->DistanceInSectors(5, 6), 1.0f);
}

// ---------------------------------------------------------------- the sector check

TEST_F(SectorCheck, StartsAroundTheViewerWithoutTellingListeners) {
    Make({50, 0, 50});
    // No frame has run yet: setting the viewer already chooses the block. Listeners are added
    // after that, so they never hear of this first choice.
    EXPECT_EQ(manager->ViewerSector(), 55);
    EXPECT_EQ(manager->ActiveSectors(), (Sectors{44, 54, 64, 45, 65, 46, 56, 66, 55}));
    // The viewer's own sector appears twice, once as the end of its block and once added after it.
    // Callers must allow for the duplicate.
    EXPECT_EQ(manager->GetAllActiveSectors(), (Sectors{44, 54, 64, 45, 65, 46, 56, 66, 55, 55}));
    Sectors reused{7};
    manager->GetAllActiveSectorsNonAlloc(reused);
    // The list passed in is appended to, not cleared, so the 7 survives. Code that reuses a list
    // has to empty it first.
    EXPECT_EQ(reused, (Sectors{7, 44, 54, 64, 45, 65, 46, 56, 66, 55, 55}));
    EXPECT_TRUE(manager->IsInActiveSector({-50, 0, -50}));  // 44
    EXPECT_FALSE(manager->IsInActiveSector({250, 0, 50}));  // 57
    Frames(200);
    EXPECT_TRUE(calls.empty());
}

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
        // Removes the previous case's viewer and manager. Otherwise the old manager would remain
        // the registered one and the new one would stay idle.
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
        EXPECT_NEAR(engine::Vec3::Magnitude(manager->ViewerVelocity()), c.speed, 0.03f * c.speed + 1e-4f);
    }
}

// A viewer entering a sector at high speed gets the block around the next sector in its direction
// as well. From 55 to 56 at 20 m/s, the block of 56 comes first, then 48, 58 and 68 from the block
// of 57. The activated set is what the old block lacked, and the deactivated set is what the new
// one lacks.
TEST_F(SectorCheck, FastViewerLooksOneSectorAheadWhenItCrosses) {
    struct Case {
        const char* what;
        Vector3 start, velocity;
        int from, to;
        Sectors active, activated, deactivated;
        float dynamicSize;
    } cases[] = {
        {"+x at 20 m/s", {70, 0, 50}, {20, 0, 0}, 55, 56,
         {45, 55, 65, 46, 66, 47, 57, 67, 56, 48, 58, 68}, {47, 57, 67, 48, 58, 68}, {44, 54, 64}, 200},
        {"-x at 20 m/s", {130, 0, 50}, {-20, 0, 0}, 56, 55,
         {44, 54, 64, 45, 65, 46, 56, 66, 55, 43, 53, 63}, {44, 54, 64, 43, 53, 63}, {47, 57, 67}, 200},
        {"diagonal at 21 m/s", {80, 0, 80}, {15, 0, 15}, 55, 66,
         {55, 65, 75, 56, 76, 57, 67, 77, 66, 86, 87, 68, 78, 88}, {75, 76, 57, 67, 77, 86, 87, 68, 78, 88},
         {44, 54, 64, 45, 46}, 200},
        {"+z at 20 m/s", {50, 0, 70}, {0, 0, 20}, 55, 65,
         {54, 64, 74, 55, 75, 56, 66, 76, 65, 84, 85, 86}, {74, 75, 76, 84, 85, 86}, {44, 45, 46}, 200},
        {"+x at 10 m/s: no look-ahead", {70, 0, 50}, {10, 0, 0}, 55, 56,
         {45, 55, 65, 46, 66, 47, 57, 67, 56}, {47, 57, 67}, {44, 54, 64}, 100},
        {"ahead is off the grid", {-390, 0, 50}, {-20, 0, 0}, 51, 50, {40, 60, 41, 51, 61, 50}, {}, {42, 52, 62}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World::Reset();
        calls.clear();
        Make(c.start, c.velocity);
        // A wrong start sector would make the wait below return at once without a crossing, so it
        // ends the test here.
        ASSERT_EQ(manager->ViewerSector(), c.from);
        ASSERT_TRUE(RunUntilViewerLeaves(c.from));
        ASSERT_EQ(manager->ViewerSector(), c.to);
        EXPECT_EQ(manager->ActiveSectors(), c.active);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].second, c.activated);
        EXPECT_EQ(calls[1].second, c.deactivated);
        EXPECT_FLOAT_EQ(manager->DynamicSectorSize(), c.dynamicSize);
    }
}

TEST_F(SectorCheck, ListenersHearActivatedThenDeactivatedSectorsOnACrossing) {
    Make({95, 0, 50});
    manager->IsDebug = true;
    // Lets the first check see the viewer at 95. The step to 105 is then measured over a whole
    // period instead of being taken as the start position.
    Frame();  // first check: standing, nothing changes
    Place({105, 0, 50});  // 10 m in 2 s: slow, no look-ahead
    ASSERT_TRUE(RunUntilViewerLeaves(55));
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, Sectors>>{{"activate", {47, 57, 67}},
                                                                  {"deactivate", {44, 54, 64}}}));
    EXPECT_EQ(manager->LastActivated(), (Sectors{47, 57, 67}));
    EXPECT_EQ(manager->LastDeactivated(), (Sectors{44, 54, 64}));
}

// Nothing is active off the grid, empty sets are still passed, and positions off the grid count
// as active because their sector equals the viewer's.
TEST_F(SectorCheck, LeavingTheGridDeactivatesEverySector) {
    Make({50, 0, 50}, {0, 0, 0});
    Frame();
    Place({650, 0, 50});
    ASSERT_TRUE(RunUntilViewerLeaves(55));
    EXPECT_EQ(manager->ViewerSector(), -1);
    EXPECT_TRUE(manager->ActiveSectors().empty());
    // Both listeners are called although nothing is activated. The deactivated list keeps the
    // order of the old block.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, Sectors>>{
                         {"activate", {}}, {"deactivate", {44, 54, 64, 45, 65, 46, 56, 66, 55}}}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Out of sector net"));
    EXPECT_TRUE(manager->IsInActiveSector({-900, 0, 0}));
    EXPECT_FALSE(manager->IsInActiveSector({50, 0, 50}));
}

TEST_F(SectorCheck, ComingBackOntoTheGridActivatesTheBlockAroundTheNewSector) {
    Make({650, 0, 50});
    Frame();
    // The jump is fast, but it heads toward -x and -z, where nothing lies beyond sector 0, so just
    // the four corner sectors are activated.
    Place({-450, 0, -450});
    ASSERT_TRUE(RunUntilViewerLeaves(-1));
    EXPECT_EQ(manager->ViewerSector(), 0);
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, Sectors>>{{"activate", {10, 1, 11, 0}}, {"deactivate", {}}}));
}

TEST_F(SectorCheck, NoViewerSkipsTheCheckWithOneWarning) {
    manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
    // Long enough for several checks to come due without a viewer, yet the warning is logged once
    // and the sector stays -1.
    Frames(300);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(manager->ViewerSector(), -1);
    viewer = GameObject::Create("Late viewer");
    viewer->transform()->SetPosition({-450, 0, -450});
    // Giving the viewer late is enough: the block is chosen within this call, with no frame in
    // between.
    manager->SetViewer(viewer->transform());
    EXPECT_EQ(manager->ViewerSector(), 0);
    EXPECT_EQ(manager->ActiveSectors(), (Sectors{10, 1, 11, 0}));
}

TEST_F(SectorCheck, FollowsTheMainCameraUnlessGivenAViewer) {
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({250, 10, 50});
    // The camera has its tag and position before the manager exists, because the manager picks it
    // up as it is created. Column 7 and row 5 give sector 57.
    manager = GameObject::Create("Sectors")->AddComponent<SectorManager>();
    EXPECT_EQ(manager->Viewer(), cam->transform());
    EXPECT_EQ(manager->ViewerSector(), 57);
    EXPECT_EQ(manager->DynamicWorldCenter(), Vector3(250, 10, 50));

    viewer = GameObject::Create("Viewer");
    manager->SetViewer(viewer->transform());
    EXPECT_EQ(manager->Viewer(), viewer->transform());
    // Null does not leave the manager without a viewer but returns it to the main camera.
    manager->SetViewer(nullptr);
    EXPECT_EQ(manager->Viewer(), cam->transform());
}

TEST_F(SectorCheck, InstanceIsTheFirstManagerAndASecondStaysIdle) {
    try {
        // Unlike a lookup that returns null, this throws while no manager is registered. The
        // failure line after it is reached only if it does not.
        SectorManager::Instance();
        ADD_FAILURE() << "no error";
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "SectorManager is not initialized");
    }
    Make({0, 0, 0});
    auto* idle = GameObject::Create("Second")->AddComponent<SectorManager>();
    EXPECT_EQ(SectorManager::Instance(), manager);
    EXPECT_EQ(idle->CheckPeriod(), 0);  // a second manager does nothing
    // The idle second manager does not take over: after the first is gone the lookup throws again.
    engine::Destroy(manager->gameObject());
    Frame();
    EXPECT_THROW(SectorManager::Instance(), engine::Exception);
}

}  // namespace
