#pragma once
// The pooled body of every non-player character. It carries no behaviour of its own: one pooled
// controller at a time, parented under the body while it runs, is its brain, chosen by
// NPCControllerType; its damage side is its status (StatusNPC.h).

#include <optional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/npc_traffic/TalkingObject.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Enemy {

class BaseControllerNPC;
class BaseStatusNPC;
class SpecificNPCLinks;

// The body's animator moves it by root motion, through the body: a combat controller's animation
// controller takes the motion over; under a quiet controller the motion is the body's velocity on
// the ground and its turn.
class BaseNPC : public engine::Behaviour, public IInitable, public engine::AnimatorMoveHandler {
public:
    enum class NPCControllerType { None = -1, Simple = 0, Smart = 1, Pedestrian = 2, Bot = 3 };

    struct NPCControllerLink {
        NPCControllerType ControllerType = NPCControllerType::None;
        const engine::Template* Controller = nullptr;  // a template whose root holds a BaseControllerNPC
    };

    std::vector<NPCControllerLink> Controllers;
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Ptr<engine::Rigidbody> NPCRigidbody;
    engine::Ptr<engine::Animator> NPCAnimator;
    engine::Ptr<engine::GameObject> RootModel;
    engine::Ptr<SpecificNPCLinks> SpecificNpcLinks;
    engine::Ptr<BaseStatusNPC> StatusNpc;
    engine::Ptr<TalkingObject> NPCPhrases;

    BaseControllerNPC* CurrentController() const { return currentNpcController.get(); }
    NPCControllerType CurrentControllerType() const { return currentControllerType; }

    // IInitable: taken from and returned to the pool.
    void Init() override;
    void DeInit() override;
    // From the status when hit nearby: unless the disturber's faction is Friendly to the body's,
    // the combat controller, aimed at the disturber and armed to go quiet again.
    virtual void OnAlarm(Damage::HitEntity* disturber);
    // Says a phrase of the kind through NPCPhrases (nothing without one).
    void TryTalk(TalkingObject::PhraseType type);
    void ChangeController(NPCControllerType type);
    // Throws "Controller type '<type>' for NPC '<name>' not assigned!" for a type without a
    // template (the old controller is gone by then). `controller` is the current one after.
    virtual void ChangeController(NPCControllerType type, BaseControllerNPC*& controller);

    void OnAnimatorMove() override;
    void OnAnimatorIK(int layerIndex) override;

protected:
    void Awake() override;
    void FixedUpdate() override;

    void DeInitCurrentController();
    void InitController(const engine::Template& prefab);
    void CheckSector();

    NPCControllerType currentControllerType = NPCControllerType::None;
    engine::Ptr<BaseControllerNPC> currentNpcController;
    std::optional<SlowUpdateProc> slowUpdateProc;
    float toCheckSectorTimer = 0;
};

constexpr auto EnumTableOf(BaseNPC::NPCControllerType) {
    using T = BaseNPC::NPCControllerType;
    return engine::MakeEnumTable<T>("Game.Enemy.BaseNPC+NPCControllerType", {
        {"None", T::None},
        {"Simple", T::Simple},
        {"Smart", T::Smart},
        {"Pedestrian", T::Pedestrian},
        {"Bot", T::Bot},
    });
}

// Humanoid bodies add the attack's smash (an animation event).
class HumanoidNPC : public BaseNPC {
public:
    // The combat controller's smash with the status as owner and the body ignored.
    void Smash();
    ENGINE_MESSAGES(BaseNPC, {"Smash", &HumanoidNPC::Smash})
};

// The brain: a pooled component on its own object.
class BaseControllerNPC : public engine::Behaviour {
public:
    bool IsInited = false;
    // An animator whose controller the NPC's animator plays while this brain runs (may be empty).
    engine::Ptr<engine::Animator> AnimatorWithController;
    engine::Ptr<BaseNPC> CurrentControlledNpc;

    virtual void Init(BaseNPC* controlledNPC);
    virtual void DeInit();
};

// Temperament of the combat controller.
enum class ActionType { Coward = 0, Neutral = 1, Agressive = 2 };

constexpr auto EnumTableOf(ActionType) {
    return engine::MakeEnumTable<ActionType>("Game.Enemy.ActionType", {
        {"Coward", ActionType::Coward},
        {"Neutral", ActionType::Neutral},
        {"Agressive", ActionType::Agressive},
    });
}

// Per-model data the combat controllers read.
class SpecificNPCLinks : public engine::Component {
public:
    engine::Ptr<engine::GameObject> Hips, Head, LeftHand, RightHand;
    std::vector<engine::Ptr<engine::Collider>> ModelColliders;
    const engine::Template* UsingWeapons = nullptr;  // the model's weapon set
    ActionType SmartActionType = ActionType::Neutral;
    float SmartSprintTime = 2;
};

// On the exit-vehicle state: past 0.9 of the state, "ForceGet" goes false once per entry.
class ForceGetOutReset : public engine::StateMachineBehaviour {
public:
    void OnStateMachineEnter(engine::Animator& animator, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    bool reseted = false;
};

}  // namespace Enemy
}  // namespace Game
