#pragma once
// The camera kit demo's wave: zombies and cave worms that walk to the player on the navigation
// mesh, hit it when close, turn aggressive when hit, and lie a while after death (bodies go once
// enough corpses pile up). They differ only in how a state is animated: the zombie through its
// animator's parameters, the worm through its clip player.

#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/camera_input/InputManager.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Damage {

class EnemyAI : public HitEntity {
public:
    enum class AnimationState : int { Idle = 0, Walk = 1, Run = 2, Attack = 3, Dead = 4 };

    float AttackDistance = 2;
    float AttackTimeout = 1;
    bool Aggresive = false;

    static inline int corpseCounter = 0;

    AnimationState State() const { return animState; }
    float AgentSpeed() const { return agentSpeed; }
    float TargetSpeed() const { return targetSpeed; }

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // The state's animation and speed goal; sets targetSpeed and agentSpeed.
    virtual void StateAnimation() = 0;
    void Approach(float goal);

    engine::Ptr<engine::NavMeshAgent> agent;
    float attackTimer = 0;
    engine::Ptr<HitEntity> player;
    InputFilter velocityFilter{10, 1.0f};
    float targetSpeed = 0;
    float agentSpeed = 0;
    float deadTimeout = 0;
    AnimationState animState = AnimationState::Idle;
};

class Zombie : public EnemyAI {
public:
    bool Injured() const { return injured; }

protected:
    void Start() override;
    void StateAnimation() override;
    void OnDie() override;

private:
    engine::Ptr<engine::Animator> animator;
    bool injured = false;
};

class CaveWorm : public EnemyAI {
public:
    std::string ClipIdle = "Idle", ClipMove = "Move", ClipAttack = "Attack", ClipDead = "Dead";

protected:
    void StateAnimation() override;
    void OnDie() override;

private:
    bool deadPlayed = false;
};

}  // namespace Damage
}  // namespace Game
