// The quest authoring tool: a mission tree under a hub walked into the flat list, depth first,
// inactive subtrees left out; task links from the node fields; the mark index as the mark's
// place among its siblings; every node kind's task and its fields; the link error's text (with a
// missing NextTask named empty with ID 0); the debug spheres. The shipped list is the authoring
// scene's (QuestListTest compares the file).

#include <stdexcept>

#include "engine/render/DebugDraw.h"
#include "game/core/MarkForMiniMap.h"
#include "game/missions/QwestMaker.h"
#include "game/missions/QwestTasks.h"
#include "tests/game/missions/MissionsFixture.h"

namespace missions_test {
namespace {

using N = Game::GlobalComponent::Qwest::QwestNode;
namespace QN = Game::GlobalComponent::Qwest;

// Builds small authoring trees in code, runs QwestMaker over them and checks the missions and
// tasks it produces. Load sets up the scene, and its callback fills the container through Mission
// and Task, which hang nodes under a parent. Rebuild then turns those nodes into the maker's
// Qwests list, which the tests read by index, so the order in which nodes are created decides
// which entry is checked. Load has to run before maker(), which looks the component up in the
// scene. The debug drawing test skips Rebuild and works on the nodes alone.
class QwestMakerTest : public MissionsTest {
protected:
    // A scene with a hub (when `withHub`), its mark list of three and the maker with its
    // container; `build` adds the nodes.
    void Load(bool withHub, std::function<void(engine::Transform& container, engine::Transform& marks)> build,
              bool withContainer = true) {
        skyline_test::LoadTestScene("QwestMakerTest", 93, [withHub, withContainer, build] {
            // The maker hangs under this root in both cases; without the hub only the root's name
            // and component differ, so a failure can be put down to the hub.
            GameObject* root = GameObject::Create(withHub ? "GameEventManager" : "Plain");
            if (withHub) root->AddComponent<GameEventManager>();
            auto* marks = GameObject::Create("Marks", root->transform());
            for (int i = 0; i < 3; ++i) GameObject::Create("Mark", marks->transform())->AddComponent<Game::UI::MarkForMiniMap>();
            auto* maker = GameObject::Create("QwestMaker", root->transform());
            maker->AddComponent<QN::QwestMaker>();
            // Leaves the maker without its Qwests child; build is not called in this case.
            if (!withContainer) return;
            auto* container = GameObject::Create("Qwests", maker->transform());
            if (build) build(*container->transform(), *marks->transform());
        });
    }
    static QN::QwestMaker* maker() { return engine::FindObjectOfType<QN::QwestMaker>(); }
    // Nesting comes from the parent passed in: the container for a top mission, another mission's
    // transform for a sub-mission. The node is filled in before the object is switched off, so an
    // inactive mission still has its component and title.
    static N* Mission(engine::Transform& parent, const std::string& name, bool active = true) {
        auto* go = GameObject::Create(name, &parent);
        auto* node = go->AddComponent<N>();
        node->QwestTitle = name + " title";
        go->SetActive(active);
        return node;
    }
    // Tasks become children of their mission in call order, which is the order expected in
    // TasksList. The text is derived from the name so that a test can tell whether a kind copies
    // it: Leave gives "Leave text".
    template <class Node>
    static Node* Task(N* mission, const std::string& name) {
        auto* node = GameObject::Create(name, mission->transform())->AddComponent<Node>();
        node->TaskText = name + " text";
        return node;
    }
    static std::vector<std::string> Names(const std::vector<std::shared_ptr<QN::Qwest>>& list) {
        std::vector<std::string> out;
        for (const auto& q : list) out.push_back(q->Name);
        return out;
    }
};

TEST_F(QwestMakerTest, WithoutAHubOrAContainerNothingIsBuiltAndTheErrorIsLogged) {
    // The container holds a valid mission, so the empty result comes from the missing hub and not
    // from an empty tree.
    Load(false, [](engine::Transform& c, engine::Transform&) { Mission(c, "A"); });
    EXPECT_FALSE(maker()->Rebuild());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameEventManager not found"));
    EXPECT_TRUE(maker()->Qwests.empty());
    Load(true, {}, false);
    EXPECT_FALSE(maker()->Rebuild());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "QwestContainer not found"));
}

TEST_F(QwestMakerTest, MissionsAreListedDepthFirstWithTheirTreeAndInactiveSubtreesAreLeftOut) {
    Load(true, [](engine::Transform& c, engine::Transform& marks) {
        N* a = Mission(c, "A");
        a->MMMark = marks.GetChild(2)->GetComponent<Game::UI::MarkForMiniMap>();
        Task<QN::TaskNode>(a, "t");
        N* a1 = Mission(*a->transform(), "A1");
        Mission(*a1->transform(), "A1x");
        N* off = Mission(*a->transform(), "Off", false);
        // Active in itself; only its parent is off. It must still be missing from the list, which
        // shows that the walk does not go into an inactive mission's children.
        Mission(*off->transform(), "UnderOff");
        Mission(*a->transform(), "A2");
        Mission(c, "B");
        Mission(c, "C", false);
    });
    ASSERT_TRUE(maker()->Rebuild());
    const auto& list = maker()->Qwests;
    // A comes first, then A1 with A1x below it, then A2, and only then B. Off, UnderOff and C take
    // no place, so A2 is at index 3 and B at index 4.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "A1", "A1x", "A2", "B"}));
    // Only direct sub-missions count, here A1 and A2; A1x has A1 as its parent.
    EXPECT_EQ(list[0]->QwestTree.size(), 2u);
    EXPECT_EQ(list[0]->QwestTree[0], list[1]);
    EXPECT_EQ(list[2]->ParentQwest.lock(), list[1]);
    EXPECT_EQ(list[4]->ParentQwest.lock(), nullptr);
    EXPECT_EQ(list[0]->MMMarkId, 2) << "the mark's place among its siblings";
    EXPECT_EQ(list[4]->MMMarkId, -1);
    EXPECT_EQ(list[0]->TasksList.size(), 1u) << "sub-mission nodes are no tasks";
}

TEST_F(QwestMakerTest, LinksFollowTheNodeFieldsAndEveryKindBuildsItsTask) {
    Load(true, [](engine::Transform& c, engine::Transform&) {
        N* m = Mission(c, "M");
        m->transform()->SetPosition({5, 0, 5});
        m->TimerValue = 30;
        m->AdditionalPointRadius = 2;
        auto* a = Task<QN::ReachPointTaskNode>(m, "A");
        auto* point = GameObject::Create("Point", a->transform());
        point->transform()->SetPosition({1, 2, 3});
        // With a transform assigned, the task takes that place, (1, 2, 3). Drive below has none
        // and falls back on its own position, (9, 0, 9).
        a->PointPosition = point->transform();
        a->AdditionalPointRadius = 4;
        a->DialogData = "d";
        a->AdditionalTimer = 7;
        auto* b = Task<QN::TaskNode>(m, "B");
        auto* c2 = Task<QN::CounterTaskNode>(m, "C");
        c2->Counts = 3;
        c2->ReturnTask = a;
        // Skips B, which sits between the two, so the result shows that links come from the fields
        // and not from the order of the nodes.
        a->NextTask = c2;
        c2->PrevTask = a;
        (void)b;
        auto* drive = Task<QN::DriveToPointTaskNode>(m, "Drive");
        drive->transform()->SetPosition({9, 0, 9});
        drive->VehicleName = Game::Vehicles::VehicleList::Police;
        auto* leave = Task<QN::LeaveACarAtPointTaskNode>(m, "Leave");
        leave->AtPointDialog = "x";
        auto* steal = Task<QN::StealAVehicleTaskNode>(m, "Steal");
        steal->VehicleType = Game::VehicleType::Car;
        auto* collect = Task<QN::CollectItemTaskNode>(m, "Collect");
        collect->ItemCount = 2;
        collect->TagetFaction = Game::Factions::Faction::Gang;
        Task<QN::ComboTaskNode>(m, "Combo");
        auto* massacre = Task<QN::MassacreTaskNode>(m, "Massacre");
        massacre->WeaponItemID = 5;
    });
    ASSERT_TRUE(maker()->Rebuild());
    QN::Qwest& m = *maker()->Qwests.at(0);
    EXPECT_EQ(m.StartPosition, Vector3(5, 0, 5)) << "the node's own place without a start transform";
    EXPECT_EQ(m.TimerValue, 30);
    EXPECT_EQ(m.AdditionalStartPointRadius, 2);
    // Nine task nodes in creation order: A, B, C, Drive, Leave, Steal, Collect, Combo, Massacre,
    // so t[3] is Drive and t[8] is Massacre. The point object under A carries no task node and
    // adds nothing. Fatal, since the indexes below rely on the size.
    ASSERT_EQ(m.TasksList.size(), 9u);
    const auto& t = m.TasksList;
    // A -> C by A's field; B is in the list but nothing leads to it.
    EXPECT_EQ(t[0]->NextTask.lock(), t[2]);
    EXPECT_EQ(t[2]->PrevTask.lock(), t[0]);
    EXPECT_EQ(t[1]->NextTask.lock(), nullptr);
    auto* reach = dynamic_cast<QN::ReachPointTask*>(t[0].get());
    ASSERT_NE(reach, nullptr);
    EXPECT_EQ(reach->PointPosition, Vector3(1, 2, 3));
    EXPECT_EQ(reach->AdditionalPointRadius, 4);
    EXPECT_EQ(reach->DialogData, "d");
    EXPECT_EQ(reach->AdditionalTimer, 7);
    EXPECT_EQ(t[1]->TaskText, "") << "a plain node copies nothing";
    // The exact type is wanted here; a dynamic_cast to BaseTask would also accept a derived kind.
    EXPECT_EQ(typeid(*t[1]), typeid(QN::BaseTask));
    auto* counter = dynamic_cast<QN::CounterTask*>(t[2].get());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->TaskChecksCount, 3);
    EXPECT_EQ(counter->ReturnTask.lock(), t[0]);
    auto* drive = dynamic_cast<QN::DriveToPointTask*>(t[3].get());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->PointPosition, Vector3(9, 0, 9));
    EXPECT_EQ(drive->SpecificVehicleName, Game::Vehicles::VehicleList::Police);
    // Nothing above sets this radius or the vehicle type, so both are defaults, as are the range
    // of 10 for Leave, the combo's flag and count, and the massacre's 50 victims. Changing one of
    // those defaults fails its check here.
    EXPECT_EQ(drive->PointRadius, 2);
    EXPECT_EQ(drive->VehicleType, Game::VehicleType::Any);
    auto* leave = dynamic_cast<QN::LeaveACarAtPointTask*>(t[4].get());
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->Range, 10);
    EXPECT_EQ(leave->AtPointDialog, "x");
    EXPECT_EQ(leave->TaskText, "Leave text");
    auto* steal = dynamic_cast<QN::StealAVehicleTask*>(t[5].get());
    ASSERT_NE(steal, nullptr);
    EXPECT_EQ(steal->VehicleType, Game::VehicleType::Car);
    auto* collect = dynamic_cast<QN::CollectItemsTask*>(t[6].get());
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->InitialCountToCollect, 2);
    EXPECT_EQ(collect->TargetFaction, Game::Factions::Faction::Gang);
    auto* combo = dynamic_cast<QN::ComboTask*>(t[7].get());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->WeaponDependent);
    EXPECT_EQ(combo->RequiredComboCount, 10);
    auto* massacre = dynamic_cast<QN::MassacreTask*>(t[8].get());
    ASSERT_NE(massacre, nullptr);
    EXPECT_EQ(massacre->WeaponItemID, 5);
    EXPECT_EQ(massacre->RequiredVictimsCount, 50);
}

TEST_F(QwestMakerTest, ALinkOutsideItsMissionThrowsNamingTheNextTaskEvenWhenAnotherLinkFailed) {
    struct Case {
        const char* name;
        bool viaNext;  // the failing link is NextTask (else PrevTask, NextTask empty)
    };
    for (const Case c : {Case{"next", true}, Case{"prev with no next", false}}) {
        SCOPED_TRACE(c.name);
        int nodeId = 0, otherId = 0;
        // The ids exist only once the nodes are created, so the callback writes them to locals
        // captured by reference, and the expected text is put together after Load has returned.
        Load(true, [&](engine::Transform& container, engine::Transform&) {
            N* m = Mission(container, "M");
            N* other = Mission(container, "Other");
            // A real task node, but a child of another mission, so none of the tasks built for M
            // corresponds to it.
            auto* foreign = Task<QN::TaskNode>(other, "Foreign");
            auto* a = Task<QN::TaskNode>(m, "A");
            if (c.viaNext)
                a->NextTask = foreign;
            else
                a->PrevTask = foreign;
            nodeId = a->GetInstanceID();
            otherId = foreign->GetInstanceID();
        });
        try {
            maker()->Rebuild();
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            // With ids 12 for A and 15 for Foreign, the first case gives "TaskNode-Task
            // corresponding failed M->A(12)-Foreign(15) " and the second "TaskNode-Task
            // corresponding failed M->A(12)-(0) ". The space at the end belongs to the compared
            // text.
            const std::string expected = c.viaNext ? "TaskNode-Task corresponding failed M->A(" + std::to_string(nodeId) +
                                                         ")-Foreign(" + std::to_string(otherId) + ") "
                                                   : "TaskNode-Task corresponding failed M->A(" + std::to_string(nodeId) +
                                                         ")-(0) ";
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

TEST_F(QwestMakerTest, DebugNodesDrawTheirSpheres) {
    Load(true, [](engine::Transform& c, engine::Transform&) {
        N* m = Mission(c, "M");
        m->IsDebug = true;
        Task<QN::ReachPointTaskNode>(m, "Reach")->IsDebug = true;
        Task<QN::DriveToPointTaskNode>(m, "Drive")->IsDebug = true;
        Task<QN::LeaveACarAtPointTaskNode>(m, "Quiet");
    });
    // The counter is a running total, so a reading taken after the load is subtracted. One frame
    // then adds three spheres: the mission, Reach and Drive. Quiet leaves IsDebug unset and adds
    // none.
    const int before = engine::DebugDraw::wireSphereCount();
    Frame();
    EXPECT_EQ(engine::DebugDraw::wireSphereCount() - before, 3);
}

}  // namespace
}  // namespace missions_test
