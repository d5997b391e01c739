#pragma once
// A simulated body. It gathers every collider on its object and on descendants that have no body
// of their own into one compound body. Without a body a collider is static (it still follows its
// transform when game code moves it).
//
// - Dynamic bodies write their pose into the transform after each step; writing the transform
//   (or position/rotation) teleports them.
// - Kinematic bodies follow their transform every step, also when a parent moves them; they push
//   dynamic bodies with the speed of that motion (jumps over 5 m in one step count as teleports).
//   Velocity writes and forces on kinematic bodies are ignored.
// - Forces accumulate until the next step and are cleared by it (see ForceMode).
// - Bodies may sleep at rest; any write of velocity, force, mass, constraints or pose wakes them.
// - A body whose object is switched off leaves the simulation and comes back at rest.

#include <cstdint>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"

namespace engine {

namespace physics_internal {
struct BodyState;
class PhysicsWorld;
}

// Flags with fixed numeric values (game code stores them as numbers).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Stored for game code that reads it back; the simulation does not interpolate.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Discrete: contacts are found where the body stands after each step, so a body that moves more
// than its own size in one step can pass through a thin wall or a person. Continuous: such a
// step is swept from where the body stood, the body stops at its first touch and the touch is
// reported in that step. The sweep is a sphere of the body's smallest half extent; it needs a
// body of one convex collider centred on its centre of mass (a projectile's sphere or capsule),
// and other bodies move as with Discrete. Kinematic bodies are never swept.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);  // values <= 0 are clamped to 1e-7 with a warning
    // Linear and angular drag: each step v *= 1 / (1 + dt * drag).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    // Off: the body's colliders neither collide nor raise trigger events (queries still see them).
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool on);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // Velocity of the centre of mass (world).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second (world).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Angular speed cap in rad/s, default 7.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w);
    // Velocity of the body at a world point.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Centre of mass in the body's local space (rotation and position of its transform, no scale).
    // Automatic: the volume-weighted centre of its colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments (kg m^2) and the rotation of their axes relative to the body.
    // Automatic: from the colliders' shapes with the mass spread by volume.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(const Vector3& diagonal);
    Quaternion inertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternion& q);
    void ResetInertiaTensor();

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The body's pose is its transform's world pose. Setting it teleports the body.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    // Kinematic: moves there during the next step, pushing what is in the way.
    // Dynamic: teleports there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);  // body axes
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // The force at the centre of mass in the given mode, plus the spin of the push at that point:
    // the torque (position - worldCenterOfMass) x F through the inertia, F the force or impulse
    // the push stands for (Acceleration: m a, VelocityChange: an impulse m v).
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from `point`: magnitude force * (1 - d / radius), d = distance from the point to
    // the nearest surface of the body's colliders (0 inside; to the centre of mass without
    // colliders), nothing beyond the radius (radius <= 0: no falloff). Direction: from the point,
    // lowered by upwardsModifier, toward the centre of mass (up when they coincide). Applied at the
    // centre of mass in `mode`.
    void AddExplosionForce(float force, const Vector3& point, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class physics_internal::PhysicsWorld;
    friend struct physics_internal::BodyState;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    float maxAngularVelocity_ = 7.0f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_{0};
    bool customInertia_ = false;
    Vector3 inertiaTensor_{1};
    bool customInertiaRotation_ = false;
    Quaternion inertiaTensorRotation_{1, 0, 0, 0};

    // Kept while the body is out of the simulation.
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};

    // Accumulated until the next step.
    struct Pending {
        Vector3 force{0}, acceleration{0}, impulse{0}, velocityChange{0};
        Vector3 torque{0}, angularAcceleration{0}, angularImpulse{0}, angularVelocityChange{0};
        bool any = false;
    } pending_;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0};
    Quaternion moveRotation_{1, 0, 0, 0};

    physics_internal::BodyState* state_ = nullptr;
    // The simulation's linear velocity (x, y, z) while it holds a body for this one, read without
    // going through the state: game code asks for it every frame.
    const float* simVelocity_ = nullptr;
};

}  // namespace engine
