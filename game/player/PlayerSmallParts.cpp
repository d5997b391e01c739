/*
 * Poses the aiming left hand, holds a cape's cloth off for a few frames after enabling, and plays
 * or stops particle lists on events. The particle base class stops its effects and then calls a
 * subscription hook at start, and undoes both on destroy. The flight effect fills in those hooks
 * with the default body's events and remembers that body, so that unsubscribing reaches the same
 * object.
 */
#include "game/player/PlayerSmallParts.h"

#include "game/core/GameManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace Game {
namespace Players {

// ---------------------------------------------------------------- left-hand aim pose

void ShootinIKHandler::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
    if (!animationController) animationController = GetComponent<AnimationController>();
}

void ShootinIKHandler::OnAnimatorIK(int) {
    engine::Animator* animator = anim.get();
    const AnimationController* controller = animationController.get();
    if (!DoIKAnimation || !animator || !controller || !controller->IsAming()) return;
    // Hand target and elbow hint are applied independently, so a grip without a hint still places
    // the hand.
    if (const engine::Transform* target = leftIKHandTarget.get()) {
        animator->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, ikWeightHand);
        animator->SetIKRotationWeight(engine::AvatarIKGoal::LeftHand, ikWeightHand);
        animator->SetIKPosition(engine::AvatarIKGoal::LeftHand, target->position());
        animator->SetIKRotation(engine::AvatarIKGoal::LeftHand, target->rotation());
    }
    if (const engine::Transform* hint = leftIKHandHint.get()) {
        animator->SetIKHintPositionWeight(engine::AvatarIKHint::LeftElbow, ikWeightElbow);
        animator->SetIKHintPosition(engine::AvatarIKHint::LeftElbow, hint->position());
    }
}

// ---------------------------------------------------------------- cape

void CloakResetter::FindCloth() {
    if (!cloak) cloak = GetComponent<engine::Cloth>();
}

void CloakResetter::Start() { FindCloth(); }

void CloakResetter::OnEnable() {
    // Looked up here as well as in Start, because the first enable comes before Start and the
    // cloth must already be off by then.
    FindCloth();
    if (auto* cloth = cloak.get()) cloth->SetEnabled(false);
    reseted = false;
    framesToWait = Frames;
}

void CloakResetter::Update() {
    if (reseted) return;
    // With Frames at 1, the first Update lowers the count to 0 and returns, and the second turns
    // the cloth on; with 0 the first Update does it.
    if (framesToWait > 0) {
        --framesToWait;
        return;
    }
    if (auto* cloth = cloak.get()) cloth->SetEnabled(true);
    reseted = true;
    if (DebugLog) engine::Debug::Log("Cloak reseted");
}

// ---------------------------------------------------------------- event-switched particles

void TriggerableVFX::StartVFX() {
    for (auto& p : ParticleSystems)
        if (auto* ps = p.get()) ps->Play();
    if (ShowDebug && GameManager::ShowDebugs) engine::Debug::Log("We are starting..");
}

void TriggerableVFX::StopVFX() {
    for (auto& p : ParticleSystems)
        if (auto* ps = p.get()) ps->Stop();
    if (ShowDebug && GameManager::ShowDebugs) engine::Debug::Log("Stop this shit!");
}

void TriggerableVFX::Start() {
    StopVFX();
    SetTriggerEvent();
}

void TriggerableVFX::OnDestroy() {
    StopVFX();
    UnsetTriggerEvent();
}

void VFXTriggerableOnFly::Start() {
    const PlayerManager* players = PlayerManager::Instance();
    const Player* own = players ? players->DefaulPlayer.get() : nullptr;
    const AnimationController* locomotion = own ? own->animController.get() : nullptr;
    // A flight already under way sent its start event before this object subscribed, so the
    // current state is read once here.
    if (locomotion && locomotion->IsSuperFlying) StartVFX();
    SetTriggerEvent();
}

void VFXTriggerableOnFly::SetTriggerEvent() {
    const PlayerManager* players = PlayerManager::Instance();
    Player* own = players ? players->DefaulPlayer.get() : nullptr;
    AnimationController* locomotion = own ? own->animController.get() : nullptr;
    if (!locomotion) return;
    // Set only once both the body and its locomotion are found; left null, it makes
    // UnsetTriggerEvent do nothing.
    subscribed = own;
    locomotion->StartSuperFlyEvent.Add(static_cast<TriggerableVFX*>(this), &TriggerableVFX::StartVFX);
    locomotion->StopSuperFlyEvent.Add(static_cast<TriggerableVFX*>(this), &TriggerableVFX::StopVFX);
    own->PlayerDisableEvent.Add(static_cast<TriggerableVFX*>(this), &TriggerableVFX::StopVFX);
    // Enabling also stops the effect, which then stays off until the next StartSuperFlyEvent.
    own->PlayerEnableEvent.Add(static_cast<TriggerableVFX*>(this), &TriggerableVFX::StopVFX);
}

void VFXTriggerableOnFly::UnsetTriggerEvent() {
    Player* own = subscribed.get();
    // Cleared first, so a second call finds no body and removes nothing twice.
    subscribed.reset();
    if (!own) return;
    // The same base pointer and method pairs as in SetTriggerEvent, so each Remove names what was
    // added.
    auto* self = static_cast<TriggerableVFX*>(this);
    if (AnimationController* locomotion = own->animController.get()) {
        locomotion->StartSuperFlyEvent.Remove(self, &TriggerableVFX::StartVFX);
        locomotion->StopSuperFlyEvent.Remove(self, &TriggerableVFX::StopVFX);
    }
    own->PlayerDisableEvent.Remove(self, &TriggerableVFX::StopVFX);
    own->PlayerEnableEvent.Remove(self, &TriggerableVFX::StopVFX);
}

}  // namespace Players
}  // namespace Game
