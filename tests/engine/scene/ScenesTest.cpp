/*
 * Checks the order and timing of scene loads by reading a shared journal. The fixture registers
 * two small scenes, each creating one recording object, and listens to the loaded and unloaded
 * notices, so object hooks and scene notices land in one list whose order can be compared whole. A
 * load asked for outside a frame happens at once, while one asked for inside a frame waits for its
 * end, so tests clear the journal, load, and then run frames only where they need Start or a
 * queued load. Startup hooks stay registered after their test, which is why they work through
 * static variables.
 */
#include "tests/support/Recorder.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using skyline_test::Journal;
using skyline_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

class Scenes : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; the journal is cleared after it so that each test
        // starts from an empty list.
        EngineTest::SetUp();
        Journal().clear();
        // The number is the scene's build index, and the callback fills the scene each time it is
        // loaded.
        SceneManager::Register("Alpha", 10, [](Scene&) { GameObject::Create("a")->AddComponent<Recorder>(); });
        SceneManager::Register("Beta", 11, [](Scene&) { GameObject::Create("b")->AddComponent<Recorder>(); });
        loadedToken = SceneManager::sceneLoaded().Add([](Scene& s, LoadSceneMode m) {
            Journal().push_back("loaded " + s.name() + (m == LoadSceneMode::Additive ? " additive" : ""));
        });
        unloadedToken = SceneManager::sceneUnloaded().Add(
            [](Scene& s) { Journal().push_back("unloaded " + s.name()); });
    }
    void TearDown() override {
        // The listeners go before the base teardown, so nothing that it does is journalled through
        // them.
        SceneManager::sceneLoaded().Remove(loadedToken);
        SceneManager::sceneUnloaded().Remove(unloadedToken);
        EngineTest::TearDown();
    }
    static Strings NoFrames() { return skyline_test::JournalWithoutFrameHooks(); }
    EventToken loadedToken = 0, unloadedToken = 0;
};

// Asks for one load from inside a frame, then does nothing more.
class LoadOnUpdate : public Behaviour {
public:
    std::string scene;
    void Update() override {
        if (!scene.empty()) {
            SceneManager::LoadScene(scene);
            // Inside a frame the load is only queued, so this object still exists here. Clearing
            // the name keeps later updates from asking again.
            scene.clear();
        }
    }
};

}  // namespace

TEST_F(Scenes, SingleLoadTearsTheOldSceneDownBeforeTheNewOneWakes) {
    SceneManager::LoadScene("Alpha");
    auto* p = GameObject::Create("keeper");
    p->AddComponent<Recorder>();
    DontDestroyOnLoad(p);
    // This frame uses up the first Start of "a" and "keeper", so neither can appear in the lists
    // compared below.
    Frame();
    Journal().clear();
    SceneManager::LoadScene("Beta");  // outside a frame: at once
    // The keeper records its hooks too, so its absence from this list shows that the load neither
    // disabled nor destroyed it.
    EXPECT_EQ(NoFrames(), (Strings{"a.OnDisable", "a.OnDestroy", "unloaded Alpha", "b.Awake", "b.OnEnable",
                                   "loaded Beta"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Beta");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 11);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);  // survived
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    Journal().clear();
    Frame();
    EXPECT_EQ(NoFrames(), (Strings{"b.Start"}));
}

TEST_F(Scenes, LoadRequestedInsideAFrameHappensAtItsEndAndResetsLevelTime) {
    SceneManager::LoadScene("Alpha");
    GameObject::Create("loader")->AddComponent<LoadOnUpdate>()->scene = "Beta";
    // The load is requested in frame 1 and runs at its end, where level time restarts. Frames 2
    // and 3 then give 2 x 0.02 = 0.04 s of level time, against 3 x 0.02 = 0.06 s of game time.
    Frames(3, 0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Beta");
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.04f, 1e-5);
    EXPECT_NEAR(Time::time(), 0.06f, 1e-5);  // game time does not reset
}

TEST_F(Scenes, AdditiveLoadKeepsBothAndTheNextSingleLoadUnloadsBoth) {
    SceneManager::LoadScene("Alpha");
    SceneManager::LoadScene("Beta", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Alpha");
    EXPECT_NE(GameObject::Find("a"), nullptr);
    EXPECT_NE(GameObject::Find("b"), nullptr);
    EXPECT_NE(Journal().end(), std::find(Journal().begin(), Journal().end(), "loaded Beta additive"));
    Journal().clear();
    // Alpha is already loaded, but a single load still unloads everything and builds it afresh,
    // leaving one scene.
    SceneManager::LoadScene("Alpha");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(NoFrames()[0], "b.OnDisable");  // the later scene goes first
}

TEST_F(Scenes, BackgroundLoadReportsProgressAndWaitsForActivation) {
    SceneManager::LoadScene("Alpha");
    auto op = SceneManager::LoadSceneAsync("Beta");
    ASSERT_TRUE(op);
    // This must be set before the first frame runs, or the load could activate the scene during
    // the frames below.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    Frames(3);
    // Progress stops at 0.9 while activation is held back; the last tenth comes with the
    // activation itself, one frame after it is allowed.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Alpha");
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Beta");
}

TEST_F(Scenes, UnknownSceneIsAnErrorNotACrash) {
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(99);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Nowhere' is not registered"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No scene has build index 99"));
    // A background load of an unknown name gives no operation at all, so callers must test the
    // result before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

TEST_F(Scenes, StartupHookRunsOnceAfterTheFirstLoadBeforeAnyStart) {
    // Statics, because the hook captures nothing and stays registered after this test has
    // returned.
    static int runs = 0;
    static bool sawStart = false;
    Application::RegisterStartupHook([] {
        ++runs;
        sawStart = std::find(Journal().begin(), Journal().end(), "a.Start") != Journal().end();
    });
    // Comparing with the earlier count means that only runs from here on matter: the Alpha load
    // adds one, the Beta load none.
    int before = runs;
    SceneManager::LoadScene("Alpha");
    Frame();
    SceneManager::LoadScene("Beta");
    EXPECT_EQ(runs, before + 1);
    EXPECT_FALSE(sawStart);
}

TEST_F(Scenes, ASceneAStartupHookLoadsReplacesTheFirstBeforeItsFirstFrame) {
    // Hooks outlive the world: this one acts only while this test arms it.
    static bool armed = false;
    Application::RegisterStartupHook([] {
        // The name check stops the hook from asking for Beta again once Beta is active.
        if (armed && SceneManager::GetActiveScene()->name() != "Beta") SceneManager::LoadScene("Beta");
    });
    armed = true;
    SceneManager::LoadScene("Alpha");
    armed = false;
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Beta");
    Frame();
    // Alpha's load completes, notice included, before Beta replaces it. There is no "a.Start",
    // because no frame ran while Alpha was active.
    EXPECT_EQ(NoFrames(), (Strings{"a.Awake", "a.OnEnable", "loaded Alpha", "a.OnDisable", "a.OnDestroy", "unloaded Alpha",
                                   "b.Awake", "b.OnEnable", "loaded Beta", "b.Start"}));
}
