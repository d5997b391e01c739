#pragma once
// The tank's drive and gun. TankController drives the two wheel sets with torque of opposite
// steer sign (so steering alone pivots the tank), adds a turning push while the tank stands on
// its third wheels, brakes, scrolls the tracks, turns the gears and track bones, and plays the
// exhaust and wheel effects. TankGunController turns the turret body (its own rigid body on a
// limited hinge) by torque toward the camera's aim point, lifts the barrel within its limits and
// fires the cannon, whose kick pushes the turret back.
//
// Speeds here are |velocity| x 3: every tank speed limit is on that scale.
//
// Effects: taken from their pools when the drive starts or the engine is enabled, returned when
// the engine is disabled or the drive ends, and then forgotten, so a returned effect is never
// played (or returned) again by this tank.

#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/base/Math.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/vehicles/VehicleController.h"

namespace engine {
class ParticleSystem;
}

namespace Game {
namespace Weapons {
class RangeWeaponProjectile;
class Weapon;
}  // namespace Weapons
namespace Vehicles {

class TankController : public VehicleController {
public:
    TankController() { VehicleType = Game::VehicleType::Tank; }

    float TrackOffset = 0;
    float TrackScrollSpeedMultipler = 1;
    engine::AnimationCurve EngineTorqueCurve = engine::AnimationCurve::Constant(0, 100, 1);
    float EngineTorque = 250;
    float BrakeTorque = 250;
    float MinEngineRPM = 1000;
    float MaxEngineRPM = 5000;
    float MaxSpeed = 80;
    float SteerTorque = 3;
    engine::Ptr<engine::AudioSource> EngineRunningAudioSource;
    engine::AudioClipPtr EngineRunningAudioClip;
    const engine::Template* WheelSlipPrefab = nullptr;
    const engine::Template* NormalExhaustGas = nullptr;
    const engine::Template* HeavyExhaustGas = nullptr;

    Game::VehicleType GetVehicleType() const override { return Game::VehicleType::Tank; }
    void Init(Vehicles::DrivableVehicle* vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void Drowning() override;
    void EnableEngine() override;
    void DisableEngine() override;

    // The rules of one step, for tables over speeds and inputs.
    struct WheelState {
        bool grounded = false;
        float rpm = 0;
    };
    // Motor torque of one wheel of the side with this steer sign.
    float MotorTorqueFor(const WheelState& wheel, float sign) const;
    // Brake torque of every wheel, from the first wheel's rpm.
    float BrakeTorqueFor(float firstWheelRpm) const;
    void SetInputForCheck(float motor, float steer, float speedValue, bool isReversing) {
        motorInput = motor;
        steerInput = steer;
        speed = speedValue;
        reversing = isReversing;
    }

    float Speed() const { return speed; }
    float EngineRPM() const { return engineRPM; }
    bool Reversing() const { return reversing; }
    float SteerInput() const { return steerInput; }
    float CurrentVolume() const { return currentVolume; }
    const std::vector<engine::Ptr<engine::ParticleSystem>>& WheelParticles() const { return wheelParticles; }
    engine::ParticleSystem* NormalExhaust() const { return initedNormalExhaustGas.get(); }
    engine::ParticleSystem* HeavyExhaust() const { return initedHeavyExhaustGas.get(); }
    float RotationValueLeft(std::size_t wheel) const { return wheel < rotationValueLeft.size() ? rotationValueLeft[wheel] : 0; }

protected:
    void FixedUpdate() override;
    void Update() override;

private:
    DrivableTank* Tank() const;
    void AnimateGears();
    void ApplyingMotorTorque(const std::vector<engine::Ptr<engine::WheelCollider>>& wheels, float sign);
    void ApplyingBrakeTorque();
    void Effects();
    void EngineSound();
    void TakeEffects();
    void ReturnEffects();
    void BrakeAll(float torque);
    void TrackAnimation();

    bool reversing = false;
    std::vector<engine::Ptr<engine::WheelCollider>> allWheelColliders;
    std::vector<float> rotationValueLeft;
    std::vector<float> rotationValueRight;
    float speed = 0;
    float acceleration = 0;
    engine::Vector3 lastVelocity{0};
    float engineRPM = 0;
    float motorInput = 0;
    float steerInput = 0;
    float currentVolume = 1;
    std::vector<engine::Ptr<engine::ParticleSystem>> wheelParticles;
    engine::Ptr<engine::ParticleSystem> initedNormalExhaustGas;
    engine::Ptr<engine::ParticleSystem> initedHeavyExhaustGas;
    bool inited = false;
};

class TankGunController : public engine::Behaviour {
public:
    const engine::Template* LauncherPrefab = nullptr;
    float MainGunSlerpSpeed = 5;
    float MaximumAngularVelocity = 1;
    float MaximumRotaitonLimit = 160;
    float FirekickForce = 500;
    int RotationTorque = 100;
    float MinElevationLimit = 10;
    float MaxElevationLimit = 25;
    bool UseLimitsForRotation = true;

    void Init(DrivableTank* tank, Damage::HitEntity* driver);
    void DeInit();

    Weapons::RangeWeaponProjectile* Cannon() const { return tankWeapon.get(); }
    float InputSteer() const { return inputSteer; }
    // The barrel's local X angle (degrees in [0, 360)) held within the limits: [-Min, Min] when
    // it reads between 0 and 180, [-Max, Max] of (angle - 360) when between 180 and 360.
    static float ClampElevation(float localX, float minLimit, float maxLimit);

protected:
    void Update() override;
    void FixedUpdate() override;

private:
    void MoveBarrel(const engine::Vector3& point);
    void WeaponAttackEvent(Weapons::Weapon* weapon);
    bool EngineRuns() const;

    engine::Ptr<TankController> currTankController;
    engine::Ptr<engine::Transform> Tower;
    engine::Ptr<engine::Transform> MainGun;
    engine::Ptr<engine::Transform> MainGunOut;
    engine::Ptr<Weapons::RangeWeaponProjectile> tankWeapon;
    engine::Ptr<engine::Rigidbody> rigidBody;
    engine::Ptr<engine::HingeJoint> joint;
    engine::Ptr<Damage::HitEntity> driver;
    float inputSteer = 0;
};

}  // namespace Vehicles
}  // namespace Game
