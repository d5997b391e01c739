/*
 * Registers the builder of the traffic driver template and sets up the scene's traffic manager,
 * filling in its limits, map names, prefabs and spawn markers. Registration has to come first,
 * because the build step looks the driver up by the same name and stores the result in the
 * manager. The other car, autopilot and pedestrian templates are looked up the same way, so they
 * too must be registered by then. Neighbourhood markers and fast-spawn areas hang under the
 * manager's own object.
 */
#include "content/TrafficContent.h"

#include <cmath>
#include <string>

#include "content/Actors.h"
#include "content/Npcs.h"
#include "content/SeatDriversContent.h"
#include "content/Tables.h"
#include "content/VehiclesAddOns.h"
#include "content/VehiclesHeavy.h"
#include "content/world/RoadGraph.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/npc_traffic/SpawnWeights.h"
#include "game/npc_traffic/TrafficDriver.h"
#include "game/npc_traffic/TrafficManager.h"

namespace content {

using engine::GameObject;
using engine::Vector3;
using Game::Traffic::PrefabDistribution;

namespace {

void BuildTrafficDriver(GameObject& root) {
    // The layer decides what the box meets, through the collision matrix, so changing it changes
    // what drivers react to.
    root.SetLayer(Layers::TrafficSensor);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({Traffic::SensorWidth, Traffic::SensorHeight, Traffic::SensorDepth});
    root.AddComponent<Game::Traffic::TrafficDriver>();
}

// The same neighbourhoods as the respawn points': the gangs west, a busy policed centre, a
// quiet east. Walking the streets, the people are mostly civilians everywhere.
PrefabDistribution MixAt(const Vector3& p) {
    auto t = [](std::string_view name) { return engine::Templates::Find(name); };
    // The bands depend on x alone and both limits are exclusive: x = -150 or 150 still gets the
    // centre's mix. The numbers are relative weights, here 2 gang members to 3 civilians.
    if (p.x < -150) return {{{t(Npcs::GangMember), 2}, {t(Npcs::Civilian), 3}}};
    if (p.x > 150) return {{{t(Npcs::Civilian), 5}, {t(Npcs::PoliceOfficer), 1}}};
    return {{{t(Npcs::Civilian), 4}, {t(Npcs::PoliceOfficer), 1}, {t(Npcs::GangMember), 1}}};
}

// A fast-spawn area over the junction nearest to `near`.
void FastSpawnAreaNear(GameObject& parent, const city::Layout& layout, const Vector3& near) {
    const city::Junction* best = nullptr;
    // Linear search over the junctions still alive; the strict comparison keeps the earlier one on
    // a tie.
    for (const city::Junction& j : layout.junctions)
        if (j.alive && (!best || engine::Vec3::Distance(j.position, near) < engine::Vec3::Distance(best->position, near)))
            best = &j;
    // With no junction alive, no area is made.
    if (!best) return;
    auto* go = GameObject::Create("FastSpawnArea", parent.transform());
    // Raised by 3, half the box's height of 6, so the volume reaches from the junction's own level
    // up to 6 above it.
    go->transform()->SetPosition(best->position + Vector3(0, 3, 0));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({2 * city::StreetHalfWidth, 6, 2 * city::StreetHalfWidth});
    go->AddComponent<Game::Traffic::FastSpawnArea>();
}

}  // namespace

void RegisterTrafficTemplates() {
    engine::Templates::Register(std::string(TrafficTemplates::TrafficDriver), BuildTrafficDriver);
}

void BuildTraffic(const city::Layout& layout) {
    auto* go = GameObject::Create("TrafficManager");
    auto* manager = go->AddComponent<Game::Traffic::TrafficManager>();
    // A bit mask built from layer numbers: bits 13 and 14, vehicles and bodies, give 0x6000.
    // Passing the bare numbers would select other layers.
    manager->CollisionDetectionLayes = engine::LayerMask{(1u << Layers::BigDynamic) | (1u << Layers::Character)};
    manager->RoadLineSize = Traffic::RoadLineSize;
    manager->MaxCountVehicles = Traffic::MaxCountVehicles;
    manager->MaxCountPedestrians = Traffic::MaxCountPedestrians;
    manager->SerializedMapForVehicle = std::string(city::VehicleMapAsset);
    manager->SerializedMapForPedestrian = std::string(city::PedestrianMapAsset);
    manager->TrafficDriverPrefab = engine::Templates::Find(TrafficTemplates::TrafficDriver);
    manager->AutopilotPrefab = engine::Templates::Find(SeatDriverTemplates::Autopilot);
    manager->TransformerAutopilotPrefab = engine::Templates::Find(SeatDriverTemplates::TransformerAutopilot);
    auto find = [](std::string_view name) { return engine::Templates::Find(name); };
    manager->VehiclesPrefab = {find(ActorTemplates::Car)};
    manager->CopVehiclesPrefab = {find(ActorTemplates::PoliceCar)};
    // The robot car: on its transformer autopilot it hunts the player and stands up as its robot.
    manager->TransformerVehiclesPrefab = {find(AddOnTemplates::RobotCar)};
    // Motorcycles, bicycles and the heavy vehicles only ever come to the player.
    manager->OnlyPlayerVehicles = {find(ActorTemplates::Motorcycle), find(ActorTemplates::Bike),
                                   find(HeavyVehicles::Helicopter), find(HeavyVehicles::Tank),
                                   find(HeavyVehicles::Mech), find(HeavyVehicles::SpiderMech)};
    // The seat drivers per car model, from the scene's table.
    manager->VehicleDriversWeight = engine::FindObjectOfType<Game::Traffic::VehicleDriversWeight>();

    auto* markers = GameObject::Create("CiviliansWeightPoints", go->transform());
    manager->CiviliansWeightPoints = markers;
    // Starting half a pitch in puts each marker at the middle of its 200 m cell. With a HalfSize
    // of 400, for example, the columns would stand at -300, -100, 100 and 300, and just the outer
    // two would leave the centre's mix.
    const float first = -city::HalfSize + Traffic::MarkerPitch / 2;
    for (float x = first; x < city::HalfSize; x += Traffic::MarkerPitch)
        for (float z = first; z < city::HalfSize; z += Traffic::MarkerPitch) {
            auto* marker = GameObject::Create("CivilianWeight", markers->transform());
            marker->transform()->SetPosition({x, 0, z});
            marker->AddComponent<Game::Traffic::CivilianWeightObject>()->Distribution = MixAt({x, 0, z});
        }

    auto* areas = GameObject::Create("FastSpawnAreas", go->transform());
    // The points are only hints, in opposite corners of the map: each area lands on the nearest
    // living junction, so moving streets moves the areas too.
    FastSpawnAreaNear(*areas, layout, {-300, 0, 300});
    FastSpawnAreaNear(*areas, layout, {300, 0, -300});
}

}  // namespace content
