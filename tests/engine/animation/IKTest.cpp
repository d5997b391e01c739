// The IK pass moves the posed bones: a limb's two-bone solve toward its goal (by weight, bending
// toward its hint), the end bone's rotation goal, the look-at turning the head; goals act only in
// the pass that sets them, and a partial weight does not creep from frame to frame.

#include <cmath>
#include <memory>
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

// Sets, in every IK pass, whatever goals the test gives it.
struct Goals : Behaviour {
    struct Limb {
        AvatarIKGoal goal;
        Vector3 position{0};
        float weight = 1;
        std::optional<Quaternion> rotation;
        std::optional<Vector3> hint;  // the limb's hint, at weight 1
    };
    std::vector<Limb> limbs;
    std::optional<Vector3> lookAt;
    float lookClamp = 0;
    void OnAnimatorIK(int) override {
        Animator* a = GetComponent<Animator>();
        for (const Limb& l : limbs) {
            a->SetIKPosition(l.goal, l.position);
            a->SetIKPositionWeight(l.goal, l.weight);
            if (l.rotation) {
                a->SetIKRotation(l.goal, *l.rotation);
                a->SetIKRotationWeight(l.goal, 1);
            }
            if (l.hint) {
                const auto h = static_cast<AvatarIKHint>(static_cast<int>(l.goal));  // same limb order
                a->SetIKHintPosition(h, *l.hint);
                a->SetIKHintPositionWeight(h, 1);
            }
        }
        if (lookAt) {
            a->SetLookAtWeight(1, 0, 1, 0, lookClamp);
            a->SetLookAtPosition(*lookAt);
        }
    }
};

class IK : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A body with a left arm along +x (shoulder at (0, 1.5, 0), 0.6 m upper arm, 0.5 m forearm,
        // slightly bent forward), a left leg down from (0, 1, 0) (0.5 m each) and a head facing +z.
        body = GameObject::Create("Body");
        auto* hips = Bone("hips", body->transform(), {0, 1, 0});
        auto* chest = Bone("chest", Bone("spine", hips, {0, 0.2f, 0}), {0, 0.2f, 0});
        head = Bone("head", chest, {0, 0.4f, 0});
        upper = Bone("upper_arm.L", chest, {0.2f, 0.1f, 0});
        fore = Bone("forearm.L", upper, {0.6f, 0, 0});
        hand = Bone("hand.L", fore, {0.49f, 0, 0.1f});
        thigh = Bone("thigh.L", hips, {0.1f, 0, 0});
        shin = Bone("shin.L", thigh, {0, -0.5f, 0.02f});
        foot = Bone("foot.L", shin, {0, -0.5f, 0});
        auto c = std::make_shared<AnimatorController>("IKBody");
        c->AddLayer("Base Layer").AddState("Idle").Loop();
        c->AddLayer("Arms").IKPass().AddState("Hold").Loop();
        animator = body->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(c);
        goals = body->AddComponent<Goals>();
        Frame();
        restHand = hand->position();
        l1 = Vec3::Distance(upper->position(), fore->position());
        l2 = Vec3::Distance(fore->position(), hand->position());
    }
    static Transform* Bone(const char* name, Transform* parent, Vector3 local) {
        Transform* t = GameObject::Create(name, parent)->transform();
        t->SetLocalPosition(local);
        return t;
    }
    // The limb keeps its bone lengths.
    void ExpectArmLengths() {
        EXPECT_NEAR(Vec3::Distance(upper->position(), fore->position()), l1, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(fore->position(), hand->position()), l2, 1e-4f);
    }

    GameObject* body = nullptr;
    Animator* animator = nullptr;
    Goals* goals = nullptr;
    Transform *head, *upper, *fore, *hand, *thigh, *shin, *foot;
    Vector3 restHand{0};
    float l1 = 0, l2 = 0;
};

// The hand reaches a goal within reach, the elbow bending toward its hint: up, down or (without a
// hint) the way the arm already bends; a goal out of reach stretches the arm toward it.
TEST_F(IK, TheHandReachesItsGoalWithTheElbowTowardTheHint) {
    const Vector3 shoulder = upper->position();
    const Vector3 goal = shoulder + Vector3(0.7f, -0.2f, 0.3f);
    struct Case {
        std::optional<Vector3> hint;
        Vector3 side;  // where the elbow must lie off the shoulder-to-hand line
    } cases[] = {
        {shoulder + Vector3(0.4f, 2, 0), Vec3::up},
        {shoulder + Vector3(0.4f, -2, 0), Vec3::down},
        {std::nullopt, Vec3::back},  // the rest pose bends the elbow back (hand forward of it)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side.y);
        goals->limbs = {{AvatarIKGoal::LeftHand, goal, 1, std::nullopt, c.hint}};
        Frame();
        EXPECT_LT(Vec3::Distance(hand->position(), goal), 1e-3f);
        ExpectArmLengths();
        const Vector3 dir = Vec3::Normalized(goal - shoulder);
        const Vector3 off = (fore->position() - shoulder) - dir * Vec3::Dot(fore->position() - shoulder, dir);
        EXPECT_GT(Vec3::Dot(off, c.side), 0.1f);
    }

    const Vector3 far = shoulder + Vector3(3, 1, 0);
    goals->limbs = {{AvatarIKGoal::LeftHand, far}};
    Frame();
    const Vector3 reach = hand->position() - shoulder;
    EXPECT_GT(Vec3::Magnitude(reach), (l1 + l2) * 0.99f);
    EXPECT_GT(Vec3::Dot(Vec3::Normalized(reach), Vec3::Normalized(far - shoulder)), 0.999f);
    ExpectArmLengths();
}

// A weight moves the hand that share of the way, frame after frame the same (no creeping); the
// rotation goal turns the hand; a goal not set again in a pass lets go, back to the rest pose.
TEST_F(IK, WeightsShareTheWayAndGoalsLastOnePass) {
    const Vector3 goal = restHand + Vector3(-0.2f, 0.3f, 0.2f);
    goals->limbs = {{AvatarIKGoal::LeftHand, goal, 0.5f, Quat::Euler(0, 0, 90)}};
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_LT(Vec3::Distance(hand->position(), Vec3::Lerp(restHand, goal, 0.5f)), 1e-3f) << i;
    }
    EXPECT_LT(Quat::Angle(hand->rotation(), Quat::Euler(0, 0, 90)), 0.1f);
    ExpectArmLengths();

    goals->limbs.clear();
    Frame();
    EXPECT_LT(Vec3::Distance(hand->position(), restHand), 1e-4f);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
}

// The foot goal bends the leg at the knee; the look-at turns the head to face its point, no more
// than the clamp allows.
TEST_F(IK, TheFootReachesItsGoalAndTheHeadLooksAtItsPoint) {
    const Vector3 hip = thigh->position();
    const Vector3 step = hip + Vector3(0, -0.8f, 0.3f);
    goals->limbs = {{AvatarIKGoal::LeftFoot, step, 1, std::nullopt, hip + Vector3(0, -0.4f, 2)}};
    const Vector3 ahead = head->position() + Vector3(3, 2, 3);
    goals->lookAt = ahead;
    Frame();
    EXPECT_LT(Vec3::Distance(foot->position(), step), 1e-3f);
    EXPECT_GT(shin->position().z, hip.z + 0.1f);  // the knee forward, toward its hint
    EXPECT_LT(Vec3::Angle(head->forward(), ahead - head->position()), 0.5f);

    goals->limbs.clear();
    goals->lookAt = head->position() + Vector3(0, 0, -5);  // straight behind
    goals->lookClamp = 0.5f;
    Frame();
    EXPECT_NEAR(Vec3::Angle(head->forward(), Vec3::forward), 90, 0.5f);
}

}  // namespace
