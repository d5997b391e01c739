#pragma once
// The animator plays an AnimatorController on its object: parameters, one running state per
// layer (plus the destination of a transition), state behaviours, animation events, root
// motion and the IK hook. It joins the animation subsystem while enabled.
//
// Evaluation (once per frame after Update for Normal and UnscaledTime animators, once per
// physics step for AnimatePhysics ones), per layer: pending Play/CrossFade requests, time
// advance, transitions (with OnStateEnter/OnStateExit), OnStateUpdate, animation events; then
// root motion (OnAnimatorMove) and the IK hook (OnAnimatorIK for layers with the IK pass).
// An evaluation with a zero delta does nothing, so normal animators stand still at time scale 0.
//
// Root motion comes from layer 0. A behaviour on the object that derives from
// AnimatorMoveHandler takes the motion over: the animator then never moves the object and the
// handler reads deltaPosition() and friends in OnAnimatorMove. Without one, and with
// applyRootMotion on, the animator moves the object: a dynamic (non-kinematic) Rigidbody on the
// object gets the motion as its velocity (horizontal speed replaced, vertical kept for gravity
// unless the motion itself climbs or falls, yaw rate replaced), so walls stop it and it falls;
// otherwise the transform is set. The first evaluation without motion after one with it stops
// the body's horizontal motion and yaw.
//
// Bones are found by name in the object's hierarchy (GetBoneTransform). States whose clips are
// registered pose clips (engine/animation/PoseClip.h) are sampled at their normalised time,
// blended by blend-tree weights, over transitions and over layers (a layer of weight w overrides
// the layers below it by w), and the pose is written to the bones' local rotations (and the root
// bone's position) at the end of each evaluation: in the animation stage, before LateUpdate, so
// late-frame code may override it. A disabled animator, one without a controller and one whose
// states name no pose clip write nothing.
//
// IK: goals, hints and the look-at are set by the IK hooks of the evaluation they act in (their
// weights drop to 0 at the start of every IK pass, so a goal left unset no longer pulls). After
// the pose is written, each limb with a goal of some weight is bent by an analytic two-bone solve
// (upper bone, middle bone, end bone): the end reaches toward the goal position by its weight,
// within the limb's reach, the middle joint bending toward its hint (by the hint's weight, else
// the way it already bends); the end bone then turns toward the goal rotation by its weight. The
// look-at turns the spine by the body weight and the head by the head weight (each times the
// overall weight) toward the look-at position, their +z being where they face; the clamp weight
// limits the turn to (1 - clamp) x 180 degrees. Bones a solve turned that nothing wrote since
// (the animator writes no pose for them) get their earlier rotation back before the next solve,
// so a partial weight does not creep further every frame and a goal let go lets go.
//
// Rest pose: when it first binds a controller the animator records the local pose of each rig
// bone it finds, and writes it back when it is enabled again after being disabled (unless it
// keeps its state) and on a Rebind while enabled, so bones posed by hand while it was off (a seat
// blend) do not keep that pose; a disabled animator's Rebind leaves the bones alone (a ragdoll's
// follow the simulation).

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseClip.h"
#include "engine/animation/PropertyClip.h"
#include "engine/base/Math.h"
#include "engine/base/ReusedList.h"
#include "engine/scene/Component.h"

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

enum class HumanBodyBones {
    Hips = 0, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot,
    Spine, Chest, Neck, Head, LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm,
    LeftLowerArm, RightLowerArm, LeftHand, RightHand, LeftToes, RightToes, LastBone
};
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };

// Bone names of the rig, searched in the animator's hierarchy. The defaults:
// hips, thigh.L/R, shin.L/R, foot.L/R, spine, chest, neck, head, shoulder.L/R, upper_arm.L/R,
// forearm.L/R, hand.L/R, toe.L/R.
struct Avatar {
    std::string name = "Humanoid";
    bool isHuman = true;
    std::array<std::string, static_cast<int>(HumanBodyBones::LastBone)> boneNames = DefaultBoneNames();
    static std::array<std::string, static_cast<int>(HumanBodyBones::LastBone)> DefaultBoneNames();
};

struct AnimatorStateInfo {
    int fullPathHash = 0;   // "<layer>.<state>"
    int shortNameHash = 0;  // "<state>"
    int tagHash = 0;
    // Keeps growing past 1 while the state plays: the integer part counts completed passes.
    float normalizedTime = 0;
    // Seconds one pass takes at the state's speed (the clip length when that speed is 0).
    float length = 0;
    float speed = 1;            // the state's speed
    float speedMultiplier = 1;  // its speed parameter (1 without one)
    bool loop = false;
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

struct AnimatorClipInfo {
    std::string clipName;
    float length = 0;
    float weight = 0;
};

// Tag base for behaviours that apply root motion themselves in OnAnimatorMove.
class AnimatorMoveHandler {
public:
    virtual ~AnimatorMoveHandler() = default;
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // 32-bit hash used for parameter, state and tag ids; "" hashes to 0.
    static int StringToHash(std::string_view name);

    // ---- controller
    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Binds a controller (or none): default states, default parameters, fresh behaviours.
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
    // A controller is bound and the animator is enabled on an active object.
    bool isInitialized() const;
    const std::shared_ptr<const Avatar>& avatar() const { return avatar_; }
    void SetAvatar(std::shared_ptr<const Avatar> a);

    // ---- parameters (an unknown name or a wrong type logs a warning once and is ignored)
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // SmoothDamp toward value with dampTime as the smooth time.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    // Stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    bool GetBool(std::string_view name) const;  // triggers read as bools
    bool GetBool(int id) const;
    int parameterCount() const;
    const AnimatorControllerParameter* GetParameter(int index) const;

    // ---- states
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;  // -1 when none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    // During a transition the source is current and the destination is next.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty outside transitions
    bool IsInTransition(int layer) const;
    // The clips of the current state with their blend weights; empty for a state without clip.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // ---- control (requests apply at the next evaluation)
    // layer -1: the first layer that has the state. normalizedTime -inf: from the start unless
    // the state already plays, which then goes on.
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    // A transition of `duration` seconds into the state (from normalizedTime, -inf = 0).
    void CrossFade(std::string_view stateName, float duration, int layer = -1,
                   float normalizedTime = -std::numeric_limits<float>::infinity());
    void CrossFade(int stateHash, float duration, int layer = -1,
                   float normalizedTime = -std::numeric_limits<float>::infinity());
    // Default states, default parameters, bones looked up again.
    void Rebind();
    // Ends recorder playback; there is no recorder, so this only exists for callers.
    void StopPlayback() {}
    // One evaluation with the given delta, as the subsystem does each frame.
    void Evaluate(float deltaTime);

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    bool applyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode m);
    // By default disabling the animator (or its object) resets it to its default states and
    // parameters when it is enabled again; with this on it keeps them.
    bool keepAnimatorStateOnDisable() const { return keepStateOnDisable_; }
    void SetKeepAnimatorStateOnDisable(bool on) { keepStateOnDisable_ = on; }

    // ---- root motion of the last evaluation (world space)
    Vector3 deltaPosition() const { return deltaPosition_; }
    Quaternion deltaRotation() const { return deltaRotation_; }
    Vector3 velocity() const { return velocity_; }
    Vector3 angularVelocity() const { return angularVelocity_; }  // rad/s
    // Where the root would be after this evaluation's motion.
    Vector3 rootPosition() const { return rootPosition_; }
    Quaternion rootRotation() const { return rootRotation_; }

    // ---- IK goals (set in the IK hooks; solved right after the pose is written)
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    void SetLookAtPosition(const Vector3& p) { lookAtPosition_ = p; }
    struct LookAtWeights {
        float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
    };
    const LookAtWeights& lookAtWeights() const { return lookAt_; }
    Vector3 lookAtPosition() const { return lookAtPosition_; }
    void SetIKPosition(AvatarIKGoal g, const Vector3& p) { goal(g).position = p; }
    void SetIKRotation(AvatarIKGoal g, const Quaternion& q) { goal(g).rotation = q; }
    void SetIKPositionWeight(AvatarIKGoal g, float w) { goal(g).positionWeight = w; }
    void SetIKRotationWeight(AvatarIKGoal g, float w) { goal(g).rotationWeight = w; }
    Vector3 GetIKPosition(AvatarIKGoal g) const { return goal(g).position; }
    Quaternion GetIKRotation(AvatarIKGoal g) const { return goal(g).rotation; }
    float GetIKPositionWeight(AvatarIKGoal g) const { return goal(g).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal g) const { return goal(g).rotationWeight; }
    void SetIKHintPosition(AvatarIKHint h, const Vector3& p) { hint(h).position = p; }
    void SetIKHintPositionWeight(AvatarIKHint h, float w) { hint(h).positionWeight = w; }
    Vector3 GetIKHintPosition(AvatarIKHint h) const { return hint(h).position; }
    float GetIKHintPositionWeight(AvatarIKHint h) const { return hint(h).positionWeight; }

    // ---- pose
    // The pose the last evaluation wrote (empty when it wrote none).
    const SkeletalPose& pose() const { return pose_; }
    // Whether some state of the bound controller plays a pose clip.
    bool hasPoseClips() const { return hasPoses_; }

    // ---- bones
    bool isHuman() const { return !avatar_ || avatar_->isHuman; }
    // The bone's transform found by its rig name below the animator's object, or null.
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    // ---- this animator's state behaviour instances
    template <class T>
    T* GetBehaviour() const;
    template <class T>
    std::vector<T*> GetBehaviours() const;

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
        float damp = 0;  // SmoothDamp velocity
    };
    struct Playing {
        int state = -1;
        // Double: a looping state's time keeps growing and must still land on the right frame.
        double normalizedTime = 0;
        double prevTime = 0;
        bool justEntered = true;  // the next advance includes its start time (events at 0)
    };
    struct Request {
        enum Kind { None, Play, CrossFade } kind = None;
        int state = -1;
        float normalizedTime = 0;
        float duration = 0;
    };
    struct LayerRun {
        Playing current;
        Playing next;  // state -1 outside transitions
        double transitionElapsed = 0;
        float transitionDuration = 0;
        float weight = 1;
        bool entered = false;
        Request request;
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> stateBehaviours;
        std::vector<std::unique_ptr<StateMachineBehaviour>> layerBehaviours;
    };
    struct Goal {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Hint {
        Vector3 position{0};
        float positionWeight = 0;
    };
    struct EventHit {
        int layer, state, event;
    };

    friend class AnimationSystem;

    Goal& goal(AvatarIKGoal g) { return goals_[static_cast<int>(g)]; }
    const Goal& goal(AvatarIKGoal g) const { return goals_[static_cast<int>(g)]; }
    Hint& hint(AvatarIKHint h) { return hints_[static_cast<int>(h)]; }
    const Hint& hint(AvatarIKHint h) const { return hints_[static_cast<int>(h)]; }

    void Bind();          // build the runtime from the controller
    void ResetRuntime();  // default states and parameters, keeping behaviour instances
    bool CheckBinding();  // rebinds when the controller was edited; false without one
    int ParamIndex(int id, AnimatorControllerParameterType type, const char* op, std::string_view name) const;
    void WarnOnce(const std::string& key, const std::string& text) const;
    float FloatParam(int index) const;
    bool LayerValid(int layer, const char* op) const;
    int FindStateInLayer(int layer, int hash) const;
    void Enqueue(Request::Kind kind, int hash, std::string_view name, int layer, float normalizedTime, float duration);

    void BlendWeights(const AnimatorState& s, std::vector<float>& weights) const;  // one per blend clip
    // The same, kept for the state and parameter values they were worked out at: a step reads a
    // state's weights several times (its length, motion and clips). Valid until the next call.
    const std::vector<float>& KeptBlendWeights(const AnimatorState& s) const;
    float ClipLength(int layer, int state) const;
    float TimeBase(int layer, int state) const;  // the clip length, or 1 s for an empty state
    float Rate(int layer, const Playing& p) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    void UpdateLayer(int layer, float dt, std::vector<EventHit>& hits);
    void ApplyRequest(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    // The time rule's tolerance in the state's normalised time.
    double NormalizedTolerance(int layer, int state) const;
    bool ExitTimeReached(const AnimatorTransition& t, int layer, const Playing& p) const;
    const AnimatorTransition* FindTransition(int layer) const;
    void FinishTransition(int layer);
    void StartTransition(int layer, int dest, float duration, float offset);
    void EnterState(int layer, Playing& p);
    void ExitState(int layer, Playing& p);
    void CollectEvents(int layer, const Playing& p, std::vector<EventHit>& hits) const;
    template <class Fn>
    void ForBehaviours(int layer, int state, Fn&& fn);
    void StateMotion(int layer, const Playing& p, Vector3& move, float& turn) const;  // local m, degrees
    void RootMotionAndIK(float dt);
    // The motion without a handler: the dynamic body's velocity, else the transform.
    void ApplyRootMotion(float dt);
    void SolveIK();
    void SolveLimb(HumanBodyBones upper, HumanBodyBones middle, HumanBodyBones end, const Goal& goal, const Hint& hint);
    void SolveLookAt();
    void MarkIKBone(Transform* t);
    void RefreshReceivers();
    void ResolvePoseClips();
    // The keyed properties of the playing states, blended as the pose is (PropertyClip.h).
    void WriteProperties();
    void AddStateProperties(int layer, const Playing& p, float weight);
    // The pose clips a state contributes to its layer's pose, at their weights, in order.
    void AddStateClips(int layer, const Playing& p, float weight);
    void WritePose();
    void RecordRestPose();
    void RestoreRestPose();

    std::shared_ptr<AnimatorController> controller_;
    std::shared_ptr<const Avatar> avatar_;
    int boundVersion_ = -1;
    std::vector<Param> params_;
    std::vector<LayerRun> layers_;
    // Runtimes replaced while their callbacks ran; freed at the next evaluation.
    std::vector<std::vector<LayerRun>> graveyard_;
    int bindEpoch_ = 0;  // bumps on every bind or reset: callbacks that caused one stop the pass

    float speed_ = 1;
    bool applyRootMotion_ = true;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable_ = false;
    bool wasDisabled_ = false;
    bool registered_ = false;

    Vector3 deltaPosition_{0};
    Quaternion deltaRotation_{1, 0, 0, 0};
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    bool bodyMoving_ = false;  // root motion set the body's velocity in the last evaluation
    Vector3 rootPosition_{0};
    Quaternion rootRotation_{1, 0, 0, 0};

    LookAtWeights lookAt_;
    Vector3 lookAtPosition_{0};
    std::array<Goal, 4> goals_{};
    std::array<Hint, 4> hints_{};
    mutable std::array<Ptr<Transform>, static_cast<int>(HumanBodyBones::LastBone)> bones_{};
    // The object's other behaviours, rebuilt when its components change: the root-motion
    // handlers, and the receivers of each animator hook in the object's order, less those found
    // without it.
    std::vector<Ptr<Behaviour>> handlers_, moveReceivers_, ikReceivers_;
    int receiverWalks_ = 0;               // hook walks under way (a hook may evaluate again)
    std::uint64_t receiversVersion_ = 0;  // the object's components version the lists were built for

    // Pose clips per layer and state: the state's own clip first, then one per blend motion.
    std::vector<std::vector<std::vector<const PoseClip*>>> poseClips_;
    bool hasPoses_ = false;
    SkeletalPose pose_, layerPose_, clipPose_;
    struct LayerClip {
        const PoseClip* clip;
        float time, weight;
    };
    std::vector<LayerClip> layerClips_;  // the clips of the layer being posed
    // Property clips per layer and state (the state's own clip), and the sums of one evaluation.
    std::vector<std::vector<const PropertyClip*>> propertyClips_;
    bool hasProperties_ = false;
    struct PropertySum {
        const PropertyTrack* track = nullptr;
        float value = 0, weight = 0;
    };
    std::vector<PropertySum> layerProperties_;
    mutable ReusedList<float> blendWeights_;  // the weights of a blend being read
    struct KeptBlend {
        const AnimatorState* state = nullptr;  // none: empty
        std::uint32_t x = 0, y = 0;            // the parameters' bits
        std::vector<float> weights;
    };
    // A current and a next state's; emptied at each evaluation and bind (a controller may change).
    mutable KeptBlend keptBlends_[2];
    mutable unsigned keptBlendNext_ = 0;
    void ForgetBlendWeights() const {
        for (KeptBlend& k : keptBlends_) k.state = nullptr;
    }
    PoseWriter poseWriter_;
    // The rig bones' local poses at the first bind that found them.
    struct RestBone {
        Ptr<Transform> transform;
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
    };
    std::array<RestBone, static_cast<int>(HumanBodyBones::LastBone)> restPose_{};
    // The bones the last IK solve turned: their local rotation before it and after it.
    struct IKBone {
        Ptr<Transform> transform;
        Quaternion before{1, 0, 0, 0}, solved{1, 0, 0, 0};
    };
    std::vector<IKBone> ikBones_;
};

// ---- inline templates

template <class T>
T* Animator::GetBehaviour() const {
    for (auto& l : layers_) {
        for (auto& b : l.layerBehaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        for (auto& s : l.stateBehaviours)
            for (auto& b : s)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Animator::GetBehaviours() const {
    std::vector<T*> out;
    for (auto& l : layers_) {
        for (auto& b : l.layerBehaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        for (auto& s : l.stateBehaviours)
            for (auto& b : s)
                if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }
    return out;
}

}  // namespace engine
