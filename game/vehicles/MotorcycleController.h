#pragma once
// The motorcycle's driving brain, a kind of the car's: the front wheel steers and turns the
// handlebar, the rear one drives through the car's gearbox, the body leans into turns late in the
// frame (its rotation about Z is frozen for the physics), and a hard hit or a landing on no
// wheel throws the rider off into a ragdoll.
//
// Each frame: input, stamina regeneration, drive, gears, engine pitch, braking, brake light and
// sound; the upright lean late in the frame. Its physics step only applies the lean torque: the
// car's and the base physics steps do not run for it.

#include "game/vehicles/TwoWheelParts.h"
#include "game/vehicles/VehicleController.h"

namespace Game {
namespace Vehicles {

class MotorcycleSpecific;

class MotorcycleController : public CarController {
public:
    static constexpr float DropSpeed = 15;

    engine::Ptr<engine::WheelCollider> FrontWheelCollider;
    engine::Ptr<engine::WheelCollider> RearWheelCollider;
    float EngineTorque = 1500;
    float MaxEngineRPM = 6000;
    float MinEngineRPM = 1000;
    float SteerAngle = 40;
    float maxSpeed = 180;
    float Brake = 2500;
    float MotorInput = 0;
    float steerInput = 0;
    float leanInput = 0;
    bool crashed = false;
    bool reversing = false;
    engine::Ptr<Vehicles::DrivableVehicle> mainDrivableVehicle;
    engine::Ptr<engine::Transform> helm;
    engine::Vector3 helmStartRotation{0};
    engine::Ptr<MotorcycleSpecific> motorcycleSpecific;
    float helmAngleMultiplier = 1;
    float leanAngle = 0;
    engine::Ptr<SimpleWheelController> FrontWheelController;
    engine::Ptr<SimpleWheelController> RearWheelController;

    Game::VehicleType GetVehicleType() const override { return Game::VehicleType::Motorbike; }
    void Init(Vehicles::DrivableVehicle* vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void DropFrom() override;
    // The vehicle's collision step: a hit of this normal speed, or any hit with both wheels in
    // the air, throws the rider off.
    void DropFromSpeed(float relativeSpeed);

    bool AnyWheelGrounded() const;

protected:
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void ReadInput();
    void Drive();
    void Braking();
    void ResetWheelRadii();
    float LocalForwardVelocity() const;
    // The cabin's rider model hands its hand and foot bones over to the rider's own.
    engine::Coroutine LinkRider(float delay);
};

}  // namespace Vehicles
}  // namespace Game
