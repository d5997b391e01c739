#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace engine::physics_internal {

namespace {

// Row i holds the layers that layer i collides with. Content sets it once, like layer names.
std::array<std::uint32_t, 32>& CollisionMatrix() {
    static std::array<std::uint32_t, 32> m = [] {
        std::array<std::uint32_t, 32> a;
        a.fill(0xFFFFFFFFu);
        return a;
    }();
    return m;
}

// Bullet damps v *= (1 - d)^dt; the game's drag means v *= 1 / (1 + dt * drag) per step.
float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float perStep = 1.0f / (1.0f + dt * drag);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// Runs twice a step for every awake body: the square root is taken only near or over the limit
// (the margin keeps the decision exactly the one on the length).
void ClampAngular(btRigidBody& body, float maxSpeed) {
    if (maxSpeed < 0) return;
    const btVector3& w = body.getAngularVelocity();
    if (w.length2() < maxSpeed * maxSpeed * 0.99f) return;
    btScalar len = w.length();
    if (len > maxSpeed && len > 0) body.setAngularVelocity(w * (maxSpeed / len));
}

Pose Relative(const Pose& frame, const Pose& world) {
    Quaternion inv = Quat::Inverse(frame.rotation);
    Pose r;
    r.position = inv * (world.position - frame.position);
    r.rotation = inv * world.rotation;
    r.scale = world.scale;
    return r;
}

// A fixed bijection of registration numbers that scatters neighbours.
std::uint64_t Scramble(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

template <class T>
void InsertBySeq(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item, [](T* a, T* b) { return a->seq < b->seq; });
    list.insert(it, item);
}

void ClearPair(btBroadphasePair& pair) {
    if (!pair.m_algorithm) return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// The pairs are visited in the order of the pair cache's array, and each one's objects, states
// and game objects lie apart on the heap: the pairs ahead are asked for, one link further the
// nearer they are (each stage reads only what an earlier one brought in). Inlined by force: a
// function that only reads and prefetches counts as pure, and a pure call whose result goes
// unused is dropped whole.
[[gnu::always_inline]] inline void PrefetchPairsAhead(const btBroadphasePair& pair, btCollisionDispatcher& d) {
    const btBroadphasePair* first = static_cast<Dispatcher&>(d).pairs;
    if (!first || &pair < first) return;
    const std::size_t n = static_cast<Dispatcher&>(d).pairCount;
    const std::size_t i = static_cast<std::size_t>(&pair - first);
    if (i >= n) return;
    auto object = [&](std::size_t k, int side) {
        const btBroadphasePair& p = first[k];
        return static_cast<const btCollisionObject*>((side == 0 ? p.m_pProxy0 : p.m_pProxy1)->m_clientObject);
    };
    // Only a pair with a side awake is looked into past the activation.
    auto awake = [&](std::size_t k) { return object(k, 0)->isActive() || object(k, 1)->isActive(); };
    if (i + 16 < n) {
        __builtin_prefetch(first[i + 16].m_pProxy0);
        __builtin_prefetch(first[i + 16].m_pProxy1);
    }
    if (i + 10 < n)
        for (int side = 0; side < 2; ++side) __builtin_prefetch(reinterpret_cast<const char*>(object(i + 10, side)) + 192);
    if (i + 6 < n && awake(i + 6))
        for (int side = 0; side < 2; ++side) {
            // Its pose, and the user pointer and collide-with fields near its end.
            const char* o = reinterpret_cast<const char*>(object(i + 6, side));
            __builtin_prefetch(o);
            __builtin_prefetch(o + 256);
        }
    // Objects with a record (most) are sorted without their states, but for a trigger's pair
    // with a body (tested part by part).
    if (i + 3 < n && awake(i + 3)) {
        const int k0 = object(i + 3, 0)->getUserIndex2(), k1 = object(i + 3, 1)->getUserIndex2();
        const bool bare = NearRecord::Set(k0) && NearRecord::Set(k1) &&
                          (!((k0 | k1) & NearRecord::Trigger) || (k0 & k1 & NearRecord::Own));
        if (!bare)
            for (int side = 0; side < 2; ++side) __builtin_prefetch(object(i + 3, side)->getUserPointer());
    }
    if (i + 1 < n && awake(i + 1))
        for (int side = 0; side < 2; ++side)
            if (!NearRecord::Set(object(i + 1, side)->getUserIndex2()))
                if (auto* r = static_cast<const ObjectRef*>(object(i + 1, side)->getUserPointer()); r && r->collider)
                    PrefetchWhole(r->collider->owner);
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    PrefetchPairsAhead(pair, d);
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Both asleep (statics count as asleep): Bullet skips the pair, and so do we.
    if (!o0->isActive() && !o1->isActive()) return;
    // Joined bodies: drop what they had, or stale contacts would keep pushing them apart.
    if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) {
        ClearPair(pair);
        return;
    }
    const int k0 = o0->getUserIndex2(), k1 = o1->getUserIndex2();
    if (NearRecord::Set(k0) && NearRecord::Set(k1)) {
        // Single-collider objects are filtered by layer here; compounds per contact in FilterContacts.
        if ((k0 & k1 & NearRecord::Own) && !LayersCollide(NearRecord::Layer(*o0), NearRecord::Layer(*o1))) {
            ClearPair(pair);
            return;
        }
        // A trigger only asks whether it overlaps: no narrowphase, no manifold.
        if ((k0 | k1) & NearRecord::Trigger) {
            static_cast<Dispatcher&>(d).owner.TestTriggerPair(pair, d, o0, o1);
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    auto* r0 = static_cast<ObjectRef*>(o0->getUserPointer());
    auto* r1 = static_cast<ObjectRef*>(o1->getUserPointer());
    if (r0 && r1 && r0->collider && r1->collider && !LayersCollide(r0->collider->layer(), r1->collider->layer())) {
        ClearPair(pair);
        return;
    }
    if (r0 && r1 && ((r0->collider && r0->collider->trigger) || (r1->collider && r1->collider->trigger))) {
        static_cast<Dispatcher&>(d).owner.TestTriggerPair(pair, d, o0, o1);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

}  // namespace

bool LayersCollide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return ((CollisionMatrix()[a] >> b) & 1u) != 0;
}

void SetLayersCollide(int a, int b, bool collide) {
    auto& m = CollisionMatrix();
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

void ResetLayerMatrix() { CollisionMatrix().fill(0xFFFFFFFFu); }

std::uint32_t CollidingLayers(int a) { return CollisionMatrix()[a]; }

namespace {

// No offset, no turn and no scale, to the bit (the containers the city's people, cars and props
// are made under).
inline bool IsIdentityLink(const Quaternion& r, const Vector3& s, const Vector3& at) {
    return SameBits(r, Quaternion(1, 0, 0, 0)) && SameBits(s, Vector3(1)) && SameBits(at, Vector3(0));
}

// p, a pose in the frame of a link (local pose r, s, at; identity: IsIdentityLink of them), into
// the frame the link is in. The glm forms' operations, in scalars (see Quat::Rotate).
inline void ComposeBy(const Quaternion& r, const Vector3& s, const Vector3& at, bool identity, Pose& p) {
    // Under an identity link the general form's products by 1 keep every bit, and its turn by
    // the identity adds zeros only: a finite position comes out the same but for a zero, which
    // comes out +0 (what adding +0 gives). The scale keeps its bits; the rotation is formed as
    // always. Anything not finite takes the general form, whose products by 0 make it NaN.
    if (identity && std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z)) {
        p.position = Vector3(p.position.x + 0.0f, p.position.y + 0.0f, p.position.z + 0.0f);
        p.rotation = Quat::Multiply(r, p.rotation);
        return;
    }
    const Vector3 moved = Quat::Rotate(r, Vector3(s.x * p.position.x, s.y * p.position.y, s.z * p.position.z));
    p.position = Vector3(moved.x + at.x, moved.y + at.y, moved.z + at.z);
    p.rotation = Quat::Multiply(r, p.rotation);
    p.scale = Vector3(s.x * p.scale.x, s.y * p.scale.y, s.z * p.scale.z);
}

// p, a pose in q's frame, into q's parent's frame.
inline void ComposeUnder(const Transform* q, Pose& p) {
    const Quaternion r = q->localRotation();
    const Vector3 s = q->localScale(), at = q->localPosition();
    ComposeBy(r, s, at, IsIdentityLink(r, s, at), p);
}

inline Pose LocalPose(const Transform* t) {
    Pose p;
    p.position = t->localPosition();
    p.rotation = t->localRotation();
    p.scale = t->localScale();
    return p;
}

}  // namespace

Pose WorldPose(const Transform* t) {
    Pose p = LocalPose(t);
    for (const Transform* q = t->parent(); q; q = q->parent()) ComposeUnder(q, p);
    return p;
}

Pose WorldPoseFrom(Pose below, const Transform* from) {
    for (const Transform* q = from; q; q = q->parent()) ComposeUnder(q, below);
    return below;
}

Pose PoseBelow(const Transform* t, const Transform* stop, bool& reached) {
    Pose p = LocalPose(t);
    const Transform* q = t->parent();
    for (; q && q != stop; q = q->parent()) ComposeUnder(q, p);
    reached = q != nullptr;
    return p;
}

// Each entry of the product is its entry of w plus two products by +0, which are zeros of the
// other entries' signs: a nonzero entry keeps its bits, and a zero one (a sum of zeros) is -0 only
// where all three entries of its row are of negative sign, in whatever order the sums are made. The
// origin is w's plus its rows' products with a zero shift, zeros of the same kind. Not finite, the
// products by 0 would make a row NaN: the product does it.
btTransform TimesOffset(const btTransform& w, const btTransform& offset) {
    auto is = [](const btVector3& v, btScalar x, btScalar y, btScalar z) {
        const btScalar e[3] = {x, y, z};
        return std::memcmp(v.m_floats, e, sizeof e) == 0;
    };
    const btMatrix3x3& o = offset.getBasis();
    if (!is(offset.getOrigin(), 0, 0, 0) || !is(o[0], 1, 0, 0) || !is(o[1], 0, 1, 0) || !is(o[2], 0, 0, 1)) return w * offset;
    const btMatrix3x3& a = w.getBasis();
    btScalar e[3][3], zero[3];
    for (int i = 0; i < 3; ++i) {
        const btVector3& row = a[i];
        if (!std::isfinite(row.x()) || !std::isfinite(row.y()) || !std::isfinite(row.z())) return w * offset;
        zero[i] = std::signbit(row.x()) && std::signbit(row.y()) && std::signbit(row.z()) ? -0.0f : 0.0f;
        for (int j = 0; j < 3; ++j) e[i][j] = row[j] == 0 ? zero[i] : row[j];
    }
    const btVector3& at = w.getOrigin();
    return btTransform(btMatrix3x3(e[0][0], e[0][1], e[0][2], e[1][0], e[1][1], e[1][2], e[2][0], e[2][1], e[2][2]),
                       btVector3(at.x() + zero[0], at.y() + zero[1], at.z() + zero[2]));
}

float CombineMaterial(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    switch (std::max(ma, mb)) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

// ---------------------------------------------------------------- Bullet hooks

void DynamicsWorld::performDiscreteCollisionDetection() {
    owner_.triggerOverlaps_.clear();
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    auto& d = static_cast<Dispatcher&>(*getDispatcher());
    d.pairs = nullptr;
    d.pairCount = 0;
    owner_.FilterContacts();
}

// The pairs as they stand for the dispatch that follows (nothing adds or removes one during it).
void DynamicsWorld::computeOverlappingPairs() {
    btDiscreteDynamicsWorld::computeOverlappingPairs();
    auto& d = static_cast<Dispatcher&>(*getDispatcher());
    btOverlappingPairCache* cache = getBroadphase()->getOverlappingPairCache();
    d.pairs = cache->getOverlappingPairArrayPtr();
    d.pairCount = static_cast<std::size_t>(cache->getNumOverlappingPairs());
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    owner_.filter.sweeping = true;
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    owner_.filter.sweeping = false;
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    owner_.filter.sweeping = true;
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    owner_.filter.sweeping = false;
}

void DynamicsWorld::AddStill(btCollisionObject* o, int group, int mask) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    o->setBroadphaseHandle(getBroadphase()->createProxy(lo, hi, o->getCollisionShape()->getShapeType(), o, group, mask,
                                                        getDispatcher()));
}

void DynamicsWorld::RemoveObject(btCollisionObject* o) {
    if (o->getWorldArrayIndex() >= 0) {
        removeCollisionObject(o);
        return;
    }
    if (btBroadphaseProxy* p = o->getBroadphaseHandle()) {
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(p, getDispatcher());
        getBroadphase()->destroyProxy(p, getDispatcher());
        o->setBroadphaseHandle(nullptr);
    }
}

bool DynamicsWorld::IsPredictive(const btPersistentManifold* m) const {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        if (m_predictiveManifolds[i] == m) return true;
    return false;
}

namespace {

int LayerOf(const ObjectRef& r) {
    if (r.collider) return r.collider->layer();
    return r.body ? r.body->owner->layer() : 0;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
        return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* r0 = o0 ? static_cast<ObjectRef*>(o0->getUserPointer()) : nullptr;
    auto* r1 = o1 ? static_cast<ObjectRef*>(o1->getUserPointer()) : nullptr;
    if (!r0 || !r1) return true;
    if (r0->body && r0->body == r1->body) return false;
    for (const ObjectRef* r : {r0, r1}) {
        if (r->body && !r->body->detect) return false;
        if (!r->collider && r->body->children.empty()) return false;  // a body without colliders
    }
    bool t0 = r0->collider && r0->collider->trigger;
    bool t1 = r1->collider && r1->collider->trigger;
    if (sweeping && !LayersCollide(LayerOf(*r0), LayerOf(*r1))) return false;
    if (t0 || t1) return r0->body || r1->body;
    return (r0->body && r0->body->dynamic()) || (r1->body && r1->body->dynamic());
}

void PhysicsWorld::FilterContacts() {
    static const PhysicMaterial defaults;
    int n = dispatcher->getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher->getInternalManifoldPointer();
    const std::ptrdiff_t bodiesAt = ManifoldBodiesAt();
    for (int i = 0; i < n; ++i) {
        // The manifolds lie apart on the heap, and their objects and states apart from them.
        PrefetchManifoldsAhead(manifolds, i, n, bodiesAt);
        btPersistentManifold* m = manifolds[i];
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // A sleeping pair was not refreshed; its points were filtered while it was awake.
        if (!o0->isActive() && !o1->isActive()) continue;
        // The same two colliders give the same answer: worked out once per pair of colliders.
        ColliderState *last0 = nullptr, *last1 = nullptr;
        bool keep = false;
        float friction = 0, restitution = 0;
        bool whole0, whole1;
        ColliderState* c0 = ResolveWhole(o0, whole0);
        ColliderState* c1 = ResolveWhole(o1, whole1);
        for (int k = m->getNumContacts() - 1; k >= 0; --k) {
            btManifoldPoint& p = m->getContactPoint(k);
            ColliderState* a = whole0 ? c0 : Resolve(o0, p.m_index0);
            ColliderState* b = whole1 ? c1 : Resolve(o1, p.m_index1);
            if (a != last0 || b != last1 || !a) {
                last0 = a;
                last1 = b;
                keep = a && b && LayersCollide(a->layer(), b->layer());
                if (keep) {
                    const PhysicMaterial* ma = a->material;
                    const PhysicMaterial* mb = b->material;
                    if (!ma) ma = &defaults;
                    if (!mb) mb = &defaults;
                    friction = std::max(0.0f, CombineMaterial(ma->dynamicFriction, ma->frictionCombine,
                                                              mb->dynamicFriction, mb->frictionCombine));
                    restitution = std::clamp(
                        CombineMaterial(ma->bounciness, ma->bounceCombine, mb->bounciness, mb->bounceCombine), 0.0f,
                        1.0f);
                }
            }
            if (!keep) {
                m->removeContactPoint(k);
                continue;
            }
            p.m_combinedFriction = friction;
            p.m_combinedRestitution = restitution;
        }
    }
}

// ---------------------------------------------------------------- lifetime

PhysicsWorld::PhysicsWorld() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
    dispatcher->setNearCallback(&NearCallback);
    RegisterCapsuleBoxContacts(*dispatcher);
    broadphase = std::make_unique<WatchedBroadphase>(*this);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), *this);
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setGravity(ToBt(gravity));
    // Only moved objects get new boxes: static colliders are many and rarely move.
    world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    Transform::physicsQuietMark = ~std::uint64_t{0};
    // Components unregister before the world's subsystems go; this only frees Bullet's side.
    for (auto& j : joints)
        if (j->constraint) world->removeConstraint(j->constraint.get());
    for (BodyState* b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
    for (ColliderState* c : colliders)
        if (c->objectInWorld) world->RemoveObject(c->object.get());
    joints.clear();
    colliders.Clear();
    wheels.Clear();
    bodies.Clear();
    retiredShapes.clear();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

PhysicsWorld& PhysicsWorld::Get() { return World::Current().Get<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Find() { return World::Current().Find<PhysicsWorld>(); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::QueueStructure(ColliderState& cs) {
    if (cs.pendingIndex < 0) {
        cs.pendingIndex = static_cast<int>(pending.size());
        pending.push_back(&cs);
    }
    structureDirty = true;
}

void PhysicsWorld::UnqueueStructure(ColliderState& cs) {
    if (cs.pendingIndex < 0) return;
    pending[static_cast<std::size_t>(cs.pendingIndex)] = nullptr;
    cs.pendingIndex = -1;
}

// Colliders at and below `root` may belong to another body now.
void PhysicsWorld::QueueSubtree(const Transform* root) {
    walk_.clear();
    walk_.push_back(root);
    while (!walk_.empty()) {
        const Transform* t = walk_.back();
        walk_.pop_back();
        if (t->gameObject()->physicsKnown) {
            auto it = objectStates.find(t->gameObject());
            if (it != objectStates.end())
                for (ColliderState* cs : it->second.colliders) QueueStructure(*cs);
        }
        for (const Transform* ch : t->children()) walk_.push_back(ch);
    }
}

ObjectStates& PhysicsWorld::StatesOf(const GameObject* go) {
    go->physicsKnown = true;
    auto [it, inserted] = objectStates.try_emplace(go);
    ObjectStates& os = it->second;
    if (!inserted && os.empty()) --emptyStates_;  // about to be used again
    if (inserted || os.empty()) {
        // The lists below written transforms: a new entry is in none, so only the lists of the
        // object and its parents are to be made again; an entry left by an object destroyed
        // since (its key is a new object's) may still be in the lists of where that one was.
        const bool sameObject = !inserted && os.slot == go->handleSlot() && os.generation == go->handleGeneration();
        if (inserted || sameObject) {
            for (const Transform* t = go->transform(); t; t = t->parent()) t->physicsBelowMark = 0;
        } else {
            ++statesEpoch_;
            Transform::physicsQuietMark = ~std::uint64_t{0};
        }
        os.slot = go->handleSlot();
        os.generation = go->handleGeneration();
    }
    return os;
}

void PhysicsWorld::ForgetState(ObjectStates* home, ColliderState* cs, BodyState* b, JointState* j) {
    if (!home) return;
    ++collidersVersion_;
    if (cs) std::erase(home->colliders, cs);
    if (b && home->body == b) home->body = nullptr;
    if (j) std::erase(home->joints, j);
    if (!home->empty()) return;
    if (++emptyStates_ > 4096 && emptyStates_ > 3 * (objectStates.size() - emptyStates_)) {
        std::erase_if(objectStates, [](const auto& entry) { return entry.second.empty(); });
        emptyStates_ = 0;
        ++statesEpoch_;
        Transform::physicsQuietMark = ~std::uint64_t{0};
    }
}

void PhysicsWorld::Register(Collider& c) {
    if (c.state_) return;
    GameObject* go = c.gameObject();
    if (!go || !go->activeInHierarchy() || !c.enabled()) return;
    // Back from a switch-off: its shape and collision object are still there.
    std::unique_ptr<ColliderState> up(c.dormant_);
    c.dormant_ = nullptr;
    if (up) {
        up->reused = true;
        up->bodyFound = 0;
    } else {
        up = std::make_unique<ColliderState>();
    }
    ColliderState* cs = up.get();
    cs->collider = &c;
    cs->owner = go;
    cs->layerStamp = ~std::uint64_t{0};
    cs->material = c.sharedMaterial().get();
    cs->handle = Ptr<Collider>(&c);
    cs->seq = nextSeq++;
    cs->wheel = c.shapeType() == Collider::Shape::Wheel;
    cs->trigger = c.isTrigger();
    cs->ref.collider = cs;
    c.state_ = cs;
    if (cs->wheel) {
        static_cast<WheelCollider&>(c).kept_.pass = 0;  // nothing kept from another world
        wheels.Add(std::move(up));
        return;
    }
    colliders.Add(std::move(up));
    cs->home = &StatesOf(go);
    cs->home->colliders.push_back(cs);
    ++collidersVersion_;
    QueueStructure(*cs);
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    if (!quietPairs_.empty()) MakeQuietEvents();
    c.state_ = nullptr;
    ++departures_;
    if (cs->wheel) {
        wheels.Remove(cs);
        return;
    }
    UnqueueStructure(*cs);
    bool wasChild = cs->body && cs->childIndex >= 0;
    Detach(*cs);
    // Pairs are forgotten without exit events; a later registration gets a new seq, so nothing
    // of this one can match it again.
    DropPairsOf(*cs);
    if (!triggerOverlaps_.empty())  // left between the narrowphase and the contact pass
        std::erase_if(triggerOverlaps_, [cs](const TriggerOverlap& t) { return t.a == &cs->ref || t.b == &cs->ref; });
    // A compound may still point at the shape until its body is rebuilt.
    if (wasChild && cs->shape) retiredShapes.push_back(std::move(cs->shape));
    ForgetState(cs->home, cs, nullptr, nullptr);
    cs->home = nullptr;
    // Kept with the collider for its next registration, fresh but for its shape.
    std::unique_ptr<ColliderState> kept = colliders.Release(cs);
    if (!kept->shape) kept->shapeDirty = true;
    kept->hasSynced = false;
    kept->belowAt = nullptr;
    kept->ref.body = nullptr;
    delete c.dormant_;
    c.dormant_ = kept.release();
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.state_) return;
    GameObject* go = rb.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    ObjectStates& os = StatesOf(go);
    if (os.body) {
        Debug::LogError("'{0}' has more than one Rigidbody; the extra one is ignored", go->name());
        return;
    }
    auto up = std::make_unique<BodyState>();
    BodyState* bs = up.get();
    bs->rb = &rb;
    bs->owner = go;
    bs->transform = rb.transform();
    bs->useGravity = rb.useGravity_;
    bs->drag = rb.drag_;
    bs->angularDrag = rb.angularDrag_;
    bs->maxAngularVelocity = rb.maxAngularVelocity_;
    bs->handle = Ptr<Rigidbody>(&rb);
    bs->seq = nextSeq++;
    bs->ref.body = bs;
    bs->compound = std::make_unique<btCompoundShape>();
    rb.state_ = bs;
    os.body = bs;
    ++collidersVersion_;
    bs->home = &os;
    bodies.Add(std::move(up));
    ++aboveEpoch_;
    structureDirty = true;
    QueueSubtree(rb.transform());
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyState* bs = rb.state_;
    if (!bs) return;
    if (!quietPairs_.empty()) MakeQuietEvents();
    rb.state_ = nullptr;
    rb.simVelocity_ = nullptr;
    ++departures_;
    for (auto& j : joints)
        if (j->a == bs || j->b == bs) {
            RemoveConstraint(*j);
            if (j->a == bs) j->a = nullptr;
            if (j->b == bs) j->b = nullptr;
            j->dirty = true;
        }
    // Its colliders find their new owner (an ancestor's body, or none) at the next sync.
    std::vector<ColliderState*> attached = bs->solids;
    attached.insert(attached.end(), bs->triggers.begin(), bs->triggers.end());
    for (ColliderState* cs : attached) {
        RemoveOwnObject(*cs);
        cs->body = nullptr;
        cs->attached = false;
        cs->childIndex = -1;
        QueueStructure(*cs);
    }
    for (ColliderState* w : wheels)
        if (w->body == bs) w->body = nullptr;
    RemoveBodyFromWorld(*bs);
    if (bs->moveListed) std::erase(moveRequests, bs);
    if (bs->movedSinceStep) std::erase(kinematicsToStep_, bs);
    if (rb.pending_.any) std::erase(pendingForces_, bs);
    std::erase(woken_, bs);
    ForgetState(bs->home, nullptr, bs, nullptr);
    ++aboveEpoch_;
    // A body that comes back starts at rest.
    rb.velocity_ = Vec3::zero;
    rb.angularVelocity_ = Vec3::zero;
    rb.pending_ = {};
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    bodies.Remove(bs);
    structureDirty = true;
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    if (!c.state_ || c.state_->wheel) return;
    c.state_->shapeDirty = true;
    QueueStructure(*c.state_);
}

void PhysicsWorld::ColliderTriggerChanged(Collider& c) {
    if (!c.state_ || c.state_->wheel) return;
    c.state_->attached = false;
    QueueStructure(*c.state_);
}

void PhysicsWorld::BodyStructureChanged(Rigidbody& rb) {
    if (!rb.state_) return;
    rb.state_->dirty = true;
    structureDirty = true;
}

void PhysicsWorld::BodyMassChanged(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b || !b->body || b->kinematic) return;
    b->inertia = rb.customInertia_ ? rb.inertiaTensor_ : b->autoInertiaPerKg * rb.mass_;
    b->inertia = glm::max(b->inertia, Vector3(1e-6f));
    b->body->setMassProps(rb.mass_, ToBt(b->inertia));
    b->body->updateInertiaTensor();
    b->body->activate(true);
}

void PhysicsWorld::BodyConstraintsChanged(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b || !b->body) return;
    ApplyFactors(*b);
    b->body->activate(true);
}

void PhysicsWorld::MoveRequested(BodyState& b) {
    if (b.moveListed) return;
    b.moveListed = true;
    moveRequests.push_back(&b);
}

void PhysicsWorld::OnObjectDeactivated(GameObject& go) {
    // Disable hooks already unregistered enabled components; this catches the rest (colliders
    // enabled after the object's activation pass their hooks by).
    auto it = objectStates.find(&go);
    if (it == objectStates.end() || it->second.empty()) return;
    ObjectStates left = it->second;
    for (ColliderState* cs : left.colliders) Unregister(*cs->collider);
    if (left.body) Unregister(*left.body->rb);
    for (JointState* j : left.joints) Unregister(*j->joint);
}

// ---------------------------------------------------------------- structure

BodyState* PhysicsWorld::FindBodyFor(const Transform* t) const {
    if (bodies.empty()) return nullptr;
    for (; t; t = t->parent()) {
        if (!t->gameObject()->physicsKnown) continue;
        auto it = objectStates.find(t->gameObject());
        if (it != objectStates.end() && it->second.body) return it->second.body;
    }
    return nullptr;
}

void PhysicsWorld::EnsureStructure() {
    if (structureDirty) ProcessStructure();
}

void PhysicsWorld::ProcessStructure() {
    if (!quietPairs_.empty()) MakeQuietEvents();
    std::vector<ColliderState*> work;
    // Placing can flag more work (a body to rebuild, a scale change seen while rebuilding).
    for (int round = 0; round < 4 && structureDirty; ++round) {
        structureDirty = false;
        work.clear();
        work.swap(pending);
        std::erase(work, nullptr);
        // Registration order, whatever order the work was queued in: runs repeat exactly. A big
        // batch (a scene load, a sector switched on) goes in a scrambled but fixed order instead:
        // the broadphase tree grows one insertion at a time, and content made row by row would
        // otherwise build it into a long, slow list.
        if (work.size() >= 64)
            std::sort(work.begin(), work.end(), [](const ColliderState* a, const ColliderState* b) {
                return Scramble(a->seq) < Scramble(b->seq);
            });
        else
            std::sort(work.begin(), work.end(), [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; });
        for (ColliderState* cs : work) cs->pendingIndex = -1;
        for (ColliderState* p : work) {
            ColliderState& cs = *p;
            BodyState* target = FindBodyFor(cs.collider->transform());
            // A kept shape was built for the scale it had then.
            if (cs.reused) {
                cs.reused = false;
                if (cs.shape && WorldPose(cs.collider->transform()).scale != cs.builtScale) cs.shapeDirty = true;
            }
            if (cs.attached && (target != cs.body || cs.trigger != cs.collider->isTrigger())) cs.attached = false;
            // Exact triangles only for static solid meshes: on a body or as a trigger (which must
            // see what is wholly inside) a mesh uses its hull.
            bool hullOnly = target != nullptr || cs.collider->isTrigger();
            if (cs.collider->shapeType() == Collider::Shape::Mesh) {
                auto* mc = static_cast<MeshCollider*>(cs.collider);
                bool wantHull = mc->convex() || hullOnly;
                bool isHull = cs.shape && cs.shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE;
                if (cs.shape && wantHull != isHull) cs.shapeDirty = true;
            }
            if (cs.shapeDirty) RebuildShape(cs, hullOnly);
            if (!cs.attached) Reattach(cs, target);
        }
        for (BodyState* b : bodies)
            if (b->dirty) RebuildBody(*b);
        for (auto& j : joints) EnsureJoint(*j);
    }
    retiredShapes.clear();
}

void PhysicsWorld::RebuildShape(ColliderState& cs, bool hullOnly) {
    cs.shapeDirty = false;
    Collider& c = *cs.collider;
    Pose pose = WorldPose(c.transform());
    Vector3 s = glm::abs(pose.scale);
    cs.builtScale = pose.scale;
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    Vector3 center{0};
    constexpr float tiny = 1e-4f;
    cs.hull.reset();
    switch (c.shapeType()) {
        case Collider::Shape::Box: {
            auto& box = static_cast<BoxCollider&>(c);
            Vector3 half = glm::max(glm::abs(box.size()) * 0.5f * s, Vector3(tiny));
            shape = std::make_unique<btBoxShape>(ToBt(half));
            volume = 8 * half.x * half.y * half.z;
            center = box.center() * pose.scale;
            break;
        }
        case Collider::Shape::Sphere: {
            auto& sphere = static_cast<SphereCollider&>(c);
            float r = std::max(std::abs(sphere.radius()) * std::max({s.x, s.y, s.z}), tiny);
            shape = std::make_unique<btSphereShape>(r);
            volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            center = sphere.center() * pose.scale;
            break;
        }
        case Collider::Shape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = cap.direction();
            float side = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(std::abs(cap.radius()) * side, tiny);
            float h = std::abs(cap.height()) * s[axis];
            float cyl = std::max(h - 2 * r, 0.0f);
            if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
            else shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            volume = Mathf::PI * r * r * cyl + 4.0f / 3.0f * Mathf::PI * r * r * r;
            center = cap.center() * pose.scale;
            break;
        }
        case Collider::Shape::Mesh: {
            auto& mc = static_cast<MeshCollider&>(c);
            const CollisionMesh* mesh = mc.sharedMesh().get();
            if (!mesh || mesh->vertices.empty()) break;
            if (std::any_of(mesh->vertices.begin(), mesh->vertices.end(), [](const Vector3& v) {
                    return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z);
                })) {
                Debug::LogError("MeshCollider on '{0}' has non-finite vertices; it collides with nothing",
                                c.gameObject()->name());
                break;
            }
            Vector3 lo(Mathf::Infinity), hi(Mathf::NegativeInfinity);
            cs.meshVertices.clear();
            cs.meshVertices.reserve(mesh->vertices.size() * 3);
            for (const Vector3& v : mesh->vertices) {
                Vector3 w = v * pose.scale;
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
                cs.meshVertices.insert(cs.meshVertices.end(), {w.x, w.y, w.z});
            }
            Vector3 ext = glm::max(hi - lo, Vector3(tiny));
            volume = ext.x * ext.y * ext.z;
            bool hull = mc.convex() || hullOnly;
            if (!mc.convex() && hullOnly && !cs.warnedMeshFallback) {
                cs.warnedMeshFallback = true;
                Debug::LogWarning("Non-convex MeshCollider on '{0}' is a trigger or belongs to a Rigidbody; using its "
                                  "convex hull", c.gameObject()->name());
            }
            if (hull) {
                auto h = std::make_unique<btConvexHullShape>(cs.meshVertices.data(),
                                                             static_cast<int>(mesh->vertices.size()),
                                                             static_cast<int>(3 * sizeof(btScalar)));
                h->optimizeConvexHull();
                h->setMargin(MeshMargin);
                shape = std::move(h);
                cs.hull = HullGeometry::Build(cs.meshVertices);
            } else {
                int nv = static_cast<int>(mesh->vertices.size());
                cs.meshIndices.clear();
                bool bad = false;
                for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
                    int a = mesh->triangles[i], b = mesh->triangles[i + 1], d = mesh->triangles[i + 2];
                    if (a < 0 || b < 0 || d < 0 || a >= nv || b >= nv || d >= nv) {
                        bad = true;
                        continue;
                    }
                    cs.meshIndices.insert(cs.meshIndices.end(), {a, b, d});
                }
                if (bad)
                    Debug::LogWarning("MeshCollider on '{0}' has triangle indices out of range; those triangles are "
                                      "skipped", c.gameObject()->name());
                if (cs.meshIndices.empty()) break;
                cs.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(cs.meshIndices.size() / 3), cs.meshIndices.data(),
                    static_cast<int>(3 * sizeof(int)), nv, cs.meshVertices.data(),
                    static_cast<int>(3 * sizeof(btScalar)));
                auto tri = std::make_unique<btBvhTriangleMeshShape>(cs.meshArray.get(), true);
                tri->setMargin(MeshMargin);
                shape = std::move(tri);
            }
            break;
        }
        case Collider::Shape::Wheel: break;
    }
    if (shape) shape->setUserPointer(&cs);
    cs.volume = volume;
    cs.offset = btTransform(btQuaternion::getIdentity(), ToBt(center));
    if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
    cs.shape = std::move(shape);
    if (!cs.attached) return;
    if (cs.body && !cs.trigger) {
        cs.body->dirty = true;
        structureDirty = true;
    } else {
        PlaceOwnObject(cs);
    }
}

void PhysicsWorld::Detach(ColliderState& cs) {
    ++collidersVersion_;
    if (cs.body) {
        BodyState& b = *cs.body;
        auto before = b.solids.size();
        std::erase(b.solids, &cs);
        std::erase(b.triggers, &cs);
        for (auto*& ch : b.children)
            if (ch == &cs) ch = nullptr;
        if (b.ref.whole == &cs) b.ref.whole = nullptr;
        if (b.solids.size() != before) {
            b.dirty = true;
            structureDirty = true;
        }
    }
    RemoveOwnObject(cs);
    cs.body = nullptr;
    cs.attached = false;
    cs.childIndex = -1;
}

void PhysicsWorld::Reattach(ColliderState& cs, BodyState* body) {
    // Detach clears cs.body; keep the target for the own-object flags below.
    Detach(cs);
    ++collidersVersion_;
    cs.body = body;
    cs.trigger = cs.collider->isTrigger();
    cs.attached = true;
    cs.hasSynced = false;
    cs.belowAt = nullptr;
    if (body && !cs.trigger) {
        InsertBySeq(body->solids, &cs);
        body->dirty = true;
        structureDirty = true;
    } else {
        if (body) InsertBySeq(body->triggers, &cs);
        PlaceOwnObject(cs);
    }
}

void PhysicsWorld::RemoveOwnObject(ColliderState& cs) {
    if (cs.objectInWorld) {
        if (!cs.trigger) ++groundEpoch_;
        if (!cs.body && !cs.trigger) WakeTouching(cs);
        world->RemoveObject(cs.object.get());
        cs.objectInWorld = false;
    }
}

void PhysicsWorld::WakeTouching(const ColliderState& cs) {
    // Bullet leaves bodies asleep when the static under them goes away. The bodies resting on it
    // are the ones it has pairs with; cars on their wheels wake from their wheels' probes.
    for (std::uint32_t i = cs.pairHead; i != NoPair;) {
        const Pair& p = pairs_[i];
        int side = p.side[0] == &cs ? 0 : 1;
        const ColliderState* other = p.side[1 - side];
        if (other->body && other->body->inWorld && other->body->dynamic()) other->body->body->activate(true);
        i = p.next[side];
    }
}

void PhysicsWorld::WakeAround(const btCollisionObject& o) {
    // Bullet leaves bodies asleep when the static ground under them goes away or moves.
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* ref = obj ? static_cast<ObjectRef*>(obj->getUserPointer()) : nullptr;
            if (ref && !ref->collider && ref->body->dynamic() && !obj->isActive()) obj->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    btVector3 margin(1, 1, 1);  // wheels keep bodies up to a suspension length above the ground
    broadphase->aabbTest(lo - margin, hi + margin, waker);
}

void PhysicsWorld::PlaceOwnObject(ColliderState& cs) {
    RemoveOwnObject(cs);
    if (!cs.shape) return;  // nothing to collide with (an empty mesh)
    if (!cs.object) cs.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cs.object;
    o.setCollisionShape(cs.shape.get());
    cs.ref.collider = &cs;
    cs.ref.body = cs.body;
    o.setUserPointer(&cs.ref);
    NearRecord::MarkOwn(o, cs.trigger);
    int flags = cs.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    Pose pose = WorldPose(cs.collider->transform());
    o.setWorldTransform(ToBt(pose.position, pose.rotation) * cs.offset);
    o.setInterpolationWorldTransform(o.getWorldTransform());
    // Statics never pair with each other; the group bits say so before the pair filter looks.
    if (cs.body) world->addCollisionObject(&o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    else world->AddStill(&o, StaticGroup, StaticMask);
    if (!cs.trigger) ++groundEpoch_;
    // Triggers and riders stay awake so overlaps with sleeping bodies are still seen.
    o.forceActivationState(cs.trigger || cs.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // An awake object's box carries the contact margin from its first step on; this one is
    // never boxed again unless it moves, so it gets the margin now.
    if (!cs.body && cs.trigger) world->updateSingleAabb(&o);
    cs.objectInWorld = true;
    cs.synced = pose;
    cs.hasSynced = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
    b.heldAbove = 0;
    if (b.inWorld) {
        ++groundEpoch_;
        world->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

void PhysicsWorld::ApplyFactors(BodyState& b) {
    RigidbodyConstraints c = b.rb->constraints_;
    auto freeAxis = [&](RigidbodyConstraints f) { return HasFlag(c, f) ? 0.0f : 1.0f; };
    btVector3 lin(freeAxis(RigidbodyConstraints::FreezePositionX), freeAxis(RigidbodyConstraints::FreezePositionY),
                  freeAxis(RigidbodyConstraints::FreezePositionZ));
    btVector3 ang(freeAxis(RigidbodyConstraints::FreezeRotationX), freeAxis(RigidbodyConstraints::FreezeRotationY),
                  freeAxis(RigidbodyConstraints::FreezeRotationZ));
    b.body->setLinearFactor(lin);
    b.body->setAngularFactor(ang);
    b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
    b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
}

void PhysicsWorld::RebuildBody(BodyState& b) {
    b.dirty = false;
    b.heldAbove = 0;
    Rigidbody& rb = *b.rb;
    Pose pose = WorldPose(rb.transform());
    bool wasKinematic = b.kinematic;
    b.kinematic = rb.isKinematic_;
    b.detect = rb.detectCollisions_;

    // Children relative to the body's transform.
    btCompoundShape& comp = *b.compound;
    while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
    b.children.clear();
    std::vector<btTransform> rel;
    std::vector<btScalar> masses;
    for (ColliderState* cs : b.solids) {
        cs->childIndex = -1;
        if (!cs->shape) continue;
        Pose wp = WorldPose(cs->collider->transform());
        Pose r = Relative(pose, wp);
        cs->synced = r;
        cs->hasSynced = true;
        cs->childIndex = static_cast<int>(b.children.size());
        b.children.push_back(cs);
        rel.push_back(ToBt(r.position, r.rotation) * cs->offset);
        masses.push_back(cs->volume);
    }

    // Mass properties: the mass spread over the colliders by volume.
    float mass = rb.mass_;
    Vector3 autoCenter{0};
    Quaternion autoRotation{1, 0, 0, 0};
    Vector3 inertiaPerKg = Vector3(1.0f) / mass;  // no colliders: unit inertia
    if (!b.children.empty()) {
        double total = 0;
        for (btScalar v : masses) total += v;
        for (btScalar& v : masses)
            v = total > 0 ? static_cast<btScalar>(mass * v / total) : mass / static_cast<btScalar>(masses.size());
        for (std::size_t i = 0; i < rel.size(); ++i) comp.addChildShape(rel[i], b.children[i]->shape.get());
        btTransform principal;
        btVector3 inertia;
        comp.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        autoCenter = ToGlm(principal.getOrigin());
        autoRotation = Quat::Normalize(ToGlm(principal.getRotation()));
        inertiaPerKg = ToGlm(inertia) / mass;
    } else {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        comp.addChildShape(btTransform::getIdentity(), b.placeholder.get());
    }
    b.autoCenter = autoCenter;
    b.autoInertiaRotation = autoRotation;
    b.autoInertiaPerKg = inertiaPerKg;
    Vector3 com = rb.customCenterOfMass_ ? rb.centerOfMass_ : autoCenter;
    Quaternion inertiaRotation = rb.customInertiaRotation_ ? rb.inertiaTensorRotation_ : autoRotation;
    b.inertia = glm::max(rb.customInertia_ ? rb.inertiaTensor_ : inertiaPerKg * mass, Vector3(1e-6f));
    b.comFrame = ToBt(com, inertiaRotation);
    btTransform invCom = b.comFrame.inverse();
    b.comInverse = invCom;
    b.comIdentity = b.comFrame.getOrigin() == btVector3(0, 0, 0) && b.comFrame.getBasis() == btMatrix3x3::getIdentity();
    for (std::size_t i = 0; i < rel.size(); ++i) comp.updateChildTransform(static_cast<int>(i), invCom * rel[i], false);
    comp.recalculateLocalAabb();
    b.direct = false;
    if (b.children.size() == 1) {
        btTransform local = invCom * rel[0];
        b.direct = local.getOrigin().length2() < 1e-12f && (local.getRotation().getAngle() < 1e-5f ||
                                                             local.getRotation().getAngle() > 2 * SIMD_PI - 1e-5f);
    }
    b.ref.whole = b.direct ? b.children[0] : nullptr;
    btCollisionShape* bodyShape = b.direct ? b.children[0]->shape.get() : static_cast<btCollisionShape*>(&comp);

    // The Bullet body.
    btScalar btMass = b.kinematic ? 0 : mass;
    btVector3 localInertia = b.kinematic ? btVector3(0, 0, 0) : ToBt(b.inertia);
    btTransform worldFrame = ToBt(pose.position, pose.rotation) * b.comFrame;
    btVector3 linVel, angVel;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(btMass, nullptr, bodyShape, localInertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.ref);
        NearRecord::MarkBody(*b.body);
        rb.simVelocity_ = b.body->getLinearVelocity().m_floats;  // the body stays while its state does
        linVel = ToBt(rb.velocity_);
        angVel = ToBt(rb.angularVelocity_);
    } else {
        btVector3 oldCenter = b.body->getCenterOfMassPosition();
        RemoveBodyFromWorld(b);
        linVel = b.body->getLinearVelocity();
        angVel = b.body->getAngularVelocity();
        linVel += angVel.cross(worldFrame.getOrigin() - oldCenter);  // speed of the new centre
        // A body leaving kinematic mode had its speed cleared by SetIsKinematic; what was written
        // since then stays.
        b.body->setCollisionShape(bodyShape);
        b.body->setMassProps(btMass, localInertia);
    }
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // set per step (useGravity)
    b.body->setSleepingThresholds(0.2f, 0.25f);
    b.body->setCenterOfMassTransform(worldFrame);
    b.body->setInterpolationWorldTransform(worldFrame);
    if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setLinearVelocity(linVel);
        b.body->setAngularVelocity(angVel);
        b.body->setGravity(rb.useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
    }
    b.body->setDeactivationTime(0);
    ApplyFactors(b);
    b.body->updateInertiaTensor();
    // A continuous body is swept once a step takes it farther than its smallest half extent.
    b.continuous = rb.collisionDetectionMode_ == CollisionDetectionMode::Continuous && !b.kinematic;
    if (b.continuous) {
        btVector3 lo, hi;
        bodyShape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const btScalar radius = std::max<btScalar>(std::min({half.x(), half.y(), half.z()}), 0.001f);
        b.body->setCcdMotionThreshold(radius);
        b.body->setCcdSweptSphereRadius(radius);
    } else {
        b.body->setCcdMotionThreshold(0);
        b.body->setCcdSweptSphereRadius(0);
    }
    world->addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    ++groundEpoch_;
    b.synced = pose;
    b.scenePose = pose;
    if (!b.hasStepPose || wasKinematic != b.kinematic) {
        b.stepPose = pose;
        b.hasStepPose = true;
    }
    // Triggers riding on the body: the pair filter reads the body's kind, so add them anew.
    for (ColliderState* cs : b.triggers) PlaceOwnObject(*cs);
    DirtyJointsOf(b);
}

// ---------------------------------------------------------------- per-step sync

void PhysicsWorld::Sync(bool step, float dt) {
    colliders.Compact();
    wheels.Compact();
    bodies.Compact();
    TakeMoved();
    if (structureDirty) ProcessStructure();
    SyncBodies(step, dt);
    SyncColliderPoses(movedColliders_);
    movedColliders_.clear();
    movedBodies_.clear();
    if (structureDirty) ProcessStructure();
}

// The states on every transform written since the last sync and on everything below it.
void PhysicsWorld::TakeMoved() {
    syncedChanges_ = Transform::changeCount();
    // A new parent may bring colliders under another body and changes what is above a body.
    hierarchyChanged_ = Transform::hierarchyChangeCount() != syncedHierarchy_;
    if (hierarchyChanged_) {
        syncedHierarchy_ = Transform::hierarchyChangeCount();
        ++aboveEpoch_;
    }
    Transform::TakeChanged(changed_);
    if (!changed_.empty()) {
        if (hierarchyChanged_ && !KnownBelowHolds(changed_)) {
            knownBelowMark_ = 0;
            Transform::physicsQuietMark = ~std::uint64_t{0};
        }
        ++syncMark_;
        // Transforms that carry nothing (bones) are mostly not listed (see QuietLists): their
        // mark is all a look needs, asked for ahead.
        inPlace_.clear();
        for (std::size_t i = 0; i < changed_.size(); ++i) {
            if (i + 4 < changed_.size()) __builtin_prefetch(&changed_[i + 4]->physicsBelowMark);
            if (!hierarchyChanged_ && WrittenInPlace(changed_[i])) {
                inPlace_.push_back(changed_[i]);
                continue;
            }
            MarkMoved(changed_[i]);
        }
        // A write passed by above moves nothing only while nothing above or below it was written
        // as well: a write there lists what it passed by. Then the lists are made again as they
        // always were, so the same poses reach Bullet in the same order.
        for (const Transform* t : inPlace_) {
            const std::vector<ObjectStates*>& below = KnownBelow(t);
            if (std::none_of(below.begin(), below.end(), [&](const ObjectStates* os) { return os->movedMark == syncMark_; }))
                continue;
            movedColliders_.clear();
            movedBodies_.clear();
            ++syncMark_;
            for (const Transform* u : changed_) MarkMoved(u);
            break;
        }
        changed_.clear();
    }
    QuietLists();
}

// Every list made so far holds: from now on a write to a transform whose list is current and
// empty is not even listed (it moves nothing the physics keeps). Anything that makes lists
// wrong without marking their transforms (a new mark, an entry taken by another object) calls
// the quiet mark off at once, and the next sync gives it again.
void PhysicsWorld::QuietLists() {
    if (knownBelowMark_ != 0 && knownBelowStates_ == statesEpoch_) Transform::physicsQuietMark = knownBelowMark_;
}

// A written transform of a dynamic body with nothing else at or below it that was written too
// (TakeMoved makes sure) moves nothing when its local pose has the bits it had when all at and
// below it last stood where the scene has it: every pose there is made from the same local poses
// as then. Held again whenever that holds (a sync's look at it, the write-back's), given up when
// bodies come or go or parents change (aboveEpoch_) and when the body leaves the world.
bool PhysicsWorld::WrittenInPlace(const Transform* t) {
    if (knownBelowStates_ != statesEpoch_ || t->physicsBelowMark != knownBelowMark_ || t->physicsBelowSlot == 0) return false;
    const std::vector<ObjectStates*>& below = knownBelow_[t->physicsBelowSlot].states;
    const BodyState* b = below.front()->body;
    // A body to be rebuilt (made kinematic, say) is looked at as always.
    return b && b->transform == t && b->heldAbove == aboveEpoch_ && !b->dirty && SameBits(t->localPosition(), b->heldPosition) &&
           SameBits(t->localRotation(), b->heldRotation) && SameBits(t->localScale(), b->heldScale);
}

void PhysicsWorld::Hold(BodyState& b) {
    if (b.kinematic || !b.inWorld) return;
    b.heldPosition = b.transform->localPosition();
    b.heldRotation = b.transform->localRotation();
    b.heldScale = b.transform->localScale();
    b.heldAbove = aboveEpoch_;
}

void PhysicsWorld::MarkMoved(const Transform* root) {
    const std::vector<ObjectStates*>& below = KnownBelow(root);
    const std::size_t n = below.size();
    // What it lists is brought in line with the scene by this sync: the only body on it is held.
    std::size_t bodies = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The entries ahead, and the next one's collider list.
        if (i + 2 < n) __builtin_prefetch(below[i + 2]);
        if (i + 1 < n && !below[i + 1]->colliders.empty()) __builtin_prefetch(below[i + 1]->colliders.data());
        ObjectStates* os = below[i];
        if (os->body) ++bodies;
        if (os->movedMark == syncMark_) continue;
        os->movedMark = syncMark_;
        if (os->body && os->body->movedMark != syncMark_) {
            os->body->movedMark = syncMark_;
            movedBodies_.push_back(os->body);
        }
        for (ColliderState* cs : os->colliders) movedColliders_.push_back(cs);
    }
    if (bodies == 1 && below.front()->body && below.front()->body->transform == root) Hold(*below.front()->body);
}

// What MarkMoved lists below a body just written back, where no body is above it and none below:
// its entries are in no other carrier's list then, and its own solids on its own object need no
// look (nothing but the body's pose was written since the sync, and they stand with it), so the
// list is kept flat, in MarkMoved's order. Anything else goes through MarkMoved.
void PhysicsWorld::MarkRidersMoved(BodyState& b) {
    BodyAbove(b);
    const std::vector<ObjectStates*>& below = KnownBelow(b.transform);
    BelowList& list = knownBelow_[b.transform->physicsBelowSlot];
    if (b.bodyAbove || below.empty() || below.front() != b.home) {
        MarkMoved(b.transform);
        return;
    }
    if (list.ridersMade != collidersVersion_ + 1) {
        list.ridersMade = collidersVersion_ + 1;
        list.riders.clear();
        list.plain = true;
        for (ObjectStates* os : below) {
            if (os != b.home && os->body) list.plain = false;
            for (ColliderState* cs : os->colliders)
                if (os != b.home || cs->trigger || cs->body != &b) list.riders.push_back(cs);
        }
    }
    if (!list.plain) {
        MarkMoved(b.transform);
        return;
    }
    Hold(b);
    movedColliders_.insert(movedColliders_.end(), list.riders.begin(), list.riders.end());
}

// The same transforms are written step after step (the player, the camera, the bones), and most
// of what hangs below them is no physics at all: one walk serves until a change of parent moves
// states (see KnownBelowHolds); an object that becomes known has its own and its parents' lists
// made again (StatesOf). Transforms made since hold no states yet, and destroyed ones leave their
// entries emptied, not freed (only a sweep frees them, and it starts the lists again), so neither
// makes a list wrong. Each transform's list is made once from its children's, so a rebuild reads each
// transform below the written ones once, not once per written ancestor.
const std::vector<ObjectStates*>& PhysicsWorld::KnownBelow(const Transform* root) {
    static std::atomic<std::uint64_t> marks{0};
    // Lists made again for parents of new entries leave their old slots unused: now and then
    // they are all made anew.
    if (knownBelowMark_ == 0 || knownBelowStates_ != statesEpoch_ || knownBelowUsed_ > 65536) {
        if (knownBelow_.empty()) knownBelow_.emplace_back();
        knownBelow_[0].states.clear();  // slot 0: nothing below
        knownBelowUsed_ = 1;
        knownBelowMark_ = ++marks;
        Transform::physicsQuietMark = ~std::uint64_t{0};
        knownBelowStates_ = statesEpoch_;
    }
    if (root->physicsBelowMark != knownBelowMark_) GatherBelow(root);
    return knownBelow_[root->physicsBelowSlot].states;
}

// A change of parent (which writes the transform) makes lists wrong only where it carries states:
// a written transform whose list has states and whose parent is not the one it had when the list
// was made, or a written transform without a list yet that has states below it. The lists of the
// parents it left and of those it joined are made again; false when the one it left is gone (its
// parents are unknown then) and all lists have to be.
bool PhysicsWorld::KnownBelowHolds(const std::vector<Transform*>& written) {
    if (knownBelowMark_ == 0 || knownBelowStates_ != statesEpoch_) return true;  // made anew anyway
    auto forget = [](const Transform* from) {
        for (const Transform* t = from; t; t = t->parent()) t->physicsBelowMark = 0;
    };
    for (const Transform* t : written) {
        if (t->physicsBelowMark != knownBelowMark_) {
            GatherBelow(t);
            if (t->physicsBelowSlot != 0) forget(t->parent());
            continue;
        }
        if (t->physicsBelowSlot == 0) continue;
        BelowList& list = knownBelow_[t->physicsBelowSlot];
        Transform* left = list.parent.get();
        if (!left && list.parent.key()) return false;  // destroyed since
        if (left == t->parent()) continue;
        forget(left);
        forget(t->parent());
        list.parent = t->parent();
    }
    return true;
}

// Gives root and every transform below it without a current list its list: its own states, then
// its children's lists from the last child to the first (the order of a depth-first walk that
// pops its children from a stack). A subtree without states shares the empty list.
void PhysicsWorld::GatherBelow(const Transform* root) {
    const std::uint64_t mark = knownBelowMark_;
    gather_.clear();
    gather_.push_back({root, 0});
    while (!gather_.empty()) {
        GatherFrame& f = gather_.back();
        const Transform* u = f.transform;
        const auto& children = u->children();
        if (f.done < children.size()) {
            const Transform* c = children[children.size() - 1 - f.done++];
            if (c->physicsBelowMark != mark) gather_.push_back({c, 0});  // f is not used past this
            continue;
        }
        gather_.pop_back();
        ObjectStates* own = nullptr;
        if (u->gameObject()->physicsKnown)
            if (auto it = objectStates.find(u->gameObject()); it != objectStates.end() && !it->second.empty())
                own = &it->second;
        bool filled = own != nullptr;
        for (const Transform* c : children) filled = filled || c->physicsBelowSlot != 0;
        std::uint32_t slot = 0;
        if (filled) {
            if (knownBelowUsed_ == knownBelow_.size()) knownBelow_.emplace_back();
            slot = static_cast<std::uint32_t>(knownBelowUsed_++);
            BelowList& list = knownBelow_[slot];
            list.parent = u->parent();
            list.states.clear();
            list.ridersMade = 0;
            if (own) list.states.push_back(own);
            for (std::size_t i = children.size(); i-- > 0;) {
                const std::vector<ObjectStates*>& below = knownBelow_[children[i]->physicsBelowSlot].states;
                list.states.insert(list.states.end(), below.begin(), below.end());
            }
        }
        u->physicsBelowMark = mark;
        u->physicsBelowSlot = slot;
    }
}

void PhysicsWorld::SyncBodies(bool step, float dt) {
    for (BodyState* b : movedBodies_) {
        if (!b->inWorld) continue;
        b->scenePose = WorldPose(b->transform);
        if (b->kinematic) {
            if (!b->movedSinceStep) {
                b->movedSinceStep = true;
                kinematicsToStep_.push_back(b);
            }
            continue;
        }
        if (!SamePlace(b->scenePose, b->synced)) {
            // Game code moved the transform: teleport, keeping the velocity.
            b->body->setCenterOfMassTransform(ToBt(b->scenePose.position, b->scenePose.rotation) * b->comFrame);
            b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
            b->body->activate(true);
            world->updateSingleAabb(b->body.get());
        }
        b->synced = b->scenePose;
    }
    if (!step) {
        // Queries see kinematic bodies where they are going.
        for (BodyState* b : movedBodies_) SyncBody(*b, false, 0);
        for (BodyState* b : moveRequests) SyncBody(*b, false, 0);
        return;
    }
    // Kinematic bodies moved since the last step, or with a move waiting; the others stay where
    // Bullet has them, at rest (PreStep clears their speed).
    for (BodyState* b : kinematicsToStep_) {
        b->movedSinceStep = false;
        SyncBody(*b, true, dt);
    }
    kinematicsToStep_.clear();
    for (BodyState* b : moveRequests)
        if (b->steppedAt != stepCount_) SyncBody(*b, true, dt);
}

// A kinematic body to its transform (or its move target).
void PhysicsWorld::SyncBody(BodyState& b, bool step, float dt) {
    if (!b.inWorld || !b.kinematic) return;
    Rigidbody& rb = *b.rb;
    Pose target = b.scenePose;
    if (rb.hasMovePosition_) target.position = rb.movePosition_;
    if (rb.hasMoveRotation_) target.rotation = rb.moveRotation_;
    btTransform w = ToBt(target.position, target.rotation) * b.comFrame;
    if (step) {
        b.steppedAt = stepCount_;
        bool jump = !b.hasStepPose || Vec3::Distance(target.position, b.stepPose.position) > KinematicTeleportDistance;
        btTransform before = b.body->getInterpolationWorldTransform();
        b.body->setWorldTransform(w);
        if (jump) b.body->setInterpolationWorldTransform(w);
        b.preVelocity = jump || dt <= 0 ? Vec3::zero : ToGlm((w.getOrigin() - before.getOrigin()) / dt);
        b.stepPose = target;
        b.hasStepPose = true;
        world->updateSingleAabb(b.body.get());
    } else if (!SamePlace(target, b.synced)) {
        b.body->setWorldTransform(w);
        world->updateSingleAabb(b.body.get());
        if (!b.movedSinceStep) {
            b.movedSinceStep = true;
            kinematicsToStep_.push_back(&b);
        }
    }
    b.synced = target;
}

// Each moved collider's state, component, object and transform sit apart on the heap and most of
// the pass waits on them: they are asked for a few colliders ahead, one link of the chain per
// stage, each stage reading only what the one before brought in.
void PhysicsWorld::SyncColliderPoses(const std::vector<ColliderState*>& list) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n) {
            // Up to the pose last pushed, which every moved collider compares with.
            const char* cs = reinterpret_cast<const char*>(list[i + 8]);
            const char* last = reinterpret_cast<const char*>(&list[i + 8]->below + 1) - 1;
            for (const char* line = cs; line <= last; line += 64) __builtin_prefetch(line);
        }
        // A collider with its own collision object (a static, a trigger) writes its pose there
        // and refits its broadphase box from its shape.
        if (i + 6 < n)
            if (const btCollisionObject* o = list[i + 6]->object.get()) {
                const char* at = reinterpret_cast<const char*>(o);
                for (int line = 0; line < 5; ++line) __builtin_prefetch(at + 64 * line);
                __builtin_prefetch(o->getCollisionShape());
            }
        if (i + 3 < n)
            if (const btCollisionObject* o = list[i + 3]->object.get())
                if (const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())) {
                    __builtin_prefetch(proxy);
                    __builtin_prefetch(reinterpret_cast<const char*>(proxy) + 48);
                }
        // A collider whose part below its body is kept reads neither its object nor its transform.
        auto walked = [&](std::size_t k) { return !ridersPass_ || !list[k]->belowAt; };
        if (i + 4 < n && walked(i + 4)) PrefetchWhole(list[i + 4]->owner);
        if (i + 2 < n && walked(i + 2)) {
            const Transform* t = list[i + 2]->owner->transform();
            __builtin_prefetch(t);
            __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
        }
        if (i + 1 < n) {
            if (walked(i + 1))
                if (const Transform* up = list[i + 1]->owner->transform()->parent()) __builtin_prefetch(up);
            if (const btCollisionObject* o = list[i + 1]->object.get())
                if (const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle()); proxy && proxy->leaf)
                    __builtin_prefetch(proxy->leaf);
        }
        SyncColliderPose(*list[i]);
    }
}

void PhysicsWorld::SyncColliderPose(ColliderState& cs) {
    if (!cs.attached) return;  // the structure pass places it
    // The write-back's sync: what lies below the body was walked before and stands as it was.
    const bool kept = ridersPass_ && cs.belowAt && cs.body && cs.belowAt == cs.body->transform;
    if (!kept) cs.belowAt = nullptr;  // made again below by a walk that reaches the body
    const Transform* t = kept ? nullptr : cs.owner->transform();  // the collider's, without reading the component
    // A new parent may have brought it under another body, or out from under its own.
    if (!kept && hierarchyChanged_ && FindBodyFor(t) != cs.body) {
        QueueStructure(cs);
        return;
    }
    if (!cs.shape) return;
    // The world pose of a collider on its body, not on the body's object.
    auto belowBody = [&] {
        if (kept) {
            // The links up from the body's transform are read once for everything riding on it.
            if (cs.belowAt != chainFrom_ || Transform::changeCount() != chainChanges_) {
                chain_.clear();
                for (const Transform* q = cs.belowAt; q; q = q->parent()) {
                    const Quaternion r = q->localRotation();
                    const Vector3 s = q->localScale(), at = q->localPosition();
                    chain_.push_back({r, s, at, IsIdentityLink(r, s, at)});
                }
                chainFrom_ = cs.belowAt;
                chainChanges_ = Transform::changeCount();
            }
            Pose p = cs.below;
            for (const ChainLink& l : chain_) ComposeBy(l.rotation, l.scale, l.position, l.identity, p);
            return p;
        }
        bool reached = false;
        const Pose below = PoseBelow(t, cs.body->transform, reached);
        if (!reached) return below;
        cs.below = below;
        cs.belowAt = cs.body->transform;
        return WorldPoseFrom(below, cs.belowAt);
    };
    if (cs.body && !cs.trigger) {
        BodyState& b = *cs.body;
        if (cs.childIndex < 0) return;
        const Pose& bodyPose = b.scenePose;
        if (!kept && t == b.transform) {
            if (bodyPose.scale != cs.builtScale) {
                cs.shapeDirty = true;
                QueueStructure(cs);
            }
            return;
        }
        Pose wp = belowBody();
        if (wp.scale != cs.builtScale) {
            cs.shapeDirty = true;
            QueueStructure(cs);
            return;
        }
        Pose rel = Relative(bodyPose, wp);
        if (SamePlace(rel, cs.synced)) return;
        if (b.direct) {
            b.dirty = true;  // no longer centred: back to a compound
            structureDirty = true;
            return;
        }
        b.compound->updateChildTransform(cs.childIndex, b.comFrame.inverse() * ToBt(rel.position, rel.rotation) * cs.offset,
                                         true);
        cs.synced = rel;
        if (b.inWorld) {
            b.body->activate(true);
            world->updateSingleAabb(b.body.get());
        }
        return;
    }
    // A trigger on its body's own object stands where the body's transform was just read.
    const BodyState* carrier = cs.body;
    Pose wp;
    if (kept) wp = belowBody();
    else if (!carrier) wp = WorldPose(t);
    else if (t != carrier->transform) wp = belowBody();
    else wp = carrier->inWorld && carrier->movedMark == syncMark_ ? carrier->scenePose : WorldPose(t);
    if (wp.scale != cs.builtScale) RebuildShape(cs, cs.body != nullptr || cs.trigger);
    if (!cs.objectInWorld) return;
    if (!cs.hasSynced || !SamePlace(wp, cs.synced)) {
        if (!cs.body && !cs.trigger) {
            WakeAround(*cs.object);
            ++groundEpoch_;
        }
        cs.object->setWorldTransform(TimesOffset(ToBt(wp.position, wp.rotation), cs.offset));
        if (cs.body && cs.trigger) RefitRider(*cs.object);
        else world->updateSingleAabb(cs.object.get());
        cs.synced = wp;
        cs.hasSynced = true;
    }
}

// A trigger riding on a body moves with it every step. Its broadphase box is kept a little larger
// than the trigger, so the tree is refitted (and searched for new pairs) only when the trigger
// leaves that box. Its overlaps are decided by its shape, so the larger box changes no event.
void PhysicsWorld::RefitRider(btCollisionObject& o) {
    constexpr float Slack = 0.3f;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
    if (!proxy) return;
    if (proxy->leaf && proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) return;
    const btVector3 slack(Slack, Slack, Slack);
    broadphase->setAabb(proxy, lo - slack, hi + slack, dispatcher.get());
}

void PhysicsWorld::PrepareQuery() {
    if (structureDirty || Transform::changeCount() != syncedChanges_ || !moveRequests.empty()) Sync(false, 0);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::FixedStep() {
    float dt = Time::fixedDeltaTime();
    if (dt <= 0) return;
    ++stepCount_;
    Sync(true, dt);
    PreStep(dt);
    world->stepSimulation(dt, 0, dt);
    RebalanceStillTree();
    PostStep(dt);
    CollectContacts();
    Dispatch();
}

// What has not moved for a few steps (the city, once it loaded) sits in the broadphase's second
// tree, which it joins leaf by leaf and which is only lightly rebalanced after that; every ray
// and overlap query walks it. Rebuilt whole when it has grown by a quarter since the last time.
void PhysicsWorld::RebalanceStillTree() {
    btDbvt& still = broadphase->m_sets[1];
    if (still.m_leaves < stillLeavesBalanced_ / 2) stillLeavesBalanced_ = still.m_leaves;  // emptied meanwhile
    if (still.m_leaves < 256 || still.m_leaves < stillLeavesBalanced_ + stillLeavesBalanced_ / 4) return;
    still.optimizeTopDown();
    stillLeavesBalanced_ = still.m_leaves;
}

void PhysicsWorld::PreStep(float dt) {
    // Forces first: they are few, and listed, so the loop below passes sleeping bodies by without
    // reading their components.
    for (BodyState* b : pendingForces_) {
        Rigidbody& rb = *b->rb;
        Rigidbody::Pending pending = rb.pending_;
        rb.pending_ = {};
        if (!b->inWorld || b->kinematic || !pending.any) continue;
        btRigidBody& body = *b->body;
        b->preVelocity = ToGlm(body.getLinearVelocity());
        b->steppedAt = stepCount_;
        float m = rb.mass_;
        Vector3 dv = (pending.force / m + pending.acceleration) * dt + pending.impulse / m + pending.velocityChange;
        body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * body.getLinearFactor());
        btVector3 throughInertia = body.getInvInertiaTensorWorld() * ToBt(pending.torque * dt + pending.angularImpulse);
        btVector3 direct = ToBt(pending.angularAcceleration * dt + pending.angularVelocityChange);
        body.setAngularVelocity(body.getAngularVelocity() + (throughInertia + direct) * body.getAngularFactor());
        body.activate(true);
    }
    pendingForces_.clear();
    btVector3 g = ToBt(gravity);
    for (BodyState* b : bodies) {
        if (!b->inWorld) continue;
        if (b->kinematic) {
            if (b->steppedAt != stepCount_) b->preVelocity = Vec3::zero;
            continue;
        }
        btRigidBody& body = *b->body;
        if (!body.isActive()) {
            b->preVelocity = Vec3::zero;  // asleep bodies stand still
            continue;
        }
        if (b->steppedAt != stepCount_) b->preVelocity = ToGlm(body.getLinearVelocity());
        // Gravity, its switch and drag wake a body when they change, so asleep ones can wait.
        body.setGravity(b->useGravity ? g : btVector3(0, 0, 0));
        if (b->drag != b->dampedDrag || b->angularDrag != b->dampedAngularDrag || dt != b->dampedDt) {
            body.setDamping(DampingFor(b->drag, dt), DampingFor(b->angularDrag, dt));
            b->dampedDrag = b->drag;
            b->dampedAngularDrag = b->angularDrag;
            b->dampedDt = dt;
        }
        ClampAngular(body, b->maxAngularVelocity);
    }
    StepSpringJoints(dt);
    StepWheels(dt);
}

void PhysicsWorld::PostStep(float dt) {
    WriteBack();
    RefreshWheelPoses();
    CheckBrokenJoints(dt);
}

void PhysicsWorld::BodyAbove(BodyState& b) {
    if (b.aboveEpoch == aboveEpoch_) return;
    b.aboveEpoch = aboveEpoch_;
    b.depth = 0;
    b.bodyAbove = false;
    for (const Transform* t = b.transform->parent(); t; t = t->parent()) {
        ++b.depth;
        if (!b.bodyAbove && t->gameObject()->physicsKnown) {
            auto it = objectStates.find(t->gameObject());
            b.bodyAbove = it != objectStates.end() && it->second.body;
        }
    }
}

// By depth, then registration order: the bodies come mostly in registration order already, at a
// few depths, so they are dealt into one run per depth as they come (keeping their order), and
// only a run that is not in registration order is sorted.
void PhysicsWorld::SortForWriting(std::vector<BodyState*>& order) {
    auto& runs = depthRuns_;
    runs.clear();
    for (const BodyState* b : order) {
        const auto d = static_cast<std::size_t>(b->depth);
        if (d >= runs.size()) runs.resize(d + 1, 0);
        ++runs[d];
    }
    std::size_t at = 0;
    for (std::size_t& r : runs) {
        const std::size_t n = r;
        r = at;
        at += n;
    }
    dealt_.resize(order.size());
    for (BodyState* b : order) dealt_[runs[static_cast<std::size_t>(b->depth)]++] = b;
    const auto bySeq = [](const BodyState* x, const BodyState* y) { return x->seq < y->seq; };
    std::size_t begin = 0;
    for (const std::size_t end : runs) {
        if (!std::is_sorted(dealt_.begin() + static_cast<std::ptrdiff_t>(begin), dealt_.begin() + static_cast<std::ptrdiff_t>(end), bySeq))
            std::sort(dealt_.begin() + static_cast<std::ptrdiff_t>(begin), dealt_.begin() + static_cast<std::ptrdiff_t>(end), bySeq);
        begin = end;
    }
    order.swap(dealt_);
}

void PhysicsWorld::WriteBack() {
    std::vector<BodyState*>& order = writeOrder_;
    order.clear();
    woken_.clear();
    // Nothing but this pass writes transforms between the step's sync and here.
    bool clean = Transform::changeCount() == syncedChanges_;
    bool unsorted = false;
    auto add = [&](BodyState* b) {
        BodyAbove(*b);
        if (!order.empty()) {
            const BodyState* last = order.back();
            if (b->depth != last->depth ? b->depth < last->depth : b->seq < last->seq) unsorted = true;
        }
        order.push_back(b);
    };
    for (BodyState* b : bodies) {
        if (!b->inWorld || b->kinematic) continue;
        btRigidBody& body = *b->body;
        bool awake = body.isActive();
        if (awake && !b->wasActive) woken_.push_back(b);
        b->wasActive = awake;
        if (awake) {
            ClampAngular(body, b->maxAngularVelocity);
            add(b);
            continue;
        }
        // A sleeping body keeps its pose unless a moving body above it carried its transform.
        if (b->aboveEpoch == aboveEpoch_ && !b->bodyAbove) continue;
        BodyAbove(*b);
        if (b->bodyAbove) add(b);
    }
    // Kinematic bodies write their move targets.
    for (BodyState* b : moveRequests) {
        b->moveListed = false;
        if (b->inWorld && b->kinematic && (b->rb->hasMovePosition_ || b->rb->hasMoveRotation_)) add(b);
    }
    moveRequests.clear();
    // Parents first: writing a parent moves its children's transforms; equal depths in
    // registration order.
    if (unsorted) SortForWriting(order);
    // One pass, each body's objects touched once. A body's pose is read back (as the scene now
    // holds it) right after its write: bodies written later are never above it, so it stays.
    // When nothing else was written since the step's sync, these writes are synced already and
    // are not listed for the next one.
    carriers_.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // As in SyncColliderPoses: what the next bodies' writes read is asked for ahead.
        if (i + 4 < order.size()) {
            // Its first lines, and the poses it writes.
            const BodyState* ahead = order[i + 4];
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            __builtin_prefetch(&ahead->synced, 1);
            __builtin_prefetch(reinterpret_cast<const char*>(&ahead->scenePose + 1) - 1, 1);
        }
        if (i + 3 < order.size() && !order[i + 3]->comIdentity) __builtin_prefetch(&order[i + 3]->comInverse);
        if (i + 2 < order.size()) {
            const BodyState* next = order[i + 2];
            __builtin_prefetch(next->transform);
            __builtin_prefetch(reinterpret_cast<const char*>(next->transform) + 64);
            __builtin_prefetch(next->body.get());
        }
        if (i + 1 < order.size())
            if (const Transform* up = order[i + 1]->transform->parent()) __builtin_prefetch(up);
        BodyState* b = order[i];
        Transform* t = b->transform;
        Vector3 position;
        Quaternion rotation;
        if (b->dynamic()) {
            const btTransform& body = b->body->getWorldTransform();
            const btTransform w = b->comIdentity ? body : body * b->comInverse;
            position = ToGlm(w.getOrigin());
            rotation = Quat::Normalize(ToGlm(w.getRotation()));
        } else {
            Rigidbody& rb = *b->rb;
            Pose p = WorldPose(t);
            position = rb.hasMovePosition_ ? rb.movePosition_ : p.position;
            rotation = rb.hasMoveRotation_ ? rb.moveRotation_ : p.rotation;
            rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        }
        if (!clean) {
            t->SetPositionAndRotation(position, rotation);
        } else {
            // The setter keeps the local pose when its bits would not change.
            const Vector3 wasAt = t->localPosition();
            const Quaternion wasTurned = t->localRotation();
            t->SetPositionAndRotationUnlisted(position, rotation);
            // Written where it stood, and nothing above it was written since the sync that read
            // its pose: that pose and everything riding on it or hanging below it stand.
            if (b->dynamic() && !b->bodyAbove && SameBits(t->localPosition(), wasAt) && SameBits(t->localRotation(), wasTurned))
                continue;
        }
        b->scenePose = b->synced = WorldPose(t);
        if (clean && (!t->children().empty() || !b->triggers.empty())) carriers_.push_back(b);
        else if (clean && b->dynamic()) Hold(*b);  // its solids on its object stand with it
    }
    if (clean) {
        // Only what rides on the bodies or hangs below them needs a look (their next sync would
        // otherwise walk every body that moved).
        Transform::TakeChanged(changed_);
        changed_.clear();
        syncedChanges_ = Transform::changeCount();
        ++syncMark_;
        for (std::size_t i = 0; i < carriers_.size(); ++i) {
            // The lists of the carriers ahead (a slot of an older set of lists only misleads the hint).
            if (i + 8 < carriers_.size()) __builtin_prefetch(&carriers_[i + 8]->transform->physicsBelowMark);
            if (i + 4 < carriers_.size())
                if (std::size_t slot = carriers_[i + 4]->transform->physicsBelowSlot; slot < knownBelow_.size())
                    __builtin_prefetch(&knownBelow_[slot]);
            if (i + 2 < carriers_.size())
                if (std::size_t slot = carriers_[i + 2]->transform->physicsBelowSlot; slot < knownBelow_.size())
                    if (!knownBelow_[slot].states.empty()) __builtin_prefetch(knownBelow_[slot].states.data());
            if (i + 1 < carriers_.size())
                if (std::size_t slot = carriers_[i + 1]->transform->physicsBelowSlot; slot < knownBelow_.size())
                    if (!knownBelow_[slot].states.empty()) __builtin_prefetch(knownBelow_[slot].states.front());
            BodyState* b = carriers_[i];
            b->movedMark = syncMark_;
            MarkRidersMoved(*b);
        }
        hierarchyChanged_ = false;
        SyncBodies(false, 0);
        ridersPass_ = true;
        chainFrom_ = nullptr;
        SyncColliderPoses(movedColliders_);
        ridersPass_ = false;
        chainFrom_ = nullptr;
        movedColliders_.clear();
        movedBodies_.clear();
    }
    order.clear();
}

}  // namespace engine::physics_internal
