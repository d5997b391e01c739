#pragma once
// Application-level hooks and flags.

#include <functional>

namespace engine {

class Application {
public:
    // Runs once after the first scene has loaded (its creation and enable hooks and its loaded
    // notice), before its first-frame hooks; a scene a hook loads replaces the first one at once.
    // Registered by the game; survives world resets.
    static void RegisterStartupHook(std::function<void()> hook);
    // Ends the loop at the end of the frame, after quit hooks and a preference flush.
    static void Quit();
    static bool quitRequested();
    static bool isPlaying();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Editor-versus-device: the app counts as a device; tests may set either.
    static bool isEditor();
    static void SetIsEditor(bool v);
    static bool isMobilePlatform();
    static void SetIsMobilePlatform(bool v);
    static bool runInBackground;
    // Garbage collection does not exist here; kept so callers read plainly.
    static void CollectGarbage() {}
    // Blocks the main thread. With the real clock (windowed play) it sleeps; otherwise (tests,
    // headless runs) it advances the world's real-time clock by the same amount.
    static void Sleep(float seconds);
    static void SetUsesRealClock(bool real);
    static bool usesRealClock();

    // Internal: the start-up hooks, run by the world after the first load.
    static void RunStartupHooks();
};

}  // namespace engine
