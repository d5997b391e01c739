#pragma once
// The animation subsystem: evaluates enabled animators and single-clip animations. Normal and
// UnscaledTime animators run in the animation stage (after Update, before LateUpdate);
// AnimatePhysics animators in every physics step, after FixedUpdate and before the simulation.

#include <set>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Roster.h"
#include "engine/scene/World.h"

namespace engine {

class Animator;
class Animation;

class AnimationSystem : public Subsystem {
public:
    void JoinStages(World& w) override {
        w.Join(Stage::PhysicsAnimation, *this, &AnimationSystem::FixedStep);
        w.Join(Stage::Animation, *this, &AnimationSystem::AnimationStage);
    }
    // Physics-rate animators, in each physics step before the simulation.
    void FixedStep();
    void AnimationStage();

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(Animation* a);
    void Remove(Animation* a);
    std::size_t animatorCount() const { return animators_.size(); }

    // True the first time a key is seen in this world (warnings logged once).
    bool FirstTime(const std::string& key) { return warned_.insert(key).second; }

private:
    void Run(bool physics);

    Roster<Animator> animators_;
    Roster<Animation> animations_;
    ReusedList<Ptr<Animator>> animatorWalk_;
    ReusedList<Ptr<Animation>> animationWalk_;
    std::set<std::string> warned_;
};

}  // namespace engine
