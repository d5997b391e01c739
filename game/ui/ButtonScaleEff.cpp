/*
 * Two parts share the isAdd flag: the Pulse coroutine moves the scale one step at a time in the
 * direction the flag gives, and FixedUpdate turns the flag round at the bounds. Once Pulse sees a
 * time scale other than 1 it enables the animator and ends, and only enabling the component again
 * brings the stepping back.
 */
#include "game/ui/ButtonScaleEff.h"

#include "engine/animation/AnimatorController.h"
#include "engine/time/Time.h"

namespace Game {

void ButtonScaleEff::OnEnable() {
    animator = GetComponent<engine::Animator>();
    if (engine::Animator* a = animator.get()) {
        a->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        auto controller = engine::AnimatorController::Load(ControllerPath);
        if (!controller) engine::Debug::LogError("Resources 未找到指定 AnimatorController ");
        a->SetRuntimeAnimatorController(std::move(controller));
        // Kept off while Pulse steps the scale, so that the two do not both drive it.
        a->SetEnabled(false);
    }
    // Equal bounds are refused too, as they leave no room to move. Both values are replaced
    // together: 1.5 and 1.2 become 1.0 and 1.4.
    if (scaleStartValue >= scaleEndValue) {
        engine::Debug::LogError("缩放参数错误，请重新设置");
        scaleStartValue = 1.0f;
        scaleEndValue = 1.4f;
    }
    StartCoroutine(Pulse());
}

// Stepping stops with the button; switched on again it starts afresh.
void ButtonScaleEff::OnDisable() { StopAllCoroutines(); }

engine::Coroutine ButtonScaleEff::Pulse() {
    for (;;) {
        // Checked before every wait: a wait in game time would never end while paused.
        if (engine::Time::timeScale() != 1.0f) {
            if (engine::Animator* a = animator.get()) a->SetEnabled(true);
            co_return;
        }
        const float step = isAdd ? 0.01f : -0.01f;
        engine::Transform* t = transform();
        engine::Vector3 scale = t->localScale();
        t->SetLocalScale({scale.x + step, scale.y + step, scale.z + step});
        co_await engine::WaitForSeconds(scaleCD);
    }
}

void ButtonScaleEff::FixedUpdate() {
    // The x axis stands for all three, since every step adds the same amount to each. From 1.0 to
    // 1.4 takes about 40 steps.
    const float x = transform()->localScale().x;
    if (x >= scaleEndValue && isAdd) isAdd = false;
    else if (x <= scaleStartValue && !isAdd) isAdd = true;
}

}  // namespace Game
