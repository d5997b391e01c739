#pragma once
// A periodic job: an action with a period in seconds, advanced once per physics step of its
// owner, for work that need not run every step (sensing, AI decisions, refills, sector checks).
// It fires on its first call and keeps the overshoot, so the average period stays exact; it fires
// at most once per call. No physics steps run at time scale 0, so the job stands still then.

#include <functional>

namespace Game {

class SlowUpdateProc {
public:
    using SlowUpdateDelegate = std::function<void()>;

    SlowUpdateProc(SlowUpdateDelegate action, float period);

    // Call once from the owner's FixedUpdate.
    void ProceedOnFixedUpdate();

    // Period minus countdown: inside the action, the time since the previous firing (the period
    // on the first one).
    float DeltaTime() const { return UpdateTime - updateCurrentTime; }

    // The period. Written right after a firing, it applies from the next firing on; written
    // inside the action, it sets the coming interval.
    float UpdateTime;

private:
    SlowUpdateDelegate slowUpdate;
    float updateCurrentTime = 0;
};

}  // namespace Game
