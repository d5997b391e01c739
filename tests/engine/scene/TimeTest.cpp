// The clocks: fixed steps against uneven frames, the time scale, and the blocking sleep.

#include <cmath>
#include <limits>

#include "tests/engine/scene/SequencesFixture.h"
#include "tests/support/Fixtures.h"

namespace {

using namespace scene_test;

class TimeTest : public skyline_test::EngineTest {};

}  // namespace

TEST_F(TimeTest, FixedStepsFollowUnevenFrameDeltasAndTheMaximumDelta) {
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    struct Row {
        float dt;
        int fixedAfter;
    };
    // Accumulated game time vs 0.02 s steps.
    const Row rows[] = {{0.005f, 0}, {0.016f, 1}, {0.05f, 3}, {0.001f, 3}, {0.0f, 3}, {0.008f, 4}};
    for (auto& r : rows) {
        Frame(r.dt);
        EXPECT_EQ(c->fixed, r.fixedAfter) << "after a frame of " << r.dt;
    }
    // A 2 s hitch counts as the maximum delta (1/3 s): 16 steps, not 100.
    int before = c->fixed;
    float t0 = Time::time();
    Frame(2.0f);
    EXPECT_NEAR(Time::time() - t0, 1.0f / 3.0f, 1e-5);
    EXPECT_EQ(c->fixed - before, 16);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0f, 1e-6);
}

TEST_F(TimeTest, TimeScaleZeroStopsStepsAndGameTimeButNotFramesOrRealTime) {
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    Frame();
    Time::SetTimeScale(0);
    r->StartCoroutine(r->Seconds(0.01f));
    r->StartCoroutine(r->Frames(2));
    r->StartCoroutine(r->Realtime(0.05f));
    r->StartCoroutine(r->EndOfFrame());
    r->Invoke("Ping", 0.01f);
    int fixedBefore = c->fixed;
    float timeBefore = Time::time();
    int frameBefore = Time::frameCount();
    Frames(5, 0.02f);
    EXPECT_EQ(c->fixed, fixedBefore);
    EXPECT_EQ(Time::time(), timeBefore);
    EXPECT_EQ(Time::frameCount(), frameBefore + 5);
    EXPECT_FLOAT_EQ(c->deltas.back(), 0.0f);
    EXPECT_EQ(c->updates, 6);
    // Frames, real time and end of frame went on; game seconds and the deferred call stood still.
    EXPECT_EQ(r->events, (Strings{"begin", "eof@" + std::to_string(frameBefore + 1), "frames@" + std::to_string(frameBefore + 2),
                                  "realtime@" + std::to_string(frameBefore + 3)}));
    Time::SetTimeScale(1);
    Frame();
    EXPECT_EQ(r->events.size(), 6u);
    EXPECT_EQ(r->events[4].rfind("seconds@", 0), 0u);
    EXPECT_EQ(r->events[5].rfind("Ping@", 0), 0u);
    // A scale that is not a finite number is refused with an error (infinity would step forever).
    for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Frame();
}

TEST_F(TimeTest, BlockingSleepAdvancesTheRealClockWithoutARealClock) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Realtime(0.5f));
    float before = Time::realtimeSinceStartup();
    Application::Sleep(0.5f);
    EXPECT_NEAR(Time::realtimeSinceStartup() - before, 0.5f, 1e-6);
    EXPECT_EQ(Time::time(), 0.0f);  // game time did not move
    Frame();
    EXPECT_EQ(r->events, Strings{"realtime@1"});
}
