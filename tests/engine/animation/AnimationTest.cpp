#include "engine/animation/Animation.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

class AnimationTest : public skyline_test::EngineTest {};

TEST_F(AnimationTest, ClipsPlayLoopingOrOnceAndStopWithTheirObject) {
    GameObject* prop = GameObject::Create("Fan");
    prop->SetActive(false);
    auto* anim = prop->AddComponent<Animation>();
    anim->SetClip({"Spin", 1.0f, true});
    anim->AddClip({"Wobble", 0.5f, false});
    prop->SetActive(true);  // plays the default clip automatically
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    Frames(10, 0.125f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->time(), 0.25f);

    ASSERT_TRUE(anim->Play("Wobble"));
    Frames(3, 0.125f);
    EXPECT_TRUE(anim->isPlaying());
    Frame(0.125f);
    EXPECT_FALSE(anim->isPlaying());

    anim->Play();
    Time::SetTimeScale(0);
    Frames(4, 0.125f);
    EXPECT_FLOAT_EQ(anim->time(), 0);  // game time
    Time::SetTimeScale(1);
    prop->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
    anim->SetPlayAutomatically(false);
    prop->SetActive(true);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animation on 'Fan' has no clip 'Missing'"));

    // Setting a default clip of a known name replaces that clip: Play runs the new one.
    anim->SetClip({"Spin", 0.25f, false});
    ASSERT_TRUE(anim->Play());
    Frame(0.125f);
    EXPECT_TRUE(anim->isPlaying());
    Frame(0.125f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->clipCount(), 2);
}

}  // namespace
