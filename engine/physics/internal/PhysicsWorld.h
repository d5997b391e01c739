#pragma once
// Private to the physics .cpp files: the simulation state over Bullet. Never include this from a
// public header; game code must not see Bullet.
//
// Layout: one PhysicsWorld subsystem per engine World. Every registered collider has a
// ColliderState; a collider with an attached body is a child of that body's compound shape
// (solid) or its own kinematic collision object (trigger); a collider without a body is its own
// static collision object. Each Bullet collision object carries an ObjectRef as user pointer.
// Transforms have no change notification, so every sync compares the scene's poses with the last
// pushed ones and walks each collider's parents to find its body.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::physics_internal {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToGlm(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToGlm(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// World position, rotation and lossy scale of a transform, in one walk up its parents.
struct Pose {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
};
Pose WorldPose(const Transform* t);
inline bool SamePlace(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }

// Contacts count as touching up to this separation (m).
inline constexpr float ContactOffset = 0.01f;
// A kinematic body that jumps farther than this in one step is teleported, not swept.
inline constexpr float KinematicTeleportDistance = 5.0f;

bool LayersCollide(int a, int b);
void SetLayersCollide(int a, int b, bool collide);
void ResetLayerMatrix();

struct BodyState;
struct ColliderState;
struct TyreContact;

// What a Bullet collision object stands for.
struct ObjectRef {
    BodyState* body = nullptr;          // the body of a compound, or the body a trigger rides on
    ColliderState* collider = nullptr;  // null for a body's compound
};

struct ColliderState {
    Collider* collider = nullptr;
    Ptr<Collider> handle;
    std::uint64_t seq = 0;  // registration order; new on every registration
    bool wheel = false;

    BodyState* body = nullptr;  // attached body as the simulation sees it
    bool attached = false;      // placed for `body` (compound child, trigger object or static object)
    bool trigger = false;       // as placed
    bool shapeDirty = true;
    bool warnedMeshFallback = false;

    std::unique_ptr<btCollisionShape> shape;  // null when there is nothing to collide with
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    Vector3 builtScale{1};
    float volume = 0;
    btTransform offset = btTransform::getIdentity();  // shape centre in the collider's frame

    // Own collision object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    ObjectRef ref;
    int childIndex = -1;  // in the body's compound

    // Last pose pushed: world pose (own object) or pose relative to the body's transform (child).
    Pose synced;
    bool hasSynced = false;

    int layer() const { return collider->gameObject()->layer(); }
};

struct JointState;

struct BodyState {
    Rigidbody* rb = nullptr;
    Ptr<Rigidbody> handle;
    std::uint64_t seq = 0;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps a body without colliders simulated
    std::unique_ptr<btRigidBody> body;
    ObjectRef ref;
    bool inWorld = false;
    bool dirty = true;
    bool kinematic = false;
    bool detect = true;
    // One collider centred on the centre of mass: Bullet gets its shape without a compound
    // (much cheaper pairs); children[0] is that collider.
    bool direct = false;

    std::vector<ColliderState*> solids;    // attached non-trigger colliders, by seq
    std::vector<ColliderState*> triggers;  // attached triggers, by seq
    std::vector<ColliderState*> children;  // compound child index -> collider (null once gone)
    btTransform ChildTransform(int index) const {
        return direct ? btTransform::getIdentity() : compound->getChildTransform(index);
    }

    btTransform comFrame = btTransform::getIdentity();  // centre of mass frame in the body's space
    Vector3 autoCenter{0};
    Vector3 autoInertiaPerKg{1};
    Quaternion autoInertiaRotation{1, 0, 0, 0};
    Vector3 inertia{1};

    Pose synced;       // transform pose as last pushed or written back
    Pose scenePose;    // transform pose read by the current sync
    Pose stepPose;     // kinematic: pose at the last step
    bool hasStepPose = false;
    Vector3 preVelocity{0};  // linear velocity before the step (contacts read it)

    bool dynamic() const { return !kinematic; }
};

struct JointState {
    Joint* joint = nullptr;
    Ptr<Joint> handle;
    std::uint64_t seq = 0;
    BodyState* a = nullptr;
    BodyState* b = nullptr;  // null: the world
    std::unique_ptr<btTypedConstraint> constraint;
    bool dirty = true;
    bool broken = false;
    bool warnedNoBody = false;
};

// Layers and materials applied to fresh contacts before the solver runs.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  class PhysicsWorld& owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}
    void performDiscreteCollisionDetection() override;

private:
    class PhysicsWorld& owner_;
};

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Query filtering shared by rays, sweeps, overlaps and wheels.
struct QueryFilter {
    std::uint32_t mask = AllLayers;
    bool hitTriggers = true;
    const BodyState* excludeBody = nullptr;  // wheels skip their own car
    int collideWithLayer = -1;               // >= 0: use the layer matrix instead of the mask
    bool Accepts(const ColliderState* cs) const;
};

struct QueryHit {
    ColliderState* collider = nullptr;
    float distance = 0;
    Vector3 point{0};
    Vector3 normal{0};
};

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    // The current world's physics, created on first use.
    static PhysicsWorld& Get();
    // The current world's physics if it exists (teardown paths use this).
    static PhysicsWorld* Find();

    void JoinStages(World& w) override { w.Join(Stage::Simulation, *this, &PhysicsWorld::FixedStep); }
    void FixedStep();
    void OnObjectDeactivated(GameObject& go) override;

    // Registration; all of these are idempotent.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Joint& j);
    void Unregister(Joint& j);
    void ColliderShapeChanged(Collider& c);
    void ColliderTriggerChanged(Collider& c);
    void BodyStructureChanged(Rigidbody& rb);  // kinematic, detection, centre of mass, inertia
    void BodyMassChanged(Rigidbody& rb);
    void BodyConstraintsChanged(Rigidbody& rb);
    void JointChanged(Joint& j, bool rebuild);

    // Brings Bullet up to date: structure always, poses once per hook pass (or when forced).
    void PrepareQuery(bool forcePoses = false);
    void EnsureStructure();

    // Queries (PhysicsQueries.cpp). Distances are clamped; directions normalised by the caller.
    std::vector<QueryHit> RayHits(const Vector3& origin, const Vector3& dir, float length, const QueryFilter& f,
                                  bool all);
    std::vector<QueryHit> SweepHits(const btConvexShape& shape, const Quaternion& orientation, const Vector3& origin,
                                    const Vector3& dir, float length, const QueryFilter& f, bool all);
    std::vector<ColliderState*> OverlapHits(const btCollisionShape& shape, const Vector3& center,
                                            const Quaternion& orientation, const QueryFilter& f);
    bool RaycastCollider(const ColliderState& cs, const Vector3& origin, const Vector3& dir, float length,
                         QueryHit& out);
    struct Cast;
    // Exact for boxes, spheres and capsules against rays and spheres; Bullet's casts otherwise.
    bool CastAgainst(const Cast& c, ColliderState& cs, const btCollisionObject* owner, const btTransform& shapeWorld,
                     float maxT, QueryHit& out) const;
    std::vector<QueryHit> CastHits(const Cast& c, const QueryFilter& f, bool all,
                                   const std::set<const ColliderState*>* skip);
    // World transform of a collider's shape as the simulation holds it.
    btTransform ShapeWorldTransform(const ColliderState& cs) const;
    RaycastHit MakeHit(const QueryHit& h) const;

    // Settings.
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;

    // Bullet.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> world;
    PairFilter filter;

    // Called from DynamicsWorld after narrowphase: drops contacts between layers that do not
    // collide, sets combined friction and bounce.
    void FilterContacts();
    static ColliderState* Resolve(const btCollisionObject* o, int index);

    // State.
    std::vector<std::unique_ptr<ColliderState>> colliders;  // shaped colliders, by seq
    std::vector<std::unique_ptr<ColliderState>> wheels;     // wheel colliders, by seq
    std::vector<std::unique_ptr<BodyState>> bodies;         // by seq
    std::vector<std::unique_ptr<JointState>> joints;        // by seq
    std::unordered_map<const GameObject*, BodyState*> bodyByObject;  // lookups only
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;    // freed after the next rebuild
    std::uint64_t nextSeq = 1;
    bool structureDirty = false;
    long long lastPosePass = -1;
    int lastPoseFrame = -1;

    BodyState* FindBodyFor(const Transform* t) const;
    BodyState* StateOf(const Rigidbody* rb) const { return rb ? rb->state_ : nullptr; }

private:
    // Sync (PhysicsWorld.cpp).
    void Sync(bool step, float dt);
    void ProcessStructure();
    void RebuildShape(ColliderState& cs, bool hullOnly);
    void Reattach(ColliderState& cs, BodyState* body);
    void Detach(ColliderState& cs);
    void PlaceOwnObject(ColliderState& cs);
    void RemoveOwnObject(ColliderState& cs);
    void WakeAround(const btCollisionObject& o);
    void RebuildBody(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void SyncBodies(bool step, float dt);
    void SyncColliderPoses();
    void ApplyFactors(BodyState& b);
    void PreStep(float dt);
    void PostStep(float dt);
    void WriteBack();

    // Joints (Joints.cpp).
    void EnsureJoint(JointState& j);
    void RemoveConstraint(JointState& j);
    void ConfigureConstraint(JointState& j);
    void StepSpringJoints(float dt);
    void CheckBrokenJoints(float dt);
    void DirtyJointsOf(const BodyState& b);

    // Wheels (WheelCollider.cpp).
    void StepWheels(float dt);
    bool StepWheel(ColliderState& ws, float dt, TyreContact& out);

    // Contacts and triggers (PhysicsContacts.cpp).
    struct PairKey {
        std::uint64_t a, b;  // a < b
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct PairRecord {
        Ptr<Collider> a, b;
        std::uint64_t seqA = 0, seqB = 0;
    };
    struct ContactData {
        PairRecord rec;
        ColliderState* ca = nullptr;
        ColliderState* cb = nullptr;
        std::vector<ContactPoint> points;  // normals into a
        Vector3 impulseIntoA{0};
    };
    enum class EventType { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    struct PendingEvent {
        EventType type;
        PairRecord rec;
        Ptr<Rigidbody> bodyA, bodyB;
        Vector3 velocityA{0}, velocityB{0};
        std::vector<ContactPoint> points;  // normals into a
        Vector3 impulseIntoA{0};
    };
    std::map<PairKey, PairRecord> triggerPairs_;
    std::map<PairKey, PairRecord> contactPairs_;
    void CollectContacts();
    void Dispatch(std::vector<PendingEvent>& events);
    void DropPairsOf(std::uint64_t seq);
    static bool StillPaired(const Ptr<Collider>& c, std::uint64_t seq);
    std::vector<PendingEvent> events_;

    friend class DynamicsWorld;
};

// Friction or bounce of two materials under the combine rule that wins.
float CombineMaterial(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);

}  // namespace engine::physics_internal
