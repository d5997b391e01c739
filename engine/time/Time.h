#pragma once
// Game and real clocks. The world's frame loop advances them; everything reads them here.
// deltaTime is scaled (0 while timeScale is 0) and reads fixedDeltaTime inside a physics step;
// time is scaled seconds since start (the step's time inside a physics step).

namespace engine {

// The time rule. Every timed thing (game-time and real-time waits, deferred and repeating calls,
// delayed destroys, timed pool returns, animator exit times, transitions and events, the fixed-step
// loop) is due in the first frame or step whose clock has reached its moment, within this one
// tolerance: clocks sum float frame deltas and delays are floats, so at 0.02 s frames five steps
// sum to a hair under 0.1 s. A tenth of a millisecond absorbs that rounding for waits of many
// minutes and is far shorter than any frame, so nothing comes a frame early.
inline constexpr double kTimeTolerance = 1e-4;
inline constexpr bool TimeReached(double now, double due) { return now + kTimeTolerance >= due; }

class Time {
public:
    static float deltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float v);
    static float time();
    static double timeAsDouble();
    static float fixedTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeSinceLevelLoad();
    static int frameCount();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float v);  // any value >= 0; negatives clamp to 0; NaN/inf are refused
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float v);
    static bool inFixedTimeStep();
};

}  // namespace engine
