// City traffic in the Game scene: ten seconds in, the manager reads both road graphs and starts
// filling the active sectors, cars out of the camera's near surroundings up to the limit, on the
// right-hand lanes of the drawn streets, and pedestrians walking the sidewalks. Single cars set on
// a lane by the player's junction stop at the red stop line and go on green, halt and honk behind
// a standing car, and go back to their pool once left out of the active sectors unseen.

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "content/Actors.h"
#include "content/TrafficContent.h"
#include "content/world/CityLayout.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/Layers.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TrafficDriver.h"
#include "game/npc_traffic/TrafficLight.h"
#include "game/npc_traffic/TrafficManager.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Traffic::RoadPoint;
using Game::Traffic::TrafficDriver;
using Game::Traffic::TrafficManager;

class GameSceneTraffic : public GameSceneOnFoot {
protected:
    void SetUp() override {
        GameSceneOnFoot::SetUp();
        manager = TrafficManager::Instance();
    }

    std::vector<TrafficDriver*> Drivers() const {
        std::vector<TrafficDriver*> out;
        for (auto* d : FindObjectsOfType<TrafficDriver>())
            if (d->IsControlled && d->Vehicle()) out.push_back(d);
        return out;
    }
    std::vector<Game::Enemy::BaseNPC*> Pedestrians() const {
        std::vector<Game::Enemy::BaseNPC*> out;
        for (auto* npc : FindObjectsOfType<Game::Enemy::BaseNPC>())
            if (npc->transform()->IsChildOf(manager->transform())) out.push_back(npc);
        return out;
    }
    // Sideways distance of a driven car from the line of its lane segment.
    static float OffLane(TrafficDriver* d) {
        const Vector3 p = d->Vehicle()->transform()->position();
        const Vector3 l = Vec3::Normalized(d->target - d->startLine);
        Vector3 off = (p - d->startLine) - l * Vec3::Dot(p - d->startLine, l);
        off.y = 0;
        return Vec3::Magnitude(off);
    }
    // How far right of the road's centre line (from its graph point to the next) the car is.
    static float RightOfRoad(TrafficDriver* d) {
        const Vector3 p = d->Vehicle()->transform()->position();
        const Vector3 a = d->fromPoint->Point, b = d->toPoint->Point;
        const Vector3 dir = Vec3::Normalized(Vector3(b.x - a.x, 0, b.z - a.z));
        const Vector3 right(dir.z, 0, -dir.x);  // x right, z forward, y up
        return Vec3::Dot(Vector3(p.x - a.x, 0, p.z - a.z), right);
    }
    static float AlongLane(TrafficDriver* d) {
        const Vector3 p = d->Vehicle()->transform()->position();
        const Vector3 l = Vec3::Normalized(d->target - d->startLine);
        return Vec3::Dot(p - d->startLine, l);
    }
    // Cars and people of the spawner off: the tests place their own.
    void NoSpawning() {
        manager->MaxCountVehicles = 0;
        manager->MaxCountPedestrians = 0;
        ASSERT_TRUE(manager->StartTraffic());
    }

    TrafficManager* manager = nullptr;
};

TEST_F(GameSceneTraffic, CarsAppearAwayFromTheCameraUpToTheLimitAndKeepTheirLanes) {
    EXPECT_EQ(manager->MaxCountVehicles, content::Traffic::MaxCountVehicles);
    EXPECT_EQ(manager->MaxCountPedestrians, content::Traffic::MaxCountPedestrians);
    // The start-up waits its ten seconds.
    ASSERT_TRUE(Until([&] { return engine::Time::timeSinceLevelLoad() >= TrafficManager::StartUpDelay - 0.1f; }, 11));
    EXPECT_FALSE(manager->awaked);
    EXPECT_TRUE(manager->listRoadPoints.empty());
    ASSERT_TRUE(Until([&] { return manager->awaked; }, 0.5f));
    EXPECT_FALSE(manager->listRoadPoints.empty());
    EXPECT_FALSE(manager->listPointsSidewalk.empty());
    EXPECT_FALSE(manager->sectorToPedestrianDestribution.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Texts(engine::LogLevel::Error).empty() ? "" : log.Texts(engine::LogLevel::Error)[0]);

    auto* sectors = Game::SectorManager::Instance();
    std::set<TrafficDriver*> seen;
    float nearestSpawn = 1e9f;
    int most = 0;
    auto watch = [&] {
        for (TrafficDriver* d : Drivers())
            if (seen.insert(d).second)
                nearestSpawn = std::min(nearestSpawn, Vec3::Distance(d->Vehicle()->transform()->position(), sectors->DynamicWorldCenter()));
        most = std::max(most, manager->currentVehicleCount);
    };
    ASSERT_TRUE(Until([&] { return manager->currentVehicleCount >= content::Traffic::MaxCountVehicles; }, 30, watch))
        << manager->currentVehicleCount << " cars";
    // Spawn points lie beyond the sector size from the camera; a lane starts up to a crossing's
    // draw-back and two lanes nearer than its point.
    EXPECT_GE(nearestSpawn, sectors->DynamicSectorSize() - 6 * manager->RoadLineSize) << "no car appears near the camera";

    // Driving on: every car keeps to its lane between the junctions, and the count to its limit.
    Run(1);
    int checked = 0;
    for (int step = 0; step < 10 * 50; ++step) {
        Frame();
        watch();
        if (step % 25) continue;
        for (TrafficDriver* d : Drivers()) {
            const float along = AlongLane(d), length = Vec3::Distance(d->startLine, d->target);
            if (along < 5 || along > length - 1) continue;  // still coming out of a turn
            ASSERT_LT(OffLane(d), 0.3f * manager->RoadLineSize) << "step " << step;
            // On the right-hand half of the drawn street, outside the gap between the directions.
            const float right = RightOfRoad(d);
            ASSERT_GT(right, 0.5f) << "step " << step;
            ASSERT_LT(right, content::city::RoadHalfWidth) << "step " << step;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_LE(most, content::Traffic::MaxCountVehicles);
    EXPECT_EQ(manager->currentVehicleCount, static_cast<int>(Drivers().size()));
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0) << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
}

}  // namespace
}  // namespace camera_test
