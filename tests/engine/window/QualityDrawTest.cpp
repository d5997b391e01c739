// What the quality level changes in the window: multisampled edges, resolved before the GUI, the
// GPU side's images following the level both ways, and the first-run frame-rate test counting
// real frames.

#include <chrono>

#include "engine/render/Graphics.h"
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

TEST_F(QualityDraw, MultisampledCamerasOfDifferentSizesMakeNothingFrameAfterFrame) {
    MakeCamera(Color::black());
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::white()), {0, 0, 6}, {2, 2, 2})->transform()->SetEulerAngles({0, 0, 27});
    // A map in the top right corner, drawn after the view.
    auto* corner = GameObject::Create("Corner")->AddComponent<Camera>();
    corner->clearFlags = CameraClearFlags::SolidColor;
    corner->backgroundColor = Color::green();
    corner->rect = Rect(0.75f, 0.75f, 0.25f, 0.25f);
    corner->depth = 1;
    corner->transform()->SetPosition({0, 0, -100});
    for (int level : {9, 6, 9}) {
        SCOPED_TRACE(level);
        QualitySettings::SetQualityLevel(level);
        Draw(3);
        const RenderFrameStats& fs = RenderSystem::Get().frameStats;
        EXPECT_EQ(fs.resolves, level == 9 ? 2 : 0);
        EXPECT_EQ(fs.glObjectsMade, 0);
        EXPECT_TRUE(Near(PixelAt(width() - 4, height() - 4), Color::green(), 0.02f)) << "the corner's own";
        EXPECT_TRUE(Near(PixelAt(4, 4), Color::black(), 0.02f)) << "the view's own";
        EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color::white(), 0.02f)) << "the view's box";
    }
}

// Copies the picture unchanged: the camera draws into images of its own.
class CopyFilter : public ImageEffect {
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override { Graphics::Blit(&source, &destination); }
};

TEST_F(QualityDraw, TheGpuSideFollowsTheLevelBothWaysAndAClosedBackendHoldsNothing) {
    auto* cam = MakeCamera(Color::black());
    cam->transform()->SetPositionAndRotation({0, 4, -6}, Quat::Euler(30, 0, 0));
    cam->gameObject()->AddComponent<CopyFilter>();
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles({50, 30, 0});
    auto lit = MakeMaterial("Standard", Color::white());
    MakeMesh(Cube(), lit, {0, 1, 2});
    MakeMesh(Cube(), lit, {0, -0.5f, 2}, {20, 1, 20});
    auto held = [&](int level) {
        QualitySettings::SetQualityLevel(level);
        Draw(2);
        // The camera's images made again at another size free the ones they replace.
        cam->rect = Rect(0, 0, 0.5f, 0.5f);
        Draw(1);
        cam->rect = Rect(0, 0, 1, 1);
        Draw(1);
        return GlRenderBackend::gpuMemory();
    };
    const std::vector<int> levels = {6, 9, 7, 8, 9, 6, 8};
    std::vector<GpuMemory> first;
    for (int level : levels) first.push_back(held(level));
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", level " << levels[i]);
            const GpuMemory now = held(levels[i]);
            EXPECT_EQ(now.bytes, first[i].bytes);
            EXPECT_EQ(now.textures, first[i].textures);
            EXPECT_EQ(now.framebuffers, first[i].framebuffers);
            EXPECT_EQ(now.renderbuffers, first[i].renderbuffers);
            EXPECT_EQ(now.buffers, first[i].buffers);
        }
    // Low after Ultra holds neither Ultra's two 4096 shadow maps nor its multisampled image.
    EXPECT_EQ(first[5], first[0]);
    const std::int64_t shadowMaps = 2ll * 4096 * 4096 * 4, multisampled = 4ll * width() * height() * (4 + 4);
    EXPECT_EQ(first[1].bytes - first[0].bytes, shadowMaps + multisampled);
    EXPECT_EQ(first[1].renderbuffers - first[0].renderbuffers, 2);
    // Everything the backend made goes with it.
    DetachWindow();
    EXPECT_EQ(GlRenderBackend::gpuMemory(), GpuMemory{});
}

TEST_F(QualityDraw, TheFrameRateTestCountsFramesPresentedOverTheWallClock) {
    MakeCamera(Color::black());
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::white()), {0, 0, 6}, {2, 2, 2});
    auto* test = GameObject::Create("Fps")->AddComponent<Game::FpsTest>();
    // Long enough that a frame or two either side of the window, as a loaded machine gives, stays
    // well inside the tolerance.
    test->DetectingTime = 2.0f;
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
