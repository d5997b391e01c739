/*
 * Turns the player's axes into wheel torque, brakes, steering and lean for a two-wheeler, and
 * throws the rider off on a hard hit. Each frame the input step runs first; driving, gears, engine
 * sound and braking then work from the motor, steer and reversing values it stored. Lean torque is
 * applied in the physics step, while the visible roll is written after the frame's updates. Init
 * gathers the wheels, handlebar and rider links that these steps use, and DeInit restores the bar
 * and body and drops those links before the car's own teardown.
 */
#include "game/vehicles/MotorcycleController.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/camera_input/Controls.h"
#include "game/damage/CharacterStat.h"
#include "game/vehicles/TwoWheelRider.h"
#include "game/vehicles/VehicleCabin.h"

namespace Game {
namespace Vehicles {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
// The steered wheel is the first of the vehicle's steering list; every other wheel is the rear.
void FindFrontAndRear(DrivableVehicle& vehicle, engine::Ptr<engine::WheelCollider>& front,
                      engine::Ptr<engine::WheelCollider>& rear) {
    // With no steering list this stays null, so no wheel matches it and `front` keeps its former
    // value. If several other wheels exist, the last one found ends up in `rear`.
    engine::WheelCollider* steered = nullptr;
    if (auto* steering = vehicle.GetComponentInChildren<SteeringWheels>(true); steering && !steering->Wheels.empty())
        steered = steering->Wheels[0].get();
    for (auto* wheel : vehicle.GetComponentsInChildren<engine::WheelCollider>(true)) {
        if (wheel == steered)
            front = wheel;
        else
            rear = wheel;
    }
}
}  // namespace

void MotorcycleController::Init(Vehicles::DrivableVehicle* vehicle) {
    CarController::Init(vehicle);
    if (!vehicle) return;
    mainDrivableVehicle = vehicle;
    motorcycleSpecific = dynamic_cast<MotorcycleSpecific*>(VehicleSpecific.get());
    auto* cabin = motorcycleSpecific.get();
    // The base Init has already run here, but the wheels, bar and body limits below stay unset
    // without this kind of cabin.
    if (!cabin) {
        engine::Debug::LogError("{0}: a motorcycle's cabin must be a MotorcycleSpecific", vehicle->gameObject()->name());
        return;
    }
    leanAngle = cabin->MaxLeanAngle;
    // The bones are linked only after the cabin's animation time, in a coroutine, so Init itself
    // doesn't wait.
    StartCoroutine(LinkRider(cabin->GetOutAnimationTime));
    helm = cabin->Helm;
    // Scales wheel angle to bar angle: with SteerAngle 40 and HelmAngle 30 the ratio is 0.75, so a
    // wheel turned 20 degrees turns the bar 15. A zero SteerAngle falls back to 1 to avoid the
    // division.
    helmAngleMultiplier = SteerAngle != 0 ? cabin->HelmAngle / SteerAngle : 1;
    if (auto* bar = helm.get()) helmStartRotation = bar->localEulerAngles();
    if (auto* body = MainRigidbody.get()) {
        // Physics can't tip the bike sideways while this holds; LateUpdate sets the roll by hand.
        // DropFrom lifts it so that the bike can fall.
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
        body->SetMass(500);
        body->SetMaxAngularVelocity(2);
    }
    FindFrontAndRear(*vehicle, FrontWheelCollider, RearWheelCollider);
    FrontWheelController = FrontWheelCollider ? FrontWheelCollider->GetComponent<SimpleWheelController>() : nullptr;
    RearWheelController = RearWheelCollider ? RearWheelCollider->GetComponent<SimpleWheelController>() : nullptr;
    if (auto* front = FrontWheelController.get()) front->WheelPoint = cabin->FrontWheelPoint;
    ResetWheelRadii();
    if (auto* brake = BrakeAudioSource.get(); brake && cabin->BrakeSound) {
        brake->SetClip(cabin->BrakeSound);
        brake->SetLoop(true);
    }
    maxSpeed = vehicle->MaxSpeed * Rider::Stat(player.get(), StatsList::DrivingMaxSpeed);
    crashed = false;
    MotorInput = steerInput = leanInput = 0;
}

engine::Coroutine MotorcycleController::LinkRider(float delay) {
    co_await engine::WaitForSeconds(delay);
    auto* cabin = motorcycleSpecific.get();
    auto* handsObject = cabin ? cabin->HandsController.get() : nullptr;
    auto* hands = handsObject ? handsObject->GetComponent<MotorcicleHandsPositionController>() : nullptr;
    // The ride may have ended during the wait, so the cabin, hands and state are looked up after
    // it, not before.
    if (!hands || !IsInitialized) co_return;
    // Swaps a bone for the player's bone of the same name. An empty bone, or one with no match,
    // stays as it was.
    auto relink = [&](engine::Ptr<engine::Transform>& bone) {
        if (!bone) return;
        if (auto* own = Rider::BodyBone(player.get(), bone->name())) bone = own;
    };
    for (auto* arm : {&hands->LeftArm, &hands->RightArm}) {
        relink(arm->Upperarm.Bone);
        relink(arm->Forearm.Bone);
    }
    relink(hands->spine.SpineBone);
    relink(hands->spine.ChestBone);
}

void MotorcycleController::ResetWheelRadii() {
    for (auto* wheel : {FrontWheelController.get(), RearWheelController.get()})
        if (wheel) wheel->ResetWheelCollider();
}

bool MotorcycleController::AnyWheelGrounded() const {
    for (auto* wheel : {FrontWheelCollider.get(), RearWheelCollider.get()})
        if (wheel && wheel->isGrounded()) return true;
    return false;
}

// Signed speed along the bike's nose: negative when it rolls backward, and 0 without a body.
float MotorcycleController::LocalForwardVelocity() const {
    auto* body = MainRigidbody.get();
    return body ? Vec3::Dot(body->velocity(), body->transform()->forward()) : 0;
}

void MotorcycleController::Update() {
    if (!IsInitialized || !inited) return;
    ReadInput();
    if (auto* stamina = Rider::Stamina(player.get())) stamina->DoFixedUpdate();
    Drive();
    ShiftGears(MotorInput);
    ProceedEnginePitchSound(MotorInput);
    Braking();
    BrakeEffect();
    RunDownHitTimer(hitTimer, engine::Time::deltaTime());
}

void MotorcycleController::ReadInput() {
    if (VehicleDeepInWater()) {
        MotorInput = 0;
        if (auto* source = EngineAudioSource.get()) source->Stop();
        return;
    }
    // Read before the crash check, so leaning still responds after a crash while motor and
    // steering are zeroed.
    leanInput = Controls::GetAxis("Lean");
    if (crashed) {
        MotorInput = 0;
        steerInput = 0;
        return;
    }
    MotorInput = Controls::GetAxis("Vertical");
    const float dt = engine::Time::deltaTime();
    // Steering answers more slowly at speed. At 90 of 180 the factor is 0.875, so a 0.02 s frame
    // gives k = 0.07, or 0.35 once the bar is let go.
    const float k = dt * 4 * (1 - 0.25f * std::fabs(speed) / maxSpeed);
    const float horizontal = Controls::GetAxis("Horizontal");
    // Let go, the bar comes back to the middle five times faster.
    steerInput = engine::Mathf::Lerp(steerInput, horizontal, horizontal == 0 ? 5 * k : k);
    // Negative input means reverse only once the bike has almost stopped or rolls back; until then
    // Braking treats it as the brake.
    reversing = MotorInput < 0 && LocalForwardVelocity() < 0.1f;
}

void MotorcycleController::Drive() {
    auto* body = MainRigidbody.get();
    auto* vehicle = DrivableVehicle.get();
    ResetWheelRadii();
    speed = CalcSpeedKmh();
    // The full lock shrinks by up to a quarter at top speed: 40 degrees at rest, 30 at maxSpeed.
    const float angle = SteerAngle * steerInput * (1 - 0.25f * std::fabs(speed) / maxSpeed);
    if (auto* front = FrontWheelCollider.get()) front->SetSteerAngle(angle);
    if (auto* bar = helm.get()) bar->SetLocalEulerAngles(helmStartRotation + Vector3(0, 0, angle * helmAngleMultiplier));
    auto* rear = RearWheelCollider.get();
    if (!rear || !body || !vehicle) return;
    if (speed <= maxSpeed && !reversing) {
        rear->SetMotorTorque(EngineTorque * Clamp01(MotorInput) * Clamp(gearEffect, 0.1f, 2.0f));
        const float vertical = Controls::GetAxis("Vertical");
        const float push = vertical > 0 && AnyWheelGrounded()
                               ? vehicle->Acceleration * Rider::Stat(player.get(), StatsList::CarAcceleration) * vertical
                               : 0;
        body->AddForce(body->transform()->forward() * (1000 * push));
    } else if (speed > maxSpeed) {
        rear->SetMotorTorque(0);
    }
    // Reverse uses a quarter of the engine torque, -375 at full input with 1500, and cuts out from
    // a speed of 10 up.
    if (reversing) rear->SetMotorTorque(std::fabs(speed) < 10 ? MotorInput * EngineTorque * 0.25f : 0);
}

void MotorcycleController::Braking() {
    auto* front = FrontWheelCollider.get();
    auto* rear = RearWheelCollider.get();
    // Both start at zero and are written every frame, so throttle or reverse releases the brakes
    // set earlier.
    float frontBrake = 0, rearBrake = 0;
    isBraking = false;
    if (std::fabs(MotorInput) <= 0.05f) {
        // Coasting drag: with Brake at 2500 each wheel gets 100.
        frontBrake = rearBrake = Brake / 25;
    } else if (MotorInput < 0 && !reversing) {
        // The rear takes five times the front's share. Input -0.5 with Brake 2500 gives 250 in
        // front, 1250 behind, and a 1250 backward push on the body if a wheel touches ground.
        frontBrake = -MotorInput / 5 * Brake;
        rearBrake = Brake * -MotorInput;
        isBraking = true;
        if (auto* body = MainRigidbody.get(); body && AnyWheelGrounded())
            body->AddForce(body->transform()->forward() * (MotorInput * Brake));
    }
    if (front) front->SetBrakeTorque(frontBrake);
    if (rear) rear->SetBrakeTorque(rearBrake);
}

void MotorcycleController::FixedUpdate() {
    if (!IsInitialized || std::fabs(leanInput) <= 0.5f) return;
    // Torque about the bike's own right axis pitches the nose up or down. It is stronger in the
    // air, 5000 against 2000, and inputs up to 0.5 are ignored.
    if (auto* body = MainRigidbody.get())
        body->AddRelativeTorque(Vec3::right * ((AnyWheelGrounded() ? 2000.0f : 5000.0f) * leanInput));
}

void MotorcycleController::LateUpdate() {
    auto* body = MainRigidbody.get();
    if (!IsInitialized || !body || !AnyWheelGrounded()) return;
    engine::Transform* bike = body->transform();
    // A bike on its side or upside down is left alone, not snapped upright.
    if (Vec3::Dot(bike->up(), Vec3::up) <= 0) return;
    // Up to speedToNextGear the lean grows with speed: at 45 of 180, with leanAngle 40 and full
    // steer, the target is -10 degrees. Above it the full -40 applies.
    const float target = speed <= speedToNextGear ? -speed * leanAngle * steerInput / maxSpeed : -leanAngle * steerInput;
    const Vector3 euler = bike->eulerAngles();
    // LerpAngle takes the short way round, so a roll of 350 reaches 10 through 0.
    bike->SetEulerAngles({euler.x, euler.y, engine::Mathf::LerpAngle(euler.z, target, engine::Time::deltaTime() * 4)});
}

void MotorcycleController::DropFromSpeed(float relativeSpeed) {
    if (std::fabs(relativeSpeed) >= DropSpeed || !AnyWheelGrounded()) DropFrom();
}

void MotorcycleController::DropFrom() {
    if (!Rider::MayGetOut() || !gameObject()->activeInHierarchy() || !inited) return;
    auto* body = MainRigidbody.get();
    auto* rider = player.get();
    if (body) body->SetConstraints(engine::RigidbodyConstraints::None);
    if (engine::Transform* t = Rider::Body(rider)) {
        // The rider is lifted one unit and unparented with his world pose kept, before the ragdoll
        // starts with the bike's velocity.
        t->SetPosition(t->position() + Vec3::up);
        t->SetParent(nullptr, true);
    }
    Rider::ResetHips();
    Rider::ToRagdoll(rider, body ? body->velocity() : Vec3::zero);
    if (body) body->SetConstraints(engine::RigidbodyConstraints::None);
    Rider::ThrowOff();
}

void MotorcycleController::DeInit(std::function<void()> callbackAfterDeInit) {
    // Needs `helm`, so it comes before the resets below.
    if (auto* bar = helm.get()) bar->SetLocalEulerAngles(helmStartRotation);
    if (auto* front = FrontWheelController.get()) front->WheelPoint.reset();
    if (auto* body = MainRigidbody.get()) {
        body->SetCenterOfMass(primordialCenterOfMass);
        body->ResetInertiaTensor();
    }
    MotorInput = 0;
    for (auto* wheel : {FrontWheelCollider.get(), RearWheelCollider.get()})
        if (wheel) {
            wheel->SetMotorTorque(0);
            // The wheels are left with no drive and full brake, set while their pointers are still
            // held.
            wheel->SetBrakeTorque(Brake);
        }
    FrontWheelCollider.reset();
    RearWheelCollider.reset();
    FrontWheelController.reset();
    RearWheelController.reset();
    helm.reset();
    motorcycleSpecific.reset();
    mainDrivableVehicle.reset();
    // Runs last, since it takes over the callback and the steps above still use the base's body
    // and links.
    CarController::DeInit(std::move(callbackAfterDeInit));
}

}  // namespace Vehicles
}  // namespace Game
