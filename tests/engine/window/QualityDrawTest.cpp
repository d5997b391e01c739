// What the quality level changes in the window: multisampled edges, resolved before the GUI, and
// the first-run frame-rate test counting real frames.

#include <chrono>

#include "engine/ui/Gui.h"
#include "game/core/PerformanceDetecting.h"
#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

class QualityDraw : public WindowTest {
protected:
    // Pixels neither black nor white: the blended edge of a white box on black.
    int BlendedPixels() {
        const auto px = Pixels();
        int n = 0;
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (px[i] > 20 && px[i] < 235) ++n;
        return n;
    }
};

// A label drawn by the immediate-mode GUI, over whatever the cameras drew.
class Label : public Behaviour {
protected:
    void OnGUI() override {
        GUIStyle s;
        s.normal.background = Color::red();
        GUI::Box(Rect(0, 0, 40, 40), "", s);
    }
};

TEST_F(QualityDraw, MultisamplingSmoothsEdgesAtTheLevelsThatAskForItAndTheGuiStaysOnTop) {
    auto* cam = MakeCamera(Color::black());
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::white()), {0, 0, 6}, {2, 2, 2})->transform()->SetEulerAngles({0, 0, 27});
    GameObject::Create("Gui")->AddComponent<Label>();
    (void)cam;
    struct Case {
        int level;
        bool multisampled;
    };
    int plain = -1;
    for (const Case& c : {Case{6, false}, Case{7, false}, Case{8, true}, Case{9, true}}) {
        SCOPED_TRACE(c.level);
        QualitySettings::SetQualityLevel(c.level);
        Draw(2);
        EXPECT_EQ(RenderSystem::Get().frameStats.resolves, c.multisampled ? 1 : 0);
        const int blended = BlendedPixels();
        if (!c.multisampled) {
            plain = blended;
        } else {
            EXPECT_GT(blended, plain + 50) << "the edge shades in between";
        }
        // The GUI's box is drawn after the resolve, at the top left (read from the bottom).
        const Color corner = PixelAt(5, height() - 5);
        EXPECT_GT(corner.r, 0.9f);
        EXPECT_LT(corner.g, 0.1f);
    }
    EXPECT_FALSE(log.ContainsPrefix(LogLevel::Warning, "Anti-aliasing"));
}

TEST_F(QualityDraw, TheFrameRateTestCountsFramesPresentedOverTheWallClock) {
    MakeCamera(Color::black());
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::white()), {0, 0, 6}, {2, 2, 2});
    auto* test = GameObject::Create("Fps")->AddComponent<Game::FpsTest>();
    test->DetectingTime = 0.5f;
    bool ended = false;
    test->EndTestingEvent.Add([&](float, Game::PerformanceTest*) { ended = true; });
    Draw(1);
    test->Init();
    // The loop of a windowed run: each frame steps by the wall clock's time since the last and is
    // presented.
    auto last = std::chrono::steady_clock::now();
    const auto begin = last;
    int presented = 0;
    while (!ended && presented < 10000) {
        window()->PumpEvents();
        const auto now = std::chrono::steady_clock::now();
        Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        window()->Present();
        ++presented;
    }
    ASSERT_TRUE(ended);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double expected = presented / wall * 100.0 / test->MaxFps;
    EXPECT_NEAR(test->Result, expected, 0.1 * expected);
    EXPECT_EQ(test->Frames(), presented);
}

}  // namespace
}  // namespace window_test
