#pragma once
// The screen (window) as the game sees it. Size and dpi are the platform's application facts
// (1280 x 720 at dpi 0 = unknown until the window or a test sets them); the rest are device
// settings kept for the run.

namespace engine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                               AutoRotation = 5 };

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // Sizes below 1 log an error and change nothing.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    static void SetFullScreen(bool on);

    // Seconds of inactivity before the device dims, or a SleepTimeout value.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
};

}  // namespace engine
