/*
 * Supplies the current time and converts between UTC ticks, local ticks, file time, calendar
 * fields and formatted text. The current instant and the zone offset come either from the system
 * or from a fixed pair in one process-wide state guarded by a mutex. The calendar part needs no
 * state: Fields splits ticks into days and time of day and turns the days into a date, Ticks does
 * the reverse, and Format prints from Fields. Local "now" values start from UtcNowTicks and add
 * the offset in effect at that instant.
 */
#include "engine/platform/WallClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

// `utcTicks` and `offsetTicks` have meaning just while `fixed` is true, and the mutex must be held
// to touch any of the three.
struct ClockState {
    std::mutex mutex;
    bool fixed = false;
    std::int64_t utcTicks = 0;
    std::int64_t offsetTicks = 0;
};

ClockState& State() {
    // A function-local static is built on first use, with thread-safe initialization, so the clock
    // also works when called during another file's static initialization.
    static ClockState s;
    return s;
}

// Rounds towards negative infinity, where plain division rounds towards zero: -1 / 10 is 0, but
// this gives -1. Dates before an epoch would otherwise land a day or an era too late.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 0001-01-01 of a proleptic Gregorian date (after H. Hinnant's civil algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. For 0001-01-01, y becomes 0, `doy` and `doe` are 306, and the
    // result is day 0.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // 306 days from 0000-03-01 to 0001-01-01
}

// The inverse of DaysFromCivil, working on the same March-based years. Day 0 gives z = 306, `mp` =
// 10 and d = 1, so January, and the year goes from 0 to 1.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    std::int64_t z = days + 306;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // The corrections take out leap days so that dividing by 365 gives the year. The last term
    // matters on the final day of a 400-year era: for `doe` = 146096 it yields 145999 / 365 = 399,
    // where 146000 would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, since it indexes the table unchecked; Ticks clamps the month before
// calling.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::int64_t SystemUtcTicks() {
    using namespace std::chrono;
    auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return UnixEpochTicks + ns / 100;
}

std::int64_t SystemOffsetTicks(std::int64_t utcTicks) {
    // Both sides are reduced to seconds before subtracting, because subtracting the epoch from
    // ticks near the lowest int64 would overflow.
    std::time_t t = static_cast<std::time_t>(FloorDiv(utcTicks, TicksPerSecond) - UnixEpochTicks / TicksPerSecond);
    std::tm local{};
    // If the system cannot convert the time, the offset is zero and local time equals UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Padded(long long v, int width) {
    char buf[32];
    // The width is a minimum, so longer numbers are not cut to it. The buffer limits the result to
    // 31 characters, however long the pattern's run is.
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
    return buf;
}

}  // namespace

std::int64_t WallClock::UtcNowTicks() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.fixed ? s.utcTicks : SystemUtcTicks();
}

std::int64_t WallClock::NowTicks() { return UtcToLocal(UtcNowTicks()); }

std::int64_t WallClock::NowFileTime() { return UtcToFileTime(UtcNowTicks()); }

std::int64_t WallClock::TodayTicks() { return Date(NowTicks()); }

// Midnight is converted with its own offset, which differs from the present one on a day when the
// clocks change.
std::int64_t WallClock::TodayFileTime() { return LocalToFileTime(TodayTicks()); }

std::int64_t WallClock::UtcOffsetTicks(std::int64_t utcTicks) {
    ClockState& s = State();
    {
        // The lock is confined to this block so that the system zone lookup runs without it.
        std::lock_guard lock(s.mutex);
        if (s.fixed) return s.offsetTicks;
    }
    return SystemOffsetTicks(utcTicks);
}

std::int64_t WallClock::LocalToUtc(std::int64_t localTicks) {
    ClockState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.fixed) return AddTicks(localTicks, -s.offsetTicks);
    }
    // Let the zone rules resolve the local time (including DST gaps and overlaps).
    DateTimeFields f = Fields(localTicks);
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    // A negative value asks mktime to work out whether daylight saving time applies.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // -1 signals failure but is also the valid second before 1970, so both take this path, which
    // looks up the offset as if the local ticks were UTC.
    if (t == static_cast<std::time_t>(-1)) return AddTicks(localTicks, -SystemOffsetTicks(localTicks));
    // The zone's offset in whole seconds; applied to the ticks so the fraction is kept.
    std::int64_t localSeconds = FloorDiv(localTicks, TicksPerSecond) - UnixEpochTicks / TicksPerSecond;
    // The difference is the offset: local noon on 1970-01-01 at UTC+2 has 43200 local seconds and
    // t = 36000, so 7200 seconds are subtracted.
    return AddTicks(localTicks, -(localSeconds - static_cast<std::int64_t>(t)) * TicksPerSecond);
}

DateTimeFields WallClock::Fields(std::int64_t ticks) {
    DateTimeFields f;
    std::int64_t days = FloorDiv(ticks, TicksPerDay);
    std::int64_t tod = ticks % TicksPerDay;  // days * TicksPerDay may not fit at the ends of the range
    // Pairs with the floored day count: tick -1 is day -1 with the last tick of that day as its
    // time.
    if (tod < 0) tod += TicksPerDay;
    CivilFromDays(days, f.year, f.month, f.day);
    f.timeOfDayTicks = tod;
    f.hour = static_cast<int>(tod / TicksPerHour);
    f.minute = static_cast<int>(tod / TicksPerMinute % 60);
    f.second = static_cast<int>(tod / TicksPerSecond % 60);
    f.millisecond = static_cast<int>(tod / TicksPerMillisecond % 1000);
    // Day 0 was a Monday, hence the + 1; the extra + 7 keeps the result within 0 to 6 for negative
    // days.
    f.dayOfWeek = static_cast<int>(((days + 1) % 7 + 7) % 7);
    f.dayOfYear = static_cast<int>(days - DaysFromCivil(f.year, 1, 1) + 1);
    return f;
}

std::int64_t WallClock::Ticks(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Year and month must be clamped first, as the day limit depends on them: 31 February 2023
    // becomes the 28th.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    return DaysFromCivil(year, month, day) * TicksPerDay + std::clamp(hour, 0, 23) * TicksPerHour +
           std::clamp(minute, 0, 59) * TicksPerMinute + std::clamp(second, 0, 59) * TicksPerSecond +
           std::clamp(millisecond, 0, 999) * TicksPerMillisecond;
}

std::string WallClock::Format(std::int64_t ticks, std::string_view pattern) {
    const DateTimeFields f = Fields(ticks);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'' || c == '"') {
            std::size_t end = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text, and `i` then moves
            // past the end, which stops the loop.
            if (end == std::string_view::npos) end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        // A run of equal letters is one field, so "yyyyMMdd" is read as runs of 4, 2 and 2.
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        const int w = static_cast<int>(n);
        switch (c) {
            case 'y':
                out += n <= 2 ? Padded(f.year % 100, w) : Padded(f.year, w);
                break;
            case 'M':
                if (n <= 2) out += Padded(f.month, w);
                else out += n == 3 ? std::string(MonthNames[f.month - 1], 3) : MonthNames[f.month - 1];
                break;
            case 'd':
                if (n <= 2) out += Padded(f.day, w);
                else out += n == 3 ? std::string(DayNames[f.dayOfWeek], 3) : DayNames[f.dayOfWeek];
                break;
            case 'H': out += Padded(f.hour, std::min(w, 2)); break;
            // Hours 0 and 12 both print as 12, and 13 prints as 1.
            case 'h': out += Padded(f.hour % 12 == 0 ? 12 : f.hour % 12, std::min(w, 2)); break;
            case 'm': out += Padded(f.minute, std::min(w, 2)); break;
            case 's': out += Padded(f.second, std::min(w, 2)); break;
            case 'f': {
                int digits = std::min(w, 7);
                std::int64_t frac = f.timeOfDayTicks % TicksPerSecond;  // 7 digits
                // Digits are cut off, not rounded: a fraction of 1234567 with "fff" prints 123.
                for (int k = digits; k < 7; ++k) frac /= 10;
                out += Padded(frac, digits);
                break;
            }
            case 't':
                out += n == 1 ? (f.hour < 12 ? "A" : "P") : (f.hour < 12 ? "AM" : "PM");
                break;
            default: out.append(n, c);
        }
        i += n;
    }
    return out;
}

void WallClock::Fix(std::int64_t utcTicks, int utcOffsetMinutes) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.fixed = true;
    s.utcTicks = utcTicks;
    s.offsetTicks = static_cast<std::int64_t>(utcOffsetMinutes) * TicksPerMinute;
}

void WallClock::Advance(std::int64_t ticks) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    // Has no effect while the system clock is in use. A negative amount moves the fixed time back.
    if (s.fixed) s.utcTicks += ticks;
}

void WallClock::UseSystem() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.fixed = false;
}

bool WallClock::IsFixed() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.fixed;
}

}  // namespace engine
