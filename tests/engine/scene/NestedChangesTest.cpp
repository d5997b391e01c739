// Changes made from inside lifecycle hooks and sequences: destroys, scene loads and stops that
// re-enter the code running the hook.

#include <algorithm>
#include <functional>
#include <string>

#include "tests/support/Recorder.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using skyline_test::Journal;
using skyline_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

// A recorder whose hooks may also run a callable once.
class Hooked : public Recorder {
public:
    std::function<void()> onAwake, onEnable, onDisable, onDestroy;
    void Awake() override {
        Recorder::Awake();
        Once(onAwake);
    }
    void OnEnable() override {
        Recorder::OnEnable();
        Once(onEnable);
    }
    void OnDisable() override {
        Recorder::OnDisable();
        Once(onDisable);
    }
    void OnDestroy() override {
        Recorder::OnDestroy();
        Once(onDestroy);
    }

private:
    static void Once(std::function<void()>& f) {
        if (!f) return;
        auto g = std::move(f);
        f = nullptr;
        g();
    }
};

class EarlyHooked : public Hooked {
public:
    int ExecutionOrder() const override { return -100; }
};

class Nested : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
    static Strings Hooks() { return skyline_test::JournalWithoutFrameHooks(); }
};

}  // namespace

// Destroying right away from inside a destroy hook (the object itself, a child, a sibling
// component, or adding one) must neither repeat hooks nor corrupt the world's object list.
TEST_F(Nested, DestroyNowInsideADestroyHookRunsEachHookOnce) {
    struct Case {
        const char* what;
        std::function<void(GameObject* root, GameObject* child, Hooked* first, Hooked* second)> inHook;
    };
    const Case cases[] = {
        {"self", [](GameObject* r, GameObject*, Hooked*, Hooked*) { DestroyImmediate(r); }},
        {"child", [](GameObject*, GameObject* c, Hooked*, Hooked*) { DestroyImmediate(c); }},
        {"sibling", [](GameObject*, GameObject*, Hooked*, Hooked* s) { DestroyImmediate(s); }},
        {"add", [](GameObject* r, GameObject*, Hooked*, Hooked*) { r->AddComponent<Recorder>()->label = "late"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal().clear();
        // Bystanders around the victim keep their place in the world's bookkeeping.
        auto* before = GameObject::Create("before");
        auto* root = GameObject::Create("root");
        auto* child = GameObject::Create("child", root->transform());
        auto* after = GameObject::Create("after");
        auto* first = root->AddComponent<Hooked>();
        auto* second = root->AddComponent<Hooked>();
        second->label = "root2";
        child->AddComponent<Recorder>();
        Ptr<GameObject> b(before), a(after);
        first->onDestroy = [&, root, child, first, second] { c.inHook(root, child, first, second); };
        Journal().clear();
        Destroy(root);
        Frame(0.02f);
        Strings hooks = Hooks();
        std::sort(hooks.begin(), hooks.end());
        for (auto it = std::adjacent_find(hooks.begin(), hooks.end()); it != hooks.end();
             it = std::adjacent_find(it + 1, hooks.end()))
            ADD_FAILURE() << "hook ran twice: " << *it;
        EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "child.OnDestroy"), 1);
        // Nothing wakes on an object already being torn down.
        EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "late.Awake"), 0);
        ASSERT_TRUE(b && a);
        EXPECT_EQ(GameObject::Find("before"), before);
        EXPECT_EQ(GameObject::Find("after"), after);
        EXPECT_EQ(GameObject::Find("root"), nullptr);
        Frame(0.02f);
        DestroyImmediate(before);
        DestroyImmediate(after);
        Frame(0.02f);
    }
}

// Scene loads asked for from hooks that run during a load wait for the current load to finish:
// the scene being torn down or built is never unloaded twice or half-built.
TEST_F(Nested, LoadRequestedFromHooksDuringALoadIsQueued) {
    static bool loadFromDestroy = false, loadFromAwake = false;
    loadFromDestroy = loadFromAwake = false;
    SceneManager::Register("NestA", -1, [](Scene&) {
        auto* h = GameObject::Create("a")->AddComponent<Hooked>();
        h->onDestroy = [] {
            if (loadFromDestroy) SceneManager::LoadScene("NestC");
        };
    });
    SceneManager::Register("NestB", -1, [](Scene&) {
        auto* h = GameObject::Create("b")->AddComponent<Hooked>();
        h->onAwake = [] {
            if (loadFromAwake) SceneManager::LoadScene("NestC");
        };
    });
    SceneManager::Register("NestC", -1, [](Scene&) { GameObject::Create("c")->AddComponent<Recorder>(); });
    auto token = SceneManager::sceneLoaded().Add(
        [](Scene& s, LoadSceneMode) { Journal().push_back("loaded " + s.name()); });

    struct Case {
        const char* what;
        bool* flag;
        Strings expect;
    };
    const Case cases[] = {
        {"from a destroy hook of the old scene", &loadFromDestroy,
         {"a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable", "loaded NestB", "b.Start", "b.OnDisable",
          "b.OnDestroy", "c.Awake", "c.OnEnable", "loaded NestC"}},
        {"from a creation hook of the new scene", &loadFromAwake,
         {"a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable", "loaded NestB", "b.Start", "b.OnDisable",
          "b.OnDestroy", "c.Awake", "c.OnEnable", "loaded NestC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneManager::LoadScene("NestA");
        *c.flag = true;
        Journal().clear();
        SceneManager::LoadScene("NestB");  // outside a frame: at once
        Frame(0.02f);                      // the queued load runs at this frame's end
        EXPECT_EQ(Hooks(), c.expect);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "NestC");
        EXPECT_EQ(SceneManager::sceneCount(), 1);
        *c.flag = false;
    }
    SceneManager::sceneLoaded().Remove(token);
}

// A wait condition that stops its own sequence, or others, must not pull the sequence out from
// under the scheduler while it is being asked.
TEST_F(Nested, ConditionMayStopItsOwnAndOtherSequences) {
    struct Waiter : Behaviour {
        CoroutineHandle self;
        std::vector<CoroutineHandle> others;
        bool resumed = false;
        Coroutine Waits() {
            co_await WaitUntil([this] {
                StopCoroutine(self);
                for (auto& o : others) StopCoroutine(o);
                return true;
            });
            resumed = true;
        }
        Coroutine Idle() {
            for (;;) co_await NextFrame{};
        }
    };
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    auto before = w->StartCoroutine(w->Idle());
    w->self = w->StartCoroutine(w->Waits());
    auto after = w->StartCoroutine(w->Idle());
    w->others = {before, after};
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_FALSE(w->resumed);
    EXPECT_FALSE(w->self.IsRunning());
    EXPECT_FALSE(before.IsRunning());
    EXPECT_FALSE(after.IsRunning());
}

// A throwing listener of an engine notice is logged like a throwing hook; later loads, and the
// freeing of destroyed objects, go on as before.
TEST_F(Nested, ThrowingLoadNoticeIsLoggedAndLoadsGoOn) {
    SceneManager::Register("NestD", -1, [](Scene&) { GameObject::Create("d")->AddComponent<Recorder>(); });
    auto token = SceneManager::sceneLoaded().Add([](Scene&, LoadSceneMode) { throw Exception("notice failed"); });
    SceneManager::LoadScene("NestD");
    SceneManager::sceneLoaded().Remove(token);
    EXPECT_EQ(log.Count(LogLevel::Exception), 1);
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Exception, "notice failed\n"));
    Journal().clear();
    SceneManager::LoadScene("NestD");  // outside a frame: still at once
    EXPECT_EQ(Hooks(), (Strings{"d.OnDisable", "d.OnDestroy", "d.Awake", "d.OnEnable"}));
}

// An object made by an unload's own hooks lands in the scene going away; its hooks still pair.
TEST_F(Nested, ObjectMadeDuringAnUnloadGetsPairedHooks) {
    SceneManager::Register("NestE", -1, [](Scene&) {
        GameObject::Create("e")->AddComponent<Hooked>()->onDisable = [] {
            GameObject::Create("spawned")->AddComponent<Recorder>();
        };
    });
    SceneManager::Register("NestF", -1, [](Scene&) {});
    SceneManager::LoadScene("NestE");
    Journal().clear();
    SceneManager::LoadScene("NestF");
    EXPECT_EQ(Hooks(), (Strings{"e.OnDisable", "spawned.Awake", "spawned.OnEnable", "e.OnDestroy",
                                "spawned.OnDisable", "spawned.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("spawned"), nullptr);
}

// A component destroyed on its own is not switched back on by a toggle from its disable hook.
TEST_F(Nested, DestroyedComponentReEnabledFromItsDisableHookStaysOff) {
    auto* h = GameObject::Create("h")->AddComponent<Hooked>();
    h->onDisable = [h] {
        h->gameObject()->SetActive(false);
        h->gameObject()->SetActive(true);
    };
    Journal().clear();
    Destroy(h);
    Frame(0.02f);
    // Doomed before its first pass: it never starts.
    EXPECT_EQ(Hooks(), (Strings{"h.OnDisable", "h.OnDestroy"}));
}

// Switching trees on and off from inside a switch: the inner switch runs whole inside the hook
// that asks for it, and the outer one goes on in its own order (execution order, then hierarchy
// order among equals, over more components than a small sort handles alone), the first time and
// again when the world's lists are reused.
TEST_F(Nested, ASwitchInsideASwitchRunsWholeAndTheOuterKeepsItsOrder) {
    auto* outer = GameObject::Create("outer");
    outer->SetActive(false);
    Strings outerOrder;
    for (int i = 0; i < 24; ++i) {
        auto* go = GameObject::Create("o" + std::to_string(i), outer->transform());
        go->AddComponent<Recorder>();
        outerOrder.push_back(go->name());
    }
    auto* early = GameObject::Create("early", outer->transform())->AddComponent<EarlyHooked>();
    auto* inner = GameObject::Create("inner");
    inner->SetActive(false);
    for (const char* name : {"i0", "i1"}) GameObject::Create(name, inner->transform())->AddComponent<Recorder>();
    auto* leaving = GameObject::Create("leaving");
    for (const char* name : {"l0", "l1"}) GameObject::Create(name, leaving->transform())->AddComponent<Recorder>();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first switch" : "lists reused");
        const bool waking = round == 0;
        early->onEnable = [inner, leaving] {
            inner->SetActive(true);
            leaving->SetActive(false);
        };
        Journal().clear();
        outer->SetActive(true);
        Strings expected;
        auto on = [&](const std::string& name) {
            if (waking) expected.push_back(name + ".Awake");
            expected.push_back(name + ".OnEnable");
        };
        on("early");
        on("i0");
        on("i1");
        expected.push_back("l0.OnDisable");
        expected.push_back("l1.OnDisable");
        for (const std::string& name : outerOrder) on(name);
        EXPECT_EQ(Journal(), expected);
        outer->SetActive(false);
        inner->SetActive(false);
        leaving->SetActive(true);
    }
}
