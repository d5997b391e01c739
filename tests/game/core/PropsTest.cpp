// Props with real contacts: a body hitting a prop hard makes it a body of its own and keeps its
// speed, a soft touch leaves it standing, pushes add impulses without a second body or a fresh
// speed cap, and switching its object off puts it back. Also the pose copy between hierarchies.

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "game/core/PseudoDynamicObject.h"
#include "tests/support/SoundFixture.h"

namespace sound_test {
namespace {

using engine::Vector3;
using Game::PseudoDynamicObject;

// Builds the props and the hitter; the tests then advance the simulation frame by frame.
class PropsTest : public SoundTest {
protected:
    // The object is placed before the component is added, so the component finds it at `at` from
    // the start.
    PseudoDynamicObject* Prop(const Vector3& at) {
        auto* go = engine::GameObject::Create("Bin");
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1, 0.6f});
        return go->AddComponent<PseudoDynamicObject>();
    }
    // A 1200 kg block sliding along +x at `speed` without friction, aimed at the prop at the origin.
    engine::Rigidbody* Ram(float speed) {
        auto* go = engine::GameObject::Create("Ram");
        // Half of its 2 m length puts the front face at x = -2, and the prop's near face is at
        // -0.3. At 20 m/s the gap of 1.7 m closes in 0.085 s.
        go->transform()->SetPosition({-3, 0, 0});
        go->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 1.5f});
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetMass(1200);
        // There is no ground in these scenes, so with gravity the block would drop out of line.
        body->SetUseGravity(false);
        body->SetVelocity({speed, 0, 0});
        return body;
    }
};

TEST_F(PropsTest, AHardHitMakesThePropABodyAndTheHitterKeepsItsSpeed) {
    auto* prop = Prop({0, 0, 0});
    auto* ram = Ram(20);
    prop->IsDebug = true;
    // Stops at the first frame in which the prop has turned dynamic, so the hitter's speed is
    // measured right after the hit.
    for (int i = 0; i < 10 && !prop->AlreadyDynamic(); ++i) Frame();
    ASSERT_TRUE(prop->AlreadyDynamic());
    ASSERT_NE(prop->Body(), nullptr);
    EXPECT_FLOAT_EQ(prop->Body()->mass(), 100);
    EXPECT_FALSE(log.Texts(engine::LogLevel::Log).empty());
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(log.Texts(engine::LogLevel::Log)[0].rfind("PDO collision impule = ", 0), 0u);
    EXPECT_NEAR(ram->velocity().x, 20, 0.5f) << "the prop does not stop the hitter";
    Frames(10);
    EXPECT_GT(prop->transform()->position().x, 1.0f) << "it flies";
    EXPECT_LE(engine::Vec3::Magnitude(prop->Body()->velocity()), prop->MaxVelocity + 0.01f);
}

TEST_F(PropsTest, ASoftTouchLeavesItStanding) {
    auto* prop = Prop({0, 0, 0});
    Ram(0.3f);
    Frames(100);
    EXPECT_FALSE(prop->AlreadyDynamic());
    EXPECT_EQ(prop->Body(), nullptr);
    EXPECT_EQ(prop->transform()->position(), Vector3(0, 0, 0));
}

TEST_F(PropsTest, PushesAddImpulsesToOneBodyWithOneSpeedCap) {
    auto* prop = Prop({0, 0.5f, 0});
    prop->MaxVelocity = 10;
    // An impulse of 500 on the body's mass of 100 gives 5 m/s, under the cap of 10.
    prop->ReplaceOnDynamic({0, 0, 500}, {0, 0, 0});
    auto* body = prop->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(prop->GetComponents<engine::Rigidbody>().size(), 1u);
    Frame();
    EXPECT_NEAR(body->velocity().z, 5, 0.2f);
    // Stays inside the 5 s in which the cap holds, so the next push is still limited.
    Run(4);
    prop->ReplaceOnDynamic({0, 0, 3000}, {0, 0, 0});  // 30 m/s asked for
    EXPECT_EQ(prop->GetComponents<engine::Rigidbody>().size(), 1u) << "no second body";
    Frame();
    EXPECT_LE(engine::Vec3::Magnitude(body->velocity()), 10.01f) << "capped";
    // Brings the total past 5 s from the first push. Had the second push started the time afresh,
    // the cap would last until about 9 s and hold the third push to 10 m/s.
    Run(1.2f);
    prop->ReplaceOnDynamic({0, 0, 3000}, {0, 0, 0});
    Frame();
    EXPECT_GT(engine::Vec3::Magnitude(body->velocity()), 20) << "the cap ran 5 s from the first push";
}

TEST_F(PropsTest, SwitchingTheObjectOffPutsThePropBackButDisablingTheComponentDoesNot) {
    auto* prop = Prop({2, 0.5f, 3});
    // Throws the prop up and forward, so that it is well away from its starting pose before it is
    // put back.
    prop->ReplaceOnDynamic({0, 500, 200}, {10, 0, 0});
    Run(0.5f);
    prop->SetEnabled(false);
    EXPECT_TRUE(prop->AlreadyDynamic()) << "only the component";
    prop->SetEnabled(true);
    prop->gameObject()->SetActive(false);
    EXPECT_FALSE(prop->AlreadyDynamic());
    EXPECT_EQ(prop->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
    prop->gameObject()->SetActive(true);
    // Exact equality is meant: the pose is restored, not reached by simulation.
    EXPECT_EQ(prop->transform()->position(), Vector3(2, 0.5f, 3));
    EXPECT_EQ(prop->transform()->rotation(), engine::Quat::Identity());
    // Lets physics run on, to show that no leftover body or speed moves the prop again.
    Frames(20);
    EXPECT_EQ(prop->transform()->position(), Vector3(2, 0.5f, 3)) << "standing again";
}

TEST_F(PropsTest, APoseIsCopiedByIndexWhereNamesAgreeElseByName) {
    auto tree = [](const char* root, std::vector<const char*> children) {
        auto* r = engine::GameObject::Create(root);
        for (const char* c : children) engine::GameObject::Create(c, r->transform());
        return r->transform();
    };
    // No index carries the same name in both trees, so each match here goes by name. Trunk and
    // Wheel share index 2; a copy by index alone would scale Wheel to 3.
    engine::Transform* from = tree("From", {"Door", "Hood", "Trunk"});
    engine::Transform* to = tree("To", {"Hood", "Door", "Wheel"});
    from->Find("Door")->SetLocalPosition({1, 0, 0});
    from->Find("Hood")->SetLocalPosition({0, 2, 0});
    from->Find("Trunk")->SetLocalScale({3, 3, 3});
    // The roots are paired as passed in, although their names differ.
    from->SetLocalRotation(engine::Quat::Euler(0, 90, 0));
    Game::Utils::CopyTransforms(from, to);
    EXPECT_EQ(to->Find("Door")->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(to->Find("Hood")->localPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(to->Find("Wheel")->localScale(), Vector3(1, 1, 1)) << "no partner: untouched";
    EXPECT_NEAR(to->localEulerAngles().y, 90, 1e-3f);
}

}  // namespace
}  // namespace sound_test
