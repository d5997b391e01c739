// Trigger pairs as overlaps. A trigger needs to know only whether it overlaps the other side, not
// how deep or where: Bullet's narrowphase would work out a penetration and keep a manifold for
// every pair each step (a crowd standing in a large zone costs more than everything else), so the
// near callback hands trigger pairs here instead. The answer is the one the narrowphase gave:
// shapes with their collision margins (hulls and meshes a little larger, as contacts see them),
// touching counts as overlapping. Spheres, boxes and capsules among themselves are tested exactly;
// any other convex pair by a boolean GJK on the shapes' cores; a mesh triangle by triangle.

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {

namespace {

struct Segment {
    btVector3 a, b;
};

Segment CapsuleSegment(const btCapsuleShape& c, const btTransform& t) {
    btVector3 half(0, 0, 0);
    half[c.getUpAxis()] = c.getHalfHeight();
    return {t * -half, t * half};
}

btScalar PointSegmentDistance2(const btVector3& p, const Segment& s) {
    const btVector3 d = s.b - s.a;
    const btScalar len2 = d.length2();
    btScalar t = len2 > 0 ? std::clamp((p - s.a).dot(d) / len2, btScalar(0), btScalar(1)) : 0;
    return (s.a + d * t - p).length2();
}

// Closest points of two segments (the clamped solution of the 2 x 2 system).
btScalar SegmentDistance2(const Segment& s1, const Segment& s2) {
    const btVector3 d1 = s1.b - s1.a, d2 = s2.b - s2.a, r = s1.a - s2.a;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr btScalar tiny = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= tiny && e <= tiny) return r.length2();
    if (a <= tiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= tiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > tiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return (s1.a + d1 * s - (s2.a + d2 * t)).length2();
}

btScalar PointBoxDistance2(const btVector3& p, const btBoxShape& box, const btTransform& t) {
    const btVector3 local = t.invXform(p);
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar out = std::abs(local[i]) - half[i];
        if (out > 0) d2 += out * out;
    }
    return d2;
}

// Separating axes of two boxes: their 3 + 3 face normals and the 9 products of their edges.
bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
    const btVector3 ha = a.getHalfExtentsWithMargin(), hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // b's axes in a's frame
    const btVector3 t = ta.getBasis().transpose() * (tb.getOrigin() - ta.getOrigin());
    btMatrix3x3 ar;
    constexpr btScalar eps = btScalar(1e-6);  // parallel edges give a zero axis
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[i][j] = std::abs(r[i][j]) + eps;
    for (int i = 0; i < 3; ++i) {
        const btScalar rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
        const btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(d) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            const btScalar rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            const btScalar d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(d) > ra + rb) return false;
        }
    }
    return true;
}

bool IsPrimitive(int type) {
    return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// The core shapes by GJK, then their margins.
bool GjkOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    btGjkEpaSolver2::sResults res;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, res))
        return res.distance <= a.getMargin() + b.getMargin();
    // Inside each other, or GJK gave up on shapes that touch.
    return true;
}

}  // namespace

bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    const int typeA = a.getShapeType(), typeB = b.getShapeType();
    // Spheres, boxes and capsules.
    auto sphere = [](const btConvexShape& s) -> const btSphereShape& { return static_cast<const btSphereShape&>(s); };
    auto box = [](const btConvexShape& s) -> const btBoxShape& { return static_cast<const btBoxShape&>(s); };
    auto capsule = [](const btConvexShape& s) -> const btCapsuleShape& { return static_cast<const btCapsuleShape&>(s); };
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = sphere(a).getRadius() + sphere(b).getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length2() <= r * r;
    }
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) {
        const btScalar r = sphere(a).getRadius();
        return PointBoxDistance2(ta.getOrigin(), box(b), tb) <= r * r;
    }
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) return ConvexShapesOverlap(b, tb, a, ta);
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) return BoxesOverlap(box(a), ta, box(b), tb);
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == CAPSULE_SHAPE_PROXYTYPE) {
        const btScalar r = sphere(a).getRadius() + capsule(b).getRadius();
        return PointSegmentDistance2(ta.getOrigin(), CapsuleSegment(capsule(b), tb)) <= r * r;
    }
    if (typeA == CAPSULE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) return ConvexShapesOverlap(b, tb, a, ta);
    if (typeA == CAPSULE_SHAPE_PROXYTYPE && typeB == CAPSULE_SHAPE_PROXYTYPE) {
        const btScalar r = capsule(a).getRadius() + capsule(b).getRadius();
        return SegmentDistance2(CapsuleSegment(capsule(a), ta), CapsuleSegment(capsule(b), tb)) <= r * r;
    }
    // A sphere, box or capsule whose centre lies inside a box overlaps it (a crowd in a zone).
    if (typeA == BOX_SHAPE_PROXYTYPE && IsPrimitive(typeB) && PointBoxDistance2(tb.getOrigin(), box(a), ta) == 0)
        return true;
    if (typeB == BOX_SHAPE_PROXYTYPE && IsPrimitive(typeA) && PointBoxDistance2(ta.getOrigin(), box(b), tb) == 0)
        return true;
    return GjkOverlap(a, ta, b, tb);
}

namespace {

// Any triangle of a mesh that overlaps the convex shape (in the mesh's frame).
struct TriangleOverlap : btTriangleCallback {
    const btConvexShape& convex;
    btTransform convexInMesh;
    btScalar margin;
    bool found = false;
    TriangleOverlap(const btConvexShape& c, const btTransform& t, btScalar m) : convex(c), convexInMesh(t), margin(m) {}
    void processTriangle(btVector3* v, int, int) override {
        if (found) return;
        btTriangleShape tri(v[0], v[1], v[2]);
        tri.setMargin(margin);
        found = ConvexShapesOverlap(tri, btTransform::getIdentity(), convex, convexInMesh);
    }
};

bool MeshOverlap(const btConcaveShape& mesh, const btTransform& tm, const btConvexShape& convex, const btTransform& tc) {
    const btTransform inMesh = tm.inverseTimes(tc);
    btVector3 lo, hi;
    convex.getAabb(inMesh, lo, hi);
    const btVector3 m(mesh.getMargin(), mesh.getMargin(), mesh.getMargin());
    TriangleOverlap cb(convex, inMesh, mesh.getMargin());
    mesh.processAllTriangles(&cb, lo - m, hi + m);
    return cb.found;
}

bool ShapesOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb) {
    if (a->isConvex() && b->isConvex())
        return ConvexShapesOverlap(*static_cast<const btConvexShape*>(a), ta, *static_cast<const btConvexShape*>(b), tb);
    if (a->isConcave() && b->isConvex())
        return MeshOverlap(*static_cast<const btConcaveShape*>(a), ta, *static_cast<const btConvexShape*>(b), tb);
    if (b->isConcave() && a->isConvex())
        return MeshOverlap(*static_cast<const btConcaveShape*>(b), tb, *static_cast<const btConvexShape*>(a), ta);
    return false;  // two meshes never pair (a trigger mesh uses its hull)
}

// The colliders a Bullet object stands for with their shapes where the simulation has them.
struct Part {
    ColliderState* collider;
    const btCollisionShape* shape;
    btTransform world;
};

template <class Fn>
void ForEachPart(const btCollisionObject* o, Fn&& fn) {
    auto* ref = static_cast<const ObjectRef*>(o->getUserPointer());
    if (!ref) return;
    const btCollisionShape* shape = o->getCollisionShape();
    if (ref->collider || !ref->body || ref->body->direct) {
        if (ColliderState* cs = PhysicsWorld::Resolve(o, 0)) fn(Part{cs, shape, o->getWorldTransform()});
        return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const auto& children = ref->body->children;
    const int n = std::min(compound->getNumChildShapes(), static_cast<int>(children.size()));
    for (int i = 0; i < n; ++i)
        if (ColliderState* cs = children[static_cast<std::size_t>(i)])
            fn(Part{cs, compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i)});
}

}  // namespace

// A pair of two colliders on objects of their own (statics and triggers: only this code writes
// their poses, always through setWorldTransform, which counts each write on the object) keeps its
// last answer in the broadphase pair's spare word: both objects' write counts when it was found,
// and the answer. It holds while neither count moved. A new shape, registration or object always
// makes a new broadphase pair, whose word starts at zero (nothing known). The counts are kept to
// 24 bits: a wrong answer would take 2^24 writes to one side between two tests of the pair (hours
// of steps in which its layers did not meet). The top 14 bits hold the contact pair the overlap
// last stood for, plus one (KeepOverlapHint), so the contact pass need not look it up.
void PhysicsWorld::TestTriggerPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btCollisionObject* o0,
                                   const btCollisionObject* o1) {
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        d.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    // Both objects of their own (the near callback found their layers colliding): their states
    // are left for the contact pass, which reads them with the pairs ahead asked for.
    if ((o0->getUserIndex2() & o1->getUserIndex2() & NearRecord::Own) && NearRecord::Set(o0->getUserIndex2()) &&
        NearRecord::Set(o1->getUserIndex2())) {
        static_assert(sizeof(std::uintptr_t) == 8, "the spare word holds 64 bits");
        constexpr std::uint64_t Low24 = 0xFFFFFFu;
        const std::uint64_t counts =
            ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(o0->getUpdateRevisionInternal())) & Low24) << 26) |
            ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(o1->getUpdateRevisionInternal())) & Low24) << 2) | 1u;
        const auto kept = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1));
        ++triggerPairTests;
        bool overlap;
        if ((kept & OverlapCountsMask) == counts) {
            ++triggerPairTestsKept;
            overlap = (kept & 2u) != 0;
        } else {
            overlap = ShapesOverlap(o0->getCollisionShape(), o0->getWorldTransform(), o1->getCollisionShape(),
                                    o1->getWorldTransform());
            pair.m_internalInfo1 = reinterpret_cast<void*>(
                static_cast<std::uintptr_t>((kept & ~OverlapWordMask) | counts | (overlap ? 2u : 0u)));
        }
        if (overlap) {
            const auto& dispatcher = static_cast<const Dispatcher&>(d);
            const std::size_t at = static_cast<std::size_t>(&pair - dispatcher.pairs);
            const std::uint64_t hint = kept >> OverlapHintShift;
            triggerOverlaps_.push_back({static_cast<const ObjectRef*>(o0->getUserPointer()),
                                        static_cast<const ObjectRef*>(o1->getUserPointer()),
                                        dispatcher.pairs && at < dispatcher.pairCount ? static_cast<std::uint32_t>(at) : NoPair,
                                        hint ? static_cast<std::uint32_t>(hint - 1) : NoPair});
        }
        return;
    }
    ForEachPart(o0, [&](const Part& p0) {
        ForEachPart(o1, [&](const Part& p1) {
            if (p0.collider == p1.collider || !LayersCollide(p0.collider->layer(), p1.collider->layer())) return;
            if (ShapesOverlap(p0.shape, p0.world, p1.shape, p1.world)) triggerOverlaps_.push_back({&p0.collider->ref, &p1.collider->ref});
        });
    });
}

void PhysicsWorld::KeepOverlapHint(const TriggerOverlap& t, std::uint32_t index) {
    if (t.at == NoPair || index + 1 >= (std::uint64_t{1} << (64 - OverlapHintShift))) return;
    // Pairs may have joined the cache since the narrowphase (bodies placed after the step); one
    // that left or moved in the array shows other proxies at the place, and is left alone.
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    if (t.at >= static_cast<std::uint32_t>(cache->getNumOverlappingPairs())) return;
    btBroadphasePair& pair = cache->getOverlappingPairArrayPtr()[t.at];
    const btCollisionObject* o0 = t.a->collider->object.get();
    const btCollisionObject* o1 = t.b->collider->object.get();
    if (!o0 || !o1 || pair.m_pProxy0 != o0->getBroadphaseHandle() || pair.m_pProxy1 != o1->getBroadphaseHandle()) return;
    const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1));
    pair.m_internalInfo1 = reinterpret_cast<void*>(
        static_cast<std::uintptr_t>((word & OverlapWordMask) | (std::uint64_t{index} + 1) << OverlapHintShift));
}

}  // namespace engine::physics_internal
