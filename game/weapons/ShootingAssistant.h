#pragma once
// The callback of the animation's shooting states: the only place a gun's request is carried
// out. Entering the state sets the animation's speed parameter "ShootSpeed" to one pass per attack
// delay of the current weapon; the first update after entering fires; once the state's normalised
// time has passed 0.9 every update fires, so in a looping state the gun's own delay sets the rate.

#include "engine/animation/Animator.h"
#include "engine/base/Object.h"

namespace Game {
namespace Weapons {

class WeaponController;

class ShootingAssistant : public engine::StateMachineBehaviour {
public:
    static constexpr const char* ShootSpeed = "ShootSpeed";

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

    // Whether this pass has fired.
    bool Shooted() const { return shooted; }

private:
    // The animated body's holder, looked for once, on first use ("Can't find WeaponController").
    WeaponController* Controller(engine::Animator& animator);

    engine::Ptr<WeaponController> weaponController;
    bool searched = false;
    bool shooted = false;
};

}  // namespace Weapons
}  // namespace Game
