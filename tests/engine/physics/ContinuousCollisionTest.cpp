// Continuous collision: a small fast body swept through each step stops at, and reports, its
// first touch of a thin wall or a person-sized capsule, where the discrete mode lets it through;
// the sweep respects the layer matrix and passes triggers.

#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

namespace {

constexpr float ShotSpeed = 60;   // m/s: 1.2 m a step, six times the ball's size
// The ball's front runs this far ahead of its centre, so at first touch the centre is at x = -0.1,
// not 0.
constexpr float Radius = 0.1f;

enum class Target { ThinWall, StaticCapsule, StandingPerson };

// One parameter row: `stops` picks which set of expectations the test body checks, and `name`
// becomes part of the test's name.
struct Case {
    const char* name;
    Target target;
    CollisionDetectionMode mode;
    bool stops;
};

class ContinuousCollision : public PhysicsTest, public testing::WithParamInterface<Case> {
protected:
    // The target's front face at x = 0; the ball starts 2.7 m before it, flying along +x without
    // gravity: it reaches the face in the third step, whose discrete end lies 0.9 m past it.
    GameObject* MakeTarget(Target kind) {
        switch (kind) {
            // Half of the 0.05 m thickness puts the centre at 0.025, so the near face lies at x =
            // 0.
            case Target::ThinWall: return Box("Wall", {0.025f, 1, 0}, {0.05f, 4, 4});
            case Target::StaticCapsule: {
                auto* go = GameObject::Create("Capsule");
                // With x equal to the radius, the near side lies at x = 0. Centred on y = 1, the
                // capsule spans 0.1 to 1.9, so the ball meets its straight side and the normal
                // points along -x.
                go->transform()->SetPosition({0.3f, 1, 0});
                auto* capsule = go->AddComponent<CapsuleCollider>();
                capsule->SetRadius(0.3f);
                capsule->SetHeight(1.8f);
                return go;
            }
            case Target::StandingPerson: {
                auto* go = GameObject::Create("Person");
                go->transform()->SetPosition({0.3f, 1, 0});
                auto* capsule = go->AddComponent<CapsuleCollider>();
                capsule->SetRadius(0.3f);
                capsule->SetHeight(1.8f);
                // The same shape as a dynamic body, eighty times the ball's mass, so the hit can
                // hardly push it along.
                auto* body = go->AddComponent<Rigidbody>();
                body->SetMass(80);
                // This scene has no ground, so with gravity the person would fall during the run.
                body->SetUseGravity(false);
                body->SetConstraints(RigidbodyConstraints::FreezeRotation);
                return go;
            }
        }
        // Reached only by a value outside the enumerators; the test dereferences the result, so a
        // new target needs its own case above.
        return nullptr;
    }
    // Until something stops it, the ball's centre ends the steps at x = -1.5, -0.3, 0.9, 2.1 and
    // so on, at a constant y = 1.
    GameObject* Shot(CollisionDetectionMode mode) {
        auto* ball = Ball("Shot", {-2.7f, 1, 0}, Radius, 1);
        Body(ball)->SetUseGravity(false);
        Body(ball)->SetCollisionDetectionMode(mode);
        Body(ball)->SetVelocity({ShotSpeed, 0, 0});
        return ball;
    }
};

// The centre jumps from -0.3 to 0.9, which clears both the 0.05 m wall and the 0.6 m deep capsule,
// so the discrete rows expect no contact at all.
const Case kCases[] = {
    {"ThinWallDiscrete", Target::ThinWall, CollisionDetectionMode::Discrete, false},
    {"ThinWallContinuous", Target::ThinWall, CollisionDetectionMode::Continuous, true},
    {"StaticCapsuleDiscrete", Target::StaticCapsule, CollisionDetectionMode::Discrete, false},
    {"StaticCapsuleContinuous", Target::StaticCapsule, CollisionDetectionMode::Continuous, true},
    {"StandingPersonContinuous", Target::StandingPerson, CollisionDetectionMode::Continuous, true},
};

}  // namespace

TEST_P(ContinuousCollision, AFastBallPassesOrStopsAtItsFirstTouch) {
    const Case& c = GetParam();
    GameObject* target = MakeTarget(c.target);
    GameObject* ball = Shot(c.mode);
    // Both logs are attached before the first frame, so they are in place for any callback.
    auto* log = ball->AddComponent<ContactLog>();
    auto* targetLog = target->AddComponent<ContactLog>();

    // Zero means no touch yet, since steps count from 1; once set, the value keeps the first step.
    int enterStep = 0;
    for (int step = 1; step <= 6; ++step) {
        Frame();
        if (!enterStep && log->Count("CollisionEnter") > 0) enterStep = step;
    }
    const float x = ball->transform()->position().x;
    if (!c.stops) {
        EXPECT_EQ(log->Count("CollisionEnter"), 0) << "the discrete step never sees the overlap";
        // Unhindered, six steps of 1.2 m carry the centre from -2.7 to 4.5.
        EXPECT_GT(x, 2.0f) << "and the ball flies on behind the target";
        return;
    }
    EXPECT_EQ(enterStep, 3) << "the touch is reported in the step that reaches the face";
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
    EXPECT_EQ(targetLog->Count("CollisionEnter"), 1) << "the target hears of it too";
    const auto* enter = log->First("CollisionEnter");
    // A failed ASSERT leaves the test, which protects the dereferences below; the contact count
    // check does the same for GetContact(0).
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->other, target->name());
    // In the ball's log this is the target's velocity less the ball's own: 0 - 60.
    EXPECT_NEAR(enter->collision.relativeVelocity.x, -ShotSpeed, 0.5f) << "the speed it came with";
    ASSERT_GE(enter->collision.contactCount(), 1);
    EXPECT_NEAR(enter->collision.GetContact(0).normal.x, -1.0f, 0.05f) << "pushed back out of the face";
    EXPECT_LT(x, 0.0f) << "it never got past the face";
    EXPECT_LT(Body(ball)->velocity().x, ShotSpeed * 0.5f) << "the target stopped it";
}

// The name generator must give unique names of letters, digits or underscores, as googletest
// requires.
INSTANTIATE_TEST_SUITE_P(Targets, ContinuousCollision, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class ContinuousSweep : public PhysicsTest {};

TEST_F(ContinuousSweep, PassesWallsOfLayersItDoesNotCollideWithAndTriggers) {
    const int ghostLayer = 20, shotLayer = 21;
    // The layer matrix is global state; the fixture's TearDown restores it for the next test.
    Physics::IgnoreLayerCollision(ghostLayer, shotLayer, true);
    GameObject* ghost = Box("GhostWall", {0.025f, 1, 0}, {0.05f, 4, 4});
    ghost->SetLayer(ghostLayer);
    // The zone spans x = 0.9 to 2.1, as deep as one step is long, so the ball cannot jump over it
    // between two step ends.
    Trigger("Zone", {1.5f, 1, 0}, {1.2f, 4, 4});
    GameObject* wall = Box("Wall", {3.025f, 1, 0}, {0.05f, 4, 4});
    auto* ball = Ball("Shot", {-2.7f, 1, 0}, Radius, 1);
    ball->SetLayer(shotLayer);
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    Body(ball)->SetVelocity({ShotSpeed, 0, 0});
    auto* log = ball->AddComponent<ContactLog>();
    // The wall's face is at x = 3, which the ball reaches in the fifth step (2.1 to 3.3).
    Frames(8);
    ASSERT_NE(log->First("CollisionEnter"), nullptr);
    EXPECT_EQ(log->First("CollisionEnter")->other, "Wall") << "the ghost wall and the trigger let it through";
    EXPECT_EQ(log->Count("TriggerEnter"), 1) << "the trigger it passed through is entered as ever";
    EXPECT_LT(ball->transform()->position().x, wall->transform()->position().x);
}

TEST_F(ContinuousSweep, ABodyBackToDiscreteIsNoLongerSwept) {
    Box("Wall", {0.025f, 1, 0}, {0.05f, 4, 4});
    auto* ball = Ball("Shot", {-2.7f, 1, 0}, Radius, 1);
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    // One step runs with the ball at rest in continuous mode, so the switch back is tested on a
    // body already simulated that way.
    Frame();
    Body(ball)->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
    Body(ball)->SetVelocity({ShotSpeed, 0, 0});
    // The step ends fall at -0.3 and 0.9 again, so only a leftover sweep could stop the ball
    // before 4.5.
    Frames(6);
    EXPECT_GT(ball->transform()->position().x, 2.0f);
}
