/*
 * Reads and adjusts the current world's clock, answering with the physics step's values while a
 * step is running and with the frame's otherwise.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {
World::Clock& C() { return World::Current().clock(); }
}  // namespace

float Time::deltaTime() {
    auto& c = C();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
// The floor keeps the step above zero: asking for 0 stores 0.0001.
void Time::SetFixedDeltaTime(float v) { C().fixedDeltaTime = std::max(v, 0.0001f); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
// Kept in double for due moments; time() narrows the same value to float.
double Time::timeAsDouble() {
    auto& c = C();
    return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::timeSinceLevelLoad() {
    auto& c = C();
    // Subtracts in double before narrowing, which keeps small differences exact late in a long
    // run.
    return static_cast<float>((c.inFixedStep ? c.fixedTime : c.time) - c.levelLoadTime);
}
int Time::frameCount() { return C().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float v) {
    // An infinite scale would ask for endless physics steps in one frame.
    if (std::isnan(v) || std::isinf(v)) {
        Debug::LogError("Time scale must be a finite number; keeping {0}", C().timeScale);
        return;
    }
    C().timeScale = v > 0 ? v : 0.0f;
}
float Time::maximumDeltaTime() { return C().maximumDeltaTime; }
// Never below one physics step: 0.01 with a step of 0.02 stores 0.02.
void Time::SetMaximumDeltaTime(float v) { C().maximumDeltaTime = std::max(v, C().fixedDeltaTime); }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

}  // namespace engine
