// Keyed float properties: an animator's clip writes a child's canvas-group alpha, local scale and
// graphic colour by path in the animation stage, an unscaled animator at time scale 0 too; a
// cross-fade blends the two states' values by weight; what no playing state keys stays.

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/PropertyClip.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

// Each test gets a Root with the animator, a Panel child with the canvas group and an Icon
// grandchild with the image. Key paths are written from the animator's object down, so
// "Panel/Icon" names the grandchild; renaming or reparenting these objects means changing the keys
// too.
class PropertyClips : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Key times are fractions of the state's length, not seconds: the same keys last one
        // second in the first test and ten in the second. The colour track ends at 0.5, half way
        // through, which lets a test look at a track past its last key.
        PropertyClip::Register("PropTest.Fade", [](PropertyClip& c) {
            c.Key("Panel", AnimatedProperty::CanvasGroupAlpha, 0, 1).Key("Panel", AnimatedProperty::CanvasGroupAlpha, 1, 0);
            c.Key("Panel/Icon", AnimatedProperty::LocalScaleX, 0, 1).Key("Panel/Icon", AnimatedProperty::LocalScaleX, 1, 3);
            c.Key("Panel/Icon", AnimatedProperty::ColorA, 0, 1).Key("Panel/Icon", AnimatedProperty::ColorA, 0.5f, 0.5f);
        });
        // A single key gives the same alpha of 1 at whatever time it is sampled.
        PropertyClip::Register("PropTest.Solid", [](PropertyClip& c) { c.Key("Panel", AnimatedProperty::CanvasGroupAlpha, 0, 1); });
        root = GameObject::Create("Root");
        auto* panel = GameObject::Create("Panel", root->transform());
        group = panel->AddComponent<CanvasGroup>();
        auto* iconObject = GameObject::Create("Icon", panel->transform());
        iconObject->AddComponent<RectTransform>();
        icon = iconObject->AddComponent<Image>();
        icon->SetColor({0.2f, 0.4f, 0.6f, 1});
        animator = root->AddComponent<Animator>();
    }
    void Play(const std::string& name, std::function<void(AnimatorController&)> build) {
        auto c = std::make_shared<AnimatorController>(name);
        // The controller gets its layers, states and transitions before the animator receives it.
        build(*c);
        animator->SetRuntimeAnimatorController(c);
    }

    GameObject* root = nullptr;
    CanvasGroup* group = nullptr;
    Image* icon = nullptr;
    Animator* animator = nullptr;
};

TEST_F(PropertyClips, AClipWritesItsChildrensPropertiesAtItsNormalisedTime) {
    EXPECT_EQ(PropertyClip::Find("PropTest.None"), nullptr);
    Play("PropTest.One", [](AnimatorController& c) { c.AddLayer("Base").AddState("Fade").Clip("PropTest.Fade", 1.0f); });
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);  // a paused game: the unscaled animator runs on
    // 13 frames of 0.02 s make 0.26 s, while the checks expect 0.24 s. The tolerances cover that
    // one-frame difference: alpha moves 0.02 a frame and the scale, which runs from 1 to 3, moves
    // 0.04.
    Frames(13, 0.02f);      // a quarter second in
    const float t = 0.24f;
    EXPECT_NEAR(group->alpha(), 1 - t, 0.03f);
    EXPECT_NEAR(icon->transform()->localScale().x, 1 + 2 * t, 0.06f);
    EXPECT_NEAR(icon->color().a, 1 - t, 0.03f);
    EXPECT_FLOAT_EQ(icon->color().r, 0.2f) << "unkeyed channels stay";
    EXPECT_FLOAT_EQ(icon->transform()->localScale().y, 1);
    Frames(60, 0.02f);
    EXPECT_FLOAT_EQ(group->alpha(), 0) << "a state that does not loop holds its end";
    EXPECT_FLOAT_EQ(icon->color().a, 0.5f) << "past its last key a track holds it";
    Time::SetTimeScale(1);
}

TEST_F(PropertyClips, ACrossFadeBlendsTheStatesValuesAndAScaledAnimatorStandsAtTimeScaleZero) {
    Play("PropTest.Two", [](AnimatorController& c) {
        c.AddBool("Fade");
        AnimatorLayer& base = c.AddLayer("Base");
        base.AddState("Solid").Clip("PropTest.Solid", 1.0f).Loop();
        // Ten seconds long, so that half a second into the blend this state's own alpha has only
        // fallen to 0.95.
        base.AddState("Fade").Clip("PropTest.Fade", 10.0f);
        base.state("Solid").AddTransition("Fade").If("Fade").Duration(1);
    });
    Frames(5, 0.02f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    animator->SetBool("Fade", true);
    Frames(26, 0.02f);  // half way through the one-second blend, the fade 5% along
    EXPECT_NEAR(group->alpha(), 0.5f * 1 + 0.5f * 0.95f, 0.03f);
    // The blend is still under way here, so 20 more frames would change alpha if the animator were
    // running.
    const float held = group->alpha();
    Time::SetTimeScale(0);
    Frames(20, 0.02f);
    EXPECT_FLOAT_EQ(group->alpha(), held);
    Time::SetTimeScale(1);
}

}  // namespace
