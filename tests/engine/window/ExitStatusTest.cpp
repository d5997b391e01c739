// The game's own process, run as the executable runs it (app/Run.cpp: its window, its loop, its
// clean-up) on a fresh profile, ends with status 0 once the menu's exit button is clicked. The
// run is a child process of its own (gtest re-executes this program for it), so nothing of this
// program's other tests is open in it; a player's clicks reach it as window events in SDL's
// queue, each at the middle of the control as the menu draws it.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/Run.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "tests/engine/window/WindowFixture.h"

#ifndef SKYLINE_TEST_BUILD_DIR
#define SKYLINE_TEST_BUILD_DIR "."
#endif

namespace window_test {
namespace {

using namespace engine;

// The player at the desk, inside the game's loop: agrees to the privacy consent when it asks,
// then clicks the menu's exit button. Each click is a press one frame and the release the next.
class ExitClicker : public Behaviour {
public:
    void Update() override {
        if (std::chrono::steady_clock::now() - began > std::chrono::seconds(90)) {
            std::fprintf(stderr, clicked ? "[exit] the game goes on after the exit button's click\n"
                                         : "[exit] the menu's exit button never showed\n");
            std::_Exit(3);
        }
        if (release) {
            Push(SDL_MOUSEBUTTONUP, *release);
            release.reset();
            return;
        }
        if (++frames % 20 != 0) return;
        if (Button* agree = Shown("PrivacyPanel/Box/Confirm")) {
            Press(*agree);
        } else if (Button* exit = Shown("MainPanel/Publisher/Exit"); exit && !Shown("PrivacyPanel")) {
            if (!clicked) std::fprintf(stderr, "[exit] the menu's exit button clicked\n");
            clicked = true;
            Press(*exit);
        }
    }

private:
    static GameObject* Find(const std::string& path) {
        GameObject* canvas = GameObject::Find("UI/Canvas");
        Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static Button* Shown(const std::string& path) {
        GameObject* go = Find(path);
        Button* b = go && go->activeInHierarchy() ? go->GetComponent<Button>() : nullptr;
        return b && b->IsInteractable() ? b : nullptr;
    }
    void Press(Button& b) {
        const Rect r = static_cast<RectTransform*>(b.transform())->worldRect();
        const SDL_Point p{static_cast<int>(r.x + r.width / 2), Screen::height() - static_cast<int>(r.y + r.height / 2)};
        Push(SDL_MOUSEMOTION, p);
        Push(SDL_MOUSEBUTTONDOWN, p);
        release = p;
    }
    static void Push(Uint32 type, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        const Uint32 id = window ? SDL_GetWindowID(window) : 0;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = id;
            e.motion.x = p.x, e.motion.y = p.y;
        } else {
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = p.x, e.button.y = p.y;
        }
        SDL_PushEvent(&e);
    }

    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    int frames = 0;
    bool clicked = false;
    std::optional<SDL_Point> release;
};

// The child's data folder: a fresh profile.
std::filesystem::path DataFolder() { return std::filesystem::path(SKYLINE_TEST_BUILD_DIR) / "exit-status-data"; }

// What the child runs: the game as `skyline` with no options starts it, then exits as its main
// does, with the status the run returns.
[[noreturn]] void PlayToTheMenusExit() {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::filesystem::path data = DataFolder();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    AppInfo::SetPersistentDataPath(data.string());
    GameObject* player = GameObject::Create("ExitClicker");
    player->AddComponent<ExitClicker>();
    DontDestroyOnLoad(player);
    std::exit(skyline::Run(skyline::RunOptions{}));
}

// This program's own window, the other tests' (opened once per program, by the first of them).
struct OwnWindow : WindowTest {
    // Where no window manager runs, SDL hands a window the display's input focus when it shows,
    // and the child's window took it away when it closed: the loss and the return are pumped
    // through, so the tests after this one find their window focused and the game not paused.
    static void TakeFocusBack() {
        Window* w = window();
        if (!w) return;
        w->PumpEvents();
        SDL_SetWindowInputFocus(w->native());
        for (int i = 0; i < 200 && !w->focused(); ++i) {
            SDL_Delay(10);
            w->PumpEvents();
        }
    }
};

TEST(TheGamesProcess, EndsWithStatusZeroOnceTheMenusExitButtonIsClicked) {
    // Re-executed rather than forked: this program may hold a window and its GL context already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayToTheMenusExit(), ::testing::ExitedWithCode(0), "the menu's exit button clicked");
    std::filesystem::remove_all(DataFolder());
    if (SDL_WasInit(SDL_INIT_VIDEO)) OwnWindow::TakeFocusBack();
}

}  // namespace
}  // namespace window_test
