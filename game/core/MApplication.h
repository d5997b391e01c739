#pragma once
// Application state carried across scene loads: the chosen level and the menu panel to open
// first. Lives for the whole run and is never stored.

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

    // An empty object made on first use; it carries no data.
    static MApplication& instance();

private:
    MApplication() = default;
    // The first use of the class keeps the screen awake for the rest of the run.
    static void EnsureInitialized();
};

}  // namespace Game
