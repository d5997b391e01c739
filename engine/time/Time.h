#pragma once
// Game and real clocks. The world's frame loop advances them; everything reads them here.
// deltaTime is scaled (0 while timeScale is 0) and reads fixedDeltaTime inside a physics step;
// time is scaled seconds since start (the step's time inside a physics step).

namespace engine {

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
