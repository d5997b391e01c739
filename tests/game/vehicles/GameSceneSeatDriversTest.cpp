// Seat drivers, autopilots and the garage in the Game scene, by scripted input. A car's seat
// driver climbs out when the player hijacks it (get-in button) and turns on him, a crime; a
// thrown-out driver is a ragdoll at once (both keep a hurt seat's health under their own
// maximum); with the police hostile, a police car on its autopilot
// chases the standing player and drops its officer; a player who takes a chasing police car
// drives it alone; a driver killed in his seat leaves a corpse that holds no pedestrian slot; a
// robot car's drop stands its robot up; a chaser deep in water drowns; the waypoint tour drives
// down the street. The garage spawns the chosen main vehicle, swaps it for a new choice once the
// garage is clear and forgets a parked vehicle its pool took back; a reloaded Game has its own.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/Actors.h"
#include "content/Npcs.h"
#include "content/GarageContent.h"
#include "content/SeatDriversContent.h"
#include "content/VehiclesAddOns.h"
#include "content/world/City.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/PoolManager.h"
#include "game/core/TrafficSlots.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Transformer.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/vehicles/Autopilot.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/GarageManager.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::TrafficSlots;
using Game::Factions::Faction;
using Game::Vehicles::Autopilot;
using Game::Vehicles::DrivableCar;
using Game::Vehicles::DummyDriver;
using Game::Vehicles::GarageManager;

constexpr int SedanId = 901, CruiserId = 902;

class GameSceneSeatDrivers : public GameSceneOnFoot {
protected:
    void TearDown() override {
        Game::BaseProfile::ClearValue(GarageManager::MainVehicleKey);
        GameSceneOnFoot::TearDown();
    }
    Vector3 Start() const { return content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position; }
    // A car from the pool in the kerb lane south of the start, `yaw` 180 facing south.
    DrivableCar* TakeCar(std::string_view model, float southOfStart, float yaw = 180, float x = -content::city::LaneWidth * 1.5f) {
        GameObject* car = Game::PoolManager::Instance()->GetFromPool(*Templates::Find(model), Vector3(x, 0.05f, Start().z - southOfStart),
                                                                     Quat::Euler(0, yaw, 0));
        return car ? car->GetComponent<DrivableCar>() : nullptr;
    }
    static Game::Enemy::SmartHumanoidController* Smart(GameObject* npc) {
        auto* body = npc ? npc->GetComponent<Game::Enemy::BaseNPC>() : nullptr;
        return body ? dynamic_cast<Game::Enemy::SmartHumanoidController*>(body->CurrentController()) : nullptr;
    }
    static bool Targets(GameObject* npc, const Game::Damage::HitEntity* who) {
        auto* smart = Smart(npc);
        if (!smart) return false;
        const auto& targets = smart->PersonalTargets();
        return std::any_of(targets.begin(), targets.end(), [who](const auto& t) { return t.get() == who; });
    }
    static Game::Items::GameItemVehicle* Vehicle(int id) {
        return dynamic_cast<Game::Items::GameItemVehicle*>(Game::Items::ItemsManager::Instance()->GetItem(id));
    }
};

TEST_F(GameSceneSeatDrivers, AHijackedCarsDriverClimbsOutStepByStepAndTurnsOnThePlayer) {
    auto* factions = Game::Factions::FactionsManager::Instance();
    DrivableCar* car = TakeCar(content::ActorTemplates::Car, 30);
    ASSERT_NE(car, nullptr);
    DummyDriver* driver = content::SeatDriverIn(*car);
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->HaveDriver());
    ASSERT_NE(driver->DriverStatus.get(), nullptr);
    EXPECT_EQ(car->CurrentDriver.get(), driver->DriverStatus.get());
    EXPECT_EQ(driver->DriverStatus->Faction, Faction::Civilian) << "the seat stands for the civilian he becomes";
    int exits = 0;
    driver->DummyExitEvent.Add([&exits] { ++exits; });
    Frames(10);
    const float police = factions->GetPlayerRelationsValue(Faction::Police);
    const int pedestrians = TrafficSlots::Count(TrafficSlots::Kind::Pedestrian);

    // Hurt in his seat earlier: he climbs out with the seat's health, his own maximum kept.
    auto& seatHealth = driver->DriverStatus->Health;
    const float full = seatHealth.Max;
    seatHealth.Set(full * 0.4f);

    player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    Tap(hub->GetInVehicleButton.get());
    // The player reaches the door and pulls: he starts to climb out, an NPC in his pose, seated
    // (kinematic), beside the car.
    ASSERT_TRUE(Until([&] { return driver->InitedNpc() != nullptr; }, 4));
    GameObject* npc = driver->InitedNpc();
    auto* npcStatus = npc->GetComponent<Game::Enemy::BaseNPC>()->StatusNpc.get();
    ASSERT_NE(npcStatus, nullptr);
    EXPECT_FLOAT_EQ(npcStatus->Health.Current, full * 0.4f);
    EXPECT_FLOAT_EQ(npcStatus->Health.Max, full);
    EXPECT_EQ(npc->name().rfind(std::string(content::Npcs::Civilian), 0), 0u) << npc->name();
    EXPECT_FALSE(driver->driverOnVehicle);
    auto* body = npc->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(TrafficSlots::Count(TrafficSlots::Kind::Pedestrian), pedestrians + 1) << "a living driver takes a slot";
    Frames(3);
    EXPECT_FALSE(driver->HaveDriver()) << "the seated model went back at the end of the frame";
    const Vector3 exit = car->VehiclePoints.EnterFromPositions[2]->position();
    EXPECT_LT(Vec3::Distance(npc->transform()->position(), exit), 0.5f) << "a forced exit leaves by exit point 2";
    EXPECT_EQ(exits, 0);

    // The cabin's forced climb-out takes 2 s; then he stands on his own, turns on the player and
    // the hijack is a crime.
    ASSERT_TRUE(Until([&] { return exits > 0; }, 4));
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(npc->transform()->parent(), nullptr);
    EXPECT_TRUE(Targets(npc, player));
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), police - 1);
    Frames(100);
    EXPECT_EQ(exits, 1) << "the exit event runs once";
    EXPECT_TRUE(hub->inVehicle);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(driver->gameObject())) << "the seat driver went back to his pool";
}

// With the police hostile a police car parked down the street chases the standing player on its
// autopilot, stops within 20 m and drops its officer, who turns on him; a dead driver's corpse
// holds no pedestrian slot, so its return frees none.
TEST_F(GameSceneSeatDrivers, APoliceCarChasesTheStandingPlayerAndDropsItsOfficer) {
    auto* factions = Game::Factions::FactionsManager::Instance();
    factions->ChangePlayerRelations(Faction::Police, -2500 - factions->GetPlayerRelationsValue(Faction::Police));
    DrivableCar* car = TakeCar(content::ActorTemplates::PoliceCar, 45, 0);
    ASSERT_NE(car, nullptr);
    DummyDriver* driver = content::SeatDriverIn(*car);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->DriverStatus->Faction, Faction::Police);
    Autopilot* pilot = content::PutAutopilot(*car, false);
    ASSERT_NE(pilot, nullptr);
    pilot->InitChase(car->MainRigidbody());
    EXPECT_NEAR(Vec3::Magnitude(car->MainRigidbody()->velocity()), 100 / 3.6f, 0.5f) << "starts at cruising speed";
    const float police = factions->GetPlayerRelationsValue(Faction::Police);
    // From a stand, as a car pulling out of its spot.
    car->MainRigidbody()->SetVelocity(Vec3::zero);
    ASSERT_TRUE(pilot->IsWorking());
    // Five sensors, their boxes sized from the cabin's width and grown with the speed.
    ASSERT_EQ(pilot->sensors.size(), 5u);
    auto* front = pilot->sensors[Autopilot::Sensor::Front].get();
    auto* leftBlock = pilot->sensors[Autopilot::Sensor::LeftBlocking].get();
    ASSERT_TRUE(front && leftBlock);
    EXPECT_NEAR(front->size().x, 0.5f * 1.9f, 0.01f);
    EXPECT_NEAR(leftBlock->transform()->localPosition().x, -(1.9f + 0.25f * 1.9f) / 2, 0.01f);
    float longest = 0;
    ASSERT_TRUE(Until([&] { return pilot->DriverExit; }, 20, [&] { longest = std::max(longest, front->size().z); }))
        << "caught up and dropped its passengers";
    EXPECT_GT(longest, 5) << "the front sensor reaches ahead at speed";
    EXPECT_FALSE(pilot->IsWorking());
    EXPECT_LT(Vec3::Distance(car->transform()->position(), player->transform()->position()), pilot->MaxDistanceToDrop);
    EXPECT_FALSE(pilot->DriverWasKilled);
    GameObject* officer = pilot->instanceDriver.get();
    ASSERT_NE(officer, nullptr);
    EXPECT_EQ(officer, driver->InitedNpc());
    EXPECT_EQ(officer->name().rfind(std::string(content::Npcs::PoliceOfficer), 0), 0u) << officer->name();
    EXPECT_LT(Vec3::Distance(officer->transform()->position(), car->VehiclePoints.EnterFromPositions[0]->position()), 0.5f)
        << "an unforced exit leaves by exit point 0";
    ASSERT_TRUE(Until([&] { return !driver->gameObject()->activeInHierarchy(); }, 4)) << "out after the climb-out";
    EXPECT_TRUE(Targets(officer, player));
    EXPECT_GE(factions->GetPlayerRelationsValue(Faction::Police), police) << "getting out to chase him is no crime of his";
    EXPECT_LT(Vec3::Magnitude(car->MainRigidbody()->velocity()), 1);
}

// A driver killed in his seat: the autopilot drops him at once, his body leaves by exit point 4
// and lies as a ragdoll that cannot wake after 1.7 s. Only a living driver holds a pedestrian
// slot, so the corpse's return frees none (the count never falls below the living).
TEST_F(GameSceneSeatDrivers, ADriverKilledInHisSeatFallsOutAsACorpseThatHoldsNoPedestrianSlot) {
    DrivableCar* car = TakeCar(content::ActorTemplates::PoliceCar, 40, 0);
    ASSERT_NE(car, nullptr);
    DummyDriver* driver = content::SeatDriverIn(*car);
    ASSERT_NE(driver, nullptr);
    Autopilot* pilot = content::PutAutopilot(*car, false);
    pilot->InitChase(car->MainRigidbody());
    car->MainRigidbody()->SetVelocity(Vec3::zero);
    Frames(5);
    const int pedestrians = TrafficSlots::Count(TrafficSlots::Kind::Pedestrian);
    const int cops = TrafficSlots::Count(TrafficSlots::Kind::CopVehicle);
    auto* seat = driver->DriverStatus.get();
    seat->OnHit(Game::Damage::DamageType::Instant, nullptr, seat->Health.Current + 1, car->transform()->position(), Vec3::up, 0);
    EXPECT_TRUE(driver->DriverDead);
    EXPECT_TRUE(pilot->DriverExit);
    EXPECT_TRUE(pilot->DriverWasKilled);
    EXPECT_EQ(TrafficSlots::Count(TrafficSlots::Kind::CopVehicle), cops - 1) << "a dead driver frees the police car's slot";
    GameObject* corpse = driver->InitedNpc();
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(TrafficSlots::Count(TrafficSlots::Kind::Pedestrian), pedestrians) << "a corpse takes no slot";
    Frames(3);
    EXPECT_LT(Vec3::Distance(corpse->transform()->position(), car->VehiclePoints.EnterFromPositions[4]->position()), 0.5f);
    auto* status = dynamic_cast<Game::Enemy::HumanoidStatusNPC*>(corpse->GetComponent<Game::Enemy::BaseNPC>()->StatusNpc.get());
    ASSERT_NE(status, nullptr);
    Run(1.2f);
    EXPECT_EQ(status->CurrentRagdoll(), nullptr) << "still falling";
    ASSERT_TRUE(Until([&] { return status->CurrentRagdoll() != nullptr; }, 1.5f)) << "a ragdoll after 1.7 s";
    EXPECT_EQ(status->CurrentWakeUper(), nullptr) << "that cannot wake up";
    Frames(5);
    auto* pools = Game::PoolManager::Instance();
    if (pools->IsInUse(corpse)) pools->ReturnToPool(corpse);
    EXPECT_FALSE(pools->IsInUse(corpse));
    EXPECT_EQ(TrafficSlots::Count(TrafficSlots::Kind::Pedestrian), pedestrians) << "its return frees no slot it never took";
}

// The player takes a police car whose autopilot still chases him (its last try to drop its
// passengers holds the next one back): from his seat on, he drives it alone.
TEST_F(GameSceneSeatDrivers, APlayerWhoTakesAChasingPoliceCarDrivesItAlone) {
    auto* factions = Game::Factions::FactionsManager::Instance();
    factions->ChangePlayerRelations(Faction::Police, -2500 - factions->GetPlayerRelationsValue(Faction::Police));
    DrivableCar* car = TakeCar(content::ActorTemplates::PoliceCar, 30);
    ASSERT_NE(car, nullptr);
    Autopilot* pilot = content::PutAutopilot(*car, false);
    pilot->InitChase(car->MainRigidbody());
    car->MainRigidbody()->SetVelocity(Vec3::zero);
    pilot->exitBlockTime = 60;
    player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    Frames(60);
    ASSERT_TRUE(pilot->IsWorking()) << "it waits to drop";
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    ASSERT_EQ(hub->LastDrivableVehicle.get(), car);
    Tap(hub->GetInVehicleButton.get());
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6));
    Frames(2);
    EXPECT_FALSE(pilot->IsWorking()) << "the autopilot let go when he took the wheel";
    EXPECT_TRUE(pilot->DriverExit);
    // Left alone the car stands: nothing but the player drives it.
    const Vector3 at = car->transform()->position();
    Run(2);
    EXPECT_LT(Vec3::Distance(car->transform()->position(), at), 0.5f);
}

// The garage: the chosen main vehicle stands at its point; a new choice replaces it at once
// while the garage is clear, waits while the player sits in it or while someone stands inside,
// and a vehicle parked there that its pool took back is forgotten (its copy in use elsewhere is
// never sent back for the garage).
TEST_F(GameSceneSeatDrivers, TheGarageSpawnsTheMainVehicleAndSwapsItWhenClear) {
    auto* garage = GarageManager::Instance();
    ASSERT_NE(garage, nullptr);
    auto* sensor = Game::Vehicles::GarageSensor::Instance();
    ASSERT_EQ(sensor, garage->GarageSensor.get());
    auto* pools = Game::PoolManager::Instance();
    GameObject* point = GameObject::Find(std::string(content::GarageContent::Anchor));
    ASSERT_NE(point, nullptr);
    const Vector3 at = point->transform()->position();
    // The garage lies off the traffic lanes: no street within reach.
    EXPECT_GT(std::fabs(at.x), content::city::StreetHalfWidth + 2);

    // The stored choice comes out at the point.
    Game::BaseProfile::StoreValue(SedanId, GarageManager::MainVehicleKey);
    garage->ResetVehicle();
    GameObject* sedan = garage->MainVehicle();
    ASSERT_NE(sedan, nullptr);
    EXPECT_EQ(garage->MainVehiclePrefab(), Vehicle(SedanId)->VehiclePrefab);
    EXPECT_LT(Vec3::Distance(sedan->transform()->position(), at), 0.5f);
    Run(1.5f);
    EXPECT_EQ(sensor->enteredVehicles.size(), 1u) << "it stands in the volume";

    // Someone standing in the garage holds the swap back.
    player->transform()->SetPosition(at + Vector3(0, 0, 2.8f));
    Frames(5);
    garage->SetVehicle(Vehicle(CruiserId));
    EXPECT_EQ(garage->MainVehicle(), sedan) << "the player stands inside";
    EXPECT_TRUE(sensor->spawnRequest);
    EXPECT_EQ(Raw(GarageManager::MainVehicleKey), IntText(CruiserId));
    // He walks away: within the next second the old one goes back and the new one stands there.
    player->transform()->SetPosition(at + Vector3(0, 0, 20));
    ASSERT_TRUE(Until([&] { return garage->MainVehicle() && garage->MainVehicle() != sedan; }, 3));
    EXPECT_FALSE(pools->IsInUse(sedan));
    GameObject* cruiser = garage->MainVehicle();
    EXPECT_EQ(pools->PrefabOf(cruiser), Vehicle(CruiserId)->VehiclePrefab);
    EXPECT_FALSE(sensor->spawnRequest);
    // The same choice again changes nothing.
    garage->SetVehicle(Vehicle(CruiserId));
    EXPECT_EQ(garage->MainVehicle(), cruiser);

    // The cruiser goes back to its pool from the garage (not by the garage): it leaves no entry
    // behind, so when its copy is in use in the street the next swap leaves it alone.
    Run(1.5f);
    ASSERT_EQ(sensor->enteredVehicles.size(), 1u);
    pools->ReturnToPool(cruiser);
    EXPECT_TRUE(sensor->enteredVehicles.empty());
    // The pool hands out that copy again (the other vacant ones are taken first and put back).
    std::vector<GameObject*> others;
    DrivableCar* street = nullptr;
    for (int i = 0; i < 8 && !street; ++i) {
        DrivableCar* taken = TakeCar(content::ActorTemplates::PoliceCar, 60 + 8.0f * static_cast<float>(i));
        if (taken && taken->gameObject() == cruiser)
            street = taken;
        else if (taken)
            others.push_back(taken->gameObject());
    }
    for (GameObject* other : others) pools->ReturnToPool(other);
    ASSERT_NE(street, nullptr) << "the pool hands out the same copy";
    garage->SetVehicle(Vehicle(SedanId));
    EXPECT_TRUE(pools->IsInUse(street->gameObject())) << "the car in the street stays out";
    ASSERT_NE(garage->MainVehicle(), nullptr);
    EXPECT_EQ(pools->PrefabOf(garage->MainVehicle()), Vehicle(SedanId)->VehiclePrefab);
}

// Thrown out (a crash, a kick): at once a ragdoll where the seated model sat, pushed along the
// throw; one the player caused that may wake is his attack on a human, one that may not is a
// crime; nobody's is neither.
TEST_F(GameSceneSeatDrivers, AThrownOutDriverIsARagdollAndThePlayersDeedByItsKind) {
    auto* factions = Game::Factions::FactionsManager::Instance();
    struct Row {
        const char* what;
        bool byPlayer, canWakeUp;
        float policeChange;
    };
    const Row rows[] = {{"by the player, waking", true, true, -1},
                        {"by the player, not waking", true, false, -1},
                        {"by nobody", false, true, 0}};
    float z = 30;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DrivableCar* car = TakeCar(content::ActorTemplates::Car, z += 10);
        ASSERT_NE(car, nullptr);
        DummyDriver* driver = content::SeatDriverIn(*car);
        ASSERT_NE(driver, nullptr);
        Frames(2);
        const Vector3 seatedAt = driver->initedDriverModel->transform()->position();
        const float police = factions->GetPlayerRelationsValue(Faction::Police);
        const int pedestrians = TrafficSlots::Count(TrafficSlots::Kind::Pedestrian);
        int exits = 0;
        driver->DummyExitEvent.Add([&exits] { ++exits; });
        // Hurt in the seat: the body thrown out keeps the seat's health below its own maximum.
        const float full = driver->DriverStatus->Health.Max;
        driver->DriverStatus->Health.Set(full * 0.3f);
        driver->DropRagdoll(row.byPlayer ? player : nullptr, Vector3(-1, 0, 0), row.canWakeUp, false, 0);
        EXPECT_EQ(exits, 1);
        EXPECT_FALSE(driver->HaveDriver());
        EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(driver->gameObject()));
        GameObject* npc = driver->InitedNpc();
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(TrafficSlots::Count(TrafficSlots::Kind::Pedestrian), pedestrians + 1);
        auto* status = dynamic_cast<Game::Enemy::HumanoidStatusNPC*>(npc->GetComponent<Game::Enemy::BaseNPC>()->StatusNpc.get());
        ASSERT_NE(status, nullptr);
        EXPECT_FLOAT_EQ(status->Health.Current, full * 0.3f);
        EXPECT_FLOAT_EQ(status->Health.Max, full);
        GameObject* ragdoll = status->CurrentRagdoll();
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_EQ(status->CurrentWakeUper() != nullptr, row.canWakeUp);
        EXPECT_LT(Vec3::Distance(ragdoll->transform()->position(), seatedAt), 1.0f);
        EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), police + row.policeChange);
        Frames(5);
        GameObject* hips = status->GetRagdollHips();
        ASSERT_NE(hips, nullptr);
        EXPECT_LT(hips->GetComponent<Rigidbody>()->velocity().x, -0.5f) << "thrown the way it was pushed";
    }
}

// The robot car's autopilot: at the drop the car's robot comes out of its pool where the car
// stands and takes a robot-car slot (freed when the robot goes back), the car becomes the robot
// (the car goes back to its pool), which then turns on the player, and the autopilot's own
// object goes back to its pool.
TEST_F(GameSceneSeatDrivers, ARobotCarsDropStandsItsRobotUp) {
    DrivableCar* car = TakeCar(content::AddOnTemplates::RobotCar, 40);
    ASSERT_NE(car, nullptr);
    auto* pilot = dynamic_cast<Game::Vehicles::TransformerAutopilot*>(content::PutAutopilot(*car, true));
    ASSERT_NE(pilot, nullptr);
    pilot->InitChase(car->MainRigidbody());
    Frames(3);
    const int robots = TrafficSlots::Count(TrafficSlots::Kind::TransformerVehicle);
    const Vector3 carAt = car->transform()->position();
    auto* carBody = car->MainRigidbody();
    pilot->DropPassangers();
    auto* pools = Game::PoolManager::Instance();
    GameObject* robot = pilot->Robot.get();
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(pools->PrefabOf(robot), car->GetComponent<Game::Vehicles::CarTransformer>()->NPCRobotPrefab);
    EXPECT_LT(Vec3::Distance(robot->transform()->position() * Vector3(1, 0, 1), carAt * Vector3(1, 0, 1)), 3.0f)
        << "standing up where the car was";
    EXPECT_LT(Vec3::Magnitude(carBody->velocity()), 0.01f);
    EXPECT_FALSE(pools->IsInUse(car->gameObject())) << "the car became the robot";
    EXPECT_EQ(TrafficSlots::Count(TrafficSlots::Kind::TransformerVehicle), robots + 1);
    EXPECT_FALSE(pools->IsInUse(pilot->gameObject()));
    EXPECT_TRUE(pilot->DriverExit);
    // Once changed, the robot fights the player.
    auto* transformer = robot->GetComponentInChildren<Game::Players::Transformer>();
    ASSERT_NE(transformer, nullptr);
    EXPECT_TRUE(transformer->transformating);
    auto* npc = robot->GetComponentInChildren<Game::Enemy::BaseNPC>();
    ASSERT_NE(npc, nullptr);
    for (int i = 0; i < 300 && transformer->transformating; ++i) Frame();
    EXPECT_FALSE(transformer->transformating);
    EXPECT_EQ(transformer->currentForm, Game::Players::TransformerForm::Robot);
    EXPECT_EQ(npc->CurrentControllerType(), Game::Enemy::BaseNPC::NPCControllerType::Smart) << "turned on the player";
    pools->ReturnToPool(robot);
    EXPECT_EQ(TrafficSlots::Count(TrafficSlots::Kind::TransformerVehicle), robots);
    EXPECT_FALSE(transformer->inited) << "reset for its next ride";
}

// Deep in water a chaser drowns: it stops working, stands and brakes every wheel.
TEST_F(GameSceneSeatDrivers, AChaserDeepInWaterDrowns) {
    DrivableCar* car = TakeCar(content::ActorTemplates::PoliceCar, 40, 0);
    ASSERT_NE(car, nullptr);
    Autopilot* pilot = content::PutAutopilot(*car, false);
    pilot->InitChase(car->MainRigidbody());
    Frames(2);
    ASSERT_TRUE(pilot->IsWorking());
    car->DeepInWater = true;
    Frame();
    EXPECT_FALSE(pilot->IsWorking());
    for (auto* wheel : car->GetComponentsInChildren<WheelCollider>()) EXPECT_FLOAT_EQ(wheel->brakeTorque(), 10);
    EXPECT_LT(Vec3::Magnitude(car->MainRigidbody()->velocity()), 1);
}

// After the Game is loaded again the garage's singletons are the new scene's, and the traffic
// counters kept without a traffic manager start again from none out.
TEST_F(GameSceneSeatDrivers, AReloadedGameHasItsOwnGarageAndFreshCounters) {
    auto* garage = GarageManager::Instance();
    auto* sensor = Game::Vehicles::GarageSensor::Instance();
    ASSERT_TRUE(garage && sensor);
    TrafficSlots::Take(TrafficSlots::Kind::Pedestrian);
    TrafficSlots::Take(TrafficSlots::Kind::CopVehicle);
    SceneManager::LoadScene("Game");
    Frames(20);
    auto* again = GarageManager::Instance();
    auto* sensorAgain = Game::Vehicles::GarageSensor::Instance();
    ASSERT_TRUE(again && sensorAgain);
    EXPECT_NE(again, garage);
    EXPECT_NE(sensorAgain, sensor);
    EXPECT_EQ(again->GarageSensor.get(), sensorAgain);
    for (auto kind : {TrafficSlots::Kind::Pedestrian, TrafficSlots::Kind::CopVehicle, TrafficSlots::Kind::TransformerVehicle})
        EXPECT_EQ(TrafficSlots::Count(kind), 0);
}

// The waypoint tour (no caller in the game yet) drives a car down the street on its navigation
// agent: it reaches the nearest point, turns to the next, and keeps about its cruising speed.
TEST_F(GameSceneSeatDrivers, AWaypointTourDrivesDownTheStreetPointByPoint) {
    DrivableCar* car = TakeCar(content::ActorTemplates::Car, 20);
    ASSERT_NE(car, nullptr);
    Autopilot* pilot = content::PutAutopilot(*car, false);
    const float x = car->transform()->position().x, z = car->transform()->position().z;
    pilot->InitWaypointTour({{x, 0, z - 50}, {x, 0, z - 120}}, car->MainRigidbody());
    ASSERT_EQ(pilot->waypointIndex, 0);
    float fastest = 0;
    ASSERT_TRUE(Until([&] { return pilot->waypointIndex == 1; }, 20,
                      [&] { fastest = std::max(fastest, car->Speed()); }))
        << "reached the first point";
    EXPECT_GT(fastest, pilot->cruiseVel * 0.7f);
    EXPECT_LT(fastest, pilot->cruiseVel + 8);
    EXPECT_LT(std::fabs(car->transform()->position().x - x), 2.0f) << "it kept to the street";
    EXPECT_FALSE(pilot->isStacked);
}

}  // namespace
}  // namespace camera_test
