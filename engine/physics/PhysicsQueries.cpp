// Rays, sweeps and overlaps over the Bullet world, and the static Physics API.

#include <algorithm>
#include <cmath>
#include <set>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/base/Log.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

namespace physics_internal {

bool QueryFilter::Accepts(const ColliderState* cs) const {
    if (!cs || !cs->collider) return false;
    if (cs->trigger && !hitTriggers) return false;
    if (excludeBody && cs->body == excludeBody) return false;
    int layer = cs->layer();
    if (collideWithLayer >= 0) return LayersCollide(collideWithLayer, layer);
    return ((mask >> layer) & 1u) != 0;
}

namespace {

bool ProxyWanted(const QueryFilter& f, btBroadphaseProxy* proxy) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* ref = o ? static_cast<ObjectRef*>(o->getUserPointer()) : nullptr;
    if (!ref) return false;
    if (ref->collider) return f.Accepts(ref->collider);
    return !ref->body->children.empty();  // children are filtered one by one
}

// Nearest first; equal distances in registration order.
void SortAndDedupe(std::vector<QueryHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->seq < b.collider->seq;
    });
    std::set<const ColliderState*> seen;
    std::erase_if(hits, [&](const QueryHit& h) { return !seen.insert(h.collider).second; });
}

// ---- exact casts against boxes, spheres and capsules; Bullet's convex casts drift on large
// shapes (a wheel ray can miss a 3 km ground box). A cast that starts inside a shape misses it.

bool RaySphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float maxT, float& t,
               btVector3& n) {
    btVector3 oc = o - c;
    float cc = oc.dot(oc) - r * r;
    if (cc < 0) return false;
    float b = oc.dot(d);
    float disc = b * b - cc;
    if (disc < 0) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = (o + d * hit - c) / r;
    return true;
}

bool RayCapsule(const btVector3& a, const btVector3& b, float r, const btVector3& o, const btVector3& d, float maxT,
                float& t, btVector3& n) {
    btVector3 ab = b - a;
    float len = ab.length();
    if (len < 1e-6f) return RaySphere(a, r, o, d, maxT, t, n);
    btVector3 u = ab / len;
    btVector3 m = o - a;
    float s0 = std::clamp(m.dot(u), 0.0f, len);
    if ((o - (a + u * s0)).length2() < r * r) return false;  // starts inside
    bool found = false;
    btVector3 dd = d - u * d.dot(u), mm = m - u * m.dot(u);
    float A = dd.dot(dd);
    if (A > 1e-12f) {
        float B = 2 * mm.dot(dd), C = mm.dot(mm) - r * r;
        float disc = B * B - 4 * A * C;
        if (disc >= 0) {
            float hit = (-B - std::sqrt(disc)) / (2 * A);
            float s = (m + d * hit).dot(u);
            if (hit >= 0 && hit <= maxT && s >= 0 && s <= len) {
                t = hit;
                n = (o + d * hit - (a + u * s)) / r;
                maxT = hit;
                found = true;
            }
        }
    }
    float tc;
    btVector3 nc;
    for (const btVector3* cap : {&a, &b})
        if (RaySphere(*cap, r, o, d, maxT, tc, nc)) {
            t = tc;
            n = nc;
            maxT = tc;
            found = true;
        }
    return found;
}

bool RayBox(const btTransform& tr, const btVector3& half, const btVector3& o, const btVector3& d, float maxT, float& t,
            btVector3& n) {
    btVector3 lo = tr.invXform(o);
    btVector3 ld = tr.getBasis().transpose() * d;
    float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -half[i] || lo[i] > half[i]) return false;
            continue;
        }
        float inv = 1.0f / ld[i];
        float t1 = (-half[i] - lo[i]) * inv, t2 = (half[i] - lo[i]) * inv;
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxT) return false;  // inside, behind or too far
    t = tmin;
    n = tr.getBasis().getColumn(axis) * sign;
    return true;
}

// A sphere swept against a box: the ray against the box grown by the radius (three face-grown
// boxes and twelve edge capsules).
bool SphereBox(const btTransform& tr, const btVector3& half, float r, const btVector3& o, const btVector3& d,
               float maxT, float& t, btVector3& n) {
    bool found = false;
    float tc;
    btVector3 nc;
    for (int i = 0; i < 3; ++i) {
        btVector3 grown = half;
        grown[i] += r;
        if (RayBox(tr, grown, o, d, maxT, tc, nc)) {
            t = tc;
            n = nc;
            maxT = tc;
            found = true;
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 4; ++k) {
            btVector3 c0, c1;
            int j = (axis + 1) % 3, l = (axis + 2) % 3;
            c0[axis] = -half[axis];
            c1[axis] = half[axis];
            c0[j] = c1[j] = (k & 1) ? half[j] : -half[j];
            c0[l] = c1[l] = (k & 2) ? half[l] : -half[l];
            if (RayCapsule(tr * c0, tr * c1, r, o, d, maxT, tc, nc)) {
                t = tc;
                n = nc;
                maxT = tc;
                found = true;
            }
        }
    return found;
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<ColliderState*> found;
    OverlapCollector(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyWanted(filter, proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        bool zeroIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = zeroIsProbe ? w1 : w0;
        ColliderState* cs = PhysicsWorld::Resolve(other->getCollisionObject(), zeroIsProbe ? i1 : i0);
        if (filter.Accepts(cs)) found.push_back(cs);
        return 0;
    }
};

void CapsuleEnds(const btCapsuleShape& cap, const btTransform& tr, btVector3& a, btVector3& b) {
    btVector3 axis(0, 0, 0);
    axis[cap.getUpAxis()] = cap.getHalfHeight();
    a = tr * -axis;
    b = tr * axis;
}

}  // namespace

// What is being cast: a ray, a sphere, or any convex shape (Bullet's cast).
struct PhysicsWorld::Cast {
    btVector3 origin, dir;
    float length = 0;
    float radius = 0;                       // sphere sweeps
    const btConvexShape* shape = nullptr;   // other sweeps
    btQuaternion orientation = btQuaternion::getIdentity();
    bool IsRay() const { return !shape && radius <= 0; }
    bool IsSphere() const { return !shape && radius > 0; }
};

bool PhysicsWorld::CastAgainst(const Cast& c, ColliderState& cs, const btCollisionObject* owner, const btTransform& tr,
                               float maxT, QueryHit& out) const {
    const btCollisionShape* shape = cs.shape.get();
    if (!shape) return false;
    float t = 0;
    btVector3 n(0, 1, 0), point(0, 0, 0);
    bool hit = false, pointKnown = false;
    int type = shape->getShapeType();
    if (!c.shape && type == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        hit = c.IsRay() ? RayBox(tr, half, c.origin, c.dir, maxT, t, n)
                        : SphereBox(tr, half, c.radius, c.origin, c.dir, maxT, t, n);
    } else if (!c.shape && type == SPHERE_SHAPE_PROXYTYPE) {
        float r = static_cast<const btSphereShape*>(shape)->getRadius() + c.radius;
        hit = RaySphere(tr.getOrigin(), r, c.origin, c.dir, maxT, t, n);
    } else if (!c.shape && type == CAPSULE_SHAPE_PROXYTYPE) {
        auto* cap = static_cast<const btCapsuleShape*>(shape);
        btVector3 a, b;
        CapsuleEnds(*cap, tr, a, b);
        hit = RayCapsule(a, b, cap->getRadius() + c.radius, c.origin, c.dir, maxT, t, n);
    } else if (c.IsRay()) {
        struct One : btCollisionWorld::RayResultCallback {
            float best = 2;
            btVector3 normal;
            One() {
                m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                          btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                if (r.m_hitFraction >= best) return m_closestHitFraction;
                best = r.m_hitFraction;
                normal = normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                m_closestHitFraction = r.m_hitFraction;
                return r.m_hitFraction;
            }
        } one;
        btTransform from(btQuaternion::getIdentity(), c.origin);
        btTransform to(btQuaternion::getIdentity(), c.origin + c.dir * maxT);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(owner), shape, tr, one);
        if (one.best <= 1) {
            hit = true;
            t = one.best * maxT;
            n = one.normal;
        }
    } else {
        btSphereShape sphere(c.radius);
        const btConvexShape* moving = c.shape ? c.shape : &sphere;
        struct One : btCollisionWorld::ConvexResultCallback {
            float best = 2;
            btVector3 normal, point;
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
                if (r.m_hitFraction >= best) return m_closestHitFraction;
                best = r.m_hitFraction;
                normal = normalInWorldSpace
                             ? r.m_hitNormalLocal
                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                point = r.m_hitPointLocal;
                m_closestHitFraction = r.m_hitFraction;
                return r.m_hitFraction;
            }
        } one;
        btTransform from(c.orientation, c.origin), to(c.orientation, c.origin + c.dir * maxT);
        btCollisionWorld::objectQuerySingle(moving, from, to, const_cast<btCollisionObject*>(owner), shape, tr, one, 0);
        if (one.best <= 1) {
            hit = pointKnown = true;
            t = one.best * maxT;
            n = one.normal;
            point = one.point;
        }
    }
    if (!hit) return false;
    if (n.length2() > 0) n.normalize();
    out.collider = &cs;
    out.distance = t;
    out.normal = ToGlm(n);
    // Rays hit at the ray point; spheres touch one radius behind their centre.
    out.point = pointKnown ? ToGlm(point) : ToGlm(c.origin + c.dir * t - n * c.radius);
    return true;
}

std::vector<QueryHit> PhysicsWorld::CastHits(const Cast& c, const QueryFilter& f, bool all,
                                             const std::set<const ColliderState*>* skip) {
    struct Broad : btBroadphaseRayCallback {
        const PhysicsWorld& w;
        const Cast& cast;
        const QueryFilter& filter;
        bool all;
        const std::set<const ColliderState*>* skip;
        std::vector<QueryHit> hits;
        Broad(const PhysicsWorld& pw, const Cast& c, const QueryFilter& f, bool every,
              const std::set<const ColliderState*>* s)
            : w(pw), cast(c), filter(f), all(every), skip(s) {
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = c.dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / c.dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = c.length;
        }
        void Visit(ColliderState* cs, const btCollisionObject* owner, const btTransform& tr) {
            if (!filter.Accepts(cs) || (skip && skip->count(cs))) return;
            float maxT = all || hits.empty() ? cast.length : hits[0].distance;
            QueryHit h;
            if (!w.CastAgainst(cast, *cs, owner, tr, maxT, h)) return;
            if (all) hits.push_back(h);
            else if (hits.empty() || h.distance < hits[0].distance ||
                     (h.distance == hits[0].distance && cs->seq < hits[0].collider->seq))
                hits.assign(1, h);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* ref = o ? static_cast<ObjectRef*>(o->getUserPointer()) : nullptr;
            if (!ref) return true;
            if (ref->collider) {
                Visit(ref->collider, o, o->getWorldTransform());
                return true;
            }
            for (ColliderState* cs : ref->body->children)
                if (cs) Visit(cs, o, o->getWorldTransform() * ref->body->ChildTransform(cs->childIndex));
            return true;
        }
    } broad(*this, c, f, all, skip);
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (c.shape) {
        btTransform rot(c.orientation);
        c.shape->getAabb(rot, lo, hi);
    } else if (c.radius > 0) {
        lo = btVector3(-c.radius, -c.radius, -c.radius);
        hi = -lo;
    }
    broadphase->rayTest(c.origin, c.origin + c.dir * c.length, broad, lo, hi);
    if (all) SortAndDedupe(broad.hits);
    return std::move(broad.hits);
}

std::vector<QueryHit> PhysicsWorld::RayHits(const Vector3& origin, const Vector3& dir, float length,
                                            const QueryFilter& f, bool all) {
    Cast c;
    c.origin = ToBt(origin);
    c.dir = ToBt(dir);
    c.length = length;
    return CastHits(c, f, all, nullptr);
}

std::vector<ColliderState*> PhysicsWorld::OverlapHits(const btCollisionShape& shape, const Vector3& center,
                                                      const Quaternion& orientation, const QueryFilter& f) {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(ToBt(center, orientation));
    OverlapCollector cb(f, &probe);
    world->contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return std::move(cb.found);
}

std::vector<QueryHit> PhysicsWorld::SweepHits(const btConvexShape& shape, const Quaternion& orientation,
                                              const Vector3& origin, const Vector3& dir, float length,
                                              const QueryFilter& f, bool all) {
    // Whatever the shape overlaps where it starts is hit at once: distance 0, facing back.
    std::vector<QueryHit> hits;
    std::set<const ColliderState*> atStart;
    for (ColliderState* cs : OverlapHits(shape, origin, orientation, f)) {
        hits.push_back(QueryHit{cs, 0.0f, origin, -dir});
        atStart.insert(cs);
    }
    if (!all && !hits.empty()) {
        hits.resize(1);
        return hits;
    }
    Cast c;
    c.origin = ToBt(origin);
    c.dir = ToBt(dir);
    c.length = length;
    c.orientation = ToBt(orientation);
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) c.radius = static_cast<const btSphereShape&>(shape).getRadius();
    else c.shape = &shape;
    auto swept = CastHits(c, f, all, &atStart);
    hits.insert(hits.end(), swept.begin(), swept.end());
    SortAndDedupe(hits);
    return hits;
}

btTransform PhysicsWorld::ShapeWorldTransform(const ColliderState& cs) const {
    if (cs.body && !cs.trigger && cs.childIndex >= 0 && cs.body->body)
        return cs.body->body->getWorldTransform() * cs.body->ChildTransform(cs.childIndex);
    if (cs.object) return cs.object->getWorldTransform();
    return btTransform::getIdentity();
}

bool PhysicsWorld::RaycastCollider(const ColliderState& cs, const Vector3& origin, const Vector3& dir,
                                   float length, QueryHit& out) {
    if (!cs.shape || !cs.attached) return false;
    if (cs.body && !cs.trigger && cs.childIndex < 0) return false;
    const btCollisionObject* owner =
        cs.objectInWorld ? cs.object.get() : (cs.body && cs.body->body ? cs.body->body.get() : nullptr);
    if (!owner) return false;
    Cast c;
    c.origin = ToBt(origin);
    c.dir = ToBt(dir);
    c.length = length;
    return CastAgainst(c, const_cast<ColliderState&>(cs), owner, ShapeWorldTransform(cs), length, out);
}

RaycastHit PhysicsWorld::MakeHit(const QueryHit& h) const {
    RaycastHit r;
    Collider* c = h.collider->collider;
    r.collider = c;
    r.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
    r.transform = c->transform();
    r.gameObject = c->gameObject();
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    return r;
}

}  // namespace physics_internal

// ---------------------------------------------------------------- the static API

using physics_internal::PhysicsWorld;
using physics_internal::QueryFilter;
using physics_internal::QueryHit;
using physics_internal::ToBt;

namespace {

PhysicsWorld& W() { return PhysicsWorld::Get(); }

QueryFilter MakeFilter(LayerMask mask, QueryTriggerInteraction q) {
    QueryFilter f;
    f.mask = mask.value;
    f.hitTriggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && W().queriesHitTriggers);
    return f;
}

// Normalised direction and clamped length; false when the query cannot hit anything.
bool PrepareCast(const Vector3& direction, float maxDistance, Vector3& unit, float& length) {
    if (!(maxDistance > 0)) return false;  // also NaN
    float len = Vec3::Magnitude(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    unit = direction / len;
    length = std::min(maxDistance, Physics::MaxQueryDistance);
    return true;
}

std::vector<RaycastHit> ToHits(const std::vector<QueryHit>& hits) {
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const QueryHit& h : hits) out.push_back(W().MakeHit(h));
    return out;
}

int Fill(const std::vector<QueryHit>& hits, std::span<RaycastHit> results) {
    int n = static_cast<int>(std::min(hits.size(), results.size()));
    for (int i = 0; i < n; ++i) results[i] = W().MakeHit(hits[i]);
    return n;
}

std::vector<Collider*> ToColliders(const std::vector<physics_internal::ColliderState*>& found) {
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (auto* cs : found) out.push_back(cs->collider);
    return out;
}

std::vector<QueryHit> CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                          QueryTriggerInteraction q, bool all) {
    Vector3 unit;
    float length;
    if (!PrepareCast(direction, maxDistance, unit, length)) return {};
    PhysicsWorld& w = W();
    w.PrepareQuery();
    return w.RayHits(origin, unit, length, MakeFilter(mask, q), all);
}

std::vector<QueryHit> Sweep(const btConvexShape& shape, const Quaternion& orientation, const Vector3& origin,
                            const Vector3& direction, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                            bool all) {
    Vector3 unit;
    float length;
    if (!PrepareCast(direction, maxDistance, unit, length)) return {};
    PhysicsWorld& w = W();
    w.PrepareQuery();
    return w.SweepHits(shape, orientation, origin, unit, length, MakeFilter(mask, q), all);
}

std::vector<QueryHit> SphereSweep(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                  LayerMask mask, QueryTriggerInteraction q, bool all) {
    if (!(radius > 0)) return CastRay(origin, direction, maxDistance, mask, q, all);
    btSphereShape s(std::min(radius, Physics::MaxQueryDistance));
    return Sweep(s, Quaternion(1, 0, 0, 0), origin, direction, maxDistance, mask, q, all);
}

// A capsule between two sphere centres, as a shape along its own y axis plus an orientation.
struct CapsuleProbe {
    std::unique_ptr<btConvexShape> shape;
    Vector3 center{0};
    Quaternion orientation{1, 0, 0, 0};
    CapsuleProbe(const Vector3& p0, const Vector3& p1, float radius) {
        radius = std::max(radius, 1e-4f);
        Vector3 axis = p1 - p0;
        float h = Vec3::Magnitude(axis);
        center = (p0 + p1) * 0.5f;
        if (h < 1e-6f) {
            shape = std::make_unique<btSphereShape>(radius);
        } else {
            shape = std::make_unique<btCapsuleShape>(radius, h);
            orientation = Quat::FromToRotation(Vec3::up, axis / h);
        }
    }
};

}  // namespace

ContactPoint Collision::GetContact(int i) const {
    if (i < 0 || i >= contactCount()) {
        Debug::LogError("Collision::GetContact: index " + std::to_string(i) + " is out of range (" +
                        std::to_string(contactCount()) + " contacts)");
        return {};
    }
    return contacts[static_cast<std::size_t>(i)];
}

Vector3 Physics::gravity() { return W().gravity; }

void Physics::SetGravity(const Vector3& g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Debug::LogError("Physics::SetGravity: the vector must be finite; gravity is unchanged");
        return;
    }
    PhysicsWorld& w = W();
    w.gravity = g;
    w.world->setGravity(ToBt(g));
    for (auto& b : w.bodies)
        if (b->inWorld && b->dynamic()) b->body->activate(true);
}

bool Physics::queriesHitTriggers() { return W().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { W().queriesHitTriggers = on; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError("IgnoreLayerCollision: layer numbers must be between 0 and 31, got " +
                        std::to_string(layer1) + " and " + std::to_string(layer2));
        return;
    }
    physics_internal::SetLayersCollide(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return !physics_internal::LayersCollide(layer1, layer2);
}

void Physics::ResetCollisionMatrix() { physics_internal::ResetLayerMatrix(); }

void Physics::SyncTransforms() { W().PrepareQuery(true); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction q) {
    return !CastRay(origin, direction, maxDistance, layerMask, q, false).empty();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction q) {
    auto hits = CastRay(origin, direction, maxDistance, layerMask, q, false);
    if (hits.empty()) return false;
    hit = W().MakeHit(hits.front());
    return true;
}

bool Physics::Raycast(const engine::Ray& ray, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, q);
}

bool Physics::Raycast(const engine::Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction q) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction q) {
    return ToHits(CastRay(origin, direction, maxDistance, layerMask, q, true));
}

std::vector<RaycastHit> Physics::RaycastAll(const engine::Ray& ray, float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction q) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    if (results.empty()) return 0;
    return Fill(CastRay(origin, direction, maxDistance, layerMask, q, true), results);
}

int Physics::RaycastNonAlloc(const engine::Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             LayerMask layerMask, QueryTriggerInteraction q) {
    return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, LayerMask layerMask, QueryTriggerInteraction q) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask layerMask,
                       QueryTriggerInteraction q) {
    Vector3 d = end - start;
    return Raycast(start, d, hit, Vec3::Magnitude(d), layerMask, q);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    auto hits = SphereSweep(origin, radius, direction, maxDistance, layerMask, q, false);
    if (hits.empty()) return false;
    hit = W().MakeHit(hits.front());
    return true;
}

bool Physics::SphereCast(const engine::Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask layerMask, QueryTriggerInteraction q) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

bool Physics::SphereCast(const engine::Ray& ray, float radius, float maxDistance, LayerMask layerMask,
                         QueryTriggerInteraction q) {
    return !SphereSweep(ray.origin, radius, ray.direction, maxDistance, layerMask, q, false).empty();
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    return ToHits(SphereSweep(origin, radius, direction, maxDistance, layerMask, q, true));
}

std::vector<RaycastHit> Physics::SphereCastAll(const engine::Ray& ray, float radius, float maxDistance,
                                               LayerMask layerMask, QueryTriggerInteraction q) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, q);
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask layerMask,
                                QueryTriggerInteraction q) {
    if (results.empty()) return 0;
    return Fill(SphereSweep(origin, radius, direction, maxDistance, layerMask, q, true), results);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    CapsuleProbe probe(point1, point2, radius);
    auto hits = Sweep(*probe.shape, probe.orientation, probe.center, direction, maxDistance, layerMask, q, false);
    if (hits.empty()) return false;
    hit = W().MakeHit(hits.front());
    return true;
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius,
                                                const Vector3& direction, float maxDistance, LayerMask layerMask,
                                                QueryTriggerInteraction q) {
    CapsuleProbe probe(point1, point2, radius);
    return ToHits(Sweep(*probe.shape, probe.orientation, probe.center, direction, maxDistance, layerMask, q, true));
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction q) {
    if (std::isnan(radius)) return {};
    PhysicsWorld& w = W();
    w.PrepareQuery();
    // An infinite sphere gives Bullet's sphere tests no usable distances.
    btSphereShape s(std::clamp(radius, 1e-4f, Physics::MaxQueryDistance));
    return ToColliders(w.OverlapHits(s, center, Quaternion(1, 0, 0, 0), MakeFilter(layerMask, q)));
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   LayerMask layerMask, QueryTriggerInteraction q) {
    auto all = OverlapSphere(center, radius, layerMask, q);
    int n = static_cast<int>(std::min(all.size(), results.size()));
    std::copy_n(all.begin(), n, results.begin());
    return n;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, LayerMask layerMask,
                                           QueryTriggerInteraction q) {
    PhysicsWorld& w = W();
    w.PrepareQuery();
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
    return ToColliders(w.OverlapHits(box, center, Quat::Normalize(orientation), MakeFilter(layerMask, q)));
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               LayerMask layerMask, QueryTriggerInteraction q) {
    PhysicsWorld& w = W();
    w.PrepareQuery();
    CapsuleProbe probe(point0, point1, radius);
    return ToColliders(w.OverlapHits(*probe.shape, probe.center, probe.orientation, MakeFilter(layerMask, q)));
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction q) {
    return !OverlapSphere(center, radius, layerMask, q).empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       LayerMask layerMask, QueryTriggerInteraction q) {
    return !OverlapBox(center, halfExtents, orientation, layerMask, q).empty();
}

bool Physics::CheckCapsule(const Vector3& point0, const Vector3& point1, float radius, LayerMask layerMask,
                           QueryTriggerInteraction q) {
    return !OverlapCapsule(point0, point1, radius, layerMask, q).empty();
}

}  // namespace engine
