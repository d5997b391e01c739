/*
 * Runs a vehicle while the player drives it: VehicleController holds the shared part and
 * CarController adds the driving. Init binds the vehicle, its pooled cabin, camera, controls and
 * sound; each fixed step then looks after the driver, checks water and fire, and turns input into
 * forces, gears and engine pitch; DeInit releases vehicle and cabin. The car's steps share speed,
 * isBraking, currGear and speedToNextGear, so speed and braking are worked out before the steps
 * that read them.
 */
#include "game/vehicles/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/camera_input/Controls.h"
#include "game/core/HudNotices.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/damage/Combatant.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/HitEffects.h"

namespace Game {
namespace Vehicles {

using engine::Mathf::Clamp;
using engine::Mathf::Lerp;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
constexpr const char* DrowningBanner = "你快淹死了.";
}

// ---------------------------------------------------------------- VehicleController

void VehicleController::Init(Vehicles::DrivableVehicle* vehicle) {
    if (!vehicle) return;
    if (vehicle->VehicleSpecificPrefab) {
        auto* pools = PoolManager::Instance();
        if (auto* copy = pools->GetFromPool(*vehicle->VehicleSpecificPrefab)) {
            copy->transform()->SetParent(transform(), false);
            copy->transform()->SetLocalPosition(Vec3::zero);
            copy->transform()->SetLocalRotation(engine::Quat::Identity());
            VehicleSpecific = copy->GetComponent<Vehicles::VehicleSpecific>();
        }
    }
    MainRigidbody = vehicle->MainRigidbody();
    if (auto* body = MainRigidbody.get()) primordialCenterOfMass = body->centerOfMass();
    DrivableVehicle = vehicle;
    Controls::SetControlsByVehicle(GetVehicleType());
    SetCameraFollowTarget(vehicle);
    player = Damage::Combatant::CurrentPlayer();
    vehicle->ApplyCenterOfMass(vehicle->VehiclePoints.CenterOfMass.get());
    // The sound set's first engine clip is the one checked and the one played: the cabin's own
    // list may be empty.
    if (auto* source = EngineAudioSource.get())
        if (auto* sounds = vehicle->SoundsPrefab.get(); sounds && !sounds->EngineSounds.empty() && sounds->EngineSounds[0]) {
            source->SetClip(sounds->EngineSounds[0]);
            source->Play();
        }
    // Starting from true, the first ApplyEngineRule sees no change to allowed, so it can switch
    // the engine off, as for a burned vehicle, but not on.
    engineMayRunBefore = true;
    IsInitialized = true;
    ApplyEngineRule();
}

// Switching off is repeated whenever the engine is on against the rule, but switching on happens
// only at the change from forbidden to allowed. An engine turned off for another reason therefore
// stays off as long as the rule keeps allowing it.
void VehicleController::ApplyEngineRule() {
    const bool mayRun = EngineMayRun();
    if (!mayRun) {
        if (engineEnabled) DisableEngine();
    } else if (!engineMayRunBefore) {
        EnableEngine();
    }
    engineMayRunBefore = mayRun;
}

void VehicleController::SetCameraFollowTarget(Vehicles::DrivableVehicle* vehicle) {
    auto* cameras = CameraManager::Instance();
    if (!cameras || !vehicle) return;
    cameras->SetCameraTarget(vehicle->transform());
    if (auto* mode = cameras->SetMode(CameraModeType)) mode->SetCameraConfigMode(ConfigName);
}

void VehicleController::DeInit(std::function<void()> callbackAfterDeInit) {
    IsInitialized = false;
    if (auto* source = EngineAudioSource.get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    MainRigidbody.reset();
    DrivableVehicle.reset();
    if (auto* cabin = VehicleSpecific.get())
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(cabin->gameObject());
    VehicleSpecific.reset();
    // Runs last, when the vehicle and cabin references are already cleared, so the callback cannot
    // rely on them.
    if (callbackAfterDeInit) callbackAfterDeInit();
}

void VehicleController::OnHit(const Vector3& point) {
    if (auto* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(point, std::string("Hit"));
    if (auto* sparks = Weapons::SparksHitEffect::Instance()) sparks->Emit(point);
}

void VehicleController::FixedUpdate() { BaseFixedStep(); }

float VehicleController::DriverStat(StatsList stat) const {
    auto* body = player.get();
    return body ? body->CombatStat(stat) : 1;
}

bool VehicleController::VehicleDeepInWater() const {
    auto* vehicle = DrivableVehicle.get();
    if (!vehicle) return false;
    auto* sensor = vehicle->FindWaterSensor();
    return sensor && sensor->InWater() && vehicle->DeepInWater;
}

bool VehicleController::EngineMayRun() const {
    if (auto* vehicle = DrivableVehicle.get())
        if (auto* status = vehicle->GetVehicleStatus(); status && status->Burned()) return false;
    return !VehicleDeepInWater();
}

void VehicleController::BaseFixedStep() {
    if (auto* body = player.get()) {
        if (RegeneratesStamina())
            if (auto* stamina = body->Stamina()) stamina->DoFixedUpdate();
        body->Health.DoFixedUpdate();
    }
    if (!DrivableVehicle) return;
    // Out of deep water the banner is lowered on every step, not only on the step the car comes
    // out: a warning left up before the drive (or by an earlier one) goes too.
    if (VehicleDeepInWater()) {
        Drowning();
        if (player) HudNotices::Get().DangerShown.Invoke(DrowningBanner);
    } else {
        HudNotices::Get().DangerHidden.Invoke();
    }
    ApplyEngineRule();
}

// ---------------------------------------------------------------- CarController

float CarController::CalcMaxSpeed(bool isReverse) const {
    auto* vehicle = DrivableVehicle.get();
    const float max = vehicle ? vehicle->MaxSpeed : 0;
    auto* body = player.get();
    const float stat = body ? body->CombatStat(StatsList::DrivingMaxSpeed) : 1;
    return max * (isReverse ? 0.5f : 1.0f) * stat;
}

float CarController::CalcSpeedKmh() const {
    auto* body = MainRigidbody.get();
    if (!body) return 0;
    // Only motion along the car's nose counts, so a purely sideways slide reads as 0 and reversing
    // as negative; 10 m/s forwards gives 36.
    return Vec3::Dot(body->velocity(), body->transform()->forward()) * 3.6f;
}

// Unset wheels are passed over, and an empty list counts as grounded.
bool CarController::AllWheelsGrounded() const {
    for (const auto& handle : wheels)
        if (auto* wheel = handle.get(); wheel && !wheel->isGrounded()) return false;
    return true;
}

void CarController::Init(Vehicles::DrivableVehicle* vehicle) {
    // The base step comes first because it fills the cabin, rigidbody and vehicle that the rest of
    // this method and CalcMaxSpeed read.
    VehicleController::Init(vehicle);
    if (!vehicle) return;
    wheels.clear();
    for (auto* wheel : vehicle->GetComponentsInChildren<engine::WheelCollider>()) {
        // Lifts the brake torque that StopVehicle left on the wheels at the end of an earlier
        // drive.
        wheel->SetBrakeTorque(0);
        wheels.emplace_back(wheel);
    }
    steerWheels.clear();
    if (auto* steering = vehicle->GetComponentInChildren<SteeringWheels>(true)) steerWheels = steering->Wheels;
    carSpecific = dynamic_cast<CarSpecific*>(VehicleSpecific.get());
    vehicleStatus = vehicle->GetVehicleStatus();
    engineSounds.clear();
    gearShiftSound.reset();
    if (auto* cabin = carSpecific.get()) {
        vehicleSound = vehicle->SoundsPrefab;
        if (auto* sounds = vehicleSound.get()) {
            engineSounds = sounds->EngineSounds;
            gearShiftSound = sounds->GearShiftSound;
        }
        if (!cabin->EngineSounds.empty()) engineSounds = cabin->EngineSounds;
        if (cabin->GearShiftSound) gearShiftSound = cabin->GearShiftSound;
        if (auto* brake = BrakeAudioSource.get(); brake && cabin->BrakeSound) {
            brake->SetClip(cabin->BrakeSound);
            brake->SetLoop(true);
        }
        if (auto* source = EngineAudioSource.get()) source->SetPitch(0.7f);
    }
    currGear = 0;
    gearEffect = 0;
    shiftGearTimer = 0;
    averageSpeed = 0;
    reducePitch = false;
    isBraking = false;
    speed = 0;
    const float max = CalcMaxSpeed(false);
    // A gear step is 14% of the top speed: 100 gives 14 km/h, and a time-out of 100 / 84, about
    // 1.19 s. The top speed cancels out of that ratio, so a faster car waits just as long between
    // shifts.
    speedToNextGear = (max + max * -0.3f) / 5;
    // A top speed of 0 (no drive at all) keeps the default time-out rather than dividing by 0.
    shiftGearTimeOut = speedToNextGear > 0 ? max / (speedToNextGear * 6) : 0.9f;
    player = Damage::Combatant::CurrentPlayer();
    inited = true;
}

void CarController::Animate(Vehicles::DrivableVehicle* vehicle) {
    auto* cabin = carSpecific.get();
    auto* animator = cabin ? cabin->CarAnimator.get() : nullptr;
    if (!animator || !vehicle || !vehicle->AnimateGetInOut) return;
    animator->SetBool("EnterInCar", true);
    animator->SetTrigger("LeftOpen");
}

void CarController::DeInit(std::function<void()> callbackAfterDeInit) {
    // Has to come before the wheel list is cleared, since it brakes through that list.
    StopVehicle(false);
    if (auto* source = EngineAudioSource.get()) source->Stop();
    IsInitialized = false;
    wheels.clear();
    steerWheels.clear();
    EnableEngine();
    auto* cabin = carSpecific.get();
    auto* animator = cabin ? cabin->CarAnimator.get() : nullptr;
    auto* vehicle = DrivableVehicle.get();
    if (animator && vehicle && vehicle->AnimateGetInOut) {
        animator->SetBool("EnterInCar", false);
        animator->SetTrigger("LeftOpen");
        // The base DeInit hands the cabin back to the pool, so it is put off until the door
        // animation has had its time, and the callback waits with it.
        StartCoroutine(DeferredDeInit(cabin->GetOutAnimationTime, std::move(callbackAfterDeInit)));
    } else {
        VehicleController::DeInit(std::move(callbackAfterDeInit));
    }
    // Fixed steps go on during that wait, with the vehicle still bound; this flag keeps them from
    // driving it.
    inited = false;
}

// Both parameters are taken by value so that they live in the coroutine through the wait, after
// the caller's own are gone.
engine::Coroutine CarController::DeferredDeInit(float delay, std::function<void()> callback) {
    co_await engine::WaitForSeconds(delay);
    VehicleController::DeInit(std::move(callback));
}

// With inMoment the body loses its speed and spin at once; without it, only the wheel brakes slow
// the car.
void CarController::StopVehicle(bool inMoment) {
    if (inMoment)
        if (auto* body = MainRigidbody.get()) {
            body->SetVelocity(Vec3::zero);
            body->SetAngularVelocity(Vec3::zero);
        }
    for (const auto& handle : wheels)
        if (auto* wheel = handle.get()) wheel->SetBrakeTorque(100);
    if (auto* status = vehicleStatus.get())
        if (auto* collider = status->MainCollider.get()) collider->SetSharedMaterial(standartFrictionMaterial);
}

void CarController::Drowning() {
    if (!inited) return;
    DisableEngine();
    if (auto* source = EngineAudioSource.get()) source->Stop();
    for (const auto& handle : wheels)
        if (auto* wheel = handle.get()) wheel->SetBrakeTorque(100);
}

// One wheel on the ground is enough, unlike AllWheelsGrounded; with no wheels listed the answer is
// no.
bool CarController::EnabledToExit() {
    for (const auto& handle : wheels)
        if (auto* wheel = handle.get(); wheel && wheel->isGrounded()) return true;
    return false;
}

void CarController::Update() {
    if (!IsInitialized) return;
    const float steer = Controls::GetAxis("Horizontal");
    for (const auto& handle : steerWheels)
        if (auto* wheel = handle.get()) wheel->SetSteerAngle(steer * 30);
    RunDownHitTimer(hitTimer, engine::Time::deltaTime());
}

void CarController::FixedUpdate() {
    BaseFixedStep();
    if (!inited) return;
    const float dt = engine::Time::deltaTime();
    speed = CalcSpeedKmh();
    float throttle = Controls::GetAxis("Vertical");
    const float steer = Controls::GetAxis("Horizontal");
    // Braking means throttle against the motion. Truncating makes speeds within 1 km/h of zero
    // count as standing: at 0.6 with throttle -1 the product is 0 and the car can pull away
    // backwards, while at 20 it is -20 and the car brakes.
    isBraking = throttle * std::trunc(speed) < 0;
    BrakeEffect();
    // Zeroed only after isBraking was taken from the raw input, so the brakes still answer with
    // the engine off, while gears and pitch see no throttle.
    if (!engineEnabled) throttle = 0;
    ShiftGears(throttle);
    ProceedEnginePitchSound(throttle);
    auto* body = MainRigidbody.get();
    auto* vehicle = DrivableVehicle.get();
    if (!body || !vehicle) return;
    // Past the limit only throttle against the motion gets through, so the car can still be
    // slowed. With a reverse limit of 60, a speed of -70 passes for throttle 1 but not for -1.
    if (std::fabs(speed) < CalcMaxSpeed(speed < 0) || (throttle < 0 && speed > 0) || (throttle > 0 && speed < 0)) {
        if (AllWheelsGrounded()) {
            auto* owner = player.get();
            const float accelerationStat = owner ? owner->CombatStat(StatsList::CarAcceleration) : 1;
            body->AddRelativeForce(Vec3::forward *
                                   (throttle * 800000 * dt * gearEffect * vehicle->Acceleration * accelerationStat));
        }
        const float count = static_cast<float>(wheels.size());
        for (const auto& handle : wheels) {
            auto* wheel = handle.get();
            if (!wheel) continue;
            if (isBraking) {
                wheel->SetMotorTorque(0);
                wheel->SetBrakeTorque(800000);
            } else {
                // The torque is shared over the length of the list; an empty list never reaches
                // this division.
                wheel->SetMotorTorque(dt * throttle * 30000 / count);
                wheel->SetBrakeTorque(0);
            }
        }
    }
    // The sign turns the yaw round in reverse, as steering does on a real car. Standing outside
    // the speed check, this also acts above the limit and in the air.
    body->AddRelativeTorque(Vec3::up * (engine::Mathf::Sign(speed) * steer * 1000 * dt));
    vehicle->ApplyStabilization(dt * 3000000);
}

void CarController::ShiftGears(float throttle) {
    const float dt = engine::Time::deltaTime();
    shiftGearTimer -= dt;
    // The wait after a shift is over by the engine's time rule (float steps leave a hair of it).
    if (!engine::TimeReached(0, shiftGearTimer) || std::fabs(speed) < 0.1f || std::fabs(throttle) < 0.2f) return;
    const int g = currGear;
    const float s = speedToNextGear, v = speed;
    if (!(s > 0)) return;
    // The gear's share g/6 is taken as a fraction (not whole-number division).
    float k = (static_cast<float>(g) / 6.0f + (v - s * static_cast<float>(g - 1)) / s) * -0.5f + 1;
    if (g != 0 && v <= 0) {
        currGear = 0;
        k = 1;
        shiftGearTimer = shiftGearTimeOut;
    }
    if (v > s) {
        // Gears rise one at a time up to 6, with the time-out between them: with a step of 14,
        // gear 3 changes up above 42. The pull drops to half at the shift and recovers from there.
        if (g <= 5 && v > s * static_cast<float>(g)) {
            currGear = g + 1;
            gearEffect = 0.5f;
            shiftGearTimer = shiftGearTimeOut;
        } else if (g >= 2 && s * static_cast<float>(g - 1) > v + 0.5f * s) {
            // The extra half step keeps the gears from flickering: with a step of 14, gear 4 is
            // entered above 42 but left only below 35.
            currGear = g - 1;
            shiftGearTimer = shiftGearTimeOut;
        }
    }
    // The pull recovers more slowly towards the top of a gear. With a step of 14, gear 2 and a
    // speed of 21, k is (0.33 + 0.5) * -0.5 + 1, about 0.58, so a step of 0.02 s closes about 1.2%
    // of the gap to full pull.
    gearEffect = Lerp(gearEffect, 1, std::fabs(k) * dt);
}

void CarController::ProceedEnginePitchSound(float throttle) {
    auto* source = EngineAudioSource.get();
    if (!MainRigidbody || !source) return;
    const float dt = engine::Time::deltaTime();
    const float o = carSpecific ? carSpecific->PitchOffset : 0;
    const float s = speedToNextGear > 0 ? speedToNextGear : 1;
    averageSpeed = Lerp(averageSpeed, speed, dt);
    float low, high, target;
    if (currGear < 2) {
        low = o + 0.4f;
        high = o + 1.5f;
        target = low + (std::fabs(averageSpeed) / s + o) * low;
    } else {
        low = o + 0.45f;
        high = o + 2;
        // With no offset, an average speed of 35 in gear 3 and a step of 14 gives 35 / 42, about
        // 0.83. A higher gear enlarges the divisor, so the pitch drops on a shift up.
        target = o + averageSpeed / (s * static_cast<float>(currGear));
    }
    // True when the throttle is on but the pitch was let fall earlier, by coasting or braking. The
    // pitch then glides to its target, and once within 0.01 reducePitch clears and the pitch
    // follows the target directly.
    bool r;
    if (std::fabs(throttle) >= 0.1f) {
        r = reducePitch;
        ProceedEngineSound(currGear);
    } else {
        r = false;
        reducePitch = true;
    }
    float pitch = source->pitch();
    if (isBraking) {
        reducePitch = true;
        pitch = Lerp(pitch, low, 5 * dt);
    } else if (r) {
        pitch = Clamp(Lerp(pitch, target, 5 * dt), low, high);
        if (std::fabs(pitch - target) <= 0.01f) reducePitch = false;
    } else if (reducePitch) {
        pitch = Lerp(pitch, low, 5 * dt);
    } else if (AllWheelsGrounded()) {
        pitch = Clamp(target, low, high);
    } else {
        pitch = Lerp(pitch, high * 0.5f, high * dt);
    }
    source->SetPitch(pitch);
}

void CarController::ProceedEngineSound(int id) {
    auto* source = EngineAudioSource.get();
    if (!source || engineSounds.empty()) return;
    const int index = std::clamp(id, 0, static_cast<int>(engineSounds.size()) - 1);
    const auto& clip = engineSounds[static_cast<std::size_t>(index)];
    if (source->clip() != clip) {
        // Played at a point apart from the engine's source, so the change of clip below does not
        // cut the click off.
        if (gearShiftSound) engine::AudioSource::PlayClipAtPoint(gearShiftSound, transform()->position());
        source->SetClip(clip);
    }
    if (!source->isPlaying()) source->Play();
}

void CarController::BrakeEffect() {
    auto* cabin = carSpecific.get();
    if (!cabin || cabin->Taillights.empty()) return;
    if (auto* brake = BrakeAudioSource.get()) {
        if (brake->isPlaying() != isBraking) {
            // The speed matters only for starting: once playing, the sound goes on at lower speeds
            // until braking ends or a wheel leaves the ground.
            if (isBraking && std::fabs(speed) > speedToNextGear)
                brake->Play();
            else
                brake->Stop();
        }
        if (!AllWheelsGrounded()) brake->Stop();
    }
    // The first light's state stands for the whole set, so the lights are touched only on a
    // change; with the first one unset, none are switched.
    auto* first = cabin->Taillights[0].get();
    if (first && first->activeSelf() != isBraking)
        for (const auto& light : cabin->Taillights)
            if (auto* l = light.get()) l->SetActive(isBraking);
}

void CarController::Particles(const engine::Collision& c) {
    if (c.contactCount() == 0 || !ScratchParticles) return;
    const engine::ContactPoint contact = c.contacts[0];
    const Vector3 rv = c.relativeVelocity;
    // The double cross product leaves the part of the relative velocity that lies in the contact
    // plane, here as a unit direction.
    const Vector3 t = Vec3::Normalized(Vec3::Cross(Vec3::Cross(contact.normal, rv), contact.normal));
    // Sparks need a scrape rather than a blow: more than 3 along the surface, and a path within
    // about 45 degrees of it. On a floor, (6, -2, 0) gives 6 and 0.95 and passes; (4, -5, 0) gives
    // 4 and 0.62 and does not.
    if (std::fabs(Vec3::Dot(t, rv)) > 3 && Vec3::Dot(t, Vec3::Normalized(rv)) > 0.7f) {
        auto* pools = PoolManager::Instance();
        if (auto* sparks = pools->GetFromPool(*ScratchParticles, contact.point, engine::Quat::LookRotation(t + rv)))
            pools->ReturnToPoolWithDelay(sparks, 1);
    }
}

}  // namespace Vehicles
}  // namespace Game
