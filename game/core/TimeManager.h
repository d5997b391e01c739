#pragma once
// Cooldowns and day changes on the wall clock. Stamps are file times: 100 ns ticks since
// 1601-01-01 UTC, so they mean the same instant whatever the zone; days are local days.

#include <cstdint>

namespace Game {

class TimeManager {
public:
    // Now is before cdStartTime + cooldown seconds.
    static bool OnCoolDown(std::int64_t cdStartTime, std::int64_t cooldown);
    // Whole seconds left (truncated toward zero; negative once the cooldown is over).
    static int RemainingCooldawn(std::int64_t cdStartTime, std::int64_t cooldown);
    // Today's local date is later than the local date of cdStartTime.
    static bool AnotherDay(std::int64_t cdStartTime);
};

}  // namespace Game
