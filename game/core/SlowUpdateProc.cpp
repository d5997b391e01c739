#include "game/core/SlowUpdateProc.h"

#include "engine/time/Time.h"

namespace Game {

SlowUpdateProc::SlowUpdateProc(SlowUpdateDelegate action, float period)
    : UpdateTime(period), slowUpdate(std::move(action)) {}

void SlowUpdateProc::ProceedOnFixedUpdate() {
    // Due by the engine's time rule: a countdown summed from float steps lands a hair above zero.
    if (engine::TimeReached(0, updateCurrentTime)) {
        try {
            if (slowUpdate) slowUpdate();
        } catch (...) {
            // A failing action still waits its period, or it would fire (and fail) every step.
            updateCurrentTime += UpdateTime;
            updateCurrentTime -= engine::Time::deltaTime();
            throw;
        }
        updateCurrentTime += UpdateTime;
    }
    updateCurrentTime -= engine::Time::deltaTime();
}

}  // namespace Game
