// Contact and trigger bookkeeping after each step, and the dispatch of the callbacks.
//
// Pairs are keyed by the two colliders' registration numbers. A collider gets a new number every
// time it joins the simulation and its pairs are erased when it leaves (disable, deactivation,
// destruction, pooling), so no exit is sent for them and a stale pair can never match again;
// re-joining while overlapping gives a fresh enter. Events hold handles and registration numbers
// and are checked again right before each callback, so nothing reaches a destroyed object, an
// object switched off by an earlier callback of the same batch, or a pair that was dropped.

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {

bool PhysicsWorld::StillPaired(const Ptr<Collider>& c, std::uint64_t seq) {
    Collider* col = c.get();
    return col && col->state_ && col->state_->seq == seq;
}

void PhysicsWorld::DropPairsOf(std::uint64_t seq) {
    auto drop = [seq](std::map<PairKey, PairRecord>& m) {
        for (auto it = m.begin(); it != m.end();) {
            if (it->first.a == seq || it->first.b == seq) it = m.erase(it);
            else ++it;
        }
    };
    drop(triggerPairs_);
    drop(contactPairs_);
}

void PhysicsWorld::CollectContacts() {
    std::map<PairKey, ContactData> touching;
    std::map<PairKey, PairRecord> overlapping;
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderState* c0 = Resolve(m->getBody0(), p.m_index0);
            ColliderState* c1 = Resolve(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool zeroFirst = c0->seq < c1->seq;
            ColliderState* a = zeroFirst ? c0 : c1;
            ColliderState* b = zeroFirst ? c1 : c0;
            PairKey key{a->seq, b->seq};
            float distance = p.getDistance();
            if (c0->trigger || c1->trigger) {
                if (distance <= 0) overlapping.try_emplace(key, PairRecord{a->handle, b->handle, a->seq, b->seq});
                continue;
            }
            if (distance > ContactOffset) continue;
            auto [it, fresh] = touching.try_emplace(key);
            ContactData& cd = it->second;
            if (fresh) {
                cd.rec = PairRecord{a->handle, b->handle, a->seq, b->seq};
                cd.ca = a;
                cd.cb = b;
            }
            // Bullet's normal points from body1 into body0.
            Vector3 intoZero = ToGlm(p.m_normalWorldOnB);
            Vector3 intoA = zeroFirst ? intoZero : -intoZero;
            ContactPoint cp;
            cp.point = (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB())) * 0.5f;
            cp.normal = intoA;
            cp.thisCollider = a->collider;
            cp.otherCollider = b->collider;
            cp.separation = distance;
            cd.points.push_back(cp);
            cd.impulseIntoA += intoA * p.getAppliedImpulse();
        }
    }

    auto bodyOf = [](const Collider* c) -> BodyState* {
        return c && c->state_ ? c->state_->body : nullptr;
    };
    auto makeEvent = [&](EventType t, const PairRecord& rec) {
        PendingEvent e;
        e.type = t;
        e.rec = rec;
        BodyState* ba = bodyOf(rec.a.get());
        BodyState* bb = bodyOf(rec.b.get());
        if (ba) {
            e.bodyA = ba->handle;
            e.velocityA = ba->preVelocity;
        }
        if (bb) {
            e.bodyB = bb->handle;
            e.velocityB = bb->preVelocity;
        }
        return e;
    };

    events_.clear();
    for (auto& [key, rec] : overlapping)
        events_.push_back(makeEvent(triggerPairs_.count(key) ? EventType::TriggerStay : EventType::TriggerEnter, rec));
    for (auto& [key, rec] : triggerPairs_)
        if (!overlapping.count(key)) events_.push_back(makeEvent(EventType::TriggerExit, rec));
    triggerPairs_ = std::move(overlapping);

    std::map<PairKey, PairRecord> nowTouching;
    for (auto& [key, cd] : touching) {
        PendingEvent e = makeEvent(contactPairs_.count(key) ? EventType::CollisionStay : EventType::CollisionEnter, cd.rec);
        e.points = std::move(cd.points);
        e.impulseIntoA = cd.impulseIntoA;
        events_.push_back(std::move(e));
        nowTouching.emplace(key, cd.rec);
    }
    for (auto& [key, rec] : contactPairs_)
        if (!nowTouching.count(key)) events_.push_back(makeEvent(EventType::CollisionExit, rec));
    contactPairs_ = std::move(nowTouching);

    // Triggers first, then collisions, each in pair order: the same batch run after run.
    std::stable_sort(events_.begin(), events_.end(), [](const PendingEvent& x, const PendingEvent& y) {
        bool tx = x.type <= EventType::TriggerExit, ty = y.type <= EventType::TriggerExit;
        if (tx != ty) return tx;
        if (x.rec.seqA != y.rec.seqA) return x.rec.seqA < y.rec.seqA;
        return x.rec.seqB < y.rec.seqB;
    });
}

void PhysicsWorld::Dispatch(std::vector<PendingEvent>& events) {
    for (PendingEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            const Ptr<Collider>& self = side == 0 ? e.rec.a : e.rec.b;
            const Ptr<Collider>& other = side == 0 ? e.rec.b : e.rec.a;
            std::uint64_t selfSeq = side == 0 ? e.rec.seqA : e.rec.seqB;
            std::uint64_t otherSeq = side == 0 ? e.rec.seqB : e.rec.seqA;
            if (!StillPaired(self, selfSeq) || !StillPaired(other, otherSeq)) break;
            Collider* selfCol = self.get();
            Rigidbody* selfBody = (side == 0 ? e.bodyA : e.bodyB).get();
            GameObject* receivers[2] = {selfCol->gameObject(), selfBody ? selfBody->gameObject() : nullptr};
            if (receivers[1] == receivers[0]) receivers[1] = nullptr;

            Collision collision;
            bool isCollision = e.type >= EventType::CollisionEnter;
            if (isCollision) {
                Collider* otherCol = other.get();
                collision.collider = otherCol;
                collision.gameObject = otherCol->gameObject();
                collision.transform = otherCol->transform();
                collision.rigidbody = (side == 0 ? e.bodyB : e.bodyA).get();
                Vector3 vSelf = side == 0 ? e.velocityA : e.velocityB;
                Vector3 vOther = side == 0 ? e.velocityB : e.velocityA;
                collision.relativeVelocity = vOther - vSelf;
                collision.impulse = side == 0 ? e.impulseIntoA : -e.impulseIntoA;
                collision.contacts = e.points;
                if (side == 1)
                    for (ContactPoint& cp : collision.contacts) {
                        cp.normal = -cp.normal;
                        std::swap(cp.thisCollider, cp.otherCollider);
                    }
            }

            for (GameObject* go : receivers) {
                if (!go) continue;
                Ptr<GameObject> goHandle(go);
                std::vector<Ptr<Behaviour>> list;
                for (auto& c : go->components())
                    if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
                for (auto& h : list) {
                    GameObject* g = goHandle.get();
                    if (!g || !g->activeInHierarchy() || g->destroyRequested()) break;
                    if (!StillPaired(self, selfSeq) || !StillPaired(other, otherSeq)) break;
                    Behaviour* b = h.get();
                    if (!b || b->destroyRequested()) continue;
                    // Enabled during the step or by an earlier callback: Start comes first.
                    World::Current().RunPendingStarts();
                    try {
                        switch (e.type) {
                            case EventType::TriggerEnter: b->OnTriggerEnter(other.get()); break;
                            case EventType::TriggerStay: b->OnTriggerStay(other.get()); break;
                            case EventType::TriggerExit: b->OnTriggerExit(other.get()); break;
                            case EventType::CollisionEnter: b->OnCollisionEnter(collision); break;
                            case EventType::CollisionStay: b->OnCollisionStay(collision); break;
                            case EventType::CollisionExit: b->OnCollisionExit(collision); break;
                        }
                    } catch (const std::exception& ex) {
                        Debug::LogException(ex);
                    }
                }
            }
        }
    }
}

}  // namespace engine::physics_internal
