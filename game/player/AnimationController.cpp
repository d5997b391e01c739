/*
 * Runs one locomotion step for a humanoid body and feeds the result to its animator. Move copies
 * the request, settles the animation state, works on a cached velocity through the turn, capsule,
 * ground, friction and air or ground steps, sets the animator's parameters, and writes the
 * velocity to the rigid body. OnAnimatorMove then applies the animation's turn and, on the ground
 * or in water, replaces that velocity with root motion. It also refreshes isAiming, which the next
 * Move reads, so the two callbacks form a loop. FixedUpdate counts the physics steps that pace the
 * fall-speed sample used on landing.
 */
#include "game/player/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "game/camera_input/CameraManager.h"
#include "game/player/Player.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

using engine::Mathf::Rad2Deg;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Mathf = engine::Mathf;
using Weapons::MeleeAttackState;
using Weapons::RangedAttackState;
namespace Names = AnimatorNames;

namespace {

int Hash(const char* name) { return engine::Animator::StringToHash(name); }

// The step's length: the fixed step inside a physics step, else the frame's.
float StepTime() { return engine::Time::deltaTime(); }

}  // namespace

AnimationController::AnimationController() = default;

// Nothing is set up here: components are looked up by Initialization, or by the first Move or
// Reset if that comes sooner.
void AnimationController::Awake() {}

// ComponentInitialize must come first, because SetUpAnimator ends in UpdatePlayerStats, which
// depends on isPlayer and player being filled in.
void AnimationController::Initialization() {
    ComponentInitialize();
    SetUpAnimator();
    if (auto* cameras = CameraManager::Registered())
        if (auto* camera = cameras->ViewCamera.get()) cameraTransform = camera->transform();
}

// Running this again takes originalHeight from the capsule as it is at that moment, so call it
// only while the capsule has its standing height. A call made while crouched would make the
// crouched height the new full height.
void AnimationController::ComponentInitialize() {
    rbody = GetComponent<engine::Rigidbody>();
    if (auto* body = rbody.get()) defaultDrag = body->drag();
    coll = GetComponent<engine::Collider>();
    weaponController = GetComponent<Weapons::WeaponController>();
    player = GetComponentInParent<Players::Player>();
    isPlayer = player.get() != nullptr;
    // A sensor or animator that is already assigned is kept; the child search only fills the gaps.
    if (!SurfaceSensor) SurfaceSensor = GetComponentInChildren<Sensors::SurfaceSensor>(true);
    if (!MainAnimator) MainAnimator = GetComponentInChildren<engine::Animator>(true);
    capsule = dynamic_cast<engine::CapsuleCollider*>(coll.get());
    // Half the height as centre puts the capsule's bottom at the body's origin: a height of 1.8
    // gives a centre at 0.9. Without a capsule, originalHeight keeps its previous value and the
    // capsule methods return early.
    if (auto* c = capsule.get()) {
        originalHeight = c->height();
        c->SetCenter(Vec3::up * (originalHeight * half));
    } else {
        engine::Debug::LogError("{0} collider cannot be cast to CapsuleCollider", gameObject()->name());
    }
    // The values are matched to ParameterIds by position and are all ints, so a swapped pair would
    // still compile and drive the wrong parameter. Keep this list in the same order as the struct.
    ids = ParameterIds{Hash(Names::Forward), Hash(Names::Turn), Hash(Names::Crouch), Hash(Names::OnGround),
                       Hash(Names::Jump), Hash(Names::JumpLeg), Hash(Names::Strafe), Hash(Names::StrafeDir),
                       Hash(Names::Sprint), Hash(Names::Reset), Hash(Names::Die), Hash(Names::ClimbLow),
                       Hash(Names::ClimbMedium), Hash(Names::ClimbHigh), Hash(Names::DoMelee), Hash(Names::Melee),
                       Hash(Names::MeleeWeaponType), Hash(Names::MeleeWeaponAttackSpeed), Hash(Names::RangedWeaponType),
                       Hash(Names::RangedWeaponShoot), Hash(Names::RangedWeaponRecharge), Hash(Names::DoSmash),
                       Hash(Names::IsMoving), Hash(Names::NearWall), Hash(Names::IsOnWater), Hash(Names::Flying),
                       Hash(Names::UseSuperheroLandings), Hash(Names::Gliding), Hash(Names::IsFlying),
                       Hash(Names::GroundedSpeedMultiplier)};
    climbingSensors = GetComponentInChildren<ClimbingSensors>(true);
    initialized = true;
}

void AnimationController::SetUpAnimator() {
    // An animator on this very object takes precedence over one that ComponentInitialize found
    // among the children.
    if (auto* own = GetComponent<engine::Animator>()) MainAnimator = own;
    for (auto* child : GetComponentsInChildren<engine::Animator>(true)) {
        if (child->gameObject() == gameObject()) continue;
        auto* own = MainAnimator.get();
        // If MainAnimator is itself one of the children, comparing it with itself finds the same
        // avatar, so it is never destroyed here.
        if (own && child->avatar() != own->avatar()) {
            own->SetAvatar(child->avatar());
            engine::Destroy(child);
            break;
        }
    }
    UpdatePlayerStats();
}

void AnimationController::SetAnimator(engine::Animator* animator) { MainAnimator = animator; }

void AnimationController::UpdatePlayerStats() {
    // Bodies without a Player keep the attack speed multiplier they already have.
    if (!isPlayer) return;
    auto* body = player.get();
    if (!body) return;
    meleeWeaponAttackSpeedMultipler = body->GetStat(StatsList::MeleeWeaponAttackSpeed);
    // The swings' delay and lengths follow the same stat as the animation's speed.
    if (auto* holder = body->WeaponController()) holder->UpdatePlayerStats();
}

// The parents are searched at each call and nothing is cached, so the answer follows a change of
// parent. It can be null, and the callers check for that.
Humanoid::Human* AnimationController::Body() const { return GetComponentInParent<Humanoid::Human>(); }

bool AnimationController::IsSwimming() const {
    auto* body = Body();
    return body && body->IsSwiming;
}

// ---------------------------------------------------------------- the step

void AnimationController::Move(const Input& request) {
    // Covers a body that is driven before Initialization ran. This path does not go through
    // SetUpAnimator, so no child animator's avatar is borrowed.
    if (!initialized) ComponentInitialize();
    if (!MainAnimator || !rbody) return;
    // A private copy is needed because ConvertMoveInput scales the move vectors in place. Without
    // an animator or rigid body the step has already returned, leaving the previous input as it
    // was.
    input = request;
    // Comes before UpdateAnimState, which derives the default state from IsSuperFlying.
    if (isPlayer) StartStopSuperFly();
    UpdateAnimState();
    if (!IsSuperFlying) CheckForObstacles();
    lookPos = input.lookPos;
    // From here the steps change this cached copy, and the last line of Move writes it back. A
    // velocity set directly on the body in between would be overwritten.
    velocity = rbody->velocity();
    ConvertMoveInput();
    TurnTowardsCameraForward();
    ScaleCapsule();
    ApplyExtraTurnRotation();
    AnimOnGroundCheck();
    SetFriction();
    // A super-flying player skips both velocity handlers; SuperFlyMovement is called for it from
    // OnAnimatorMove.
    const bool flyingPlayer = isPlayer && IsSuperFlying;
    if (!AnimOnGround && !IsSwimming()) {
        if (!flyingPlayer) HandleAirborneVelocities();
    } else if (ShouldStickToTheGround()) {
        if (!flyingPlayer) HandleGroundedVelocities();
    }
    if (isPlayer) {
        if (EnableClimbWalls && !IsSuperFlying) CheckWallClimb();
        // The rope runs when it is enabled, or during super flight if UseRopeWhileFlying allows
        // it, but not while sprinting in the Fly state.
        if ((useRope || (IsSuperFlying && UseRopeWhileFlying)) && !(animState == AnimState::Fly && input.sprint))
            HandleRopeStage();
    }
    UpdateAnimator();
    rbody->SetVelocity(velocity);
}

void AnimationController::UpdateAnimState() {
    // Refreshed before the switch because later steps, such as the landing in AnimOnGroundCheck,
    // return to this state as well.
    defAnimState = IsSuperFlying ? AnimState::Fly : AnimState::Move;
    const bool aims = input.AttackState.Aim;
    switch (animState) {
        case AnimState::Move:
        case AnimState::MoveAim:
        case AnimState::Crouch:
            // The order is the priority: dying beats crouching, and crouching beats aiming. With
            // both crouch and aim requested the state is Crouch.
            if (input.die) animState = AnimState::Death;
            else if (input.crouch) animState = AnimState::Crouch;
            else if (aims) animState = AnimState::MoveAim;
            else animState = defAnimState;
            break;
        case AnimState::Fly:
        case AnimState::FlyAim:
            if (input.die) animState = AnimState::Death;
            else if (aims) animState = AnimState::FlyAim;
            else animState = defAnimState;
            break;
        case AnimState::Jump:
            // Other ways out of a jump lie in later steps: AnimOnGroundCheck ends it on landing,
            // and HandleAirborneVelocities ends a player's jump once the fall is fast enough.
            if (IsSuperFlying) animState = AnimState::Fly;
            break;
        case AnimState::Death:
            // Death holds until a request carries reset; the other flags are not looked at.
            if (input.reset) animState = defAnimState;
            break;
        case AnimState::Obstacle:
        case AnimState::WallClimb:
        case AnimState::GetInOutVehicle:
            // These states are held here whatever the input says, so they have to be ended by
            // other code.
            break;
    }
}

void AnimationController::ConvertMoveInput() {
    // Walking is a scaled-down sprint: at the default 0.8 a full stick of 1 becomes 0.8. The
    // scaled camMove also sets the jump and air speeds later in the step.
    if (!input.sprint) {
        input.camMove *= moveToSprintMultiplier;
        input.inputMove *= moveToSprintMultiplier;
    }
    // While aiming, or flying without sprint, the body strafes: the raw stick gives forward and
    // sideways amounts and nothing turns it. isAiming dates from the last OnAnimatorMove.
    if (isAiming || (IsSuperFlying && !input.sprint)) {
        turnAmount = 0;
        forwardAmount = input.inputMove.y;
        strafeAmount = input.inputMove.x;
        return;
    }
    // In the body's own space, z is forward and x is right. The turn is the angle to the wanted
    // direction in radians, so a move straight to the right gives about 1.57.
    const Vector3 m = transform()->InverseTransformDirection(input.camMove);
    forwardAmount = m.z;
    turnAmount = Mathf::Atan2(m.x, m.z);
    strafeAmount = m.x;
}

void AnimationController::TurnTowardsCameraForward() {
    // Only a body with almost no forward amount turns towards the look point.
    if (std::fabs(forwardAmount) >= 0.01f) return;
    const Vector3 d = transform()->InverseTransformPoint(lookPos);
    const float angle = Mathf::Atan2(d.x, d.z) * Rad2Deg;
    // With the defaults, a look point 120 degrees to the side adds 120 * 2 * 0.001 = 0.24 to the
    // turn, while one at 90 degrees is under the threshold of 100 and adds nothing.
    if (std::fabs(angle) > advancedSettings.autoTurnThresholdAngle)
        turnAmount += angle * advancedSettings.autoTurnSpeed * 0.001f;
}

void AnimationController::ScaleCapsule() {
    auto* c = capsule.get();
    if (!c) return;
    float factor = 1;
    if (animState == AnimState::Crouch && AnimOnGround)
        factor = advancedSettings.crouchHeightFactor;
    else if (animState == AnimState::Fly || animState == AnimState::FlyAim)
        factor = advancedSettings.FlyHeightFactor;
    // The target always starts from originalHeight, never from the current height, so repeated
    // steps do not shrink the capsule further. A height of 1.8 crouches to 1.08 at the default
    // factor of 0.6.
    const float target = originalHeight * factor;
    const float dt = StepTime();
    if (std::fabs(c->height() - target) > 0.01f) c->SetHeight(Mathf::MoveTowards(c->height(), target, dt * 4));
    // The centre moves at 2 units a second against 4 for the height. As the centre is half the
    // height, the capsule's bottom stays at the origin while it resizes.
    const Vector3 centre = Vec3::MoveTowards(c->center(), Vec3::up * (target * half), dt * 2);
    if (centre != c->center()) c->SetCenter(centre);
}

void AnimationController::ApplyExtraTurnRotation() {
    if (animState != AnimState::Move && animState != AnimState::Crouch && animState != AnimState::Fly) return;
    const float turnSpeed =
        Mathf::Lerp(advancedSettings.stationaryTurnSpeed, advancedSettings.movingTurnSpeed, forwardAmount);
    // The turn amount scales a speed in degrees per second: standing still with an amount of 0.5
    // and the default 180 turns the body 90 degrees a second. OnAnimatorMove adds the animation's
    // own turn to this.
    transform()->Rotate(Vector3(0, turnAmount * turnSpeed * StepTime(), 0));
}

void AnimationController::AnimOnGroundCheck() {
    if (animState == AnimState::Obstacle) return;
    auto* sensor = SurfaceSensor.get();
    auto* body = rbody.get();
    const bool wasOnGround = AnimOnGround;
    const bool swimming = IsSwimming();
    const float dt = StepTime();
    if (swimming && !ropeIsActive) {
        body->SetUseGravity(false);
        animState = AnimState::Move;
    }
    // While the body rises at half the jump speed or more, the sensor is not read. Just after
    // take-off it may still report ground, which would end the jump at once; with jumpPower 12 it
    // counts again below 6.
    if (velocity.y < jumpPower * half) {
        if (IsSuperFlying) AnimOnGround = false;
        AnimOnGround = sensor ? sensor->AboveGround() : false;
        if (!IsSuperFlying && !swimming) body->SetUseGravity(true);
    } else if (IsSuperFlying) {
        AnimOnGround = false;
    }
    if (AnimOnGround) {
        // Pulls the body onto the surface under it, unless it is rising or a short ray ahead hits
        // something, such as a step or wall it would be dragged against.
        if (ShouldStickToTheGround() && !IsSuperFlying && velocity.y <= 0) {
            engine::Transform* t = transform();
            const Vector3 position = t->position();
            const bool blocked = engine::Physics::Raycast(position + Vec3::up * 0.1f, t->forward(), 0.7f,
                                                          advancedSettings.GroundLayerMask,
                                                          engine::QueryTriggerInteraction::Ignore);
            if (!blocked && sensor) {
                const float ground = sensor->CurrGroundSurfaceHeight();
                float speed = std::max(Vec3::Dot(velocity, t->forward()), 0.1f);
                // More than 0.2 away from the ground, the pull is at least groundStickyEffect, so
                // even a standing body closes the gap. At the default 1 and a step of 0.02 s it
                // moves 0.02 units per step.
                if (std::fabs(position.y - ground) > 0.2f) speed = std::max(speed, advancedSettings.groundStickyEffect);
                const Vector3 target{position.x, ground, position.z};
                const Vector3 moved = Vec3::MoveTowards(position, target, speed * dt * advancedSettings.groundStickyEffect);
                const Vector3 euler = engine::Quat::EulerAngles(t->rotation());
                // Only the yaw is kept, which removes any pitch or roll the body has picked up.
                t->SetPositionAndRotation(moved, engine::Quat::Euler(0, euler.y, 0));
            }
        }
        SetGliding(false);
        body->SetUseGravity(false);
        if (animState == AnimState::Jump) animState = defAnimState;
    } else {
        // Refreshed on each airborne step, so after landing it holds the last moment in the air,
        // from which CanJump measures its delay.
        lastAirTime = engine::Time::time();
    }
    // True only on the step of touching down. The callback gets the earlier sample because the
    // current velocity may already have been changed by the contact.
    if (!wasOnGround && AnimOnGround && !IsSuperFlying) {
        OnFallImpactCallback.Invoke(prevFallVelocity);
        velocity.x = 0;
        velocity.z = 0;
    }
    // FixedUpdate does the counting. The sample is in the body's local space and is taken after
    // the landing check, so a landing never reports a value sampled in its own step.
    if (FUCounts >= 5) {
        prevFallVelocity = transform()->InverseTransformDirection(velocity);
        FUCounts = 0;
    }
}

void AnimationController::SetFriction() {
    auto* c = coll.get();
    if (!c) return;
    // High friction holds a standing body in place on a slope; any move input, flight or airtime
    // switches to the zero-friction material so that contacts do not brake it. Materials are
    // assigned only when they differ.
    if (AnimOnGround && !IsSuperFlying && Vec3::Magnitude(input.camMove) < Mathf::Epsilon) {
        if (c->sharedMaterial() != advancedSettings.highFrictionMaterial)
            c->SetSharedMaterial(advancedSettings.highFrictionMaterial);
        return;
    }
    if (c->sharedMaterial() != advancedSettings.zeroFrictionMaterial) c->SetSharedMaterial(advancedSettings.zeroFrictionMaterial);
    if (auto* body = rbody.get(); body && body->constraints() != FreezeTilt) body->SetConstraints(FreezeTilt);
}

// Guards both the ground snap and HandleGroundedVelocities. Either would cancel the vertical
// motion of a jump, climb, flight, rope or swim.
bool AnimationController::ShouldStickToTheGround() const {
    return animState != AnimState::Jump && animState != AnimState::WallClimb && animState != AnimState::Fly &&
           animState != AnimState::FlyAim && !ropeIsActive && !IsSwimming();
}

void AnimationController::HandleGroundedVelocities() {
    velocity.y = 0;
    if (Vec3::SqrMagnitude(input.camMove) < Mathf::Epsilon) {
        velocity.x = 0;
        velocity.z = 0;
    }
    // The jump must come after the vertical speed is zeroed, or it would be wiped out. With the
    // defaults, a full stick without sprint leaves the ground at 0.8 * 6 = 4.8 sideways and 12 up.
    if (input.jump && CanJump()) {
        JumpEvent.Invoke();
        AnimOnGround = false;
        animState = AnimState::Jump;
        velocity = Vector3(input.camMove.x * airSpeed, jumpPower, input.camMove.z * airSpeed);
    }
    if (auto* model = CharacterModel.get()) model->SetLocalRotation(engine::Quat::Identity());
}

bool AnimationController::CanJump() const {
    auto* animator = MainAnimator.get();
    if (!animator || !animator->isInitialized()) return false;
    // The animator must have reached the grounded state too, so a jump waits for a landing
    // animation that plays in another state.
    if (!animator->GetCurrentAnimatorStateInfo(BaseLayer).IsName(Names::GroundedState)) return false;
    if (!(engine::Time::time() > lastAirTime + advancedSettings.jumpRepeatDelayTime)) return false;
    return animState == AnimState::Move || animState == AnimState::Jump || animState == AnimState::WallClimb ||
           animState == AnimState::GetInOutVehicle;
}

void AnimationController::HandleAirborneVelocities() {
    auto* body = rbody.get();
    const bool gravityOn = !(ropeIsActive || animState == AnimState::WallClimb);
    body->SetUseGravity(gravityOn);
    float factor = gravityMultiplier;
    // The two modes exclude each other: with separate gravity multipliers, input does not steer
    // the body in the air.
    if (useGravityMults) {
        factor = animState != AnimState::Move ? jumpGravityMultiplier : fallGravityMultiplier;
    } else {
        const Vector3 air{input.camMove.x * airSpeed, velocity.y, input.camMove.z * airSpeed};
        // The target keeps the current vertical speed, so only the horizontal part is steered. A
        // step of 0.02 s with airControl 2 closes 4 percent of the gap.
        velocity = Vec3::Lerp(velocity, air, StepTime() * airControl);
    }
    if (gravityOn) {
        const Vector3 gravity = engine::Physics::gravity();
        // The engine already applies gravity once, so only the difference is added: a factor of
        // 1.5 adds half of gravity, and a factor of 1 adds nothing.
        body->AddForce((gravity * factor - gravity) * body->mass());
    }
    if (!isPlayer) return;
    velocity += transform()->forward() * 0.1f;
    // Past this fall speed a jump counts as an ordinary fall, so fallGravityMultiplier applies
    // from the next step if the multipliers are in use.
    if (animState == AnimState::Jump && velocity.y < -jumpToFallSpeed) animState = AnimState::Move;
    // Decided anew on each airborne player step, so gliding is also switched off when the fall
    // slows or the ground gets too near.
    SetGliding(velocity.y < -fallToGlideSpeed && EnoughHeightForGlide());
    velocity.y = std::max(velocity.y, -MaxFallSpeed);
}

void AnimationController::UpdateAnimator() {
    engine::Animator* animator = MainAnimator.get();
    if (!animator || !animator->isInitialized()) return;
    const float dt = StepTime();
    const bool swimming = IsSwimming();
    const Humanoid::AttackState& attack = input.AttackState;
    animator->SetBool(ids.Flying, ropeState == RopeShootState::FlyStarting || ropeState == RopeShootState::Flying);
    // In the air the step's own velocity moves the body, so root motion is used only on the
    // ground, in super flight and in water.
    animator->SetApplyRootMotion(AnimOnGround || IsSuperFlying || swimming);
    animator->SetBool(ids.NearWall, nearWall);
    animator->SetBool(ids.Gliding, gliding);
    animator->SetBool(ids.UseSuperheroLandings, useSuperheroLandings);
    animator->SetBool(ids.Strafe, attack.Aim);
    animator->SetFloat(ids.StrafeDir, strafeAmount);
    animator->SetFloat(ids.Forward, forwardAmount, 0.1f, dt);
    animator->SetBool(ids.IsOnWater, swimming);
    animator->SetBool(ids.Sprint, input.sprint);
    animator->SetBool(ids.IsFlying, IsSuperFlying);
    if (auto* body = Body(); body && body->IsTransformer) {
        if (body->IsDrowning) {
            animator->SetBool(ids.IsOnWater, false);
            animator->SetFloat(ids.GroundedSpeedMultiplier, advancedSettings.UnderWaterSpeedMult);
        } else {
            animator->SetFloat(ids.GroundedSpeedMultiplier, advancedSettings.DefaultSpeedMult);
        }
    }
    animator->SetBool(ids.IsMoving, strafeAmount != 0 || std::fabs(forwardAmount) > 0.1f);
    // While aiming, Turn and Crouch keep the values they last had.
    if (!isAiming) {
        animator->SetFloat(ids.Turn, turnAmount * turnAnimMult, 0.1f, dt);
        animator->SetBool(ids.Crouch, animState == AnimState::Crouch);
    }
    // Each trigger clears its opposite, so one left unconsumed cannot fire later. If both are
    // requested, Die wins because it is handled last.
    if (input.reset) {
        animator->SetTrigger(ids.Reset);
        animator->ResetTrigger(ids.Die);
    }
    if (input.die) {
        animator->SetTrigger(ids.Die);
        animator->ResetTrigger(ids.Reset);
    }
    animator->SetBool(ids.OnGround, AnimOnGround);
    if (!AnimOnGround && !swimming) animator->SetFloat(ids.Jump, velocity.y);
    if (pendingVaultTrigger) {
        animator->SetTrigger(*pendingVaultTrigger);
        // Cleared after sending, so one vault sets its trigger once.
        pendingVaultTrigger.reset();
    }
    if (AnimOnGround) {
        // Picks the leading leg from the run cycle. A normalized time of 3.45 plus the default
        // offset 0.2 wraps to 0.65, in the second half, so the sign is negative; 3.1 wraps to 0.3
        // and gives a positive one.
        const float cycle = Mathf::Repeat(
            animator->GetCurrentAnimatorStateInfo(BaseLayer).normalizedTime + advancedSettings.runCycleLegOffset, 1);
        animator->SetFloat(ids.JumpLeg, (cycle < half ? 1.0f : -1.0f) * forwardAmount);
    }
    const bool anyMove = Vec3::SqrMagnitude(input.camMove) > 0 || Vec3::SqrMagnitude(input.inputMove) > 0;
    // Without move input, or with a multiplier below 1, the animator keeps the speed it had.
    if (animSpeedMultiplier >= 1 && anyMove)
        animator->SetSpeed(AnimOnGround && !IsSuperFlying ? animSpeedMultiplier : 1.0f);
    // Set again on each step, so switching the look off elsewhere lasts only until the next one.
    useIKLook = true;
    // Cleared before UpdateMelee, which may call Smash, so that whatever Smash writes to this
    // parameter stands at the end of the step.
    animator->SetBool(ids.DoSmash, false);
    UpdateMelee();
    animator->SetBool(ids.RangedWeaponShoot, attack.RangedAttackState == RangedAttackState::Shoot);
    animator->SetInteger(ids.RangedWeaponType, static_cast<int>(attack.RangedWeaponType));
    animator->SetBool(ids.RangedWeaponRecharge, attack.RangedAttackState == RangedAttackState::Recharge);
}

// Relies on UpdateAnimator having checked the animator; it does not test the pointer itself.
void AnimationController::UpdateMelee() {
    engine::Animator* animator = MainAnimator.get();
    const Humanoid::AttackState& attack = input.AttackState;
    TargetManager* aiming = TargetManager::Registered();
    if (attack.MeleeAttackState == MeleeAttackState::None) {
        // The first idle step after a swing only ends the swing; the crosshair returns on the step
        // after that.
        if (meleePerformed) {
            animator->SetBool(ids.DoMelee, false);
            meleePerformed = false;
        } else if (aiming) {
            aiming->HideCrosshair = false;
        }
        return;
    }
    // A smash replaces the swing: DoMelee is not set and meleePerformed is left as it was.
    if (CanSmash()) {
        Smash();
        return;
    }
    animator->SetBool(ids.DoMelee, true);
    animator->SetFloat(ids.MeleeWeaponAttackSpeed, meleeWeaponAttackSpeedMultipler);
    animator->SetInteger(ids.Melee, static_cast<int>(attack.MeleeAttackState));
    animator->SetInteger(ids.MeleeWeaponType, static_cast<int>(attack.MeleeWeaponType));
    meleePerformed = true;
    if (aiming) aiming->HideCrosshair = true;
}

void AnimationController::FixedUpdate() {
    ++FUCounts;
    if (UseSuperFly) AutoResetButtonsState();
}

// ---------------------------------------------------------------- animator callbacks

void AnimationController::OnAnimatorMove() {
    // During a get-in or get-out animation neither the body's pose and velocity nor isAiming is
    // updated here.
    if (isGetinOutState) return;
    engine::Animator* animator = MainAnimator.get();
    auto* body = rbody.get();
    if (!animator || !body) return;
    engine::Transform* t = transform();
    const float dt = StepTime();
    // Taken before the aim rotation below, so super flight receives the look offset relative to
    // the body's heading at the start of the callback.
    const Vector3 d = t->InverseTransformPoint(lookPos);
    if (animState == AnimState::MoveAim) {
        float yaw = Mathf::Atan2(d.x, d.z) * Rad2Deg;
        // Smooth aiming covers part of the remaining angle per step: at 0.02 s that is a fifth, so
        // 50 degrees off turns by 10. Otherwise the body faces the look point at once.
        if (input.smoothAimRotation) yaw *= dt * 10;
        t->Rotate(Vector3(0, yaw, 0));
    }
    if (animState == AnimState::Obstacle) ObstacleMovement();
    if (animState == AnimState::WallClimb) {
        // The climb's root motion comes with wall climbing.
    }
    if (IsSuperFlying) {
        SuperFlyMovement(d);
    } else {
        // The animation's turn, on top of whatever this step already turned.
        const engine::Quaternion rotation = animator->deltaRotation() * t->rotation();
        t->SetRotation(rotation);
        // A zero step would divide by zero below. In the air this is skipped and the velocity
        // written by Move stands.
        if ((AnimOnGround || IsSwimming()) && dt > 0) {
            Vector3 v = animator->deltaPosition() * moveSpeedMultiplier / dt;
            // Height on the ground is handled by the snap in AnimOnGroundCheck, so the clip's
            // vertical motion is dropped.
            v.y = 0;
            body->SetVelocity(v);
        }
    }
    // Recharging suspends aiming even though the state stays an aim state, so the next step uses
    // ordinary turning and movement.
    isAiming = (animState == AnimState::MoveAim || animState == AnimState::FlyAim) &&
               input.AttackState.RangedAttackState != RangedAttackState::Recharge;
}

void AnimationController::OnAnimatorIK(int layerIndex) {
    // The look is set up for the base layer only, so calls for other layers do not repeat it.
    if (layerIndex != BaseLayer) return;
    engine::Animator* animator = MainAnimator.get();
    if (!animator || !useIKLook) return;
    const Humanoid::AttackState& attack = input.AttackState;
    LookAtWeights weights = advancedSettings.IdlelookAtWeights;
    engine::Vector2 offset{0, 0};
    if (attack.Aim || attack.CanAttack) {
        weights = IsSuperFlying ? advancedSettings.FlyAimlookAtWeights : advancedSettings.AimlookAtWeights;
        // The weapon's aim offset applies on foot only; in super flight it stays zero.
        if (!IsSuperFlying)
            if (auto* holder = weaponController.get())
                if (auto* weapon = holder->CurrentWeapon()) offset = weapon->AimOffset;
    }
    animator->SetLookAtWeight(weights.weight, weights.bodyWeight, weights.headWeight, weights.eyesWeight, weights.clampWeight);
    // Overwrites the requested look point until the next Move sets it again.
    if (auto* target = lookTarget.get()) lookPos = target->position();
    engine::Transform* t = transform();
    const float distance = Vec3::Distance(t->position(), lookPos);
    // Scaling the offset by the distance keeps it at the same angle: 0.1 shifts the point by 1
    // unit at a distance of 10 and by 2 units at 20.
    animator->SetLookAtPosition(lookPos + t->right() * (offset.x * distance) + t->up() * (offset.y * distance));
}

// ---------------------------------------------------------------- properties and resets

bool AnimationController::CanStartSuperFly() const {
    auto* body = player.get();
    return body && !body->needToSwitchDefMoveState && !body->FlyHeldLastStep();
}

bool AnimationController::CanShootInCurrentState() const {
    if (ropeIsActive || animState == AnimState::WallClimb) return false;
    return IsSuperFlying || IsSwimming() || AnimOnGround;
}

bool AnimationController::NeedSpeedCheckInCurrentState() const {
    return !IsSuperFlying && !useSuperheroLandings && !ropeIsActive && AnimOnGround && isGetinOutState;
}

// Off during a rope flight or glide, and in super flight when RDCollInvulOnFly is set.
bool AnimationController::NeedCollisionCheckInCurrentState() const {
    if (ropeIsActive || gliding) return false;
    return !(IsSuperFlying && RDCollInvulOnFly);
}

void AnimationController::Reset() {
    if (!initialized) ComponentInitialize();
    if (auto* animator = MainAnimator.get()) animator->StopPlayback();
    input.AttackState.Aim = false;
    input.crouch = false;
    input.jump = false;
    input.die = false;
    input.shootRope = false;
    // Set together with the sensor's flag below, so the step at the end does not mistake the reset
    // for a landing and report a fall.
    AnimOnGround = true;
    // This default may still be Fly from before; UpdateAnimState works it out again inside the
    // Move call, after IsSuperFlying has been cleared.
    animState = defAnimState;
    nearWall = false;
    forwardAmount = turnAmount = strafeAmount = 0;
    velocity = Vec3::zero;
    prevFallVelocity = Vec3::zero;
    if (auto* body = rbody.get()) body->SetVelocity(Vec3::zero);
    if (auto* sensor = SurfaceSensor.get()) sensor->SetAboveGround(true);
    IsSuperFlying = false;
    Move(input);
}

void AnimationController::SetCapsuleToVertical() {
    auto* c = capsule.get();
    // Leaves an already upright capsule alone, so the centre that ScaleCapsule maintains is not
    // disturbed.
    if (!c || c->direction() == 1) return;
    c->SetDirection(1);
    c->SetCenter({0, 1, 0});
}

void AnimationController::SetCapsuleToHorizontal() {
    auto* c = capsule.get();
    if (!c) return;
    c->SetDirection(2);
    c->SetCenter({0, 0.55f, 0});
}

// The forced Crouch lasts only until the next UpdateAnimState, which drops it unless crouch is
// requested, so the check has to be repeated while the ceiling is low.
void AnimationController::PreventStandingInLowHeadroom() {
    if (animState == AnimState::Crouch) return;
    auto* c = capsule.get();
    auto* body = rbody.get();
    if (!c || !body) return;
    // Half the capsule's radius keeps walls close beside the body from counting as a ceiling. With
    // a radius of 0.3 the sphere is 0.15 wide from its centre and travels 1.65 up for a height of
    // 1.8.
    const float r = c->radius() * half;
    engine::RaycastHit hit;
    if (engine::Physics::SphereCast(body->position() + Vec3::up * r, r, Vec3::up, hit, originalHeight - r))
        animState = AnimState::Crouch;
}

void AnimationController::ActivateObjectWithDelay(engine::GameObject* object, float delay) {
    // The callback holds this pointer instead of the raw one and tests it when the delay is over,
    // so an object that is gone by then is skipped.
    engine::Ptr<engine::GameObject> target(object);
    Invoke(
        [target] {
            if (auto* go = target.get()) go->SetActive(true);
        },
        delay);
}

}  // namespace Players
}  // namespace Game
