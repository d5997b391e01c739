#pragma once
// The physics world as game code sees it: force modes, materials, contact and hit records, and
// the static query and settings API. Bodies, colliders, wheels and joints have their own headers;
// PhysicsAll.h includes everything.
//
// Conventions (also in docs/ARCHITECTURE.md):
// - One simulation per engine World, stepped once per fixed step with fixedDeltaTime.
// - Contacts and triggers are reported after each step, never inside a game call.
// - Collision.relativeVelocity = the other body's velocity minus the own body's, taken before the
//   step; contact normals point from the other collider into the own one, so an approaching
//   impact has Dot(relativeVelocity, normal) > 0. Collision.impulse is the normal impulse the own
//   collider received during the step (it grows with the impact speed).
// - Queries normalise directions; a zero direction or a zero length finds nothing; "unlimited"
//   means 100000 m; a ray does not report a collider it starts inside; a sweep that starts
//   overlapping a collider reports it at distance 0 with normal -direction.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Layers.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce and its kin interpret their vector (dt = fixedDeltaTime, m = mass):
// Force dv = F dt / m, Acceleration dv = a dt, Impulse dv = J / m, VelocityChange dv = v.
// Torques: Force and Impulse go through the inertia tensor, the other two ignore it. A push at a
// point (AddForceAtPosition) always spins through the inertia: its Acceleration and
// VelocityChange are first made a force m a or an impulse m v.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// When two colliders combine differently the higher value wins (Maximum beats Multiply beats
// Minimum beats Average).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface properties, shared by reference between colliders; edits take effect at the next step.
// Sliding uses dynamicFriction; staticFriction is kept for game code that reads it.
struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string n) : name(std::move(n)) {}
    PhysicMaterial(std::string n, float dynamic, float stat, float bounce,
                   PhysicMaterialCombine friction = PhysicMaterialCombine::Average,
                   PhysicMaterialCombine bounceMode = PhysicMaterialCombine::Average)
        : name(std::move(n)), dynamicFriction(dynamic), staticFriction(stat), bounciness(bounce),
          frictionCombine(friction), bounceCombine(bounceMode) {}
};

// Spring settings of hinge springs and wheel suspensions.
struct JointSpring {
    float spring = 0;          // N/m (suspension) or N m/rad
    float damper = 0;          // N s/m
    float targetPosition = 0;  // suspension: 0 = fully extended, 1 = fully compressed
};

struct ContactPoint {
    Vector3 point{0};   // midway between the two surfaces
    Vector3 normal{0};  // from the other collider into thisCollider
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;  // negative while penetrating
};

// One collision report, seen from the receiving collider. The pointers are valid during the
// callback; keep Ptr handles to remember anything.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body; null when it is static
    Transform* transform = nullptr;    // the other collider's transform
    Vector3 relativeVelocity{0};       // other body's velocity minus own body's, before the step
    Vector3 impulse{0};                // normal impulse received by the own collider this step
    std::vector<ContactPoint> contacts;  // empty on exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // The i-th contact; out of range gives an empty point and logs an error.
    ContactPoint GetContact(int i) const;
};

struct RaycastHit {
    Collider* collider = nullptr;      // trigger or not: collider->isTrigger()
    Rigidbody* rigidbody = nullptr;    // the collider's attached body, or null
    Transform* transform = nullptr;    // the collider's transform
    GameObject* gameObject = nullptr;  // the collider's object
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
};

class Physics {
public:
    // Queries treat longer distances (and infinity) as this.
    static constexpr float MaxQueryDistance = 100000.0f;

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // Whether queries with QueryTriggerInteraction::UseGlobal see trigger colliders (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // The symmetric 32 x 32 layer collision matrix. Like layer names it is set up once by content
    // and survives World::Reset; ResetCollisionMatrix makes every pair collide again.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void ResetCollisionMatrix();

    // Pushes transform edits made since the last sync into the simulation now. Queries do this on
    // their own whenever a transform was written (or a collider or body added or changed) since
    // the last sync, so they always see the scene as it is.
    static void SyncTransforms();

    // Delivers `other` entering `trigger` now, exactly as a step would: OnTriggerEnter(other) on
    // the behaviours of the trigger's object and of its body's object, skipping objects that are
    // inactive or being destroyed, pending Starts run first, exceptions logged. No pair is recorded,
    // so the step sends no exit for it. Nothing happens unless `trigger` is a trigger collider.
    static void SendTriggerEnter(Collider* trigger, Collider* other);

    // Rays.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider on the ray once, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              LayerMask layerMask = AllLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // The nearest results.size() hits, nearest first; returns how many were written.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                               LayerMask layerMask = AllLayers,
                               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // The first hit from start toward end.
    static bool Linecast(const Vector3& start, const Vector3& end, LayerMask layerMask = AllLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask layerMask = AllLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Sweeps.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                           LayerMask layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                           LayerMask layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                                                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                                                 LayerMask layerMask = AllLayers,
                                                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                  LayerMask layerMask = AllLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // A capsule between the two sphere centres point1 and point2.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius,
                                                  const Vector3& direction, float maxDistance = Mathf::Infinity,
                                                  LayerMask layerMask = AllLayers,
                                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Overlaps: colliders touching the volume, in the order they joined the simulation.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     LayerMask layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                             LayerMask layerMask = AllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 LayerMask layerMask = AllLayers,
                                                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, LayerMask layerMask = AllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion(1, 0, 0, 0), LayerMask layerMask = AllLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckCapsule(const Vector3& point0, const Vector3& point1, float radius,
                             LayerMask layerMask = AllLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
