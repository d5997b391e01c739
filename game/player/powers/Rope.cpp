/*
 * Runs the rope as a state machine whose state is stored on the body: Default waits for a shot,
 * FlyStarting and Flying carry the body to a wall, DragStarting yanks a target. HandleRopeStage is
 * the entry for each step and dispatches by ropeState. ShootRope casts the ray, fills the target
 * and enters a stage through one of the Begin methods, which refuse to start from any state but
 * Default. A flight or drag that ends puts the state back to Default and clears ropeIsActive, and
 * the two must change together.
 */
#include "game/player/powers/Rope.h"

#include <algorithm>
#include <cmath>

#include "game/camera_input/CameraManager.h"
#include "game/core/Layers.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/ragdolls/RagdollStatus.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Mathf = engine::Mathf;
namespace Names = AnimatorNames;

namespace {

// Seconds of accumulated step time before a hidden rope button is shown again.
constexpr float ButtonShowDelay = 0.5f;
// Hits nearer than this are the body's own surroundings.
constexpr float MinHitDistance = 1;
// The drag pushes by target kind: people and ragdolls fly harder than vehicles and props.
constexpr float HumanPush = 6, VehiclePush = 1.5f, VehicleUpPush = 1;
// Bounds the walk up the parents from a struck bone to the hips.
constexpr int HipsSearchDepth = 20;
// Compared with the dot of a surface normal and up: 0.5 is a normal 60 degrees from vertical, so
// steeper surfaces than that can be climbed.
constexpr float ClimbDot = 0.5f;
// How far out from the target point, along the normal, the body is set down.
constexpr float FinishOffset = 0.5f;
// Height difference to the target within which the vertical speed is dropped.
constexpr float LevelBand = 0.5f;

float Now() { return engine::Time::time(); }
float StepTime() { return engine::Time::deltaTime(); }

// A body without a player reads as 0, so a positive StaminaCost keeps its rope buttons hidden.
float Stamina(const AnimationController& body) {
    const Player* player = body.GetPlayer();
    return player ? player->stats.stamina.Current : 0;
}

void SpendStamina(AnimationController& body, float amount) {
    if (Player* player = body.GetPlayer()) player->stats.stamina.Change(-amount);
}

// The aiming camera comes first, then the view camera. On null ShootRope casts along the body's
// forward instead.
engine::Camera* ShotCamera() {
    if (TargetManager* aiming = TargetManager::Registered())
        if (auto* camera = aiming->Camera.get()) return camera;
    if (auto* cameras = CameraManager::Registered()) return cameras->ViewCamera.get();
    return nullptr;
}

void PlayRopeSound(const Vector3& at) {
    if (auto* sounds = PointSoundManager::Registered()) sounds->PlaySoundAtPoint(at, TypeOfSound::RopeShoot);
}

bool OnLayer(const engine::GameObject* go, engine::LayerMask mask) { return go && mask.Contains(go->layer()); }

}  // namespace

// At 10 m this gives -1 + 10 - 1 = 8, at 50 m it gives 24. Below about 1.01 m the formula is
// negative as well, so a target that close gets no pull from this factor.
float RopePower::ForceScale(float d) { return std::max(0.0f, -0.01f * d * d + d - 1); }

// The absolute value treats floors and ceilings alike: both give 1 and are refused, while an
// upright wall gives 0.
bool RopePower::IsClimbAngle(const Vector3& normal) { return std::fabs(Vec3::Dot(Vec3::up, normal)) < ClimbDot; }

// Taken from the rigid body's position at the time of the call, so a flight corrects its heading
// each step.
Vector3 RopePower::TargetDirection(const AnimationController& body) const {
    return Vec3::Normalized(target.point - body.rbody->position());
}

float RopePower::TargetDistance(const AnimationController& body) const {
    return Vec3::Distance(target.point, body.rbody->position());
}

bool RopePower::CooldownPassed(const AnimationController& body) const {
    return Now() - body.cooldownStartTime > body.cooldownTime;
}

// ---------------------------------------------------------------- the stage

void RopePower::HandleRopeStage(AnimationController& body) {
    // A glide keeps the model's local rotation; otherwise any tilt left on the model is cleared
    // each step.
    if (!body.gliding)
        if (auto* model = body.CharacterModel.get()) model->SetLocalRotation(engine::Quat::Identity());
    // When the flag was cleared without the state, the leftover stage is dropped here, before the
    // switch below could run it.
    if (!body.ropeIsActive) body.ropeState = AnimationController::RopeShootState::Default;
    const bool climbing = body.IsWallClimbing();
    // The flag is shared with GlidingPower, so landing or clinging to a wall ends the fly camera
    // whichever power turned it on. Clearing it keeps the mode from being set again on the next
    // step.
    if (body.flyCameraEnabled && (body.AnimOnGround || climbing)) {
        if (auto* cameras = CameraManager::Registered()) {
            cameras->SetMode(cameras->ActivateModeOnStart.get());
            if (climbing)
                if (auto* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode("WallClimb");
        }
        body.flyCameraEnabled = false;
    }
    HideShowButtons(body);
    const bool shoot = body.input.shootRope && CooldownPassed(body);
    // A new shot raises the flag and goes on to the switch, an idle rope returns, and an active
    // rope runs its stage whatever the input says.
    if (shoot && !body.ropeIsActive) {
        // A climbing body jumps off the wall for the shot.
        if (climbing) body.JumpOffTheWall();
        body.ropeIsActive = true;
    } else if (!shoot && !body.ropeIsActive) {
        return;
    }
    switch (body.ropeState) {
        case AnimationController::RopeShootState::FlyStarting: RopeFlyStart(body); break;
        case AnimationController::RopeShootState::DragStarting: Drag(body); break;
        case AnimationController::RopeShootState::Flying: RopeFlying(body); break;
        case AnimationController::RopeShootState::Default:
            if (body.input.shootRope) ShootRope(body);
            break;
    }
}

void RopePower::HideShowButtons(AnimationController& body) {
    if (auto* sprint = body.SprintButton.get()) sprint->SetActive(!(body.ropeIsActive || body.IsWallClimbing()));
    // Showing is delayed but hiding is immediate. Hiding also resets the timer, so a short dip in
    // stamina starts the wait again.
    if (Stamina(body) >= body.StaminaCost && body.animState != AnimState::MoveAim) {
        for (auto& handle : body.ShootRopeButtons) {
            engine::GameObject* button = handle.get();
            if (!button || button->activeSelf()) continue;
            activateTimer += StepTime();
            if (activateTimer >= ButtonShowDelay) {
                button->SetActive(true);
                activateTimer = 0;
            }
        }
        return;
    }
    for (auto& handle : body.ShootRopeButtons)
        if (auto* button = handle.get()) button->SetActive(false);
    activateTimer = 0;
}

bool RopePower::RopeAnimationsFinished(const AnimationController& body) const {
    auto* animator = body.MainAnimator.get();
    // Without a running animator there is nothing to wait for, so the body may still shoot.
    if (!animator || !animator->isInitialized()) return true;
    const auto state = animator->GetCurrentAnimatorStateInfo(AnimationController::BaseLayer);
    return !state.IsName(Names::RopeDragState) && !state.IsName(Names::FailState);
}

// ---------------------------------------------------------------- the shot

void RopePower::ShootRope(AnimationController& body) {
    // No shot while the drag or the miss animation plays. HandleRopeStage has already raised the
    // flag, so it must be lowered here, or the rope would count as active with no stage to end it.
    if (!RopeAnimationsFinished(body)) {
        body.ropeState = AnimationController::RopeShootState::Default;
        body.ropeIsActive = false;
        return;
    }
    if (!CooldownPassed(body)) return;
    // The cooldown runs from the shot itself, hit or miss, not from the end of the flight or drag.
    body.cooldownStartTime = Now();

    engine::Camera* camera = ShotCamera();
    TargetManager* aiming = TargetManager::Registered();
    engine::Transform* t = body.transform();
    // Fallback ray from one unit above the body's position, replaced below when there is a camera.
    engine::Ray ray{t->position() + Vec3::up, t->forward()};
    if (camera) ray = camera->ScreenPointToRay(aiming ? aiming->RopeAimPosition() : camera->ViewportToScreenPoint({0.5f, 0.5f, 0}));
    const Vector3 direction = Vec3::Normalized(ray.direction);
    // The horizontal reach is maxRopeXZDistance: along the ray that is reach / cos(elevation). A dot
    // a hair over 1 is clamped, and a steep aim is capped at the far clip instead of running off
    // to infinity.
    const float farClip = camera ? camera->farClipPlane : 1000.0f;
    const float sine = std::clamp(Vec3::Dot(direction, Vec3::up), -1.0f, 1.0f);
    const float cosine = std::sqrt(std::max(0.0f, 1 - sine * sine));
    // With a reach of 50, a far clip of 1000 and an aim 60 degrees up, the cosine is 0.5 and the
    // ray is 50 / 0.5 = 100 long. Comparing by multiplication avoids a division by zero: straight
    // up, 0 > 50 is false and the far clip is used.
    const float length = cosine * farClip > body.maxRopeXZDistance ? body.maxRopeXZDistance / cosine : farClip;
    lastShotLength = length;
    // One cast covers walls, drag targets and blockers, so that they can be weighed against each
    // other by distance.
    const engine::LayerMask mask(body.WallsLayerMask.value | body.DragLayerMask.value |
                                 body.DoNotShootThroughThisLayerMask.value);
    std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(ray.origin, direction, length, mask, engine::QueryTriggerInteraction::Ignore);
    // The loop below acts on the first hit that fits, so the nearest must come first.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });

    // Turn to the shot's heading; straight up or down has none, so the facing stays.
    const Vector3 flat{direction.x, 0, direction.z};
    if (Vec3::SqrMagnitude(flat) > 1e-8f) t->SetRotation(engine::Quat::LookRotation(Vec3::Normalized(flat)));

    RopeNamespace::Rope* line = body.rope.get();
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* go = hit.collider ? hit.collider->gameObject() : hit.gameObject;
        // Tested before the distance check, so a blocker nearer than MinHitDistance still turns
        // the shot into a miss.
        if (OnLayer(go, body.DoNotShootThroughThisLayerMask)) break;
        if (!go || go->CompareTag("Player") || hit.distance <= MinHitDistance) continue;
        // Walls are tried before drag targets. An object on both layers is flown to when it can be
        // climbed, and can still be dragged when this test refuses it, for example because
        // EnableClimbWalls is off.
        if (!body.IsSuperFlying && OnLayer(go, body.WallsLayerMask) && IsClimbAngle(hit.normal) && body.EnableClimbWalls) {
            if (line) line->ShootTarget(hit.point, body.ropeExpandTime, body.ropeStraighteningTime, false);
            // The body flies to the shifted point, while the line drawn above ends at the real
            // hit.
            target = Target{hit.point - body.targetOffset, hit.normal, hit.collider, hit.transform};
            BeginRopeFlyStage(body);
            PlayRopeSound(t->position());
            return;
        }
        // While climbing or gliding nothing is dragged; such a hit is passed over and the search
        // goes on along the ray.
        if (OnLayer(go, body.DragLayerMask) && !body.IsWallClimbing() && !body.gliding) {
            PlayRopeSound(t->position());
            // Kept relative to the struck transform, so the line's end can follow a target that
            // moves during the delay.
            movingTargetOffset = hit.point - hit.transform->position();
            if (line) line->ShootMovingTarget(hit.transform, movingTargetOffset, body.ropeExpandTime, body.ropeStraighteningTime, false);
            target = Target{hit.point, hit.normal, hit.collider, hit.transform};
            BeginDragStage(body);
            return;
        }
    }
    // Reached when no hit fitted or a blocker ended the loop. A miss costs the cooldown but no
    // stamina.
    PlayRopeSound(t->position());
    if (line) line->ShootFail(direction, length, body.ropeExpandTime, body.ropeStraighteningTime, false);
    if (body.AnimOnGround || body.IsSuperFlying)
        if (auto* animator = body.MainAnimator.get()) animator->SetTrigger(Names::RopeFail);
    body.ropeState = AnimationController::RopeShootState::Default;
    body.ropeIsActive = false;
}

void RopePower::BeginRopeFlyStage(AnimationController& body) {
    // Refusing any other state keeps a second call from charging the stamina twice for one flight.
    if (body.ropeState != AnimationController::RopeShootState::Default) return;
    body.rbody->SetUseGravity(false);
    SpendStamina(body, body.StaminaCost);
    startTime = Now();
    body.ropeState = AnimationController::RopeShootState::FlyStarting;
    if (auto* animator = body.MainAnimator.get()) animator->SetTrigger(Names::ShootRopeFly);
    // RopeFlying cancels as soon as AnimOnGround is set, so a grounded body is sent upward and
    // marked airborne before the flight.
    if (body.AnimOnGround) {
        body.velocity.y = 10;
        body.AnimOnGround = false;
        body.JumpEvent.Invoke();
    }
}

void RopePower::BeginDragStage(AnimationController& body) {
    if (body.ropeState != AnimationController::RopeShootState::Default) return;
    SpendStamina(body, body.StaminaCost);
    // Drag measures dragDelay from here. Unlike a flight, a drag leaves the body's own gravity and
    // velocity alone.
    startTime = Now();
    body.ropeState = AnimationController::RopeShootState::DragStarting;
    if (auto* animator = body.MainAnimator.get()) animator->SetTrigger(Names::ShootRopeDrag);
}

// ---------------------------------------------------------------- the flight

void RopePower::RopeFlyStart(AnimationController& body) {
    // The state stays FlyStarting until the delay is over: with a delay of 0.3 and a shot at 10.0,
    // the flight begins on the first step at or after 10.3.
    if (Now() - startTime < body.flyStartDelay) return;
    if (body.hasWall()) {
        // Already at a wall: cling to it instead of flying.
        if (auto* animator = body.MainAnimator.get()) animator->ResetTrigger(Names::ShootRopeFly);
        body.animState = AnimState::WallClimb;
        if (auto* line = body.rope.get()) line->Disable();
        body.ropeIsActive = false;
        body.ropeState = AnimationController::RopeShootState::Default;
        return;
    }
    // The locomotion's velocity and the rigid body's are separate and both are cleared, so that
    // earlier motion does not bend the starting impulse.
    body.velocity = Vec3::zero;
    body.rbody->SetVelocity(Vec3::zero);
    if (auto* cameras = CameraManager::Registered()) {
        cameras->SetMode(Modes::Type::Fly, true);
        body.flyCameraEnabled = true;
    }
    body.rbody->AddForce(TargetDirection(body) * body.ropeStartForce, engine::ForceMode::Impulse);
    body.ropeState = AnimationController::RopeShootState::Flying;
}

void RopePower::RopeFlying(AnimationController& body) {
    engine::Rigidbody* rb = body.rbody.get();
    const Vector3 direction = TargetDirection(body);
    // A body exactly at the target has no direction to look along and keeps its rotation.
    if (Vec3::SqrMagnitude(direction) > 0) rb->SetRotation(engine::Quat::LookRotation(direction));
    rb->AddForce(direction * body.ropeForce);
    // Weapons are put away for the flight (once: switching again each step would redo the set-up).
    if (Player* player = body.GetPlayer())
        if (auto* weapons = player->WeaponController()) {
            const Weapons::Weapon* current = weapons->CurrentWeapon();
            if (!current || current->WeaponNameInList != Weapons::WeaponNameList::Fists) weapons->ActivateFists();
        }
    // Near the target's height the locomotion's climb or fall is stopped, so that it does not
    // carry the body past that level.
    if (std::fabs(rb->position().y - target.point.y) < LevelBand && std::fabs(body.velocity.y) > Mathf::Epsilon)
        body.velocity.y = 0;
    // Checked before arrival: touching ground or wall, or a jump, lets go of the rope even when
    // the target is close enough to finish.
    if (body.AnimOnGround || body.hasWall() || body.input.jump) {
        RopeFlyCancel(body);
        return;
    }
    // Arrival means being within ten steps of travel, so a fast body is caught before it shoots
    // past. At 20 units a second and a step of 0.02 that is 20 * 0.02 * 10 = 4 units.
    if (TargetDistance(body) < Vec3::Magnitude(body.velocity) * StepTime() * 10) {
        RopeFlyFinish(body);
        return;
    }
    if (body.input.shootRope && CooldownPassed(body)) RopeFlyReshoot(body);
}

void RopePower::RopeFlyReshoot(AnimationController& body) {
    // The Begin methods accept just this state. The active flag stays up: a hit goes straight into
    // a new stage and pays stamina again, while a miss lowers the flag.
    body.ropeState = AnimationController::RopeShootState::Default;
    ShootRope(body);
}

void RopePower::RopeFlyFinish(AnimationController& body) {
    engine::Rigidbody* rb = body.rbody.get();
    body.velocity = Vec3::zero;
    rb->SetVelocity(Vec3::zero);
    rb->SetAngularVelocity(Vec3::zero);
    body.ropeState = AnimationController::RopeShootState::Default;
    // Hands the body over to wall climbing, which is why all speed was cleared above.
    body.animState = AnimState::WallClimb;
    body.ropeIsActive = false;
    const Vector3 facing{-target.normal.x, 0, -target.normal.z};
    // A normal that points straight up or down gives no way to face, so the present rotation is
    // kept.
    const engine::Quaternion rotation = Vec3::SqrMagnitude(facing) > 1e-8f
                                            ? engine::Quat::LookRotation(-target.normal, Vec3::up)
                                            : body.transform()->rotation();
    // For a target point at x = 10 with the normal (-1, 0, 0), the body ends at x = 9.5, facing
    // the wall along +x.
    body.transform()->SetPositionAndRotation(target.point + target.normal * FinishOffset, rotation);
    if (auto* line = body.rope.get()) line->Disable();
}

void RopePower::RopeFlyCancel(AnimationController& body) {
    engine::Transform* t = body.transform();
    const Vector3 forward = t->forward();
    const Vector3 flat{forward.x, 0, forward.z};
    // RopeFlying pitched the body toward the target. Keeping just the heading sets it upright
    // again. Velocity is not touched, so unlike RopeFlyFinish the body keeps its momentum.
    if (Vec3::SqrMagnitude(flat) > 1e-8f) t->SetRotation(engine::Quat::LookRotation(Vec3::Normalized(flat)));
    body.ropeState = AnimationController::RopeShootState::Default;
    body.ropeIsActive = false;
    if (auto* line = body.rope.get()) line->Disable();
}

void RopePower::OnRopeFlightCollision(AnimationController& body, const engine::Collision& collision) {
    // Collisions matter just during the flight itself; in the other stages the stored target must
    // not be overwritten.
    if (!body.ropeIsActive || body.ropeState != AnimationController::RopeShootState::Flying) return;
    if (!OnLayer(collision.gameObject, body.WallsLayerMask) || collision.contacts.empty()) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    // The body may touch a wall other than the one aimed at, so the contact replaces the ray's
    // target and RopeFlyFinish sets the body down where it really struck.
    target.point = contact.point;
    target.normal = contact.normal;
    if (IsClimbAngle(contact.normal)) RopeFlyFinish(body);
    else RopeFlyCancel(body);
}

// Can be called in any stage. Stamina already spent and the running cooldown stay as they are.
void RopePower::DisableRope(AnimationController& body) {
    body.ropeIsActive = false;
    body.ropeState = AnimationController::RopeShootState::Default;
    if (auto* line = body.rope.get()) line->Disable();
}

// ---------------------------------------------------------------- the pull

void RopePower::Push(AnimationController& body, engine::Rigidbody* r, float directionMultiplier, float upMultiplier,
                     const Vector3& offset) {
    if (!r) return;
    // Old motion is wiped first, so the resulting speed depends on the distance and the
    // multipliers, not on how the target was moving.
    r->SetVelocity(Vec3::zero);
    // The minus turns the direction to the target into a pull toward the body. At 50 m a person
    // gets 24 * 6 = 144 along it and a vehicle 24 * 1.5 = 36, each plus its upward share.
    const Vector3 change = -TargetDirection(body) * ForceScale(TargetDistance(body)) * directionMultiplier +
                           Vec3::up * body.dragVerticalSpeedComponent * upMultiplier;
    r->AddForceAtPosition(change, r->position() + offset, engine::ForceMode::VelocityChange);
}

void RopePower::Drag(AnimationController& body) {
    // Called each step while the state is DragStarting; the pull itself happens once, after the
    // delay.
    if (Now() - startTime < body.dragDelay) return;
    if (auto* line = body.rope.get()) line->Decrease();
    // Cleared before the target is examined, so that each return below, even for a target that has
    // since gone, leaves the rope ready for another shot.
    body.ropeIsActive = false;
    body.ropeState = AnimationController::RopeShootState::Default;
    engine::Transform* hitTransform = target.transform.get();
    if (!hitTransform) return;
    engine::GameObject* go = hitTransform->gameObject();

    // The kinds are tried from the most particular to the most general. The last test accepts
    // anything with a rigid body, so placed earlier it would also take ragdoll bones and push them
    // like vehicles.
    if (auto* prop = go->GetComponentInParent<PseudoDynamicObject>()) {
        prop->ReplaceOnDynamic(Vec3::zero, Vec3::zero);
        if (auto* rb = prop->Body()) {
            // Props take the pull without a multiplier, 24 at 50 m, and at the struck point, so an
            // off-centre hit can also spin them.
            const Vector3 change = -TargetDirection(body) * ForceScale(TargetDistance(body)) +
                                   Vec3::up * body.dragVerticalSpeedComponent;
            rb->AddForceAtPosition(change, target.point, engine::ForceMode::VelocityChange);
        }
        return;
    }
    if (auto* human = go->GetComponentInParent<Humanoid::Human>()) {
        // The switch comes first because the pull has to act on the ragdoll, not on the standing
        // person.
        human->ReplaceOnRagdoll(true, false);
        if (auto* ragdoll = human->GetCurrentRagdoll())
            Push(body, ragdoll->GetComponentInChildren<engine::Rigidbody>(), HumanPush, HumanPush, Vec3::zero);
        return;
    }
    if (auto* status = go->GetComponentInParent<Enemy::HumanoidStatusNPC>()) {
        // A person who cannot fall over is not moved (the stamina is spent all the same).
        if (!status->Ragdollable) return;
        if (auto* npc = status->BaseNPC.get()) {
            Enemy::BaseControllerNPC* controller = nullptr;
            // The new controller comes back through the second argument. The cast checks its type,
            // since only a smart one can be given the player as a target.
            npc->ChangeController(Enemy::BaseNPC::NPCControllerType::Smart, controller);
            if (auto* smart = dynamic_cast<Enemy::SmartHumanoidController*>(controller)) {
                smart->AddTarget(body.GetPlayer(), false);
                smart->InitBackToDummyLogic();
            }
        }
        status->ReplaceOnRagdoll(true);
        if (auto* hips = status->GetRagdollHips())
            Push(body, hips->GetComponent<engine::Rigidbody>(), HumanPush, HumanPush, Vec3::zero);
        return;
    }
    // The struck object itself must carry the rigid body here; one on a parent is left to the last
    // case.
    if (auto* own = go->GetComponent<engine::Rigidbody>(); own && go->layer() == Layers::SmallDynamic()) {
        // A ragdoll's bone: the whole ragdoll goes, pushed at its hips.
        engine::Transform* hips = hitTransform;
        for (int depth = 0; hips && depth < HipsSearchDepth && hips->gameObject()->name() != "hips"; ++depth)
            hips = hips->parent();
        // The walk can also stop at the root or at the depth limit, so the name is checked again.
        // Without hips nothing is pushed.
        if (!hips || hips->gameObject()->name() != "hips") return;
        auto* hipsBody = hips->gameObject()->GetComponent<engine::Rigidbody>();
        if (!hipsBody) return;
        auto* wakeUper = hips->gameObject()->GetComponentInChildren<Ragdolls::RagdollWakeUper>();
        if (!wakeUper) wakeUper = hips->gameObject()->GetComponentInParent<Ragdolls::RagdollWakeUper>();
        if (wakeUper && wakeUper->CurrentState != Ragdolls::RagdollState::Ragdolled) wakeUper->SetRagdollWakeUpStatus(false);
        Push(body, hipsBody, HumanPush, HumanPush, hips->position() - hitTransform->position());
        return;
    }
    if (auto* rb = go->GetComponentInParent<engine::Rigidbody>()) {
        // Braked wheels would hold the vehicle back against the pull.
        for (auto* wheel : rb->gameObject()->GetComponentsInChildren<engine::WheelCollider>()) wheel->SetBrakeTorque(0);
        Push(body, rb, VehiclePush, VehicleUpPush, movingTargetOffset);
    }
}

}  // namespace Players
}  // namespace Game
