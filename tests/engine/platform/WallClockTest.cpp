/*
 * Checks the clock's conversions between calendar fields, ticks, file times and local time, and
 * its formatting. Ticks count 100 ns steps from the start of year 1, and file times count the same
 * steps from 1601. The clock is shared static state: Fix pins it to an instant and an offset,
 * Advance moves it on, and the Now and Today calls read it, so the fixture hands it back to the
 * system after each test. The last test also changes the process's time zone and restores it at
 * its end.
 */
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/WallClock.h"

using engine::TicksPerDay;
using engine::TicksPerHour;
using engine::TicksPerMinute;
using engine::TicksPerSecond;
using engine::WallClock;

namespace {

class WallClockTest : public testing::Test {
protected:
    // Runs even when an assertion ended the test early, so a fixed instant cannot leak into the
    // next test.
    void TearDown() override { WallClock::UseSystem(); }
};

TEST_F(WallClockTest, CalendarDatesMatchKnownTickValues) {
    struct Case {
        // The fields in the order Ticks takes them, from year down to millisecond.
        int y, mo, d, h, mi, s, ms;
        // A millisecond is 10,000 ticks, so the rows with 999 ms end in 9,990,000.
        std::int64_t ticks;
        // Monday is 1 and Saturday is 6.
        int dayOfWeek;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0, 1},                                     // Monday
        {1601, 1, 1, 0, 0, 0, 0, engine::FileTimeEpochTicks, 1},         // Monday
        {1970, 1, 1, 0, 0, 0, 0, engine::UnixEpochTicks, 4},             // Thursday
        {2000, 1, 1, 0, 0, 0, 0, 630'822'816'000'000'000, 6},            // Saturday
        {2000, 2, 29, 12, 0, 0, 0, 630'874'224'000'000'000, 2},          // leap day, Tuesday
        {2024, 12, 31, 23, 59, 59, 999, 638'712'863'999'990'000, 2},
        {9999, 12, 31, 23, 59, 59, 999, 3'155'378'975'999'990'000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        // Each direction is held against the written number, not only against the other, so two
        // errors that cancel out in a round trip still show.
        EXPECT_EQ(WallClock::Ticks(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), c.ticks);
        engine::DateTimeFields f = WallClock::Fields(c.ticks);
        EXPECT_EQ(f.year, c.y);
        EXPECT_EQ(f.month, c.mo);
        EXPECT_EQ(f.day, c.d);
        EXPECT_EQ(f.hour, c.h);
        EXPECT_EQ(f.minute, c.mi);
        EXPECT_EQ(f.second, c.s);
        EXPECT_EQ(f.millisecond, c.ms);
        EXPECT_EQ(f.dayOfWeek, c.dayOfWeek);
    }
    // Days of the year count from 1, and 2024 is a leap year, so its last day is 366. Ticks called
    // without a time means midnight.
    EXPECT_EQ(WallClock::Fields(WallClock::Ticks(2024, 12, 31)).dayOfYear, 366);
    // 2000-01-01 00:00 UTC as a file time.
    EXPECT_EQ(WallClock::UtcToFileTime(WallClock::Ticks(2000, 1, 1)), 125'911'584'000'000'000);
    // The two scales differ by a constant, so file time 0 is the first moment of 1601.
    EXPECT_EQ(WallClock::FileTimeToUtc(0), WallClock::Ticks(1601, 1, 1));
}

TEST_F(WallClockTest, AFixedInstantAndOffsetDriveNowTodayAndFormatting) {
    // 2024-03-10 23:30:15.250 UTC, two hours east of UTC: locally already the 11th.
    const std::int64_t utc = WallClock::Ticks(2024, 3, 10, 23, 30, 15, 250);
    // The offset is in minutes, positive to the east.
    WallClock::Fix(utc, 120);

    EXPECT_EQ(WallClock::UtcNowTicks(), utc);
    EXPECT_EQ(WallClock::NowTicks(), WallClock::Ticks(2024, 3, 11, 1, 30, 15, 250));
    // File times stay in UTC: the two-hour offset must not show up here.
    EXPECT_EQ(WallClock::NowFileTime(), utc - engine::FileTimeEpochTicks);
    EXPECT_EQ(WallClock::TodayTicks(), WallClock::Ticks(2024, 3, 11));
    // Local midnight of the 11th is 22:00 UTC on the 10th.
    EXPECT_EQ(WallClock::TodayFileTime(), WallClock::UtcToFileTime(WallClock::Ticks(2024, 3, 10, 22, 0, 0)));
    // The way to local time adds the two hours and the way back takes them off, so both return the
    // exact tick.
    EXPECT_EQ(WallClock::FileTimeToLocal(WallClock::NowFileTime()), WallClock::NowTicks());
    EXPECT_EQ(WallClock::LocalToFileTime(WallClock::NowTicks()), WallClock::NowFileTime());
    EXPECT_EQ(WallClock::LocalNow().second, 15);

    // A single letter drops the leading zero, so M gives 3 where MM gives 03. Quoted text and the
    // character after a backslash are copied, so \h prints the letter h and not the hour.
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"yyMMdd-hhmmss", "240311-013015"},
        {"yyyy-MM-dd_HH-mm-ss", "2024-03-11_01-30-15"},
        {"HH:mm:ss.fff tt", "01:30:15.250 AM"},
        {"d/M/yy 'at' H\\h", "11/3/24 at 1h"},
        {"dddd, MMMM d", "Monday, March 11"},
    };
    for (const Case& c : cases) EXPECT_EQ(WallClock::FormatNow(c.pattern), c.expected) << c.pattern;

    WallClock::Advance(12 * TicksPerHour);  // 13:30 local: 12-hour clock reads 01
    // The same text as twelve hours earlier, since hh cannot tell morning from afternoon; HH and
    // tt below can.
    EXPECT_EQ(WallClock::FormatNow("yyMMdd-hhmmss"), "240311-013015");
    EXPECT_EQ(WallClock::FormatNow("HH tt"), "13 PM");
    WallClock::Fix(WallClock::Ticks(2024, 3, 11, 0, 30), -60);  // west of UTC: still the 10th
    EXPECT_EQ(WallClock::FormatNow("yyyy-MM-dd HH:mm"), "2024-03-10 23:30");
    // One hour west of UTC, local midnight of the 10th falls at 01:00 UTC.
    EXPECT_EQ(WallClock::TodayFileTime(), WallClock::UtcToFileTime(WallClock::Ticks(2024, 3, 10, 1, 0)));
}

TEST_F(WallClockTest, StampsAtTheEndsOfTheRangeStayInRange) {
    // A damaged store may hand back any number as a stamp.
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // Both passes use the same extreme stamps, since the offset comes from a different source in
    // each.
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed clock" : "system zone");
        if (fixed) {
            WallClock::Fix(WallClock::Ticks(2024, 1, 1), 120);
        } else {
            WallClock::UseSystem();
        }
        // The conversions hold at the ends instead of wrapping around.
        const std::int64_t offset = WallClock::UtcOffsetTicks(lo + engine::FileTimeEpochTicks);
        // Adding the epoch and two hours to the highest number must stop at that number. In the
        // system's zone the offset may be negative and the result lower, so only the fixed pass
        // asserts it.
        if (fixed) {
            EXPECT_EQ(WallClock::FileTimeToLocal(hi), hi);
        }
        // Going up from the lowest number there is room for both additions, so this result is
        // exact and not held at the end.
        EXPECT_EQ(WallClock::FileTimeToLocal(lo), lo + engine::FileTimeEpochTicks + offset);
        // Taking the epoch off the lowest number, or adding it to the highest below, would
        // overflow; each result stays at its end.
        EXPECT_EQ(WallClock::UtcToFileTime(lo), lo);
        EXPECT_EQ(WallClock::FileTimeToUtc(hi), hi);
        EXPECT_LE(WallClock::LocalToFileTime(lo), lo + TicksPerDay);
        for (std::int64_t t : {lo, lo + 1, hi}) {
            engine::DateTimeFields f = WallClock::Fields(t);
            // Stamps before year 1 are negative, and a plain C++ remainder of one is negative or
            // zero: -1 % TicksPerDay is -1. The time of day must still lie within a day.
            EXPECT_GE(f.timeOfDayTicks, 0);
            EXPECT_LT(f.timeOfDayTicks, TicksPerDay);
            // The midnight before the lowest stamp is out of range; wrapping around would give a
            // date later than the stamp.
            EXPECT_LE(WallClock::Date(t), t);
            EXPECT_FALSE(WallClock::Format(t, "yyyy-MM-dd HH:mm:ss").empty());
        }
    }
}

TEST_F(WallClockTest, TheSystemZoneRulesApplyWhenNotFixed) {
    // A copy, because setenv may invalidate the pointer getenv returned. It stays empty when TZ
    // was not set, which differs from TZ set to an empty text.
    std::optional<std::string> saved;
    if (const char* tz = std::getenv("TZ")) saved = tz;
    // A POSIX rule spelled out in full, so no zone database is needed. Its 5 counts hours west,
    // hence the offset of -5; daylight time runs from the second Sunday in March to the first in
    // November.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();

    const std::int64_t winter = WallClock::Ticks(2024, 1, 15, 12, 0);
    const std::int64_t summer = WallClock::Ticks(2024, 7, 1, 12, 0);
    EXPECT_EQ(WallClock::UtcOffsetTicks(winter), -5 * TicksPerHour);
    EXPECT_EQ(WallClock::UtcOffsetTicks(summer), -4 * TicksPerHour);
    EXPECT_EQ(WallClock::UtcToLocal(summer), WallClock::Ticks(2024, 7, 1, 8, 0));
    // The 123 ms must survive the zone conversion: 08:00 at -4 hours is 12:00 UTC with the same
    // fraction.
    EXPECT_EQ(WallClock::LocalToUtc(WallClock::Ticks(2024, 7, 1, 8, 0, 0, 123)), WallClock::Ticks(2024, 7, 1, 12, 0, 0, 123));
    EXPECT_EQ(WallClock::LocalToUtc(WallClock::Ticks(2024, 1, 15, 7, 0)), winter);

    // Now agrees with the C clock to the second.
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    // Dividing drops the fraction, as std::time does. The two readings around it allow for a
    // second that turns over in between.
    std::int64_t now = (WallClock::UtcNowTicks() - engine::UnixEpochTicks) / TicksPerSecond;
    std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);

    if (saved) setenv("TZ", saved->c_str(), 1);
    else unsetenv("TZ");
    // The C library keeps the zone it last parsed, so it must read TZ again after the variable is
    // restored.
    tzset();
}

}  // namespace
