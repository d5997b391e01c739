#pragma once
// The pedal bicycle's driving brain: the front wheel steers, the rear one is pedalled at the
// rider's stamina, the body leans into turns and stands upright late in the frame (its rotation
// about Z is frozen for the physics). The rider rides on the bicycle's own rider animation
// (BikeAnimatorController), and a hard hit or a landing on no wheel throws it off.
//
// Each frame: input, stamina, lean, drive, braking; the upright late in the frame. Its physics
// step is the base one (drowning, regeneration while not pedalling, the danger banner).

#include "engine/animation/Animator.h"
#include "game/vehicles/TwoWheelParts.h"
#include "game/vehicles/VehicleController.h"

namespace Game {
namespace Vehicles {

class BikeController;

// Seats the rider on the bicycle and feeds the rider animation from the controller.
class BikeAnimatorController : public engine::Behaviour {
public:
    static constexpr float TweakTime = 0.3f;

    float TimeToSit = 0.5f;
    bool sit = false;
    engine::Ptr<engine::Animator> animator;
    engine::Ptr<BikeController> bikeController;
    bool isTweaking = false;
    float tweakingTimer = 0;

    void Init(engine::Animator* riderAnimator);
    void DeInit();
    bool Seating() const { return seating; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    engine::Coroutine SitDown();
    bool seating = false;
};

class BikeController : public VehicleController {
public:
    static constexpr float DropSpeed = 14.8f;
    static constexpr float JumpForce = 160000;
    static constexpr float JumpStamina = 3;
    // At or below this stamina the rider cannot pedal forward.
    static constexpr float TiredStamina = 10;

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
    float Speed = 0;  // km/h
    bool brakingNow = false;

    Game::VehicleType GetVehicleType() const override { return Game::VehicleType::Bicycle; }
    void Init(Vehicles::DrivableVehicle* vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void DropFrom() override;
    void ShiftGears() {}
    // The vehicle's collision step: a hit of this normal speed, or any hit with both wheels in
    // the air, throws the rider off.
    void DropFromSpeed(float relativeSpeed);
    void Jump();

    bool AnyWheelGrounded() const;
    BikeAnimatorController* AnimatorController() const { return animatorController.get(); }

protected:
    void Update() override;
    void LateUpdate() override;
    bool RegeneratesStamina() const override { return MotorInput <= 0; }

private:
    void ReadInput();
    void SpendStamina();
    void Lean();
    void Drive();
    void Braking();
    engine::Coroutine FallOff();

    engine::Ptr<BikeAnimatorController> animatorController;
};

}  // namespace Vehicles
}  // namespace Game
