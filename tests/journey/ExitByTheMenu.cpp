// The journey's last step as a process: the game's own run loop (as the executable runs it, in a
// window) from a fresh profile through the start-up notice, the first-run benchmark and the
// privacy consent to the menu, whose exit button is clicked by SDL mouse events where the UI
// tree draws it. The process's status is the run's: 0 once the exit button has ended the game.
// A watchdog fails it (status 3) when the game never gets there.
//
// usage: journey_exit DATA_DIR   (the folder is emptied first: a fresh profile)

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Run.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"

namespace {

using namespace engine;

// Plays the menu as a player does: agrees to the privacy policy when asked, then clicks exit.
class ExitClicker : public Behaviour {
protected:
    void Update() override {
        if (++frame % 30 != 0) return;  // half a second between acts, as a player reads
        GameObject* canvas = GameObject::Find("UI/Canvas");
        if (!canvas) return;
        auto shown = [&](const char* path) -> GameObject* {
            Transform* t = canvas->transform()->Find(path);
            return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
        };
        if (GameObject* agree = shown("PrivacyPanel/Box/Confirm")) {
            Click(agree);
        } else if (!shown("PrivacyPanel")) {
            if (GameObject* exit = shown("MainPanel/Publisher/Exit")) {
                std::printf("journey_exit: clicking the menu's exit button\n");
                Click(exit);
            }
        }
    }

private:
    static void Click(GameObject* target) {
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
        if (!window) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const Rect r = static_cast<RectTransform*>(target->transform())->worldRect();
        const int x = static_cast<int>(r.x + r.width / 2), y = h - static_cast<int>(r.y + r.height / 2);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x, e.motion.y = y;
        SDL_PushEvent(&e);
        for (bool down : {true, false}) {
            SDL_Event b{};
            b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            b.button.windowID = SDL_GetWindowID(window);
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            b.button.x = x, b.button.y = y;
            SDL_PushEvent(&b);
        }
    }
    int frame = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: journey_exit DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    setenv("SKYLINE_DATA_DIR", data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);  // a real window, as the executable opens

    SceneManager::sceneLoaded().Add([](Scene& scene, LoadSceneMode) {
        if (scene.name() == "Menu") GameObject::Create("JourneyExitClicker")->AddComponent<ExitClicker>();
    });
    skyline::RunOptions opt;
    opt.seconds = 90;  // the watchdog: a run that is still going by then never reached the exit
    const auto began = SDL_GetTicks();
    const int status = skyline::Run(opt);
    const double seconds = (SDL_GetTicks() - began) / 1000.0;
    if (status == 0 && seconds >= opt.seconds - 0.5) {
        std::fprintf(stderr, "journey_exit: the game was still running after %.0f s\n", seconds);
        return 3;
    }
    std::printf("journey_exit: the game ended with status %d after %.1f s\n", status, seconds);
    return status;
}
