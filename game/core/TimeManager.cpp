#include "game/core/TimeManager.h"

#include <algorithm>
#include <limits>

#include "engine/platform/WallClock.h"

namespace Game {

namespace {

// The file time the cooldown ends, held at the ends of the range: the start is read back from
// the store and may be anything.
std::int64_t CooldownEnd(std::int64_t cdStartTime, std::int64_t cooldown) {
    std::int64_t length = 0;
    if (__builtin_mul_overflow(cooldown, engine::TicksPerSecond, &length))
        length = cooldown > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return engine::WallClock::AddTicks(cdStartTime, length);
}

}  // namespace

bool TimeManager::OnCoolDown(std::int64_t cdStartTime, std::int64_t cooldown) {
    return engine::WallClock::NowFileTime() < CooldownEnd(cdStartTime, cooldown);
}

int TimeManager::RemainingCooldawn(std::int64_t cdStartTime, std::int64_t cooldown) {
    // The clock's file time is never negative, so its negation fits; the seconds left are held
    // within an int (a stamp from long ago would otherwise wrap round to a long wait).
    const std::int64_t left =
        engine::WallClock::AddTicks(CooldownEnd(cdStartTime, cooldown), -engine::WallClock::NowFileTime()) / engine::TicksPerSecond;
    return static_cast<int>(std::clamp<std::int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool TimeManager::AnotherDay(std::int64_t cdStartTime) {
    std::int64_t today = engine::WallClock::Date(engine::WallClock::NowTicks());
    std::int64_t then = engine::WallClock::Date(engine::WallClock::FileTimeToLocal(cdStartTime));
    return today > then;
}

}  // namespace Game
