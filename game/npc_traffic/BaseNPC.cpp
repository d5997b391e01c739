/*
 * Gives a pooled character body one pooled brain at a time and keeps the two in step. Init puts on
 * the quiet controller, OnAlarm swaps it for the combat one, and DeInit takes the current one off.
 * Swaps go through ChangeController, which returns the old controller to its pool before fetching
 * the next. The animator callbacks look at the current controller to decide who moves the body,
 * and a job run from FixedUpdate returns bodies outside the active sectors to the pool.
 */
#include "game/npc_traffic/BaseNPC.h"

#include "engine/animation/Animator.h"
#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TalkingObject.h"

namespace Game {
namespace Enemy {

// ---------------------------------------------------------------- BaseNPC

void BaseNPC::Awake() {
    slowUpdateProc.emplace([this] { CheckSector(); }, 1.0f);
    if (!StatusNpc) StatusNpc = GetComponent<BaseStatusNPC>();
    if (!NPCRigidbody) NPCRigidbody = GetComponent<engine::Rigidbody>();
    if (!NPCPhrases) NPCPhrases = GetComponent<TalkingObject>();
}

void BaseNPC::FixedUpdate() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void BaseNPC::CheckSector() {
    // A freshly taken body is never culled within its first second.
    if (toCheckSectorTimer > 0) {
        // Init sets the timer to 1, and the call that uses it up still returns, so the sector is
        // tested on a later call at the earliest.
        toCheckSectorTimer -= slowUpdateProc->DeltaTime();
        return;
    }
    // A scene without a sector grid culls nothing. Asked without the throwing accessor: an
    // exception records a stack trace, which cost more than the whole body's step.
    SectorManager* sectors = SectorManager::Registered();
    if (!sectors || sectors->IsInActiveSector(transform()->position())) return;
    if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(gameObject());
}

void BaseNPC::TryTalk(TalkingObject::PhraseType type) {
    if (auto* phrases = NPCPhrases.get()) phrases->TalkPhraseOfType(type);
}

void BaseNPC::Init() {
    ChangeController(QuietControllerType);
    toCheckSectorTimer = 1;
}

void BaseNPC::DeInit() { DeInitCurrentController(); }

void BaseNPC::ChangeController(NPCControllerType type) {
    BaseControllerNPC* ignored = nullptr;
    ChangeController(type, ignored);
}

// Asking for the type already running skips the swap and hands back the same controller, so its
// state survives.
void BaseNPC::ChangeController(NPCControllerType type, BaseControllerNPC*& controller) {
    if (type != currentControllerType) {
        // The old brain goes first, so the body never holds two. While the new one runs its Init
        // the type still reads None, since it is set last.
        DeInitCurrentController();
        const NPCControllerLink* link = nullptr;
        // The first link of the type wins; later duplicates are ignored.
        for (const NPCControllerLink& l : Controllers)
            if (l.ControllerType == type) {
                link = &l;
                break;
            }
        if (!link || !link->Controller)
            throw engine::Exception("Controller type '" + engine::ToString(type) + "' for NPC '" + gameObject()->name() +
                                    "' not assigned!");
        InitController(*link->Controller);
        currentControllerType = type;
    }
    controller = currentNpcController.get();
}

void BaseNPC::DeInitCurrentController() {
    BaseControllerNPC* current = currentNpcController.get();
    // With no controller to take off, the type is still set to None, so a later request for the
    // same type is not mistaken for one already met.
    if (!current) {
        currentNpcController.reset();
        currentControllerType = NPCControllerType::None;
        return;
    }
    // DeInit must come before the return, while the brain still knows its body:
    // BaseControllerNPC::DeInit drops that link.
    current->DeInit();
    if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(current->gameObject());
    currentNpcController.reset();
    currentControllerType = NPCControllerType::None;
}

void BaseNPC::InitController(const engine::Template& prefab) {
    auto* pools = PoolManager::Instance();
    auto* controller = pools->GetFromPool<BaseControllerNPC>(prefab, transform()->position(), transform()->rotation());
    // Stored and parented before Init, so code that Init calls already finds this controller
    // through CurrentController and under the body.
    currentNpcController = controller;
    if (!controller) return;
    controller->transform()->SetParent(transform(), true);
    controller->Init(this);
}

void BaseNPC::OnAlarm(Damage::HitEntity* disturber) {
    if (!disturber) return;
    auto* status = StatusNpc.get();
    const Factions::Faction own = status ? status->Faction : Factions::Faction::NoneFaction;
    // Only Friendly stops the alarm, so a neutral disturber raises it too. A body without a status
    // asks as NoneFaction.
    if (Factions::FactionsManager::Instance()->GetRelations(disturber->Faction, own) == Factions::Relations::Friendly) return;
    BaseControllerNPC* controller = nullptr;
    ChangeController(NPCControllerType::Smart, controller);
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
        smart->AddPersonalTarget(disturber);
        smart->InitBackToDummyLogic();
    }
}

void BaseNPC::OnAnimatorMove() {
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(currentNpcController.get()))
        if (auto* animation = smart->AnimationController.get(); animation && animation->controlledAnimator) {
            animation->OnAnimatorMove();
            return;
        }
    engine::Animator* animator = NPCAnimator.get();
    engine::Rigidbody* body = NPCRigidbody.get();
    const float dt = engine::Time::deltaTime();
    // A zero step, as while time is stopped, would divide by zero below.
    if (!animator || !body || dt <= 0) return;
    const engine::Vector3 delta = animator->deltaPosition();
    const engine::Vector3 v = body->velocity();
    // Turns the frame's root motion into a speed: 0.05 units over 0.02 s gives 2.5 units per
    // second. The vertical speed is kept, so a fall goes on under the animation.
    body->SetVelocity({delta.x / dt, v.y, delta.z / dt});
    if (animator->deltaRotation() != engine::Quat::Identity()) transform()->SetRotation(animator->rootRotation());
}

void BaseNPC::OnAnimatorIK(int layerIndex) {
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(currentNpcController.get()))
        if (auto* animation = smart->AnimationController.get(); animation && animation->controlledAnimator)
            animation->OnAnimatorIK(layerIndex);
}

// ---------------------------------------------------------------- HumanoidNPC

void HumanoidNPC::Smash() {
    // An animation event that arrives under another kind of controller, or under none, does
    // nothing.
    auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController());
    if (!smart) return;
    if (auto* animation = smart->AnimationController.get()) animation->Smash(StatusNpc.get(), {gameObject()});
}

// ---------------------------------------------------------------- BaseControllerNPC

void BaseControllerNPC::Init(BaseNPC* controlledNPC) {
    CurrentControlledNpc = controlledNPC;
    IsInited = true;
    // If the brain brings no animator controller, the NPC's animator keeps the one it already
    // plays.
    auto* source = AnimatorWithController.get();
    auto* target = controlledNPC ? controlledNPC->NPCAnimator.get() : nullptr;
    if (source && target && source->runtimeAnimatorController())
        target->SetRuntimeAnimatorController(source->runtimeAnimatorController());
}

void BaseControllerNPC::DeInit() {
    CurrentControlledNpc.reset();
    IsInited = false;
}

// ---------------------------------------------------------------- ForceGetOutReset

void ForceGetOutReset::OnStateMachineEnter(engine::Animator&, int) { reseted = false; }

void ForceGetOutReset::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    // After one write the flag blocks more until OnStateMachineEnter clears it, so a "ForceGet"
    // set true again meanwhile is left alone.
    if (reseted || state.normalizedTime <= 0.9f) return;
    animator.SetBool("ForceGet", false);
    reseted = true;
}

}  // namespace Enemy
}  // namespace Game
