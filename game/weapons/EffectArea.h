#pragma once
// Damage areas: a trigger volume that knows which colliders are inside it while it is active.
// EffectArea keeps the set and switches its trigger and visual effect; EffectGrowingArea grows a
// sphere trigger between two radii; DamageOverTimeArea hurts every hit entity inside at a fixed
// period. Area projectiles leave pooled ones behind; an area of zero duration is permanent
// (active whenever it is enabled).

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/damage/DamageType.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Weapons {

// The visual effect of an area: the particle systems below its object, started and stopped with
// the area (the full effects library comes with the shot and hit effects).
class BaseFX : public engine::Behaviour {
public:
    float Duration = 0;
    virtual void StartEffect();
    virtual void StopEffect();
};

class EffectArea : public engine::Behaviour {
public:
    static constexpr float PermanentBelow = 0.001f;

    bool DebugLog = false;
    engine::Ptr<engine::Collider> TriggerCollider;
    float EffectDuration = 5;
    engine::LayerMask AffectedLayers{~0u};
    engine::Ptr<BaseFX> VisualEffects;

    bool IsActive() const { return effectIsActive; }
    const std::vector<engine::Ptr<engine::Collider>>& AffectedColliders() const { return affectedColliders; }
    Damage::HitEntity* AreaInitiator() const { return areaInitiator.get(); }
    void SetIgnorable(std::vector<engine::Ptr<engine::Collider>> colliders) { ignoreColliders = std::move(colliders); }

    virtual void Activate();
    virtual void Activate(Damage::HitEntity* initiator);
    virtual void Deactivate();
    virtual void StartEffect() {}
    virtual void StopEffect() {}
    // The colliders on AffectedLayers inside a volume shaped like the trigger.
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

    std::vector<engine::Ptr<engine::Collider>> affectedColliders;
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

    const std::vector<engine::Ptr<Damage::HitEntity>>& AffectedHitEntities() const { return affectedHitEntities; }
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
    void UpdateAffectedHitEntities(Damage::HitEntity* entity, bool remove);
    void HitThemAll();

    std::vector<engine::Ptr<Damage::HitEntity>> affectedHitEntities;
    std::vector<engine::Ptr<Damage::HitEntity>> ignoreHitEntities;
    float lastTicTime = 0;
};

}  // namespace Weapons
}  // namespace Game
