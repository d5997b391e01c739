/*
 * Drives walking mechs: reads the controls, feeds them to the leg animator, picks the movement
 * sounds and fires two guns and a launcher. On each physics step the controller gathers the input
 * into one structure and passes it to the animation controller, which decides on turns and the
 * shooting pose. The weapons work apart from that, in a gun controller borrowed from the pool
 * while someone drives, which reads the fire buttons itself every frame. Both sides ask the same
 * direction test, so the shooting pose and the gun shots obey one limit. The two variants add
 * turning sounds, or a body that follows the surface with an upper part that follows the camera.
 */
#include "game/vehicles/Mech.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "game/camera_input/Controls.h"
#include "game/camera_input/InputManager.h"
#include "game/core/HudNotices.h"
#include "game/core/PlayerBody.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/VehicleExit.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/WeaponManager.h"

namespace Game {
namespace Vehicles {

using engine::Mathf::Clamp01;
using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- DrivableMech

void DrivableMech::Init() {
    DrivableVehicle::Init();
    if (auto* body = MainRigidbody()) body->ResetInertiaTensor();
}

void DrivableMech::DeInit() {
    DrivableVehicle::DeInit();
    // GetOut returns the guns too. The second of the two calls finds an empty handle and does
    // nothing, so their order does not matter.
    ReturnGunController();
    FreezeRotation(false);
}

void DrivableMech::FreezeRotation(bool freeze) {
    if (auto* body = MainRigidbody())
        body->SetConstraints(freeze ? engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ
                                    : engine::RigidbodyConstraints::None);
}

void DrivableMech::Drive(Damage::HitEntity* player) {
    // Being driven locks the tilt after the base class has accepted the driver; GetOut and DeInit
    // undo it.
    DrivableVehicle::Drive(player);
    FreezeRotation(true);
    // A mech without a gun template can still be driven, and one that already holds guns does not
    // take a second set.
    if (!GunControllerPrefab || gunControll) return;
    auto* pools = PoolManager::Instance();
    auto* copy = pools->GetFromPool(*GunControllerPrefab);
    auto* guns = copy ? copy->GetComponent<MechGunController>() : nullptr;
    if (!guns) {
        if (copy) pools->ReturnToPool(copy);
        return;
    }
    copy->transform()->SetParent(transform(), false);
    copy->transform()->SetLocalPosition(Vec3::zero);
    copy->transform()->SetLocalRotation(engine::Quat::Identity());
    engine::Ptr<MechGunController> held(guns);
    // The guns are released by the return to the pool itself, so a gun controller pooled by some
    // other route also gives back its weapons. The handle is tested when the event runs, in case
    // the component has been destroyed.
    pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent([held](engine::GameObject*) {
        if (auto* g = held.get()) g->DeInit();
    }));
    gunControll = guns;
    guns->Init(this, PlayerBody::Current());
}

void DrivableMech::ReturnGunController() {
    if (auto* guns = gunControll.get())
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(guns->gameObject());
    gunControll.reset();
}

void DrivableMech::GetOut() {
    DrivableVehicle::GetOut();
    FreezeRotation(false);
    ReturnGunController();
}

// ---------------------------------------------------------------- MechAnimationController

void MechAnimationController::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!drivableMech) drivableMech = GetComponentInParent<DrivableMech>();
    // Casting a ray of 1000 units through everything below is not needed on every step, so the
    // ground is checked with a period of 0.5, and OnGround can lag behind by about that much.
    groundCheckProc = std::make_unique<SlowUpdateProc>([this] { GroundCheck(); }, 0.5f);
}

void MechAnimationController::FixedUpdate() {
    if (groundCheckProc) groundCheckProc->ProceedOnFixedUpdate();
}

void MechAnimationController::GroundCheck() {
    auto hits = engine::Physics::RaycastAll(transform()->position() + Vec3::up * 0.5f, -Vec3::up, 1000, groundLayerMask);
    // The hits are sorted by distance so that the first solid one in the loop is the nearest;
    // triggers are passed over because they carry no weight.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const auto& hit : hits) {
        if (!hit.collider || hit.collider->isTrigger()) continue;
        // The ray starts 0.5 above the pivot, so a limit of 0.8 means ground at most 0.3 below it.
        // A hit at 0.7 is ground 0.2 below and counts; a hit at 1.0 is 0.5 below and does not.
        OnGround = hit.distance <= 0.5f + 0.3f;
        return;
    }
    OnGround = false;
}

void MechAnimationController::Move(const MechInputs& inputs) {
    auto* anim = animator.get();
    if (!anim) return;
    anim->SetFloat("Forward", inputs.move.y);
    anim->SetFloat("Turn", inputs.move.x);
    // A spider mech takes only the two movement values: it has neither the quarter and half turns
    // nor the shooting pose.
    if (isSpider) return;
    makeShoot = false;
    const bool right = Controls::GetButton("TurnRight"), left = Controls::GetButton("TurnLeft");
    if (buttonsAvailableForUse) {
        // Each held input sets its own turn; the animator plays them one after the other.
        const bool back = inputs.move.y <= -0.9f;
        if (right) anim->SetTrigger("Right90");
        if (left) anim->SetTrigger("Left90");
        if (back) anim->SetTrigger("Turn180");
        // One press gives one turn. After a trigger the inputs are locked until both buttons are
        // up and the stick is no longer pulled back, so holding a button does not queue a turn on
        // every step.
        if (right || left || back) buttonsAvailableForUse = false;
    } else if (!right && !left && inputs.move.y >= -0.9f) {
        buttonsAvailableForUse = true;
    }
    // The shooting pose is for a mech that is not walking forward or turning, and only when the
    // camera looks in a permitted direction. This sets the animation alone; the shots are fired by
    // MechGunController::Update.
    if (inputs.fire && std::fabs(inputs.move.x) < 0.1f && inputs.move.y < 0.1f) {
        auto* mech = drivableMech.get();
        auto* guns = mech ? mech->gunControll.get() : nullptr;
        auto* cameras = CameraManager::Registered();
        auto* camera = cameras ? cameras->ViewCamera.get() : nullptr;
        if (guns && camera && guns->DirectionPermittedForShooting(camera->transform()->forward())) makeShoot = true;
    }
    anim->SetBool("MakeShoot", makeShoot);
}

void MechAnimationController::StandUp() {
    // Sitting down's pending switch-off would freeze a mech taken again within its delay.
    CancelInvoke("DisableAnimator");
    transform()->SetLocalRotation(engine::Quat::Identity());
    if (auto* anim = animator.get()) {
        // The animator must be enabled before the trigger is set, since DisableAnimator switched
        // it off after the last ride.
        anim->SetEnabled(true);
        anim->SetTrigger("Up");
    }
    // The lock may have been left on by a button held at the last exit; clearing it lets the first
    // turn of the new ride through.
    buttonsAvailableForUse = true;
}

void MechAnimationController::Down() {
    if (auto* anim = animator.get()) anim->SetTrigger("Down");
    // The animator stays on for a while so that the sitting animation can finish, and is then
    // switched off while the mech is parked.
    Invoke("DisableAnimator", DisableAnimatorDelay);
}

void MechAnimationController::DisableAnimator() {
    if (auto* anim = animator.get()) anim->SetEnabled(false);
}

// ---------------------------------------------------------------- MechController

void MechController::Init(Vehicles::DrivableVehicle* vehicle) {
    VehicleController::Init(vehicle);
    drivableMech = dynamic_cast<DrivableMech*>(vehicle);
    // Looked up again on every Init, because DeInit drops the handle and the same controller may
    // next serve another mech.
    animationController = GetComponentInParent<MechAnimationController>();
    if (auto* legs = animationController.get()) {
        legs->SetEnabled(true);
        legs->StandUp();
    }
    // Input and the sound timer left from an earlier ride would otherwise affect the first step of
    // this one.
    inputs = {};
    timerForSpecialSound = 0;
    PlayPointClip(StadUp);
}

void MechController::PlayPointClip(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    if (auto* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(transform()->position(), clip, sounds->CurrentVolume());
}

void MechController::DeInit(std::function<void()> callbackAfterDeInit) {
    if (auto* body = MainRigidbody.get()) body->ResetInertiaTensor();
    // The legs get one last Move with zero movement and no fire, so the animator does not keep
    // walking on the last values. This has to happen before animationController is reset below.
    inputs.move = Vector2(0, 0);
    inputs.fire = inputs.left90 = inputs.right90 = inputs.rotate180 = false;
    if (auto* legs = animationController.get()) {
        legs->Move(inputs);
        legs->Down();
    }
    PlayPointClip(SitDown);
    drivableMech.reset();
    animationController.reset();
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

void MechController::FixedUpdate() {
    if (!IsInitialized) return;
    BaseFixedStep();
    // In deep water the driver's exit is requested and the step ends before any input is read, so
    // the mech does not take another step.
    if (auto* mech = drivableMech.get(); mech && mech->DeepInWater) {
        VehicleExit::Requested().Invoke(false);
        return;
    }
    if (!IsInitialized) return;
    // Sounds are chosen before the input is refreshed, so they follow the movement read in the
    // previous step.
    Footsteps();
    auto* input = InputManager::Instance();
    // Without an input manager the movement is zero, which leaves the mech standing and not
    // repeating its last order.
    inputs.move = input ? input->GetInput<Vector2>(InputType::Move, Vector2(0, 0)) : Vector2(0, 0);
    inputs.fire = Controls::GetButton("Fire");
    inputs.right90 = Controls::GetButton("TurnRight");
    inputs.left90 = Controls::GetButton("TurnLeft");
    motorInput = inputs.move.y;
    steerInput = inputs.move.x;
    if (auto* legs = animationController.get()) legs->Move(inputs);
}

float MechController::FootstepPitch(const Vector2& move) const {
    const float length = std::sqrt(move.x * move.x + move.y * move.y);
    float f = 1;
    // Turning almost on the spot raises the factor and a full diagonal lowers it. Straight ahead
    // (0, 1) gives 1 * 1 / 1.2, about 0.83 of the range above minMovePitch; sideways (1, 0) gives
    // 1.2 / 1.2, exactly maxMovePitch; (1, 1) gives 1.41 * 0.7 / 1.2, about 0.82.
    if (std::fabs(move.y) <= 0.45f && std::fabs(move.x) >= 0.75f)
        f = 1.2f;
    else if (length >= 1.25f)
        f = 0.7f;
    return minMovePitch + length * f * (maxMovePitch - minMovePitch) / 1.2f;
}

void MechController::Schedule(const engine::AudioClipPtr& clip, float pitch) {
    auto* source = EngineAudioSource.get();
    if (!source || !clip) return;
    source->SetClip(clip);
    source->SetPitch(pitch);
    // Called on every step, but a new start is scheduled only when the source is silent, so a
    // playing step is not restarted. The lower bound of zero keeps a negative pitch from putting
    // the start time in the past.
    if (!source->isPlaying()) source->PlayScheduled(engine::AudioSettings::dspTime() + std::max(0.0f, pitch));
}

void MechController::Footsteps() {
    // A special clip holds the source until its time has run out; ordinary step and idle sounds
    // wait, as they share that source.
    if (timerForSpecialSound > 0) {
        timerForSpecialSound -= engine::Time::deltaTime();
        return;
    }
    const Vector2 move = inputs.move;
    // Stick values up to 0.2 on both axes count as standing, so slight drift does not set off
    // footsteps.
    if (std::fabs(move.y) > 0.2f || std::fabs(move.x) > 0.2f) {
        Schedule(FootStepsClip, FootstepPitch(move));
    } else if (auto* legs = animationController.get(); legs && legs->isActiveAndEnabled()) {
        Schedule(IdleClip, IdlePitch);
    }
}

// ---------------------------------------------------------------- MechBigfootController

void MechBigfootController::Init(Vehicles::DrivableVehicle* vehicle) {
    MechController::Init(vehicle);
    HudNotices::Get().MechSideButtonsShown.Invoke();
}

void MechBigfootController::Footsteps() {
    // Read once before anything is played, so starting a clip here does not influence the checks
    // below.
    const bool noSpecial = timerForSpecialSound <= 0;
    auto* source = EngineAudioSource.get();
    auto special = [&](const engine::AudioClipPtr& clip) {
        if (!source || !clip) return;
        source->SetClip(clip);
        source->SetPitch(1);
        source->Play();
        // The clip's length becomes the waiting time. The base Footsteps called at the end sees it
        // above zero, takes off one step and returns, so the clip just started is not replaced.
        // Without a source or clip the timer stays unset and normal footsteps go on.
        timerForSpecialSound = clip->length();
    };
    // The turn buttons win over pulling back, so one sound starts even when both are held. A
    // button still held when the clip has run out starts it again.
    if (noSpecial && (Controls::GetButton("TurnRight") || Controls::GetButton("TurnLeft")))
        special(toSideRotation);
    else if (noSpecial && inputs.move.y <= -0.8f)
        special(toBackRotation);
    MechController::Footsteps();
}

// ---------------------------------------------------------------- MechSpiderController

void MechSpiderController::Init(Vehicles::DrivableVehicle* vehicle) {
    MechController::Init(vehicle);
    if (auto* cameras = CameraManager::Registered())
        if (auto* camera = cameras->ViewCamera.get()) cameraTransform = camera->transform();
    // Has to follow the base Init, which is what finds the animation controller. From here on Move
    // leaves after the two movement values.
    if (auto* legs = animationController.get()) legs->isSpider = true;
}

void MechSpiderController::FixedUpdate() {
    MechController::FixedUpdate();
    auto* mech = drivableMech.get();
    // Tested after the base step, since that step may have asked the driver to leave and so ended
    // the ride.
    if (!IsInitialized || !mech) return;
    engine::Transform* body = mech->transform();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(body->position(), -body->up(), hit, 2, GroundMask, engine::QueryTriggerInteraction::Ignore))
        targetRotation = engine::Quat::FromToRotation(body->up(), hit.normal) * body->rotation();
    else
        targetRotation = engine::Quat::Identity();
}

void MechSpiderController::Update() {
    if (!IsInitialized) return;
    // The body is turned before the upper part is aimed; the other way round, a part attached to
    // the body would be carried off its aim by the body's turn.
    StabilizationOnSurface();
    HorizontalRotateControl();
}

void MechSpiderController::StabilizationOnSurface() {
    auto* mech = drivableMech.get();
    if (!mech) return;
    engine::Transform* body = mech->transform();
    // The turn is limited to StabilizationRate times the frame time, so a sudden change of surface
    // is followed smoothly and at the same speed whatever the frame rate.
    body->SetRotation(engine::Quat::RotateTowards(body->rotation(), targetRotation, StabilizationRate * engine::Time::deltaTime()));
}

void MechSpiderController::HorizontalRotateControl() {
    auto* mech = drivableMech.get();
    auto* part = mech ? mech->rotatedPart.get() : nullptr;
    auto* camera = cameraTransform.get();
    if (!part || !camera) return;
    // The part looks at a point 100 ahead of the camera and not along the camera's own direction,
    // which makes up for the distance between the two. Dropping the height keeps the part level.
    Vector3 ahead = camera->position() + camera->forward() * 100.0f - part->position();
    ahead.y = 0;
    // A point straight above or below the part leaves no horizontal direction to look along, so
    // the last rotation is kept.
    if (Vec3::SqrMagnitude(ahead) <= 0) return;
    part->SetRotation(engine::Quat::LookRotation(ahead, Vec3::up));
}

// ---------------------------------------------------------------- MechGunController

namespace {

// Null stands for a missing template, mounting point or component, and the caller leaves that
// weapon out. A copy of the wrong kind goes back to the pool first, so it is not lost.
template <class T>
T* TakeGun(const engine::Template* prefab, engine::Transform* at) {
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

void MechGunController::Init(DrivableMech* mech, Damage::HitEntity* owner) {
    currentMech = mech;
    // Stored before the weapons are set up, because both helpers below read the owner from this
    // field.
    driver = owner;
    if (!mech) return;
    vehStatus = mech->GetVehicleStatus();
    if (!audioSource) audioSource = GetComponentInChildren<engine::AudioSource>(true);
    InitLauncher(mech->LauncherPoint1.get());
    InitRangedWeapons(mech->LasergunPoint1.get(), mech->LasergunPoint2.get());
}

void MechGunController::InitLauncher(engine::Transform* point) {
    auto* launcher = TakeGun<Weapons::RangeWeaponProjectile>(LauncherPrefab, point);
    if (!launcher) return;
    rangeWeaponProjectile = launcher;
    launcher->Init();
    launcher->SetWeaponOwner(driver.get());
    launcher->InflictDamageEvent.Add(this, &MechGunController::InflictDamageEvent);
    // The launcher gets WeaponAttackEvent alone, since that handler plays the common attack sound
    // itself; adding OverallWeaponAttackEvent as well would play it twice.
    launcher->PerformAttackEvent.Add(this, &MechGunController::WeaponAttackEvent);
}

void MechGunController::InitRangedWeapons(engine::Transform* first, engine::Transform* second) {
    // Both guns come from one template, each as its own pooled copy. A missing point skips that
    // gun only, and the other is still armed.
    for (auto [slot, point] : {std::pair{&rangedWeapon1, first}, std::pair{&rangedWeapon2, second}}) {
        auto* gun = TakeGun<Weapons::RangedWeapon>(RangedWeaponPrefab, point);
        if (!gun) continue;
        *slot = gun;
        gun->Init();
        gun->SetWeaponOwner(driver.get());
        gun->InflictDamageEvent.Add(this, &MechGunController::InflictDamageEvent);
        gun->PerformAttackEvent.Add(this, &MechGunController::OverallWeaponAttackEvent);
        gun->SetScatterCalculateFromMuzzle();
    }
}

void MechGunController::DeInit() {
    auto* pools = PoolManager::Registered();
    for (auto* slot : {&rangedWeapon1, &rangedWeapon2}) {
        if (auto* gun = slot->get()) {
            // Handlers come off before the gun is pooled, otherwise its next user would still
            // trigger this controller. Running DeInit again is harmless because the handles are
            // empty by then.
            gun->InflictDamageEvent.Remove(this, &MechGunController::InflictDamageEvent);
            gun->PerformAttackEvent.Remove(this, &MechGunController::OverallWeaponAttackEvent);
            gun->DeInit();
            if (pools) pools->ReturnToPool(gun->gameObject());
        }
        slot->reset();
    }
    if (auto* launcher = rangeWeaponProjectile.get()) {
        launcher->InflictDamageEvent.Remove(this, &MechGunController::InflictDamageEvent);
        launcher->PerformAttackEvent.Remove(this, &MechGunController::WeaponAttackEvent);
        launcher->DeInit();
        if (pools) pools->ReturnToPool(launcher->gameObject());
    }
    rangeWeaponProjectile.reset();
    vehStatus.reset();
    currentMech.reset();
    driver.reset();
}

bool MechGunController::DirectionPermittedForShooting(const Vector3& direction) const {
    if (!LimitedShotDirections) return true;
    auto* mech = currentMech.get();
    if (!mech) return false;
    const Vector3 forward = mech->transform()->forward();
    const Vector3 dir = Vec3::Normalized(direction);
    // A permitted direction points against the mech transform's forward axis. With forward (0, 0,
    // 1), aiming (0, 0, -1) gives a dot product of -1 and passes; anything above -0.2 is refused.
    if (Vec3::Dot(forward, dir) > -0.2f) return false;
    // For unit vectors the Y part of the cross product is the sine of the sideways angle: forward
    // (0, 0, 1) and aim (0.5, 0, -0.87) give -0.5, so 30 degrees off, compared without sign. The
    // clamp matters because rounding could push the value just past 1, for which asin has no
    // result.
    const float angle = std::asin(std::clamp(Vec3::Cross(dir, forward).y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    return std::fabs(angle) <= static_cast<float>(PermittedAngleForShooting);
}

void MechGunController::Update() {
    // The handle is empty before Init and after DeInit, so a gun controller without a mech ignores
    // the fire buttons.
    if (!currentMech) return;
    if (Controls::GetButton("Fire2")) ShootFromRangeWeaponProjectile();
    if (Controls::GetButton("Fire")) ShootFromRangedWeapons();
    if (auto* launcher = rangeWeaponProjectile.get())
        HudNotices::Get().VehicleReloadFill.Invoke(VehicleType::Mech, Clamp01(launcher->GetRechargeStatus()));
}

void MechGunController::ShootFromRangedWeapons() {
    auto* aiming = TargetManager::Registered();
    if (!aiming) return;
    for (auto* slot : {&rangedWeapon1, &rangedWeapon2}) {
        auto* gun = slot->get();
        if (!gun) continue;
        Vector3 direction{0};
        // Each gun asks for its own direction with its own scatter, so the two shots are not
        // parallel copies. The limit is then applied to the scattered direction, and one gun may
        // fire while the other holds back.
        aiming->ShootFromCamera(driver.get(), gun->ScatterVector(), direction, 0, gun, false);
        if (DirectionPermittedForShooting(direction)) gun->Attack(driver.get(), Vec3::Normalized(direction));
    }
}

void MechGunController::ShootFromRangeWeaponProjectile() {
    auto* aiming = TargetManager::Registered();
    auto* launcher = rangeWeaponProjectile.get();
    if (!aiming || !launcher) return;
    Vector3 direction{0};
    const CastResult result = aiming->ShootFromCamera(driver.get(), Vec3::zero, direction, 0, launcher, false);
    // Whether the rocket homes is read from the projectile's template, before any projectile has
    // been created. The direction limit of the guns is not applied to the launcher.
    const bool homing = launcher->Projectile && launcher->Projectile->GetPrototypeComponent<Weapons::HomingProjectile>();
    if (!homing) {
        launcher->Attack(driver.get(), Vec3::Normalized(direction));
        return;
    }
    auto* victim = result.HitEntity.get();
    // A rocket homes on the entity under the aim, or on the hit position when there is none. The
    // driver is excluded so that the rocket does not turn back on its own shooter.
    if (victim && victim != driver.get())
        launcher->HomingAttack(driver.get(), victim);
    else
        launcher->HomingAttack(driver.get(), result.HitPosition);
}

void MechGunController::InflictDamageEvent(Weapons::Weapon* weapon, Damage::HitEntity* owner, Damage::HitEntity* victim,
                                           const Vector3& hitPos, const Vector3& hitVector, float reduction) {
    if (!weapon || !victim) return;
    // The damage type comes from the weapon, so guns and launcher can deal different kinds through
    // this one handler.
    victim->OnHit(weapon->WeaponDamageType, owner, weapon->Damage, hitPos, hitVector, reduction);
}

void MechGunController::OverallWeaponAttackEvent(Weapons::Weapon* weapon) {
    if (weapon && weapon->SoundAttack)
        if (auto* source = audioSource.get()) source->PlayOneShot(weapon->SoundAttack, 1);
}

void MechGunController::WeaponAttackEvent(Weapons::Weapon* weapon) {
    OverallWeaponAttackEvent(weapon);
    auto* launcher = rangeWeaponProjectile.get();
    // The launch effect and the recharge belong to this controller's current launcher; an event
    // from another weapon, or one arriving after DeInit, ends with the sound.
    if (!launcher || weapon != launcher) return;
    if (auto* effects = Weapons::WeaponManager::Instance()) effects->StartShootSFX(launcher->GetMuzzle(), launcher->ShotSfx);
    launcher->RechargeCall();
}

}  // namespace Vehicles
}  // namespace Game
