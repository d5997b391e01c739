#pragma once
// The swing's damage volume and the callback of the swing animation states.
//
// A melee weapon (Weapon.h) opens a `MeleeDamageTrigger` on the hand, foot or blade for the
// window of a swing: from a fifth of the swing's length to its end, two timed sequences of the
// weapon that stop with it. Whatever enters the open volume is hit once per window: hit boxes
// stand for their body and ragdoll bones for their ragdoll, so one swing touching several colliders
// of one victim hurts it once; the owner itself and its friends are never hit. The swing starts
// when the animation reaches it: `MeleeHitAssistant` on the swing state asks the body's weapon
// holder to swing the state's "Melee" integer.

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "game/core/WeaponEnums.h"

namespace engine {
class Collider;
}

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Weapons {

class MeleeWeapon;
class WeaponController;

class MeleeDamageTrigger : public engine::Behaviour {
public:
    bool DebugLog = false;
    // The volume; its own collider when not set.
    engine::Ptr<engine::Collider> DamageTrigger;
    float Damage = 0;
    // The hit entity among its parents, resolved at every Init.
    engine::Ptr<Damage::HitEntity> owner;
    engine::Ptr<MeleeWeapon> parentWeapon;
    // Hit in the current window.
    std::vector<engine::Ptr<Damage::HitEntity>> hitedObjectsList;

    // The weapon and the owner as they stand now (a pooled weapon changes hands).
    void Init(MeleeWeapon* weapon);
    // The volume on or off; opening starts a new window.
    void SetAttackStatus(bool open);
    bool IsOpen() const;
    // The entity a collider stands for: its hit entity, a hit box's body, a ragdoll bone's
    // ragdoll; none for anything else.
    static Damage::HitEntity* VictimOf(engine::Collider* collider);

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Collider* Volume();
};

// On a swing state of a body's animation: the first update swings the body's melee weapon.
class MeleeHitAssistant : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

    engine::Ptr<WeaponController> weaponController;
    // The state has swung.
    bool previousInteger = false;
    MeleeAttackState meleeAttackState = MeleeAttackState::None;
};

}  // namespace Weapons
}  // namespace Game
