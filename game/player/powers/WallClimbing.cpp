/*
 * Lets an airborne body cling to a steep wall, climb it, pull itself over the top or jump off.
 * Each check turns two forward rays into a wall flag and a top flag, which start, keep or end the
 * climb state. While that state lasts, wall contacts supply the normal that turns the body and
 * directs the jump, and the animator's velocity drives the motion.
 */
#include "game/player/powers/WallClimbing.h"

#include <cmath>

#include "game/camera_input/CameraManager.h"
#include "game/core/Tweener.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/powers/RopeLine.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- the sensors

void ClimbingSensors::CheckWall(bool& hasWall, bool& shouldClimbToTop) {
    const float now = engine::Time::time();
    // After more than half a second without a check, the earlier wall is too old for the grace
    // below.
    if (now - lastCheckTime > 0.5f) prevHasWall = false;
    hasWall = shouldClimbToTop = false;
    if (disabled) {
        prevHasWall = false;
        return;
    }
    engine::Transform* body = playerTransform.get();
    engine::Transform* topPoint = TopPoint.get();
    engine::Transform* bottomPoint = BottomPoint.get();
    if (!body || !topPoint || !bottomPoint) return;
    const Vector3 forward = body->forward();
    const bool top = engine::Physics::Raycast(topPoint->position(), forward, RaycastLength, HookLayerMask);
    const bool bottom = engine::Physics::Raycast(bottomPoint->position(), forward, RaycastLength, HookLayerMask);
    shouldClimbToTop = bottom && !top;
    hasWall = top && bottom;
    // A miss right after a wall still reports one until maxNoWallTick misses are used up: with 10,
    // the eleventh drops the wall and clears the count. During this grace hasWall and
    // shouldClimbToTop can both be true.
    if (!hasWall && prevHasWall) {
        if (timer < maxNoWallTick) {
            ++timer;
            hasWall = true;
        } else {
            timer = 0;
        }
    }
    prevHasWall = hasWall;
    lastCheckTime = now;
}

void ClimbingSensors::DisableSensorsForJumpOffTheWall() {
    disabled = true;
    Invoke("EnableSensors", disableTime);
}

// ---------------------------------------------------------------- the climb

void WallClimbingPower::SetHasWall(AnimationController& body, bool on) {
    if (body._hasWall == on) return;
    body._hasWall = on;
    if (auto* cameras = CameraManager::Registered())
        if (auto* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode(on ? "WallClimb" : "Default");
}

bool WallClimbingPower::IsClimbAngle(const AnimationController& body, const Vector3& normal) {
    // Vertical walls give 0, level floors and ceilings 1. With a limit of 0.5, a wall may lean
    // just under 30 degrees either way.
    return std::fabs(Vec3::Dot(Vec3::up, normal)) < body.climbDotParameter;
}

void WallClimbingPower::CheckWallClimb(AnimationController& body) {
    if (body.AnimOnGround)
        SetHasWall(body, false);
    else
        CheckClimbSensors(body);
    if (body.animState != AnimState::WallClimb) return;
    // A zero normal gives the push no direction, so such a jump does not leave the wall.
    if (body.input.jump && body.WallNormal != Vec3::zero) {
        JumpOffTheWall(body);
        return;
    }
    if (body.AnimOnGround || !body._hasWall) body.animState = AnimState::Move;
}

void WallClimbingPower::CheckClimbSensors(AnimationController& body) {
    bool wall = false, toTop = false;
    if (auto* sensors = body.climbingSensors.get()) sensors->CheckWall(wall, toTop);
    SetHasWall(body, wall);
    const bool jump = body.input.jump;
    if (jump && wall && body.velocity.y > 0) {
        // Weapons are put away to climb.
        if (auto* player = Player::Current())
            if (auto* holder = player->GetComponent<Weapons::WeaponController>()) holder->ActivateFists();
        return;
    }
    // This comes before the cling below because the sensors' grace may still report a wall at the
    // edge.
    if (toTop && body.animState == AnimState::WallClimb && !body.tweening) {
        auto* sensors = body.climbingSensors.get();
        engine::Transform* topPoint = sensors ? sensors->TopPoint.get() : nullptr;
        engine::Rigidbody* rb = body.rbody.get();
        if (!topPoint || !rb) return;
        // Over the edge and a step forward, in the body's own axes.
        const Vector3 target = rb->transform()->TransformPoint(topPoint->localPosition() + Vector3(0, 0, 1 / 1.5f));
        // The flag blocks a second pull and a new cling until the tween ends. The callback tests
        // its Ptr, since the body may be gone by then.
        body.tweening = true;
        engine::Ptr<AnimationController> self(&body);
        Tweener::Instance()->MoveTo(rb->transform(), target, 0.2f, [self] {
            if (auto* climber = self.get()) climber->tweening = false;
        });
        return;
    }
    // This branch runs again at each check during a climb, which keeps the move amounts in step
    // with the input.
    if (wall && !body.AnimOnGround && !body.tweening && !jump &&
        body.ropeState != AnimationController::RopeShootState::FlyStarting) {
        body.ropeState = AnimationController::RopeShootState::Default;
        body.animState = AnimState::WallClimb;
        if (auto* rb = body.rbody.get()) rb->SetUseGravity(false);
        body.strafeAmount = body.input.inputMove.x;
        body.forwardAmount = body.input.inputMove.y;
        // A rope still drawn goes too (a missed shot's line retracting), not only a rope under way.
        const auto* line = body.rope.get();
        if (body.ropeIsActive || (line && line->RopeEnabled())) body.DisableRope();
    }
}

void WallClimbingPower::JumpOffTheWall(AnimationController& body) {
    body.animState = body.defAnimState;
    // With the sensors off, the next checks report no wall and cannot start a new cling.
    if (auto* sensors = body.climbingSensors.get()) sensors->DisableSensorsForJumpOffTheWall();
    if (auto* rb = body.rbody.get()) rb->AddForce(body.WallNormal * body.JumpOffTheWallForce, engine::ForceMode::Impulse);
}

void WallClimbingPower::FaceWall(AnimationController& body, const engine::Collision& contact) {
    if (body.animState != AnimState::WallClimb) return;
    Vector3 sum{0};
    body.reverseTurn = false;
    for (const engine::ContactPoint& point : contact.contacts) {
        // Floor and ceiling points would tilt the summed normal. Two walls at a right angle give a
        // dot of 0, below 0.8, and so set reverseTurn.
        if (!IsClimbAngle(body, point.normal)) continue;
        // An inner corner: the walls met so far face away from this one.
        if (sum != Vec3::zero && Vec3::Dot(Vec3::Normalized(sum), point.normal) < 0.8f) body.reverseTurn = true;
        sum += point.normal;
    }
    // Stored even when zero: a contact without climbable points clears the old normal, and with it
    // the jump off.
    body.WallNormal = sum;
    if (sum == Vec3::zero || !body._hasWall) return;
    body.WallNormal = Vec3::Normalized(sum);
    body.transform()->SetRotation(engine::Quat::LookRotation(-body.WallNormal, Vec3::up));
}

void WallClimbingPower::ClimbMovement(AnimationController& body) {
    engine::Animator* animator = body.MainAnimator.get();
    engine::Rigidbody* rb = body.rbody.get();
    if (!animator || !rb) return;
    engine::Transform* t = body.transform();
    Vector3 local = t->InverseTransformDirection(animator->velocity());
    // The animation's sideways and vertical motion is kept. Only the part along the body's forward
    // axis is replaced, with none in an inner corner.
    local.z = body.reverseTurn ? 0.0f : body.ClimbingForwardSpeed;
    rb->SetVelocity(t->TransformDirection(local));
}

}  // namespace Players
}  // namespace Game
