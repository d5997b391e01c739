/*
 * Keeps a list of running tweens and advances them in each FixedUpdate. MoveTo and RotateTo record
 * the start and target in a new tween; Tween::Update then adds the step to the elapsed time and
 * lets the subclass's Apply write the blended value. Finished tweens are collected during the pass
 * and erased after it, so the loop's indices hold.
 */
#include "game/core/Tweener.h"

#include <algorithm>

namespace Game {

void Tweener::Tween::Update() {
    engine::Transform* target = Transform.get();
    if (!target) return;
    Timeout += engine::Time::deltaTime();
    // With a Time of 2, a Timeout of 0.5 gives 0.25, and an overshoot to 2.01 is held at 1. A
    // duration of zero or less avoids the division and lands on the target in the first step.
    const float fraction = Time > 0 ? engine::Mathf::Clamp01(Timeout / Time) : 1.0f;
    Apply(*target, fraction);
    if (Finished() && callback) callback();
}

void Tweener::TweenPos::Apply(engine::Transform& transform, float fraction) {
    transform.SetPosition(engine::Vec3::Lerp(StartPos, TargetPos, fraction));
}

void Tweener::TweenRot::Apply(engine::Transform& transform, float fraction) {
    transform.SetRotation(engine::Quat::Slerp(StartRot, TargetRot, fraction));
}

void Tweener::Awake() { instance.Register(this); }

void Tweener::OnDestroy() { instance.Unregister(this); }

void Tweener::MoveTo(engine::Transform* transform, const engine::Vector3& targetPosition, float time, OnFinish onFinish) {
    // Without a transform no tween is made, so onFinish is not called either.
    if (!transform) return;
    auto tween = std::make_unique<TweenPos>();
    tween->Transform = transform;
    tween->StartPos = transform->position();
    tween->TargetPos = targetPosition;
    tween->Time = time;
    tween->callback = std::move(onFinish);
    tweens.push_back(std::move(tween));
}

void Tweener::RotateTo(engine::Transform* transform, const engine::Quaternion& targetRotation, float time,
                       OnFinish onFinish) {
    if (!transform) return;
    auto tween = std::make_unique<TweenRot>();
    tween->Transform = transform;
    tween->StartRot = transform->rotation();
    tween->TargetRot = targetRotation;
    tween->Time = time;
    tween->callback = std::move(onFinish);
    tweens.push_back(std::move(tween));
}

void Tweener::FixedUpdate() {
    // Tweens added by a callback start with the next pass.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count && i < tweens.size(); ++i) {
        // A callback may add tweens and make the vector reallocate; that moves the unique_ptrs but
        // not the tweens they own, so this pointer still holds after Update.
        Tween* tween = tweens[i].get();
        // The transform is gone: nothing left to move, and no one to tell.
        if (!tween->Transform) {
            finishedTweens.push_back(tween);
            continue;
        }
        tween->Update();
        if (tween->Finished()) finishedTweens.push_back(tween);
    }
    if (finishedTweens.empty()) return;
    // The remaining tweens keep their order, which decides whose write wins when two share a
    // transform.
    std::erase_if(tweens, [this](const std::unique_ptr<Tween>& t) {
        return std::find(finishedTweens.begin(), finishedTweens.end(), t.get()) != finishedTweens.end();
    });
    finishedTweens.clear();
}

}  // namespace Game
