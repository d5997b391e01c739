#pragma once
// A vehicle's health: VehicleStatus, a hit entity on a child of the vehicle, and the driver query
// that bodies hit by a car use to find the culprit.
//
// Built so far: the hit-entity part (initialisation, its collider as the main collider, the
// driver, the armour flag, the faction the driver lends it) and the camera-collision markers.
// Smoke, fire and wrecks come with vehicle health.

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraCollision.h"
#include "game/core/PoolManager.h"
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

    // Colliders of the vehicle's other parts.
    std::vector<engine::Ptr<engine::Collider>> AdditionalColliders;

    // The camera passes through the vehicle while the player drives it: a camera-ignore marker on
    // this object and on each additional collider's, gone again when the vehicle goes back to
    // its pool.
    void SetCameraIgnoreCollision() {
        auto mark = [this](engine::GameObject* go) {
            if (go) ignoreCollisionsInstance.emplace_back(go->AddComponent<IgnoreCollision>());
        };
        mark(gameObject());
        for (auto& c : AdditionalColliders)
            if (engine::Collider* collider = c.get()) mark(collider->gameObject());
        if (auto* vehicle = rootDrivableVehicle.get())
            if (auto* pools = PoolManager::Registered()) {
                engine::Ptr<VehicleStatus> self(this);
                pools->AddBeforeReturnEvent(vehicle->gameObject(), PoolManager::PoolEvent([self](engine::GameObject*) {
                    if (auto* status = self.get()) status->RemoveCameraIgnoreCollision();
                }));
            }
    }
    void RemoveCameraIgnoreCollision() {
        for (auto& marker : ignoreCollisionsInstance)
            if (IgnoreCollision* m = marker.get()) engine::Destroy(m);
        ignoreCollisionsInstance.clear();
    }
    bool CameraIgnoresCollision() const { return !ignoreCollisionsInstance.empty(); }

protected:
    // The vehicle is found in the parents when first enabled.
    void OnEnable() override {
        if (!rootDrivableVehicle) rootDrivableVehicle = GetComponentInParent<DrivableVehicle>();
    }

private:
    engine::Ptr<DrivableVehicle> rootDrivableVehicle;
    std::vector<engine::Ptr<IgnoreCollision>> ignoreCollisionsInstance;
};

}  // namespace Vehicles
}  // namespace Game
