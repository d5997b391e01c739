// Periodic jobs: a callback and a period, advanced from their owner's physics step.

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneAll.h"
#include "game/core/SlowUpdateProc.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using Game::SlowUpdateProc;


// Owns a job and records on which of its physics steps it fired and what DeltaTime said.
class Ticker : public engine::Behaviour {
public:
    // Empty until Setup, and FixedUpdate dereferences it unchecked, so Setup has to run before the
    // first physics step.
    std::optional<SlowUpdateProc> proc;
    int calls = 0;
    std::vector<int> fired;
    std::vector<float> deltas;
    int changeAfterCall = -1;
    float newPeriod = 0;

    void Setup(float period) {
        proc.emplace(
            [this] {
                // FixedUpdate has already raised calls when the job runs, so the recorded steps
                // count from 1.
                fired.push_back(calls);
                deltas.push_back(proc->DeltaTime());
            },
            period);
    }
    void FixedUpdate() override {
        ++calls;
        proc->ProceedOnFixedUpdate();
        // Written after the job has advanced, so a countdown already running keeps its old length.
        // With period 1, step 0.25 and a change to 0.5 after call 1, the job still fires on call 5
        // and only then every second call.
        if (calls == changeAfterCall) proc->UpdateTime = newPeriod;
    }
};

class PeriodicJobs : public skyline_test::EngineTest {};

TEST_F(PeriodicJobs, FiresOnTheFirstCallAndKeepsTheLeftoverTime) {
    struct Case {
        const char* what;
        float period, step;
        int calls;
        int changeAfterCall;
        float newPeriod;
        std::vector<int> fired;
        // DeltaTime is the period plus the overshoot. With 0.6 and steps of 0.25, call 4 comes
        // 0.75 s after call 1, 0.15 late. The next countdown is therefore 0.45, which two steps
        // pass on call 6 by 0.05, giving 0.65.
        std::vector<float> deltas;
    } cases[] = {
        {"whole steps", 1, 0.25f, 12, -1, 0, {1, 5, 9}, {1, 1, 1}},
        {"overshoot carries over", 0.6f, 0.25f, 11, -1, 0, {1, 4, 6, 9, 11}, {0.6f, 0.75f, 0.65f, 0.8f, 0.7f}},
        {"new period after the running countdown", 1, 0.25f, 11, 1, 0.5f, {1, 5, 7, 9, 11}, {1, 0.5f, 0.5f, 0.5f, 0.5f}},
        // At the game's own step the countdown's float sums must not cost a step.
        {"0.1 s at the game's step", 0.1f, 0.02f, 16, -1, 0, {1, 6, 11, 16}, {0.1f, 0.1f, 0.1f, 0.1f}},
        {"0.6 s at the game's step", 0.6f, 0.02f, 91, -1, 0, {1, 31, 61, 91}, {0.6f, 0.6f, 0.6f, 0.6f}},
        {"1 s at the game's step", 1, 0.02f, 151, -1, 0, {1, 51, 101, 151}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World::Reset();
        engine::Time::SetFixedDeltaTime(c.step);
        auto* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
        t->Setup(c.period);
        t->changeAfterCall = c.changeAfterCall;
        t->newPeriod = c.newPeriod;
        Frames(c.calls, c.step);
        // The expected step numbers hold only if each frame ran exactly one physics step.
        ASSERT_EQ(t->calls, c.calls);
        EXPECT_EQ(t->fired, c.fired);
        ASSERT_EQ(t->deltas.size(), c.deltas.size());
        for (std::size_t i = 0; i < c.deltas.size(); ++i) EXPECT_NEAR(t->deltas[i], c.deltas[i], 1e-5f) << i;
    }
}

TEST_F(PeriodicJobs, StandStillAtTimeScaleZero) {
    auto* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
    t->Setup(0.1f);
    engine::Time::SetTimeScale(0);
    // The job would fire on its very first step, so an empty list shows that none reached it. The
    // 1 recorded below confirms it.
    Frames(50);
    EXPECT_TRUE(t->fired.empty());
    engine::Time::SetTimeScale(1);
    Frame();
    EXPECT_EQ(t->fired, (std::vector<int>{1}));
}
}  // namespace
