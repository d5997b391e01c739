/*
 * Checks by hand for walls passed between two physics steps: the guarded point saved by the last
 * step and the current one form a segment, and a ray along it looks for anything foreign to the
 * body. Start caches the components and the half-thickness that FixedUpdate relies on. FixedUpdate
 * then either leaves the body alone, reports a trigger or pulls the body back, and saves time and
 * position as the start of the next segment.
 */
#include "game/player/DontGoThroughThings.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/time/Time.h"
#include "game/player/AnimationController.h"

namespace Game {
namespace Players {

engine::Vector3 DontGoThroughThings::BodyPosition() const {
    return myRigidbody ? myRigidbody->position() : transform()->position();
}

void DontGoThroughThings::Start() {
    offset = engine::Vector3(0, 1, 0);
    myRigidbody = GetComponent<engine::Rigidbody>();
    myCollider = GetComponent<engine::Collider>();
    controller = GetComponent<AnimationController>();
    previousPosition = BodyPosition() + offset;
    if (myCollider) {
        const engine::Vector3 e = myCollider->bounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
    }
    // With a thinnest half-extent of 0.3 and a skinWidth of 0.1 this gives 0.27.
    partialExtent = minimumExtent * (1.0f - skinWidth);
    previousTime = engine::Time::fixedTime();
}

bool DontGoThroughThings::FirstOtherHit(const engine::Vector3& from, const engine::Vector3& direction, float length,
                                        engine::RaycastHit& hit) const {
    // The body's capsule and its sensors make at most a handful of hits before the first other one.
    std::array<engine::RaycastHit, 8> hits{};
    const int count = engine::Physics::RaycastNonAlloc(from, direction, std::span<engine::RaycastHit>(hits), length,
                                                       layerMask);
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& h = hits[static_cast<std::size_t>(i)];
        const engine::Collider* c = h.collider;
        if (c && myRigidbody && c->attachedRigidbody() == myRigidbody.get()) continue;
        if (c && c == myCollider.get()) continue;
        hit = h;
        return true;
    }
    return false;
}

void DontGoThroughThings::FixedUpdate() {
    const float now = engine::Time::fixedTime();
    const engine::Vector3 movement = BodyPosition() + offset - previousPosition;
    const float distance = engine::Vec3::Magnitude(movement);
    const bool airborne = controller && !controller->AnimOnGround;
    engine::RaycastHit hit;
    if (airborne && now - previousTime < MaxStepGap && distance > 0 &&
        FirstOtherHit(previousPosition, movement / distance, distance, hit)) {
        engine::Ptr<engine::Collider> other(hit.collider);
        // Destroyed this frame: the step ends here.
        if (!other || other->gameObject()->destroyRequested()) return;
        if (other->isTrigger()) {
            engine::Physics::SendTriggerEnter(other.get(), myCollider.get());
        } else if (myRigidbody) {
            // Backs off along the path: a hit 3 m along the ray with a partialExtent of 0.27 puts
            // the body at the point 2.73 m along it.
            myRigidbody->SetPosition(hit.point - (movement / distance) * partialExtent);
            myRigidbody->SetVelocity(engine::Vec3::ClampMagnitude(myRigidbody->velocity(), MaxSpeedAfterStop));
            previousTime = now;
        }
    }
    // Saved on grounded steps too, so the first airborne step tests only its own movement and not
    // the walk before it.
    previousTime = now;
    previousPosition = BodyPosition() + offset;
}

}  // namespace Players
}  // namespace Game
