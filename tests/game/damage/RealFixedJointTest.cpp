// The arm joint on a three-bone arm hanging from its shoulder (upper arm 0.3 m, forearm 0.27 m,
// each bone pointing down its own -Y, as the humanoid rig's do): the hand reaches a target in
// reach; one out of reach gets an arm stretched almost straight at it; Transition blends with
// the pose and is written back clamped; the Euler offsets are added always; a target at the
// shoulder ends the pass early with the root's rotation given back.

#include <cmath>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/scene/SceneAll.h"
#include "game/damage/RealFixedJoint.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Game::Damage::RealFixedJoint;
namespace Quat = engine::Quat;
namespace Vec3 = engine::Vec3;

constexpr float Upper = 0.3f, Fore = 0.27f;

class RealFixedJointTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* body = GameObject::Create("Body");
        body->transform()->SetPosition({0, 1.4f, 0});
        shoulder = GameObject::Create("upper_arm.L", body->transform())->transform();
        forearm = GameObject::Create("forearm.L", shoulder)->transform();
        forearm->SetLocalPosition({0, -Upper, 0});
        hand = GameObject::Create("hand.L", forearm)->transform();
        hand->SetLocalPosition({0, -Fore, 0});
        target = GameObject::Create("Target")->transform();
        root = GameObject::Create("Root")->transform();
        joint = shoulder->gameObject()->AddComponent<RealFixedJoint>();
        joint->Forearm = forearm;
        joint->Hand = hand;
        joint->Target = target;
        joint->RooTransform = root;
        joint->OfsetRotation = joint->ForearmOfsetRotation = joint->HandOfsetRotation = Vector3(0);
        joint->Transition = 1;
    }
    // The arm hangs straight in its animated pose, then one frame runs the joint.
    void Pass() {
        shoulder->SetLocalRotation(Quat::Identity());
        forearm->SetLocalRotation(Quat::Identity());
        Frame();
    }
    static float Angle(const Quaternion& a, const Quaternion& b) {
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2 * std::acos(std::min(1.0f, dot)) * engine::Mathf::Rad2Deg;
    }

    Transform *shoulder = nullptr, *forearm = nullptr, *hand = nullptr, *target = nullptr, *root = nullptr;
    RealFixedJoint* joint = nullptr;
};

}  // namespace

TEST_F(RealFixedJointTest, MeasuresTheArmOnceAndMakesItsHelpers) {
    Frame();
    EXPECT_NEAR(joint->upperArmLength, Upper, 1e-4f);
    EXPECT_NEAR(joint->forearmLength, Fore, 1e-4f);
    EXPECT_NEAR(joint->armLength, Upper + Fore, 1e-4f);
    ASSERT_NE(joint->armIK.get(), nullptr);
    EXPECT_EQ(joint->armIK->name(), "JointStart");
    EXPECT_EQ(joint->armRotation->name(), "JointEnd");
    EXPECT_EQ(joint->armRotation->parent(), joint->armIK.get());
}

TEST_F(RealFixedJointTest, TheHandReachesATargetInReachAndStretchesTowardsOneBeyond) {
    Frame();
    const Vector3 s = shoulder->position();
    struct Case {
        const char* what;
        Vector3 offset;  // of the target from the shoulder
        bool inReach;
    };
    const Case cases[] = {
        {"forward and down", {0, -0.2f, 0.3f}, true},
        {"across the chest", {0.25f, -0.1f, 0.2f}, true},
        {"up and out", {-0.2f, 0.25f, 0.1f}, true},
        {"far ahead", {0, 0, 2}, false},
        {"far above", {0, 3, 0.1f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target->SetPosition(s + c.offset);
        Pass();
        EXPECT_FALSE(joint->LastPassUnsolved());
        EXPECT_NEAR(Vec3::Distance(shoulder->position(), forearm->position()), Upper, 1e-3f) << "bones keep their lengths";
        if (c.inReach) {
            EXPECT_LT(Vec3::Distance(hand->position(), target->position()), 0.01f);
        } else {
            // The shoulder bends as for a target 0.1 m short of the full arm, the forearm points
            // at the target: almost straight towards it, never folded back.
            const Vector3 toTarget = Vec3::Normalized(target->position() - s);
            const float reach = Vec3::Distance(hand->position(), s);
            EXPECT_GT(reach, Upper + Fore - 0.1f);
            EXPECT_LE(reach, Upper + Fore + 1e-3f);
            const Vector3 elbowToTarget = Vec3::Normalized(target->position() - forearm->position());
            EXPECT_GT(Vec3::Dot(Vec3::Normalized(hand->position() - forearm->position()), elbowToTarget), 0.9999f);
            EXPECT_GT(Vec3::Dot(Vec3::Normalized(hand->position() - s), toTarget), 0.95f);
        }
    }
}

TEST_F(RealFixedJointTest, TransitionBlendsWithThePoseAndIsWrittenBackClamped) {
    Frame();
    target->SetPosition(shoulder->position() + Vector3(0, -0.1f, 0.35f));
    Pass();
    const Quaternion solved = shoulder->rotation();
    const Quaternion animated = Quat::Identity();
    struct Case {
        float transition, written, share;  // share of the way from the pose to the solution
    };
    for (const Case c : {Case{0.5f, 0.5f, 0.5f}, Case{3, 1, 1}, Case{-2, 0, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.transition);
        joint->Transition = c.transition;
        Pass();
        EXPECT_FLOAT_EQ(joint->Transition, c.written);
        EXPECT_NEAR(Angle(shoulder->rotation(), Quat::Slerp(animated, solved, c.share)), 0, 0.5f);
    }
    // With no blend the offsets still go on: the hand's on the upper arm itself.
    joint->Transition = 0;
    joint->HandOfsetRotation = {0, 0, 20};
    joint->ForearmOfsetRotation = {10, 0, 0};
    Pass();
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, shoulder->eulerAngles().z), 20, 0.1f);
    EXPECT_NEAR(Angle(forearm->localRotation(), Quat::Identity()), 10, 0.5f);
}

TEST_F(RealFixedJointTest, ATargetAtTheShoulderEndsThePassWithTheRootGivenBack) {
    Frame();
    const Quaternion r = Quat::Euler(0, 35, 0);
    root->SetRotation(r);
    joint->OfsetRotation = {90, 0, 0};
    joint->Transition = 5;
    target->SetPosition(shoulder->position() + Vector3(0.01f, 0, 0));
    Pass();
    EXPECT_TRUE(joint->LastPassUnsolved());
    EXPECT_LT(Angle(root->rotation(), r), 0.01f) << "the root keeps its own rotation";
    EXPECT_FLOAT_EQ(joint->Transition, 1) << "clamped on this pass too";
    // The upper arm points at the target; no blend was applied.
    EXPECT_GT(Vec3::Dot(Vec3::Normalized(forearm->position() - shoulder->position()), Vec3::right), 0.99f);
}
