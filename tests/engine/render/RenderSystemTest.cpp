// The render system: screenshots headless and through a backend, and debug shapes.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "tests/engine/render/RenderSceneFixture.h"

namespace {

using namespace render_test;
namespace fs = std::filesystem;

class RenderSystemTest : public RenderScenes {};

TEST_F(RenderSystemTest, HeadlessScreenshotLogsAnErrorAfterTheFrameAndWritesNoFile) {
    // The process id in the folder name keeps test runs at the same time from sharing files.
    fs::path dir = fs::temp_directory_path() / ("render-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "screen.png").string();
    ScreenCapture::CaptureScreenshot(path, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the request waits for the drawn frame";
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot not written (nothing is drawn headless): " + path));
    EXPECT_FALSE(fs::exists(path));
    // A second frame shows that the failed request was dropped and is not tried again.
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one request, one attempt";

    // An empty name is refused in the call itself, so no frame is needed before the error appears.
    ScreenCapture::CaptureScreenshot("", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot not written: no file name given"));
    fs::remove_all(dir);
}

// Notes each call in the order it comes. The journal is the test's own, so it can still be read
// after the backend has been handed to the render system.
struct RecordingBackend : RenderBackend {
    std::vector<std::string>* journal;
    explicit RecordingBackend(std::vector<std::string>* j) : journal(j) {}
    void DrawFrame(World&) override { journal->push_back("draw"); }
    bool Capture(const std::string& path, int superSize) override {
        journal->push_back("capture " + path + " x" + std::to_string(superSize));
        return true;
    }
    bool SupportsImageEffects() const override { return true; }
};

TEST_F(RenderSystemTest, ABackendDrawsEachFrameAndTakesCapturesAfterDrawing) {
    EXPECT_FALSE(SystemInfo::supportsImageEffects());
    std::vector<std::string> journal;
    RenderSystem::Get().SetBackend(std::make_unique<RecordingBackend>(&journal));
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
    Frame();
    // A super size of 0 reaches the backend as 1, while 3 is passed on unchanged.
    ScreenCapture::CaptureScreenshot("a.png", 0);
    ScreenCapture::CaptureScreenshot("b.png", 3);
    Frame();
    // The first draw is from the frame before the requests. Both captures wait for the second draw
    // and then run in the order they were asked for.
    EXPECT_EQ(journal, (std::vector<std::string>{"draw", "draw", "capture a.png x1", "capture b.png x3"}));
}

TEST_F(RenderSystemTest, DebugShapesAreCountedAndKeptForTheirDuration) {
    DebugDraw::Line(Vec3::zero, Vec3::one, Color::red());
    // Only this shape has a duration, so it alone outlives the first frame and moves from index 1
    // to index 0.
    DebugDraw::Ray(Vec3::zero, Vec3::up, Color::green(), 0.5f);
    DebugDraw::WireSphere(Vec3::zero, 2);
    EXPECT_EQ(DebugDraw::lineCount(), 1);
    EXPECT_EQ(DebugDraw::rayCount(), 1);
    EXPECT_EQ(DebugDraw::wireSphereCount(), 1);
    // A reference to the live list, so the checks after each frame see the shapes expire.
    auto& shapes = RenderSystem::Get().debugShapes();
    EXPECT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[1].to, Vec3::up);
    Frame();
    ASSERT_EQ(shapes.size(), 1u) << "shapes without a duration live for one drawn frame";
    EXPECT_EQ(shapes[0].color, Color::green());
    // 30 frames of 0.02 s are 0.6 s, longer than the ray's 0.5 s.
    Frames(30);
    EXPECT_TRUE(shapes.empty());
}

}  // namespace
