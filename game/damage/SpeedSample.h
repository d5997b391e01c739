#pragma once
// The ground speed a body's periodic job samples, for knocking over bodies that move too fast
// (thrown, hit by a car). Shared by the player's body and the NPCs' so both read speed alike.

#include <optional>

#include "engine/base/Math.h"
#include "engine/time/Time.h"

namespace Game {
namespace Damage {

// The horizontal distance moved since the last sample over the job's elapsed time (0 when none
// elapsed); the position is kept for the next sample either way. A fresh body first waits out its
// grace, which runs down by the elapsed times and is over by the engine's time rule (float ticks
// sum to a hair above zero, which must not cost a whole extra tick); until then no speed counts.
inline std::optional<float> SampleGroundSpeed(const engine::Vector3& position, float elapsed,
                                              engine::Vector3& lastPosition, float& graceTimer) {
    const engine::Vector3 moved{position.x - lastPosition.x, 0, position.z - lastPosition.z};
    const float speed = elapsed > 0 ? engine::Vec3::Magnitude(moved) / elapsed : 0.0f;
    lastPosition = position;
    if (!engine::TimeReached(0, graceTimer)) {
        graceTimer -= elapsed;
        return std::nullopt;
    }
    return speed;
}

}  // namespace Damage
}  // namespace Game
