// Play resumes in a real window, by SDL events as a player sends them: the cursor is captured
// again once the metro has ridden (standing beside the station it came to) and once the dialog
// of a mission started straight after is read through. With SKYLINE_SHOT_DIR set each step's
// frame is written there.

#include <SDL.h>

#include <functional>
#include <string>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/missions/Dialog.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/MiniMap.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {
namespace {

class ResumeWindow : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        skyline_test::SkipFirstRun();
        skyline_test::SkipPrivacyConsent();
        skyline_test::SkipTutorial();
        SDL_WarpMouseGlobal(0, 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // As the app plays in a window.
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        SceneManager::LoadScene("Game");
        Draw(60);
        hero = Game::Players::Player::Current();
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override {
        DevFeeder::Reset();
        Input::SetCursorLockState(CursorLockMode::None);
        GameWindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }

    // The cursor is the game's: captured for mouse look, as SDL sees it too.
    static bool Captured() { return DevFeeder::cursorCaptured() && SDL_GetRelativeMouseMode(); }
    static bool Shown(const std::string& path) {
        Transform* t = GameObject::Find("UI/Canvas")->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    }
    void Press(SDL_Scancode sc, int after = 5) {
        Key(sc, true);
        Draw();
        Key(sc, false);
        Draw(after);
    }
    void Click(SDL_Point p) {
        MouseMotion(p);
        Draw();
        MouseButton(p, true);
        Draw();
        MouseButton(p, false);
        Draw();
    }
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Draw();
        return condition();
    }
    // Game time passed in few drawn frames (software GL takes long over each).
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            window()->PumpEvents();
            Frame(0.1f);
        }
    }
    // The hero set down at p, at rest: a walk to a far place done at once.
    void Place(const Vector3& p) {
        hero->transform()->SetPosition(p);
        hero->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        auto* guard = hero->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(hero->transform()->position() + guard->offset);
    }

    Game::Players::Player* hero = nullptr;
};

TEST_F(ResumeWindow, TheCursorIsCapturedAgainAfterTheMetroAndAfterAMissionsDialog) {
    Wait(5);  // the missions are read 5 s after the start
    // Beside a station: play is on top, M is the metro's key.
    auto* metro = Game::Traffic::MetroManager::Instance();
    ASSERT_GE(metro->Metros.size(), 2u);
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    Place(metro->Metros[0]->transform()->position() + Vector3(0, 0.1f, 0));
    ASSERT_TRUE(Until([&] { return hub->GetInMetroButton->activeInHierarchy(); }, 120));
    EXPECT_TRUE(Captured()) << "beside a station the mouse still looks";
    Press(SDL_SCANCODE_M);
    ASSERT_TRUE(metro->InMetro);
    ASSERT_TRUE(Until([&] { return Shown("MetroPanel"); }, 60 * 8));
    EXPECT_FALSE(Captured()) << "the station map is clicked";
    Shot("resume-metro-map");
    // Two clicks on the other station's mark ride there.
    Game::Traffic::Metro* to = metro->Metros[1].get();
    auto* map = Game::UI::MiniMap::Instance();
    const Rect r = GameObject::Find("UI/Canvas")->transform()->Find("MetroPanel/Map")->GetComponent<RectTransform>()->worldRect();
    const Vector3 camera = map->MiniMapCamera->transform()->position();
    const float perPixel = 2 * map->CameraSize() / r.height;
    const Vector3 mark = to->MetroMark->Icon()->transform()->position();
    const SDL_Point at{static_cast<int>(r.x + r.width / 2 + (mark.x - camera.x) / perPixel),
                       height() - static_cast<int>(r.y + r.height / 2 + (mark.z - camera.z) / perPixel)};
    Click(at);
    Draw(10);
    Click(at);
    ASSERT_EQ(metro->CurrentMetro.get(), to);
    ASSERT_TRUE(Until([&] { return !metro->InMetro; }, 60 * 8));
    Draw(10);
    EXPECT_TRUE(hub->GetInMetroButton->activeInHierarchy()) << "beside the station it came to";
    EXPECT_TRUE(Captured()) << "the ride is over";
    Shot("resume-metro-arrived");

    // Straight on to a mission's start: its dialog frees the cursor (and holds the station's
    // button with the game), read through by Return.
    auto* missions = Game::Missions::GameEventManager::Instance();
    auto* rush = missions->FindQwest("Rush");
    ASSERT_NE(rush, nullptr);
    Place(rush->StartPosition);
    ASSERT_TRUE(Until([&] { return !missions->ActiveQwests.empty(); }, 60));
    auto* dialogs = Game::Missions::DialogManager::Instance();
    ASSERT_TRUE(Until([&] { return dialogs->Showing(); }, 30));
    Draw(5);
    EXPECT_FALSE(Captured()) << "the dialog is clicked through";
    Shot("resume-dialog");
    for (int i = 0; i < 10 && dialogs->Showing(); ++i) Press(SDL_SCANCODE_RETURN, 20);
    ASSERT_FALSE(dialogs->Showing());
    Draw(10);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(Captured()) << "the dialog is over";
    Draw(40);  // the camera catches up with the hero's jump to the mission
    Shot("resume-after-dialog");
}

}  // namespace
}  // namespace window_test
