/*
 * Runs an animator controller's layered state machines and turns the outcome into callbacks,
 * events, root motion, bone poses, property values and IK. Evaluate is the main path: each layer
 * applies its queued request, advances its states and tests its transitions; then events are sent,
 * root motion is worked out, and pose, properties and IK are written in that order. Parameter
 * setters and Play or CrossFade only store values that the next evaluation reads. Callbacks may
 * rebind or disable the animator, so bindEpoch_ is compared after them and the evaluation ends
 * when it has changed.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {

using ParamType = AnimatorControllerParameterType;

namespace {

const char* ParamTypeName(ParamType t) {
    switch (t) {
        case ParamType::Float: return "float";
        case ParamType::Int: return "int";
        case ParamType::Bool: return "bool";
        case ParamType::Trigger: return "trigger";
    }
    return "?";
}

// Blend weights of a sorted 1-D blend: the two neighbours around v and the weight of the second.
void BlendPair(const std::vector<BlendMotion>& m, float v, int& a, int& b, float& w) {
    // Outside the range of thresholds both indices name the same end clip and w stays 0. An empty
    // list gives index 0 as well, so the caller has to rule that case out before it indexes.
    a = b = 0;
    w = 0;
    if (m.empty()) return;
    int n = static_cast<int>(m.size());
    if (v <= m.front().threshold) return;
    if (v >= m.back().threshold) {
        a = b = n - 1;
        return;
    }
    // The first entry whose threshold reaches v closes the pair. With thresholds 0, 2 and 6 and v
    // = 3 this gives a = 1, b = 2 and w = (3 - 2) / (6 - 2) = 0.25. A NaN v fails every comparison
    // and leaves the first clip at full weight.
    for (int i = 0; i + 1 < n; ++i) {
        if (v <= m[i + 1].threshold) {
            a = i;
            b = i + 1;
            float span = m[b].threshold - m[a].threshold;
            w = span > 0 ? (v - m[a].threshold) / span : 1.0f;
            return;
        }
    }
}

// Weights of a 2-D blend at (x, y), summing to 1.
void Blend2DWeights(const std::vector<BlendMotion>& m, float x, float y, std::vector<float>& w) {
    w.assign(m.size(), 0.0f);
    float sum = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        float dx = x - m[i].threshold, dy = y - m[i].thresholdY;
        float d2 = dx * dx + dy * dy;
        if (!(d2 > 1e-8f)) {  // on a clip's point (or a NaN input): that clip alone
            // Earlier clips have already left raw weights in w. They are wiped so that the result
            // still sums to 1.
            w.assign(m.size(), 0.0f);
            w[i] = 1;
            return;
        }
        // Weights fall with the square of the distance. Two clips at distances 1 and 2 get 1 and
        // 0.25, which the sum of 1.25 turns into 0.8 and 0.2.
        w[i] = 1.0f / d2;
        sum += w[i];
    }
    for (float& v : w) v /= sum;
}

// Logs a std::exception thrown by one callback, so the callbacks after it and the rest of the
// evaluation still run. Anything thrown that does not derive from std::exception passes on to the
// caller.
template <class Fn>
void Safely(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

}  // namespace

// ---------------------------------------------------------------- small types

std::array<std::string, static_cast<int>(HumanBodyBones::LastBone)> Avatar::DefaultBoneNames() {
    // The order has to follow HumanBodyBones, because GetBoneTransform indexes this array with the
    // enum's value. These names are used when no avatar is set.
    return {"hips",       "thigh.L",    "thigh.R",     "shin.L",      "shin.R",    "foot.L",    "foot.R",
            "spine",      "chest",      "neck",        "head",        "shoulder.L", "shoulder.R", "upper_arm.L",
            "upper_arm.R", "forearm.L", "forearm.R",   "hand.L",      "hand.R",    "toe.L",     "toe.R"};
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // An empty name hashes to 0 and is refused, so it cannot match a hash field that is itself 0.
    int h = Animator::StringToHash(name);
    return h != 0 && (h == shortNameHash || h == fullPathHash);
}

// There is no zero check here, unlike in IsName: an empty tag hashes to 0 and so matches a state
// whose tag hash is 0.
bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

// 32-bit FNV-1a over the bytes of the name, so upper and lower case differ. The empty name gets 0,
// which state lookups refuse. The result is an unsigned value turned into an int and may be
// negative (\"a\" gives -468965076), so the sign of an id says nothing about whether it is valid.
int Animator::StringToHash(std::string_view name) {
    if (name.empty()) return 0;
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---------------------------------------------------------------- binding

Animator::Animator() = default;

// Covers an animator that is destroyed while still registered, so the system does not keep it
// listed. The system is tested for null because it may not be there at teardown.
Animator::~Animator() {
    if (registered_)
        if (auto* s = World::Current().Find<AnimationSystem>()) s->Remove(this);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    Bind();
}

// Rebuilds everything derived from the controller: parameter slots, layer runs, behaviour
// instances and resolved clips. Parameter values, current states and queued requests are lost.
// Without a controller it stops after clearing, which leaves no layers and no parameters.
void Animator::Bind() {
    // Behaviours may swap the controller from inside their own callback: keep the old
    // instances alive until the evaluation that runs them is over.
    if (!layers_.empty()) graveyard_.push_back(std::move(layers_));
    // The list may just have been moved from, which leaves its content unspecified, so it is
    // emptied before the resize below.
    layers_.clear();
    params_.clear();
    ForgetBlendWeights();
    // Tells an evaluation further up the call stack that its state indices and layer references
    // are out of date. It compares the epoch after its callbacks and returns when the two differ.
    ++bindEpoch_;
    boundVersion_ = -1;
    for (auto& b : bones_) b.reset();
    poseClips_.clear();
    hasPoses_ = false;
    propertyClips_.clear();
    hasProperties_ = false;
    pose_.Clear();
    poseWriter_.Reset();
    deltaPosition_ = velocity_ = angularVelocity_ = Vec3::zero;
    deltaRotation_ = Quat::Identity();
    if (!controller_) return;
    // Remembers which version of the controller this binding was built from. CheckBinding compares
    // against it and binds again when the controller has changed.
    boundVersion_ = controller_->Prepare();
    params_.resize(controller_->parameters().size());
    layers_.resize(controller_->layerCount());
    for (int li = 0; li < controller_->layerCount(); ++li) {
        const AnimatorLayer& layer = controller_->layer(li);
        LayerRun& run = layers_[li];
        for (auto& s : layer.states()) {
            // Adds a list even for a state without behaviours, because stateBehaviours is indexed
            // by state number. The instances come from factories called in this bind, and a
            // factory that returns null adds nothing.
            run.stateBehaviours.emplace_back();
            for (auto& f : s->behaviours())
                if (auto b = f()) run.stateBehaviours.back().push_back(std::move(b));
        }
        for (auto& f : layer.behaviours())
            if (auto b = f()) run.layerBehaviours.push_back(std::move(b));
    }
    // The clip tables take their size from layers_, so this has to follow the resize.
    // RecordRestPose comes last because ResetRuntime empties the bone cache, and the bones found
    // for the rest pose then stay cached.
    ResolvePoseClips();
    ResetRuntime();
    RecordRestPose();
}

void Animator::RecordRestPose() {
    for (int i = 0; i < static_cast<int>(HumanBodyBones::LastBone); ++i) {
        RestBone& rest = restPose_[i];
        // A bone recorded by an earlier bind keeps its entry. By now it may be animated, and
        // recording it again would make an arbitrary pose the rest pose.
        if (rest.transform) continue;
        if (Transform* t = GetBoneTransform(static_cast<HumanBodyBones>(i)))
            rest = {t, t->localPosition(), t->localRotation()};
    }
}

void Animator::RestoreRestPose() {
    for (const RestBone& rest : restPose_)
        if (Transform* t = rest.transform.get()) {
            // Position and rotation are written only where they differ, so a bone already at rest
            // is left untouched.
            if (t->localPosition() != rest.position) t->SetLocalPosition(rest.position);
            if (t->localRotation() != rest.rotation) t->SetLocalRotation(rest.rotation);
        }
}

// Returns parameters to their defaults and each layer to its default state, while keeping the
// behaviour instances. No exit callbacks are sent for the states that are dropped. Clearing
// entered makes the next update send the machine and state enter callbacks again, and the new
// epoch ends an evaluation that is under way.
void Animator::ResetRuntime() {
    ++bindEpoch_;
    for (auto& b : bones_) b.reset();
    if (!controller_) return;
    const auto& defs = controller_->parameters();
    for (std::size_t i = 0; i < params_.size() && i < defs.size(); ++i) {
        params_[i].f = defs[i].defaultFloat;
        params_[i].i = defs[i].defaultInt;
        params_[i].b = defs[i].defaultBool;
        params_[i].damp = 0;
    }
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = controller_->layer(static_cast<int>(li));
        LayerRun& run = layers_[li];
        run.current = Playing{};
        // -1 marks a layer without states. UpdateLayer and the queries test for it before they
        // index the state list.
        run.current.state = layer.states().empty() ? -1 : layer.defaultStateIndex();
        run.next = Playing{};
        run.transitionElapsed = run.transitionDuration = 0;
        // Layer 0 is the base that the others are laid over, so it starts at full weight whatever
        // the controller says.
        run.weight = li == 0 ? 1.0f : layer.weight();
        run.entered = false;
        run.request = Request{};
    }
}

// Returns false only when there is no controller. It may call Bind, which replaces layers_, so
// call it before taking references or indices into the layers.
bool Animator::CheckBinding() {
    if (!controller_) return false;
    if (controller_->Prepare() != boundVersion_) Bind();
    return true;
}

void Animator::Rebind() {
    CheckBinding();
    ResetRuntime();
    // A disabled animator's bones are not its own (a ragdoll's follow the simulation).
    if (isActiveAndEnabled()) RestoreRestPose();
}

void Animator::SetAvatar(std::shared_ptr<const Avatar> a) {
    avatar_ = std::move(a);
    // The cached transforms were found under the previous avatar's names, so they are dropped and
    // looked up again when next needed. Rest poses already recorded are kept.
    for (auto& b : bones_) b.reset();
}

bool Animator::isInitialized() const { return controller_ && isActiveAndEnabled(); }

void Animator::SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

// ---------------------------------------------------------------- lifecycle

void Animator::Awake() {
    // Binds only if the present version is not bound yet. Binding again without need would throw
    // away parameters and requests set before Awake.
    if (controller_ && controller_->Prepare() != boundVersion_) Bind();
}

void Animator::OnEnable() {
    // OnDisable sets wasDisabled_, so this reset belongs to enabling again after a disable. With
    // keepStateOnDisable_ the states and parameters go on from where they were.
    if (wasDisabled_ && !keepStateOnDisable_) {
        ResetRuntime();
        RestoreRestPose();
    }
    wasDisabled_ = false;
    World::Current().Get<AnimationSystem>().Add(this);
    registered_ = true;
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    if (auto* s = World::Current().Find<AnimationSystem>()) s->Remove(this);
    registered_ = false;
}

void Animator::OnDestroy() {
    if (registered_)
        if (auto* s = World::Current().Find<AnimationSystem>()) s->Remove(this);
    // Keeps the destructor from removing the animator a second time.
    registered_ = false;
}

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    if (World::Current().Get<AnimationSystem>().FirstTime(key)) Debug::LogWarning(text);
}

// Turns an id into an index into params_, or warns once and returns -1, so callers test for i >= 0
// before they touch params_. The text in op also decides a case: GetBool may read a trigger, while
// SetBool on a trigger is refused.
int Animator::ParamIndex(int id, ParamType type, const char* op, std::string_view name) const {
    int idx = controller_ ? controller_->FindParameter(id) : -1;
    // params_ has the size of the last bind. A parameter added to the controller since then has an
    // index but no slot yet, and is treated as missing.
    if (idx >= 0 && idx < static_cast<int>(params_.size())) {
        ParamType actual = controller_->parameters()[idx].type;
        if (actual == type || (type == ParamType::Bool && actual == ParamType::Trigger && std::string_view(op) == "GetBool")) return idx;
    }
    // Only the failures pay for text.
    std::string label = name.empty() ? "id " + std::to_string(id) : "'" + std::string(name) + "'";
    if (!controller_) {
        WarnOnce("none:" + gameObject()->name() + ":" + label,
                 "Animator on '" + gameObject()->name() + "' has no controller: parameter " + label + " ignored");
    } else if (idx < 0 || idx >= static_cast<int>(params_.size())) {
        // The key holds the controller's name and not the object's, so many animators that share a
        // controller report a missing parameter once between them.
        WarnOnce(controller_->name() + ":" + label,
                 "Parameter " + label + " does not exist in animator controller '" + controller_->name() + "'");
    } else {
        ParamType actual = controller_->parameters()[idx].type;
        WarnOnce(controller_->name() + ":" + label + ":" + op,
                 std::string(op) + ": parameter " + label + " of animator controller '" + controller_->name() +
                     "' is a " + ParamTypeName(actual) + ", not a " + ParamTypeName(type));
    }
    return -1;
}

void Animator::SetFloat(std::string_view name, float v) {
    if (int i = ParamIndex(StringToHash(name), ParamType::Float, "SetFloat", name); i >= 0) params_[i].f = v;
}
void Animator::SetFloat(int id, float v) {
    if (int i = ParamIndex(id, ParamType::Float, "SetFloat", {}); i >= 0) params_[i].f = v;
}
void Animator::SetFloat(std::string_view name, float v, float dampTime, float deltaTime) {
    // Moves the value one step towards v, so the parameter arrives only over repeated calls. Each
    // parameter has its own damp slot, so smoothing one does not disturb another.
    if (int i = ParamIndex(StringToHash(name), ParamType::Float, "SetFloat", name); i >= 0)
        params_[i].f = Mathf::SmoothDamp(params_[i].f, v, params_[i].damp, dampTime, deltaTime);
}
void Animator::SetFloat(int id, float v, float dampTime, float deltaTime) {
    if (int i = ParamIndex(id, ParamType::Float, "SetFloat", {}); i >= 0)
        params_[i].f = Mathf::SmoothDamp(params_[i].f, v, params_[i].damp, dampTime, deltaTime);
}
void Animator::SetInteger(std::string_view name, int v) {
    if (int i = ParamIndex(StringToHash(name), ParamType::Int, "SetInteger", name); i >= 0) params_[i].i = v;
}
void Animator::SetInteger(int id, int v) {
    if (int i = ParamIndex(id, ParamType::Int, "SetInteger", {}); i >= 0) params_[i].i = v;
}
void Animator::SetBool(std::string_view name, bool v) {
    if (int i = ParamIndex(StringToHash(name), ParamType::Bool, "SetBool", name); i >= 0) params_[i].b = v;
}
void Animator::SetBool(int id, bool v) {
    if (int i = ParamIndex(id, ParamType::Bool, "SetBool", {}); i >= 0) params_[i].b = v;
}
// A trigger is kept in the bool slot and stays set until a transition that tests it is taken,
// ResetTrigger is called or the animator is reset. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    if (int i = ParamIndex(StringToHash(name), ParamType::Trigger, "SetTrigger", name); i >= 0) params_[i].b = true;
}
void Animator::SetTrigger(int id) {
    if (int i = ParamIndex(id, ParamType::Trigger, "SetTrigger", {}); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParamIndex(StringToHash(name), ParamType::Trigger, "ResetTrigger", name); i >= 0) params_[i].b = false;
}
void Animator::ResetTrigger(int id) {
    if (int i = ParamIndex(id, ParamType::Trigger, "ResetTrigger", {}); i >= 0) params_[i].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParamIndex(StringToHash(name), ParamType::Float, "GetFloat", name);
    return i >= 0 ? params_[i].f : 0.0f;
}
float Animator::GetFloat(int id) const {
    int i = ParamIndex(id, ParamType::Float, "GetFloat", {});
    return i >= 0 ? params_[i].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    int i = ParamIndex(StringToHash(name), ParamType::Int, "GetInteger", name);
    return i >= 0 ? params_[i].i : 0;
}
int Animator::GetInteger(int id) const {
    int i = ParamIndex(id, ParamType::Int, "GetInteger", {});
    return i >= 0 ? params_[i].i : 0;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParamIndex(StringToHash(name), ParamType::Bool, "GetBool", name);
    return i >= 0 && params_[i].b;
}
bool Animator::GetBool(int id) const {
    int i = ParamIndex(id, ParamType::Bool, "GetBool", {});
    return i >= 0 && params_[i].b;
}
int Animator::parameterCount() const { return controller_ ? static_cast<int>(controller_->parameters().size()) : 0; }
const AnimatorControllerParameter* Animator::GetParameter(int index) const {
    if (!controller_ || index < 0 || index >= parameterCount()) return nullptr;
    return &controller_->parameters()[index];
}

// An index that is out of range gives 1, not 0. Callers use the result as a speed or motion
// factor, and 1 leaves such a product unchanged.
float Animator::FloatParam(int index) const {
    return index >= 0 && index < static_cast<int>(params_.size()) ? params_[index].f : 1.0f;
}

// ---------------------------------------------------------------- queries

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

bool Animator::LayerValid(int layer, const char* op) const {
    if (layer >= 0 && layer < layerCount()) return true;
    std::string key = std::string(op) + ":layer" + std::to_string(layer) + ":" + gameObject()->name();
    WarnOnce(key, std::string(op) + ": animator on '" + gameObject()->name() + "' has no layer " + std::to_string(layer));
    return false;
}

std::string Animator::GetLayerName(int layer) const {
    return layer >= 0 && layer < layerCount() ? controller_->layer(layer).name() : std::string();
}
int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layer(i).name() == name) return i;
    return -1;
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
    // A weight set on layer 0 is stored and can be read back, but WritePose and WriteProperties
    // apply that layer in full.
    if (LayerValid(layer, "SetLayerWeight")) layers_[layer].weight = Mathf::Clamp01(weight);
}

void Animator::BlendWeights(const AnimatorState& s, std::vector<float>& w) const {
    if (!s.blendParameterY().empty()) {
        Blend2DWeights(s.blend(), FloatParam(s.blendParamIndex_), FloatParam(s.blendParamYIndex_), w);
        return;
    }
    w.assign(s.blend().size(), 0.0f);
    if (w.empty()) return;
    int a, b;
    float t;
    BlendPair(s.blend(), FloatParam(s.blendParamIndex_), a, b, t);
    // Added, not assigned: at either end of the range a and b are the same clip with t = 0, and a
    // plain second assignment would replace its weight of 1 with 0.
    w[a] += 1 - t;
    w[b] += t;
}

// Returns the blend weights for the state's present inputs and computes them only on a miss. Two
// slots are replaced in turn, which suits the current and next state of a transition. The
// reference points into a slot, so use it before asking for the weights of other states.
const std::vector<float>& Animator::KeptBlendWeights(const AnimatorState& s) const {
    // Inputs are compared by their bits, so a NaN input finds its own entry again. 0 and -0 count
    // as different, which costs one more computation and nothing else.
    auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    const std::uint32_t x = bits(FloatParam(s.blendParamIndex_));
    const std::uint32_t y = s.blendParameterY().empty() ? 0u : bits(FloatParam(s.blendParamYIndex_));
    for (const KeptBlend& k : keptBlends_)
        if (k.state == &s && k.x == x && k.y == y) return k.weights;
    KeptBlend& k = keptBlends_[keptBlendNext_++ & 1u];
    k.state = &s;
    k.x = x;
    k.y = y;
    BlendWeights(s, k.weights);
    return k.weights;
}

// A blend's length is the weighted mean of its clips: weights 0.25 and 0.75 on clips of 1 and 2
// seconds give 1.75. It shifts with the blend parameters, so a state's clock is kept in normalised
// time and not in seconds.
float Animator::ClipLength(int layer, int state) const {
    const AnimatorState& s = *controller_->layer(layer).states()[state];
    if (s.blend().empty()) return s.length();
    const std::vector<float>& w = KeptBlendWeights(s);
    float len = 0;
    for (std::size_t i = 0; i < w.size(); ++i) len += w[i] * s.blend()[i].length;
    return len;
}

// The length to divide by. A state without a positive length counts as one second long, which
// keeps the normalised time finite.
float Animator::TimeBase(int layer, int state) const {
    float len = ClipLength(layer, state);
    return len > 0 ? len : 1.0f;
}

// The product of the animator's speed, the state's speed and the optional speed parameter. It may
// be negative, in which case the state plays backwards.
float Animator::Rate(int layer, const Playing& p) const {
    const AnimatorState& s = *controller_->layer(layer).states()[p.state];
    return speed_ * s.speed() * (s.speedParamIndex_ >= 0 ? FloatParam(s.speedParamIndex_) : 1.0f);
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    // No state, as for next outside a transition, gives a default info.
    if (p.state < 0) return info;
    const AnimatorState& s = *controller_->layer(layer).states()[p.state];
    info.fullPathHash = s.fullHash_;
    info.shortNameHash = s.shortHash_;
    info.tagHash = s.tagHash_;
    info.normalizedTime = static_cast<float>(p.normalizedTime);
    info.speed = s.speed();
    info.speedMultiplier = s.speedParamIndex_ >= 0 ? FloatParam(s.speedParamIndex_) : 1.0f;
    float len = ClipLength(layer, p.state);
    float eff = std::fabs(info.speed * info.speedMultiplier);
    // Reports how long a pass takes at the state's own speed: 2 seconds at speed 2 and multiplier
    // 2 become 0.5. The animator's overall speed is not part of it. At zero speed the plain length
    // is returned to avoid dividing by zero.
    info.length = eff > 0 ? len / eff : len;
    info.loop = s.loop();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!LayerValid(layer, "GetCurrentAnimatorStateInfo")) return {};
    return Info(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!LayerValid(layer, "GetNextAnimatorStateInfo")) return {};
    return Info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next.state >= 0;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (!LayerValid(layer, "GetCurrentAnimatorClipInfo")) return out;
    int st = layers_[layer].current.state;
    if (st < 0) return out;
    const AnimatorState& s = *controller_->layer(layer).states()[st];
    if (!s.blend().empty()) {
        auto weights = blendWeights_.Borrow();
        std::vector<float>& w = *weights;
        BlendWeights(s, w);
        for (std::size_t i = 0; i < w.size(); ++i)
            if (w[i] > 0) out.push_back({s.blend()[i].clip, s.blend()[i].length, w[i]});
    } else if (s.length() > 0) {
        out.push_back({s.clipName(), s.length(), 1.0f});
    }
    return out;
}

// Accepts the hash of either the short name or the full path, and the first match in list order
// wins. Hash 0 is that of the empty name and is refused.
int Animator::FindStateInLayer(int layer, int hash) const {
    if (hash == 0 || layer < 0 || layer >= layerCount()) return -1;
    const auto& states = controller_->layer(layer).states();
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i]->shortHash_ == hash || states[i]->fullHash_ == hash) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(int layer, int stateHash) const { return FindStateInLayer(layer, stateHash) >= 0; }

// ---------------------------------------------------------------- control

void Animator::Enqueue(Request::Kind kind, int hash, std::string_view name, int layer, float normalizedTime,
                       float duration) {
    const char* op = kind == Request::Play ? "Play" : "CrossFade";
    std::string label = name.empty() ? "id " + std::to_string(hash) : "'" + std::string(name) + "'";
    // Binding comes first, so that the state index found below belongs to the controller as it is
    // now.
    if (!CheckBinding()) {
        WarnOnce(std::string(op) + ":none:" + gameObject()->name(),
                 std::string(op) + ": animator on '" + gameObject()->name() + "' has no controller");
        return;
    }
    int state = -1;
    // Layer -1 takes the first layer that has the state and stores its real index in layer. If
    // none has it, layer stays -1, and the check on state returns before it could be used as an
    // index.
    if (layer == -1) {
        for (int li = 0; li < layerCount() && state < 0; ++li)
            if ((state = FindStateInLayer(li, hash)) >= 0) layer = li;
    } else if (LayerValid(layer, op)) {
        state = FindStateInLayer(layer, hash);
    } else {
        return;
    }
    if (state < 0) {
        Debug::LogWarning("{0}: animator controller '{1}' has no state {2}", op, controller_->name(), label);
        return;
    }
    // Nothing changes state here: the layer applies the request in its next update. A later call
    // before then replaces this one.
    layers_[layer].request = {kind, state, normalizedTime, duration};
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Enqueue(Request::Play, StringToHash(stateName), stateName, layer, normalizedTime, 0);
}
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    Enqueue(Request::Play, stateHash, {}, layer, normalizedTime, 0);
}
void Animator::CrossFade(std::string_view stateName, float duration, int layer, float normalizedTime) {
    Enqueue(Request::CrossFade, StringToHash(stateName), stateName, layer, normalizedTime, duration);
}
void Animator::CrossFade(int stateHash, float duration, int layer, float normalizedTime) {
    Enqueue(Request::CrossFade, stateHash, {}, layer, normalizedTime, duration);
}

// ---------------------------------------------------------------- evaluation

template <class Fn>
void Animator::ForBehaviours(int layer, int state, Fn&& fn) {
    // The state's own behaviours are called first, then those shared by the layer. The walk stops
    // as soon as a callback rebinds, resets or disables the animator. That is not reported back,
    // so callers have to compare the epoch themselves before going on.
    if (state < 0) return;
    int epoch = bindEpoch_;
    // Index loops: the lists stay put even if a callback rebinds (the old ones are kept).
    LayerRun& run = layers_[layer];
    auto& own = run.stateBehaviours[state];
    auto& shared = run.layerBehaviours;
    for (std::size_t i = 0; i < own.size(); ++i) {
        StateMachineBehaviour* b = own[i].get();
        Safely([&] { fn(*b); });
        if (epoch != bindEpoch_ || !isActiveAndEnabled()) return;
    }
    for (std::size_t i = 0; i < shared.size(); ++i) {
        StateMachineBehaviour* b = shared[i].get();
        Safely([&] { fn(*b); });
        if (epoch != bindEpoch_ || !isActiveAndEnabled()) return;
    }
}

void Animator::EnterState(int layer, Playing& p) {
    // Equal times say that the state has not moved yet. Together with justEntered they let
    // CollectEvents count an event that lies exactly on the entry time.
    p.prevTime = p.normalizedTime;
    p.justEntered = true;
    // Taken once before the callbacks, so each of them sees the same values even if an earlier one
    // changes a parameter.
    AnimatorStateInfo info = Info(layer, p);
    ForBehaviours(layer, p.state, [&](StateMachineBehaviour& b) { b.OnStateEnter(*this, info, layer); });
}

void Animator::ExitState(int layer, Playing& p) {
    AnimatorStateInfo info = Info(layer, p);
    ForBehaviours(layer, p.state, [&](StateMachineBehaviour& b) { b.OnStateExit(*this, info, layer); });
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    const auto& defs = controller_->parameters();
    // Every condition has to hold. A transition without conditions passes, which leaves the
    // decision to its exit time if it has one.
    for (std::size_t i = 0; i < t.conditions_.size(); ++i) {
        const AnimatorCondition& c = t.conditions_[i];
        int idx = t.paramIndex_[i];
        // The index is used without a check, so valid_ has to be tested before this method is
        // called, as FindTransition does.
        const Param& p = params_[idx];
        // Only the comparisons read the parameter's type.
        auto num = [&] { return defs[idx].type == ParamType::Float ? p.f : static_cast<float>(p.i); };
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p.b; break;
            case AnimatorConditionMode::IfNot: ok = !p.b; break;
            case AnimatorConditionMode::Greater: ok = num() > c.threshold; break;
            case AnimatorConditionMode::Less: ok = num() < c.threshold; break;
            // Equals and NotEqual read the integer slot, and the threshold is cut towards zero, so
            // a threshold of 2.7 tests for 2.
            case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = p.i != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Turns the tolerance in seconds into normalised time, so the margin is the same real time for
// short and long clips. On a 2 second clip it comes out half as large as on a 1 second clip.
double Animator::NormalizedTolerance(int layer, int state) const {
    return kTimeTolerance / TimeBase(layer, state);
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, int layer, const Playing& p) const {
    const AnimatorState& s = *controller_->layer(layer).states()[p.state];
    const double et = t.exitTime_;
    const double tol = NormalizedTolerance(layer, p.state);
    if (s.loop() && et < 1) {
        if (p.normalizedTime + tol < et) return false;
        // In a looping state an exit time below 1 comes round once per pass and holds only in the
        // update that crosses it. Leaving the tolerance aside, for 0.75 a step from 1.7 to 1.8
        // raises the floor from 0 to 1 and counts, while a step from 1.8 to 1.9 stays at 1 and
        // does not.
        return std::floor(p.normalizedTime + tol - et) > std::floor(p.prevTime + tol - et);
    }
    // Here the exit time is a threshold and not a crossing. Once reached in forward play it stays
    // reached, so a condition that becomes true later can still let the transition go.
    return p.normalizedTime + tol >= et;
}

const AnimatorTransition* Animator::FindTransition(int layer) const {
    const LayerRun& run = layers_[layer];
    const AnimatorLayer& l = controller_->layer(layer);
    auto fits = [&](const AnimatorTransition& t) {
        return t.valid_ && (!t.hasExitTime_ || ExitTimeReached(t, layer, run.current)) && ConditionsHold(t);
    };
    for (auto& t : l.anyStateTransitions()) {
        // The state being blended into counts as self too. Otherwise a condition that stays true
        // would restart the transition in each update.
        if (!t->canTransitionToSelf_ && (t->destIndex_ == run.current.state || t->destIndex_ == run.next.state))
            continue;
        if (fits(*t)) return t.get();
    }
    // During a transition only any-state transitions may interrupt.
    if (run.next.state >= 0) return nullptr;
    for (auto& t : l.states()[run.current.state]->transitions())
        if (fits(*t)) return t.get();
    return nullptr;
}

void Animator::FinishTransition(int layer) {
    LayerRun& run = layers_[layer];
    if (run.next.state < 0) return;
    int epoch = bindEpoch_;
    ExitState(layer, run.current);
    // Only the epoch is tested. If the callback merely disabled the animator, the swap below still
    // happens, so the state that was just exited does not remain current.
    if (epoch != bindEpoch_) return;
    run.current = run.next;
    run.next = Playing{};
    run.transitionElapsed = run.transitionDuration = 0;
}

void Animator::StartTransition(int layer, int dest, float duration, float offset) {
    int epoch = bindEpoch_;
    // Completes a running transition at once, so its target becomes the state to leave and a layer
    // never holds more than two states.
    FinishTransition(layer);
    if (epoch != bindEpoch_ || !isActiveAndEnabled()) return;
    LayerRun& run = layers_[layer];
    Playing to;
    to.state = dest;
    to.normalizedTime = to.prevTime = offset;
    // An instant change exits the old state before entering the new one. A timed one enters the
    // new state now and leaves the exit of the old one to FinishTransition, so both are updated
    // while they blend.
    if (duration <= 0) {
        ExitState(layer, run.current);
        if (epoch != bindEpoch_ || !isActiveAndEnabled()) return;
        run.current = to;
        EnterState(layer, run.current);
    } else {
        run.next = to;
        run.transitionElapsed = 0;
        run.transitionDuration = duration;
        EnterState(layer, run.next);
    }
}

void Animator::ApplyRequest(int layer) {
    LayerRun& run = layers_[layer];
    struct Request r = run.request;
    // Cleared before any callback runs, so that a Play or CrossFade made from inside one is kept
    // for the layer's next update instead of being wiped here.
    run.request = {};
    if (r.kind == Request::None) return;
    // A start time of negative infinity means that no time was asked for. Play then leaves a state
    // that is already current running, and other requests start at 0.
    bool fromStart = std::isinf(r.normalizedTime) && r.normalizedTime < 0;
    if (r.kind == Request::CrossFade) {
        StartTransition(layer, r.state, r.duration, fromStart ? 0.0f : r.normalizedTime);
        return;
    }
    int epoch = bindEpoch_;
    // Completing the blend first makes its target the current state. Play of a state that is being
    // faded into therefore goes on with it, and does not enter it a second time.
    FinishTransition(layer);
    if (epoch != bindEpoch_ || !isActiveAndEnabled()) return;
    if (r.state == run.current.state) {
        if (!fromStart) run.current.normalizedTime = run.current.prevTime = r.normalizedTime;
        return;
    }
    StartTransition(layer, r.state, 0, fromStart ? 0.0f : r.normalizedTime);
}

void Animator::CollectEvents(int layer, const Playing& p, std::vector<EventHit>& hits) const {
    const AnimatorState& s = *controller_->layer(layer).states()[p.state];
    if (s.events().empty()) return;
    const double a = p.prevTime, b = p.normalizedTime;
    // An update without movement has no events due, except on entry, where one exactly at the
    // start time counts.
    if (a == b && !p.justEntered) return;
    // The time rule: both ends move on by the tolerance in the direction of play, so an event is
    // due in the first pass that reaches it and each pass of it still counts once.
    const double tol = NormalizedTolerance(layer, p.state) * (b >= a ? 1 : -1);
    const double sa = a + tol, sb = b + tol;
    for (std::size_t k = 0; k < s.events().size(); ++k) {
        const double te = s.events()[k].normalizedTime;
        int count = 0;
        if (s.loop()) {
            // Once per pass: every te + n crossed, n integer.
            double lo, hi;
            // Counts the whole numbers n for which te + n was crossed. Leaving the tolerance
            // aside, te = 0.25 on a step from 0.9 to 1.3 gives lo = floor(0.65) + 1 = 1 and hi =
            // floor(1.05) = 1, so one hit. On entry ceil takes in the start time itself.
            if (b >= a) {
                lo = p.justEntered ? std::ceil(a - te) : std::floor(sa - te) + 1;
                // No pass before the first: an event at 1 is not also due at the start.
                lo = std::max(lo, 0.0);
                hi = std::floor(sb - te);
            } else {
                // The mirror case for backward play: the end just reached is included and the
                // start is left out, since the previous update has already counted it. From 1.3
                // back to 0.9 with te = 0.25 both bounds are 1, so again one hit.
                lo = std::ceil(sb - te);
                hi = std::ceil(sa - te) - 1;
            }
            // The cap of 16 limits what one long step over a short clip can send. An empty range
            // comes out as 0.
            count = static_cast<int>(std::clamp(hi - lo + 1, 0.0, 16.0));
        } else if (b >= a) {
            count = ((p.justEntered ? a <= te : sa < te) && te <= sb) ? 1 : 0;
        } else {
            count = (sb <= te && te < sa) ? 1 : 0;
        }
        // Only indices are stored. Evaluate sends the events once all layers are updated, so no
        // receiver runs in the middle of this walk.
        for (int n = 0; n < count; ++n) hits.push_back({layer, p.state, static_cast<int>(k)});
    }
}

void Animator::UpdateLayer(int layer, float dt, std::vector<EventHit>& hits) {
    int epoch = bindEpoch_;
    auto stale = [&] { return epoch != bindEpoch_ || !isActiveAndEnabled(); };
    LayerRun& run = layers_[layer];
    if (run.current.state < 0) return;
    if (!run.entered) {
        // This is the first update since a bind or reset. The behaviours of all the layer's
        // states, not just the default one, hear that the machine starts, and then the default
        // state is entered.
        run.entered = true;
        auto enterMachine = [&](StateMachineBehaviour& b) { b.OnStateMachineEnter(*this, layer); };
        for (std::size_t s = 0; s < run.stateBehaviours.size(); ++s) {
            for (std::size_t i = 0; i < run.stateBehaviours[s].size(); ++i) {
                StateMachineBehaviour* b = run.stateBehaviours[s][i].get();
                Safely([&] { enterMachine(*b); });
                if (stale()) return;
            }
        }
        for (std::size_t i = 0; i < run.layerBehaviours.size(); ++i) {
            StateMachineBehaviour* b = run.layerBehaviours[i].get();
            Safely([&] { enterMachine(*b); });
            if (stale()) return;
        }
        EnterState(layer, run.current);
        if (stale()) return;
    }
    // Applied after the entry above, so the default state gets its enter callback even when a
    // waiting request replaces it at once.
    ApplyRequest(layer);
    if (stale()) return;

    // Converts seconds to normalised time: dt = 0.1 at rate 2 on a clip of 0.5 seconds adds 0.4.
    // The value is not wrapped, so in a looping state its whole part counts the passes.
    auto advance = [&](Playing& p) {
        p.prevTime = p.normalizedTime;
        p.normalizedTime += dt * Rate(layer, p) / TimeBase(layer, p.state);
    };
    advance(run.current);
    CollectEvents(layer, run.current, hits);
    // Cleared only after the events are collected, because the flag decides whether an event at
    // the start time counts.
    run.current.justEntered = false;
    if (run.next.state >= 0) {
        advance(run.next);
        CollectEvents(layer, run.next, hits);
        run.next.justEntered = false;
        // The absolute speed lets a transition finish in backward play too. The states' own speeds
        // have no part in it: a duration of 0.25 takes 0.125 seconds at animator speed 2.
        run.transitionElapsed += dt * std::fabs(speed_);
        if (TimeReached(run.transitionElapsed, run.transitionDuration)) {
            FinishTransition(layer);
            if (stale()) return;
        }
    }

    // Tested after the clocks have moved and a finished blend has been folded in, so exit times
    // see this update's time. At most one transition found here starts per layer and update.
    if (const AnimatorTransition* t = FindTransition(layer)) {
        // Triggers are used up before StartTransition, because its callbacks may set them again
        // and clearing them afterwards would lose that. Layers share the parameters, so a trigger
        // used by one layer is gone for the layers after it.
        for (std::size_t i = 0; i < t->conditions_.size(); ++i) {
            int idx = t->paramIndex_[i];
            if (controller_->parameters()[idx].type == ParamType::Trigger) params_[idx].b = false;
        }
        StartTransition(layer, t->destIndex_, t->duration_, t->offset_);
        if (stale()) return;
    }

    // Read after the transition, so a state entered in this update also gets its first
    // OnStateUpdate now.
    AnimatorStateInfo info = Info(layer, run.current);
    ForBehaviours(layer, run.current.state, [&](StateMachineBehaviour& b) { b.OnStateUpdate(*this, info, layer); });
    if (stale()) return;
    if (run.next.state >= 0) {
        AnimatorStateInfo ninfo = Info(layer, run.next);
        ForBehaviours(layer, run.next.state, [&](StateMachineBehaviour& b) { b.OnStateUpdate(*this, ninfo, layer); });
    }
}

void Animator::StateMotion(int layer, const Playing& p, Vector3& move, float& turn) const {
    const AnimatorState& s = *controller_->layer(layer).states()[p.state];
    Vector3 v = s.motion().velocity;
    float tr = s.motion().turnRate;
    if (!s.blend().empty()) {
        const std::vector<float>& w = KeptBlendWeights(s);
        v = Vec3::zero;
        tr = 0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            v += w[i] * s.blend()[i].velocity;
            tr += w[i] * s.blend()[i].turnRate;
        }
    }
    // The first three scale indices belong to the axes of the velocity and the fourth to the turn.
    // A negative index means that no parameter scales that part.
    for (int axis = 0; axis < 3; ++axis)
        if (s.scaleIndex_[axis] >= 0) v[axis] *= FloatParam(s.scaleIndex_[axis]);
    if (s.scaleIndex_[3] >= 0) tr *= FloatParam(s.scaleIndex_[3]);
    // The motion is the clip time this evaluation advanced (speed included); a clip that does
    // not loop moves only within its one pass, and a state entered just now has not moved yet.
    double from = p.prevTime, to = p.normalizedTime;
    if (!s.loop()) {
        from = std::clamp(from, 0.0, 1.0);
        to = std::clamp(to, 0.0, 1.0);
    }
    // Moving from 0.4 to 0.5 on a 2 second clip is 0.2 clip seconds, so a velocity of 2 moves the
    // object by 0.4. Backward play makes the span negative and reverses the motion.
    float clipSeconds = static_cast<float>((to - from) * TimeBase(layer, p.state));
    move = v * clipSeconds;
    turn = tr * clipSeconds;
}

void Animator::RootMotionAndIK(float dt) {
    Vector3 move{0};
    float turn = 0;
    // Only layer 0 drives the root. During a transition its two states are mixed by the same
    // fraction that WritePose uses, so feet and body stay in step.
    if (!layers_.empty() && layers_[0].current.state >= 0) {
        const LayerRun& run = layers_[0];
        StateMotion(0, run.current, move, turn);
        if (run.next.state >= 0) {
            Vector3 m2;
            float t2;
            StateMotion(0, run.next, m2, t2);
            float w = run.transitionDuration > 0
                          ? Mathf::Clamp01(static_cast<float>(run.transitionElapsed / run.transitionDuration))
                          : 1;
            move = Vec3::LerpUnclamped(move, m2, w);
            turn = Mathf::LerpUnclamped(turn, t2, w);
        }
    }
    Transform* tr = transform();
    Quaternion rot = tr->rotation();
    // The motion is given in the object's own frame and is turned into world space with the
    // rotation from before this step. The turn is multiplied from the left, so it acts about the
    // world's up axis. Everything is stored before the hooks run, so they can read it.
    deltaPosition_ = Quat::Rotate(rot, move);
    deltaRotation_ = Quat::AngleAxis(turn, Vec3::up);
    // Dividing by dt relies on Evaluate, which returns early unless dt is above 0.
    velocity_ = deltaPosition_ / dt;
    angularVelocity_ = Vector3(0, turn * Mathf::Deg2Rad / dt, 0);
    rootPosition_ = tr->position() + deltaPosition_;
    rootRotation_ = deltaRotation_ * rot;

    RefreshReceivers();
    // One active move handler is enough to take over: the animator then applies no root motion
    // itself and only provides the deltas.
    bool handled = false;
    for (const Ptr<Behaviour>& h : handlers_)
        if (Behaviour* b = h.get(); b && b->isActiveAndEnabled()) handled = true;
    // No motion writes nothing: an animated object that stays put (a HUD panel) keeps its matrices.
    bool moves = move != Vector3(0) || turn != 0;
    if (!handled && applyRootMotion_ && (moves || bodyMoving_)) ApplyRootMotion(dt);
    // Forgets the body once something else is in charge of the motion. A later return to built-in
    // root motion then does not halt a body that the animator was not moving.
    if (handled || !applyRootMotion_) bodyMoving_ = false;
    // The lists are only rebuilt above, so callbacks that add or remove components leave them
    // be. Behaviours whose hook is known to be the empty default (a mark that stays) or that are
    // gone are passed by, and leave the list after a walk that no other walk is inside.
    auto call = [&](std::vector<Ptr<Behaviour>>& list, unsigned char hookBit, auto&& hook) {
        int epoch = bindEpoch_;
        bool passed = false;
        ++receiverWalks_;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Behaviour* b = list[i].get();
            if (!b || (b->emptyHooks_ & hookBit)) {
                passed = true;
                continue;
            }
            if (b->started() && b->isActiveAndEnabled()) Safely([&] { hook(*b); });
            if (epoch != bindEpoch_ || !isActiveAndEnabled()) {
                // Each way out of the walk has to lower the count. Left raised, it would keep the
                // lists from being trimmed after later walks.
                --receiverWalks_;
                return false;
            }
        }
        // An inner walk can run inside a callback of an outer one. Erasing then would shift
        // entries under the outer index, so only the last walk to finish trims the list.
        if (--receiverWalks_ == 0 && passed)
            std::erase_if(list, [hookBit](const Ptr<Behaviour>& p) {
                const Behaviour* b = p.get();
                return !b || (b->emptyHooks_ & hookBit);
            });
        return true;
    };
    if (!call(moveReceivers_, Behaviour::kAnimatorMoveHook, [](Behaviour& b) { b.OnAnimatorMove(); })) return;
    // Goals act in the pass that sets them.
    lookAt_.weight = 0;
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
    for (Hint& h : hints_) h.positionWeight = 0;
    for (int li = 0; li < layerCount(); ++li)
        if (controller_->layer(li).ikPass() &&
            !call(ikReceivers_, Behaviour::kAnimatorIKHook, [li](Behaviour& b) { b.OnAnimatorIK(li); }))
            return;
}

void Animator::ApplyRootMotion(float dt) {
    Transform* tr = transform();
    // A dynamic body on the object moves by velocity, so walls stop it and gravity acts: the
    // motion's horizontal speed replaces the body's, its vertical speed is kept unless the clip
    // itself moves up or down, and the turn becomes the yaw rate.
    Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
    if (!body || body->isKinematic() || dt <= 0) {
        // An exact test is enough, and it spares an object that stands still a write to its
        // transform.
        if (deltaPosition_ != Vector3(0) || deltaRotation_ != Quaternion(1, 0, 0, 0))
            tr->SetPositionAndRotation(rootPosition_, rootRotation_);
        bodyMoving_ = false;
        return;
    }
    // The evaluation after the motion stopped halts the body once; after that it is left alone.
    bodyMoving_ = deltaPosition_ != Vector3(0) || deltaRotation_ != Quaternion(1, 0, 0, 0);
    const Vector3 current = body->velocity();
    Vector3 v = velocity_;
    // With a clip velocity of (2, 0, 0) and a body falling at (0, -5, 0), the body gets (2, -5,
    // 0).
    if (v.y == 0) v.y = current.y;
    body->SetVelocity(v);
    const Vector3 w = body->angularVelocity();
    body->SetAngularVelocity({w.x, angularVelocity_.y, w.z});
    body->WakeUp();
}

void Animator::RefreshReceivers() {
    const GameObject* go = gameObject();
    // The lists are rebuilt only when the object's components have changed. A rebuild also brings
    // back entries that RootMotionAndIK had trimmed.
    if (go->componentsVersion() == receiversVersion_) return;
    receiversVersion_ = go->componentsVersion();
    const auto& comps = go->components();
    handlers_.clear();
    moveReceivers_.clear();
    ikReceivers_.clear();
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b == this) continue;
        if (dynamic_cast<AnimatorMoveHandler*>(b)) handlers_.emplace_back(b);
        // Every other behaviour goes on both lists whether or not it overrides the hooks. The
        // walks in RootMotionAndIK thin them out as the empty hooks become known.
        moveReceivers_.emplace_back(b);
        ikReceivers_.emplace_back(b);
    }
}

void Animator::Evaluate(float dt) {
    // Lets go of the behaviour instances that Bind set aside when the controller was swapped.
    graveyard_.clear();
    ForgetBlendWeights();
    // The negated test turns away NaN along with zero and negative steps. CheckBinding may rebind
    // and so change the epoch, which is why the epoch is read only after it.
    if (!(dt > 0) || !isActiveAndEnabled() || !CheckBinding()) return;
    int epoch = bindEpoch_;
    auto stale = [&] { return epoch != bindEpoch_ || !isActiveAndEnabled(); };
    std::vector<EventHit> hits;
    for (int li = 0; li < layerCount(); ++li) {
        UpdateLayer(li, dt, hits);
        if (stale()) return;
    }
    // Events go out after all layers have been updated, so a receiver sees every layer in its new
    // state. The hits hold indices into the bound controller, so the loop stops once a receiver
    // rebinds.
    for (const EventHit& h : hits) {
        const AnimationEvent& e = controller_->layer(h.layer).states()[h.state]->events()[h.event];
        Safely([&] { gameObject()->SendMessage(e.function, e.argument, SendMessageOptions::RequireReceiver); });
        if (stale()) return;
    }
    // The IK hooks run in here and set the goals before the pose is written. SolveIK comes last
    // because it bends the limbs from the pose of this evaluation, which a later pose write would
    // overwrite.
    RootMotionAndIK(dt);
    if (stale()) return;
    if (hasPoses_) WritePose();
    if (hasProperties_) WriteProperties();
    SolveIK();
}

// ---------------------------------------------------------------- IK

void Animator::MarkIKBone(Transform* t) {
    // A bone is recorded once per solve. A second record would take a half-solved rotation for the
    // one to go back to.
    for (const IKBone& b : ikBones_)
        if (b.transform.get() == t) return;
    ikBones_.push_back({t, t->localRotation(), t->localRotation()});
}

// Undoes the last solve, solves again and records the result. Without the undo, a bone that no
// clip writes would start from its solved rotation: a look-at at weight 0.5 would turn half of the
// remaining angle again in each evaluation and creep to the full turn. The undo also runs when no
// goal is set, which brings the limbs back once their weights drop to 0.
void Animator::SolveIK() {
    // Bones the last solve turned and nothing wrote since go back to the pose they had before it.
    for (const IKBone& b : ikBones_)
        if (Transform* t = b.transform.get(); t && t->localRotation() == b.solved) t->SetLocalRotation(b.before);
    ikBones_.clear();
    if (!isHuman()) return;
    struct Limb {
        AvatarIKGoal goal;
        AvatarIKHint hint;
        HumanBodyBones upper, middle, end;
    };
    static constexpr Limb limbs[] = {
        {AvatarIKGoal::LeftFoot, AvatarIKHint::LeftKnee, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg,
         HumanBodyBones::LeftFoot},
        {AvatarIKGoal::RightFoot, AvatarIKHint::RightKnee, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg,
         HumanBodyBones::RightFoot},
        {AvatarIKGoal::LeftHand, AvatarIKHint::LeftElbow, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
         HumanBodyBones::LeftHand},
        {AvatarIKGoal::RightHand, AvatarIKHint::RightElbow, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
         HumanBodyBones::RightHand},
    };
    // Goes before the limbs, because turning the spine carries along the bones below it and would
    // pull solved hands off their goals.
    if (lookAt_.weight > 0) SolveLookAt();
    for (const Limb& l : limbs) {
        const Goal& g = goal(l.goal);
        if (g.positionWeight > 0 || g.rotationWeight > 0) SolveLimb(l.upper, l.middle, l.end, g, hint(l.hint));
    }
    // Read back after all solving, so the next solve can tell a bone that still holds this
    // rotation from one that has been posed since.
    for (IKBone& b : ikBones_)
        if (Transform* t = b.transform.get()) b.solved = t->localRotation();
}

// Turns the upper joint to bring the middle one into place, then the middle joint to bring the end
// to the target, and last blends the end's own rotation. The bone lengths are measured from the
// present pose. If one of the three bones is missing, the limb is left as it is.
void Animator::SolveLimb(HumanBodyBones upper, HumanBodyBones middle, HumanBodyBones end, const Goal& g,
                         const Hint& h) {
    Transform* a = GetBoneTransform(upper);
    Transform* b = GetBoneTransform(middle);
    Transform* c = GetBoneTransform(end);
    if (!a || !b || !c) return;
    for (Transform* t : {a, b, c}) MarkIKBone(t);
    const float pw = Mathf::Clamp01(g.positionWeight);
    if (pw > 0) {
        const Vector3 pa = a->position(), pb = b->position(), pc = c->position();
        const float l1 = Vec3::Distance(pa, pb), l2 = Vec3::Distance(pb, pc);
        // The weight moves the target and does not blend rotations: at 0.5 the limb reaches for
        // the point halfway between its present end and the goal.
        const Vector3 target = Vec3::Lerp(pc, g.position, pw);
        Vector3 toTarget = target - pa;
        float d = Vec3::Magnitude(toTarget);
        if (l1 > 1e-5f && l2 > 1e-5f && d > 1e-5f) {
            const Vector3 dir = toTarget / d;
            // Within reach, and never quite straight or folded, so the bend keeps its side.
            const float slack = 1e-3f * (l1 + l2);
            // With lengths 0.5 and 0.4 the slack is 0.0009, so d is held between 0.1009 and
            // 0.8991. A target farther away is approached along the same direction.
            d = std::clamp(d, std::fabs(l1 - l2) + slack, l1 + l2 - slack);
            // The bend's side: toward the hint by its weight, else the limb's present bend.
            const float hw = Mathf::Clamp01(h.positionWeight);
            const Vector3 pole = hw > 0 ? Vec3::Lerp(pb, h.position, hw) : pb;
            // Taking away the part along dir leaves the sideways direction of the bend. That is
            // close to zero if the hint lies on the line to the target; the fallbacks are then the
            // present bend, the sideways part of forward, and the sideways part of up for a limb
            // that points along forward.
            Vector3 side = (pole - pa) - dir * Vec3::Dot(pole - pa, dir);
            if (Vec3::SqrMagnitude(side) < 1e-10f) side = (pb - pa) - dir * Vec3::Dot(pb - pa, dir);
            if (Vec3::SqrMagnitude(side) < 1e-10f) side = Vec3::Cross(dir, Vec3::Cross(Vec3::forward, dir));
            if (Vec3::SqrMagnitude(side) < 1e-10f) side = Vec3::Cross(dir, Vec3::Cross(Vec3::up, dir));
            side = Vec3::Normalized(side);
            // Law of cosines: how far along the line to the target the middle joint sits, and off it.
            const float along = (l1 * l1 - l2 * l2 + d * d) / (2 * d);
            // With both lengths 0.5 and d = 0.8, along is 0.64 / 1.6 = 0.4 and off is sqrt(0.25 -
            // 0.16) = 0.3. The max keeps a rounding error from putting a negative number under the
            // root.
            const float off = std::sqrt(std::max(0.0f, l1 * l1 - along * along));
            const Vector3 middleAt = pa + dir * along + side * off;
            a->SetRotation(Quat::FromToRotation(pb - pa, middleAt - pa) * a->rotation());
            // Turning the upper joint has moved the two below it, so their positions are read
            // again.
            const Vector3 nb = b->position(), nc = c->position();
            b->SetRotation(Quat::FromToRotation(nc - nb, pa + dir * d - nb) * b->rotation());
        }
    }
    // The end's rotation comes after the position solve, because turning the joints above has
    // changed it as well.
    const float rw = Mathf::Clamp01(g.rotationWeight);
    if (rw > 0) c->SetRotation(Quat::Slerp(c->rotation(), g.rotation, rw));
}

void Animator::SolveLookAt() {
    const float w = Mathf::Clamp01(lookAt_.weight);
    // A clamp of 0 allows the full 180 degrees, 0.5 allows 90, and 1 allows no turn at all.
    const float maxDegrees = (1 - Mathf::Clamp01(lookAt_.clamp)) * 180;
    auto turn = [&](HumanBodyBones bone, float share) {
        Transform* t = GetBoneTransform(bone);
        const float f = w * Mathf::Clamp01(share);
        if (!t || !(f > 0)) return;
        MarkIKBone(t);
        const Vector3 to = lookAtPosition_ - t->position();
        if (Vec3::SqrMagnitude(to) < 1e-10f) return;
        Quaternion full = Quat::FromToRotation(t->forward(), to);
        // The limit cuts the whole turn before the weight takes its share. A target 120 degrees
        // away with a clamp of 0.5 is cut to 90, and a share of 0.5 then turns the bone by 45.
        full = Quat::RotateTowards(Quat::Identity(), full, maxDegrees);
        t->SetRotation(Quat::Slerp(Quat::Identity(), full, f) * t->rotation());
    };
    // The spine goes first, so the head measures its angle from where the spine has carried it and
    // makes up only what is left.
    turn(HumanBodyBones::Spine, lookAt_.body);
    turn(HumanBodyBones::Head, lookAt_.head);
}

// ---------------------------------------------------------------- pose

void Animator::ResolvePoseClips() {
    // Looks the clips up by name once per bind, so evaluation works with pointers. A clip
    // registered later is picked up at the next bind. The two flags let Evaluate skip the writers
    // when no state has a matching clip.
    poseClips_.assign(layers_.size(), {});
    hasPoses_ = false;
    propertyClips_.assign(layers_.size(), {});
    hasProperties_ = false;
    for (int li = 0; li < controller_->layerCount(); ++li)
        for (auto& s : controller_->layer(li).states()) {
            const PropertyClip* clip = PropertyClip::Find(s->clipName());
            hasProperties_ = hasProperties_ || clip;
            // Null is stored as well, because the list is indexed by state number.
            propertyClips_[li].push_back(clip);
        }
    for (int li = 0; li < controller_->layerCount(); ++li) {
        const AnimatorLayer& layer = controller_->layer(li);
        for (auto& s : layer.states()) {
            std::vector<const PoseClip*> clips;
            // Slot 0 holds the state's own clip and slot i + 1 the blend motion i. Clips that were
            // not found stay in the list as null to keep this numbering.
            clips.push_back(PoseClip::Find(s->clipName()));
            for (const BlendMotion& m : s->blend()) clips.push_back(PoseClip::Find(m.clip));
            for (const PoseClip* c : clips) hasPoses_ = hasPoses_ || c;
            poseClips_[li].push_back(std::move(clips));
        }
    }
}

void Animator::AddStateClips(int layer, const Playing& p, float weight) {
    if (p.state < 0 || !(weight > 0)) return;
    const AnimatorState& s = *controller_->layer(layer).states()[p.state];
    const std::vector<const PoseClip*>& clips = poseClips_[layer][p.state];
    // A looping state samples the current pass; a state that does not loop holds its last frame.
    double t = p.normalizedTime;
    // A time of 2.25 samples 0.25 when looping and 1 when not. In backward play -0.25 samples 0.75
    // when looping and 0 when not.
    t = s.loop() ? t - std::floor(t) : std::clamp(t, 0.0, 1.0);
    const float ft = static_cast<float>(t);
    if (s.blend().empty()) {
        if (const PoseClip* c = clips[0]) layerClips_.push_back({c, ft, weight});
        return;
    }
    // All clips of the blend are sampled at the same normalised time, so clips of different
    // lengths stay in phase.
    const std::vector<float>& w = KeptBlendWeights(s);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const PoseClip* c = clips[i + 1];
        if (!c || !(w[i] > 0)) continue;
        layerClips_.push_back({c, ft, weight * w[i]});
    }
}

void Animator::WritePose() {
    // Layer 0 is summed straight into the pose, whose entries (and their names) are kept from
    // the last evaluation.
    for (int li = 0; li < layerCount(); ++li) {
        const LayerRun& run = layers_[li];
        layerClips_.clear();
        if (run.next.state >= 0) {
            const float f = run.transitionDuration > 0
                                ? Mathf::Clamp01(static_cast<float>(run.transitionElapsed / run.transitionDuration))
                                : 1.0f;
            // A transition 0.1 into a duration of 0.4 gives the old state 0.75 and the new one
            // 0.25.
            AddStateClips(li, run.current, 1 - f);
            AddStateClips(li, run.next, f);
        } else {
            AddStateClips(li, run.current, 1);
        }
        SkeletalPose& into = li == 0 ? pose_ : layerPose_;
        bool first = true;
        for (const LayerClip& c : layerClips_) {
            if (!(c.weight > 0)) continue;
            if (first) {
                // The first clip is sampled in place and weighted as a sum that starts empty.
                c.clip->Sample(c.time, into);
                into.Weigh(c.weight);
                first = false;
            } else {
                c.clip->Sample(c.time, clipPose_);
                into.Accumulate(clipPose_, c.weight);
            }
        }
        // The pose buffers are reused, so a layer with nothing to sample has to be emptied or it
        // would show an earlier pose again.
        if (first) into.Clear();
        if (into.empty()) continue;
        into.Finish();
        // Layers are applied in index order, so a higher layer covers the ones below it by its
        // weight.
        if (li > 0) pose_.Override(layerPose_, run.weight);
    }
    if (layers_.empty()) pose_.Clear();
    // The bones are written once, after all layers have been combined, so they never hold a partly
    // blended pose.
    poseWriter_.Write(*transform(), pose_);
}

void Animator::AddStateProperties(int layer, const Playing& p, float weight) {
    if (p.state < 0 || !(weight > 0)) return;
    const PropertyClip* clip = propertyClips_[layer][p.state];
    if (!clip) return;
    const AnimatorState& s = *controller_->layer(layer).states()[p.state];
    double t = p.normalizedTime;
    t = s.loop() ? t - std::floor(t) : std::clamp(t, 0.0, 1.0);
    for (const PropertyTrack& track : clip->tracks()) {
        // Tracks of different clips that drive the same property of the same object share one sum,
        // so they blend with each other instead of overwriting.
        auto it = std::find_if(layerProperties_.begin(), layerProperties_.end(), [&](const PropertySum& sum) {
            return sum.track->path == track.path && sum.track->property == track.property;
        });
        if (it == layerProperties_.end()) {
            layerProperties_.push_back({&track, 0, 0});
            // Adding an element may move the vector's storage, so the iterator is taken again.
            it = layerProperties_.end() - 1;
        }
        it->value += track.Sample(static_cast<float>(t)) * weight;
        it->weight += weight;
    }
}

void Animator::WriteProperties() {
    for (int li = 0; li < layerCount(); ++li) {
        const LayerRun& run = layers_[li];
        layerProperties_.clear();
        if (run.next.state >= 0) {
            const float f = run.transitionDuration > 0
                                ? Mathf::Clamp01(static_cast<float>(run.transitionElapsed / run.transitionDuration))
                                : 1.0f;
            AddStateProperties(li, run.current, 1 - f);
            AddStateProperties(li, run.next, f);
        } else {
            AddStateProperties(li, run.current, 1);
        }
        const float layerWeight = li == 0 ? 1.0f : run.weight;
        for (const PropertySum& sum : layerProperties_) {
            if (!(sum.weight > 0)) continue;
            // Divides by the weight that really contributed. If only the old state has this track,
            // with value 10 at weight 0.25, the result is 2.5 / 0.25 = 10 and does not fade
            // towards zero.
            float value = sum.value / sum.weight;
            float below = value;
            // Reads what the object holds now, which includes what lower layers have just written,
            // so the layers have to be handled in order. With 2 below, a value of 10 and a weight
            // of 0.25 the result is 4. If the read fails, the value is written in full.
            if (layerWeight < 1 && PropertyClip::Read(*transform(), sum.track->path, sum.track->property, below))
                value = below + (value - below) * layerWeight;
            PropertyClip::Write(*transform(), sum.track->path, sum.track->property, value);
        }
    }
}

// ---------------------------------------------------------------- IK and bones

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    // The values are stored as given and clamped in SolveLookAt. RootMotionAndIK sets the weight
    // back to 0 before the IK hooks, so a look-at has to be set again in each evaluation.
    lookAt_ = {weight, bodyWeight, headWeight, eyesWeight, clampWeight};
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    int i = static_cast<int>(bone);
    if (i < 0 || i >= static_cast<int>(HumanBodyBones::LastBone) || !isHuman()) return nullptr;
    // A cached transform that no longer exists reads as null and is searched for again.
    if (Transform* t = bones_[i].get()) return t;
    static const auto defaults = Avatar::DefaultBoneNames();
    const std::string& name = avatar_ ? avatar_->boneNames[i] : defaults[i];
    Transform* t = transform()->FindDeep(name);
    // A failed search stores null, so a bone that is not there is searched for again on the next
    // call and is found once it has been added.
    bones_[i] = t;
    return t;
}

}  // namespace engine
