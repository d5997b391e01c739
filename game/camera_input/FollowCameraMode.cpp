/*
 * Starts a following camera by seeding the last position and the filter from one start point, so
 * smoothing does not carry over from an earlier activation.
 */
#include "game/camera_input/FollowCameraMode.h"

#include "game/camera_input/Config.h"
#include "game/camera_input/DebugDraw.h"

namespace Game {

void FollowCameraMode::Init() {
    CameraMode::Init();
    engine::Transform* target = Target.get();
    const engine::Vector3 targetPosition = target ? target->position() : cameraTarget;
    // When this is off, targetPos keeps its previous value, while the filter and lastTargetPos
    // still restart.
    if (LerpFromLastPos) targetPos = targetPosition;
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = FindConfig();
    lastTargetPos = targetPosition;
    if (dbgRing && !debugRing.get()) debugRing = Kit::RingPrimitive::Create(3, 3, 0.1f, 50, engine::Color::red());
    targetFilter = PositionFilter(10, 1.0f);
    targetFilter.Reset(targetPosition);
    Kit::DebugDraw::Enabled = true;
    resetTimeout = 0;
}

}  // namespace Game
