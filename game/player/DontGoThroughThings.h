#pragma once
// The guard that stops the airborne body from tunnelling through walls between two physics steps.
//
// Each physics step, while the body is off the ground and the last tested step was less than
// 0.3 s ago, a ray follows the guarded point (the body's position plus `offset`) from where it was
// to where it is. A solid hit puts the body back just before the hit point with its speed clamped;
// a trigger hit is delivered as that trigger's own entry of the body's collider. The ray passes by
// the body's own colliders (those riding on its rigid body): a fall of more than half the body's
// height in a step would otherwise meet its own capsule and stop it in mid-air.
//
// Teleports write the previous position first, so that a jump is not taken for a pass through a
// wall.

#include "engine/base/Math.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class AnimationController;

class DontGoThroughThings : public engine::Behaviour {
public:
    // The longest gap between two tested steps; a longer one (the guard was off) is not tested.
    static constexpr float MaxStepGap = 0.3f;
    // The speed a stopped body keeps at most.
    static constexpr float MaxSpeedAfterStop = 5;

    bool sendTriggerMessage = false;  // kept for the template; triggers are always told
    engine::LayerMask layerMask = engine::AllLayers;
    float skinWidth = 0.1f;
    float minimumExtent = 0;
    float partialExtent = 0;
    float previousTime = 0;
    engine::Vector3 previousPosition{0};
    engine::Ptr<engine::Rigidbody> myRigidbody;
    engine::Ptr<engine::Collider> myCollider;
    engine::Ptr<AnimationController> controller;
    engine::Vector3 offset{0, 1, 0};

    void SetPrevPostion(const engine::Vector3& position) { previousPosition = position; }
    // The current position, without the offset.
    void SetPrevPostion() { previousPosition = transform()->position(); }

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Vector3 BodyPosition() const;
    // The nearest hit on the segment that is not one of the body's own colliders.
    bool FirstOtherHit(const engine::Vector3& from, const engine::Vector3& direction, float length,
                       engine::RaycastHit& hit) const;
};

}  // namespace Players
}  // namespace Game
