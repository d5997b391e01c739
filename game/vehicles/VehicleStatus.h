#pragma once
// A vehicle's health: VehicleStatus, a hit entity on a child of every vehicle. Damage turns into
// smoke stages; a badly damaged vehicle catches fire and burns down; on death it throws out the
// driver, leaves a wreck (DestroyedCar) with an explosion and goes back to its pool. It also
// keeps the camera from colliding with the vehicle the player drives.
//
// Each take of the vehicle from its pool registers its reset (alive, not burning, full health,
// in the registry, no smoke), so a vehicle that burned burns again the next time it is used.

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"
#include "game/camera_input/CameraCollision.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"

namespace engine {
class ParticleSystem;
}

namespace Game {
namespace Vehicles {

class VehicleStatus : public Damage::HitEntity {
public:
    enum class SmokeState : int { None = 0, Low = 1, Medium = 2, Critical = 3 };
    struct Smoke {
        VehicleStatus::SmokeState SmokeState = VehicleStatus::SmokeState::None;
        const engine::Template* SmokeParticle = nullptr;
    };
    struct SmokeRate {
        float Threshold;
        SmokeState State;
    };
    // Walked in this order; the first threshold the share is strictly above gives the state.
    static constexpr SmokeRate SmokeRates[] = {
        {0.7f, SmokeState::None}, {0.5f, SmokeState::Low}, {0.2f, SmokeState::Medium}, {0.0f, SmokeState::Critical}};
    static constexpr float BurnDamage = 10;
    static constexpr float BurnPeriod = 1;
    static constexpr float WreckLift = 250000;
    static constexpr float WreckSpin = 250000;
    static constexpr float PlayerThrowForce = 10;

    // Drivers inside are out of reach of every hit but the instant one.
    bool IsArmored = false;
    // A robot's car holds the robot's own health: hits on the car lower the robot's, and the car
    // reads the robot's from the change on, before each hit and after one its seat passed to the
    // robot. OwnHealth gives the car a separate one again (full).
    void ShareHealth(Damage::HitEntity* owner);
    void OwnHealth();
    Damage::HitEntity* HealthOwner() const { return healthOwner.get(); }
    // Colliders of the vehicle's other parts.
    std::vector<engine::Ptr<engine::Collider>> AdditionalColliders;
    // The wreck template and its offset from the vehicle, the explosion template, the wreck's
    // lifetime in seconds.
    const engine::Template* DestroyReplace = nullptr;
    engine::Vector3 DestroyOffset{0};
    const engine::Template* Explosion = nullptr;
    float ReplacementDestroyTime = 5;
    // Where the smoke hangs, and the smoke of each stage.
    engine::Ptr<engine::Transform> SmokePoint;
    std::vector<Smoke> CarSmokes;

    // The vehicle's current driver; null without a vehicle or a driver.
    Damage::HitEntity* GetVehicleDriver() const {
        auto* vehicle = rootDrivableVehicle.get();
        return vehicle ? vehicle->CurrentDriver.get() : nullptr;
    }
    DrivableVehicle* GetVehicle() const { return rootDrivableVehicle.get(); }

    // Current health over maximum, rounded to one decimal place (halves to even).
    float HealthProcent() const;
    SmokeState CurrentSmokeState() const { return currentSmokeState; }
    engine::GameObject* CurrentSmoke() const { return currentSmoke.get(); }
    engine::GameObject* DestroyedObject() const { return destroyedObject.get(); }
    bool Burned() const { return burned; }
    // The state for a health share; a share at or below 0 keeps the current state.
    SmokeState CalculateSmokeState(float share) const;
    const Smoke* GetCurrentSmoke(SmokeState state) const;
    void UpdateSmokeState();
    // Sets the vehicle on fire once: the engine stops, and 10 damage a second burn it down.
    void IgniteCar();
    void Repair(float amount);
    // The faction relations take a hit on a driven vehicle as an attack on its driver.
    void WorsenRelations();
    void OnDieAction(bool notDie);
    void DeInitOnExplosion();

    void Initialization(bool setUpHealth) override;
    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void SpecifficEffect(const engine::Vector3& hitPos) override;
    void OnDie() override { OnDieAction(false); }

    // The camera passes through the vehicle while the player drives it: a camera-ignore marker on
    // this object and on each additional collider's, gone again when the vehicle goes back to
    // its pool.
    void SetCameraIgnoreCollision();
    void RemoveCameraIgnoreCollision();
    bool CameraIgnoresCollision() const { return !ignoreCollisionsInstance.empty(); }

protected:
    void Start() override { Initialization(false); }
    void OnEnable() override;

private:
    engine::Coroutine BurnSequence();
    // Alive, not burning, full health, registered and without smoke: the vehicle is as new when it
    // leaves its pool again.
    void ResetOnReturn();
    void RegisterReset();
    // The shared health's current and maximum values, when the health is shared.
    void PullSharedHealth();

    engine::Ptr<DrivableVehicle> rootDrivableVehicle;
    engine::Ptr<engine::GameObject> rootObject;
    SmokeState currentSmokeState = SmokeState::None;
    engine::Ptr<engine::GameObject> destroyedObject;
    engine::Ptr<engine::GameObject> currentSmoke;
    std::vector<engine::Ptr<engine::ParticleSystem>> currentSmokeParticleSystems;
    bool burned = false;
    engine::CoroutineHandle burnRoutine;
    bool resetRegistered = false;
    std::vector<engine::Ptr<IgnoreCollision>> ignoreCollisionsInstance;
    engine::Ptr<Damage::HitEntity> healthOwner;
    float ownMaxHealth = 0;  // the car's maximum while it holds another's health
};

// The wreck a destroyed vehicle leaves: its wheels fly off and come back when it goes back to
// its pool.
class DestroyedCar : public engine::Behaviour {
public:
    struct StartedTransform {
        engine::Ptr<engine::Transform> Object;
        engine::Vector3 LocalPosition{0};
        engine::Quaternion LocalRotation{1, 0, 0, 0};
    };
    std::vector<engine::Ptr<engine::Rigidbody>> LeftWheels;
    std::vector<engine::Ptr<engine::Rigidbody>> RightWheels;
    float WheelPushStrength = 10;
    std::vector<StartedTransform> startedTranforms;

    // Records the wheels' starting poses on first use, then unparents them and pushes them off.
    void Init();
    // After `delay` seconds the wheels go back in place and the wreck back to its pool.
    void DeInitWithDelay(float delay);

private:
    engine::Coroutine ReturnWithDelay(float delay);
    bool recorded = false;
};

}  // namespace Vehicles
}  // namespace Game
