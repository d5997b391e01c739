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

template <class T>
bool Listed(const std::vector<engine::Ptr<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const engine::Ptr<T>& p) { return p.get() == item; });
}

Damage::HitEntity* EntityOf(engine::Collider* collider) {
    if (!collider) return nullptr;
    auto* entity = collider->GetComponent<Damage::HitEntity>();
    if (auto* box = dynamic_cast<Damage::BodyPartDamageReciever*>(entity))
        if (Damage::HitEntity* body = box->RerouteEntity.get()) return body;
    return entity;
}

}  // namespace

void BaseFX::StartEffect() {
    for (auto* system : GetComponentsInChildren<engine::ParticleSystem>(true)) system->Play(false);
}

void BaseFX::StopEffect() {
    for (auto* system : GetComponentsInChildren<engine::ParticleSystem>(true))
        system->Stop(false, engine::ParticleSystemStopBehavior::StopEmitting);
}

// ---------------------------------------------------------------- EffectArea

void EffectArea::Awake() {
    if (!TriggerCollider) TriggerCollider = GetComponent<engine::Collider>();
    if (auto* trigger = TriggerCollider.get()) {
        trigger->SetIsTrigger(true);
        trigger->SetEnabled(false);
    }
    if (auto* fx = VisualEffects.get()) {
        fx->Duration = EffectDuration;
        fx->StartEffect();
    }
}

void EffectArea::OnEnable() {
    if (EffectDuration < PermanentBelow) Activate();
}

void EffectArea::OnDisable() {
    if (EffectDuration < PermanentBelow) Deactivate();
}

void EffectArea::FixedUpdate() {
    if (effectIsActive && EffectDuration >= PermanentBelow &&
        engine::TimeReached(engine::Time::timeAsDouble(), activationTime + EffectDuration))
        Deactivate();
}

void EffectArea::Activate(Damage::HitEntity* initiator) {
    areaInitiator = initiator;
    Activate();
}

void EffectArea::Activate() {
    if (effectIsActive) return;
    effectIsActive = true;
    activationTime = engine::Time::time();
    if (auto* trigger = TriggerCollider.get()) {
        trigger->SetEnabled(true);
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
    affectedColliders.clear();
    effectIsActive = false;
    StopEffect();
    if (auto* fx = VisualEffects.get()) fx->StopEffect();
}

bool EffectArea::IsIgnored(const engine::Collider* collider) const { return Listed(ignoreColliders, collider); }

void EffectArea::UpdateAffectedColliders(engine::Collider* collider, bool remove) {
    if (!collider || collider == TriggerCollider.get()) return;
    if (remove) {
        std::erase_if(affectedColliders, [collider](const engine::Ptr<engine::Collider>& p) { return p.get() == collider; });
        return;
    }
    if (IsIgnored(collider) || Listed(affectedColliders, collider)) return;
    affectedColliders.emplace_back(collider);
}

void EffectArea::OnTriggerEnter(engine::Collider* other) {
    if (other && AffectedLayers.Contains(other->gameObject()->layer())) UpdateAffectedColliders(other, false);
}

void EffectArea::OnTriggerExit(engine::Collider* other) {
    if (other && AffectedLayers.Contains(other->gameObject()->layer())) UpdateAffectedColliders(other, true);
}

std::vector<engine::Collider*> EffectArea::CheckTrigger(engine::Collider* trigger) {
    engine::Transform* t = transform();
    const auto q = engine::QueryTriggerInteraction::Ignore;
    if (auto* sphere = dynamic_cast<engine::SphereCollider*>(trigger))
        return engine::Physics::OverlapSphere(sphere->transform()->TransformPoint(sphere->center()), sphere->radius(),
                                              AffectedLayers, q);
    if (auto* box = dynamic_cast<engine::BoxCollider*>(trigger)) {
        const engine::Bounds b = box->bounds();
        return engine::Physics::OverlapBox(b.center, b.extents, box->transform()->rotation(), AffectedLayers, q);
    }
    if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(trigger)) {
        const Vector3 axis = capsule->direction() == 0 ? Vec3::right : capsule->direction() == 2 ? Vec3::forward : Vec3::up;
        const float half = std::max(0.0f, capsule->height() / 2 - capsule->radius());
        const Vector3 centre = t->position() + capsule->center();
        return engine::Physics::OverlapCapsule(centre + axis * half, centre - axis * half, capsule->radius(),
                                               AffectedLayers, q);
    }
    return engine::Physics::OverlapSphere(t->position(), 1, AffectedLayers, q);
}

// ---------------------------------------------------------------- EffectGrowingArea

void EffectGrowingArea::Awake() {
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
    if (!effectIsActive || GrowPerSecond == 0 || currRadius < MinRadius || currRadius > MaxRadius) return;
    SetAreaRadius(currRadius + GrowPerSecond * engine::Time::deltaTime());
}

// ---------------------------------------------------------------- DamageOverTimeArea

void DamageOverTimeArea::Activate() {
    EffectArea::Activate();
    SetAreaRadius(defaultRadius);
    UpdateAffectedHitEntities();
}

void DamageOverTimeArea::Deactivate() {
    EffectArea::Deactivate();
    affectedHitEntities.clear();
}

void DamageOverTimeArea::UpdateAffectedHitEntities() {
    for (const auto& c : affectedColliders) UpdateAffectedHitEntities(EntityOf(c.get()), false);
}

void DamageOverTimeArea::UpdateAffectedHitEntities(Damage::HitEntity* entity, bool remove) {
    if (!entity) return;
    if (remove) {
        std::erase_if(affectedHitEntities, [entity](const engine::Ptr<Damage::HitEntity>& p) { return p.get() == entity; });
        return;
    }
    if (Listed(ignoreHitEntities, entity) || Listed(affectedHitEntities, entity)) return;
    affectedHitEntities.emplace_back(entity);
}

void DamageOverTimeArea::OnTriggerEnter(engine::Collider* other) {
    EffectArea::OnTriggerEnter(other);
    UpdateAffectedHitEntities(EntityOf(other), false);
}

void DamageOverTimeArea::OnTriggerExit(engine::Collider* other) {
    EffectArea::OnTriggerExit(other);
    UpdateAffectedHitEntities(EntityOf(other), true);
}

void DamageOverTimeArea::FixedUpdate() {
    EffectGrowingArea::FixedUpdate();
    const double now = engine::Time::timeAsDouble();
    if (!engine::TimeReached(now, static_cast<double>(lastTicTime) + TicPeriod)) return;
    HitThemAll();
    lastTicTime = static_cast<float>(now);
}

void DamageOverTimeArea::HitThemAll() {
    // Hits may kill and pool what they hit: walk a copy and drop the dead afterwards.
    const auto targets = affectedHitEntities;
    std::vector<Damage::HitEntity*> dead;
    for (const auto& handle : targets) {
        Damage::HitEntity* entity = handle.get();
        if (!entity || !entity->isActiveAndEnabled()) continue;
        entity->OnHit(DamageType, areaInitiator.get(), DamagePerTic, Vec3::zero, Vec3::zero, 0);
        if ((entity = handle.get()) && entity->IsDead()) dead.push_back(entity);
    }
    for (auto* entity : dead) UpdateAffectedHitEntities(entity, true);
    std::erase_if(affectedHitEntities, [](const engine::Ptr<Damage::HitEntity>& p) { return !p.get(); });
}

}  // namespace Weapons
}  // namespace Game
