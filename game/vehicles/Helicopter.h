#pragma once
// The helicopter's flight and guns. HelicopterController turns the controls into lift, tilt, side
// forces and heading; it is initialised 5 s after the player sits down, and the rotor spins up
// only then (10 s more before it can lift). HelicopterGunController fires a minigun and rockets at
// the camera's aim point, only in the air. PlaneBlades spins the propellers of decorative aircraft.
//
// Deferred work is a timed sequence on its owner: the controller's initialisation and camera
// set-up stop with the controller (its de-initialisation stops them, and so does its return to
// the pool); the tilt of a helicopter left in the air runs on the helicopter and stops when the
// helicopter is switched off or pooled, or someone flies it again.

#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/vehicles/VehicleController.h"

namespace engine {
class Image;
}

namespace Game {
namespace Weapons {
class RangedWeapon;
class RangeWeaponProjectile;
class Weapon;
}  // namespace Weapons
namespace Vehicles {

class HelicopterSpecific;

class HelicopterController : public VehicleController {
public:
    HelicopterController() { VehicleType = Game::VehicleType::Copter; }

    engine::LayerMask GroundLayerMask{engine::AllLayers};
    float TiltAngleSpeed = 1;
    float MaxTiltAngle = 30;
    float VerticalMovementVelocity = 0.2f;
    float MaxVerticalVelocity = 20;
    int VerticalMovementBrakeForce = 6;
    float SideMovementForce = 0.5f;
    float MaximumSideForce = 25;
    float TorqueForce = 200000;
    float MaxBladesRotateSpeed = 20;
    float AvaibleToFlyBladesRotateSpeed = 10;
    float RigidbodyAngularDrag = 2;
    engine::AudioClipPtr OpenCabineSound;
    // Seconds from Init to the controller taking over (and to the camera following).
    static constexpr float InitDelay = 5;
    static constexpr float EvacuationDelay = 2.7f;
    static constexpr float CeilingAltitude = 200;

    Game::VehicleType GetVehicleType() const override { return Game::VehicleType::Copter; }
    void Init(Vehicles::DrivableVehicle* vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void StopVehicle(bool inMoment) override;
    void SetCameraFollowTarget(Vehicles::DrivableVehicle* vehicle) override;

    bool IsGrounded() const { return isGrounded; }
    bool AvaibleToFly() const { return avaibleToFly; }
    float VerticalForce() const { return verticalForce; }
    float XTiltAngle() const { return xTiltAngle; }
    float ZTiltAngle() const { return zTiltAngle; }

protected:
    void FixedUpdate() override;

private:
    void OpenCabine(bool getIn);
    DrivableHelicopter* Helicopter() const;
    engine::Coroutine InitAfterDelay();
    engine::Coroutine CameraAfterDelay(engine::Ptr<Vehicles::DrivableVehicle> vehicle);
    engine::Coroutine DeInitAfterDelay(float delay, std::function<void()> callback);

    bool isGrounded = true;
    bool avaibleToFly = false;
    engine::Ptr<DrivableHelicopter> currentHelicopter;
    float verticalMovementInput = 0;
    float xAccelerationInput = 0;
    float zAccelerationInput = 0;
    engine::Ptr<engine::Transform> cameraTransform;
    float verticalForce = 0;
    float xTiltAngle = 0;
    float zTiltAngle = 0;
    float zForce = 0;
    float xForce = 0;
    std::function<void()> deInitAction;
    engine::CoroutineHandle initRoutine;
    engine::CoroutineHandle cameraRoutine;
};

class HelicopterGunController : public engine::Behaviour {
public:
    const engine::Template* MinigunPrefab = nullptr;
    const engine::Template* LauncherPrefab = nullptr;

    void Init(DrivableHelicopter* helicopter, Damage::HitEntity* driver);
    void DeInit();

    Weapons::RangedWeapon* Minigun() const { return minigunInstance.get(); }
    Weapons::RangeWeaponProjectile* Launcher() const { return launcherInstance.get(); }
    int CurrentLauncherPointIndex() const { return currentLauncherPointIndex; }

    // The shot direction from the camera ray, held inside the helicopter's frame: X to +-xMax, Y
    // to +-yMax, Z made positive (helicopter space, before normalising).
    static engine::Vector3 ClampToHelicopter(const engine::Transform& helicopter, const engine::Vector3& direction,
                                             float xMax, float yMax);

protected:
    void FixedUpdate() override;

private:
    void ShootFromWeapon(Weapons::RangedWeapon* weapon, float xMax, float yMax);
    void InflictDamageEvent(Weapons::Weapon* weapon, Damage::HitEntity* owner, Damage::HitEntity* victim,
                            const engine::Vector3& hitPos, const engine::Vector3& hitVector, float reduction);
    void OverallWeaponAttackEvent(Weapons::Weapon* weapon);
    void LauncherAttackEvent(Weapons::Weapon* weapon);

    std::vector<engine::Ptr<engine::Transform>> launcherPoints;
    int currentLauncherPointIndex = 0;
    engine::Ptr<Weapons::RangedWeapon> minigunInstance;
    engine::Ptr<Weapons::RangeWeaponProjectile> launcherInstance;
    engine::Ptr<DrivableHelicopter> currentHelicopter;
    engine::Ptr<HelicopterController> helicopterController;
    engine::Ptr<VehicleStatus> vehStatus;
    engine::Ptr<Damage::HitEntity> driver;
    engine::Ptr<engine::AudioSource> audioSource;
};

// Decorative propellers: each physics step every blade turns about its own X axis.
class PlaneBlades : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::Transform>> Blades;
    float BladesRotateSpeed = 20;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ptr<engine::AudioSource> bladesAudioSource;
};

}  // namespace Vehicles
}  // namespace Game
