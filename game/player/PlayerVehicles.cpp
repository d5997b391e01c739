// The player body's side of vehicle entry and exit: switching itself off and on around the seat,
// the instant and forced ways in and out, the jump out with its ragdoll launch, and the seat
// health that stands for the body while it drives.

#include "engine/base/Log.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/PoolManager.h"
#include "game/player/CharacterSensor.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

using engine::Vector3;
using Vehicles::DrivableVehicle;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;

// Getting in strips the body of whatever moves, collides or senses, then starts the enter
// animation or seats the body at once. Getting out puts those parts back first, then picks the
// animated or the forced way. Missing components are skipped one by one, and
// PlayerGetInOutVehicleEvent comes last on each path, also when no vehicle was given.
void Player::GetInOutVehicle(bool isInOut, bool force, DrivableVehicle* vehicle, bool crash) {
    auto* locomotion = animController.get();
    auto* guard = GetComponent<DontGoThroughThings>();
    auto* sensor = CharacterSensor.get();
    engine::Animator* animator = locomotion ? locomotion->MainAnimator.get() : nullptr;
    auto* body = rigidbody.get() ? rigidbody.get() : MainRigidbody();
    if (isInOut) {
        if (locomotion) locomotion->SetEnabled(false);
        if (auto* c = collider.get()) c->SetEnabled(false);
        if (guard) guard->SetEnabled(false);
        if (sensor) sensor->gameObject()->SetActive(false);
        // A kinematic body ignores forces and gravity, so physics cannot pull it out of the seat.
        // A transformer's flag is left alone here and on the way out.
        if (body && !IsTransformer) body->SetIsKinematic(true);
        SetEnabled(false);
        if (auto* holder = WeaponController()) holder->HideWeapon();
        // The animation is skipped for a vehicle that has none and once MoveToCarTimer has reached
        // 10: at 9.9 the body still climbs in, at 10 it is seated at once and the timer goes back
        // to 0.
        if (vehicle && MoveToCarTimer < 10 && vehicle->HasEnterAnimation()) {
            vehicle->AnimateGetInOut = true;
            if (locomotion)
                locomotion->GetInOutVehicle(vehicle->GetVehicleType(), true, force,
                                            vehicle->PointOnTheLeft(transform()->position()));
        } else {
            EnterToVehicleInstantly(vehicle);
            MoveToCarTimer = 0;
        }
        PlayerGetInOutVehicleEvent(true);
        return;
    }
    if (locomotion) locomotion->SetEnabled(true);
    if (auto* c = collider.get()) c->SetEnabled(true);
    if (guard) guard->SetEnabled(true);
    if (sensor) sensor->gameObject()->SetActive(true);
    if (body && !IsTransformer) body->SetIsKinematic(false);
    // Instant entry leaves the animator off, so it has to come back on before an exit animation
    // can play.
    if (animator) animator->SetEnabled(true);
    if (!vehicle) {
        PlayerGetInOutVehicleEvent(false);
        return;
    }
    if (!vehicle->HasExitAnimation() || crash) ShowWeapon();
    Vector3 offset{0};
    // A blocked door, a crash or a missing exit animation each rule out the animated exit. Both
    // ways use the same offset: it shifts the point that decides the side, or the spot where the
    // body is put down.
    const bool blocked = vehicle->IsDoorBlockedOffset(BlockedLayerMask, this, offset, false);
    if (!blocked && !crash && vehicle->HasExitAnimation()) {
        vehicle->AnimateGetInOut = true;
        if (locomotion)
            locomotion->GetInOutVehicle(vehicle->GetVehicleType(), false, force,
                                        vehicle->PointOnTheLeft(transform()->position() + offset));
    } else {
        ForcedOutOfTheVehicle(offset, vehicle);
    }
    vehicle->ResetDriver();
    PlayerGetInOutVehicleEvent(false);
}

// Seats the body without an animation. No parent is set here, so the identity rotation lines the
// body up with whatever parent it already has.
void Player::EnterToVehicleInstantly(DrivableVehicle* vehicle) {
    if (!vehicle) return;
    vehicle->AnimateGetInOut = false;
    auto* locomotion = animController.get();
    engine::Animator* animator = locomotion ? locomotion->MainAnimator.get() : nullptr;
    if (animator) animator->SetEnabled(false);
    // Only the first enter point counts; with an empty list or a null first entry the body keeps
    // its position.
    const auto& points = vehicle->VehiclePoints.EnterFromPositions;
    if (!points.empty() && points[0]) transform()->SetPosition(points[0]->position());
    transform()->SetLocalRotation(Quat::Identity());
    if (vehicle->IsControlsPlayerAnimations()) return;
    if (locomotion) locomotion->SetGetInTrigger(vehicle);
    // Switched off again after SetGetInTrigger, so that no animator writes over the sitting pose
    // applied to the hips and skeleton below.
    if (animator) animator->SetEnabled(false);
    if (auto* hub = Hub()) {
        PlayerInteractionsManager::MoveCharacterToSitPosition(hub->CharacterHips(), hub->DriverHips(), 1);
        PlayerInteractionsManager::TweakingSkeleton(hub->CharacterHips(), hub->DriverHips(), 1);
    }
}

// Puts the body outside at once. It is unparented first so that it no longer follows the vehicle;
// without a vehicle it stays where it was. ExitAnimStart and ExitAnimEnd back to back run both
// ends of the exit with nothing played between them.
void Player::ForcedOutOfTheVehicle(const Vector3& offset, DrivableVehicle* vehicle) {
    transform()->SetParent(nullptr, true);
    auto* locomotion = animController.get();
    if (locomotion)
        if (auto* animator = locomotion->MainAnimator.get()) animator->Rebind();
    if (vehicle) {
        vehicle->AnimateGetInOut = false;
        transform()->SetPosition(vehicle->transform()->position() + offset);
    }
    SetEnabled(true);
    if (locomotion) {
        locomotion->ExitAnimStart();
        locomotion->ExitAnimEnd();
    }
}

// The jump runs on as a coroutine while the driver is reset straight away, so that reset does not
// wait for the jump to finish. A transformer gets no jump, only the reset.
void Player::JumpOutFromVehicle(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool lookOnVehicleFirst,
                                bool jumpInAir, bool revertYRotateOnFinish, DrivableVehicle* vehicle) {
    if (!IsTransformer)
        StartCoroutine(JumpOut(canWakeUp, animationTimeLength, isReplaceOnRagdoll, lookOnVehicleFirst, jumpInAir,
                               revertYRotateOnFinish, engine::Ptr<DrivableVehicle>(vehicle)));
    if (vehicle) vehicle->ResetDriver();
}

// First the jump plays, with the camera on the hips; only after animationTimeLength seconds is the
// body detached and its collider, sensor and physics restored. The vehicle may vanish during
// either wait, so it is held by Ptr and tested again before each use.
engine::Coroutine Player::JumpOut(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool,
                                  bool jumpInAir, bool revertYRotateOnFinish, engine::Ptr<DrivableVehicle> vehicle) {
    auto* locomotion = animController.get();
    const VehicleType type = vehicle ? vehicle->GetVehicleType() : VehicleType::Car;
    if (locomotion) {
        locomotion->tweakStart = false;
        locomotion->SetEnabled(true);
        locomotion->ExitAnimStart();
        if (auto* animator = locomotion->MainAnimator.get()) animator->SetEnabled(true);
        locomotion->GetInOutVehicle(type, false, false, true, true, jumpInAir);
    }
    co_await engine::WaitForFixedUpdate();
    if (auto* left = vehicle.get(); left && left->VehiclePoints.JumpOutPosition && !Dead)
        transform()->SetPosition(left->VehiclePoints.JumpOutPosition->position());
    auto* cameras = CameraManager::Registered();
    if (cameras)
        if (auto* hub = Hub(); hub && hub->CharacterHips()) cameras->SetCameraTarget(hub->CharacterHips());
    co_await engine::WaitForSeconds(animationTimeLength);
    transform()->SetParent(nullptr, true);
    if (auto* c = collider.get()) c->SetEnabled(true);
    if (auto* body = rigidbody.get() ? rigidbody.get() : MainRigidbody(); body && !IsTransformer) body->SetIsKinematic(false);
    SetEnabled(true);
    if (auto* sensor = CharacterSensor.get()) sensor->gameObject()->SetActive(true);
    if (auto* steps = animController.get()) steps->EndGetInOutState();
    if (isReplaceOnRagdoll) {
        // The velocity is read now, after the animation, not when the jump began. VelocityChange
        // ignores mass, so a car doing 10 m/s forward adds 30 m/s forward and 0.2 m/s up to the
        // hips.
        const Vector3 launch = vehicle && vehicle->MainRigidbody() ? vehicle->MainRigidbody()->velocity() : Vec3::zero;
        engine::GameObject* ragdoll = nullptr;
        ReplaceOnRagdoll(canWakeUp, ragdoll, false);
        if (engine::GameObject* hips = GetRagdollHips()) {
            if (cameras) cameras->SetCameraTarget(hips->transform());
            if (auto* hipsBody = hips->GetComponent<engine::Rigidbody>())
                hipsBody->AddForce(launch * 3.0f + Vec3::up * 0.2f, engine::ForceMode::VelocityChange);
        }
    }
    if (revertYRotateOnFinish) {
        transform()->Rotate(Vector3(0, 180, 0));
        if (cameras)
            if (auto* mode = cameras->GetCurrentCameraMode()) mode->Reset();
    }
    if (auto* guard = GetComponent<DontGoThroughThings>()) guard->SetEnabled(true);
    ResetRotation();
}

// Adds the offset to the position the body has at the end of the frame, so two calls in one frame
// add up: 1 m and 2 m move it 3 m. Activity is tested again after the wait, as the body may have
// been switched off meanwhile.
void Player::ApplyOffset(const Vector3& offset) {
    if (!gameObject()->activeInHierarchy()) return;
    engine::Ptr<Player> self(this);
    // The lambda must not capture: a coroutine's frame keeps copies of by-value parameters, while
    // captures live in the lambda object, which is gone once this statement ends.
    StartCoroutine([](engine::Ptr<Player> body, Vector3 by) -> engine::Coroutine {
        co_await engine::WaitForEndOfFrame();
        if (auto* live = body.get(); live && live->gameObject()->activeInHierarchy())
            live->transform()->SetPosition(live->transform()->position() + by);
    }(self, offset));
}

// Getting in hangs a pooled driver status on the vehicle, and getting out sends it back. The way
// out does not clear InitiatedDriverStatus itself; the before-return hook set at the end does that
// and drops the damage subscription.
void Player::ProceedDriverStatus(DrivableVehicle* vehicle, bool isGettingIn, float delayedActivateTime) {
    auto* pools = PoolManager::Registered();
    if (!isGettingIn) {
        if (auto* status = InitiatedDriverStatus.get(); status && pools) pools->ReturnToPool(status->gameObject());
        return;
    }
    if (!vehicle || !DriverStatusPrefab || !pools) return;
    engine::GameObject* copy = pools->GetFromPool(*DriverStatusPrefab);
    auto* status = copy ? copy->GetComponent<Vehicles::DriverStatus>() : nullptr;
    if (!status) {
        if (copy) pools->ReturnToPool(copy);
        engine::Debug::LogError("{0}: the driver status template has no DriverStatus", gameObject()->name());
        return;
    }
    // Parented first, since the cabin's position and rotation are local to the vehicle.
    copy->transform()->SetParent(vehicle->transform(), false);
    if (const auto* cabin = vehicle->Cabin()) {
        copy->transform()->SetLocalPosition(cabin->PlayerDriverStatusPosition);
        copy->transform()->SetLocalRotation(Quat::Euler(cabin->PlayerDriverStatusRotation.x,
                                                        cabin->PlayerDriverStatusRotation.y,
                                                        cabin->PlayerDriverStatusRotation.z));
    }
    // The token is kept for the return hook: the pooled copy can be used again, and a subscription
    // left on it would still report damage to this vehicle.
    const auto token = status->DamageEvent.Add(vehicle, &DrivableVehicle::OnDriverStatusDamageEvent);
    status->Init(gameObject(), vehicle->DriverIsVulnerable());
    vehicle->CurrentDriver = status;
    InitiatedDriverStatus = status;
    if (delayedActivateTime > 0) {
        copy->SetActive(false);
        // The wait runs on the player, because the copy itself is inactive meanwhile.
        StartCoroutine(DelayedDriverStatusActivator(engine::Ptr<engine::GameObject>(copy), delayedActivateTime));
    }
    engine::Ptr<Player> self(this);
    engine::Ptr<Vehicles::DriverStatus> seat(status);
    // The player or the status may be gone when the copy goes back, hence the Ptrs. The field is
    // cleared only while it still points at this seat, so an older copy's return cannot wipe a
    // newer entry.
    pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent([self, seat, token](engine::GameObject*) {
        if (auto* s = seat.get()) s->DamageEvent.Remove(token);
        if (auto* body = self.get(); body && body->InitiatedDriverStatus.get() == seat.get()) body->InitiatedDriverStatus.reset();
    }));
}

engine::Coroutine Player::DelayedDriverStatusActivator(engine::Ptr<engine::GameObject> status, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (auto* object = status.get()) object->SetActive(true);
}

}  // namespace Players
}  // namespace Game
