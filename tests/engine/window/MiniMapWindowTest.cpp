// The mini-map drawn in a real window: the corner shows the city's picture around the hero (not
// the game view), the full map opened from the HUD shows streets and blocks across its panel, and
// in the metro the full-screen map shows the stations' marks; the user mark set on the full map
// by a still press is where the cheat panel's teleport takes the hero.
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
#include "game/player/Player.h"
#include "game/ui/MiniMap.h"
#include "engine/input/Input.h"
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

// With real SDL events: I opens the full map, a still press of the mouse right of its centre
// for two seconds sets the user mark, I closes it; the cheat panel's Teleport (clicked with the
// cursor freed, as a developer frees it) puts the hero on the street under the mark.
TEST_F(MiniMapWindow, TheCheatTeleportTakesTheHeroToTheUserMarkSetOnTheFullMap) {
    DevFeeder::SetEnabled(true);
    SDL_WarpMouseGlobal(0, 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const Uint32 id = SDL_GetWindowID(window()->native());
    const auto key = [&](SDL_Scancode sc) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = id;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sc;
            SDL_PushEvent(&e);
            Draw();
        }
    };
    const auto mouse = [&](int x, int y, int down) {  // -1: a move only
        SDL_Event e{};
        if (down < 0) {
            // The real pointer too: freeing the cursor reports where the server's pointer is.
            SDL_WarpMouseInWindow(window()->native(), x, y);
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.x = x, e.motion.y = y;
        } else {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    const auto centreOf = [&](const char* path) {
        auto* rect = static_cast<RectTransform*>(GameObject::Find(path)->transform());
        const auto c = rect->GetWorldCorners();
        return Vector2((c[0].x + c[2].x) / 2, height() - (c[0].y + c[2].y) / 2);
    };
    const auto click = [&](const char* path) {
        const Vector2 at = centreOf(path);
        mouse(static_cast<int>(at.x), static_cast<int>(at.y), -1);
        Draw();
        mouse(static_cast<int>(at.x), static_cast<int>(at.y), 1);
        Draw();
        mouse(static_cast<int>(at.x), static_cast<int>(at.y), 0);
        Draw();
    };
    auto* map = Game::UI::MiniMap::Instance();
    auto* hero = Game::Players::Player::Current();
    ASSERT_NE(hero, nullptr);
    key(SDL_SCANCODE_I);
    ASSERT_TRUE(map->IsFullScreen);
    Draw(2);
    const Rect full = map->FullMapView->worldRect();
    const int x = static_cast<int>(full.x + full.width / 2 + 120), y = static_cast<int>(height() - (full.y + full.height / 2));
    mouse(x, y, -1);
    Draw();
    mouse(x, y, 1);
    Draw(110);
    mouse(x, y, 0);
    Draw();
    ASSERT_TRUE(map->UserMark->activeSelf()) << "the still press set the mark";
    const Vector3 mark = map->UserMark->transform()->position();
    EXPECT_GT(mark.x, hero->transform()->position().x + 20) << "east of the hero, as pressed";
    Shot("teleport-mark.png");
    key(SDL_SCANCODE_I);
    ASSERT_FALSE(map->IsFullScreen);

    Input::SetCursorLockState(CursorLockMode::None);
    Draw(2);
    click("UI/Canvas/Game/CheatPanel/Cheats");
    ASSERT_TRUE(GameObject::Find("UI/Canvas/Game/CheatPanel/List/Teleport")->activeInHierarchy());
    click("UI/Canvas/Game/CheatPanel/List/Teleport");
    Draw(30);
    const Vector3 at = hero->transform()->position();
    EXPECT_NEAR(at.x, mark.x, 1.0f);
    EXPECT_NEAR(at.z, mark.z, 1.0f);
    EXPECT_GT(at.y, -1) << "on the city";
    Shot("teleport-there.png");
    DevFeeder::Reset();
    Input::SetCursorLockState(CursorLockMode::None);
}

// In the metro the full-screen map in the station panel shows every station's mark: the current
// station's in yellow, the others in white.
TEST_F(MiniMapWindow, InTheMetroTheFullMapShowsTheStations) {
    auto* manager = Game::Traffic::MetroManager::Instance();
    ASSERT_EQ(manager->Metros.size(), 4u);
    // Down at the first station, off the map's centre: the corner map has followed the hero there.
    Game::Players::Player::Current()->transform()->SetPosition(manager->Metros[0]->transform()->position() + Vector3(0, 0.1f, 0));
    Draw(2);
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
    // The whole map, centred, whichever station the player went down at: along the view's middle
    // row the map runs as far left of the centre as right of it; the sea south of the quay
    // reaches the view's bottom edge and the margin north of the city shows at its top.
    const auto px = Pixels();
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width() + x) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1);
    };
    const int x0 = static_cast<int>(r.x) + 8, x1 = static_cast<int>(r.x + r.width) - 9;
    const int y0 = static_cast<int>(r.y) + 8, y1 = static_cast<int>(r.y + r.height) - 9;
    const int cx = static_cast<int>(r.x + r.width / 2), cy = static_cast<int>(r.y + r.height / 2);
    const Color background = at(x0, cy);
    int left = x0, right = x1;
    while (left < cx && Near(at(left, cy), background, 0.02f)) ++left;
    while (right > cx && Near(at(right, cy), background, 0.02f)) --right;
    EXPECT_LT(left, cx - 100) << "the map shows left of the centre";
    EXPECT_NEAR((left + right) / 2.0f, cx, 4) << "centred across";
    const Color bottom = at(cx, y0), top = at(cx, y1);
    EXPECT_GT(bottom.b, bottom.r + 0.25f) << "the sea at the bottom edge";
    EXPECT_LT(top.r + top.g + top.b, 0.8f) << "the dark margin north of the city at the top edge";
}

}  // namespace
}  // namespace window_test
