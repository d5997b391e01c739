/*
 * Runs the demo's melee enemies as a small state machine. Each Update picks a state from the
 * distance to the player's body, moves the transform by hand along the agent's path, then calls
 * the subclass's StateAnimation, which eases targetSpeed and derives the agentSpeed used by the
 * next frame's step. FixedUpdate turns an attacker towards its target, and a hit switches the
 * chase from walking to running. OnDie plays the Dead state itself, because Update returns early
 * for the dead and from then on just times the corpse's removal. corpseCounter is shared by
 * zombies and worms.
 */
#include "game/damage/KitDemoEnemies.h"

#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/time/Time.h"
#include "game/camera_input/KitDemo.h"
#include "game/core/PlayerBody.h"

namespace Game {
namespace Damage {

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

void EnemyAI::Start() {
    HitEntity::Start();
    Initialization(true);
    agent = GetComponent<engine::NavMeshAgent>();
    animState = AnimationState::Idle;
    // May still be empty here; Update asks again while it is.
    player = PlayerBody::Current();
    velocityFilter = InputFilter(10, 1.0f);
}

void EnemyAI::Approach(float goal) {
    // Closes a share of the gap each frame: at 0.02 s a tenth of it, so 0 towards 1 gives 0.1. The
    // clamp makes a frame of 0.2 s or longer land on the goal instead of overshooting.
    targetSpeed += (goal - targetSpeed) * engine::Mathf::Clamp01(5 * engine::Time::deltaTime());
}

void EnemyAI::Update() {
    const float dt = engine::Time::deltaTime();
    if (IsDead()) {
        deadTimeout += dt;
        // A corpse goes once it has lain over 5 s and more than ten are counted. Lowering the
        // shared count at once stops the next corpse from going too: of eleven, one is removed and
        // ten stay.
        if (deadTimeout > 5 && corpseCounter > 10) {
            --corpseCounter;
            engine::Destroy(gameObject());
        }
        return;
    }
    if (!player.get()) player = PlayerBody::Current();
    HitEntity* target = player.get();
    engine::NavMeshAgent* nav = agent.get();
    if (!target || target->IsDead()) {
        // The agent isn't stopped here; the Idle case of StateAnimation does it.
        animState = AnimationState::Idle;
        StateAnimation();
        return;
    }
    const Vector3 here = transform()->position();
    const Vector3 there = target->transform()->position();
    // Compares squares to spare the root: a range of 2 is tested as 4.
    if (Vec3::SqrMagnitude(there - here) < AttackDistance * AttackDistance) {
        animState = AnimationState::Attack;
        if (nav) nav->Stop();
        // Starts at 0, so the first frame in range strikes at once, then about one hit lands per
        // AttackTimeout. The timer stands still while out of range.
        attackTimer -= dt;
        if (attackTimer < 0) {
            target->OnHit(DamageType::Bullet, this, 10, here + transform()->forward() + Vector3(0, 0.5f, 0), Vector3(0), 0);
            attackTimer = AttackTimeout;
        }
    } else if (nav) {
        // Undoes the Stop of an earlier attack or idle frame.
        nav->Resume();
        nav->SetDestination(there);
        if (nav->hasPath()) {
            animState = Aggresive ? AnimationState::Run : AnimationState::Walk;
            const Vector3 d = Vec3::Normalized(nav->steeringTarget() - here);
            velocityFilter.AddSample(Vector2(d.x, d.z));
            const Vector2 f = velocityFilter.GetValue();
            // Normalized again after filtering, so the step's length depends on agentSpeed and dt
            // alone. It is horizontal; the facing below uses the unfiltered direction.
            const Vector3 step = Vec3::Normalized(Vector3(f.x, 0, f.y)) * agentSpeed * dt;
            transform()->SetPosition(here + step);
            // A steering target straight above or below leaves no horizontal direction to face.
            if (d.x != 0 || d.z != 0) transform()->SetForward(Vector3(d.x, 0, d.z));
        } else {
            // StateAnimation then stops the agent; the next Update resumes it and asks for the
            // path again.
            animState = AnimationState::Idle;
        }
    } else {
        animState = AnimationState::Idle;
    }
    StateAnimation();
}

void EnemyAI::FixedUpdate() {
    if (IsDead() || animState != AnimationState::Attack) return;
    HitEntity* target = player.get();
    if (!target) return;
    Vector3 d = target->transform()->position() - transform()->position();
    // Flattened so the enemy stays upright when the player stands higher or lower.
    d.y = 0;
    if (Vec3::SqrMagnitude(d) <= 0) return;
    const auto goal = engine::Quat::LookRotation(d);
    // Turns by a share of the remaining angle: a fifth of it for a 0.02 s step.
    transform()->SetRotation(engine::Quat::Slerp(transform()->rotation(), goal, 10 * engine::Time::deltaTime()));
}

void EnemyAI::OnHit(DamageType damageType, HitEntity* owner, float damage, const Vector3& hitPos, const Vector3& hitVector,
                    float defenceReduction) {
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    Aggresive = true;
}

void EnemyAI::OnDie() {
    HitEntity::OnDie();
    animState = AnimationState::Dead;
    // Called while the agent is still enabled, since the Dead case stops it; only then is it
    // switched off.
    StateAnimation();
    if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (auto* nav = agent.get()) nav->SetEnabled(false);
    ++corpseCounter;
    deadTimeout = 0;
}

// --- zombie ---

void Zombie::Start() {
    EnemyAI::Start();
    animator = GetComponent<engine::Animator>();
    injured = engine::Random::value() < 0.5f;
    // Update moves the transform itself, so the clips must not move it as well.
    if (auto* a = animator.get()) a->SetApplyRootMotion(false);
}

void Zombie::StateAnimation() {
    float goal = 0;
    engine::NavMeshAgent* nav = agent.get();
    switch (animState) {
        case AnimationState::Idle:
            if (nav) nav->Stop();
            goal = 0;
            break;
        case AnimationState::Walk: goal = 0.5f; break;
        case AnimationState::Run: goal = 1; break;
        // Update takes no step while attacking; this goal feeds the animator and sets the speed a
        // resumed chase starts from.
        case AnimationState::Attack: goal = 0.5f; break;
        case AnimationState::Dead:
            if (nav) nav->Stop();
            goal = targetSpeed;
            targetSpeed = 0;
            break;
    }
    Approach(goal);
    const float s = targetSpeed;
    // Turns the animator's 0 to 1 scale into movement speed: 0.25 gives 0.5, a walk at 0.5 gives
    // 1, a full run at 1 gives 4.
    agentSpeed = s <= 0.5f ? 2 * s : (s - 0.5f) * 2 * 3.5f + 0.5f;
    if (auto* a = animator.get()) {
        a->SetFloat("Speed", s);
        a->SetBool("Injured", injured);
    }
}

void Zombie::OnDie() {
    EnemyAI::OnDie();
    if (auto* hud = ZombieHUD::Instance()) hud->ZombieKilled();
    if (auto* a = animator.get()) a->SetBool("Die", true);
}

// --- worm ---

void CaveWorm::StateAnimation() {
    auto* clips = GetComponent<engine::Animation>();
    // A clip already playing runs on; a change of state fades to the state's clip.
    auto play = [clips](const std::string& name) {
        if (clips && !clips->IsPlaying(name)) clips->CrossFade(name);
    };
    engine::NavMeshAgent* nav = agent.get();
    float goal = 0;
    switch (animState) {
        case AnimationState::Idle:
            play(ClipIdle);
            if (nav) nav->Stop();
            goal = 0;
            break;
        case AnimationState::Walk:
            play(ClipMove);
            goal = 2;
            break;
        case AnimationState::Run: goal = targetSpeed; break;
        case AnimationState::Attack:
            play(ClipAttack);
            goal = 0.5f;
            break;
        case AnimationState::Dead:
            if (clips && !deadPlayed) clips->Play(ClipDead);
            deadPlayed = true;
            if (nav) nav->Stop();
            goal = 0.5f;
            break;
    }
    Approach(goal);
    // The worm's goals are movement speeds already, so no conversion is needed.
    agentSpeed = targetSpeed;
}

void CaveWorm::OnDie() {
    EnemyAI::OnDie();
    if (auto* hud = ZombieHUD::Instance()) hud->WormKilled();
}

}  // namespace Damage
}  // namespace Game
