/*
 * Slides an object along its local z with the player's speed, and shakes it and its lines while
 * the speed is above a threshold; Start finds the body that Update reads each frame.
 */
#include "game/camera_input/SpeedEffect.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/PlayerBody.h"

namespace Game {

float SpeedEffect::LocalZFor(float speed, float minZ, float maxZ) {
    const float s = std::clamp(speed, 5.0f, 20.0f);
    // At 12.5 m/s with -8 and -4 this gives -8 + 4 * 7.5 / 15 = -6.
    return minZ + (maxZ - minZ) * (s - 5) / 15;
}

void SpeedEffect::Start() {
    if (playerRbody) return;
    if (engine::Transform* player = PlayerBody::Transform()) playerRbody = player->GetComponent<engine::Rigidbody>();
}

void SpeedEffect::Update() {
    engine::Transform* t = transform();
    const engine::Vector3 local = t->localPosition();
    engine::Rigidbody* body = playerRbody.get();
    const float v = body ? engine::Vec3::Magnitude(body->velocity()) : 0;
    if (body && body->gameObject()->activeInHierarchy() && v > velocityForEnableEffect) {
        t->SetLocalPosition({local.x, local.y, LocalZFor(v, minZPos, maxZPos)});
        t->SetLocalRotation(engine::Quat::Euler(0, 0, engine::Random::Range(-deltaRot, deltaRot)));
        for (auto& line : lines)
            if (engine::Transform* l = line.get()) {
                const engine::Vector3 p = l->localPosition();
                // The jitter is taken around lineLocalZPos, not the line's current z, so it does
                // not add up over frames.
                l->SetLocalPosition({p.x, p.y, lineLocalZPos + engine::Random::Range(-deltaZ, deltaZ)});
            }
    } else {
        // Only the depth goes back; the last roll and line depths stay.
        t->SetLocalPosition({local.x, local.y, minZPos});
    }
}

}  // namespace Game
