#pragma once
// The rope power's room in the body's locomotion: a rope shot at the crosshair's rope point pulls
// the body through the air to a climbable wall, yanks a loose thing (a person, a prop, a vehicle,
// a ragdoll) toward it or misses. It holds the shot's target and timing and the stage operations;
// the stage and active flag and the scene's settings stay on the locomotion, which the body, the
// camera and the animator read. Switched by AnimationController::useRope and UseRopeWhileFlying.

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class AnimationController;

class RopePower {
public:
    // What the rope acts on: the ray's hit (for a flight its point already moved by the offset).
    struct Target {
        engine::Vector3 point{0};
        engine::Vector3 normal{0};
        engine::Ptr<engine::Collider> collider;
        engine::Ptr<engine::Transform> transform;
    };

    // A pull's speed by the target's distance: a hump that peaks at 50 m, never below 0 (the bare
    // formula turns negative past about 99 m and would fling far targets away).
    static float ForceScale(float d);
    // A wall steep enough to cling to (its normal far from vertical).
    static bool IsClimbAngle(const engine::Vector3& normal);

    // The rope stage of the locomotion step.
    void HandleRopeStage(AnimationController& body);
    // The rope switched off (death, resurrection, a swap of bodies).
    void DisableRope(AnimationController& body);
    // A contact of the body while flying on the rope.
    void OnRopeFlightCollision(AnimationController& body, const engine::Collision& collision);

    void ShootRope(AnimationController& body);
    void BeginRopeFlyStage(AnimationController& body);
    void BeginDragStage(AnimationController& body);
    void RopeFlyStart(AnimationController& body);
    void RopeFlying(AnimationController& body);
    void RopeFlyFinish(AnimationController& body);
    void RopeFlyCancel(AnimationController& body);
    void RopeFlyReshoot(AnimationController& body);
    void Drag(AnimationController& body);
    void Push(AnimationController& body, engine::Rigidbody* r, float directionMultiplier, float upMultiplier,
              const engine::Vector3& offset);
    void HideShowButtons(AnimationController& body);
    bool RopeAnimationsFinished(const AnimationController& body) const;

    const Target& CurrentTarget() const { return target; }
    const engine::Vector3& MovingTargetOffset() const { return movingTargetOffset; }
    float StartTime() const { return startTime; }
    float ActivateTimer() const { return activateTimer; }
    // The last shot's ray length.
    float LastShotLength() const { return lastShotLength; }

private:
    engine::Vector3 TargetDirection(const AnimationController& body) const;
    float TargetDistance(const AnimationController& body) const;
    bool CooldownPassed(const AnimationController& body) const;

    Target target;
    engine::Vector3 movingTargetOffset{0};
    float startTime = 0;
    float activateTimer = 0;
    float lastShotLength = 0;
};

}  // namespace Players
}  // namespace Game
