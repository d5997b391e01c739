/*
 * Runs melee swings from the animation state to the damage dealt. The animation callback asks the
 * weapon holder to swing, MeleeAttack starts timed routines that open and close the matching
 * damage trigger, and the trigger hurts what enters while it is open. Init binds the triggers to
 * the weapon's current owner and DeInit stops the routines and shuts the volumes. Attack speed is
 * applied to stored base timings, which therefore have to be taken before the first UpdateDelay.
 */
#include "game/weapons/MeleeWeapon.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/time/Coroutine.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/StatsList.h"
#include "game/damage/HitEntity.h"
#include "game/core/EntityRegistry.h"
#include "game/factions/FactionsManager.h"
#include "game/damage/Combatant.h"
#include "game/ragdolls/RagdollStatus.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Weapons {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- MeleeWeapon

void MeleeWeapon::Start() {
    Weapon::Start();
    Archetype = WeaponArchetype::Melee;
    player = Damage::Combatant::PlayerBodyOf(WeaponOwner.get());
    // A speed-up that reached the weapon while it waited in its slot took the base already.
    if (baseTaken) ApplyUpgrades();
    else InitUpgrades();
}

void MeleeWeapon::InitUpgrades() {
    TakeBase();
    ApplyUpgrades();
}

void MeleeWeapon::TakeBase() {
    // These are the unscaled timings that UpdateDelay divides, so they must be read before a speed
    // has changed them; baseTaken guards against taking them a second time.
    baseDelay = AttackDelay;
    animationsLength.clear();
    for (const MeleeAnim& swing : MeleeAnimations) animationsLength.push_back(swing.AnimationLength);
    baseTaken = true;
}

void MeleeWeapon::ApplyUpgrades() {
    for (MeleeAnim& swing : MeleeAnimations) {
        if (auto* trigger = swing.DamageTrigger.get()) {
            // Binding comes with a closed volume, so a trigger that was left enabled cannot hurt
            // anyone before the first swing.
            trigger->Init(this);
            trigger->Damage = Damage;
            trigger->SetAttackStatus(false);
        }
    }
    if (auto* body = player.get()) {
        // Here the speed is taken as it stands, even if lower than the stored one; UpdateStats is
        // the path that accepts only a rise.
        meleeWeaponPlayerAttackSpeed = body->CombatStat(StatsList::MeleeWeaponAttackSpeed);
        UpdateDelay(meleeWeaponPlayerAttackSpeed);
    }
}

void MeleeWeapon::UpdateDelay(float speed) {
    // A zero or negative speed would give an infinite or negative delay, so the timings stay as
    // they were.
    if (speed <= 0) return;
    // Dividing the base and not the current value keeps repeated calls from compounding: a base
    // delay of 1 at speed 1.25 gives 0.8, and a later call at speed 2 gives 0.5, not 0.4.
    AttackDelay = baseDelay / speed;
    for (std::size_t i = 0; i < MeleeAnimations.size() && i < animationsLength.size(); ++i)
        MeleeAnimations[i].AnimationLength = animationsLength[i] / speed;
}

void MeleeWeapon::UpdateStats(Damage::Combatant* body) {
    if (!body) return;
    // A weapon still waiting in its slot (never in hand) takes its base now, so that it is at the
    // player's speed whenever it is read; one without a delay yet gets its default first and
    // takes the speed on its first frame.
    if (!baseTaken) {
        if (AttackDelay <= 0) return;
        TakeBase();
    }
    const float speed = body->CombatStat(StatsList::MeleeWeaponAttackSpeed);
    // Speed only ever rises.
    if (speed > meleeWeaponPlayerAttackSpeed) {
        UpdateDelay(speed);
        meleeWeaponPlayerAttackSpeed = speed;
    }
}

void MeleeWeapon::Init() {
    Weapon::Init();
    // A pooled weapon changes hands: the triggers and the player follow the owner of this use.
    player = Damage::Combatant::PlayerBodyOf(WeaponOwner.get());
    for (MeleeAnim& swing : MeleeAnimations)
        if (auto* trigger = swing.DamageTrigger.get()) {
            trigger->Init(this);
            trigger->SetAttackStatus(false);
            trigger->gameObject()->SetActive(true);
            trigger->Damage = Damage;
        }
}

void MeleeWeapon::DeInit() {
    // A pending opening would otherwise switch the volume on again after it is closed below.
    for (engine::CoroutineHandle& h : swingRoutines) StopCoroutine(h);
    swingRoutines.clear();
    for (MeleeAnim& swing : MeleeAnimations)
        if (auto* trigger = swing.DamageTrigger.get()) {
            trigger->SetAttackStatus(false);
            trigger->gameObject()->SetActive(false);
        }
}

MeleeAttackState MeleeWeapon::GetMeleeAttackState() {
    // Idle means wait for the cooldown, while None means there is no swing to choose from.
    if (IsOnCooldown()) return MeleeAttackState::Idle;
    if (MeleeAnimations.empty()) return MeleeAttackState::None;
    animationRandom = engine::Random::Range(0, static_cast<int>(MeleeAnimations.size()));
    return MeleeAnimations[static_cast<std::size_t>(animationRandom)].AnimationState;
}

namespace {
// Holds a handle, not a bare pointer, because the trigger may be gone by the time the wait ends.
engine::Coroutine SwitchAfter(engine::Ptr<MeleeDamageTrigger> trigger, float seconds, bool open) {
    co_await engine::WaitForSeconds(seconds);
    if (auto* t = trigger.get()) t->SetAttackStatus(open);
}
}  // namespace

void MeleeWeapon::MeleeAttack(MeleeAttackState attackState) {
    if (!isActiveAndEnabled()) return;
    // Finished routines are dropped here so that the list does not grow with the number of swings.
    std::erase_if(swingRoutines, [](const engine::CoroutineHandle& h) { return !h.IsRunning(); });
    for (MeleeAnim& swing : MeleeAnimations) {
        // Swings are matched by state, not by the index drawn in GetMeleeAttackState, so entries
        // that share a state start together and the event is invoked for each of them.
        if (swing.AnimationState != attackState) continue;
        lastAttackTime = engine::Time::time();
        if (MeleeDamageTrigger* trigger = swing.DamageTrigger.get()) {
            // A swing of 1 second opens at 0.2 and closes at 1. AnimationLength already carries
            // the attack speed, so at double speed the same swing opens at 0.1 and closes at 0.5.
            swingRoutines.push_back(StartCoroutine(SwitchAfter(trigger, swing.AnimationLength / 5, true)));
            swingRoutines.push_back(StartCoroutine(SwitchAfter(trigger, swing.AnimationLength, false)));
        }
        PerformAttackEvent.Invoke(this);
    }
    // The player's swing alarms the people around.
    if (auto* body = player.get()) EntityRegistry().OverallAlarm(body, nullptr, transform()->position(), 5);
}

void MeleeWeapon::SetDamage(float d) {
    Damage = d;
    for (MeleeAnim& swing : MeleeAnimations)
        if (auto* trigger = swing.DamageTrigger.get()) trigger->Damage = d;
}

// ---------------------------------------------------------------- MeleeDamageTrigger

void MeleeDamageTrigger::Awake() {
    if (!DamageTrigger) DamageTrigger = GetComponent<engine::Collider>();
}

engine::Collider* MeleeDamageTrigger::Volume() {
    if (!DamageTrigger) DamageTrigger = GetComponent<engine::Collider>();
    return DamageTrigger.get();
}

void MeleeDamageTrigger::Init(MeleeWeapon* weapon) {
    parentWeapon = weapon;
    // Looked up again on each call because the weapon may now hang under a different body.
    owner = GetComponentInParent<Damage::HitEntity>();
    Volume();
}

void MeleeDamageTrigger::SetAttackStatus(bool open) {
    if (engine::Collider* volume = Volume()) volume->SetEnabled(open);
    // The list is emptied on opening, so a victim hurt by the previous swing can be hurt by this
    // one.
    if (open) hitedObjectsList.clear();
}

bool MeleeDamageTrigger::IsOpen() const { return DamageTrigger && DamageTrigger->enabled(); }

// Hit boxes and ragdoll bones are themselves hit entities, so the casts must come before the plain
// entity is returned. A box or bone with no body attached gives null and the touch is ignored.
Damage::HitEntity* MeleeDamageTrigger::VictimOf(engine::Collider* collider) {
    if (!collider) return nullptr;
    Damage::HitEntity* entity = collider->GetComponentInParent<Damage::HitEntity>();
    if (auto* box = dynamic_cast<Damage::BodyPartDamageReciever*>(entity)) return box->RerouteEntity.get();
    if (auto* bone = dynamic_cast<Ragdolls::RagdollDamageReciever*>(entity)) return bone->RdStatus.get();
    return entity;
}

void MeleeDamageTrigger::OnTriggerEnter(engine::Collider* other) {
    // Tested here as well because the engine's trigger callback does not depend on the attack
    // window.
    if (!IsOpen()) return;
    Damage::HitEntity* victim = VictimOf(other);
    Damage::HitEntity* attacker = owner.get();
    if (!victim || victim == attacker) return;
    // The list holds resolved victims, so an arm and a leg of one body count as one entry.
    for (const auto& hit : hitedObjectsList)
        if (hit.get() == victim) return;
    if (DebugLog && GameManager::ShowDebugs) engine::Debug::Log("Boom");
    // An attacker that is gone is treated as having no faction, and the relation is then looked up
    // for that.
    const Factions::Faction own = attacker ? attacker->Faction : Factions::Faction::NoneFaction;
    if (Factions::FactionsManager::Instance()->GetRelations(own, victim->Faction) == Factions::Relations::Friendly) return;
    // Worked on a copy, so the player's multiplier does not build up in the trigger: a damage of
    // 10 with a multiplier of 1.5 deals 15 on every hit.
    float damage = Damage;
    if (auto* body = Damage::Combatant::PlayerBodyOf(attacker))
        if (auto* holder = body->GetComponent<WeaponController>()) damage *= holder->meleeWeaponDamageMultipler;
    const Vector3 at = transform()->position();
    // Points from the trigger to the victim's aim point, not to its origin.
    const Vector3 direction = Vec3::Normalized(victim->transform()->position() + victim->NPCShootVectorOffset() - at);
    // Recorded first: the hit may end the victim's life and hand its body back to its pool.
    hitedObjectsList.emplace_back(victim);
    victim->OnHit(Damage::DamageType::MeleeHit, attacker, damage, at, direction, 0);
    if (auto* weapon = parentWeapon.get()) weapon->PlayHitSound(at);
}

// ---------------------------------------------------------------- MeleeHitAssistant

void MeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // Cleared on entry so that each visit to the state gives one swing.
    previousInteger = false;
    meleeAttackState = static_cast<MeleeAttackState>(animator.GetInteger("Melee"));
    weaponController = animator.GetComponent<WeaponController>();
    if (!weaponController && GameManager::ShowDebugs) engine::Debug::LogError("Can't find WeaponController");
}

void MeleeHitAssistant::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    // The swing waits for the first update after entry, and later updates of the same visit do
    // nothing.
    if (previousInteger) return;
    previousInteger = true;
    if (auto* holder = weaponController.get()) holder->MeleeWeaponAttack(meleeAttackState);
}

}  // namespace Weapons
}  // namespace Game
