/*
 * Starts, steers and ends a glide on the body it is given, and tests whether there is room below
 * to begin one. The class keeps no state: flag, velocity and speeds live on the body. Starting and
 * ending switch the camera once each, while the horizontal velocity is rewritten on every gliding
 * call.
 */
#include "game/player/powers/Gliding.h"

#include "engine/physics/PhysicsAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/player/AnimationController.h"

namespace Game {
namespace Players {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

void GlidingPower::SetGliding(AnimationController& body, bool glide) {
    if (glide) {
        if (!body.gliding) {
            if (auto* cameras = CameraManager::Registered()) cameras->SetMode(Modes::Type::Fly, false);
            body.flyCameraEnabled = true;
            body.gliding = true;
        }
        // Forward at the glide's speed, steered by the stick; the fall stays gravity's.
        Vector3 forward = body.transform()->forward();
        // Flattened before normalising, so a body pitched up or down glides no slower.
        forward.y = 0;
        forward = Vec3::Normalized(forward);
        const Vector3 steer{body.input.camMove.x, 0, body.input.camMove.z};
        const Vector3 horizontal = forward * body.superheroAirSpeed + steer * body.superheroFastAirSpeed;
        body.velocity.x = horizontal.x;
        body.velocity.z = horizontal.z;
        return;
    }
    if (!body.gliding) return;
    if (auto* cameras = CameraManager::Registered()) cameras->ResetCameraMode();
    body.flyCameraEnabled = false;
    body.gliding = false;
}

bool GlidingPower::EnoughHeightForGlide(const AnimationController& body) const {
    // A running glide skips the rays, so nearing the ground does not end it here.
    if (body.gliding) return true;
    const Vector3 from = body.transform()->position() + Vec3::up * 0.1f;
    // Triggers are returned too, then skipped: just solid colliders refuse the glide.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(from, Vec3::down, body.MinHeightForGlide, body.advancedSettings.GroundLayerMask,
                                     engine::QueryTriggerInteraction::Collide))
        if (hit.collider && !hit.collider->isTrigger()) return false;
    return true;
}

}  // namespace Players
}  // namespace Game
