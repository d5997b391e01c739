// The loading screen: its layout on a screen, its drawing while a scene loads and its spinner.

#include "engine/ui/Gui.h"
#include "game/core/AsyncSceneLoader.h"
#include "tests/game/core/SceneFlowFixture.h"

namespace {

using namespace sceneflow_test;

class AsyncSceneLoaderTest : public SceneFlowTest {};

TEST_F(AsyncSceneLoaderTest, LoadingScreenGeometry) {
    struct Case {
        int w, h;
        float progress;
        engine::Rect back, bar, spinner;
        engine::Vector2 pivot;
    };
    const Case cases[] = {
        {1280, 720, 0.5f, {128, 576, 1024, 36}, {128, 576, 512, 36}, {576, 120, 128, 128}, {640, 184}},
        {1080, 1920, 1, {108, 1536, 864, 96}, {108, 1536, 864, 96}, {486, 320, 108, 108}, {540, 374}},
        // Odd sizes: the spinner's position and side use integer division.
        {805, 603, 0, {80.5f, 482.4f, 644, 30.15f}, {80.5f, 482.4f, 0, 30.15f}, {362, 100, 80, 80}, {402, 140}},
    };
    auto expectRect = [](const engine::Rect& a, const engine::Rect& b) {
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        EXPECT_FLOAT_EQ(a.width, b.width);
        EXPECT_FLOAT_EQ(a.height, b.height);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto l = Game::AsyncSceneLoader::ComputeLayout(c.w, c.h, c.progress, -15);
        expectRect(l.Back, c.back);
        expectRect(l.Bar, c.bar);
        expectRect(l.Spinner, c.spinner);
        EXPECT_FLOAT_EQ(l.SpinnerPivot.x, c.pivot.x);
        EXPECT_FLOAT_EQ(l.SpinnerPivot.y, c.pivot.y);
        EXPECT_EQ(l.SpinnerAngle, -15);
    }
}

TEST_F(AsyncSceneLoaderTest, TheLoadingScreenDrawsOnlyWhileLoading) {
    engine::GuiSystem::Install();
    engine::AppInfo::SetScreen(800, 600, 0);
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<Game::AsyncSceneLoader>();
    Frame();
    EXPECT_TRUE(engine::GUI::DrawLog().empty());

    loader->LoadScene("NoSuchScene");
    Frame();
    // Back and bar at 0.1 W, 0.8 H (the bar empty); the spinner W/10 wide at W/2 - W/20, H/6.
    std::vector<engine::Rect> drawn;
    for (const auto& r : engine::GUI::DrawLog())
        if (r.kind == engine::GuiDrawRecord::Kind::Texture) drawn.push_back(r.rect);
    EXPECT_EQ(drawn, (std::vector<engine::Rect>{{80, 480, 640, 30}, {80, 480, 0, 30}, {360, 100, 80, 80}}));

    Run(0.42f);
    EXPECT_EQ(loader->Angle(), 0);
    EXPECT_TRUE(loader->Loading());
    Run(0.3f);  // turns 0.5 s after the start, then every 0.1 s; the unknown scene ends the load
    EXPECT_EQ(loader->Angle(), -15);
    EXPECT_FALSE(loader->Loading());
    Frame();
    EXPECT_TRUE(engine::GUI::DrawLog().empty());
}

}  // namespace
