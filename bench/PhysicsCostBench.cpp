// What the physics layer costs on top of Bullet. Every engine case has a bare-Bullet twin in the
// same program: the same shapes, masses, step, solver, friction, damping and sleeping thresholds,
// driven straight through Bullet's own API, so the ratio of the two is the layer's overhead.
//
// - Boxes/N: N boxes in two-high columns, falling onto the ground (the first 1.2 s after they are
//   dropped) and at rest (asleep on the ground).
// - City/S: S static colliders (a 3 km ground, buildings, props of every shape), 60 capsule NPCs
//   that walk and ask 3 queries each per step, 20 four-wheel cars driving in circles.
// - CityQueries/S: 1,000 rays between steps (the query cost alone), also after ten sector switches.
// - SectorSwitch/N: the 5,700-static city plus a sector of N static props switched off (and on);
//   SetActive_ms is the switch alone, the time the frame with it.
//
// Engine figures are whole frames of one 0.02 s physics step each (EnginePhysicsStep: the
// physics subsystem's step alone); bare figures are one stepSimulation plus the same queries.

#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/scene/SceneAll.h"

// Every allocation through operator new is counted (the engine's; Bullet allocates through its
// own allocator), so the step cases can show what a step allocates.
#include "bench/support/CountingNew.h"

using bench_support::allocations;

namespace {

using namespace engine;

constexpr float Step = 0.02f;
constexpr int NpcLayer = 9;
constexpr float DefaultFriction = 0.6f;  // the engine's default material
constexpr float SleepLinear = 0.2f, SleepAngular = 0.25f;

// Same formula as the engine: v *= 1 / (1 + dt * drag) per step.
float Damping(float drag) {
    float perStep = 1.0f / (1.0f + Step * drag);
    return 1.0f - std::pow(perStep, 1.0f / Step);
}

// ---------------------------------------------------------------- scene descriptions

struct BoxPlacement {
    Vector3 pos;
};

std::vector<BoxPlacement> BoxColumns(int n, bool falling) {
    std::vector<BoxPlacement> out;
    int columns = (n + 1) / 2;
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(columns))));
    for (int i = 0; i < n; ++i) {
        int c = i / 2, level = i % 2;
        float x = 2.0f * (c % side) - side, z = 2.0f * (c / side) - side;
        float y = falling ? 3.0f + 1.5f * level + 0.3f * (c % 3) : 0.5f + level;
        out.push_back({{x, y, z}});
    }
    return out;
}

enum class Kind { Building, Crate, Bollard, Lamp, Rock };
struct StaticPlacement {
    Kind kind;
    Vector3 pos;
    Vector3 size;  // box sizes; spheres and capsules use x as radius, y as height
    float yaw;
};

// A deterministic city: a 3 km ground, a grid of buildings, props along the streets, in the
// order a generator would make them.
std::vector<StaticPlacement> CityStatics(int total) {
    std::vector<StaticPlacement> out;
    std::uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const int buildings = std::min(total - 1, 1699);
    // Buildings on a 41 x 41 grid of 30 m blocks, the centre plaza left open.
    int placed = 0;
    for (int gx = -20; gx <= 20 && placed < buildings; ++gx)
        for (int gz = -21; gz <= 21 && placed < buildings; ++gz) {
            if (std::abs(gx) <= 2 && std::abs(gz) <= 2) continue;
            float h = 10 + 40 * rnd();
            out.push_back({Kind::Building, {30.0f * gx, h * 0.5f, 30.0f * gz}, {18, h, 18}, 0});
            ++placed;
        }
    // Props on the pavements between the blocks.
    int props = total - 1 - placed;
    for (int i = 0; i < props; ++i) {
        float x, z;
        do {
            x = (rnd() - 0.5f) * 1230.0f;
            z = (rnd() - 0.5f) * 1290.0f;
        } while (std::abs(std::fmod(std::abs(x) + 15.0f, 30.0f) - 15.0f) < 9.5f &&
                 std::abs(std::fmod(std::abs(z) + 15.0f, 30.0f) - 15.0f) < 9.5f);  // not inside a building
        float yaw = 360 * rnd();
        switch (i % 10) {
            case 0: case 1: case 2: case 3: out.push_back({Kind::Crate, {x, 0.4f, z}, {0.8f, 0.8f, 0.8f}, yaw}); break;
            case 4: case 5: out.push_back({Kind::Bollard, {x, 0.3f, z}, {0.3f, 0, 0}, 0}); break;
            case 6: case 7: case 8: out.push_back({Kind::Lamp, {x, 2.5f, z}, {0.15f, 5, 0}, 0}); break;
            default: out.push_back({Kind::Rock, {x, 0.5f, z}, {1.2f, 1, 1}, yaw}); break;
        }
    }
    // A generator lays props out street by street: they come in the order of their places.
    std::sort(out.begin() + placed, out.end(), [](const StaticPlacement& a, const StaticPlacement& b) {
        return a.pos.x != b.pos.x ? a.pos.x < b.pos.x : a.pos.z < b.pos.z;
    });
    return out;
}

// A rock: a wedge hull.
std::vector<Vector3> RockVertices(const Vector3& s) {
    Vector3 h = s * 0.5f;
    return {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z},
            {-h.x * 0.6f, h.y, -h.z * 0.3f}, {h.x * 0.4f, h.y, -h.z * 0.2f}};
}

struct NpcRoute {
    Vector3 start;
    Vector3 dir;
};

std::vector<NpcRoute> Npcs() {
    std::vector<NpcRoute> out;
    for (int i = 0; i < 60; ++i) {
        float a = i * 0.7f;
        // Half in the plaza, half on the streets among the props.
        float r = i % 2 ? 20.0f + i : 40.0f + 8.0f * i;
        out.push_back({{r * std::cos(a), 0, r * std::sin(a)}, {std::cos(a + 1.5f), 0, std::sin(a + 1.5f)}});
    }
    return out;
}
constexpr float NpcSpeed = 1.4f;

// Three queries an NPC asks each step from its position p along its heading d.
template <class Ray, class Sweep>
int NpcQueries(const Vector3& p, const Vector3& d, Ray ray, Sweep sweep) {
    int n = 0;
    n += ray(p + Vector3(0, 0.5f, 0), Vector3(0, -1, 0), 2.0f);  // ground
    n += ray(p + Vector3(0, 1.5f, 0), d, 6.0f);                 // eye line
    n += sweep(p + Vector3(0, 0.9f, 0), 0.3f, d, 3.0f);         // body-wide probe
    return n;
}

// Each NPC walks out and back along its heading, 4 s each way.
Vector3 NpcPosition(const NpcRoute& s, int step) {
    int phase = step % 400;
    float t = (phase < 200 ? phase : 400 - phase) * Step;
    return s.start + s.dir * (NpcSpeed * t);
}

// ---------------------------------------------------------------- the engine side

GameObject* EngineBox(const std::string& name, Vector3 pos, Vector3 size, float mass, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0) go->AddComponent<Rigidbody>()->SetMass(mass);
    return go;
}

void EngineStatic(const StaticPlacement& s, Transform* parent) {
    auto* go = GameObject::Create("Static", parent);
    go->transform()->SetPosition(s.pos);
    go->transform()->SetRotation(Quat::Euler(0, s.yaw, 0));
    switch (s.kind) {
        case Kind::Building:
        case Kind::Crate: go->AddComponent<BoxCollider>()->SetSize(s.size); break;
        case Kind::Bollard: go->AddComponent<SphereCollider>()->SetRadius(s.size.x); break;
        case Kind::Lamp: {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(s.size.x);
            c->SetHeight(s.size.y);
            break;
        }
        case Kind::Rock: {
            auto* m = go->AddComponent<MeshCollider>();
            m->SetMesh(RockVertices(s.size), {0, 1, 2});
            m->SetConvex(true);
            break;
        }
    }
}

struct Walker : Behaviour {
    NpcRoute route;
    int step = 0;
    int hits = 0;
    void FixedUpdate() override {
        Vector3 p = NpcPosition(route, step++);
        transform()->SetPosition(p);
        LayerMask mask = ~(1u << NpcLayer);
        RaycastHit hit;
        hits += NpcQueries(
            p, route.dir, [&](Vector3 o, Vector3 d, float len) { return Physics::Raycast(o, d, hit, len, mask); },
            [&](Vector3 o, float r, Vector3 d, float len) { return Physics::SphereCast(o, r, d, hit, len, mask); });
    }
};

void EngineCar(Vector3 at, float torque, float steer) {
    auto* root = EngineBox("Car", at, {1.8f, 0.5f, 4}, 1200);
    auto* wheels = GameObject::Create("Wheels", root->transform());
    for (float z : {1.3f, -1.3f})
        for (float x : {-0.8f, 0.8f}) {
            auto* w = GameObject::Create("Wheel", wheels->transform());
            w->transform()->SetLocalPosition({x, -0.2f, z});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->SetRadius(0.35f);
            wc->SetMotorTorque(torque);
            if (z > 0) wc->SetSteerAngle(steer);
        }
}

Vector3 CarStart(int i) { return {-45.0f + 10.0f * (i % 10), 0.8f, i < 10 ? -20.0f : 20.0f}; }

// The scenery hangs under 100 m sector objects, as the game switches it per sector.
void EngineCity(int statics) {
    World::Reset();
    auto* city = GameObject::Create("City");
    EngineBox("Ground", {0, -0.5f, 0}, {3000, 1, 3000}, 0, city->transform());
    std::vector<Transform*> sectors;
    for (int i = 0; i < 14 * 14; ++i) {
        auto* sector = GameObject::Create("Sector" + std::to_string(i), city->transform());
        sector->transform()->SetPosition({100.0f * (i % 14) - 650, 0, 100.0f * (i / 14) - 650});
        sectors.push_back(sector->transform());
    }
    for (const StaticPlacement& s : CityStatics(statics)) {
        int sx = std::clamp(static_cast<int>((s.pos.x + 700) / 100), 0, 13);
        int sz = std::clamp(static_cast<int>((s.pos.z + 700) / 100), 0, 13);
        EngineStatic(s, sectors[sz * 14 + sx]);
    }
    for (const NpcRoute& s : Npcs()) {
        auto* go = GameObject::Create("Npc");
        go->SetLayer(NpcLayer);
        go->transform()->SetPosition(s.start);
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0, 0.9f, 0});
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<Walker>()->route = s;
    }
    for (int i = 0; i < 20; ++i) EngineCar(CarStart(i), 300, 15);
}

// ---------------------------------------------------------------- the bare-Bullet side

struct Bare {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;

    Bare() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }
    ~Bare() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
    template <class S, class... A>
    btCollisionShape* Shape(A&&... a) {
        shapes.push_back(std::make_unique<S>(std::forward<A>(a)...));
        return shapes.back().get();
    }
    // Bullet's own filtering for statics: they never pair with each other.
    static constexpr int StaticGroup = btBroadphaseProxy::StaticFilter;
    static constexpr int StaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    btCollisionObject* Static(btCollisionShape* s, const btTransform& t) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s);
        o->setWorldTransform(t);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setFriction(std::sqrt(DefaultFriction));  // Bullet multiplies the two frictions
        world.addCollisionObject(o.get(), StaticGroup, StaticMask);
        o->forceActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    btRigidBody* Body(btCollisionShape* s, const btTransform& t, float mass, bool kinematic = false,
                      int group = btBroadphaseProxy::DefaultFilter, int mask = btBroadphaseProxy::AllFilter) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) s->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, s, inertia);
        info.m_startWorldTransform = t;
        auto b = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = b.get();
        raw->setFriction(std::sqrt(DefaultFriction));
        raw->setSleepingThresholds(SleepLinear, SleepAngular);
        raw->setDamping(0, Damping(0.05f));
        if (kinematic) {
            raw->setCollisionFlags(raw->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            raw->forceActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(raw, group, mask);
        objects.push_back(std::move(b));
        bodies.push_back(raw);
        return raw;
    }
    bool Ray(const Vector3& o, const Vector3& d, float len, int mask) {
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * len;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterMask = mask;
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, cb);
        return cb.hasHit();
    }
    bool SphereSweep(const Vector3& o, float r, const Vector3& d, float len, int mask) {
        btSphereShape sphere(r);
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * len;
        btCollisionWorld::ClosestConvexResultCallback cb(from, to);
        cb.m_collisionFilterMask = mask;
        world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb);
        return cb.hasHit();
    }
    void StepWorld() { world.stepSimulation(Step, 0, Step); }
};

btTransform At(const Vector3& p, float yawDegrees = 0) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), yawDegrees * SIMD_PI / 180.0f), btVector3(p.x, p.y, p.z));
}

void BareGround(Bare& b) { b.Static(b.Shape<btBoxShape>(btVector3(1500, 0.5f, 1500)), At({0, -0.5f, 0})); }

void BareBoxes(Bare& b, const std::vector<BoxPlacement>& boxes) {
    BareGround(b);
    for (const BoxPlacement& s : boxes) b.Body(b.Shape<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), At(s.pos), 1);
}

btCollisionObject* BareStatic(Bare& b, const StaticPlacement& s) {
    btCollisionShape* shape = nullptr;
    switch (s.kind) {
        case Kind::Building:
        case Kind::Crate: shape = b.Shape<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f); break;
        case Kind::Bollard: shape = b.Shape<btSphereShape>(s.size.x); break;
        case Kind::Lamp: shape = b.Shape<btCapsuleShape>(s.size.x, s.size.y - 2 * s.size.x); break;
        case Kind::Rock: {
            auto* hull = static_cast<btConvexHullShape*>(b.Shape<btConvexHullShape>());
            for (const Vector3& v : RockVertices(s.size)) hull->addPoint(btVector3(v.x, v.y, v.z), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            shape = hull;
            break;
        }
    }
    return b.Static(shape, At(s.pos, s.yaw));
}

// A car: a chassis on four suspension rays (the engine's wheel defaults: 0.3 m travel, spring
// 35,000, damper 4,500, rest at half travel) with the drive pushing along the steered wheels.
struct BareCar {
    btRigidBody* body;
    float torque, steer;
};

void StepBareCars(Bare& b, std::vector<BareCar>& cars) {
    constexpr float radius = 0.35f, travel = 0.3f, spring = 35000, damper = 4500;
    for (BareCar& car : cars) {
        btRigidBody& rb = *car.body;
        const btTransform& t = rb.getWorldTransform();
        btVector3 up = t.getBasis() * btVector3(0, 1, 0);
        for (float z : {1.3f, -1.3f})
            for (float x : {-0.8f, 0.8f}) {
                btVector3 from = t * btVector3(x, -0.2f, z);
                btVector3 to = from - up * (travel + radius);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
                b.world.rayTest(from, to, cb);
                if (!cb.hasHit()) continue;
                float extension = std::clamp(cb.m_closestHitFraction * (travel + radius) - radius, 0.0f, travel);
                btVector3 rel = from - rb.getCenterOfMassPosition();
                float compressing = -rb.getVelocityInLocalPoint(rel).dot(up);
                float force = std::max(0.0f, spring * (travel * 0.5f - extension) + damper * compressing);
                float s = car.steer * SIMD_PI / 180 * (z > 0 ? 1.0f : 0.0f);
                btVector3 fwd = t.getBasis() * btVector3(std::sin(s), 0, std::cos(s));
                btVector3 side = t.getBasis() * btVector3(std::cos(s), 0, -std::sin(s));
                // Drive, and grip that cancels a quarter of the sideways slide.
                float slide = rb.getVelocityInLocalPoint(rel).dot(side);
                btVector3 impulse = up * force * Step + fwd * (car.torque / radius * Step) - side * (slide * 1200 * 0.25f * 0.25f);
                rb.applyImpulse(impulse, rel);
            }
        rb.activate(true);
    }
}

// ---------------------------------------------------------------- boxes

constexpr int FallingSteps = 60;

void BM_EngineBoxesFalling(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World::Reset();
        EngineBox("Ground", {0, -0.5f, 0}, {3000, 1, 3000}, 0);
        for (const BoxPlacement& s : BoxColumns(n, true)) EngineBox("Box", s.pos, {1, 1, 1}, 1);
        World::Current().Step(Step);  // joins the simulation
        state.ResumeTiming();
        for (int i = 0; i < FallingSteps; ++i) World::Current().Step(Step);
    }
    state.counters["step_ms"] = benchmark::Counter(static_cast<double>(state.iterations() * FallingSteps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Reset();
}

void BM_BareBoxesFalling(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<Bare>();
        BareBoxes(*b, BoxColumns(n, true));
        b->StepWorld();
        state.ResumeTiming();
        for (int i = 0; i < FallingSteps; ++i) b->StepWorld();
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
    state.counters["step_ms"] = benchmark::Counter(static_cast<double>(state.iterations() * FallingSteps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineBoxesAtRest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World::Reset();
    EngineBox("Ground", {0, -0.5f, 0}, {3000, 1, 3000}, 0);
    std::vector<Rigidbody*> bodies;
    for (const BoxPlacement& s : BoxColumns(n, false)) bodies.push_back(EngineBox("Box", s.pos, {1, 1, 1}, 1)->GetComponent<Rigidbody>());
    World::Current().StepFrames(400, Step);
    int asleep = 0;
    for (Rigidbody* rb : bodies) asleep += rb->IsSleeping();
    for (auto _ : state) World::Current().Step(Step);
    state.counters["asleep"] = asleep;
    World::Reset();
}

// The physics step alone (the frame's other stages left out), as Bullet's step is measured.
void BM_EnginePhysicsStepAtRest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World::Reset();
    EngineBox("Ground", {0, -0.5f, 0}, {3000, 1, 3000}, 0);
    for (const BoxPlacement& s : BoxColumns(n, false)) EngineBox("Box", s.pos, {1, 1, 1}, 1);
    World::Current().StepFrames(400, Step);
    auto& physics = physics_internal::PhysicsWorld::Get();
    const std::uint64_t before = allocations.load();
    for (auto _ : state) physics.FixedStep();
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    World::Reset();
}

void BM_EnginePhysicsStepFalling(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World::Reset();
        EngineBox("Ground", {0, -0.5f, 0}, {3000, 1, 3000}, 0);
        for (const BoxPlacement& s : BoxColumns(n, true)) EngineBox("Box", s.pos, {1, 1, 1}, 1);
        World::Current().Step(Step);
        auto& physics = physics_internal::PhysicsWorld::Get();
        state.ResumeTiming();
        const std::uint64_t before = allocations.load();
        for (int i = 0; i < FallingSteps; ++i) physics.FixedStep();
        allocated += allocations.load() - before;
    }
    state.counters["step_ms"] = benchmark::Counter(static_cast<double>(state.iterations() * FallingSteps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations() * FallingSteps);
    World::Reset();
}

void BM_BareBoxesAtRest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Bare b;
    BareBoxes(b, BoxColumns(n, false));
    for (int i = 0; i < 400; ++i) b.StepWorld();
    int asleep = 0;
    for (btRigidBody* rb : b.bodies) asleep += !rb->isActive();
    for (auto _ : state) b.StepWorld();
    state.counters["asleep"] = asleep;
}

// The two sides measured the same way in one program run, for a ratio that holds on a loaded
// machine: each round builds a fresh world of each kind, steps it once untimed (bodies join, the
// first pairs form), then times FallingSteps steps of it; the engine's are whole frames and, apart,
// its physics step alone, Bullet's are stepSimulation. The order of the sides turns every round so
// none always runs first on a warm cache, and one round before the measured ones is thrown away.
// Counters: each side's median per step, and the engine over Bullet as the ratio of the medians
// and of the minimums (frame_ratio_* for whole frames, step_ratio_* for the step alone).
constexpr int RatioRounds = 15;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) * 0.5;
}

template <class F>
double SecondsOf(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double EngineFallingSeconds(int n, bool stepAlone) {
    World::Reset();
    EngineBox("Ground", {0, -0.5f, 0}, {3000, 1, 3000}, 0);
    for (const BoxPlacement& s : BoxColumns(n, true)) EngineBox("Box", s.pos, {1, 1, 1}, 1);
    World::Current().Step(Step);
    auto& physics = physics_internal::PhysicsWorld::Get();
    double t = stepAlone ? SecondsOf([&] {
        for (int i = 0; i < FallingSteps; ++i) physics.FixedStep();
    })
                         : SecondsOf([&] {
                               for (int i = 0; i < FallingSteps; ++i) World::Current().Step(Step);
                           });
    World::Reset();
    return t;
}

double BareFallingSeconds(int n) {
    auto b = std::make_unique<Bare>();
    BareBoxes(*b, BoxColumns(n, true));
    b->StepWorld();
    return SecondsOf([&] {
        for (int i = 0; i < FallingSteps; ++i) b->StepWorld();
    });
}

void BM_BoxesFallingRatio(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> frame, step, bare;
    for (auto _ : state) {
        frame.clear();
        step.clear();
        bare.clear();
        for (int r = -1; r < RatioRounds; ++r) {
            double t[3];
            for (int k = 0; k < 3; ++k) {
                int side = (k + (r + 3)) % 3;  // turns each round
                t[side] = side == 0 ? EngineFallingSeconds(n, false)
                          : side == 1 ? EngineFallingSeconds(n, true)
                                      : BareFallingSeconds(n);
            }
            if (r < 0) continue;
            frame.push_back(t[0] / FallingSteps);
            step.push_back(t[1] / FallingSteps);
            bare.push_back(t[2] / FallingSteps);
        }
    }
    auto ms = [](double s) { return s * 1e3; };
    double minBare = *std::min_element(bare.begin(), bare.end());
    state.counters["engine_frame_ms"] = ms(Median(frame));
    state.counters["engine_step_ms"] = ms(Median(step));
    state.counters["bare_step_ms"] = ms(Median(bare));
    state.counters["frame_ratio_median"] = Median(frame) / Median(bare);
    state.counters["frame_ratio_min"] = *std::min_element(frame.begin(), frame.end()) / minBare;
    state.counters["step_ratio_median"] = Median(step) / Median(bare);
    state.counters["step_ratio_min"] = *std::min_element(step.begin(), step.end()) / minBare;
}

BENCHMARK(BM_EngineBoxesFalling)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePhysicsStepFalling)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBoxesFalling)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineBoxesAtRest)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnginePhysicsStepAtRest)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBoxesAtRest)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxesFallingRatio)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the city

constexpr int CitySteps = 150;

void BM_EngineCity(benchmark::State& state) {
    EngineCity(static_cast<int>(state.range(0)));
    World::Current().StepFrames(5, Step);  // joined, cars on their wheels
    for (auto _ : state) World::Current().Step(Step);
    int hits = 0;
    for (auto* w : FindObjectsOfType<Walker>()) hits += w->hits;
    state.counters["hits_per_step"] = static_cast<double>(hits) / static_cast<double>(state.iterations() + 5);
    World::Reset();
}

void BM_BareCity(benchmark::State& state) {
    const int statics = static_cast<int>(state.range(0));
    Bare b;
    BareGround(b);
    for (const StaticPlacement& s : CityStatics(statics)) BareStatic(b, s);
    std::vector<NpcRoute> routes = Npcs();
    std::vector<btRigidBody*> npcs;
    // NPCs pair with neither statics nor each other (as kinematic bodies in the engine), and
    // their own queries skip them.
    const int npcGroup = 1 << NpcLayer, mask = ~npcGroup;
    for (const NpcRoute& s : routes) {
        auto* shape = b.Shape<btCapsuleShape>(0.3f, 1.2f);
        npcs.push_back(b.Body(shape, At(s.start + Vector3(0, 0.9f, 0)), 1, true, npcGroup,
                              btBroadphaseProxy::AllFilter ^ Bare::StaticGroup ^ npcGroup));
    }
    std::vector<BareCar> cars;
    for (int i = 0; i < 20; ++i)
        cars.push_back({b.Body(b.Shape<btBoxShape>(btVector3(0.9f, 0.25f, 2)), At(CarStart(i)), 1200), 300, 15});
    int step = 0, hits = 0;
    auto oneStep = [&] {
        for (std::size_t i = 0; i < npcs.size(); ++i) {
            Vector3 p = NpcPosition(routes[i], step);
            npcs[i]->setWorldTransform(At(p + Vector3(0, 0.9f, 0)));
            b.world.updateSingleAabb(npcs[i]);
            hits += NpcQueries(
                p, routes[i].dir, [&](Vector3 o, Vector3 d, float len) { return b.Ray(o, d, len, mask); },
                [&](Vector3 o, float r, Vector3 d, float len) { return b.SphereSweep(o, r, d, len, mask); });
        }
        StepBareCars(b, cars);
        b.StepWorld();
        ++step;
    };
    for (int i = 0; i < 5; ++i) oneStep();
    for (auto _ : state) oneStep();
    state.counters["hits_per_step"] = static_cast<double>(hits) / static_cast<double>(step);
}

BENCHMARK(BM_EngineCity)->Arg(1700)->Arg(5700)->Arg(17700)->Iterations(CitySteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCity)->Arg(1700)->Arg(5700)->Arg(17700)->Iterations(CitySteps)->Unit(benchmark::kMillisecond);

// Query cost alone as the statics grow: 1,000 rays from a frame hook between steps (no
// transform moves, so no sync), against the same rays through Bullet.
constexpr int QueryBurst = 1000;

Vector3 BurstRay(int i, Vector3& dir) {
    float a = 0.37f * i, r = 5.0f + 0.6f * i;
    dir = Vec3::Normalized(Vector3(std::cos(a * 1.3f), -0.05f, std::sin(a * 1.3f)));
    return {r * std::cos(a), 1.2f, r * std::sin(a)};
}

struct RayBurst : Behaviour {
    int hits = 0;
    void Update() override {
        RaycastHit hit;
        for (int i = 0; i < QueryBurst; ++i) {
            Vector3 d;
            Vector3 o = BurstRay(i, d);
            hits += Physics::Raycast(o, d, hit, 30, ~(1u << NpcLayer));
        }
    }
};

void BM_EngineCityQueries(benchmark::State& state) {
    EngineCity(static_cast<int>(state.range(0)));
    World::Current().StepFrames(5, Step);
    auto* burst = GameObject::Create("Burst")->AddComponent<RayBurst>();
    Time::SetTimeScale(0);
    World::Current().Step(Step);
    burst->hits = 0;
    for (auto _ : state) World::Current().Step(Step);
    state.counters["hits"] = static_cast<double>(burst->hits) / static_cast<double>(state.iterations());
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations() * QueryBurst),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Reset();
}

void BM_BareCityQueries(benchmark::State& state) {
    Bare b;
    BareGround(b);
    for (const StaticPlacement& s : CityStatics(static_cast<int>(state.range(0)))) BareStatic(b, s);
    for (int i = 0; i < 5; ++i) b.StepWorld();
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < QueryBurst; ++i) {
            Vector3 d;
            Vector3 o = BurstRay(i, d);
            hits += b.Ray(o, d, 30, ~(1 << NpcLayer));
        }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations() * QueryBurst),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same rays after a 4,000-prop sector of the 17,700-static city was switched off and on
// ten times: the broadphase stays as good as after the load.
void BM_EngineCityQueriesAfterSwitches(benchmark::State& state);

BENCHMARK(BM_EngineCityQueries)->Arg(1700)->Arg(5700)->Arg(17700)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCityQueriesAfterSwitches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCityQueries)->Arg(1700)->Arg(5700)->Arg(17700)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- sector switches

// A sector of n static props inside the 5,700-static city.
GameObject* EngineSector(int n) {
    EngineCity(5700);
    auto* sector = GameObject::Create("Sector");
    std::vector<StaticPlacement> props = CityStatics(1 + 1699 + n);
    for (std::size_t i = 1699; i < props.size(); ++i) EngineStatic(props[i], sector->transform());
    World::Current().StepFrames(5, Step);
    return sector;
}

void BM_EngineSectorOff(benchmark::State& state) {
    GameObject* sector = EngineSector(static_cast<int>(state.range(0)));
    double offTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        sector->SetActive(false);
        offTime += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        World::Current().Step(Step);
        state.PauseTiming();
        sector->SetActive(true);
        World::Current().StepFrames(2, Step);
        state.ResumeTiming();
    }
    // The switch itself, without the frame's own step.
    state.counters["SetActive_ms"] = offTime / static_cast<double>(state.iterations());
    World::Reset();
}

void BM_EngineSectorOn(benchmark::State& state) {
    GameObject* sector = EngineSector(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        sector->SetActive(false);
        World::Current().StepFrames(2, Step);
        state.ResumeTiming();
        sector->SetActive(true);
        World::Current().Step(Step);
    }
    World::Reset();
}

void BM_BareSectorOff(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Bare b;
    BareGround(b);
    for (const StaticPlacement& s : CityStatics(5700)) BareStatic(b, s);
    std::vector<StaticPlacement> props = CityStatics(1 + 1699 + n);
    std::vector<btCollisionObject*> sector;
    for (std::size_t i = 1699; i < props.size(); ++i) sector.push_back(BareStatic(b, props[i]));
    for (int i = 0; i < 5; ++i) b.StepWorld();
    for (auto _ : state) {
        for (btCollisionObject* o : sector) b.world.removeCollisionObject(o);
        b.StepWorld();
        state.PauseTiming();
        for (btCollisionObject* o : sector) {
            b.world.addCollisionObject(o, Bare::StaticGroup, Bare::StaticMask);
            o->forceActivationState(ISLAND_SLEEPING);
        }
        b.StepWorld();
        b.StepWorld();
        state.ResumeTiming();
    }
}

void BM_EngineCityQueriesAfterSwitches(benchmark::State& state) {
    World::Reset();
    EngineCity(13700);
    auto* sector = GameObject::Create("Sector");
    std::vector<StaticPlacement> props = CityStatics(1 + 1699 + 4000);
    for (std::size_t i = 1699; i < props.size(); ++i) EngineStatic(props[i], sector->transform());
    World::Current().StepFrames(5, Step);
    for (int i = 0; i < 10; ++i) {
        sector->SetActive(false);
        World::Current().StepFrames(3, Step);
        sector->SetActive(true);
        World::Current().StepFrames(3, Step);
    }
    auto* burst = GameObject::Create("Burst")->AddComponent<RayBurst>();
    Time::SetTimeScale(0);
    World::Current().Step(Step);
    burst->hits = 0;
    for (auto _ : state) World::Current().Step(Step);
    state.counters["hits"] = static_cast<double>(burst->hits) / static_cast<double>(state.iterations());
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations() * QueryBurst),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Reset();
}

BENCHMARK(BM_EngineSectorOff)->Arg(1000)->Arg(4000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSectorOn)->Arg(1000)->Arg(4000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSectorOff)->Arg(1000)->Arg(4000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
