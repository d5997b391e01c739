#include "game/core/SlowUpdateProc.h"

#include "engine/time/Time.h"

namespace Game {

SlowUpdateProc::SlowUpdateProc(SlowUpdateDelegate action, float period)
    : UpdateTime(period), slowUpdate(std::move(action)) {}

void SlowUpdateProc::ProceedOnFixedUpdate() {
    if (updateCurrentTime <= 0) {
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
