/*
 * Launches pooled projectiles and carries them through flight, impact and return. The launcher
 * takes a copy, places it at the muzzle and passes it the owner and damage; Init restores the
 * authored values before applying that launch. Ballistic copies fly by physics, homing ones are
 * steered in FixedUpdate through a waypoint to a target or point. The first collision sets spent,
 * deals the direct hit and leads to onHit, which spawns the explosion before DeInit clears the
 * state and gives the copy back. That order matters, since the explosion still needs the owner and
 * position.
 */
#include "game/weapons/Projectile.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/core/EntityRegistry.h"
#include "game/damage/Combatant.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/Explosion.h"

namespace Game {
namespace Weapons {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// Looks on the touched object itself and not among its parents, so a collider without its own hit
// entity takes no direct hit.
Damage::HitEntity* EntityOf(engine::GameObject* object) {
    return object ? object->GetComponent<Damage::HitEntity>() : nullptr;
}

// A hit box stands for its body.
Damage::HitEntity* BodyOf(Damage::HitEntity* entity) {
    // A box with no body attached stands for itself.
    if (auto* box = dynamic_cast<Damage::BodyPartDamageReciever*>(entity))
        if (Damage::HitEntity* body = box->RerouteEntity.get()) return body;
    return entity;
}

// The pooled copy an object belongs to: itself or the nearest parent the pool counts as in use.
engine::GameObject* PooledRoot(engine::GameObject* object, const PoolManager& pools) {
    // The pool knows the root of a copy, while the object asked about may be a child of it, so the
    // search climbs until the pool recognises one.
    for (engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (pools.IsInUse(t->gameObject())) return t->gameObject();
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the launcher

Vector3 RangeWeaponProjectile::LaunchVelocity(Vector3 launch, const Vector3& muzzleForward,
                                              const Vector3& shotDirection) const {
    // An aim point behind the muzzle, such as a wall closer to the camera than the barrel, would
    // send the shot backwards; the shot direction replaces it.
    if (Vec3::Dot(launch, muzzleForward) < 0) launch = shotDirection;
    // The launch vector is normalised first, so the distance to the aim point does not change the
    // speed. Aiming level along z with CurveRate 0.1 and ProjectileSpeedRate 30 gives 3 upwards
    // and 30 forwards; the lift comes on top, so the total is slightly over 30.
    Vector3 velocity = (Vec3::Normalized(launch) + Vec3::up * CurveRate) * ProjectileSpeedRate;
    // The carrier's own motion is added, so a shot from a moving base keeps pace with it.
    if (auto* base = BaseRigidbody.get()) velocity = velocity + base->velocity();
    return velocity;
}

engine::GameObject* RangeWeaponProjectile::TakeProjectile() {
    auto* pools = PoolManager::Registered();
    engine::Transform* muzzle = GetMuzzle();
    if (!pools || !Projectile) return nullptr;
    engine::Transform* at = muzzle ? muzzle : transform();
    engine::GameObject* copy = pools->GetFromPool(*Projectile);
    // Placed before the caller runs Init, because homing projectiles read their start position and
    // axes from the transform there.
    if (copy) copy->transform()->SetPositionAndRotation(at->position(), at->rotation());
    return copy;
}

void RangeWeaponProjectile::ShotAlarm(Damage::HitEntity* owner, Damage::HitEntity* victim) {
    // Only a player's weapon with a positive alarm range raises the alarm.
    if (!PlayerOwner() || ShootAlarmRange <= 0 || !owner) return;
    engine::Transform* muzzle = GetMuzzle();
    EntityRegistry().OverallAlarm(owner, victim, (muzzle ? muzzle : transform())->position(),
                                                     ShootAlarmRange);
}

void RangeWeaponProjectile::Launch(Damage::HitEntity* owner, const Vector3& launch, const Vector3& shotDirection) {
    engine::GameObject* copy = TakeProjectile();
    // With no copy to launch there is no alarm either, unlike the homing attacks, which raise it
    // regardless.
    if (!copy) return;
    engine::Transform* muzzle = GetMuzzle();
    const Vector3 forward = (muzzle ? muzzle : transform())->forward();
    if (auto* body = copy->GetComponent<engine::Rigidbody>())
        body->AddForce(LaunchVelocity(launch, forward, shotDirection), engine::ForceMode::VelocityChange);
    if (auto* projectile = copy->GetComponent<Weapons::Projectile>())
        projectile->Init(WeaponOwner.get(), -1, Damage, WeaponDamageType, DefenceIgnorence);
    ShotAlarm(owner, nullptr);
}

void RangeWeaponProjectile::Attack(Damage::HitEntity* owner) {
    auto* aiming = TargetManager::Registered();
    // The target manager is tested first, so an attack that cannot be aimed does not reach
    // PrepareAttack.
    if (!aiming || !PrepareAttack()) return;
    Vector3 direction;
    const CastResult& result = aiming->ShootFromCamera(owner, GetScatterVector(), direction, AttackDistance, this, true);
    Vector3 aim;
    if (result.TargetObject) {
        aim = result.HitPosition;
    } else {
        engine::Camera* camera = engine::Camera::main();
        const Vector3 from = camera ? camera->transform()->position() : transform()->position();
        // With nothing hit, a far point along the camera's shot stands in for the target, so that
        // the muzzle and the camera still converge on one line of aim.
        aim = from + Vec3::Normalized(direction) * SkyAimDistance;
    }
    engine::Transform* muzzle = GetMuzzle();
    const Vector3 origin = (muzzle ? muzzle : transform())->position();
    // The launch runs from the muzzle to the aim point, while the camera's direction goes along as
    // the fallback for a backward launch.
    Launch(owner, aim - origin, direction);
}

void RangeWeaponProjectile::Attack(Damage::HitEntity* owner, const Vector3& direction) {
    if (!PrepareAttack()) return;
    // Both vectors are the same here, so the backward test in LaunchVelocity changes nothing.
    Launch(owner, direction, direction);
}

HomingProjectile* RangeWeaponProjectile::TakeHoming() {
    engine::GameObject* copy = TakeProjectile();
    if (!copy) return nullptr;
    auto* homing = copy->GetComponent<HomingProjectile>();
    // A copy without the homing component cannot be steered or return itself through it, so it
    // goes straight back to the pool.
    if (!homing)
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(copy);
    return homing;
}

void RangeWeaponProjectile::HomingAttack(Damage::HitEntity* owner, const Vector3& position) {
    if (!PrepareAttack()) return;
    if (HomingProjectile* homing = TakeHoming())
        homing->Init(position, WeaponOwner.get(), -1, Damage, WeaponDamageType, DefenceIgnorence);
    ShotAlarm(owner, nullptr);
}

void RangeWeaponProjectile::HomingAttack(Damage::HitEntity* owner, Damage::HitEntity* target) {
    // A missing target or the owner itself is refused before PrepareAttack is called.
    if (!target || target == owner || !PrepareAttack()) return;
    if (HomingProjectile* homing = TakeHoming())
        homing->Init(target, WeaponOwner.get(), -1, Damage, WeaponDamageType, DefenceIgnorence);
    ShotAlarm(owner, target);
}

// ---------------------------------------------------------------- the projectile

void Projectile::Awake() {
    rigidBody = GetComponent<engine::Rigidbody>();
    if (authoredTaken) return;
    // A projectile without a rigid body is recorded as having gravity. The values are taken once,
    // before a launch can overwrite them.
    authored = {ExplosionDamage, ProjectileDamage, ExplosionForce, !rigidBody || rigidBody->useGravity()};
    authoredTaken = true;
}

void Projectile::TakeLaunch(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                            Damage::DamageType damageType, float damageReduction) {
    // Covers a launch that arrives before the engine has called Awake. The call is virtual, so a
    // homing projectile finds its collider here too.
    if (!authoredTaken) Awake();
    // Pooled copies keep their fields, so each launch starts from the authored values. With an
    // authored ProjectileDamage of 50, a launch at 80 followed by one at -1 deals 80 and then 50
    // again.
    ExplosionDamage = authored.ExplosionDamage;
    ProjectileDamage = authored.ProjectileDamage;
    ExplosionForce = authored.ExplosionForce;
    // Without this reset a reused copy would ignore its collisions, having been spent in its
    // previous flight.
    spent = false;
    currentOwner = owner;
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    // A value of -1 means keep the authored damage; zero is a real value and is applied.
    if (explosionMaxDamage != -1) ExplosionDamage = explosionMaxDamage;
    if (projectileDamage != -1) ProjectileDamage = projectileDamage;
}

void Projectile::ShowTrail(bool on) {
    if (engine::GameObject* trail = Trail.get()) trail->SetActive(on);
}

void Projectile::Explode(float damage, float range, const float* force) {
    auto* pools = PoolManager::Registered();
    if (!pools || !ExplosionPrefab) return;
    auto* blast = pools->GetFromPool<Explosion>(*ExplosionPrefab, transform()->position(), engine::Quat::Identity());
    if (!blast) return;
    // A null force selects the Explosion overload that takes no force argument.
    if (force)
        blast->Init(currentOwner.get(), damage, range, *force, {});
    else
        blast->Init(currentOwner.get(), damage, range, {});
}

void Projectile::ReturnSelf() {
    if (auto* body = rigidBody.get()) {
        // The launcher adds its velocity to whatever the body has, so leftover motion would
        // distort the next launch of this copy.
        body->SetVelocity(Vec3::zero);
        body->SetAngularVelocity(Vec3::zero);
    }
    if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(gameObject());
}

// ---------------------------------------------------------------- ballistic

void BallisticProjectile::Init(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                               Damage::DamageType damageType, float damageReduction) {
    TakeLaunch(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    // The scaled values live in separate fields, so ExplosionDamage itself stays unscaled; 40 with
    // a player multiplier of 1.5 gives a final 60.
    finalExplosionDamage = ExplosionDamage;
    finalExplosionForce = ExplosionForce;
    if (auto* player = Damage::Combatant::PlayerBodyOf(owner)) {
        finalExplosionDamage *= player->CombatStat(StatsList::ExplosionDamageMult);
        finalExplosionForce *= player->CombatStat(StatsList::ExplosionForceMult);
    }
    ShowTrail(true);
    auto* pools = PoolManager::Registered();
    // The detached trail is optional, and the launch is already complete without it.
    if (!DetachedTrail || !pools) return;
    engine::GameObject* trail = pools->GetFromPool(*DetachedTrail);
    if (!trail) return;
    trail->transform()->SetParent(transform(), false);
    trail->transform()->SetLocalPosition(Vec3::zero);
    trail->transform()->SetLocalRotation(engine::Quat::Identity());
    for (auto* system : trail->GetComponentsInChildren<engine::ParticleSystem>(true)) system->Play(false);
    // Handed back before the projectile goes: the smoke stays where it is and fades, then returns.
    const engine::Ptr<engine::GameObject> handle(trail);
    // Copied into the callback together with a handle to the trail, so the callback reads nothing
    // from the projectile.
    const float life = DetachedTrailLifeTime;
    // Registered anew on each launch that gets a trail, since the trail belongs to that flight
    // alone.
    pools->AddBeforeReturnEvent(gameObject(), PoolManager::PoolEvent([handle, life](engine::GameObject*) {
        engine::GameObject* t = handle.get();
        auto* manager = PoolManager::Registered();
        if (!t || !manager) return;
        // Keeps its world position while leaving the projectile, which would otherwise carry the
        // trail away into the pool.
        t->transform()->SetParent(nullptr, true);
        for (auto* system : t->GetComponentsInChildren<engine::ParticleSystem>(true))
            system->Stop(false, engine::ParticleSystemStopBehavior::StopEmitting);
        // Emission has stopped but living particles remain, so the return waits out the given
        // lifetime.
        manager->ReturnToPoolWithDelay(t, life);
    }));
}

bool BallisticProjectile::HitWhatWasTouched(const engine::Collision& collision) {
    // One impact can report several collisions; the first wins, and the flag is set before OnHit
    // so that nothing triggered by the hit can deal it twice.
    if (spent) return false;
    spent = true;
    if (Damage::HitEntity* victim = EntityOf(collision.gameObject)) {
        // A collision without contacts passes a default contact point instead of reading a missing
        // entry.
        const engine::ContactPoint contact = collision.contactCount() > 0 ? collision.GetContact(0) : engine::ContactPoint{};
        victim->OnHit(HitDamageType, currentOwner.get(), ProjectileDamage, contact.point, contact.normal, DefenceIgnorance);
    }
    // True even when nothing living was touched, so a bare wall sets off the explosion as well.
    return true;
}

void BallisticProjectile::OnCollisionEnter(const engine::Collision& collision) {
    if (HitWhatWasTouched(collision)) onHit();
}

void BallisticProjectile::onHit() {
    // Has to precede DeInit, which clears the owner and hands the projectile back.
    Explode(finalExplosionDamage, ExplosionRange, &finalExplosionForce);
    DeInit();
}

void BallisticProjectile::DeInit() {
    ShowTrail(false);
    currentOwner.reset();
    ReturnSelf();
}

// ---------------------------------------------------------------- homing

void HomingProjectile::Awake() {
    Projectile::Awake();
    if (!sphereCollider) sphereCollider = GetComponent<engine::SphereCollider>();
}

void HomingProjectile::Arm(bool on) {
    if (auto* collider = sphereCollider.get()) collider->SetEnabled(on);
}

void HomingProjectile::Begin(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                             Damage::DamageType damageType, float damageReduction) {
    TakeLaunch(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    startPosition = transform()->position();
    homingStep = 0;
    ShowTrail(true);
}

void HomingProjectile::Init(Damage::HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                            Damage::DamageType damageType, float damageReduction) {
    Begin(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    isSimple = true;
    // A pooled copy may have flown as a homing one before, so its steering flags are cleared.
    homingToFirstPos = homingToTarget = haveTarget = havePosition = false;
    // The collider stays off until FixedUpdate finds the projectile ArmDistance away from its
    // start.
    Arm(false);
    // An ordinary launch flies by physics as the body was made (the homing legs switch it off).
    if (auto* body = rigidBody.get()) body->SetUseGravity(BodyMadeWithGravity());
}

void HomingProjectile::Init(const Vector3& position, Damage::HitEntity* owner, float explosionMaxDamage,
                            float projectileDamage, Damage::DamageType damageType, float damageReduction) {
    Begin(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    isSimple = false;
    engine::Transform* t = transform();
    // FirstPoint is measured along the projectile's own axes: (0, 2, 3) puts the waypoint 2 above
    // and 3 ahead of the start, however the muzzle is turned.
    firstWaypoint = startPosition + t->right() * FirstPoint.x + t->up() * FirstPoint.y + t->forward() * FirstPoint.z;
    endPosition = currentTargetPos = position;
    homingToFirstPos = true;
    homingToTarget = haveTarget = false;
    havePosition = true;
    currentTarget.reset();
    Arm(false);
    // Steering sets the velocity itself on each physics step, and gravity would pull against it.
    if (auto* body = rigidBody.get()) body->SetUseGravity(false);
}

void HomingProjectile::Init(Damage::HitEntity* target, Damage::HitEntity* owner, float explosionMaxDamage,
                            float projectileDamage, Damage::DamageType damageType, float damageReduction) {
    target = BodyOf(target);
    // The position launch does the common setup and clears the target, so the target fields must
    // be set after it. A null target leaves the projectile's own position as the goal.
    Init(target ? target->transform()->position() + target->NPCShootVectorOffset() : transform()->position(), owner,
         explosionMaxDamage, projectileDamage, damageType, damageReduction);
    if (!target) return;
    currentTarget = target;
    haveTarget = true;
    // At most one of haveTarget and havePosition is set, so the goal is either followed or fixed.
    havePosition = false;
    // A target going back to its pool is dropped first: the projectile never chases the pooled copy.
    if (auto* pools = PoolManager::Registered())
        if (engine::GameObject* root = PooledRoot(target->gameObject(), *pools)) {
            const engine::Ptr<HomingProjectile> self(this);
            const engine::Ptr<Damage::HitEntity> chased(target);
            pools->AddBeforeReturnEvent(root, PoolManager::PoolEvent([self, chased](engine::GameObject*) {
                // The projectile may have been reused by the time this runs, so it drops the
                // target only if it still chases the same one.
                if (HomingProjectile* p = self.get(); p && p->currentTarget == chased) p->DropTarget();
            }));
        }
}

void HomingProjectile::DropTarget() {
    if (!haveTarget) return;
    haveTarget = false;
    currentTarget.reset();
    // The last point seen becomes a fixed goal, so the projectile flies on to where the target
    // was.
    endPosition = currentTargetPos;
    havePosition = true;
}

void HomingProjectile::MoveTo(const Vector3& to) {
    auto* body = rigidBody.get();
    if (!body) return;
    const float dt = engine::Time::fixedDeltaTime();
    // This velocity covers the whole gap in one physics step: 0.4 metres with a step of 0.02
    // seconds needs 20 metres per second. Moving by velocity leaves collisions to the physics
    // engine.
    body->SetVelocity((to - transform()->position()) / dt);
    body->SetAngularVelocity(Vec3::zero);
}

void HomingProjectile::FixedUpdate() {
    const Vector3 position = transform()->position();
    const float dt = engine::Time::fixedDeltaTime();
    if (isSimple) {
        // Measured as a straight line from the launch point.
        if (Vec3::Distance(position, startPosition) >= ArmDistance) Arm(true);
        return;
    }
    if (homingToFirstPos) {
        // homingStep is the distance covered on the current leg, not a fraction; it is divided by
        // the leg's length below, so 1 metre of a 4 metre leg gives 0.25.
        homingStep += dt * Speed;
        const float length = Vec3::Distance(startPosition, firstWaypoint);
        // A waypoint equal to the start would mean a division by zero, so it is used directly.
        const Vector3 next = length > 0 ? Vec3::Lerp(startPosition, firstWaypoint, homingStep / length) : firstWaypoint;
        transform()->LookAt(firstWaypoint);
        if (Vec3::Distance(position, firstWaypoint) <= WaypointReached) {
            homingToFirstPos = false;
            // The second leg is measured from where the projectile really is, not from the
            // waypoint, so there is no jump on the change.
            startPosition = position;
            homingStep = 0;
            // The collider comes on at the waypoint, so the first leg passes without impacts from
            // it.
            Arm(true);
            homingToTarget = true;
        } else {
            MoveTo(next);
        }
        return;
    }
    if (!homingToTarget) return;
    if (haveTarget) {
        Damage::HitEntity* target = currentTarget.get();
        // A target that was destroyed or switched off is let go here, including one for which no
        // pool event was registered.
        if (!target || !target->gameObject()->activeInHierarchy()) {
            DropTarget();
        } else {
            currentTargetPos = target->transform()->position() + target->NPCShootVectorOffset();
            endPosition = currentTargetPos;
        }
    }
    if (haveTarget || havePosition) {
        homingStep += dt * Speed;
        // Recomputed on each step because a live target moves. With 5 metres covered, a goal 20
        // metres from the start gives a quarter and one 25 metres away gives a fifth, so the
        // projectile stays 5 metres along the line either way.
        const float length = Vec3::Distance(startPosition, endPosition);
        transform()->LookAt(endPosition);
        // Arrival ends the flight only for a fixed goal; a live target is chased until a
        // collision.
        if (!haveTarget && Vec3::Distance(position, endPosition) <= EndReached) {
            havePosition = false;
            // Moving to its own position sets both velocities to zero.
            MoveTo(position);
            return;
        }
        MoveTo(length > 0 ? Vec3::Lerp(startPosition, endPosition, homingStep / length) : endPosition);
    } else if (auto* body = rigidBody.get()) {
        // No goal left: the projectile stays where it stopped.
        body->SetVelocity(Vec3::zero);
    }
}

void HomingProjectile::OnCollisionEnter(const engine::Collision& collision) {
    if (spent) return;
    // Set before the hit is dealt, because OnHit can have effects that come back to this
    // projectile.
    spent = true;
    if (Damage::HitEntity* victim = EntityOf(collision.gameObject)) {
        const engine::ContactPoint contact = collision.contactCount() > 0 ? collision.GetContact(0) : engine::ContactPoint{};
        victim->OnHit(Damage::DamageType::Explosion, currentOwner.get(), ProjectileDamage, contact.point, contact.normal, 0);
    }
    onHit();
}

void HomingProjectile::onHit() {
    // No force is passed, and the damage is not scaled by the player's multipliers as in the
    // ballistic launch.
    Explode(ExplosionDamage, ExplosionRange, nullptr);
    DeInit();
}

void HomingProjectile::DeInit() {
    ShowTrail(false);
    // Disarmed before the return, so the pooled copy does not come out with a live collider.
    Arm(false);
    // With these cleared, FixedUpdate has nothing to steer and a late pool event finds no target
    // to drop.
    homingToFirstPos = homingToTarget = haveTarget = havePosition = isSimple = false;
    currentTarget.reset();
    currentOwner.reset();
    ReturnSelf();
}

// ---------------------------------------------------------------- area

void EffectAreaProjectile::OnCollisionEnter(const engine::Collision& collision) {
    // Stored before onHit, which uses the impulse to orient the area.
    lastImpulse = collision.impulse;
    if (HitWhatWasTouched(collision)) onHit();
}

void EffectAreaProjectile::onHit() {
    Explode(ExplosionDamage, ExplosionRange, nullptr);
    auto* pools = PoolManager::Registered();
    if (pools && AreaEffectPrefab) {
        const Vector3 at = transform()->position();
        // A zero impulse gives no usable up direction, so the world's up replaces it.
        const Vector3 up = Vec3::SqrMagnitude(lastImpulse) > 0 ? lastImpulse : Vec3::up;
        if (engine::GameObject* area = pools->GetFromPool(*AreaEffectPrefab)) {
            area->transform()->SetPositionAndRotation(at, engine::Quat::LookRotation(Vec3::zero - at, up));
            effectArea = area;
            effectAreaScript = area->GetComponent<EffectArea>();
            // The owner is passed on here, before DeInit clears it.
            if (auto* script = effectAreaScript.get()) script->Activate(currentOwner.get());
        }
    }
    DeInit();
}

void EffectAreaProjectile::DeInit() {
    ShowTrail(false);
    currentOwner.reset();
    if (engine::GameObject* area = effectArea.get())
        if (auto* pools = PoolManager::Registered()) {
            const float duration = effectAreaScript ? effectAreaScript->EffectDuration : 0;
            // The area outlives the projectile: with a delay of 2 and an effect of 5 seconds it
            // returns after 7. Without a script the delay alone counts.
            pools->ReturnToPoolWithDelay(area, ReturnToPoolDelay + duration);
        }
    // Forgotten once its return is scheduled, so a later DeInit of this pooled copy cannot return
    // the same area again.
    effectArea.reset();
    effectAreaScript.reset();
    ReturnSelf();
}

}  // namespace Weapons
}  // namespace Game
