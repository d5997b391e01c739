#pragma once
// A ray-cast wheel on the attached body (the Rigidbody on its object or nearest ancestor).
//
// Model, per physics step and wheel (the body must be dynamic; on a kinematic body the wheel only
// finds the ground):
// - Suspension: a ray from the wheel centre (transform point of `center`) down the wheel's up
//   axis, suspensionDistance + radius long, against solid colliders of the world and of other
//   bodies whose layer meets the wheel's. Extension x = hit distance - radius, in
//   [0, suspensionDistance]; rest extension = suspensionDistance * (1 - targetPosition).
//   Force N = spring * (rest - x) + damper * compression speed, never pulling, applied along the
//   wheel's up at the wheel centre; the damper never does more than stop the compression within
//   the step (stable with stiff dampers). Bottoming out adds a stiff bump stop.
// - Directions: forward = the wheel's forward turned by steerAngle (degrees, positive toward the
//   wheel's right) about its up, projected on the ground; sideways = ground normal x forward.
// - Drive: force motorTorque / radius along forward.
// - Brake: up to brakeTorque / radius against the motion along forward, never reversing it (a
//   braked car at rest stays put). Rolling resistance 0.015 N acts the same way.
// - Grip: the sideways force cancels the sideways sliding at the contact within one step. Forward
//   and sideways forces are limited by friction ellipse radii curve(slip) * stiffness * N; the
//   curve is flat at extremumValue up to extremumSlip, then falls linearly to asymptoteValue at
//   asymptoteSlip. Slips are sliding speeds in m/s (forward: the speed the tyre could not pass on,
//   positive while spinning, negative while locking; sideways: the sideways speed at the contact).
//   The tyre forces of all wheels are solved together in a few passes, each wheel seeing what the
//   others did, so four braking wheels share the stop instead of overshooting it.
// - Forces act at 10 % of the way from the centre of mass height to the contact height (softens
//   roll and pitch); a dynamic body under the wheel gets the reaction.
// - Spin: on the ground the wheel rolls, omega = (forward speed + forward slip) / radius; in the
//   air motor and brake torques spin it with inertia 0.5 * mass * radius^2 and wheelDampingRate
//   slows it. rpm = omega * 60 / (2 pi).
// - Pose: once the step has moved the body, each wheel of a moving body probes its ground again,
//   so GetWorldPose reports the suspension's travel under the body as it now stands (the step's
//   forces, grounded flag and hit stay those of the step).
//
// Calibration: a 1200 kg car on four radius-0.35 wheels with default springs and friction, 1500
// N m on each wheel, is grip-limited at about 9.5 m/s^2 (28 m/s after 3 s; with two driven wheels
// half that); 3000 N m of brake on each wheel stops it from 28 m/s in about 3 s and holds it.

#include <cstdint>
#include <limits>

#include "engine/physics/Collider.h"

namespace engine {

namespace physics_internal {
struct ColliderState;
}

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // Grip factor at the given slip speed (absolute value), before stiffness.
    float Evaluate(float slip) const;
};

struct WheelHit {
    Vector3 point{0};
    Vector3 normal{0};
    Vector3 forwardDir{0};
    Vector3 sidewaysDir{0};
    float force = 0;  // suspension force, N
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

class WheelCollider : public Collider {
public:
    WheelCollider();

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    float radius() const { return radius_; }
    void SetRadius(float r);
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float d);
    const JointSpring& suspensionSpring() const { return suspensionSpring_; }
    void SetSuspensionSpring(const JointSpring& s) { suspensionSpring_ = s; }
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& c) { forwardFriction_ = c; }
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& c) { sidewaysFriction_ = c; }
    float mass() const { return mass_; }
    void SetMass(float m);
    float wheelDampingRate() const { return wheelDampingRate_; }
    void SetWheelDampingRate(float r) { wheelDampingRate_ = r < 0 ? 0 : r; }

    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float t);
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float t);  // negative values count as 0
    float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees);

    // Results of the last step.
    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;
    // Wheel centre after suspension and the wheel's rotation (steer and spin). The suspension's
    // travel is probed again once the step has moved the body, so the pose is the wheel under
    // the body as it stands now, not where the step's probe found it.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The same position alone, without working out the rotation.
    void GetWorldPose(Vector3& position) const;
    // Load carried by the suspension at rest estimate: last suspension force / gravity.
    float sprungMass() const;

    Shape shapeType() const override { return Shape::Wheel; }

private:
    friend class physics_internal::PhysicsWorld;
    Vector3 center_{0};
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring suspensionSpring_{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float mass_ = 20.0f;
    float wheelDampingRate_ = 0.25f;
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerAngle_ = 0;

    // Simulation results.
    float rpm_ = 0;
    float omega_ = 0;       // rad/s about the axle
    float spinAngle_ = 0;   // degrees
    float extension_ = -1;  // suspension extension under the body as it stands; < 0 before the first step
    bool grounded_ = false;
    WheelHit hit_;
    Ptr<Collider> hitCollider_;
    // What the last probe was made with, kept while its body sleeps at rest: the same again finds
    // the same ground, so the wheel keeps its readings without casting.
    struct RestKey {
        const void* body = nullptr;
        std::uint64_t ground = 0;  // the physics' count of ground changes
        Vector3 origin{0}, up{0};
        Quaternion steered{1, 0, 0, 0};
        float radius = 0, travel = 0, spring = 0, target = 0, brake = 0;
        int layer = 0;
        bool operator==(const RestKey&) const = default;
    };
    RestKey rest_;
    bool atRest_ = false;  // the last probe found the body asleep at rest with this key
    // The after-step probe, kept for the next step's: nothing moves between the two, so while the
    // wheel stands where it did and nothing around it was made, moved, changed or destroyed (its
    // area's stamp, the ground and body counts, the layers), that step casts the same ray again.
    struct KeptProbe {
        std::uint64_t pass = 0;  // the wheel pass that made it; 0: none
        std::uint64_t area = 0, ground = 0, above = 0, layers = 0;
        std::uint32_t meets = 0;  // the layers the wheel's layer collides with
        int layer = 0;
        const void* body = nullptr;
        Vector3 origin{0}, up{0};
        float reach = 0;
        bool hit = false;
        physics_internal::ColliderState* collider = nullptr;
        float distance = 0;
        Vector3 point{0}, normal{0};
    };
    KeptProbe kept_;
    // The steer as a turn about the wheel's up, kept while steerAngle_ holds the same bits (a
    // steered wheel is turned twice a step, and most steers hold for many steps).
    const Quaternion& SteerTurn() const;
    mutable float steerTurnAngle_ = std::numeric_limits<float>::quiet_NaN();  // none kept yet
    mutable Quaternion steerTurn_{1, 0, 0, 0};
};

}  // namespace engine
