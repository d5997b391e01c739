// Capsules against boxes get their contact from the closest points of the two cores, found
// directly: the same contact (normal, depth, point) the general convex test converges to, for
// small and very large boxes, both orders of the pair, turned shapes and near misses; cores that
// meet still go to the general test. Also in a world: people stand on a long road strip and on a
// turned block as they do on a small box.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/physics/internal/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

struct Contact {
    int points = 0;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    float depth = 0;
};

// One pair through a dispatcher's algorithm, as the world's near phase runs it.
Contact Collide(btCollisionDispatcher& dispatcher, btCollisionObject& a, btCollisionObject& b) {
    btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&wa, &wb);
    btDispatcherInfo info;
    algorithm->processCollision(&wa, &wb, info, &result);
    Contact c;
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) {
        btPersistentManifold* m = manifolds[i];
        const bool swapped = m->getBody0() != &a;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ++c.points;
            // As seen from `b`: its normal pointing to `a`, the point on `b`.
            c.normal = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            c.point = swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
            c.depth = p.getDistance();
        }
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return c;
}

// Distance from a point to a capsule's core segment.
float SegmentDistance(const btCollisionObject& capsule, const btVector3& p) {
    const auto& shape = static_cast<const btCapsuleShape&>(*capsule.getCollisionShape());
    const btTransform& t = capsule.getWorldTransform();
    const btVector3 axis = t.getBasis().getColumn(shape.getUpAxis()) * shape.getHalfHeight();
    const btVector3 a = t.getOrigin() - axis, d = axis * 2;
    const float u = std::clamp((p - a).dot(d) / d.length2(), 0.0f, 1.0f);
    return (p - (a + d * u)).length();
}

// Distance from a point to a box less its margin.
float BoxCoreDistance(const btCollisionObject& box, const btBoxShape& shape, const btVector3& p) {
    const btVector3 local = box.getWorldTransform().invXform(p), h = shape.getHalfExtentsWithoutMargin();
    const btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                      std::clamp(local.z(), -h.z(), h.z()));
    return (local - q).length();
}

}  // namespace

TEST(CapsuleBoxContacts, MatchTheGeneralTestForEveryPoseAndOrder) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher general(&config), direct(&config);
    physics_internal::RegisterCapsuleBoxContacts(direct);
    std::mt19937 rng(3);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int touching = 0, apart = 0;
    for (int i = 0; i < 600; ++i) {
        SCOPED_TRACE(i);
        // Kerb-sized to road-strip-sized boxes, somewhere in the city, turned about up or any axis.
        const btVector3 half = i % 3 == 0 ? btVector3(uniform(50, 300), uniform(0.05f, 3), uniform(2, 40))
                                          : btVector3(uniform(0.1f, 3), uniform(0.1f, 3), uniform(0.1f, 3));
        btBoxShape boxShape(half);
        btCapsuleShape capsuleShape(uniform(0.2f, 0.5f), uniform(0.5f, 1.5f));
        btCollisionObject box, capsule;
        box.setCollisionShape(&boxShape);
        capsule.setCollisionShape(&capsuleShape);
        const btVector3 centre(uniform(-400, 400), uniform(-5, 20), uniform(-400, 400));
        const btQuaternion turn = i % 2 ? btQuaternion(btVector3(0, 1, 0), uniform(0, 6.3f))
                                        : btQuaternion(btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized(), uniform(0, 6.3f));
        box.setWorldTransform(btTransform(turn, centre));
        // The capsule near a face, an edge or a corner, just clear of it or just into it.
        btVector3 local(uniform(-1.2f, 1.2f) * half.x(), uniform(-1.2f, 1.2f) * half.y(), uniform(-1.2f, 1.2f) * half.z());
        const int face = i % 3;
        local[face] = (i % 2 ? 1 : -1) * (half[face] + capsuleShape.getRadius() + capsuleShape.getHalfHeight() * 0.3f + uniform(-0.1f, 0.05f));
        const btQuaternion lean(btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized(), uniform(0, 1.5f));
        capsule.setWorldTransform(btTransform(i % 4 == 0 ? btQuaternion::getIdentity() : lean, box.getWorldTransform()(local)));
        for (bool boxFirst : {false, true}) {
            SCOPED_TRACE(boxFirst ? "box first" : "capsule first");
            btCollisionObject& a = boxFirst ? box : capsule;
            btCollisionObject& b = boxFirst ? capsule : box;
            const Contact expected = Collide(general, a, b);
            const Contact found = Collide(direct, a, b);
            if (found.points != expected.points) {
                // Only a contact right at the keeping distance may be kept by one and not the other.
                const Contact& kept = found.points ? found : expected;
                EXPECT_GT(kept.depth, gContactBreakingThreshold - 2e-3f);
                continue;
            }
            if (!expected.points) {
                ++apart;
                continue;
            }
            ++touching;
            // The general test converges to within its tolerance; where a flat capsule lies along
            // a face any point of the touch is closest, so the points are checked on the shapes.
            EXPECT_NEAR(found.depth, expected.depth, 2e-3f);
            EXPECT_GT(found.normal.dot(expected.normal), 0.99f);
            const btVector3 across = found.point + found.normal * found.depth;  // where `a`'s surface is met
            if (boxFirst) {
                EXPECT_NEAR(SegmentDistance(capsule, found.point), capsuleShape.getRadius(), 1e-3f);
                EXPECT_NEAR(BoxCoreDistance(box, boxShape, across), boxShape.getMargin(), 1e-3f);
            } else {
                EXPECT_NEAR(BoxCoreDistance(box, boxShape, found.point), boxShape.getMargin(), 1e-3f);
                EXPECT_NEAR(SegmentDistance(capsule, across), capsuleShape.getRadius(), 1e-3f);
            }
        }
    }
    EXPECT_GT(touching, 200);
    EXPECT_GT(apart, 200);
}

TEST_F(PhysicsTest, PeopleStandOnLongStripsAndTurnedBlocksAsOnSmallBoxes) {
    // Tops at 0: a 600 m road strip, a turned 80 m block, a 2 m box.
    Box("Strip", {0, -3, 0}, {600, 6, 8});
    auto* block = Box("Block", {0, -0.1f, 60}, {80, 0.2f, 80});
    block->transform()->SetRotation(Quat::Euler(0, 30, 0));
    Box("Small", {0, -0.5f, -40}, {2, 1, 2});
    std::vector<GameObject*> people;
    for (Vector3 at : {Vector3{250, 1.5f, 1}, Vector3{-5, 1.5f, 0}, Vector3{10, 1.5f, 70}, Vector3{0.3f, 1.5f, -40}}) {
        auto* person = GameObject::Create("Person" + std::to_string(people.size()));
        person->transform()->SetPosition(at);
        auto* cap = person->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        person->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        people.push_back(person);
    }
    Frames(150);
    for (auto* p : people) {
        SCOPED_TRACE(p->name());
        EXPECT_NEAR(p->transform()->position().y, 0.9f, 0.03f);
        EXPECT_LT(Vec3::Magnitude(p->GetComponent<Rigidbody>()->velocity()), 0.05f);
    }
}
