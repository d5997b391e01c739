/*
 * Runs the knocked-down life of a humanoid: Init binds a ragdoll to a body, LateUpdate blends its
 * resting pose into a get-up clip, and DeInitRagdoll gives control back to the body. CurrentState
 * decides what a call may do: it goes from Ragdolled to BlendToAnim to Animated, and a fresh knock
 * during Animated returns it to Ragdolled. Physics moves the bones while Ragdolled and the
 * animator does so afterwards, so the two are switched together. The link to the body, mainObject,
 * is the other gate: once it is dropped, the calls that act on the ragdoll do nothing until the
 * next Init.
 */
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/core/Layers.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "game/core/PoolManager.h"

namespace Game {
namespace Ragdolls {

using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;

void RagdollWakeUper::Awake() {
}

// The answer comes from the body's owner component, so it is false once that component is gone.
bool RagdollWakeUper::IsPlayer() const {
    RagdollOwner* body = Owner();
    return body && body->KeepsOwnRagdoll();
}

engine::Transform* RagdollWakeUper::Bone(HumanBodyBones bone) const {
    auto* a = anim.get();
    return a ? a->GetBoneTransform(bone) : nullptr;
}

void RagdollWakeUper::Init(engine::GameObject* body, float maxHp, float currentHp, Damage::Defence* defence,
                           Factions::Faction faction) {
    deIniting = false;
    // Taken over again while in use: a get-up under way ends here.
    StopAllCoroutines();
    anim = GetComponentInParent<engine::Animator>();
    if (auto* a = anim.get()) {
        a->SetRuntimeAnimatorController(WakeUpAnimController);
        a->Rebind();
        // The animator stays off while physics moves the bones; SetRagdollWakeUpStatus turns it on
        // for the get-up.
        a->SetEnabled(false);
        rootTransform = a->transform();
    } else {
        rootTransform = transform()->root();
    }
    mainObject = body;
    mainHitEntity = body ? body->GetComponent<Damage::HitEntity>() : nullptr;
    owner = body ? body->GetComponent<RagdollOwner>() : nullptr;
    // The owner is a plain interface pointer that cannot tell when its object dies, so the same
    // object is also held as a tracked component, and Owner() checks that handle first. An owner
    // that is not a component could not be tracked and is dropped.
    ownerLife = dynamic_cast<engine::Component*>(owner);
    if (!ownerLife) owner = nullptr;
    if (RagdollOwner* o = Owner()) ragDollDestroyTime = o->RagdollCorpseTime();
    CurrentState = RagdollState::Ragdolled;
    rdEndTime = -100;

    engine::GameObject* root = rootTransform ? rootTransform->gameObject() : gameObject();
    rdStatus = root->GetComponent<RagdollStatus>();
    if (auto* status = rdStatus.get()) {
        status->wakeUper = this;
        status->Init(maxHp, currentHp, defence, root, faction);
        status->CheckWakeUpAbility();
    }
    knockdownTime = engine::Time::time();

    bodyParts.clear();
    // A depth-first walk with an explicit stack. Children are pushed in reverse so that they come
    // off in their own order, and a parent is always listed before its children, which LateUpdate
    // relies on when it writes rotations.
    std::vector<engine::Transform*> walk{rootTransform.get()};
    while (!walk.empty()) {
        engine::Transform* t = walk.back();
        walk.pop_back();
        if (!t) continue;
        // The tag excludes only this one transform from the blend; its children are still walked.
        if (!t->gameObject()->CompareTag("Untweakable")) bodyParts.push_back({t, t->position(), t->rotation()});
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) walk.push_back(*it);
    }
}

void RagdollWakeUper::SetRagdollWakeUpStatus(bool wakeUp) {
    if (!mainObject) return;
    engine::GameObject* root = rootTransform ? rootTransform->gameObject() : nullptr;
    if (!wakeUp) {
        // Only a ragdoll that has finished blending can be knocked down again; during BlendToAnim
        // the request is ignored.
        if (CurrentState != RagdollState::Animated) return;
        // Cancels the pending FinishAfter, which would otherwise hand control to the body while
        // the ragdoll is lying down again.
        StopAllCoroutines();
        if (root) engine::SetBodiesSimulated(*root, true);
        if (auto* status = rdStatus.get()) status->CheckWakeUpAbility();
        if (auto* a = anim.get()) a->SetEnabled(false);
        CurrentState = RagdollState::Ragdolled;
        return;
    }
    if (CurrentState != RagdollState::Ragdolled) return;
    rdEndTime = engine::Time::time();
    // The bones follow the get-up animation from here on.
    if (root) engine::SetBodiesSimulated(*root, false);
    if (auto* a = anim.get()) a->SetEnabled(true);
    CurrentState = RagdollState::BlendToAnim;
    // The resting pose is saved before the animator overwrites it; LateUpdate blends away from
    // this snapshot.
    for (BodyPart& part : bodyParts)
        if (engine::Transform* t = part.Transform.get()) {
            part.StoredPosition = t->position();
            part.StoredRotation = t->rotation();
        }
    // The feet: the toes, or the feet of a rig without toe bones.
    engine::Transform* toeL = Bone(HumanBodyBones::LeftToes);
    engine::Transform* toeR = Bone(HumanBodyBones::RightToes);
    if (!toeL || !toeR) {
        toeL = Bone(HumanBodyBones::LeftFoot);
        toeR = Bone(HumanBodyBones::RightFoot);
    }
    if (toeL && toeR) rdFeetPosition = (toeL->position() + toeR->position()) * 0.5f;
    if (auto* head = Bone(HumanBodyBones::Head)) rdHeadPosition = head->position();
    engine::Transform* hips = Bone(HumanBodyBones::Hips);
    if (hips) rdHipPosition = hips->position();
    auto* a = anim.get();
    // Hips whose forward axis is level or points down mean the ragdoll lies on its chest. Without
    // a hips bone the chest clip is used too.
    if (!hips || hips->forward().y <= 0) {
        if (a) a->SetBool("GetUpFromChest", true);
        currentReplaceTime = WakeUpFromChestAnimLength;
    } else {
        if (a) a->SetBool("GetUpFromBack", true);
        currentReplaceTime = WakeUpFromBackAnimationLength;
    }
    knockdownTime = engine::Time::time();
}

void RagdollWakeUper::TryWakeup() {
    if (!IsPlayer() || !mainObject) return;
    // The wait must be longer than PlayerStuckTime, counted from Init or from the last start of a
    // get-up, whichever came later.
    if (engine::Time::time() - knockdownTime <= PlayerStuckTime) return;
    const Vector3 at = transform()->position();
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, StuckPushRadius, engine::LayerMask(1u << Layers::BigDynamic()))) {
        engine::Rigidbody* rb = c->attachedRigidbody();
        // A collider with no attached body of its own gets one more chance through its direct
        // parent; higher ancestors are not searched.
        if (!rb && c->transform()->parent()) rb = c->transform()->parent()->gameObject()->GetComponent<engine::Rigidbody>();
        if (rb) rb->AddExplosionForce(StuckPushForce, at, StuckPushRadius);
    }
    if (auto* status = rdStatus.get()) status->OnHit(Damage::DamageType::Instant, nullptr, StuckDamage, at, Vec3::zero, 0);
}

void RagdollWakeUper::OnHealthChange(float amount) {
    if (!mainObject) return;
    // The owner gets the change first, and if it reports it handled, the ragdoll's state stays as
    // it is. Otherwise a ragdoll in the Animated state falls down again.
    if (RagdollOwner* body = Owner(); body && body->TakeRagdollDamage(amount)) return;
    SetRagdollWakeUpStatus(false);
}

void RagdollWakeUper::Drowning(float waterDepth) {
    if (!mainObject || IsPlayer()) return;
    SetRagdollWakeUpStatus(false);
    engine::Transform* hips = Bone(HumanBodyBones::Hips);
    if (!hips) return;
    auto* floating = hips->gameObject()->GetComponent<RagdollDrowning>();
    if (!floating) floating = hips->gameObject()->AddComponent<RagdollDrowning>();
    drowning = floating;
    // The hips are stopped first, so the floating starts without the speed of the fall.
    if (auto* rb = hips->gameObject()->GetComponent<engine::Rigidbody>()) {
        rb->SetVelocity(Vec3::zero);
        rb->SetAngularVelocity(Vec3::zero);
    }
    floating->Init(hips, waterDepth);
}

// The floating component sits on the ragdoll's hips, not on this object, so it has to be removed
// here or it would outlast this use.
void RagdollWakeUper::OnDisable() {
    if (auto* floating = drowning.get()) engine::Destroy(floating);
    drowning.reset();
}

void RagdollWakeUper::ReAnchor() {
    engine::Transform* root = rootTransform.get();
    engine::Transform* hips = Bone(HumanBodyBones::Hips);
    if (!root || !hips) return;
    // Moves the root by the gap between the stored and the animated hips, so the animation plays
    // where the ragdoll lay. With the root at x 4, stored hips at 5 and animated hips at 4.3, the
    // root goes to 4.7.
    Vector3 target = root->position() + (rdHipPosition - hips->position());
    // The highest ground under the target that is not the ragdoll itself; without any the root
    // keeps its height.
    const Vector3 from = target + Vector3(0, 0.2f, 0);
    // Stands for "no ground found"; the root's height is replaced only by a hit above it.
    float best = -1000;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, Vec3::down, GroundRayReach, engine::LayerMask(RayLayerMask))) {
        if (hit.collider && hit.collider->transform()->IsChildOf(root)) continue;
        best = std::max(best, hit.point.y);
    }
    target.y = best > -1000 ? best : root->position().y;
    root->SetPosition(target);
    engine::Transform* head = Bone(HumanBodyBones::Head);
    engine::Transform* footL = Bone(HumanBodyBones::LeftFoot);
    engine::Transform* footR = Bone(HumanBodyBones::RightFoot);
    if (head && footL && footR) {
        // The line from the middle of the feet to the head gives the direction the body lies in,
        // and the root is turned by the rotation that takes the animated line to the stored one.
        const Vector3 animated = head->position() - (footL->position() + footR->position()) * 0.5f;
        const Vector3 stored = rdHeadPosition - rdFeetPosition;
        root->SetRotation(root->rotation() * Quat::FromToRotation(animated, stored));
    }
}

// Works late in the frame because the animator has to write its pose first; the blend reads that
// pose and then overrides it.
void RagdollWakeUper::LateUpdate() {
    if (CurrentState != RagdollState::BlendToAnim || !mainObject) return;
    const float now = engine::Time::time();
    if (now - rdEndTime <= ReAnchorTime) ReAnchor();
    // Weight of the stored pose. With a BlendTime of 0.5 it is 1 up to 0.05 s after the get-up
    // began, 0.5 at 0.3 s and 0 from 0.55 s on.
    const float w = std::clamp(1 - (now - rdEndTime - ReAnchorTime) / BlendTime, 0.0f, 1.0f);
    engine::Transform* root = rootTransform.get();
    engine::Transform* hips = Bone(HumanBodyBones::Hips);
    // Targets from the animated pose first, then written parents first.
    std::vector<std::pair<Vector3, Quaternion>> targets;
    targets.reserve(bodyParts.size());
    for (const BodyPart& part : bodyParts) {
        engine::Transform* t = part.Transform.get();
        if (!t) {
            // A placeholder for a destroyed bone keeps the targets at the same indices as
            // bodyParts.
            targets.emplace_back();
            continue;
        }
        targets.emplace_back(Vec3::Lerp(t->position(), part.StoredPosition, w), Quat::Slerp(t->rotation(), part.StoredRotation, w));
    }
    for (std::size_t i = 0; i < bodyParts.size(); ++i) {
        engine::Transform* t = bodyParts[i].Transform.get();
        // The root is placed by ReAnchor, so blending it as well would undo that.
        if (!t || t == root) continue;
        // Only the hips take a blended position. The other bones get rotations alone, which keeps
        // their distances to their parents as the animation sets them.
        if (t == hips) t->SetPosition(targets[i].first);
        t->SetRotation(targets[i].second);
    }
    // What follows runs once, in the frame where the stored pose has lost all its weight.
    if (w > 0) return;
    if (root) {
        const Vector3 e = Quat::EulerAngles(root->rotation());
        // Pitch and roll left over from lying down are removed so that the body takes over
        // upright, facing the same way.
        root->SetRotation(Quat::Euler(0, e.y, 0));
    }
    if (auto* a = anim.get()) {
        a->SetBool("GetUpFromChest", false);
        a->SetBool("GetUpFromBack", false);
    }
    CurrentState = RagdollState::Animated;
    StartCoroutine(FinishAfter(currentReplaceTime));
}

engine::Coroutine RagdollWakeUper::FinishAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // The second argument has no effect here, since the death event is raised only when the first
    // one is true.
    DeInitRagdoll(false, true);
}

void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent) {
    engine::GameObject* body = mainObject.get();
    if (!body || deIniting) return;
    // Raising the death event below can lead back into this method while mainObject is still set;
    // this flag makes the nested call return at once.
    deIniting = true;
    // The calls below may destroy this component, so a tracked handle is tested before its members
    // are touched again.
    engine::Ptr<RagdollWakeUper> self(this);
    engine::Transform* root = rootTransform.get();
    engine::GameObject* ragdoll = root ? root->gameObject() : nullptr;
    engine::Transform* hips = Bone(HumanBodyBones::Hips);
    PoolManager* pools = PoolManager::Registered();

    // 1. The body where the ragdoll lies.
    if (root) {
        // A dead body goes to the hips, where the corpse actually is; a living one goes to the
        // root, which ReAnchor has set on the ground.
        const Vector3 at = mainObjectDead && hips ? hips->position() : root->position();
        body->transform()->SetPositionAndRotation(at, root->rotation());
    }
    if (auto* a = anim.get()) {
        a->SetRuntimeAnimatorController(nullptr);
        a->SetEnabled(false);
    }
    RagdollStatus* status = rdStatus.get();
    const float ragdollHealth = status ? status->Health.Current : 0;
    if (status) status->DeInit();
    Damage::HitEntity* entity = mainHitEntity.get();
    RagdollOwner* bodyOwner = Owner();

    if (mainObjectDead) {
        // 2. A death: the body finishes it (once: it may be this call's own caller).
        if (callOnDieEvent && entity) entity->OnDieEventCaller();
        // The owner is asked first to clear the corpse after the delay, and the pool does so only
        // if it declines. With a time of 0 or less nothing is scheduled and the corpse stays.
        if (ragDollDestroyTime > 0 && !(bodyOwner && bodyOwner->ClearCorpseAfter(ragDollDestroyTime)) && pools && ragdoll &&
            pools->IsInUse(ragdoll))
            pools->ReturnToPoolWithDelay(ragdoll, ragDollDestroyTime);
    } else {
        // 3. Up again: the ragdoll's health is the body's.
        if (entity) entity->Health.Set(ragdollHealth);
        // An owner that handles the wake-up itself keeps the ragdoll; otherwise it goes back to
        // its pool at once.
        if (!(bodyOwner && bodyOwner->WakeUpFromRagdoll()) && pools && ragdoll && pools->IsInUse(ragdoll))
            pools->ReturnToPool(ragdoll);
        body->SetActive(true);
    }
    if (!self) return;
    // 4. The link dropped, the corpse marked, back to the pool.
    mainObject.reset();
    mainHitEntity.reset();
    ownerLife.reset();
    owner = nullptr;
    if (hips && ragdoll) SetupRagdollMark(hips->gameObject(), ragdoll);
    CurrentState = RagdollState::Ragdolled;
    deIniting = false;
    // This object is pooled separately from the ragdoll, so it is returned on its own, or just
    // switched off when it did not come from a pool.
    if (pools && pools->IsInUse(gameObject()))
        pools->ReturnToPool(gameObject());
    else
        gameObject()->SetActive(false);
}

void RagdollWakeUper::SetupRagdollMark(engine::GameObject* objectForAttaching, engine::GameObject* poolTrigger) {
    if (!objectForAttaching || objectForAttaching->GetComponent<RagdollMark>()) return;
    auto* mark = objectForAttaching->AddComponent<RagdollMark>();
    PoolManager* pools = PoolManager::Registered();
    if (pools && poolTrigger && pools->IsInUse(poolTrigger)) {
        engine::Ptr<RagdollMark> handle(mark);
        // Removes the mark just before the pool takes the ragdoll back, so its next use does not
        // start out marked. The handle covers a mark that is already gone by then.
        pools->AddBeforeReturnEvent(poolTrigger, PoolManager::PoolEvent([handle](engine::GameObject*) {
                                        if (auto* m = handle.get()) engine::Destroy(m);
                                    }));
    }
}

}  // namespace Ragdolls
}  // namespace Game
