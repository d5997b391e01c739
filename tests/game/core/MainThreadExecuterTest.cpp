// The main-thread queue: a few actions per frame, one executer for the whole run.

#include "game/core/MainThreadExecuter.h"
#include "tests/game/core/SceneFlowFixture.h"

namespace {

using namespace sceneflow_test;

// Drives the main-thread queue frame by frame and checks that a single executer remains through
// repeated scene loads. Actions record the frame they ran in, so the share per frame can be read
// from where the numbers change.
class MainThreadExecuterTest : public SceneFlowTest {};

TEST_F(MainThreadExecuterTest, TheQueueRunsAFewActionsPerFrame) {
    auto* executer = engine::GameObject::Create("Executer")->AddComponent<Game::MainThreadExecuter>();
    ASSERT_EQ(Game::MainThreadExecuter::Instance(), executer);
    std::vector<int> ranInFrame;
    for (int i = 0; i < 12; ++i) executer->Run([&] { ranInFrame.push_back(engine::Time::frameCount()); });

    std::vector<std::size_t> left;
    for (int f = 0; f < 3; ++f) {
        Frame();
        left.push_back(executer->QueuedCount());
    }
    // Five actions run per frame: 12 queued leave 7, then 2, then 0. The change of frame is
    // therefore expected between indexes 4 and 5 and between 9 and 10.
    EXPECT_EQ(left, (std::vector<std::size_t>{7, 2, 0}));
    ASSERT_EQ(ranInFrame.size(), 12u);
    EXPECT_EQ(ranInFrame[4], ranInFrame[0]);
    EXPECT_NE(ranInFrame[5], ranInFrame[4]);
    EXPECT_NE(ranInFrame[10], ranInFrame[9]);
}

TEST_F(MainThreadExecuterTest, ADuplicateExecuterDestroysItsOwnObjectAndTheFirstSurvivesLoads) {
    engine::SceneManager::LoadScene("Game");  // holds one
    Frame();
    // This pointer reads as null once its object is destroyed, so comparing with it later also
    // proves that the first executer is still alive.
    engine::Ptr<Game::MainThreadExecuter> first = Game::MainThreadExecuter::Instance();
    ASSERT_TRUE(first);
    engine::Ptr<engine::GameObject> second = engine::GameObject::Create("Second");
    second->AddComponent<Game::MainThreadExecuter>();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(Game::MainThreadExecuter::Instance(), first.get());

    engine::SceneManager::LoadScene("Game");  // its copy meets the first and goes too
    Frame();
    EXPECT_EQ(Game::MainThreadExecuter::Instance(), first.get());
    EXPECT_EQ(engine::FindObjectsOfType<Game::MainThreadExecuter>().size(), 1u);
}

}  // namespace
