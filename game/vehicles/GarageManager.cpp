/*
 * Remembers which vehicle the player chose and puts it in the garage once there is room.
 * SetVehicle saves the choice and hands its template to the sensor, which spawns it through the
 * respawner or keeps it as a request. SlowUpdate retries that request. The trigger callbacks keep
 * the list of vehicles inside and a flag for other obstacles, and CheckSpawnAvaible reads both and
 * clears parked vehicles away.
 */
#include "game/vehicles/GarageManager.h"

#include <algorithm>

#include "engine/physics/PhysicsAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace Vehicles {

namespace {

// The player's body rides inside `root` (sits in that vehicle).
bool PlayerInside(const engine::GameObject* root) {
    engine::Transform* body = PlayerBody::Transform();
    return root && body && body->IsChildOf(root->transform());
}

// The vehicle a collider belongs to: its own source, else the source of the vehicle it is part of
// (a car's wheel stand-in and its other colliders count as the car).
VehicleSource* SourceOf(engine::Collider* other) {
    if (!other) return nullptr;
    if (auto* source = other->GetComponent<VehicleSource>()) return source;
    auto* vehicle = other->gameObject()->GetComponentInParent<DrivableVehicle>();
    return vehicle ? vehicle->GetVehicleSource() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- GarageManager

const engine::Template* GarageManager::MainVehiclePrefab() const {
    auto* respawner = Respawner();
    return respawner ? respawner->ObjectPrefabOf() : nullptr;
}

engine::GameObject* GarageManager::MainVehicle() const {
    auto* respawner = Respawner();
    return respawner ? respawner->GetControlledObject() : nullptr;
}

void GarageManager::ResetVehicle() {
    const int id = BaseProfile::ResolveValue<int>(MainVehicleKey, 0);
    auto* items = Items::ItemsManager::Instance();
    auto* vehicle = items ? dynamic_cast<Items::GameItemVehicle*>(items->GetItem(id)) : nullptr;
    if (!vehicle) return;
    // Goes straight to the respawner, without asking the sensor whether the garage is free.
    if (auto* respawner = Respawner()) respawner->SetNewObject(vehicle->VehiclePrefab, -1, true);
}

void GarageManager::SetVehicle(Items::GameItemVehicle* vehicle) {
    if (!vehicle) return;
    auto* respawner = Respawner();
    // Choosing the template the respawner already has neither saves nor spawns anything.
    if (respawner && vehicle->VehiclePrefab == respawner->ObjectPrefabOf()) return;
    // Saved before the spawn is tried, so the choice is kept even when the vehicle has to wait.
    BaseProfile::StoreValue(vehicle->ID, MainVehicleKey);
    if (auto* sensor = GarageSensor.get()) sensor->SpawnNewVehicle(vehicle->VehiclePrefab);
}

// ---------------------------------------------------------------- GarageSensor

void GarageSensor::Awake() {
    // The last one made is the one asked.
    if (GarageSensor* before = instance.Registered(); before && before != this) instance.Unregister(before);
    instance.Register(this);
    slowUpdateProc.emplace([this] { SlowUpdate(); }, SlowUpdatePeriod);
}

void GarageSensor::OnEnable() {
    // Picks up a vehicle chosen while the sensor was disabled: no request is made then, but
    // newVehicle stays set.
    if (newVehicle) SpawnNewVehicle(newVehicle);
}

void GarageSensor::SlowUpdate() {
    if (spawnRequest) SpawnNewVehicle(newVehicle);
    // Cleared after the attempt, not before, or the check would miss an obstacle reported since
    // the last update. One that is still inside sets the flag again through OnTriggerStay.
    garageOccupied = false;
}

void GarageSensor::SpawnNewVehicle(const engine::Template* newVehiclePrefab) {
    newVehicle = newVehiclePrefab;
    auto* respawner = Respawner();
    if (!respawner) return;
    if (CheckSpawnAvaible()) {
        // The last argument is true for a vehicle that spawns at once and false for one that
        // waited as a request, so spawnRequest may be cleared only after this call.
        respawner->SetNewObject(newVehicle, -1, !spawnRequest);
        newVehicle = nullptr;
        spawnRequest = false;
        return;
    }
    // No room yet: the respawner learns the new template now, and the spawn itself is left to
    // SlowUpdate.
    respawner->SetObjectPrefab(newVehicle);
    if (isActiveAndEnabled()) spawnRequest = true;
}

// More than a question: when it gets past the early refusals, it sends the parked vehicles back to
// their pools. The refusals come first, so nothing is removed while the player sits in the current
// vehicle, while that vehicle is away from the garage or while something else stands inside.
bool GarageSensor::CheckSpawnAvaible() {
    auto* respawner = Respawner();
    engine::GameObject* current = respawner ? respawner->GetControlledObject() : nullptr;
    if (current && PlayerInside(current)) return false;
    if (current) {
        auto* vehicle = current->GetComponent<DrivableVehicle>();
        VehicleSource* source = vehicle ? vehicle->GetVehicleSource() : current->GetComponentInChildren<VehicleSource>();
        const bool inGarage = std::any_of(enteredVehicles.begin(), enteredVehicles.end(),
                                          [source](const engine::Ptr<VehicleSource>& v) { return v.get() == source; });
        if (!inGarage) return false;
    }
    if (garageOccupied) return false;
    toRemove.clear();
    auto* pools = PoolManager::Registered();
    // Walks a copy, because ReturnToPool runs the event added in OnTriggerEnter, which calls
    // Forget and erases from enteredVehicles during the loop.
    for (auto& entered : std::vector<engine::Ptr<VehicleSource>>(enteredVehicles)) {
        VehicleSource* source = entered.get();
        DrivableVehicle* vehicle = source ? source->RootVehicle() : nullptr;
        engine::GameObject* root = vehicle ? vehicle->gameObject() : nullptr;
        if (!root) {
            toRemove.push_back(entered);
            continue;
        }
        // The vehicle the player sits in stays listed, which makes the result false. With three
        // vehicles inside and him in one, two go back and the spawn still waits.
        if (PlayerInside(root)) continue;
        if (pools && pools->ReturnToPool(root)) toRemove.push_back(entered);
    }
    for (auto& gone : toRemove)
        enteredVehicles.erase(std::remove(enteredVehicles.begin(), enteredVehicles.end(), gone), enteredVehicles.end());
    toRemove.clear();
    enteredVehicles.erase(std::remove_if(enteredVehicles.begin(), enteredVehicles.end(),
                                         [](const engine::Ptr<VehicleSource>& v) { return !v; }),
                          enteredVehicles.end());
    // A vehicle the pool did not take back is still listed and blocks the spawn too.
    return enteredVehicles.empty();
}

void GarageSensor::Forget(const VehicleSource* source) {
    // Entries whose vehicle source no longer exists are dropped along the way.
    enteredVehicles.erase(std::remove_if(enteredVehicles.begin(), enteredVehicles.end(),
                                         [source](const engine::Ptr<VehicleSource>& v) { return !v || v.get() == source; }),
                          enteredVehicles.end());
}

void GarageSensor::OnTriggerEnter(engine::Collider* other) {
    VehicleSource* source = SourceOf(other);
    if (!source) return;
    // Several colliders of one car lead to the same source, so the car is listed once.
    for (auto& v : enteredVehicles)
        if (v.get() == source) return;
    enteredVehicles.emplace_back(source);
    // A vehicle leaves no exit event when its pool takes it back: its entry goes with it, so the
    // copy's next use (a traffic car, say) is never taken for a vehicle parked here.
    DrivableVehicle* vehicle = source->RootVehicle();
    if (auto* pools = PoolManager::Registered(); pools && vehicle && pools->IsInUse(vehicle->gameObject())) {
        // Both pointers are weak, since the sensor or the source may be gone by the time the
        // vehicle returns to its pool.
        engine::Ptr<GarageSensor> self(this);
        engine::Ptr<VehicleSource> gone(source);
        pools->AddBeforeReturnEvent(vehicle->gameObject(), PoolManager::PoolEvent([self, gone](engine::GameObject*) {
            if (auto* sensor = self.get()) sensor->Forget(gone.get());
        }));
    }
}

void GarageSensor::OnTriggerExit(engine::Collider* other) {
    if (VehicleSource* source = SourceOf(other)) Forget(source);
}

void GarageSensor::OnTriggerStay(engine::Collider* other) {
    // Only colliders that belong to no vehicle count here; vehicles are tracked by the list
    // instead.
    if (!SourceOf(other)) garageOccupied = true;
}

}  // namespace Vehicles
}  // namespace Game
