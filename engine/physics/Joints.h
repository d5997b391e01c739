#pragma once
// Joints between the body on their object and connectedBody (null = a fixed point in the world).
// Anchor and axis are in the own body's local space. The connected side is captured the first
// time the joint comes into the simulation (the pose at that moment is the rest pose) and kept
// while the joint lives; assigning connectedBody captures anew, and so does the connected body's
// destruction (the joint then holds on to the world where it is at that moment). Joined bodies do not collide with
// each other unless enableCollision is set. Breaking: when any constraint row (linear or angular)
// needs more than min(breakForce, breakTorque) (both default to infinity) over a step, the joint
// breaks: it leaves the simulation and its component is destroyed. A spring joint breaks when its
// spring force exceeds breakForce.

#include <cstdint>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"

namespace engine {

namespace physics_internal {
struct JointState;
class PhysicsWorld;
}

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;
    float bounciness = 0;
};

struct JointMotor {
    float targetVelocity = 0;  // degrees per second
    float force = 0;           // the most torque the motor may use, N m
    bool freeSpin = false;     // stored only
};

struct SoftJointLimit {
    float limit = 0;  // degrees
    float bounciness = 0;
    float contactDistance = 0;
};

class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& a);
    const Vector3& axis() const { return axis_; }
    void SetAxis(const Vector3& a);
    // The anchor on the connected body (its local space; world space without one). Captured
    // automatically unless autoConfigureConnectedAnchor is off.
    const Vector3& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vector3& a);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool on) { autoConfigure_ = on; }
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float f);
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float t);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    enum class Kind { Fixed, Hinge, Character, Spring };
    virtual Kind kind() const = 0;

protected:
    Joint() = default;
    // Constraint settings changed: apply them.
    void Reconfigure();
    // Frames or bodies changed: rebuild the constraint.
    void Rebuild();
    // The joint frame changed: capture the connected side anew and rebuild.
    void ResetCapture();
    physics_internal::JointState* simState() const { return state_; }

private:
    friend class physics_internal::PhysicsWorld;
    friend struct physics_internal::JointState;
    Ptr<Rigidbody> connectedBody_;
    Vector3 anchor_{0};
    Vector3 axis_{1, 0, 0};
    Vector3 connectedAnchor_{0};
    Quaternion connectedFrame_{1, 0, 0, 0};  // the joint frame in the connected body's space
    bool captured_ = false;
    bool capturedOnBody_ = false;  // captured against a connected body (not the world)
    bool autoConfigure_ = true;
    float breakForce_ = Mathf::Infinity;
    float breakTorque_ = Mathf::Infinity;
    bool enableCollision_ = false;
    physics_internal::JointState* state_ = nullptr;
};

// Holds the two bodies in their captured relative pose.
class FixedJoint : public Joint {
public:
    Kind kind() const override { return Kind::Fixed; }
};

// Turns about `axis` through `anchor`. angle() is the own body's rotation about the axis relative
// to the rest pose, positive as Quat::AngleAxis(angle, axis) turns.
class HingeJoint : public Joint {
public:
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    const JointLimits& limits() const { return limits_; }
    void SetLimits(const JointLimits& l);  // degrees in [-180, 180], min <= max
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool on);
    const JointMotor& motor() const { return motor_; }
    void SetMotor(const JointMotor& m);
    // Stored only: hinge springs are not simulated.
    bool useSpring() const { return useSpring_; }
    void SetUseSpring(bool on) { useSpring_ = on; }
    const JointSpring& spring() const { return spring_; }
    void SetSpring(const JointSpring& s) { spring_ = s; }

    float angle() const;     // degrees
    float velocity() const;  // degrees per second
    Kind kind() const override { return Kind::Hinge; }

private:
    bool useLimits_ = false;
    JointLimits limits_;
    bool useMotor_ = false;
    JointMotor motor_;
    bool useSpring_ = false;
    JointSpring spring_;
};

// A cone-twist joint for ragdolls: twist about `axis`, swing about swingAxis (swing1) and about
// axis x swingAxis (swing2). The twist range is symmetric: +-max(|low|, |high|).
class CharacterJoint : public Joint {
public:
    const Vector3& swingAxis() const { return swingAxis_; }
    void SetSwingAxis(const Vector3& a);
    const SoftJointLimit& lowTwistLimit() const { return lowTwist_; }
    void SetLowTwistLimit(const SoftJointLimit& l);
    const SoftJointLimit& highTwistLimit() const { return highTwist_; }
    void SetHighTwistLimit(const SoftJointLimit& l);
    const SoftJointLimit& swing1Limit() const { return swing1_; }
    void SetSwing1Limit(const SoftJointLimit& l);
    const SoftJointLimit& swing2Limit() const { return swing2_; }
    void SetSwing2Limit(const SoftJointLimit& l);
    Kind kind() const override { return Kind::Character; }

private:
    Vector3 swingAxis_{0, 1, 0};
    SoftJointLimit lowTwist_{-20, 0, 0};
    SoftJointLimit highTwist_{70, 0, 0};
    SoftJointLimit swing1_{40, 0, 0};
    SoftJointLimit swing2_{40, 0, 0};
};

// Pulls the anchors together with a spring while their distance is outside
// [minDistance, maxDistance]: force = spring * excess + damper * separating speed.
class SpringJoint : public Joint {
public:
    float spring() const { return spring_; }
    void SetSpring(float s) { spring_ = s < 0 ? 0 : s; }
    float damper() const { return damper_; }
    void SetDamper(float d) { damper_ = d < 0 ? 0 : d; }
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = d < 0 ? 0 : d; }
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = d < 0 ? 0 : d; }
    Kind kind() const override { return Kind::Spring; }

private:
    float spring_ = 10.0f;
    float damper_ = 0.2f;
    float minDistance_ = 0;
    float maxDistance_ = 0;
};

}  // namespace engine
