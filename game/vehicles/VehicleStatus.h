#pragma once
// A vehicle's health: VehicleStatus, a hit entity on a child of the vehicle.
//
// Built so far: the driver query that bodies hit by a car use to find the culprit. Smoke, fire
// and wrecks come with the vehicles.

#include "engine/scene/SceneAll.h"
#include "game/damage/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace Vehicles {

class VehicleStatus : public Damage::HitEntity {
public:
    // The vehicle's current driver; null without a vehicle or a driver.
    Damage::HitEntity* GetVehicleDriver() const {
        auto* vehicle = rootDrivableVehicle.get();
        return vehicle ? vehicle->CurrentDriver.get() : nullptr;
    }

protected:
    // The vehicle is found in the parents when first enabled.
    void OnEnable() override {
        if (!rootDrivableVehicle) rootDrivableVehicle = GetComponentInParent<DrivableVehicle>();
    }

private:
    engine::Ptr<DrivableVehicle> rootDrivableVehicle;
};

}  // namespace Vehicles
}  // namespace Game
