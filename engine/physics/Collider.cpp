/*
 * Ties a collider to the physics world and answers geometric questions about it. Enabling,
 * disabling and destruction register or unregister it, and a non-null state_ is taken throughout
 * as the sign that it is registered. Setters store their value first and then notify the world, so
 * an unregistered collider simply keeps the value. Bounds and closest points are worked out on
 * each call from the transform and the shape's own fields, without state_, whereas a raycast needs
 * the registered state.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;
using physics_internal::Pose;
using physics_internal::WorldPose;

namespace {

float MaxAbs(const Vector3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// World extents of a box with the given half sizes turned by q.
Vector3 RotatedExtents(const Quaternion& q, const Vector3& half) {
    glm::mat3 m = glm::mat3_cast(q);
    Vector3 e(0);
    // Each world axis sums the absolute reach of the three box axes. glm matrices are
    // column-major, so m[j][i] is row i, column j. Half sizes (1, 1, 1) turned 45 degrees about y
    // give about (1.41, 1, 1.41).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * half[j];
    return e;
}

// The world-space segment between the centers of the two end caps; every point within radius of it
// belongs to the capsule.
struct CapsuleSegment {
    Vector3 a{0}, b{0};
    float radius = 0;
};

// The radius grows with the larger scale across the axis, the height with the scale along it.
// Radius 0.5, height 2, direction 1 and scale (1, 2, 3) give radius 1.5 and a half segment of 2 *
// 2 * 0.5 - 1.5 = 0.5. When the height is no more than the two caps, the half segment is clamped
// to 0 and the capsule is a sphere. The center uses the signed scale, so mirroring moves it to the
// other side.
CapsuleSegment WorldCapsule(const CapsuleCollider& c, const Pose& p) {
    Vector3 s = glm::abs(p.scale);
    int axis = c.direction();
    float side = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    CapsuleSegment seg;
    seg.radius = std::abs(c.radius()) * side;
    float half = std::max(std::abs(c.height()) * s[axis] * 0.5f - seg.radius, 0.0f);
    Vector3 dir(0);
    dir[axis] = 1;
    Vector3 center = p.position + p.rotation * (c.center() * p.scale);
    Vector3 d = p.rotation * dir * half;
    seg.a = center - d;
    seg.b = center + d;
    return seg;
}

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = Vec3::Dot(ab, ab);
    // A capsule shrunk to a sphere has a == b; returning here avoids dividing by zero.
    if (len2 <= 0) return a;
    float t = std::clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// A non-finite size would spoil the broadphase for every collider: such edits are refused.
bool ShapeValueOk(const Collider& c, const char* what, bool finite) {
    if (finite) return true;
    Debug::LogError("{0}.{1} on '{2}' must be finite; the old value is kept",
                    c.TypeName(), what, c.gameObject()->name());
    return false;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 ClosestOnSphere(const Vector3& c, float r, const Vector3& p) {
    Vector3 d = p - c;
    float len = Vec3::Magnitude(d);
    // Points inside come back unchanged. With a radius of zero or more this also keeps the
    // division below away from a zero length.
    if (len <= r) return p;
    return c + d * (r / len);
}

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // By now the derived shape is already destroyed, so unregistering from here cannot rely on
    // box, capsule or mesh fields.
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
    delete dormant_;
}

void Collider::Awake() {}

void Collider::OnEnable() {
    if (enabled_) PhysicsWorld::Get().Register(*this);
}

void Collider::OnDisable() {
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(*this);
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    GameObject* go = gameObject();
    if (!go) return;
    // The world only pairs enable/disable hooks for the state at activation, so enabling and
    // disabling join and leave the simulation here.
    if (on) {
        // If the object is inactive or not yet awake, the stored flag is enough: OnEnable reads it
        // and registers then.
        if (awoken() && go->activeInHierarchy() && !destroyRequested()) PhysicsWorld::Get().Register(*this);
    } else {
        OnDisable();
    }
}

void Collider::SetIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->ColliderTriggerChanged(*this);
}

void Collider::Reshape() {
    // The two records are tested independently, so a dormant one is marked stale even when there
    // is no live state.
    if (dormant_) dormant_->shapeDirty = true;
    if (state_)
        if (auto* w = PhysicsWorld::Find()) w->ColliderShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object, so the nearest body wins. Nothing is cached,
    // and reparenting shows at the next call.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> m) {
    sharedMaterial_ = std::move(m);
    ownMaterial_ = false;
    // This is a raw pointer kept alive by sharedMaterial_, so every change of that member must
    // refresh it.
    if (state_) state_->material = sharedMaterial_.get();  // the contact pass reads it there
}

// The first call replaces the shared material with a private copy, so edits through the result
// leave other users of the original alone. Later calls return the same copy until a setter
// replaces it.
std::shared_ptr<PhysicMaterial> Collider::material() {
    if (!ownMaterial_) {
        auto copy = std::make_shared<PhysicMaterial>(sharedMaterial_ ? *sharedMaterial_ : PhysicMaterial("Default"));
        copy->name += " (Instance)";
        sharedMaterial_ = std::move(copy);
        ownMaterial_ = true;
        if (state_) state_->material = sharedMaterial_.get();  // the contact pass reads it there
    }
    return sharedMaterial_;
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> m) {
    sharedMaterial_ = std::move(m);
    // The given object is adopted without copying, so material() returns this very one. Null
    // clears the mark, and the next material() call builds a default instance.
    ownMaterial_ = sharedMaterial_ != nullptr;
    if (state_) state_->material = sharedMaterial_.get();  // the contact pass reads it there
}

Bounds Collider::bounds() const {
    Pose p = WorldPose(transform());
    Vector3 s = glm::abs(p.scale);
    Bounds b;
    switch (shapeType()) {
        case Shape::Box: {
            auto& box = static_cast<const BoxCollider&>(*this);
            b.center = p.position + p.rotation * (box.center() * p.scale);
            b.extents = RotatedExtents(p.rotation, glm::abs(box.size()) * 0.5f * s);
            break;
        }
        case Shape::Sphere: {
            auto& sphere = static_cast<const SphereCollider&>(*this);
            b.center = p.position + p.rotation * (sphere.center() * p.scale);
            // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            b.extents = Vector3(std::abs(sphere.radius()) * MaxAbs(s));
            break;
        }
        case Shape::Capsule: {
            CapsuleSegment seg = WorldCapsule(static_cast<const CapsuleCollider&>(*this), p);
            b.SetMinMax(glm::min(seg.a, seg.b) - Vector3(seg.radius), glm::max(seg.a, seg.b) + Vector3(seg.radius));
            break;
        }
        case Shape::Mesh: {
            auto& mc = static_cast<const MeshCollider&>(*this);
            const CollisionMesh* mesh = mc.sharedMesh().get();
            // Without vertices the loop below would leave lo and hi at their inverted infinities,
            // so the bounds collapse to the object's position.
            if (!mesh || mesh->vertices.empty()) {
                b.center = p.position;
                break;
            }
            Vector3 lo(Mathf::Infinity), hi(Mathf::NegativeInfinity);
            for (const Vector3& v : mesh->vertices) {
                Vector3 w = p.position + p.rotation * (v * p.scale);
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            b.SetMinMax(lo, hi);
            break;
        }
        case Shape::Wheel: {
            auto& wheel = static_cast<const WheelCollider&>(*this);
            Vector3 pos;
            Quaternion rot;
            wheel.GetWorldPose(pos, rot);
            b.center = pos;
            b.extents = Vector3(wheel.radius());
            break;
        }
    }
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    Pose p = WorldPose(transform());
    Vector3 s = glm::abs(p.scale);
    switch (shapeType()) {
        case Shape::Box: {
            auto& box = static_cast<const BoxCollider&>(*this);
            Vector3 c = p.position + p.rotation * (box.center() * p.scale);
            Vector3 half = glm::abs(box.size()) * 0.5f * s;
            // Only position and rotation are undone, because half already contains the scale. With
            // half (1, 1, 1), a local point (3, 0.5, 0) clamps to (1, 0.5, 0).
            Vector3 local = Quat::Inverse(p.rotation) * (point - c);
            Vector3 clamped = glm::clamp(local, -half, half);
            // Clamping changed nothing, so the point is inside; returning the input itself avoids
            // rounding from the trip through local space.
            if (clamped == local) return point;
            return c + p.rotation * clamped;
        }
        case Shape::Sphere: {
            auto& sphere = static_cast<const SphereCollider&>(*this);
            Vector3 c = p.position + p.rotation * (sphere.center() * p.scale);
            return ClosestOnSphere(c, std::abs(sphere.radius()) * MaxAbs(s), point);
        }
        case Shape::Capsule: {
            CapsuleSegment seg = WorldCapsule(static_cast<const CapsuleCollider&>(*this), p);
            // The nearest axis point serves as the center of a sphere, which covers both the caps
            // and the side.
            return ClosestOnSphere(ClosestOnSegment(seg.a, seg.b, point), seg.radius, point);
        }
        case Shape::Wheel: {
            auto& wheel = static_cast<const WheelCollider&>(*this);
            Vector3 pos;
            Quaternion rot;
            wheel.GetWorldPose(pos, rot);
            return ClosestOnSphere(pos, wheel.radius(), point);
        }
        // Meshes use the world bounding box below, so the result can lie off the actual surface.
        case Shape::Mesh: break;
    }
    return bounds().ClosestPoint(point);
}

std::uint64_t Collider::simulationNumber() const { return state_ ? state_->seq : 0; }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as a negated comparison so that NaN is refused too, as with the length below.
    if (!state_ || state_->wheel || !(maxDistance > 0)) return false;
    float len = Vec3::Magnitude(ray.direction);
    if (!(len > 1e-12f)) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.PrepareQuery();
    // Preparing the query can change what is registered, so state_ is tested again before it is
    // dereferenced.
    if (!state_) return false;
    physics_internal::QueryHit h;
    // The unit direction makes maxDistance count world units whatever the ray's length, and an
    // infinite distance is cut to the query limit. The caller's hit is written only on success.
    if (!w.RaycastCollider(*state_, ray.origin, ray.direction / len, std::min(maxDistance, Physics::MaxQueryDistance), h))
        return false;
    hit = w.MakeHit(h);
    return true;
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetCenter(const Vector3& c) {
    if (!ShapeValueOk(*this, "center", Finite(c))) return;
    center_ = c;
    Reshape();
}

void BoxCollider::SetSize(const Vector3& s) {
    if (!ShapeValueOk(*this, "size", Finite(s))) return;
    // Stored without sign: (-2, 1, 1) becomes (2, 1, 1).
    size_ = glm::abs(s);
    Reshape();
}

void SphereCollider::SetCenter(const Vector3& c) {
    if (!ShapeValueOk(*this, "center", Finite(c))) return;
    center_ = c;
    Reshape();
}

void SphereCollider::SetRadius(float r) {
    if (!ShapeValueOk(*this, "radius", std::isfinite(r))) return;
    radius_ = std::abs(r);
    Reshape();
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    if (!ShapeValueOk(*this, "center", Finite(c))) return;
    center_ = c;
    Reshape();
}

void CapsuleCollider::SetRadius(float r) {
    if (!ShapeValueOk(*this, "radius", std::isfinite(r))) return;
    radius_ = std::abs(r);
    Reshape();
}

void CapsuleCollider::SetHeight(float h) {
    if (!ShapeValueOk(*this, "height", std::isfinite(h))) return;
    // This is the full height including both caps, before scaling.
    height_ = std::abs(h);
    Reshape();
}

void CapsuleCollider::SetDirection(int axis) {
    // The direction indexes vector components in WorldCapsule, so other values must never be
    // stored.
    if (axis < 0 || axis > 2) {
        Debug::LogError("CapsuleCollider direction must be 0, 1 or 2, got {0}", axis);
        return;
    }
    direction_ = axis;
    Reshape();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    // Null is accepted; bounds() then gives a point at the object's position.
    mesh_ = std::move(mesh);
    Reshape();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    auto m = std::make_shared<CollisionMesh>();
    m->vertices = std::move(vertices);
    m->triangles = std::move(triangles);
    // A fresh mesh is built on each call, so colliders sharing the previous one keep it unchanged.
    SetSharedMesh(std::move(m));
}

void MeshCollider::SetConvex(bool on) {
    // An unchanged value returns early and spares a reshape.
    if (convex_ == on) return;
    convex_ = on;
    Reshape();
}

}  // namespace engine
