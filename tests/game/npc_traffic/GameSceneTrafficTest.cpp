// City traffic in the Game scene: ten seconds in, the manager reads both road graphs and starts
// filling the active sectors, cars out of the camera's near surroundings up to the limit, on the
// right-hand lanes of the drawn streets, and pedestrians walking the sidewalks. Single cars set on
// a lane by the player's junction stop at the red stop line and go on green, halt and honk behind
// a standing car, and go back to their pool once left out of the active sectors unseen. With the
// police standing at two stars, two police cars come with officers at the wheel and chase, set
// down only on lanes that start in an active sector. A robot car comes to a player in a
// fast-spawn area and drops its robot with the car's health.

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "content/Actors.h"
#include "content/Tables.h"
#include "content/RobotBody.h"
#include "content/TrafficContent.h"
#include "content/VehiclesAddOns.h"
#include "content/world/CityLayout.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/Layers.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TrafficDriver.h"
#include "game/npc_traffic/TrafficLight.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/player/Transformer.h"
#include "game/vehicles/Autopilot.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleStatus.h"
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
    // The car graph's junction point nearest the player's start, and a neighbour whose lane into
    // the junction is clear of parked cars and people.
    struct Approach {
        RoadPoint* from = nullptr;
        RoadPoint* junction = nullptr;
        int line = 1;
    };
    Approach ClearApproach() const {
        Approach a;
        const Vector3 at = player->transform()->position();
        for (RoadPoint* p : manager->listRoadPoints)
            if (p->RoadLinks.size() >= 3 && (!a.junction || Vec3::Distance(p->Point, at) < Vec3::Distance(a.junction->Point, at)))
                a.junction = p;
        if (!a.junction) return a;
        const engine::LayerMask blocking{(1u << content::Layers::BigDynamic) | (1u << content::Layers::Character)};
        for (const auto& link : a.junction->RoadLinks) {
            Vector3 start, end;
            manager->CalcTargetPoint(*link.Link, *a.junction, 1, start, end);
            const Vector3 mid = (start + end) * 0.5f + Vector3(0, 1, 0);
            const Vector3 dir = Vec3::Normalized(end - start);
            const float half = Vec3::Distance(start, end) / 2 + 14;
            if (engine::Physics::CheckBox(mid + dir * 7.0f, {2.5f, 1, half}, engine::Quat::LookRotation(dir), blocking)) continue;
            a.from = link.Link;
            return a;
        }
        return a;
    }
    // A car from its pool with a traffic driver on the lane, at the lane's start.
    TrafficDriver* PlaceCar(RoadPoint* from, RoadPoint* to, int line, float along = 0) {
        auto* pools = Game::PoolManager::Instance();
        Vector3 start, end;
        manager->CalcTargetPoint(*from, *to, line, start, end);
        const Vector3 dir = Vec3::Normalized(end - start);
        auto* car = pools->GetFromPool<Game::Vehicles::DrivableVehicle>(*engine::Templates::Find(content::ActorTemplates::Car),
                                                                       start + dir * along, engine::Quat::LookRotation(dir));
        car->transform()->SetParent(manager->transform(), true);
        engine::Transform* point = car->VehiclePoints.TrafficDriverPosition.get();
        auto* go = pools->GetFromPool(*engine::Templates::Find(content::TrafficTemplates::TrafficDriver), point->position(),
                                      point->rotation());
        go->transform()->SetParent(car->transform(), true);
        auto* driver = go->GetComponent<TrafficDriver>();
        driver->Init(car->MainRigidbody(), point, from, to, line);
        return driver;
    }
    static float Speed(TrafficDriver* d) { return Vec3::Magnitude(d->Vehicle()->MainRigidbody()->velocity()); }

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

    for (TrafficDriver* d : Drivers()) {
        auto* seat = d->Vehicle()->DummyDriver.get();
        ASSERT_NE(seat, nullptr) << "a civilian at the wheel";
        EXPECT_TRUE(seat->HaveDriver());
        EXPECT_EQ(d->Vehicle()->GetVehicleStatus()->Faction, Game::Factions::Faction::Civilian);
    }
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

TEST_F(GameSceneTraffic, PedestriansWalkTheSidewalks) {
    manager->MaxCountVehicles = 0;
    ASSERT_TRUE(manager->StartTraffic());
    ASSERT_TRUE(Until([&] { return manager->currentPedestrianCount >= 30; }, 20)) << manager->currentPedestrianCount;
    std::vector<std::pair<Game::Enemy::BaseNPC*, Vector3>> start;
    for (auto* npc : Pedestrians()) {
        if (npc->CurrentControllerType() != Game::Enemy::BaseNPC::NPCControllerType::Pedestrian) continue;
        auto* walker = dynamic_cast<Game::Enemy::PedestrianHumanoidController*>(npc->CurrentController());
        ASSERT_NE(walker, nullptr);
        EXPECT_NE(walker->currentFromPoint, nullptr) << "each has its sidewalk route";
        start.emplace_back(npc, npc->transform()->position());
    }
    ASSERT_GE(start.size(), 20u);
    Run(8);
    int walked = 0;
    for (auto& [npc, at] : start)
        if (npc->gameObject()->activeInHierarchy() && Vec3::Distance(npc->transform()->position(), at) > 3) ++walked;
    EXPECT_GE(walked, static_cast<int>(start.size()) * 3 / 4) << "of " << start.size();
    EXPECT_LE(manager->currentPedestrianCount, manager->MaxCountPedestrians);
    EXPECT_EQ(manager->currentPedestrianCount, static_cast<int>(Pedestrians().size()));
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0) << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
}

TEST_F(GameSceneTraffic, TheFirstCarStopsAtRedAndGoesOnGreen) {
    NoSpawning();
    const Approach a = ClearApproach();
    ASSERT_TRUE(a.from && a.junction);
    // The light whose stop line stands on this approach.
    const Vector3 side = Vec3::Normalized(a.from->Point - a.junction->Point);
    Game::Traffic::TrafficLight* light = nullptr;
    GameObject* block = nullptr;
    for (auto* l : FindObjectsOfType<Game::Traffic::TrafficLight>())
        for (const auto& o : l->LightAndObjects[0].Objects) {
            if (o->layer() != Game::Layers::Number(Game::Layer::TrafficPseudoObstacles)) continue;
            const Vector3 rel = o->transform()->position() - a.junction->Point;
            if (Vec3::Dot(rel, side) > 10 && Vec3::Dot(rel, side) < 14 && Vec3::Magnitude(rel - side * Vec3::Dot(rel, side)) < 5) {
                light = l;
                block = o.get();
            }
        }
    ASSERT_NE(light, nullptr);
    using Color = Game::Traffic::TrafficLight::TrafficLightColor;
    // Set off as the light leaves green: amber, red and amber again stand ahead, 14 s.
    ASSERT_TRUE(Until([&] { return light->currentTrafficLight == Color::Green; }, 30));
    ASSERT_TRUE(Until([&] { return light->currentTrafficLight != Color::Green; }, 12));
    ASSERT_TRUE(block->activeInHierarchy());
    TrafficDriver* car = PlaceCar(a.from, a.junction, a.line);
    // The start speed is the lane's cruise speed in m/s.
    Run(0.3f);
    EXPECT_NEAR(Speed(car), car->cruiseVel * TrafficDriver::KmhToMs, 0.15f * car->cruiseVel * TrafficDriver::KmhToMs);
    // The look-ahead stretches with the speed (1.2 s of travel, at least 2 m).
    Run(0.5f);
    EXPECT_NEAR(car->Trigger()->size().z, std::max(1.2f * Speed(car), 2.0f), 1.5f);
    EXPECT_GT(car->Trigger()->size().z, 4);
    const float stopLine = Vec3::Dot(block->transform()->position() - a.junction->Point, side) - 0.5f;
    auto front = [&] { return Vec3::Dot(car->Vehicle()->transform()->position() - a.junction->Point, side) - 2.2f; };
    bool halted = false;
    while (block->activeInHierarchy()) {
        ASSERT_GT(front(), stopLine - 0.3f) << "past the stop line on red";
        halted = halted || (Speed(car) < 0.2f && front() < stopLine + 4);
        Frame();
    }
    EXPECT_TRUE(halted) << "it waited at the line";
    EXPECT_EQ(light->currentTrafficLight, Color::Green);
    // Green: on over the junction.
    EXPECT_TRUE(Until([&] {
        return car->fromPoint == a.junction && Vec3::Distance(car->Vehicle()->transform()->position(), a.junction->Point) > 15;
    }, 10)) << "over the junction and on along the next street";
}

TEST_F(GameSceneTraffic, ACarHaltsBehindAStandingOneAndHonks) {
    NoSpawning();
    const Approach a = ClearApproach();
    ASSERT_TRUE(a.from && a.junction);
    // A car standing on the lane 18 m in, nobody at its wheel.
    Vector3 start, end;
    manager->CalcTargetPoint(*a.from, *a.junction, a.line, start, end);
    const Vector3 dir = Vec3::Normalized(end - start);
    auto* standing = Game::PoolManager::Instance()->GetFromPool<Game::Vehicles::DrivableVehicle>(
        *engine::Templates::Find(content::ActorTemplates::Car), start + dir * 18.0f, engine::Quat::LookRotation(dir));
    Run(1);
    TrafficDriver* car = PlaceCar(a.from, a.junction, a.line);
    float blockedSince = -1, firstHorn = -1;
    for (int i = 0; i < 12 * 50 && firstHorn < 0; ++i) {
        Frame();
        if (!car->roadBlocked) blockedSince = -1;
        else if (blockedSince < 0) blockedSince = engine::Time::time();
        if (car->KlaxonCount() > 0) firstHorn = engine::Time::time();
    }
    ASSERT_GT(firstHorn, 0) << "it honked";
    EXPECT_GE(firstHorn - blockedSince, 2.98f) << "after three seconds held up at the earliest";
    const float gap = Vec3::Distance(car->Vehicle()->transform()->position(), standing->transform()->position());
    EXPECT_LT(Speed(car), 0.3f);
    EXPECT_GT(gap, 4.6f) << "short of the standing car";
    EXPECT_LT(gap, 4.4f + 6) << "close behind it";
    // The way clears: it drives on.
    Game::PoolManager::Instance()->ReturnToPool(standing->gameObject());
    EXPECT_TRUE(Until([&] { return Speed(car) > 2; }, 5));
}

TEST_F(GameSceneTraffic, ACarLeftOutOfViewGoesBackAndTheCountFalls) {
    NoSpawning();
    const Approach a = ClearApproach();
    ASSERT_TRUE(a.from && a.junction);
    auto* pools = Game::PoolManager::Instance();
    ASSERT_EQ(manager->SpawnVehicleAtPoint(a.from), 1);
    ++manager->currentVehicleCount;  // as the cycle counts it
    std::vector<TrafficDriver*> drivers = Drivers();
    ASSERT_EQ(drivers.size(), 1u);
    TrafficDriver* driver = drivers[0];
    auto* car = driver->Vehicle();
    // Carried off into a sector far from the viewer, behind the camera.
    auto* sectors = Game::SectorManager::Instance();
    const Vector3 camera = sectors->DynamicWorldCenter();
    Vector3 away = camera + Vec3::Normalized(-Game::CameraManager::Instance()->transform()->forward() * Vector3(1, 0, 1)) * 400.0f;
    away.x = std::clamp(away.x, -480.0f, 480.0f);
    away.z = std::clamp(away.z, -430.0f, 480.0f);
    ASSERT_FALSE(sectors->IsInActiveSector(away));
    car->MainRigidbody()->SetPosition(away + Vector3(0, 1, 0));
    car->transform()->SetPosition(away + Vector3(0, 1, 0));
    EXPECT_TRUE(Until([&] { return !pools->IsInUse(car->gameObject()); }, 3));
    EXPECT_FALSE(pools->IsInUse(driver->gameObject())) << "the driver goes with it";
    EXPECT_EQ(manager->currentVehicleCount, 0);
}

TEST_F(GameSceneTraffic, AReloadedGameStartsItsTrafficAfresh) {
    ASSERT_TRUE(manager->StartTraffic());
    ASSERT_TRUE(Until([&] { return manager->currentVehicleCount >= 3; }, 10));
    SceneManager::LoadScene("Game");
    Frames(20);
    TrafficManager* fresh = TrafficManager::Instance();
    ASSERT_NE(fresh, manager);
    EXPECT_FALSE(fresh->awaked);
    EXPECT_EQ(fresh->currentVehicleCount, 0);
    EXPECT_TRUE(fresh->listRoadPoints.empty());
    EXPECT_EQ(TrafficManager::FindClosestPedestrianPoint(Game::Players::Player::Current()->transform()->position()), nullptr) << "nothing of the old registry";
    EXPECT_TRUE(Until([&] { return fresh->awaked; }, 11));
    EXPECT_NE(TrafficManager::FindClosestPedestrianPoint(Game::Players::Player::Current()->transform()->position()), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0) << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
}

TEST_F(GameSceneTraffic, RobotCarsComeFastWhileThePlayerIsInAFastSpawnArea) {
    NoSpawning();
    auto* areas = GameObject::Find("TrafficManager/FastSpawnAreas");
    ASSERT_NE(areas, nullptr);
    ASSERT_EQ(areas->transform()->childCount(), 2);
    EXPECT_FLOAT_EQ(manager->TransformerSpawnCooldown, TrafficManager::DefaultTransformerSpawnTime);
    const Vector3 area = areas->transform()->GetChild(0)->position();
    player->transform()->SetPosition(area + Vector3(4, -2.9f, 4));
    ASSERT_TRUE(Until([] { return Game::Traffic::FastSpawnArea::PlayerInArea(); }, 2));
    EXPECT_TRUE(Until([&] { return manager->TransformerSpawnCooldown == 1; }, 1));
    // Out again: a second later the robot cars' pace is back.
    player->transform()->SetPosition(area + Vector3(60, -2.9f, 4));
    EXPECT_TRUE(Until([&] { return manager->TransformerSpawnCooldown == TrafficManager::DefaultTransformerSpawnTime; }, 3));
    EXPECT_FALSE(Game::Traffic::FastSpawnArea::PlayerInArea());
}

// Standing in a fast-spawn area the player draws a robot car (one at his level) on its
// transformer autopilot. Damaged, it catches up with him; at the drop its robot comes out with
// the car's health, and the robot template keeps its own.
TEST_F(GameSceneTraffic, ARobotCarComesInTrafficAndItsRobotStandsUpAsDamagedAsTheCar) {
    manager->MaxCountPedestrians = 0;
    manager->MaxCountVehicles = 4;
    const engine::Template* robotCar = engine::Templates::Find(content::AddOnTemplates::RobotCar);
    ASSERT_EQ(manager->TransformerVehiclesPrefab, std::vector<const engine::Template*>{robotCar});
    ASSERT_EQ(manager->OstrivanMaxCount(), 1);
    const auto* robotTemplate = engine::Templates::Find(content::Robot::Npc)->GetPrototypeComponent<Game::Damage::HitEntity>();
    ASSERT_NE(robotTemplate, nullptr);
    const float templateMax = robotTemplate->Health.Max, templateCurrent = robotTemplate->Health.Current;

    auto* areas = GameObject::Find("TrafficManager/FastSpawnAreas");
    ASSERT_NE(areas, nullptr);
    const Vector3 area = areas->transform()->GetChild(0)->position();
    player->transform()->SetPosition(area + Vector3(4, -2.9f, 4));
    ASSERT_TRUE(Until([] { return Game::Traffic::FastSpawnArea::PlayerInArea(); }, 2));
    ASSERT_TRUE(manager->StartTraffic());
    auto* pools = Game::PoolManager::Instance();
    Game::Vehicles::TransformerAutopilot* pilot = nullptr;
    int most = 0;
    ASSERT_TRUE(Until(
        [&] {
            for (auto* p : FindObjectsOfType<Game::Vehicles::TransformerAutopilot>())
                if (p->IsWorking() && p->transform()->IsChildOf(manager->transform())) pilot = p;
            return pilot != nullptr;
        },
        5, [&] { most = std::max(most, manager->currentOstrivanCount); }))
        << "a robot car in traffic";
    Until([] { return false; }, 1, [&] { most = std::max(most, manager->currentOstrivanCount); });
    EXPECT_EQ(most, 1) << "no more robot cars than the level allows";
    auto* car = pilot->drivableVehicle.get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(pools->PrefabOf(car->gameObject()), robotCar);
    EXPECT_EQ(pilot->tactic, Game::Vehicles::Autopilot::Tactic::Chase);
    auto* status = car->GetVehicleStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Faction, Game::Factions::Faction::Transformer);
    EXPECT_EQ(car->DummyDriver.get(), nullptr) << "no seat driver: the car is the robot";

    // Shot at on its way; it is set down on the street short of the player, who stands.
    status->OnHit(Game::Damage::DamageType::Instant, nullptr, status->Health.Max * 0.4f, Vec3::zero, Vec3::zero, 0);
    const float carMax = status->Health.Max, carCurrent = status->Health.Current;
    ASSERT_LT(carCurrent, carMax);
    ASSERT_GT(carCurrent, 0);
    RoadPoint* junction = nullptr;
    for (RoadPoint* p : manager->listRoadPoints)
        if (p->RoadLinks.size() >= 3 && (!junction || Vec3::Distance(p->Point, area) < Vec3::Distance(junction->Point, area)))
            junction = p;
    ASSERT_NE(junction, nullptr);
    Vector3 start, end;
    manager->CalcTargetPoint(*junction->RoadLinks[0].Link, *junction, 1, start, end);
    const Vector3 dir = Vec3::Normalized(end - start);
    const Vector3 at = end;
    auto* body = car->MainRigidbody();
    body->SetVelocity(Vec3::zero);
    body->SetPosition(at);
    body->SetRotation(engine::Quat::LookRotation(dir));
    car->transform()->SetPositionAndRotation(at, engine::Quat::LookRotation(dir));
    ASSERT_LT(Vec3::Distance(at, player->transform()->position()), pilot->MaxDistanceToDrop);
    ASSERT_TRUE(Until([&] { return pilot->Robot.get() != nullptr; }, 8)) << "the drop";
    GameObject* robot = pilot->Robot.get();
    auto* robotStatus = robot->GetComponent<Game::Damage::HitEntity>();
    ASSERT_NE(robotStatus, nullptr);
    EXPECT_FLOAT_EQ(robotStatus->Health.Max, carMax);
    EXPECT_FLOAT_EQ(robotStatus->Health.Current, carCurrent);
    EXPECT_FLOAT_EQ(robotTemplate->Health.Max, templateMax);
    EXPECT_FLOAT_EQ(robotTemplate->Health.Current, templateCurrent);
    // Stood up, it turns on the player, still as hurt.
    auto* transformer = robot->GetComponentInChildren<Game::Players::Transformer>();
    ASSERT_NE(transformer, nullptr);
    ASSERT_TRUE(Until([&] { return !transformer->transformating; }, 6));
    EXPECT_EQ(transformer->currentForm, Game::Players::TransformerForm::Robot);
    auto* npc = robot->GetComponent<Game::Enemy::BaseNPC>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->CurrentControllerType(), Game::Enemy::BaseNPC::NPCControllerType::Smart);
    EXPECT_FLOAT_EQ(robotStatus->Health.Current, carCurrent);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0) << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
}

TEST_F(GameSceneTraffic, WithThePoliceStandingLowPoliceCarsComeAndChase) {
    manager->MaxCountPedestrians = 0;
    // Room for the civil cars of the first second (the police cooldown) and the police cars.
    manager->MaxCountVehicles = 10;
    auto* factions = Game::Factions::FactionsManager::Instance();
    using Game::Factions::Faction;
    factions->ChangePlayerRelations(Faction::Police, -4500 - factions->GetPlayerRelationsValue(Faction::Police));  // two stars
    ASSERT_TRUE(manager->StartTraffic());
    int most = 0;
    ASSERT_TRUE(Until([&] { return manager->currentCopsVehicleCount >= 2; }, 10,
                      [&] { most = std::max(most, manager->currentCopsVehicleCount); }))
        << manager->currentCopsVehicleCount;
    EXPECT_EQ(manager->maxCopsVehicle, 2);
    Until([] { return false; }, 1, [&] { most = std::max(most, manager->currentCopsVehicleCount); });
    EXPECT_LE(most, 2) << "no more than the stars";
    int chasing = 0;
    for (auto* pilot : FindObjectsOfType<Game::Vehicles::Autopilot>()) {
        if (!pilot->transform()->IsChildOf(manager->transform())) continue;
        auto* car = pilot->drivableVehicle.get();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(Game::PoolManager::Instance()->PrefabOf(car->gameObject()), engine::Templates::Find(content::ActorTemplates::PoliceCar));
        EXPECT_TRUE(pilot->IsWorking());
        EXPECT_EQ(pilot->tactic, Game::Vehicles::Autopilot::Tactic::Chase);
        ASSERT_NE(car->DummyDriver.get(), nullptr) << "an officer at the wheel";
        EXPECT_TRUE(car->DummyDriver->HaveDriver());
        EXPECT_EQ(car->GetVehicleStatus()->Faction, Faction::Police);
        ++chasing;
    }
    EXPECT_GE(chasing, 1);
    EXPECT_EQ(chasing, manager->currentCopsVehicleCount);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0) << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
}

// A chasing police car is set down only where the cars' own sector rule keeps it: a lane whose
// start lies across the edge of the active sectors is no place for it, though its road point
// lies inside. A point whose only lane starts across spawns none; of a two-lane point the inside
// lane is taken every time.
TEST_F(GameSceneTraffic, APoliceCarIsSetDownOnlyOnALaneStartingInAnActiveSector) {
    NoSpawning();
    auto* factions = Game::Factions::FactionsManager::Instance();
    using Game::Factions::Faction;
    factions->ChangePlayerRelations(Faction::Police, -4500 - factions->GetPlayerRelationsValue(Faction::Police));
    // Past the police cars' first cooldown.
    ASSERT_TRUE(Until([&] { return engine::Time::time() > manager->CopsSpawnCooldown + 0.1f; }, 2));
    auto* sectors = Game::SectorManager::Instance();
    auto* pools = Game::PoolManager::Instance();
    const int n = sectors->SectorLineCount;
    const int vx = sectors->ViewerSector() % n;
    ASSERT_GE(vx, 1);
    ASSERT_LE(vx, n - 2);
    // The east edge of the active block, a road along it just inside.
    const float edge = sectors->StartPoint().x + static_cast<float>(vx + 2) * sectors->SectorSize;
    // Along a stretch of the edge clear of parked cars and people.
    auto clear = [&](float at) {
        return !engine::Physics::CheckSphere({edge, 0.5f, at}, 12, manager->CollisionDetectionLayes,
                                             engine::QueryTriggerInteraction::Ignore);
    };
    float z = sectors->GetSectorCenter(sectors->ViewerSector()).z;
    for (float dz : {0.0f, 15.0f, -15.0f, 30.0f, -30.0f})
        if (clear(z + dz)) {
            z += dz;
            break;
        }
    ASSERT_TRUE(clear(z));
    auto chasers = [&] {
        std::vector<Game::Vehicles::Autopilot*> out;
        for (auto* pilot : FindObjectsOfType<Game::Vehicles::Autopilot>())
            if (pilot->IsWorking() && pilot->transform()->IsChildOf(manager->transform())) out.push_back(pilot);
        return out;
    };
    struct Case {
        int lines;
        float inside;  // metres from the edge
        bool spawns;
    };
    for (const Case c : {Case{1, 1.0f, false}, Case{2, 3.0f, true}}) {
        SCOPED_TRACE(c.lines);
        RoadPoint from, to;
        from.LineCount = to.LineCount = c.lines;
        from.Point = {edge - c.inside, 0, z};
        // The lanes lie right of the way: run the road so that right is east.
        to.Point = {edge - c.inside, 0, z + 40};
        Vector3 start, end;
        manager->CalcTargetPoint(from, to, 1, start, end);
        if (start.x < from.Point.x) to.Point.z = z - 40;
        from.RoadLinks = {{&to, 0}};
        to.RoadLinks = {{&from, 0}};
        manager->CalcTargetPoint(from, to, c.lines, start, end);
        ASSERT_TRUE(sectors->IsInActiveSector(from.Point));
        ASSERT_FALSE(sectors->IsInActiveSector(start)) << "the outer lane starts across the edge";
        for (int trial = 0; trial < 8; ++trial) {
            SCOPED_TRACE(trial);
            const int cops = manager->currentCopsVehicleCount;
            const int placed = manager->SpawnVehicleAtPoint(&from);
            manager->currentVehicleCount += placed;  // as the cycle counts it
            Frames(2);
            const std::vector<Game::Vehicles::Autopilot*> now = chasers();
            if (!c.spawns) {
                EXPECT_EQ(placed, 0);
                EXPECT_TRUE(now.empty());
                EXPECT_EQ(manager->currentCopsVehicleCount, cops);
                break;
            }
            ASSERT_EQ(placed, 1);
            ASSERT_EQ(now.size(), 1u) << "kept, not sent back at once";
            auto* car = now[0]->drivableVehicle.get();
            ASSERT_NE(car, nullptr);
            EXPECT_TRUE(sectors->IsInActiveSector(car->transform()->position()));
            EXPECT_LT(car->transform()->position().x, edge);
            pools->ReturnToPool(car->gameObject());
            Frame();
            EXPECT_EQ(manager->currentCopsVehicleCount, cops);
        }
    }
}

}  // namespace
}  // namespace camera_test
