/*
 * Tracks which colliders are inside a trigger volume while it is switched on, and deals periodic
 * damage to the entities reached through them. Activate enables the trigger and seeds the collider
 * list with an overlap query; enter and exit events then keep it current, and the fixed step drops
 * entries that left the simulation. The growing variant changes a sphere's radius after that step.
 * The damage variant keeps a second list, of entities, so its step must run the base step first,
 * then repair that list, then tick.
 */
#include "game/weapons/EffectArea.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Weapons {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// The comparison goes through get(), so one search serves plain handle lists and the entry structs
// alike. A dead handle yields null, so callers rule out a null item first.
template <class List, class T>
bool Listed(const List& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

// A hit box stands for the body it reroutes to; a box without a live body is returned itself. Only
// one reroute is followed.
Damage::HitEntity* EntityOf(engine::Collider* collider) {
    if (!collider) return nullptr;
    auto* entity = collider->GetComponent<Damage::HitEntity>();
    if (auto* box = dynamic_cast<Damage::BodyPartDamageReciever*>(entity))
        if (Damage::HitEntity* body = box->RerouteEntity.get()) return body;
    return entity;
}

}  // namespace

// ---------------------------------------------------------------- EffectArea

void EffectArea::Awake() {
    if (!TriggerCollider) TriggerCollider = GetComponent<engine::Collider>();
    if (auto* trigger = TriggerCollider.get()) {
        trigger->SetIsTrigger(true);
        // The trigger stays off until Activate, so an idle area collects nothing through it.
        trigger->SetEnabled(false);
    }
    if (auto* fx = VisualEffects.get()) {
        fx->EffectDuration = EffectDuration;
        fx->StartEffect();
    }
}

void EffectArea::OnEnable() {
    // With the default duration of 5 nothing starts here: a timed area waits for a call to
    // Activate.
    if (EffectDuration < PermanentBelow) Activate();
}

void EffectArea::OnDisable() {
    if (EffectDuration < PermanentBelow) Deactivate();
}

void EffectArea::FixedUpdate() {
    DropLeftColliders();
    // Activated at 12 with a duration of 5, the area ends on the first step that reaches 17. A
    // permanent area skips this test.
    if (effectIsActive && EffectDuration >= PermanentBelow &&
        engine::TimeReached(engine::Time::timeAsDouble(), activationTime + EffectDuration))
        Deactivate();
}

void EffectArea::Activate(Damage::HitEntity* initiator) {
    // Stored before the virtual Activate runs, so overrides already see the new initiator. On an
    // area that is already active the initiator is still replaced.
    areaInitiator = initiator;
    Activate();
}

void EffectArea::Activate() {
    if (effectIsActive) return;
    effectIsActive = true;
    activationTime = engine::Time::time();
    if (auto* trigger = TriggerCollider.get()) {
        trigger->SetEnabled(true);
        // Colliders already inside are listed at once, without waiting for an enter event. If one
        // does follow for the same collider, the duplicate check drops it.
        for (engine::Collider* inside : CheckTrigger(trigger)) UpdateAffectedColliders(inside, false);
    }
    if (DebugLog)
        for (const auto& c : affectedColliders)
            if (engine::Collider* collider = c.get()) engine::Debug::Log(collider->gameObject()->name());
    StartEffect();
    if (auto* fx = VisualEffects.get()) fx->StartEffect();
}

void EffectArea::Deactivate() {
    if (!effectIsActive) return;
    if (auto* trigger = TriggerCollider.get()) trigger->SetEnabled(false);
    // With the trigger off the list can no longer be kept current, so it is emptied by hand; the
    // next Activate seeds it afresh.
    affectedColliders.clear();
    effectIsActive = false;
    StopEffect();
    if (auto* fx = VisualEffects.get()) fx->StopEffect();
}

// A collider listed with number 41 that left and came back under 58 counts as gone, although its
// handle is still alive.
bool EffectArea::HasLeft(const Affected& entry) {
    const engine::Collider* collider = entry.collider.get();
    return !collider || collider->simulationNumber() != entry.joined;
}

void EffectArea::DropLeftColliders() { std::erase_if(affectedColliders, HasLeft); }

bool EffectArea::IsIgnored(const engine::Collider* collider) const { return Listed(ignoreColliders, collider); }

void EffectArea::UpdateAffectedColliders(engine::Collider* collider, bool remove) {
    if (!collider || collider == TriggerCollider.get()) return;
    if (remove) {
        // Removal comes before the ignore and simulation checks, so an entry can be taken out
        // whatever state its collider is in.
        std::erase_if(affectedColliders, [collider](const Affected& p) { return p.get() == collider; });
        return;
    }
    // Only what is in the simulation can be inside; the number tells its later returns apart.
    if (!collider->inSimulation() || IsIgnored(collider) || Listed(affectedColliders, collider)) return;
    affectedColliders.push_back(Affected{engine::Ptr<engine::Collider>(collider), collider->simulationNumber()});
}

void EffectArea::OnTriggerEnter(engine::Collider* other) {
    if (other && AffectedLayers.Contains(other->gameObject()->layer())) UpdateAffectedColliders(other, false);
}

void EffectArea::OnTriggerExit(engine::Collider* other) {
    if (other && AffectedLayers.Contains(other->gameObject()->layer())) UpdateAffectedColliders(other, true);
}

std::vector<engine::Collider*> EffectArea::CheckTrigger(engine::Collider* trigger) {
    const auto q = engine::QueryTriggerInteraction::Ignore;
    if (trigger) {
        engine::Transform* t = trigger->transform();
        // A mirrored transform has negative scale; without the absolute value the sizes below
        // would turn negative.
        const Vector3 scale = glm::abs(t->lossyScale());
        const engine::Quaternion rotation = t->rotation();
        // A sphere stays a sphere under uneven scale and takes the largest axis: radius 2 with
        // scale (1, 3, 2) gives 6.
        if (auto* sphere = dynamic_cast<engine::SphereCollider*>(trigger))
            return engine::Physics::OverlapSphere(t->TransformPoint(sphere->center()),
                                                  std::abs(sphere->radius()) * std::max({scale.x, scale.y, scale.z}),
                                                  AffectedLayers, q);
        // The query takes half extents: size (2, 4, 6) at scale 1.5 gives (1.5, 3, 4.5).
        if (auto* box = dynamic_cast<engine::BoxCollider*>(trigger))
            return engine::Physics::OverlapBox(t->TransformPoint(box->center()), glm::abs(box->size()) * 0.5f * scale,
                                               rotation, AffectedLayers, q);
        if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(trigger)) {
            // The clamp keeps the index into scale and local valid for an odd direction value.
            const int axis = std::clamp(capsule->direction(), 0, 2);
            const float side = axis == 0 ? std::max(scale.y, scale.z)
                               : axis == 1 ? std::max(scale.x, scale.z)
                                           : std::max(scale.x, scale.y);
            const float radius = std::abs(capsule->radius()) * side;
            // Distance from the centre to each cap's centre. Height 4 and radius 0.5 at scale 2
            // give radius 1 and half 3; a capsule shorter than its own diameter gives 0 and is
            // queried as a sphere.
            const float half = std::max(std::abs(capsule->height()) * scale[axis] * 0.5f - radius, 0.0f);
            Vector3 local(0);
            local[axis] = 1;
            const Vector3 centre = t->TransformPoint(capsule->center());
            // Only rotation is applied here, because half already contains the scale.
            const Vector3 along = rotation * local * half;
            return engine::Physics::OverlapCapsule(centre + along, centre - along, radius, AffectedLayers, q);
        }
    }
    // Without a trigger, or with another collider shape, a sphere of radius 1 around the area
    // stands in.
    return engine::Physics::OverlapSphere(transform()->position(), 1, AffectedLayers, q);
}

// ---------------------------------------------------------------- EffectGrowingArea

void EffectGrowingArea::Awake() {
    // The base resolves TriggerCollider, which the cast below needs. If it is not a sphere, the
    // radius is tracked as a number only.
    EffectArea::Awake();
    sphereTriggerCollider = dynamic_cast<engine::SphereCollider*>(TriggerCollider.get());
    defaultRadius = StartFromMin ? MinRadius : MaxRadius;
    SetAreaRadius(defaultRadius);
}

void EffectGrowingArea::SetAreaRadius(float radius) {
    currRadius = radius;
    if (auto* sphere = sphereTriggerCollider.get()) sphere->SetRadius(radius);
}

void EffectGrowingArea::Activate() {
    EffectArea::Activate();
    SetAreaRadius(defaultRadius);
}

void EffectGrowingArea::FixedUpdate() {
    EffectArea::FixedUpdate();
    AutoChangeSize();
}

void EffectGrowingArea::AutoChangeSize() {
    // Growth stops once the radius has left the range, so it can pass a bound by up to one step:
    // at 2 per second and steps of 0.02 that is 0.04.
    if (!effectIsActive || GrowPerSecond == 0 || currRadius < MinRadius || currRadius > MaxRadius) return;
    SetAreaRadius(currRadius + GrowPerSecond * engine::Time::deltaTime());
}

// ---------------------------------------------------------------- DamageOverTimeArea

void DamageOverTimeArea::Activate() {
    EffectArea::Activate();
    SetAreaRadius(defaultRadius);
    // Must follow the base call, which fills the collider list this reads.
    UpdateAffectedHitEntities();
}

void DamageOverTimeArea::Deactivate() {
    EffectArea::Deactivate();
    // The timer in the base step calls Deactivate virtually, so an area that runs out clears this
    // list before the same step could tick.
    affectedHitEntities.clear();
}

void DamageOverTimeArea::UpdateAffectedHitEntities() {
    for (const auto& c : affectedColliders) UpdateAffectedHitEntities(EntityOf(c.get()), false, c.get());
}

void DamageOverTimeArea::UpdateAffectedHitEntities(Damage::HitEntity* entity, bool remove, engine::Collider* via) {
    if (!entity) return;
    if (remove) {
        std::erase_if(affectedHitEntities, [entity](const AffectedEntity& p) { return p.get() == entity; });
        return;
    }
    // An entity with several colliders inside is listed once and so hurt once per tick. Adding
    // needs the collider that led to it; removal does not.
    if (!via || !via->inSimulation() || Listed(ignoreHitEntities, entity) || Listed(affectedHitEntities, entity)) return;
    affectedHitEntities.push_back(
        AffectedEntity{engine::Ptr<Damage::HitEntity>(entity), Affected{engine::Ptr<engine::Collider>(via), via->simulationNumber()}});
}

// Relies on the base step having just purged affectedColliders, so a replacement found here is
// still inside.
void DamageOverTimeArea::DropLeftEntities() {
    for (AffectedEntity& listed : affectedHitEntities) {
        if (!HasLeft(listed.via)) continue;
        listed.via = Affected{};
        for (const Affected& c : affectedColliders)
            if (EntityOf(c.get()) == listed.get()) {
                listed.via = c;
                break;
            }
    }
    // An entry whose entity is gone may have been paired above with a collider that has no entity,
    // so both handles are tested.
    std::erase_if(affectedHitEntities, [](const AffectedEntity& p) { return !p.get() || !p.via.get(); });
}

void DamageOverTimeArea::OnTriggerEnter(engine::Collider* other) {
    EffectArea::OnTriggerEnter(other);
    UpdateAffectedHitEntities(EntityOf(other), false, other);
}

void DamageOverTimeArea::OnTriggerExit(engine::Collider* other) {
    EffectArea::OnTriggerExit(other);
    UpdateAffectedHitEntities(EntityOf(other), true);
}

void DamageOverTimeArea::FixedUpdate() {
    EffectGrowingArea::FixedUpdate();
    DropLeftEntities();
    const double now = engine::Time::timeAsDouble();
    if (!engine::TimeReached(now, static_cast<double>(lastTicTime) + TicPeriod)) return;
    HitThemAll();
    // Counted from the actual tick, not the due time: with period 1, a tick at 8.01 puts the next
    // at 9.01, and a long gap causes no burst of catch-up hits.
    lastTicTime = static_cast<float>(now);
}

void DamageOverTimeArea::HitThemAll() {
    // Hits may kill and pool what they hit, and so change the list: walk a copy (kept between
    // ticks, so a tick allocates nothing) and drop the dead afterwards.
    ticTargets.clear();
    for (const auto& listed : affectedHitEntities) ticTargets.push_back(listed.entity);
    ticDead.clear();
    for (const auto& handle : ticTargets) {
        Damage::HitEntity* entity = handle.get();
        // An inactive entity misses this tick but stays listed.
        if (!entity || !entity->isActiveAndEnabled()) continue;
        entity->OnHit(DamageType, areaInitiator.get(), DamagePerTic, Vec3::zero, Vec3::zero, 0);
        // The handle is read again because the hit may have destroyed the entity.
        if ((entity = handle.get()) && entity->IsDead()) ticDead.push_back(entity);
    }
    // Removal only compares these raw pointers and does not dereference them.
    for (auto* entity : ticDead) UpdateAffectedHitEntities(entity, true);
    std::erase_if(affectedHitEntities, [](const AffectedEntity& p) { return !p.get(); });
}

}  // namespace Weapons
}  // namespace Game
