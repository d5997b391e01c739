#pragma once
// A vehicle's health: VehicleStatus, a hit entity on a child of the vehicle, and the driver query
// that bodies hit by a car use to find the culprit.
//
// Built so far: the hit-entity part (initialisation, its collider as the main collider, the
// driver, the armour flag, the faction the driver lends it) and the camera-collision markers'
// switch. Smoke, fire and wrecks come with vehicle health.

#include "engine/scene/SceneAll.h"
#include "game/damage/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"

namespace Game {
namespace Vehicles {

class VehicleStatus : public Damage::HitEntity {
public:
    // Drivers inside are out of reach of every hit but the instant one.
    bool IsArmored = false;

    // The vehicle's current driver; null without a vehicle or a driver.
    Damage::HitEntity* GetVehicleDriver() const {
        auto* vehicle = rootDrivableVehicle.get();
        return vehicle ? vehicle->CurrentDriver.get() : nullptr;
    }
    DrivableVehicle* GetVehicle() const { return rootDrivableVehicle.get(); }

    // The hit-entity initialisation; with setUpHealth at full health; its own collider becomes the
    // main collider when none is set.
    void Initialization(bool setUpHealth) override {
        Damage::HitEntity::Initialization(setUpHealth);
        if (setUpHealth) Health.Set(Health.Max);
        if (!MainCollider) MainCollider = GetComponent<engine::Collider>();
    }

    // The camera's collision ignores the vehicle while the player drives it; the markers come
    // with camera collision, so only the switch is kept.
    void SetCameraIgnoreCollision() { cameraIgnoresCollision = true; }
    void RemoveCameraIgnoreCollision() { cameraIgnoresCollision = false; }
    bool CameraIgnoresCollision() const { return cameraIgnoresCollision; }

protected:
    // The vehicle is found in the parents when first enabled.
    void OnEnable() override {
        if (!rootDrivableVehicle) rootDrivableVehicle = GetComponentInParent<DrivableVehicle>();
    }

private:
    engine::Ptr<DrivableVehicle> rootDrivableVehicle;
    bool cameraIgnoresCollision = false;
};

}  // namespace Vehicles
}  // namespace Game
