#pragma once
// A window at the game's size with the game's content and a preference store of the test's own:
// the base of the window tests that play the menu, the shop or the city with real SDL events.

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Graphics.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/engine/window/WindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {

class GameWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The screens are laid out for the game's window size.
        SDL_SetWindowSize(window()->native(), 1280, 720);
        window()->PumpEvents();
        window()->Present();
        engine::AppInfo::SetScreen(window()->width(), window()->height(), 0);
        content::RegisterAll();
        engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(dir.File("prefs.db")));
        skyline_test::SkipDailyBonus();
    }

    // With SKYLINE_SHOT_DIR set the frame is also written there, to be looked at.
    void Shot(const std::string& name) {
        if (const char* d = std::getenv("SKYLINE_SHOT_DIR")) {
            engine::ScreenCapture::CaptureScreenshot(std::string(d) + "/" + name + ".png");
            Draw();
        }
    }

    platform_test::TempDir dir;
};

}  // namespace window_test
