// Contact and trigger bookkeeping after each step, and the dispatch of the callbacks.
//
// Pairs are keyed by the two colliders' registration numbers (and whether they meet as a trigger
// pair). A collider gets a new number every time it joins the simulation and its pairs are erased
// when it leaves (disable, deactivation, destruction, pooling), so no exit is sent for them and a
// stale pair can never match again; re-joining while overlapping gives a fresh enter. Events hold
// handles and registration numbers and are checked again right before each callback, so nothing
// reaches a destroyed object, an object switched off by an earlier callback of the same batch, or a
// pair that was dropped.
//
// What it costs: pairs live in a table that only grows when new pairs form; a pair whose sides
// are all asleep (statics count as asleep) is skipped without events until one of them wakes; and
// a pair nobody listens to (no behaviour on either side's object or body object) gets no event
// data at all.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {

namespace {

int SideOf(const ColliderState* const side[2], const ColliderState* cs) { return side[0] == cs ? 0 : 1; }

// The Bullet object a collider moves with: its own object, or its body's.
const btCollisionObject* ObjectOf(const ColliderState* cs) {
    if (cs->objectInWorld) return cs->object.get();
    if (cs->body && cs->body->inWorld) return cs->body->body.get();
    return nullptr;
}

bool Awake(const ColliderState* cs) {
    const btCollisionObject* o = ObjectOf(cs);
    return o && o->isActive();
}

}  // namespace

// Where a manifold keeps its two bodies, found once from one made for the purpose (the field is
// Bullet's own, read through getBody0; only the contact pass's prefetches need its place).
std::ptrdiff_t ManifoldBodiesAt() {
    static const std::ptrdiff_t at = [] {
        const auto* mark = reinterpret_cast<const btCollisionObject*>(std::uintptr_t{0x5EED5EED0});
        // Made in zeroed storage, so every byte read below is defined.
        alignas(btPersistentManifold) static unsigned char storage[sizeof(btPersistentManifold)] = {};
        const auto* probe = new (storage) btPersistentManifold(mark, nullptr, 0, 0, 0);
        const char* bytes = reinterpret_cast<const char*>(probe);
        std::ptrdiff_t found = 0;
        for (std::size_t i = 0; i + sizeof(mark) <= sizeof(btPersistentManifold); i += alignof(const btCollisionObject*)) {
            const btCollisionObject* seen;
            std::memcpy(&seen, bytes + i, sizeof(seen));
            if (seen == mark) {
                found = static_cast<std::ptrdiff_t>(i);
                break;
            }
        }
        probe->~btPersistentManifold();
        return found;
    }();
    return at;
}

unsigned char PhysicsWorld::HookBitOf(EventType t) {
    switch (t) {
        case EventType::TriggerEnter: return Behaviour::kTriggerEnterHook;
        case EventType::TriggerStay: return Behaviour::kTriggerStayHook;
        case EventType::TriggerExit: return Behaviour::kTriggerExitHook;
        case EventType::CollisionEnter: return Behaviour::kCollisionEnterHook;
        case EventType::CollisionStay: return Behaviour::kCollisionStayHook;
        case EventType::CollisionExit: return Behaviour::kCollisionExitHook;
    }
    return 0;
}

// While no component list changed anywhere since the answer was last found to hold, it still
// does, and the object is not read at all.
bool ListenerCache::Current(const GameObject* go) const {
    if (go != object) return false;
    const std::uint64_t last = GameObject::lastComponentsVersion();
    if (checkedAt == last) return true;
    if (go->componentsVersion() != version) return false;
    checkedAt = last;
    return true;
}

bool ListenerCache::Listens(const GameObject* go) {
    if (!go) return false;
    if (Current(go)) return listens;
    object = go;
    version = go->componentsVersion();
    checkedAt = GameObject::lastComponentsVersion();
    silent = 0;
    const auto& components = go->components();
    listens = std::any_of(components.begin(), components.end(),
                          [](const std::unique_ptr<Component>& c) { return ComponentCast<Behaviour>(c.get()) != nullptr; });
    return listens;
}

bool ListenerCache::Silent(const GameObject* go, unsigned char hookBit) const {
    return (silent & hookBit) && Current(go);
}

void ListenerCache::MarkSilent(const GameObject* go, unsigned char hookBit) {
    if (!Current(go)) Listens(go);
    silent |= hookBit;
}

bool PhysicsWorld::StillPaired(const Ptr<Collider>& c, std::uint64_t seq) {
    Collider* col = c.get();
    return col && col->state_ && col->state_->seq == seq;
}

bool PhysicsWorld::PairListened(Pair& p) {
    for (ColliderState* cs : p.side) {
        // Once per collider and pass: the ground of a thousand crates asks once.
        if (cs->listenPass != contactPass_) {
            cs->listenPass = contactPass_;
            const GameObject* own = cs->owner;
            const GameObject* bodyObject = cs->body ? cs->body->owner : nullptr;
            cs->listens = cs->ownListener.Listens(own) ||
                          (bodyObject && bodyObject != own && cs->bodyListener.Listens(bodyObject));
        }
        if (cs->listens) return true;
    }
    return false;
}

bool PhysicsWorld::EventQuiet(const Pair& p, unsigned char hookBit) {
    for (ColliderState* cs : p.side)
        if (!SideQuiet(*cs, hookBit)) return false;
    return true;
}

// The receivers Dispatch would visit on this side, each with the answer it would read. No hook
// runs while a batch is collected, so no component list changes and the answer holds for the
// pass: it is found once per side and hook.
bool PhysicsWorld::SideQuiet(ColliderState& cs, unsigned char hookBit) {
    if (cs.quietPass != contactPass_) {
        cs.quietPass = contactPass_;
        cs.quietKnown = 0;
    }
    if (cs.quietKnown & hookBit) return (cs.quietBits & hookBit) != 0;
    const GameObject* own = cs.owner;
    const GameObject* bodyObject = cs.body ? cs.body->owner : nullptr;
    bool quiet = true;
    if (own && cs.ownListener.Listens(own) && !cs.ownListener.Silent(own, hookBit)) quiet = false;
    else if (bodyObject && bodyObject != own && cs.bodyListener.Listens(bodyObject) &&
             !cs.bodyListener.Silent(bodyObject, hookBit))
        quiet = false;
    cs.quietKnown |= hookBit;
    if (quiet) cs.quietBits |= hookBit;
    else cs.quietBits &= static_cast<unsigned char>(~hookBit);
    return quiet;
}

std::uint32_t PhysicsWorld::PairTable::Find(const PairKey& k) const {
    if (slots_.empty()) return NoPair;
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = Tag(k);
    for (std::size_t i = Home(k);; i = (i + 1) & mask) {
        const PairSlot& s = slots_[i];
        if (s.b == 0) return NoPair;
        if (s.b == tag && s.a == k.a) return s.index;
    }
}

void PhysicsWorld::PairTable::Grow() {
    std::vector<PairSlot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, PairSlot{});
    const std::size_t mask = slots_.size() - 1;
    for (const PairSlot& s : old) {
        if (s.b == 0) continue;
        const PairKey k{s.a, s.b >> 1, (s.b & 1) != 0};
        std::size_t i = Home(k);
        while (slots_[i].b != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void PhysicsWorld::PairTable::Insert(const PairKey& k, std::uint32_t index) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(k);
    while (slots_[i].b != 0) i = (i + 1) & mask;
    slots_[i] = {k.a, Tag(k), index};
    ++count_;
}

void PhysicsWorld::PairTable::Erase(const PairKey& k) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = Tag(k);
    std::size_t i = Home(k);
    for (;; i = (i + 1) & mask) {
        if (slots_[i].b == 0) return;
        if (slots_[i].b == tag && slots_[i].a == k.a) break;
    }
    // Shift back every later slot of the run that may sit at i (its home is not in (i, j]).
    for (std::size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
        const PairSlot& s = slots_[j];
        if (s.b == 0) break;
        const std::size_t home = Home(PairKey{s.a, s.b >> 1, (s.b & 1) != 0});
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        slots_[i] = s;
        i = j;
    }
    slots_[i] = PairSlot{};
    --count_;
}

std::uint32_t PhysicsWorld::FindOrAddPair(ColliderState* c0, ColliderState* c1, bool trigger, bool& fresh) {
    ColliderState* a = c0->seq < c1->seq ? c0 : c1;
    ColliderState* b = a == c0 ? c1 : c0;
    PairKey key{a->seq, b->seq, trigger};
    // A collider with very few pairs (a crate on the ground) has its match at the head of its
    // list, whose pair is read next anyway; others ask the table.
    ColliderState* few = a->pairCount <= b->pairCount ? a : b;
    if (few->pairCount <= 2) {
        for (std::uint32_t i = few->pairHead; i != NoPair;) {
            const Pair& q = pairs_[i];
            if (q.key == key) {
                fresh = false;
                return i;
            }
            i = q.next[SideOf(q.side, few)];
        }
    } else if (std::uint32_t found = pairIndex_.Find(key); found != NoPair) {
        fresh = false;
        return found;
    }
    fresh = true;
    std::uint32_t index;
    if (!freePairs_.empty()) {
        index = freePairs_.back();
        freePairs_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(pairs_.size());
        pairs_.emplace_back();
    }
    pairIndex_.Insert(key, index);
    Pair& p = pairs_[index];
    p.key = key;
    p.side[0] = a;
    p.side[1] = b;
    p.inUse = true;
    p.live = false;
    p.seenStep = 0;
    for (int s = 0; s < 2; ++s) {
        ColliderState* cs = p.side[s];
        ++cs->pairCount;
        p.prev[s] = NoPair;
        p.next[s] = cs->pairHead;
        if (cs->pairHead != NoPair) {
            Pair& head = pairs_[cs->pairHead];
            head.prev[SideOf(head.side, cs)] = index;
        }
        cs->pairHead = index;
    }
    return index;
}

void PhysicsWorld::RemovePair(std::uint32_t index) {
    Pair& p = pairs_[index];
    for (int s = 0; s < 2; ++s) {
        ColliderState* cs = p.side[s];
        --cs->pairCount;
        if (p.prev[s] != NoPair) {
            Pair& prev = pairs_[p.prev[s]];
            prev.next[SideOf(prev.side, cs)] = p.next[s];
        } else {
            cs->pairHead = p.next[s];
        }
        if (p.next[s] != NoPair) {
            Pair& next = pairs_[p.next[s]];
            next.prev[SideOf(next.side, cs)] = p.prev[s];
        }
    }
    pairIndex_.Erase(p.key);
    p.inUse = false;
    p.live = false;
    ++p.generation;
    p.side[0] = p.side[1] = nullptr;
    p.pointsHead = p.pointsTail = NoPair;
    p.pointsCount = 0;
    freePairs_.push_back(index);
}

void PhysicsWorld::DropPairsOf(ColliderState& cs) {
    while (cs.pairHead != NoPair) RemovePair(cs.pairHead);
}

void PhysicsWorld::AddEvent(EventType t, const Pair& p) {
    // Triggers first, then collisions, each in pair order (see CollectContacts).
    const std::uint64_t collision = t <= EventType::TriggerExit ? 0 : 1;
    const ColliderState* a = p.side[0];
    const ColliderState* b = p.side[1];
    const EventKey key{(collision << 63) | a->seq, b->seq, 0};
    // Nobody to call: kept aside in case a callback of this batch adds someone. A pair that goes
    // on (an enter or a stay) still holds all the event would copy, so only the pair is noted; an
    // exit's pair is gone after this pass, so its event is made now.
    if (EventQuiet(p, HookBitOf(t))) {
        if (t != EventType::TriggerExit && t != EventType::CollisionExit) {
            const auto index = static_cast<std::uint32_t>(&p - pairs_.data());
            quietPairs_.push_back({key, index, p.generation, t});
            if (t == EventType::CollisionEnter || t == EventType::CollisionStay) quietPoints_ += p.pointsCount;
            return;
        }
        quietOrder_.push_back({key.first, key.second, MakeEvent(t, p)});
        return;
    }
    eventOrder_.push_back({key.first, key.second, MakeEvent(t, p)});
}

// The batch's copies of the sides and of the pair's points (these stand while no collider or body
// leaves and nothing is attached anew, see MakeQuietEvents).
std::uint32_t PhysicsWorld::MakeEvent(EventType t, const Pair& p) {
    PendingEvent& e = events_.emplace_back();
    e.type = t;
    const ColliderState* a = p.side[0];
    const ColliderState* b = p.side[1];
    e.a = a->handle;
    e.b = b->handle;
    e.seqA = a->seq;
    e.seqB = b->seq;
    e.stateA = p.side[0];
    e.stateB = p.side[1];
    for (int s = 0; s < 2; ++s) {
        const ColliderState* cs = p.side[s];
        const GameObject** receivers = s == 0 ? e.receiversA : e.receiversB;
        receivers[0] = cs->owner;
        receivers[1] = cs->body && cs->body->owner != cs->owner ? cs->body->owner : nullptr;
    }
    if (a->body) {
        e.bodyA = a->body->handle;
        e.velocityA = a->body->preVelocity;
    }
    if (b->body) {
        e.bodyB = b->body->handle;
        e.velocityB = b->body->preVelocity;
    }
    if (t == EventType::CollisionEnter || t == EventType::CollisionStay) {
        e.pointsBegin = static_cast<std::uint32_t>(eventPoints_.size());
        e.pointsCount = p.pointsCount;
        for (std::uint32_t i = p.pointsHead; i != NoPair; i = passPointNext_[i]) eventPoints_.push_back(passPoints_[i]);
        e.impulseIntoA = p.impulseIntoA;
    }
    return static_cast<std::uint32_t>(events_.size() - 1);
}

// The quiet events noted by their pairs, made as they would have been when collected: called
// before anything that could change what they copy (a collider or body leaving, the structure
// pass attaching colliders anew) and before they are needed.
void PhysicsWorld::MakeQuietEvents() {
    for (const QuietPair& q : quietPairs_) {
        const Pair& p = pairs_[q.pair];
        if (!p.inUse || p.generation != q.generation) continue;  // not reached: pairs go only after this
        quietOrder_.push_back({q.key.first, q.key.second, MakeEvent(q.type, p)});
    }
    quietPairs_.clear();
}

void PhysicsWorld::CollectContacts() {
    ++contactPass_;
    events_.clear();
    eventPoints_.clear();
    passPoints_.clear();
    passPointNext_.clear();
    eventOrder_.clear();
    quietOrder_.clear();
    quietPairs_.clear();
    quietPoints_ = 0;
    nextLive_.clear();
    recheck_.clear();

    // Bodies that woke since the last pass: their kept pairs are looked at again below, in case
    // they came apart without a contact to show it (a teleport out of a resting pile).
    for (BodyState* b : woken_)
        for (auto* list : {&b->solids, &b->triggers})
            for (ColliderState* cs : *list)
                for (std::uint32_t i = cs->pairHead; i != NoPair;) {
                    Pair& p = pairs_[i];
                    if (!p.live) recheck_.push_back({i, p.generation});
                    i = p.next[SideOf(p.side, cs)];
                }
    woken_.clear();

    // Pairs seen in this pass that were live at the last one.
    std::size_t seenLive = 0;
    int n = dispatcher->getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher->getInternalManifoldPointer();
    const std::ptrdiff_t bodiesAt = ManifoldBodiesAt();
    // Each manifold keeps the index (plus one) of the last pair it stood for, in a field of Bullet's
    // that the discrete world leaves alone (new manifolds start at zero). The pair of the manifold
    // ahead is asked for by it, and a lookup tries it first: it holds while that pair is in use
    // with the same key, which no other pair has.
    const std::size_t pairSlots = pairs_.size();
    auto keptPair = [&](const btPersistentManifold* m) -> std::uint32_t {
        const int kept = m->m_companionIdA;
        return kept > 0 && static_cast<std::size_t>(kept) <= pairSlots ? static_cast<std::uint32_t>(kept - 1) : NoPair;
    };
    for (int i = 0; i < n; ++i) {
        PrefetchManifoldsAhead(manifolds, i, n, bodiesAt);
        if (i + 8 < n) __builtin_prefetch(&manifolds[i + 8]->m_companionIdA);
        if (i + 4 < n)
            if (const std::uint32_t ahead = keptPair(manifolds[i + 4]); ahead != NoPair) __builtin_prefetch(&pairs_[ahead]);
        btPersistentManifold* m = manifolds[i];
        int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // All asleep: the pair stays as it was, without events.
        if (!o0->isActive() && !o1->isActive()) continue;
        // A continuous body's contact made ahead of its touch: it touched in this step when the
        // solver had to push on it (its distance is still the one before the step).
        const bool predictive = world->HasPredictive() && world->IsPredictive(m);
        ColliderState *last0 = nullptr, *last1 = nullptr;
        std::uint32_t index = NoPair;
        bool whole0, whole1;
        ColliderState* w0 = ResolveWhole(o0, whole0);
        ColliderState* w1 = ResolveWhole(o1, whole1);
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderState* c0 = whole0 ? w0 : Resolve(o0, pt.m_index0);
            ColliderState* c1 = whole1 ? w1 : Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->trigger || c1->trigger;
            float distance = pt.getDistance();
            if (predictive) {
                if (trigger || pt.getAppliedImpulse() <= 0) continue;
                distance = 0;
            } else if (trigger ? distance > 0 : distance > ContactOffset) {
                continue;
            }
            if (c0 != last0 || c1 != last1) {
                bool fresh = false;
                const std::uint32_t kept = keptPair(m);
                const PairKey key = PairKey::Of(c0->seq, c1->seq, trigger);
                if (kept != NoPair && pairs_[kept].inUse && pairs_[kept].key == key) index = kept;
                else index = FindOrAddPair(c0, c1, trigger, fresh);
                m->m_companionIdA = static_cast<int>(index + 1);
                last0 = c0;
                last1 = c1;
                Pair& p = pairs_[index];
                if (p.seenStep != contactPass_) {
                    p.seenStep = contactPass_;
                    seenLive += p.live;
                    p.listened = PairListened(p);
                    // Points and impulse are gathered, and read, only for a listened collision:
                    // the pair's second line is left alone otherwise.
                    if (p.listened && !trigger) {
                        p.pointsHead = p.pointsTail = NoPair;
                        p.pointsCount = 0;
                        p.impulseIntoA = Vec3::zero;
                    }
                    p.fresh = fresh;
                    nextLive_.push_back({index, p.generation});
                }
            }
            Pair& p = pairs_[index];
            // The pair is seen; with one collider on each side the other points have nothing to add.
            if ((trigger || !p.listened) && whole0 && whole1 && !predictive) break;
            if (trigger || !p.listened) continue;
            // Bullet's normal points from body1 into body0.
            bool zeroFirst = p.side[0] == c0;
            Vector3 intoZero = ToGlm(pt.m_normalWorldOnB);
            Vector3 intoA = zeroFirst ? intoZero : -intoZero;
            const auto at = static_cast<std::uint32_t>(passPoints_.size());
            ContactPoint& cp = passPoints_.emplace_back();
            passPointNext_.push_back(NoPair);
            if (p.pointsTail != NoPair) passPointNext_[p.pointsTail] = at;
            else p.pointsHead = at;
            p.pointsTail = at;
            ++p.pointsCount;
            cp.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
            cp.normal = intoA;
            cp.thisCollider = p.side[0]->collider;
            cp.otherCollider = p.side[1]->collider;
            cp.separation = distance;
            p.impulseIntoA += intoA * pt.getAppliedImpulse();
        }
    }

    // Trigger pairs the narrowphase found overlapping (they have no manifold). Their states and
    // pairs lie apart: the ones ahead are asked for, states first, then the table (for one without
    // a hint), then the pair. An overlap's hint names its pair while that pair is in use with its
    // key, which no other pair has; else the pair is looked up and the hint kept for next time.
    auto overlapKey = [](const TriggerOverlap& t) { return PairKey::Of(t.a->collider->seq, t.b->collider->seq, true); };
    const std::size_t collisionsLive = nextLive_.size();
    const std::size_t pairsNow = pairs_.size();
    auto hinted = [&](const TriggerOverlap& t) { return t.hint < pairsNow ? t.hint : NoPair; };
    const std::size_t overlaps = triggerOverlaps_.size();
    for (std::size_t i = 0; i < overlaps; ++i) {
        if (i + 8 < overlaps) {
            __builtin_prefetch(triggerOverlaps_[i + 8].a);
            __builtin_prefetch(triggerOverlaps_[i + 8].b);
        }
        if (i + 4 < overlaps && hinted(triggerOverlaps_[i + 4]) == NoPair) pairIndex_.Prefetch(overlapKey(triggerOverlaps_[i + 4]));
        if (i + 2 < overlaps) {
            const TriggerOverlap& ahead = triggerOverlaps_[i + 2];
            std::uint32_t at = hinted(ahead);
            if (at == NoPair) at = pairIndex_.Find(overlapKey(ahead));
            if (at != NoPair) __builtin_prefetch(&pairs_[at]);
        }
        const TriggerOverlap& t = triggerOverlaps_[i];
        bool fresh = false;
        std::uint32_t index = hinted(t);
        if (index == NoPair || !pairs_[index].inUse || !(pairs_[index].key == overlapKey(t))) {
            index = FindOrAddPair(t.a->collider, t.b->collider, true, fresh);
            KeepOverlapHint(t, index);
        }
        Pair& p = pairs_[index];
        if (p.seenStep == contactPass_) continue;
        p.seenStep = contactPass_;
        seenLive += p.live;
        // A trigger pair gathers no points: its event is noted here, while the pair is at hand
        // (the batch is sorted by pair, whatever the order its events were noted in).
        p.listened = PairListened(p);
        p.fresh = fresh;
        p.live = true;
        nextLive_.push_back({index, p.generation});
        if (p.listened) AddEvent(fresh ? EventType::TriggerEnter : EventType::TriggerStay, p);
    }
    triggerOverlaps_.clear();

    // Touching before but not now: apart when a side is awake, else both sleep and it is kept.
    auto leave = [&](const PairRef& r, bool keepSleeping) {
        Pair& p = pairs_[r.index];
        if (!p.inUse || p.generation != r.generation || p.seenStep == contactPass_) return;
        if (keepSleeping && !Awake(p.side[0]) && !Awake(p.side[1])) {
            p.live = false;
            return;
        }
        if (PairListened(p)) AddEvent(p.key.trigger ? EventType::TriggerExit : EventType::CollisionExit, p);
        RemovePair(r.index);
    };
    // The pairs lie in the table in no order of these lists: the ones ahead are asked for. Each
    // pair live at the last pass is listed there once; when all of them were seen again, none
    // has left.
    if (seenLive != livePairs_.size())
        for (std::size_t i = 0, n = livePairs_.size(); i < n; ++i) {
            if (i + 6 < n) __builtin_prefetch(&pairs_[livePairs_[i + 6].index]);
            leave(livePairs_[i], true);
        }
    for (const PairRef& r : recheck_) leave(r, true);

    // The collisions' events (the trigger pairs' were noted above, after them in the list).
    for (std::size_t i = 0, n = collisionsLive; i < n; ++i) {
        if (i + 6 < n) __builtin_prefetch(&pairs_[nextLive_[i + 6].index]);
        // A listened pair's event reads its sides' listener answers (their states' second line).
        if (i + 3 < n)
            if (const Pair& ahead = pairs_[nextLive_[i + 3].index]; ahead.listened)
                for (const ColliderState* cs : ahead.side) __builtin_prefetch(reinterpret_cast<const char*>(cs) + 64);
        const PairRef& r = nextLive_[i];
        Pair& p = pairs_[r.index];
        bool stay = !p.fresh;  // touching before, awake or asleep
        p.live = true;
        if (!p.listened) continue;
        if (p.key.trigger) AddEvent(stay ? EventType::TriggerStay : EventType::TriggerEnter, p);
        else AddEvent(stay ? EventType::CollisionStay : EventType::CollisionEnter, p);
    }
    livePairs_.swap(nextLive_);

    // Triggers first, then collisions, each in pair order: the same batch run after run. The
    // events stay where they are; their keys are sorted (each pair gives one event, so no two
    // keys are equal). Quiet ones are sorted only if they are ever needed.
    std::sort(eventOrder_.begin(), eventOrder_.end(), KeyBefore);
    collectedComponents_ = GameObject::lastComponentsVersion();
    // Room for the noted events, which may be made while the batch is dispatched (and read).
    events_.reserve(events_.size() + quietPairs_.size());
    eventPoints_.reserve(eventPoints_.size() + quietPoints_);
}

void PhysicsWorld::Dispatch() {
    const std::uint64_t collected = departures_;
    if (GameObject::lastComponentsVersion() != collectedComponents_) MakeQuietEvents();
    if (!quietOrder_.empty() && GameObject::lastComponentsVersion() != collectedComponents_) {
        eventOrder_.insert(eventOrder_.end(), quietOrder_.begin(), quietOrder_.end());
        quietOrder_.clear();
        std::sort(eventOrder_.begin(), eventOrder_.end(), KeyBefore);
    }
    std::size_t count = eventOrder_.size();
    for (std::size_t oi = 0; oi < count; ++oi) {
        // Most events find no one to call, after a look at their sides' listener answers and
        // objects: those of the events ahead are asked for (a prefetch reads nothing it could
        // trip on, gone or not).
        if (oi + 4 < count) {
            const char* ahead = reinterpret_cast<const char*>(&events_[eventOrder_[oi + 4].index]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        if (oi + 2 < count) {
            const PendingEvent& ahead = events_[eventOrder_[oi + 2].index];
            for (const GameObject* go : {ahead.receiversA[0], ahead.receiversA[1], ahead.receiversB[0], ahead.receiversB[1]})
                if (go) PrefetchWhole(go);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.stateA) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.stateB) + 64);
        }
        const PendingEvent& e = events_[eventOrder_[oi].index];
        for (int side = 0; side < 2; ++side) {
            const Ptr<Collider>& self = side == 0 ? e.a : e.b;
            const Ptr<Collider>& other = side == 0 ? e.b : e.a;
            std::uint64_t selfSeq = side == 0 ? e.seqA : e.seqB;
            std::uint64_t otherSeq = side == 0 ? e.seqB : e.seqA;
            // Nothing left since the batch was collected: both sides are as they were, and the
            // event's own record of them stands (no collider or body to read).
            const bool asCollected = departures_ == collected;
            auto bothPaired = [&] {
                return departures_ == collected || (StillPaired(self, selfSeq) && StillPaired(other, otherSeq));
            };
            if (!asCollected && !bothPaired()) break;
            GameObject* receivers[2];
            if (asCollected) {
                // The objects' own pointers, kept const by the states.
                const GameObject* const* kept = side == 0 ? e.receiversA : e.receiversB;
                receivers[0] = const_cast<GameObject*>(kept[0]);
                receivers[1] = const_cast<GameObject*>(kept[1]);
            } else {
                Rigidbody* selfBody = (side == 0 ? e.bodyA : e.bodyB).get();
                receivers[0] = self.get()->gameObject();
                receivers[1] = selfBody ? selfBody->gameObject() : nullptr;
                if (receivers[1] == receivers[0]) receivers[1] = nullptr;
            }

            Collision collision;
            const bool isCollision = e.type >= EventType::CollisionEnter;
            const unsigned char hookBit = HookBitOf(e.type);
            bool built = false;
            auto build = [&] {
                if (built || !isCollision) return;
                built = true;
                Collider* otherCol = other.get();
                collision.collider = otherCol;
                collision.gameObject = otherCol->gameObject();
                collision.transform = otherCol->transform();
                collision.rigidbody = (side == 0 ? e.bodyB : e.bodyA).get();
                Vector3 vSelf = side == 0 ? e.velocityA : e.velocityB;
                Vector3 vOther = side == 0 ? e.velocityB : e.velocityA;
                collision.relativeVelocity = vOther - vSelf;
                collision.impulse = side == 0 ? e.impulseIntoA : -e.impulseIntoA;
                auto first = eventPoints_.begin() + e.pointsBegin;
                collision.contacts.assign(first, first + e.pointsCount);
                if (side == 1)
                    for (ContactPoint& cp : collision.contacts) {
                        cp.normal = -cp.normal;
                        std::swap(cp.thisCollider, cp.otherCollider);
                    }
            };

            for (int r = 0; r < 2; ++r) {
                GameObject* go = receivers[r];
                if (!go) continue;
                // The first object's hooks may have taken the collider out (nothing more reaches
                // the second then).
                if (departures_ != collected && !StillPaired(self, selfSeq)) break;
                // The object's own listener answer or its body's, as the pair pass keeps them.
                ColliderState* selfState =
                    departures_ == collected ? (side == 0 ? e.stateA : e.stateB) : self.get()->state_;
                ListenerCache& listener = r == 0 ? selfState->ownListener : selfState->bodyListener;
                if (listener.Silent(go, hookBit)) continue;
                Ptr<GameObject> goHandle(go);
                receivers_.clear();
                // Behaviours whose hook for this event is known to be the empty default are left out.
                for (auto& c : go->components())
                    if (auto* b = ComponentCast<Behaviour>(c.get()); b && !(b->emptyHooks_ & hookBit))
                        receivers_.emplace_back(b);
                if (receivers_.empty()) {
                    listener.MarkSilent(go, hookBit);
                    continue;
                }
                build();
                // The hooks may reach back into physics; they get their own copy of the list.
                std::vector<Ptr<Behaviour>> list;
                list.swap(receivers_);
                for (auto& h : list) {
                    GameObject* g = goHandle.get();
                    if (!g || !g->activeInHierarchy() || g->destroyRequested()) break;
                    if (!bothPaired()) break;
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
                list.clear();
                receivers_.swap(list);
            }
        }
        // A component list changed in these hooks: the quiet events after this one may have
        // someone to call now, so they take their places in the rest of the batch (the ones
        // before it found no one at their turn).
        if (GameObject::lastComponentsVersion() != collectedComponents_) MakeQuietEvents();
        if (!quietOrder_.empty() && GameObject::lastComponentsVersion() != collectedComponents_) {
            const EventKey at = eventOrder_[oi];
            for (const EventKey& q : quietOrder_)
                if (KeyBefore(at, q)) eventOrder_.push_back(q);
            quietOrder_.clear();
            std::sort(eventOrder_.begin() + static_cast<std::ptrdiff_t>(oi) + 1, eventOrder_.end(), KeyBefore);
            count = eventOrder_.size();
        }
    }
    // The batch is over: nothing reads its quiet events any more.
    quietPairs_.clear();
}

}  // namespace engine::physics_internal

namespace engine {

void Physics::SendTriggerEnter(Collider* trigger, Collider* other) {
    if (!trigger || !other || !trigger->isTrigger()) return;
    Ptr<Collider> self(trigger), with(other);
    Rigidbody* body = trigger->attachedRigidbody();
    GameObject* receivers[2] = {trigger->gameObject(), body ? body->gameObject() : nullptr};
    if (receivers[1] == receivers[0]) receivers[1] = nullptr;
    for (GameObject* go : receivers) {
        if (!go) continue;
        Ptr<GameObject> goHandle(go);
        std::vector<Ptr<Behaviour>> list;
        for (auto& c : go->components())
            if (auto* b = ComponentCast<Behaviour>(c.get()); b && !(b->emptyHooks_ & Behaviour::kTriggerEnterHook))
                list.emplace_back(b);
        for (auto& h : list) {
            GameObject* g = goHandle.get();
            if (!g || !g->activeInHierarchy() || g->destroyRequested()) break;
            if (!self || !with) return;
            Behaviour* b = h.get();
            if (!b || b->destroyRequested()) continue;
            World::Current().RunPendingStarts();
            try {
                b->OnTriggerEnter(with.get());
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            }
        }
    }
}

}  // namespace engine
