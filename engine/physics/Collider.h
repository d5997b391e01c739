#pragma once
// Collision shapes. A collider takes part in the simulation while it is enabled on an active
// object. It belongs to its attached body (the Rigidbody on its object or its nearest ancestor) or,
// without one, is static. Shape edits (size, centre, radius, height, direction, mesh) and the
// transform's scale reshape it at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"

namespace engine {

namespace physics_internal {
struct ColliderState;
class PhysicsWorld;
}

class Collider : public Component {
public:
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsEnabledFlag() const override { return enabled_; }

    // Triggers do not collide; they report overlaps (OnTriggerEnter/Stay/Exit).
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);

    // The body on this object or the nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;

    // World-space box around the shape at its transform's current pose.
    Bounds bounds() const;
    // The point of the shape nearest to p; p itself when it is inside. Non-convex meshes answer
    // for their bounds.
    Vector3 ClosestPoint(const Vector3& p) const;
    // A ray against this collider only (it must be in the simulation).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The shared material (null = default: friction 0.6, no bounce, average combine).
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> m);
    // This collider's own material: the first read makes a private copy of the shared one.
    std::shared_ptr<PhysicMaterial> material();
    void SetMaterial(std::shared_ptr<PhysicMaterial> m);

    // True while the collider is part of the simulation.
    bool inSimulation() const { return state_ != nullptr; }
    // The number the simulation gave this collider when it last joined it, new on every joining
    // (0 while out of it): a kept list tells a collider that left and came back by it.
    std::uint64_t simulationNumber() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    enum class Shape { Box, Sphere, Capsule, Mesh, Wheel };
    virtual Shape shapeType() const = 0;

protected:
    Collider() = default;
    // The shape changed: rebuild it in the simulation.
    void Reshape();

private:
    friend class physics_internal::PhysicsWorld;
    friend struct physics_internal::ColliderState;
    bool enabled_ = true;
    bool isTrigger_ = false;
    bool ownMaterial_ = false;
    std::shared_ptr<PhysicMaterial> sharedMaterial_;
    physics_internal::ColliderState* state_ = nullptr;
    // Kept while out of the simulation (its shape and collision object), so that switching a
    // sector of props off and on again builds nothing anew. Owned; freed with the collider.
    physics_internal::ColliderState* dormant_ = nullptr;
};

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);  // negative components are taken as their absolute value
    Shape shapeType() const override { return Shape::Box; }

private:
    Vector3 center_{0};
    Vector3 size_{1};
};

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    Shape shapeType() const override { return Shape::Sphere; }

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    // Total height, caps included; below 2 * radius the capsule is a sphere.
    float height() const { return height_; }
    void SetHeight(float h);
    // Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int axis);  // other values log an error and keep the old axis
    Shape shapeType() const override { return Shape::Capsule; }

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Triangles for mesh colliders, three indices each, wound clockwise seen from their front (as
// render meshes are); rays do not hit back faces.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

// A convex mesh collider uses the hull of the vertices and may belong to any body; a non-convex
// one is exact but only as a static solid: on a body or as a trigger it falls back to the hull
// (with a warning).
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void SetConvex(bool on);
    Shape shapeType() const override { return Shape::Mesh; }

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
