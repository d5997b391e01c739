// The menu played with the mouse in a real window: SDL mouse events press the menu's buttons and
// drag the music volume slider in the settings panel.

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Application.h"
#include "engine/ui/Gui.h"
#include "game/core/SoundManager.h"
#include "game/ui/MenuPanelManager.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {
namespace {

// Drives the loaded Menu scene with mouse events alone and checks the panel, slider and sound
// state that results. Paths under UI/Canvas are turned into window points, and each mouse move,
// press or release is followed by a drawn frame so the game handles it before the next one. The
// tests run as a chain, each click relying on the panel the last one opened. The music volume
// outlives a test, so it is put back to full afterwards.
class MenuWindow : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        // The skips come before LoadScene so that the menu starts with them already in place.
        skyline_test::SkipFirstRun();
        skyline_test::SkipPrivacyConsent();
        // The pointer is parked in the corner and queued events are dropped, so no earlier motion
        // or press reaches the menu.
        SDL_WarpMouseGlobal(0, 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SceneManager::LoadScene("Menu");
        Draw(5);
    }
    void TearDown() override {
        Game::SoundManager::Instance().SetMusicValue(1);
        SDL_SetWindowSize(window()->native(), kWidth, kHeight);
        WindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }

    // The canvas is looked up on each call, so the same helper works after another scene has
    // loaded. A missing canvas or child gives null.
    static GameObject* Find(const std::string& path) {
        GameObject* canvas = GameObject::Find("UI/Canvas");
        Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // Window points (from the top left) of a fraction across the element's rectangle.
    SDL_Point At(const std::string& path, float fx = 0.5f, float fy = 0.5f) {
        GameObject* target = Find(path);
        EXPECT_NE(target, nullptr) << path;
        // EXPECT_NE records the failure but doesn't stop the helper, so a missing element yields
        // the window's corner instead of a null dereference.
        if (!target) return {0, 0};
        const auto c = static_cast<RectTransform*>(target->transform())->GetWorldCorners();
        const float x = c[0].x + (c[2].x - c[0].x) * fx;
        const float y = c[0].y + (c[2].y - c[0].y) * fy;
        // World y grows upwards and window y downwards, hence the flip. With corners at x 100 and
        // 300, fx 0.25 gives 150 and fx -0.2 gives 60, which is left of the element.
        return {static_cast<int>(x), height() - static_cast<int>(y)};
    }
    void Motion(SDL_Point p, bool held) {
        MouseMotion(p, {0, 0}, held);
        Draw();
    }
    void Button(SDL_Point p, bool down) {
        MouseButton(p, down);
        Draw();
    }
    void Click(const std::string& path) {
        const SDL_Point p = At(path);
        // The pointer arrives with the button up, a frame before the press.
        Motion(p, false);
        Button(p, true);
        Button(p, false);
    }
    static std::string CurrentPanel() {
        auto* menu = FindObjectOfType<Game::MenuPanelManager>();
        return menu && menu->GetCurrentPanel() ? menu->GetCurrentPanel()->gameObject()->name() : "";
    }
};

TEST_F(MenuWindow, TheMouseOpensThePanelsAndDragsTheMusicVolume) {
    ASSERT_EQ(CurrentPanel(), "MainPanel");
    Shot("menu-main");
    Click("MainPanel/Play");
    ASSERT_EQ(CurrentPanel(), "LevelsPanel");
    Draw(10);
    Shot("menu-levels");
    Click("LevelsPanel/Back");
    ASSERT_EQ(CurrentPanel(), "MainPanel");

    Click("MainPanel/Settings");
    ASSERT_EQ(CurrentPanel(), "SettingsPanel");
    Draw(10);
    Shot("menu-settings");
    auto* slider = Find("SettingsPanel/MusicRow/MusicSlider")->GetComponent<Slider>();
    ASSERT_FLOAT_EQ(slider->value(), 1);
    // Pressed near the right end, dragged to a quarter and let go there.
    const SDL_Point from = At("SettingsPanel/MusicRow/MusicSlider", 0.9f);
    const SDL_Point to = At("SettingsPanel/MusicRow/MusicSlider", 0.25f);
    Motion(from, false);
    Button(from, true);
    // Multiplying before dividing makes the last step land exactly on to.x: from 280 to 150 the
    // steps are 248, 215, 183 and 150.
    for (int i = 1; i <= 4; ++i) Motion({from.x + (to.x - from.x) * i / 4, from.y}, true);
    Button(to, false);
    EXPECT_NEAR(slider->value(), 0.25f, 0.05f);
    EXPECT_NEAR(Game::SoundManager::Instance().GetMusicValue(), slider->value(), 1e-5f);
    EXPECT_TRUE(Find("SettingsPanel/MusicRow/Toggle")->GetComponent<Toggle>()->isOn());

    // Dragged to the left end the volume is 0 and its switch goes off.
    const SDL_Point left = At("SettingsPanel/MusicRow/MusicSlider", -0.2f);
    Motion(to, false);
    Button(to, true);
    // The point lies outside the slider, so the held drag must carry on past its edge and stop at
    // 0.
    Motion(left, true);
    Button(left, false);
    EXPECT_FLOAT_EQ(Game::SoundManager::Instance().GetMusicValue(), 0);
    EXPECT_FALSE(Find("SettingsPanel/MusicRow/Toggle")->GetComponent<Toggle>()->isOn());
    // Its switch clicked on brings half volume back.
    Click("SettingsPanel/MusicRow/Toggle");
    EXPECT_FLOAT_EQ(Game::SoundManager::Instance().GetMusicValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);

    // Only to be looked at: the credits, and the city's pause panel with its achievement list.
    if (std::getenv("SKYLINE_SHOT_DIR")) {
        Click("SettingsPanel/Back");
        Click("MainPanel/Credits");
        Draw(120);
        Shot("menu-credits");
        Click("CreditsPanel/Back");
        Click("MainPanel/Play");
        Click("LevelsPanel/Levels/Level1");
        Draw(20);
        Shot("menu-loading");
        // Waits at most 200 frames for the level to replace the menu.
        for (int i = 0; i < 200 && SceneManager::GetActiveScene()->name() != "Game"; ++i) Draw();
        Draw(30);
        Click("Game/PauseButton");
        Draw(20);
        Shot("game-pause");
    }
}

TEST_F(MenuWindow, TheExitButtonEndsTheGameAsClosingTheWindowDoes) {
    ASSERT_EQ(CurrentPanel(), "MainPanel");
    ASSERT_TRUE(Find("MainPanel/Publisher/Exit")->activeInHierarchy()) << "off the device the exit button shows";
    // Checked before the click, so that the true below can only come from the button.
    EXPECT_FALSE(engine::Application::quitRequested());
    Click("MainPanel/Publisher/Exit");
    EXPECT_TRUE(engine::Application::quitRequested()) << "the game loop ends after this frame";
}

}  // namespace
}  // namespace window_test
