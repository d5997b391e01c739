/*
 * Builds animator controllers by chained calls and later turns the names they use into hashes and
 * indices. Builder calls that change something name resolution depends on set the controller's
 * dirty flag through Touch; Prepare then redoes the whole resolution and raises the version, or
 * returns at once if nothing changed. States and transitions may therefore refer to parameters and
 * states that are added later, as long as they exist when Prepare runs. A registry keeps named
 * build functions and shares one lazily built controller per name.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <map>

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"

namespace engine {

// ---------------------------------------------------------------- transitions

AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode, float threshold) {
    // The typed helpers below all end here. The parameter name is stored unchecked; Resolve looks
    // it up and tests whether the mode suits its type. Touch is needed because paramIndex_ must be
    // rebuilt to match the longer condition list.
    conditions_.push_back({mode, std::move(parameter), threshold});
    owner_->Touch();
    return *this;
}
AnimatorTransition& AnimatorTransition::If(std::string p) { return When(std::move(p), AnimatorConditionMode::If); }
AnimatorTransition& AnimatorTransition::IfNot(std::string p) { return When(std::move(p), AnimatorConditionMode::IfNot); }
AnimatorTransition& AnimatorTransition::Greater(std::string p, float v) {
    return When(std::move(p), AnimatorConditionMode::Greater, v);
}
AnimatorTransition& AnimatorTransition::Less(std::string p, float v) {
    return When(std::move(p), AnimatorConditionMode::Less, v);
}
AnimatorTransition& AnimatorTransition::Equals(std::string p, int v) {
    // Every mode shares one float threshold, which holds integers exactly up to 16777216 in
    // magnitude.
    return When(std::move(p), AnimatorConditionMode::Equals, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string p, int v) {
    return When(std::move(p), AnimatorConditionMode::NotEqual, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::ExitTime(float t) {
    // Marks the controller dirty because Resolve accepts a transition without conditions only if
    // it has an exit time. Only negative times are raised to 0; 2.5 stays 2.5.
    hasExitTime_ = true;
    exitTime_ = std::max(0.0f, t);
    owner_->Touch();
    return *this;
}
AnimatorTransition& AnimatorTransition::Duration(float s) {
    // Prepare derives nothing from the duration, so this setter leaves the dirty flag and the
    // version alone.
    duration_ = std::max(0.0f, s);
    return *this;
}
AnimatorTransition& AnimatorTransition::Offset(float t) {
    offset_ = t;
    return *this;
}
AnimatorTransition& AnimatorTransition::CanTransitionToSelf(bool on) {
    canTransitionToSelf_ = on;
    return *this;
}

// ---------------------------------------------------------------- states

AnimatorState::AnimatorState(AnimatorController* owner, std::string name, float length)
    : owner_(owner), name_(std::move(name)), length_(std::max(0.0f, length)) {
    // A state with a positive length plays a clip of its own name until Clip says otherwise; a
    // zero or negative length leaves the clip name empty.
    clipName_ = length_ > 0 ? name_ : std::string();
}

AnimatorState& AnimatorState::Tag(std::string tag) {
    tag_ = std::move(tag);
    owner_->Touch();
    return *this;
}
AnimatorState& AnimatorState::Length(float seconds) {
    length_ = std::max(0.0f, seconds);
    // Zero length drops the clip name, and a later positive length falls back to the state's name.
    // For a state "Idle", Length(0) then Length(2) gives clip "Idle" again, while a name set by
    // Clip survives a change from one positive length to another.
    if (length_ <= 0) clipName_.clear();
    else if (clipName_.empty()) clipName_ = name_;
    return *this;
}
AnimatorState& AnimatorState::Clip(std::string clipName, float seconds) {
    clipName_ = std::move(clipName);
    length_ = std::max(0.0f, seconds);
    return *this;
}
AnimatorState& AnimatorState::Loop(bool on) {
    loop_ = on;
    return *this;
}
AnimatorState& AnimatorState::Speed(float s) {
    speed_ = s;
    return *this;
}
AnimatorState& AnimatorState::SpeedParameter(std::string p) {
    speedParameter_ = std::move(p);
    owner_->Touch();
    return *this;
}
AnimatorState& AnimatorState::Motion(RootMotion m) {
    motion_ = std::move(m);
    owner_->Touch();
    return *this;
}
AnimatorState& AnimatorState::Blend(std::string parameter, std::vector<BlendMotion> motions) {
    // One-dimensional blending works between neighbours, so the clips must be in ascending order:
    // thresholds 1, 0, 0.5 become 0, 0.5, 1. The stable sort keeps clips with equal thresholds in
    // the order given.
    std::stable_sort(motions.begin(), motions.end(),
                     [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
    blendParameter_ = std::move(parameter);
    // An empty Y parameter marks the blend as 1-D, so one left by an earlier Blend2D has to go.
    blendParameterY_.clear();
    blend_ = std::move(motions);
    owner_->Touch();
    return *this;
}
AnimatorState& AnimatorState::Blend2D(std::string parameterX, std::string parameterY, std::vector<BlendMotion> motions) {
    // The clips are points in a plane with no neighbour order, so they stay as given.
    blendParameter_ = std::move(parameterX);
    blendParameterY_ = std::move(parameterY);
    blend_ = std::move(motions);
    owner_->Touch();
    return *this;
}
AnimatorState& AnimatorState::AddEvent(float t, std::string function, MessageArg argument) {
    // Times outside 0 to 1 move to the nearer end, so 1.3 becomes 1. Events are kept in call
    // order, not sorted by time.
    events_.push_back({Mathf::Clamp01(t), std::move(function), std::move(argument)});
    return *this;
}
AnimatorTransition& AnimatorState::AddTransition(std::string destination) {
    // The constructor is private, which rules out std::make_unique. Holding each transition by
    // pointer keeps the returned reference valid when the vector grows.
    transitions_.push_back(std::unique_ptr<AnimatorTransition>(new AnimatorTransition(owner_, std::move(destination))));
    owner_->Touch();
    return *transitions_.back();
}

// ---------------------------------------------------------------- layers

AnimatorState& AnimatorLayer::AddState(std::string name, float length) {
    // Names must be unique within a layer because transitions and the default state find their
    // target by name. Other layers may reuse the name.
    if (FindState(name)) throw Exception("Animator controller '" + owner_->name() + "': layer '" + name_ +
                                         "' already has a state '" + name + "'");
    states_.push_back(std::unique_ptr<AnimatorState>(new AnimatorState(owner_, std::move(name), length)));
    owner_->Touch();
    return *states_.back();
}
AnimatorLayer& AnimatorLayer::SetDefaultState(std::string name) {
    // The name may belong to a state added later, since Prepare does the lookup. An empty name
    // selects the first state.
    defaultState_ = std::move(name);
    owner_->Touch();
    return *this;
}
AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string destination) {
    any_.push_back(std::unique_ptr<AnimatorTransition>(new AnimatorTransition(owner_, std::move(destination))));
    owner_->Touch();
    return *any_.back();
}
AnimatorLayer& AnimatorLayer::Weight(float w) {
    weight_ = Mathf::Clamp01(w);
    return *this;
}
AnimatorLayer& AnimatorLayer::IKPass(bool on) {
    ikPass_ = on;
    return *this;
}
AnimatorState& AnimatorLayer::state(std::string_view name) {
    if (AnimatorState* s = FindState(name)) return *s;
    throw Exception("Animator controller '" + owner_->name() + "': layer '" + name_ + "' has no state '" +
                    std::string(name) + "'");
}
AnimatorState* AnimatorLayer::FindState(std::string_view name) {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}
const AnimatorState* AnimatorLayer::FindState(std::string_view name) const {
    // Casting const away is sound here because the other overload only reads the layer.
    return const_cast<AnimatorLayer*>(this)->FindState(name);
}

// ---------------------------------------------------------------- controller

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type, float f,
                                                     int i, bool b) {
    // Hashed before the name is moved from. Duplicates are judged by hash alone, so two different
    // names with the same hash are refused too; lookups by hash could not tell them apart.
    int hash = Animator::StringToHash(name);
    for (auto& p : parameters_)
        if (p.nameHash == hash)
            throw Exception("Animator controller '" + name_ + "' already has a parameter '" + name + "'");
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.nameHash = hash;
    p.type = type;
    p.defaultFloat = f;
    p.defaultInt = i;
    p.defaultBool = b;
    parameters_.push_back(std::move(p));
    Touch();
    return *this;
}
AnimatorController& AnimatorController::AddFloat(std::string n, float v) {
    return AddParameter(std::move(n), AnimatorControllerParameterType::Float, v, 0, false);
}
AnimatorController& AnimatorController::AddInt(std::string n, int v) {
    return AddParameter(std::move(n), AnimatorControllerParameterType::Int, 0, v, false);
}
AnimatorController& AnimatorController::AddBool(std::string n, bool v) {
    return AddParameter(std::move(n), AnimatorControllerParameterType::Bool, 0, 0, v);
}
AnimatorController& AnimatorController::AddTrigger(std::string n) {
    return AddParameter(std::move(n), AnimatorControllerParameterType::Trigger, 0, 0, false);
}

AnimatorLayer& AnimatorController::AddLayer(std::string name) {
    layers_.push_back(std::unique_ptr<AnimatorLayer>(new AnimatorLayer(this, std::move(name))));
    Touch();
    return *layers_.back();
}

int AnimatorController::FindParameter(int nameHash) const {
    // While edits are pending the hash map may be out of date, so the list itself is searched.
    // Both paths give the same index once Prepare has filled the map.
    if (dirty_) {
        for (std::size_t i = 0; i < parameters_.size(); ++i)
            if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
        return -1;
    }
    auto it = paramByHash_.find(nameHash);
    return it == paramByHash_.end() ? -1 : it->second;
}

namespace {
bool ConditionFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (mode) {
        case M::If:
        case M::IfNot: return type == T::Bool || type == T::Trigger;
        case M::Greater:
        case M::Less: return type == T::Float || type == T::Int;
        case M::Equals:
        case M::NotEqual: return type == T::Int;
    }
    // Reached only by a mode value that is none of the enumerators.
    return false;
}
}  // namespace

void AnimatorController::Resolve(AnimatorTransition& t, const AnimatorLayer& layer, const std::string& from) {
    std::string label = "Animator controller '" + name_ + "': transition " + from + " -> " + t.destination_;
    // Starts from a clean result, since an earlier pass may have left an index that edits made
    // wrong. The checks below don't stop at the first problem, so one pass logs them all.
    t.valid_ = true;
    t.destIndex_ = -1;
    for (std::size_t i = 0; i < layer.states_.size(); ++i)
        if (layer.states_[i]->name_ == t.destination_) t.destIndex_ = static_cast<int>(i);
    if (t.destIndex_ < 0) {
        Debug::LogError("{0} leads to no state", label);
        t.valid_ = false;
    }
    t.paramIndex_.clear();
    for (auto& c : t.conditions_) {
        int idx = FindParameter(Animator::StringToHash(c.parameter));
        if (idx < 0) {
            Debug::LogError("{0} tests a parameter that does not exist: '{1}'", label, c.parameter);
            t.valid_ = false;
        } else if (!ConditionFits(c.mode, parameters_[idx].type)) {
            Debug::LogError("{0} tests '{1}' with a condition that does not fit its type", label, c.parameter);
            t.valid_ = false;
        }
        // Pushed even when it is -1, so that paramIndex_[i] always belongs to conditions_[i].
        t.paramIndex_.push_back(idx);
    }
    if (t.conditions_.empty() && !t.hasExitTime_) {
        Debug::LogWarning("{0} has neither a condition nor an exit time and is ignored", label);
        t.valid_ = false;
    }
}

int AnimatorController::Prepare() {
    if (!dirty_) return version_;
    // From here on FindParameter reads the hash map, so the map must be refilled before any name
    // below is looked up. The flag starts set and the version at 0, so the first call returns 1.
    dirty_ = false;
    ++version_;
    paramByHash_.clear();
    for (std::size_t i = 0; i < parameters_.size(); ++i) paramByHash_[parameters_[i].nameHash] = static_cast<int>(i);
    auto floatParam = [&](const std::string& p, const std::string& what) {
        // An empty name means the value is not scaled, which is no error. A missing or non-float
        // parameter also yields -1, but is logged.
        if (p.empty()) return -1;
        int idx = FindParameter(Animator::StringToHash(p));
        if (idx < 0 || parameters_[idx].type != AnimatorControllerParameterType::Float) {
            Debug::LogError("Animator controller '{0}': {1} needs a float parameter '{2}'", name_, what, p);
            return -1;
        }
        return idx;
    };
    for (auto& layer : layers_) {
        // Index 0 also remains when the named default is not found. A layer without states reports
        // 0 as well, so check that it has states before using the index.
        layer->defaultIndex_ = 0;
        if (!layer->defaultState_.empty()) {
            bool found = false;
            for (std::size_t i = 0; i < layer->states_.size(); ++i)
                if (layer->states_[i]->name_ == layer->defaultState_) {
                    layer->defaultIndex_ = static_cast<int>(i);
                    found = true;
                }
            if (!found)
                Debug::LogError("Animator controller '{0}': layer '{1}' has no default state '{2}'",
                                name_, layer->name_, layer->defaultState_);
        }
        for (auto& s : layer->states_) {
            s->shortHash_ = Animator::StringToHash(s->name_);
            // State "Walk" in layer "Base Layer" hashes "Base Layer.Walk" here, while the short
            // hash covers "Walk" alone and is shared by states of that name in other layers.
            s->fullHash_ = Animator::StringToHash(layer->name_ + "." + s->name_);
            s->tagHash_ = Animator::StringToHash(s->tag_);
            std::string st = "state '" + s->name_ + "'";
            s->speedParamIndex_ = floatParam(s->speedParameter_, st + " speed");
            // Without blend clips the parameter names are not checked. A 1-D blend has an empty Y
            // name, which gives -1 without a log entry.
            s->blendParamIndex_ = s->blend_.empty() ? -1 : floatParam(s->blendParameter_, st + " blend");
            s->blendParamYIndex_ = s->blend_.empty() ? -1 : floatParam(s->blendParameterY_, st + " blend");
            s->scaleIndex_[0] = floatParam(s->motion_.scaleX, st + " root motion");
            s->scaleIndex_[1] = floatParam(s->motion_.scaleY, st + " root motion");
            s->scaleIndex_[2] = floatParam(s->motion_.scaleZ, st + " root motion");
            s->scaleIndex_[3] = floatParam(s->motion_.scaleTurn, st + " root motion");
            for (auto& t : s->transitions_) Resolve(*t, *layer, s->name_);
        }
        for (auto& t : layer->any_) Resolve(*t, *layer, "Any State");
    }
    return version_;
}

// ---------------------------------------------------------------- registry

namespace {
struct Registered {
    // Kept after the first build; built stays null until Load needs it.
    std::function<void(AnimatorController&)> build;
    std::shared_ptr<AnimatorController> built;
};
std::map<std::string, Registered, std::less<>>& Registry() {
    // Created on first use, so registering during static initialisation works whatever the order
    // of source files. The transparent comparator lets Load search by string_view without making a
    // string.
    static std::map<std::string, Registered, std::less<>> r;
    return r;
}
}  // namespace

void AnimatorController::Register(std::string name, std::function<void(AnimatorController&)> build) {
    // Registering a name again replaces its build function and drops the cached controller.
    // Animators holding the old one keep it; the next Load builds anew.
    Registry()[std::move(name)] = Registered{std::move(build), nullptr};
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Debug::LogError("Animator controller '{0}' is not registered", name);
        return nullptr;
    }
    if (!it->second.built) {
        auto c = std::make_shared<AnimatorController>(it->first);
        if (it->second.build) it->second.build(*c);
        // Cached only after the build function returns, so if it throws, the next Load tries
        // again. Later calls return this same object, which means an edit to it reaches everyone
        // who holds it.
        it->second.built = std::move(c);
    }
    return it->second.built;
}

}  // namespace engine
