// The scene settings object and its instance.

#include "game/core/GameManager.h"
#include "tests/game/core/SceneFlowFixture.h"

namespace {

using namespace sceneflow_test;

class GameManagerTest : public SceneFlowTest {};

TEST_F(GameManagerTest, InstanceIsTheRegisteredOneOrTheFirstFound) {
    EXPECT_EQ(Game::GameManager::Instance(), nullptr);
    auto* a = engine::GameObject::Create("A")->AddComponent<Game::GameManager>();
    auto* b = engine::GameObject::Create("B")->AddComponent<Game::GameManager>();
    EXPECT_EQ(Game::GameManager::Instance(), a);
    engine::Destroy(a->gameObject());
    Frame();
    EXPECT_EQ(Game::GameManager::Instance(), b);
}

// Debug output stays off in play: nothing in the game's scenes turns the switch on.
TEST_F(GameManagerTest, TheGameSceneLeavesDebugOutputOff) {
    engine::SceneManager::LoadScene("Game");
    Frames(5);
    ASSERT_TRUE(Game::GameManager::Instance());
    EXPECT_FALSE(Game::GameManager::ShowDebugs);
}

}  // namespace
