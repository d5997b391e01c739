/*
 * Seats a rider on a bicycle and turns player input into pedalling, steering, braking and falls.
 * Init raises crashed, and SitDown clears it once the rider has settled, so ReadInput gives no
 * drive or steering until then. Within a frame MotorInput is passed along: ReadInput sets it,
 * SpendStamina may cap it, and Lean, Drive and Braking act on the capped value, so their order
 * matters. A fall goes through DropFrom to the FallOff coroutine, which parts rider and bicycle
 * after a short wait. DeInit cancels whatever is still pending and lets go of the wheels.
 */
#include "game/vehicles/BikeController.h"

#include <algorithm>
#include <cmath>

#include "game/camera_input/Controls.h"
#include "game/damage/CharacterStat.h"
#include "game/vehicles/TwoWheelRider.h"

namespace Game {
namespace Vehicles {

using engine::Mathf::Clamp01;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- BikeAnimatorController

void BikeAnimatorController::Init(engine::Animator* riderAnimator) {
    animator = riderAnimator;
    tweakingTimer = 0;
    isTweaking = false;
    sit = false;
    seating = false;
    // The rider cannot ride off before it sits.
    if (auto* bike = bikeController.get()) bike->crashed = true;
    if (riderAnimator) riderAnimator->SetEnabled(true);
}

// Coroutines stop first; a half-finished SitDown could otherwise set sit or clear crashed after
// this reset.
void BikeAnimatorController::DeInit() {
    StopAllCoroutines();
    if (auto* a = animator.get()) {
        a->Rebind();
        a->SetEnabled(false);
    }
    sit = false;
    seating = false;
    isTweaking = false;
}

// Runs side by side with LateUpdate: isTweaking lets LateUpdate draw the rider to the seat while
// this waits the same TweakTime. The two extra frame ends leave room for the skeleton switch
// before "Enter" is set. With the default TimeToSit the rider gets control after about 0.3 + 0.5 =
// 0.8 s.
engine::Coroutine BikeAnimatorController::SitDown() {
    isTweaking = true;
    co_await engine::WaitForSeconds(TweakTime);
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    if (auto* a = animator.get()) a->SetBool("Enter", true);
    co_await engine::WaitForSeconds(TimeToSit);
    if (auto* a = animator.get()) a->SetBool("Sit", true);
    if (auto* bike = bikeController.get()) bike->crashed = false;
    sit = true;
}

void BikeAnimatorController::Update() {
    auto* bike = bikeController.get();
    if (!bike || !bike->IsInitialized) return;
    // seating means SitDown has been started, sit that it has finished. Testing both keeps a
    // second coroutine from starting during the wait.
    if (Rider::InVehicle() && !sit && !seating) {
        seating = true;
        StartCoroutine(SitDown());
    }
    if (auto* a = animator.get()) {
        // Maps steering from -1..1 to 0..1, so straight ahead is 0.5.
        a->SetFloat("Steer", (bike->steerInput + 1) / 2);
        // The cast cuts towards zero: an axis at 0.7 gives 0, and a full press gives 1 or -1.
        a->SetInteger("Direction", static_cast<int>(bike->MotorInput));
        // Scaled so that maxSpeed reads as 4: at 45 of 180 km/h the animator gets 1. A zero
        // maxSpeed would divide by zero, hence the test.
        a->SetFloat("Speed", bike->maxSpeed != 0 ? bike->Speed * 4 / bike->maxSpeed : 0);
        a->SetBool("Revers", bike->reversing);
    }
}

void BikeAnimatorController::LateUpdate() {
    if (!isTweaking) return;
    tweakingTimer += engine::Time::deltaTime();
    Rider::TweakTowardsSeat();
    if (engine::TimeReached(tweakingTimer, TweakTime)) {
        Rider::SwitchSkeletons(true, true);
        isTweaking = false;
    }
}

// ---------------------------------------------------------------- BikeController

void BikeController::Init(Vehicles::DrivableVehicle* vehicle) {
    VehicleController::Init(vehicle);
    if (!vehicle) return;
    mainDrivableVehicle = vehicle;
    if (auto* body = MainRigidbody.get()) {
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
        body->SetMass(500);
        body->SetMaxAngularVelocity(2);
    }
    // The first entry of SteeringWheels decides which wheel is the front one. Without it, each
    // wheel found goes to the rear handle and the last one stays there.
    engine::WheelCollider* steered = nullptr;
    if (auto* steering = vehicle->GetComponentInChildren<SteeringWheels>(true); steering && !steering->Wheels.empty())
        steered = steering->Wheels[0].get();
    for (auto* wheel : vehicle->GetComponentsInChildren<engine::WheelCollider>(true)) {
        if (wheel == steered)
            FrontWheelCollider = wheel;
        else
            RearWheelCollider = wheel;
        // DeInit parks the bicycle with full brake torque, so the brakes must be released before a
        // new ride.
        wheel->SetBrakeTorque(0);
    }
    MotorInput = steerInput = leanInput = 0;
    reversing = brakingNow = false;
    Speed = 0;
    if (!animatorController) animatorController = GetComponent<BikeAnimatorController>();
    if (auto* seat = animatorController.get()) {
        seat->bikeController = this;
        seat->Init(vehicle->GetComponentInChildren<engine::Animator>(true));
    }
    // In km/h, as Drive compares it with Speed: a MaxSpeed of 40 with a stat of 1.5 allows 60.
    maxSpeed = vehicle->MaxSpeed * Rider::Stat(player.get(), StatsList::DrivingMaxSpeed);
}

bool BikeController::AnyWheelGrounded() const {
    for (auto* wheel : {FrontWheelCollider.get(), RearWheelCollider.get()})
        if (wheel && wheel->isGrounded()) return true;
    return false;
}

void BikeController::Update() {
    if (!IsInitialized) return;
    ReadInput();
    SpendStamina();
    Lean();
    Drive();
    Braking();
}

void BikeController::ReadInput() {
    leanInput = Controls::GetAxis("Lean");
    if (Controls::GetButtonDown("Jump")) Jump();
    if (crashed) {
        MotorInput = 0;
        steerInput = 0;
    } else {
        MotorInput = Controls::GetAxis("Vertical");
        steerInput = Controls::GetAxis("Horizontal");
    }
    auto* body = MainRigidbody.get();
    // Backward input counts as reversing only when the body already rolls backwards; otherwise
    // Braking takes the same input as a brake.
    reversing = MotorInput < 0 && body && Vec3::Dot(body->velocity(), body->transform()->forward()) < 0;
}

void BikeController::SpendStamina() {
    auto* stamina = Rider::Stamina(player.get());
    if (!stamina) return;
    // Costs one point per second of forward pedalling, whatever the frame rate.
    if (MotorInput > 0) stamina->Change(-engine::Time::deltaTime());
    // A tired rider cannot pedal on, but may still brake and back up.
    if (stamina->Current <= TiredStamina) MotorInput = std::min(MotorInput, 0.0f);
}

// Needs the rear wheel on the ground; the front one does not matter. A rider without a stamina
// stat can still jump.
void BikeController::Jump() {
    auto* rear = RearWheelCollider.get();
    auto* body = MainRigidbody.get();
    if (!rear || !body || !rear->isGrounded()) return;
    if (auto* stamina = Rider::Stamina(player.get())) stamina->Change(-JumpStamina);
    body->AddForce(Vec3::up * JumpForce);
}

// Shifts the body about its sideways axis, only while pedalling forward. Input up to 0.3 either
// way is ignored; 0.5 gives a torque of 2500.
void BikeController::Lean() {
    if (std::fabs(leanInput) <= 0.3f || MotorInput <= 0) return;
    if (auto* body = MainRigidbody.get()) body->AddRelativeTorque(Vec3::right * (5000 * leanInput));
}

void BikeController::Drive() {
    auto* body = MainRigidbody.get();
    // Metres per second times 3.6 gives km/h. Projecting on the forward axis makes the value
    // negative when rolling backwards.
    Speed = body ? Vec3::Dot(body->velocity(), body->transform()->forward()) * 3.6f : 0;
    if (auto* front = FrontWheelCollider.get()) front->SetSteerAngle(steerInput * SteerAngle);
    auto* rear = RearWheelCollider.get();
    if (!rear) return;
    if (Speed > maxSpeed)
        rear->SetMotorTorque(0);
    else if (!reversing)
        rear->SetMotorTorque(EngineTorque * Clamp01(MotorInput));
    // Reverse gets a fifth of the engine torque: full back input gives -1500 / 5 = -300, cut to 0
    // from 10 km/h on.
    if (reversing) rear->SetMotorTorque(std::fabs(Speed) < 10 ? MotorInput * EngineTorque / 5 : 0);
}

void BikeController::Braking() {
    float frontBrake = 0, rearBrake = 0;
    brakingNow = false;
    // With hardly any input the bicycle coasts against 2500 / 25 = 100 on both wheels. Full back
    // input while not reversing gives 500 in front and 2500 behind. In the other cases both stay
    // 0, so the brakes do not fight the motor torque.
    if (std::fabs(MotorInput) <= 0.05f) {
        frontBrake = rearBrake = Brake / 25;
    } else if (MotorInput < 0 && !reversing) {
        frontBrake = -MotorInput / 5 * Brake;
        rearBrake = Brake * -MotorInput;
        brakingNow = true;
    }
    if (auto* front = FrontWheelCollider.get()) front->SetBrakeTorque(frontBrake);
    if (auto* rear = RearWheelCollider.get()) rear->SetBrakeTorque(rearBrake);
}

void BikeController::LateUpdate() {
    auto* body = MainRigidbody.get();
    if (!IsInitialized || !body || !AnyWheelGrounded()) return;
    const Vector3 euler = body->transform()->eulerAngles();
    body->transform()->SetEulerAngles({euler.x, euler.y, 0});
}

void BikeController::DropFromSpeed(float relativeSpeed) {
    // The absolute value makes the direction of the contact normal irrelevant: -20 throws the
    // rider off just as 20 does.
    if (std::fabs(relativeSpeed) >= DropSpeed || !AnyWheelGrounded()) DropFrom();
}

void BikeController::DropFrom() {
    if (!IsInitialized) return;
    // Set before the coroutine's wait, so the next ReadInput already cuts pedalling and steering.
    crashed = true;
    StartCoroutine(FallOff());
}

engine::Coroutine BikeController::FallOff() {
    co_await engine::WaitForSeconds(0.05f);
    if (!IsInitialized) co_return;
    auto* rider = player.get();
    auto* vehicle = DrivableVehicle.get();
    if (engine::Transform* body = Rider::Body(rider); body && vehicle) {
        const bool upsideDown = Vec3::Dot(vehicle->transform()->up(), Vec3::up) < 0;
        // The height is relative to the parent, so it must be set before the body is detached;
        // detaching then keeps the world position.
        body->SetLocalPosition(Vec3::up * (upsideDown ? 4.0f : 2.0f));
        body->SetParent(nullptr, true);
    }
    Rider::SwitchSkeletons(false, true);
    Rider::ResetRotation(rider);
    if (engine::GameObject* ragdoll = Rider::ToRagdoll(rider, Vec3::zero)) {
        const Vector3 euler = ragdoll->transform()->eulerAngles();
        ragdoll->transform()->SetEulerAngles({euler.x, euler.y, 0});
    }
    // Init froze the roll; lifting that lets the riderless bicycle tip over.
    if (auto* body = MainRigidbody.get()) body->SetConstraints(engine::RigidbodyConstraints::None);
    Rider::ThrowOff();
}

void BikeController::DeInit(std::function<void()> callbackAfterDeInit) {
    StopAllCoroutines();
    if (auto* body = MainRigidbody.get()) {
        body->SetConstraints(engine::RigidbodyConstraints::None);
        body->SetCenterOfMass(primordialCenterOfMass);
        body->ResetInertiaTensor();
    }
    MotorInput = 0;
    for (auto* wheel : {FrontWheelCollider.get(), RearWheelCollider.get()})
        if (wheel) {
            // The wheels must be stopped and braked before their handles are reset below, as
            // nothing here could reach them afterwards.
            wheel->SetMotorTorque(0);
            wheel->SetBrakeTorque(Brake);
        }
    FrontWheelCollider.reset();
    RearWheelCollider.reset();
    mainDrivableVehicle.reset();
    if (auto* seat = animatorController.get()) seat->DeInit();
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

}  // namespace Vehicles
}  // namespace Game
