// Capsule against box, the pair people make with the ground, kerbs and walls every step. The
// general convex test iterates towards the closest points and, against a box hundreds of metres
// long, takes many rounds to settle on them; here they are found directly: the capsule's segment
// and the box less its margin are the two cores, their closest points come from minimising the
// squared distance along the segment (convex, quadratic between the points where the segment
// crosses the box's slabs), and the contact is what the general test reports for those points:
// the normal from box to capsule, the point on the box's surface, the distance less both
// margins. Cores that touch or overlap (deep penetration) go to the general test, which owns no
// manifold of its own here, so a pair keeps one manifold whichever way a step goes.

#include <algorithm>
#include <array>
#include <new>

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {

namespace {

// Closest points of segment a + t d (t in [0, 1]) and the box [-h, h]; the squared distance.
float SegmentBoxClosest(const btVector3& a, const btVector3& d, const btVector3& h, float& tBest) {
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float side : {-h[i], h[i]}) {
            const float t = (side - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    auto distance2 = [&](float t) {
        float s = 0;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + t * d[i];
            const float out = p < -h[i] ? p + h[i] : p > h[i] ? p - h[i] : 0;
            s += out * out;
        }
        return s;
    };
    float best = distance2(0);
    tBest = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        // Within the piece each axis is inside its slab or beyond one face: a quadratic in t.
        const float mid = 0.5f * (t0 + t1);
        float qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + mid * d[i];
            if (p >= -h[i] && p <= h[i]) continue;
            const float c = a[i] - (p < -h[i] ? -h[i] : h[i]);
            qa += d[i] * d[i];
            qb += 2 * c * d[i];
        }
        float t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t1;
        for (float candidate : {t, t0, t1}) {
            const float s = distance2(candidate);
            if (s < best) {
                best = s;
                tBest = candidate;
            }
        }
    }
    return best;
}

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, btConvexPenetrationDepthSolver* pd, bool boxFirst)
        : btActivatingCollisionAlgorithm(ci, w0, w1), manifold_(ci.m_manifold), pd_(pd), boxFirst_(boxFirst) {}

    ~CapsuleBoxAlgorithm() override {
        if (general_) {
            general_->~btConvexConvexAlgorithm();
            btAlignedFree(general_);
        }
        if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        // A compound's child shares the compound's manifold, which the compound keeps up.
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            own_ = true;
        }
        out->setPersistentManifold(manifold_);
        const btCollisionObjectWrapper* capsuleWrap = boxFirst_ ? w1 : w0;
        const btCollisionObjectWrapper* boxWrap = boxFirst_ ? w0 : w1;
        const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const btTransform& ct = capsuleWrap->getWorldTransform();
        const btTransform& bt = boxWrap->getWorldTransform();
        const btVector3 core = box->getHalfExtentsWithoutMargin();
        const int up = capsule->getUpAxis();
        const btVector3 axis = ct.getBasis().getColumn(up) * capsule->getHalfHeight();
        // The segment in the box's frame.
        const btVector3 a = bt.invXform(ct.getOrigin() - axis);
        const btVector3 d = bt.getBasis().transpose() * (axis * 2);
        float t = 0;
        const float d2 = core.x() >= 0 && core.y() >= 0 && core.z() >= 0 ? SegmentBoxClosest(a, d, core, t) : 0;
        if (d2 <= MinCoreGap * MinCoreGap) {
            General(w0, w1, info, out);
            return;
        }
        const btVector3 p = a + d * t;
        const btVector3 q(std::clamp(p.x(), -core.x(), core.x()), std::clamp(p.y(), -core.y(), core.y()),
                          std::clamp(p.z(), -core.z(), core.z()));
        const float gap = std::sqrt(d2);
        const btVector3 normal = bt.getBasis() * ((p - q) / gap);  // from the box towards the capsule
        const float radius = capsule->getRadius(), margin = box->getMargin();
        const float depth = gap - radius - margin;
        const btVector3 onBox = bt(q) + normal * margin;
        // Reported on the second object, its normal pointing from it to the first.
        if (boxFirst_) out->addContactPoint(-normal, bt(p) - normal * radius, depth);
        else out->addContactPoint(normal, onBox, depth);
        if (own_) out->refreshContactPoints();
    }

    // The world steps discretely; bodies that sweep do so through their own casts.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (own_ && manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btConvexPenetrationDepthSolver* pd = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            // Outside the dispatcher's pool, whose slots are sized for Bullet's own algorithms;
            // freeing tells the two apart.
            void* mem = btAlignedAlloc(sizeof(CapsuleBoxAlgorithm), 16);
            return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, pd, m_swapped);
        }
    };

private:
    static constexpr float MinCoreGap = 1e-4f;

    btConvexConvexAlgorithm& Fallback() {
        if (!general_) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
            ci.m_manifold = manifold_;
            general_ = new (btAlignedAlloc(sizeof(btConvexConvexAlgorithm), 16))
                btConvexConvexAlgorithm(manifold_, ci, nullptr, nullptr, pd_, 0, 3);
        }
        return *general_;
    }

    // Given the manifold, the general test leaves its upkeep to its owner.
    void General(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                 btManifoldResult* out) {
        Fallback().processCollision(w0, w1, info, out);
        if (own_) out->refreshContactPoints();
    }

    btPersistentManifold* manifold_ = nullptr;
    bool own_ = false;
    btConvexConvexAlgorithm* general_ = nullptr;
    btConvexPenetrationDepthSolver* pd_;
    bool boxFirst_;
};

}  // namespace

void RegisterCapsuleBoxContacts(btCollisionDispatcher& dispatcher) {
    static btGjkEpaPenetrationDepthSolver penetration;
    static CapsuleBoxAlgorithm::CreateFunc capsuleFirst, boxFirst;
    capsuleFirst.pd = boxFirst.pd = &penetration;
    boxFirst.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst);
}

}  // namespace engine::physics_internal
