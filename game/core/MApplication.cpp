#include "game/core/MApplication.h"

#include "engine/base/Log.h"
#include "engine/render/Screen.h"

namespace Game {

namespace {
int currentLevel = 1;
Constants::MenuState menuState = Constants::MenuState::None;
}  // namespace

void MApplication::EnsureInitialized() {
    static const bool done = [] {
        engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
        engine::Debug::Log("MApplication initialization performed.");
        return true;
    }();
    (void)done;
}

int MApplication::CurrentLevel() {
    EnsureInitialized();
    return currentLevel;
}

void MApplication::SetCurrentLevel(int level) {
    EnsureInitialized();
    currentLevel = level;
}

Constants::MenuState MApplication::MenuState() {
    EnsureInitialized();
    return menuState;
}

void MApplication::SetMenuState(Constants::MenuState state) {
    EnsureInitialized();
    menuState = state;
}

MApplication& MApplication::instance() {
    EnsureInitialized();
    static MApplication object;
    return object;
}

}  // namespace Game
