/*
 * Answers the static Screen calls from two places: size and dpi go through AppInfo, while full
 * screen, sleep timeout and orientation are values recorded in one DeviceState shared by the whole
 * process.
 */
#include "engine/render/Screen.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/AppInfo.h"

namespace engine {

namespace {
struct DeviceState {
    bool fullScreen = false;
    int sleepTimeout = SleepTimeout::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};
// The local static is built on first use, so it is ready even for calls made during static
// initialisation.
DeviceState& Device() {
    static DeviceState s;
    return s;
}
}  // namespace

int Screen::width() { return AppInfo::ScreenWidth(); }
int Screen::height() { return AppInfo::ScreenHeight(); }
float Screen::dpi() { return AppInfo::ScreenDpi(); }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Returns before anything is stored, so a refused size leaves the full-screen flag unchanged
    // too.
    if (width < 1 || height < 1) {
        Debug::LogError("Screen.SetResolution: {0} x {1} is not a screen size", width, height);
        return;
    }
    // SetScreen takes all three values, so the current dpi is handed back unchanged.
    AppInfo::SetScreen(width, height, AppInfo::ScreenDpi());
    Device().fullScreen = fullScreen;
}

bool Screen::fullScreen() { return Device().fullScreen; }
void Screen::SetFullScreen(bool on) { Device().fullScreen = on; }
int Screen::sleepTimeout() { return Device().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { Device().sleepTimeout = value; }
ScreenOrientation Screen::orientation() { return Device().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { Device().orientation = o; }

}  // namespace engine
