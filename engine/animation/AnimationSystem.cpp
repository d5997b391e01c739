#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/time/Time.h"

namespace engine {

void AnimationSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::Remove(Animator* a) { std::erase(animators_, a); }
void AnimationSystem::Add(Animation* a) {
    if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) animations_.push_back(a);
}
void AnimationSystem::Remove(Animation* a) { std::erase(animations_, a); }

void AnimationSystem::Run(bool physics) {
    // Handles: callbacks may destroy or switch off any animator, themselves included.
    std::vector<Ptr<Animator>> list(animators_.begin(), animators_.end());
    for (auto& h : list) {
        Animator* a = h.get();
        if (!a) continue;
        AnimatorUpdateMode mode = a->updateMode();
        if (physics != (mode == AnimatorUpdateMode::AnimatePhysics)) continue;
        a->Evaluate(mode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void AnimationSystem::FixedStep() { Run(true); }

void AnimationSystem::AnimationStage() {
    Run(false);
    std::vector<Ptr<Animation>> list(animations_.begin(), animations_.end());
    float dt = Time::deltaTime();
    for (auto& h : list)
        if (Animation* a = h.get()) a->Advance(dt);
}

}  // namespace engine
