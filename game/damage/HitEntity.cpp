#include "game/damage/HitEntity.h"

#include <algorithm>

#include "game/core/EntityRegistry.h"
#include "game/core/GameEvents.h"
#include "game/core/PlayerBody.h"
#include "game/weapons/HitEffects.h"

namespace Game {
namespace Damage {

HitEntity::HitEntity() = default;

void HitEntity::Awake() { Defence.Init(10); }

engine::Vector3 HitEntity::NPCShootVectorOffset() const {
    const engine::Transform* t = transform();
    return t->right() * NpcShootVectorOffset.x + t->up() * NpcShootVectorOffset.y + t->forward() * NpcShootVectorOffset.z;
}

void HitEntity::Initialization(bool setUpHealth) {
    Dead = false;
    DiedEvent.Clear();
    if (setUpHealth) Health.Setup();
    EntityRegistry().Register(this);
    LastDamageType = DamageType::Instant;
}

void HitEntity::Drowning(float, float) {}

void HitEntity::Resurrect() {
    if (!Dead) return;
    Health.Setup();
    Dead = false;
    EntityRegistry().Register(this);
    ResurrectedEvent();
}

void HitEntity::Die() { Die(nullptr); }

void HitEntity::Die(HitEntity* lastHitOwner) {
    OnHit(DamageType::Instant, lastHitOwner, Health.Current * 2, engine::Vec3::zero, engine::Vec3::zero, 0);
}

void HitEntity::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                      const engine::Vector3& hitVector, float defenceReduction) {
    if (Dead) return;

    const float v = ActiveDefence().GetValue(damageType);
    // A defence can make an entity immune, never heal it: a sum of defences (combos add their
    // limits too) may hold values above 1, so the factor stops at 1.
    const float r = v > defenceReduction ? std::min(v - defenceReduction, 1.0f) : 0.0f;
    const float d = damage - r * damage;

    LastHitVector = hitVector;
    LastHitOwner = owner;
    LastDamage = d;
    LastDamageType = damageType;

    if (!Immortal) {
        Health.Change(-d);
        OnHitEvent(owner);
        if (Health.Current <= 0) OnDie();
        DamageEvent(d, owner);
    }

    SpecifficEffect(hitPos);

    // Zone points are for hitting enemies: the player's own fall, drowning and blasts name the
    // player as owner and do not count.
    // The player is asked first: the zone's listener looks its manager up, which searches the
    // scenes when none is registered, too dear for every NPC's shot.
    if (owner && owner != this && owner->IsPlayer()) GameEvents::Sink().PlayerHitEnemyEvent(d);
}

void HitEntity::SpecifficEffect(const engine::Vector3& hitPos) {
    if (HitEffect == HitEffectType::Sparks) {
        if (auto* sparks = Weapons::SparksHitEffect::Instance()) sparks->Emit(hitPos);
    } else {
        if (auto* blood = Weapons::BloodHitEffect::Instance()) blood->Emit(hitPos);
    }
}

bool HitEntity::OnHealthPickUp(float hp) {
    if (!Dead && Health.Current < Health.Max) Health.Change(hp);
    return false;
}

void HitEntity::OnDieEventCaller() { OnDie(); }

void HitEntity::OnDie() {
    if (Dead) return;
    Dead = true;
    EntityRegistry().OnDeath(this);
    DiedEvent();
    GameEvents::Sink().NpcKilledEvent(transform()->position(), Faction, this, LastHitOwner.get());
}

void BodyPartDamageReciever::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                                   const engine::Vector3& hitVector, float defenceReduction) {
    HitEntity* body = RerouteEntity.get();
    if (!body) return;
    const float factor = damageType == DamageType::MeleeHit ? 1.0f : DamageCounter;
    body->OnHit(damageType, owner, damage * factor, hitPos, hitVector, defenceReduction);
}

}  // namespace Damage
}  // namespace Game
