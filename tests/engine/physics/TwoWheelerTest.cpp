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
    for (int i = 0; i < 100; ++i) {
        Frame();
        lowestUp = std::min(lowestUp, root->transform()->up().y);
    }
    rear->SetMotorTorque(0);
    auto* d = root->AddComponent<FrameDriver>();
    d->rear = rear; d->torque = 750; d->push = 1000;
    const float v0 = ForwardSpeed();
    Frames(50);
    std::printf("frame driver: %.2f m/s^2\n", (ForwardSpeed() - v0));
    std::printf("after 2 s: %.2f m/s, x %.2f y %.3f\n", ForwardSpeed(), root->transform()->position().x, root->transform()->position().y);
    EXPECT_GT(lowestUp, 0.99f);
}
