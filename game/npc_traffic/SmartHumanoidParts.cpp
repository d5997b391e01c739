// The combat controller's locomotion, weapons, weapon sets, side triggers and attack states.

#include "game/npc_traffic/SmartHumanoidParts.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/WeaponManager.h"

namespace Game {
namespace Enemy {

using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Mathf = engine::Mathf;
using Weapons::MeleeAttackState;
using Weapons::RangedAttackState;
using Weapons::WeaponArchetype;

// ---------------------------------------------------------------- the animation controller

void SmartHumanoidAnimationController::Awake() {
    auto h = [](const char* name) { return engine::Animator::StringToHash(name); };
    // The braces fill Ids by position, so this list must keep the order in which the struct
    // declares its fields. All of them are plain ints, so a swapped pair would compile and drive
    // the wrong animator parameters.
    ids = {h("Forward"), h("Turn"), h("StrafeDir"), h("ShootSpeed"), h("OnGround"), h("Strafe"), h("DoMelee"), h("DoSmash"),
           h("RangedWeaponShoot"), h("RangedWeaponRecharge"), h("ForceGet"), h("IsMoving"), h("DeadInCar"), h("Melee"),
           h("RangedWeaponType"), h("MeleeWeaponType"), h("VehicleType"), h("StartInCar")};
}

// Takes the body parts from the NPC and resets the motion state, since the same controller can be
// bound again after DeInit. Without an NPC nothing changes, and the earlier bindings stay.
void SmartHumanoidAnimationController::Init(BaseNPC* npc) {
    if (!npc) return;
    controlledAnimator = npc->NPCAnimator.get();
    rbody = npc->NPCRigidbody.get();
    mainCollider = npc->RootModel ? npc->RootModel->GetComponent<engine::Collider>() : nullptr;
    rootTransform = npc->transform();
    isRobot = npc->gameObject()->CompareTag("Robot");
    // Starting as grounded keeps the first GroundCheck from raising the landing event for a body
    // that already stands on the floor.
    onGround = true;
    velocity = Vector3(0);
    turnAmount = forwardAmount = strafeAmount = 0;
}

// Puts back what Move and its helpers change on the body: gravity, root motion and the friction
// material. This has to come before the pointers are dropped, because afterwards the body can no
// longer be reached.
void SmartHumanoidAnimationController::DeInit() {
    if (auto* body = rbody.get()) body->SetUseGravity(true);
    if (auto* animator = controlledAnimator.get()) animator->SetApplyRootMotion(true);
    if (auto* collider = mainCollider.get()) collider->SetSharedMaterial(nullptr);
    controlledAnimator.reset();
    rbody.reset();
    mainCollider.reset();
    rootTransform.reset();
    LookTarget.reset();
}

// Reads the flag that StartInCar writes. An animator that is missing or not yet initialized counts
// as free to move.
bool SmartHumanoidAnimationController::CantMove() const {
    const engine::Animator* animator = controlledAnimator.get();
    return animator && animator->isInitialized() && animator->GetBool(ids.ForceGet);
}

// One frame of locomotion: the request becomes turn, forward and strafe amounts, the body yaws,
// the ground is probed, and then friction, velocity and animator parameters follow from the
// result. Nothing happens unless animator, rigid body and root are all present.
void SmartHumanoidAnimationController::Move(const Input& move) {
    engine::Animator* animator = controlledAnimator.get();
    engine::Rigidbody* body = rbody.get();
    engine::Transform* root = rootTransform.get();
    if (!animator || !body || !root) return;
    const float dt = engine::Time::deltaTime();
    input = move;
    lookPos = move.LookPos;
    // Starts from what physics made of the body since the last frame. GroundCheck needs this
    // vertical speed before it is zeroed further down.
    velocity = body->velocity();

    // The move in the body's frame.
    const Vector3 local = root->InverseTransformDirection(move.CamMove);
    // Angle in radians between the body's forward axis and the wanted direction. A local move of
    // (1, 0, 1) gives atan2(1, 1), about 0.785, a turn to the right; straight ahead gives 0.
    turnAmount = std::atan2(local.x, local.z);
    forwardAmount = local.z;
    strafeAmount = local.x;
    // While aiming, the raw input axes replace the projected move, so the animation can strafe and
    // step back. The turn amount still comes from CamMove.
    if (move.AttackState.Aim) {
        forwardAmount = move.InputMove.y;
        strafeAmount = move.InputMove.x;
    }
    // Standing: a look far to the side turns the body (degrees added to the radian amount).
    if (std::abs(forwardAmount) < 0.01f) {
        const Vector3 look = root->InverseTransformDirection(lookPos - root->position());
        // The factor converts radians to degrees to match the threshold. With the default of 100,
        // a look point exactly to the side, at 90 degrees, leaves the body as it is.
        const float a = std::atan2(look.x, look.z) * 57.29578f;
        if (std::abs(a) > AutoTurnThresholdAngle) turnAmount += a + AutoTurnSpeed * 0.001f;
    }
    // The forward amount blends between the two turn speeds. With the defaults, 0.5 gives 270;
    // times a turn amount of 0.2 and a frame of 0.02 s, that is 1.08 degrees of yaw.
    const float yaw = Mathf::Lerp(StationaryTurnSpeed, MovingTurnSpeed, forwardAmount) * turnAmount * dt;
    if (yaw != 0) root->SetRotation(root->rotation() * engine::Quat::Euler(0, yaw, 0));

    // Runs after the yaw because it probes along the new forward direction, and before the
    // friction and velocity steps because both depend on the onGround it sets.
    GroundCheck(dt);

    const bool moving = Vec3::Magnitude(move.CamMove) >= Mathf::Epsilon;
    if (auto* collider = mainCollider.get()) {
        // High friction only for a body standing still on the ground, so that it holds its place.
        // Walking or airborne bodies get zero friction and don't catch on floors and walls.
        auto& material = (!onGround || moving) ? ZeroFrictionMaterial : HighFrictionMaterial;
        if (collider->sharedMaterial() != material) collider->SetSharedMaterial(material);
    }
    if (onGround) {
        // The vertical part goes only now, after GroundCheck has used it for the landing event.
        velocity.y = 0;
        if (!moving) velocity.x = velocity.z = 0;
    } else {
        // Air control: the horizontal speed drifts towards six times the move, while the same y on
        // both sides leaves the fall untouched. At 0.02 s a frame covers 4 percent of the gap, so
        // from rest towards 6 the first step gives 0.24.
        velocity = Vec3::Lerp(velocity, Vector3(move.CamMove.x * 6, velocity.y, move.CamMove.z * 6), 2 * dt);
        body->SetUseGravity(true);
        // The body's own gravity already counts once, so only the multiplier minus one is added.
        // The default of 2 adds one more gravity vector, and 1 adds nothing.
        body->AddForce(engine::Physics::gravity() * (GravityMultiplier - 1));
    }
    UpdateAnimator(dt);
    // In the air this value stands. On the ground OnAnimatorMove replaces it with the speed of the
    // root motion whenever it runs with a positive frame time.
    body->SetVelocity(velocity);
}

// Decides onGround with a short ray downwards, switches gravity to match and draws a settled body
// onto the floor. Relies on Move having checked the root and the body and refreshed the velocity.
void SmartHumanoidAnimationController::GroundCheck(float dt) {
    engine::Transform* root = rootTransform.get();
    engine::Rigidbody* body = rbody.get();
    const bool wasOnGround = onGround;
    const Vector3 position = root->position();
    // The ray starts 0.1 above the root so that it doesn't begin inside the floor. With its length
    // of 0.5 it finds ground down to 0.4 below the root.
    const Vector3 origin = position + Vector3(0, 0.1f, 0);
    const int count = engine::Physics::RaycastNonAlloc(origin, Vector3(0, -1, 0), std::span<engine::RaycastHit>(currentHits), 0.5f,
                                                       GroundLayerMask, engine::QueryTriggerInteraction::Ignore);
    // A body rising at 2.5 or faster skips the test and keeps its previous onGround and gravity
    // setting. Below that it counts as airborne, with gravity on, until a solid hit proves
    // otherwise.
    if (velocity.y < 2.5f) {
        onGround = false;
        body->SetUseGravity(true);
        for (int i = 0; i < count; ++i) {
            const engine::RaycastHit& hit = currentHits[static_cast<std::size_t>(i)];
            if (!hit.collider || hit.collider->isTrigger()) continue;
            onGround = true;
            // Gravity is off while grounded; the pull towards the hit point below keeps the body
            // on the floor instead.
            body->SetUseGravity(false);
            // Only a body that isn't rising is pulled down, and not with an obstacle within 0.4
            // ahead, where the pull could work against a step or slope being climbed.
            if (velocity.y <= 0 && !engine::Physics::Raycast(origin, root->forward(), 0.4f, GroundLayerMask,
                                                             engine::QueryTriggerInteraction::Ignore)) {
                // Moves at most GroundStickyEffect units per second, so by default 0.02 in a frame
                // of 0.02 s. The body settles gradually and never overshoots the hit point.
                root->SetPosition(Vec3::MoveTowards(position, hit.point, dt * GroundStickyEffect));
                // Drops pitch and roll and keeps the heading, so the body stands upright on
                // sloping ground.
                root->SetRotation(engine::Quat::Euler(0, root->eulerAngles().y, 0));
            }
            break;
        }
    }
    // Fires only on the change from air to ground, not on each grounded frame. A fall with a
    // vertical speed of -8 reports 8.
    if (!wasOnGround && onGround) OnFallImpactCallback.Invoke(std::abs(velocity.y));
}

// Translates the stored request into parameters of the state machine. It starts no attack itself:
// the states reached through these parameters call back into the weapon controller.
void SmartHumanoidAnimationController::UpdateAnimator(float dt) {
    engine::Animator* animator = controlledAnimator.get();
    if (!animator->isInitialized()) return;
    const AttackState& attack = input.AttackState;
    const bool aim = attack.Aim;
    // Root motion drives the body only on the ground; in the air the velocity computed by Move
    // does.
    animator->SetApplyRootMotion(onGround);
    animator->SetBool(ids.Strafe, aim);
    animator->SetFloat(ids.StrafeDir, strafeAmount);
    // The damping time of 0.1 smooths the blend between idle, walk and run. IsMoving below uses
    // the undamped amount and so reacts at once.
    animator->SetFloat(ids.Forward, forwardAmount, 0.1f, dt);
    animator->SetBool(ids.IsMoving, std::abs(forwardAmount) >= 0.1f);
    if (!aim) animator->SetFloat(ids.Turn, turnAmount, 0.1f, dt);
    animator->SetBool(ids.OnGround, onGround);
    animator->SetSpeed(1);
    // Cleared on each call and set again further down only while a blow is requested, so the
    // request doesn't outlast the frame that made it.
    animator->SetBool(ids.DoMelee, false);
    if (isRobot) animator->SetBool(ids.DoSmash, false);
    if (attack.MeleeAttackState == MeleeAttackState::None) {
        animator->SetInteger(ids.RangedWeaponType, static_cast<int>(attack.RangedWeaponType));
        animator->SetBool(ids.RangedWeaponShoot, attack.RangedAttackState == RangedAttackState::Shoot);
        animator->SetBool(ids.RangedWeaponRecharge, attack.RangedAttackState == RangedAttackState::Recharge);
        return;
    }
    animator->SetBool(ids.DoMelee, true);
    // A robot with a smash prefab strikes the ground unless the player or another robot stands
    // right in front; then it falls through to the ordinary blow. The smash leaves the Melee
    // integer at its last value.
    if (isRobot && SmashPrefab && !HasRobotInFront()) {
        animator->SetBool(ids.DoSmash, true);
        return;
    }
    animator->SetInteger(ids.Melee, static_cast<int>(attack.MeleeAttackState));
    animator->SetInteger(ids.MeleeWeaponType, static_cast<int>(attack.MeleeWeaponType));
}

bool SmartHumanoidAnimationController::HasRobotInFront() const {
    const engine::Transform* root = rootTransform.get();
    if (!root) return false;
    auto* aiming = TargetManager::Registered();
    const engine::LayerMask mask = aiming ? aiming->AimingLayerMask : engine::LayerMask();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(root->position() + Vector3(0, 3, 0), root->forward(), hit, 5, mask)) return false;
    // Only the hit the ray returns is judged, so another object on the aim layers in front of the
    // player makes the answer false.
    return hit.gameObject && (hit.gameObject->CompareTag("Player") || hit.gameObject->CompareTag("Robot"));
}

// The values are written before the trigger, so they are in place when the state machine evaluates
// the transition. Passing force as true makes CantMove hold until ForceGet is cleared, for
// instance by a later call with false.
void SmartHumanoidAnimationController::StartInCar(int vehicleType, bool force, bool driverDead) {
    engine::Animator* animator = controlledAnimator.get();
    if (!animator) return;
    animator->SetInteger(ids.VehicleType, vehicleType);
    animator->SetBool(ids.ForceGet, force);
    animator->SetBool(ids.DeadInCar, driverDead);
    animator->SetTrigger(ids.StartInCar);
}

void SmartHumanoidAnimationController::Smash(Damage::HitEntity* owner, const std::vector<engine::GameObject*>& ignored) {
    if (!SmashPrefab) return;
    // Falls back to this component's own transform when no NPC is bound.
    engine::Transform* root = rootTransform ? rootTransform.get() : transform();
    auto* pools = PoolManager::Registered();
    if (!pools) return;
    engine::GameObject* smash = pools->GetFromPool(*SmashPrefab, root->position() + root->forward(), root->rotation());
    if (!smash) return;
    // Counts only smashes for which the pool supplied an object.
    ++smashCount;
    // The blast goes off where it was placed, by the robot and sparing what it was told to.
    auto* blast = smash->GetComponent<Weapons::Explosion>();
    if (!blast) blast = smash->GetComponentInChildren<Weapons::Explosion>();
    if (blast) blast->Init(owner, ignored);
}

void SmartHumanoidAnimationController::OnAnimatorMove() {
    engine::Animator* animator = controlledAnimator.get();
    engine::Rigidbody* body = rbody.get();
    if (!animator || !body) return;
    const float dt = engine::Time::deltaTime();
    body->SetRotation(animator->rootRotation());
    // The transform gets the rotation as well, so code reading it later in the frame, such as
    // Move, doesn't see the old heading.
    if (rootTransform) rootTransform->SetRotation(animator->rootRotation());
    // Turns the animation's step into a speed: 0.05 units in 0.02 s become 2.5 units per second. A
    // frame time of zero, as in a paused game, would divide by zero and is left out.
    if (onGround && dt > 0) {
        Vector3 v = animator->deltaPosition() * MoveSpeedMultiplier / dt;
        body->SetVelocity(v);
    }
}

void SmartHumanoidAnimationController::OnAnimatorIK(int) {
    engine::Animator* animator = controlledAnimator.get();
    if (!animator) return;
    animator->SetLookAtWeight(LookAtWeights.weight, LookAtWeights.bodyWeight, LookAtWeights.headWeight, LookAtWeights.eyesWeight,
                              LookAtWeights.clampWeight);
    // A LookTarget takes precedence; without one the head follows the look position of the last
    // Move.
    animator->SetLookAtPosition(LookTarget ? LookTarget->position() : lookPos);
}

// ---------------------------------------------------------------- the weapon controller

void SmartHumanoidWeaponController::Init(BaseNPC* npc) {
    if (!npc) return;
    controllerOwner = npc->StatusNpc.get();
    SpecificNPCLinks* links = npc->SpecificNpcLinks.get();
    usingWeapons = links ? links->UsingWeapons : nullptr;
    if (usingWeapons)
        if (auto* pools = PoolManager::Registered())
            if (auto* set = pools->GetFromPool<WeaponForSmartHumanoidNPC>(*usingWeapons)) {
                set->transform()->SetParent(transform(), false);
                set->transform()->SetLocalPosition(Vector3(0));
                set->transform()->SetLocalRotation(engine::Quat::Identity());
                currentInitedWeapons = set;
                // Must run before the list is examined below, because the set adds its weapons to
                // Weapons here.
                set->Init(npc, this);
            }
    // A lone weapon is taken directly, since ActivateWeaponByType refuses to search a list of
    // fewer than two.
    if (Weapons.size() == 1) {
        InitWeapon(Weapons[0].get());
    } else if (!ActivateWeaponByType(WeaponArchetype::Ranged)) {
        ActivateWeaponByType(WeaponArchetype::Melee);
    }
}

void SmartHumanoidWeaponController::DeInit() {
    controllerOwner.reset();
    // The current weapon goes first, while the set is still attached. The set then takes its
    // placeholders back from the NPC's hands, and only after that returns to the pool, so no part
    // of it stays behind on the body.
    DeInitWeapon();
    if (auto* set = currentInitedWeapons.get()) {
        set->DeInit();
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(set->gameObject());
    }
    currentInitedWeapons.reset();
    Weapons.clear();
    attackTargetParameters = {};
}

// Returns whether a weapon of this archetype is in hand afterwards. A current weapon of the right
// kind counts even when it is a gun without ammunition; CheckCurrentWeaponAmmoExist answers that
// question.
bool SmartHumanoidWeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    // The current weapon itself, not CurrentArchetype (which reads Ranged without a weapon).
    if (currentWeapon && currentWeapon->Archetype == archetype) return true;
    if (Weapons.size() < 2) return false;
    for (const auto& w : Weapons) {
        Weapons::Weapon* weapon = w.get();
        if (!weapon || weapon->Archetype != archetype) continue;
        // Guns with nothing left are passed over, so a later gun in the list can still be chosen.
        // Melee weapons fail the cast and need no ammunition.
        if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon); gun && gun->AmmoCount() <= 0) continue;
        ChangeWeapon(weapon);
        return true;
    }
    return false;
}

void SmartHumanoidWeaponController::ChangeWeapon(Weapons::Weapon* weapon) {
    // Choosing the weapon already in hand changes nothing, which avoids a needless DeInit and
    // Init. A null weapon leaves the NPC unarmed.
    if (weapon == currentWeapon.get()) return;
    DeInitWeapon();
    InitWeapon(weapon);
}

bool SmartHumanoidWeaponController::HaveWeaponArchetype(WeaponArchetype archetype) const {
    for (const auto& w : Weapons)
        if (w && w->Archetype == archetype) return true;
    return false;
}

WeaponArchetype SmartHumanoidWeaponController::CurrentArchetype() const {
    return currentWeapon ? currentWeapon->Archetype : WeaponArchetype::Ranged;
}

bool SmartHumanoidWeaponController::CheckCurrentWeaponAmmoExist() const {
    auto* gun = dynamic_cast<Weapons::RangedWeapon*>(currentWeapon.get());
    // The cast yields null both for a melee weapon and for no weapon, and both count as having
    // ammunition.
    return !gun || gun->AmmoCount() > 0;
}

void SmartHumanoidWeaponController::InitWeapon(Weapons::Weapon* weapon) {
    currentWeapon = weapon;
    if (!weapon) return;
    weapon->gameObject()->SetActive(true);
    weapon->Init();
    // Each replaces any listener bound before (a weapon set serves one body at a time).
    weapon->PerformAttackEvent.Assign(this, &SmartHumanoidWeaponController::PerformAttackEvent);
    weapon->InflictDamageEvent.Assign(this, &SmartHumanoidWeaponController::InflictDamageEvent);
    if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon))
        gun->RechargeStartedEvent.Assign(this, &SmartHumanoidWeaponController::RechargeStartedEvent);
}

void SmartHumanoidWeaponController::DeInitWeapon() {
    Weapons::Weapon* weapon = currentWeapon.get();
    // The listeners are removed before the weapon's own DeInit, so events raised during its
    // shutdown no longer reach this controller.
    currentWeapon.reset();
    if (!weapon) return;
    weapon->PerformAttackEvent.Clear();
    weapon->InflictDamageEvent.Clear();
    if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon)) gun->RechargeStartedEvent.Clear();
    weapon->DeInit();
    weapon->gameObject()->SetActive(false);
}

// Only records the victim. The shot comes later, when the shooting state calls InvokedAttack,
// which uses whichever victim is recorded at that moment.
void SmartHumanoidWeaponController::Attack(Damage::HitEntity* entity) {
    attackTargetParameters.AttackMethod = Weapons::AttackMethod::AttackEntity;
    attackTargetParameters.Victim = entity;
}

void SmartHumanoidWeaponController::InvokedAttack() {
    if (Weapons::Weapon* weapon = currentWeapon.get()) weapon->Attack(controllerOwner.get(), attackTargetParameters.Victim.get());
}

void SmartHumanoidWeaponController::MeleeWeaponAttack(MeleeAttackState state) {
    // Does nothing when the weapon in hand isn't a melee weapon, for example after a change during
    // the swing.
    if (auto* melee = dynamic_cast<Weapons::MeleeWeapon*>(currentWeapon.get())) melee->MeleeAttack(state);
}

void SmartHumanoidWeaponController::HideWeapon() {
    // Hides the object only: the weapon stays current and keeps its listeners, so ShowWeapon is
    // enough to bring it back.
    if (auto* weapon = currentWeapon.get()) weapon->gameObject()->SetActive(false);
}

void SmartHumanoidWeaponController::ShowWeapon() {
    if (auto* weapon = currentWeapon.get()) weapon->gameObject()->SetActive(true);
}

AttackState& SmartHumanoidWeaponController::UpdateAttackState(bool attack) {
    return Humanoid::SummarizeAttack(attackState, currentWeapon.get(), attack, {});
}

void SmartHumanoidWeaponController::PerformAttackEvent(Weapons::Weapon* weapon) {
    if (!weapon) return;
    weapon->PlayAttackSound(WeaponAudio.get());
    if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon))
        if (auto* effects = Weapons::WeaponManager::Instance()) effects->StartShootSFX(gun->GetMuzzle(), gun->ShotSfx);
}

void SmartHumanoidWeaponController::InflictDamageEvent(Weapons::Weapon* weapon, Damage::HitEntity* owner, Damage::HitEntity* victim,
                                                       const Vector3& hitPos, const Vector3& hitVector, float defenceReduction) {
    // A blow or shot that met no entity deals no damage. Type and amount come from the weapon;
    // position, direction and defence reduction come from the event.
    if (!weapon || !victim) return;
    victim->OnHit(weapon->WeaponDamageType, owner, weapon->Damage, hitPos, hitVector, defenceReduction);
}

void SmartHumanoidWeaponController::RechargeStartedEvent(Weapons::Weapon* weapon) {
    if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon)) gun->PlayRechargeSound(WeaponAudio.get());
}

void SmartHumanoidWeaponController::OnEnable() {
    // A gun with an empty cartridge has its recharge finished at once when this component is
    // enabled again.
    if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(currentWeapon.get()); gun && gun->IsCartridgeEmpty()) gun->RechargeFinish();
}

void SmartHumanoidWeaponController::Update() {
    if (!DebugLog) return;
    for (std::size_t i = 0; i < Weapons.size(); ++i)
        if (Weapons[i].get() == currentWeapon.get()) engine::Debug::Log(currentWeapon->gameObject()->name());
}

// ---------------------------------------------------------------- the weapon set

void WeaponForSmartHumanoidNPC::Prepare() {
    if (!prepared) {
        prepared = true;
        weaponsInCase.clear();
        weaponsStartAmmo.clear();
        for (auto* weapon : GetComponentsInChildren<Weapons::Weapon>(true)) {
            weaponsInCase.emplace_back(weapon);
            auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon);
            // Melee weapons store a 0 so that both lists keep the same indexes; the restore loop
            // below pairs them by position.
            weaponsStartAmmo.push_back(gun ? gun->AmmoOutOfCartridgeCount : 0);
            // All weapons start hidden; InitWeapon later shows only the one chosen.
            weapon->gameObject()->SetActive(false);
        }
        return;
    }
    // A set taken again starts with the reserves it had first.
    for (std::size_t i = 0; i < weaponsInCase.size(); ++i)
        if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weaponsInCase[i].get())) gun->AmmoOutOfCartridgeCount = weaponsStartAmmo[i];
}

void WeaponForSmartHumanoidNPC::Init(BaseNPC* npc, SmartHumanoidWeaponController* controller) {
    // Has to come before the placeholders move to the hands: the first call collects the weapons
    // from the children of this set, and those under a moved placeholder would no longer be found.
    Prepare();
    SpecificNPCLinks* links = npc ? npc->SpecificNpcLinks.get() : nullptr;
    if (links) {
        if (RightHandWeaponPlaceholder && links->RightHand)
            RightHandWeaponPlaceholder->transform()->SetParent(links->RightHand->transform(), false);
        if (LeftHandWeaponPlaceholder && links->LeftHand)
            LeftHandWeaponPlaceholder->transform()->SetParent(links->LeftHand->transform(), false);
    }
    currentWeaponController = controller;
    if (controller)
        for (const auto& w : weaponsInCase) controller->Weapons.push_back(w);
}

void WeaponForSmartHumanoidNPC::DeInit() {
    // Empties only the controller's list. The set keeps weaponsInCase, from which the next Init
    // fills the new controller.
    if (auto* controller = currentWeaponController.get()) controller->Weapons.clear();
    currentWeaponController.reset();
    if (RightHandWeaponPlaceholder) RightHandWeaponPlaceholder->transform()->SetParent(transform(), false);
    if (LeftHandWeaponPlaceholder) LeftHandWeaponPlaceholder->transform()->SetParent(transform(), false);
}

// ---------------------------------------------------------------- side triggers

void SmartHumanoidCollisionTrigger::OnTriggerStay(engine::Collider*) {
    // Reports on each physics step while something is inside, so a blocked side is renewed
    // continually. An uninitialized controller gets no reports.
    if (auto* controller = HumanoidController.get(); controller && controller->IsInited) controller->UpdateSensorInfo(SensorType);
}

// ---------------------------------------------------------------- attack states

SmartHumanoidWeaponController* NPCAttackStateBehaviour::Lookup(engine::Animator& animator) {
    // Starts from nothing, so an NPC without a suitable controller doesn't leave the one from an
    // earlier state in place.
    weaponController.reset();
    auto* npc = animator.GetComponent<BaseNPC>();
    BaseControllerNPC* controller = npc ? npc->CurrentController() : nullptr;
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller))
        weaponController = smart->WeaponController.get();
    else if (auto* bot = dynamic_cast<BotHumanoidController*>(controller))
        weaponController = bot->WeaponController.get();
    if (weaponController && controller)
        if (auto* pools = PoolManager::Registered()) {
            // Forgotten when that controller goes back to its pool; the slot outlives this behaviour.
            auto slot = forget;
            // The callback captures the shared flag rather than this behaviour, so it can still
            // run after the behaviour is destroyed. It only raises the flag; Current acts on it at
            // the next use.
            pools->AddBeforeReturnEvent(controller->gameObject(), PoolManager::PoolEvent([slot](engine::GameObject*) { *slot = true; }));
            *forget = false;
        }
    return weaponController.get();
}

SmartHumanoidWeaponController* NPCAttackStateBehaviour::Current() {
    if (*forget) {
        weaponController.reset();
        *forget = false;
    }
    return weaponController.get();
}

void NPCShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    SmartHumanoidWeaponController* controller = Lookup(animator);
    // A delay of 0.25 s gives a ShootSpeed of 4. A delay of zero or less would have no usable
    // inverse, so the parameter then keeps its value.
    if (controller)
        if (Weapons::Weapon* weapon = controller->CurrentWeapon(); weapon && weapon->AttackDelay > 0)
            animator.SetFloat("ShootSpeed", 1 / weapon->AttackDelay);
    shooted = false;
    // The whole part of the normalized time counts completed loops: 2.3 means the third pass,
    // number 2.
    pass = static_cast<int>(std::floor(state.normalizedTime));
}

void NPCShootingAssistant::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& state, int) {
    // One shot per pass of the looping state: the pass number re-arms it.
    const int current = static_cast<int>(std::floor(state.normalizedTime));
    // The first update after entry fires, and so does each update that sees a new pass. Going from
    // 0.9 to 1.05 moves the number from 0 to 1 and shoots; a long frame from 0.9 to 3.1 still
    // gives a single shot.
    if (current != pass) {
        pass = current;
        shooted = false;
    }
    if (shooted) return;
    shooted = true;
    ++shots;
    if (SmartHumanoidWeaponController* controller = Current()) controller->InvokedAttack();
}

void NPCMeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    Lookup(animator);
    // The kind of swing is fixed on entry, because UpdateAnimator may write a different value into
    // the parameter while this one still plays.
    meleeAttackState = static_cast<MeleeAttackState>(animator.GetInteger("Melee"));
    hitted = false;
}

void NPCMeleeHitAssistant::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    // Re-armed only by OnStateEnter, so one entry gives one blow however long the state lasts.
    if (hitted) return;
    hitted = true;
    if (SmartHumanoidWeaponController* controller = Current()) controller->MeleeWeaponAttack(meleeAttackState);
}

}  // namespace Enemy
}  // namespace Game
