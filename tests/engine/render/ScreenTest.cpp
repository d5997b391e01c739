// The screen: its size, full screen and sleep timeout.

#include "engine/platform/AppInfo.h"
#include "tests/engine/render/RenderSceneFixture.h"

namespace {

using namespace render_test;

class ScreenTest : public RenderScenes {};

// Saves the screen's size and dpi and puts them back when the scope ends, so a test's resize
// doesn't reach the next one.
class ScreenGuard {
public:
    ScreenGuard() : w_(AppInfo::ScreenWidth()), h_(AppInfo::ScreenHeight()), dpi_(AppInfo::ScreenDpi()) {}
    ~ScreenGuard() { AppInfo::SetScreen(w_, h_, dpi_); }

private:
    int w_, h_;
    float dpi_;
};

TEST_F(ScreenTest, ScreenSizeDrivesCamerasAndRefusesBadSizes) {
    ScreenGuard guard;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::dpi(), 0);
    Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
    Screen::SetResolution(800, 800, true);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    // The point lies straight ahead of the new camera, so it lands mid-screen: 800 / 2 = 400.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 4}).x, 400, 1e-3f);

    // One zero side is enough for refusal, and the earlier 800 stays.
    Screen::SetResolution(0, 600, false);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screen.SetResolution: 0 x 600 is not a screen size"));
    // The guard doesn't cover full screen, so the test switches it off itself.
    Screen::SetFullScreen(false);

    int before = Screen::sleepTimeout();
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Screen::SetSleepTimeout(before);
}

}  // namespace
