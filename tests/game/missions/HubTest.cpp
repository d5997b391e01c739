// The event hub: which missions are offered after the deferred read, starting at a start point,
// the one timed mission that alone hears events, resolving with its stored status and the
// sub-missions it opens, failing back to a fresh start point, the arrow and the quest mark, and
// the achievements' start-up.

#include "game/shop/CollectionPickUpsManager.h"
#include "game/missions/Achievement.h"
#include "tests/game/missions/MissionsFixture.h"

namespace missions_test {
namespace {

class HubTest : public MissionsTest {
protected:
    // A parent with a sub-mission, a second top mission and a timed one, at their own starts.
    static std::string Tree() {
        ListBuilder b;
        auto parent = b.Add("Parent", {Point({10, 0, 0}, "p1")}, {0, 0, 0});
        auto child = b.Add("Child", {Point({20, 0, 0}, "c1")}, {0, 0, 20});
        child->ParentQwest = parent;
        parent->QwestTree = {child};
        parent->MMMarkId = 0;
        child->MMMarkId = 1;
        b.Add("Other", {Point({-10, 0, 0}, "o1")}, {0, 0, -20});
        auto timed = b.Add("Timed", {Point({40, 0, 0}, "t1")}, {0, 0, 40});
        timed->TimerValue = 30;
        return b.Text();
    }
    static std::vector<std::string> Names(const std::vector<std::shared_ptr<Q::Qwest>>& list) {
        std::vector<std::string> out;
        for (const auto& q : list) out.push_back(q->Name);
        return out;
    }
    void SetStatus(const Q::QwestProfile::StatusMap& status) { Q::QwestProfile::SetQwestStatus(status); }
};

TEST_F(HubTest, FiveSecondsInExactlyTheMissionsWithoutStatusWhoseParentIsStoredAreOffered) {
    const struct {
        const char* what;
        Q::QwestProfile::StatusMap status;
        std::vector<std::string> offered;
    } rows[] = {
        {"fresh profile", {}, {"Parent", "Other", "Timed"}},
        {"parent done", {{"Parent", true}}, {"Child", "Other", "Timed"}},
        {"parent stored false still opens the child", {{"Parent", false}}, {"Child", "Other", "Timed"}},
        {"all done", {{"Parent", true}, {"Child", true}, {"Other", true}, {"Timed", true}}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetStatus(row.status);
        LoadYard(Tree(), {}, false);
        Frames(249);
        EXPECT_TRUE(hub()->allQwests.empty());  // not before five seconds
        Frames(2);
        EXPECT_EQ(Names(hub()->availableQwests), row.offered);
        EXPECT_EQ(hub()->allQwests.size(), 4u);
    }
}

TEST_F(HubTest, EnteringAStartPointStartsTheMissionPlacesItsFirstPointAndHidesTheStartMark) {
    LoadYard(Tree());
    auto* mark = hub()->MapMarksListTransform->GetChild(0)->GetComponent<Game::UI::MarkForMiniMap>();
    EXPECT_TRUE(mark->Drawing());
    EXPECT_EQ(mark->transform()->position(), Vector3(0, 0, 0));
    WalkTo({0, 0, 0});
    ASSERT_EQ(Names(hub()->ActiveQwests), (std::vector<std::string>{"Parent"}));
    EXPECT_EQ(Names(hub()->availableQwests), (std::vector<std::string>{"Other", "Timed"}));
    EXPECT_EQ(hub()->MarkedQwest.get(), qwest("Parent"));
    EXPECT_FALSE(mark->Drawing());
    EXPECT_FALSE(mark->gameObject()->activeSelf());
    EXPECT_TRUE(Logged("'Parent title' starting."));
    // The task's point is the target; the arrow is on and the quest mark follows the point.
    engine::Transform* target = qwest("Parent")->GetQwestTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->position(), Vector3(10, 0, 0));
    EXPECT_TRUE(hub()->QwestArrow->gameObject()->activeSelf());
    Frames(1);
    EXPECT_TRUE(hub()->MMMark->Drawing());
    EXPECT_EQ(hub()->MMMark->transform()->position(), Vector3(10, 0, 0));
    // The arrow option off switches the arrow off at the next refresh.
    Q::QwestProfile::SetQwestArrow(false);
    hub()->RefreshQwestArrow();
    EXPECT_FALSE(hub()->QwestArrow->gameObject()->activeSelf());
}

TEST_F(HubTest, ResolvingStoresTheStatusOpensTheSubMissionAndLeavesNoMarkedMission) {
    LoadYard(Tree());
    WalkTo({0, 0, 0});
    WalkTo({10, 0, 0});
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(Raw("QwestStatus"),
              "{\"Parent\":true,\"$type\":\"System.Collections.Generic.Dictionary<System.String,System.Boolean>\"}");
    EXPECT_EQ(Names(hub()->availableQwests), (std::vector<std::string>{"Other", "Timed", "Child"}));
    EXPECT_EQ(hub()->MarkedQwest, nullptr);
    EXPECT_FALSE(hub()->QwestArrow->gameObject()->activeSelf());
    Frames(1);
    EXPECT_FALSE(hub()->MMMark->Drawing());
    auto* childMark = hub()->MapMarksListTransform->GetChild(1)->GetComponent<Game::UI::MarkForMiniMap>();
    EXPECT_TRUE(childMark->Drawing());
    EXPECT_EQ(childMark->transform()->position(), Vector3(0, 0, 20));
    EXPECT_TRUE(Logged("'Parent title' complete!"));
    // The child's start point stands where the child starts.
    WalkTo({0, 0, 20});
    EXPECT_EQ(Names(hub()->ActiveQwests), (std::vector<std::string>{"Child"}));
}

// The stored status lists missions in the order they were completed; a save written in either
// order reads back whole and a new completion goes last.
TEST_F(HubTest, TheStoredStatusKeepsTheOrderOfCompletion) {
    const std::string type = ",\"$type\":\"System.Collections.Generic.Dictionary<System.String,System.Boolean>\"}";
    const struct {
        const char* what;
        std::string stored;
        std::string after;
    } rows[] = {
        {"a later name first", "{\"Timed\":true,\"Other\":true" + type, "{\"Timed\":true,\"Other\":true,\"Parent\":true" + type},
        {"names in order", "{\"Other\":true,\"Timed\":true" + type, "{\"Other\":true,\"Timed\":true,\"Parent\":true" + type},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetRaw("QwestStatus", row.stored);
        LoadYard(Tree());
        EXPECT_EQ(Names(hub()->availableQwests), (std::vector<std::string>{"Parent"}));
        WalkTo({0, 0, 0});
        WalkTo({10, 0, 0});
        EXPECT_EQ(Raw("QwestStatus"), row.after);
        const Q::QwestProfile::StatusMap status = Q::QwestProfile::QwestStatus();
        std::vector<std::string> order;
        for (const auto& [name, done] : status) order.push_back(name);
        EXPECT_EQ(order.back(), "Parent");
    }
}

TEST_F(HubTest, WhileATimedMissionRunsOnlyItHearsEventsAndNoOtherStartsOrResolves) {
    LoadYard(Tree());
    WalkTo({0, 0, 0});  // Parent, untimed
    WalkAway();
    WalkTo({0, 0, 40});  // Timed
    ASSERT_EQ(Names(hub()->ActiveQwests), (std::vector<std::string>{"Parent", "Timed"}));
    EXPECT_EQ(hub()->CurrentTimeQwest.get(), qwest("Timed"));
    EXPECT_EQ(hub()->MarkedQwest.get(), qwest("Timed"));
    EXPECT_TRUE(timer()->Counting());
    // Another start point does nothing and stays.
    WalkTo({0, 0, -20});
    EXPECT_EQ(hub()->ActiveQwests.size(), 2u);
    EXPECT_EQ(Names(hub()->availableQwests), (std::vector<std::string>{"Other"}));
    // The untimed mission's point hears nothing: reaching it leaves the mission where it was.
    Q::BaseTask* parentTask = qwest("Parent")->GetCurrentTask();
    hub()->Event->PointReachedEvent(Vector3(10, 0, 0), parentTask);
    EXPECT_EQ(qwest("Parent")->GetCurrentTask(), parentTask);
    hub()->QwestResolved(qwest("Parent"));
    EXPECT_EQ(hub()->ActiveQwests.size(), 2u);
    // The timed one completes and lets the others hear again.
    WalkTo({40, 0, 0});
    EXPECT_EQ(hub()->CurrentTimeQwest, nullptr);
    EXPECT_FALSE(timer()->Counting());
    EXPECT_EQ(Names(hub()->ActiveQwests), (std::vector<std::string>{"Parent"}));
    EXPECT_EQ(hub()->MarkedQwest.get(), qwest("Parent"));
    WalkTo({10, 0, 0});
    EXPECT_TRUE(hub()->ActiveQwests.empty());
}

TEST_F(HubTest, FailingPutsAFreshStartPointAndMarkBackAndLogsIt) {
    LoadYard(Tree());
    WalkTo({0, 0, 0});
    WalkAway();
    auto* pools = Game::PoolManager::Instance();
    const int inUse = pools->ItemInUseCount;
    hub()->QwestFailed(qwest("Parent"));
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(Names(hub()->availableQwests), (std::vector<std::string>{"Other", "Timed", "Parent"}));
    EXPECT_EQ(qwest("Parent")->GetQwestTarget(), nullptr);  // its point went back
    EXPECT_EQ(pools->ItemInUseCount, inUse);                // one point back, one start point out
    EXPECT_TRUE(hub()->MapMarksListTransform->GetChild(0)->GetComponent<Game::UI::MarkForMiniMap>()->Drawing());
    EXPECT_TRUE(Logged("'Parent title' failed!"));
    ASSERT_FALSE(Game::PointSoundManager::Instance()->PlayedSounds.empty());
    EXPECT_EQ(Game::PointSoundManager::Instance()->PlayedSounds.back().Name, "QwestFailed");
    EXPECT_EQ(Game::PointSoundManager::Instance()->PlayedSounds.back().Position, Vector3(0));
    // Read once at the start (stored empty), never written by a failure.
    EXPECT_EQ(Raw("QwestStatus"), "{\"$type\":\"System.Collections.Generic.Dictionary<System.String,System.Boolean>\"}");
    // Failing it again does nothing; starting again runs it from its first task.
    hub()->QwestFailed(qwest("Parent"));
    EXPECT_EQ(hub()->availableQwests.size(), 3u);
    WalkTo({0, 0, 0});
    EXPECT_EQ(Names(hub()->ActiveQwests), (std::vector<std::string>{"Parent"}));
    EXPECT_EQ(qwest("Parent")->GetQwestTarget()->position(), Vector3(10, 0, 0));
}

TEST_F(HubTest, LevelShopCollectionAndDrowningEventsNeverReachATask) {
    struct Spy : Q::BaseTask {
        int heard = 0;
        void GetLevelEvent(int) override { ++heard; }
        void GetShopEvent() override { ++heard; }
        void PickUpCollectionEvent(const std::string&) override { ++heard; }
        void VehicleDrawingEvent(Game::Vehicles::DrivableVehicle*) override { ++heard; }
        void NpcKilledEvent(const Vector3&, Game::Factions::Faction, Game::Damage::HitEntity*, Game::Damage::HitEntity*) override {
            heard += 100;
        }
    };
    LoadYard(Tree());
    auto spy = std::make_shared<Spy>();
    auto q = std::make_shared<Q::Qwest>(std::vector<std::shared_ptr<Q::BaseTask>>{spy});
    hub()->ActiveQwests.push_back(q);
    hub()->Event->GetLevelEvent(3);
    hub()->Event->GetShopEvent();
    hub()->Event->PickUpCollectionEvent("Brulox");
    hub()->Event->VehicleDrawingEvent(nullptr);
    EXPECT_EQ(spy->heard, 0);
    hub()->Event->NpcKilledEvent(Vector3(0), Game::Factions::Faction::Gang, nullptr, nullptr);
    EXPECT_EQ(spy->heard, 100);
}

// An achievement that counts what it hears.
class CountingAchievement : public Game::Missions::Achievement {
public:
    void Init() override { achiveParams = {false, 0, 10}; }
    void GetShopEvent() override { ++achiveParams.achiveCounter; }
};

TEST_F(HubTest, AResetWritesTheAchievementRecordsOnlyAndKeepsTheCollectionProgress) {
    Game::BaseProfile::StoreArray(std::vector<bool>{true, false, true}, "Collections");
    Game::BaseProfile::StoreValue(Game::Missions::Achievement::SaveLoadAchievmentStruct{true, 10, 10}, "Buyer");
    const std::string collections = Raw("Collections0");
    LoadYard(Tree(), [](GameEventManager& hub) {
        hub.AchievmentsReset = true;
        auto* a = hub.gameObject()->AddComponent<CountingAchievement>();
        a->achievementName = "Buyer";
        // Three collectible points, as many as the stored flags: the start keeps them.
        auto* points = GameObject::Create("CollectiblePoints");
        for (int i = 0; i < 3; ++i)
            GameObject::Create("Point")->AddComponent<Game::ObjectRespawner>()->transform()->SetParent(points->transform());
        auto* c = GameObject::Create("Collections")->AddComponent<Game::Economy::CollectionPickUpsManager>();
        c->collectionsContainer = points->transform();
    });
    EXPECT_EQ(Raw("Buyer"),
              "{\"isDone\":false,\"achiveCounter\":0,\"achiveTarget\":10,\"$type\":\"Achievement+SaveLoadAchievmentStruct\"}");
    EXPECT_EQ(Raw("Collections0"), collections);
    EXPECT_EQ(Raw("CollectionsLength"), "{\"$content\":3,\"$type\":\"System.Int32\"}");
    // The reset achievement is running again and counts.
    ASSERT_EQ(hub()->activeAchievements.size(), 1u);
    hub()->Event->GetShopEvent();
    hub()->SaveAchievements();
    EXPECT_EQ(Raw("Buyer"),
              "{\"isDone\":false,\"achiveCounter\":1,\"achiveTarget\":10,\"$type\":\"Achievement+SaveLoadAchievmentStruct\"}");
}

}  // namespace
}  // namespace missions_test
