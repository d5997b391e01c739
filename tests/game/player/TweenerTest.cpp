// The scene's tweener: made on first use as "Tweener" (and again in a new scene), stepping each
// tween once per physics step along a clamped lerp or slerp, calling back once at the end and
// letting the tween go; tweens on one transform are not merged, and a tween whose transform is
// gone is dropped without its callback.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/core/Tweener.h"
#include "tests/support/GameTest.h"
#include "tests/support/Yard.h"

namespace player_test {
namespace {

using namespace engine;
using Game::Tweener;

class TweenerTest : public skyline_test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        skyline_test::LoadTestScene("TweenerTest", 93, [] {});
        Frame();
        moved = GameObject::Create("Moved")->transform();
    }
    Transform* moved = nullptr;
};

TEST_F(TweenerTest, MovesAndTurnsAlongAClampedPathAndCallsBackOnceAtTheEnd) {
    moved->SetPositionAndRotation({0, 0, 0}, Quat::Identity());
    int moveDone = 0, turnDone = 0;
    Tweener* tweener = Tweener::Instance();
    ASSERT_NE(tweener, nullptr);
    EXPECT_EQ(tweener->gameObject()->name(), "Tweener");
    EXPECT_EQ(Tweener::Instance(), tweener);  // one per scene
    tweener->MoveTo(moved, {10, 0, -4}, 0.2f, [&] { ++moveDone; });
    tweener->RotateTo(moved, Quat::Euler(0, 90, 0), 0.1f, [&] { ++turnDone; });
    EXPECT_EQ(tweener->tweens.size(), 2u);
    struct Step {
        int frames;         // physics steps of 0.02 s, counted from the start
        float x, yaw;       // where the transform stands after them
        int moveDone, turnDone;
    };
    const std::vector<Step> steps = {
        {1, 1, 18, 0, 0},   // a tenth of the move, a fifth of the turn
        {3, 3, 54, 0, 0},
        {5, 5, 90, 0, 1},   // the turn ends: called once, no further
        {10, 10, 90, 1, 1}, // the move ends on its target
        {20, 10, 90, 1, 1}, // nothing runs past the end
    };
    int done = 0;
    for (const Step& s : steps) {
        Frames(s.frames - done);
        done = s.frames;
        EXPECT_NEAR(moved->position().x, s.x, 1e-3f) << s.frames;
        EXPECT_NEAR(moved->position().z, s.x * -0.4f, 1e-3f) << s.frames;
        EXPECT_NEAR(Quat::EulerAngles(moved->rotation()).y, s.yaw, 0.05f) << s.frames;
        EXPECT_EQ(moveDone, s.moveDone) << s.frames;
        EXPECT_EQ(turnDone, s.turnDone) << s.frames;
    }
    EXPECT_TRUE(tweener->tweens.empty());
    EXPECT_TRUE(tweener->finishedTweens.empty());
}

TEST_F(TweenerTest, TweensOnOneTransformBothRunAndAGoneTransformsTweenIsDropped) {
    Tweener* tweener = Tweener::Instance();
    moved->SetPosition({0, 0, 0});
    int first = 0, second = 0, lost = 0;
    tweener->MoveTo(moved, {4, 0, 0}, 0.04f, [&] { ++first; });
    tweener->MoveTo(moved, {0, 4, 0}, 0.08f, [&] { ++second; });
    Transform* gone = GameObject::Create("Gone")->transform();
    tweener->MoveTo(gone, {1, 1, 1}, 0.08f, [&] { ++lost; });
    Frame();
    // Both stepped from the same start; the later write stands.
    EXPECT_NEAR(moved->position().x, 0, 1e-4f);
    EXPECT_NEAR(moved->position().y, 1, 1e-4f);
    DestroyImmediate(gone->gameObject());
    Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(tweener->tweens.size(), 1u);  // the finished one and the one without a transform left
    Frames(5);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(tweener->tweens.empty());
    EXPECT_NEAR(moved->position().y, 4, 1e-4f);
}

TEST_F(TweenerTest, IsMadeAgainInTheNextScene) {
    Tweener* first = Tweener::Instance();
    int called = 0;
    first->MoveTo(moved, {1, 0, 0}, 1.0f, [&] { ++called; });
    skyline_test::LoadTestScene("TweenerTestAgain", 94, [] {});
    Frame();
    EXPECT_EQ(GameObject::Find("Tweener"), nullptr);  // it went with its scene, and its tweens
    Tweener* second = Tweener::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->name(), "Tweener");
    EXPECT_TRUE(second->tweens.empty());
    Transform* t = GameObject::Create("Moved")->transform();
    second->MoveTo(t, {2, 0, 0}, 0.02f, [&] { ++called; });
    Frame();
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(t->position().x, 2, 1e-4f);
}

}  // namespace
}  // namespace player_test
