// Trigger pairs are tested as overlaps: their enter, stay and exit follow the shapes themselves
// (not their bounding boxes), also for a body of several colliders and a trigger over a mesh, and
// Bullet keeps no contact manifold for them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/internal/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

namespace {

class TriggerOverlaps : public PhysicsTest {
protected:
    using Shape = std::function<void(GameObject*)>;
    static Shape BoxOf(Vector3 size) {
        return [=](GameObject* go) { go->AddComponent<BoxCollider>()->SetSize(size); };
    }
    static Shape SphereOf(float r) {
        return [=](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(r); };
    }
    static Shape CapsuleOf(float r, float h, int axis) {
        return [=](GameObject* go) {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(r);
            c->SetHeight(h);
            c->SetDirection(axis);
        };
    }
    // A unit tetrahedron with its right-angled corner at the origin.
    static Shape Wedge() {
        return [](GameObject* go) {
            auto* m = go->AddComponent<MeshCollider>();
            m->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
            m->SetConvex(true);
        };
    }
    static GameObject* Make(const std::string& name, const Shape& shape, Vector3 at, float yaw) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        shape(go);
        return go;
    }
    // A kinematic car with a sphere sensor (a trigger) at its origin, and the sensor's log.
    struct SensorCar {
        Rigidbody* body;
        ContactLog* log;
    };
    static SensorCar MakeSensorCar(float radius) {
        auto* car = GameObject::Create("Car");
        auto* body = car->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        auto* sensor = GameObject::Create("Sensor", car->transform());
        sensor->AddComponent<SphereCollider>()->SetRadius(radius);
        sensor->GetComponent<SphereCollider>()->SetIsTrigger(true);
        return {body, sensor->AddComponent<ContactLog>()};
    }
    // Steps a kinematic body through `path`, a point a step, and gathers thing by thing the
    // trigger enters and exits its sensor's log saw and those `inside(thing, point)` predicts,
    // each named by its step (the event comes a step after the crossing: a rider is placed after
    // its body's step).
    struct Crossings {
        std::map<std::string, std::vector<std::string>> expected, seen;
    };
    Crossings Cross(Rigidbody* body, ContactLog* log, const std::vector<Vector3>& path,
                    const std::vector<std::string>& names, const std::function<bool(std::size_t, Vector3)>& inside) {
        Crossings out;
        std::vector<bool> was(names.size(), false);
        for (std::size_t step = 0; step < path.size(); ++step) {
            body->MovePosition(path[step]);
            log->entries.clear();
            Frame();
            for (std::size_t i = 0; i < names.size(); ++i) {
                const bool now = inside(i, path[step]);
                if (now != was[i]) out.expected[names[i]].push_back((now ? "enter " : "exit ") + std::to_string(step + 1));
                was[i] = now;
            }
            for (auto& e : log->entries)
                if (e.kind == "TriggerEnter" || e.kind == "TriggerExit")
                    out.seen[e.other].push_back((e.kind == "TriggerEnter" ? "enter " : "exit ") + std::to_string(step));
        }
        return out;
    }
    // Manifolds Bullet holds with a trigger on either side.
    static int TriggerManifolds() {
        auto& pw = physics_internal::PhysicsWorld::Get();
        int n = 0;
        for (int i = 0; i < pw.dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = pw.dispatcher->getManifoldByIndexInternal(i);
            for (const btCollisionObject* o : {m->getBody0(), m->getBody1()}) {
                auto* ref = static_cast<physics_internal::ObjectRef*>(o->getUserPointer());
                if (ref && ref->collider && ref->collider->trigger) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    }
};

// Each pair's bounding boxes overlap; the shapes overlap only where `overlaps` says so.
TEST_F(TriggerOverlaps, EnterFollowsTheShapesNotTheirBoundingBoxes) {
    struct Case {
        const char* name;
        Shape zone;
        float zoneYaw;
        Shape other;
        Vector3 otherAt;
        bool overlaps;
    };
    const Case cases[] = {
        // A 2 m box turned 45 degrees: its side runs 1 m from the corner of its bounding box.
        {"turned box, sphere off its side", BoxOf({2, 2, 2}), 45, SphereOf(0.5f), {1.2f, 0, 1.2f}, false},
        {"turned box, sphere on its side", BoxOf({2, 2, 2}), 45, SphereOf(0.8f), {1.2f, 0, 1.2f}, true},
        {"turned box, box off its side", BoxOf({2, 2, 2}), 45, BoxOf({1, 1, 1}), {1.3f, 0, 1.3f}, false},
        {"turned box, box over its side", BoxOf({2, 2, 2}), 45, BoxOf({1, 1, 1}), {1.1f, 0, 1.1f}, true},
        {"turned box, capsule off its side", BoxOf({2, 2, 2}), 45, CapsuleOf(0.2f, 1, 2), {1.25f, 0, 1.25f}, false},
        {"turned box, capsule across its side", BoxOf({2, 2, 2}), 45, CapsuleOf(0.2f, 1, 2), {0.9f, 0, 0.9f}, true},
        {"turned box, wedge off its side", BoxOf({2, 2, 2}), 45, Wedge(), {1.05f, 0, 1.05f}, false},
        {"turned box, wedge over its side", BoxOf({2, 2, 2}), 45, Wedge(), {0.5f, 0, 0.5f}, true},
        {"large box, capsule standing inside", BoxOf({10, 4, 10}), 0, CapsuleOf(0.3f, 1.8f, 1), {2, 0, -3}, true},
        // A sphere of radius 1 and a unit box by its diagonal.
        {"sphere, box beyond its surface", SphereOf(1), 0, BoxOf({1, 1, 1}), {1.3f, 1.3f, 0}, false},
        {"sphere, box through its surface", SphereOf(1), 0, BoxOf({1, 1, 1}), {1.1f, 1.1f, 0}, true},
        // A capsule along y, 3 m long: its top cap is centred 1 m up.
        {"capsule, sphere beyond its cap", CapsuleOf(0.5f, 3, 1), 0, SphereOf(0.5f), {0.6f, 1.6f, 0.6f}, false},
        {"capsule, sphere on its cap", CapsuleOf(0.5f, 3, 1), 0, SphereOf(0.5f), {0.5f, 1.5f, 0.5f}, true},
        {"capsule, capsule beside it", CapsuleOf(0.5f, 3, 1), 0, CapsuleOf(0.5f, 3, 0), {1.9f, 1.8f, 0}, false},
        {"capsule, capsule across it", CapsuleOf(0.5f, 3, 1), 0, CapsuleOf(0.5f, 3, 0), {1.2f, 1.2f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        auto* zone = Make("Zone", c.zone, {0, 0, 0}, c.zoneYaw);
        zone->GetComponent<Collider>()->SetIsTrigger(true);
        auto* log = zone->AddComponent<ContactLog>();
        auto* other = Make("Other", c.other, c.otherAt, 0);
        other->AddComponent<Rigidbody>()->SetUseGravity(false);
        Frames(2);
        EXPECT_EQ(log->Sequence(), c.overlaps ? "TriggerEnter TriggerStay" : "");
        // Moved well clear, a pair that overlapped ends with an exit.
        other->transform()->SetPosition({20, 0, 0});
        Frame();
        EXPECT_EQ(log->Count("TriggerExit"), c.overlaps ? 1 : 0);
    }
}

TEST_F(TriggerOverlaps, EachColliderOfABodyAndAMeshBelowATriggerCountsOnItsOwn) {
    // A body of two boxes, one inside the zone and one outside it (their compound's box spans both).
    auto* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
    auto* log = zone->AddComponent<ContactLog>();
    auto* body = GameObject::Create("Body");
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    for (float x : {0.0f, 3.0f}) {
        auto* part = GameObject::Create(x == 0 ? "Inside" : "Outside", body->transform());
        part->transform()->SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    }
    // A sensor riding a kinematic body just above a ground made of two triangles.
    auto* ground = GameObject::Create("MeshGround");
    ground->transform()->SetPosition({0, 0, 20});
    ground->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    auto* sensor = Ball("Sensor", {0, 0.6f, 20}, 0.5f, 0);
    sensor->GetComponent<SphereCollider>()->SetIsTrigger(true);
    sensor->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    Frames(2);
    EXPECT_EQ(log->Sequence(), "TriggerEnter TriggerStay");
    for (auto& e : log->entries) EXPECT_EQ(e.other, "Inside");
    EXPECT_TRUE(sensorLog->entries.empty()) << "0.1 m above the mesh";
    sensor->transform()->SetPosition({0, 0.4f, 20});
    Frame();
    EXPECT_EQ(sensorLog->Sequence(), "TriggerEnter");
    EXPECT_EQ(sensorLog->First("TriggerEnter")->other, "MeshGround");
}

TEST_F(TriggerOverlaps, BulletKeepsNoManifoldForATriggerPair) {
    // People standing on the ground inside a large zone: only their ground contacts are
    // manifolds; every one of them is in the zone.
    Ground();
    auto* zone = Trigger("Zone", {0, 2, 0}, {30, 4, 30});
    auto* log = zone->AddComponent<ContactLog>();
    for (int i = 0; i < 5; ++i) {
        auto* person = GameObject::Create("Person" + std::to_string(i));
        person->transform()->SetPosition({3.0f * i - 6, 0.9f, 0});
        auto* cap = person->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        person->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    }
    Frames(10);
    EXPECT_EQ(log->Count("TriggerEnter"), 5);
    EXPECT_EQ(log->Count("TriggerExit"), 0);
    EXPECT_EQ(TriggerManifolds(), 0);
}

// A trigger riding on a moving body, slow and fast, meets a static box, a static zone and a body
// asleep: each enter and exit comes in the step after the one that carried its sphere onto or off
// the other (a rider is placed after its body's step), whatever margin its broadphase box keeps.
TEST_F(TriggerOverlaps, ARidingTriggerEntersAndLeavesInTheStepsItsShapeDoes) {
    constexpr float Radius = 0.5f;
    struct Thing {
        const char* name;
        Vector3 centre, half;
    };
    // Edges placed so that no crossing falls on a step's end at these speeds.
    const Thing things[] = {
        {"Crate", {4.07f, 0, 0.3f}, {0.5f, 0.5f, 0.5f}},
        {"Zone", {9.13f, 0, -0.2f}, {1.0f, 1.0f, 1.0f}},
        {"Sleeper", {14.31f, 0, 0.4f}, {0.5f, 0.5f, 0.5f}},
    };
    auto touches = [&](const Thing& t, Vector3 at) {
        const Vector3 d{std::max(std::abs(at.x - t.centre.x) - t.half.x, 0.0f),
                        std::max(std::abs(at.y - t.centre.y) - t.half.y, 0.0f),
                        std::max(std::abs(at.z - t.centre.z) - t.half.z, 0.0f)};
        return Vec3::Magnitude(d) < Radius;
    };
    for (float speed : {0.7f, 3.3f, 13.0f}) {
        SCOPED_TRACE(speed);
        World::Reset();
        Box("Floor", {0, -3, 0}, {100, 1, 100});
        Box(things[0].name, things[0].centre, things[0].half * 2.0f);
        Trigger(things[1].name, things[1].centre, things[1].half * 2.0f);
        auto* sleeper = Box(things[2].name, things[2].centre, things[2].half * 2.0f, 1);
        Body(sleeper)->SetUseGravity(false);
        Body(sleeper)->Sleep();
        auto [body, log] = MakeSensorCar(Radius);
        Frame();
        std::vector<Vector3> path;
        for (int step = 1; step * speed * 0.02f < 17; ++step) path.push_back({step * speed * 0.02f, 0, 0});
        std::vector<std::string> names;
        for (const Thing& t : things) names.push_back(t.name);
        auto [expected, seen] = Cross(body, log, path, names, [&](std::size_t i, Vector3 at) { return touches(things[i], at); });
        for (const Thing& t : things) {
            EXPECT_EQ(seen[t.name], expected[t.name]) << t.name;
            EXPECT_EQ(expected[t.name].size(), 2u) << t.name;
        }
    }
}

// A sensor inching back and forth among things, a centimetre or two a step, enters and leaves
// each in the step its shape does, however long it was inside or near: a turned box, a round
// post, a trigger zone and a long turned slab, each crossed on the way out, back and out again.
// Every thing stands tall and on the sensor's level, so each overlap is a matter of the distance
// across the ground from the sensor's centre to the thing's outline.
TEST_F(TriggerOverlaps, ASensorInchingAmongThingsEntersAndLeavesInTheStepsItsShapeDoes) {
    struct Thing {
        const char* name;
        Vector3 centre;
        Vector2 half;     // a box's half width (x) and depth (z); 0: a round post
        float yaw, round;  // a box's turn, a post's radius
        bool trigger;
    };
    const Thing things[] = {
        {"Turned", {3.0f, 0, 0.4f}, {0.8f, 0.45f}, 30, 0, false},
        {"Post", {6.5f, 0, -0.3f}, {0, 0}, 0, 0.6f, false},
        {"Zone", {9.5f, 0, 0.1f}, {1.0f, 1.0f}, 0, 0, true},
        {"Slab", {12.0f, 0, -0.23f}, {0.3f, 2.0f}, 75, 0, false},
    };
    // The distance across the ground from p to a thing's outline (negative inside). A box's
    // corners are rounded by `rounded` (the general convex test sees a box as its core grown by
    // its collision margin).
    auto distance = [](const Thing& t, Vector3 p, float rounded) {
        const float dx = p.x - t.centre.x, dz = p.z - t.centre.z;
        if (t.half.x == 0) return std::sqrt(dx * dx + dz * dz) - t.round;
        const float a = t.yaw * 3.14159265f / 180;
        // Into the box's own axes (a turn about y by `yaw`).
        const float lx = std::cos(a) * dx - std::sin(a) * dz, lz = std::sin(a) * dx + std::cos(a) * dz;
        const float ox = std::abs(lx) - (t.half.x - rounded), oz = std::abs(lz) - (t.half.y - rounded);
        if (ox <= 0 && oz <= 0) return std::max(ox, oz) - rounded;
        return std::sqrt(std::max(ox, 0.0f) * std::max(ox, 0.0f) + std::max(oz, 0.0f) * std::max(oz, 0.0f)) - rounded;
    };
    struct Sensor {
        const char* name;
        float radius;
        bool capsule;  // upright, reaching 0.3 above and below its centre before its caps
    };
    for (const Sensor& sensor : {Sensor{"small sphere", 0.2f, false}, Sensor{"large sphere", 0.7f, false},
                                 Sensor{"capsule", 0.25f, true}}) {
        SCOPED_TRACE(sensor.name);
        const float rounded = sensor.capsule ? 0.04f : 0;  // Bullet's default margin
        World::Reset();
        for (const Thing& t : things) {
            auto* go = GameObject::Create(t.name);
            go->transform()->SetPositionAndRotation(t.centre, Quat::Euler(0, t.yaw, 0));
            Collider* c;
            if (t.half.x == 0) {
                auto* post = go->AddComponent<SphereCollider>();
                post->SetRadius(t.round);
                c = post;
            } else {
                auto* box = go->AddComponent<BoxCollider>();
                box->SetSize({t.half.x * 2, 10, t.half.y * 2});
                c = box;
            }
            c->SetIsTrigger(t.trigger);
        }
        auto* car = GameObject::Create("Car");
        auto* body = car->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        auto* probe = GameObject::Create("Sensor", car->transform());
        Collider* trigger;
        if (sensor.capsule) {
            auto* c = probe->AddComponent<CapsuleCollider>();
            c->SetRadius(sensor.radius);
            c->SetHeight(0.6f + 2 * sensor.radius);
            c->SetDirection(1);
            trigger = c;
        } else {
            auto* c = probe->AddComponent<SphereCollider>();
            c->SetRadius(sensor.radius);
            trigger = c;
        }
        trigger->SetIsTrigger(true);
        auto* log = probe->AddComponent<ContactLog>();
        Frame();
        // Out to the far end, back to the start and out again; turning inside things and out. A
        // point within a millimetre of an outline is moved on by a few (no crossing at a step's end).
        auto nearAnOutline = [&](Vector3 p) {
            for (const Thing& t : things)
                if (std::abs(distance(t, p, rounded) - sensor.radius) < 1e-3f) return true;
            return false;
        };
        std::vector<Vector3> path;
        auto go = [&](float from, float to, float by) {
            for (float x = from; by > 0 ? x < to : x > to; x += by) {
                Vector3 p{x, 0, 0.05f * std::sin(x)};
                while (nearAnOutline(p)) p.x += by > 0 ? 0.003f : -0.003f;
                path.push_back(p);
            }
        };
        go(0, 15, 0.0173f);
        go(15, 2.9f, -0.0119f);
        go(2.9f, 15, 0.0211f);
        std::vector<std::string> names;
        for (const Thing& t : things) names.push_back(t.name);
        auto [expected, seen] = Cross(body, log, path, names,
                                      [&](std::size_t i, Vector3 at) { return distance(things[i], at, rounded) < sensor.radius; });
        for (const Thing& t : things) {
            EXPECT_EQ(seen[t.name], expected[t.name]) << t.name;
            EXPECT_GE(expected[t.name].size(), 4u) << t.name;
        }
    }
}

// A pair whose sides move by turns (one goes while the other stays, then both) enters and leaves
// in the steps its shapes do: a sensor against another on a second car, and against a crate the
// game slides along under it.
TEST_F(TriggerOverlaps, APairWhoseSidesMoveByTurnsEntersAndLeavesInTheStepsItsShapesDo) {
    struct Leg {
        Vector3 sensor, other;  // each one's move per step
        int steps;
    };
    const std::vector<Leg> legs = {
        {{0.013f, 0, 0}, {0, 0, 0}, 140},      // the sensor comes in
        {{0, 0, 0}, {0.017f, 0, 0.002f}, 90},  // the other goes off and back
        {{0, 0, 0}, {-0.015f, 0, 0}, 130},
        {{0.011f, 0, 0}, {-0.009f, 0, 0}, 60},  // both, through each other
        {{-0.012f, 0, 0.001f}, {0, 0, 0}, 200},
        {{0, 0, 0}, {0.019f, 0, 0}, 100},
    };
    constexpr float SensorRadius = 0.3f, OtherRadius = 0.4f;
    const Vector3 crateHalf{0.4f, 0.4f, 0.4f};
    for (bool crate : {false, true}) {
        SCOPED_TRACE(crate ? "a sliding crate" : "another car's sensor");
        World::Reset();
        auto [body, log] = MakeSensorCar(SensorRadius);
        Vector3 at{0, 0, 0}, otherAt{2.5f, 0, 0.07f};
        GameObject* other;
        Rigidbody* otherBody = nullptr;
        if (crate) {
            other = Box("Other", otherAt, crateHalf * 2.0f);
        } else {
            other = GameObject::Create("Other");
            other->transform()->SetPosition(otherAt);
            otherBody = other->AddComponent<Rigidbody>();
            otherBody->SetIsKinematic(true);
            auto* s = other->AddComponent<SphereCollider>();
            s->SetRadius(OtherRadius);
            s->SetIsTrigger(true);
        }
        auto overlap = [&] {
            const Vector3 d = at - otherAt;
            if (!crate) return Vec3::Magnitude(d) - SensorRadius - OtherRadius;
            const Vector3 out{std::max(std::abs(d.x) - crateHalf.x, 0.0f), std::max(std::abs(d.y) - crateHalf.y, 0.0f),
                              std::max(std::abs(d.z) - crateHalf.z, 0.0f)};
            return Vec3::Magnitude(out) - SensorRadius;
        };
        Frame();
        std::vector<std::string> expected, seen;
        bool inside = false;
        int step = 0;
        for (const Leg& leg : legs)
            for (int i = 0; i < leg.steps; ++i, ++step) {
                at += leg.sensor;
                otherAt += leg.other;
                // Off any crossing at a step's end by a few millimetres.
                while (std::abs(overlap()) < 1e-3f) at.z += 0.003f;
                body->MovePosition(at);
                // The crate is set where it goes; the car's body moves its sensor at the next step,
                // so the crate waits a step too.
                if (otherBody) otherBody->MovePosition(otherAt);
                log->entries.clear();
                Frame();
                if (crate) other->transform()->SetPosition(otherAt);
                const float d = overlap();
                if ((d < 0) != inside) expected.push_back((d < 0 ? "enter " : "exit ") + std::to_string(step + 1));
                inside = d < 0;
                for (auto& e : log->entries)
                    if (e.kind == "TriggerEnter" || e.kind == "TriggerExit")
                        seen.push_back((e.kind == "TriggerEnter" ? "enter " : "exit ") + std::to_string(step));
            }
        EXPECT_EQ(seen, expected);
        EXPECT_GE(expected.size(), 4u);
    }
}

// A sensor that leaves a zone while still within its bounding box (their broadphase pair goes on)
// and comes back after another pair has formed elsewhere enters again as a new pair, and the
// other pair hears only of itself.
TEST_F(TriggerOverlaps, ASensorBackInAZoneAfterAnotherPairFormedElsewhereEntersAnew) {
    auto* zone = GameObject::Create("Zone");
    auto* round = zone->AddComponent<SphereCollider>();
    round->SetRadius(1.0f);
    round->SetIsTrigger(true);
    Trigger("Far", {20, 0, 0}, {2, 2, 2});
    auto sensorOn = [](const char* car, Vector3 at) {
        auto* go = GameObject::Create(car);
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        auto* sensor = go->AddComponent<SphereCollider>();
        sensor->SetRadius(0.2f);
        sensor->SetIsTrigger(true);
        return std::pair{body, go->AddComponent<ContactLog>()};
    };
    auto [near, nearLog] = sensorOn("Near", {0.5f, 0, 0});
    auto [far, farLog] = sensorOn("Other", {30, 0, 0});
    auto heard = [](ContactLog* log) {
        std::string out;
        for (auto& e : log->entries) out += (out.empty() ? "" : " ") + e.kind.substr(7) + " " + e.other;
        log->entries.clear();
        return out;
    };
    Frames(3);
    EXPECT_EQ(heard(nearLog), "Enter Zone Stay Zone Stay Zone");
    // Out of the sphere by 7 cm at its bounding box's corner.
    near->MovePosition({0.9f, 0.9f, 0});
    Frames(2);
    EXPECT_EQ(heard(nearLog), "Stay Zone Exit Zone");
    far->MovePosition({20, 0, 0});
    Frames(2);
    EXPECT_EQ(heard(farLog), "Enter Far");
    near->MovePosition({0.5f, 0, 0});
    Frames(3);
    EXPECT_EQ(heard(nearLog), "Enter Zone Stay Zone");
    EXPECT_EQ(heard(farLog), "Stay Far Stay Far Stay Far");
}

// A sensor stepping from one zone straight into the next hears it leave the first and enter the
// second in the same step, with or without another sensor staying in a zone all along (a pass in
// which as many pairs were seen as were live before can still have one that left).
TEST_F(TriggerOverlaps, ASensorSteppingFromZoneToZoneLeavesOneAndEntersTheOtherInOneStep) {
    for (bool stayer : {false, true}) {
        SCOPED_TRACE(stayer ? "another sensor stays" : "alone");
        World::Reset();
        Trigger("First", {0, 0, 0}, {2, 2, 2});
        Trigger("Second", {3, 0, 0}, {2, 2, 2});
        Trigger("Third", {0, 0, 20}, {2, 2, 2});
        auto sensorOn = [](const char* car, Vector3 at) {
            auto* go = GameObject::Create(car);
            go->transform()->SetPosition(at);
            go->AddComponent<Rigidbody>()->SetIsKinematic(true);
            auto* sensor = go->AddComponent<SphereCollider>();
            sensor->SetRadius(0.3f);
            sensor->SetIsTrigger(true);
            return std::pair{go->GetComponent<Rigidbody>(), go->AddComponent<ContactLog>()};
        };
        auto [walker, log] = sensorOn("Walker", {0, 0, 0});
        if (stayer) sensorOn("Stayer", {0, 0, 20});
        Frames(3);
        for (int round = 0; round < 2; ++round) {
            walker->MovePosition({round == 0 ? 3.0f : 0.0f, 0, 0});
            Frame();
            log->entries.clear();
            Frame();  // the body's move reaches its sensor here
            std::vector<std::string> heard;
            for (auto& e : log->entries) heard.push_back(e.kind + " " + e.other);
            std::sort(heard.begin(), heard.end());
            const std::string from = round == 0 ? "First" : "Second", to = round == 0 ? "Second" : "First";
            EXPECT_EQ(heard, (std::vector<std::string>{"TriggerEnter " + to, "TriggerExit " + from})) << round;
        }
    }
}

// A trigger and a collider that stay where they are keep their last answer, until anything the
// answer depends on changes: either side's pose (written by the game or carried by a body), its
// shape, its layer or the layer matrix. Each change here takes the sensor just out of the post.
TEST_F(TriggerOverlaps, AStillPairKeepsItsAnswerOnlyUntilAnythingItDependsOnChanges) {
    struct Scene {
        GameObject* post;
        GameObject* sensor;
        Rigidbody* car;
    };
    using Change = std::function<void(Scene&)>;
    struct Case {
        const char* name;
        Change change, back;  // null: nothing changes
    };
    // The sensor reaches 0.5 along x, the long post's face stands at 0.45.
    const Case cases[] = {
        {"nothing", nullptr, nullptr},
        {"post moved 6 cm", [](Scene& s) { s.post->transform()->SetPosition({1.21f, 0, 0}); },
         [](Scene& s) { s.post->transform()->SetPosition({1.15f, 0, 0}); }},
        {"post turned", [](Scene& s) { s.post->transform()->SetRotation(Quat::Euler(0, 0, 90)); },
         [](Scene& s) { s.post->transform()->SetRotation(Quat::Euler(0, 0, 0)); }},
        {"car moved", [](Scene& s) { s.car->MovePosition({-0.1f, 0, 0}); },
         [](Scene& s) { s.car->MovePosition({0, 0, 0}); }},
        {"sensor moved on the car", [](Scene& s) { s.sensor->transform()->SetLocalPosition({-0.1f, 0, 0}); },
         [](Scene& s) { s.sensor->transform()->SetLocalPosition({0, 0, 0}); }},
        {"post resized", [](Scene& s) { s.post->GetComponent<BoxCollider>()->SetSize({1.2f, 0.6f, 0.6f}); },
         [](Scene& s) { s.post->GetComponent<BoxCollider>()->SetSize({1.4f, 0.6f, 0.6f}); }},
        {"sensor shrunk", [](Scene& s) { s.sensor->GetComponent<SphereCollider>()->SetRadius(0.4f); },
         [](Scene& s) { s.sensor->GetComponent<SphereCollider>()->SetRadius(0.5f); }},
        {"post's layer", [](Scene& s) { s.post->SetLayer(9); }, [](Scene& s) { s.post->SetLayer(8); }},
        {"sensor's layer", [](Scene& s) { s.sensor->SetLayer(9); }, [](Scene& s) { s.sensor->SetLayer(0); }},
        {"layer matrix", [](Scene&) { Physics::IgnoreLayerCollision(0, 8); },
         [](Scene&) { Physics::IgnoreLayerCollision(0, 8, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::IgnoreLayerCollision(0, 9);
        Physics::IgnoreLayerCollision(8, 9);
        Scene s;
        s.post = Box("Post", {1.15f, 0, 0}, {1.4f, 0.6f, 0.6f});
        s.post->SetLayer(8);
        auto* carObject = GameObject::Create("Car");
        s.car = carObject->AddComponent<Rigidbody>();
        s.car->SetIsKinematic(true);
        s.sensor = GameObject::Create("Sensor", carObject->transform());
        s.sensor->AddComponent<SphereCollider>()->SetRadius(0.5f);
        s.sensor->GetComponent<SphereCollider>()->SetIsTrigger(true);
        auto* log = s.sensor->AddComponent<ContactLog>();
        auto& pw = physics_internal::PhysicsWorld::Get();
        Frames(3);
        const std::uint64_t kept = pw.triggerPairTestsKept;
        Frames(5);
        EXPECT_GT(pw.triggerPairTestsKept, kept) << "the still pair was tested anew every step";
        EXPECT_EQ(log->Sequence(), "TriggerEnter TriggerStay");
        log->entries.clear();
        if (!c.change) {
            Frames(5);
            EXPECT_EQ(log->Sequence(), "TriggerStay");
            continue;
        }
        // A body's move reaches its riders at the next step.
        c.change(s);
        Frames(3);
        EXPECT_TRUE(log->Sequence() == "TriggerExit" || log->Sequence() == "TriggerStay TriggerExit") << log->Sequence();
        log->entries.clear();
        c.back(s);
        Frames(3);
        EXPECT_EQ(log->Sequence(), "TriggerEnter TriggerStay");
        Physics::ResetCollisionMatrix();
    }
}

}  // namespace

namespace {

// A collider gets a new number each time it joins the simulation, whichever way it left (its
// object switched off, the collider switched off), so a kept list can tell it came back.
TEST_F(PhysicsTest, AColliderIsNumberedAnewEachTimeItJoinsTheSimulation) {
    auto* go = GameObject::Create("Numbered");
    auto* sphere = go->AddComponent<SphereCollider>();
    auto* other = GameObject::Create("Other")->AddComponent<SphereCollider>();
    const std::uint64_t first = sphere->simulationNumber();
    EXPECT_NE(first, 0u);
    EXPECT_NE(other->simulationNumber(), first);
    const struct {
        const char* how;
        std::function<void(bool)> switchOn;
    } ways[] = {
        {"object", [go](bool on) { go->SetActive(on); }},
        {"collider", [sphere](bool on) { sphere->SetEnabled(on); }},
    };
    std::uint64_t last = first;
    for (const auto& way : ways) {
        way.switchOn(false);
        EXPECT_EQ(sphere->simulationNumber(), 0u) << way.how;
        way.switchOn(true);
        EXPECT_NE(sphere->simulationNumber(), 0u) << way.how;
        EXPECT_NE(sphere->simulationNumber(), last) << way.how;
        last = sphere->simulationNumber();
        Frame();
        EXPECT_EQ(sphere->simulationNumber(), last) << "steady while it stays, " << way.how;
    }
}

}  // namespace

namespace {

// A body set down by its transform (a teleport, as a respawn, a metro ride or a tool places it)
// meets what it lands beside in the first step: a trigger riding on it reports each thing there
// with an enter in that step and stays after, leaves with an exit in the first step after it is
// taken away, and enters again when set back. The things: a parked car asleep (a compound of two
// boxes), a station's zone (a static trigger with a trigger child), a static crate, and a car
// asleep that is itself set down beside the standing body.
class TeleportedSensor : public PhysicsTest {
protected:
    struct Scene {
        GameObject* body = nullptr;
        ContactLog* log = nullptr;
    };
    // A person: a dynamic capsule that keeps upright, its sensor sphere on a child.
    static Scene Person(Vector3 at) {
        Scene s;
        s.body = GameObject::Create("Person");
        s.body->transform()->SetPosition(at);
        auto* cap = s.body->AddComponent<CapsuleCollider>();
        cap->SetCenter({0, 0.9f, 0});
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        s.body->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* sensor = GameObject::Create("Sensor", s.body->transform());
        auto* sphere = sensor->AddComponent<SphereCollider>();
        sphere->SetCenter({0, 0.9f, 0});
        sphere->SetRadius(2.0f);
        sphere->SetIsTrigger(true);
        s.log = sensor->AddComponent<ContactLog>();
        return s;
    }
    static GameObject* ParkedCar(Vector3 at) {
        auto* car = GameObject::Create("Car");
        car->transform()->SetPosition(at);
        car->AddComponent<Rigidbody>()->SetMass(1200);
        for (auto [name, y, size] : {std::tuple{"Chassis", 0.6f, Vector3{1.8f, 0.8f, 4.2f}}, {"Cabin", 1.3f, Vector3{1.6f, 0.6f, 2.0f}}}) {
            auto* part = GameObject::Create(name, car->transform());
            part->transform()->SetLocalPosition({0, y, 0});
            part->AddComponent<BoxCollider>()->SetSize(size);
        }
        return car;
    }
    static GameObject* Station(Vector3 at) {
        auto* station = Trigger("Station", at + Vector3{0, -2, 0}, {3, 1.6f, 3});
        auto* entrance = GameObject::Create("Entrance", station->transform());
        entrance->transform()->SetLocalPosition({0, 3.2f, 0});
        auto* box = entrance->AddComponent<BoxCollider>();
        box->SetSize({4, 2.4f, 5});
        box->SetIsTrigger(true);
        return station;
    }
    // Who the sensor heard of in the last frame, "Enter Chassis" and so on, sorted.
    static std::vector<std::string> Heard(ContactLog& log) {
        std::vector<std::string> out;
        for (auto& e : log.entries)
            if (e.other != "Ground" && e.other != "Person") out.push_back(e.kind.substr(7) + " " + e.other);
        std::sort(out.begin(), out.end());
        log.entries.clear();
        return out;
    }
};

TEST_F(TeleportedSensor, MeetsWhatItLandsBesideInTheFirstStep) {
    using List = std::vector<std::string>;
    struct Case {
        const char* what;
        Vector3 beside;  // where the person is set down
        List first;      // heard in the first step there
        List after;      // and in the step after
    };
    const Case cases[] = {
        {"parked car asleep", {42.2f, 0.3f, 0}, {"Enter Cabin", "Enter Chassis"}, {"Stay Cabin", "Stay Chassis"}},
        {"station", {0, 0.1f, 40}, {"Enter Entrance"}, {"Stay Entrance"}},
        {"crate", {-40, 0.3f, 0}, {"Enter Crate"}, {"Stay Crate"}},
    };
    for (bool queryBetween : {false, true}) {
        SCOPED_TRACE(queryBetween ? "a query before the step" : "no query");
        World::Reset();
        Ground();
        ParkedCar({40, 0, 0});
        Station({0, 0, 40});
        Box("Crate", {-41.5f, 0.5f, 0}, {1, 1, 1});
        Scene s = Person({0, 0.05f, -40});
        Frames(100);  // everything settled
        GameObject::Find("Car")->GetComponent<Rigidbody>()->Sleep();
        Frame();
        ASSERT_TRUE(GameObject::Find("Car")->GetComponent<Rigidbody>()->IsSleeping());
        Heard(*s.log);
        for (int round = 0; round < 2; ++round)
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + " round " + std::to_string(round));
                s.body->transform()->SetPosition(c.beside);
                s.body->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
                if (queryBetween) Physics::Raycast(c.beside + Vector3{0, 5, 0}, Vector3{0, -1, 0}, 10);
                Frame();
                EXPECT_EQ(Heard(*s.log), c.first);
                Frame();
                EXPECT_EQ(Heard(*s.log), c.after);
                // Away to open ground: each leaves in the first step.
                s.body->transform()->SetPosition({0, 0.05f, -40});
                Frame();
                List left;
                for (const std::string& e : c.after) left.push_back("Exit " + e.substr(5));
                EXPECT_EQ(Heard(*s.log), left);
                Frames(3);
                EXPECT_EQ(Heard(*s.log), List{});
            }
    }
}

TEST_F(TeleportedSensor, MeetsACarSetDownBesideIt) {
    Ground();
    Scene s = Person({0, 0.05f, 0});
    auto* car = ParkedCar({40, 0, 0});
    Frames(100);
    car->GetComponent<Rigidbody>()->Sleep();
    Frame();
    ASSERT_TRUE(car->GetComponent<Rigidbody>()->IsSleeping());
    Heard(*s.log);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        car->transform()->SetPosition({2.2f, 0, 0});
        Frame();
        EXPECT_EQ(Heard(*s.log), (std::vector<std::string>{"Enter Cabin", "Enter Chassis"}));
        Frames(60);
        car->GetComponent<Rigidbody>()->Sleep();  // asleep again beside the person
        Frame();
        EXPECT_TRUE(car->GetComponent<Rigidbody>()->IsSleeping());
        Heard(*s.log);
        Frame();
        EXPECT_EQ(Heard(*s.log), (std::vector<std::string>{"Stay Cabin", "Stay Chassis"}));
        car->transform()->SetPosition({40, 0, 0});
        Frame();
        EXPECT_EQ(Heard(*s.log), (std::vector<std::string>{"Exit Cabin", "Exit Chassis"}));
        Frames(60);
        Heard(*s.log);
    }
}

}  // namespace
