#pragma once
// The pooled blast and its effect. An Explosion placed at a point and started damages and pushes
// everything within its range with a linear falloff, shows its effect through ExplosionSFX and
// goes back to its pool at once. Rockets and grenades, exploding vehicles, the super landing and
// the NPC smashes set them off.
//
// Each take of a pooled explosion starts from its template's values: a form of Init without a
// force pushes with the template's force, never with the last user's.

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "game/core/IInitable.h"
#include "game/damage/DamageType.h"

namespace engine {
class AudioClip;
class ParticleSystem;
}

namespace Game {
namespace Damage {
class HitEntity;
}

namespace Weapons {

// A pooled one-shot effect: the pool sets it up at each take and clears it at each return.
class Effect : public engine::Behaviour, public IInitable {
public:
    void Init() override {}
    void DeInit() override {}
};

enum class ExplodableTypes : int { None = 0, Rigidbody = 1, HitEntity = 2, BodyPartDMGReceiver = 3, PDO = 4, Ragdoll = 5 };

constexpr auto EnumTableOf(ExplodableTypes) {
    using T = ExplodableTypes;
    return engine::MakeEnumTable<T>("Game.Weapons.ExplodableTypes", {
        {"None", T::None}, {"Rigidbody", T::Rigidbody}, {"HitEntity", T::HitEntity},
        {"BodyPartDMGReceiver", T::BodyPartDMGReceiver}, {"PDO", T::PDO}, {"Ragdoll", T::Ragdoll},
    });
}

// The push per kind of target.
struct ForceMultipliers {
    float none = 1.5f;
    float car = 2;
    float motorcycle = 1.5f;
    float human = 5;
    float ragdoll = 5;
    float PDO = 1.5f;
    float hevyVehicle = 0.3f;
};

class Explosion : public Effect {
public:
    // Bodies lighter than this are never pushed.
    static constexpr float MinPushedMass = 4.5f;
    static constexpr std::size_t ExplodedCapacity = 100;

    engine::LayerMask AffectedLayerMask{~0u};
    engine::LayerMask ExplosionBlockerLayerMask{0};
    const engine::Template* ExplosionFxPrefab = nullptr;
    float ExplosionRange = 10;
    float MaxDamage = 100;
    Damage::DamageType DamageType = Damage::DamageType::Explosion;
    float MinDamageToReplaceHumanOnRagdoll = 10;
    // When false, damaged entities are not pushed at all.
    bool ChangeHumanOnRagdoll = true;
    float MaxForce = 1000;
    Weapons::ForceMultipliers ForceMultipliers;

    engine::Ptr<Damage::HitEntity> explosionInitiator;
    // Working values of the target being handled.
    engine::Vector3 currentTargetPos{0};
    engine::Vector3 currentDirection{0};
    float currentDistance = 0;
    float currentForce = 0;
    float currentDamage = 0;
    float currentMaxDamage = 0;
    // Entities damaged by this blast so far.
    std::vector<engine::Ptr<Damage::HitEntity>> explodedEntities;

    Explosion() { explodedEntities.reserve(ExplodedCapacity); }

    // The pool's take: the template's damage, range and force again.
    void Init() override;
    // Explode with the template's damage and range.
    void Init(Damage::HitEntity* initiator, const std::vector<engine::GameObject*>& ignored);
    void Init(Damage::HitEntity* initiator, float maxDamage, float explosionRange,
              const std::vector<engine::GameObject*>& ignored);
    void Init(Damage::HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
              const std::vector<engine::GameObject*>& ignored);

    // The kind of target a collider's object is, by the first component found in the order:
    // physical prop, hit box, hit entity, ragdoll mark.
    static ExplodableTypes GetExplodableType(engine::GameObject* object);
    // Every push is an impulse; a body lighter than 4.5 gets nothing, a zero torque is skipped.
    static void ExplodeRigidbody(engine::Rigidbody* body, const engine::Vector3& force, const engine::Vector3& torque);

    // The number of blasts run by copies of this type (bench and tests).
    static inline int BlastCount = 0;

protected:
    void Awake() override;

private:
    void ExplosionProcess(const std::vector<engine::Ptr<engine::GameObject>>& ignored);
    bool TargetIsBlocked(const engine::Vector3& target) const;
    void ExplodeHitEntity(Damage::HitEntity* entity);
    void ExplodePDO(engine::GameObject* object);
    void ExplodeRagdoll(engine::GameObject* object);
    void ExplodeRigidbody(engine::Rigidbody* body, float multiplier);

    struct Authored {
        float MaxDamage = 100, ExplosionRange = 10, MaxForce = 1000;
    } authored;
    bool authoredTaken = false;
};

// Plays an explosion's sound and shows its visual effect.
class ExplosionSFX : public engine::Behaviour {
public:
    float PrefabDestructTime = 3;
    std::vector<engine::Ptr<engine::ParticleSystem>> emmiters;
    // The template of the current emit.
    const engine::Template* ExplosionPrefab = nullptr;

    static ExplosionSFX* Instance() { return instance.Get(); }

    void Emit(const engine::Vector3& position, const engine::Template* prefab) { Emit(position, prefab, nullptr, 1); }
    void Emit(const engine::Vector3& position, const engine::Template* prefab,
              const std::shared_ptr<engine::AudioClip>& customSound, float customVolume);

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    engine::Coroutine EmitExplosionPrefab(engine::Vector3 position, const engine::Template* prefab);

    static inline engine::SceneSingleton<ExplosionSFX> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

}  // namespace Weapons
}  // namespace Game
