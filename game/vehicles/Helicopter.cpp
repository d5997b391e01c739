/*
 * Flies the player's helicopter, fires its weapons and turns the propellers of decorative
 * aircraft. The rotor speed is kept on the helicopter and not on its controller, so it outlives a
 * flight: the controller raises it by the step time while flying, and the helicopter lets it run
 * down once nobody controls it. Sound pitch, body drag and permission to lift all derive from that
 * one number. Getting in borrows a gun controller from the pool, which in turn borrows a minigun
 * and a launcher; handing the gun controller back triggers its clean-up, so the weapons go back
 * with it. Shots start from the camera's aim, are limited to the helicopter's frame, and report
 * back through weapon events for damage, sound and launcher position.
 */
#include "game/vehicles/Helicopter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/camera_input/Controls.h"
#include "game/core/HudNotices.h"
#include "game/core/Layers.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Vehicles {

using engine::Mathf::Clamp;
using engine::Mathf::Lerp;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- DrivableHelicopter

void DrivableHelicopter::Awake() {
    DrivableVehicle::Awake();
    // The top rotor speed is read from the controller's template, because it is needed as a
    // divisor for pitch and drag before any controller exists. If it stays at zero or below,
    // FixedUpdate uses pitch 1 and drag 0 instead of dividing.
    if (auto* prefab = VehicleControllerPrefab)
        if (auto* controller = prefab->GetPrototypeComponent<HelicopterController>())
            maxBladeRotateSpeed = controller->MaxBladesRotateSpeed;
    if (!bladesAudioSource) {
        bladesAudioSource = GetComponentInChildren<engine::AudioSource>(true);
        if (auto* source = bladesAudioSource.get()) source->Stop();
    }
}

void DrivableHelicopter::Init() {
    DrivableVehicle::Init();
    bladesRotateSpeed = 0;
}

// Without a helicopter controller nobody is flying, and the helicopter counts as grounded.
bool DrivableHelicopter::IsGrounded() const {
    if (auto* flight = dynamic_cast<HelicopterController*>(controller.get())) return flight->IsGrounded();
    return true;
}

void DrivableHelicopter::Drive(Damage::HitEntity* player) {
    // The base call goes first because the gun controller's Init, further down, asks this
    // helicopter for its flight controller.
    DrivableVehicle::Drive(player);
    // A tilt still pending from the last flight does not act on a flown helicopter.
    if (auto* tilt = &evacuationRoutine; tilt->valid()) {
        StopCoroutine(*tilt);
        *tilt = {};
    }
    // The held handle keeps a second call from taking another gun controller out of the pool while
    // one is still attached.
    if (!GunController || gunControllerLocal) return;
    auto* pools = PoolManager::Instance();
    auto* copy = pools->GetFromPool(*GunController);
    auto* guns = copy ? copy->GetComponent<HelicopterGunController>() : nullptr;
    if (!guns) {
        // A pooled copy without the expected component goes straight back, otherwise it would stay
        // out of the pool with nobody holding it.
        if (copy) pools->ReturnToPool(copy);
        return;
    }
    copy->transform()->SetParent(transform(), false);
    copy->transform()->SetLocalPosition(Vec3::zero);
    copy->transform()->SetLocalRotation(engine::Quat::Identity());
    engine::Ptr<HelicopterGunController> held(guns);
    // Clean-up hangs on the return to the pool and not on GetOut, so the weapons are released
    // whichever way the gun controller is returned. The lambda keeps a handle and tests it when it
    // runs, so a gun controller that has been destroyed by then is skipped.
    pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent([held](engine::GameObject*) {
        if (auto* g = held.get()) g->DeInit();
    }));
    gunControllerLocal = guns;
    guns->Init(this, PlayerBody::Current());
}

void DrivableHelicopter::GetOut() {
    DrivableVehicle::GetOut();
    if (auto* guns = gunControllerLocal.get())
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(guns->gameObject());
    gunControllerLocal.reset();
}

bool DrivableHelicopter::AddObstacle() {
    const bool added = DrivableVehicle::AddObstacle();
    // The extra obstacle follows the base class's answer, so it is not switched on when the base
    // refused to add its own.
    if (added)
        if (auto* extra = AdditionalObstacles.get()) extra->SetActive(true);
    return added;
}

void DrivableHelicopter::RemoveObstacle() {
    DrivableVehicle::RemoveObstacle();
    if (auto* extra = AdditionalObstacles.get(); extra && extra->activeSelf()) extra->SetActive(false);
}

void DrivableHelicopter::FixedUpdate() {
    DrivableVehicle::FixedUpdate();
    const float dt = engine::Time::deltaTime();
    // The rotor loses 1 unit per second, and only without a controller: left at 10 it takes ten
    // seconds to stop. While a controller is attached, changing the speed is that controller's
    // job, and two writers would cancel each other out.
    if (bladesRotateSpeed > 0 && !controller) bladesRotateSpeed = std::max(0.0f, bladesRotateSpeed - dt);
    // The speed is used directly as the angle turned in one physics step, with no step time in it,
    // so a different physics rate changes how fast the blades appear to spin.
    if (auto* big = BigBlade.get()) big->Rotate(Vector3(0, bladesRotateSpeed, 0));
    if (auto* small = SmallBlade.get()) small->Rotate(Vector3(bladesRotateSpeed, 0, 0));
    if (auto* source = bladesAudioSource.get()) {
        if (bladesRotateSpeed <= 0) {
            if (source->isPlaying()) source->Stop();
        } else {
            if (!source->isPlaying()) source->Play();
            source->SetPitch(maxBladeRotateSpeed > 0 ? bladesRotateSpeed / maxBladeRotateSpeed : 1);
        }
    }
    if (auto* body = MainRigidbody())
        body->SetDrag(maxBladeRotateSpeed > 0 ? RigidbodyMaxDrag * bladesRotateSpeed / maxBladeRotateSpeed : 0);
}

void DrivableHelicopter::OnTriggerStay(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != engine::LayerMask::NameToLayer(WaterLayerName)) return;
    // This repeats on every step spent in water. The call reaches
    // HelicopterController::StopVehicle, which ends steering and caps the rotor at lift-off speed.
    if (auto* flight = controller.get()) flight->StopVehicle(false);
}

void DrivableHelicopter::StartEvacuationTilt(float delay) {
    // A second request replaces the first, so at most one tilt is pending and the delay counts
    // from the latest call.
    if (evacuationRoutine.valid()) StopCoroutine(evacuationRoutine);
    evacuationRoutine = StartCoroutine(EvacuationTilt(delay));
}

engine::Coroutine DrivableHelicopter::EvacuationTilt(float delay) {
    co_await engine::WaitForSeconds(delay);
    // The handle is cleared as soon as the wait is over, so neither Drive nor a new request tries
    // to stop a sequence that is already running its last part.
    evacuationRoutine = {};
    // Someone flies it again: the tilt is no longer this helicopter's to make.
    if (controller) co_return;
    auto* body = MainRigidbody();
    if (!body) co_return;
    // Gravity was switched off for flight and has to come back, or the abandoned helicopter would
    // hang in the air. The low angular drag lets the single push to its right and the roll about
    // its long axis carry on while it falls.
    body->SetUseGravity(true);
    body->SetAngularDrag(0.05f);
    body->AddForce(transform()->right() * 2.0f, engine::ForceMode::VelocityChange);
    body->AddTorque(-transform()->forward() * 2.0f, engine::ForceMode::Acceleration);
}

// ---------------------------------------------------------------- HelicopterController

DrivableHelicopter* HelicopterController::Helicopter() const { return currentHelicopter.get(); }

void HelicopterController::Init(Vehicles::DrivableVehicle* vehicle) {
    VehicleController::Init(vehicle);
    // Cleared after the base Init, so that FixedUpdate does nothing until InitAfterDelay sets it.
    IsInitialized = false;
    currentHelicopter = dynamic_cast<DrivableHelicopter*>(vehicle);
    if (auto* cameras = CameraManager::Registered())
        if (auto* camera = cameras->ViewCamera.get()) cameraTransform = camera->transform();
    OpenCabine(true);
    verticalForce = xTiltAngle = zTiltAngle = zForce = xForce = 0;
    avaibleToFly = false;
    // Counting as grounded until the first ray is cast means that a player who leaves during the
    // initial delay takes the landed branch of DeInit, with no tilt started.
    isGrounded = true;
    if (initRoutine.valid()) StopCoroutine(initRoutine);
    initRoutine = StartCoroutine(InitAfterDelay());
}

engine::Coroutine HelicopterController::InitAfterDelay() {
    co_await engine::WaitForSeconds(InitDelay);
    initRoutine = {};
    // The vehicle may have gone during the wait, and then the controller must stay inactive.
    if (!DrivableVehicle) co_return;
    IsInitialized = true;
    if (auto* body = MainRigidbody.get()) body->SetAngularDrag(RigidbodyAngularDrag);
}

void HelicopterController::SetCameraFollowTarget(Vehicles::DrivableVehicle* vehicle) {
    if (cameraRoutine.valid()) StopCoroutine(cameraRoutine);
    cameraRoutine = StartCoroutine(CameraAfterDelay(vehicle));
}

// The vehicle is passed as a handle and not as a raw pointer, because it has to survive a wait in
// which the vehicle may be destroyed; the handle then reads as null.
engine::Coroutine HelicopterController::CameraAfterDelay(engine::Ptr<Vehicles::DrivableVehicle> vehicle) {
    co_await engine::WaitForSeconds(InitDelay);
    cameraRoutine = {};
    // Only for the helicopter this controller still flies.
    if (auto* flown = vehicle.get(); flown && flown == DrivableVehicle.get()) VehicleController::SetCameraFollowTarget(flown);
}

void HelicopterController::OpenCabine(bool getIn) {
    auto* cabin = dynamic_cast<HelicopterSpecific*>(VehicleSpecific.get());
    auto* vehicle = DrivableVehicle.get();
    // A vehicle that does not animate getting in and out skips the sound as well as the animation.
    if (!cabin || !vehicle || !vehicle->AnimateGetInOut) return;
    if (auto* animator = cabin->CabinAnimator.get()) {
        // The direction is set before the trigger, so the animator already knows whether it is an
        // entry or an exit when "Open" fires.
        animator->SetBool("EnterIn", getIn);
        animator->SetTrigger("Open");
    }
    if (OpenCabineSound) engine::AudioSource::PlayClipAtPoint(OpenCabineSound, transform()->position());
}

void HelicopterController::StopVehicle(bool inMoment) {
    VehicleController::StopVehicle(inMoment);
    IsInitialized = false;
    if (auto* heli = Helicopter())
        heli->SetCurrentBladesRotateSpeed(std::min(heli->CurrentBladesRotateSpeed(), AvaibleToFlyBladesRotateSpeed));
}

void HelicopterController::FixedUpdate() {
    if (!IsInitialized) return;
    BaseFixedStep();
    auto* heli = Helicopter();
    auto* body = MainRigidbody.get();
    // IsInitialized is tested a second time because the base step in between may have stopped the
    // vehicle.
    if (!heli || !body || !IsInitialized) return;
    const float dt = engine::Time::deltaTime();
    xAccelerationInput = Controls::GetAxis("Vertical");
    zAccelerationInput = -Controls::GetAxis("Horizontal");
    verticalMovementInput = Controls::GetAxis("Vertical_Heli");

    // One unit is gained per second, so from rest the default threshold of 10 takes ten seconds
    // and the top of 20 takes twenty. A rotor still turning from the last flight starts from what
    // is left and lifts sooner.
    const float blades = Clamp(heli->CurrentBladesRotateSpeed() + dt, 0.0f, MaxBladesRotateSpeed);
    heli->SetCurrentBladesRotateSpeed(blades);
    avaibleToFly = blades >= AvaibleToFlyBladesRotateSpeed;

    engine::Transform* tr = heli->transform();
    // The ray starts 0.2 above the pivot and is 1 long, so ground counts up to 0.8 below the
    // pivot, measured along the helicopter's own down axis. Starting above the pivot keeps the
    // origin from lying inside the ground when landed.
    isGrounded = engine::Physics::Raycast(tr->position() + tr->up() * 0.2f, -tr->up(), 1, GroundLayerMask,
                                          engine::QueryTriggerInteraction::Ignore);
    // Once the rotor can lift, gravity is off and height depends on verticalForce alone; below
    // that speed the body simply falls.
    body->SetUseGravity(!avaibleToFly);
    if (!avaibleToFly) return;

    const float v = verticalMovementInput;
    // Input against the current force brakes before it reverses. With force 5, input -1 and a step
    // of 0.02 the factor is 6 * 0.02 = 0.12, giving 4.4. As the force only approaches zero, it is
    // rounded to tenths: below about 0.05 it counts as gone, and the other branch starts building
    // the opposite force by 0.2 a step.
    if (v != 0 && engine::Mathf::Sign(v) != engine::Mathf::Sign(verticalForce) &&
        std::round(verticalForce * 10) / 10 != 0)
        verticalForce = Lerp(verticalForce, 0, dt * static_cast<float>(VerticalMovementBrakeForce));
    else if (v != 0)
        verticalForce += VerticalMovementVelocity * v;
    if (v == 0) verticalForce = Lerp(verticalForce, 0, dt);
    verticalForce = Clamp(verticalForce, -MaxVerticalVelocity, MaxVerticalVelocity);
    // At the ceiling the player's input is overruled by full downward force, applied after the
    // clamp so that nothing later in the step weakens it.
    if (tr->position().y >= CeilingAltitude) verticalForce = -MaxVerticalVelocity;
    body->AddForce(tr->up() * verticalForce, engine::ForceMode::Acceleration);

    if (isGrounded) {
        // On the ground, tilt and side forces are cleared and steering is skipped, so a take-off
        // starts level and without leftover drift.
        xTiltAngle = zTiltAngle = zForce = xForce = 0;
        return;
    }
    const float x = xAccelerationInput, z = zAccelerationInput;
    xTiltAngle = Clamp(xTiltAngle + x * TiltAngleSpeed, -MaxTiltAngle, MaxTiltAngle);
    zTiltAngle = Clamp(zTiltAngle + z * TiltAngleSpeed, -MaxTiltAngle, MaxTiltAngle);
    // The minus pairs the push with the bank. Horizontal input 1 gives z = -1, so zTiltAngle drops
    // by 1 and xForce rises by 0.5: the helicopter leans right and moves right.
    xForce = Clamp(xForce - SideMovementForce * z, -MaximumSideForce, MaximumSideForce);
    zForce = Clamp(zForce + SideMovementForce * x, -MaximumSideForce, MaximumSideForce);
    // With an input released, its tilt and force fade together. Pitch belongs with forward force
    // and roll with side force, which is why x pairs with zForce and z with xForce.
    if (x == 0) {
        xTiltAngle = Lerp(xTiltAngle, 0, dt);
        zForce = Lerp(zForce, 0, dt);
    }
    if (z == 0) {
        zTiltAngle = Lerp(zTiltAngle, 0, dt);
        xForce = Lerp(xForce, 0, dt);
    }
    // Only pitch and roll are written; yaw is read back unchanged because the torque below
    // controls it.
    tr->SetLocalEulerAngles(Vector3(xTiltAngle, tr->localEulerAngles().y, zTiltAngle));
    body->AddForce(tr->TransformDirection(Vector3(xForce, 0, zForce)), engine::ForceMode::Acceleration);
    if (auto* camera = cameraTransform.get()) {
        // Heading follows the camera. A point 100 ahead of it is taken into helicopter space, and
        // its sideways share sets the strength: p.x = 50 at length 100 gives 0.5 * TorqueForce.
        // The torque shrinks to nothing as the nose lines up.
        const Vector3 p = tr->InverseTransformPoint(camera->position() + camera->forward() * 100.0f);
        const float length = Vec3::Magnitude(p);
        if (length > 0) {
            const float amount = std::fabs(p.x / length) * TorqueForce;
            body->AddRelativeTorque(Vector3(0, p.x <= 0 ? -amount : amount, 0));
        }
    }
}

void HelicopterController::DeInit(std::function<void()> callbackAfterDeInit) {
    // The initialisation and the camera set-up still pending die with this flight.
    if (initRoutine.valid()) StopCoroutine(initRoutine);
    if (cameraRoutine.valid()) StopCoroutine(cameraRoutine);
    initRoutine = cameraRoutine = {};
    auto* heli = Helicopter();
    auto* body = MainRigidbody.get();
    if (isGrounded) {
        if (body) {
            body->SetUseGravity(true);
            body->SetAngularDrag(0.05f);
        }
        if (heli)
            heli->SetCurrentBladesRotateSpeed(std::min(heli->CurrentBladesRotateSpeed(), AvaibleToFlyBladesRotateSpeed));
    } else if (heli) {
        // Left in the air, the helicopter itself runs the tilt, because this controller may be
        // back in its pool before the delay ends. The rotor is not capped here and runs down from
        // its present speed.
        heli->StartEvacuationTilt(EvacuationDelay);
    }
    IsInitialized = false;
    verticalForce = xTiltAngle = zTiltAngle = zForce = xForce = 0;
    OpenCabine(false);
    currentHelicopter.reset();
    auto* cabin = dynamic_cast<HelicopterSpecific*>(VehicleSpecific.get());
    // With an exit animation, the base de-initialisation and therefore the callback wait until it
    // has played; otherwise both happen at once. The callback is moved into one of the two paths,
    // so it is handed on once.
    if (cabin && cabin->GetOutAnimationTime > 0)
        StartCoroutine(DeInitAfterDelay(cabin->GetOutAnimationTime, std::move(callbackAfterDeInit)));
    else
        VehicleController::DeInit(std::move(callbackAfterDeInit));
}

engine::Coroutine HelicopterController::DeInitAfterDelay(float delay, std::function<void()> callback) {
    co_await engine::WaitForSeconds(delay);
    VehicleController::DeInit(std::move(callback));
}

// ---------------------------------------------------------------- HelicopterGunController

namespace {

// Gives a pooled weapon sitting exactly on its mounting point, or null when the template, the
// point or the expected component is missing. Callers treat null as an unarmed slot.
template <class T>
T* TakeWeapon(const engine::Template* prefab, engine::Transform* at) {
    if (!prefab || !at) return nullptr;
    auto* pools = PoolManager::Instance();
    auto* copy = pools->GetFromPool(*prefab);
    auto* weapon = copy ? copy->GetComponent<T>() : nullptr;
    if (!weapon) {
        if (copy) pools->ReturnToPool(copy);
        return nullptr;
    }
    copy->transform()->SetParent(at, false);
    copy->transform()->SetLocalPosition(Vec3::zero);
    copy->transform()->SetLocalRotation(engine::Quat::Identity());
    return weapon;
}

}  // namespace

void HelicopterGunController::Init(DrivableHelicopter* helicopter, Damage::HitEntity* owner) {
    currentHelicopter = helicopter;
    driver = owner;
    if (!helicopter) return;
    // When this is not a helicopter controller the handle stays null, and FixedUpdate then returns
    // before any trigger is read.
    helicopterController = dynamic_cast<HelicopterController*>(helicopter->Controller());
    vehStatus = helicopter->GetVehicleStatus();
    if (!audioSource) audioSource = GetComponentInChildren<engine::AudioSource>(true);
    launcherPoints = helicopter->RocketsPoints;
    currentLauncherPointIndex = 0;
    if (auto* gun = TakeWeapon<Weapons::RangedWeapon>(MinigunPrefab, helicopter->MinigunPoint.get())) {
        minigunInstance = gun;
        gun->Init();
        gun->SetWeaponOwner(owner);
        gun->InflictDamageEvent.Add(this, &HelicopterGunController::InflictDamageEvent);
        gun->PerformAttackEvent.Add(this, &HelicopterGunController::OverallWeaponAttackEvent);
        gun->SetScatterCalculateFromMuzzle();
    }
    // The launcher starts on the first rocket point; a helicopter without points gets no launcher.
    engine::Transform* first = launcherPoints.empty() ? nullptr : launcherPoints[0].get();
    if (auto* launcher = TakeWeapon<Weapons::RangeWeaponProjectile>(LauncherPrefab, first)) {
        launcherInstance = launcher;
        launcher->Init();
        launcher->SetWeaponOwner(owner);
        launcher->InflictDamageEvent.Add(this, &HelicopterGunController::InflictDamageEvent);
        launcher->PerformAttackEvent.Add(this, &HelicopterGunController::OverallWeaponAttackEvent);
        launcher->PerformAttackEvent.Add(this, &HelicopterGunController::LauncherAttackEvent);
        launcher->SetScatterCalculateFromMuzzle();
        if (auto* body = helicopter->MainRigidbody()) launcher->BaseRigidbody = body;
    }
}

void HelicopterGunController::DeInit() {
    auto* pools = PoolManager::Registered();
    if (auto* gun = minigunInstance.get()) {
        // Subscriptions are removed before the weapon goes back, because the same pooled copy can
        // be handed out again and would still call this controller. Each handler added in Init
        // needs its counterpart here.
        gun->InflictDamageEvent.Remove(this, &HelicopterGunController::InflictDamageEvent);
        gun->PerformAttackEvent.Remove(this, &HelicopterGunController::OverallWeaponAttackEvent);
        gun->DeInit();
        if (pools) pools->ReturnToPool(gun->gameObject());
    }
    if (auto* launcher = launcherInstance.get()) {
        launcher->InflictDamageEvent.Remove(this, &HelicopterGunController::InflictDamageEvent);
        launcher->PerformAttackEvent.Remove(this, &HelicopterGunController::OverallWeaponAttackEvent);
        launcher->PerformAttackEvent.Remove(this, &HelicopterGunController::LauncherAttackEvent);
        launcher->BaseRigidbody.reset();
        launcher->DeInit();
        if (pools) pools->ReturnToPool(launcher->gameObject());
    }
    minigunInstance.reset();
    launcherInstance.reset();
    currentHelicopter.reset();
    helicopterController.reset();
    vehStatus.reset();
    driver.reset();
    launcherPoints.clear();
}

void HelicopterGunController::FixedUpdate() {
    auto* flight = helicopterController.get();
    if (!flight || !flight->IsInitialized || flight->IsGrounded()) return;
    if (auto* launcher = launcherInstance.get())
        HudNotices::Get().VehicleReloadFill.Invoke(VehicleType::Copter, engine::Mathf::Clamp01(launcher->GetRechargeStatus()));
    if (Controls::GetButton("Fire")) ShootFromWeapon(minigunInstance.get(), 45, 70);
    if (Controls::GetButton("Fire2"))
        if (auto* launcher = launcherInstance.get()) {
            if (!launcherPoints.empty()) {
                // The index is brought into range before use, then the launcher is moved to that
                // point. Keeping its local pose, which is zero, places it exactly on the new
                // point.
                currentLauncherPointIndex %= static_cast<int>(launcherPoints.size());
                if (auto* point = launcherPoints[static_cast<std::size_t>(currentLauncherPointIndex)].get())
                    launcher->transform()->SetParent(point, false);
            }
            ShootFromWeapon(launcher, 10, 70);
        }
}

Vector3 HelicopterGunController::ClampToHelicopter(const engine::Transform& helicopter, const Vector3& direction,
                                                   float xMax, float yMax) {
    // The limits apply to the components of the direction, not to angles. With limits 45 and 70, a
    // local (60, 10, -80) becomes (45, 10, 80): the side is cut, and a shot aimed backwards is
    // turned to the front.
    Vector3 local = helicopter.InverseTransformDirection(direction);
    local.x = Clamp(local.x, -xMax, xMax);
    local.y = Clamp(local.y, -yMax, yMax);
    local.z = std::fabs(local.z);
    return helicopter.TransformDirection(local);
}

void HelicopterGunController::ShootFromWeapon(Weapons::RangedWeapon* weapon, float xMax, float yMax) {
    auto* heli = currentHelicopter.get();
    auto* aiming = TargetManager::Registered();
    if (!weapon || !heli || !aiming) return;
    Vector3 direction{0};
    aiming->ShootFromCamera(driver.get(), Vec3::zero, direction, 0, weapon, false);
    const Vector3 shot = ClampToHelicopter(*heli->transform(), direction, xMax, yMax);
    weapon->Attack(driver.get(), shot);
}

void HelicopterGunController::InflictDamageEvent(Weapons::Weapon* weapon, Damage::HitEntity* owner,
                                                 Damage::HitEntity* victim, const Vector3& hitPos,
                                                 const Vector3& hitVector, float reduction) {
    if (!weapon || !victim) return;
    // Minigun and rocket hits alike are dealt as Bullet damage, whatever type the weapon itself
    // carries.
    victim->OnHit(Damage::DamageType::Bullet, owner, weapon->Damage, hitPos, hitVector, reduction);
}

void HelicopterGunController::OverallWeaponAttackEvent(Weapons::Weapon* weapon) {
    if (weapon && weapon->SoundAttack)
        if (auto* source = audioSource.get()) source->PlayOneShot(weapon->SoundAttack, 1);
}

void HelicopterGunController::LauncherAttackEvent(Weapons::Weapon*) {
    // Moves on after an attack, so the following rocket leaves from the next point: with three
    // points 0, 1, 2, then 0 again. An empty list also gives 0.
    ++currentLauncherPointIndex;
    if (currentLauncherPointIndex >= static_cast<int>(launcherPoints.size())) currentLauncherPointIndex = 0;
}

// ---------------------------------------------------------------- PlaneBlades

void PlaneBlades::Start() { bladesAudioSource = GetComponentInChildren<engine::AudioSource>(true); }

void PlaneBlades::FixedUpdate() {
    // The time scale is the only time factor, so the blades stand still when it is 0 and slow down
    // with slow motion.
    for (const auto& handle : Blades)
        if (auto* blade = handle.get()) blade->Rotate(Vector3(BladesRotateSpeed * engine::Time::timeScale(), 0, 0));
    if (auto* source = bladesAudioSource.get(); source && !source->isPlaying()) source->Play();
}

}  // namespace Vehicles
}  // namespace Game
