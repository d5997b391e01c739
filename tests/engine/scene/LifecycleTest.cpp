/*
 * Pins down which hooks a behaviour gets, in what order, and when, through scene loading,
 * activation, enabling, instantiation and destruction. Recorder components write a line to a
 * shared journal for the hooks they receive, and the tests run frames of a chosen length and
 * compare the journal with an exact list. The journal collects across calls, so a test clears it
 * after its setup to leave out the hooks of creation. To act in the middle of a pass, a test gives
 * a callable to a behaviour that runs it from Update, and the creation order decides who has been
 * visited by then.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "tests/support/Recorder.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using skyline_test::Journal;
using skyline_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

class Lifecycle : public skyline_test::EngineTest {
protected:
    // The journal outlives a single test, so it's emptied once the base has set up. Otherwise
    // lines from an earlier test would end up in the first comparison.
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
    static Strings Hooks() { return skyline_test::JournalWithoutFrameHooks(); }
    static void RegisterScene(const std::string& name, std::function<void(Scene&)> b) {
        SceneManager::Register(name, -1, std::move(b));
    }
};

// Runs a callable in Update once, then removes itself from the frame.
class OnUpdate : public Behaviour {
public:
    std::function<void()> fn;
    // The callable is moved to a local and fn is emptied before the call. The callable may then
    // destroy this component or set a new fn without pulling away the code being run. The explicit
    // nullptr is needed because a moved-from std::function may still hold something. With fn
    // empty, Update does nothing until a test sets it again.
    void Update() override {
        if (fn) {
            auto f = std::move(fn);
            fn = nullptr;
            f();
        }
    }
};

}  // namespace

TEST_F(Lifecycle, OneFrameRunsFixedThenUpdateThenLate) {
    auto* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    // Awake and OnEnable already ran inside AddComponent; clearing leaves just what the frame
    // does.
    Journal().clear();
    Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(Journal(), (Strings{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    Journal().clear();
    // The 0.01 isn't lost: it stays in the accumulator and adds to the next frame's 0.03.
    Frame(0.01f);  // half a step: no fixed step this frame
    EXPECT_EQ(Journal(), (Strings{"A.Update", "A.LateUpdate"}));
    Journal().clear();
    Frame(0.03f);  // 0.04 accumulated: two steps catch up
    EXPECT_EQ(Journal(), (Strings{"A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, SceneLoadAwakesEverythingBeforeAnyStartAndHonoursExecutionOrder) {
    RegisterScene("Order", [](Scene&) {
        auto* a = GameObject::Create("A");
        a->AddComponent<Recorder>();
        auto* b = GameObject::Create("B", a->transform());
        b->AddComponent<Recorder>();
        auto* m = GameObject::Create("Manager");
        // Created last but expected first, so execution order must win over creation order.
        m->AddComponent<skyline_test::EarlyRecorder>();
    });
    SceneManager::LoadScene("Order");
    // The hooks wait until the scene builder is done, or A would have awoken before Manager
    // existed. Awake and OnEnable run as a pair for one object before the next, and no Start comes
    // until a frame runs.
    EXPECT_EQ(Journal(), (Strings{"Manager.Awake", "Manager.OnEnable", "A.Awake", "A.OnEnable", "B.Awake",
                                  "B.OnEnable"}));
    Journal().clear();
    // Shorter than a fixed step, so the list has no FixedUpdate lines.
    Frame(0.01f);
    EXPECT_EQ(Journal(), (Strings{"Manager.Start", "A.Start", "B.Start", "Manager.Update", "A.Update", "B.Update",
                                  "Manager.LateUpdate", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsInstantiatedDuringUpdateWaitForTheNextPass) {
    Templates::Register("Spawned", [](GameObject& go) { go.AddComponent<Recorder>()->label = "S"; });
    auto* host = GameObject::Create("Host");
    // Host has no Recorder, so the journal holds only the lines of the spawned object.
    host->AddComponent<OnUpdate>()->fn = [] { Instantiate("Spawned"); };
    Frame(0.01f);
    // Awake and OnEnable inside Instantiate; no Update in the pass that made it; Start before
    // its first LateUpdate.
    EXPECT_EQ(Journal(), (Strings{"S.Awake", "S.OnEnable", "S.Start", "S.LateUpdate"}));
    EXPECT_NE(GameObject::Find("Spawned(Clone)"), nullptr);
}

TEST_F(Lifecycle, TemplateInstantiatedInactiveAwakesOnFirstActivation) {
    Templates::Register("Dormant", [](GameObject& go) {
        go.AddComponent<Recorder>()->label = "D";
        go.SetActive(false);
    });
    GameObject* copy = Instantiate("Dormant");
    // The template switches itself off while it's being built, so the copy has run neither Awake
    // nor OnEnable at this point.
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(copy->name(), "Dormant(Clone)");
    EXPECT_EQ(copy->templateName(), "Dormant");
    copy->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"D.Awake", "D.OnEnable"}));
}

TEST_F(Lifecycle, ActivationCascadesAndPairsEnableWithDisable) {
    auto* parent = GameObject::Create("P");
    parent->AddComponent<Recorder>();
    auto* child = GameObject::Create("C", parent->transform());
    auto* rc = child->AddComponent<Recorder>();
    // Gets Start out of the way, so that the lists below hold only what the switches cause.
    Frame();
    Journal().clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag isn't touched by its parent. That lets it come back by itself when the
    // parent does.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Hooks(), (Strings{"P.OnDisable", "C.OnDisable"}));
    Journal().clear();

    rc->SetEnabled(false);  // no hook: the object is inactive
    parent->SetActive(true);
    // C was disabled while inactive, so only P is enabled here. C gets its OnEnable later, when
    // its own flag is set again.
    EXPECT_EQ(Hooks(), (Strings{"P.OnEnable"}));
    Journal().clear();
    rc->SetEnabled(true);
    EXPECT_EQ(Hooks(), (Strings{"C.OnEnable"}));
    Journal().clear();
    // Setting the value it already has must add no line; the one OnDisable below comes from the
    // next call.
    rc->SetEnabled(true);  // already enabled: nothing
    rc->SetEnabled(false);
    EXPECT_EQ(Hooks(), (Strings{"C.OnDisable"}));
}

TEST_F(Lifecycle, DisabledAtCreationGetsStartOnFirstEnable) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Journal().empty());
    // Awake depends on the object being active, while OnEnable and Start need the component
    // enabled too. This separates the two conditions.
    go->SetActive(true);  // awake, but no enable while disabled
    Frame();
    EXPECT_EQ(Journal(), (Strings{"A.Awake"}));
    Journal().clear();
    r->SetEnabled(true);
    Frame();
    // The default frame length covers a fixed step here, and Start still comes before that first
    // FixedUpdate.
    EXPECT_EQ(Journal(), (Strings{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, AddComponentOnActiveObjectRunsHooksInsideTheCall) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    // No frame has run, so both lines can come only from AddComponent itself.
    EXPECT_EQ(Journal(), (Strings{"A.Awake", "A.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    auto* child = GameObject::Create("C", a->transform());
    child->AddComponent<Recorder>();
    // Handles rather than raw pointers, because a and child must not be followed once the frame
    // has destroyed them.
    Ptr<GameObject> ha(a), hc(child);
    Frame();
    Journal().clear();

    // Created after A and C, so both have had their Update by the time Destroy is called. That's
    // why their Update lines appear but no LateUpdate.
    auto* killer = GameObject::Create("K");
    killer->AddComponent<OnUpdate>()->fn = [a] { Destroy(a); };
    Frame(0.01f);
    // Doomed: no later pass of the frame reaches it; its hooks run at the end.
    EXPECT_EQ(Journal(), (Strings{"A.Update", "C.Update", "A.OnDisable", "C.OnDisable", "A.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hc);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(Lifecycle, DestroyHookRunsOnlyForAwokenComponentsAndDelayedDestroyWaitsGameTime) {
    auto* go = GameObject::Create("Never");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // The object was never active, so its component never awoke. Neither OnDisable nor OnDestroy
    // may run for it.
    Destroy(go);
    Frame();
    EXPECT_TRUE(Journal().empty());

    auto* later = GameObject::Create("Later");
    Ptr<GameObject> h(later);
    Destroy(later, 0.1f);
    // Four frames make 0.08, short of the 0.1 delay, and two more make 0.12. Nothing is checked at
    // five frames, where the rounded sum lies right at the limit.
    Frames(4, 0.02f);
    EXPECT_TRUE(h);
    Frames(2, 0.02f);
    EXPECT_FALSE(h);
}

TEST_F(Lifecycle, ObjectDeactivatedOrDestroyedMidPassGetsNoFurtherHooksInIt) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> act;
        Strings expect;
    };
    const Case cases[] = {
        {"deactivated", [](GameObject* b) { b->SetActive(false); },
         {"B.Awake", "B.OnEnable", "B.Start", "B.OnDisable"}},
        // Doomed: neither the rest of this pass nor a later one reaches it before the frame's end.
        {"destroyed", [](GameObject* b) { Destroy(b); },
         {"B.Awake", "B.OnEnable", "B.Start", "B.OnDisable", "B.OnDestroy"}},
        {"component destroyed", [](GameObject* b) { Destroy(b->GetComponent<Recorder>()); },
         {"B.Awake", "B.OnEnable", "B.Start", "B.OnDisable", "B.OnDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the objects of the previous case. The journal is cleared after this, so hooks
        // that the reset may run don't count.
        World::Reset();
        Journal().clear();
        // A is created before B, so its Update acts before the pass reaches B. B's Start is still
        // expected, because it runs ahead of the Update pass.
        auto* a = GameObject::Create("A");
        auto* act = a->AddComponent<OnUpdate>();
        auto* b = GameObject::Create("B");
        b->AddComponent<Recorder>();
        act->fn = [b, &c] { c.act(b); };
        Frame(0.01f);
        EXPECT_EQ(Journal(), c.expect);
    }
}

// Behaviours without a frame hook (most of a city's) drop out of the passes after their first
// frame; the rest keep their order through deactivation, disabling, additions and inherited
// hooks.
TEST_F(Lifecycle, BehavioursWithoutAFrameHookLeaveThePassesAndTheOthersKeepTheirOrder) {
    // OnCollisionEnter isn't called by the frame passes, so this type counts as having no frame
    // hook even though it overrides something.
    struct Quiet : Behaviour {
        void OnCollisionEnter(const Collision&) override { Journal().push_back("Quiet.OnCollisionEnter"); }
    };
    struct Parent : Behaviour {
        void Update() override { Journal().push_back(gameObject()->name() + ".Update"); }
    };
    // Overrides nothing itself, so a test of whether a type has a hook must see the one from
    // Parent too.
    struct Child : Parent {};  // the hook inherited from its parent
    struct Extends : Parent {
        void Update() override {
            Parent::Update();
            Journal().push_back("Extends.More");
        }
    };
    std::vector<GameObject*> quiet;
    // Created first, so they stand ahead of the others in creation order, and taking them out must
    // not disturb those behind.
    for (int i = 0; i < 50; ++i) {
        quiet.push_back(GameObject::Create("Q" + std::to_string(i)));
        quiet.back()->AddComponent<Quiet>();
    }
    auto* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    auto* b = GameObject::Create("B");
    auto* bRecorder = b->AddComponent<Recorder>();
    GameObject::Create("C")->AddComponent<Child>();
    GameObject::Create("E")->AddComponent<Extends>();
    // Whole physics steps: one each frame.
    const Strings frame{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "C.Update", "E.Update",
                        "Extends.More", "A.LateUpdate", "B.LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        Journal().clear();
        Frame(0.02f);
        Strings got;
        // Start lines appear in the first frame only. Dropping them lets one list serve for all
        // three frames.
        for (const auto& line : Journal())
            if (line.find(".Start") == std::string::npos) got.push_back(line);
        EXPECT_EQ(got, frame) << "frame " << i;
    }
    // Off and on again, disabled and enabled, one added, quiet ones woken: the same order.
    b->SetActive(false);
    Frame(0.02f);
    b->SetActive(true);
    // B's object is back on but its component is off, so the two ways of leaving the passes follow
    // each other directly.
    bRecorder->SetEnabled(false);
    Frame(0.02f);
    bRecorder->SetEnabled(true);
    for (auto* q : quiet) q->SetActive(false);
    Frame(0.02f);
    for (auto* q : quiet) q->SetActive(true);
    GameObject::Create("D")->AddComponent<Recorder>();
    // D runs its Start in this frame. The journal is cleared after it, so the last frame shows
    // just the settled order.
    Frame(0.02f);
    Journal().clear();
    Frame(0.02f);
    // B is back between A and C, not at the end, because its place goes by creation. D is the
    // newest and comes last in each pass.
    EXPECT_EQ(Journal(), (Strings{"A.FixedUpdate", "B.FixedUpdate", "D.FixedUpdate", "A.Update", "B.Update", "C.Update",
                                  "E.Update", "Extends.More", "D.Update", "A.LateUpdate", "B.LateUpdate", "D.LateUpdate"}));
}

// Behaviours made and destroyed frame after frame, some from inside the pass, with a few
// execution orders: every pass runs the live ones by (order, creation), whatever came and went.
TEST_F(Lifecycle, PassesKeepOrderAndCreationThroughRandomComingsAndGoings) {
    // Static because a local struct can't use the function's ordinary locals.
    static int nextOrder = 0;
    struct Ordered : Behaviour {
        // Read during construction, so the order is already right when the component is added to
        // the passes. Setting it after AddComponent would be too late.
        int order = nextOrder;
        long id = 0;
        // A local struct can't have static data members, so the list lives in a static function
        // instead. It keeps its contents between frames and has to be cleared before each one.
        static std::vector<long>& Ran() {
            static std::vector<long> r;
            return r;
        }
        int ExecutionOrder() const override { return order; }
        void Update() override { Ran().push_back(id); }
    };
    struct Live {
        long id;
        int order;
        GameObject* go;
    };
    std::mt19937 rng(11);
    std::vector<Live> live;
    long made = 0;
    auto make = [&] {
        // Zero is listed twice, so about two in five share that order, and creation order has to
        // settle the ties.
        nextOrder = std::array{-100, 0, 0, 5, 40}[rng() % 5];
        auto* go = GameObject::Create("O" + std::to_string(made));
        auto* b = go->AddComponent<Ordered>();
        // Set after AddComponent returns, which is early enough because the id is first read in
        // Update.
        b->id = made;
        live.push_back({made++, nextOrder, go});
    };
    // Made inside the pass: runs from the next pass on.
    struct Maker : Behaviour {
        std::function<void()> fn;
        // Higher than any order in make, so Maker runs last. What it creates belongs earlier in
        // the list than the behaviour now running, and must still wait for the next pass.
        int ExecutionOrder() const override { return 1000; }
        void Update() override {
            if (fn) fn();
        }
    };
    auto* maker = GameObject::Create("Maker")->AddComponent<Maker>();
    int toMakeInPass = 0;
    // Counts down to zero, so a frame makes exactly what was asked for. The callable refers to
    // locals of this test, so no frame may run once they are gone.
    maker->fn = [&] {
        for (; toMakeInPass > 0; --toMakeInPass) make();
    };
    for (int i = 0; i < 40; ++i) make();
    // On average 2.5 objects go and 1.5 + 1 come in a frame, so the number stays near the initial
    // 40.
    for (int frame = 0; frame < 60; ++frame) {
        const int destroys = static_cast<int>(rng() % 6);
        for (int d = 0; d < destroys && !live.empty(); ++d) {
            std::size_t k = rng() % live.size();
            // Both ways must keep the object out of the coming pass: one removes it now, the other
            // only marks it until the frame ends. Either way it leaves live at once.
            if (rng() % 2) DestroyImmediate(live[k].go);
            else Destroy(live[k].go);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        }
        for (int m = static_cast<int>(rng() % 4); m > 0; --m) make();
        // Copied before the frame, because make appends to live and would add objects that can't
        // run in this pass.
        std::vector<Live> expected = live;  // what exists as the pass begins
        toMakeInPass = static_cast<int>(rng() % 3);
        Ordered::Ran().clear();
        Frame(0.01f);
        // Sorts by order, then by id. Ids 3, 4 and 5 with orders 5, -100 and 0 run as 4, 5, 3.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Live& a, const Live& b) { return a.order != b.order ? a.order < b.order : a.id < b.id; });
        std::vector<long> want;
        for (const Live& l : expected) want.push_back(l.id);
        ASSERT_EQ(Ordered::Ran(), want) << "frame " << frame;
    }
}

// What a hook does to another behaviour during the frame pass, and what the frame passes of
// that frame and of the next two run: the pass lists follow every switch (kept in place, taken
// out, put back at their place) with the visiting rules of a pass as they are.
TEST_F(Lifecycle, SwitchesDuringAPassKeepTheVisitingRulesAndTheOrderInLaterPasses) {
    struct Subject {
        GameObject* go;
        Recorder* rec;
    };
    using Act = std::function<void(Subject&)>;
    struct Case {
        const char* what;
        Act inUpdate;   // done from the first behaviour's Update in the first frame
        Act afterward;  // done between the first and the second frame
        // The Update and LateUpdate lines expected in three frames in a row; inUpdate takes place
        // in the first of them.
        Strings first, second, third;
    };
    // An empty callable stands for no action and is tested for before the call below.
    const Act none;
    const Strings all{"A.Update", "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"};
    const Strings withoutB{"A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"};
    const Case cases[] = {
        {"disabled", [](Subject& b) { b.rec->SetEnabled(false); }, none, withoutB, withoutB, withoutB},
        // Enabled during the pass: none of it, the next pass and frame as before.
        {"disabled and enabled again", [](Subject& b) {
             b.rec->SetEnabled(false);
             b.rec->SetEnabled(true);
         },
         none, {"A.Update", "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}, all, all},
        {"disabled, enabled after the frame", [](Subject& b) { b.rec->SetEnabled(false); },
         [](Subject& b) { b.rec->SetEnabled(true); }, withoutB, all, all},
        {"object off and on again", [](Subject& b) {
             b.go->SetActive(false);
             b.go->SetActive(true);
         },
         none, {"A.Update", "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}, all, all},
        {"object off, on after the frame", [](Subject& b) { b.go->SetActive(false); },
         [](Subject& b) { b.go->SetActive(true); }, withoutB, all, all},
        {"destroyed", [](Subject& b) { Destroy(b.go); }, none, withoutB, withoutB, withoutB},
        {"destroyed at once", [](Subject& b) { DestroyImmediate(b.go); }, none, withoutB, withoutB, withoutB},
        {"component destroyed at once", [](Subject& b) { DestroyImmediate(b.rec); }, none, withoutB, withoutB, withoutB},
        // A second recorder on B, created last: it runs after C.
        {"added", [](Subject& b) { b.go->AddComponent<Recorder>()->label = "B2"; }, none,
         {"A.Update", "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "B2.LateUpdate"},
         {"A.Update", "B.Update", "C.Update", "B2.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "B2.LateUpdate"},
         {"A.Update", "B.Update", "C.Update", "B2.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "B2.LateUpdate"}},
    };
    // The leading dot keeps FixedUpdate out, since ".FixedUpdate" doesn't end with ".Update".
    // Fixed steps would come in only some of these 0.01 frames. The journal is emptied too, so the
    // next call sees one frame.
    auto frameHooks = [] {
        Strings got;
        for (const auto& line : Journal())
            if (line.ends_with(".Update") || line.ends_with(".LateUpdate")) got.push_back(line);
        Journal().clear();
        return got;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        // Created first, so its action comes before A, B and C get their Update in that pass.
        auto* actor = GameObject::Create("Actor")->AddComponent<OnUpdate>();
        auto* a = GameObject::Create("A");
        a->AddComponent<Recorder>();
        Subject b{GameObject::Create("B"), nullptr};
        b.rec = b.go->AddComponent<Recorder>();
        GameObject::Create("C")->AddComponent<Recorder>();
        Frame(0.01f);  // started, and the actor's pass list settled
        Journal().clear();
        // Set after the settling frame, so it fires in the next one and not while the others are
        // still due their Start.
        actor->fn = [&] { c.inUpdate(b); };
        Frame(0.01f);
        EXPECT_EQ(frameHooks(), c.first);
        // The destroy cases have no afterward, so the pointers in b aren't used once their targets
        // are gone.
        if (c.afterward) c.afterward(b);
        Frame(0.01f);
        EXPECT_EQ(frameHooks(), c.second);
        Frame(0.01f);
        EXPECT_EQ(frameHooks(), c.third);
    }
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheLoopGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw Exception("boom"); }
    };
    // T comes before A, so A's Update in the list shows that the pass went on after the throw.
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("A")->AddComponent<Recorder>();
    Journal().clear();
    Frame(0.01f);
    EXPECT_EQ(Journal(), (Strings{"A.Start", "A.Update", "A.LateUpdate"}));
    ASSERT_EQ(log.Count(LogLevel::Exception), 1);
    // rfind with position 0 tests for a prefix: it gives 0 only if the text starts with the
    // message and a line break, whatever follows.
    EXPECT_EQ(log.Texts(LogLevel::Exception)[0].rfind("boom\n", 0), 0u);
}

TEST_F(Lifecycle, HandlesReadEmptyAfterDestroyAndSurviveInStatics) {
    static Ptr<Recorder> held;  // a static across a scene reload
    RegisterScene("One", [](Scene&) { held = GameObject::Create("X")->AddComponent<Recorder>(); });
    SceneManager::LoadScene("One");
    ASSERT_TRUE(held);
    // Kept only to compare addresses; it must not be followed after the reload destroys the
    // object.
    Recorder* first = held.get();
    SceneManager::LoadScene("One");
    EXPECT_TRUE(held);
    EXPECT_NE(held.get(), first);  // the new scene's object
    // A second handle to the same component, to show that both read empty after the destroy and
    // still compare equal.
    Ptr<Recorder> old = held;
    auto* go = held->gameObject();
    DestroyImmediate(go);
    EXPECT_FALSE(old);
    EXPECT_TRUE(old == held);  // identity stays comparable after death
    // held is static, so it's emptied here rather than left to last until the program ends.
    held.reset();
}

TEST_F(Lifecycle, ApplicationPauseAndQuitReachActiveBehaviours) {
    struct AppHooks : Behaviour {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto* h = GameObject::Create("H")->AddComponent<AppHooks>();
    auto* off = GameObject::Create("Off");
    auto* ho = off->AddComponent<AppHooks>();
    off->SetActive(false);
    world().SetApplicationPaused(true);
    world().SetApplicationPaused(false);
    world().Quit();
    // The component is read after Quit, so Quit must send the hook without destroying the objects.
    EXPECT_EQ(h->seen, (Strings{"pause", "resume", "quit"}));
    EXPECT_TRUE(ho->seen.empty());
}
