// Rigid bodies: force modes, gravity and drag, teleports, kinematic following, bodies added and
// removed at run time, constraints, sleep, explosions, materials and determinism.

#include <cmath>
#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Drives the engine's rigid bodies through its public components and checks the numbers that come
// out of the simulation. A typical test builds a small scene with the fixture's helpers, runs
// frames, changes something, runs more frames and compares velocities or positions with values
// worked out by hand. A body has to go through a frame before it is in the simulation, so many
// tests run one before they push or set anything. Table-driven tests reset the world for each
// case, after which pointers from the case before must not be used. FloatingBox removes gravity
// and angular drag so that a single push can be read back exactly.
class Bodies : public PhysicsTest {
protected:
    // A free body far from everything.
    Rigidbody* FloatingBox(float mass) {
        auto* go = Box("Box", {0, 10, 0}, {1, 1, 1}, mass);
        auto* rb = Body(go);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        return rb;
    }
};

// One row of the force mode table: the same push of 10 is given under each mode at two masses, so
// a mode that wrongly uses or ignores the mass shows up.
struct ModeCase {
    ForceMode mode;
    float mass;
    float expected;  // speed after one 0.02 s step from a push of 10 along x
};

}  // namespace

TEST_F(Bodies, ForceModesScaleByStepAndMass) {
    // For 2 kg and 5 kg the expected speeds are 0.1 and 0.04 for Force, 0.2 for both with
    // Acceleration, 5 and 2 for Impulse, and 10 for both with VelocityChange. The first two modes
    // carry the step length, the last two do not.
    const ModeCase cases[] = {
        {ForceMode::Force, 2, 10 * 0.02f / 2},        {ForceMode::Force, 5, 10 * 0.02f / 5},
        {ForceMode::Acceleration, 2, 10 * 0.02f},     {ForceMode::Acceleration, 5, 10 * 0.02f},
        {ForceMode::Impulse, 2, 10.0f / 2},           {ForceMode::Impulse, 5, 10.0f / 5},
        {ForceMode::VelocityChange, 2, 10.0f},        {ForceMode::VelocityChange, 5, 10.0f},
    };
    for (const ModeCase& c : cases) {
        World::Reset();
        Rigidbody* rb = FloatingBox(c.mass);
        Frame();  // joins the simulation
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity().x, 0) << "forces wait for the step";
        Frame();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
        // A second step with no new push. If the force were still held, the 2 kg Force case would
        // read 0.2 here instead of 0.1.
        Frame();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "forces are cleared after the step";
    }
}

TEST_F(Bodies, TorqueModesGoThroughInertiaOrNot) {
    Rigidbody* rb = FloatingBox(6);  // unit cube: inertia 6 * (1 + 1) / 12 = 1 about each axis
    // Raises the cap well above the 5 rad/s expected below, so that the result shows the torque
    // arithmetic and not the clamp.
    rb->SetMaxAngularVelocity(100);
    Frame();
    EXPECT_NEAR(rb->inertiaTensor().y, 1.0f, 1e-4f);
    // Replaces the computed inertia of 1 with 2, so the two modes give different answers: the
    // impulse is divided to 4 / 2 = 2, the velocity change adds its 3 untouched, and together they
    // make 5.
    rb->SetInertiaTensor({2, 2, 2});
    rb->AddTorque({0, 4, 0}, ForceMode::Impulse);  // 4 / 2
    rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    Frame();
    EXPECT_NEAR(rb->angularVelocity().y, 5.0f, 1e-3f);
    // The body is already turning at 5 when the cap drops, so the next step has to cut existing
    // spin, not just limit new torque.
    rb->SetMaxAngularVelocity(1);
    Frame();
    EXPECT_NEAR(Vec3::Magnitude(rb->angularVelocity()), 1.0f, 1e-4f) << "angular speed is capped";
}

TEST_F(Bodies, ForceAtPositionAddsTorqueAndRelativeForceUsesBodyAxes) {
    Rigidbody* rb = FloatingBox(1);
    rb->transform()->SetRotation(Quat::Euler(0, 90, 0));  // body forward = world +x
    Frame();
    rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    // The two pushes land on different world axes, so they can be told apart: the relative one
    // gives x = 1, this one gives z = 1. Only this one has a lever arm, so the spin checked below
    // is its alone.
    rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3(1, 0, 0), ForceMode::VelocityChange);
    Frame();
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
    // The push is an impulse of m v = (0,0,1): r x J = (1,0,0) x (0,0,1) = (0,-1,0) through the
    // unit cube's inertia of 1/6.
    EXPECT_NEAR(rb->angularVelocity().y, -6.0f, 1e-3f);
}

TEST_F(Bodies, PushAtAPointSpinsThroughMassAndInertiaInEveryMode) {
    // A ball of radius 0.5 (inertia 0.4 m r^2 = 0.1 m) pushed along +x at its top, one 0.02 s
    // step: spin = |r x F| / I about -z, F the force or impulse the push stands for.
    struct Case {
        ForceMode mode;
        float mass;
        float inertia;  // 0: the ball's own
        float push;
        float speed, spin;
    };
    // For VelocityChange at 2 kg the push of 1 stands for an impulse of 2, so the spin is 0.5 * 2
    // / 0.2 = 5. At 7 kg it is 3.5 / 0.7 = 5 again, because mass cancels while the inertia is the
    // ball's own. The rows with inertia 2 break that link: 0.5 * 4 / 2 = 1, which fails if the
    // mass is left out.
    const Case cases[] = {
        {ForceMode::Force, 2, 0, 10, 10 * 0.02f / 2, 0.5f * 10 * 0.02f / 0.2f},
        {ForceMode::Impulse, 2, 0, 1, 1.0f / 2, 0.5f * 1 / 0.2f},
        {ForceMode::VelocityChange, 2, 0, 1, 1, 0.5f * 2 * 1 / 0.2f},
        {ForceMode::VelocityChange, 7, 0, 1, 1, 0.5f * 7 * 1 / 0.7f},
        {ForceMode::VelocityChange, 4, 2, 1, 1, 0.5f * 4 * 1 / 2},
        {ForceMode::Acceleration, 2, 0, 10, 10 * 0.02f, 0.5f * 2 * 10 * 0.02f / 0.2f},
        {ForceMode::Acceleration, 7, 0, 10, 10 * 0.02f, 0.5f * 7 * 10 * 0.02f / 0.7f},
        {ForceMode::Acceleration, 4, 2, 10, 10 * 0.02f, 0.5f * 4 * 10 * 0.02f / 2},
    };
    for (const Case& c : cases) {
        World::Reset();
        Rigidbody* rb = Body(Ball("Ball", {0, 10, 0}, 0.5f, c.mass));
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->SetMaxAngularVelocity(100);
        if (c.inertia > 0) rb->SetInertiaTensor(Vector3(c.inertia));
        Frame();
        rb->AddForceAtPosition({c.push, 0, 0}, rb->worldCenterOfMass() + Vector3(0, 0.5f, 0), c.mode);
        Frame();
        std::string what = "mode " + std::to_string(static_cast<int>(c.mode)) + " mass " + std::to_string(c.mass);
        EXPECT_NEAR(rb->velocity().x, c.speed, 1e-4f) << what;
        // The sign comes from the cross product: (0, 0.5, 0) x (F, 0, 0) = (0, 0, -0.5 F), so a
        // push along +x at the top turns the ball about -z and leaves x and y without spin.
        EXPECT_NEAR(rb->angularVelocity().z, -c.spin, 1e-3f) << what;
        EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-5f) << what;
        EXPECT_NEAR(rb->angularVelocity().y, 0, 1e-5f) << what;
    }

    // Pushed from a 60 fps frame hook with the physics at 50 Hz: it acts once, at the next step.
    World::Reset();
    // Update runs once per frame, so the flag limits it to a single push. Without it the speed
    // would grow with the number of frames.
    struct Pusher : Behaviour {
        Rigidbody* rb = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            rb->AddForceAtPosition({1, 0, 0}, rb->worldCenterOfMass() + Vector3(0, 0.5f, 0), ForceMode::VelocityChange);
        }
    };
    Rigidbody* rb = Body(Ball("Ball", {0, 10, 0}, 0.5f, 3));
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    Frame(1 / 60.0f);
    // The body pointer has to be filled in before the next frame runs, since Update uses it
    // without a check.
    rb->gameObject()->AddComponent<Pusher>()->rb = rb;
    // Six frames cover 0.1 s, the time of five physics steps, so some frames hold no step at all.
    // A push from such a frame must wait, neither lost nor applied twice. For 3 kg the spin is 0.5
    // * 3 / 0.3 = 5.
    for (int i = 0; i < 6; ++i) Frame(1 / 60.0f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().z, -5, 1e-3f);
}

TEST_F(Bodies, GravityAndDragFollowTheStep) {
    Rigidbody* falling = Body(Box("Falling", {0, 50, 0}, {1, 1, 1}, 1));
    Rigidbody* dragged = Body(Box("Dragged", {10, 50, 0}, {1, 1, 1}, 1));
    dragged->SetUseGravity(false);
    dragged->SetDrag(5);
    // This frame already counts as one step of falling, which is why the check below uses 51 steps
    // and not 50. The dragged box gets its speed only afterwards, so its drag acts for 50.
    Frame();
    dragged->SetVelocity({10, 0, 0});
    Frames(50);
    EXPECT_NEAR(falling->velocity().y, -9.81f * 51 * 0.02f, 1e-3f);
    // Drag divides the speed by 1 + 0.02 * 5 = 1.1 at each step, leaving about 0.085 of the 10
    // after 50 steps. Multiplying by 1 - 0.1 instead would leave about 0.05, outside the
    // tolerance.
    EXPECT_NEAR(dragged->velocity().x, 10 * std::pow(1 / (1 + 0.02f * 5), 50), 1e-2f);
    Physics::SetGravity({0, 0, 0});
    float vy = falling->velocity().y;
    // With gravity gone the fall must go on at constant speed, which shows that the new value
    // reaches bodies already in the simulation.
    Frames(10);
    EXPECT_NEAR(falling->velocity().y, vy, 1e-5f);
}

// The step reads its own copy of these settings: a change on a body already stepping counts
// from the next step, as it does before the first.
TEST_F(Bodies, SettingsChangedWhileSteppingActAtTheNextStep) {
    struct Case {
        const char* what;
        void (*change)(Rigidbody*);
        float speed, spin, fall;  // after the next step: |velocity.x|, |angular y|, velocity.y
    };
    const float v = 10, w = 5, dt = 0.02f;
    // Each row changes one setting and expects the other two readings to stay as they were. Both
    // drags divide by 1.1, giving about 9.09 and 4.55; gravity adds -0.196 in one step; the cap
    // cuts the spin from 5 to 2.
    const Case cases[] = {
        {"drag", [](Rigidbody* rb) { rb->SetDrag(5); }, v / (1 + dt * 5), w, 0},
        {"angular drag", [](Rigidbody* rb) { rb->SetAngularDrag(5); }, v, w / (1 + dt * 5), 0},
        {"gravity", [](Rigidbody* rb) { rb->SetUseGravity(true); }, v, w, -9.81f * dt},
        {"max angular velocity", [](Rigidbody* rb) { rb->SetMaxAngularVelocity(2); }, v, 2, 0},
    };
    for (const Case& c : cases) {
        World::Reset();
        Rigidbody* rb = FloatingBox(1);
        rb->SetMaxAngularVelocity(100);
        // Lets the body step a few times first, so the change below meets a body that has been
        // simulated with the old settings.
        Frames(3);
        rb->SetVelocity({v, 0, 0});
        rb->SetAngularVelocity({0, w, 0});
        Frame();
        // Confirms that a step leaves the speed alone before the change, so a difference after it
        // can be put down to the setting.
        ASSERT_NEAR(rb->velocity().x, v, 1e-4f) << c.what;
        c.change(rb);
        Frame();
        EXPECT_NEAR(rb->velocity().x, c.speed, 1e-3f) << c.what;
        EXPECT_NEAR(rb->angularVelocity().y, c.spin, 1e-3f) << c.what;
        EXPECT_NEAR(rb->velocity().y, c.fall, 1e-4f) << c.what;
    }
}

TEST_F(Bodies, WritingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody* rb = FloatingBox(1);
    Frame();
    rb->SetVelocity({1, 0, 0});
    Frame();
    rb->transform()->SetPosition({100, 3, 0});
    Frame();
    // The extra 0.02 is one step at 1 m/s from the new place. The 100 m jump itself must not turn
    // into velocity, which the last check covers.
    EXPECT_NEAR(rb->transform()->position().x, 100.02f, 1e-3f);
    EXPECT_NEAR(rb->transform()->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(Bodies, DynamicBodyUnderAMovingDynamicParentKeepsItsOwnPose) {
    auto* parent = Box("Parent", {0, 10, 0}, {1, 1, 1}, 1);
    auto* child = Box("Child", {0, 10, 5}, {1, 1, 1}, 1);
    child->transform()->SetParent(parent->transform());
    Body(parent)->SetUseGravity(false);
    Body(child)->SetUseGravity(false);
    Frame();
    // Ten steps at 10 m/s carry the parent 2 m. A child that also inherited this through the
    // hierarchy would end at z = 7 instead of 5. The boxes never meet: the parent's front face
    // stops at 2.5 and the child's near face is at 4.5.
    Body(parent)->SetVelocity({0, 0, 10});
    Frames(10);
    EXPECT_NEAR(parent->transform()->position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(child->transform()->position().z, 5.0f, 1e-3f);
}

TEST_F(Bodies, KinematicBodyFollowsAMovingParentAndPushes) {
    Ground();
    auto* platform = GameObject::Create("Carrier");
    auto* pusher = Box("Pusher", {0, 1, 0}, {1, 2, 1}, 1);
    Body(pusher)->SetIsKinematic(true);
    pusher->transform()->SetParent(platform->transform());
    auto* crate = Box("Crate", {1.5f, 0.5f, 0}, {1, 1, 1}, 1);
    Frames(5);
    Body(pusher)->SetVelocity({100, 0, 0});  // ignored: kinematic
    for (int i = 0; i < 50; ++i) {
        platform->transform()->Translate({0.04f, 0, 0});  // 2 m/s
        Frame();
    }
    // 50 moves of 0.04 m make 2 m, all of it from the parent. Any use of the velocity of 100 set
    // above would miss this by far.
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_GT(crate->transform()->position().x, 2.9f) << "the crate was pushed ahead";
    RaycastHit hit;
    // The ray runs at y = 1.5, over the crate's top at 1 and below the pusher's top at 2, so the
    // crate cannot be the hit.
    ASSERT_TRUE(Physics::Raycast({2, 1.5f, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), pusher) << "queries see the kinematic body where its parent took it";
}

TEST_F(Bodies, KinematicMovePositionSweepsThenLandsOnTarget) {
    auto* k = Box("K", {0, 0, 0}, {1, 1, 1}, 1);
    Body(k)->SetIsKinematic(true);
    Frame();
    Body(k)->MovePosition({0.1f, 0, 0});
    EXPECT_EQ(k->transform()->position().x, 0) << "moves during the next step";
    Frame();
    EXPECT_NEAR(k->transform()->position().x, 0.1f, 1e-5f);
    // The velocity is derived from the move: 0.1 m in one 0.02 s step is 5 m/s. This is what lets
    // a moved kinematic body push others.
    EXPECT_NEAR(Body(k)->velocity().x, 5.0f, 1e-3f);
}

TEST_F(Bodies, BodyAddedAndRemovedAtRunTime) {
    Ground();
    auto* prop = Box("Prop", {0, 3, 0}, {1, 1, 1});
    Frames(10);
    EXPECT_EQ(prop->transform()->position().y, 3) << "a collider without a body is static";

    // The body is added to an object whose collider has already been simulated as static for ten
    // frames, so the collider has to change sides and start falling.
    auto* rb = prop->AddComponent<Rigidbody>();
    rb->SetMass(100);
    Frames(100);
    EXPECT_NEAR(prop->transform()->position().y, 0.5f, 0.02f) << "it fell onto the ground";
    EXPECT_NEAR(rb->mass(), 100, 0);

    Destroy(rb);
    Frame();
    prop->transform()->SetPosition({0, 3, 0});
    auto* ball = Ball("Ball", {0, 6, 0});
    Frames(100);
    EXPECT_EQ(prop->transform()->position().y, 3) << "static again: it holds the ball";
    // The prop's top is at 3 + 0.5 = 3.5, and the ball's radius of 0.5 puts its centre at 4.
    EXPECT_NEAR(ball->transform()->position().y, 4.0f, 0.02f);
}

TEST_F(Bodies, ChildCollidersFormOneCompoundAroundTheCentreOfMass) {
    auto* root = GameObject::Create("Dumbbell");
    root->transform()->SetPosition({0, 10, 0});
    // Uneven offsets put the balance point at (-1 + 3) / 2 = 1, away from the root's origin, so a
    // centre left at the origin would be noticed.
    for (float x : {-1.0f, 3.0f}) {
        auto* end = GameObject::Create("End", root->transform());
        end->transform()->SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->SetRadius(0.5f);
    }
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    Frame();
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-3f);
    // Two 1 kg balls 2 m from the centre: 2 * 1 * 4 + 2 * 0.4 * 0.25.
    EXPECT_NEAR(rb->inertiaTensor().y, 8.2f, 1e-2f);
    // Read back with no frame in between, so the override has to show at once.
    rb->SetCenterOfMass({0, 0, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 20, 0}, {0, -1, 0}, hit));
    // The collider that was hit sits on a child, yet the hit must name the body on the root.
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 10.5f, 1e-3f) << "moving the centre of mass does not move the colliders";
}

TEST_F(Bodies, ConstraintsFreezeAxes) {
    Rigidbody* rb = FloatingBox(1);
    rb->SetConstraints(RigidbodyConstraints(80));  // rotation x and z
    // Adds a flag worth 4 to the 80 already set. Combining with the current value matters, because
    // SetConstraints takes the whole set.
    rb->SetConstraints(rb->constraints() | RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(static_cast<int>(rb->constraints()), 84);
    // Gravity is switched back on so that the frozen y axis has to hold against it as well as
    // against the push.
    rb->SetUseGravity(true);
    Frame();
    rb->AddForce({1, 1, 1}, ForceMode::VelocityChange);
    rb->AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    Frame();
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
    EXPECT_EQ(rb->velocity().y, 0);
    EXPECT_EQ(rb->angularVelocity().x, 0);
    EXPECT_NEAR(rb->angularVelocity().y, 1, 1e-4f);
    EXPECT_EQ(rb->angularVelocity().z, 0);
}

TEST_F(Bodies, SleepsAtRestAndWakesOnWritesOrWhenTheGroundGoes) {
    auto* ground = Ground();
    Rigidbody* rb = Body(Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1));
    Frames(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    // Checked before any frame, so the push itself must wake the body. The step that follows lifts
    // it by nearly 5 * 0.02 = 0.1 m.
    EXPECT_FALSE(rb->IsSleeping());
    Frame();
    EXPECT_GT(rb->transform()->position().y, 0.55f);
    // Called while the crate is still moving upwards: sleeping has to drop that velocity, or it
    // would carry on when woken.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity().y, 0);
    Frames(100);
    ASSERT_TRUE(rb->IsSleeping());
    ground->SetActive(false);
    // 0.4 s of free fall is about 0.8 m, enough to take the crate's centre from about half a metre
    // to below zero.
    Frames(20);
    EXPECT_LT(rb->transform()->position().y, 0) << "it fell once the ground was gone";
}

TEST_F(Bodies, ExplosionFallsOffWithDistanceToTheNearestSurface) {
    // Without gravity the blast is the sole source of velocity, and at 1 kg the impulse reads
    // directly as speed: 500 * 0.8 = 400 for the near box and 500 * 0.3 = 150 for the far one.
    Physics::SetGravity({0, 0, 0});
    Rigidbody* near = Body(Box("Near", {2.5f, 0, 0}, {1, 1, 1}, 1));   // surface 2 m away
    Rigidbody* far = Body(Box("Far", {-7.5f, 0, 0}, {1, 1, 1}, 1));   // surface 7 m away
    Rigidbody* out = Body(Box("Out", {0, 0, 12}, {1, 1, 1}, 1));      // beyond the radius
    Frame();
    for (Rigidbody* rb : {near, far, out}) rb->AddExplosionForce(500, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    Frame();
    EXPECT_NEAR(near->velocity().x, 500 * (1 - 2.0f / 10), 1e-2f);
    EXPECT_NEAR(far->velocity().x, -500 * (1 - 7.0f / 10), 1e-2f);
    EXPECT_EQ(Vec3::Magnitude(out->velocity()), 0);
}

TEST_F(Bodies, ZeroFrictionMaterialSlidesWhereTheDefaultStops) {
    // The Minimum rule lets the zero friction win over whatever the ground has, where averaging
    // the two would leave some grip.
    auto slippery = std::make_shared<PhysicMaterial>("Ice", 0, 0, 0, PhysicMaterialCombine::Minimum);
    Ground();
    auto* normal = Box("Normal", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* ice = Box("Ice", {0, 0.5f, 5}, {1, 1, 1}, 1);
    ice->GetComponent<Collider>()->SetSharedMaterial(slippery);
    Frames(5);
    Body(normal)->SetVelocity({3, 0, 0});
    Body(ice)->SetVelocity({3, 0, 0});
    Frames(50);
    EXPECT_LT(Speed(normal), 0.05f);
    EXPECT_NEAR(Body(ice)->velocity().x, 3, 0.05f);
    // A swap at run time takes effect on the contacts that already exist.
    ice->GetComponent<Collider>()->SetSharedMaterial(nullptr);
    // With its material taken away the box falls back to the default and must now stop as the
    // other one did.
    Frames(50);
    EXPECT_LT(Speed(ice), 0.05f);
}

// Every way of giving a resting box a frictionless material at run time reaches the contacts it
// already has: it slides where it stopped before.
TEST_F(Bodies, MaterialGivenAtRunTimeActsOnExistingContacts) {
    struct Case {
        const char* how;
        void (*give)(GameObject* box, const std::shared_ptr<PhysicMaterial>& ice);
    };
    const Case cases[] = {
        {"shared", [](GameObject* box, const auto& ice) { box->GetComponent<Collider>()->SetSharedMaterial(ice); }},
        {"own", [](GameObject* box, const auto& ice) { box->GetComponent<Collider>()->SetMaterial(ice); }},
        {"own copy edited",
         [](GameObject* box, const auto&) {
             // Edits fields of the material in place, so no setter on the collider is called that
             // could announce the change.
             auto m = box->GetComponent<Collider>()->material();
             m->dynamicFriction = 0;
             m->frictionCombine = PhysicMaterialCombine::Minimum;
         }},
        {"while switched off",
         [](GameObject* box, const auto& ice) {
             // The swap is made while the box is out of the world, so it has to be picked up when
             // the box returns.
             box->SetActive(false);
             box->GetComponent<Collider>()->SetSharedMaterial(ice);
             box->SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        World::Reset();
        Ground();
        auto* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
        Frames(5);
        Body(box)->SetVelocity({3, 0, 0});
        Frames(50);
        // Proves that the box does stop under default friction. Without this, sliding later would
        // say nothing about the new material.
        ASSERT_LT(Speed(box), 0.05f) << c.how;
        c.give(box, std::make_shared<PhysicMaterial>("Ice", 0, 0, 0, PhysicMaterialCombine::Minimum));
        Frame();
        Body(box)->SetVelocity({3, 0, 0});
        Frames(20);
        EXPECT_NEAR(Body(box)->velocity().x, 3, 0.05f) << c.how;
    }
}

TEST_F(Bodies, SameSceneGivesTheSameResultsEveryRun) {
    auto run = [this] {
        World::Reset();
        Ground();
        for (int i = 0; i < 12; ++i) {
            // The 1.1 m spacing leaves a gap of 0.1 m between the unit boxes, and the sideways
            // offsets and turns make them tumble into a pile, where small differences in contact
            // order would grow.
            auto* go = Box("B" + std::to_string(i), {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}, {1, 1, 1}, 1);
            go->transform()->SetRotation(Quat::Euler(0, 17.0f * i, 0));
        }
        Frames(150);
        std::vector<Vector3> out;
        // Positions are copied out because the next run resets the world. They are compared by
        // index, so the order in which bodies are found has to repeat too.
        for (auto* rb : FindObjectsOfType<Rigidbody>()) out.push_back(rb->transform()->position());
        return out;
    };
    auto first = run();
    auto second = run();
    ASSERT_EQ(first.size(), 12u);
    // Compared exactly, with no tolerance: determinism here means equal floats, not close ones.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}

TEST_F(Bodies, SwitchedOffBodyLeavesAndComesBackAtRest) {
    Rigidbody* rb = FloatingBox(1);
    Frame();
    rb->SetVelocity({5, 0, 0});
    rb->gameObject()->SetActive(false);
    Vector3 p = rb->transform()->position();
    Frames(10);
    EXPECT_EQ(rb->transform()->position(), p);
    rb->gameObject()->SetActive(true);
    // With no gravity or drag, any leftover of the old 5 m/s would show as a drift of about 0.5 m
    // over these five frames.
    Frames(5);
    EXPECT_EQ(rb->velocity(), Vec3::zero);
    EXPECT_EQ(rb->transform()->position(), p);
}

// A body's velocity reads what holds it at each point of its life, each body its own: what was
// set before it joined, the simulation's once in, at rest while switched off (and its Bullet
// body gone) and when back, then the simulation's again.
TEST_F(Bodies, VelocityReadsTheBodysOwnThroughItsLife) {
    Rigidbody* a = FloatingBox(1);
    Rigidbody* b = FloatingBox(2);
    // Both boxes are created at the same spot, so one is moved 20 m away. Otherwise a collision
    // would change the velocities that are compared exactly below.
    b->transform()->SetPosition({20, 10, 0});
    struct Stage {
        const char* name;
        std::function<void()> act;
        Vector3 a, b;  // the velocities read after it
    };
    const Stage stages[] = {
        {"set before joining", [&] { a->SetVelocity({3, 0, 0}); b->SetVelocity({0, -1, 0}); }, {3, 0, 0}, {0, -1, 0}},
        {"joined", [&] { Frame(); }, {3, 0, 0}, {0, -1, 0}},
        {"set in the simulation", [&] { a->SetVelocity({0, 0, -2}); }, {0, 0, -2}, {0, -1, 0}},
        {"a switched off", [&] { a->gameObject()->SetActive(false); }, {0, 0, 0}, {0, -1, 0}},
        {"others come and go", [&] {
             // Four other bodies join and leave while the first is out. Their velocity of 7 on
             // each axis is a marker: it would show if a read went through storage that one of
             // them had taken over.
             for (int i = 0; i < 4; ++i) FloatingBox(1)->SetVelocity({7, 7, 7});
             Frame();
             for (auto* rb : FindObjectsOfType<Rigidbody>())
                 if (rb != a && rb != b) DestroyImmediate(rb->gameObject());
             Frame();
         }, {0, 0, 0}, {0, -1, 0}},
        {"a back", [&] { a->gameObject()->SetActive(true); }, {0, 0, 0}, {0, -1, 0}},
        {"a set while waiting to join", [&] { a->SetVelocity({1, 1, 0}); }, {1, 1, 0}, {0, -1, 0}},
        {"a joined again", [&] { Frame(); }, {1, 1, 0}, {0, -1, 0}},
        {"b set in the simulation", [&] { b->SetVelocity({4, 0, 4}); }, {1, 1, 0}, {4, 0, 4}},
    };
    for (const Stage& s : stages) {
        s.act();
        // Both bodies are read after every stage, so a write that leaks from one to the other
        // fails at the stage that caused it.
        EXPECT_EQ(a->velocity(), s.a) << s.name;
        EXPECT_EQ(b->velocity(), s.b) << s.name;
    }
}

TEST_F(Bodies, NonFiniteEditsAreRefusedAndTheWorldKeepsWorking) {
    const float nan = std::nanf("");
    const float inf = Mathf::Infinity;
    Ground();
    auto* ball = Ball("Ball", {0, 0.5f, 0});
    auto* crate = Box("Crate", {3, 0.5f, 0}, {1, 1, 1}, 2);
    auto* pill = GameObject::Create("Pill");
    pill->transform()->SetPosition({-3, 1, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    pill->AddComponent<Rigidbody>();
    auto* joint = pill->AddComponent<FixedJoint>();
    auto* rock = GameObject::Create("Rock");
    rock->transform()->SetPosition({0, 0.5f, 6});
    rock->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}}, {0, 1, 2});
    auto* wheel = GameObject::Create("Axle")->AddComponent<WheelCollider>();
    // Everything settles with good values first, so the bad ones below arrive as edits to shapes
    // and bodies already in use.
    Frames(20);

    ball->GetComponent<SphereCollider>()->SetRadius(nan);
    ball->GetComponent<SphereCollider>()->SetCenter({0, inf, 0});
    crate->GetComponent<BoxCollider>()->SetSize({inf, 1, 1});
    capsule->SetHeight(nan);
    capsule->SetRadius(-inf);
    Body(ball)->SetDrag(nan);
    Body(ball)->SetAngularDrag(nan);
    Body(crate)->SetRotation(Quaternion(nan, 0, 0, 0));
    Body(crate)->SetCenterOfMass({nan, 0, 0});
    Physics::SetGravity({0, nan, 0});
    wheel->SetRadius(nan);
    wheel->SetSuspensionDistance(inf);
    joint->SetAnchor({nan, 0, 0});
    joint->SetAxis({0, inf, 0});
    // Gives a value that slipped through time to spread into positions. The drags, rotation and
    // centre of mass are not read back, so the resting checks below are what covers them.
    Frames(50);

    EXPECT_EQ(ball->GetComponent<SphereCollider>()->radius(), 0.5f);
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->center(), Vec3::zero);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->size(), Vector3(1));
    EXPECT_EQ(capsule->height(), 2.0f);
    EXPECT_EQ(capsule->radius(), 0.5f);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    EXPECT_EQ(wheel->radius(), 0.5f);
    EXPECT_EQ(wheel->suspensionDistance(), 0.3f);
    EXPECT_EQ(joint->anchor(), Vec3::zero);
    EXPECT_EQ(joint->axis(), Vec3::right);
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Error, "SphereCollider.radius on 'Ball' must be finite"));
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Error, "MeshCollider on 'Rock' has non-finite vertices"));
    for (GameObject* go : {ball, crate, pill}) {
        EXPECT_NEAR(go->transform()->position().y, go == pill ? 1 : 0.5f, 0.05f) << go->name() << " rests";
        EXPECT_NEAR(Vec3::Magnitude(Body(go)->velocity()), 0, 0.05f) << go->name();
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 10}, Vec3::down, hit)) << "the broadphase still finds the ground";
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    // The ray ends at y = 5 - 4.4 = 0.6, short of the ground, so the ground cannot be what it
    // hits.
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 6}, Vec3::down, 4.4f)) << "the bad mesh collides with nothing";
}

TEST_F(Bodies, WorldCentreOfMassFollowsATeleportAtOnce) {
    Rigidbody* rb = FloatingBox(1);
    rb->SetCenterOfMass({0, 1, 0});
    Frames(2);
    // Turning by 90 degrees about z takes the local centre (0, 1, 0) to (-1, 0, 0), so it belongs
    // at x = 10 - 1 = 9. It is read with no frame in between.
    rb->transform()->SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 0, 90));
    Vector3 com = rb->worldCenterOfMass();
    EXPECT_NEAR(com.x, 9, 1e-4f);
    EXPECT_NEAR(com.y, 0, 1e-4f);
    // A push off the centre turns about the new centre, not the old one.
    rb->AddForceAtPosition({0, 10, 0}, com, ForceMode::VelocityChange);
    // Measured from the old centre at (0, 11, 0), the push would have a lever arm of 9 m along x
    // and spin the box hard. Through the new one it has none.
    Frame();
    EXPECT_NEAR(Vec3::Magnitude(rb->angularVelocity()), 0, 1e-4f);
}

TEST_F(Bodies, ASectorSwitchedOffDropsWhatRestedOnItAndComesBackWithItsEdits) {
    Ground();
    auto* sector = GameObject::Create("Sector");
    auto* shelf = Box("Shelf", {0, 2, 0}, {4, 0.2f, 4});
    shelf->transform()->SetParent(sector->transform());
    // Mass 0 keeps the post hanging at y = 1 for the whole test, which the height of the last ray
    // hit depends on.
    auto* post = Ball("Post", {10, 1, 0}, 0.5f, 0);
    post->transform()->SetParent(sector->transform());
    Rigidbody* crate = Body(Box("Crate", {0, 2.6f, 0}, {1, 1, 1}, 1));
    Frames(250);
    // The crate must be asleep here, because a sleeping body does not notice by itself that its
    // support has gone.
    ASSERT_TRUE(crate->IsSleeping());
    ASSERT_NEAR(crate->transform()->position().y, 2.6f, 0.02f);

    sector->SetActive(false);
    Frames(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f) << "woken when the shelf went, it fell to the ground";
    // Edits made while away count when the sector comes back.
    shelf->GetComponent<BoxCollider>()->SetSize({4, 0.2f, 8});
    post->GetComponent<SphereCollider>()->SetRadius(1);
    post->transform()->SetLocalScale({2, 2, 2});
    EXPECT_FALSE(Physics::Raycast({0, 10, 3}, Vec3::down, 7.5f)) << "nothing of the sector while it is off";
    sector->SetActive(true);
    RaycastHit hit;
    // At z = 3 the ray misses the old shelf, which reached to 2, and meets the resized one, which
    // reaches to 4. No frame has run since the sector came back.
    ASSERT_TRUE(Physics::Raycast({0, 10, 3}, Vec3::down, hit, 20));
    EXPECT_EQ(hit.collider->gameObject(), shelf);
    EXPECT_NEAR(hit.point.y, 2.1f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vec3::down, hit, 20));
    EXPECT_EQ(hit.collider->gameObject(), post);
    // The post's centre is at y = 1 and its scaled radius is 2, so the top is at 3.
    EXPECT_NEAR(hit.point.y, 3, 1e-3f) << "radius 1 scaled by 2";
    Frame();
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f) << "a fresh registration, no event of the old one";
}

TEST_F(Bodies, AFloorOfManyTilesGivesTheSameResultsEveryRun) {
    // Enough statics in one batch for the broadphase to take them in its scrambled order.
    auto run = [this] {
        World::Reset();
        // A 20 by 20 grid of 2 m tiles whose sides touch and whose tops lie at 0: the remainder
        // picks the column and the whole division the row.
        for (int i = 0; i < 400; ++i)
            Box("Tile", {-20.0f + 2.0f * (i % 20), -0.5f, -20.0f + 2.0f * (i / 20)}, {2, 1, 2});
        for (int i = 0; i < 12; ++i) {
            auto* go = Box("B" + std::to_string(i), {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}, {1, 1, 1}, 1);
            go->transform()->SetRotation(Quat::Euler(0, 17.0f * i, 0));
        }
        Frames(150);
        std::vector<Vector3> out;
        for (auto* rb : FindObjectsOfType<Rigidbody>()) out.push_back(rb->transform()->position());
        return out;
    };
    auto first = run();
    auto second = run();
    // The tiles are given no mass and so have no Rigidbody, which leaves just the 12 boxes in the
    // list.
    ASSERT_EQ(first.size(), 12u);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}
