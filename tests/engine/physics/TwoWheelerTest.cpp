// Ray-cast wheels under a two-wheeler as the game's motorcycle and bicycle are set up: a 500 kg
// body whose rotation about Z is frozen, one wheel in front and one behind (radius 0.33 on 0.2 m
// of suspension), driven by the rear wheel's motor torque (1500 N m at full throttle), steered by
// the front wheel (40 degrees at full lock), braked by 2500 N m, and set upright late in each
// frame. A wheel's radius set while rolling acts on the next step.

#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

constexpr float Mass = 500;
constexpr float Torque = 1500;
constexpr float Brake = 2500;
constexpr float Radius = 0.33f;

// Late in the frame the body's Z angle goes back to 0, as the two-wheelers' controllers do.
struct Upright : Behaviour {
    void LateUpdate() override {
        const Vector3 e = transform()->eulerAngles();
        transform()->SetEulerAngles({e.x, e.y, 0});
    }
};

// Sets the rear wheel's torque and pushes the body each frame, as the motorcycle's controller
// does.
struct FrameDriver : Behaviour {
    WheelCollider* rear = nullptr;
    float torque = 0, push = 0;
    void Update() override {
        if (rear) rear->SetMotorTorque(torque);
        if (push != 0) GetComponent<Rigidbody>()->AddForce(transform()->forward() * push);
    }
};

class TwoWheeler : public PhysicsTest {
protected:
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Road", {0, -0.5f, 0}, {4000, 1, 4000});
        root = GameObject::Create("Bike");
        root->transform()->SetPosition({0, 0.05f, 0});
        auto* box = root->AddComponent<BoxCollider>();
        box->SetCenter({0, 0.8f, 0});
        box->SetSize({0.45f, 0.55f, 1.8f});
        body = root->AddComponent<Rigidbody>();
        body->SetMass(Mass);
        body->SetCenterOfMass({0, 0.5f, 0});
        body->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
        body->SetMaxAngularVelocity(2);
        root->AddComponent<Upright>();
        for (float z : {0.7f, -0.7f}) {
            auto* w = GameObject::Create(z > 0 ? "Front" : "Rear", root->transform());
            w->transform()->SetLocalPosition({0, Radius + 0.1f, z});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->SetRadius(Radius);
            wc->SetSuspensionDistance(0.2f);
            wc->SetMass(15);
            wc->SetSuspensionSpring({30000, 3500, 0.5f});
            (z > 0 ? front : rear) = wc;
        }
        Frames(50);
    }
    float ForwardSpeed() const { return Vec3::Dot(body->velocity(), root->transform()->forward()); }
    bool BothGrounded() const { return front->isGrounded() && rear->isGrounded(); }
};

}  // namespace

TEST_F(TwoWheeler, RollsOnItsRearWheelsTorqueAndStaysUpright) {
    ASSERT_TRUE(BothGrounded());
    EXPECT_GT(root->transform()->up().y, 0.999f) << "it stands on its two wheels";
    rear->SetMotorTorque(Torque);
    float lowestUp = 1;
    bool grounded = true;
    for (int i = 0; i < 100; ++i) {
        Frame();
        lowestUp = std::min(lowestUp, root->transform()->up().y);
        grounded = grounded && BothGrounded();
    }
    // The torque is more than the rear tyre can pass on: it pulls with its grip, about half the
    // weight, so half a g.
    EXPECT_NEAR(ForwardSpeed(), 2 * 0.5f * 9.81f, 1.0f);
    EXPECT_NEAR(root->transform()->position().x, 0, 0.05f) << "straight";
    EXPECT_GT(lowestUp, 0.99f);
    EXPECT_TRUE(grounded);

    // Let go it rolls on, slowed only by its tyres.
    rear->SetMotorTorque(0);
    const float rolling = ForwardSpeed();
    Frames(50);
    EXPECT_GT(ForwardSpeed(), rolling - 0.5f);
}

TEST_F(TwoWheeler, SteersToTheFrontWheelsSideAndStaysUprightThroughTheTurn) {
    for (float steer : {20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        root->transform()->SetPositionAndRotation({0, 0.05f, 0}, Quat::Identity());
        body->SetVelocity(Vec3::zero);
        body->SetAngularVelocity(Vec3::zero);
        front->SetSteerAngle(0);
        Frames(20);
        rear->SetMotorTorque(Torque);
        while (ForwardSpeed() < 5) Frame();
        rear->SetMotorTorque(150);
        front->SetSteerAngle(steer);
        float turned = 0, yaw = root->transform()->eulerAngles().y, lowestUp = 1;
        bool grounded = true;
        for (int i = 0; i < 100; ++i) {
            Frame();
            turned += Mathf::DeltaAngle(yaw, root->transform()->eulerAngles().y);
            yaw = root->transform()->eulerAngles().y;
            lowestUp = std::min(lowestUp, root->transform()->up().y);
            grounded = grounded && BothGrounded();
        }
        // Past a quarter turn in two seconds, held upright late in each frame whichever way it
        // heads (its frozen axis is the world's Z, not its own).
        EXPECT_GT(turned * Mathf::Sign(steer), 90);
        EXPECT_GT(lowestUp, 0.95f);
        EXPECT_TRUE(grounded);
        rear->SetMotorTorque(0);
    }
}

TEST_F(TwoWheeler, TheBrakesStopItAndHoldItAgainstAPush) {
    rear->SetMotorTorque(Torque);
    while (ForwardSpeed() < 10) Frame();
    rear->SetMotorTorque(0);
    // Full brake as the controllers give it: the rear wheel the whole brake, the front a fifth.
    rear->SetBrakeTorque(Brake);
    front->SetBrakeTorque(Brake / 5);
    int steps = 0;
    for (; steps < 300 && ForwardSpeed() > 0.05f; ++steps) Frame();
    EXPECT_LT(steps * 0.02f, 10 / (0.3f * 9.81f)) << "stopped";
    EXPECT_NEAR(root->transform()->position().x, 0, 0.25f) << "in a straight line";
    EXPECT_GT(root->transform()->up().y, 0.99f);
    // Held: the motorcycle's own braking push (1000 N) does not move it.
    auto* push = root->AddComponent<FrameDriver>();
    push->push = -1000;
    Frames(10);
    const Vector3 held = root->transform()->position();
    Frames(50);
    EXPECT_LT(Vec3::Distance(root->transform()->position(), held), 0.05f);
}

// The wheels' radius job changes the radius while the bike rolls or rests: the next step's
// probe takes the new one, also for a body asleep at rest.
TEST_F(TwoWheeler, ARadiusSetAtRunTimeActsOnTheNextStep) {
    Frames(100);
    ASSERT_TRUE(BothGrounded());
    WheelHit before{};
    ASSERT_TRUE(rear->GetGroundHit(before));
    const float height = root->transform()->position().y;
    rear->SetRadius(Radius * 1.5f);
    front->SetRadius(Radius * 1.5f);
    Frame();
    WheelHit after{};
    ASSERT_TRUE(rear->GetGroundHit(after));
    EXPECT_GT(after.force, before.force * 1.5f) << "the bigger tyre presses its spring at once";
    Frames(50);
    EXPECT_NEAR(root->transform()->position().y - height, Radius * 0.5f, 0.04f) << "the body rides higher by the difference";
    // Back to the start: back down.
    rear->SetRadius(Radius);
    front->SetRadius(Radius);
    Frames(50);
    EXPECT_NEAR(root->transform()->position().y, height, 0.02f);
    EXPECT_TRUE(BothGrounded());
}
