/*
 * Keeps the chosen level and the menu's first panel in one object per world; the static accessors
 * all go through Instance(), so whichever is called first creates it and runs the constructor's
 * screen setup.
 */
#include "game/core/MApplication.h"

#include "engine/base/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/Singleton.h"

namespace Game {

MApplication::MApplication() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Debug::Log("MApplication initialization performed.");
}

MApplication* MApplication::Instance() { return &engine::PlainSingleton<MApplication>(); }

int MApplication::CurrentLevel() { return Instance()->currentLevel; }

void MApplication::SetCurrentLevel(int level) { Instance()->currentLevel = level; }

Constants::MenuState MApplication::MenuState() { return Instance()->menuState; }

void MApplication::SetMenuState(Constants::MenuState state) { Instance()->menuState = state; }

}  // namespace Game
