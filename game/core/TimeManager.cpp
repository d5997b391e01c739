#include "game/core/TimeManager.h"

#include "engine/platform/WallClock.h"

namespace Game {

bool TimeManager::OnCoolDown(std::int64_t cdStartTime, std::int64_t cooldown) {
    return engine::WallClock::NowFileTime() < cdStartTime + cooldown * engine::TicksPerSecond;
}

int TimeManager::RemainingCooldawn(std::int64_t cdStartTime, std::int64_t cooldown) {
    std::int64_t left = cdStartTime + cooldown * engine::TicksPerSecond - engine::WallClock::NowFileTime();
    return static_cast<int>(left / engine::TicksPerSecond);
}

bool TimeManager::AnotherDay(std::int64_t cdStartTime) {
    std::int64_t today = engine::WallClock::Date(engine::WallClock::NowTicks());
    std::int64_t then = engine::WallClock::Date(engine::WallClock::FileTimeToLocal(cdStartTime));
    return today > then;
}

}  // namespace Game
