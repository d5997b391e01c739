/*
 * Turns a jump in front of a low or medium obstacle into a vault that carries the body onto its
 * top. The check stores the probed obstacle, the climb trigger and the climb velocity on the body,
 * which holds the state between steps. The move then waits for ClimbStart to raise
 * startClimbEvent, and ClimbEnd has to follow to give back gravity, the capsule and the default
 * state.
 */
#include "game/player/powers/Vaulting.h"

#include <algorithm>
#include <cmath>

#include "game/core/Tweener.h"
#include "game/player/AnimationController.h"

namespace Game {
namespace Players {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

template <class Accept>
const engine::RaycastHit* ObstacleHelper::Nearest(std::vector<engine::RaycastHit>& hits, Accept accept) {
    // Sorting makes the first accepted hit the nearest one. The returned pointer leads into hits,
    // so the caller's vector has to outlive it.
    std::sort(hits.begin(), hits.end(), RayHitComparer{});
    for (const engine::RaycastHit& hit : hits)
        if (hit.collider && !hit.collider->isTrigger() && accept(hit)) return &hit;
    return nullptr;
}

Obstacle ObstacleHelper::FindObstacle(const Vector3& position, const Vector3& direction, float maxDistance,
                                      float maxHeight, engine::LayerMask layerMask) {
    const auto collide = engine::QueryTriggerInteraction::Collide;
    std::vector<engine::RaycastHit> faces =
        engine::Physics::RaycastAll(position + Vector3(0, 0.5f, 0), direction, maxDistance, layerMask, collide);
    // Only steep faces count: a level floor's normal gives 1 and is passed over, a vertical wall's
    // gives 0.
    const engine::RaycastHit* face =
        Nearest(faces, [](const engine::RaycastHit& h) { return Vec3::Dot(h.normal, Vec3::up) < 0.2f; });
    if (!face) return {};
    const Vector3 facePoint = face->point;
    // The ray ends at the face point's own height, so a top below that is not found. It tests all
    // layers, so the top may belong to another object than the face.
    std::vector<engine::RaycastHit> tops = engine::Physics::RaycastAll(
        facePoint + direction * 0.25f + Vec3::up * maxHeight, Vec3::down, maxHeight, engine::AllLayers, collide);
    const engine::RaycastHit* top = Nearest(tops, [](const engine::RaycastHit&) { return true; });
    if (!top) return {};
    return Obstacle{GetType(position, top->point), top->point, face->normal, top->distance, face->distance};
}

ObstacleType ObstacleHelper::GetType(const Vector3& ground, const Vector3& wall) {
    if (engine::Physics::Raycast(wall, Vec3::up, HeightCharacter, engine::AllLayers, engine::QueryTriggerInteraction::Ignore))
        return ObstacleType::None;
    // The bounds are exclusive: a top 0.9 above the ground is low, 1.0 is already medium, 1.5 is
    // high and 3.0 gives None.
    const float h = wall.y - ground.y;
    if (h < HeightObstacleLow) return ObstacleType::ObstacleLow;
    if (h < HeightObstacleMid) return ObstacleType::ObstacleMedium;
    if (h < HeightObstacleHigh) return ObstacleType::ObstacleHigh;
    return ObstacleType::None;
}

bool VaultingPower::CanClimb(const AnimationController& body) const {
    const AnimState s = body.animState;
    return body.input.jump && body.AnimOnGround && !body.ropeIsActive &&
           (s == AnimState::Move || s == AnimState::MoveAim || s == AnimState::GetInOutVehicle);
}

void VaultingPower::CheckForObstacles(AnimationController& body) {
    if (!CanClimb(body)) return;
    engine::Transform* t = body.transform();
    body.obstacle = ObstacleHelper::FindObstacle(t->position(), t->forward(), AnimationController::MaxmaxHeightObstacle,
                                                 AnimationController::MaxmaxHeightObstacle, body.ObstaclesLayerMask);
    switch (body.obstacle.Type) {
        case ObstacleType::ObstacleLow:
            body.climbTriggerHash = body.ids.ClimbLow;
            body.climbVelocity = body.advancedSettings.climbVelocityLow;
            break;
        case ObstacleType::ObstacleMedium:
            body.climbTriggerHash = body.ids.ClimbMedium;
            body.climbVelocity = body.advancedSettings.climbVelocityMedium;
            break;
        default: return;  // nothing, or too high: a normal jump follows
    }
    body.animState = AnimState::Obstacle;
    body.climbTrigger = true;
    body.startClimbEvent = false;
    // The body turns against the face's normal, by yaw alone: a normal of (-1, 0, 0) gives (1, 0,
    // 0) and so 90 degrees.
    const Vector3 face = -body.obstacle.WallNormal;
    const float yaw = engine::Mathf::Atan2(face.x, face.z) * engine::Mathf::Rad2Deg;
    Tweener::Instance()->RotateTo(t, engine::Quat::Euler(0, yaw, 0), 0.3f);
}

void VaultingPower::ObstacleMovement(AnimationController& body) {
    if (!body.startClimbEvent) return;
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    engine::Transform* t = body.transform();
    const Vector3 target = body.obstacle.WallPoint + Vector3(0, 0.1f, 0);
    // The smooth time is dt times climbVelocity, so a larger climbVelocity makes a slower climb:
    // 10 at a 0.02 s step gives 0.2 s.
    t->SetPosition(Vec3::SmoothDamp(t->position(), target, body.obstacleVelocity, dt * body.climbVelocity,
                                    engine::Mathf::Infinity, dt));
}

void VaultingPower::ClimbStart(AnimationController& body) {
    body.startClimbEvent = true;
    if (auto* rb = body.rbody.get()) rb->SetUseGravity(false);
    // An enabled capsule would collide with the obstacle the body is carried onto.
    if (auto* c = body.capsule.get()) c->SetEnabled(false);
}

void VaultingPower::ClimbEnd(AnimationController& body) {
    body.startClimbEvent = false;
    body.animState = body.defAnimState;
    if (auto* rb = body.rbody.get()) rb->SetUseGravity(true);
    if (auto* c = body.capsule.get()) c->SetEnabled(true);
}

}  // namespace Players
}  // namespace Game
