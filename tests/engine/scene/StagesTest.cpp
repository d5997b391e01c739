// The frame is the ordered list of named stages: subsystems join stages by name, the world's own
// stages sit between them, and a world runs only the areas installed or used.

#include <string>
#include <utility>
#include <vector>

#include "content/Subsystems.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/Gui.h"
#include "tests/support/Recorder.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using skyline_test::Journal;
using Strings = std::vector<std::string>;

namespace {

// Joins every stage and notes each as it runs.
class EveryStage : public Subsystem {
public:
    void JoinStages(World& w) override { JoinAll(w, std::make_index_sequence<static_cast<std::size_t>(Stage::Count)>{}); }

private:
    template <Stage S>
    void Note() {
        Journal().push_back(std::string("stage:") + StageName(S));
    }
    template <std::size_t... I>
    void JoinAll(World& w, std::index_sequence<I...>) {
        (w.Join(static_cast<Stage>(I), *this, &EveryStage::Note<static_cast<Stage>(I)>), ...);
    }
};

// Made inside a stage: it must join from the next stage on, not the one running.
class Latecomer : public Subsystem {
public:
    void JoinStages(World& w) override {
        w.Join(Stage::Update, *this, &Latecomer::Ran);
        w.Join(Stage::LateUpdate, *this, &Latecomer::Ran);
    }
    void Ran() { Journal().push_back("late:" + std::to_string(Time::frameCount())); }
};

class MakesLatecomer : public Subsystem {
public:
    void JoinStages(World& w) override { w.Join(Stage::Update, *this, &MakesLatecomer::Make); }
    void Make() { World::Current().Get<Latecomer>(); }
};

class StagesTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
    void TearDown() override {
        content::InstallDefaultSubsystems();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(StagesTest, OneFrameRunsTheStagesInTheirListedOrderAroundTheWorldsOwn) {
    world().Get<EveryStage>();
    auto* r = GameObject::Create("B")->AddComponent<skyline_test::Recorder>();
    Frame(0.02f);  // one physics step
    Journal().clear();
    Frame(0.02f);
    (void)r;
    // The world's part of a stage (its behaviour pass) comes before the subsystems that joined it.
    EXPECT_EQ(Journal(), (Strings{"B.FixedUpdate",
                                  "stage:FixedUpdate",
                                  "stage:PhysicsAnimation",
                                  "stage:Simulation",
                                  "stage:FixedSequences",
                                  "stage:InputDevices",
                                  "stage:HostMessages",
                                  "stage:AudioPlayback",
                                  "stage:PointerEvents",
                                  "B.Update",
                                  "stage:Update",
                                  "stage:FrameSequences",
                                  "stage:DeferredCalls",
                                  "stage:Animation",
                                  "B.LateUpdate",
                                  "stage:LateUpdate",
                                  "stage:UiRefresh",
                                  "stage:Render",
                                  "stage:Gui",
                                  "stage:EndOfFrameSequences",
                                  "stage:Screenshots",
                                  "stage:NavigationCarving",
                                  "stage:AudioOutput",
                                  "stage:Destroys",
                                  "stage:SceneLoads"}));
    // No physics step in a frame too short for one: the frame's stages alone.
    Journal().clear();
    Frame(0.01f);
    EXPECT_EQ(Journal().front(), "stage:InputDevices");
    EXPECT_EQ(Journal().size(), std::size(kFrameStages) + 2);  // and the two frame hooks
}

TEST_F(StagesTest, ASubsystemMadeDuringAStageJoinsFromTheNextStage) {
    world().Get<MakesLatecomer>();
    Frame(0.02f);
    EXPECT_EQ(Journal(), (Strings{"late:1"}));  // its LateUpdate stage, not the Update that made it
    Frame(0.02f);
    EXPECT_EQ(Journal(), (Strings{"late:1", "late:2", "late:2"}));
}

TEST_F(StagesTest, AWorldRunsOnlyTheAreasInstalledOrUsed) {
    // The default set of the build.
    EXPECT_NE(world().Find<InputSystem>(), nullptr);
    EXPECT_NE(world().Find<PlatformSystem>(), nullptr);
    EXPECT_NE(world().Find<GuiSystem>(), nullptr);

    // A build that installs nothing: the world knows no area and still runs its frame.
    World::SetDefaultSubsystems(nullptr);
    World::Reset();
    EXPECT_EQ(world().Find<InputSystem>(), nullptr);
    EXPECT_EQ(world().Find<PlatformSystem>(), nullptr);
    EXPECT_EQ(world().Find<GuiSystem>(), nullptr);
    auto* r = GameObject::Create("B")->AddComponent<skyline_test::Recorder>();
    Frame(0.02f);
    EXPECT_EQ(Journal(), (Strings{"B.Awake", "B.OnEnable", "B.Start", "B.FixedUpdate", "B.Update", "B.LateUpdate"}));
    (void)r;
    // First use makes an area: reading a key starts the device poll.
    Input::GetKey(KeyCode::Space);
    EXPECT_NE(world().Find<InputSystem>(), nullptr);
}

TEST_F(StagesTest, StateOfAnAreaLastsOneRunOfTheWorld) {
    struct Tally : Subsystem {
        int n = 0;
    };
    world().Get<Tally>().n = 3;
    EXPECT_EQ(world().Get<Tally>().n, 3);
    World::Reset();
    EXPECT_EQ(world().Find<Tally>(), nullptr);
    EXPECT_EQ(world().Get<Tally>().n, 0);
}
