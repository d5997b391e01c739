#include "game/vehicles/GarageManager.h"

#include "game/core/BaseProfile.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"

namespace Game {
namespace Vehicles {

void GarageManager::SetVehicle(Items::GameItemVehicle* vehicle) {
    if (!vehicle || !vehicle->VehiclePrefab || vehicle->VehiclePrefab == mainPrefab) return;
    BaseProfile::StoreValue(vehicle->ID, MainVehicleKey);
    mainPrefab = vehicle->VehiclePrefab;
    Spawn();
}

void GarageManager::ResetVehicle() {
    const int id = BaseProfile::ResolveValue<int>(MainVehicleKey, 0);
    auto* items = Items::ItemsManager::Instance();
    auto* vehicle = items ? dynamic_cast<Items::GameItemVehicle*>(items->GetItem(id)) : nullptr;
    if (!vehicle || !vehicle->VehiclePrefab) return;
    mainPrefab = vehicle->VehiclePrefab;
    Spawn();
}

void GarageManager::Spawn() {
    PoolManager* pools = PoolManager::Instance();
    if (!pools || !mainPrefab) return;
    if (engine::GameObject* old = current.get()) {
        // A vehicle the player sits in is his to keep.
        engine::Transform* body = PlayerBody::Transform();
        if (!(body && body->IsChildOf(old->transform()))) pools->ReturnToPool(old);
    }
    engine::Transform* point = GaragePoint ? GaragePoint.get() : transform();
    current = pools->GetFromPool(*mainPrefab, point->position(), point->rotation());
}

}  // namespace Vehicles
}  // namespace Game
