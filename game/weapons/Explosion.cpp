/*
 * Runs one blast from start to end: it gathers the colliders in a sphere, scales damage and force
 * by distance, and damages or pushes each target according to its kind. The Init forms that take
 * an initiator all lead to one that emits the effect, runs the blast and returns the object to its
 * pool, so the blast is over when they return. The loop leaves the current collider's values in
 * fields that the Explode methods read. The effect side is a separate shared object that plays the
 * sound and either fires its own particle systems or takes a prefab copy from the pool.
 */
#include "game/weapons/Explosion.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/damage/HitEntity.h"
#include "game/ragdolls/RagdollOwner.h"
#include "game/ragdolls/RagdollStatus.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Weapons {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// The object is one of the ignored ones or lies inside one of them.
bool OneOfThem(engine::GameObject* object, const std::vector<engine::Ptr<engine::GameObject>>& ignored) {
    // An ignored object that has been destroyed in the meantime yields null and is skipped.
    for (const auto& handle : ignored)
        if (engine::GameObject* root = handle.get(); root && object->transform()->IsChildOf(root->transform()))
            return true;
    return false;
}

// A bone receiver of a living ragdoll stands for its ragdoll and a hit box for its body, so an
// entity reached through several colliders is one target.
Damage::HitEntity* Represented(Damage::HitEntity* entity) {
    // Follows up to four links, so receivers that refer to each other in a circle cannot hang the
    // blast. A receiver with no target set gives null, which ExplodeHitEntity ignores.
    for (int guard = 0; entity && guard < 4; ++guard) {
        if (auto* box = dynamic_cast<Damage::BodyPartDamageReciever*>(entity)) {
            entity = box->RerouteEntity.get();
            continue;
        }
        if (auto* bone = dynamic_cast<Ragdolls::RagdollDamageReciever*>(entity)) {
            entity = bone->RdStatus.get();
            continue;
        }
        break;
    }
    return entity;
}

}  // namespace

void Explosion::Awake() {
    // The values are taken once; a later call must not record numbers that a previous user passed
    // to Init.
    if (authoredTaken) return;
    authored = {MaxDamage, ExplosionRange, MaxForce};
    authoredTaken = true;
}

void Explosion::Init() {
    // Covers a take that comes before Awake: the template's values are captured before anything
    // overwrites them, and the later Awake then does nothing.
    if (!authoredTaken) Awake();
    MaxDamage = authored.MaxDamage;
    ExplosionRange = authored.ExplosionRange;
    MaxForce = authored.MaxForce;
    explosionInitiator.reset();
}

void Explosion::Init(Damage::HitEntity* initiator, const std::vector<engine::GameObject*>& ignored) {
    // Damage, range and force are used as they stand, so they are the template's only if the
    // parameterless Init ran since the last blast.
    Init(initiator, MaxDamage, ExplosionRange, ignored);
}

void Explosion::Init(Damage::HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
                     const std::vector<engine::GameObject*>& ignored) {
    // Must be set before the call below, because that call runs the whole blast.
    MaxForce = explosionForce;
    Init(initiator, maxDamage, explosionRange, ignored);
}

void Explosion::Init(Damage::HitEntity* initiator, float maxDamage, float explosionRange,
                     const std::vector<engine::GameObject*>& ignored) {
    explosionInitiator = initiator;
    MaxDamage = currentMaxDamage = maxDamage;
    ExplosionRange = explosionRange;
    // The ignored objects are held as handles: a blast set off inside this one may destroy them.
    std::vector<engine::Ptr<engine::GameObject>> ignoredObjects;
    ignoredObjects.reserve(ignored.size());
    for (auto* object : ignored)
        if (object) ignoredObjects.emplace_back(object);
    const Vector3 at = transform()->position();
    if (auto* sfx = ExplosionSFX::Instance()) sfx->Emit(at, ExplosionFxPrefab);
    ExplosionProcess(ignoredObjects);
    // Comes last, since the blast still reads this object's position and fields. Callers should
    // treat the explosion as given back once Init returns.
    if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(gameObject());
}

ExplodableTypes Explosion::GetExplodableType(engine::GameObject* object) {
    if (!object) return ExplodableTypes::None;
    if (object->GetComponent<PseudoDynamicObject>()) return ExplodableTypes::PDO;
    // A hit box is itself a hit entity, so it has to be tested before the general case or it would
    // never be told apart.
    if (object->GetComponent<Damage::BodyPartDamageReciever>()) return ExplodableTypes::BodyPartDMGReceiver;
    if (object->GetComponent<Damage::HitEntity>()) return ExplodableTypes::HitEntity;
    if (object->GetComponent<Ragdolls::RagdollMark>()) return ExplodableTypes::Ragdoll;
    return ExplodableTypes::None;
}

void Explosion::ExplosionProcess(const std::vector<engine::Ptr<engine::GameObject>>& ignored) {
    // The counter is static, so blasts set off by other blasts count too.
    ++BlastCount;
    const Vector3 centre = transform()->position();
    // Handles: what a hit sets off (deaths, pool returns, nested blasts) may take colliders away.
    std::vector<engine::Ptr<engine::Collider>> colliders;
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, ExplosionRange, AffectedLayerMask))
        colliders.emplace_back(c);
    for (const auto& handle : colliders) {
        engine::Collider* collider = handle.get();
        // Checked here and not when gathering, because an earlier hit in this loop may have
        // switched the collider off.
        if (!collider || !collider->enabled() || !collider->gameObject()->activeInHierarchy()) continue;
        engine::GameObject* object = collider->gameObject();
        if (OneOfThem(object, ignored)) continue;
        // Distance is measured to the collider's bounds, not to its exact shape. With the centre
        // inside the bounds it is 0 and the target takes full damage.
        currentTargetPos = collider->bounds().ClosestPoint(centre);
        currentDirection = Vec3::Normalized(currentTargetPos - centre);
        currentDistance = Vec3::Magnitude(currentTargetPos - centre);
        // Linear falloff: at distance 4 of range 10, k is 0.6, so damage 100 becomes 60 and force
        // 1000 becomes 600.
        const float k = 1 - currentDistance / ExplosionRange;
        currentForce = MaxForce * k;
        currentDamage = currentMaxDamage * k;
        switch (GetExplodableType(object)) {
            case ExplodableTypes::HitEntity:
                // Entities are resolved to the body they stand for before the duplicate check, so
                // several hit boxes of one body lead to a single hit.
                ExplodeHitEntity(Represented(object->GetComponent<Damage::HitEntity>()));
                break;
            case ExplodableTypes::BodyPartDMGReceiver: {
                auto* box = object->GetComponent<Damage::BodyPartDamageReciever>();
                ExplodeHitEntity(Represented(box));
                break;
            }
            case ExplodableTypes::PDO: ExplodePDO(object); break;
            case ExplodableTypes::Ragdoll: ExplodeRagdoll(object); break;
            default: break;
        }
    }
    // The object is pooled, so its next blast must start with an empty list; clearing keeps the
    // reserved capacity.
    explodedEntities.clear();
}

// Tests the line from the blast centre to the nearest point of the target. With the default
// blocker mask of 0 no layer can block, and trigger volumes do not count as cover.
bool Explosion::TargetIsBlocked(const Vector3& target) const {
    return engine::Physics::Linecast(transform()->position(), target, ExplosionBlockerLayerMask,
                                     engine::QueryTriggerInteraction::Ignore);
}

void Explosion::ExplodeHitEntity(Damage::HitEntity* entity) {
    if (!entity || !entity->isActiveAndEnabled()) return;
    for (const auto& done : explodedEntities)
        if (done.get() == entity) return;
    // Tested before the entity is listed: if one collider is behind cover, another collider of the
    // same entity can still take the hit. The first unblocked one found sets the damage, even if a
    // later one is nearer.
    if (TargetIsBlocked(currentTargetPos)) return;
    // What the hit sets off may run a blast of its own: keep this target's values.
    const Vector3 direction = currentDirection;
    const float force = currentForce;
    const engine::Ptr<Damage::HitEntity> handle(entity);
    // Listed before the hit, so the entity already counts as done while the hit's consequences
    // run.
    explodedEntities.emplace_back(entity);
    entity->OnHit(DamageType, explosionInitiator.get(), currentDamage, currentTargetPos, direction, 0);
    // The hit may have destroyed the entity; only the handle can tell.
    entity = handle.get();
    if (!entity || !ChangeHumanOnRagdoll) return;
    if (auto* humanoid = dynamic_cast<Ragdolls::RagdollOwner*>(entity)) {
        // The unit of lift is added after scaling, so it is slight: force 600 gives 3000 along the
        // direction plus 1 upwards.
        humanoid->KnockIntoRagdoll(direction * force * ForceMultipliers.human + Vec3::up);
    } else if (auto* ragdoll = dynamic_cast<Ragdolls::RagdollStatus*>(entity)) {
        const auto& bodies = ragdoll->Rigidbodies();
        engine::Rigidbody* body = ragdoll->GetComponent<engine::Rigidbody>();
        // Without a body on the ragdoll's own object, the first of its listed bodies takes the
        // whole push.
        if (!body && !bodies.empty()) body = bodies.front().get();
        ExplodeRigidbody(body, direction * force * ForceMultipliers.ragdoll, Vec3::zero);
    } else if (auto* vehicleStatus = dynamic_cast<Vehicles::VehicleStatus*>(entity)) {
        Vehicles::DrivableVehicle* vehicle = vehicleStatus->GetVehicle();
        engine::Rigidbody* body = vehicle ? vehicle->MainRigidbody() : nullptr;
        if (!body) return;
        // The multiplier sets how far a vehicle is thrown: at force 600 a tank gets a factor of
        // 180, every other type 1200.
        const float m = vehicle->GetVehicleType() == VehicleType::Tank ? ForceMultipliers.hevyVehicle
                                                                         : ForceMultipliers.car;
        const float s = direction.y < 0 ? 1.0f : -1.0f;
        // The random lift of 0.3 to 1 tilts the push upwards, so even a level blast raises the
        // vehicle by a varying amount.
        const Vector3 push = (direction + Vec3::up * engine::Random::Range(0.3f, 1.0f)) * force * m;
        // The axis is horizontal and at right angles to the blast, and s flips the turn when the
        // blast pushes downwards. A blast straight up or down gives a zero cross product, so no
        // torque is applied.
        const Vector3 spin = Vec3::Cross(direction, Vec3::up) * s * force * m * body->mass();
        ExplodeRigidbody(body, push, spin);
    }
}

void Explosion::ExplodePDO(engine::GameObject* object) {
    if (TargetIsBlocked(currentTargetPos)) return;
    auto* prop = object->GetComponent<PseudoDynamicObject>();
    if (!prop) return;
    // The prop is made dynamic first, at rest, so that Body() can take the push that follows.
    prop->ReplaceOnDynamic(Vec3::zero, Vec3::zero);
    ExplodeRigidbody(prop->Body(), currentDirection * currentForce * ForceMultipliers.PDO, Vec3::zero);
}

void Explosion::ExplodeRagdoll(engine::GameObject* object) {
    if (TargetIsBlocked(currentTargetPos)) return;
    ExplodeRigidbody(object->GetComponent<engine::Rigidbody>(), ForceMultipliers.ragdoll);
}

void Explosion::ExplodeRigidbody(engine::Rigidbody* body, float multiplier) {
    ExplodeRigidbody(body, currentDirection * currentForce * multiplier, Vec3::zero);
}

void Explosion::ExplodeRigidbody(engine::Rigidbody* body, const Vector3& force, const Vector3& torque) {
    // Kinematic bodies do not respond to forces, so they are left out together with missing and
    // light ones.
    if (!body || body->isKinematic() || body->mass() < MinPushedMass) return;
    body->AddForce(force, engine::ForceMode::Impulse);
    if (torque != Vec3::zero) body->AddTorque(torque, engine::ForceMode::Impulse);
}

// ---------------------------------------------------------------- ExplosionSFX

void ExplosionSFX::Awake() {
    instance.Register(this);
    for (auto* system : GetComponentsInChildren<engine::ParticleSystem>(true))
        if (system->gameObject() != gameObject()) emmiters.emplace_back(system);
}

void ExplosionSFX::Emit(const Vector3& position, const engine::Template* prefab,
                        const std::shared_ptr<engine::AudioClip>& customSound, float customVolume) {
    ExplosionPrefab = prefab;
    if (auto* sounds = PointSoundManager::Registered()) {
        if (customSound)
            sounds->PlaySoundAtPoint(position, customSound, customVolume);
        else
            sounds->PlaySoundAtPoint(position, TypeOfSound::Explosion);
    }
    if (prefab) {
        StartCoroutine(EmitExplosionPrefab(position, prefab));
        return;
    }
    // The shared emitters are moved to the blast and each releases one particle, so this path
    // needs no pooled copy.
    transform()->SetPosition(position);
    for (const auto& handle : emmiters)
        if (auto* system = handle.get()) system->Emit(1);
}

// The position is taken by value because a coroutine may outlive its caller's reference. The
// template is held as a bare pointer and must stay alive until the copy is made.
engine::Coroutine ExplosionSFX::EmitExplosionPrefab(Vector3 position, const engine::Template* prefab) {
    auto* pools = PoolManager::Registered();
    engine::GameObject* copy = pools ? pools->GetFromPool(*prefab) : nullptr;
    // Without a registered pool or a copy from it, the blast has its sound but no visual effect.
    if (!copy) co_return;
    copy->transform()->SetPosition(position);
    for (auto* system : copy->GetComponentsInChildren<engine::ParticleSystem>(true)) system->Play(false);
    // The copy is handed back after PrefabDestructTime, 3 by default, so a longer effect needs a
    // larger value or it is cut short.
    pools->ReturnToPoolWithDelay(copy, PrefabDestructTime);
    co_return;
}

}  // namespace Weapons
}  // namespace Game
