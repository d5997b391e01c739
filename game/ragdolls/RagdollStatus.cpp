/*
 * Carries a body's health, hits and death while it lies as a ragdoll. Init puts damage receivers
 * on the chosen bones; they scale their hits and pass them to the status, which reports health
 * changes to the wake-up and death to the original body. A coroutine polls the bones' speed to
 * decide when the ragdoll may get up, and DeInit takes the receivers, sensors and registration
 * away again. RagdollDrowning separately floats a ragdoll's hips at the water's height while the
 * player can see it.
 */
#include "game/ragdolls/RagdollStatus.h"
#include "game/core/Layers.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/core/EntityRegistry.h"
#include "game/player/PlayerManager.h"
#include "game/ragdolls/RagdollWakeUper.h"

namespace Game {
namespace Ragdolls {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- RagdollStatus

Damage::HitEntity* RagdollStatus::Origin() const {
    auto* w = wakeUper.get();
    return w ? w->OriginHitEntity() : nullptr;
}

// The wake-up has to be linked before this call, because both the shared defence and the stillness
// limit are looked up through it. Without it the defence is copied and the lower limit applies.
void RagdollStatus::Init(float maxHp, float currentHp, Damage::Defence* defence, engine::GameObject* root,
                         Factions::Faction faction) {
    mainRootObject = root;
    EntityRegistry().RegisterLivingRagdoll(this);
    Health.Max = maxHp;
    Health.Current = currentHp;
    // The body's own defence object, shared: upgrades and buffs bought while it lies count at once.
    // A defence of no body we know is copied.
    DefenceOwner.reset();
    if (Damage::HitEntity* body = Origin(); body && defence == &body->Defence)
        DefenceOwner = body;
    else if (defence)
        Defence = *defence;
    Dead = false;
    Faction = faction;
    if (auto* sensor = GetComponentInChildren<Sensors::CharacterWaterSensor>(true)) sensor->Init(this);
    auto* w = wakeUper.get();
    // The player's ragdoll counts as still at speeds up to 0.3, others only up to 0.1, so slight
    // jitter holds the player down less.
    canNotWakeUpSpeed = w && w->IsPlayer() ? 0.3f : 0.1f;
    rigidbodies.clear();
    for (auto* rb : (root ? root : gameObject())->GetComponentsInChildren<engine::Rigidbody>(true)) rigidbodies.emplace_back(rb);
    // Initialised again while in use (a knock-down during the get-up): the old sensors go first.
    ReleaseSensors();
    damageRecievers.clear();
    PoolManager* pools = PoolManager::Registered();
    for (const auto& handle : rigidbodies) {
        engine::Rigidbody* rb = handle.get();
        const std::string& name = rb->gameObject()->name();
        // A bone outside the list gets no receiver, but it stays in rigidbodies and is still moved
        // by ApplyForce.
        if (std::find(std::begin(SourcedBonesNames), std::end(SourcedBonesNames), name) == std::end(SourcedBonesNames)) continue;
        // A receiver left by an earlier Init is reused, so repeated initialisation does not stack
        // them on a bone.
        auto* r = rb->gameObject()->GetComponent<RagdollDamageReciever>();
        if (!r) r = rb->gameObject()->AddComponent<RagdollDamageReciever>();
        damageRecievers.emplace_back(r);
        r->RdStatus = this;
        r->Faction = faction;
        r->SetNpcShootVectorOffset(Vec3::zero);
        r->rootParent = mainRootObject;
        r->rigidBody = rb;
        // A hit of 10 on the head costs 50 before defence, on another bone 10.
        r->DamageMultiplier = name == "head" ? 5.0f : 1.0f;
        // The sensor is optional: without a source or a pool manager the bone keeps its receiver
        // alone.
        if (BoneSource && pools) {
            if (auto* sensor = pools->GetFromPool(*BoneSource)) {
                sensor->transform()->SetParent(rb->transform(), false);
                sensor->transform()->SetLocalPosition(Vec3::zero);
                sensor->transform()->SetLocalRotation(engine::Quat::Identity());
                r->RecieverSensor = sensor;
                sensors.emplace_back(sensor);
            }
        }
    }
}

void RagdollStatus::DeInit() {
    // The check must not outlive the receivers: with an empty list it would find nothing moving
    // and report the ragdoll ready to wake.
    StopWakeUpCheck();
    for (const auto& r : damageRecievers)
        if (auto* receiver = r.get()) engine::Destroy(receiver);
    damageRecievers.clear();
    ReleaseSensors();
    DefenceOwner.reset();
    EntityRegistry().UnregisterRagdoll(this);
}

void RagdollStatus::ReleaseSensors() {
    PoolManager* pools = PoolManager::Registered();
    for (const auto& s : sensors)
        if (auto* sensor = s.get()) {
            // Only a sensor the pool still counts as in use goes back to it; another one is
            // destroyed, so nothing is returned twice.
            if (pools && pools->IsInUse(sensor))
                pools->ReturnToPool(sensor);
            else
                engine::Destroy(sensor);
        }
    sensors.clear();
}

// Covers a ragdoll destroyed without a DeInit before it.
void RagdollStatus::OnDestroy() { EntityRegistry().UnregisterRagdoll(this); }

void RagdollStatus::CheckWakeUpAbility() {
    // The running check is replaced, so at most one polls at a time and its first one-second wait
    // starts over.
    StopWakeUpCheck();
    if (!gameObject()->activeInHierarchy()) return;
    checkHandle = StartCoroutine(WakeUpCheck());
}

void RagdollStatus::StopWakeUpCheck() {
    if (checkHandle.valid()) StopCoroutine(checkHandle);
    checkHandle = {};
}

// Polls once a second after an initial second. One receiver above the limit is enough to fail a
// poll, and each failed poll calls TryWakeup; the first still poll reports the wake-up status and
// ends the coroutine.
engine::Coroutine RagdollStatus::WakeUpCheck() {
    co_await engine::WaitForSeconds(1);
    while (true) {
        bool still = true;
        for (const auto& r : damageRecievers) {
            auto* receiver = r.get();
            auto* rb = receiver ? receiver->rigidBody.get() : nullptr;
            if (rb && engine::Vec3::Magnitude(rb->velocity()) > canNotWakeUpSpeed) still = false;
        }
        auto* w = wakeUper.get();
        if (still) {
            // Cleared before the wake-up is told, so a StopWakeUpCheck reached from that call
            // finds no handle and does not stop the coroutine that is still running.
            checkHandle = {};
            if (w) w->SetRagdollWakeUpStatus(true);
            co_return;
        }
        if (w) w->TryWakeup();
        co_await engine::WaitForSeconds(1);
    }
}

// Pushes the whole ragdoll, with the hit body getting half as much again. VelocityChange ignores
// mass, so light and heavy bones gain the same speed.
void RagdollStatus::ApplyForce(engine::Rigidbody* hitBody, const Vector3& force) {
    for (const auto& handle : rigidbodies)
        if (auto* rb = handle.get()) rb->AddForce(rb == hitBody ? force * 1.5f : force, engine::ForceMode::VelocityChange);
}

void RagdollStatus::OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const Vector3& hitPos,
                          const Vector3& hitVector, float defenceReduction) {
    // The wake-up is taken first: a killing hit ends the ragdoll and drops the link, and the
    // health change still has to reach the body (it ignores the call once the body is gone).
    engine::Ptr<RagdollWakeUper> w = wakeUper;
    if (Damage::HitEntity* body = Origin()) body->KilledByAbillity = KilledByAbillity;
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (auto* up = w.get()) up->OnHealthChange(damage);
}

void RagdollStatus::OnDie() {
    if (Dead) return;
    // Set before the body's Die, so a call that comes back here returns at once.
    Dead = true;
    engine::Ptr<RagdollWakeUper> w = wakeUper;
    Damage::HitEntity* body = Origin();
    if (body) {
        body->KilledByAbillity = KilledByAbillity;
        body->Die(LastHitOwner.get());
    }
    // The player's own death sequence ends its ragdoll.
    auto* up = w.get();
    if (up && !up->IsPlayer()) up->DeInitRagdoll(true, true);
}

void RagdollStatus::Drowning(float waterDepth, float) {
    // The wake-up hears the depth before OnDie, which can end the ragdoll and drop the link.
    if (auto* up = wakeUper.get()) up->Drowning(waterDepth);
    if (!Dead) {
        OnDie();
        // The bodies are stopped once, at the moment of drowning; a ragdoll already dead keeps its
        // motion.
        for (const auto& handle : rigidbodies)
            if (auto* rb = handle.get()) {
                rb->SetVelocity(Vec3::zero);
                rb->SetAngularVelocity(Vec3::zero);
            }
    }
}

// ---------------------------------------------------------------- RagdollDamageReciever

void RagdollDamageReciever::Awake() {
    HitEntity::Awake();
}

void RagdollDamageReciever::OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage,
                                  const Vector3& hitPos, const Vector3& hitVector, float defenceReduction) {
    RagdollStatus* status = RdStatus.get();
    if (!status) return;
    // The multiplier applies to health only. The push below uses the raw damage capped at 15, so a
    // head hit of 40 costs 200 before defence but pushes like a hit of 15.
    status->OnHit(damageType, owner, damage * DamageMultiplier, hitPos, hitVector, defenceReduction);
    if (auto* rb = rigidBody.get())
        status->ApplyForce(rb, Vec3::Normalized(hitVector) * std::min(damage, 15.0f) / AppliedForceReducer);
}

void RagdollDamageReciever::OnCollisionEnter(const engine::Collision& collision) {
    RagdollStatus* status = RdStatus.get();
    if (!status || collision.contactCount() == 0) return;
    // Contacts between the ragdoll's own parts do no damage.
    if (auto* root = rootParent.get(); root && collision.collider && collision.collider->transform()->IsChildOf(root->transform()))
        return;
    const int layer = collision.gameObject ? collision.gameObject->layer() : -1;
    auto* w = status->wakeUper.get();
    const bool ragdolled = !w || w->CurrentState == RagdollState::Ragdolled;
    // Terrain and static objects hurt only in the Ragdolled state, so touching the ground in
    // another state, such as getting up, costs nothing. Without a wake-up the ragdoll counts as
    // ragdolled.
    if ((layer == Layers::Terrain() || layer == Layers::SimpleStaticObject() || layer == Layers::ComplexStaticObject()) && !ragdolled) return;
    const engine::ContactPoint contact = collision.GetContact(0);
    // The size of the impact: a hard knock whose product comes out negative must hurt, not heal.
    const float impact = std::fabs(Vec3::Dot(collision.relativeVelocity, contact.normal));
    if (impact < CollisionDamageTreshold) return;
    // Goes straight to the status, past this receiver's OnHit: a knock on the head is not
    // multiplied, and no extra push is added to the collision.
    status->OnHit(Damage::DamageType::Collision, nullptr, impact, contact.point, Vec3::Normalized(contact.normal), 0);
}

// ---------------------------------------------------------------- RagdollDrowning

void RagdollDrowning::Init(engine::Transform* hipsTransform, float height) {
    hips = hipsTransform ? hipsTransform->gameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    waterHight = height;
    isInit = true;
}

void RagdollDrowning::FixedUpdate() {
    // Does nothing until Init has supplied the water height, and nothing without a Rigidbody on
    // the hips.
    if (!isInit) return;
    engine::Rigidbody* rb = hips.get();
    if (!rb) return;
    auto* players = Players::PlayerManager::Instance();
    // Without a player manager the ragdoll counts as unseen. An unseen one goes back to its pool
    // if it is in use there; otherwise it is just left unmoved by this step.
    const bool seen = players && players->OnPlayerSignline(rb->transform());
    if (!seen) {
        if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(gameObject())) pools->ReturnToPool(gameObject());
        return;
    }
    const Vector3 position = rb->transform()->position();
    // Acts like a spring towards the water height: hips 0.5 below it get 550 upwards, hips above
    // it are pulled down.
    rb->AddForce(Vector3(0, 1100 * (waterHight - position.y), 0));
    Vector3 v = rb->velocity();
    // Sideways drift is held to 0.5 on each axis, while the vertical speed is left to the spring.
    v.x = std::clamp(v.x, -0.5f, 0.5f);
    v.z = std::clamp(v.z, -0.5f, 0.5f);
    rb->SetVelocity(v);
    Vector3 w = rb->angularVelocity();
    // Drops the spin about the vertical axis and keeps the tumbling about the other two.
    rb->SetAngularVelocity({w.x, 0, w.z});
    // Only the height changes, closing a deltaTime share of the gap: a step of 0.02 s covers 2
    // percent of it, which settles the hips gently.
    rb->transform()->SetPosition(Vec3::Lerp(position, {position.x, waterHight, position.z}, engine::Time::deltaTime()));
}

}  // namespace Ragdolls
}  // namespace Game
