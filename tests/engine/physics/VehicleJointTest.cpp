// Wheeled cars and joints: driving, steering and braking on flat ground, hinge limits and motor,
// fixed and spring joints, breaking, and a ragdoll of jointed capsules coming to rest.

#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Builds small scenes of cars, boxes and capsules, steps the simulation and checks the outcome
// against figures worked out from mechanics. A test sets torques, velocities, joint settings or
// forces first, then steps, then reads, because the inputs take effect in the steps that follow. A
// step lasts 0.02 s, so 50 frames are one second, and frame counts are chosen to give a motion
// time to finish. The vehicle tests share one car builder whose wheel order the steering relies
// on; the joint tests compare what a joint reports with where the transforms really are.
class Vehicles : public PhysicsTest {
protected:
    // Room to drive at 30 m/s for a while.
    static void Road() { Box("Ground", {0, -0.5f, 0}, {3000, 1, 3000}); }

    struct Car {
        GameObject* root = nullptr;
        Rigidbody* body = nullptr;
        std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right
        // The velocity projected on the car's nose: sideways sliding adds nothing and rolling
        // backwards gives a negative value.
        float ForwardSpeed() const { return Vec3::Dot(body->velocity(), root->transform()->forward()); }
        void Motor(float t) {
            for (auto* w : wheels) w->SetMotorTorque(t);
        }
        void Brake(float t) {
            for (auto* w : wheels) w->SetBrakeTorque(t);
        }
        // Turns the front pair, which are entries 0 and 1 because MakeCar adds the wheels at
        // positive z first.
        void Steer(float deg) {
            wheels[0]->SetSteerAngle(deg);
            wheels[1]->SetSteerAngle(deg);
        }
    };

    // 1200 kg on four wheels of radius 0.35, default springs.
    Car MakeCar(Vector3 at) {
        Car car;
        car.root = GameObject::Create("Car");
        car.root->transform()->SetPosition(at);
        car.root->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4});
        car.body = car.root->AddComponent<Rigidbody>();
        car.body->SetMass(1200);
        // The wheels hang two levels below the Rigidbody, under a holder that has no body of its
        // own.
        auto* holder = GameObject::Create("Wheels", car.root->transform());
        // The loop order fixes the indices: front before rear, then left before right. Swapping
        // the loops would make Steer turn one front and one rear wheel.
        for (float z : {1.3f, -1.3f})
            for (float x : {-0.8f, 0.8f}) {
                auto* w = GameObject::Create("Wheel", holder->transform());
                w->transform()->SetLocalPosition({x, -0.2f, z});
                auto* wc = w->AddComponent<WheelCollider>();
                wc->SetRadius(0.35f);
                car.wheels.push_back(wc);
            }
        return car;
    }
};

}  // namespace

TEST_F(Vehicles, CarSettlesOnItsSuspension) {
    Road();
    Car car = MakeCar({0, 1, 0});
    Frames(100);
    for (auto* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
        // At rest the springs share the weight evenly: 1200 * 9.81 / 4 = 2943 N a wheel, with
        // about 5 percent of slack.
        EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 150);
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.35f, 0.02f) << "the wheel centre sits one radius above the ground";
    }
    EXPECT_LT(Speed(car.root), 0.05f);
    EXPECT_GT(car.root->transform()->up().y, 0.999f);
}

TEST_F(Vehicles, ASleepingCarFallsWhenItsRoadIsSwitchedOff) {
    auto* sector = GameObject::Create("Sector");
    // The road is a child of the sector, so switching the sector off takes the road away without
    // touching the car, which has to wake by itself.
    Box("Road", {0, -0.5f, 0}, {40, 1, 40})->transform()->SetParent(sector->transform());
    Box("Below", {0, -20.5f, 0}, {40, 1, 40});
    Car car = MakeCar({0, 0.8f, 0});
    Frames(300);
    ASSERT_TRUE(car.body->IsSleeping());
    float y = car.root->transform()->position().y;
    sector->SetActive(false);
    // Two seconds of free fall cover about 19.6 m, which clears the 15 m asked for below; the
    // lower box has its top at -20.
    Frames(100);
    EXPECT_LT(car.root->transform()->position().y, y - 15) << "its wheels found no road and it fell";
}

TEST_F(Vehicles, CarAcceleratesSteersAndBrakesToRest) {
    Road();
    Car car = MakeCar({0, 0.8f, 0});
    Frames(50);
    car.Motor(1500);
    Frames(150);  // 3 s
    float speed = car.ForwardSpeed();
    // 15 m/s after 3 s asks for a mean of 5 m/s^2.
    EXPECT_GT(speed, 15) << "tens of m/s within a few seconds";
    EXPECT_NEAR(car.root->transform()->position().x, 0, 0.5f) << "straight ahead";
    // Rolling without slip turns speed / (2 * pi * r) times a second: 15 m/s gives about 409 rpm,
    // and 0.9 of that is 368. There is no upper bound, so a spinning tyre passes.
    EXPECT_GT(car.wheels[2]->rpm(), 0.9f * speed / (2 * Mathf::PI * 0.35f) * 60);

    car.Motor(300);
    car.Steer(20);
    float yawBefore = car.root->transform()->eulerAngles().y;
    Frames(50);
    // DeltaAngle takes the short way round, so a yaw that starts just below 360 and ends at 20
    // still counts as a small right turn.
    float turned = Mathf::DeltaAngle(yawBefore, car.root->transform()->eulerAngles().y);
    EXPECT_GT(turned, 10) << "a positive steer angle turns toward the right";
    EXPECT_GT(car.root->transform()->up().y, 0.95f) << "still on its wheels";

    car.Steer(0);
    car.Motor(0);
    car.Brake(3000);
    Frames(250);
    EXPECT_LT(Speed(car.root), 0.05f) << "braked to rest";
    // Distance catches a slow creep that the speed check would let through: 0.02 m in one second
    // is stricter than 0.05 m/s.
    Vector3 stopped = car.root->transform()->position();
    Frames(50);
    EXPECT_LT(Vec3::Distance(stopped, car.root->transform()->position()), 0.02f) << "and held without creeping back";
}

TEST_F(Vehicles, WheelInTheAirSpinsUpAndBrakesDown) {
    Car car = MakeCar({0, 5, 0});
    // A kinematic body stays at its height, so the wheel has no ground to touch and its own
    // torques alone change its spin.
    car.body->SetIsKinematic(true);
    Frame();
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    car.wheels[0]->SetMotorTorque(100);
    Frames(10);
    EXPECT_GT(car.wheels[0]->rpm(), 0);
    car.wheels[0]->SetMotorTorque(0);
    car.wheels[0]->SetBrakeTorque(1000);
    Frames(10);
    // Exactly zero: the brake has ten times the motor's torque and must stop the wheel without
    // driving it backwards.
    EXPECT_EQ(car.wheels[0]->rpm(), 0);
}

class Joints : public PhysicsTest {};

TEST_F(Joints, HingeStaysWithinItsLimitsAndReportsItsAngle) {
    Physics::SetGravity({0, 0, 0});
    auto* door = Box("Door", {0.5f, 0, 0}, {1, 2, 0.1f}, 10);
    auto* hinge = door->AddComponent<HingeJoint>();
    // The door's centre is at x = 0.5, so this anchor puts the hinge line on the world origin,
    // which the distance check below relies on.
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis({0, 1, 0});
    hinge->SetLimits({-30, 45});
    hinge->SetUseLimits(true);
    Frame();
    EXPECT_NEAR(hinge->angle(), 0, 0.5f);
    // 3 rad/s is about 172 degrees a second, so the 45 degree limit is reached in roughly 0.26 s
    // and the rest of the loop watches the door held there.
    Body(door)->SetAngularVelocity({0, 3, 0});
    // Starting values far outside the limits, so the first sample replaces both.
    float maxAngle = -1000, minAngle = 1000;
    for (int i = 0; i < 100; ++i) {
        Frame();
        maxAngle = std::max(maxAngle, hinge->angle());
        minAngle = std::min(minAngle, hinge->angle());
    }
    EXPECT_NEAR(maxAngle, 45, 3) << "positive as Quat::AngleAxis about the axis";
    EXPECT_GT(minAngle, -3) << "never swung the other way";
    // The door's width lies along world x at angle zero, so its signed angle from that axis
    // measures the hinge without asking the joint.
    Vector3 fwd = door->transform()->rotation() * Vector3(1, 0, 0);
    EXPECT_NEAR(Vec3::SignedAngle(Vector3(1, 0, 0), fwd, Vec3::up), hinge->angle(), 2);
    EXPECT_NEAR(Vec3::Distance(door->transform()->TransformPoint({-0.5f, 0, 0}), {0, 0, 0}), 0, 0.02f)
        << "still hanging on its anchor";

    Body(door)->SetAngularVelocity({0, -3, 0});
    // From the upper limit to the lower is 75 degrees, under half a second at this rate.
    Frames(100);
    EXPECT_NEAR(hinge->angle(), -30, 3);
}

TEST_F(Joints, HingeMotorDrivesTheConnectedTurret) {
    Physics::SetGravity({0, 0, 0});
    auto* hull = Box("Hull", {0, 0, 0}, {3, 1, 5}, 5000);
    auto* turret = Box("Turret", {0, 1, 0}, {2, 1, 2}, 500);
    auto* hinge = turret->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(Body(hull));
    hinge->SetAxis({0, 1, 0});
    hinge->SetMotor({45, 10000, false});
    hinge->SetUseMotor(true);
    Frames(100);
    EXPECT_NEAR(hinge->velocity(), 45, 3);
    // 45 degrees a second for 2 s would make 90; 60 leaves room for spinning up.
    EXPECT_GT(hinge->angle(), 60);
    EXPECT_NEAR(turret->transform()->position().y, 1, 0.02f);
}

TEST_F(Joints, FixedJointHoldsAndBreaksUnderTooMuchForce) {
    Ground();
    auto* post = Box("Post", {0, 5, 0}, {1, 1, 1});
    auto* sign = Box("Sign", {0, 4, 0}, {1, 1, 1}, 5);
    // No connected body is set, so the sign is fixed to the world; the post above merely touches
    // it.
    auto* joint = sign->AddComponent<FixedJoint>();
    (void)post;
    joint->SetBreakForce(1000);
    Frames(50);
    EXPECT_NEAR(sign->transform()->position().y, 4, 0.02f) << "held up against gravity";
    // The handle turns false once its object is destroyed, whereas the raw pointer must not be
    // used after the break.
    Ptr<FixedJoint> handle(joint);
    // On 5 kg this is a change of 1000 m/s in one step, which takes about 250000 N to resist. The
    // sign's weight is only about 49 N, well under the 1000 N limit.
    Body(sign)->AddForce({0, -5000, 0}, ForceMode::Impulse);
    Frames(3);
    EXPECT_FALSE(handle) << "a broken joint is destroyed";
    Frames(50);
    EXPECT_LT(sign->transform()->position().y, 1);
}

TEST_F(Joints, DestroyingTheConnectedBodyLeavesTheJointHoldingWhereItIs) {
    auto* hook = Box("Hook", {10, 6, 0}, {1, 1, 1}, 1);
    Body(hook)->SetIsKinematic(true);
    // Placed 10 m from the origin on purpose: an anchor local to the hook has small coordinates,
    // and taken as a world point it would drag the sign far away.
    auto* sign = Box("Sign", {10, 5, 0}, {1, 1, 1}, 5);
    Ptr<FixedJoint> joint(sign->AddComponent<FixedJoint>());
    joint->SetConnectedBody(Body(hook));
    Frames(10);
    Destroy(hook);
    Frames(50);
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->connectedBody(), nullptr);
    EXPECT_LT(Vec3::Distance(sign->transform()->position(), {10, 5, 0}), 0.05f)
        << "held to the world in place, not pulled to the old anchor read as world space";
}

TEST_F(Joints, SpringPullsTowardItsAnchorWithoutColliding) {
    Physics::SetGravity({0, 0, 0});
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, 1);
    auto* b = Box("B", {3, 0, 0}, {1, 1, 1}, 1);
    auto* spring = b->AddComponent<SpringJoint>();
    spring->SetConnectedBody(Body(a));
    // Without this the connected anchor would be worked out by the joint instead of staying at A's
    // centre as set next.
    spring->SetAutoConfigureConnectedAnchor(false);
    spring->SetConnectedAnchor({0, 0, 0});
    spring->SetSpring(50);
    spring->SetDamper(5);
    // The spring is slack within 1 m, so the boxes, 3 m apart at first, are drawn in until their
    // centres are about that far apart and their faces just meet.
    spring->SetMaxDistance(1);
    Frames(200);
    float d = Vec3::Distance(a->transform()->position(), b->transform()->position());
    EXPECT_LT(d, 1.1f);
    EXPECT_GT(d, 0.9f);
}

TEST_F(Joints, RagdollOfCapsulesFallsAndSettles) {
    Ground();
    auto bone = [&](const std::string& name, Vector3 at, float height, int axis, Transform* parent) {
        auto* go = GameObject::Create(name, parent);
        // Set after parenting and in world space, so the positions given below are world points
        // and not offsets from the parent bone.
        go->transform()->SetPosition(at);
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.12f);
        cap->SetHeight(height);
        cap->SetDirection(axis);
        // Each bone has its own body despite the nesting, so the joints, not the transform
        // hierarchy, must hold the ragdoll together.
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(8);
        rb->SetDrag(0.1f);
        rb->SetAngularDrag(0.5f);
        return go;
    };
    auto joint = [](GameObject* child, GameObject* parent, Vector3 anchor) {
        auto* j = child->AddComponent<CharacterJoint>();
        j->SetConnectedBody(parent->GetComponent<Rigidbody>());
        j->SetAnchor(anchor);
        j->SetAxis({0, 1, 0});
        j->SetSwingAxis({1, 0, 0});
        return j;
    };
    auto* hips = bone("hips", {0, 2, 0}, 0.5f, 0, nullptr);
    auto* chest = bone("chest", {0, 2.45f, 0}, 0.6f, 1, hips->transform());
    auto* head = bone("head", {0, 3.0f, 0}, 0.3f, 1, chest->transform());
    auto* legL = bone("shin.L", {-0.15f, 1.45f, 0}, 0.8f, 1, hips->transform());
    auto* legR = bone("shin.R", {0.15f, 1.45f, 0}, 0.8f, 1, hips->transform());
    auto* armL = bone("shoulder.L", {-0.55f, 2.6f, 0}, 0.6f, 0, chest->transform());
    auto* armR = bone("shoulder.R", {0.55f, 2.6f, 0}, 0.6f, 0, chest->transform());
    joint(chest, hips, {0, -0.2f, 0});
    joint(head, chest, {0, -0.15f, 0});
    // Anchors are in the child's space, at its end nearest the parent: a leg of height 0.8 reaches
    // 0.4 up from its centre, so it pivots at its top tip, y = 1.85.
    joint(legL, hips, {0, 0.4f, 0});
    joint(legR, hips, {0, 0.4f, 0});
    joint(armL, chest, {0.3f, 0, 0});
    joint(armR, chest, {-0.3f, 0, 0});
    // Tips the figure off balance; a velocity change ignores mass, so the chest starts at exactly
    // this velocity.
    Body(chest)->AddForce({2, 0, 1}, ForceMode::VelocityChange);
    Frames(200);  // 4 s
    for (auto* part : {hips, chest, head, legL, legR, armL, armR}) {
        Vector3 p = part->transform()->position();
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << part->name();
        EXPECT_LT(Speed(part), 0.3f) << part->name();
        EXPECT_LT(p.y, 0.6f) << part->name() << " lies on the ground";
        EXPECT_GT(p.y, 0.0f) << part->name() << " did not sink through it";
        // The head starts farthest from the hips, 1 m away, so 1.5 m allows for any sprawl but not
        // for a part that came loose and rolled off.
        EXPECT_LT(Vec3::Distance(p, hips->transform()->position()), 1.5f) << part->name() << " stayed attached";
    }
}
