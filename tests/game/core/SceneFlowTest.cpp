// Scene changes, the loading screen, pausing, wall-clock cooldowns and the main-thread queue.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"
#include "engine/platform/Host.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Gui.h"
#include "game/core/AsyncSceneLoader.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayUtils.h"
#include "game/core/LoadSceneController.h"
#include "game/core/MApplication.h"
#include "game/core/MainThreadExecuter.h"
#include "game/core/SoundManager.h"
#include "game/core/TimeManager.h"
#include "support/Fixtures.h"

namespace {

using Game::Constants;

// Tests here share process-wide state: the current host, the screen size, the menu state, the wall
// clock and the time scale. SetUp installs a fresh scripted host, so recorded calls start empty
// for each test. TearDown puts back the host, the clock and the time scale. Screen size and menu
// state are not put back but set again by the next SetUp, which is why a test may change them
// freely.
class SceneFlowTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        host = std::make_shared<engine::ScriptedHost>();
        engine::Host::SetCurrent(host);
        engine::AppInfo::SetScreen(1280, 720, 0);
        Game::MApplication::SetMenuState(Constants::MenuState::None);
    }
    // Tests that fix the clock or slow time rely on this and do not clean up themselves. The base
    // class goes last, after the global hooks have been released.
    void TearDown() override {
        engine::Host::SetCurrent(nullptr);
        engine::WallClock::UseSystem();
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
    }

    // Without an active scene this gives an empty string, so a comparison fails with a readable
    // message instead of dereferencing null.
    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // Whole frames of dt covering `seconds`.
    void Run(float seconds, float dt = 0.02f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }

    // Keeps only the "changeState" calls, in the order they were made, and reads the first
    // argument of each. A report without arguments, or with a first argument that is not an int,
    // throws and so fails the test.
    std::vector<int> StateReports() const {
        std::vector<int> out;
        for (const auto& c : host->Calls())
            if (c.method == "changeState") out.push_back(std::get<int>(c.args.at(0)));
        return out;
    }

    std::shared_ptr<engine::ScriptedHost> host;
};

TEST_F(SceneFlowTest, LoadWithoutLoaderStoresTheMenuStateAndLoadsAfterTheDelay) {
    engine::SceneManager::LoadScene("Game");
    auto* c = engine::GameObject::Create("Exit")->AddComponent<Game::LoadSceneController>();
    c->SceneToLoad = Constants::Scenes::Menu;
    c->MenuState = Constants::MenuState::Levels;
    c->Delay = 0.5f;
    Frame();
    // Fatal on purpose, since front() on an empty vector would be undefined.
    ASSERT_FALSE(StateReports().empty());
    EXPECT_EQ(StateReports().front(), 1);  // reported when it starts

    c->Load();
    // 0.4 s is 20 frames of 0.02 s, still short of the 0.5 s delay. The next 0.2 s brings the
    // total to 0.6 s. The menu state is checked on both sides, which shows that it is stored with
    // the load and not when Load() is called.
    Run(0.4f);
    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_EQ(Game::MApplication::MenuState(), Constants::MenuState::None);
    Run(0.2f);
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(Game::MApplication::MenuState(), Constants::MenuState::Levels);

    // Dropping the earlier reports leaves 2 as the only one expected. The controller is looked up
    // again because c belonged to the scene that was just left.
    host->ClearCalls();
    engine::FindObjectOfType<Game::LoadSceneController>()->startOpenvideo();
    EXPECT_EQ(StateReports(), std::vector<int>{2});
}

// The menu's level start goes through its loading screen; the menu state is not stored then.
TEST_F(SceneFlowTest, LoadThroughTheLoadingScreen) {
    engine::SceneManager::LoadScene("Menu");
    Frame();
    auto* c = engine::FindObjectOfType<Game::LoadSceneController>();
    ASSERT_TRUE(c);
    // A tracking pointer, so that it can be tested after the scene change has destroyed the
    // loader. A raw pointer would dangle there.
    engine::Ptr<Game::AsyncSceneLoader> loader = c->Loader;
    ASSERT_TRUE(loader);
    // Set to something other than None, so that None at the end proves the value was not carried
    // over.
    c->MenuState = Constants::MenuState::Levels;

    c->Load();
    Run(0.6f);  // past the controller's delay
    ASSERT_TRUE(loader->Loading());
    ASSERT_TRUE(loader->SpinnerTexture());
    EXPECT_EQ(loader->SpinnerTexture()->width(), 16);
    // The spinner texture is a 16-pixel-wide piece cut from a larger sheet. Pixel 3 of the piece
    // matches pixel 35 of the sheet, so the piece starts at x = 32 and at the sheet's y = 0.
    EXPECT_EQ(loader->SpinnerTexture()->GetPixel(3, 3), loader->Spinner->texture()->GetPixel(35, 3));
    EXPECT_EQ(ActiveScene(), "Menu");
    Run(0.6f);  // the background load starts 0.5 s after the loading screen
    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_FALSE(loader);  // gone with its scene
    EXPECT_EQ(Game::MApplication::MenuState(), Constants::MenuState::None);
}

// The back rectangle starts at 10% of the width and 80% of the height and measures 80% by 5% of
// the screen. The bar is the same rectangle with its width scaled by the progress. The spinner's
// side is a tenth of the width, its top a sixth of the height, and its pivot is its centre. For
// 805x603 the side is 805 / 10 = 80, x is 402 - 40 = 362 and the pivot is 362 + 40 = 402.
TEST_F(SceneFlowTest, LoadingScreenGeometry) {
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
    // Compares with a tolerance of a few float steps, because products such as 5% of 603 have no
    // exact float value.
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

TEST_F(SceneFlowTest, TheLoadingScreenDrawsOnlyWhileLoading) {
    engine::GuiSystem::Install();
    engine::AppInfo::SetScreen(800, 600, 0);
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<Game::AsyncSceneLoader>();
    Frame();
    EXPECT_TRUE(engine::GUI::DrawLog().empty());

    // An unknown scene still puts up the loading screen until the background load is tried, so the
    // drawing can be observed without a scene change destroying the loader.
    loader->LoadScene("NoSuchScene");
    Frame();
    const auto l = Game::AsyncSceneLoader::ComputeLayout(800, 600, 0, 0);
    std::vector<engine::Rect> drawn;
    for (const auto& r : engine::GUI::DrawLog())
        if (r.kind == engine::GuiDrawRecord::Kind::Texture) drawn.push_back(r.rect);
    // The order matters as well as the rectangles: later textures cover earlier ones, so the bar
    // must follow the back. At progress 0 the bar has no width but is still drawn.
    EXPECT_EQ(drawn, (std::vector<engine::Rect>{l.Back, l.Bar, l.Spinner}));

    Run(0.42f);
    EXPECT_EQ(loader->Angle(), 0);
    EXPECT_TRUE(loader->Loading());
    Run(0.3f);  // turns 0.5 s after the start, then every 0.1 s; the unknown scene ends the load
    // A single turn of -15 degrees. The load ends before the second turn is due, and the angle
    // then stays where it was.
    EXPECT_EQ(loader->Angle(), -15);
    EXPECT_FALSE(loader->Loading());
    Frame();
    EXPECT_TRUE(engine::GUI::DrawLog().empty());
}

TEST_F(SceneFlowTest, PausingTwiceKeepsTheSpeedOfTheFirstPause) {
    engine::Time::SetTimeScale(0.5f);
    Game::GameplayUtils::PauseGame();
    EXPECT_TRUE(Game::GameplayUtils::OnPause());
    EXPECT_TRUE(Game::SoundManager::Instance().GameSoundMuted());
    // The second pause must not save the speed again, or it would save the paused speed and lose
    // 0.5. Pauses are not counted either: one resume ends both.
    Game::GameplayUtils::PauseGame();
    Game::GameplayUtils::ResumeGame();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FALSE(Game::SoundManager::Instance().GameSoundMuted());
    EXPECT_FALSE(Game::GameplayUtils::OnPause());
}

TEST_F(SceneFlowTest, ScreenshotNamesUseA24HourClock) {
    engine::AppInfo::SetPersistentDataPath("/tmp/skyline-shots");
    engine::WallClock::Fix(engine::WallClock::Ticks(2024, 3, 10, 3, 4, 5));
    const std::string morning = Game::GameplayUtils::PerformScreenshot();
    // Moves 03:04:05 to 15:04:05. With a 12-hour clock both names would read 030405 and the second
    // picture would replace the first.
    engine::WallClock::Advance(12 * engine::TicksPerHour);
    const std::string afternoon = Game::GameplayUtils::PerformScreenshot(2);
    // TearDown does not reset this path, so it is cleared here, before the checks.
    engine::AppInfo::SetPersistentDataPath("");

    EXPECT_EQ(morning, "/tmp/skyline-shots/screen-1280x720-240310-030405.png");
    EXPECT_EQ(afternoon, "/tmp/skyline-shots/screen-1280x720-240310-150405.png");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Screenshot saved to location: " + afternoon));
}

TEST_F(SceneFlowTest, CooldownsCountWholeSecondsOnTheWallClock) {
    engine::WallClock::Fix(engine::WallClock::Ticks(2024, 3, 10, 12, 0, 0), 120);
    const std::int64_t now = engine::WallClock::NowFileTime();
    // Multiplying before dividing keeps the tenths in integer arithmetic. With 10.9 s gone, 49.1 s
    // remain and are cut to 49; cutting the elapsed time to 10 first would give 50.
    const std::int64_t started = now - 109 * engine::TicksPerSecond / 10;  // 10.9 s ago
    EXPECT_EQ(Game::TimeManager::RemainingCooldawn(started, 60), 49);
    EXPECT_TRUE(Game::TimeManager::OnCoolDown(started, 60));
    EXPECT_FALSE(Game::TimeManager::OnCoolDown(now - 60 * engine::TicksPerSecond, 60));
    // The remainder is not clamped at zero: 60 - 61 gives -1. Exactly 60 s after the start the
    // cooldown is already over.
    EXPECT_EQ(Game::TimeManager::RemainingCooldawn(now - 61 * engine::TicksPerSecond, 60), -1);
}

// Days are local: at 00:01 local (22:01 UTC the day before) a stamp of 23:59 yesterday is another day.
TEST_F(SceneFlowTest, AnotherDayComparesLocalDates) {
    const int offsetMinutes = 120;
    // Takes no offset of its own, so it must be called only after the clock has been fixed with
    // one, as the loop below does.
    auto localStamp = [](int day, int hour, int minute) {
        return engine::WallClock::LocalToFileTime(engine::WallClock::Ticks(2024, 3, day, hour, minute, 0));
    };
    engine::WallClock::Fix(engine::WallClock::Ticks(2024, 3, 9, 22, 1, 0), offsetMinutes);
    struct Case {
        int day, hour, minute;
        bool another;
    };
    // The first stamp is only two minutes old and falls on the same UTC date as now (21:59 and
    // 22:01 on the 9th), so comparing UTC dates would miss the change of day. Midnight itself
    // already belongs to the new day.
    const Case cases[] = {{9, 23, 59, true}, {10, 0, 0, false}, {10, 0, 1, false}, {8, 12, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(Game::TimeManager::AnotherDay(localStamp(c.day, c.hour, c.minute)), c.another);
    }
}

TEST_F(SceneFlowTest, TheMainThreadQueueRunsAFewActionsPerFrame) {
    auto* executer = engine::GameObject::Create("Executer")->AddComponent<Game::MainThreadExecuter>();
    ASSERT_EQ(Game::MainThreadExecuter::Instance(), executer);
    std::vector<int> ranInFrame;
    // Each action notes the frame it ran in. The lambdas hold a reference to the local vector, so
    // the queue has to be empty before the test returns; the third frame sees to that.
    for (int i = 0; i < 12; ++i) executer->Run([&] { ranInFrame.push_back(engine::Time::frameCount()); });

    std::vector<std::size_t> left;
    for (int f = 0; f < 3; ++f) {
        Frame();
        left.push_back(executer->QueuedCount());
    }
    // Five actions run per frame: 12 - 5 = 7, 7 - 5 = 2, then the last two. The frame therefore
    // changes between indexes 4 and 5 and between 9 and 10, which the checks below look at.
    EXPECT_EQ(left, (std::vector<std::size_t>{7, 2, 0}));
    ASSERT_EQ(ranInFrame.size(), 12u);
    EXPECT_EQ(ranInFrame[4], ranInFrame[0]);
    EXPECT_NE(ranInFrame[5], ranInFrame[4]);
    EXPECT_NE(ranInFrame[10], ranInFrame[9]);
}

TEST_F(SceneFlowTest, ADuplicateExecuterDestroysItsOwnObjectAndTheFirstSurvivesLoads) {
    engine::SceneManager::LoadScene("Game");  // holds one
    Frame();
    engine::Ptr<Game::MainThreadExecuter> first = Game::MainThreadExecuter::Instance();
    ASSERT_TRUE(first);
    engine::Ptr<engine::GameObject> second = engine::GameObject::Create("Second");
    second->AddComponent<Game::MainThreadExecuter>();
    // Destruction takes effect during the frame, so the pointer to the second object is tested
    // only after it.
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(Game::MainThreadExecuter::Instance(), first.get());

    engine::SceneManager::LoadScene("Game");  // its copy meets the first and goes too
    Frame();
    EXPECT_EQ(Game::MainThreadExecuter::Instance(), first.get());
    EXPECT_EQ(engine::FindObjectsOfType<Game::MainThreadExecuter>().size(), 1u);
}

// The first manager registers itself and the second does not displace it. Once the first is
// destroyed, the lookup finds the one still in the scene; with none at all it returns null.
TEST_F(SceneFlowTest, GameManagerInstanceIsTheRegisteredOneOrTheFirstFound) {
    EXPECT_EQ(Game::GameManager::Instance(), nullptr);
    auto* a = engine::GameObject::Create("A")->AddComponent<Game::GameManager>();
    auto* b = engine::GameObject::Create("B")->AddComponent<Game::GameManager>();
    EXPECT_EQ(Game::GameManager::Instance(), a);
    engine::Destroy(a->gameObject());
    Frame();
    EXPECT_EQ(Game::GameManager::Instance(), b);
    EXPECT_FALSE(Game::GameManager::ShowDebugs);
}

}  // namespace
