#pragma once
// Names shared by the scene flow: the scenes the game loads by name and the panel the menu opens
// first after a load.

#include <string>

namespace Game {

struct Constants {
    // A member's name is the name of its scene.
    enum class Scenes { Menu = 0, Game = 1, PerformanceDetecting = 2 };
    // What the menu shows first when it opens.
    enum class MenuState { None = 0, Levels = 1 };
};

// The member's name ("Menu", "Game", "PerformanceDetecting"), "" for a value without one.
inline std::string ToString(Constants::Scenes scene) {
    switch (scene) {
        case Constants::Scenes::Menu: return "Menu";
        case Constants::Scenes::Game: return "Game";
        case Constants::Scenes::PerformanceDetecting: return "PerformanceDetecting";
    }
    return "";
}

inline std::string ToString(Constants::MenuState state) {
    switch (state) {
        case Constants::MenuState::None: return "None";
        case Constants::MenuState::Levels: return "Levels";
    }
    return "";
}

}  // namespace Game
