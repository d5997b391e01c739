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

struct ScreenEntry {
    std::string name;   // "menu settings", "pause", ... (also the gallery's file names)
    std::string scene;  // loaded afresh before the screen opens
    int level = 1;      // the Game scene's level (2: the survival match)
    bool development = false;  // with the development tools on
    // Run once the scene has had a few frames.
    std::function<void()> open = [] {};
    // The screen on top once open (its buttons must take their presses); empty: the whole UI.
    std::function<std::vector<const engine::GameObject*>()> top = [] { return std::vector<const engine::GameObject*>{}; };
};

const std::vector<ScreenEntry>& Screens();

// The window sizes every screen is laid out for: a laptop's, a full-HD one, a 4:3 one and a
// phone's wide 2400 x 1080.
struct ScreenSize {
    int width, height;
};
inline constexpr ScreenSize ScreenSizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2400, 1080}};

}  // namespace content
