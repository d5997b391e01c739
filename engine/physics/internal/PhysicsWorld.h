#pragma once
// Private to the physics .cpp files: the simulation state over Bullet. Never include this from a
// public header; game code must not see Bullet.
//
// Layout: one PhysicsWorld subsystem per engine World. Every registered collider has a
// ColliderState; a collider with an attached body is a child of that body's compound shape
// (solid) or its own kinematic collision object (trigger); a collider without a body is its own
// static collision object. Each Bullet collision object carries an ObjectRef as user pointer.
//
// Cost follows what moves: a sync takes the transforms written since the last one
// (Transform::TakeChanged), walks their subtrees for the states on them and pushes only those
// poses; registrations and shape edits queue their colliders for the next structure pass. Rosters
// keep registration order with constant-time removal, and contact pairs live in a table of their
// own with per-collider links, so a collider leaves in constant time too.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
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

// Asks for every cache line of an object the next passes will read (a hint: it reads nothing).
template <class T>
inline void PrefetchWhole(const T* p) {
    for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(p) + at);
}

// Where a manifold keeps its two bodies (Bullet's field, read through getBody0), in bytes.
std::ptrdiff_t ManifoldBodiesAt();

// The manifolds ahead of the i-th of n, one link further the nearer they are: the manifold's
// bodies, the bodies' activation, then (for a pair with a side awake, the only ones the passes
// look into) the user pointers and first points, then the states they stand for. Each stage
// reads only what an earlier one brought in.
// Inlined by force (see PrefetchPairsAhead: a call that only prefetches would be dropped).
[[gnu::always_inline]] inline void PrefetchManifoldsAhead(btPersistentManifold* const* manifolds, int i, int n, std::ptrdiff_t bodiesAt) {
    if (i + 8 < n) __builtin_prefetch(reinterpret_cast<const char*>(manifolds[i + 8]) + bodiesAt);
    if (i + 5 < n)
        for (const btCollisionObject* o : {manifolds[i + 5]->getBody0(), manifolds[i + 5]->getBody1()})
            __builtin_prefetch(reinterpret_cast<const char*>(o) + 192);
    auto awake = [&](int k) { return manifolds[k]->getBody0()->isActive() || manifolds[k]->getBody1()->isActive(); };
    if (i + 3 < n && awake(i + 3)) {
        const char* m = reinterpret_cast<const char*>(manifolds[i + 3]);
        __builtin_prefetch(m);
        __builtin_prefetch(m + 64);
        __builtin_prefetch(m + 128);
        for (const btCollisionObject* o : {manifolds[i + 3]->getBody0(), manifolds[i + 3]->getBody1()})
            __builtin_prefetch(reinterpret_cast<const char*>(o) + 256);
    }
    if (i + 1 < n && awake(i + 1))
        for (const btCollisionObject* o : {manifolds[i + 1]->getBody0(), manifolds[i + 1]->getBody1()})
            if (const void* ref = o->getUserPointer()) {
                __builtin_prefetch(ref);
                __builtin_prefetch(static_cast<const char*>(ref) + 64);
            }
}


// World position, rotation and lossy scale of a transform, in one walk up its parents.
struct Pose {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
};
Pose WorldPose(const Transform* t);
// The same walk in two parts, with the same bits: t's pose in the frame of `stop` (an ancestor),
// then such a pose carried from `from` up to the world. Where stop is not above t, the first
// walks to the root (reached false) and gives t's world pose.
Pose PoseBelow(const Transform* t, const Transform* stop, bool& reached);
Pose WorldPoseFrom(Pose below, const Transform* from);
inline bool SamePlace(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }
// w * offset, the bits of the product, without its products when the offset is no turn and no
// shift (a shape centred on its collider).
btTransform TimesOffset(const btTransform& w, const btTransform& offset);

// A convex hull's faces and edges in its shape's frame (double precision: hulls may be a
// kilometre long), for exact rays and sphere sweeps.
struct HullGeometry {
    struct Face {
        glm::dvec3 normal{0};  // outward
        double offset = 0;     // normal . x <= offset inside
        std::uint32_t first = 0, count = 0;  // its vertex loop in `loops`
    };
    std::vector<glm::dvec3> vertices;
    std::vector<Face> faces;
    std::vector<std::uint32_t> loops;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    // From the hull of these points (x, y, z after each other); empty when they span no volume
    // or face.
    static std::unique_ptr<HullGeometry> Build(const std::vector<btScalar>& points);
};

// Collision margin of hull and triangle mesh shapes: contacts see them that much larger, queries
// see them as they are.
inline constexpr float MeshMargin = 0.01f;

// Broadphase groups: statics never pair with each other.
inline constexpr int StaticGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int StaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

// Contacts count as touching up to this separation (m).
inline constexpr float ContactOffset = 0.01f;
// A kinematic body that jumps farther than this in one step is teleported, not swept.
inline constexpr float KinematicTeleportDistance = 5.0f;

bool LayersCollide(int a, int b);
// The layers layer `a` (0 to 31) collides with, one bit each.
std::uint32_t CollidingLayers(int a);
// Capsule-against-box contacts found directly (CapsuleBoxContact.cpp).
void RegisterCapsuleBoxContacts(btCollisionDispatcher& dispatcher);
void SetLayersCollide(int a, int b, bool collide);
void ResetLayerMatrix();

struct BodyState;
struct ColliderState;
struct JointState;
struct ObjectStates;
struct TyreContact;

inline constexpr std::uint32_t NoPair = 0xFFFFFFFFu;

// Registration order with constant-time removal: a removed item leaves a hole that the next
// Compact closes. Each item keeps its slot in `rosterIndex`. Iteration skips holes and is safe
// while items are removed (not while they are added).
template <class T>
class Roster {
public:
    using Items = std::vector<std::unique_ptr<T>>;
    struct iterator {
        typename Items::const_iterator it, end;
        void Skip() {
            while (it != end && !*it) ++it;
        }
        T* operator*() const { return it->get(); }
        iterator& operator++() {
            ++it;
            Skip();
            return *this;
        }
        bool operator!=(const iterator& o) const { return it != o.it; }
    };
    iterator begin() const {
        iterator i{items_.begin(), items_.end()};
        i.Skip();
        return i;
    }
    iterator end() const { return {items_.end(), items_.end()}; }
    std::size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }

    T* Add(std::unique_ptr<T> item) {
        item->rosterIndex = items_.size();
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    void Remove(T* item) { Release(item).reset(); }
    // Takes the item out without freeing it.
    std::unique_ptr<T> Release(T* item) {
        ++holes_;
        return std::move(items_[item->rosterIndex]);
    }
    // Closes the holes once they are a good share of the list.
    void Compact() {
        if (holes_ == 0 || holes_ * 4 < items_.size()) return;
        std::size_t n = 0;
        for (auto& up : items_)
            if (up) {
                up->rosterIndex = n;
                items_[n++] = std::move(up);
            }
        items_.resize(n);
        holes_ = 0;
    }
    void Clear() {
        items_.clear();
        holes_ = 0;
    }

private:
    Items items_;
    std::size_t holes_ = 0;
};

// Whether an object has any behaviour (which could take contact or trigger hooks), remembered
// until its component list changes (its version, one read of the object, not of its components).
struct ListenerCache {
    const GameObject* object = nullptr;
    std::uint64_t version = 0;  // the object's components version the answer is for
    // GameObject::lastComponentsVersion() when the answer was last found to hold.
    mutable std::uint64_t checkedAt = 0;
    bool listens = false;
    // Contact hooks (Behaviour hook bits) none of the object's behaviours has but as the empty
    // default, learnt as events find no one to call: an empty hook stays known as empty, so the
    // answer holds until the components change.
    unsigned char silent = 0;
    bool Listens(const GameObject* go);
    bool Current(const GameObject* go) const;
    bool Silent(const GameObject* go, unsigned char hookBit) const;
    void MarkSilent(const GameObject* go, unsigned char hookBit);
};

// What a Bullet collision object stands for.
struct ObjectRef {
    BodyState* body = nullptr;          // the body of a compound, or the body a trigger rides on
    ColliderState* collider = nullptr;  // null for a body's compound
    // A body holding its one collider directly: that collider (null once it left), so a contact
    // finds it without reading the body's child list.
    ColliderState* whole = nullptr;
};

struct alignas(64) ColliderState {
    // What the contact pass reads for every touching collider each step comes first, in two cache
    // lines: the first is all the step's filter reads (its own object's reference, layer,
    // material), the second the pair and listener bookkeeping.
    ObjectRef ref;
    std::uint64_t seq = 0;      // registration order; new on every registration
    BodyState* body = nullptr;  // attached body as the simulation sees it
    const GameObject* owner = nullptr;  // the collider's object
    // The owner's layer in the low 5 bits, above them GameObject::layerChanges() when it was read:
    // the filters read the layer here, not from the object, until some object's layer changes.
    mutable std::uint64_t layerStamp = ~std::uint64_t{0};
    const PhysicMaterial* material = nullptr;  // the collider's shared material (kept by its setters)
    std::uint32_t pairHead = NoPair;  // first pair of this collider in the pair table
    std::uint32_t pairCount = 0;      // its pairs in the table
    std::uint64_t listenPass = 0;     // the contact pass `listens` was found for
    bool listens = false;
    // The contact pass's answers of EventQuiet for this side, by hook bit (known, and quiet).
    unsigned char quietKnown = 0, quietBits = 0;
    std::uint64_t quietPass = 0;
    bool trigger = false;       // as placed
    bool objectInWorld = false;
    bool attached = false;      // placed for `body` (compound child, trigger object or static object)
    ListenerCache ownListener, bodyListener;

    Collider* collider = nullptr;
    // Own collision object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    Ptr<Collider> handle;
    bool wheel = false;
    bool shapeDirty = true;
    bool warnedMeshFallback = false;

    std::unique_ptr<btCollisionShape> shape;  // null when there is nothing to collide with
    Vector3 builtScale{1};
    btTransform offset = btTransform::getIdentity();  // shape centre in the collider's frame

    int childIndex = -1;  // in the body's compound

    // Last pose pushed: world pose (own object) or pose relative to the body's transform (child).
    Pose synced;
    bool hasSynced = false;
    // On a body but below its object: its pose in the frame of its body's transform (belowAt),
    // as the last full walk found it (null: none). Only bodies' poses are written between a sync
    // and the write-back that reads it, and a write to any part below a body lists its colliders
    // for the next sync, which walks them again.
    const Transform* belowAt = nullptr;
    Pose below;

    std::size_t rosterIndex = 0;
    ObjectStates* home = nullptr;  // its object's entry in PhysicsWorld::objectStates
    bool reused = false;           // taken back from its collider's dormant state
    int pendingIndex = -1;        // in PhysicsWorld::pending, or -1
    std::uint64_t bodyFound = 0;  // wheels: the world's aboveEpoch_ `body` was found for

    // Shape data the steps do not read, after what the pose syncs read above.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<HullGeometry> hull;  // convex hull shapes
    float volume = 0;

    int layer() const {
        const std::uint64_t changes = GameObject::layerChanges();
        if ((layerStamp >> 5) != changes) layerStamp = (changes << 5) | static_cast<std::uint64_t>(owner->layer());
        return static_cast<int>(layerStamp & 31u);
    }
};

// What the near callback asks of each object, kept in the collision object's spare user ints (in
// the cache line of its user pointer, which the callback reads anyway), so most pairs are sorted
// without reading the states: whether it is one collider's own object (a static or a trigger) or
// a body's, whether a trigger, and the collider's layer with GameObject::layerChanges() when it was
// read. Unset (Bullet's -1) on objects made elsewhere: those are read through their states.
struct NearRecord {
    static constexpr int Body = 1;      // a body's object (its ref names no collider)
    static constexpr int Own = 2;       // a collider's own object
    static constexpr int Trigger = 4;   // that collider is a trigger
    static constexpr int LayerShift = 3;
    static bool Set(int k) { return k > 0; }
    static void MarkBody(btCollisionObject& o) { o.setUserIndex2(Body); }
    static void MarkOwn(btCollisionObject& o, bool trigger) {
        o.setUserIndex2(Own | (trigger ? Trigger : 0));
        o.setUserIndex(-1);  // no layer read yet
        o.setUserIndex3(-1);
    }
    // The layer of an object marked Own.
    static int Layer(btCollisionObject& o) {
        const std::uint64_t changes = GameObject::layerChanges();
        const std::uint64_t stamp = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(o.getUserIndex3())) << 32) |
                                    static_cast<std::uint32_t>(o.getUserIndex());
        const int k = o.getUserIndex2();
        if (stamp == changes) return (k >> LayerShift) & 31;
        const int layer = static_cast<const ObjectRef*>(o.getUserPointer())->collider->layer();
        o.setUserIndex2((k & ((1 << LayerShift) - 1)) | (layer << LayerShift));
        o.setUserIndex(static_cast<int>(static_cast<std::uint32_t>(changes)));
        o.setUserIndex3(static_cast<int>(static_cast<std::uint32_t>(changes >> 32)));
        return layer;
    }
};

// The states on one scene object.
struct ObjectStates {
    BodyState* body = nullptr;
    std::vector<ColliderState*> colliders;  // shaped colliders (wheels are apart)
    std::vector<JointState*> joints;
    std::uint32_t slot = 0, generation = 0;  // the object's handle when the entry was last filled
    // The sync that last found it moved: its colliders are listed once per sync (they are found
    // only through their object's entry).
    std::uint64_t movedMark = 0;
    bool empty() const { return !body && colliders.empty() && joints.empty(); }
};

struct JointState;

struct alignas(64) BodyState {
    // What each step reads or writes for every body (the passes before and after Bullet's step,
    // the contact pass) comes first and together: the first cache line holds what the filters
    // and the contact pass read of every body, the next three what the passes before and after
    // the step add.
    std::unique_ptr<btRigidBody> body;
    ObjectRef ref;
    bool inWorld = false;
    bool kinematic = false;
    // One collider centred on the centre of mass: Bullet gets its shape without a compound
    // (much cheaper pairs); children[0] is that collider.
    bool direct = false;
    bool wasActive = false;   // awake at the last contact pass
    bool comIdentity = true;  // the centre of mass frame is the body's own (write-back skips the product)
    bool bodyAbove = false;   // valid while aboveEpoch matches the world's
    bool useGravity = true;   // the component's, kept here by its setter
    const GameObject* owner = nullptr;  // rb's object
    Transform* transform = nullptr;     // rb's (an object keeps its transform)
    int depth = 0;                      // valid while aboveEpoch matches the world's
    float maxAngularVelocity = 0;       // the component's, kept here by its setter

    std::uint64_t seq = 0;
    std::uint64_t aboveEpoch = 0;
    std::uint64_t movedMark = 0;  // the sync that last found it moved (read with aboveEpoch)
    std::uint64_t steppedAt = 0;  // kinematic: the step that last moved it
    float drag = 0, angularDrag = 0;  // the component's, kept here by its setters
    // Damping as last applied, recomputed when drag or step change.
    float dampedDrag = -1, dampedAngularDrag = -1, dampedDt = -1;
    Vector3 preVelocity{0};  // linear velocity before the step (contacts read it)
    Rigidbody* rb = nullptr;
    std::vector<ColliderState*> triggers;  // attached triggers, by seq
    Pose synced;       // transform pose as last pushed or written back
    Pose scenePose;    // transform pose read by the current sync

    Ptr<Rigidbody> handle;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps a body without colliders simulated
    bool dirty = true;
    bool detect = true;
    bool continuous = false;  // swept each step (Continuous mode, dynamic)

    std::vector<ColliderState*> solids;    // attached non-trigger colliders, by seq
    std::vector<ColliderState*> children;  // compound child index -> collider (null once gone)
    btTransform ChildTransform(int index) const {
        return direct ? btTransform::getIdentity() : compound->getChildTransform(index);
    }

    btTransform comFrame = btTransform::getIdentity();  // centre of mass frame in the body's space
    btTransform comInverse = btTransform::getIdentity();
    Vector3 autoCenter{0};
    Vector3 autoInertiaPerKg{1};
    Quaternion autoInertiaRotation{1, 0, 0, 0};
    Vector3 inertia{1};

    Pose stepPose;     // kinematic: pose at the last step
    bool hasStepPose = false;

    std::size_t rosterIndex = 0;
    ObjectStates* home = nullptr;  // its object's entry in PhysicsWorld::objectStates
    bool movedSinceStep = false;   // kinematic: moved since the last step (in kinematicsToStep)
    bool moveListed = false;       // kinematic: in PhysicsWorld::moveRequests

    // Dynamic: its transform's local pose when everything at and below it last stood where the
    // scene had it, good while heldAbove is the world's aboveEpoch_ (0: none). A write that leaves
    // these bits, with nothing above or below it written, moves nothing (see TakeMoved).
    Vector3 heldPosition{0}, heldScale{1};
    Quaternion heldRotation{1, 0, 0, 0};
    std::uint64_t heldAbove = 0;

    bool dynamic() const { return !kinematic; }
};

struct JointState {
    Joint* joint = nullptr;
    ObjectStates* home = nullptr;  // its object's entry in PhysicsWorld::objectStates
    Ptr<Joint> handle;
    std::uint64_t seq = 0;
    BodyState* a = nullptr;
    BodyState* b = nullptr;  // null: the world
    std::unique_ptr<btTypedConstraint> constraint;
    bool dirty = true;
    bool broken = false;
    bool warnedNoBody = false;
};

// Whether two convex shapes overlap, margins included (TriggerOverlaps.cpp).
bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb);

// Bullet's dispatcher, knowing the physics it works for (its near callback hands trigger pairs
// over instead of running the narrowphase on them).
struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* c, class PhysicsWorld& o) : btCollisionDispatcher(c), owner(o) {}
    class PhysicsWorld& owner;
    // The pair cache's array while the step's pairs are dispatched (null otherwise): the near
    // callback looks ahead in it.
    const btBroadphasePair* pairs = nullptr;
    std::size_t pairCount = 0;
};

// Layers and materials applied to fresh contacts before the solver runs.
// The broadphase, telling its world of every proxy made, moved or destroyed (the wheels' kept
// areas follow them).
class WatchedBroadphase : public btDbvtBroadphase {
public:
    explicit WatchedBroadphase(class PhysicsWorld& owner) : owner_(owner) {}
    btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user, int group,
                                   int mask, btDispatcher* d) override;
    void destroyProxy(btBroadphaseProxy* p, btDispatcher* d) override;
    void setAabb(btBroadphaseProxy* p, const btVector3& lo, const btVector3& hi, btDispatcher* d) override;

private:
    class PhysicsWorld& owner_;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  class PhysicsWorld& owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}
    void performDiscreteCollisionDetection() override;
    void computeOverlappingPairs() override;
    // Continuous bodies' sweeps run here: the pair filter then also reads the layers.
    void integrateTransforms(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    // Contacts made ahead of a continuous body's touch for this step's solver.
    bool IsPredictive(const btPersistentManifold* m) const;
    bool HasPredictive() const { return m_predictiveManifolds.size() > 0; }
    // Colliders without a body join the broadphase only, not the world's list of objects: every
    // step walks that list (boxes, islands, kinematic states) and none of it concerns them, while
    // a city has thousands. Pairs, queries and sweeps all go through the broadphase.
    void AddStill(btCollisionObject* o, int group, int mask);
    // Either kind.
    void RemoveObject(btCollisionObject* o);

private:
    class PhysicsWorld& owner_;
};

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    // Inside a continuous body's sweep: pairs of layers that do not collide are left out too
    // (contacts are filtered by layer later, a sweep's clamp is not).
    bool sweeping = false;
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

    // Brings Bullet up to date before a query: structure work, and the poses of whatever moved
    // since the last sync (nothing to do when no transform was written).
    void PrepareQuery();
    void EnsureStructure();

    // Queries (PhysicsQueries.cpp). Distances are clamped; directions normalised by the caller.
    // The hits into `out` (emptied first).
    void RayHits(const Vector3& origin, const Vector3& dir, float length, const QueryFilter& f, bool all,
                 std::vector<QueryHit>& out);
    // Every proxy whose broadphase box meets [lo, hi]: the candidates of several short rays in
    // that region, for NearestRayHitAmong while the broadphase stays as it is.
    void ProxiesIn(const btVector3& lo, const btVector3& hi, std::vector<btBroadphaseProxy*>& out);
    // RayHits' nearest hit, over candidates holding every proxy the ray can meet.
    void NearestRayHitAmong(const std::vector<btBroadphaseProxy*>& proxies, const Vector3& origin, const Vector3& dir,
                            float length, const QueryFilter& f, std::vector<QueryHit>& out);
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
    [[gnu::noinline]] static bool RayThroughBullet(const Cast& c, const btCollisionShape* shape,
                                                   const btCollisionObject* owner, const btTransform& tr, float maxT,
                                                   float& t, btVector3& n);
    [[gnu::noinline]] static bool SweepThroughBullet(const Cast& c, const btCollisionShape* shape, int type,
                                                     const btCollisionObject* owner, const btTransform& tr, float maxT,
                                                     float& t, btVector3& n, btVector3& point);
    void CastHits(const Cast& c, const QueryFilter& f, bool all, const std::set<const ColliderState*>* skip,
                  std::vector<QueryHit>& out);
    // World transform of a collider's shape as the simulation holds it.
    btTransform ShapeWorldTransform(const ColliderState& cs) const;
    RaycastHit MakeHit(const QueryHit& h) const;

    // Ground probes cast by wheels in the steps so far (for measuring what wheels cost), and those
    // a step took over from the probe after the step before.
    std::uint64_t wheelProbes = 0;
    std::uint64_t wheelProbesKept = 0;
    // Broadphase searches for the wheels' areas (each serves its car's probes while they stay in it).
    std::uint64_t wheelAreaSearches = 0;

    // Settings.
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;

    // Bullet.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    int stillLeavesBalanced_ = 0;
    void RebalanceStillTree();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> world;
    PairFilter filter;

    // Called from DynamicsWorld after narrowphase: drops contacts between layers that do not
    // collide, sets combined friction and bounce.
    void FilterContacts();
    static ColliderState* Resolve(const btCollisionObject* o, int index);
    // The collider a Bullet object stands for whatever the contact's part (whole = true), or
    // null with whole = false for a compound, whose contacts name their child.
    static ColliderState* ResolveWhole(const btCollisionObject* o, bool& whole);
    // A pair with a trigger on one side, from the near callback: each pair of colliders whose
    // shapes overlap is noted for the contact pass; Bullet makes no manifold for it.
    // The pair's last answer is kept on it (in place of a collision algorithm) and given again
    // while both sides are the same colliders with the same shapes at the same poses, to the bit.
    void TestTriggerPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btCollisionObject* o0,
                         const btCollisionObject* o1);
    // The broadphase pair's word of two objects of their own (TriggerOverlaps.cpp): the hint's place,
    // the counts and answer below it, and the counts with their mark alone.
    static constexpr int OverlapHintShift = 50;
    static constexpr std::uint64_t OverlapWordMask = (std::uint64_t{1} << OverlapHintShift) - 1;
    static constexpr std::uint64_t OverlapCountsMask = OverlapWordMask & ~std::uint64_t{2};
    // Trigger pairs of single colliders tested so far, and those answered by their kept answer.
    std::uint64_t triggerPairTests = 0;
    std::uint64_t triggerPairTestsKept = 0;
    // The two sides by their references (each names its collider; a state's own `ref` names it).
    // A pair of objects of their own also brings its place in the pair cache's array and the
    // contact pair it stood for at its last overlap (its word's hint; NoPair: none).
    struct TriggerOverlap {
        const ObjectRef* a;
        const ObjectRef* b;
        std::uint32_t at = NoPair;
        std::uint32_t hint = NoPair;
    };
    // Notes the contact pair of an overlap in its broadphase pair's word, if the pair still stands
    // at its place in the array.
    void KeepOverlapHint(const TriggerOverlap& t, std::uint32_t index);
    std::vector<TriggerOverlap> triggerOverlaps_;  // this step's

    // State.
    Roster<ColliderState> colliders;  // shaped colliders, by seq
    Roster<ColliderState> wheels;     // wheel colliders, by seq
    Roster<BodyState> bodies;         // by seq
    std::vector<std::unique_ptr<JointState>> joints;  // by seq
    // Lookups only (entries never move: states point at theirs). Emptied entries stay, ready for
    // the object's return from a sector switch or a pool, until most entries are empty; then they
    // go in one sweep. A stale key is only ever found empty.
    std::unordered_map<const GameObject*, ObjectStates> objectStates;
    std::size_t emptyStates_ = 0;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;      // freed after the next rebuild
    std::uint64_t nextSeq = 1;
    bool structureDirty = false;

    BodyState* FindBodyFor(const Transform* t) const;
    BodyState* StateOf(const Rigidbody* rb) const { return rb ? rb->state_ : nullptr; }

private:
    // Sync (PhysicsWorld.cpp).
    void Sync(bool step, float dt);
    void TakeMoved();
    void MarkMoved(const Transform* root);
    // The states of the objects at and below root (in the order of a walk down), kept while no
    // transform carrying states changes parent and no object becomes known.
    const std::vector<ObjectStates*>& KnownBelow(const Transform* root);
    void GatherBelow(const Transform* root);
    void QuietLists();
    bool KnownBelowHolds(const std::vector<Transform*>& written);
    void QueueStructure(ColliderState& cs);
    void UnqueueStructure(ColliderState& cs);
    void QueueSubtree(const Transform* root);
    ObjectStates& StatesOf(const GameObject* go);
    void ForgetState(ObjectStates* home, ColliderState* cs, BodyState* b, JointState* j);
    void ProcessStructure();
    void RebuildShape(ColliderState& cs, bool hullOnly);
    void Reattach(ColliderState& cs, BodyState* body);
    void Detach(ColliderState& cs);
    void PlaceOwnObject(ColliderState& cs);
    void RemoveOwnObject(ColliderState& cs);
    void WakeAround(const btCollisionObject& o);
    void WakeTouching(const ColliderState& cs);
    void RebuildBody(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void SyncBodies(bool step, float dt);
    void SyncBody(BodyState& b, bool step, float dt);
    void SyncColliderPose(ColliderState& cs);
    void SyncColliderPoses(const std::vector<ColliderState*>& list);
    void RefitRider(btCollisionObject& o);
    void BodyAbove(BodyState& b);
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
    struct PosedWheel;
    bool StepWheel(const PosedWheel& p, float dt, TyreContact& out);
    // After the step: each moving wheel's suspension where its body now stands (its pose).
    void RefreshWheelPoses();
    void PoseWheelPass(bool findBodies);
    // The wheels of a pass over them, each where it stands (read once per pass) with its probe's
    // start and direction, and the index of its car's area.
    struct PosedWheel {
        ColliderState* wheel;
        Pose pose;
        Vector3 origin{0}, up{0};
        std::uint32_t area = 0;
        bool kept = false;  // takes over the wheel's after-step probe
    };
    // The wheel's solid ground below its probe's start (the step's filter): the nearest hit.
    bool WheelProbe(const PosedWheel& p, QueryHit& hit);
    // A car's wheels probe the ground side by side, step after step. Its area keeps every
    // broadphase proxy in a box a little larger than all its probes: searched once, then joined by
    // each proxy that appears or moves into it (WatchedBroadphase) and left by each that goes, so
    // the proxies around the probes are known without a search while they stay inside the box.
    struct WheelArea {
        const BodyState* body = nullptr;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};            // the box its proxies were searched in
        btVector3 probeLo{0, 0, 0}, probeHi{0, 0, 0};  // this pass's probes
        std::vector<btBroadphaseProxy*> proxies;
        // This pass's candidates: the proxies meeting the probes' box, in the broadphase's own
        // order where that order can change a hit.
        std::vector<btBroadphaseProxy*> near;
        // The proxies some probe of the car could hit, in the order of `proxies`: what a proxy is
        // (a trigger, a part of the car) holds while it stays listed and no collider or body
        // changes hands; made again when the list or either of those changes.
        std::vector<btBroadphaseProxy*> solid;
        bool solidListed = false;
        std::uint64_t solidColliders = 0, solidAbove = 0;
        std::uint64_t usedPass = 0;
        // Renewed whenever a solid proxy is made, moved or destroyed in or out of the box (or the
        // box is searched again): a wheel's kept probe holds only while this stays.
        std::uint64_t changed = 0;
        bool ordered = false;  // this pass's candidates come in the broadphase's order
        bool wanted = false;   // some probe of this pass casts among the candidates
    };
    std::vector<WheelArea> wheelAreas_;
    // The areas' boxes side by side (min x, y, z, max x, y, z), for the broadphase's checks.
    std::vector<float> wheelAreaBoxes_[6];
    std::uint64_t wheelPassCount_ = 0;
    std::uint64_t wheelAreaChanges_ = 0;
    std::vector<PosedWheel> wheelPass_;
    std::vector<QueryHit> wheelHits_;
    // Poses read, each wheel's probe and its car's area found.
    void BeginWheelPass();
    // `step`: the pass before the step, whose wheels may take over their after-step probes.
    void PlaceWheelAreas(bool step);
    bool KeptProbeHolds(const PosedWheel& posed) const;
    void KeepProbe(const PosedWheel& posed, bool hit, const QueryHit& h);
    void EndWheelPass();
    void ListWheelAreaBoxes();
    friend class WatchedBroadphase;
    // `before`: the proxy's box before it moved (null for a new one).
    void ProxyPlaced(btBroadphaseProxy* p, const btDbvtVolume* before);
    void ProxyLeaving(btBroadphaseProxy* p);

    // Contacts and triggers (PhysicsContacts.cpp).
    struct PairKey {
        std::uint64_t a, b;  // a < b
        bool trigger;
        // The key of the two registration numbers, in either order.
        static PairKey Of(std::uint64_t x, std::uint64_t y, bool trigger) {
            return x < y ? PairKey{x, y, trigger} : PairKey{y, x, trigger};
        }
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const noexcept {
            std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull + (k.a << 6) + (k.a >> 2));
            return static_cast<std::size_t>(h ^ (h >> 29) ^ (k.trigger ? 0x51ED27ull : 0));
        }
    };
    // A touching (or overlapping) pair of colliders. Pairs of sleeping bodies (a static side
    // counts as asleep) are kept without events until one side wakes.
    // What the contact pass reads of every touching pair fills its first cache line.
    struct alignas(64) Pair {
        PairKey key{};
        ColliderState* side[2] = {nullptr, nullptr};  // side[0] has the lower seq
        std::uint32_t next[2] = {NoPair, NoPair};     // per-collider links
        std::uint32_t generation = 0;
        bool live = false;           // found touching in the last contact pass
        bool fresh = false;          // this pass: it formed now
        bool inUse = false;
        bool listened = false;       // this pass: someone on either side takes its events
        std::uint64_t seenStep = 0;  // the contact pass that last found it touching
        std::uint32_t prev[2] = {NoPair, NoPair};
        // This pass's points, normals into side 0 (listened collisions; stale otherwise): a chain
        // through passPoints_, so every pair's points of a pass lie in one array.
        std::uint32_t pointsHead = NoPair, pointsTail = NoPair, pointsCount = 0;
        Vector3 impulseIntoA{0};
    };
    struct PairRef {
        std::uint32_t index, generation;
    };
    enum class EventType { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    struct PendingEvent {
        EventType type;
        Ptr<Collider> a, b;
        std::uint64_t seqA = 0, seqB = 0;
        Ptr<Rigidbody> bodyA, bodyB;
        Vector3 velocityA{0}, velocityB{0};
        std::uint32_t pointsBegin = 0, pointsCount = 0;  // in eventPoints_, normals into a
        Vector3 impulseIntoA{0};
        // The sides' states and the objects their hooks are on, as collected: good while no
        // collider or body has left since (departures_).
        ColliderState* stateA = nullptr;
        ColliderState* stateB = nullptr;
        const GameObject* receiversA[2] = {nullptr, nullptr};
        const GameObject* receiversB[2] = {nullptr, nullptr};
    };
    std::vector<Pair> pairs_;
    std::vector<std::uint32_t> freePairs_;
    // Pair index by key: open addressing with linear probing over a power-of-two table, kept at
    // most half full; the keys sit in the slots, so a look-up reads one or two nearby slots and
    // no pair. Removal shifts the following run back (no tombstones).
    struct PairSlot {
        std::uint64_t a = 0;
        std::uint64_t b = 0;  // (b seq << 1) | trigger; 0: empty (registration numbers start at 1)
        std::uint32_t index = NoPair;
    };
    class PairTable {
    public:
        std::uint32_t Find(const PairKey& k) const;
        void Insert(const PairKey& k, std::uint32_t index);
        void Erase(const PairKey& k);
        [[gnu::always_inline]] void Prefetch(const PairKey& k) const {
            if (!slots_.empty()) __builtin_prefetch(&slots_[Home(k)]);
        }
        std::size_t size() const { return count_; }

    private:
        static std::uint64_t Tag(const PairKey& k) { return (k.b << 1) | (k.trigger ? 1u : 0u); }
        std::size_t Home(const PairKey& k) const { return PairHash{}(k) & (slots_.size() - 1); }
        void Grow();
        std::vector<PairSlot> slots_;
        std::size_t count_ = 0;
    };
    PairTable pairIndex_;
    std::vector<PairRef> livePairs_, nextLive_, recheck_;
    std::uint64_t contactPass_ = 0;
    // Colliders and bodies that left the simulation so far: while it stands where the batch was
    // collected, every event's sides are still paired as collected.
    std::uint64_t departures_ = 0;
    std::vector<PendingEvent> events_;
    struct EventKey {
        std::uint64_t first;   // collision (top bit) and side a's registration number
        std::uint64_t second;  // side b's
        std::uint32_t index;   // in events_
    };
    static bool KeyBefore(const EventKey& x, const EventKey& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    }
    std::vector<EventKey> eventOrder_;  // events_ in dispatch order
    // Events whose every receiver is known to have only the empty hook for them, in no order: they
    // join eventOrder_ only if a component list changes while the batch is dispatched.
    std::vector<EventKey> quietOrder_;
    // Most quiet events are the stays of pairs that go on: they are noted by their pair and made
    // (into quietOrder_) only if needed or before what they would copy can change.
    struct QuietPair {
        EventKey key;  // its index is given when made
        std::uint32_t pair, generation;
        EventType type;
    };
    std::vector<QuietPair> quietPairs_;
    std::size_t quietPoints_ = 0;  // the contact points their collisions hold
    void MakeQuietEvents();
    std::uint64_t collectedComponents_ = 0;  // GameObject::lastComponentsVersion() when collected
    std::vector<ContactPoint> eventPoints_;
    // The pass's contact points of listened collisions in the order found, each with the next of
    // its pair (NoPair: the last).
    std::vector<ContactPoint> passPoints_;
    std::vector<std::uint32_t> passPointNext_;
    std::vector<Ptr<Behaviour>> receivers_;
    void CollectContacts();
    void Dispatch();
    std::uint32_t FindOrAddPair(ColliderState* c0, ColliderState* c1, bool trigger, bool& fresh);
    void RemovePair(std::uint32_t index);
    void DropPairsOf(ColliderState& cs);
    bool PairListened(Pair& p);
    // Whether an event of the pair with this hook can reach no one (see quietOrder_).
    bool EventQuiet(const Pair& p, unsigned char hookBit);
    bool SideQuiet(ColliderState& cs, unsigned char hookBit);
    static unsigned char HookBitOf(EventType t);
    void AddEvent(EventType t, const Pair& p);
    std::uint32_t MakeEvent(EventType t, const Pair& p);
    static bool StillPaired(const Ptr<Collider>& c, std::uint64_t seq);

    // Sync bookkeeping.
    std::vector<ColliderState*> pending;  // structure work, by queue order (holes are null)
    std::vector<Transform*> changed_;
    std::vector<const Transform*> walk_;
    // Lists kept for KnownBelow, each found through its transform's slot; the first
    // knownBelowUsed_ are current. Their mark is unique over all worlds, so a slot that another
    // world (or an older set of lists) wrote never reads as current.
    struct BelowList {
        Ptr<Transform> parent;  // its transform's parent when it was made
        std::vector<ObjectStates*> states;
        // For a body's transform with no other body below it: the colliders of `states` in their
        // order, but for the body's own solids on its own object (which ride exactly where it
        // goes). Valid while ridersMade is collidersVersion_ + 1.
        std::vector<ColliderState*> riders;
        std::uint64_t ridersMade = 0;
        bool plain = false;  // no body in `states` but the first entry's
    };
    // Bumped whenever a collider joins or leaves an object's entry, is attached anew, or a body
    // comes or goes: the riders lists are made again then.
    std::uint64_t collidersVersion_ = 0;
    // The write-back's look at what rides on a body it wrote (no body above it), as MarkMoved.
    void MarkRidersMoved(BodyState& b);
    // Whether a written transform is a dynamic body's that carries no other body and whose write
    // left its local pose as held (BodyState::heldAbove).
    bool WrittenInPlace(const Transform* t);
    void Hold(BodyState& b);
    std::vector<const Transform*> inPlace_;  // TakeMoved's writes passed by
    std::vector<BelowList> knownBelow_;  // [0]: the empty list
    std::size_t knownBelowUsed_ = 0;
    struct GatherFrame {
        const Transform* transform;
        std::size_t done;  // children gathered, from the last
    };
    std::vector<GatherFrame> gather_;
    std::uint64_t knownBelowMark_ = 0;        // 0: the lists are to be made anew
    std::uint64_t knownBelowStates_ = ~0ull;  // statesEpoch_ of the lists
    std::uint64_t statesEpoch_ = 0;           // bumped when entries go or one is taken by another object
    std::vector<ColliderState*> movedColliders_;
    bool ridersPass_ = false;  // the write-back's sync of what rides on the bodies it wrote
    // That pass's links from a body's transform up to the root (local pose, and whether it is the
    // identity to the bit), read once for all that ride on the body while no transform is written.
    struct ChainLink {
        Quaternion rotation;
        Vector3 scale, position;
        bool identity;
    };
    std::vector<ChainLink> chain_;
    const Transform* chainFrom_ = nullptr;
    std::uint64_t chainChanges_ = 0;
    std::vector<BodyState*> movedBodies_;
    std::vector<BodyState*> writeOrder_;
    std::vector<BodyState*> dealt_;         // SortForWriting's
    std::vector<std::size_t> depthRuns_;    // SortForWriting's
    void SortForWriting(std::vector<BodyState*>& order);
    std::vector<BodyState*> carriers_;  // written bodies with children or riding triggers
    std::vector<BodyState*> moveRequests;  // kinematic bodies with a MovePosition/Rotation waiting
    std::vector<BodyState*> kinematicsToStep_;  // kinematic bodies moved since the last step
    std::vector<BodyState*> pendingForces_;     // bodies with forces waiting for the step
    std::vector<BodyState*> woken_;             // bodies that woke in the last step
    std::uint64_t stepCount_ = 0;
    std::uint64_t syncMark_ = 0;
    std::uint64_t syncedChanges_ = ~0ull;  // Transform::changeCount() at the last sync
    std::uint64_t syncedHierarchy_ = 0;    // Transform::hierarchyChangeCount() at the last sync
    bool hierarchyChanged_ = false;        // this sync: some parent changed since the last
    std::uint64_t aboveEpoch_ = 1;         // bumped when bodies join or leave or parents change
    // Bumped when a solid collider of its own (a static) is placed, removed or moved by the game,
    // and when a body joins or leaves: a sleeping car's wheels probe again then.
    std::uint64_t groundEpoch_ = 0;

public:
    void MoveRequested(BodyState& b);
    void ForcesAdded(BodyState& b) { pendingForces_.push_back(&b); }

private:
    friend class DynamicsWorld;
};

// Inline: every contact pass asks them for every manifold.
inline ColliderState* PhysicsWorld::Resolve(const btCollisionObject* o, int index) {
    auto* ref = o ? static_cast<ObjectRef*>(o->getUserPointer()) : nullptr;
    if (!ref) return nullptr;
    if (ref->collider) return ref->collider;
    if (!ref->body) return nullptr;
    if (ref->body->direct) return ref->whole;
    auto& ch = ref->body->children;
    return index >= 0 && index < static_cast<int>(ch.size()) ? ch[index] : nullptr;
}

inline ColliderState* PhysicsWorld::ResolveWhole(const btCollisionObject* o, bool& whole) {
    auto* ref = o ? static_cast<ObjectRef*>(o->getUserPointer()) : nullptr;
    whole = !ref || ref->collider || !ref->body || ref->body->direct;
    return whole ? Resolve(o, 0) : nullptr;
}

// Friction or bounce of two materials under the combine rule that wins.
float CombineMaterial(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);

}  // namespace engine::physics_internal
