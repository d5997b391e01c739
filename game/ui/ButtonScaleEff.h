#pragma once
// Makes a publisher button pulse: its scale grows and shrinks by 0.01 every scaleCD seconds of
// game time between the two bounds. Game time stands still while the game is paused or slowed,
// so then the button's animator, on unscaled time with the pulse controller, takes over and the
// stepping ends.

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"

namespace Game {

class ButtonScaleEff : public engine::Behaviour {
public:
    static constexpr const char* ControllerPath = "My/Animations/Controller/ButtonScale";

    float scaleStartValue = 1.0f;
    float scaleEndValue = 1.4f;
    float scaleCD = 0.015f;
    // The animation component on the same object, looked up when switched on.
    engine::Ptr<engine::Animator> animator;
    bool isAdd = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    engine::Coroutine Pulse();
};

}  // namespace Game
