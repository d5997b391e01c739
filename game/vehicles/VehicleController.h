#pragma once
// The player's driving brain while the player drives a vehicle: a pooled controller taken on
// Drive and returned when the player gets out. It reads the named virtual axes, turns them into
// forces, wheel torques and sounds, chooses the control panel and the camera mode, and handles
// drowning. VehicleController is the common base; CarController drives cars.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/StatsList.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace Damage {
class Combatant;
}
namespace Vehicles {

class CarSpecific;
class VehicleSpecific;
class VehicleSound;
class VehicleStatus;

class VehicleController : public engine::Behaviour {
public:
    Modes::Type CameraModeType = Modes::Type::ThirdPersonVehicle;
    std::string ConfigName = "Default";
    Game::VehicleType VehicleType = Game::VehicleType::Car;
    engine::Ptr<engine::AudioSource> EngineAudioSource;
    engine::Ptr<engine::AudioSource> BrakeAudioSource;

    engine::Ptr<Damage::Combatant> player;
    bool IsInitialized = false;
    engine::Ptr<engine::Rigidbody> MainRigidbody;
    engine::Ptr<Vehicles::DrivableVehicle> DrivableVehicle;
    engine::Vector3 primordialCenterOfMass{0};
    engine::Ptr<Vehicles::VehicleSpecific> VehicleSpecific;

    bool EngineEnabled() const { return engineEnabled; }
    // The one rule for the engine: it may run only while the vehicle neither burns nor lies deep
    // in water. While the rule fails the engine is off; it is switched on again only on the step
    // the rule holds once more, so an engine switched off for another reason stays off. Applied
    // each physics step, when the controller is taken (also for a burning vehicle) and when the
    // vehicle catches fire or is repaired.
    virtual bool EngineMayRun() const;
    void ApplyEngineRule();
    // The vehicle's water sensor reports water and the vehicle is deep in it.
    bool VehicleDeepInWater() const;

    // ---- virtual operations, in slot order
    virtual Game::VehicleType GetVehicleType() const { return VehicleType; }
    virtual void Init(Vehicles::DrivableVehicle* vehicle);
    // The cabin's get-in animation (the vehicle entry calls it).
    virtual void Animate(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
    void DeInit() { DeInit(std::function<void()>{}); }
    virtual void DeInit(std::function<void()> callbackAfterDeInit);
    virtual void StopVehicle(bool inMoment) { (void)inMoment; }
    virtual void Particles(const engine::Collision& collision) { (void)collision; }
    virtual void EnableEngine() { engineEnabled = true; }
    virtual void DisableEngine() { engineEnabled = false; }
    virtual bool EnabledToExit() { return true; }
    virtual void DropFrom() {}
    virtual void Drowning() { DisableEngine(); }
    virtual void SetCameraFollowTarget(Vehicles::DrivableVehicle* vehicle);
    // Sparks and the "Hit" sound where the vehicle was struck.
    virtual void OnHit(const engine::Vector3& point);

    // The driving player's stat (1 without a player); for the kinds' files, which do not see the
    // player's type.
    float DriverStat(StatsList stat) const;

protected:
    void FixedUpdate() override;
    // The base physics step (stats regeneration, drowning); kinds call it first in theirs.
    void BaseFixedStep();
    // The driver's stamina regenerates in this step (a pedalling cyclist's does not).
    virtual bool RegeneratesStamina() const { return true; }

    bool engineEnabled = true;
    // The engine rule held on the previous step.
    bool engineMayRunBefore = true;
};

class CarController : public VehicleController {
public:
    // Scratch sparks template.
    const engine::Template* ScratchParticles = nullptr;
    float speed = 0;  // km/h, signed
    std::shared_ptr<engine::PhysicMaterial> minFrictionMaterial;
    std::shared_ptr<engine::PhysicMaterial> standartFrictionMaterial;

    void Init(Vehicles::DrivableVehicle* vehicle) override;
    void Animate(Vehicles::DrivableVehicle* vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void StopVehicle(bool inMoment) override;
    void Particles(const engine::Collision& collision) override;
    void Drowning() override;
    bool EnabledToExit() override;
    virtual void ProceedEnginePitchSound(float throttle);
    virtual void ShiftGears(float throttle);
    virtual void BrakeEffect();

    float CalcMaxSpeed(bool isReverse) const;
    float CalcSpeedKmh() const;
    void ProceedEngineSound(int id);

    // State of one drive, for the HUD and the checks.
    int CurrentGear() const { return currGear; }
    float SpeedToNextGear() const { return speedToNextGear; }
    float GearEffect() const { return gearEffect; }
    float ShiftGearTimeOut() const { return shiftGearTimeOut; }
    bool IsBraking() const { return isBraking; }
    bool Inited() const { return inited; }
    const std::vector<engine::Ptr<engine::WheelCollider>>& AllWheels() const { return wheels; }
    const std::vector<engine::Ptr<engine::WheelCollider>>& SteerWheels() const { return steerWheels; }
    bool AllWheelsGrounded() const;

    // For tables over speeds and throttles: sets the speed and gear state directly.
    void SetDriveStateForCheck(float speedKmh, int gear, float gearTimer, float averageSpeedKmh, bool braking) {
        speed = speedKmh;
        currGear = gear;
        shiftGearTimer = gearTimer;
        averageSpeed = averageSpeedKmh;
        isBraking = braking;
    }
    void SetReducePitchForCheck(bool on) { reducePitch = on; }
    bool ReducePitch() const { return reducePitch; }
    void SetSpeedToNextGearForCheck(float s) { speedToNextGear = s; }

protected:
    void Update() override;
    void FixedUpdate() override;

    engine::Ptr<CarSpecific> carSpecific;
    engine::Ptr<VehicleStatus> vehicleStatus;
    std::vector<engine::Ptr<engine::WheelCollider>> wheels;
    std::vector<engine::Ptr<engine::WheelCollider>> steerWheels;
    float hitTimer = 1;
    std::function<void()> deInitAction;
    engine::Ptr<VehicleSound> vehicleSound;
    // The engine clips and gear-shift click of this drive (the cabin's replace the sound set's).
    std::vector<engine::AudioClipPtr> engineSounds;
    engine::AudioClipPtr gearShiftSound;
    int currGear = 0;
    float speedToNextGear = 0;
    float gearEffect = 0;
    float shiftGearTimer = 0;
    float shiftGearTimeOut = 0.9f;
    float averageSpeed = 0;
    bool reducePitch = false;
    bool isBraking = false;
    bool inited = false;

private:
    engine::Coroutine DeferredDeInit(float delay, std::function<void()> callback);
};

}  // namespace Vehicles
}  // namespace Game
