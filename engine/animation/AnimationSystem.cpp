/*
 * Keeps the lists of registered animators and clip players and drives them by stage: animators in
 * physics mode run from the fixed step, the other animators from the animation stage, which then
 * advances the clip players.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/time/Time.h"

namespace engine {

void AnimationSystem::Add(Animator* a) { animators_.Add(a); }
void AnimationSystem::Remove(Animator* a) { animators_.Remove(a); }
void AnimationSystem::Add(Animation* a) { animations_.Add(a); }
void AnimationSystem::Remove(Animation* a) { animations_.Remove(a); }

void AnimationSystem::Run(bool physics) {
    // Handles: callbacks may destroy or switch off any animator, themselves included.
    auto list = animatorWalk_.Borrow();
    animators_.HandlesTo(*list);
    for (auto& h : *list) {
        Animator* a = h.get();
        if (!a) continue;
        AnimatorUpdateMode mode = a->updateMode();
        // An animator belongs to exactly one of the two passes. The comparison skips it when the
        // pass and its mode disagree, so no animator is advanced by both.
        if (physics != (mode == AnimatorUpdateMode::AnimatePhysics)) continue;
        a->Evaluate(mode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void AnimationSystem::FixedStep() { Run(true); }

void AnimationSystem::AnimationStage() {
    Run(false);
    auto list = animationWalk_.Borrow();
    animations_.HandlesTo(*list);
    float dt = Time::deltaTime();
    for (auto& h : *list)
        if (Animation* a = h.get()) a->Advance(dt);
}

}  // namespace engine
