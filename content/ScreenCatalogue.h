#pragma once
// Every screen of the game by name, with the scene it lies in and how it is opened there as a
// player opens it: what the layout check (a test over every screen at every window size) and the
// screen gallery (tools/screens, scripts/screens) walk. A new screen joins the list.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace content {

// A step of a screen's opening: frames run until `until` holds (at most `frames` of them), then
// `then` runs, as a player waits for a button to show before pressing it.
struct ScreenStep {
    std::function<bool()> until;
    int frames = 0;
    // Waited at least this long on the wall clock too: what the game spaces by the clock (the
    // tutorial's steps) does not come sooner however fast the frames run.
    float seconds = 0;
    std::function<void()> then = [] {};
    std::string what;  // said when it never came
};

struct ScreenEntry {
    std::string name;   // "menu settings", "pause", ... (also the gallery's file names)
    std::string scene;  // loaded afresh before the screen opens
    int level = 1;      // the Game scene's level (2: the survival match)
    bool development = false;  // with the development tools on
    // The host's distribution channel and whether it offers rewarded videos and payments (where
    // the runner answers for the host).
    std::string channel = "none";
    bool offers = false;
    // Played at the desk (keyboard, mouse, pads): the touch sticks and the action grid stand
    // hidden and the middle of the view is clear of the HUD.
    bool desktop = false;
    // Run on the returning player's profile before the scene loads (a first start's profile).
    std::function<void()> prepare = [] {};
    // Run once the scene has had a few frames.
    std::function<void()> open = [] {};
    // Then, in turn.
    std::vector<ScreenStep> steps;
    // Puts away what outlives the scene (the reward panels' host lives on), for the next screen.
    std::function<void()> close = [] {};
    // The screen on top once open (its buttons must take their presses); empty: the whole UI.
    std::function<std::vector<const engine::GameObject*>()> top = [] { return std::vector<const engine::GameObject*>{}; };
};

const std::vector<ScreenEntry>& Screens();

// A returning player's profile: the first-run benchmark run, the consent given, today's bonus
// taken and the tutorial off, so each screen opens as asked and nothing else covers it.
void ReturningPlayer();

// Runs the screen's open and its steps, one frame at a time through `frame`: empty when every
// step came, else what did not.
std::string OpenScreen(const ScreenEntry& screen, const std::function<void()>& frame);

// The window sizes every screen is laid out for: a laptop's, a full-HD one, a 4:3 one and a
// phone's wide 2400 x 1080.
struct ScreenSize {
    int width, height;
};
inline constexpr ScreenSize ScreenSizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2400, 1080}};

}  // namespace content
