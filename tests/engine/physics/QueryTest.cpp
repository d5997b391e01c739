// Rays, sweeps and overlaps: filtering by mask and trigger rule, start-inside rules, ordering,
// buffer caps, edge inputs, compound children, mesh colliders and collider geometry.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <functional>
#include <string>
#include <tuple>

#include "engine/physics/internal/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class Queries : public PhysicsTest {};

std::string NameOf(const RaycastHit& h) { return h.collider ? h.collider->gameObject()->name() : "none"; }

std::string FirstHit(const Vector3& origin, const Vector3& dir, LayerMask mask = AllLayers,
                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal, float maxDistance = Mathf::Infinity) {
    RaycastHit hit;
    return Physics::Raycast(origin, dir, hit, maxDistance, mask, q) ? NameOf(hit) : "none";
}

// A closed unit cube as triangles.
CollisionMesh CubeMesh() {
    CollisionMesh m;
    for (int i = 0; i < 8; ++i) m.vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return m;
}

}  // namespace

TEST_F(Queries, RaycastFiltersByMaskAndTriggerRule) {
    Trigger("Water", {0, 0, 3}, {4, 4, 1});
    Box("Wall", {0, 0, 6}, {4, 4, 1})->SetLayer(5);
    struct Case {
        LayerMask mask;
        QueryTriggerInteraction q;
        bool globalTriggers;
        const char* expected;
    };
    const Case cases[] = {
        {AllLayers, QueryTriggerInteraction::UseGlobal, true, "Water"},
        {AllLayers, QueryTriggerInteraction::Ignore, true, "Wall"},
        {AllLayers, QueryTriggerInteraction::UseGlobal, false, "Wall"},
        {AllLayers, QueryTriggerInteraction::Collide, false, "Water"},
        {1u << 5, QueryTriggerInteraction::UseGlobal, true, "Wall"},
        {~(1u << 5), QueryTriggerInteraction::Ignore, true, "none"},
        {0u, QueryTriggerInteraction::Collide, true, "none"},
    };
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.globalTriggers);
        EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, c.mask, c.q), c.expected)
            << "mask " << c.mask.value << " q " << static_cast<int>(c.q) << " global " << c.globalTriggers;
    }
    Physics::SetQueriesHitTriggers(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(hit.collider->isTrigger());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(Queries, RayStartingInsideAColliderDoesNotReportIt) {
    Box("Far", {0, 0, 20}, {4, 4, 1});
    auto* box = Box("Box", {0, 0, 0}, {2, 2, 2});
    box->transform()->SetRotation(Quat::Euler(10, 30, 0));
    Ball("Sphere", {5, 0, 0}, 1, 0);
    auto* cap = GameObject::Create("Capsule");
    cap->transform()->SetPosition({10, 0, 0});
    cap->AddComponent<CapsuleCollider>()->SetDirection(2);
    auto* mesh = GameObject::Create("Mesh");
    mesh->transform()->SetPosition({15, 0, 0});
    mesh->transform()->SetLocalScale({2, 2, 2});
    mesh->AddComponent<MeshCollider>()->SetSharedMesh(std::make_shared<CollisionMesh>(CubeMesh()));
    auto* car = GameObject::Create("Car");
    car->transform()->SetPosition({20, 0, 0});
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    car->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    for (float x : {0.0f, 5.0f, 10.0f, 15.0f, 20.0f}) {
        Box("Back" + std::to_string(int(x)), {x, 0, 12}, {3, 3, 1});
        EXPECT_EQ(FirstHit({x, 0, 0}, {0, 0, 1}), "Back" + std::to_string(int(x))) << "from inside at x " << x;
    }
    EXPECT_EQ(FirstHit({0, 0, -5}, {0, 0, 1}), "Box") << "from outside it is hit";
    EXPECT_EQ(FirstHit({15, 0, -5}, {0, 0, 1}), "Mesh");
}

TEST_F(Queries, DegenerateInputsFindNothingAndDirectionsAreNormalised) {
    Box("Wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -3));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 7}, hit, 10));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 7}, hit, 4.4f));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 4.6f}, hit));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4.4f}));
    Box("Around", {0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, Mathf::Infinity).size(), 2u) << "an unlimited radius sees all";
}

TEST_F(Queries, UnlimitedMeansOneHundredKilometres) {
    Box("Near", {0, 0, 90000}, {50, 50, 50});
    Box("Beyond", {100, 0, 110000}, {50, 50, 50});
    EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}), "Near");
    EXPECT_EQ(FirstHit({100, 0, 0}, {0, 0, 1}), "none");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 89975, 1);
}

TEST_F(Queries, RaycastAllIsNearestFirstAndBoundedBuffersKeepTheNearest) {
    for (int z : {8, 2, 10, 4, 6}) Box("B" + std::to_string(z), {0, 0, float(z)}, {1, 1, 0.5f});
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(NameOf(all[i]), "B" + std::to_string(2 * (i + 1)));
        EXPECT_NEAR(all[i].distance, 2.0f * (i + 1) - 0.25f, 1e-3f);
        EXPECT_NEAR(all[i].normal.z, -1, 1e-3f);
        EXPECT_EQ(all[i].gameObject, all[i].collider->gameObject());
        EXPECT_EQ(all[i].rigidbody, nullptr);
    }
    std::array<RaycastHit, 3> buffer;
    ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer), 3);
    EXPECT_EQ(NameOf(buffer[0]), "B2");
    EXPECT_EQ(NameOf(buffer[2]), "B6");
    std::vector<RaycastHit> big(10);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, big, 7), 3);
}

TEST_F(Queries, SweepsReportStartOverlapsAtDistanceZeroFacingBack) {
    Box("Inside", {0, 0, 0}, {2, 2, 2});
    Box("Ahead", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Inside");
    EXPECT_EQ(hit.distance, 0);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    auto all = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(NameOf(all[1]), "Ahead");
    EXPECT_NEAR(all[1].distance, 4.0f, 1e-2f);
    EXPECT_NEAR(all[1].point.z, 4.5f, 1e-2f);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 2}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Ahead");
    ASSERT_TRUE(Physics::CapsuleCast({0, -0.5f, 2}, {0, 0.5f, 2}, 0.4f, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Ahead");
    EXPECT_NEAR(hit.distance, 2.1f, 1e-2f);
}

TEST_F(Queries, OverlapsUseOrientedShapesMasksAndTriggerRule) {
    auto* bar = Box("Bar", {0, 0, 0}, {10, 0.2f, 0.2f});
    bar->transform()->SetRotation(Quat::Euler(0, 45, 0));
    Trigger("Zone", {0, 5, 0}, {1, 1, 1});
    Box("Other", {0, -5, 0}, {1, 1, 1})->SetLayer(3);
    // A long thin box half a metre beside the bar: turned like the bar it misses, unturned it
    // crosses it.
    Quaternion turn = Quat::Euler(0, 45, 0);
    Vector3 beside = turn * Vector3(0, 0, 0.5f);
    EXPECT_TRUE(Physics::OverlapBox(beside, {3, 0.5f, 0.05f}, turn).empty());
    EXPECT_EQ(Physics::OverlapBox(beside, {3, 0.5f, 0.05f}).size(), 1u);
    EXPECT_TRUE(Physics::CheckSphere({0, 5, 0}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 5, 0}, 0.1f, AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(Physics::CheckSphere({0, -5, 0}, 0.1f, ~(1u << 3)));
    auto all = Physics::OverlapSphere({0, 0, 0}, 6);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->gameObject()->name(), "Bar") << "in the order they joined";
    EXPECT_EQ(all[2]->gameObject()->name(), "Other");
    std::array<Collider*, 2> two{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 6, two), 2);
    EXPECT_EQ(Physics::OverlapCapsule({0, 4, 0}, {0, 6, 0}, 0.2f).size(), 1u);
}

TEST_F(Queries, HitsOnChildCollidersNameTheChildAndTheBody) {
    auto* car = GameObject::Create("Car");
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    for (float x : {-2.0f, 2.0f}) {
        auto* part = GameObject::Create(x < 0 ? "Left" : "Right", car->transform());
        part->transform()->SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>();
        part->SetLayer(x < 0 ? 4 : 6);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(NameOf(hit), "Right");
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, hit.collider->transform());
    EXPECT_EQ(FirstHit({-2, 10, 0}, {0, -1, 0}, 1u << 6), "none") << "the mask applies per child";
    auto near = Physics::OverlapSphere({-2, 0, 0}, 0.2f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject()->name(), "Left");
}

TEST_F(Queries, QueriesSeeObjectsMovedSinceTheLastStep) {
    auto* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
    Frame();
    wall->transform()->SetPosition({0, 0, 8});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(Queries, MeshCollidersStaticExactOrConvexOnBodies) {
    CollisionMesh ramp;
    ramp.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    ramp.triangles = {0, 2, 1, 0, 3, 2};
    auto* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshCollider>()->SetMesh(ramp.vertices, ramp.triangles);
    EXPECT_EQ(FirstHit({1, 3, 1}, {0, -1, 0}), "Floor");
    auto* rock = GameObject::Create("Rock");
    rock->transform()->SetPosition({0, 3, 0});
    rock->AddComponent<MeshCollider>()->SetSharedMesh(std::make_shared<CollisionMesh>(CubeMesh()));
    rock->AddComponent<Rigidbody>();
    Frames(100);
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Warning, "Non-convex MeshCollider on 'Rock' is a trigger or belongs"));
    EXPECT_NEAR(rock->transform()->position().y, 0.5f, 0.03f) << "its hull rests on the exact floor";
    auto* empty = GameObject::Create("Empty");
    empty->transform()->SetPosition({3, 1, 3});
    empty->AddComponent<MeshCollider>();
    Frame();
    EXPECT_EQ(FirstHit({3, 10, 3}, {0, -1, 0}), "Floor") << "an empty mesh has nothing to hit";
    EXPECT_EQ(FirstHit({3, -10, 3}, {0, 1, 0}), "none") << "mesh back faces are not hit";
}

TEST_F(Queries, ColliderGeometryBoundsClosestPointAndOwnRaycast) {
    auto* go = Box("Box", {1, 2, 3}, {2, 4, 6});
    go->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    go->transform()->SetRotation(Quat::Euler(0, 90, 0));
    auto* box = go->GetComponent<BoxCollider>();
    box->SetCenter({0, 2, 0});
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f) << "the turned z side now spans x";
    EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);
    Vector3 inside{1, 3, 3};
    EXPECT_EQ(box->ClosestPoint(inside), inside);
    Vector3 cp = box->ClosestPoint({1, 10, 3});
    EXPECT_NEAR(cp.y, 4.0f, 1e-4f);

    auto* capGo = GameObject::Create("Capsule");
    auto* cap = capGo->AddComponent<CapsuleCollider>();
    cap->SetHeight(4);
    cap->SetRadius(0.5f);
    Vector3 side = cap->ClosestPoint({3, 1, 0});
    EXPECT_NEAR(side.x, 0.5f, 1e-4f);
    EXPECT_NEAR(side.y, 1.0f, 1e-4f);
    EXPECT_NEAR(cap->bounds().extents.y, 2.0f, 1e-4f);
    cap->SetDirection(5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CapsuleCollider direction must be 0, 1 or 2, got 5"));

    RaycastHit hit;
    ASSERT_TRUE(cap->Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit, 10));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(box->Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit, 10)) << "only its own shape counts";
}

TEST_F(Queries, CastsAreExactPerShapeAndOnLargeGround) {
    struct Case {
        const char* name;
        float ray;     // distance of a ray from z = -5 along +z
        float sphere;  // distance of a 0.5 sphere cast along the same line
    };
    const Case cases[] = {{"Box", 4.0f, 3.5f}, {"Sphere", 4.0f, 3.5f}, {"Capsule", 3.5f, 3.0f}, {"Hull", 4.0f, 3.5f}};
    Box("Box", {0, 0, 0}, {2, 2, 2});
    Ball("Sphere", {10, 0, 0}, 1, 0);
    auto* cap = GameObject::Create("Capsule");
    cap->transform()->SetPosition({20, 0, 0});
    auto* cc = cap->AddComponent<CapsuleCollider>();
    cc->SetDirection(2);
    cc->SetHeight(3);
    auto* hull = GameObject::Create("Hull");
    hull->transform()->SetPosition({30, 0, 0});
    hull->transform()->SetLocalScale({2, 2, 2});
    auto* mc = hull->AddComponent<MeshCollider>();
    mc->SetSharedMesh(std::make_shared<CollisionMesh>(CubeMesh()));
    mc->SetConvex(true);
    for (int i = 0; i < 4; ++i) {
        Vector3 from{10.0f * i, 0, -5};
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(from, {0, 0, 1}, hit)) << cases[i].name;
        EXPECT_EQ(NameOf(hit), cases[i].name);
        EXPECT_NEAR(hit.distance, cases[i].ray, 0.02f) << cases[i].name;
        ASSERT_TRUE(Physics::SphereCast(from, 0.5f, {0, 0, 1}, hit)) << cases[i].name;
        EXPECT_NEAR(hit.distance, cases[i].sphere, 0.02f) << cases[i].name;
        EXPECT_NEAR(hit.normal.z, -1, 0.02f) << cases[i].name;
    }

    // A 3 km ground: every probe from 0.3 - 0.5 m above it finds it to the millimetre.
    Box("Ground", {0, -100.5f, 0}, {3000, 1, 3000});
    Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        Vector3 p{Random::Range(-1400.0f, 1400.0f), -100 + Random::Range(0.3f, 0.5f), Random::Range(-1400.0f, 1400.0f)};
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p, {0, -1, 0}, hit, 1)) << "probe " << i;
        EXPECT_NEAR(hit.distance, p.y + 100, 1e-3f);
        ASSERT_TRUE(Physics::SphereCast(p + Vector3(0, 1, 0), 0.25f, {0, -1, 0}, hit, 2)) << "probe " << i;
        EXPECT_NEAR(hit.distance, p.y + 100 + 0.75f, 1e-3f);
        ASSERT_TRUE(Physics::CapsuleCast(p + Vector3(0, 1, 0), p + Vector3(0, 2, 0), 0.25f, {0, -1, 0}, hit, 2))
            << "probe " << i;
        EXPECT_NEAR(hit.distance, p.y + 100 + 0.75f, 1e-3f) << "probe " << i;
        ASSERT_TRUE(Physics::CapsuleCast(p + Vector3(-0.5f, 1, 0), p + Vector3(0.5f, 1, 0), 0.25f, {0, -1, 0}, hit, 2))
            << "probe " << i;
        EXPECT_NEAR(hit.distance, p.y + 100 + 0.75f, 1e-3f) << "lying, probe " << i;
    }
}

TEST_F(Queries, HullsAndMeshesAreExactAtCityScale) {
    // A 1 km convex slab whose top rises 10 m over its length, far from the origin, and a 1 km
    // triangle floor beside it.
    const Vector3 at{1200, 0, -800};
    const float slope = 10.0f / 1000.0f;
    auto top = [&](float z) { return at.y + 5 + slope * (z - at.z); };  // top height over world z
    std::vector<Vector3> slab;
    for (float x : {-500.0f, 500.0f})
        for (float z : {-500.0f, 500.0f}) {
            slab.push_back({x, -20, z});
            slab.push_back({x, 5 + slope * z, z});
        }
    auto* hull = GameObject::Create("Hull");
    hull->transform()->SetPosition(at);
    auto* mc = hull->AddComponent<MeshCollider>();
    mc->SetMesh(slab, {0, 1, 2});
    mc->SetConvex(true);
    auto* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({-1200, -50, 900});
    floor->AddComponent<MeshCollider>()->SetMesh({{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}},
                                                 {0, 2, 1, 0, 3, 2});
    const Vector3 up = Vec3::Normalized(Vector3(0, 1, -slope));  // the slab top's normal
    const float cosine = Vec3::Dot(up, Vec3::up);

    Random::InitState(11);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE("probe " + std::to_string(i));
        float x = at.x + Random::Range(-490.0f, 490.0f), z = at.z + Random::Range(-490.0f, 490.0f);
        float h = Random::Range(0.3f, 0.5f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, top(z) + h, z}, Vec3::down, hit, 1));
        EXPECT_EQ(NameOf(hit), "Hull");
        EXPECT_NEAR(hit.distance, h, 1e-3f);
        EXPECT_NEAR(hit.point.y, top(z), 1e-3f);
        EXPECT_NEAR(Vec3::Dot(hit.normal, up), 1, 1e-5f);
        ASSERT_TRUE(Physics::SphereCast({x, top(z) + h + 1, z}, 0.25f, Vec3::down, hit, 2));
        EXPECT_NEAR(hit.distance, h + 1 - 0.25f / cosine, 1e-3f);
        ASSERT_TRUE(Physics::CapsuleCast({x, top(z) + h + 1, z}, {x, top(z) + h + 2, z}, 0.25f, Vec3::down, hit, 2));
        EXPECT_NEAR(hit.distance, h + 1 - 0.25f / cosine, 2e-3f);

        // The slab's side, from 0.4 m away.
        float y = at.y + Random::Range(-15.0f, 0.0f);
        ASSERT_TRUE(Physics::Raycast({at.x + 500.4f, y, z}, Vec3::left, hit, 1));
        EXPECT_NEAR(hit.distance, 0.4f, 1e-3f);
        EXPECT_NEAR(hit.normal.x, 1, 1e-5f);

        float fx = -1200 + Random::Range(-490.0f, 490.0f), fz = 900 + Random::Range(-490.0f, 490.0f);
        ASSERT_TRUE(Physics::Raycast({fx, -50 + h, fz}, Vec3::down, hit, 1));
        EXPECT_EQ(NameOf(hit), "Floor");
        EXPECT_NEAR(hit.distance, h, 1e-3f);
        ASSERT_TRUE(Physics::SphereCast({fx, -50 + h + 1, fz}, 0.25f, Vec3::down, hit, 2));
        EXPECT_NEAR(hit.distance, h + 0.75f, 1e-3f);
        EXPECT_NEAR(hit.point.y, -50, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    }
    // Past an edge a sweep touches the rim, not the face's plane.
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({at.x + 500.2f, top(at.z) + 1, at.z}, 0.25f, Vec3::down, hit, 2));
    float rim = std::sqrt(0.25f * 0.25f - 0.2f * 0.2f);
    EXPECT_NEAR(hit.distance, 1 - rim, 2e-3f);
    EXPECT_FALSE(Physics::SphereCast({at.x + 500.3f, top(at.z) + 1, at.z}, 0.25f, Vec3::down, hit, 2));
    EXPECT_FALSE(Physics::Raycast({at.x, top(at.z) - 1, at.z}, Vec3::down, hit, 100)) << "from inside it is not hit";
}

namespace {

// Runs a callable from its step and frame hooks.
struct Hooked : Behaviour {
    std::function<void(const char*)> run;
    void FixedUpdate() override {
        if (run) run("step");
    }
    void Update() override {
        if (run) run("frame");
    }
};

}  // namespace

TEST_F(Queries, QueriesInAHookSeeEveryMoveMadeBeforeThem) {
    // Each hook moves a static wall, a kinematic body, a dynamic body and the parent of a static
    // collider twice, asking a ray after each move; at 50 frames per second and at 60 with the
    // physics at 50 Hz (frames without a step in between).
    for (float dt : {0.02f, 1 / 60.0f}) {
        SCOPED_TRACE("frame " + std::to_string(dt));
        World::Reset();
        auto* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
        auto* kinematic = Box("Kinematic", {10, 0, 5}, {4, 4, 1}, 1);
        Body(kinematic)->SetIsKinematic(true);
        auto* crate = Box("Crate", {20, 0, 5}, {4, 4, 1}, 1);
        Body(crate)->SetUseGravity(false);
        auto* holder = GameObject::Create("Holder");
        holder->transform()->SetPosition({30, 0, 0});
        Box("Part", {30, 0, 5}, {4, 4, 1})->transform()->SetParent(holder->transform());
        int checks = 0;
        GameObject::Create("Mover")->AddComponent<Hooked>()->run = [&](const char* hook) {
            for (float z : {8.0f, 12.0f}) {
                wall->transform()->SetPosition({0, 0, z});
                kinematic->transform()->SetPosition({10, 0, z});
                crate->transform()->SetPosition({20, 0, z});
                holder->transform()->SetPosition({30, 0, z - 5});
                for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) {
                    RaycastHit hit;
                    ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit)) << hook << " x " << x;
                    EXPECT_NEAR(hit.distance, z - 0.5f, 1e-3f) << hook << " x " << x << " z " << z;
                    ++checks;
                }
            }
        };
        Frames(6, dt);
        EXPECT_GE(checks, 6 * 8 + 5 * 8);
    }
}

TEST_F(Queries, QueriesInAHookSeeNewParentsScalesAndSwitches) {
    auto* car = Box("Car", {0, 0, 10}, {2, 2, 2}, 1);
    Body(car)->SetUseGravity(false);
    auto* door = Box("Door", {5, 0, 10}, {2, 2, 2});
    auto* sign = Box("Sign", {10, 0, 10}, {2, 2, 1});
    auto* lamp = Box("Lamp", {15, 0, 10}, {2, 2, 2});
    std::vector<std::string> seen;
    auto look = [&](float x) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit)) return std::string("none");
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%s %.3f", NameOf(hit).c_str(), hit.rigidbody ? "@body" : "", hit.distance);
        return std::string(buf);
    };
    Frame();
    GameObject::Create("Editor")->AddComponent<Hooked>()->run = [&](const char* hook) {
        if (std::string(hook) != "frame" || !seen.empty()) return;
        seen.push_back(look(5));
        door->transform()->SetParent(car->transform());  // joins the car's body
        seen.push_back(look(5));
        door->transform()->SetParent(nullptr);  // static again
        seen.push_back(look(5));
        sign->transform()->SetLocalScale({1, 1, 3});  // 3 m deep now
        seen.push_back(look(10));
        lamp->SetActive(false);
        seen.push_back(look(15));
        lamp->SetActive(true);
        seen.push_back(look(15));
    };
    Frames(2);
    const std::vector<std::string> expected = {"Door 9.000",     "Door@body 9.000", "Door 9.000",
                                               "Sign 8.500",     "none",            "Lamp 9.000"};
    EXPECT_EQ(seen, expected);
}

// A parent without physics is moved again and again; what comes to lie below it later (a new
// child, a collider added to a child it had, a collider moved under it, one made where a destroyed
// one was) moves with it from its next move on.
TEST_F(Queries, WhatComesBelowAMovedParentLaterMovesWithIt) {
    auto* holder = GameObject::Create("Holder");
    auto* first = Box("First", {0, 0, 5}, {2, 2, 1});
    first->transform()->SetParent(holder->transform());
    auto* bare = GameObject::Create("Bare", holder->transform());
    bare->transform()->SetLocalPosition({5, 0, 5});
    auto* loose = Box("Loose", {15, 0, 5}, {2, 2, 1});
    float z = 0;
    // Moves the holder (its children start at z 5) and asks a ray at each x, twice: a new
    // collider is placed where it is at its first query, so only the second move tests that the
    // holder's moves reach it.
    auto moveAndLook = [&](std::vector<float> xs) {
        for (int i = 0; i < 2; ++i) {
            z += 1;
            holder->transform()->SetPosition({0, 0, z});
            for (float x : xs) {
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit)) << "x " << x << " z " << z;
                EXPECT_NEAR(hit.distance, z + 4.5f, 1e-3f) << NameOf(hit) << " at x " << x;
            }
        }
    };
    moveAndLook({0});
    auto* fresh = GameObject::Create("Fresh", holder->transform());
    fresh->transform()->SetLocalPosition({10, 0, 5});
    fresh->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    moveAndLook({0, 10});
    bare->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    moveAndLook({0, 5, 10});
    loose->transform()->SetParent(holder->transform(), false);
    loose->transform()->SetLocalPosition({15, 0, 5});
    moveAndLook({0, 5, 10, 15});
    Destroy(first);
    Frame();
    auto* again = GameObject::Create("Again", holder->transform());
    again->transform()->SetLocalPosition({0, 0, 5});
    again->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    moveAndLook({0, 5, 10, 15});
    Frame();
    moveAndLook({0, 5, 10, 15});
}

// Colliders taken from below one moved parent to another (the subtree moved whole, or switched
// off, moved and switched on again as a pool does) move with the new parent from then on, and no
// longer with the old one.
TEST_F(Queries, WhatLeavesAMovedParentMovesWithItsNewOne) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* shelf = GameObject::Create("Shelf", a->transform());
    auto* crate = Box("Crate", {0, 0, 5}, {2, 2, 1});
    crate->transform()->SetParent(shelf->transform(), false);
    crate->transform()->SetLocalPosition({0, 0, 5});
    float z = 0;
    // The parent of the moment moves (both have moved before) and the ray must meet the crate
    // where it has taken it.
    auto moveAndLook = [&](GameObject* holder) {
        for (int i = 0; i < 3; ++i) {
            z += 1;
            holder->transform()->SetPosition({0, 0, z});
            Frame();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << holder->name() << " round " << i;
            EXPECT_NEAR(hit.distance, z + 4.5f, 1e-3f) << holder->name() << " round " << i;
        }
    };
    b->transform()->SetPosition({0, 0, -10});
    moveAndLook(a);
    shelf->transform()->SetParent(b->transform(), false);
    moveAndLook(b);
    shelf->SetActive(false);
    Frame();
    shelf->transform()->SetParent(a->transform(), false);
    shelf->SetActive(true);
    moveAndLook(a);
}

TEST_F(Queries, WhatRidesOnAFallingBodyIsFoundWhereTheBodyTookIt) {
    // A falling ball carries a trigger on its own object, a sensor trigger on a child and a
    // kinematic paddle on another child; after each step rays find all three where the ball is.
    auto* ball = Ball("Ball", {0, 20, 0});
    auto* own = ball->AddComponent<BoxCollider>();
    own->SetIsTrigger(true);
    own->SetSize({3, 0.2f, 3});
    auto* sensor = Trigger("Sensor", {0, 20, 5}, {1, 1, 1});
    sensor->transform()->SetParent(ball->transform());
    auto* paddle = Box("Paddle", {0, 20, 10}, {1, 1, 1}, 1);
    Body(paddle)->SetIsKinematic(true);
    paddle->transform()->SetParent(ball->transform());
    for (int i = 0; i < 30; ++i) {
        Frame();
        float y = ball->transform()->position().y;
        ASSERT_LT(y, 20 - 0.001f * i);
        for (auto [name, z, top] : {std::tuple{"Ball", 0.0f, 0.5f}, {"Sensor", 5.0f, 0.5f}, {"Paddle", 10.0f, 0.5f}}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({z == 0 ? 1.2f : 0, y + 5, z}, Vec3::down, hit, 10)) << name << " step " << i;
            EXPECT_EQ(NameOf(hit), name) << "step " << i;
            EXPECT_NEAR(hit.point.y, y + (z == 0 ? 0.1f : top), 1e-3f) << name << " step " << i;
        }
    }
}

// A city's worth of still colliders, large and small, through the still tree's rebuild: every
// collider is still found where it stands, bodies still land on large and small ones, and
// colliders taken away after it are gone from queries.
TEST_F(Queries, TheStillTreesRebuildsKeepEveryColliderFindable) {
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 400; ++i) {
        const bool large = i % 25 == 0;
        const float x = static_cast<float>(i % 20) * 12 - 120, z = static_cast<float>(i / 20) * 12 - 120;
        // Small ones on a grid; large thin ones under them, at different heights so rays can tell.
        boxes.push_back(large ? Box("Large" + std::to_string(i), {x, -1.0f - static_cast<float>(i) * 0.01f, z}, {90, 0.2f, 90})
                              : Box("Small" + std::to_string(i), {x, 0.5f, z}, {1, 1, 1}));
    }
    auto* onLarge = Ball("OnLarge", {6, 3, 6}, 0.4f, 1);
    auto* onSmall = Ball("OnSmall", {-108, 3, -120}, 0.2f, 1);  // over the second box, a small one
    auto expectAllFound = [&](const char* when) {
        for (auto* b : boxes) {
            if (!b->activeSelf()) continue;
            const Vector3 at = b->transform()->position();
            RaycastHit hit;
            const bool large = b->name().rfind("Large", 0) == 0;
            // Down onto each small box's top; up onto each large one's underside, clear of the rest.
            const Vector3 from = large ? at + Vector3{6, -5, 6} : at + Vector3{0.4f, 3, 0.4f};
            ASSERT_TRUE(Physics::Raycast(from, large ? Vec3::up : Vec3::down, hit, 10)) << when << " " << b->name();
            EXPECT_EQ(NameOf(hit), b->name()) << when;
        }
    };
    Frames(5);
    expectAllFound("built");
    Frames(300);
    expectAllFound("later");
    float largeTop = -100;  // the highest large box under (6, 6)
    for (auto* b : boxes) {
        const Vector3 at = b->transform()->position();
        if (b->name().rfind("Large", 0) == 0 && std::abs(at.x - 6) < 45 && std::abs(at.z - 6) < 45) largeTop = std::max(largeTop, at.y + 0.1f);
    }
    ASSERT_GT(largeTop, -5.0f);
    EXPECT_NEAR(onLarge->transform()->position().y, largeTop + 0.4f, 0.05f);
    EXPECT_NEAR(onSmall->transform()->position().y, 1.0f + 0.2f, 0.05f);
    for (std::size_t i = 0; i < boxes.size(); i += 3) boxes[i]->SetActive(false);
    Frames(2);
    for (std::size_t i = 0; i < boxes.size(); i += 3) {
        const Vector3 at = boxes[i]->transform()->position();
        EXPECT_EQ(FirstHit(at + Vector3{0, 3, 0}, Vec3::down, AllLayers, QueryTriggerInteraction::UseGlobal, 10) == boxes[i]->name(), false);
    }
    expectAllFound("some taken away");
}

TEST_F(Queries, ALayerChangeReachesQueriesAtOnceForEveryKindOfCollider) {
    // Each kind of collider the simulation has seen, then moved through layers between queries
    // with no step between them: a mask sees it on its new layer only, every time.
    struct Case {
        const char* name;
        bool body, child, trigger;
    };
    for (const Case& c : {Case{"static", false, false, false}, Case{"on a body", true, false, false},
                          Case{"child of a body", true, true, false}, Case{"trigger", false, false, true}}) {
        SCOPED_TRACE(c.name);
        World::Reset();
        auto* root = GameObject::Create("Root");
        root->transform()->SetPosition({0, 0, 5});
        GameObject* shaped = root;
        if (c.child) shaped = GameObject::Create("Part", root->transform());
        auto* box = shaped->AddComponent<BoxCollider>();
        box->SetIsTrigger(c.trigger);
        if (c.body) root->AddComponent<Rigidbody>()->SetUseGravity(false);
        auto* elsewhere = Box("Elsewhere", {50, 0, 0}, {1, 1, 1});
        Frame();
        const auto q = c.trigger ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::UseGlobal;
        const std::string name = shaped->name();
        EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, 1u << 0, q), name);
        for (int layer : {7, 0, 12, 7}) {
            shaped->SetLayer(layer);
            EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, 1u << layer, q), name) << "on layer " << layer;
            EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, ~(1u << layer), q), "none") << "on layer " << layer;
            // Another object's change in between leaves this one where it is.
            elsewhere->SetLayer(layer + 1);
            EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, 1u << layer, q), name) << "on layer " << layer;
        }
    }
}

// An object with nothing of the physics at or below it is written step after step (its writes
// then concern no collider); whatever comes below it later, or onto it, moves with its next
// writes, seen by the query right after each one and after each step.
TEST_F(Queries, WhatComesBelowAnObjectWrittenWithoutPhysicsBelowMovesWithIt) {
    struct Case {
        const char* name;
        std::function<void(GameObject* plain, GameObject* limb)> add;
    };
    const Case cases[] = {
        {"a collider on a new child", [](GameObject* plain, GameObject*) {
             auto* part = GameObject::Create("Part", plain->transform());
             part->transform()->SetLocalPosition({0, 0, 5});
             part->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
         }},
        {"a collider on its child without physics", [](GameObject*, GameObject* limb) {
             limb->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
         }},
        {"a collider on the object itself", [](GameObject* plain, GameObject*) {
             auto* box = plain->AddComponent<BoxCollider>();
             box->SetSize({2, 2, 1});
             box->SetCenter({0, 0, 5});
         }},
        {"a box moved below it", [](GameObject*, GameObject* limb) {
             auto* box = Box("Moved", {30, 0, 0}, {2, 2, 1});
             box->transform()->SetParent(limb->transform(), false);
             box->transform()->SetLocalPosition({0, 0, 0});
         }},
        {"a kinematic body on a new child", [](GameObject* plain, GameObject*) {
             auto* body = Box("Carried", {0, 0, 0}, {2, 2, 1}, 1);
             Body(body)->SetIsKinematic(true);
             body->transform()->SetParent(plain->transform(), false);
             body->transform()->SetLocalPosition({0, 0, 5});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Box("Elsewhere", {0, -50, 0}, {1, 1, 1});  // the physics runs from the start
        auto* plain = GameObject::Create("Plain");
        auto* limb = GameObject::Create("Limb", plain->transform());
        limb->transform()->SetLocalPosition({0, 0, 5});
        float z = 0;
        for (int i = 0; i < 4; ++i) {
            plain->transform()->SetPosition({0, 0, z += 1});
            Frame();
        }
        c.add(plain, limb);
        for (int i = 0; i < 6; ++i) {
            plain->transform()->SetPosition({0, 0, z += 1});
            // Every other round asks before the step, the others after it.
            if (i % 2 == 1) Frame();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "round " << i;
            EXPECT_NEAR(hit.distance, z + 4.5f, 1e-3f) << NameOf(hit) << " round " << i;
            if (i % 2 == 0) Frame();
        }
    }
}

// A trigger two objects below a body moving on its own rides with it step after step, and stays
// where its own parts say after each kind of write to them (its offset, its arm's, a new parent
// for the arm, a second trigger joining), found by a ray after every step.
TEST_F(Queries, ATriggerRidingBelowAMovingBodyFollowsEveryWriteToItsParts) {
    struct Case {
        const char* name;
        std::function<void(GameObject* body, GameObject* arm, GameObject* sensor)> write;
        float sensorZ;     // after the write
        float extraZ = 0;  // a second trigger's, 0 for none
        const char* extraName = "Extra";
    };
    const Case cases[] = {
        {"nothing written", [](GameObject*, GameObject*, GameObject*) {}, 6},
        {"its own offset", [](GameObject*, GameObject*, GameObject* s) { s->transform()->SetLocalPosition({0, 0, 2}); }, 7},
        {"its arm's offset", [](GameObject*, GameObject* a, GameObject*) { a->transform()->SetLocalPosition({0, 0, 8}); }, 9},
        {"its arm under another mount",
         [](GameObject* b, GameObject* a, GameObject*) {
             auto* mount = GameObject::Create("Mount", b->transform());
             mount->transform()->SetLocalPosition({0, 0, 3});
             a->transform()->SetParent(mount->transform(), false);
         },
         9},
        {"a second trigger on the arm",
         [](GameObject*, GameObject* a, GameObject*) {
             auto* extra = Trigger("Extra", {0, 0, 0}, {1, 1, 1});
             extra->transform()->SetParent(a->transform(), false);
             extra->transform()->SetLocalPosition({0, 0, 7});
         },
         6, 12},
        {"a second trigger on its own object",
         [](GameObject*, GameObject*, GameObject* s) {
             auto* more = s->AddComponent<BoxCollider>();
             more->SetIsTrigger(true);
             more->SetCenter({0, 0, 3});
         },
         6, 9, "Sensor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        auto* body = Ball("Body", {0, 20, 0});
        Body(body)->SetUseGravity(false);
        Body(body)->SetVelocity({20, 0, 0});  // 0.4 m a step: a trigger left behind is missed at once
        auto* arm = GameObject::Create("Arm", body->transform());
        arm->transform()->SetLocalPosition({0, 0, 5});
        auto* sensor = Trigger("Sensor", {0, 0, 0}, {1, 1, 1});
        sensor->transform()->SetParent(arm->transform(), false);
        sensor->transform()->SetLocalPosition({0, 0, 1});
        auto look = [&](const char* name, float z, int step) {
            const Vector3 at = body->transform()->position();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({at.x, at.y + 5, z}, Vec3::down, hit, 10)) << name << " step " << step;
            EXPECT_EQ(NameOf(hit), name) << "step " << step;
            EXPECT_NEAR(hit.point.y, at.y + 0.5f, 1e-3f) << name << " step " << step;
        };
        for (int i = 0; i < 5; ++i) {
            Frame();
            look("Sensor", 6, i);
        }
        c.write(body, arm, sensor);
        for (int i = 0; i < 8; ++i) {
            Frame();
            ASSERT_GT(body->transform()->position().x, 0.2f);
            look("Sensor", c.sensorZ, i);
            if (c.extraZ > 0) look(c.extraName, c.extraZ, i);
        }
    }
}

// The pose the physics reads through a parent that is the identity to the bit is the one the
// general composition gives (here through a parent whose turn is the identity but for a -0, which
// takes the general form): zeros, tiny and huge values, values that are not finite, directly under
// it and below a turned and scaled parent above it.
TEST_F(Queries, APoseReadThroughAnIdentityParentHasTheBitsOfTheGeneralComposition) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 positions[] = {{1.5f, -2.25f, 3},  {-0.0f, 0, -0.0f}, {0, -0.0f, 5},  {1e-40f, -1e-40f, -0.0f},
                                 {3e38f, -3e38f, 1e-30f}, {inf, 0, 1},    {-2, nan, 0}, {-0.0f, -0.0f, -0.0f}};
    const Quaternion rotations[] = {{1, 0, 0, 0}, Quat::Euler(0, 37, 0), Quat::Euler(10, -20, 30), {0, 0, -0.0f, 1}};
    auto same = [](float a, float b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; };
    for (bool above : {false, true}) {
        World::Reset();
        GameObject* top = GameObject::Create("Top");
        top->transform()->SetLocalPosition({4, -1, 2.5f});
        top->transform()->SetLocalRotation(Quat::Euler(0, 71, 12));
        top->transform()->SetLocalScale({1, 2, 0.5f});
        auto* exact = GameObject::Create("Identity", above ? top->transform() : nullptr);
        auto* general = GameObject::Create("Almost", above ? top->transform() : nullptr);
        general->transform()->SetLocalRotation(Quaternion(1, -0.0f, 0, 0));
        ASSERT_TRUE(std::signbit(general->transform()->localRotation().x));
        auto* a = GameObject::Create("A", exact->transform());
        auto* b = GameObject::Create("B", general->transform());
        for (const Vector3& at : positions)
            for (const Quaternion& turn : rotations) {
                SCOPED_TRACE(::testing::Message() << (above ? "below a parent " : "") << at.x << " " << at.y << " " << at.z << " turn "
                                                  << turn.w << " " << turn.x << " " << turn.y << " " << turn.z);
                for (auto* go : {a, b}) {
                    go->transform()->SetLocalPosition(at);
                    go->transform()->SetLocalRotation(turn);
                    go->transform()->SetLocalScale({-0.0f, 2, 1e-40f});
                }
                const physics_internal::Pose pa = physics_internal::WorldPose(a->transform());
                const physics_internal::Pose pb = physics_internal::WorldPose(b->transform());
                for (int i = 0; i < 3; ++i) {
                    EXPECT_TRUE(same(pa.position[i], pb.position[i])) << "position " << i << ": " << pa.position[i] << " and " << pb.position[i];
                    EXPECT_TRUE(same(pa.scale[i], pb.scale[i])) << "scale " << i;
                }
                bool reached = false;
                const physics_internal::Pose below = physics_internal::PoseBelow(a->transform(), exact->transform(), reached);
                ASSERT_TRUE(reached);
                const physics_internal::Pose split = physics_internal::WorldPoseFrom(below, exact->transform());
                for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(split.position[i], pa.position[i])) << "split " << i;
            }
    }
}

// A shape's placement from its collider's pose has the product's bits, also for rows of zeros of
// either sign, values that are not finite and offsets that turn or shift.
TEST_F(Queries, AShapesPlacementHasTheBitsOfTheProductWithItsOffset) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const btQuaternion turns[] = {btQuaternion::getIdentity(),      btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI),
                                  btQuaternion(btVector3(0, 1, 0), SIMD_PI), btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI),
                                  btQuaternion(-0.0f, 0, -0.0f, 1),  btQuaternion(0, -0.0f, 0, -1),
                                  btQuaternion(0.1f, -0.7f, 0.2f, 0.6f), btQuaternion(nan, 0, 0, 1)};
    const btVector3 origins[] = {{1, 2, 3}, {-0.0f, 0, -0.0f}, {inf, 0, -5}, {1e-40f, -0.0f, nan}};
    btTransform shifted = btTransform::getIdentity();
    shifted.setOrigin({0, 0.5f, 0});
    btTransform almost = btTransform::getIdentity();
    almost.setOrigin({-0.0f, 0, 0});
    const btTransform offsets[] = {btTransform::getIdentity(), shifted, almost,
                                   btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0, 0, 0))};
    auto same = [](const btVector3& x, const btVector3& y) { return std::memcmp(x.m_floats, y.m_floats, sizeof x.m_floats) == 0; };
    for (const btTransform& offset : offsets)
        for (const btQuaternion& q : turns)
            for (const btVector3& at : origins) {
                SCOPED_TRACE(::testing::Message() << "turn " << q.x() << " " << q.y() << " " << q.z() << " " << q.w() << " at " << at.x()
                                                  << " " << at.y() << " " << at.z() << " offset at " << offset.getOrigin().y());
                const btTransform w(q, at);
                const btTransform product = w * offset, placed = physics_internal::TimesOffset(w, offset);
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(same(placed.getBasis()[i], product.getBasis()[i]))
                        << "row " << i << ": " << placed.getBasis()[i].x() << " " << placed.getBasis()[i].y() << " "
                        << placed.getBasis()[i].z() << " for " << product.getBasis()[i].x() << " " << product.getBasis()[i].y() << " "
                        << product.getBasis()[i].z();
                EXPECT_TRUE(same(placed.getOrigin(), product.getOrigin()))
                    << placed.getOrigin().x() << " " << placed.getOrigin().y() << " " << placed.getOrigin().z() << " for "
                    << product.getOrigin().x() << " " << product.getOrigin().y() << " " << product.getOrigin().z();
            }
}

// A body that keeps its pose through a step leaves what it carries where it was; once it moves
// again (a turn in place, a slide, its parent carried, a write by game code), a trigger and a
// solid part on arms at either side stand where the body now puts them, step after step.
TEST_F(Queries, WhatABodyCarriesFollowsItOnceItMovesAgainAfterStandingStill) {
    struct Case {
        const char* name;
        std::function<void(GameObject* carrier, GameObject* body)> start;  // once, after the rest
        Vector3 carrierStep{0};                                             // the carrier's move each frame
    };
    const Case cases[] = {
        {"standing still", [](GameObject*, GameObject*) {}},
        {"a turn in place", [](GameObject*, GameObject* b) { Body(b)->SetAngularVelocity({0, 5, 0}); }},
        {"a tumble", [](GameObject*, GameObject* b) { Body(b)->SetAngularVelocity({5, 0, 0}); }},
        {"a slide", [](GameObject*, GameObject* b) { Body(b)->SetVelocity({20, 0, 0}); }},
        {"its parent carried", [](GameObject*, GameObject*) {}, {0.6f, 0, 0}},
        {"turned by game code",
         [](GameObject*, GameObject* b) { b->transform()->SetRotation(Quat::AngleAxis(40, Vec3::up)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        auto* carrier = GameObject::Create("Carrier");
        auto* body = Ball("Body", {0, 20, 0});
        body->transform()->SetParent(carrier->transform(), true);
        Body(body)->SetUseGravity(false);
        const struct {
            const char* name;
            float z;  // the arm's offset from the body; the part stands 1 further out
        } parts[] = {{"Sensor", 5}, {"Part", -5}};
        for (const auto& p : parts) {
            auto* arm = GameObject::Create("Arm", body->transform());
            arm->transform()->SetLocalPosition({0, 0, p.z});
            auto* part = std::string(p.name) == "Sensor" ? Trigger(p.name, {0, 0, 0}, {1, 1, 1}) : Box(p.name, {0, 0, 0}, {1, 1, 1});
            part->transform()->SetParent(arm->transform(), false);
            part->transform()->SetLocalPosition({0, 0, p.z > 0 ? 1.0f : -1.0f});
        }
        Body(body)->SetCenterOfMass({0, 0, 0});  // a turn in place keeps the position's bits
        // Straight down onto each part's centre as the body's transform places it: one left a
        // step behind (0.6 m at least in every case) is missed.
        auto look = [&](int step) {
            for (const auto& p : parts) {
                const Vector3 centre = body->transform()->TransformPoint({0, 0, p.z + (p.z > 0 ? 1.0f : -1.0f)});
                const Vector3 top = body->transform()->TransformPoint({0, 0.5f, p.z + (p.z > 0 ? 1.0f : -1.0f)});
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast(centre + Vector3(0, 3, 0), Vec3::down, hit, 6)) << p.name << " step " << step;
                EXPECT_EQ(NameOf(hit), p.name) << "step " << step;
                if (c.name == std::string("a tumble")) continue;  // the top tilts
                EXPECT_NEAR(hit.point.y, top.y, 1e-3f) << p.name << " step " << step;
            }
        };
        for (int i = 0; i < 5; ++i) {
            Frame();
            look(i);
        }
        ASSERT_FALSE(Body(body)->IsSleeping());
        c.start(carrier, body);
        for (int i = 0; i < 8; ++i) {
            if (c.carrierStep != Vector3(0)) carrier->transform()->SetPosition(carrier->transform()->position() + c.carrierStep);
            Frame();
            look(i);
        }
    }
}

// The same for a solid part of a body's compound: after each kind of write to its parts (its
// offset, its arm's offset, turn and scale, a new parent for the arm) it stands where they say,
// step after step while the body moves on, found by a ray after every step.
TEST_F(Queries, ASolidPartBelowAMovingBodyFollowsEveryWriteToItsParts) {
    struct Case {
        const char* name;
        std::function<void(GameObject* body, GameObject* arm, GameObject* part)> write;
        Vector3 top;  // the part's top centre from the body after the write
    };
    const Case cases[] = {
        {"nothing written", [](GameObject*, GameObject*, GameObject*) {}, {0, 0.5f, 6}},
        {"its own offset", [](GameObject*, GameObject*, GameObject* p) { p->transform()->SetLocalPosition({0, 0, 2}); },
         {0, 0.5f, 7}},
        {"its arm's offset", [](GameObject*, GameObject* a, GameObject*) { a->transform()->SetLocalPosition({0, 0, 8}); },
         {0, 0.5f, 9}},
        {"its arm's turn",
         [](GameObject*, GameObject* a, GameObject*) { a->transform()->SetLocalRotation(Quat::AngleAxis(90, Vec3::up)); },
         {1, 0.5f, 5}},
        {"its arm's scale", [](GameObject*, GameObject* a, GameObject*) { a->transform()->SetLocalScale({1, 3, 1}); },
         {0, 1.5f, 6}},
        {"its arm under another mount",
         [](GameObject* b, GameObject* a, GameObject*) {
             auto* mount = GameObject::Create("Mount", b->transform());
             mount->transform()->SetLocalPosition({0, 0, 3});
             a->transform()->SetParent(mount->transform(), false);
         },
         {0, 0.5f, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        auto* body = Ball("Body", {0, 20, 0});
        Body(body)->SetUseGravity(false);
        Body(body)->SetVelocity({20, 0, 0});  // 0.4 m a step: a part left behind is missed at once
        auto* arm = GameObject::Create("Arm", body->transform());
        arm->transform()->SetLocalPosition({0, 0, 5});
        auto* part = Box("Part", {0, 0, 0}, {1, 1, 1});
        part->transform()->SetParent(arm->transform(), false);
        part->transform()->SetLocalPosition({0, 0, 1});
        auto look = [&](const Vector3& top, int step) {
            const Vector3 at = body->transform()->position();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({at.x + top.x, at.y + 5, top.z}, Vec3::down, hit, 10)) << "step " << step;
            EXPECT_EQ(NameOf(hit), "Part") << "step " << step;
            EXPECT_NEAR(hit.point.y, at.y + top.y, 1e-3f) << "step " << step;
        };
        for (int i = 0; i < 5; ++i) {
            Frame();
            look({0, 0.5f, 6}, i);
        }
        c.write(body, arm, part);
        for (int i = 0; i < 8; ++i) {
            Frame();
            ASSERT_GT(body->transform()->position().x, 0.2f);
            look(c.top, i);
        }
    }
}

// Bodies under parents of every kind (none, the identity, turned, turned and scaled, two levels
// shifted and turned), each turning and sliding with sensors on arms at either side: step after
// step, each sensor stands where its own body's transform puts it, whichever body's were placed
// just before it.
TEST_F(Queries, SensorsOnBodiesUnderDifferentParentsEachFollowTheirOwnBody) {
    struct Parent {
        const char* name;
        std::function<Transform*()> make;  // the body's parent (null: none)
    };
    const Parent parents[] = {
        {"none", [] { return static_cast<Transform*>(nullptr); }},
        {"the identity", [] { return GameObject::Create("Container")->transform(); }},
        {"turned",
         [] {
             Transform* t = GameObject::Create("Turned")->transform();
             t->SetLocalRotation(Quat::Euler(0, 60, 0));
             return t;
         }},
        {"turned and scaled",
         [] {
             Transform* t = GameObject::Create("Scaled")->transform();
             t->SetLocalRotation(Quat::Euler(0, -35, 0));
             t->SetLocalScale({1.5f, 1.5f, 1.5f});
             return t;
         }},
        {"two levels",
         [] {
             Transform* top = GameObject::Create("Top")->transform();
             top->SetLocalPosition({3, 0, -2});
             top->SetLocalRotation(Quat::Euler(0, 110, 0));
             Transform* mid = GameObject::Create("Mid", top)->transform();
             mid->SetLocalPosition({-1, 0, 4});
             mid->SetLocalRotation(Quat::Euler(0, 25, 0));
             return mid;
         }},
    };
    struct Sensor {
        GameObject* go;
        std::string name;
    };
    std::vector<Sensor> sensors;
    int n = 0;
    for (const Parent& p : parents) {
        Transform* parent = p.make();
        auto* body = Ball(std::string("Body ") + p.name, {30.0f * n, 20, 0});
        body->transform()->SetParent(parent, true);
        Body(body)->SetUseGravity(false);
        Body(body)->SetVelocity({1.5f, 0, 0.5f * n});
        Body(body)->SetAngularVelocity({0, 1.0f + 0.5f * n, 0});
        for (float z : {3.0f, -3.0f}) {
            auto* arm = GameObject::Create("Arm", body->transform());
            arm->transform()->SetLocalPosition({0, 0, z});
            const std::string name = std::string("Sensor ") + p.name + (z > 0 ? " fore" : " aft");
            auto* sensor = Trigger(name, {0, 0, 0}, {1, 1, 1});
            sensor->transform()->SetParent(arm->transform(), false);
            sensor->transform()->SetLocalPosition({0, 0, z > 0 ? 1.0f : -1.0f});
            sensors.push_back({sensor, name});
        }
        ++n;
    }
    for (int step = 0; step < 12; ++step) {
        Frame();
        for (const Sensor& s : sensors) {
            const Vector3 centre = s.go->transform()->position();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(centre + Vector3(0, 3, 0), Vec3::down, hit, 6)) << s.name << " step " << step;
            EXPECT_EQ(NameOf(hit), s.name) << "step " << step;
            EXPECT_NEAR(hit.point.y, centre.y + 0.5f * s.go->transform()->lossyScale().y, 1e-3f) << s.name << " step " << step;
        }
    }
}

// Game code writes a moving body's transform where it already stands every frame (as people's
// animation does), and something around it is written in the same frame, before or after it:
// a part below it, the arm a sensor hangs on, the parent it stands under, its own scale, a new
// parent under which the same local pose stands elsewhere. After every step the body and what it
// carries stand where their transforms put them, found by rays (a part left one write behind is
// 0.8 m off its centre and missed), and the body where its writes put it.
TEST_F(Queries, ABodyWrittenWhereItStandsCarriesWhatIsWrittenAroundIt) {
    struct Scene {
        GameObject *carrier, *body, *arm, *part, *other;
    };
    struct Case {
        const char* name;
        std::function<void(const Scene&, int frame)> write;  // besides the body's own write
        bool before;       // the write comes before the body's
        float bodyZ = 0;   // where the body stands across the street from frame 2 on
    };
    const auto slide = [](GameObject* go) {
        go->transform()->SetLocalPosition(go->transform()->localPosition() + Vector3(0.8f, 0, 0));
    };
    const Case cases[] = {
        {"nothing else", [](const Scene&, int) {}, true},
        {"a part below it, before", [&](const Scene& s, int) { slide(s.part); }, true},
        {"a part below it, after", [&](const Scene& s, int) { slide(s.part); }, false},
        {"a sensor's arm, before", [&](const Scene& s, int) { slide(s.arm); }, true},
        {"a sensor's arm, after", [&](const Scene& s, int) { slide(s.arm); }, false},
        {"its parent, before", [&](const Scene& s, int) { slide(s.carrier); }, true},
        {"its parent, after", [&](const Scene& s, int) { slide(s.carrier); }, false},
        {"its own scale",
         [](const Scene& s, int frame) {
             if (frame == 2) s.body->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
         },
         true},
        {"a new parent elsewhere, its local pose kept",
         [](const Scene& s, int frame) {
             if (frame == 2) s.body->transform()->SetParent(s.other->transform(), false);
         },
         true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Scene s{};
        s.carrier = GameObject::Create("Carrier");
        s.other = GameObject::Create("Other");
        s.other->transform()->SetPosition({0, 0, 30});
        s.body = Ball("Body", {0, 20, 0});
        s.body->transform()->SetParent(s.carrier->transform(), true);
        Body(s.body)->SetUseGravity(false);
        Body(s.body)->SetVelocity({20, 0, 0});  // the write-back moves it every step
        s.arm = GameObject::Create("Arm", s.body->transform());
        s.arm->transform()->SetLocalPosition({0, 0, 5});
        auto* sensor = Trigger("Sensor", {0, 0, 0}, {1, 1, 1});
        sensor->transform()->SetParent(s.arm->transform(), false);
        sensor->transform()->SetLocalPosition({0, 0, 1});
        auto* mount = GameObject::Create("Mount", s.body->transform());
        mount->transform()->SetLocalPosition({0, 0, -5});
        s.part = Box("Part", {0, 0, 0}, {1, 1, 1});
        s.part->transform()->SetParent(mount->transform(), false);
        s.part->transform()->SetLocalPosition({0, 0, -1});
        for (int frame = 0; frame < 10; ++frame) {
            Transform* t = s.body->transform();
            if (c.before) c.write(s, frame);
            t->SetLocalPosition(t->localPosition());
            if (!c.before) c.write(s, frame);
            Frame();
            EXPECT_NEAR(s.body->transform()->position().z, frame < 2 ? 0 : c.bodyZ, 1e-3f) << "frame " << frame;
            for (GameObject* go : {s.body, sensor, s.part}) {
                const Vector3 centre = go->transform()->position();
                const float half = 0.5f * go->transform()->lossyScale().y;
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast(centre + Vector3(0, 3, 0), Vec3::down, hit, 6)) << go->name() << " frame " << frame;
                EXPECT_EQ(NameOf(hit), go->name()) << "frame " << frame;
                EXPECT_NEAR(hit.point.y, centre.y + half, 1e-3f) << go->name() << " frame " << frame;
            }
        }
    }
}
