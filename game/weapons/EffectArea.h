#pragma once
// Damage areas: a trigger volume that knows which colliders are inside it while it is active.
// EffectArea keeps the set and switches its trigger and visual effect; EffectGrowingArea grows a
// sphere trigger between two radii; DamageOverTimeArea hurts every hit entity inside at a fixed
// period. Area projectiles leave pooled ones behind; an area of zero duration is permanent
// (active whenever it is enabled).

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/damage/DamageType.h"
#include "game/weapons/VisualEffects.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Weapons {

class EffectArea : public engine::Behaviour {
public:
    static constexpr float PermanentBelow = 0.001f;

    bool DebugLog = false;
    engine::Ptr<engine::Collider> TriggerCollider;
    float EffectDuration = 5;
    engine::LayerMask AffectedLayers{~0u};
    engine::Ptr<BaseFX> VisualEffects;

    // A listed collider with the number the simulation gave it when it was listed.
    struct Affected {
        engine::Ptr<engine::Collider> collider;
        std::uint64_t joined = 0;
        engine::Collider* get() const { return collider.get(); }
    };

    bool IsActive() const { return effectIsActive; }
    const std::vector<Affected>& AffectedColliders() const { return affectedColliders; }
    Damage::HitEntity* AreaInitiator() const { return areaInitiator.get(); }
    void SetIgnorable(std::vector<engine::Ptr<engine::Collider>> colliders) { ignoreColliders = std::move(colliders); }

    virtual void Activate();
    virtual void Activate(Damage::HitEntity* initiator);
    virtual void Deactivate();
    virtual void StartEffect() {}
    virtual void StopEffect() {}
    // The colliders on AffectedLayers inside the trigger's world shape (its transform's position,
    // rotation and scale applied, as the simulation places it).
    virtual std::vector<engine::Collider*> CheckTrigger(engine::Collider* trigger);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    bool IsIgnored(const engine::Collider* collider) const;
    void UpdateAffectedColliders(engine::Collider* collider, bool remove);
    // No exit comes for a collider that leaves the simulation (switched off, pooled, destroyed):
    // such entries go here, each step, so a body pooled inside and taken again elsewhere is not
    // hurt from afar. Coming back inside gives a fresh enter.
    void DropLeftColliders();
    static bool HasLeft(const Affected& entry);

    std::vector<Affected> affectedColliders;
    bool effectIsActive = false;
    std::vector<engine::Ptr<engine::Collider>> ignoreColliders;
    float activationTime = 0;
    engine::Ptr<Damage::HitEntity> areaInitiator;
};

class EffectGrowingArea : public EffectArea {
public:
    bool DebugLog_EGArea = false;
    float MinRadius = 1;
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;

    float CurrentRadius() const { return currRadius; }
    void Activate() override;
    using EffectArea::Activate;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void AutoChangeSize();
    void SetAreaRadius(float radius);

    float defaultRadius = 1;
    float currRadius = 1;
    engine::Ptr<engine::SphereCollider> sphereTriggerCollider;
};

class DamageOverTimeArea : public EffectGrowingArea {
public:
    bool DebugLog_DoTArea = false;
    float TicPeriod = 1;
    float DamagePerTic = 100;
    Damage::DamageType DamageType = Damage::DamageType::Energy;

    // A listed entity with the collider that brought it in.
    struct AffectedEntity {
        engine::Ptr<Damage::HitEntity> entity;
        Affected via;
        Damage::HitEntity* get() const { return entity.get(); }
    };

    const std::vector<AffectedEntity>& AffectedHitEntities() const { return affectedHitEntities; }
    void SetIgnorable(std::vector<engine::Ptr<Damage::HitEntity>> entities) { ignoreHitEntities = std::move(entities); }
    using EffectArea::SetIgnorable;

    void Activate() override;
    using EffectArea::Activate;
    void Deactivate() override;
    void StartEffect() override {}

protected:
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void UpdateAffectedHitEntities();
    void UpdateAffectedHitEntities(Damage::HitEntity* entity, bool remove, engine::Collider* via = nullptr);
    void HitThemAll();
    // An entity whose collider left the simulation stays listed only through another listed
    // collider of it.
    void DropLeftEntities();

    std::vector<AffectedEntity> affectedHitEntities;
    std::vector<engine::Ptr<Damage::HitEntity>> ticTargets;
    std::vector<Damage::HitEntity*> ticDead;
    std::vector<engine::Ptr<Damage::HitEntity>> ignoreHitEntities;
    float lastTicTime = 0;
};

}  // namespace Weapons
}  // namespace Game
