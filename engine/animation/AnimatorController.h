#pragma once
// Animator controllers are content: parameters, layers, states and transitions, built in code
// with a small chaining builder and shared by every animator that plays them. There is no
// skeleton: a state is a named clip (a length and a loop flag) that advances a normalised time,
// moves the body by a constant root velocity and turn rate, fires events at normalised times
// and runs state behaviours. That is all the game reads of its animation.
//
//   auto c = std::make_shared<AnimatorController>("Mech");
//   c->AddFloat("Forward").AddFloat("Turn").AddTrigger("Up");
//   AnimatorLayer& base = c->AddLayer("Base Layer");
//   base.AddState("Idle", 2.0f).Loop();
//   base.AddState("Walk", 1.2f).Loop()
//       .Motion({.velocity = {0, 0, 1.5f}, .scaleZ = "Forward", .turnRate = 90, .scaleTurn = "Turn"})
//       .AddEvent(0.5f, "Footstep");
//   base.state("Idle").AddTransition("Walk").Greater("Forward", 0.1f).Duration(0.2f);
//   base.state("Walk").AddTransition("Idle").Less("Forward", 0.1f).Duration(0.2f);
//   base.AddAnyStateTransition("Down").If("Down");
//
// Names are resolved when an animator first binds the controller; an unknown state or
// parameter in a transition is logged once and that transition never fires.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Messages.h"

namespace engine {

class Animator;
class AnimatorController;
struct AnimatorStateInfo;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

// If/IfNot test bools and triggers; Greater/Less floats and ints; Equals/NotEqual ints.
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// Callbacks attached to a state (or to a whole layer). Each animator gets its own instances,
// made from the controller's factories when it binds the controller.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // The state was entered (at the start of a transition into it).
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    // Each evaluation while the state plays, after transitions.
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    // The state was left (at the end of a transition out of it).
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    // The layer's machine started: first evaluation after binding, Rebind, a controller swap or
    // re-enabling. Reaches every behaviour of the layer, so behaviours reset here.
    virtual void OnStateMachineEnter(Animator& animator, int layerIndex) {}
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

class AnimatorTransition {
public:
    AnimatorTransition& If(std::string parameter);
    AnimatorTransition& IfNot(std::string parameter);
    AnimatorTransition& Greater(std::string parameter, float threshold);
    AnimatorTransition& Less(std::string parameter, float threshold);
    AnimatorTransition& Equals(std::string parameter, int value);
    AnimatorTransition& NotEqual(std::string parameter, int value);
    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0);
    // Fires only once the source's normalised time reaches exitTime (in a looping source with
    // exitTime < 1: each time a loop passes it).
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& Duration(float seconds);
    // Normalised time at which the destination starts.
    AnimatorTransition& Offset(float normalizedTime);
    // Any-state transitions only: may restart the state that is already playing (default true).
    AnimatorTransition& CanTransitionToSelf(bool on);

    const std::string& destination() const { return destination_; }
    const std::vector<AnimatorCondition>& conditions() const { return conditions_; }
    bool hasExitTime() const { return hasExitTime_; }
    float exitTime() const { return exitTime_; }
    float duration() const { return duration_; }
    float offset() const { return offset_; }
    bool canTransitionToSelf() const { return canTransitionToSelf_; }

private:
    friend class AnimatorController;
    friend class AnimatorState;
    friend class AnimatorLayer;
    friend class Animator;
    AnimatorTransition(AnimatorController* owner, std::string destination)
        : owner_(owner), destination_(std::move(destination)) {}

    AnimatorController* owner_;
    std::string destination_;
    std::vector<AnimatorCondition> conditions_;
    bool hasExitTime_ = false;
    float exitTime_ = 1;
    float duration_ = 0;
    float offset_ = 0;
    bool canTransitionToSelf_ = true;
    // Resolved by the controller.
    int destIndex_ = -1;
    std::vector<int> paramIndex_;
    bool valid_ = false;
};

// Root motion of a state: a local velocity (m/s, x right, z forward) and a yaw rate (deg/s).
// Each velocity axis and the turn rate may be multiplied by a float parameter, so one
// locomotion state moves by "Forward", "StrafeDir" and "Turn".
struct RootMotion {
    Vector3 velocity{0};
    std::string scaleX, scaleY, scaleZ;
    float turnRate = 0;
    std::string scaleTurn;
};

// One clip of a blend. 1-D: weights interpolate linearly between neighbouring thresholds.
// 2-D: the clip sits at (threshold, thresholdY) and weighs by inverse squared distance, so
// each clip plays alone at its own point.
struct BlendMotion {
    float threshold = 0;
    std::string clip;
    float length = 1;
    Vector3 velocity{0};
    float turnRate = 0;
    float thresholdY = 0;
};

// Calls `function` by name on every component of the animator's object that registers it.
struct AnimationEvent {
    float normalizedTime = 0;
    std::string function;
    MessageArg argument;
};

class AnimatorState {
public:
    AnimatorState& Tag(std::string tag);
    // The clip's length in seconds (0 = an empty state, which runs on a 1 s time base).
    AnimatorState& Length(float seconds);
    AnimatorState& Clip(std::string clipName, float seconds);
    AnimatorState& Loop(bool on = true);
    AnimatorState& Speed(float speed);
    // A float parameter the speed is multiplied by.
    AnimatorState& SpeedParameter(std::string parameter);
    AnimatorState& Motion(RootMotion motion);
    AnimatorState& Blend(std::string parameter, std::vector<BlendMotion> motions);
    AnimatorState& Blend2D(std::string parameterX, std::string parameterY, std::vector<BlendMotion> motions);
    AnimatorState& AddEvent(float normalizedTime, std::string function, MessageArg argument = {});
    template <class T>
    AnimatorState& AddBehaviour(std::function<void(T&)> setup = {});
    AnimatorTransition& AddTransition(std::string destination);

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    const std::string& clipName() const { return clipName_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    float speed() const { return speed_; }
    const std::string& speedParameter() const { return speedParameter_; }
    const RootMotion& motion() const { return motion_; }
    const std::string& blendParameter() const { return blendParameter_; }
    const std::string& blendParameterY() const { return blendParameterY_; }  // empty for 1-D
    const std::vector<BlendMotion>& blend() const { return blend_; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    const std::vector<std::unique_ptr<AnimatorTransition>>& transitions() const { return transitions_; }
    const std::vector<BehaviourFactory>& behaviours() const { return behaviours_; }

private:
    friend class AnimatorController;
    friend class AnimatorLayer;
    friend class Animator;
    AnimatorState(AnimatorController* owner, std::string name, float length);

    AnimatorController* owner_;
    std::string name_, tag_, clipName_;
    float length_ = 1;
    bool loop_ = false;
    float speed_ = 1;
    std::string speedParameter_;
    RootMotion motion_;
    std::string blendParameter_, blendParameterY_;
    std::vector<BlendMotion> blend_;
    std::vector<AnimationEvent> events_;
    std::vector<std::unique_ptr<AnimatorTransition>> transitions_;
    std::vector<BehaviourFactory> behaviours_;
    // Resolved by the controller.
    int shortHash_ = 0, fullHash_ = 0, tagHash_ = 0;
    int speedParamIndex_ = -1, blendParamIndex_ = -1, blendParamYIndex_ = -1;
    int scaleIndex_[4] = {-1, -1, -1, -1};  // x, y, z, turn
};

class AnimatorLayer {
public:
    // The first state added is the default unless SetDefaultState names another.
    AnimatorState& AddState(std::string name, float length = 1);
    AnimatorLayer& SetDefaultState(std::string name);
    AnimatorTransition& AddAnyStateTransition(std::string destination);
    AnimatorLayer& Weight(float weight);
    // The layer gets OnAnimatorIK calls.
    AnimatorLayer& IKPass(bool on = true);
    // Behaviours of the whole layer: they get the callbacks of every state of the layer.
    template <class T>
    AnimatorLayer& AddBehaviour(std::function<void(T&)> setup = {});

    // The named state; throws engine::Exception when there is none (authoring error).
    AnimatorState& state(std::string_view name);
    AnimatorState* FindState(std::string_view name);
    const AnimatorState* FindState(std::string_view name) const;

    const std::string& name() const { return name_; }
    float weight() const { return weight_; }
    bool ikPass() const { return ikPass_; }
    const std::vector<std::unique_ptr<AnimatorState>>& states() const { return states_; }
    const std::vector<std::unique_ptr<AnimatorTransition>>& anyStateTransitions() const { return any_; }
    const std::vector<BehaviourFactory>& behaviours() const { return behaviours_; }
    int defaultStateIndex() const { return defaultIndex_; }

private:
    friend class AnimatorController;
    friend class Animator;
    AnimatorLayer(AnimatorController* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

    AnimatorController* owner_;
    std::string name_;
    float weight_ = 1;
    bool ikPass_ = false;
    std::string defaultState_;
    std::vector<std::unique_ptr<AnimatorState>> states_;
    std::vector<std::unique_ptr<AnimatorTransition>> any_;
    std::vector<BehaviourFactory> behaviours_;
    int defaultIndex_ = 0;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name);
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& name() const { return name_; }

    AnimatorController& AddFloat(std::string name, float defaultValue = 0);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorLayer& AddLayer(std::string name);

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    // Index of a parameter by name hash, -1 when none.
    int FindParameter(int nameHash) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    AnimatorLayer& layer(int index) { return *layers_.at(index); }
    const AnimatorLayer& layer(int index) const { return *layers_.at(index); }

    // Resolves names after authoring changes; returns a version that changes whenever the
    // structure was re-resolved, so bound animators notice edits.
    int Prepare();

    // Named controllers content registers once (they survive world resets); Load builds one on
    // first use and shares it. An unknown name logs an error and gives null.
    static void Register(std::string name, std::function<void(AnimatorController&)> build);
    static std::shared_ptr<AnimatorController> Load(std::string_view name);

private:
    friend class AnimatorTransition;
    friend class AnimatorState;
    friend class AnimatorLayer;
    void Touch() { dirty_ = true; }
    AnimatorController& AddParameter(std::string name, AnimatorControllerParameterType type, float f, int i, bool b);
    void Resolve(AnimatorTransition& t, const AnimatorLayer& layer, const std::string& from);

    std::string name_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<std::unique_ptr<AnimatorLayer>> layers_;
    std::unordered_map<int, int> paramByHash_;
    bool dirty_ = true;
    int version_ = 0;
};

// ---- inline templates

namespace animator_detail {
// Each animator gets its own behaviour instances, made by this factory.
template <class T>
BehaviourFactory FactoryOf(std::function<void(T&)> setup) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>, "T must be a StateMachineBehaviour");
    return [setup]() -> std::unique_ptr<StateMachineBehaviour> {
        auto b = std::make_unique<T>();
        if (setup) setup(*b);
        return b;
    };
}
}  // namespace animator_detail

template <class T>
AnimatorState& AnimatorState::AddBehaviour(std::function<void(T&)> setup) {
    behaviours_.push_back(animator_detail::FactoryOf<T>(std::move(setup)));
    owner_->Touch();
    return *this;
}

template <class T>
AnimatorLayer& AnimatorLayer::AddBehaviour(std::function<void(T&)> setup) {
    behaviours_.push_back(animator_detail::FactoryOf<T>(std::move(setup)));
    owner_->Touch();
    return *this;
}

}  // namespace engine
