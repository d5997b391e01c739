// The quest list as outside input: the shipped list read back whole, with its shared objects;
// one table of damaged lists, each logging one error and leaving a game without missions that
// runs on; missions the list cannot play reported and never offered.

#include <fstream>
#include <sstream>

#include "content/world/City.h"
#include "tests/game/missions/MissionsFixture.h"

namespace missions_test {
namespace {

// Takes quest list texts through the reader and the hub's start-up and checks what comes out: the
// object graph, the missions offered and the errors logged. ShippedText gives the first test the
// file on disk, and that test loads no scene; the second loads the real game scene. The others go
// through LoadYard, which builds a scene around a text and waits out the deferred read, so the
// hub's lists can be looked at straight after it. Error counts cover the whole log, so a test that
// loads repeatedly clears it before each load.
std::string ShippedText() {
    std::ifstream in(engine::Resources::Root() + "/" + std::string(content::Quests::ListAsset) + ".json");
    std::stringstream s;
    // A file that cannot be opened puts nothing into the stream, so the result is an empty string
    // and the caller has to check for that.
    s << in.rdbuf();
    return s.str();
}

class QuestListTest : public MissionsTest {};

TEST_F(QuestListTest, TheShippedListIsWhatTheBuilderWritesAndReadsBackWithItsSharedObjects) {
    const std::string text = ShippedText();
    ASSERT_FALSE(text.empty());
    // Compared byte for byte, so a change that alters the built text fails here until the file is
    // written anew. The file ends in a newline that QuestListText does not return, hence the
    // appended one.
    EXPECT_EQ(text, content::QuestListText(content::city::DefaultLayout()) + "\n")
        << "regenerate with skyline_assets --quests content/data";
    EXPECT_EQ(text.front(), '[');  // a bare array

    auto list = Game::PelixSerializier::JSONDeserializeWhole<std::vector<std::shared_ptr<Q::Qwest>>>(text);
    ASSERT_EQ(list.size(), 5u);
    Q::Qwest& first = *list[0];
    EXPECT_EQ(first.Name, "FirstSteps");
    // The sub-mission of the flat list, of its parent's tree and the parent its link names: one
    // object each.
    ASSERT_EQ(first.QwestTree.size(), 1u);
    // Comparing shared pointers compares addresses, so a reader that built an equal but separate
    // copy for a reference would fail here. ParentQwest is a weak link, so it does not keep the
    // parent alive.
    EXPECT_EQ(first.QwestTree[0], list[1]);
    EXPECT_EQ(list[1]->ParentQwest.lock(), list[0]);
    EXPECT_EQ(first.Rewards.RelationRewards.size(), 2u);
    EXPECT_EQ(first.Rewards.RelationRewards[0].Faction, Game::Factions::Faction::Police);
    // Task links are the tasks of the list, kinds rebuilt by "$type".
    Q::Qwest& courier = *list[1];
    ASSERT_EQ(courier.TasksList.size(), 3u);
    EXPECT_NE(dynamic_cast<Q::StealAVehicleTask*>(courier.TasksList[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Q::DriveToPointTask*>(courier.TasksList[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<Q::LeaveACarAtPointTask*>(courier.TasksList[2].get()), nullptr);
    EXPECT_EQ(courier.TasksList[0]->NextTask.lock(), courier.TasksList[1]);
    EXPECT_EQ(courier.TasksList[2]->PrevTask.lock(), courier.TasksList[1]);
    auto* counter = dynamic_cast<Q::CounterTask*>(list[2]->TasksList[2].get());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->ReturnTask.lock(), list[2]->TasksList[0]);
    EXPECT_EQ(list[3]->TimerValue, 45);
    EXPECT_EQ(list[3]->TasksList[1]->AdditionalTimer, 30);
    auto* collect = dynamic_cast<Q::CollectItemsTask*>(list[4]->TasksList[0].get());
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->InitialCountToCollect, 3);
    EXPECT_EQ(collect->TargetFaction, Game::Factions::Faction::Gang);
    // Every task names its kind.
    std::size_t tasks = 0, typed = 0;
    // Tasks are counted by their TaskText key and kinds by the type prefix; restarting one
    // character after a hit moves the search on. A task written without its kind makes the two
    // totals differ.
    for (std::size_t at = text.find("\"TaskText\""); at != std::string::npos; at = text.find("\"TaskText\"", at + 1)) ++tasks;
    for (std::size_t at = text.find("\"$type\":\"Game.GlobalComponent.Qwest."); at != std::string::npos;
         at = text.find("\"$type\":\"Game.GlobalComponent.Qwest.", at + 1))
        ++typed;
    EXPECT_EQ(tasks, typed);
    // Dialogs are dialog texts inside strings.
    auto dialog = Game::PelixSerializier::JSONDeserializeWhole<Game::Missions::Dialog>(first.StartDialog);
    EXPECT_EQ(dialog.DialogName, "FirstStepsStart");
    EXPECT_EQ(dialog.Replics.size(), 2u);
}

TEST_F(QuestListTest, TheShippedListOffersItsTopMissionsAtTheirStartsInTheGameScene) {
    engine::SceneManager::LoadScene("Game");
    // The same wait as WaitForRead: the hub reads its list after 5 s of game time, and checking
    // sooner would look before the read.
    Frames(251);
    std::vector<std::string> available;
    for (const auto& q : hub()->availableQwests) available.push_back(q->Name);
    // Five missions are in the file but four are offered: the one at index 1 is a sub-mission of
    // FirstSteps and is held back. The comparison also fixes the order of the offers.
    EXPECT_EQ(available, (std::vector<std::string>{"FirstSteps", "Patrol", "Rush", "Papers"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (const auto& q : hub()->availableQwests) {
        bool anchored = false;
        for (const auto& a : content::city::DefaultLayout().anchors)
            anchored = anchored || (a.group == "QuestStarts" && engine::Vec3::Distance(a.position, q->StartPosition) < 0.01f);
        EXPECT_TRUE(anchored) << q->Name;
    }
}

struct Damaged {
    const char* what;
    std::optional<std::string> text;  // none: no asset under the path
    // For a row without text this is the whole message. Otherwise it is only the reason, which the
    // test sets between its prefix and suffix; null leaves the reason's wording open, and only the
    // prefix is compared.
    const char* error;
};

TEST_F(QuestListTest, ADamagedListLogsOneErrorAndTheGameRunsOnWithoutMissions) {
    ListBuilder good;
    good.Add("A", {Point({5, 0, 0})});
    const std::string ok = good.Text();
    const std::string prefix = "GameEventManager: the quest list 'Test/QuestList' cannot be read: ";
    const std::string suffix = "; no mission is available";
    const Damaged rows[] = {
        {"no list set", std::nullopt, "GameEventManager: no quest list is set; no mission is available"},
        {"not JSON", std::string("[{\"Name\":\"A\",") , nullptr},
        {"empty text", std::string("   "), "No input"},
        {"an object, not an array", std::string("{\"Name\":\"A\"}"),
         "Expected an array for Game.GlobalComponent.Qwest.Qwest[], got an object"},
        {"unknown $type",
         std::string("[{\"Name\":\"A\",\"TasksList\":[{\"TaskText\":\"t\",\"$type\":\"Game.GlobalComponent.Qwest.FlyTask\"}]}]"),
         "Could not resolve type 'Game.GlobalComponent.Qwest.FlyTask'"},
        {"$ref without its $id", std::string("[{\"Name\":\"A\",\"TasksList\":[{\"$ref\":\"9\"}]}]"), "Unresolved reference '9'"},
        {"member of the wrong kind", std::string("[{\"Name\":\"A\",\"TimerValue\":\"soon\"}]"),
         "Could not convert a string to System.Single"},
        {"unknown enumeration member",
         std::string("[{\"Name\":\"A\",\"Rewards\":{\"RelationRewards\":[{\"Faction\":\"Pirates\"}]}}]"),
         "Requested value 'Pirates' was not found in Game.Factions.Faction"},
        {"a null mission", std::string("[null]"), "mission 0 is null"},
        // Found by fuzzing (tests/data/fuzz/quest_list/sub-mission-cycle): it would own itself.
        {"a mission in its own sub-mission tree",
         std::string("[{\"$id\":\"1\",\"Name\":\"A\",\"TasksList\":[{\"TaskText\":\"t\",\"$type\":"
                     "\"Game.GlobalComponent.Qwest.ReachPointTask\"}],\"QwestTree\":[{\"$ref\":\"1\"}]}]"),
         "Reference '1' would make an object own itself"},
    };
    for (const Damaged& row : rows) {
        SCOPED_TRACE(row.what);
        // Errors of the previous row must go first, or the expected count of one would fail from
        // the second row on.
        log.Clear();
        LoadYard(row.text);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        const auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // For the row "empty text" the expected line is: GameEventManager: the quest list
        // 'Test/QuestList' cannot be read: No input; no mission is available. Where no reason is
        // given, rfind at position 0 asks only whether the line starts with the prefix.
        if (!row.text) EXPECT_EQ(errors[0], row.error);
        else if (row.error) EXPECT_EQ(errors[0], prefix + row.error + suffix);
        else EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
        EXPECT_TRUE(hub()->allQwests.empty());
        EXPECT_TRUE(hub()->availableQwests.empty());
        EXPECT_EQ(Raw("QwestStatus"), "<absent>") << "the start-up stops before it reads the status";
        // The game goes on: frames run and events find nobody to tell.
        hub()->Event->PointReachedEvent(Vector3(0), nullptr);
        Frames(10);
    }
    // The same yard with a sound list offers its mission.
    log.Clear();
    LoadYard(ok);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(hub()->availableQwests.size(), 1u);
}

TEST_F(QuestListTest, AMissingAssetIsReportedByName) {
    // LoadYard leaves the path empty when it gets no text, and the callback runs after that
    // assignment, so the name set here stays. A path that names no asset gives a different message
    // from a path that is not set.
    LoadYard(std::nullopt, [](GameEventManager& hub) { hub.SerializedQwests = "Test/NoSuchList"; });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "GameEventManager: the quest list 'Test/NoSuchList' is missing; no mission is available"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(hub()->allQwests.empty());
    EXPECT_EQ(Raw("QwestStatus"), "<absent>") << "the start-up stops before it reads the status";
}

TEST_F(QuestListTest, MissionsTheListCannotPlayAreReportedAndNeverOfferedWhileTheOthersAre) {
    ListBuilder b;
    b.Add("Good", {Point({5, 0, 0})}, {-30, 0, 0});
    b.Add("Empty", {});
    // A task link to a task of another mission.
    auto other = b.Add("Other", {Point({6, 0, 0})}, {-60, 0, 0});
    auto stray = b.Add("Stray", {Point({7, 0, 0})});
    stray->TasksList[0]->NextTask = other->TasksList[0];
    // A vehicle task first: nothing to go back to.
    b.Add("Drive", {MakeTask<Q::DriveToPointTask>()});
    // Two vehicle tasks that only go back to each other.
    auto loop = b.Add("Loop", {MakeTask<Q::DriveToPointTask>(), MakeTask<Q::LeaveACarAtPointTask>()});
    // Add already links the second task back to the first; this line closes the ring. Both vehicle
    // tasks then have a previous task, yet going back never leaves the two, so the hub reports the
    // same error as for Drive, which has no link at all.
    loop->TasksList[0]->PrevTask = loop->TasksList[1];
    // A counter that returns to itself.
    auto self = b.Add("Self", {MakeTask<Q::CounterTask>()});
    std::static_pointer_cast<Q::CounterTask>(self->TasksList[0])->ReturnTask = self->TasksList[0];
    // A bad dialog and a mark the list lacks do not stop a mission.
    auto talk = b.Add("Talk", {Point({38, 0, 0})}, {30, 0, 0});
    talk->StartDialog = "{\"DialogName\":5}";
    // The yard has three marks, so the valid indexes are 0 to 2.
    talk->MMMarkId = 7;
    LoadYard(b.Text());

    const std::string pre = "GameEventManager: mission '";
    for (const char* line : {"Empty' cannot be started: it has no tasks",
                             "Stray' cannot be started: the NextTask of task 0 is outside the mission",
                             "Drive' cannot be started: the vehicle task 0 has no previous task to go back to",
                             "Loop' cannot be started: the vehicle task 0 has no previous task to go back to",
                             "Self' cannot be started: the counter task 0 returns to itself",
                             "Talk' has the mark 7, which the mark list lacks; it has no mark"})
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, pre + line)) << line;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "GameEventManager: a dialog of mission 'Talk' is not a dialog (Could not convert the integer 5 to "
                             "System.String); it is played as none"));
    // Five missions that cannot be started, one missing mark and one bad dialog make seven, so
    // nothing beyond the lines checked above was logged.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 7);
    std::vector<std::string> available;
    for (const auto& q : hub()->availableQwests) available.push_back(q->Name);
    EXPECT_EQ(available, (std::vector<std::string>{"Good", "Other", "Talk"}));
    // The hub mends the mission it has read: the bad mark becomes -1, the value for no mark, and
    // the bad dialog text is emptied.
    EXPECT_EQ(qwest("Talk")->MMMarkId, -1);
    EXPECT_TRUE(qwest("Talk")->StartDialog.empty());

    // Offered or not, an unplayable mission cannot be started.
    hub()->availableQwests.push_back(qwest("Empty")->shared_from_this());
    hub()->StartQwest(qwest("Empty"));
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    // The talk starts without a dialog.
    WalkTo(qwest("Talk")->StartPosition);
    ASSERT_EQ(hub()->ActiveQwests.size(), 1u);
    EXPECT_TRUE(Game::Missions::DialogManager::Instance()->Shown().empty());
}

}  // namespace
}  // namespace missions_test
