#pragma once
// Application state carried across scene loads: the chosen level and the menu panel to open
// first. Lives as long as the world (the whole run in the game) and is never stored.

#include "game/core/Constants.h"

namespace Game {

class MApplication {
public:
    // The level chosen in the level list (1 until one is chosen).
    static int CurrentLevel();
    static void SetCurrentLevel(int level);
    // What the menu opens first; the menu reads it and sets it back to None.
    static Constants::MenuState MenuState();
    static void SetMenuState(Constants::MenuState state);

    // The world's one, made on first use (a PlainSingleton): the making keeps the screen awake
    // for the rest of the run.
    static MApplication* Instance();

    // Made by the singleton rule only; use Instance().
    MApplication();

private:
    int currentLevel = 1;
    Constants::MenuState menuState = Constants::MenuState::None;
};

}  // namespace Game
