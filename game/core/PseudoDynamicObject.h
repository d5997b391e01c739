#pragma once
// A city prop that stands still and costs nothing (no frame or step hook) until something hits it
// hard enough or a push asks it to give way; then it becomes a physics body that flies with its
// speed capped for a while, and it is put back in place when its object is switched off (its
// sector goes off).

#include "engine/animation/Animation.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"

namespace Game {

class PseudoDynamicObject : public engine::Behaviour {
public:
    static constexpr float RigidbodyClampSpeedPeriod = 5;

    int BodyMass = 100;
    float StayImpulse = 1000;
    float MaxVelocity = 75;
    bool isAnimated = false;
    engine::Ptr<engine::Animation> animation;
    bool IsDebug = false;

    // Gives way once (a body of BodyMass), then applies force as a linear and direction as an
    // angular impulse.
    void ReplaceOnDynamic(const engine::Vector3& force, const engine::Vector3& direction);

    bool AlreadyDynamic() const { return alreadyDynamic; }
    engine::Rigidbody* Body() const { return body.get(); }
    const engine::Vector3& InitialPosition() const { return initialPosition; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    engine::Coroutine ClampSpeed();

    engine::Vector3 initialPosition{0};
    engine::Quaternion initialRotation{1, 0, 0, 0};
    engine::Ptr<engine::Rigidbody> body;
    bool alreadyDynamic = false;
};

// An empty handler for a body staying in the trigger on its object: its presence keeps the
// engine reporting stay contacts there (box ambient zones add one).
class ActivateOnTriggerStayHack : public engine::Behaviour {
protected:
    void OnTriggerStay(engine::Collider*) override {}
};

// The sky turns slowly: each physics step its material's "_Rotation" is game time x 0.35 degrees.
class SkyboxRotate : public engine::Behaviour {
protected:
    void FixedUpdate() override;
};

namespace Utils {
inline constexpr float MsecToKmh = 3.6f;
inline constexpr float KmhToMsec = 0.2777778f;

// Copies local position, rotation and scale from ethalon to subject, then child by child: child i
// of ethalon goes to subject's child i when it has the same name, else to subject's child of that
// name; children without a partner are skipped.
void CopyTransforms(engine::Transform* ethalon, engine::Transform* subject);
}  // namespace Utils

}  // namespace Game
