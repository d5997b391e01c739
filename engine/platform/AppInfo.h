#pragma once
// Facts about the machine and the build that game code asks for. Headless runs and tests get
// fixed defaults; the window layer and tests set the screen.

#include <string>

namespace engine {

struct AppInfo {
    // Folder of the preference store and of screenshots: $SKYLINE_DATA_DIR if set, else
    // $XDG_DATA_HOME/skyline, else ~/.local/share/skyline. Settable (empty = back to the
    // environment). Not created here; the store creates it on first use.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // MemTotal of /proc/meminfo in MB (0 when it cannot be read), unless a test set a size.
    static int SystemMemorySize();
    // A fixed size in MB; 0 goes back to the machine's.
    static void SetSystemMemorySize(int mb);

    // 1280 x 720 at 0 DPI (unknown) until the window layer or a test says otherwise.
    static int ScreenWidth();
    static int ScreenHeight();
    static float ScreenDpi();
    static void SetScreen(int width, int height, float dpi);

    // Development build: true in builds without NDEBUG unless set.
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool on);

    // "desktop", or "device" while the current host says it is one.
    static std::string Platform();
    // The Android side never exists here, so the game's bridge takes its off-device answers.
    static bool IsAndroid() { return false; }
};

}  // namespace engine
