#pragma once
// Game-wide helpers: pausing and resuming game time, and screenshots.

#include <string>

namespace Game {

class GameplayUtils {
public:
    // Stops game time and mutes game sound. The speed before the first of several pauses is the
    // one kept for ResumeGame.
    static void PauseGame();
    // Unmutes game sound and restores the speed kept by the pause.
    static void ResumeGame();
    // The game speed is 0.
    static bool OnPause();

    // Captures the screen at superSize times its resolution into the persistent data folder, as
    // "screen-<W>x<H>-<yyMMdd-HHmmss>.png" (a 24-hour clock, so shots twelve hours apart differ),
    // and logs where it went. Returns the path.
    static std::string PerformScreenshot(int superSize = 1);

private:
    static inline float _currentTimeScale = 1.0f;
};

}  // namespace Game
