// The hand-over of a jointed chain between simulation and animation, both ways.

#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

class HandOver : public PhysicsTest {
protected:
    // hips / chest / head, capsules joined by character joints, nested as a rig is.
    struct Chain {
        GameObject *hips, *chest, *head;
    };
    Chain MakeChain(float height) {
        auto bone = [&](const std::string& name, Vector3 at, Transform* parent) {
            auto* go = GameObject::Create(name, parent);
            go->transform()->SetPosition(at);
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.12f);
            cap->SetHeight(0.5f);
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetMass(8);
            rb->SetAngularDrag(0.5f);
            return go;
        };
        auto joint = [](GameObject* child, GameObject* parent) {
            auto* j = child->AddComponent<CharacterJoint>();
            j->SetConnectedBody(parent->GetComponent<Rigidbody>());
            j->SetAnchor({0, -0.25f, 0});
        };
        Chain c;
        c.hips = bone("hips", {0, height, 0}, nullptr);
        c.chest = bone("chest", {0, height + 0.5f, 0}, c.hips->transform());
        c.head = bone("head", {0, height + 1.0f, 0}, c.chest->transform());
        joint(c.chest, c.hips);
        joint(c.head, c.chest);
        return c;
    }
};

TEST_F(HandOver, AnimatedChainFollowsItsTransformsAndStaysPut) {
    Ground();
    Chain c = MakeChain(3);
    Body(c.chest)->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    Frames(10);  // falling and tumbling
    ASSERT_GT(Speed(c.hips), 1.0f);

    SetBodiesSimulated(*c.hips, false);
    EXPECT_FALSE(AreBodiesSimulated(*c.hips));
    Vector3 hips = c.hips->transform()->position(), head = c.head->transform()->position();
    Frames(25);
    EXPECT_LT(Vec3::Distance(c.hips->transform()->position(), hips), 1e-4f) << "no fall while animated";
    EXPECT_LT(Vec3::Distance(c.head->transform()->position(), head), 1e-4f) << "joints idle";
    EXPECT_LT(Speed(c.hips), 1e-4f);

    // Animation writes the bones: the bodies follow, the joints do not pull them back.
    c.hips->transform()->SetPositionAndRotation({2, 1, 0}, Quat::Identity());
    c.chest->transform()->SetLocalRotation(Quat::Euler(90, 0, 0));
    Frames(5);
    EXPECT_LT(Vec3::Distance(c.hips->transform()->position(), {2, 1, 0}), 1e-4f);
    EXPECT_LT(Quat::Angle(c.chest->transform()->localRotation(), Quat::Euler(90, 0, 0)), 0.01f);
    EXPECT_LT(Vec3::Distance(Body(c.chest)->position(), c.chest->transform()->position()), 1e-4f)
        << "the body is where the animation put its bone";
}

TEST_F(HandOver, SimulationTakesOverFromWhereTheChainStandsWithoutAJump) {
    Ground();
    Chain c = MakeChain(1.5f);
    SetBodiesSimulated(*c.hips, false);
    // Animated motion: 4 m/s sideways for a while, as a get-up would move the bones.
    for (int i = 0; i < 10; ++i) {
        c.hips->transform()->SetPosition(c.hips->transform()->position() + Vector3(0.08f, 0, 0));
        Frame();
    }
    const Vector3 hips = c.hips->transform()->position(), head = c.head->transform()->position();

    SetBodiesSimulated(*c.hips, true);
    EXPECT_TRUE(AreBodiesSimulated(*c.hips));
    Frame();
    EXPECT_LT(Vec3::Distance(c.hips->transform()->position(), hips), 0.02f) << "no jump at the hand-over";
    EXPECT_LT(Vec3::Distance(c.head->transform()->position(), head), 0.03f);
    EXPECT_LT(std::fabs(Body(c.hips)->velocity().x), 0.2f) << "it starts at rest, not with the animated speed";
    // Dropped upright it lands balanced on end; a nudge, and a simulated chain topples.
    Body(c.head)->AddForce({0.3f, 0, 0}, ForceMode::VelocityChange);
    Frames(100);
    EXPECT_LT(c.head->transform()->position().y, 1.0f) << "and is simulated again: it falls over";

    // A knock-down takes the chain back and launches it in the same frame.
    SetBodiesSimulated(*c.hips, false);
    Frames(5);
    SetBodiesSimulated(*c.hips, true);
    for (auto* part : {c.hips, c.chest, c.head}) Body(part)->SetVelocity({0, 6, 0});
    Frame();
    EXPECT_GT(Body(c.hips)->velocity().y, 4.0f) << "a velocity written after the switch is kept";
}

}  // namespace
