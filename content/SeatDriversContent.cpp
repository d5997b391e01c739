/*
 * Builds the AI that sits in cars and hands it out at run time. The registration step stores
 * builder functions under template names, and the scene step then fills a table that pairs vehicle
 * templates with seat driver templates. At play time SeatDriverIn follows that table from a live
 * vehicle to a pooled driver, while PutAutopilot skips the table and picks its template by a flag.
 * Templates must be registered before the table is built, because the table stores the results of
 * name lookups. Both run-time functions expect a PoolManager instance to be in place.
 */
#include "content/SeatDriversContent.h"

#include <string>
#include <utility>

#include "content/Actors.h"
#include "content/Npcs.h"
#include "content/Tables.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/core/PoolManager.h"
#include "game/npc_traffic/SpawnWeights.h"
#include "game/vehicles/Autopilot.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/DummyDriver.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Vehicles::Autopilot;
using Sensor = Game::Vehicles::CollisionTrigger::Sensor;

// The autopilot rides at the car's traffic-driver point; its sensors reach forward from there at
// bumper height, clear of the road and the kerbs.
void BuildAutopilot(GameObject& root, bool transformer) {
    // The flag decides only the component class; sensors, agent and sound are the same for both.
    // TransformerAutopilot derives from Autopilot, so one base pointer serves for the links set
    // below.
    Autopilot* pilot = transformer ? root.AddComponent<Game::Vehicles::TransformerAutopilot>() : root.AddComponent<Autopilot>();
    auto* triggers = GameObject::Create("Triggers", root.transform());
    triggers->transform()->SetLocalPosition({0, 0.45f, 0});
    const std::pair<Sensor, const char*> kinds[] = {{Sensor::Front, "Front"},
                                                    {Sensor::Right, "Right"},
                                                    {Sensor::Left, "Left"},
                                                    {Sensor::RightBlocking, "RightBlocking"},
                                                    {Sensor::LeftBlocking, "LeftBlocking"}};
    // The five sensors are built alike and at the same spot, so only the name and SensorType tell
    // them apart.
    for (auto [sensor, name] : kinds) {
        auto* object = GameObject::Create(name, triggers->transform());
        object->SetLayer(Layers::CollisionSensor);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        // The box is centred on the Triggers height, so it spans 0.45 plus or minus half of
        // SensorHeight above the autopilot's root. Raising SensorHeight lowers the bottom edge
        // toward the road unless Triggers is raised too.
        box->SetSize({0.5f, Autopilot::SensorHeight, 0.1f});
        object->AddComponent<Game::Vehicles::CollisionTrigger>()->SensorType = sensor;
    }
    pilot->Triggers = triggers;
    auto* agentObject = GameObject::Create("NavMeshAgent", root.transform());
    auto* agent = agentObject->AddComponent<engine::NavMeshAgent>();
    agent->agentTypeID = Agents::Car;
    agent->speed = 15;
    agent->stoppingDistance = 2;
    pilot->NavMeshAgent = agent;
    // The agent has a child object of its own so that it can be off while the autopilot on the
    // root stays active. The pilot keeps its link to the agent and can reach it through that.
    agentObject->SetActive(false);
    auto* sound = GameObject::Create("Engine", root.transform())->AddComponent<engine::AudioSource>();
    sound->SetLoop(true);
    sound->SetSpatialBlend(1);
    sound->SetMaxDistance(60);
    pilot->engineAudioSource = sound;
    // The left door opens onto the street: buildings, props and vehicles block it.
    pilot->DropPassengersBlockingLayer = engine::LayerMask(Layers::StaticMask() | (1u << Layers::BigDynamic));
}

// The driver's seated look: the humanoid rig, drawn, posed as the cabin's rider skeleton is.
void BuildSeatedModel(GameObject& root) { BuildHumanoidRig(root); }

void BuildSeatStatus(GameObject& root) { root.AddComponent<Game::Vehicles::DriverStatus>(); }

// The lookups run when this builder runs, not when it is registered, so the seated model, seat
// status and NPC templates must be known by then. Civilian and police drivers differ only in the
// NPC name passed in.
void BuildSeatDriver(GameObject& root, std::string_view npc) {
    auto* driver = root.AddComponent<Game::Vehicles::DummyDriver>();
    driver->DriverModel = engine::Templates::Find(SeatDriverTemplates::SeatedModel);
    driver->DriverNPC = engine::Templates::Find(npc);
    driver->DriverVehStatusPrefab = engine::Templates::Find(SeatDriverTemplates::SeatStatus);
}

}  // namespace

void RegisterSeatDriverTemplates() {
    engine::Templates::Register(std::string(SeatDriverTemplates::Autopilot), [](GameObject& r) { BuildAutopilot(r, false); });
    engine::Templates::Register(std::string(SeatDriverTemplates::TransformerAutopilot),
                                [](GameObject& r) { BuildAutopilot(r, true); });
    engine::Templates::Register(std::string(SeatDriverTemplates::SeatedModel), BuildSeatedModel);
    engine::Templates::Register(std::string(SeatDriverTemplates::SeatStatus), BuildSeatStatus);
    engine::Templates::Register(std::string(SeatDriverTemplates::CivilianDriver),
                                [](GameObject& r) { BuildSeatDriver(r, Npcs::Civilian); });
    engine::Templates::Register(std::string(SeatDriverTemplates::PoliceDriver),
                                [](GameObject& r) { BuildSeatDriver(r, Npcs::PoliceOfficer); });
}

void BuildSeatDrivers() {
    auto* table = GameObject::Create(std::string(SeatDriverTemplates::DriversWeight))->AddComponent<Game::Traffic::VehicleDriversWeight>();
    // Set apart from the per-vehicle entries below, which name their drivers explicitly.
    table->DefaultDriver = engine::Templates::Find(SeatDriverTemplates::CivilianDriver);
    auto entry = [](std::string_view vehicle, std::string_view driver) {
        Game::Traffic::VehicleDriversWeight::VehicleDistribution d;
        d.Vehicle = engine::Templates::Find(vehicle);
        // Each entry holds a single driver with weight 1, so no other driver competes with it for
        // that vehicle.
        d.Distribution.Chances.push_back({engine::Templates::Find(driver), 1});
        return d;
    };
    // The assignment replaces the whole list; a new vehicle type needs its own entry here.
    table->VehicleDistributions = {entry(ActorTemplates::Car, SeatDriverTemplates::CivilianDriver),
                                   entry(ActorTemplates::PoliceCar, SeatDriverTemplates::PoliceDriver)};
}

Game::Vehicles::DummyDriver* SeatDriverIn(Game::Vehicles::DrivableVehicle& vehicle) {
    auto* pools = Game::PoolManager::Instance();
    auto* table = engine::FindObjectOfType<Game::Traffic::VehicleDriversWeight>();
    // The table is keyed by template, so the live vehicle is first traced back to the one it was
    // made from. Without a template or a table the function returns null before anything is taken
    // from the pool.
    const engine::Template* own = pools->PrefabOf(vehicle.gameObject());
    const engine::Template* driverTemplate = table && own ? table->GetVehicleDriver(own) : nullptr;
    if (!driverTemplate) return nullptr;
    GameObject* object = pools->GetFromPool(*driverTemplate, vehicle.transform()->position(), vehicle.transform()->rotation());
    auto* driver = object ? object->GetComponent<Game::Vehicles::DummyDriver>() : nullptr;
    if (!driver) return nullptr;
    // At the car's origin: the seated model takes the rider skeleton's place in the cabin.
    object->transform()->SetParent(vehicle.transform(), false);
    object->transform()->SetLocalPosition(Vector3(0));
    object->transform()->SetLocalRotation(engine::Quat::Identity());
    // Runs last, once the driver is parented and its local pose is reset to the car's origin.
    driver->InitDriver(&vehicle);
    return driver;
}

Autopilot* PutAutopilot(Game::Vehicles::DrivableVehicle& vehicle, bool transformer) {
    auto* pools = Game::PoolManager::Instance();
    const auto* pilotTemplate = engine::Templates::Find(transformer ? SeatDriverTemplates::TransformerAutopilot : SeatDriverTemplates::Autopilot);
    engine::Transform* point = vehicle.VehiclePoints.TrafficDriverPosition.get();
    // A vehicle without a traffic driver point gets the autopilot at its own origin instead.
    engine::Transform* at = point ? point : vehicle.transform();
    GameObject* object = pilotTemplate ? pools->GetFromPool(*pilotTemplate, at->position(), at->rotation()) : nullptr;
    if (!object) return nullptr;
    // Unlike the seat driver, the autopilot keeps the world pose it was given at the point, though
    // its parent is the vehicle and not the point.
    object->transform()->SetParent(vehicle.transform(), true);
    return object->GetComponent<Autopilot>();
}

}  // namespace content
