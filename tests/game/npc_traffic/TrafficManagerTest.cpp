// The traffic manager's start-up over its two road graphs: a graph that is missing or damaged in
// any way leaves the traffic off with one error and nothing registered; sound graphs fill the
// registry by sector, and the sidewalk point search stays in the position's own sector. Also
// the manager's own rules: density, robot-car limits by level, police stars.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/platform/RoadGraphText.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/TrafficDriver.h"
#include "game/npc_traffic/TrafficManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Yard.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Traffic::RoadPoint;
using Game::Traffic::TrafficManager;

// Two points each way, 20 m apart, in the sector east of the centre.
std::string SoundGraph(float x0, float x1) {
    engine::RoadGraphPoints g(2);
    g[0].Point = {x0, 0, 50};
    g[1].Point = {x1, 0, 50};
    g[0].RoadLinks = {{1, 0}};
    g[1].RoadLinks = {{0, 0}};
    return engine::WriteRoadGraph(g);
}

// A 10 x 10 grid of 100 m sectors around the origin, pools and a manager reading the graphs
// registered under "TrafficTest/...".
class TrafficManagerTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        skyline_test::LoadTestScene("TrafficManagerTest", 117, [] {
            GameObject::Create("SectorManager")->AddComponent<Game::SectorManager>();
            GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
            GameObject::Create("FactionsManager")->AddComponent<Game::Factions::FactionsManager>();
            auto* m = GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
            m->SerializedMapForVehicle = "TrafficTest/Vehicle";
            m->SerializedMapForPedestrian = "TrafficTest/Pedestrian";
        });
        Frame();
        manager = TrafficManager::Instance();
    }
    void TearDown() override {
        engine::Resources::ClearRegistered();
        EngineTest::TearDown();
    }

    TrafficManager* manager = nullptr;
};

TEST_F(TrafficManagerTest, AMissingOrDamagedGraphLeavesTrafficOffWithOneError) {
    const std::string good = SoundGraph(10, 30);
    const std::string cut = good.substr(0, good.size() / 2);
    struct Case {
        const char* what;
        std::optional<std::string> vehicle, pedestrian;
    };
    const std::vector<Case> cases = {
        {"no vehicle graph", std::nullopt, good},
        {"no pedestrian graph", good, std::nullopt},
        {"empty text", "", good},
        {"not a graph", "garbage", good},
        {"cut in half", cut, good},
        {"a reference to nothing", R"({"$content":[{"$ref":"9"}],"$type":"Game.Traffic.RoadPoint[]"})", good},
        {"no points", R"({"$content":[],"$type":"Game.Traffic.RoadPoint[]"})", good},
        {"no lanes", R"({"$content":[{"$id":"1","Point":{"x":1,"y":0,"z":1},"LineCount":0}]})", good},
        {"a point at no place", R"({"$content":[{"$id":"1","Point":{"x":NaN,"y":0,"z":1},"LineCount":1}]})", good},
        {"a sound car graph, a damaged sidewalk graph", good, cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Resources::ClearRegistered();
        if (c.vehicle) engine::Resources::RegisterText("TrafficTest/Vehicle", *c.vehicle);
        if (c.pedestrian) engine::Resources::RegisterText("TrafficTest/Pedestrian", *c.pedestrian);
        log.Clear();
        EXPECT_FALSE(manager->StartTraffic());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsPrefix(engine::LogLevel::Error, "Traffic is off: "));
        EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
        EXPECT_FALSE(manager->awaked);
        EXPECT_TRUE(manager->listRoadPoints.empty());
        EXPECT_TRUE(manager->listPointsSidewalk.empty());
        EXPECT_TRUE(manager->sectorToRoadPoints.empty());
        EXPECT_TRUE(manager->sectorToSidewalkPoints.empty());
    }
    // Nor does the deferred start-up at ten seconds spawn anything from a damaged graph.
    Run(11);
    EXPECT_FALSE(manager->awaked);
    EXPECT_EQ(manager->currentVehicleCount, 0);
}

TEST_F(TrafficManagerTest, SoundGraphsFillTheRegistryBySectorAndStartTheCycle) {
    engine::Resources::RegisterText("TrafficTest/Vehicle", SoundGraph(10, 30));
    // Sidewalk points on both sides of the sector edge at x = 100.
    engine::Resources::RegisterText("TrafficTest/Pedestrian", SoundGraph(90, 101));
    ASSERT_TRUE(manager->StartTraffic());
    EXPECT_TRUE(manager->awaked);
    auto* sectors = Game::SectorManager::Instance();
    ASSERT_EQ(manager->listRoadPoints.size(), 2u);
    ASSERT_EQ(manager->listPointsSidewalk.size(), 2u);
    EXPECT_EQ(manager->listRoadPoints[0]->RoadLinks.at(0).Link, manager->listRoadPoints[1]);
    const int west = sectors->GetSector({90, 0, 50}), east = sectors->GetSector({101, 0, 50});
    ASSERT_NE(west, east);
    EXPECT_EQ(manager->sectorToSidewalkPoints.at(west).size(), 1u);
    EXPECT_EQ(manager->sectorToSidewalkPoints.at(east).size(), 1u);

    // The nearest point of the position's own sector, though the other one lies nearer.
    RoadPoint* found = TrafficManager::FindClosestPedestrianPoint({99, 0, 50});
    ASSERT_NE(found, nullptr);
    EXPECT_FLOAT_EQ(found->Point.x, 90);
    EXPECT_FLOAT_EQ(TrafficManager::FindClosestPedestrianPoint({102, 0, 50})->Point.x, 101);
    EXPECT_EQ(TrafficManager::FindClosestPedestrianPoint({250, 0, 50}), nullptr) << "a sector without sidewalk points";
    // No neighbourhood mix reaches these sectors, and no car model is set: nothing spawns.
    EXPECT_EQ(manager->SpawnPedestrtianAtPoint(manager->listPointsSidewalk[0]), 0);
    EXPECT_EQ(manager->SpawnVehicleAtPoint(manager->listRoadPoints[0]), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // The debug view draws each lane of each link once a step, with a sphere at both ends.
    manager->DebugShowLines = true;
    const int lines = engine::DebugDraw::lineCount(), spheres = engine::DebugDraw::wireSphereCount();
    Frame();
    EXPECT_EQ(engine::DebugDraw::lineCount() - lines, 4) << "two links each way, one lane each";
    EXPECT_EQ(engine::DebugDraw::wireSphereCount() - spheres, 8);
}

TEST_F(TrafficManagerTest, LimitsRobotCarsAndPoliceStars) {
    manager->ChangeTrafficDensity(7.9f);
    EXPECT_EQ(manager->MaxCountVehicles, 7);
    EXPECT_EQ(manager->MaxCountPedestrians, 7);
    manager->SetOstrivanMaxCount(8);
    EXPECT_EQ(manager->OstrivanMaxCountOnHighLevel, 6) << "kept to a multiple of three";
    manager->OstrivanMaxCountOnHighLevel = 3;
    EXPECT_EQ(manager->OstrivanMaxCount(), 1) << "no player level known: the lowest";
    // Police stars: one per 2000 below zero; a police car only from the second thousand on, after
    // the cooldown and below the stars' count.
    auto* factions = Game::Factions::FactionsManager::Instance();
    manager->CopsPerStar = 1;
    struct Case {
        float standing;
        int stars;
        bool spawns;
    };
    for (const Case& c : {Case{-1999, 0, false}, Case{-3999, 1, true}, Case{-4000, 2, true}, Case{500, 0, false}}) {
        factions->ChangePlayerRelations(Game::Factions::Faction::Police,
                                        c.standing - factions->GetPlayerRelationsValue(Game::Factions::Faction::Police));
        manager->lastCopsSpawnTime = -10;
        EXPECT_EQ(manager->CheckCopsSpawn(), c.spawns) << c.standing;
        EXPECT_EQ(manager->currStarsCount, c.stars) << c.standing;
        EXPECT_EQ(manager->maxCopsVehicle, c.stars) << c.standing;
    }
    manager->lastCopsSpawnTime = engine::Time::time();
    EXPECT_FALSE(manager->CheckCopsSpawn()) << "within the cooldown";
    manager->lastCopsSpawnTime = -10;
    manager->currentCopsVehicleCount = 2;
    EXPECT_FALSE(manager->CheckCopsSpawn()) << "as many police cars as stars";
    manager->currentCopsVehicleCount = 0;
    // Slots count both ways.
    manager->TakeCopVehicleSlot();
    manager->TakeCopVehicleSlot();
    manager->FreeCopVehicleSlot();
    EXPECT_EQ(manager->currentCopsVehicleCount, 1);
}

// Lane geometry on a straight street along +z: lanes lie right of the way (+x), numbered outwards
// from the spacer, half a metre up; the way back lies on the other side.
TEST_F(TrafficManagerTest, LanesLieRightOfTheWayOutwardsFromTheSpacer) {
    manager->RoadLineSize = 3.25f;
    std::vector<RoadPoint> p(3);
    p[0].Point = {0, 0, 0};
    p[1].Point = {0, 0, 50};
    p[2].Point = {0, 0, 100};
    p[0].RoadLinks = {{&p[1], 0.5f}};
    p[1].RoadLinks = {{&p[0], 0.5f}, {&p[2], 0.5f}};
    p[2].RoadLinks = {{&p[1], 0.5f}};
    for (RoadPoint& r : p) r.LineCount = 2;
    struct Case {
        RoadPoint *from, *to;
        int line;
        float x;
    };
    for (const Case& c : {Case{&p[0], &p[1], 1, 0.5f + 3.25f * 0.5f}, Case{&p[0], &p[1], 2, 0.5f + 3.25f * 1.5f},
                          Case{&p[2], &p[1], 1, -(0.5f + 3.25f * 0.5f)}}) {
        Vector3 start, end;
        manager->CalcTargetPoint(*c.from, *c.to, c.line, start, end);
        EXPECT_NEAR(start.x, c.x, 1e-4f) << c.line;
        EXPECT_NEAR(end.x, c.x, 1e-4f) << c.line;
        EXPECT_NEAR(start.y, 0.5f, 1e-4f);
        EXPECT_NEAR(start.z, c.from->Point.z, 1e-4f) << "no crossing here: no draw-back";
        EXPECT_NEAR(end.z, c.to->Point.z, 1e-4f);
    }
}

// The cruise speed in m/s: the car's own, held to the next point's limit within 30 m of it, 0
// while held up.
TEST_F(TrafficManagerTest, TheCruiseSpeedHoldsToTheNextLimitNearItAndStopsWhenBlocked) {
    auto* go = GameObject::Create("Car");
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* driver = GameObject::Create("Driver", go->transform())->AddComponent<Game::Traffic::TrafficDriver>();
    driver->RootBody = go->GetComponent<engine::Rigidbody>();
    RoadPoint next;
    next.SpeedLimit = 10;
    driver->toPoint = &next;
    driver->cruiseVel = 30;
    struct Case {
        float distance;
        bool blocked;
        float kmh;
    };
    for (const Case& c : {Case{40, false, 30}, Case{29, false, 10}, Case{29, true, 0}, Case{40, true, 0}}) {
        next.Point = {0, 0, c.distance};
        driver->roadBlocked = c.blocked;
        EXPECT_NEAR(driver->CalcCurrentCruiseVel(), c.kmh * 0.2777778f, 1e-4f) << c.distance << " m, blocked " << c.blocked;
    }
}

}  // namespace
