// Pausing and resuming game time, and screenshot names.

#include "game/core/GameplayUtils.h"
#include "game/core/SoundManager.h"
#include "tests/game/core/SceneFlowFixture.h"

namespace {

using namespace sceneflow_test;

// Checks pause and resume through the global time scale, sound mute and wall clock. That state is
// shared, so the teardown restores it before the base fixture takes the world down.
class GameplayUtilsTest : public SceneFlowTest {
protected:
    void TearDown() override {
        // The speed a pause keeps outlives the world: leave the tests after a kept speed of 1.
        engine::Time::SetTimeScale(1);
        Game::GameplayUtils::PauseGame();
        Game::GameplayUtils::ResumeGame();
        SceneFlowTest::TearDown();
    }
};

// One resume ends both pauses. If the second pause saved the speed again, it would save the
// stopped one and the 0.5 would be lost.
TEST_F(GameplayUtilsTest, PausingTwiceKeepsTheSpeedOfTheFirstPause) {
    engine::Time::SetTimeScale(0.5f);
    Game::GameplayUtils::PauseGame();
    EXPECT_TRUE(Game::GameplayUtils::OnPause());
    EXPECT_TRUE(Game::SoundManager::Instance().GameSoundMuted());
    Game::GameplayUtils::PauseGame();
    Game::GameplayUtils::ResumeGame();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FALSE(Game::SoundManager::Instance().GameSoundMuted());
    EXPECT_FALSE(Game::GameplayUtils::OnPause());
}

TEST_F(GameplayUtilsTest, ScreenshotNamesUseA24HourClock) {
    engine::AppInfo::SetPersistentDataPath("/tmp/skyline-shots");
    engine::WallClock::Fix(engine::WallClock::Ticks(2024, 3, 10, 3, 4, 5));
    const std::string morning = Game::GameplayUtils::PerformScreenshot();
    // Twelve hours turn 03:04:05 into 15:04:05 on the same date. A 12-hour clock would write
    // 030405 both times, and the second name would equal the first.
    engine::WallClock::Advance(12 * engine::TicksPerHour);
    const std::string afternoon = Game::GameplayUtils::PerformScreenshot(2);
    engine::AppInfo::SetPersistentDataPath("");

    EXPECT_EQ(morning, "/tmp/skyline-shots/screen-1280x720-240310-030405.png");
    EXPECT_EQ(afternoon, "/tmp/skyline-shots/screen-1280x720-240310-150405.png");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Screenshot saved to location: " + afternoon));
}

}  // namespace
