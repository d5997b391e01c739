// Desktop play keeps the view clear: in the Game scene with the desktop feeder on, the touch
// controls stand invisible from the start, the first touch shows them and acts, a key or mouse
// look hides them again; the HUD's buttons that open screens stay shown throughout.

#include "content/Economy.h"
#include "engine/input/DevFeeder.h"
#include "engine/ui/UIAll.h"
#include "engine/platform/WallClock.h"
#include "game/core/MApplication.h"
#include "game/missions/Training.h"
#include "game/ui/ParachuteControlPanel.h"
#include "game/ui/DesktopControls.h"
#include "tests/support/TestStore.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

class GameSceneDesktopControls : public GameSceneOnFoot {
protected:
    static float ControlsAlpha() {
        GameObject* controls = GameObject::Find("UI/Canvas/Game/Controls");
        return controls ? engine::CanvasGroup::GroupAlpha(controls) : -1;
    }
    static float AlphaOf(GameObject* go) { return go ? engine::CanvasGroup::GroupAlpha(go) : -1; }
};

TEST_F(GameSceneDesktopControls, TouchControlsShowOnlyAfterATouchAndHideAgainAtTheDesk) {
    EXPECT_FLOAT_EQ(ControlsAlpha(), 0) << "keyboard, mouse and pads play with a clear view";
    GameObject* pause = GameObject::Find("UI/Canvas/Game/PauseButton");
    GameObject* shop = GameObject::Find(std::string(content::Economy::Canvas) + "/ShopButton");
    ASSERT_TRUE(pause && shop);
    EXPECT_FLOAT_EQ(AlphaOf(pause), 1);
    EXPECT_TRUE(shop->activeInHierarchy());

    // The first touch, on the jump button, shows the controls and jumps.
    GameObject* jump = GameObject::Find("UI/Canvas/Game/Controls/Character/OnGroundControls/Jump");
    ASSERT_TRUE(jump && jump->activeInHierarchy());
    const Rect r = jump->GetComponent<RectTransform>()->worldRect();
    const float y = player->transform()->position().y;
    script->TouchBegin(0, {r.x + r.width / 2, r.y + r.height / 2});
    Frame();
    EXPECT_FLOAT_EQ(ControlsAlpha(), 1);
    script->TouchEnd(0);
    Frames(10);
    EXPECT_GT(player->transform()->position().y, y + 0.1f) << "the touch that showed them jumped";
    EXPECT_FLOAT_EQ(ControlsAlpha(), 1) << "they stay after the finger lifts";

    // A key hides them again; so does mouse look with the cursor captured.
    script->KeyDown(engine::KeyCode::W);
    Frame();
    script->KeyUp(engine::KeyCode::W);
    Frame();
    EXPECT_FLOAT_EQ(ControlsAlpha(), 0);
    script->TouchBegin(0, {10, 10});
    Frame();
    script->TouchEnd(0);
    Frame();
    EXPECT_FLOAT_EQ(ControlsAlpha(), 1);
}

TEST_F(GameSceneDesktopControls, WithoutTheDesktopFeederTheyAlwaysShow) {
    engine::DevFeeder::SetEnabled(false);
    Frame();
    EXPECT_FLOAT_EQ(ControlsAlpha(), 1);
    script->KeyDown(engine::KeyCode::W);
    Frame();
    EXPECT_FLOAT_EQ(ControlsAlpha(), 1);
    script->KeyUp(engine::KeyCode::W);
}

// The tutorial's first step frames the move stick: at the desk its keys, written in the frame.
TEST_F(GameSceneDesktopControls, TheTutorialFramesTheKeysOfAHiddenControl) {
    skyline_test::ShowTutorial();
    engine::WallClock::Fix(engine::WallClock::Ticks(2026, 3, 4, 12, 10, 30));
    SceneManager::LoadScene("Game");
    Frames(110);  // past the tutorial's start delay, counted on the local clock's seconds
    engine::WallClock::Fix(engine::WallClock::Ticks(2026, 3, 4, 12, 10, 32));
    Frame();
    auto tutorial = [] { return Game::Missions::TrainingManager::Instance(); };
    ASSERT_TRUE(tutorial() && tutorial()->CurrentTraining());
    Frame();
    EXPECT_EQ(tutorial()->CurrentTraining()->TrainingName, "Move");
    GameObject* key = GameObject::Find("UI/Canvas/Training/Pointer/Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetComponent<engine::Text>()->text(), "W A S D\nleft stick");
    EXPECT_FLOAT_EQ(ControlsAlpha(), 0);

    // At a touch the stick shows and the frame is the stick's again.
    script->TouchBegin(0, {10, 10});
    Frame();
    script->TouchEnd(0);
    Frame();
    EXPECT_EQ(key->GetComponent<engine::Text>()->text(), "");
    engine::WallClock::UseSystem();
}

// The drop ship's "Jump out" is a prompt like getting in and out: shown only while its key (T, the
// pad's X) acts, it stays visible at the desk while the ship's look pad around it stands hidden.
TEST_F(GameSceneDesktopControls, TheShipsJumpOutPromptStaysVisibleAtTheDesk) {
    Game::MApplication::SetCurrentLevel(2);
    SceneManager::LoadScene("Game");
    auto jump = [] {
        auto* panel = FindObjectOfType<Game::DropShipControlPanel>(true);
        return panel ? panel->GetOutButton.get() : nullptr;
    };
    for (int i = 0; i < 200 && !(jump() && jump()->activeInHierarchy()); ++i) Frame();
    Game::MApplication::SetCurrentLevel(1);
    ASSERT_TRUE(jump() && jump()->activeInHierarchy());
    EXPECT_FLOAT_EQ(ControlsAlpha(), 0);
    EXPECT_FLOAT_EQ(AlphaOf(jump()), 1);
}

}  // namespace
}  // namespace camera_test
