/*
 * Pauses by setting the engine's time scale to 0, so the scale itself is the pause state and only
 * the speed to return to is remembered.
 */
#include "game/core/GameplayUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/scene/Application.h"
#include "engine/time/Time.h"
#include "game/core/SoundManager.h"

namespace Game {

void GameplayUtils::PauseGame() {
    // A second pause finds the scale at 0 and must not store it, or ResumeGame would restore 0.
    // Paused twice from 0.5, the kept speed is still 0.5.
    if (engine::Time::timeScale() > 0) _currentTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    SoundManager::Instance().SetGameSoundMuted(true);
    engine::Application::CollectGarbage();
}

void GameplayUtils::ResumeGame() {
    SoundManager::Instance().SetGameSoundMuted(false);
    // Without an earlier pause this sets the initial 1.
    engine::Time::SetTimeScale(_currentTimeScale);
}

bool GameplayUtils::OnPause() { return engine::Time::timeScale() == 0; }

std::string GameplayUtils::PerformScreenshot(int superSize) {
    std::string path = engine::AppInfo::PersistentDataPath() + "/screen-" + std::to_string(engine::Screen::width()) +
                       "x" + std::to_string(engine::Screen::height()) + "-" +
                       engine::WallClock::FormatNow("yyMMdd-HHmmss") + ".png";
    engine::ScreenCapture::CaptureScreenshot(path, superSize);
    engine::Debug::Log("Screenshot saved to location: {0}", path);
    return path;
}

}  // namespace Game
