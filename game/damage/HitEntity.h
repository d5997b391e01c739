#pragma once
// Everything in the world that can be hurt carries one component derived from HitEntity: the
// player's body, NPC statuses, vehicle health, driver seats, ragdolls and their bones, and simple
// hit boxes. OnHit is the single entry of damage: weapons, projectiles, explosions, damage areas,
// collisions, drowning and scripted kills all call it, and subclasses extend it.

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PlayerBody.h"
#include "game/core/WeaponNameList.h"
#include "game/damage/CharacterStat.h"
#include "game/damage/DamageType.h"
#include "game/damage/Defence.h"
#include "game/factions/Faction.h"

namespace engine {
class Collider;
}

namespace Game {
namespace Damage {

class HitEntity : public engine::Behaviour {
public:
    using ApplyDamage = engine::Event<float, HitEntity*>;         // (damage after defence, owner)
    using HealthChagedEvent = engine::Event<HitEntity*>;          // (disturber)
    using AliveStateChagedEvent = engine::Event<>;

    HitEntity();

    // Fired after health was lowered, with the damage after defence (also after a killing hit).
    ApplyDamage DamageEvent;
    Factions::Faction Faction = Factions::Faction::NoneFaction;
    engine::Ptr<engine::Collider> MainCollider;
    HitEffectType HitEffect = HitEffectType::Blood;
    // Hits are recorded and shown but lower no health.
    bool Immortal = false;
    engine::Vector3 LastHitVector{0};
    float LastDamage = 0;
    engine::Ptr<HitEntity> LastHitOwner;
    DamageType LastDamageType = DamageType::Instant;
    // Set by bodies from their water sensor.
    bool IsInWater = false;
    Stats::CharacterStat Health{"Health", 100, 0};
    // Which special ability dealt the killing blow (None when none); read by the kill combos.
    Weapons::WeaponNameList KilledByAbillity = Weapons::WeaponNameList::None;
    Damage::Defence Defence;
    // When set (and alive), hits are reduced by that entity's defence instead of this one's: a
    // ragdoll shares its body's defence object.
    engine::Ptr<HitEntity> DefenceOwner;
    const Damage::Defence& ActiveDefence() const {
        const HitEntity* owner = DefenceOwner.get();
        return owner && owner != this ? owner->Defence : Defence;
    }
    // Experience the player gets for killing it.
    float ExperienceForAKill = 100;
    // Fired on every hit of a living, non-immortal entity, with the attacker.
    HealthChagedEvent OnHitEvent;
    // Fired once on death; Initialization drops its listeners.
    AliveStateChagedEvent DiedEvent;
    AliveStateChagedEvent ResurrectedEvent;
    bool IsDebug = false;

    bool IsDead() const { return Dead; }
    // This is the current player body (the PlayerBody's answer).
    bool IsPlayer() const { return PlayerBody::Is(this); }
    // This is the player or stands for it as the owner of a hit: the body, or the seat the
    // player drives from, which owns the player's rams.
    virtual bool StandsForPlayer() const { return IsPlayer(); }
    // The point NPCs aim at, relative to the entity: its stored offset taken along the entity's
    // own right, up and forward axes (a world-space vector).
    engine::Vector3 NPCShootVectorOffset() const;
    void SetNpcShootVectorOffset(const engine::Vector3& local) { NpcShootVectorOffset = local; }
    // True when the current health is at most `damage`.
    bool DeadByDamage(float damage) const { return Health.Current <= damage; }

    // Dead cleared, every DiedEvent listener dropped, health to maximum when asked, registered as
    // live in the entity registry, LastDamageType Instant.
    virtual void Initialization(bool setUpHealth);
    // Drowning damage; nothing here (bodies drown).
    virtual void Drowning(float waterHeight, float drowningDamageCounter);
    // Only when dead: full health, alive, registered again, ResurrectedEvent.
    virtual void Resurrect();
    // A hit of type Instant worth twice the current health, without (or with) an owner: a death
    // goes through the normal hit path.
    virtual void Die();
    virtual void Die(HitEntity* lastHitOwner);
    // The damage entry. `defenceReduction` is how much of the victim's defence the attack ignores.
    virtual void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                       const engine::Vector3& hitVector, float defenceReduction);
    // The hit effect of the entity's kind at the hit point.
    virtual void SpecifficEffect(const engine::Vector3& hitPos);
    // Heals by hp when alive and hurt; the base never reports the pack as used.
    virtual bool OnHealthPickUp(float hp);
    // Finishes a death from outside (ragdolls): runs OnDie.
    virtual void OnDieEventCaller();
    // Runs once per life: dead, the registry's death record, DiedEvent, the event hub's
    // NpcKilledEvent.
    virtual void OnDie();

protected:
    void Awake() override;
    void Start() override {}
    void Update() override {}
    void FixedUpdate() override {}

    bool Dead = false;

private:
    engine::Vector3 NpcShootVectorOffset{0, 1, 0};
};

// A hit box: forwards every hit to the body it belongs to, damage scaled by DamageCounter except
// for melee hits (their trigger volumes already pick the part that was struck).
class BodyPartDamageReciever : public HitEntity {
public:
    engine::Ptr<HitEntity> RerouteEntity;
    float DamageCounter = 1;

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
};

}  // namespace Damage
}  // namespace Game
