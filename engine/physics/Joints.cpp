/*
 * Turns joint components into Bullet constraints and keeps the two in step. Setters store a value
 * and then either mark the joint for rebuilding, when frames, bodies or the collision flag change,
 * or retune the live constraint. Register creates a JointState without a constraint; EnsureJoint
 * builds one once the bodies it needs are in the world, capturing the rest pose if none is held,
 * and ConfigureConstraint applies limits, motor and break threshold. Spring forces are computed
 * here rather than by Bullet. A broken joint loses its constraint first and its component is then
 * destroyed.
 */
#include "engine/physics/Joints.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {

using physics_internal::JointState;
using physics_internal::PhysicsWorld;

namespace {

// Expects a unit vector. The helper axis changes once v lies close to x, because the cross product
// of near-parallel vectors is too short to normalise: v = (1, 0, 0) is crossed with up and gives
// (0, 0, 1).
Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 helper = std::abs(v.x) < 0.9f ? Vec3::right : Vec3::up;
    return Vec3::Normalized(Vec3::Cross(v, helper));
}

// The arguments become the matrix columns and must be orthonormal and right-handed, or the result
// is not the rotation they describe.
Quaternion Basis(const Vector3& x, const Vector3& y, const Vector3& z) {
    return Quat::Normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Guards against a zero axis, whose normalisation would put NaN into the joint frame.
Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    float len = Vec3::Magnitude(v);
    return len > 1e-6f ? v / len : fallback;
}

// The joint's frame in its body's space: hinges turn about the frame's z, cone-twists twist about
// its x and swing1 about its z.
Quaternion JointFrame(const Joint& j) {
    Vector3 axis = UnitOr(j.axis(), Vec3::right);
    switch (j.kind()) {
        case Joint::Kind::Hinge: {
            Vector3 x = AnyPerpendicular(axis);
            return Basis(x, Vec3::Cross(axis, x), axis);
        }
        case Joint::Kind::Character: {
            Vector3 swing = static_cast<const CharacterJoint&>(j).swingAxis();
            // Removes the part of the swing axis that runs along the twist axis, so the two need
            // not be given perpendicular: axis (1, 0, 0) with swing (1, 1, 0) leaves z = (0, 1,
            // 0). If nothing is left, any perpendicular serves.
            Vector3 z = swing - axis * Vec3::Dot(swing, axis);
            z = Vec3::Magnitude(z) > 1e-6f ? Vec3::Normalized(z) : AnyPerpendicular(axis);
            return Basis(axis, Vec3::Cross(z, axis), z);
        }
        // Fixed and spring joints have no preferred direction, so their frame is the body's own
        // and the axis is ignored.
        default: return Quaternion(1, 0, 0, 0);
    }
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Divides by component; a zero divisor leaves that component as it was instead of making it
// infinite: (4, 6, 5) by (2, 3, 0) gives (2, 2, 5).
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    auto d = [](float x, float y) { return y != 0 ? x / y : x; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

}  // namespace

// ---------------------------------------------------------------- components

Joint::~Joint() {
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Joint::Awake() {}
void Joint::OnEnable() { PhysicsWorld::Get().Register(*this); }
void Joint::OnDisable() {
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}
// Harmless after an earlier OnDisable, since Unregister has cleared state_ by then.
void Joint::OnDestroy() { OnDisable(); }

// Only marks the joint dirty; the new constraint is made by the next EnsureJoint. A joint outside
// the simulation needs no mark, as it gets its constraint after registering.
void Joint::Rebuild() {
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->JointChanged(*this, true);
}

void Joint::Reconfigure() {
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->JointChanged(*this, false);
}

void Joint::ResetCapture() {
    captured_ = false;
    Rebuild();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // The stored anchor and frame are in the old body's space and mean nothing in the new one.
    // Assigning the same body again also takes a new rest pose.
    captured_ = false;
    Rebuild();
}

// Non-finite frames would reach the solver and both bodies: such writes are ignored.
void Joint::SetAnchor(const Vector3& a) {
    if (!Finite(a)) return;
    anchor_ = a;
    captured_ = false;
    Rebuild();
}

void Joint::SetAxis(const Vector3& a) {
    if (!Finite(a)) return;
    axis_ = a;
    captured_ = false;
    Rebuild();
}

void Joint::SetConnectedAnchor(const Vector3& a) {
    if (!Finite(a)) return;
    connectedAnchor_ = a;
    // With automatic configuration a capture overwrites this value, so no rebuild is requested for
    // it.
    if (!autoConfigure_) Rebuild();
}

void Joint::SetBreakForce(float f) {
    breakForce_ = f < 0 ? 0 : f;
    Reconfigure();
}

void Joint::SetBreakTorque(float t) {
    breakTorque_ = t < 0 ? 0 : t;
    Reconfigure();
}

void Joint::SetEnableCollision(bool on) {
    if (enableCollision_ == on) return;
    enableCollision_ = on;
    // Bullet takes the collision flag only when a constraint is added, so retuning is not enough.
    // The capture is kept, and with it the rest pose.
    Rebuild();
}

void HingeJoint::SetUseLimits(bool on) {
    useLimits_ = on;
    Reconfigure();
}

void HingeJoint::SetLimits(const JointLimits& l) {
    limits_ = l;
    // Both ends are computed from the argument l, so swapped limits are put in order before
    // clamping: min 200 and max -30 become -30 to 180.
    limits_.min = std::clamp(std::min(l.min, l.max), -180.0f, 180.0f);
    limits_.max = std::clamp(std::max(l.min, l.max), -180.0f, 180.0f);
    Reconfigure();
}

void HingeJoint::SetUseMotor(bool on) {
    useMotor_ = on;
    Reconfigure();
}

void HingeJoint::SetMotor(const JointMotor& m) {
    motor_ = m;
    Reconfigure();
}

float HingeJoint::angle() const {
    JointState* js = simState();
    if (!js || !js->constraint) return 0;
    auto* h = static_cast<btHingeConstraint*>(js->constraint.get());
    // Bullet's hinge angle grows as Quat::AngleAxis turns about the axis.
    return h->getHingeAngle() * Mathf::Rad2Deg;
}

float HingeJoint::velocity() const {
    JointState* js = simState();
    if (!js || !js->constraint || !js->a) return 0;
    auto* h = static_cast<btHingeConstraint*>(js->constraint.get());
    // The hinge axis is the z column of frame A, which is relative to the centre of mass; the
    // body's rotation brings it into world space. Without a connected body the other side counts
    // as still.
    btVector3 axis = js->a->body->getCenterOfMassTransform().getBasis() * h->getAFrame().getBasis().getColumn(2);
    btVector3 w = js->a->body->getAngularVelocity();
    if (js->b) w -= js->b->body->getAngularVelocity();
    return w.dot(axis) * Mathf::Rad2Deg;
}

void CharacterJoint::SetSwingAxis(const Vector3& a) {
    if (!Finite(a)) return;
    swingAxis_ = a;
    ResetCapture();
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& l) {
    lowTwist_ = l;
    Reconfigure();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& l) {
    highTwist_ = l;
    Reconfigure();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& l) {
    swing1_ = l;
    Reconfigure();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& l) {
    swing2_ = l;
    Reconfigure();
}

// ---------------------------------------------------------------- simulation

namespace physics_internal {

void PhysicsWorld::Register(Joint& j) {
    // A second call is a no-op, so one joint never owns two states.
    if (j.state_) return;
    GameObject* go = j.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    auto js = std::make_unique<JointState>();
    js->joint = &j;
    js->handle = Ptr<Joint>(&j);
    js->seq = nextSeq++;
    j.state_ = js.get();
    js->home = &StatesOf(go);
    // The object's list and the joint hold plain pointers; the joints vector owns the state, and
    // moving the unique_ptr does not change its address.
    js->home->joints.push_back(js.get());
    joints.push_back(std::move(js));
    structureDirty = true;
}

void PhysicsWorld::Unregister(Joint& j) {
    JointState* js = j.state_;
    if (!js) return;
    // The state is freed by the erase at the end, so the constraint and the object's list must let
    // go of it before that.
    j.state_ = nullptr;
    RemoveConstraint(*js);
    ForgetState(js->home, nullptr, nullptr, js);
    auto it = std::find_if(joints.begin(), joints.end(), [&](const auto& p) { return p.get() == js; });
    if (it != joints.end()) joints.erase(it);
}

void PhysicsWorld::JointChanged(Joint& j, bool rebuild) {
    JointState* js = j.state_;
    if (!js) return;
    // Without a constraint there is nothing to retune, so even a settings change becomes a
    // rebuild, which reads the current settings.
    if (rebuild || !js->constraint) {
        js->dirty = true;
        structureDirty = true;
    } else {
        ConfigureConstraint(*js);
    }
}

// A constraint refers to its Bullet bodies and holds frames relative to their centres of mass.
// EnsureJoint compares only the BodyState pointers, so changes inside a body have to be flagged
// here.
void PhysicsWorld::DirtyJointsOf(const BodyState& b) {
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) j->dirty = true;
}

void PhysicsWorld::RemoveConstraint(JointState& j) {
    if (!j.constraint) return;
    // The world keeps a plain pointer to the constraint, so it must be taken out before it is
    // freed.
    world->removeConstraint(j.constraint.get());
    j.constraint.reset();
}

// Can be called repeatedly: it returns early while the constraint is current. A broken joint is
// not rebuilt while it waits for its destruction.
void PhysicsWorld::EnsureJoint(JointState& j) {
    if (j.broken) return;
    Joint& jc = *j.joint;
    auto found = objectStates.find(jc.gameObject());
    BodyState* a = found == objectStates.end() ? nullptr : found->second.body;
    Rigidbody* connected = jc.connectedBody_.get();
    BodyState* b = connected ? connected->state_ : nullptr;
    if (!a && !j.warnedNoBody) {
        j.warnedNoBody = true;
        Debug::LogWarning("{0} on '{1}' needs a Rigidbody on its object", jc.TypeName(), jc.gameObject()->name());
    }
    // A connected body that is not in the world yet makes the joint wait, rather than tie it to
    // the world. A body cannot be joined to itself.
    bool ready = a && a->inWorld && (!connected || (b && b->inWorld)) && a != b;
    if (!ready) {
        RemoveConstraint(j);
        j.a = a;
        j.b = b;
        // Stays dirty so that the constraint is made when the bodies return. The capture is
        // untouched, so an earlier rest pose still holds.
        j.dirty = true;
        return;
    }
    if (j.constraint && !j.dirty && j.a == a && j.b == b) return;
    RemoveConstraint(j);
    j.a = a;
    j.b = b;
    j.dirty = false;

    Pose pa = WorldPose(a->rb->transform());
    // Bullet's frames carry no scale, so it is applied to the anchor here: (0, 1, 0) at scale 2
    // sits at (0, 2, 0).
    Vector3 anchor = jc.anchor_ * pa.scale;
    Quaternion frame = JointFrame(jc);
    Pose pb;
    if (b) pb = WorldPose(b->rb->transform());
    // A destroyed connected body: the old anchor is in its space, not the world's.
    if (!connected && jc.captured_ && jc.capturedOnBody_) jc.captured_ = false;
    if (!jc.captured_) {
        // The pose now is the rest pose: remember where the joint sits on the other side.
        Vector3 worldAnchor = pa.position + pa.rotation * anchor;
        Quaternion worldFrame = pa.rotation * frame;
        if (b) {
            Quaternion inv = Quat::Inverse(pb.rotation);
            // Stored unscaled in the body's local space: a world anchor at x = 4 and an unrotated
            // body at x = 1 with scale 3 give 1, which frameB below multiplies back to 3.
            if (jc.autoConfigure_) jc.connectedAnchor_ = SafeDivide(inv * (worldAnchor - pb.position), pb.scale);
            // The rotation is captured even when the anchor is set by hand.
            jc.connectedFrame_ = inv * worldFrame;
        } else {
            if (jc.autoConfigure_) jc.connectedAnchor_ = worldAnchor;
            jc.connectedFrame_ = worldFrame;
        }
        jc.captured_ = true;
        jc.capturedOnBody_ = b != nullptr;
    }
    // Bullet wants frames relative to the centre of mass, while anchors are relative to the
    // object, hence the inverse of comFrame. Against the world, frameB stays in world space.
    btTransform frameA = a->comFrame.inverse() * ToBt(anchor, frame);
    btTransform frameB = b ? b->comFrame.inverse() * ToBt(jc.connectedAnchor_ * pb.scale, jc.connectedFrame_)
                           : ToBt(jc.connectedAnchor_, jc.connectedFrame_);
    btRigidBody& ra = *a->body;
    btRigidBody& rb = b ? *b->body : btTypedConstraint::getFixedBody();
    switch (jc.kind()) {
        case Joint::Kind::Fixed: j.constraint = std::make_unique<btFixedConstraint>(ra, rb, frameA, frameB); break;
        case Joint::Kind::Hinge:
            j.constraint = std::make_unique<btHingeConstraint>(ra, rb, frameA, frameB, false);
            break;
        case Joint::Kind::Character:
            j.constraint = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
            break;
        case Joint::Kind::Spring: {
            // Free in every axis: it only keeps the two bodies from colliding; the spring is ours.
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, frameA, frameB);
            // Bullet treats an axis whose lower limit is above its upper one as free.
            c->setLinearLowerLimit(btVector3(1, 1, 1));
            c->setLinearUpperLimit(btVector3(-1, -1, -1));
            c->setAngularLowerLimit(btVector3(1, 1, 1));
            c->setAngularUpperLimit(btVector3(-1, -1, -1));
            j.constraint = std::move(c);
            break;
        }
    }
    ConfigureConstraint(j);
    // The second argument disables collisions between the linked bodies, so the flag is inverted.
    world->addConstraint(j.constraint.get(), !jc.enableCollision_);
}

void PhysicsWorld::ConfigureConstraint(JointState& j) {
    if (!j.constraint) return;
    Joint& jc = *j.joint;
    float dt = Time::fixedDeltaTime();
    float limit = std::min(jc.breakForce_, jc.breakTorque_);
    // Bullet breaks on any row's impulse, linear or angular alike: the smaller limit applies.
    j.constraint->setBreakingImpulseThreshold(std::isfinite(limit) ? limit * dt : SIMD_INFINITY);
    switch (jc.kind()) {
        case Joint::Kind::Hinge: {
            auto& h = static_cast<HingeJoint&>(jc);
            auto* c = static_cast<btHingeConstraint*>(j.constraint.get());
            if (h.useLimits()) {
                c->setLimit(h.limits().min * Mathf::Deg2Rad, h.limits().max * Mathf::Deg2Rad);
            } else {
                c->setLimit(1, -1);  // no limits
            }
            if (h.useMotor())
                c->enableAngularMotor(true, h.motor().targetVelocity * Mathf::Deg2Rad,
                                      std::max(0.0f, h.motor().force) * dt);
            else
                c->enableMotor(false);
            break;
        }
        case Joint::Kind::Character: {
            auto& cj = static_cast<CharacterJoint&>(jc);
            auto* c = static_cast<btConeTwistConstraint*>(j.constraint.get());
            // Bullet has a single twist span for both directions: the defaults -20 and 70 give 70
            // either way.
            float twist = std::max(std::abs(cj.lowTwistLimit().limit), std::abs(cj.highTwistLimit().limit));
            c->setLimit(std::abs(cj.swing1Limit().limit) * Mathf::Deg2Rad, std::abs(cj.swing2Limit().limit) * Mathf::Deg2Rad,
                        twist * Mathf::Deg2Rad);
            break;
        }
        default: break;
    }
    // A sleeping body would not respond to the new settings until something else woke it.
    if (j.a && j.a->body) j.a->body->activate(true);
    if (j.b && j.b->body) j.b->body->activate(true);
}

void PhysicsWorld::StepSpringJoints(float dt) {
    for (auto& up : joints) {
        JointState& j = *up;
        if (j.broken || !j.constraint || j.joint->kind() != Joint::Kind::Spring) continue;
        auto& s = static_cast<SpringJoint&>(*j.joint);
        auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get());
        // Body a is non-null here, because EnsureJoint makes a constraint only with an own body.
        btRigidBody& ra = *j.a->body;
        btVector3 pa = ra.getCenterOfMassTransform() * c->getFrameOffsetA().getOrigin();
        btVector3 pb = (j.b ? j.b->body->getCenterOfMassTransform() : btTransform::getIdentity()) *
                       c->getFrameOffsetB().getOrigin();
        btVector3 d = pb - pa;
        btScalar len = d.length();
        // Coinciding anchors give no direction to push along.
        if (len < 1e-6f) continue;
        btVector3 dir = d / len;
        // Positive when too far apart, negative when too close: with a range of 1 to 3, length 5
        // gives 2 and length 0.5 gives -0.5. Inside the range neither spring nor damper acts.
        float excess = len > s.maxDistance() ? len - s.maxDistance() : len < s.minDistance() ? len - s.minDistance() : 0;
        if (excess == 0) continue;
        btVector3 va = ra.getVelocityInLocalPoint(pa - ra.getCenterOfMassPosition());
        btVector3 vb = j.b ? j.b->body->getVelocityInLocalPoint(pb - j.b->body->getCenterOfMassPosition())
                           : btVector3(0, 0, 0);
        // Positive force pulls the anchors together. Spring 10 with excess 2, damper 0.2 and a
        // separating speed of 5 give 20 + 1 = 21.
        float force = s.spring() * excess + s.damper() * (vb - va).dot(dir);
        if (std::abs(force) > s.breakForce()) {
            j.broken = true;
            RemoveConstraint(j);
            // The loop relies on Destroy not unregistering the joint at once, since that would
            // erase from the vector being walked.
            Destroy(j.joint);
            continue;
        }
        btVector3 impulse = dir * (force * dt);
        // A kinematic body is not moved by the spring, but the other side still receives its full
        // share.
        if (!j.a->kinematic) {
            ra.applyImpulse(impulse, pa - ra.getCenterOfMassPosition());
            ra.activate();
        }
        if (j.b && !j.b->kinematic) {
            j.b->body->applyImpulse(-impulse, pb - j.b->body->getCenterOfMassPosition());
            j.b->body->activate();
        }
    }
}

void PhysicsWorld::CheckBrokenJoints(float) {
    for (auto& up : joints) {
        JointState& j = *up;
        // Bullet disables a constraint whose impulse passed the breaking threshold, so a disabled
        // one here means it broke in the solver.
        if (j.broken || !j.constraint || j.constraint->isEnabled()) continue;
        j.broken = true;
        RemoveConstraint(j);
        Destroy(j.joint);  // broken joints go away, as their component does
    }
}

}  // namespace physics_internal

}  // namespace engine
