// The immediate-mode GUI shown through ImGui's own backends, and screenshots of the window.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/ui/Gui.h"
#include "game/core/GameplayUtils.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

// Its show flag lets a test draw the same scene first without the window and then with it, so the
// difference in pixels comes from the window alone.
struct DebugWindow : Behaviour {
    bool show = true;
    void OnGUI() override {
        if (!show) return;
        GUI::Window(7, Rect(20, 20, 160, 100), [](int) { GUI::Label(Rect(10, 30, 140, 20), "Result: 100"); },
                    "Benchmark");
    }
};

// An immediate-mode field keeps no text for its caller: it takes the current string and returns
// the edited one, so storing the result on each OnGUI call is what makes typing accumulate.
struct NameField : Behaviour {
    std::string text = "Hero";
    void OnGUI() override { text = GUI::TextField(Rect(20, 20, 200, 24), text); }
};

class GuiAndCapture : public WindowTest {
protected:
    // Width and height from a PNG's header; -1 when it is not one.
    static std::pair<int, int> PngSize(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), 24);
        const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // The 24 bytes hold the 8-byte signature, a 4-byte chunk length, the chunk type at offset
        // 12, then width at 16 and height at 20. A missing or shorter file fails the gcount test.
        if (in.gcount() != 24 || !std::equal(sig, sig + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR")
            return {-1, -1};
        // PNG stores integers with the highest byte first, so the bytes 00 00 05 00 give 5 * 256 =
        // 1280.
        auto be = [](const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; };
        return {be(h + 16), be(h + 20)};
    }
    platform_test::TempDir dir;
};

TEST_F(GuiAndCapture, AnImGuiWindowShowsOverTheFrame) {
    MakeCamera(Color::blue());
    auto* gui = GameObject::Create("Gui")->AddComponent<DebugWindow>();
    auto notBlue = [](Color c) { return !(c.b > 0.9f && c.r < 0.1f && c.g < 0.1f); };
    gui->show = false;
    Draw();
    // The baseline: with no window shown, the camera's clear colour fills the frame, so later
    // non-blue pixels can be put down to the GUI.
    EXPECT_EQ(Count(0, 0, width(), height(), notBlue), 0);
    gui->show = true;
    Draw(2);
    // The window spans (20, 20)-(180, 120) from the top left: rows from the bottom in GL.
    const int top = height() - 20, bottom = height() - 120;
    int inside = Count(20, bottom, 180, top, notBlue);
    // The window covers 160 * 100 = 16000 pixels, of which more than 14400 must differ from blue.
    EXPECT_GT(inside, 160 * 100 * 9 / 10) << "its background covers its rect";
    EXPECT_EQ(Count(0, 0, width(), bottom - 2, notBlue), 0) << "nothing below it";
    int bright = Count(20, bottom, 180, top, [](Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; });
    EXPECT_GT(bright, 30) << "its title and label text";
}

TEST_F(GuiAndCapture, TypedTextReachesTheFocusedTextField) {
    auto* field = GameObject::Create("Field")->AddComponent<NameField>();
    Draw(2);
    // Click into the field (ImGui reads the pointer from the window system, where other tests'
    // windows may lie on top of this one), then type.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Each try raises the window and moves the pointer to (60, 30), inside the field's rows 20
        // to 44. The loop ends once SDL reports this window under the pointer, or after 20 tries.
        SDL_RaiseWindow(window()->native());
        SDL_WarpMouseInWindow(window()->native(), 60, 30);
        Draw();
        if (SDL_GetMouseFocus() == window()->native()) break;
        SDL_Delay(20);
    }
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = SDL_GetWindowID(window()->native());
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 60, press.button.y = 30;
    SDL_PushEvent(&press);
    // Press and release are drawn in separate frames, so the GUI sees the button held in one and
    // let go in the next.
    Draw();
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&release);
    Draw();
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = press.button.windowID;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "ine");
    SDL_PushEvent(&typed);
    Draw(2);
    // The letters must land after "Hero", so this also needs the caret to be at the end of the
    // text when they arrive.
    EXPECT_EQ(field->text, "Heroine");
}

TEST_F(GuiAndCapture, AScreenshotIsAPngOfTheWindowsSize) {
    MakeCamera(Color::green());
    std::string file = dir.File("shots/screen.png");  // the folder is made as needed
    ScreenCapture::CaptureScreenshot(file);
    EXPECT_FALSE(fs::exists(file)) << "written at the end of the frame";
    Draw();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(PngSize(file), std::make_pair(width(), height()));

    std::string twice = dir.File("twice.png");
    // The second argument multiplies both sides of the picture, so a 640 by 360 window would give
    // a 1280 by 720 file.
    ScreenCapture::CaptureScreenshot(twice, 2);
    Draw();
    EXPECT_EQ(PngSize(twice), std::make_pair(2 * width(), 2 * height()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GuiAndCapture, TheGamesScreenshotsLandInTheUsersDataFolder) {
    AppInfo::SetPersistentDataPath(dir.path());
    MakeCamera(Color::green());
    // The path comes back before the picture is written; the Draw that follows completes it.
    std::string file = Game::GameplayUtils::PerformScreenshot();
    Draw();
    // The data path is static state that outlives this test, so it is set back once the frame is
    // done. The checks use the path already returned.
    AppInfo::SetPersistentDataPath("");
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(dir.path()));
    EXPECT_EQ(PngSize(file), std::make_pair(width(), height()));
}

}  // namespace
}  // namespace window_test
