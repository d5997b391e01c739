// Object pools: taking and returning copies, callback order, delayed returns, the refill queue
// and the debug report.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneAll.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/IInitable.h"
#include "game/core/PoolManager.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using Game::PoolManager;

using skyline_test::Journal;

// Writes "<label>.<hook>" for the hooks whose order the pool fixes.
class Probe : public engine::Behaviour, public Game::IInitable {
public:
    std::string label;
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void Init() override { Journal().push_back(label + ".Init"); }
    void DeInit() override { Journal().push_back(label + ".DeInit"); }
};

// A second IInitable type, to show that types are called in component order.
class OtherProbe : public engine::Component, public Game::IInitable {
public:
    void Init() override { Journal().push_back("Other.Init"); }
    void DeInit() override { Journal().push_back("Other.DeInit"); }
};

// Holds a reference to a taken copy and drops it in its before-return callback.
class Holder : public engine::Behaviour {
public:
    std::string label;
    engine::Ptr<GameObject> held;
    // Has the signature that a pool callback bound to a target and method needs. It ignores which
    // copy is passed and releases whatever it holds.
    void Drop(GameObject* copy) {
        Journal().push_back(label + ".Drop");
        held.reset();
    }
};

// The static local registers the template once per process, on the first call. Later calls return
// the same object, which is why tests can compare addresses with what PrefabOf returns.
const engine::Template& PlainTemplate() {
    static engine::Template& t = engine::Templates::Register("PoolsTest.Plain", [](GameObject&) {});
    return t;
}
const engine::Template& OtherTemplate() {
    static engine::Template& t = engine::Templates::Register("PoolsTest.Other", [](GameObject&) {});
    return t;
}
// Root: Probe "Root", OtherProbe; child: Probe "Child" (never initialised by the pool).
const engine::Template& ProbedTemplate() {
    // The order of the AddComponent calls matters: the expected journals list Root before Other
    // for Init and DeInit because the components were added that way. The child has its own Probe
    // so that a call reaching below the root would show up in the journal.
    static engine::Template& t = engine::Templates::Register("PoolsTest.Probed", [](GameObject& go) {
        go.AddComponent<Probe>()->label = "Root";
        go.AddComponent<OtherProbe>();
        GameObject* child = GameObject::Create("Child", go.transform());
        child->AddComponent<Probe>()->label = "Child";
    });
    return t;
}

// Gives every test a fresh manager on its own object. The pools' holder objects are children of
// that object, and vacant copies are children of their holder, so tests can inspect a pool through
// the transform tree.
class Pools : public skyline_test::EngineTest {
protected:
    // Also called by hand after a world reset in the middle of a test, so it must build everything
    // the tests use and rely on nothing from an earlier run.
    void SetUp() override {
        EngineTest::SetUp();
        managerObject = GameObject::Create("Pools");
        pools = managerObject->AddComponent<PoolManager>();
    }

    // Finds the holder under the manager by its name, so the pool "PoolsTest.Plain" is looked up
    // as "PoolsTest.Plain_Pool". Gives null while that pool has not been made.
    GameObject* PoolHolder(const std::string& pool) {
        engine::Transform* t = managerObject->transform()->Find(pool + "_Pool");
        return t ? t->gameObject() : nullptr;
    }

    GameObject* managerObject = nullptr;
    PoolManager* pools = nullptr;
};

TEST_F(Pools, FirstTakeMakesThePoolWithTwoCopiesAndTakesTheSecond) {
    pools->InitPoolingPrefab(PlainTemplate());
    GameObject* holder = PoolHolder("PoolsTest.Plain");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->transform()->childCount(), 2);
    GameObject* first = holder->transform()->GetChild(0)->gameObject();
    // Copies are taken from the end of the holder's children, so this one goes out first and the
    // one at index 0 stays vacant. Other tests rely on this when they fetch a vacant copy at index
    // 0.
    GameObject* second = holder->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(second->name(), "PoolsTest.Plain(Clone)");
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pools->TotalItemsCount, 2);

    const Vector3 at(3, 4, 5);
    const auto rot = engine::Quat::Euler(0, 90, 0);
    GameObject* copy = pools->GetFromPool(PlainTemplate(), at, rot);
    EXPECT_EQ(copy, second);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_NEAR(engine::Vec3::Distance(copy->transform()->position(), at), 0, 1e-5f);
    EXPECT_NEAR(engine::Quat::Angle(copy->transform()->rotation(), rot), 0, 1e-3f);
    EXPECT_EQ(pools->VacantCount("PoolsTest.Plain"), 1);
    EXPECT_EQ(pools->ItemInUseCount, 1);
    EXPECT_EQ(pools->TotalItemsCount, 2);
    // One vacant copy is left, so nothing is queued; a refill is requested when a take empties the
    // pool.
    EXPECT_TRUE(pools->FillRequests().empty());

    EXPECT_EQ(pools->PrefabOf(copy), &PlainTemplate());
    // A vacant copy has no template as far as PrefabOf is concerned: it answers for copies in use
    // and gives null for the rest.
    EXPECT_EQ(pools->PrefabOf(first), nullptr);
    EXPECT_EQ(pools->PrefabOf(nullptr), nullptr);

    // Back under its holder at the origin, inactive; the next take gets it again.
    EXPECT_TRUE(pools->ReturnToPool(copy));
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    EXPECT_EQ(copy->transform()->position(), engine::Vec3::zero);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(pools->GetFromPool(PlainTemplate()), copy);
}

TEST_F(Pools, TakeEnablesThenInitsAndReturnCallsBackThenDisablesThenDeInitsRootComponentsOnly) {
    pools->InitPoolingPrefab(ProbedTemplate(), 1);
    Journal().clear();  // the copy's creation hooks ran at fill time

    GameObject* copy = pools->GetFromPool(ProbedTemplate());
    // The whole hierarchy is enabled before the first Init, so an Init may count on the children
    // being active. Neither Child.Init nor, after the return, Child.DeInit may appear.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Root.OnEnable", "Child.OnEnable", "Root.Init", "Other.Init"}));

    auto* holder = GameObject::Create("Owner")->AddComponent<Holder>();
    holder->label = "Owner";
    holder->held = copy;
    ASSERT_TRUE(pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent(holder, &Holder::Drop)));
    Journal().clear();
    ASSERT_TRUE(pools->ReturnToPool(copy));
    // The callback comes first, while the copy is still active; DeInit comes last, when it is
    // already disabled.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Owner.Drop", "Root.OnDisable", "Child.OnDisable",
                                                   "Root.DeInit", "Other.DeInit"}));
    // The copy itself still exists in the pool, so this reference is null because the callback
    // dropped it and not because the object died.
    EXPECT_FALSE(holder->held);
}

TEST_F(Pools, ReturnAnswersByWhatTheObjectIs) {
    GameObject* copy = pools->GetFromPool(PlainTemplate());
    // The pool was made with two copies and the take got the one at index 1, so index 0 is still
    // vacant.
    GameObject* vacant = PoolHolder("PoolsTest.Plain")->transform()->GetChild(0)->gameObject();
    GameObject* stranger = GameObject::Create("Stranger");

    struct Case {
        const char* what;
        GameObject* object;
        bool result;
        int inUseAfter;
    } cases[] = {
        {"null", nullptr, false, 1},
        {"not from a pool", stranger, false, 1},
        {"vacant copy", vacant, true, 1},
        {"copy in use", copy, true, 0},
        {"the same copy again", copy, true, 0},
    };
    // The cases run in order on the same pool and build on each other. Returning a copy that is
    // already vacant succeeds without touching the counter, which is why the last case stays at 0
    // and does not fall to -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pools->ReturnToPool(c.object), c.result);
        EXPECT_EQ(pools->ItemInUseCount, c.inUseAfter);
    }
    EXPECT_EQ(pools->VacantCount("PoolsTest.Plain"), 2);
    EXPECT_EQ(pools->GetPoolConfig("PoolsTest.Plain")->ItemsInUse, 0);
}

TEST_F(Pools, BeforeReturnCallbacksRunOnceInReverseOrderAndAnErrorDoesNotStopTheOthers) {
    GameObject* copy = pools->GetFromPool(PlainTemplate());
    auto* a = GameObject::Create("A")->AddComponent<Holder>();
    a->label = "A";
    auto* b = GameObject::Create("B")->AddComponent<Holder>();
    b->label = "B";
    // Kept in a variable so that the very same callable can be registered a second time below.
    PoolManager::PoolEvent lambda([](GameObject*) { Journal().push_back("Lambda"); });
    PoolManager::PoolEvent failing([](GameObject*) { throw engine::Exception("callback failed"); });

    EXPECT_TRUE(pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent(a, &Holder::Drop)));
    EXPECT_TRUE(pools->AddBeforeReturnEvent(copy, failing));
    EXPECT_TRUE(pools->AddBeforeReturnEvent(copy, lambda));
    EXPECT_TRUE(pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent(b, &Holder::Drop)));
    // Equal callbacks (same target and method, or the same callable) register once.
    EXPECT_TRUE(pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent(a, &Holder::Drop)));
    EXPECT_TRUE(pools->AddBeforeReturnEvent(copy, lambda));

    ASSERT_TRUE(pools->ReturnToPool(copy));
    // Registered were A, failing, Lambda, B; the repeated A and Lambda were accepted but added
    // nothing. Run backwards this gives B, Lambda, the failing one, A. A's entry shows that the
    // error in between did not end the loop.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"B.Drop", "Lambda", "A.Drop"}));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string error = log.Texts(LogLevel::Error)[0];
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the text begins with the message.
    EXPECT_EQ(error.rfind("callback failed\n", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("callback failed\n").size()) << "stack trace expected";

    // Gone after the return; a copy not in use takes no callback.
    EXPECT_FALSE(pools->AddBeforeReturnEvent(copy, lambda));
    EXPECT_FALSE(pools->AddBeforeReturnEvent(static_cast<GameObject*>(nullptr), lambda));
    Journal().clear();
    // The same copy is taken again on purpose: callbacks belong to one take, and none from the
    // earlier take may run at this return.
    GameObject* again = pools->GetFromPool(PlainTemplate());
    ASSERT_EQ(again, copy);
    pools->ReturnToPool(again);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Pools, DelayedReturnWaitsGameTimeAndLeavesALaterTakeAlone) {
    GameObject* copy = pools->GetFromPool(PlainTemplate());
    // Child 0 is vacant. The delayed return refuses such a copy, whereas the immediate return
    // answers true for it.
    EXPECT_FALSE(pools->ReturnToPoolWithDelay(PoolHolder("PoolsTest.Plain")->transform()->GetChild(0)->gameObject(), 1));

    ASSERT_TRUE(pools->ReturnToPoolWithDelay(copy, 1));
    // A default frame is 0.02 s, so 40 of them stay short of the 1 s delay.
    Frames(40);  // 0.8 s
    EXPECT_TRUE(pools->IsInUse(copy));
    engine::Time::SetTimeScale(0);
    Frames(100);  // game time stands still
    EXPECT_TRUE(pools->IsInUse(copy));
    engine::Time::SetTimeScale(1);
    // Together with the 40 frames before the pause this makes 55 frames, or 1.1 s of game time.
    // Had the paused frames counted, the copy would have been back long before.
    Frames(15);
    EXPECT_FALSE(pools->IsInUse(copy));

    // Returned and taken again before the delay ends: the old request must not end the new take.
    GameObject* taken = pools->GetFromPool(PlainTemplate());
    ASSERT_EQ(taken, copy);
    // This request is still waiting when the copy is returned and taken again below. The object is
    // the same both times, so the manager has to tell takes apart, not objects.
    ASSERT_TRUE(pools->ReturnToPoolWithDelay(taken, 1));
    pools->ReturnToPool(taken);
    ASSERT_EQ(pools->GetFromPool(PlainTemplate()), copy);
    Frames(75);  // 1.5 s
    EXPECT_TRUE(pools->IsInUse(copy));
    EXPECT_TRUE(copy->activeSelf());
}

TEST_F(Pools, DelayedReturnLandsInTheFrameItsDelayIsReached) {
    struct Case {
        const char* what;
        float delay, dt;
        int frame;
    } cases[] = {
        {"0.1 s at 0.02 s frames", 0.1f, 0.02f, 5},
        {"1 s at 0.02 s frames", 1.0f, 0.02f, 50},
        {"0.3 s at 0.02 s frames", 0.3f, 0.02f, 15},
        {"0.1 s at 60 fps", 0.1f, 1.0f / 60.0f, 6},
        {"1 s at 60 fps", 1.0f, 1.0f / 60.0f, 60},
    };
    // The expected frame is delay divided by frame time: 0.1 / 0.02 is 5, 0.3 / 0.02 is 15, and
    // 0.1 s at 60 fps is 6. All the quotients are whole, where added-up float times can end a hair
    // below the delay and make the return one frame late.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset starts the frame count and game time over, so that the frame number read below
        // can be compared with the table. It also takes the old manager away, hence the second
        // SetUp.
        engine::World::Reset();
        SetUp();
        GameObject* copy = pools->GetFromPool(PlainTemplate());
        ASSERT_TRUE(pools->ReturnToPoolWithDelay(copy, c.delay));
        // Stays -1 if the copy is not returned within 200 frames, far beyond the longest case of
        // 60, so a lost request fails the comparison and does not hang the loop.
        int returned = -1;
        for (int i = 0; i < 200 && returned < 0; ++i) {
            Frame(c.dt);
            if (!pools->IsInUse(copy)) returned = engine::Time::frameCount();
        }
        EXPECT_EQ(returned, c.frame);
    }
}

TEST_F(Pools, TakingTheLastVacantCopyQueuesThreeServedOnePerTick) {
    pools->GetFromPool(PlainTemplate());
    pools->GetFromPool(PlainTemplate());
    // The pool starts with two copies. The first take leaves one and queues nothing; the second
    // leaves none and queues a single request for three.
    ASSERT_EQ(pools->FillRequests().size(), 1u);
    EXPECT_EQ(pools->FillRequests().front().ToFillCount, 3);
    EXPECT_EQ(pools->VacantCount("PoolsTest.Plain"), 0);

    // The refill job fires in the first physics step, then every 0.6 s.
    struct Step {
        int frames;
        int vacant;
    } steps[] = {{1, 1}, {20, 1}, {20, 2}, {30, 3}, {60, 3}};
    // The steps add up to frames 1, 21, 41, 71 and 131. At 0.02 s a frame, 0.6 s is 30 frames, so
    // ticks fall near frames 1, 31 and 61 and the vacant count climbs 1, 2, 3. The last step shows
    // that it stops there.
    int frame = 0;
    for (const Step& s : steps) {
        Frames(s.frames);
        frame += s.frames;
        SCOPED_TRACE("after frame " + std::to_string(frame));
        EXPECT_EQ(pools->VacantCount("PoolsTest.Plain"), s.vacant);
    }
    EXPECT_TRUE(pools->FillRequests().empty());
    // The two first copies plus the three from the refill.
    EXPECT_EQ(pools->TotalItemsCount, 5);
}

TEST_F(Pools, AFullPoolFailsTheTakeAndItsRefillDoesNotBlockTheQueue) {
    const std::string warning = "PoolManager: pool, named PoolsTest.Plain exceed maximum object count 100";
    std::vector<GameObject*> taken;
    // No frame passes between the takes, so the refill job cannot help. A take that finds the pool
    // empty makes its copy on the spot, up to the maximum of 100.
    for (int i = 0; i < 100; ++i) taken.push_back(pools->GetFromPool(PlainTemplate()));
    EXPECT_EQ(pools->ItemInUseCount, 100);
    EXPECT_EQ(pools->TotalItemsCount, 100);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    EXPECT_THROW(pools->GetFromPool(PlainTemplate()), engine::Exception);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, warning));
    // The failed take must leave both counters as they were.
    EXPECT_EQ(pools->ItemInUseCount, 100);
    EXPECT_EQ(pools->TotalItemsCount, 100);
    // Drops the warning of the failed take, so that the count further down covers the refills
    // alone.
    log.Clear();

    // Every take that emptied the pool queued a refill; they are all ahead of another pool's
    // request. The full pool's requests are dropped with one warning and the other pool is
    // served in the same tick.
    ASSERT_GT(pools->FillRequests().size(), 50u);
    // The first take makes the other pool with two copies and the second empties it, which puts
    // its request at the end of the queue.
    pools->GetFromPool(OtherTemplate());
    pools->GetFromPool(OtherTemplate());
    Frame();
    EXPECT_EQ(pools->VacantCount("PoolsTest.Other"), 1);
    // What remains is the other pool's request, with one of its three copies made and two still to
    // come.
    EXPECT_EQ(pools->FillRequests().size(), 1u);
    Frames(200);
    EXPECT_EQ(pools->VacantCount("PoolsTest.Other"), 3);
    // More than fifty requests were dropped, yet they gave one warning between them.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, warning));
    EXPECT_TRUE(pools->FillRequests().empty());
    EXPECT_EQ(pools->VacantCount("PoolsTest.Plain"), 0);
}

TEST_F(Pools, MaximumWarningOnlyWhenTheCopiesInUseReachIt) {
    const std::string warning = "PoolManager: pool, named PoolsTest.Plain exceed maximum object count 3";
    pools->InitPoolingPrefab(PlainTemplate());
    // Lowered after the pool was made with two copies, so there is room for one more.
    pools->GetPoolConfig("PoolsTest.Plain")->MaximumCount = 3;
    pools->GetFromPool(PlainTemplate());
    pools->GetFromPool(PlainTemplate());  // queues 3
    // Both copies are out and a refill of three is waiting, of which the maximum of 3 admits one.
    Frames(60);  // one copy reaches the maximum, then the request is dropped
    EXPECT_EQ(pools->TotalItemsCount, 3);
    EXPECT_EQ(pools->VacantCount("PoolsTest.Plain"), 1);
    EXPECT_TRUE(pools->FillRequests().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a vacant copy is left: nothing exceeds the maximum";

    pools->GetFromPool(PlainTemplate());  // all three in use; queues 3 again
    Frames(60);
    EXPECT_TRUE(pools->FillRequests().empty());
    // Now the three copies in use do reach the maximum, so dropping the refill gives the warning
    // that was absent before.
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{warning});
    EXPECT_THROW(pools->GetFromPool(PlainTemplate()), engine::Exception);
    // The second warning comes from the failed take, which warns and throws.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(pools->ItemInUseCount, 3);
}

TEST_F(Pools, BadRequestsRaiseTheirFixedErrors) {
    // The template's own name ends in the suffix that copies carry, and the manager turns it down
    // by that.
    static engine::Template& cloneNamed = engine::Templates::Register("PoolsTest.Plain(Clone)", [](GameObject&) {});
    GameObject* copy = pools->GetFromPool(PlainTemplate());

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string message;
    } cases[] = {
        {"template named like a copy", [&] { pools->InitPoolingPrefab(cloneNamed); },
         "Prefab based objects are only allowed"},
        {"a copy given as template", [&] { pools->GetFromPool(static_cast<const GameObject*>(copy)); },
         "Prefab based objects are only allowed"},
        {"unknown pool", [&] { pools->GetFromPoolNotInitable("Nope", engine::Vec3::zero, engine::Quat::Identity()); },
         "No such pool named Nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            ADD_FAILURE() << "no error";
        } catch (const engine::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A rejected template must not leave an empty pool behind. The total of 2 belongs to the plain
    // pool made by the first take.
    EXPECT_EQ(PoolHolder("PoolsTest.Plain(Clone)"), nullptr);
    EXPECT_EQ(pools->TotalItemsCount, 2);
}

TEST_F(Pools, TemplateRootObjectAndComponentStandForTheirTemplate) {
    // The prototype is the template's own object, not a copy. Passing it, or a component on it,
    // selects the pool of that template.
    const GameObject* root = ProbedTemplate().Prototype();
    Probe* rootProbe = ProbedTemplate().GetPrototypeComponent<Probe>();
    GameObject* byRoot = pools->GetFromPool(root);
    // The typed take answers with the matching component on the copy, not the one on the prototype
    // that was passed in.
    Probe* byComponent = pools->GetFromPool<Probe>(static_cast<const Probe*>(rootProbe));
    ASSERT_NE(byRoot, nullptr);
    ASSERT_NE(byComponent, nullptr);
    EXPECT_EQ(byComponent->label, "Root");
    EXPECT_NE(byComponent->gameObject(), byRoot);
    EXPECT_EQ(pools->PrefabOf(byRoot), &ProbedTemplate());
    EXPECT_EQ(pools->PrefabOf(byComponent->gameObject()), &ProbedTemplate());
    EXPECT_EQ(pools->ItemInUseCount, 2);
}

// What the manager keeps of a copy in use is reused by the next take, whatever its pool: each
// take reads as its own copy of its own template and goes back to its own pool.
TEST_F(Pools, TakesAfterReturnsOfOtherPoolsKeepTheirOwnTemplateAndPool) {
    // Taken and returned before the rounds start, so that the first take of another pool can
    // already reuse what was kept for this copy.
    GameObject* plain = pools->GetFromPool(PlainTemplate());
    ASSERT_TRUE(pools->ReturnToPool(plain));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject* other = pools->GetFromPool(OtherTemplate());
        GameObject* probed = pools->GetFromPool(ProbedTemplate());
        // The old pointer must not read as in use merely because another pool's copy now occupies
        // what was kept for it.
        EXPECT_FALSE(pools->IsInUse(plain));
        EXPECT_EQ(pools->PrefabOf(plain), nullptr);
        EXPECT_EQ(pools->PrefabOf(other), &OtherTemplate());
        EXPECT_EQ(pools->PrefabOf(probed), &ProbedTemplate());
        // The returns are interleaved with the takes so that what was kept for one pool's copy is
        // passed on to another pool within the same round.
        ASSERT_TRUE(pools->ReturnToPool(other));
        GameObject* plainAgain = pools->GetFromPool(PlainTemplate());
        EXPECT_EQ(plainAgain, plain);
        EXPECT_EQ(pools->PrefabOf(plainAgain), &PlainTemplate());
        EXPECT_FALSE(pools->IsInUse(other));
        ASSERT_TRUE(pools->ReturnToPool(probed));
        ASSERT_TRUE(pools->ReturnToPool(plainAgain));
        // At most one copy of each pool is out at a time, so no pool is emptied, no refill is
        // queued and each keeps its first two copies.
        EXPECT_EQ(pools->VacantCount("PoolsTest.Plain"), 2);
        EXPECT_EQ(pools->VacantCount("PoolsTest.Other"), 2);
        EXPECT_EQ(pools->VacantCount("PoolsTest.Probed"), 2);
        EXPECT_EQ(other->transform()->parent(), PoolHolder("PoolsTest.Other")->transform());
        EXPECT_EQ(pools->ItemInUseCount, 0);
    }
}

TEST_F(Pools, UiCopiesKeepTheirLocalLayoutOthersTheirWorldPose) {
    static engine::Template& ui = engine::Templates::Register("PoolsTest.Entry", [](GameObject& go) {
        go.AddComponent<engine::RectTransform>()->SetSizeDelta({100, 40});
    });
    // The holders inherit this scale, which separates the two rules. Back in the pool the UI copy
    // keeps local scale 1 and so appears at 2, while the plain copy keeps world scale 1 and so
    // needs a local scale of 0.5.
    managerObject->transform()->SetLocalScale({2, 2, 2});

    GameObject* entry = pools->GetFromPool(ui);
    GameObject* plain = pools->GetFromPool(PlainTemplate());
    // The cast succeeds because adding a RectTransform makes it the object's transform.
    auto* rect = dynamic_cast<engine::RectTransform*>(entry->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta(), engine::Vector2(100, 40));
    EXPECT_EQ(entry->transform()->localScale(), Vector3(1));
    EXPECT_EQ(plain->transform()->localScale(), Vector3(1));

    pools->ReturnToPool(entry);
    pools->ReturnToPool(plain);
    EXPECT_EQ(entry->transform()->localScale(), Vector3(1));    // local values kept
    EXPECT_EQ(plain->transform()->lossyScale(), Vector3(1));    // world pose kept
    EXPECT_EQ(rect->sizeDelta(), engine::Vector2(100, 40));
}

TEST_F(Pools, DebugReportListsCopiesInUseWithTheirTakeTime) {
    pools->IsDebug = true;
    GameObject* a = pools->GetFromPool(PlainTemplate());
    Frame(0.25f);  // the report job fires in the first physics step
    // A line gives the game time of the take, the copy's name and its type. This copy was taken
    // before the first frame, hence 0.
    EXPECT_EQ(pools->LastDebugReport(), "0 PoolsTest.Plain(Clone) (GameObject)\n");
    Frame(0.25f);
    // Two frames of 0.25 s have passed, so the report shows 0.5 for this copy.
    GameObject* b = pools->GetFromPool(OtherTemplate());
    world().StepSeconds(10, 0.25f);
    EXPECT_EQ(pools->LastDebugReport(),
              "0 PoolsTest.Plain(Clone) (GameObject)\n0.5 PoolsTest.Other(Clone) (GameObject)\n");
    EXPECT_EQ(pools->DebugArray, (std::vector<engine::Ptr<GameObject>>{a, b}));
    // Logged only while the global debug-log switch is on.
    EXPECT_EQ(log.Count(LogLevel::Log), 0);
    Game::GameManager::ShowDebugs = true;
    // Exactly one report falls into these ten seconds, as the single expected log entry shows.
    world().StepSeconds(10, 0.25f);
    // The switch is global, so it is put back here to keep later tests from logging reports.
    Game::GameManager::ShowDebugs = false;
    EXPECT_EQ(log.Texts(LogLevel::Log),
              std::vector<std::string>{"0 PoolsTest.Plain(Clone) (GameObject)\n0.5 PoolsTest.Other(Clone) (GameObject)\n"});
    pools->IsDebug = false;
    // With one copy returned, a refreshed list would hold one entry; the unchanged 2 shows that no
    // report was made.
    pools->ReturnToPool(a);
    world().StepSeconds(10, 0.25f);
    EXPECT_EQ(pools->DebugArray.size(), 2u);  // not refreshed outside debug mode
}

TEST_F(Pools, InstanceIsTheFirstManagerAndGoesWithIt) {
    EXPECT_EQ(PoolManager::Instance(), pools);
    auto* second = GameObject::Create("Second")->AddComponent<PoolManager>();
    EXPECT_EQ(PoolManager::Instance(), pools);
    engine::Destroy(managerObject);
    Frame();
    // The second manager is still alive but does not take over when the first is destroyed, so
    // asking for the instance throws.
    try {
        PoolManager::Instance();
        ADD_FAILURE() << "no error";
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "PoolManager is not initialized");
    }
    (void)second;
}

}  // namespace
