// The task kinds through real events and pooled trigger volumes: a point reached on foot, a
// counter loop that keeps its target for every repeat, vehicle tasks that send the player back
// (and stay when there is nothing to go back to), collect, combo and massacre counts, and the
// mission's own steps (dialogs, extra time, status text, completion).

#include "game/shop/QuestPickUp.h"
#include "game/entities/EntityManager.h"
#include "engine/ui/UIAll.h"
#include "game/player/ComboManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "tests/game/missions/MissionsFixture.h"

namespace missions_test {
namespace {

using Game::Factions::Faction;

class TasksTest : public MissionsTest {
protected:
    // Offers a mission built in code, bypassing the list's checks, and starts it.
    Q::Qwest* Start(const std::shared_ptr<Q::Qwest>& q) {
        hub()->allQwests.push_back(q);
        hub()->availableQwests.push_back(q);
        hub()->StartQwest(q.get());
        return q.get();
    }
    static std::shared_ptr<Q::Qwest> Mission(std::vector<std::shared_ptr<Q::BaseTask>> tasks, float timer = 0) {
        ListBuilder b;
        auto q = b.Add("M", std::move(tasks));
        q->TimerValue = timer;
        return q;
    }
    static std::string Dialog(const std::string& name) {
        Game::Missions::Dialog d;
        d.DialogName = name;
        d.Replics.push_back({"A", "line"});
        return engine::PrintJson(engine::ToJson(d));
    }
    std::vector<std::string> ShownDialogs() {
        std::vector<std::string> out;
        for (const auto& d : Game::Missions::DialogManager::Instance()->Shown()) out.push_back(d.DialogName);
        return out;
    }
};

TEST_F(TasksTest, APointReachedOnFootMovesOnAndTheMissionPaysAndLogsInOrder) {
    LoadYard(ListBuilder{}.Text());
    auto a = Point({10, 0, 0});
    a->DialogData = Dialog("aStart");
    a->EndDialogData = Dialog("aEnd");
    auto b = Point({20, 0, 0});
    auto q = Mission({a, b});
    q->StartDialog = Dialog("start");
    q->EndDialog = Dialog("end");
    q->Rewards.MoneyReward = 500;
    q->Rewards.ExperienceReward = 200;
    q->ShowQwestCompletePanel = true;
    Start(q);
    EXPECT_EQ(q->GetCurrentTask(), a.get());
    EXPECT_EQ(q->GetQwestStatus(), "M title: go");
    WalkTo({10, 0, 0});
    EXPECT_EQ(q->GetCurrentTask(), b.get());
    EXPECT_EQ(q->GetQwestTarget()->position(), Vector3(20, 0, 0));
    WalkTo({20, 0, 0});
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(ShownDialogs(), (std::vector<std::string>{"start", "aStart", "aEnd", "end"}));
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"'M title' starting.", "'M title' complete!", "500$", "+200 EXP"}));
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Money(), 500);
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Experience(), 200);
    auto* panel = Q::QwestCompletePanel::Instance();
    EXPECT_EQ(panel->Header(), "Mission complete");
    EXPECT_EQ(panel->ShownReward().MoneyReward, 500);
    // Both points went back to their pool.
    EXPECT_EQ(Game::PoolManager::Instance()->VacantCount(content::Quests::PointTemplate), 2);
}

TEST_F(TasksTest, ACounterLoopRunsItsStretchAgainAndKeepsItsTargetForEveryRepeat) {
    LoadYard(ListBuilder{}.Text());
    auto a = Point({10, 0, 0}, "near");
    auto counter = MakeTask<Q::CounterTask>("rounds");
    counter->TaskChecksCount = 3;
    counter->ReturnTask = a;
    counter->DialogData = Dialog("again");
    auto q = Mission({a, counter});
    Start(q);
    // One physics step on the point, then away: the repeat's point stands where the old one did.
    auto touch = [&] {
        walker()->transform()->SetPosition({10, 0, 0});
        Frame();
        CloseDialogs();
        walker()->transform()->SetPosition({0, -500, 0});
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        touch();
        // Back at the point: a fresh point is the target while the old one went back.
        EXPECT_EQ(q->GetCurrentTask(), a.get());
        ASSERT_NE(q->GetQwestTarget(), nullptr);
        EXPECT_EQ(q->GetQwestTarget()->position(), Vector3(10, 0, 0));
        EXPECT_TRUE(hub()->QwestArrow->gameObject()->activeSelf());
        Frames(1);
        EXPECT_TRUE(hub()->MMMark->Drawing());
        EXPECT_EQ(counter->CheckedCount(), round);
        Frames(2);
    }
    touch();
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(ShownDialogs(), (std::vector<std::string>{"again", "again"}));
    // A new attempt counts from zero.
    counter->Init(q.get());
    EXPECT_EQ(counter->CheckedCount(), 0);
}

TEST_F(TasksTest, AVehicleTaskStartedOnFootGoesBackAndOneWithNothingToGoBackToStaysCurrent) {
    LoadYard(ListBuilder{}.Text(),
             [](GameEventManager&) { GameObject::Create("Interactions")->AddComponent<Game::Players::PlayerInteractionsManager>(); });
    // Steal, then drive: on foot the drive sends the player back to the steal, without a dialog.
    auto steal = MakeTask<Q::StealAVehicleTask>("steal");
    auto drive = MakeTask<Q::DriveToPointTask>("drive");
    drive->DialogData = Dialog("drive");
    auto leave = MakeTask<Q::LeaveACarAtPointTask>("leave");
    leave->DialogData = Dialog("leave");
    auto q = Mission({steal, drive, leave});
    Start(q);
    hub()->Event->GetIntoVehicleEvent(nullptr);  // a matching vehicle (any kind, any model)
    EXPECT_EQ(q->GetCurrentTask(), steal.get());
    EXPECT_EQ(q->GetQwestTarget(), nullptr);
    EXPECT_TRUE(ShownDialogs().empty());
    // The leave task plays its dialog, then goes back (through the drive to the steal).
    q->MoveToTask(leave);
    EXPECT_EQ(q->GetCurrentTask(), steal.get());
    EXPECT_EQ(ShownDialogs(), (std::vector<std::string>{"leave"}));
    EXPECT_EQ(Game::PoolManager::Instance()->VacantCount(content::Quests::VehiclePointTemplate), 0);

    // A timed mission whose first task is a vehicle task: it stays current, the mission stays
    // active and timed, nothing is paid or stored.
    hub()->QwestFailed(q.get());
    auto lone = MakeTask<Q::DriveToPointTask>("lone");
    auto timed = Mission({lone}, 30);
    timed->Name = "Timed";
    Start(timed);
    EXPECT_EQ(timed->GetCurrentTask(), lone.get());
    EXPECT_EQ(hub()->CurrentTimeQwest, timed);
    EXPECT_TRUE(timer()->Counting());
    hub()->Event->GetOutVehicleEvent(nullptr);
    hub()->Event->PlayerDeadEvent(Game::Missions::DethType::Falling);
    EXPECT_EQ(timed->GetCurrentTask(), lone.get());
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Money(), 0);
    EXPECT_EQ(Q::QwestProfile::QwestStatus().count("Timed"), 0u);
}

TEST_F(TasksTest, ACollectTaskDropsForEveryDeathOfItsFactionAndCountsItsOwnItems) {
    const engine::Template* documents = nullptr;
    engine::Templates::Register("TestDocuments", [](GameObject& root) {
        root.SetLayer(content::Layers::ComplexStaticObject);
        root.AddComponent<Game::Economy::QuestPickUp>()->type = Q::QwestPickupType::Documents;
    });
    documents = engine::Templates::Find("TestDocuments");
    LoadYard(ListBuilder{}.Text(), [documents](GameEventManager& hub) { hub.questPickUps = {documents}; });
    auto collect = MakeTask<Q::CollectItemsTask>("papers");
    collect->InitialCountToCollect = 2;
    collect->PickupType = Q::QwestPickupType::Documents;
    collect->TargetFaction = Faction::Gang;
    auto q = Mission({collect});
    Start(q);
    auto* pools = Game::PoolManager::Instance();
    hub()->Event->NpcKilledEvent({5, 0, 5}, Faction::Police, nullptr, nullptr);  // another faction: nothing
    EXPECT_EQ(pools->ItemInUseCount, 0);
    hub()->Event->NpcKilledEvent({5, 0, 5}, Faction::Gang, nullptr, nullptr);  // by anybody
    hub()->Event->NpcKilledEvent({8, 0, 5}, Faction::Gang, nullptr, nullptr);
    auto drops = hub()->GetComponentsInChildren<Game::Economy::QuestPickUp>();
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0]->RelatedTask.lock(), collect);
    EXPECT_NEAR(drops[0]->transform()->position().y, 1, 1e-5);
    EXPECT_LE(engine::Vec3::Distance(drops[0]->transform()->position(), {5, 1, 5}), 1.0001f);
    // Another kind or another task does not count.
    hub()->Event->PickedQwestItemEvent(Vector3(0), Q::QwestPickupType::Keycard, collect.get());
    hub()->Event->PickedQwestItemEvent(Vector3(0), Q::QwestPickupType::Documents, nullptr);
    EXPECT_EQ(collect->TaskStatus(), "papers\nItem collected 0/2");
    drops[0]->TakePickUp();
    EXPECT_EQ(collect->TaskStatus(), "papers\nItem collected 1/2");
    EXPECT_TRUE(Logged("Documents"));
    EXPECT_EQ(drops[0]->RelatedTask.lock(), nullptr);  // back in the pool, it forgot its task
    hub()->Event->PlayerDeadEvent(Game::Missions::DethType::None);
    EXPECT_EQ(collect->ItemsCollected(), 0);
    drops[1]->TakePickUp();
    EXPECT_EQ(q->GetCurrentTask(), collect.get());
    hub()->Event->NpcKilledEvent({5, 0, 5}, Faction::Gang, nullptr, nullptr);
    hub()->GetComponentsInChildren<Game::Economy::QuestPickUp>()[0]->TakePickUp();
    EXPECT_TRUE(hub()->ActiveQwests.empty());
}

TEST_F(TasksTest, AComboTaskKeepsItsBestAcrossAttemptsAndAMassacreItsKills) {
    LoadYard(ListBuilder{}.Text(), [](GameEventManager&) {
        auto* combos = GameObject::Create("Combos")->AddComponent<Game::Players::ComboManager>();
        // The meter's three parts; the task's changes come within one frame, so no cooldown.
        GameObject* meter = GameObject::Create("ComboMeter");
        combos->ComboPanel = meter;
        combos->ComboMeterText = GameObject::Create("Text", meter->transform())->AddComponent<engine::Text>();
        combos->ComboMeterSlider = GameObject::Create("Time", meter->transform())->AddComponent<engine::Slider>();
        combos->ComboMeterUpdateCooldown = 0;
        GameObject::Create("Interactions")->AddComponent<Game::Players::PlayerInteractionsManager>();
    });
    auto* combos = Game::Players::ComboManager::Instance();
    auto combo = MakeTask<Q::ComboTask>("combo");
    combo->RequiredWeapon = Game::Weapons::WeaponNameList::Glock;
    combo->RequiredComboCount = 3;
    auto q = Mission({combo});
    Start(q);
    using Info = Game::Players::ComboManager::ComboInfo;
    combos->WeaponComboEvent.Invoke(Info{Game::Weapons::WeaponNameList::Bat, 5, {}});  // another weapon
    EXPECT_FALSE(combos->MeterShown());
    combos->WeaponComboEvent.Invoke(Info{Game::Weapons::WeaponNameList::Glock, 2, {}});
    EXPECT_EQ(combos->MeterText(), "X2 COMBO with Glock");
    EXPECT_EQ(combo->TaskStatus(), "combo\nMax combo achieved with Glock: X2/3");
    hub()->QwestFailed(q.get());
    EXPECT_FALSE(combos->MeterShown());
    combos->WeaponComboEvent.Invoke(Info{Game::Weapons::WeaponNameList::Glock, 4, {}});  // not listening
    EXPECT_EQ(combo->MaxComboAchieved(), 2);
    hub()->StartQwest(q.get());
    combos->WeaponComboEvent.Invoke(Info{Game::Weapons::WeaponNameList::Glock, 2, {}});
    EXPECT_EQ(q->GetCurrentTask(), combo.get());
    combos->WeaponComboEvent.Invoke(Info{Game::Weapons::WeaponNameList::Glock, 3, {}});
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(combos->WeaponComboEvent.Count(), 0u);

    auto massacre = MakeTask<Q::MassacreTask>("kill");
    massacre->RequiredVictimsCount = 2;
    auto m = Mission({massacre});
    m->Name = "Massacre";
    Start(m);
    auto* interactions = Game::Players::PlayerInteractionsManager::Instance();
    EXPECT_FALSE(interactions->InteractionsAllowed);
    auto& kills = Game::Entities::EntityManager::Instance().PlayerKillEvent;
    kills.Invoke(nullptr);
    EXPECT_EQ(massacre->TaskStatus(), "kill\nKilled  1/2");
    hub()->QwestFailed(m.get());
    EXPECT_TRUE(interactions->InteractionsAllowed);
    kills.Invoke(nullptr);  // not listening
    hub()->StartQwest(m.get());
    kills.Invoke(nullptr);  // the failed attempt's kill still counts
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_TRUE(interactions->InteractionsAllowed);
    EXPECT_EQ(Game::Factions::FactionsManager::Instance()->GetPlayerRelationsValue(Faction::Police), 0);
}

}  // namespace
}  // namespace missions_test
