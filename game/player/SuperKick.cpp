/*
 * Holds one target at a time and turns a button press into a delayed blow on it. The trigger
 * callbacks take and release the target, the physics step checks footing and reach and runs the
 * cooldown down, and the frame update combines these flags through CanKick. A press starts the
 * animation and schedules Kick, which sorts the target by the components it finds and, for what
 * can be thrown, passes a body to Push. The static isInKickState is raised by the press, so a new
 * way out of the kick has to lower it too.
 */
#include "game/player/SuperKick.h"

#include "game/camera_input/Controls.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/damage/HitEntity.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/ragdolls/RagdollStatus.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"

namespace Game {
namespace Players {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

constexpr const char* DoAbilityTrigger = "DoAbility";

void Sound(const Vector3& at, TypeOfSound type) {
    if (auto* sounds = PointSoundManager::Registered()) sounds->PlaySoundAtPoint(at, type);
}

// The NPC a target stands for: a hit box's rerouted status, or the status on the body's own
// collider (the people's bodies carry a single capsule as their hit box).
Enemy::HumanoidStatusNPC* NpcOf(engine::GameObject& target) {
    // A hit box settles the answer: if its rerouted entity is not a humanoid NPC the result is
    // null, even when the object has a status of its own.
    if (auto* box = target.GetComponent<Damage::BodyPartDamageReciever>())
        return dynamic_cast<Enemy::HumanoidStatusNPC*>(box->RerouteEntity.get());
    return target.GetComponent<Enemy::HumanoidStatusNPC>();
}

// The pooled copy the object belongs to (itself or an ancestor), else null.
engine::GameObject* PooledCopyOf(engine::GameObject& object) {
    auto* pools = PoolManager::Registered();
    if (!pools) return nullptr;
    // The climb starts at the object itself, so the nearest pooled copy wins.
    for (engine::Transform* t = object.transform(); t; t = t->parent())
        if (pools->IsInUse(t->gameObject())) return t->gameObject();
    return nullptr;
}

}  // namespace

void SuperKick::Awake() { isInKickState = false; }

void SuperKick::OnDestroy() { isInKickState = false; }

void SuperKick::Start() {
    animationController = GetComponentInParent<AnimationController>();
    player = Player::Current();
}

// The timer must be below zero, not at it. It starts at 0, so even the first kick waits for a
// physics step.
bool SuperKick::CanKick() const {
    const Player* body = player.get();
    return isAbleToKick && isGrounded && isEnoughStamina && isEnoughClose && body && !body->MoveToCar &&
           body->isActiveAndEnabled() && kickTimer < 0;
}

void SuperKick::Update() {
    if (!player) player = Player::Current();
    if (auto* button = SuperKickButton.get()) button->SetActive(CanKick());
    if (Controls::GetButtonDown(InputNames::SuperKick) && CanKick()) {
        // The cooldown counts from the press, not the blow: with the default 0.5 s offset, about
        // 2.5 s of the 3 s remain when Kick runs.
        kickTimer = Cooldown;
        isInKickState = true;
        if (auto* controller = animationController.get())
            if (auto* animator = controller->MainAnimator.get()) animator->SetTrigger(DoAbilityTrigger);
        // Kick is found by name through the message table in the class, so a rename has to change
        // both strings.
        Invoke("Kick", TimeOffsetForAnimation);
        CheckStamina(true);
    }
    // Checked after any spending, so the next frame's CanKick judges the stamina that is left.
    CheckStamina(false);
}

void SuperKick::FixedUpdate() {
    const AnimationController* controller = animationController.get();
    const Player* body = player.get();
    isGrounded = controller && controller->AnimOnGround && body && !body->IsSwiming;
    CheckReach();
    // The timer keeps falling below zero until the next press sets it again.
    kickTimer -= engine::Time::deltaTime();
}

// A level equal to the cost is enough: with a cost of 50, 50 passes and 49.9 does not. Without a
// player the flag is cleared, which blocks the kick.
void SuperKick::CheckStamina(bool spend) {
    Player* body = player.get();
    if (!body) {
        isEnoughStamina = false;
        return;
    }
    Stats::CharacterStat& stamina = body->stats.stamina;
    isEnoughStamina = stamina.Current >= static_cast<float>(staminaForKick);
    if (isEnoughStamina && spend) stamina.SetAmount(-static_cast<float>(staminaForKick));
}

// Measures between the origins of target and body, not their colliders: 5 m is still within reach,
// 5.1 m drops the target.
void SuperKick::CheckReach() {
    engine::GameObject* target = lastTarget.get();
    const Player* body = player.get();
    if (!target || !body) return;
    // A body switched off (a person fallen into a ragdoll) leaves the trigger without an exit.
    if (!target->activeInHierarchy()) {
        DropTarget();
        return;
    }
    distance = Vec3::Distance(target->transform()->position(), body->transform()->position());
    isEnoughClose = distance <= Reach;
    if (!isEnoughClose) DropTarget();
}

// Both go together, since OnTriggerStay takes no other target while isAbleToKick is set. A
// scheduled Kick is not cancelled; if it finds no target it just ends the kick state.
void SuperKick::DropTarget() {
    lastTarget.reset();
    isAbleToKick = false;
}

// The notice may come from an earlier target's copy, so one that does not contain the present
// target is ignored.
void SuperKick::OnTargetReturning(engine::GameObject* copy) {
    engine::GameObject* target = lastTarget.get();
    if (!target || !copy || !target->transform()->IsChildOf(copy->transform())) return;
    DropTarget();
    isInKickState = false;
}

// The first collider wins, and others are passed over until isAbleToKick is cleared. Reach is not
// tested here but in CheckReach.
void SuperKick::OnTriggerStay(engine::Collider* other) {
    if (isAbleToKick || !other) return;
    isAbleToKick = true;
    engine::GameObject* target = other->gameObject();
    lastTarget = target;
    hitPosition = target->transform()->position();
    // PooledCopyOf finds a copy only with a pool manager registered, so the manager needs no null
    // test here.
    if (engine::GameObject* copy = PooledCopyOf(*target))
        PoolManager::Registered()->AddBeforeReturnEvent(copy, PoolManager::PoolEvent(this, &SuperKick::OnTargetReturning));
}

// lastTarget is kept, so a Kick already scheduled can still land on it.
void SuperKick::OnTriggerExit(engine::Collider* other) {
    if (!other || other->gameObject() != lastTarget.get()) return;
    isAbleToKick = false;
    isInKickState = false;
}

// The order of the tests decides what a target counts as: people come before loose rigid bodies,
// and a prop is reached only when neither it nor a parent has a rigid body. People are swapped for
// a ragdoll before the damage is dealt, so that the push has a body to throw.
void SuperKick::Kick() {
    engine::GameObject* target = lastTarget.get();
    Player* kicker = player.get();
    if (!target || !kicker) {
        isInKickState = false;
        return;
    }
    // Read again, as the target may have moved since the trigger met it.
    hitPosition = target->transform()->position();
    const Vector3 forward = kicker->transform()->forward();

    // The kill is credited before the damage is dealt, since the hit itself may be the death.
    if (auto* entity = target->GetComponent<Damage::HitEntity>(); entity && entity->DeadByDamage(kickDamage))
        entity->KilledByAbillity = Weapons::WeaponNameList::SuperKick;

    if (auto* human = target->GetComponent<Humanoid::Human>()) {
        currentMultipler = multipliers.human;
        engine::GameObject* ragdoll = nullptr;
        human->ReplaceOnRagdoll(!human->DeadByDamage(kickDamage), ragdoll, false);
        engine::Rigidbody* body = ragdoll ? ragdoll->GetComponentInChildren<engine::Rigidbody>() : nullptr;
        human->OnHit(Damage::DamageType::MeleeHit, kicker, kickDamage, hitPosition, forward, 0);
        Push(body, multipliers.human);
        Sound(transform()->position(), TypeOfSound::KickHumen);
    } else if (Enemy::HumanoidStatusNPC* npc = NpcOf(*target)) {
        // The swap for a ragdoll may take the NPC away, so the hit below is dealt only if the
        // status still exists.
        const engine::Ptr<Enemy::HumanoidStatusNPC> status(npc);
        if (Enemy::BaseNPC* brain = npc->BaseNPC.get()) {
            Enemy::BaseControllerNPC* controller = nullptr;
            brain->ChangeController(Enemy::BaseNPC::NPCControllerType::Smart, controller);
            if (auto* smart = dynamic_cast<Enemy::SmartHumanoidController*>(controller)) {
                smart->AddTarget(kicker, false);
                smart->InitBackToDummyLogic();
            }
        }
        if (npc->DeadByDamage(kickDamage)) npc->KilledByAbillity = Weapons::WeaponNameList::Ability;
        if (npc->Ragdollable) {
            engine::GameObject* ragdoll = nullptr;
            // The damage has not been dealt yet, so the health left is worked out here: 120 less
            // 100 gives 20, 80 gives -20.
            npc->ReplaceOnRagdoll(npc->Health.Current - kickDamage, ragdoll);
            engine::GameObject* hips = npc->GetRagdollHips();
            Push(hips ? hips->GetComponent<engine::Rigidbody>() : nullptr, multipliers.human);
        }
        if (auto* still = status.get()) still->OnHit(Damage::DamageType::MeleeHit, kicker, kickDamage, hitPosition, forward, 0);
        Sound(transform()->position(), TypeOfSound::KickHumen);
    } else if (auto* own = target->GetComponent<engine::Rigidbody>()) {
        // A ragdoll part takes LyingRagdollDamage in place of kickDamage and is not pushed here.
        if (auto* part = own->GetComponent<Ragdolls::RagdollDamageReciever>()) {
            Ragdolls::RagdollStatus* ragdoll = part->RdStatus.get();
            if (auto* wakeUper = ragdoll ? ragdoll->wakeUper.get() : nullptr;
                wakeUper && wakeUper->CurrentState != Ragdolls::RagdollState::Ragdolled)
                wakeUper->SetRagdollWakeUpStatus(false);
            part->OnHit(Damage::DamageType::MeleeHit, kicker, LyingRagdollDamage, hitPosition, forward, 0);
            Sound(transform()->position(), TypeOfSound::KickHumen);
        } else {
            // Climbs from the struck part to a body named exactly hips, to throw the figure by its
            // hips and not by a limb; if none is found, the struck body itself is pushed.
            engine::Rigidbody* body = own;
            for (engine::Transform* t = own->transform(); t; t = t->parent()) {
                auto* candidate = t->gameObject()->GetComponent<engine::Rigidbody>();
                if (candidate && t->gameObject()->name() == "hips") {
                    body = candidate;
                    if (auto* wakeUper = t->GetComponentInChildren<Ragdolls::RagdollWakeUper>()) wakeUper->DeInitRagdoll(true, true);
                    Sound(transform()->position(), TypeOfSound::KickHumen);
                    break;
                }
            }
            Push(body, multipliers.ragdoll);
        }
    } else if (auto* parentBody = target->GetComponentInParent<engine::Rigidbody>()) {
        auto* vehicle = parentBody->GetComponentInParent<Vehicles::DrivableVehicle>();
        // Tested before the plain vehicle case, because a motorcycle is a DrivableVehicle too and
        // would otherwise get the car's factor.
        if (auto* motorcycle = dynamic_cast<Vehicles::DrivableMotorcycle*>(vehicle)) {
            if (auto* rider = motorcycle->DummyDriver.get(); rider && rider->HaveDriver()) {
                // Lifts every freeze on position and rotation, so the motorcycle can topple once
                // its rider is dropped.
                parentBody->SetConstraints(engine::RigidbodyConstraints::None);
                rider->DropRagdoll(kicker, motorcycle->transform()->up(), true, false, 0);
            }
            currentMultipler = multipliers.motorcycle;
        } else if (vehicle) {
            // Brakes still applied would hold the wheels against the push.
            for (auto* wheel : vehicle->GetComponentsInChildren<engine::WheelCollider>()) wheel->SetBrakeTorque(0);
            currentMultipler = multipliers.car;
        } else {
            // Neither car nor motorcycle: the factor for targets of no known kind.
            currentMultipler = multipliers.none;
        }
        Sound(transform()->position(), TypeOfSound::KickCar);
        Push(parentBody, currentMultipler);
    } else if (auto* prop = target->GetComponent<PseudoDynamicObject>()) {
        // The swap comes first, and Body() is asked for the body to push only afterwards.
        prop->ReplaceOnDynamic(Vec3::zero, Vec3::zero);
        Sound(transform()->position(), TypeOfSound::KickObj);
        Push(prop->Body(), multipliers.PDO);
    }
    // Every blow ends the kick, also one whose target could not be thrown: vehicle entry waits
    // for the kick state.
    isInKickState = false;
}

// Scaling by mass gives light and heavy targets the same gain in speed: with a multiplier of 1 and
// a 0.02 s step, 700 gives 14 m/s forward and 250 gives 5 m/s up. With IgnoreMass off, a 100 kg
// target gets a hundredth of that. A null body ends the kick without a throw.
void SuperKick::Push(engine::Rigidbody* r, float multiplier) {
    isInKickState = false;
    if (!r) return;
    const engine::Transform& t = *transform();
    const float m = IgnoreMass ? r->mass() : 1.0f;
    const Vector3 force = (t.forward() * HorizontalPushForce + t.up() * VerticalPushForce) * m * multiplier;
    r->AddForceAtPosition(force, t.position() + Vec3::up, engine::ForceMode::Force);
    r->AddTorque(-t.up(), engine::ForceMode::Force);
}

}  // namespace Players
}  // namespace Game
