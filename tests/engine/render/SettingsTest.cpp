/*
 * Checks engine-wide render state: quality levels, fog, screen size, screenshots, the drawing
 * backend and debug shapes. Tests change a setting, load scenes or run frames, then read the state
 * or the log back. Of the two scenes registered for the suite, one writes fog and the other writes
 * none, which lets the fog tests tell a reset from a builder's values. Screenshots and debug
 * shapes depend on frames being run: named requests are served after drawing, and shapes expire as
 * frames go by.
 */
#include <unistd.h>

#include <filesystem>

#include "engine/platform/AppInfo.h"
#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Settings : public skyline_test::EngineTest {
protected:
    // Runs once for the suite, so both scenes must stay registered from one test to the next.
    static void SetUpTestSuite() {
        SceneManager::Register("RenderFoggy", 911, [](Scene&) {
            auto& rs = RenderSettings::Current();
            // Only these four fields are written; fog colour is left out, so a later check can see
            // its default.
            rs.fog = true;
            rs.fogMode = FogMode::Linear;
            rs.fogStartDistance = 10;
            rs.fogEndDistance = 100;
        });
        SceneManager::Register("RenderPlain", 912, [](Scene&) { GameObject::Create("plain"); });
    }
};

// ---------------------------------------------------------------- quality

TEST_F(Settings, QualityLevelsHaveTheirNamesAndRisingDetailFromSixToNine) {
    const std::vector<std::string> expected = {"Fastest", "Fast", "Simple", "Good", "Beautiful",
                                               "Fantastic", "Low", "Medium", "High", "Ultra"};
    EXPECT_EQ(QualitySettings::names(), expected);
    EXPECT_EQ(QualitySettings::levelCount(), 10);
    // Starts at 7 because each level is compared with the one below it: 7 with 6, 8 with 7, 9 with
    // 8.
    for (int i = 7; i <= 9; ++i)
        EXPECT_GT(QualitySettings::Level(i).shadowDistance, QualitySettings::Level(i - 1).shadowDistance) << i;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 6);
    // The main light's shadow map: none at Low, hard at Medium, soft at High and Ultra, finer each.
    struct Case {
        int level;
        ShadowQuality shadows;
        int resolution;
    } cases[] = {{6, ShadowQuality::Disable, 512}, {7, ShadowQuality::HardOnly, 1024}, {8, ShadowQuality::All, 2048},
                 {9, ShadowQuality::All, 4096}};
    for (const Case& c : cases) {
        EXPECT_EQ(QualitySettings::Level(c.level).shadows, c.shadows) << c.level;
        EXPECT_EQ(QualitySettings::Level(c.level).shadowResolution, c.resolution) << c.level;
    }
}

TEST_F(Settings, SettingALevelByIndexAppliesItsValuesAndBadIndicesAreRefused) {
    QualitySettings::SetQualityLevel(8, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 8);
    EXPECT_FALSE(QualitySettings::lastChangeWasExpensive());
    EXPECT_EQ(QualitySettings::shadowDistance(), 70);  // "High"

    QualitySettings::SetShadowDistance(5);  // a live write lasts until the next level change
    EXPECT_EQ(QualitySettings::shadowDistance(), 5);
    // Level 8 is already in force, yet setting it again must reapply its values: 5 goes back to
    // 70.
    QualitySettings::SetQualityLevel(8);
    EXPECT_EQ(QualitySettings::shadowDistance(), 70);  // "High"

    // The first index past either end of 0..9; a refused call leaves level 8 in force.
    for (int bad : {-1, 10}) {
        QualitySettings::SetQualityLevel(bad);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 8);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "QualitySettings: level 10 does not exist (0..9)"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "QualitySettings: level -1 does not exist (0..9)"));
}

TEST_F(Settings, QualityLevelSurvivesSceneLoads) {
    SceneManager::LoadScene("RenderPlain");
    // 9 differs from the starting level 6, so a load that reset quality would show.
    QualitySettings::SetQualityLevel(9);
    SceneManager::LoadScene("RenderFoggy");
    Frame();
    SceneManager::LoadScene("RenderPlain");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 9);
}

// ---------------------------------------------------------------- fog

TEST_F(Settings, FogBelongsToTheActiveSceneAndResetsBeforeTheNextSingleLoadBuilds) {
    SceneManager::LoadScene("RenderFoggy");
    // The pointer is kept through the loads below, so the test relies on the settings being reset
    // in place.
    auto* rs = &RenderSettings::Current();
    EXPECT_TRUE(rs->fog);
    EXPECT_EQ(rs->fogMode, FogMode::Linear);
    EXPECT_EQ(rs->fogEndDistance, 100);
    rs->fogColor = Color::red();

    // Additive loads and unloads of other scenes leave the look alone.
    SceneManager::LoadScene("RenderPlain", LoadSceneMode::Additive);
    EXPECT_TRUE(rs->fog);
    SceneManager::UnloadSceneAsync("RenderPlain");
    // The unload is asynchronous, so a frame runs before the fog is read again.
    Frame();
    EXPECT_TRUE(rs->fog);
    EXPECT_EQ(rs->fogColor, Color::red());

    // This builder writes no fog, so what is read next are the defaults that the reset put back.
    SceneManager::LoadScene("RenderPlain");
    EXPECT_FALSE(rs->fog);
    EXPECT_EQ(rs->fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(rs->fogEndDistance, 300);

    rs->fog = true;
    SceneManager::LoadScene("RenderFoggy");  // the builder's values, not the run-time colour
    EXPECT_TRUE(rs->fog);
    EXPECT_EQ(rs->fogStartDistance, 10);
    EXPECT_EQ(rs->fogColor, Color(0.5f, 0.5f, 0.5f, 1));
}

// The reset has to come before objects wake. Loading the foggy scene first gives it something to
// clear: fog ends up off, while the 0.2 written in Awake remains.
TEST_F(Settings, FogWrittenBySceneObjectsAtCreationStays) {
    struct FogOnAwake : Behaviour {
        void Awake() override { RenderSettings::Current().fogDensity = 0.2f; }
    };
    SceneManager::Register("RenderFogAwake", 913,
                           [](Scene&) { GameObject::Create("fogger")->AddComponent<FogOnAwake>(); });
    SceneManager::LoadScene("RenderFoggy");
    SceneManager::LoadScene("RenderFogAwake");
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogDensity, 0.2f);
    EXPECT_FALSE(RenderSettings::Current().fog);
}

// ---------------------------------------------------------------- screen

class ScreenGuard {
public:
    ScreenGuard() : w_(AppInfo::ScreenWidth()), h_(AppInfo::ScreenHeight()), dpi_(AppInfo::ScreenDpi()) {}
    ~ScreenGuard() { AppInfo::SetScreen(w_, h_, dpi_); }

private:
    int w_, h_;
    float dpi_;
};

TEST_F(Settings, ScreenSizeDrivesCamerasAndRefusesBadSizes) {
    ScreenGuard guard;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::dpi(), 0);
    // Made before the resize, so its aspect has to follow the screen: from 1280 / 720 to 800 / 800
    // = 1.
    Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
    Screen::SetResolution(800, 800, true);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 4}).x, 400, 1e-3f);

    Screen::SetResolution(0, 600, false);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screen.SetResolution: 0 x 600 is not a screen size"));
    Screen::SetFullScreen(false);

    int before = Screen::sleepTimeout();
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Screen::SetSleepTimeout(before);
}

// ---------------------------------------------------------------- screenshots and the backend

TEST_F(Settings, HeadlessScreenshotLogsAnErrorAfterTheFrameAndWritesNoFile) {
    // The process id keeps test processes running side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("render-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "screen.png").string();
    ScreenCapture::CaptureScreenshot(path, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the request waits for the drawn frame";
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot not written (nothing is drawn headless): " + path));
    EXPECT_FALSE(fs::exists(path));
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one request, one attempt";

    // An empty name is refused at once, with no frame needed. It comes after the count above
    // because it logs a second error.
    ScreenCapture::CaptureScreenshot("", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot not written: no file name given"));
    fs::remove_all(dir);
}

// Notes calls in the order they arrive. The journal is borrowed, so it must outlive every draw or
// capture made through the backend.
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

TEST_F(Settings, ABackendDrawsEachFrameAndTakesCapturesAfterDrawing) {
    EXPECT_FALSE(SystemInfo::supportsImageEffects());
    std::vector<std::string> journal;
    RenderSystem::Get().SetBackend(std::make_unique<RecordingBackend>(&journal));
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
    Frame();
    // A factor of 0 reaches the backend as 1, while the 3 below passes unchanged.
    ScreenCapture::CaptureScreenshot("a.png", 0);
    ScreenCapture::CaptureScreenshot("b.png", 3);
    Frame();
    // The first frame has no requests and only draws; the second draws, then takes both captures
    // in the order asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"draw", "draw", "capture a.png x1", "capture b.png x3"}));
}

// ---------------------------------------------------------------- debug shapes

TEST_F(Settings, DebugShapesAreCountedAndKeptForTheirDuration) {
    DebugDraw::Line(Vec3::zero, Vec3::one, Color::red());
    DebugDraw::Ray(Vec3::zero, Vec3::up, Color::green(), 0.5f);
    DebugDraw::WireSphere(Vec3::zero, 2);
    EXPECT_EQ(DebugDraw::lineCount(), 1);
    EXPECT_EQ(DebugDraw::rayCount(), 1);
    EXPECT_EQ(DebugDraw::wireSphereCount(), 1);
    // A reference to the live list, so later frames show in it without asking again.
    auto& shapes = RenderSystem::Get().debugShapes();
    EXPECT_EQ(shapes.size(), 3u);
    // Shapes keep the order they were added, and a ray is stored with its end point: zero + up =
    // up.
    EXPECT_EQ(shapes[1].to, Vec3::up);
    Frame();
    ASSERT_EQ(shapes.size(), 1u) << "shapes without a duration live for one drawn frame";
    EXPECT_EQ(shapes[0].color, Color::green());
    Frames(30);
    EXPECT_TRUE(shapes.empty());
}

}  // namespace
