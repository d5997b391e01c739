// Timed things land on the frame whose clock has reached their moment, at the game's own rates:
// 0.02 s frames with 0.02 s physics steps, and 60 frames per second over 50 Hz physics.

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Recorder.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using skyline_test::Journal;
using skyline_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

constexpr float kStep = 0.02f;          // the game's frame and physics step
constexpr float kSixty = 1.0f / 60.0f;  // a 60 Hz display over 50 Hz physics

// Notes the frame in which each of its timed things came due.
class Timer : public Behaviour {
public:
    std::vector<int> frames;
    std::function<void()> onFixed;  // run once, in the next physics step
    void Note() { frames.push_back(Time::frameCount()); }
    ENGINE_MESSAGES(Behaviour, {"Note", &Timer::Note})
    void FixedUpdate() override {
        if (onFixed) {
            auto f = std::move(onFixed);
            onFixed = nullptr;
            f();
        }
    }
    Coroutine Seconds(float s) {
        co_await WaitForSeconds(s);
        Note();
    }
    Coroutine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        Note();
    }
};

// A scene singleton: the second instance destroys its own object in its creation hook.
class Single : public Recorder {
public:
    static inline int instances = 0;
    void Awake() override {
        Recorder::Awake();
        if (++instances > 1) Destroy(gameObject());
    }
};

class FrameGrid : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        timer = GameObject::Create("Timer")->AddComponent<Timer>();
    }
    // Steps frames of dt until the timer has noted `count` moments or `limit` frames went by.
    void RunUntil(std::size_t count, float dt, int limit = 400) {
        for (int i = 0; i < limit && timer->frames.size() < count; ++i) Frame(dt);
    }
    // The frame in which an object destroyed with a delay went away.
    int FrameOfDestroy(GameObject* go, float dt, int limit = 400) {
        Ptr<GameObject> h(go);
        for (int i = 0; i < limit && h; ++i) Frame(dt);
        return h ? -1 : Time::frameCount();
    }
    Timer* timer = nullptr;
};

// A wait of N seconds asked for before frame 1 (time 0) is due in frame ceil(N / dt).
struct WaitCase {
    const char* what;
    float seconds;
    float dt;
    int frame;
};
const WaitCase kWaits[] = {
    {"0.1 s at 0.02", 0.1f, kStep, 5},  {"1 s at 0.02", 1.0f, kStep, 50},   {"5 s at 0.02", 5.0f, kStep, 250},
    {"0.3 s at 0.02", 0.3f, kStep, 15}, {"0.1 s at 60", 0.1f, kSixty, 6},  {"1 s at 60", 1.0f, kSixty, 60},
    {"5 s at 60", 5.0f, kSixty, 300},   {"0.05 s at 60", 0.05f, kSixty, 3},
};

}  // namespace

TEST_F(FrameGrid, GameAndRealTimeWaitsResumeInTheFirstFrameThatReachedThem) {
    for (const auto& c : kWaits) {
        for (bool real : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (real ? " real time" : " game time"));
            World::Reset();
            SetUp();
            timer->StartCoroutine(real ? timer->Realtime(c.seconds) : timer->Seconds(c.seconds));
            RunUntil(1, c.dt);
            EXPECT_EQ(timer->frames, std::vector<int>{c.frame});
        }
    }
}

TEST_F(FrameGrid, AWaitStartedMidRunCountsFromItsStart) {
    Frames(7, kStep);  // t = 0.14
    timer->StartCoroutine(timer->Seconds(1.0f));
    RunUntil(1, kStep);
    EXPECT_EQ(timer->frames, std::vector<int>{57});
    // After a minute of play the grid still holds.
    Frames(3000 - 57, kStep);  // t = 60
    timer->frames.clear();
    timer->StartCoroutine(timer->Seconds(0.1f));
    timer->StartCoroutine(timer->Seconds(5.0f));
    RunUntil(2, kStep);
    EXPECT_EQ(timer->frames, (std::vector<int>{3005, 3250}));
}

TEST_F(FrameGrid, DeferredCallsByNameAndByCallableLandOnTheGrid) {
    for (const auto& c : kWaits) {
        SCOPED_TRACE(c.what);
        World::Reset();
        SetUp();
        timer->Invoke("Note", c.seconds);
        timer->Invoke([t = timer] { t->Note(); }, c.seconds);
        RunUntil(2, c.dt);
        EXPECT_EQ(timer->frames, (std::vector<int>{c.frame, c.frame}));
    }
}

TEST_F(FrameGrid, RepeatingCallsKeepTheirPeriodOnTheGrid) {
    struct Case {
        const char* what;
        float delay, period, dt;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"every 0.1 s at 0.02", 0.1f, 0.1f, kStep, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}},
        {"every second at 0.02", 1.0f, 1.0f, kStep, {50, 100, 150, 200, 250}},
        {"every 0.1 s at 60", 0.1f, 0.1f, kSixty, {6, 12, 18, 24, 30, 36, 42, 48, 54, 60}},
        {"every 0.3 s from 0.3 at 0.02", 0.3f, 0.3f, kStep, {15, 30, 45, 60, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        SetUp();
        timer->InvokeRepeating("Note", c.delay, c.period);
        RunUntil(c.frames.size(), c.dt);
        EXPECT_EQ(timer->frames, c.frames);
    }
}

TEST_F(FrameGrid, DelayedDestroysLandOnTheGrid) {
    for (const auto& c : kWaits) {
        SCOPED_TRACE(c.what);
        World::Reset();
        SetUp();
        auto* doomed = GameObject::Create("Doomed");
        Destroy(doomed, c.seconds);
        EXPECT_EQ(FrameOfDestroy(doomed, c.dt), c.frame);
        // A component alone, too.
        World::Reset();
        SetUp();
        auto* owner = GameObject::Create("Owner");
        Ptr<Recorder> r(owner->AddComponent<Recorder>());
        Destroy(r.get(), c.seconds);
        int frame = -1;
        for (int i = 0; i < 400 && r; ++i) {
            Frame(c.dt);
            if (!r) frame = Time::frameCount();
        }
        EXPECT_EQ(frame, c.frame);
    }
}

TEST_F(FrameGrid, PhysicsStepsFollowTheSameRule) {
    struct Case {
        const char* what;
        float dt;
        int frames, steps;
    };
    // Steps are due when game time reaches them, with the rule's tolerance, so an even number
    // of frames gives exactly the steps its time holds.
    const Case cases[] = {
        {"0.02 s frames for 5 s", kStep, 250, 250},
        {"60 fps for 5 s", kSixty, 300, 250},
        {"60 fps for 0.1 s", kSixty, 6, 5},
        {"0.01 s frames for 1 s", 0.01f, 100, 50},
        {"0.05 s frames for 3 s", 0.05f, 60, 150},
    };
    struct Steps : Behaviour {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        auto* s = GameObject::Create("S")->AddComponent<Steps>();
        Frames(c.frames, c.dt);
        EXPECT_EQ(s->n, c.steps);
        EXPECT_LE(Time::fixedTime(), Time::time());
    }
}

TEST_F(FrameGrid, CallsMadeInsideAPhysicsStepCountFromTheStepsTime) {
    struct Case {
        const char* what;
        float dt;
        int stepFrame;  // the frame whose first physics step asks
        float delay;
        int frame;  // due: first frame at or past the step's time + delay
    };
    const Case cases[] = {
        // 0.05 s frames: the first step of frame 1 runs at 0.02; + 0.07 = 0.09, due in frame 2
        // (0.10), not at frame 1's end + 0.07 = 0.12 (frame 3).
        {"0.02 s steps in 0.05 s frames", 0.05f, 1, 0.07f, 2},
        // 60 fps: the step at 0.02 runs in frame 2 (0.0333); + 0.11 = 0.13, due in frame 8 (0.1333).
        {"50 Hz steps at 60 fps", kSixty, 2, 0.11f, 8},
        // 0.02 s frames: the step and the frame share their time.
        {"0.02 s steps in 0.02 s frames", kStep, 3, 0.1f, 8},
    };
    for (const auto& c : cases) {
        for (int kind = 0; kind < 4; ++kind) {
            const char* kinds[] = {"invoke by name", "invoke by callable", "delayed destroy", "seconds wait"};
            SCOPED_TRACE(std::string(c.what) + ", " + kinds[kind]);
            World::Reset();
            SetUp();
            GameObject* doomed = GameObject::Create("Doomed");
            Ptr<GameObject> doomedHandle(doomed);
            Frames(c.stepFrame - 1, c.dt);
            Timer* t = timer;
            timer->onFixed = [t, kind, doomed, &c] {
                switch (kind) {
                    case 0: t->Invoke("Note", c.delay); break;
                    case 1: t->Invoke([t] { t->Note(); }, c.delay); break;
                    case 2: Destroy(doomed, c.delay); break;
                    case 3: t->StartCoroutine(t->Seconds(c.delay)); break;
                }
            };
            if (kind == 2) {
                int frame = -1;
                for (int i = 0; i < 100 && doomedHandle; ++i) {
                    Frame(c.dt);
                    if (!doomedHandle) frame = Time::frameCount();
                }
                EXPECT_EQ(frame, c.frame);
            } else {
                RunUntil(1, c.dt, 100);
                EXPECT_EQ(timer->frames, std::vector<int>{c.frame});
            }
        }
    }
}

TEST_F(FrameGrid, ADuplicateThatDestroysItselfInAwakeGetsOnlyItsPairedHooks) {
    for (float dt : {kStep, kSixty}) {
        SCOPED_TRACE(dt == kStep ? "0.02 s frames" : "60 fps");
        World::Reset();
        Journal().clear();
        Single::instances = 0;
        SceneManager::Register("Duplicates", -1, [](Scene&) {
            GameObject::Create("First")->AddComponent<Single>();
            auto* second = GameObject::Create("Second");
            second->AddComponent<Single>();
            second->AddComponent<Recorder>()->label = "Other";  // a neighbour on the doomed object
        });
        SceneManager::LoadScene("Duplicates");
        Frames(4, dt);
        Strings second;
        for (const auto& e : Journal())
            if (e.rfind("Second.", 0) == 0 || e.rfind("Other.", 0) == 0) second.push_back(e);
        EXPECT_EQ(second, (Strings{"Second.Awake", "Second.OnEnable", "Other.Awake", "Other.OnEnable",
                                   "Second.OnDisable", "Other.OnDisable", "Second.OnDestroy", "Other.OnDestroy"}));
        EXPECT_EQ(GameObject::Find("Second"), nullptr);
        // The first goes on as usual.
        EXPECT_NE(std::find(Journal().begin(), Journal().end(), "First.Start"), Journal().end());
        EXPECT_NE(std::find(Journal().begin(), Journal().end(), "First.LateUpdate"), Journal().end());
    }
}

TEST_F(FrameGrid, BuildingKeepsHookOrderAcrossNestedScopesAndPresetParents) {
    // Objects built under a parent made before the scope wake with the scope; nested scopes
    // (a template inside a scene builder) wake once, with the outer one.
    Templates::Register("Crate", [](GameObject& root) {
        root.AddComponent<Recorder>();
        GameObject::Create("Lid", root.transform())->AddComponent<Recorder>();
    });
    auto* outside = GameObject::Create("Outside");
    Journal().clear();
    SceneManager::Register("Nested", -1, [](Scene&) {
        auto* a = GameObject::Create("A");
        a->AddComponent<Recorder>();
        auto* crate = Instantiate(*Templates::Find("Crate"), a->transform());
        EXPECT_TRUE(Journal().empty()) << "nothing wakes inside the build";
        GameObject::Create("B", crate->transform())->AddComponent<Recorder>();
    });
    SceneManager::LoadScene("Nested", LoadSceneMode::Additive);
    EXPECT_EQ(Journal(), (Strings{"A.Awake", "A.OnEnable", "Crate(Clone).Awake", "Crate(Clone).OnEnable", "Lid.Awake",
                                  "Lid.OnEnable", "B.Awake", "B.OnEnable"}));
    (void)outside;
}
