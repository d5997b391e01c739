/*
 * Runs a driven tank: a pooled gun controller is attached when a driver takes over, wheel torques,
 * sound and smoke are worked out in fixed steps, and wheels and tracks are drawn per frame.
 * DrivableTank owns the gun's stay, from Drive until GetOut or DeInit hands it back to the pool.
 * TankController keeps speed, inputs and wheel angles as state shared between its steps, and its
 * inited and engineEnabled flags gate the physics work. TankGunController depends on that drive:
 * it aims and fires only while the drive is initialized with its engine on.
 */
#include "game/vehicles/Tank.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/camera_input/Controls.h"
#include "game/core/HudNotices.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/WeaponManager.h"

namespace Game {
namespace Vehicles {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// The copy is handed over stopped and sits exactly on `at`; PlayWhile decides later when it runs.
// Null when the prefab, the parent, the pools or the copy is absent, and callers store that null
// as it is.
engine::ParticleSystem* TakeEffect(const engine::Template* prefab, engine::Transform* at) {
    auto* pools = PoolManager::Registered();
    if (!prefab || !at || !pools) return nullptr;
    auto* copy = pools->GetFromPool(*prefab);
    if (!copy) return nullptr;
    copy->transform()->SetParent(at, false);
    copy->transform()->SetLocalPosition(Vec3::zero);
    copy->transform()->SetLocalRotation(engine::Quat::Identity());
    auto* effect = copy->GetComponent<engine::ParticleSystem>();
    if (effect) effect->Stop();
    return effect;
}

// Clearing the handle makes a second call harmless: it finds null and returns nothing twice.
void ReturnEffect(engine::Ptr<engine::ParticleSystem>& handle) {
    if (auto* effect = handle.get()) {
        effect->Stop();
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(effect->gameObject());
    }
    handle.reset();
}

// Acts only on a change of state, because Effects() calls it in each fixed step and an
// unconditional Play or Stop would be repeated every time.
void PlayWhile(engine::ParticleSystem* effect, bool on) {
    if (!effect) return;
    if (on && !effect->isPlaying()) effect->Play();
    if (!on && effect->isPlaying()) effect->Stop();
}

// Null both for an empty side and for a handle whose wheel is gone, so callers need one check.
engine::WheelCollider* First(const std::vector<engine::Ptr<engine::WheelCollider>>& wheels) {
    return wheels.empty() ? nullptr : wheels.front().get();
}

}  // namespace

// ---------------------------------------------------------------- DrivableTank

void DrivableTank::Drive(Damage::HitEntity* player) {
    DrivableVehicle::Drive(player);
    // A second Drive while a gun is held must not take another copy, since gunControll can
    // remember only one.
    if (!GunController || gunControll) return;
    auto* pools = PoolManager::Instance();
    auto* copy = pools->GetFromPool(*GunController);
    auto* gun = copy ? copy->GetComponent<TankGunController>() : nullptr;
    // A pooled copy without the gun component is of no use here and goes straight back.
    if (!gun) {
        if (copy) pools->ReturnToPool(copy);
        return;
    }
    copy->transform()->SetParent(transform(), false);
    copy->transform()->SetLocalPosition(Vec3::zero);
    copy->transform()->SetLocalRotation(engine::Quat::Identity());
    // The callback holds a handle rather than the raw pointer, so it does nothing if the gun no
    // longer exists when the copy is returned.
    engine::Ptr<TankGunController> held(gun);
    // The gun's DeInit hangs on the return itself, which is why ReturnGunController only has to
    // give the object back.
    pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent([held](engine::GameObject*) {
        if (auto* g = held.get()) g->DeInit();
    }));
    gunControll = gun;
    gun->Init(this, PlayerBody::Current());
}

// Reached from both GetOut and DeInit, in either order; the reset at the end turns the second call
// into a no-op.
void DrivableTank::ReturnGunController() {
    if (auto* gun = gunControll.get())
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(gun->gameObject());
    gunControll.reset();
}

void DrivableTank::GetOut() {
    DrivableVehicle::GetOut();
    ReturnGunController();
}

void DrivableTank::DeInit() {
    DrivableVehicle::DeInit();
    ReturnGunController();
}

void DrivableTank::OnCollisionSpecific(const engine::Collision& c) {
    // Also guards the read of contacts[0] below, which needs at least one contact.
    if (c.contactCount() == 0 || !c.gameObject) return;
    // A living body that is neither the player nor a vehicle: an NPC's status.
    auto* victim = c.gameObject->GetComponent<Damage::HitEntity>();
    if (!victim || victim->StandsForPlayer() || dynamic_cast<VehicleStatus*>(victim) || victim->IsDead()) return;
    const engine::ContactPoint contact = c.contacts[0];
    // The hit carries a fixed 100, whatever the impact speed, and names the tank's current driver
    // as its source.
    victim->OnHit(Damage::DamageType::Collision, CurrentDriver.get(), 100, contact.point, contact.normal, 0);
}

// ---------------------------------------------------------------- TankController

DrivableTank* TankController::Tank() const { return dynamic_cast<DrivableTank*>(DrivableVehicle.get()); }

void TankController::Init(Vehicles::DrivableVehicle* vehicle) {
    engineEnabled = true;
    // Held false until the setup is complete, so Update and FixedUpdate do no tank work on
    // half-filled wheel lists.
    inited = false;
    VehicleController::Init(vehicle);
    auto& sounds = SoundManager::Instance();
    currentVolume = sounds.GetValueByType(SoundManager::SoundType::GameSound);
    // Keeps currentVolume in step with the game sound setting; EngineSound scales by it.
    sounds.AddValueChangeByType(SoundManager::SoundType::GameSound, this, [this](float value) { currentVolume = value; });
    if (auto* source = EngineRunningAudioSource.get(); source && EngineRunningAudioClip) {
        source->SetClip(EngineRunningAudioClip);
        source->SetLoop(true);
        if (engineEnabled) source->Play();
    }
    auto* tank = dynamic_cast<DrivableTank*>(vehicle);
    // Refilled on each Init, left side first and then right. wheelParticles follows this same
    // order, so the two lists can be read with one index.
    allWheelColliders.clear();
    if (tank) {
        for (const auto* side : {&tank->WheelCollidersLeft, &tank->WheelCollidersRight})
            for (const auto& wheel : *side) {
                allWheelColliders.push_back(wheel);
                if (auto* w = wheel.get()) w->SetBrakeTorque(0);
            }
        rotationValueLeft.assign(tank->WheelCollidersLeft.size(), 0);
        rotationValueRight.assign(tank->WheelCollidersRight.size(), 0);
    }
    // Written afresh from the vehicle, so the driver's multiplier does not pile up over repeated
    // Inits. Without a vehicle it is 0.
    MaxSpeed = (vehicle ? vehicle->MaxSpeed : 0) * DriverStat(StatsList::DrivingMaxSpeed);
    if (auto* body = MainRigidbody.get()) {
        body->SetMaxAngularVelocity(5);
        // Starting from the body's present velocity keeps the first acceleration reading from
        // being a false jump.
        lastVelocity = body->velocity();
    }
    speed = acceleration = 0;
    motorInput = steerInput = 0;
    reversing = false;
    engineRPM = MinEngineRPM;
    inited = true;
    // With the engine off the effects wait for EnableEngine, which takes them because inited is
    // now true.
    if (engineEnabled) TakeEffects();
}

// Needs allWheelColliders filled. Whatever is still held goes back first, otherwise overwriting
// the handles would lose those effects.
void TankController::TakeEffects() {
    auto* tank = Tank();
    if (!tank) return;
    ReturnEffects();
    initedNormalExhaustGas = TakeEffect(NormalExhaustGas, tank->ExhaustGasPoint.get());
    initedHeavyExhaustGas = TakeEffect(HeavyExhaustGas, tank->ExhaustGasPoint.get());
    // A wheel without an effect still gets a null entry, which keeps effect i matched to wheel i.
    for (const auto& wheel : allWheelColliders)
        wheelParticles.emplace_back(TakeEffect(WheelSlipPrefab, wheel.get() ? wheel->transform() : nullptr));
}

void TankController::ReturnEffects() {
    ReturnEffect(initedNormalExhaustGas);
    ReturnEffect(initedHeavyExhaustGas);
    for (auto& effect : wheelParticles) ReturnEffect(effect);
    wheelParticles.clear();
}

void TankController::EnableEngine() {
    // Read before the base call, which may change the flag. Enabling an engine that already runs
    // therefore takes no new effects and does not restart the sound.
    const bool wasOff = !engineEnabled;
    VehicleController::EnableEngine();
    // Fresh effects: the ones of the last run went back to their pools and may be someone else's.
    if (wasOff && inited) {
        TakeEffects();
        if (auto* source = EngineRunningAudioSource.get(); source && source->clip()) source->Play();
    }
}

void TankController::DisableEngine() {
    VehicleController::DisableEngine();
    ReturnEffects();
    if (auto* source = EngineRunningAudioSource.get()) source->Stop();
}

// Motor torque is cleared together with braking, so no wheel goes on pushing against its brake.
void TankController::BrakeAll(float torque) {
    for (const auto& handle : allWheelColliders)
        if (auto* wheel = handle.get()) {
            wheel->SetMotorTorque(0);
            wheel->SetBrakeTorque(torque);
        }
}

void TankController::Drowning() {
    DisableEngine();
    // FixedUpdate returns before writing wheel torques while the engine is off, so this brake
    // stays in force.
    BrakeAll(BrakeTorque);
}

void TankController::DeInit(std::function<void()> callbackAfterDeInit) {
    engineEnabled = false;
    inited = false;
    // Holds the abandoned tank in place: 2500 with the default BrakeTorque of 250. The next Init
    // sets the brakes back to 0.
    BrakeAll(10 * BrakeTorque);
    if (auto* source = EngineRunningAudioSource.get()) source->Stop();
    ReturnEffects();
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

// Forward, throttle and signed steer add up within [-1, 1]. With torque 250 and a curve value of
// 1, throttle 0 and steer 1 give 250 on the left and -250 on the right, a pivot; throttle 1 and
// steer 0.5 give 250 and 125. Wheels off the ground or at 1000 rpm and above get nothing. In
// reverse both sides get the same negative torque, and only below speed 30, so turning is left to
// the body torque in FixedUpdate.
float TankController::MotorTorqueFor(const WheelState& wheel, float sign) const {
    if (!reversing) {
        if (!wheel.grounded || std::fabs(wheel.rpm) >= 1000) return 0;
        return EngineTorque * Clamp(Clamp01(motorInput) + Clamp(steerInput * sign, -1.0f, 1.0f), -1.0f, 1.0f) *
               EngineTorqueCurve.Evaluate(speed);
    }
    return speed < 30 ? motorInput * EngineTorque : 0;
}

float TankController::BrakeTorqueFor(float firstWheelRpm) const {
    // No throttle: a slow tank that is not steering gets a light brake, 50 of the default 250, so
    // it comes to rest. Steering lifts it, or the brake would work against the pivot.
    if (motorInput == 0) return speed < 25 && std::fabs(steerInput) < 0.1f ? BrakeTorque / 5 : 0;
    // Pulling back while still rolling forward brakes in proportion to the stick: -0.5 gives 125
    // of 250.
    if (motorInput < -0.1f && firstWheelRpm > 50) return BrakeTorque * std::fabs(motorInput);
    return 0;
}

void TankController::ApplyingMotorTorque(const std::vector<engine::Ptr<engine::WheelCollider>>& wheels, float sign) {
    for (const auto& handle : wheels)
        if (auto* wheel = handle.get()) wheel->SetMotorTorque(MotorTorqueFor({wheel->isGrounded(), wheel->rpm()}, sign));
}

// The first left wheel speaks for the whole tank, so all wheels brake equally and braking does not
// pull to one side.
void TankController::ApplyingBrakeTorque() {
    auto* tank = Tank();
    auto* first = tank ? First(tank->WheelCollidersLeft) : nullptr;
    const float brake = BrakeTorqueFor(first ? first->rpm() : 0);
    for (const auto& handle : allWheelColliders)
        if (auto* wheel = handle.get()) wheel->SetBrakeTorque(brake);
}

void TankController::AnimateGears() {
    auto* tank = Tank();
    if (!tank) return;
    // Gears have no colliders of their own and copy the angle of their side's first wheel, as
    // TrackAnimation last left it.
    auto follow = [](const std::vector<engine::Ptr<engine::Transform>>& gears, const std::vector<float>& rotation) {
        const float angle = rotation.empty() ? 0 : rotation.front();
        for (const auto& gear : gears)
            if (auto* g = gear.get()) g->SetLocalRotation(engine::Quat::Euler(angle, 0, 0));
    };
    follow(tank->UselessGearTransformsLeft, rotationValueLeft);
    follow(tank->UselessGearTransformsRight, rotationValueRight);
}

// Torques are applied first, from the inputs, speed and reversing flag of the previous step; the
// new values are read afterwards and take effect in the next one. Moving the reads up would change
// which state the torques answer to.
void TankController::FixedUpdate() {
    BaseFixedStep();
    auto* tank = Tank();
    auto* body = MainRigidbody.get();
    if (!inited || !engineEnabled || !tank || !body) return;
    AnimateGears();
    if (speed <= MaxSpeed) {
        ApplyingMotorTorque(tank->WheelCollidersLeft, 1);
        ApplyingMotorTorque(tank->WheelCollidersRight, -1);
    } else {
        // The torque has to be zeroed explicitly, since a wheel would otherwise keep the last
        // value it was given.
        for (const auto& handle : allWheelColliders)
            if (auto* wheel = handle.get()) wheel->SetMotorTorque(0);
    }
    // A side with fewer than three wheels counts as not grounded here.
    const auto third = [](const std::vector<engine::Ptr<engine::WheelCollider>>& side) {
        return side.size() > 2 && side[2] && side[2]->isGrounded();
    };
    // The yaw rate check stops the push once the tank turns at 1 or more, so holding the stick
    // does not spin it ever faster. In reverse the push changes sign.
    if ((third(tank->WheelCollidersLeft) || third(tank->WheelCollidersRight)) && std::fabs(body->angularVelocity().y) < 1)
        body->AddRelativeTorque((reversing ? -Vec3::up : Vec3::up) * (steerInput * SteerTorque),
                                engine::ForceMode::Acceleration);
    ApplyingBrakeTorque();

    motorInput = Controls::GetAxis("Vertical");
    steerInput = Controls::GetAxis("Horizontal");
    auto* firstLeft = First(tank->WheelCollidersLeft);
    auto* firstRight = First(tank->WheelCollidersRight);
    const float rpmLeft = firstLeft ? firstLeft->rpm() : 0, rpmRight = firstRight ? firstRight->rpm() : 0;
    // Back stick alone is not reverse. At -1 and 200 rpm the tank brakes through BrakeTorqueFor;
    // once the left wheel falls below 50 rpm this turns true and the motor torque goes negative.
    reversing = motorInput < 0 && rpmLeft < 50;
    // Rolling back on both tracks without reversing (pushed, or on a slope): the steer is mirrored
    // so the tank turns to the side the stick says.
    if (rpmLeft < -10 && rpmRight < -10 && !reversing) steerInput = -steerInput;
    const Vector3 velocity = body->velocity();
    speed = Vec3::Magnitude(velocity) * 3;
    // The velocity gained along the tank's nose during one step, not divided by the step time.
    acceleration = Vec3::Dot(velocity - lastVelocity, tank->transform()->forward());
    lastVelocity = velocity;
    // Drag grows with forward gain and softens hard pulls: a gain of 2 in a step gives 0.2.
    // Slowing down gives 0.
    body->SetDrag(Clamp(acceleration / 10, 0.0f, 1.0f));
    // Defaults as an example: 100 rpm on both sides gives 1000 + 5 * 200 = 2000, and 400 on both
    // reaches the 5000 cap. In a pivot the two sides cancel out and it stays near the minimum.
    engineRPM = Clamp(MinEngineRPM + 5 * std::fabs(rpmLeft + rpmRight), MinEngineRPM, MaxEngineRPM);
    EngineSound();
    Effects();
}

void TankController::EngineSound() {
    auto* source = EngineRunningAudioSource.get();
    if (!source) return;
    // The share of the gap closed per step, so pitch and volume glide toward their targets instead
    // of jumping.
    const float rate = 2 * engine::Time::deltaTime();
    // At idle with default RPMs the blend is (1000 - 667) / 6000 + 0.35, about 0.41, which gives a
    // pitch near 0.64.
    const float pitch = Lerp(0.4f, 1, (engineRPM - MinEngineRPM / 1.5f) / (MinEngineRPM + MaxEngineRPM) +
                                          Clamp(Clamp01(motorInput) + Clamp(std::fabs(steerInput), 0.0f, 0.5f), 0.35f, 0.85f));
    source->SetPitch(Lerp(source->pitch(), pitch, rate));
    // The floor of 0.35 keeps an idling engine audible, and the player's volume setting scales the
    // result.
    const float volume = Clamp(Clamp01(std::fabs(motorInput)) + Clamp01(std::fabs(steerInput)), 0.35f, 0.85f) * currentVolume;
    source->SetVolume(Lerp(source->volume(), volume, rate));
}

void TankController::Effects() {
    // The second bound matters because the lists are filled at different times: wheelParticles is
    // empty while the engine is off.
    for (std::size_t i = 0; i < wheelParticles.size() && i < allWheelColliders.size(); ++i) {
        auto* wheel = allWheelColliders[i].get();
        PlayWhile(wheelParticles[i].get(), speed > 25 && wheel && wheel->isGrounded());
    }
    // The two exhausts are independent: pulling away from standstill plays both.
    PlayWhile(initedNormalExhaustGas.get(), speed < 15);
    PlayWhile(initedHeavyExhaustGas.get(), std::fabs(motorInput) > 0.1f || std::fabs(steerInput) > 0.1f);
}

void TankController::Update() {
    // Does not ask for a running engine, so wheels and tracks keep following a tank that rolls
    // with its engine off.
    if (!inited) return;
    TrackAnimation();
}

void TankController::TrackAnimation() {
    auto* tank = Tank();
    if (!tank) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* root = tank->transform();
    auto side = [&](const std::vector<engine::Ptr<engine::WheelCollider>>& wheels,
                    const std::vector<engine::Ptr<engine::Transform>>& models,
                    const std::vector<engine::Ptr<engine::Transform>>& bones, std::vector<float>& rotation) {
        // Wheel, model, bone and angle share one index. The model and bone lists may be shorter
        // than the wheel list, hence the separate bounds checks.
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            auto* wheel = wheels[i].get();
            if (!wheel) continue;
            Vector3 position;
            wheel->GetWorldPose(position);
            // One rpm is 6 degrees per second, so 60 rpm adds 7.2 degrees in 0.02 s. Wrapping at
            // 1000 full turns keeps the float precise without a visible jump in the wheel.
            if (i < rotation.size()) rotation[i] = std::fmod(rotation[i] + wheel->rpm() * 6 * dt, 360000.0f);
            if (i < models.size())
                if (auto* model = models[i].get()) {
                    model->SetPosition(position);
                    model->SetRotation(root->rotation() * engine::Quat::Euler(i < rotation.size() ? rotation[i] : 0, 0, 0));
                }
            // Puts the bone at the bottom of the wheel, a radius plus TrackOffset below its center
            // along the tank's own up, so the track follows the suspension on slopes too.
            if (i < bones.size())
                if (auto* bone = bones[i].get()) bone->SetPosition(position - root->up() * (wheel->radius() + TrackOffset));
        }
    };
    side(tank->WheelCollidersLeft, tank->WheelTransformLeft, tank->TrackBoneTransformsLeft, rotationValueLeft);
    side(tank->WheelCollidersRight, tank->WheelTransformsRight, tank->TrackBoneTransformsRight, rotationValueRight);
    auto scroll = [&](engine::Renderer* track, const std::vector<float>& rotation) {
        if (!track || rotation.empty()) return;
        // The side's middle wheel moves the track: 500 degrees shift it by 0.5 at multiplier 1.
        // Both textures below take the same offset so that the relief stays on the picture.
        const engine::Vector2 offset(rotation[rotation.size() / 2] / 1000 * TrackScrollSpeedMultipler, 0);
        if (auto material = track->material()) {
            material->SetTextureOffset("_MainTex", offset);
            material->SetTextureOffset("_BumpMap", offset);
        }
    };
    scroll(tank->TrackObjectLeft.get(), rotationValueLeft);
    scroll(tank->TrackObjectRight.get(), rotationValueRight);
}

// ---------------------------------------------------------------- TankGunController

void TankGunController::Init(DrivableTank* tank, Damage::HitEntity* owner) {
    driver = owner;
    if (!tank) return;
    // Null when the tank has another kind of controller; EngineRuns then says no, and the gun
    // neither aims nor fires.
    currTankController = dynamic_cast<TankController*>(tank->Controller());
    Tower = tank->Tower;
    MainGun = tank->MainGun;
    MainGunOut = tank->MainGunOut;
    if (LauncherPrefab && MainGunOut)
        if (auto* copy = PoolManager::Instance()->GetFromPool(*LauncherPrefab)) {
            copy->transform()->SetParent(MainGunOut.get(), false);
            copy->transform()->SetLocalPosition(Vec3::zero);
            copy->transform()->SetLocalRotation(engine::Quat::Identity());
            tankWeapon = copy->GetComponent<Weapons::RangeWeaponProjectile>();
            if (auto* cannon = tankWeapon.get()) {
                cannon->Init();
                cannon->SetWeaponOwner(owner);
                // Recoil, sound and recharge hang on this event; DeInit removes the subscription
                // before the cannon goes back to its pool.
                cannon->PerformAttackEvent.Add(this, &TankGunController::WeaponAttackEvent);
            } else {
                PoolManager::Instance()->ReturnToPool(copy);
            }
        }
    if (auto* tower = Tower.get()) {
        rigidBody = tower->GetComponent<engine::Rigidbody>();
        joint = tower->GetComponent<engine::HingeJoint>();
    }
    if (auto* body = rigidBody.get()) body->SetMaxAngularVelocity(MaximumAngularVelocity);
    if (auto* hinge = joint.get()) {
        // Both branches write the flag, so the hinge does not keep a setting from an earlier gun.
        if (UseLimitsForRotation) {
            hinge->SetLimits({-MaximumRotaitonLimit, MaximumRotaitonLimit});
            hinge->SetUseLimits(true);
        } else {
            hinge->SetUseLimits(false);
        }
    }
}

// Called by the pool event set up in DrivableTank::Drive. The cannon is detached and shut down
// first, then returned, and the handles are dropped last because the return still needs them.
void TankGunController::DeInit() {
    if (auto* cannon = tankWeapon.get()) {
        cannon->PerformAttackEvent.Remove(this, &TankGunController::WeaponAttackEvent);
        cannon->DeInit();
    }
    if (auto* gun = MainGun.get()) {
        Vector3 angles = gun->localEulerAngles();
        // Parks the barrel at one end of its range, x = -25 by default.
        angles.x = -MaxElevationLimit;
        gun->SetLocalEulerAngles(angles);
    }
    if (auto* cannon = tankWeapon.get())
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(cannon->gameObject());
    tankWeapon.reset();
    currTankController.reset();
    rigidBody.reset();
    joint.reset();
    driver.reset();
}

bool TankGunController::EngineRuns() const {
    auto* drive = currTankController.get();
    return drive && drive->IsInitialized && drive->EngineEnabled();
}

void TankGunController::Update() {
    auto* cannon = tankWeapon.get();
    if (!EngineRuns() || !cannon) return;
    HudNotices::Get().VehicleReloadFill.Invoke(VehicleType::Tank, Clamp01(cannon->GetRechargeStatus()));
    // Asked for in every frame the button is held; the consequences of a shot wait for the
    // cannon's event in WeaponAttackEvent.
    if (Controls::GetButton("Fire")) cannon->Attack(driver.get(), cannon->transform()->forward());
}

void TankGunController::FixedUpdate() {
    auto* aiming = TargetManager::Registered();
    if (!EngineRuns() || !aiming) return;
    // The aim point does not require a cannon, so the turret goes on following the camera without
    // one.
    const auto& result = aiming->ShootFromCamera(driver.get(), Vec3::zero, tankWeapon.get());
    MoveBarrel(result.HitPosition);
}

// With limits 10 and 25: 15 becomes 10, 350 becomes -10, and 330, read as -30, becomes -25.
float TankGunController::ClampElevation(float x, float minLimit, float maxLimit) {
    if (x >= 0 && x < 180) return Clamp(x, -minLimit, minLimit);
    return Clamp(x - 360, -maxLimit, maxLimit);
}

void TankGunController::MoveBarrel(const Vector3& point) {
    auto* tower = Tower.get();
    if (!tower) return;
    const Vector3 p = tower->InverseTransformPoint(point);
    const float length = Vec3::Magnitude(p);
    // An aim point on the tower's own origin has no direction and would divide by zero.
    if (length <= 0) return;
    // The sideways share of the direction, from -1 to 1. A local point (3, 0, 4) gives 0.6 and,
    // with RotationTorque 100, a torque of 60; the push fades as the tower lines up.
    inputSteer = p.x / length;
    if (auto* body = rigidBody.get()) {
        const float torque = std::fabs(inputSteer) * static_cast<float>(RotationTorque);
        body->AddRelativeTorque(Vector3(0, p.x < 0 ? -torque : torque, 0));
    }
    if (auto* gun = MainGun.get()) {
        // Measured from the barrel rather than the tower, whose origin may lie elsewhere. A zero
        // vector is skipped because it gives no rotation to look along.
        const Vector3 look = point - gun->position();
        if (Vec3::SqrMagnitude(look) > 0) {
            const engine::Quaternion target = engine::Quat::LookRotation(look, tower->up());
            gun->SetRotation(engine::Quat::Slerp(gun->rotation(), target, engine::Time::deltaTime() * MainGunSlerpSpeed));
        }
        // Brings the angle into [0, 360), the range ClampElevation expects: -5 becomes 355.
        float x = std::fmod(gun->localEulerAngles().x + 360.0f, 360.0f);
        // Y and Z are zeroed so the barrel only tilts; turning sideways is left to the tower's
        // torque.
        gun->SetLocalEulerAngles(Vector3(ClampElevation(x, MinElevationLimit, MaxElevationLimit), 0, 0));
    }
}

void TankGunController::WeaponAttackEvent(Weapons::Weapon* weapon) {
    auto* cannon = tankWeapon.get();
    // Reacts to this gun's own cannon only, and not at all once DeInit has dropped it.
    if (!cannon || weapon != cannon) return;
    if (cannon->SoundAttack) engine::AudioSource::PlayClipAtPoint(cannon->SoundAttack, cannon->transform()->position());
    if (auto* effects = Weapons::WeaponManager::Instance()) effects->StartShootSFX(cannon->GetMuzzle(), cannon->ShotSfx);
    // The kick goes to the tower's body, against its forward direction, and as a velocity change
    // it does not depend on mass.
    if (auto* body = rigidBody.get(); body && Tower)
        body->AddForce(-Tower->forward() * FirekickForce, engine::ForceMode::VelocityChange);
    cannon->RechargeCall();
}

}  // namespace Vehicles
}  // namespace Game
