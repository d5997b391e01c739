#pragma once
// The wall clock and calendar. Two stamp kinds are in use:
// - ticks: 100 ns units since 0001-01-01 00:00 of the calendar the value is in (UTC ticks or
//   local ticks, as the date-time library counts them);
// - file time: 100 ns units since 1601-01-01 00:00 UTC, always an instant (zone-free).
// Tests fix the instant and the UTC offset; otherwise the system clock and zone are used.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::int64_t TicksPerMillisecond = 10'000;
inline constexpr std::int64_t TicksPerSecond = 10'000'000;
inline constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
inline constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
// Ticks at 1601-01-01 00:00 (file time 0) and at 1970-01-01 00:00 (Unix time 0).
inline constexpr std::int64_t FileTimeEpochTicks = 504'911'232'000'000'000;
inline constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

struct DateTimeFields {
    int year = 1;
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 1;  // 0 = Sunday; 0001-01-01 was a Monday
    int dayOfYear = 1;  // 1-366
    std::int64_t timeOfDayTicks = 0;
};

class WallClock {
public:
    // Now.
    static std::int64_t UtcNowTicks();
    static std::int64_t NowTicks();       // local wall time
    static std::int64_t NowFileTime();    // the current instant
    static std::int64_t TodayTicks();     // local midnight today, local ticks
    static std::int64_t TodayFileTime();  // the instant of local midnight today
    static DateTimeFields LocalNow() { return Fields(NowTicks()); }

    // Zone: local = UTC + offset, the offset in effect at that instant.
    static std::int64_t UtcOffsetTicks(std::int64_t utcTicks);
    static std::int64_t UtcToLocal(std::int64_t utcTicks) { return AddTicks(utcTicks, UtcOffsetTicks(utcTicks)); }
    static std::int64_t LocalToUtc(std::int64_t localTicks);

    // File time <-> ticks.
    static constexpr std::int64_t FileTimeToUtc(std::int64_t fileTime) { return AddTicks(fileTime, FileTimeEpochTicks); }
    static constexpr std::int64_t UtcToFileTime(std::int64_t utcTicks) { return AddTicks(utcTicks, -FileTimeEpochTicks); }
    static std::int64_t FileTimeToLocal(std::int64_t fileTime) { return UtcToLocal(FileTimeToUtc(fileTime)); }
    static std::int64_t LocalToFileTime(std::int64_t localTicks) { return UtcToFileTime(LocalToUtc(localTicks)); }

    // Calendar (no zone conversion). Out-of-range fields are clamped into range.
    static DateTimeFields Fields(std::int64_t ticks);
    static std::int64_t Ticks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    static std::int64_t Date(std::int64_t ticks) { return AddTicks(ticks, -Fields(ticks).timeOfDayTicks); }

    // Custom date-time patterns: yyyy yy MM M dd d HH H hh h mm m ss s f..fffffff tt t,
    // 'quoted' and \-escaped literals; every other character stands for itself.
    static std::string Format(std::int64_t ticks, std::string_view pattern);
    static std::string FormatNow(std::string_view pattern) { return Format(NowTicks(), pattern); }

    // Tests: a fixed instant (UTC ticks) and a fixed offset from UTC; Advance moves it.
    static void Fix(std::int64_t utcTicks, int utcOffsetMinutes = 0);
    static void Advance(std::int64_t ticks);
    static void UseSystem();
    static bool IsFixed();

    // a + b, held at the ends of the range: stamps read back from storage may be anything, and
    // the conversions above must not overflow on them.
    static constexpr std::int64_t AddTicks(std::int64_t a, std::int64_t b) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum))
            return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
        return sum;
    }
};

}  // namespace engine
