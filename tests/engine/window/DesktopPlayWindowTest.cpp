// Desktop play of the city in a real window, by SDL events as a player sends them: the tutorial's
// steps done with keys and relative mouse motion, Escape pausing over a step, the skip button
// clicked without a shot; the cursor captured again after a car and after a panel, and Escape
// closing the panel first. With SKYLINE_SHOT_DIR set each step's frame is written there.

#include <SDL.h>

#include <functional>
#include <string>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/WallClock.h"
#include "game/missions/Training.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/engine/window/GameWindowFixture.h"

namespace window_test {
namespace {

using Game::Missions::TrainingManager;

// Plays the Game scene through synthetic SDL events and judges it by three things: the name of the
// current tutorial step, whether SDL holds the mouse in relative mode, and which panels are
// active. Two clocks drive it: AtSecond sets the fixed wall clock, while Draw runs the frames in
// which queued events and the new time take effect, so a change of either needs a Draw before it
// is checked. SetUp fixes the clock before the scene loads, and TearDown gives back the system
// clock and frees the cursor for the tests that follow.
class DesktopPlayWindow : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        skyline_test::ShowTutorial();
        SDL_WarpMouseGlobal(0, 0);
        // Input left in the queue from before must not reach the game as the player's.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // As the app plays in a window.
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        AtSecond(30);
        SceneManager::LoadScene("Game");
        Draw(130);  // past the tutorial's start delay (2 s of game time)
        AtSecond(32);
        Draw();
    }
    void TearDown() override {
        DevFeeder::Reset();
        Input::SetCursorLockState(CursorLockMode::None);
        WallClock::UseSystem();
        GameWindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }
    static void AtSecond(int second) { WallClock::Fix(WallClock::Ticks(2026, 3, 4, 12, 10, second)); }
    // An empty string stands for no current step and for no manager alike, so the tests assert a
    // step's name before they send its input.
    static std::string Step() {
        auto* step = TrainingManager::Instance() ? TrainingManager::Instance()->CurrentTraining() : nullptr;
        return step ? step->TrainingName : "";
    }
    // Press and release fall in different frames, so the game sees the key down for a frame
    // instead of getting both events at once.
    void Tap(SDL_Scancode sc) {
        Key(sc, true);
        Draw();
        Key(sc, false);
        Draw(2);
    }
    void Hold(SDL_Scancode sc, int frames) {
        Key(sc, true);
        Draw(frames);
        Key(sc, false);
        Draw();
    }
    // The element's centre in window points from the top left.
    SDL_Point At(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return {0, 0};
        const Rect r = go->GetComponent<RectTransform>()->worldRect();
        // Rects count y from the bottom, SDL from the top: in a window 720 high, a rect with y 600
        // and height 60 has its centre at 630, which gives 720 - 630 = 90.
        return {static_cast<int>(r.x + r.width / 2), height() - static_cast<int>(r.y + r.height / 2)};
    }
    // The root is found by the name before the first slash and the rest is looked up beneath it,
    // so a path needs a slash. A missing element counts as not shown, so a mistyped path would
    // pass an EXPECT_FALSE; the same path should also be expected shown somewhere.
    static bool Shown(const std::string& path) {
        const auto slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        Transform* t = root ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
        return t && t->gameObject()->activeInHierarchy();
    }
    // Looks before each frame and once more after the last, so a condition that already holds
    // draws nothing. It is evaluated again on success, so it should still hold when asked twice.
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Draw();
        return condition();
    }
};

TEST_F(DesktopPlayWindow, TheTutorialIsPlayedByKeysAndTheMouseAndPausedAndSkippedWithoutAShot) {
    ASSERT_EQ(Step(), "Move");
    EXPECT_TRUE(SDL_GetRelativeMouseMode()) << "captured for mouse look";
    Shot("desk-tutorial-move");
    Hold(SDL_SCANCODE_D, 30);
    Hold(SDL_SCANCODE_W, 30);
    EXPECT_EQ(Step(), "");

    // The clock goes on five seconds before each further step is expected: 32, 37, 42, 47.
    AtSecond(37);
    Draw();
    ASSERT_EQ(Step(), "Look");
    Shot("desk-tutorial-look");
    // The position stays at the centre and only the relative part counts: 25 frames of 12 make 300
    // to the right.
    for (int i = 0; i < 25; ++i) {
        MouseMotion({width() / 2, height() / 2}, {12, 0});  // captured: relative motion
        Draw();
    }
    Draw();
    EXPECT_EQ(Step(), "") << "mouse look completes the look step";

    AtSecond(42);
    Draw();
    ASSERT_EQ(Step(), "Jump");
    Draw(2);
    EXPECT_FALSE(SDL_GetRelativeMouseMode()) << "a tap step frees the pointer";
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Shown("UI/Canvas/Pause")) << "Escape pauses over the step";
    Draw(10);
    Shot("desk-tutorial-paused");
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Shown("UI/Canvas/Pause"));
    // Pausing and resuming neither completes the step nor drops it.
    EXPECT_EQ(Step(), "Jump");
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(Step(), "") << "the framed button's key continues";

    AtSecond(47);
    Draw();
    ASSERT_EQ(Step(), "Sprint");
    Shot("desk-tutorial-sprint");
    // The skip button clicked, as a player does once the step has shown a moment: the tutorial
    // ends and the click is no shot.
    Draw(2);
    const SDL_Point skip = At("UI/Canvas/Training/Skip");
    // The pointer arrives a frame before the press, as a real one would.
    MouseMotion(skip);
    Draw();
    bool fired = false;
    MouseButton(skip, true);
    for (int i = 0; i < 3; ++i) {
        Draw();
        // Gathered frame by frame, since a shot lasting a single frame would be missed by one look
        // at the end.
        fired = fired || VirtualInput::GetButton("Fire");
    }
    MouseButton(skip, false);
    Draw(2);
    fired = fired || VirtualInput::GetButton("Fire");
    EXPECT_EQ(Step(), "");
    EXPECT_TRUE(TrainingManager::Instance()->TrainingSkipped());
    EXPECT_FALSE(fired);
    EXPECT_TRUE(SDL_GetRelativeMouseMode()) << "play is on top again";
    Shot("desk-tutorial-skipped");
}

TEST_F(DesktopPlayWindow, TheCursorIsCapturedAgainAfterACarAndEscapeClosesAPanelBeforePausing) {
    // A tap step frees the pointer, which would upset the capture checks below.
    TrainingManager::Instance()->SkipTraining();
    Draw();
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    const Vector3 parked = content::ParkedNearStart(content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position);
    Game::Players::Player::Current()->transform()->SetPosition(parked + Vector3(1.65f, 0, 2.5f));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 200));
    EXPECT_TRUE(SDL_GetRelativeMouseMode()) << "beside a car";
    Tap(SDL_SCANCODE_T);
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 400));
    // The second T waits for the get-out button, which may still be unset or inactive when the
    // hero is first seated.
    ASSERT_TRUE(Until([&] { return hub->GetOutVehicleButton && hub->GetOutVehicleButton->activeInHierarchy(); }, 400));
    EXPECT_TRUE(SDL_GetRelativeMouseMode()) << "at the wheel";
    Tap(SDL_SCANCODE_T);
    ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 400));
    // Every one of the 60 frames must be captured; a look at the last alone would miss a brief
    // release.
    bool captured = true;
    for (int i = 0; i < 60; ++i) {
        Draw();
        captured = captured && SDL_GetRelativeMouseMode();
    }
    EXPECT_TRUE(captured) << "the mouse steers after leaving the car";
    Shot("desk-after-car");

    Tap(SDL_SCANCODE_U);
    ASSERT_TRUE(Shown("EconomyCanvas/Upgrades"));
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    Draw(5);
    Shot("desk-upgrades");
    // One Escape must do one thing: the first closes the panel without pausing, the second pauses,
    // the third resumes.
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Shown("EconomyCanvas/Upgrades"));
    EXPECT_FALSE(Shown("UI/Canvas/Pause")) << "the panel closed first";
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(Shown("UI/Canvas/Pause"));
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Shown("UI/Canvas/Pause"));
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
}

}  // namespace
}  // namespace window_test
