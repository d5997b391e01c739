#pragma once
// Names shared by the scene flow: the scenes the game loads by name and the panel the menu opens
// first after a load.

#include "engine/platform/EnumTable.h"

namespace Game {

struct Constants {
    // A member's name is the name of its scene.
    enum class Scenes { Menu = 0, Game = 1, PerformanceDetecting = 2 };
    // What the menu shows first when it opens.
    enum class MenuState { None = 0, Levels = 1 };
};

// Names, text and stored forms (engine/platform/EnumTable.h).
constexpr auto EnumTableOf(Constants::Scenes) {
    return engine::MakeEnumTable<Constants::Scenes>("Game.Constants+Scenes", {
        {"Menu", Constants::Scenes::Menu},
        {"Game", Constants::Scenes::Game},
        {"PerformanceDetecting", Constants::Scenes::PerformanceDetecting},
    });
}
constexpr auto EnumTableOf(Constants::MenuState) {
    return engine::MakeEnumTable<Constants::MenuState>("Game.Constants+MenuState", {
        {"None", Constants::MenuState::None},
        {"Levels", Constants::MenuState::Levels},
    });
}

}  // namespace Game
