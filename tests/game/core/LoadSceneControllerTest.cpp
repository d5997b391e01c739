// Scene changes after a delay, directly or through the loading screen, and the state reports.

#include "game/bridge/Constant.h"
#include "game/core/AsyncSceneLoader.h"
#include "game/core/LoadSceneController.h"
#include "game/ui/MenuPanelManager.h"
#include "tests/game/core/SceneFlowFixture.h"

namespace {

using namespace sceneflow_test;

class LoadSceneControllerTest : public SceneFlowTest {};

TEST_F(LoadSceneControllerTest, LoadWithoutLoaderStoresTheMenuStateAndLoadsAfterTheDelay) {
    engine::SceneManager::LoadScene("Game");
    auto* c = engine::GameObject::Create("Exit")->AddComponent<Game::LoadSceneController>();
    c->SceneToLoad = Constants::Scenes::Menu;
    c->MenuState = Constants::MenuState::Levels;
    c->Delay = 0.5f;
    Frame();
    ASSERT_FALSE(StateReports().empty());
    EXPECT_EQ(StateReports().front(), 1);  // reported when it starts

    c->Load();
    Run(0.4f);
    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_EQ(Game::MApplication::MenuState(), Constants::MenuState::None);
    Run(0.2f);
    EXPECT_EQ(ActiveScene(), "Menu");
    // The menu's pre-setter spends the stored state: the level list opens first.
    Frame();
    auto* menu = engine::FindObjectOfType<Game::MenuPanelManager>();
    ASSERT_TRUE(menu && menu->GetCurrentPanel());
    EXPECT_EQ(menu->GetCurrentPanel()->gameObject()->name(), "LevelsPanel");
    EXPECT_EQ(Game::MApplication::MenuState(), Constants::MenuState::None);

    host->ClearCalls();
    engine::FindObjectOfType<Game::LoadSceneController>()->startOpenvideo();
    EXPECT_EQ(StateReports(), std::vector<int>{2});
}

// The menu's level start goes through its loading screen; the menu state is not stored then.
TEST_F(LoadSceneControllerTest, LoadThroughTheLoadingScreen) {
    engine::SceneManager::LoadScene("Menu");
    Frame();
    auto* c = engine::FindObjectOfType<Game::LoadSceneController>();
    ASSERT_TRUE(c);
    engine::Ptr<Game::AsyncSceneLoader> loader = c->Loader;
    ASSERT_TRUE(loader);
    c->MenuState = Constants::MenuState::Levels;

    c->Load();
    Run(0.6f);  // past the controller's delay
    ASSERT_TRUE(loader->Loading());
    ASSERT_TRUE(loader->SpinnerTexture());
    EXPECT_EQ(loader->SpinnerTexture()->width(), 16);
    EXPECT_EQ(loader->SpinnerTexture()->GetPixel(3, 3), loader->Spinner->texture()->GetPixel(35, 3));
    EXPECT_EQ(ActiveScene(), "Menu");
    Run(0.6f);  // the background load starts 0.5 s after the loading screen
    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_FALSE(loader);  // gone with its scene
    EXPECT_EQ(Game::MApplication::MenuState(), Constants::MenuState::None);
}

}  // namespace
