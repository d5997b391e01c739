// Cooldowns and day changes on the wall clock.

#include <cstdint>
#include <limits>
#include <string>

#include "game/core/TimeManager.h"
#include "tests/game/core/SceneFlowFixture.h"

namespace {

using namespace sceneflow_test;

class TimeManagerTest : public SceneFlowTest {};

TEST_F(TimeManagerTest, CooldownsCountWholeSecondsOnTheWallClock) {
    engine::WallClock::Fix(engine::WallClock::Ticks(2024, 3, 10, 12, 0, 0), 120);
    const std::int64_t now = engine::WallClock::NowFileTime();
    const std::int64_t started = now - 109 * engine::TicksPerSecond / 10;  // 10.9 s ago
    EXPECT_EQ(Game::TimeManager::RemainingCooldawn(started, 60), 49);
    EXPECT_TRUE(Game::TimeManager::OnCoolDown(started, 60));
    EXPECT_FALSE(Game::TimeManager::OnCoolDown(now - 60 * engine::TicksPerSecond, 60));
    EXPECT_EQ(Game::TimeManager::RemainingCooldawn(now - 61 * engine::TicksPerSecond, 60), -1);
}

// A stamp read back from the store may be anything: from long ago, far ahead, or at either end
// of the range. The cooldown still answers without overflow, and the seconds left agree with it.
TEST_F(TimeManagerTest, StoredStampsAtAnyDistanceGiveACooldownThatAgreesWithItself) {
    engine::WallClock::Fix(engine::WallClock::Ticks(2024, 3, 10, 12, 0, 0), 120);
    const std::int64_t now = engine::WallClock::NowFileTime();
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max(), least = std::numeric_limits<std::int64_t>::min();
    constexpr int intMost = std::numeric_limits<int>::max(), intLeast = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        std::int64_t stamp;
        std::int64_t cooldown;
        bool cooling;
        int left;
    };
    const Case cases[] = {
        {"the largest stamp", most, 600, true, intMost},
        {"the smallest stamp", least, 600, false, intLeast},
        {"the stamp 0 (1601)", 0, 600, false, intLeast},
        {"a week of cooldown from the largest stamp", most, 7 * 86400, true, intMost},
        {"a year ahead", now + 365LL * 86400 * engine::TicksPerSecond, 60, true, 365 * 86400 + 60},
        {"a thousand years ago", now - 1000LL * 365 * 86400 * engine::TicksPerSecond, 60, false, intLeast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Game::TimeManager::OnCoolDown(c.stamp, c.cooldown), c.cooling);
        EXPECT_EQ(Game::TimeManager::RemainingCooldawn(c.stamp, c.cooldown), c.left);
    }
}

// Days are local: at 00:01 local (22:01 UTC the day before) a stamp of 23:59 yesterday is another day.
TEST_F(TimeManagerTest, AnotherDayComparesLocalDates) {
    const int offsetMinutes = 120;
    auto localStamp = [](int day, int hour, int minute) {
        return engine::WallClock::LocalToFileTime(engine::WallClock::Ticks(2024, 3, day, hour, minute, 0));
    };
    engine::WallClock::Fix(engine::WallClock::Ticks(2024, 3, 9, 22, 1, 0), offsetMinutes);
    struct Case {
        int day, hour, minute;
        bool another;
    };
    const Case cases[] = {{9, 23, 59, true}, {10, 0, 0, false}, {10, 0, 1, false}, {8, 12, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(Game::TimeManager::AnotherDay(localStamp(c.day, c.hour, c.minute)), c.another);
    }
}

}  // namespace
