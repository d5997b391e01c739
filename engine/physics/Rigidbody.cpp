/*
 * Script-facing side of a Bullet rigid body: it checks what game code writes and hands it to
 * PhysicsWorld. Settings such as mass, drag and constraints live in the object's own fields, so
 * they hold without a simulation; while state_ is set, a change is also copied into the state or
 * announced to the world. Velocities go straight to the Bullet body when there is one and into
 * fields otherwise. Forces and kinematic moves are only recorded here, for the next step to use.
 * Poses are read from and written to the transform. OnEnable registers the body, and until then
 * forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;
using physics_internal::ToBt;
using physics_internal::ToGlm;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A quaternion must also have a length above about 1e-6 (squared, 1e-12), because normalizing one
// near zero would divide by almost nothing.
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f;
}

// The simulation, when this body is part of it.
PhysicsWorld* Sim(const physics_internal::BodyState* state) { return state ? PhysicsWorld::Find() : nullptr; }

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // A body destroyed while still registered must be taken out here, or the world would be left
    // holding a dangling reference. Find can return null, in which case there is nothing to leave.
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Rigidbody::Awake() {}
void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(*this); }
void Rigidbody::OnDisable() {
    if (auto* w = Sim(state_)) w->Unregister(*this);
}
void Rigidbody::OnDestroy() { OnDisable(); }

void Rigidbody::SetMass(float m) {
    // Written as !(m > 0) so that NaN fails too. Infinity is caught by the second test and also
    // ends up as 1e-7.
    if (!(m > 0) || !std::isfinite(m)) {
        Debug::LogWarning("Rigidbody mass must be positive; '{0}' gets 1e-7", gameObject()->name());
        m = 1e-7f;
    }
    mass_ = m;
    if (auto* w = Sim(state_)) w->BodyMassChanged(*this);
}

// NaN counts as no drag: it would turn the velocity into NaN at the next step.
// The simulation keeps its own copy of what it reads each step (beside the rest it reads then).
void Rigidbody::SetDrag(float d) {
    drag_ = d > 0 ? d : 0;
    if (state_) state_->drag = drag_;
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d > 0 ? d : 0;
    if (state_) state_->angularDrag = angularDrag_;
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (state_) state_->useGravity = on;
    // Bullet does not integrate sleeping bodies, so a resting body would hang in place after
    // gravity is turned on.
    WakeUp();
}

void Rigidbody::SetIsKinematic(bool on) {
    // More than a shortcut: without it, setting false on a body that is already dynamic would wipe
    // its velocity below.
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // Back to simulation at rest from where the transform stands: the speed a kinematic body
    // showed (its motion over the last step) is dropped now, so velocities written after the
    // switch survive the rebuild that takes the body over.
    if (!on && state_ && state_->body) {
        state_->body->setLinearVelocity(btVector3(0, 0, 0));
        state_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (!on) velocity_ = angularVelocity_ = Vec3::zero;
    if (auto* w = Sim(state_)) w->BodyStructureChanged(*this);
}

void Rigidbody::SetDetectCollisions(bool on) {
    if (detectCollisions_ == on) return;
    detectCollisions_ = on;
    if (auto* w = Sim(state_)) w->BodyStructureChanged(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (collisionDetectionMode_ == mode) return;
    collisionDetectionMode_ = mode;
    if (auto* w = Sim(state_)) w->BodyStructureChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    // While simVelocity_ is set the three floats come from the simulation, and velocity_ may be
    // out of date.
    if (simVelocity_) return Vector3(simVelocity_[0], simVelocity_[1], simVelocity_[2]);
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (isKinematic_ || !Finite(v)) return;
    if (state_ && state_->body) {
        // Bullet's linear factor scales each axis, so a factor of (1, 0, 1) turns (2, 3, 4) into
        // (2, 0, 4). Setting a velocity does not wake a Bullet body, hence the activate call.
        state_->body->setLinearVelocity(ToBt(v) * state_->body->getLinearFactor());
        state_->body->activate(true);
    } else {
        velocity_ = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (state_ && state_->body) return ToGlm(state_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (isKinematic_ || !Finite(w)) return;
    Vector3 v = w;
    float len = Vec3::Magnitude(v);
    // Shortens the vector and keeps its axis: with a cap of 7, (0, 14, 0) is scaled by 0.5 to (0,
    // 7, 0).
    if (len > maxAngularVelocity_ && len > 0) v *= maxAngularVelocity_ / len;
    if (state_ && state_->body) {
        state_->body->setAngularVelocity(ToBt(v) * state_->body->getAngularFactor());
        state_->body->activate(true);
    } else {
        angularVelocity_ = v;
    }
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    // NaN leaves the old cap in place and a negative value becomes 0. The current spin is not
    // rescaled here.
    if (!std::isnan(w)) maxAngularVelocity_ = w < 0 ? 0 : w;
    if (state_) state_->maxAngularVelocity = maxAngularVelocity_;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Adds the spin's share, w x r, with r measured from the centre of mass: a spin of (0, 1, 0)
    // at r = (1, 0, 0) adds (0, 0, -1).
    return velocity() + Vec3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::centerOfMass() const {
    if (customCenterOfMass_) return centerOfMass_;
    if (!state_) return Vec3::zero;
    // The automatic centre is read only after EnsureStructure, and state_ is tested again rather
    // than assumed to survive the call. The inertia getters follow the same order.
    PhysicsWorld::Get().EnsureStructure();
    return state_ ? state_->autoCenter : Vec3::zero;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) return;
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (auto* w = Sim(state_)) w->BodyStructureChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (auto* w = Sim(state_)) w->BodyStructureChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // From the transform as it is now: a teleport since the last step counts at once.
    return transform()->position() + transform()->rotation() * centerOfMass();
}

Vector3 Rigidbody::inertiaTensor() const {
    if (customInertia_) return inertiaTensor_;
    if (!state_) return Vector3(1);
    PhysicsWorld::Get().EnsureStructure();
    return state_ ? state_->inertia : Vector3(1);
}

void Rigidbody::SetInertiaTensor(const Vector3& diagonal) {
    if (!Finite(diagonal)) return;
    customInertia_ = true;
    // Moments cannot be negative, so signs are dropped: (-2, 3, 4) is kept as (2, 3, 4).
    inertiaTensor_ = glm::abs(diagonal);
    if (auto* w = Sim(state_)) w->BodyMassChanged(*this);
}

Quaternion Rigidbody::inertiaTensorRotation() const {
    if (customInertiaRotation_) return inertiaTensorRotation_;
    if (!state_) return Quaternion(1, 0, 0, 0);
    PhysicsWorld::Get().EnsureStructure();
    return state_ ? state_->autoInertiaRotation : Quaternion(1, 0, 0, 0);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternion& q) {
    if (!Finite(q)) return;
    customInertiaRotation_ = true;
    inertiaTensorRotation_ = Quat::Normalize(q);
    // Bullet stores inertia as a diagonal in the body's own frame, so turning the axes is
    // announced as a structure change, while new moments alone count as a mass change.
    if (auto* w = Sim(state_)) w->BodyStructureChanged(*this);
}

void Rigidbody::ResetInertiaTensor() {
    customInertia_ = false;
    customInertiaRotation_ = false;
    if (auto* w = Sim(state_)) w->BodyStructureChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    // 126 is the sum of the six freeze flags (2 to 64); other bits are dropped, so 19 becomes 18.
    constraints_ = static_cast<RigidbodyConstraints>(static_cast<int>(c) & 126);
    if (auto* w = Sim(state_)) w->BodyConstraintsChanged(*this);
}

bool Rigidbody::IsSleeping() const {
    return state_ && state_->body && state_->inWorld && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!state_ || !state_->body || isKinematic_) return;
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet's plain setActivationState leaves a body alone when its deactivation is disabled; the
    // forced variant overrides that. Forces already in pending_ are kept.
    state_->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (state_ && state_->body) state_->body->activate(true);
}

Vector3 Rigidbody::position() const { return transform()->position(); }

void Rigidbody::SetPosition(const Vector3& p) {
    if (!Finite(p)) return;
    transform()->SetPosition(p);
    WakeUp();
}

Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!Finite(q)) return;
    transform()->SetRotation(q);
    WakeUp();
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Finite(p)) return;
    if (!isKinematic_) {
        SetPosition(p);
        return;
    }
    // Unlike forces, moves do not add up: a second call before the step replaces the first.
    // Position and rotation have separate flags, so either can be requested alone.
    movePosition_ = p;
    hasMovePosition_ = true;
    if (auto* w = Sim(state_)) w->MoveRequested(*state_);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!Finite(q)) return;
    if (!isKinematic_) {
        SetRotation(q);
        return;
    }
    moveRotation_ = Quat::Normalize(q);
    hasMoveRotation_ = true;
    if (auto* w = Sim(state_)) w->MoveRequested(*state_);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!state_ || isKinematic_ || !Finite(force)) return;
    // Each mode has its own sum, and neither mass nor step time is applied here. Two Force calls
    // of (1, 0, 0) leave (2, 0, 0).
    switch (mode) {
        case ForceMode::Force: pending_.force += force; break;
        case ForceMode::Acceleration: pending_.acceleration += force; break;
        case ForceMode::Impulse: pending_.impulse += force; break;
        case ForceMode::VelocityChange: pending_.velocityChange += force; break;
    }
    // Tested before the flag is set, so the world is told only on the first push of a batch.
    // AddTorque shares the flag.
    if (!pending_.any)
        if (auto* w = Sim(state_)) w->ForcesAdded(*state_);
    pending_.any = true;
    WakeUp();
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform()->rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!state_ || isKinematic_ || !Finite(torque)) return;
    switch (mode) {
        case ForceMode::Force: pending_.torque += torque; break;
        case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
        case ForceMode::Impulse: pending_.angularImpulse += torque; break;
        case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
    }
    if (!pending_.any)
        if (auto* w = Sim(state_)) w->ForcesAdded(*state_);
    pending_.any = true;
    WakeUp();
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    AddForce(force, mode);
    // The spin comes from the force or impulse the push stands for, through the inertia: a
    // velocity change is an impulse of m v, an acceleration a force of m a.
    Vector3 arm = position - worldCenterOfMass();
    // Acceleration and VelocityChange are turned into a force or impulse first, since their own
    // torque modes would bypass the inertia. With mass 2, an acceleration of (0, 0, 3) at arm (1,
    // 0, 0) queues a Force torque of (0, -6, 0).
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Impulse: AddTorque(Vec3::Cross(arm, force), mode); break;
        case ForceMode::Acceleration: AddTorque(Vec3::Cross(arm, force * mass_), ForceMode::Force); break;
        case ForceMode::VelocityChange: AddTorque(Vec3::Cross(arm, force * mass_), ForceMode::Impulse); break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& point, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!state_ || isKinematic_ || !std::isfinite(force)) return;
    PhysicsWorld::Get().EnsureStructure();
    if (!state_) return;
    Vector3 com = worldCenterOfMass();
    // Infinity stands for "no collider found"; the loop takes the nearest of solids and triggers
    // alike.
    float d = Mathf::Infinity;
    for (auto* list : {&state_->solids, &state_->triggers})
        for (auto* cs : *list) d = std::min(d, Vec3::Distance(point, cs->collider->ClosestPoint(point)));
    if (d == Mathf::Infinity) d = Vec3::Distance(point, com);
    if (radius > 0 && d > radius) return;
    // Linear falloff: force 100, radius 10 and d = 4 give 60, and exactly at the radius it is 0.
    float magnitude = radius > 0 ? force * (1.0f - d / radius) : force;
    // Only the direction uses the lowered point; d was measured from the real one. With the point
    // at the origin, a modifier of 2 and the centre at (2, 0, 0), dir is (2, 2, 0), a push 45
    // degrees upward.
    Vector3 dir = com - (point - Vec3::up * upwardsModifier);
    float len = Vec3::Magnitude(dir);
    dir = len > 1e-6f ? dir / len : Vec3::up;
    AddForce(dir * magnitude, mode);
}

}  // namespace engine
