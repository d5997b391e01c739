#include "engine/animation/Animation.h"
#include "engine/animation/PoseClip.h"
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

namespace {

// A clip named like a pose clip bends the bones below its object as an animator's state would;
// a clip of another name moves none.
TEST_F(AnimationTest, AClipWithAPoseClipPosesTheBonesBelowIt) {
    PoseClip::Register("TestWormCrawl", [](PoseClip& c) {
        c.Rotation("segment", 0, Quat::Euler(0, 0, 0)).Rotation("segment", 1, Quat::Euler(0, 90, 0));
    });
    GameObject* worm = GameObject::Create("Worm");
    worm->SetActive(false);
    GameObject* segment = GameObject::Create("segment", worm->transform());
    auto* anim = worm->AddComponent<Animation>();
    anim->SetClip({"TestWormCrawl", 1.0f, true});
    anim->AddClip({"Idle", 1.0f, true});
    anim->AddClip({"TestWormCrawlOnce", 1.0f, false});
    worm->SetActive(true);
    Frames(4, 0.125f);
    EXPECT_NEAR(Quat::Angle(segment->transform()->localRotation(), Quat::Euler(0, 45, 0)), 0, 0.5f);
    ASSERT_TRUE(anim->Play("Idle"));
    const Quaternion held = segment->transform()->localRotation();
    Frames(4, 0.125f);
    EXPECT_NEAR(Quat::Angle(segment->transform()->localRotation(), held), 0, 1e-3f) << "no pose clip, no bone moves";

    // A clip played once is written at its end as it stops.
    PoseClip::Register("TestWormCrawlOnce", [](PoseClip& c) {
        c.Rotation("segment", 0, Quat::Euler(0, 0, 0)).Rotation("segment", 1, Quat::Euler(0, 0, 60));
    });
    ASSERT_TRUE(anim->Play("TestWormCrawlOnce"));
    Frames(12, 0.125f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(Quat::Angle(segment->transform()->localRotation(), Quat::Euler(0, 0, 60)), 0, 0.5f);
}

}  // namespace
