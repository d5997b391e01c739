// Ray-cast wheels: suspension, drive, brakes, grip and spin (the model is described in
// WheelCollider.h). Wheels push their bodies with impulses before each step: suspensions one
// after the other, then the tyre forces of all wheels together in a few passes.

#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;
using physics_internal::Pose;
using physics_internal::WorldPose;

namespace {
constexpr float RollingResistance = 0.015f;  // share of the load that resists rolling
constexpr float RollInfluence = 0.1f;        // forces act this far from the centre of mass height
constexpr float BumpStopStiffness = 5.0f;    // times the spring, once the tyre reaches the ground
}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    slip = std::abs(slip);
    if (slip <= extremumSlip) return extremumValue;
    if (slip >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
    float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * t;
}

WheelCollider::WheelCollider() = default;

// Non-finite values are ignored: they would reach the ground probe and the body's velocity.
void WheelCollider::SetRadius(float r) {
    if (std::isfinite(r)) radius_ = std::max(std::abs(r), 1e-3f);
}
void WheelCollider::SetSuspensionDistance(float d) {
    if (std::isfinite(d)) suspensionDistance_ = std::max(d, 0.0f);
}
void WheelCollider::SetMass(float m) {
    if (std::isfinite(m)) mass_ = std::max(m, 1e-3f);
}

void WheelCollider::SetMotorTorque(float t) {
    if (!std::isfinite(t)) return;
    motorTorque_ = t;
    if (t != 0)
        if (Rigidbody* rb = attachedRigidbody()) rb->WakeUp();
}

void WheelCollider::SetBrakeTorque(float t) {
    if (!std::isfinite(t)) return;
    brakeTorque_ = std::max(t, 0.0f);
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (std::isfinite(degrees)) steerAngle_ = degrees;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    hit.collider = hitCollider_.get();
    return true;
}

namespace {
Vector3 PosePosition(const Pose& p, const Vector3& center, float extension, float travel, float target) {
    Vector3 up = p.rotation * Vec3::up;
    Vector3 origin = p.position + p.rotation * (center * p.scale);
    float ext = extension >= 0 ? extension : travel * (1.0f - Mathf::Clamp01(target));
    return origin - up * ext;
}
}  // namespace

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Pose p = WorldPose(transform());
    position = PosePosition(p, center_, extension_, suspensionDistance_, suspensionSpring_.targetPosition);
    rotation = p.rotation * SteerTurn() * Quat::Euler(spinAngle_, 0, 0);
}

void WheelCollider::GetWorldPose(Vector3& position) const {
    position = PosePosition(WorldPose(transform()), center_, extension_, suspensionDistance_,
                            suspensionSpring_.targetPosition);
}

const Quaternion& WheelCollider::SteerTurn() const {
    if (std::memcmp(&steerTurnAngle_, &steerAngle_, sizeof steerAngle_) != 0) {
        steerTurn_ = Quat::Euler(0, steerAngle_, 0);
        steerTurnAngle_ = steerAngle_;
    }
    return steerTurn_;
}

float WheelCollider::sprungMass() const {
    float g = Vec3::Magnitude(Physics::gravity());
    return grounded_ && g > 0 ? hit_.force / g : 0;
}

namespace physics_internal {

// One grounded wheel's tyre contact while the tyre forces are solved.
struct TyreContact {
    // Left unset but for the sums: StepWheel fills the rest of each contact it keeps, and most
    // wheels push their body.
    TyreContact() {}
    WheelCollider* wheel;
    btRigidBody* body;
    btRigidBody* ground;  // a dynamic body under the wheel, or null
    btVector3 point, lifted, forward, side;
    float kLong, kLat;    // inverse effective masses along forward and sideways
    float drive, holdLimit, limLong, limLat;
    float accLong = 0, accLat = 0, accHold = 0;
    float startLong = 0, startLat = 0;  // contact speeds before the tyre forces
    float excessLong = 0;               // impulse the tyre could not pass on
};

namespace {

// Slip is measured where the tyre force acts, so that solving it does not fight the body's roll.
// Inlined: the tyre passes ask it five times a wheel.
[[gnu::always_inline]] inline btVector3 ContactVelocity(const TyreContact& c) {
    btVector3 v = c.body->getVelocityInLocalPoint(c.lifted - c.body->getCenterOfMassPosition());
    if (c.ground) v -= c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition());
    return v;
}

void ApplyTyre(TyreContact& c, float dLong, float dLat) {
    btVector3 j = c.forward * dLong + c.side * dLat;
    if (j.isZero()) return;
    c.body->applyImpulse(j, c.lifted - c.body->getCenterOfMassPosition());
    if (c.ground) c.ground->applyImpulse(-j, c.point - c.ground->getCenterOfMassPosition());
}

// The order SolveTyres visits the contacts in. Each contact's work is a long chain of divisions
// fed by its body's speed as the contact before on that body left it, so a car's wheels wait
// for each other. Where no contact pushes a body under it, cars touch only their own bodies:
// their wheels are taken in turn, car after car, each car's in its own order, and the chains of
// different cars overlap. The bits are those of one car after the other.
void TyreOrder(const std::vector<TyreContact>& contacts, std::vector<std::uint32_t>& order) {
    order.clear();
    const auto n = static_cast<std::uint32_t>(contacts.size());
    struct Run {
        std::uint32_t first, count;
    };
    static std::vector<Run> runs;
    runs.clear();
    bool apart = true;
    for (std::uint32_t i = 0; i < n && apart; ++i) {
        const TyreContact& c = contacts[i];
        apart = c.ground == nullptr;
        if (!runs.empty() && contacts[runs.back().first].body == c.body) {
            ++runs.back().count;
            continue;
        }
        // A body whose wheels come apart in the list keeps the one-after-the-other order.
        for (const Run& r : runs) apart = apart && contacts[r.first].body != c.body;
        runs.push_back({i, 1});
    }
    if (!apart) {
        for (std::uint32_t i = 0; i < n; ++i) order.push_back(i);
        return;
    }
    for (std::uint32_t k = 0; order.size() < n; ++k)
        for (const Run& r : runs)
            if (k < r.count) order.push_back(r.first + k);
}

// Drive plus hold (brake, rolling resistance) along forward and grip sideways, inside the
// friction ellipse; a few passes over all wheels let them share the load.
void SolveTyres(std::vector<TyreContact>& contacts) {
    constexpr int Passes = 4;
    static std::vector<std::uint32_t> order;
    TyreOrder(contacts, order);
    for (int pass = 0; pass < Passes; ++pass)
        for (std::uint32_t at : order) {
            TyreContact& c = contacts[at];
            btVector3 v = ContactVelocity(c);
            float hold = std::clamp(c.accHold - v.dot(c.forward) / c.kLong, -c.holdLimit, c.holdLimit);
            float wantLong = c.drive + hold;
            float wantLat = c.accLat - v.dot(c.side) / c.kLat;
            float jLong = c.limLong > 0 ? wantLong : 0;
            float jLat = c.limLat > 0 ? wantLat : 0;
            if (c.limLong > 0 && c.limLat > 0) {
                float e = (jLong / c.limLong) * (jLong / c.limLong) + (jLat / c.limLat) * (jLat / c.limLat);
                if (e > 1) {
                    float scale = 1.0f / std::sqrt(e);
                    jLong *= scale;
                    jLat *= scale;
                }
            } else {
                jLong = std::clamp(jLong, -c.limLong, c.limLong);
                jLat = std::clamp(jLat, -c.limLat, c.limLat);
            }
            ApplyTyre(c, jLong - c.accLong, jLat - c.accLat);
            c.accLong = jLong;
            c.accLat = jLat;
            c.accHold = jLong - c.drive;
            c.excessLong = wantLong - jLong;
        }
}

}  // namespace

// Each wheel of the pass where it stands, and (findBodies) the body it belongs to. The wheels'
// states, components and transforms lie apart on the heap: those a few wheels ahead are asked
// for while one is read.
void PhysicsWorld::PoseWheelPass(bool findBodies) {
    const std::size_t n = wheelPass_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n) {
            const ColliderState* ahead = wheelPass_[i + 8].wheel;
            __builtin_prefetch(&ahead->bodyFound);
            __builtin_prefetch(&ahead->collider);
            __builtin_prefetch(&ahead->owner);
        }
        if (i + 4 < n) {
            const ColliderState* ahead = wheelPass_[i + 4].wheel;
            const auto* wheel = static_cast<const WheelCollider*>(ahead->collider);
            __builtin_prefetch(wheel);
            __builtin_prefetch(&wheel->center_);  // the probe's start, read next
            __builtin_prefetch(&wheel->kept_);
            PrefetchWhole(ahead->owner);
        }
        if (i + 2 < n) {
            const Transform* t = wheelPass_[i + 2].wheel->owner->transform();
            __builtin_prefetch(t);
            __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
        }
        ColliderState* ws = wheelPass_[i].wheel;
        // Which body a wheel belongs to changes only when bodies come or go or parents change.
        if (findBodies && ws->bodyFound != aboveEpoch_) {
            ws->body = FindBodyFor(ws->collider->transform());
            ws->bodyFound = aboveEpoch_;
        }
        wheelPass_[i].pose = WorldPose(ws->owner->transform());
    }
}

void PhysicsWorld::StepWheels(float dt) {
    // Kept from step to step (one physics world steps at a time).
    static std::vector<TyreContact> contacts;
    contacts.clear();
    // Every wheel's body and pose first: a body's probes are searched for together.
    BeginWheelPass();
    for (ColliderState* ws : wheels) wheelPass_.push_back({ws, Pose{}});
    PoseWheelPass(true);
    const std::size_t n = wheelPass_.size();
    PlaceWheelAreas(true);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 < n) PrefetchWhole(static_cast<const WheelCollider*>(wheelPass_[i + 2].wheel->collider));
        // The next car's body, which its first wheel reads all over (speeds, mass, inertia).
        if (i + 3 < n) {
            const BodyState* ahead = wheelPass_[i + 3].wheel->body;
            if (ahead != wheelPass_[i + 2].wheel->body && ahead && ahead->body) PrefetchWhole(ahead->body.get());
        }
        // Filled in place: most wheels push their body.
        if (!StepWheel(wheelPass_[i], dt, contacts.emplace_back())) contacts.pop_back();
    }
    EndWheelPass();
    SolveTyres(contacts);
    for (TyreContact& c : contacts) {
        WheelCollider& w = *c.wheel;
        w.hit_.forwardSlip = c.excessLong * c.kLong;
        w.hit_.sidewaysSlip = c.startLat;
        w.omega_ = (c.startLong + w.hit_.forwardSlip) / w.radius_;
        w.spinAngle_ = std::fmod(w.spinAngle_ + w.omega_ * dt * Mathf::Rad2Deg, 360.0f);
        w.rpm_ = w.omega_ * 60.0f / (2.0f * Mathf::PI);
    }
}

void PhysicsWorld::BeginWheelPass() {
    ++wheelPassCount_;
    wheelPass_.clear();
}

namespace {
// How far an area's box reaches past its probes: a car moving at 15 m/s keeps its area for
// about three steps, one standing keeps it as long as it stands.
constexpr float AreaReach = 1.0f;
// Proxies that joined an area and left again stay listed (their boxes are read at each probe);
// past this many the area is searched again.
constexpr std::size_t AreaListLimit = 96;

// Rays against these shapes give the same distance however short the ray they are cast with,
// and the nearest of several goes to the earlier collider on a tie: the order they are met in
// does not change the hit.
bool OrderFree(const ColliderState* cs) {
    if (!cs->shape) return true;
    int type = cs->shape->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo, const btVector3& outerHi) {
    return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() && hi.x() <= outerHi.x() &&
           hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}
bool Meets(const btVector3& lo, const btVector3& hi, const btVector3& otherLo, const btVector3& otherHi) {
    return lo.x() <= otherHi.x() && hi.x() >= otherLo.x() && lo.y() <= otherHi.y() && hi.y() >= otherLo.y() &&
           lo.z() <= otherHi.z() && hi.z() >= otherLo.z();
}
}  // namespace

// Each posed wheel's probe, and its car's area holding every proxy of the box of the car's
// probes (the box a search around all of them would cover).
void PhysicsWorld::PlaceWheelAreas(bool step) {
    const BodyState* lastBody = nullptr;
    std::uint32_t last = 0;
    bool boxesMoved = false;  // an area made or searched again: the boxes are listed anew
    for (PosedWheel& posed : wheelPass_) {
        auto& w = static_cast<const WheelCollider&>(*posed.wheel->collider);
        const Pose& pose = posed.pose;
        posed.up = pose.rotation * Vec3::up;
        posed.origin = pose.position + pose.rotation * (w.center_ * pose.scale);
        const BodyState* body = posed.wheel->body;
        if (!lastBody || body != lastBody) {
            std::uint32_t found = static_cast<std::uint32_t>(wheelAreas_.size());
            // Areas stand in the order of the cars' first wheels, pass after pass: the next one
            // is most often this car's.
            const std::uint32_t next = lastBody ? last + 1 : 0;
            if (next < wheelAreas_.size() && wheelAreas_[next].body == body) found = next;
            else
                for (std::uint32_t i = 0; i < wheelAreas_.size(); ++i)
                    if (wheelAreas_[i].body == body) {
                        found = i;
                        break;
                    }
            if (found == wheelAreas_.size()) {
                wheelAreas_.emplace_back();
                wheelAreas_.back().body = body;
                wheelAreas_.back().changed = ++wheelAreaChanges_;
                boxesMoved = true;
            }
            WheelArea& area = wheelAreas_[found];
            if (area.usedPass != wheelPassCount_) {
                area.usedPass = wheelPassCount_;
                area.probeLo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                area.probeHi = -area.probeLo;
            }
            last = found;
            lastBody = body;
        }
        posed.area = last;
        WheelArea& area = wheelAreas_[last];
        for (const Vector3& p : {posed.origin, posed.origin - posed.up * (w.suspensionDistance_ + w.radius_)}) {
            area.probeLo.setMin(ToBt(p));
            area.probeHi.setMax(ToBt(p));
        }
    }
    const btVector3 pad(0.01f, 0.01f, 0.01f), reach(AreaReach, AreaReach, AreaReach);
    for (WheelArea& area : wheelAreas_) {
        if (area.usedPass != wheelPassCount_) continue;
        area.probeLo -= pad;
        area.probeHi += pad;
        if (area.proxies.size() > AreaListLimit || !Inside(area.probeLo, area.probeHi, area.lo, area.hi)) {
            area.lo = area.probeLo - reach;
            area.hi = area.probeHi + reach;
            ProxiesIn(area.lo, area.hi, area.proxies);
            area.solidListed = false;
            area.changed = ++wheelAreaChanges_;
            ++wheelAreaSearches;
            boxesMoved = true;
        }
        area.wanted = !step;
    }
    // Before a step, a wheel whose after-step probe still holds casts nothing; an area all of whose
    // wheels do so needs no candidates.
    if (step)
        for (PosedWheel& posed : wheelPass_) {
            posed.kept = KeptProbeHolds(posed);
            if (!posed.kept) wheelAreas_[posed.area].wanted = true;
        }
    for (WheelArea& area : wheelAreas_) {
        if (area.usedPass != wheelPassCount_) continue;
        area.near.clear();
        area.ordered = false;
        if (!area.wanted) continue;
        bool ordered = false;
        // What no probe of this car can hit (triggers, the car itself, proxies of nothing) is no
        // candidate: each of its probes would visit it only to turn it down. That is most of what
        // lies about the probes, the car's own body above all.
        auto passedBy = [&area](const btBroadphaseProxy* p) {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            auto* ref = o ? static_cast<const ObjectRef*>(o->getUserPointer()) : nullptr;
            if (!ref) return true;
            if (const ColliderState* cs = ref->collider)
                return !cs->collider || cs->trigger || (area.body && cs->body == area.body);
            return ref->body == area.body;  // the car's own compound holds only the car's colliders
        };
        if (!area.solidListed || area.solidColliders != collidersVersion_ || area.solidAbove != aboveEpoch_) {
            area.solid.clear();
            for (btBroadphaseProxy* p : area.proxies)
                if (!passedBy(p)) area.solid.push_back(p);
            area.solidListed = true;
            area.solidColliders = collidersVersion_;
            area.solidAbove = aboveEpoch_;
        }
        for (btBroadphaseProxy* p : area.solid) {
            const btDbvtVolume& v = static_cast<btDbvtProxy*>(p)->leaf->volume;
            if (!Meets(v.Mins(), v.Maxs(), area.probeLo, area.probeHi)) continue;
            area.near.push_back(p);
            const auto* ref = static_cast<const ObjectRef*>(
                static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
            auto matters = [&](const ColliderState* cs) { return cs && !cs->trigger && !OrderFree(cs); };
            if (ref->collider) ordered = ordered || matters(ref->collider);
            else
                for (const ColliderState* cs : ref->body->children) ordered = ordered || matters(cs);
        }
        // Some collider here is cast through Bullet: the probes meet them in the broadphase's
        // order, as a search gives them.
        if (ordered) {
            ProxiesIn(area.probeLo, area.probeHi, area.near);
            std::erase_if(area.near, passedBy);
        }
        area.ordered = ordered;
    }
    if (boxesMoved) ListWheelAreaBoxes();
}

// The step's probe of a wheel is the one after the last step while everything it was made of
// holds: the same ray from the same body (same bits), with the same layers, and in its area no
// solid proxy made, moved or destroyed since, nor any collider or body joined, left or rebuilt.
// Candidates that come in the broadphase's order are not kept: the tree may change that order.
bool PhysicsWorld::KeptProbeHolds(const PosedWheel& posed) const {
    auto& w = static_cast<const WheelCollider&>(*posed.wheel->collider);
    const WheelCollider::KeptProbe& k = w.kept_;
    if (k.pass == 0 || k.pass + 1 != wheelPassCount_) return false;
    const int layer = w.gameObject()->layer();
    const float reach = w.suspensionDistance_ + w.radius_;
    return k.area == wheelAreas_[posed.area].changed && k.ground == groundEpoch_ && k.above == aboveEpoch_ &&
           k.layers == GameObject::layerChanges() && k.body == posed.wheel->body && k.layer == layer &&
           k.meets == CollidingLayers(layer) && std::memcmp(&k.origin, &posed.origin, sizeof k.origin) == 0 &&
           std::memcmp(&k.up, &posed.up, sizeof k.up) == 0 && std::memcmp(&k.reach, &reach, sizeof reach) == 0;
}

// After the step: the wheel's probe, kept for the next step's (see KeptProbeHolds).
void PhysicsWorld::KeepProbe(const PosedWheel& posed, bool hit, const QueryHit& h) {
    auto& w = static_cast<WheelCollider&>(*posed.wheel->collider);
    WheelCollider::KeptProbe& k = w.kept_;
    const WheelArea& area = wheelAreas_[posed.area];
    if (area.ordered) {
        k.pass = 0;
        return;
    }
    k.pass = wheelPassCount_;
    k.area = area.changed;
    k.ground = groundEpoch_;
    k.above = aboveEpoch_;
    k.layers = GameObject::layerChanges();
    k.layer = w.gameObject()->layer();
    k.meets = CollidingLayers(k.layer);
    k.body = posed.wheel->body;
    k.origin = posed.origin;
    k.up = posed.up;
    k.reach = w.suspensionDistance_ + w.radius_;
    k.hit = hit;
    k.collider = hit ? h.collider : nullptr;
    k.distance = h.distance;
    k.point = h.point;
    k.normal = h.normal;
}

// Areas no probe of the pass used are given up (their cars sleep or went).
void PhysicsWorld::EndWheelPass() {
    // The boxes stand as the pass listed them unless an area went.
    if (std::erase_if(wheelAreas_, [this](const WheelArea& a) { return a.usedPass + 1 < wheelPassCount_; }) != 0)
        ListWheelAreaBoxes();
}

void PhysicsWorld::ListWheelAreaBoxes() {
    for (auto& column : wheelAreaBoxes_) column.clear();
    for (const WheelArea& area : wheelAreas_)
        for (int i = 0; i < 3; ++i) {
            wheelAreaBoxes_[i].push_back(area.lo[i]);
            wheelAreaBoxes_[3 + i].push_back(area.hi[i]);
        }
    // Whole groups of four, the rest boxes that meet nothing.
    while (wheelAreaBoxes_[0].size() % 4 != 0)
        for (int i = 0; i < 3; ++i) {
            wheelAreaBoxes_[i].push_back(BT_LARGE_FLOAT);
            wheelAreaBoxes_[3 + i].push_back(-BT_LARGE_FLOAT);
        }
}

void PhysicsWorld::ProxyPlaced(btBroadphaseProxy* p, const btDbvtVolume* before) {
    const std::size_t n = wheelAreaBoxes_[0].size();
    if (n == 0) return;
    // A trigger's own object (most of what moves: triggers riding bodies) is no ground, and a
    // collider that stops being a trigger gets a new one.
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o && !o->hasContactResponse()) return;
    // Every other moved proxy comes here (a hundred or more a step) and nearly all miss every
    // area: four areas at a time, without branches.
    using Four = float __attribute__((vector_size(16)));
    using Mask = int __attribute__((vector_size(16)));
    // The box it stands in now joined with the one it stood in: a proxy moving out of an area
    // changes what the area's probes meet as much as one moving in. Listing it in an area it
    // just left costs a check at the next probes, no more.
    btVector3 lo = static_cast<btDbvtProxy*>(p)->leaf->volume.Mins(), hi = static_cast<btDbvtProxy*>(p)->leaf->volume.Maxs();
    if (before) {
        lo.setMin(before->Mins());
        hi.setMax(before->Maxs());
    }
    const Four lx = Four{} + lo.x(), ly = Four{} + lo.y(), lz = Four{} + lo.z();
    const Four hx = Four{} + hi.x(), hy = Four{} + hi.y(), hz = Four{} + hi.z();
    const float *alx = wheelAreaBoxes_[0].data(), *aly = wheelAreaBoxes_[1].data(), *alz = wheelAreaBoxes_[2].data();
    const float *ahx = wheelAreaBoxes_[3].data(), *ahy = wheelAreaBoxes_[4].data(), *ahz = wheelAreaBoxes_[5].data();
    auto load = [](const float* at) {
        Four f;
        std::memcpy(&f, at, sizeof f);
        return f;
    };
    for (std::size_t i = 0; i < n; i += 4) {
        const Mask meets = (lx <= load(ahx + i)) & (hx >= load(alx + i)) & (ly <= load(ahy + i)) &
                           (hy >= load(aly + i)) & (lz <= load(ahz + i)) & (hz >= load(alz + i));
        if (!(meets[0] | meets[1] | meets[2] | meets[3])) continue;
        for (std::size_t k = 0; k < 4; ++k) {
            if (!meets[k]) continue;
            WheelArea& area = wheelAreas_[i + k];
            area.changed = ++wheelAreaChanges_;
            std::vector<btBroadphaseProxy*>& list = area.proxies;
            if (std::find(list.begin(), list.end(), p) == list.end()) {
                list.push_back(p);
                area.solidListed = false;
            }
        }
    }
}

void PhysicsWorld::ProxyLeaving(btBroadphaseProxy* p) {
    for (WheelArea& area : wheelAreas_) {
        if (std::erase(area.proxies, p) != 0) {
            area.changed = ++wheelAreaChanges_;
            area.solidListed = false;
        }
        std::erase(area.near, p);
    }
}

btBroadphaseProxy* WatchedBroadphase::createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user,
                                                  int group, int mask, btDispatcher* d) {
    btBroadphaseProxy* p = btDbvtBroadphase::createProxy(lo, hi, shapeType, user, group, mask, d);
    owner_.ProxyPlaced(p, nullptr);
    return p;
}
void WatchedBroadphase::destroyProxy(btBroadphaseProxy* p, btDispatcher* d) {
    owner_.ProxyLeaving(p);
    btDbvtBroadphase::destroyProxy(p, d);
}
void WatchedBroadphase::setAabb(btBroadphaseProxy* p, const btVector3& lo, const btVector3& hi, btDispatcher* d) {
    const btDbvtVolume before = static_cast<btDbvtProxy*>(p)->leaf->volume;
    btDbvtBroadphase::setAabb(p, lo, hi, d);
    owner_.ProxyPlaced(p, &before);
}


// The nearest hit among the area's candidates (in whatever order: see PlaceWheelAreas).
bool PhysicsWorld::WheelProbe(const PosedWheel& posed, QueryHit& hit) {
    auto& w = static_cast<const WheelCollider&>(*posed.wheel->collider);
    QueryFilter f;
    f.hitTriggers = false;
    f.excludeBody = posed.wheel->body;
    f.collideWithLayer = w.gameObject()->layer();
    NearestRayHitAmong(wheelAreas_[posed.area].near, posed.origin, -posed.up, w.suspensionDistance_ + w.radius_, f,
                       wheelHits_);
    if (wheelHits_.empty()) return false;
    hit = wheelHits_.front();
    return true;
}

// The step's probe ran where the body stood before it moved. Whatever reads the wheels between
// steps (drawing, roll control from suspension travel) must see the travel under the body as it
// stands now: a step-old travel fed back as a stiff roll torque rocks the car harder each step.
void PhysicsWorld::RefreshWheelPoses() {
    BeginWheelPass();
    for (ColliderState* ws : wheels) wheelPass_.push_back({ws, Pose{}});
    // Only the wheels of moving bodies, the states a few wheels ahead asked for while one is
    // read; a car's wheels follow each other, so its body is looked at once.
    const BodyState* lastBody = nullptr;
    bool moving = false;
    std::size_t kept = 0;
    for (std::size_t i = 0, n = wheelPass_.size(); i < n; ++i) {
        if (i + 4 < n) __builtin_prefetch(&wheelPass_[i + 4].wheel->body);
        BodyState* body = wheelPass_[i].wheel->body;
        if (body != lastBody || !body) {
            lastBody = body;
            moving = body && body->inWorld && body->dynamic() && body->body && body->body->isActive();
        }
        if (moving) wheelPass_[kept++] = wheelPass_[i];
    }
    wheelPass_.resize(kept);
    PoseWheelPass(false);
    PlaceWheelAreas(false);
    for (const PosedWheel& posed : wheelPass_) {
        auto& w = static_cast<WheelCollider&>(*posed.wheel->collider);
        QueryHit h;
        const bool hit = WheelProbe(posed, h);
        w.extension_ = !hit ? w.suspensionDistance_ : std::clamp(h.distance - w.radius_, 0.0f, w.suspensionDistance_);
        KeepProbe(posed, hit, h);
    }
    EndWheelPass();
}

// Ground probe and suspension; fills `out` and returns true when the tyre pushes a body.
bool PhysicsWorld::StepWheel(const PosedWheel& posed, float dt, TyreContact& out) {
    auto& w = static_cast<WheelCollider&>(*posed.wheel->collider);
    BodyState* body = posed.wheel->body;
    const Pose& pose = posed.pose;
    const Vector3 up = posed.up;
    const Vector3 origin = posed.origin;
    float radius = w.radius_;
    float travel = w.suspensionDistance_;
    Quaternion steered = pose.rotation * w.SteerTurn();

    auto finishSpin = [&] {
        w.spinAngle_ = std::fmod(w.spinAngle_ + w.omega_ * dt * Mathf::Rad2Deg, 360.0f);
        w.rpm_ = w.omega_ * 60.0f / (2.0f * Mathf::PI);
        return false;
    };

    // Made only for a body asleep: awake ones never compare or keep it.
    auto restKey = [&] {
        WheelCollider::RestKey key;
        key.body = body;
        key.ground = groundEpoch_;
        key.origin = origin;
        key.up = up;
        key.steered = steered;
        key.radius = radius;
        key.travel = travel;
        key.spring = w.suspensionSpring_.spring;
        key.target = w.suspensionSpring_.targetPosition;
        key.brake = w.brakeTorque_;
        key.layer = w.gameObject()->layer();
        return key;
    };
    // A car asleep at rest keeps its wheels' readings until it wakes, an input changes, or what a
    // wheel could stand on joins, leaves or is moved (a motor torque wakes the body).
    if (w.atRest_ && w.grounded_ && body && body->inWorld && body->dynamic() && !body->body->isActive() &&
        w.motorTorque_ == 0 && restKey() == w.rest_)
        return finishSpin();
    w.atRest_ = false;
    QueryHit h;
    bool grounded;
    if (posed.kept) {
        const WheelCollider::KeptProbe& k = w.kept_;
        grounded = k.hit;
        h = QueryHit{k.collider, k.distance, k.point, k.normal};
        ++wheelProbesKept;
    } else {
        ++wheelProbes;
        grounded = WheelProbe(posed, h);
    }
    float lastForwardSlip = w.grounded_ ? w.hit_.forwardSlip : 0;
    float lastSideSlip = w.grounded_ ? w.hit_.sidewaysSlip : 0;
    w.grounded_ = grounded;
    if (!w.grounded_) {
        if (body && body->inWorld && body->dynamic() && !body->body->isActive()) body->body->activate(true);
        w.extension_ = travel;
        w.hit_ = WheelHit{};
        w.hitCollider_ = nullptr;
        float inertia = 0.5f * w.mass_ * radius * radius;
        w.omega_ += w.motorTorque_ / inertia * dt;
        float brake = w.brakeTorque_ / inertia * dt;
        w.omega_ = std::abs(w.omega_) <= brake ? 0 : w.omega_ - std::copysign(brake, w.omega_);
        w.omega_ *= std::max(0.0f, 1.0f - w.wheelDampingRate_ * dt);
        return finishSpin();
    }

    float extension = std::clamp(h.distance - radius, 0.0f, travel);
    float bottomedOut = std::max(0.0f, radius - h.distance);
    const JointSpring& spring = w.suspensionSpring_;
    float rest = travel * (1.0f - Mathf::Clamp01(spring.targetPosition));
    float springForce = spring.spring * (rest - extension) + spring.spring * BumpStopStiffness * bottomedOut;
    w.extension_ = extension;

    Vector3 n = h.normal;
    Vector3 fwd = steered * Vec3::forward;
    fwd = fwd - n * Vec3::Dot(fwd, n);
    float fwdLen = Vec3::Magnitude(fwd);
    fwd = fwdLen > 1e-5f ? fwd / fwdLen : Vec3::zero;
    Vector3 side = Vec3::Normalized(Vec3::Cross(n, fwd));

    w.hit_ = WheelHit{};
    w.hit_.point = h.point;
    w.hit_.normal = n;
    w.hit_.forwardDir = fwd;
    w.hit_.sidewaysDir = side;
    w.hit_.force = std::max(springForce, 0.0f);
    w.hitCollider_ = h.collider->handle;

    btVector3 contact = ToBt(h.point);
    if (!body || !body->inWorld || !body->dynamic() || fwdLen <= 1e-5f) {
        float vLong = 0;
        if (body && body->body)
            vLong = Vec3::Dot(ToGlm(body->body->getVelocityInLocalPoint(contact - body->body->getCenterOfMassPosition())), fwd);
        w.omega_ = vLong / radius;
        return finishSpin();
    }
    btRigidBody& rb = *body->body;
    if (!rb.isActive()) {
        // A car at rest stays asleep until its motor pulls. Standing on a body, the wheel probes
        // every step: that ground moves without telling.
        if (w.motorTorque_ == 0) {
            w.omega_ = 0;
            w.atRest_ = !h.collider->body;
            w.rest_ = restKey();
            return finishSpin();
        }
        rb.activate(true);
    }
    BodyState* ground = h.collider->body;
    btRigidBody* gb = ground && ground != body && ground->inWorld && ground->dynamic() ? ground->body.get() : nullptr;

    // Suspension along the wheel's up at the wheel centre. The damper works on the speed the body
    // has now (earlier wheels included) and never more than it takes to stop that speed, which
    // keeps stiff dampers stable at the physics rate.
    btVector3 com = rb.getCenterOfMassPosition();
    btVector3 bu = ToBt(up);
    btVector3 mount = ToBt(origin - up * extension);
    btVector3 rel = rb.getVelocityInLocalPoint(mount - com);
    if (gb) rel -= gb->getVelocityInLocalPoint(contact - gb->getCenterOfMassPosition());
    float compression = -rel.dot(bu);
    float kUp = rb.computeImpulseDenominator(mount, bu) + (gb ? gb->computeImpulseDenominator(contact, bu) : 0);
    float damping = std::min(spring.damper * dt, 1.0f / kUp) * compression;
    float impulse = std::max(springForce * dt + damping, 0.0f);
    float load = impulse / dt;
    w.hit_.force = load;
    rb.applyImpulse(bu * impulse, mount - com);
    if (gb) {
        gb->applyImpulse(-bu * impulse, contact - gb->getCenterOfMassPosition());
        gb->activate();
    }

    out.wheel = &w;
    out.body = &rb;
    out.ground = gb;
    out.point = contact;
    btVector3 bn = ToBt(n);
    out.lifted = contact + bn * (bn.dot(com - contact) * (1.0f - RollInfluence));
    out.forward = ToBt(fwd);
    out.side = ToBt(side);
    out.kLong = rb.computeImpulseDenominator(out.lifted, out.forward) +
                (gb ? gb->computeImpulseDenominator(contact, out.forward) : 0);
    out.kLat = rb.computeImpulseDenominator(out.lifted, out.side) +
               (gb ? gb->computeImpulseDenominator(contact, out.side) : 0);
    out.drive = w.motorTorque_ / radius * dt;
    out.holdLimit = (w.brakeTorque_ / radius + RollingResistance * load) * dt;
    out.limLong = w.forwardFriction_.Evaluate(lastForwardSlip) * w.forwardFriction_.stiffness * load * dt;
    out.limLat = w.sidewaysFriction_.Evaluate(lastSideSlip) * w.sidewaysFriction_.stiffness * load * dt;
    btVector3 v = ContactVelocity(out);
    out.startLong = v.dot(out.forward);
    out.startLat = v.dot(out.side);
    return true;
}

}  // namespace physics_internal

}  // namespace engine
