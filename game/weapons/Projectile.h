#pragma once
// Physical projectiles: the launching gun (RangeWeaponProjectile) takes a projectile from the
// pool at its muzzle and pushes it or starts it homing. A projectile damages what it touches,
// sets off a pooled explosion and goes back to its pool. The ballistic kind flies by physics;
// the homing kind is steered along a scripted path by velocity, so it stays a dynamic body that
// strikes the city's static scenery; the area kind leaves a damage area behind.

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/damage/DamageType.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Weapons {

class DamageOverTimeArea;
class EffectArea;
class HomingProjectile;

class RangeWeaponProjectile : public RangedWeapon {
public:
    // The aim point of a shot that hits nothing lies this far along the shot.
    static constexpr float SkyAimDistance = 100;

    const engine::Template* Projectile = nullptr;
    float ProjectileSpeedRate = 50;
    // Upward bias of the launch direction.
    float CurveRate = 0;
    // Its velocity is added to the launch (the carrying vehicle).
    engine::Ptr<engine::Rigidbody> BaseRigidbody;

    // The player's shot through the crosshair.
    void Attack(Damage::HitEntity* owner) override;
    // Along a direction from the muzzle (NPC and vehicle guns).
    void Attack(Damage::HitEntity* owner, const engine::Vector3& direction) override;
    void HomingAttack(Damage::HitEntity* owner, const engine::Vector3& position);
    // Never at the owner itself.
    void HomingAttack(Damage::HitEntity* owner, Damage::HitEntity* target);

    // The launch velocity for a launch vector: the shot direction instead when the vector points
    // behind the muzzle.
    engine::Vector3 LaunchVelocity(engine::Vector3 launch, const engine::Vector3& muzzleForward,
                                   const engine::Vector3& shotDirection) const;

private:
    engine::GameObject* TakeProjectile();
    void Launch(Damage::HitEntity* owner, const engine::Vector3& launch, const engine::Vector3& shotDirection);
    HomingProjectile* TakeHoming();
    void ShotAlarm(Damage::HitEntity* owner, Damage::HitEntity* victim);
};

class Projectile : public engine::Behaviour {
public:
    const engine::Template* ExplosionPrefab = nullptr;
    engine::Ptr<engine::GameObject> Trail;
    float ExplosionRange = 5;
    float ExplosionDamage = 100;
    float ExplosionForce = 1000;
    float ProjectileDamage = 50;
    Damage::DamageType HitDamageType = Damage::DamageType::Explosion;
    float DefenceIgnorance = 0;

    virtual void onHit() = 0;
    void Init(Damage::HitEntity* owner) { Init(owner, 0, -1, Damage::DamageType::Explosion, 0); }
    // -1 for a damage keeps the template's value.
    virtual void Init(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                      Damage::DamageType damageType, float damageReduction) = 0;
    virtual void DeInit() = 0;

    Damage::HitEntity* Owner() const { return currentOwner.get(); }

protected:
    void Awake() override;
    // A launch's values over the template's own (a pooled copy must not keep the last launch's
    // damages); -1 for a damage keeps the template's value.
    void TakeLaunch(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                    Damage::DamageType damageType, float damageReduction);
    void ShowTrail(bool on);
    // A pooled explosion at the projectile with no ignored objects.
    void Explode(float damage, float range, const float* force);
    void ReturnSelf();

    engine::Ptr<Damage::HitEntity> currentOwner;
    engine::Ptr<engine::Rigidbody> rigidBody;
    // One hit per flight: several contacts in one step set off one explosion.
    bool spent = false;
    // Whether the body was made to fall (a pooled copy may have had it switched since).
    bool BodyMadeWithGravity() const { return authored.Gravity; }

private:
    struct Authored {
        float ExplosionDamage = 0, ProjectileDamage = 0, ExplosionForce = 0;
        bool Gravity = true;
    } authored;
    bool authoredTaken = false;
};

class BallisticProjectile : public Projectile {
public:
    const engine::Template* DetachedTrail = nullptr;
    float DetachedTrailLifeTime = 2;
    float finalExplosionDamage = 0;
    float finalExplosionForce = 0;

    void onHit() override;
    using Projectile::Init;
    void Init(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage, Damage::DamageType damageType,
              float damageReduction) override;
    void DeInit() override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
    // The direct hit of what the projectile touched; false when it is spent already.
    bool HitWhatWasTouched(const engine::Collision& collision);
};

class HomingProjectile : public Projectile {
public:
    // The first waypoint, along the projectile's right, up and forward axes from the launch.
    engine::Vector3 FirstPoint{0, 3, 3};
    float Speed = 10;
    // Arming distance of a simple launch.
    static constexpr float ArmDistance = 1.2f;
    static constexpr float WaypointReached = 0.1f;
    static constexpr float EndReached = 0.01f;

    float homingStep = 0;
    engine::Vector3 currentTargetPos{0};
    engine::Vector3 endPosition{0};
    engine::Vector3 startPosition{0};
    engine::Vector3 firstWaypoint{0};
    engine::Ptr<Damage::HitEntity> currentTarget;
    bool homingToFirstPos = false;
    bool homingToTarget = false;
    bool haveTarget = false;
    bool havePosition = false;
    bool isSimple = false;
    engine::Ptr<engine::SphereCollider> sphereCollider;

    void onHit() override;
    using Projectile::Init;
    // An ordinary launch: flies by physics, armed 1.2 m from its start.
    void Init(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage, Damage::DamageType damageType,
              float damageReduction) override;
    void Init(const engine::Vector3& position, Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Damage::DamageType damageType, float damageReduction);
    // A hit box target is replaced by its body.
    void Init(Damage::HitEntity* target, Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              Damage::DamageType damageType, float damageReduction);
    void DeInit() override;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Begin(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage, Damage::DamageType damageType,
               float damageReduction);
    // The body's velocity for this step so that it stands at `to` after it.
    void MoveTo(const engine::Vector3& to);
    void Arm(bool on);
    // The target went away (back to its pool): the projectile flies on to the last aim point.
    void DropTarget();
};

class EffectAreaProjectile : public BallisticProjectile {
public:
    const engine::Template* AreaEffectPrefab = nullptr;
    float ReturnToPoolDelay = 5;
    engine::Ptr<engine::GameObject> effectArea;
    engine::Ptr<EffectArea> effectAreaScript;

    void onHit() override;
    void DeInit() override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Vector3 lastImpulse{0, 1, 0};
};

}  // namespace Weapons
}  // namespace Game
