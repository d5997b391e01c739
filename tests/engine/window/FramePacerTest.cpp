// The still-screen rate of windowed play: when the pacer drops to the low rate, what brings the
// full rate back, and the window's wait that wakes at the first event.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/window/FramePacer.h"
#include "game/core/BaseProfile.h"
#include "game/core/SystemSettingsList.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {
namespace {

using engine::FramePacer;

struct PacerFrame {
    bool input;
    float timeScale;
    bool showsWorld;  // renderers drawn or particles alive
};

struct PacerCase {
    const char* name;
    PacerFrame frame;  // every frame of the run is this one
    bool still;        // after two seconds of such frames
};

TEST(FramePacer, DropsToTheLowRateOnlyOnAStillScreen) {
    const std::vector<PacerCase> cases = {
        {"menu at rest (its buttons may pulse)", {false, 1, false}, true},
        {"paused game", {false, 0, true}, true},
        {"city shown", {false, 1, true}, false},
        {"menu with the mouse moving", {true, 1, false}, false},
        {"paused game with keys pressed", {true, 0, true}, false},
    };
    for (const PacerCase& c : cases) {
        FramePacer pacer;
        double now = 0;
        for (int i = 0; i < 120; ++i, now += 1.0 / 60) pacer.Frame(now, c.frame.input, c.frame.timeScale, c.frame.showsWorld);
        EXPECT_EQ(pacer.still(now), c.still) << c.name;
        EXPECT_DOUBLE_EQ(pacer.Period(now, 1.0 / 60, 0.01), c.still ? FramePacer::StillPeriod : 1.0 / 60) << c.name;
    }
}

TEST(FramePacer, StillOnlyAfterAMomentAndActiveAtOnce) {
    FramePacer pacer;
    double now = 0;
    pacer.Frame(now, true, 1, false);  // a click
    for (; now < FramePacer::StillAfter - 0.05; now += 0.05) pacer.Frame(now, false, 1, false);
    EXPECT_FALSE(pacer.still(now)) << "a screen just used stays at the full rate for a moment";
    now = FramePacer::StillAfter + 0.01;
    pacer.Frame(now, false, 1, false);
    EXPECT_TRUE(pacer.still(now));
    pacer.Frame(now + 0.1, false, 1, true);  // the game goes on
    EXPECT_FALSE(pacer.still(now + 0.1));
}

TEST(FramePacer, StillFramesKeepTheirCpuWithinTheBudget) {
    FramePacer pacer;
    pacer.Frame(0, false, 0, true);
    const double now = 10;
    ASSERT_TRUE(pacer.still(now));
    struct Case {
        double active, frameCpu, period;
    };
    const std::vector<Case> cases = {
        {1.0 / 60, 0.005, FramePacer::StillPeriod},                  // a cheap menu: the shortest still period
        {1.0 / 60, 0.1, 0.1 / FramePacer::StillBudget},              // a paused city behind its panel
        {1.0 / 60, 2.0, FramePacer::LongestStillPeriod},             // never slower than this
        {1.0, 0.005, 1.0},                                           // a game asking for fewer frames keeps its own
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(pacer.Period(now, c.active, c.frameCpu), c.period) << c.frameCpu;
    pacer.Frame(now, true, 0, true);
    EXPECT_DOUBLE_EQ(pacer.Period(now, 1.0 / 60, 2.0), 1.0 / 60) << "input: the full rate at once";
}

// The game's own screens as the pacer sees them. A returning player's menu shows no world: once
// its opening effects are over it is drawn at the low rate. A fresh profile's menu hands over to
// the first-run benchmark, which draws the city to time its frames and must keep the full rate.
class PacedScreens : public GameWindowTest {
protected:
    void TearDown() override {
        SDL_SetWindowSize(window()->native(), kWidth, kHeight);
        WindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }
};

TEST_F(PacedScreens, TheMenuAtRestIsStillAndTheFirstRunBenchmarkIsNot) {
    struct Case {
        const char* name;
        bool firstRun;
        const char* scene;  // the scene shown
        bool still;
    } cases[] = {
        {"a returning player's menu", false, "Menu", true},
        {"a fresh profile: the first-run benchmark", true, "PerformanceDetecting", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.firstRun) {
            Game::BaseProfile::ClearValue(std::string(engine::ToString(Game::SystemSettingsList::PerformanceDetected)));
        } else {
            skyline_test::SkipFirstRun();
        }
        skyline_test::SkipPrivacyConsent();
        SceneManager::LoadScene("Menu");
        FramePacer pacer;
        double now = 0;
        for (int i = 0; i < 90; ++i, now += 1.0 / 60) {  // the opening effects, then a second at rest
            Draw();
            pacer.Note(*window(), now);
        }
        ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), c.scene);
        EXPECT_EQ(pacer.still(now), c.still);
    }
}

using WaitForEvent = WindowTest;

TEST_F(WaitForEvent, WakesAtTheFirstEventAndLeavesItQueued) {
    window()->PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    EXPECT_FALSE(window()->WaitForEvent(0.15));
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - t0).count(), 0.12) << "no event: the wait lasts";

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window()->native());
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&e);
    t0 = Clock::now();
    EXPECT_TRUE(window()->WaitForEvent(2.0));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.5);
    SDL_Event queued{};
    EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1)
        << "the event waited for is left for the input";
}

}  // namespace
}  // namespace window_test
