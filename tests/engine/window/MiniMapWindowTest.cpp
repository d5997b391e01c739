// The mini-map drawn in a real window: the corner shows the city's picture around the hero (not
// the game view), the full map opened from the HUD shows streets and blocks across its panel, and
// in the metro the full-screen map shows the stations' marks.
// The frames are saved as PNG files in the test's data folder (SKYLINE_SHOTS names another).

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "content/Content.h"
#include "engine/input/DevFeeder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Graphics.h"
#include "engine/ui/UIAll.h"
#include "game/core/HudNotices.h"
#include "game/npc_traffic/Metro.h"
#include "game/ui/MetroPanel.h"
#include "game/ui/MiniMap.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {
namespace {

class MiniMapWindow : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        skyline_test::SkipFirstRun();
        skyline_test::SkipTutorial();
        SceneManager::LoadScene("Game");
        // Past the loading screen.
        DetachWindow();
        Frames(260);
        AttachWindow(*window());
        Draw(2);
    }
    void TearDown() override {
        SDL_SetWindowSize(window()->native(), kWidth, kHeight);
        WindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }

    std::string Shot(const std::string& name) {
        const char* dirName = std::getenv("SKYLINE_SHOTS");
        const std::string path = (dirName ? std::string(dirName) : dir.File("")) + "/" + name;
        ScreenCapture::CaptureScreenshot(path);
        Draw(1);  // written after the next drawn frame
        return path;
    }
    // Distinct colours among the pixels of a screen rectangle (coarsely binned).
    int Colours(const Rect& r) {
        auto px = Pixels();
        std::set<int> bins;
        for (int y = static_cast<int>(r.y) + 4; y < static_cast<int>(r.y + r.height) - 4; y += 2)
            for (int x = static_cast<int>(r.x) + 4; x < static_cast<int>(r.x + r.width) - 4; x += 2) {
                const std::size_t i = (static_cast<std::size_t>(y) * width() + x) * 4;
                bins.insert((px[i] / 32) * 64 + (px[i + 1] / 32) * 8 + px[i + 2] / 32);
            }
        return static_cast<int>(bins.size());
    }
    // The colour drawn most in the rectangle, as (r, g, b) bins of 32.
    bool Shows(const Rect& r, Color c, int atLeast) {
        auto px = Pixels();
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * width() + x) * 4;
                if (std::abs(px[i] - c.r * 255) < 20 && std::abs(px[i + 1] - c.g * 255) < 20 && std::abs(px[i + 2] - c.b * 255) < 20)
                    ++n;
            }
        return n >= atLeast;
    }
};

TEST_F(MiniMapWindow, TheCornerAndTheFullMapShowTheCity) {
    auto* map = Game::UI::MiniMap::Instance();
    ASSERT_NE(map->CornerView.get(), nullptr);
    const Rect corner = map->CornerView->worldRect();
    Draw(2);
    Shot("minimap-corner.png");
    // The city's streets (dark grey) and its blocks (light grey) inside the corner.
    EXPECT_TRUE(Shows(corner, {0.2f, 0.2f, 0.22f, 1}, 200)) << "streets in the corner";
    EXPECT_TRUE(Shows(corner, {0.5f, 0.5f, 0.52f, 1}, 200)) << "sidewalks and lots in the corner";

    // Full screen from the corner's button.
    map->CornerView->GetComponent<Button>()->onClick.Invoke();
    Draw(3);
    Shot("minimap-full.png");
    const Rect full = map->FullMapView->worldRect();
    EXPECT_TRUE(map->IsFullScreen);
    EXPECT_TRUE(Shows(full, {0.2f, 0.2f, 0.22f, 1}, 2000)) << "streets across the full map";
    EXPECT_TRUE(Shows(full, {0.16f, 0.36f, 0.62f, 1}, 2000)) << "the water south of the quay";
    EXPECT_GE(Colours(full), 6);
}

// In the metro the full-screen map in the station panel shows every station's mark: the current
// station's in yellow, the others in white.
TEST_F(MiniMapWindow, InTheMetroTheFullMapShowsTheStations) {
    auto* manager = Game::Traffic::MetroManager::Instance();
    ASSERT_EQ(manager->Metros.size(), 4u);
    // Past the entry: what the manager asks of the HUD when its cutscene ends.
    manager->CurrentMetro = manager->Metros[0];
    manager->InMetro = true;
    Game::HudNotices::Get().MiniMapSizeChanged.Invoke(true);
    Game::HudNotices::Get().MetroPanelOpenRequested.Invoke();
    auto* panel = Game::UI::MetroPanel::Registered();
    ASSERT_TRUE(panel && panel->isActiveAndEnabled());
    Draw(3);
    Shot("minimap-metro.png");
    auto* map = Game::UI::MiniMap::Instance();
    auto* view = panel->transform()->Find("Map")->GetComponent<RectTransform>();
    const Rect r = view->worldRect();
    const Vector3 camera = map->MiniMapCamera->transform()->position();
    const float perPixel = 2 * map->CameraSize() / r.height;
    for (std::size_t i = 0; i < manager->Metros.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 at = manager->Metros[i]->MetroMark->Icon()->transform()->position();
        const Vector2 p{r.x + r.width / 2 + (at.x - camera.x) / perPixel, r.y + r.height / 2 + (at.z - camera.z) / perPixel};
        ASSERT_TRUE(r.Contains(p));
        const Color colour = i == 0 ? Color(1, 0.92f, 0.02f, 1) : Color(1, 1, 1, 1);
        EXPECT_TRUE(Shows(Rect(p.x - 20, p.y - 20, 40, 40), colour, 100)) << "the station's mark";
    }
}

}  // namespace
}  // namespace window_test
