/*
 * Drives the engine frame by frame with chosen deltas and checks what the clocks, sequences,
 * deferred calls and messages did. Counter tallies fixed steps and updates, while Runner's
 * sequences append a label, often with the frame number, to its events list, so one comparison
 * checks both what resumed and in what order. Tests start sequences or calls first, then advance
 * frames, then compare. Literal frame numbers such as "seconds@4" count from the start of the
 * test, so an added or removed Frame() shifts them.
 */
#include <cmath>
#include <limits>

#include "engine/time/SequenceHost.h"
#include "tests/support/Recorder.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

class Counter : public Behaviour {
public:
    int fixed = 0, updates = 0;
    // One entry per Update, holding the scaled delta, so a frozen game clock shows up as a zero
    // entry rather than a missing one.
    std::vector<float> deltas;
    void FixedUpdate() override { ++fixed; }
    void Update() override {
        ++updates;
        deltas.push_back(Time::deltaTime());
    }
};

// A behaviour whose sequences write what they saw into `events`.
class Runner : public Behaviour {
public:
    Strings events;
    int calls = 0;
    void Ping() { events.push_back("Ping@" + std::to_string(Time::frameCount())); }
    void Tick() { ++calls; }
    // Invoke and SendMessage find methods by these strings; a method left out of the list cannot
    // be reached by name.
    ENGINE_MESSAGES(Behaviour, {"Ping", &Runner::Ping}, {"Tick", &Runner::Tick})


    Coroutine Seconds(float s) {
        events.push_back("begin");
        co_await WaitForSeconds(s);
        events.push_back("seconds@" + std::to_string(Time::frameCount()));
    }
    Coroutine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        events.push_back("realtime@" + std::to_string(Time::frameCount()));
    }
    Coroutine Frames(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        events.push_back("frames@" + std::to_string(Time::frameCount()));
    }
    Coroutine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        events.push_back("eof@" + std::to_string(Time::frameCount()));
    }
    Coroutine Fixed() {
        co_await WaitForFixedUpdate{};
        events.push_back(std::string("fixed:") + (Time::inFixedTimeStep() ? "in" : "out"));
    }
    // The sequence keeps the pointer, not the value, so the caller's bool must outlive the wait.
    Coroutine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        events.push_back("until@" + std::to_string(Time::frameCount()));
    }
    // Has no exit of its own, so a handle to it stops running only when something else ends it.
    Coroutine Forever() {
        for (;;) {
            events.push_back("tick");
            co_await NextFrame{};
        }
    }
    // The handle is read through a pointer after the first wait, because StartCoroutine runs the
    // body up to that wait before it returns the handle to be stored. Stopping does not cut the
    // running code short; it takes effect at the next wait, which never resumes.
    Coroutine StopsItself(CoroutineHandle* self) {
        co_await NextFrame{};
        events.push_back("a");
        StopCoroutine(*self);
        co_await NextFrame{};
        events.push_back("never");
    }
    Coroutine WaitsFor(CoroutineHandle other) {
        co_await other;
        events.push_back("joined@" + std::to_string(Time::frameCount()));
    }
};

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
    // 0.08 s already played plus 0.333 s is 0.413 s, or 20 whole steps, of which 4 had run.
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
    // One update before the scale changed plus the five frozen frames.
    EXPECT_EQ(c->updates, 6);
    // Frames, real time and end of frame went on; game seconds and the deferred call stood still.
    EXPECT_EQ(r->events, (Strings{"begin", "eof@" + std::to_string(frameBefore + 1), "frames@" + std::to_string(frameBefore + 2),
                                  "realtime@" + std::to_string(frameBefore + 3)}));
    Time::SetTimeScale(1);
    Frame();
    EXPECT_EQ(r->events.size(), 6u);
    // Sequences resume before deferred calls within a frame, so the order is fixed; only the
    // prefix is compared, leaving the frame number open.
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

TEST_F(TimeTest, WaitKindsResumeWhereTheFrameSaysTheyDo) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    Frame();  // frame 1
    r->StartCoroutine(r->Seconds(0.05f));  // started at t = 0.02: due at 0.07
    r->StartCoroutine(r->Fixed());
    bool flag = false;
    // The flag is still false through frame 3, so this sequence can only resume in frame 4, after
    // the one started before it.
    r->StartCoroutine(r->Until(&flag));
    EXPECT_EQ(r->events, Strings{"begin"});  // ran synchronously up to its first wait
    Frames(2);  // frames 2, 3 (t = 0.06)
    EXPECT_EQ(r->events, (Strings{"begin", "fixed:in"}));
    flag = true;
    Frame();  // frame 4, t = 0.08
    EXPECT_EQ(r->events, (Strings{"begin", "fixed:in", "seconds@4", "until@4"}));
}

TEST_F(TimeTest, StoppingOneAllOrByDeactivationEndsSequencesButDisablingDoesNot) {
    auto* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    auto h1 = r->StartCoroutine(r->Forever());
    auto h2 = r->StartCoroutine(r->Forever());
    EXPECT_TRUE(h1.IsRunning());
    r->StopCoroutine(h1);
    EXPECT_FALSE(h1.IsRunning());
    EXPECT_TRUE(h2.IsRunning());
    r->SetEnabled(false);
    Frame();
    EXPECT_TRUE(h2.IsRunning());  // disabling the behaviour does not stop it
    r->SetEnabled(true);
    r->StopAllCoroutines();
    EXPECT_FALSE(h2.IsRunning());

    auto h3 = r->StartCoroutine(r->Forever());
    // Deactivation ends the sequence at once, with no frame in between, whereas the destroyed
    // object below is checked after a frame.
    go->SetActive(false);
    EXPECT_FALSE(h3.IsRunning());
    // An inactive object cannot start one.
    auto h4 = r->StartCoroutine(r->Forever());
    EXPECT_FALSE(h4.IsRunning());
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Error, "Cannot start a sequence on the inactive object 'R'"));
    go->SetActive(true);
    auto h5 = r->StartCoroutine(r->Forever());
    Destroy(go);
    Frame();
    EXPECT_FALSE(h5.IsRunning());
}

TEST_F(TimeTest, ASequenceMayStopItselfAndOthersMayWaitForIt) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    CoroutineHandle self;
    auto frames = r->StartCoroutine(r->Frames(2));
    r->StartCoroutine(r->WaitsFor(frames));
    self = r->StartCoroutine(r->StopsItself(&self));
    Frames(4);
    // Both frame waits are used up in frame 2, and the sequence waiting on that handle resumes in
    // the same frame.
    EXPECT_EQ(r->events, (Strings{"a", "frames@2", "joined@2"}));
}

TEST_F(TimeTest, DeferredCallsByNameRepeatCancelAndSurviveDeactivation) {
    auto* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    r->InvokeRepeating("Tick", 0.09f, 0.1f);
    Frames(4, 0.02f);  // t = 0.08
    EXPECT_EQ(r->calls, 0);
    go->SetActive(false);  // deactivation does not cancel
    Frames(6, 0.02f);      // t = 0.2
    // Calls fall due at 0.09 and 0.19 s, so the frames reaching 0.10 and 0.20 s make one each. The
    // next, due at 0.29 s, is cancelled first.
    EXPECT_EQ(r->calls, 2);
    EXPECT_TRUE(r->IsInvoking("Tick"));
    r->CancelInvoke("Tick");
    Frames(10, 0.02f);
    EXPECT_EQ(r->calls, 2);
    EXPECT_FALSE(r->IsInvoking());

    go->SetActive(true);
    int fired = 0;
    auto id = r->Invoke([&] { ++fired; }, 0.05f);
    auto id2 = r->Invoke([&] { fired += 10; }, 0.05f);
    EXPECT_TRUE(r->CancelInvoke(id2));
    Frames(3, 0.02f);
    // The cancelled call would have added 10, so 1 shows that only the first ran.
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(r->CancelInvoke(id));  // already ran

    r->Invoke("Missing", 0);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Invoke: Runner has no method named 'Missing'"));
    // Destroying the owner drops its calls.
    r->Invoke("Tick", 0.02f);
    Destroy(go);
    Frames(3);
}

TEST_F(TimeTest, SendMessageReachesEveryRegisteredReceiverOnTheObject) {
    auto* go = GameObject::Create("R");
    auto* a = go->AddComponent<Runner>();
    auto* b = go->AddComponent<Runner>();
    go->AddComponent<Counter>();  // registers nothing: skipped
    // The result is the number of receivers that had the method, here the two Runners.
    EXPECT_EQ(go->SendMessage("Tick"), 2);
    EXPECT_EQ(go->SendMessage("Nobody"), 0);
    EXPECT_EQ(a->calls + b->calls, 2);
}

TEST_F(TimeTest, PlainCodeRunsSequencesOnThePersistentHostAcrossSceneLoads) {
    SceneManager::Register("HostA", -1, [](Scene&) {});
    SceneManager::LoadScene("HostA");
    int calls = 0;
    // Queued before the reload and due after it, so the call runs only if the host and its pending
    // calls outlive the scene.
    SequenceHost::Get().Invoke([&] { ++calls; }, 0.05f);
    SceneManager::LoadScene("HostA");  // the host survives the reload
    Frames(3, 0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(&SequenceHost::Get(), SequenceHost::Get().gameObject()->GetComponent<SequenceHost>());
}

TEST_F(TimeTest, BlockingSleepAdvancesTheRealClockWithoutARealClock) {
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Realtime(0.5f));
    float before = Time::realtimeSinceStartup();
    Application::Sleep(0.5f);
    EXPECT_NEAR(Time::realtimeSinceStartup() - before, 0.5f, 1e-6);
    EXPECT_EQ(Time::time(), 0.0f);  // game time did not move
    Frame();
    // The sleep alone used up the 0.5 s wait, so the first frame resumes it; frames of 0.02 s
    // would have needed about 25.
    EXPECT_EQ(r->events, Strings{"realtime@1"});
}
