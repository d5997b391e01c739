// The missions' screens in the Game scene, by taps through the real event system: dialogs type
// one character per rendered frame while game time stands still, a tap finishes the line, the
// next tap moves on, the last closes and the queued one opens, and the pause panel during a
// dialog gives the dialog back; the metro stations' cutscenes walk the player to their point on
// the city's navigation, through its locomotion; the completion panel lists the rewards and holds
// the game until it has faded; the quest list from the pause panel marks and cancels missions;
// the arrow floats by the player on foot, at the wheel and over its ragdoll.

#include <memory>

#include "content/QuestScreens.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/missions/Cutscene.h"
#include "game/missions/Dialog.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestTimerManager.h"
#include "game/core/GameplayUtils.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/UIGame.h"
#include "tests/game/missions/MissionsFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace missions_test {
namespace {

using Game::Missions::Dialog;
using Game::Missions::DialogManager;

class GameSceneDialogs : public MissionsTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        engine::Input::SetSource(script);
        engine::SceneManager::LoadScene("Game");
        Frames(20);
    }
    void TearDown() override {
        engine::DevFeeder::Reset();
        MissionsTest::TearDown();
    }

    static DialogManager* dialogs() { return DialogManager::Instance(); }
    static Dialog Make(const std::string& name, std::vector<Dialog::DialogReplica> lines) {
        Dialog d;
        d.DialogName = name;
        d.Replics = std::move(lines);
        return d;
    }
    static std::string Line() { return dialogs()->DialogText->text(); }
    static Game::MenuPanelManager* Panels() {
        return GameObject::Find("UI/Canvas")->GetComponent<Game::MenuPanelManager>();
    }
    // A finger taps the middle of the object's rect: down in one frame, up in the next.
    void Tap(GameObject* target) {
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->worldRect();
        script->TouchBegin(0, {r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    void TapDialog() { Tap(GameObject::Find(content::QuestScreens::DialogPanel)); }
};

TEST_F(GameSceneDialogs, LinesTypeOneCharacterPerFrameWhileTimeStandsAndTapsFinishGoOnAndClose) {
    // Two-byte and three-byte characters count as one each.
    dialogs()->StartDialog(Make("A", {{"Ann", "Hé 中"}, {"Bob", "Go"}}));
    auto* panel = dialogs()->DialogPanel.get();
    EXPECT_EQ(Panels()->GetCurrentPanel(), panel);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(dialogs()->ActorText->text(), "Ann");
    const std::vector<std::string> typed{"H", "Hé", "Hé ", "Hé 中"};
    EXPECT_EQ(Line(), typed[0]);
    for (std::size_t i = 1; i < typed.size(); ++i) {
        Frame();
        EXPECT_EQ(Line(), typed[i]) << i;
    }
    Frames(3);
    EXPECT_EQ(Line(), "Hé 中") << "the line stays whole";
    EXPECT_TRUE(dialogs()->ReplicaFinished());

    // The same name again is the same dialog; another one waits its turn.
    dialogs()->StartDialog(Make("A", {{"X", "again"}}));
    dialogs()->StartDialog(Make("B", {{"Cy", "Queued line"}}));
    ASSERT_EQ(dialogs()->Stash().size(), 2u);

    TapDialog();  // the whole line is shown: on to the next, typed from the next frame
    EXPECT_EQ(dialogs()->IndexLeprica(), 1);
    EXPECT_EQ(Line(), "");
    Frame();
    EXPECT_EQ(dialogs()->ActorText->text(), "Bob");
    EXPECT_EQ(Line(), "G");
    Frame();
    EXPECT_EQ(Line(), "Go");
    TapDialog();  // the last line closes A and opens B
    ASSERT_TRUE(dialogs()->Showing());
    EXPECT_EQ(dialogs()->Stash().front().DialogName, "B");
    EXPECT_EQ(dialogs()->ActorText->text(), "Cy");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Mid-typing a tap shows the rest at once.
    EXPECT_NE(Line(), "Queued line");
    TapDialog();
    EXPECT_EQ(Line(), "Queued line");
    TapDialog();
    EXPECT_FALSE(dialogs()->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(Panels()->GetCurrentPanel(), Panels()->FirstOpen.get()) << "the game view is back";
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(GameSceneDialogs, SkipEndsTheDialogAndOpensTheNextAndTheKeysTapAndSkip) {
    dialogs()->StartDialog(Make("A", {{"Ann", "one"}, {"Ann", "two"}}));
    dialogs()->StartDialog(Make("B", {{"Bob", "b"}}));
    Tap(GameObject::Find(std::string(content::QuestScreens::DialogPanel) + "/Skip"));
    ASSERT_TRUE(dialogs()->Showing());
    EXPECT_EQ(dialogs()->Stash().front().DialogName, "B");
    EXPECT_EQ(dialogs()->IndexLeprica(), 0);
    engine::DevFeeder::SetEnabled(true);
    // Return taps (the one-character line is already whole: it closes), Backspace skips.
    script->KeyDown(engine::KeyCode::Return);
    Frame();
    script->KeyUp(engine::KeyCode::Return);
    Frames(2);
    EXPECT_FALSE(dialogs()->Showing());
    dialogs()->StartDialog(Make("C", {{"Cy", "long line"}}));
    script->KeyDown(engine::KeyCode::Backspace);
    Frame();
    script->KeyUp(engine::KeyCode::Backspace);
    Frame();
    EXPECT_FALSE(dialogs()->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Skipping with nothing shown does nothing.
    dialogs()->ExitFromDialog();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameSceneDialogs, LeavingThePausePanelDuringADialogGivesTheDialogBack) {
    dialogs()->StartDialog(Make("A", {{"Ann", "Paused"}}));
    Frames(10);
    // The application's pause: the pause panel takes the dialog panel's place.
    auto* hud = Game::UIGame::Instance();
    hud->Pause();
    hud->PanelManager->OpenPanel(hud->PausePanel.get());
    Frame();
    Tap(GameObject::Find("UI/Canvas/Pause/Resume"));
    EXPECT_EQ(Panels()->GetCurrentPanel(), dialogs()->DialogPanel.get());
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the dialog still holds the game";
    TapDialog();
    EXPECT_FALSE(dialogs()->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(Panels()->GetCurrentPanel(), Panels()->FirstOpen.get());
}

TEST_F(GameSceneDialogs, BadDialogsAreRefusedOrRaised) {
    dialogs()->StartDialog(Make("Empty", {}));
    EXPECT_FALSE(dialogs()->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_THROW(dialogs()->StartDialog(0), std::out_of_range);
    EXPECT_THROW(dialogs()->StartDialog(std::string("{not json")), std::exception);
    EXPECT_FALSE(dialogs()->Showing());
}

// ---------------------------------------------------------------- cutscenes

TEST_F(GameSceneDialogs, AStationsEntryCutsceneWalksThePlayerToItsPointAndGivesControlBack) {
    GameObject* station = GameObject::Find("Anchors/MetroStations/MetroStation1");
    ASSERT_NE(station, nullptr);
    auto* manager = station->transform()->Find("EntryCutscene")->GetComponent<Game::Missions::CutsceneManager>();
    ASSERT_NE(Game::AsCutscene(manager), nullptr);
    auto* player = Game::Players::Player::Current();
    // Set down on the station's spot.
    player->transform()->SetPosition(station->transform()->position() + Vector3(0, 0.1f, 0));
    player->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0));
    Frames(10);
    const Vector3 end = station->transform()->Find("EntryCutscene/EndPosition")->position();
    auto* cameras = Game::CameraManager::Instance();
    auto* startMode = cameras->GetCurrentCameraMode();
    int ended = 0, forced = 0;
    Game::AsCutscene(manager)->Init([&] { ++ended; }, [&] { ++forced; });
    EXPECT_TRUE(manager->Inited());
    EXPECT_EQ(Panels()->GetCurrentPanel(),
              GameObject::Find(content::QuestScreens::CutscenePanel)->GetComponent<engine::Animator>());
    EXPECT_FALSE(player->enabled()) << "the player's own control is off";
    EXPECT_NE(cameras->GetCurrentCameraMode(), startMode);
    // It walks: no teleport, a steady way toward the point, and the fade darkens.
    const Vector3 from = player->transform()->position();
    float maxStep = 0;
    Vector3 last = from;
    for (int i = 0; i < 600 && manager->Inited(); ++i) {
        Frame();
        maxStep = std::max(maxStep, engine::Vec3::Distance(last, player->transform()->position()));
        last = player->transform()->position();
    }
    EXPECT_FALSE(manager->Inited());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(forced, 0);
    EXPECT_LT(engine::Vec3::Distance(player->transform()->position() * Vector3(1, 0, 1), end * Vector3(1, 0, 1)), 0.8f);
    EXPECT_LT(maxStep, 0.2f) << "walked, not moved";
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(player->agent->enabled());
    EXPECT_EQ(Panels()->GetCurrentPanel(), Panels()->FirstOpen.get());
    EXPECT_EQ(cameras->GetCurrentCameraMode(), cameras->ActivateModeOnStart.get());
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(GameSceneDialogs, AWalkAlreadyAtItsPointEndsInsideItsOwnStartAndTheCutsceneWithIt) {
    GameObject* station = GameObject::Find("Anchors/MetroStations/MetroStation1");
    auto* manager = station->transform()->Find("EntryCutscene")->GetComponent<Game::Missions::CutsceneManager>();
    auto* player = Game::Players::Player::Current();
    player->transform()->SetPosition(station->transform()->Find("EntryCutscene/EndPosition")->position());
    int ended = 0, forced = 0;
    manager->Init([&] { ++ended; }, [&] { ++forced; });
    EXPECT_EQ(ended, 1) << "over before Init returned";
    EXPECT_EQ(forced, 0);
    EXPECT_FALSE(manager->Inited());
    EXPECT_EQ(manager->CurrentIndex(), 0);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(Panels()->GetCurrentPanel(), Panels()->FirstOpen.get());
    Frames(5);
    EXPECT_EQ(ended, 1);
}

TEST_F(GameSceneDialogs, ACutsceneThatRunsOutOfTimeOrLosesThePlayerIsAborted) {
    GameObject* station = GameObject::Find("Anchors/MetroStations/MetroStation2");
    ASSERT_NE(station, nullptr);
    auto* manager = station->transform()->Find("ExitCutscene")->GetComponent<Game::Missions::CutsceneManager>();
    auto* player = Game::Players::Player::Current();
    // Far from its point, with a short time: the frame runs out.
    manager->Scenes[0].Time = 0.5f;
    int ended = 0, forced = 0;
    manager->Init([&] { ++ended; }, [&] { ++forced; });
    Frames(30);
    EXPECT_FALSE(manager->Inited());
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(player->enabled());
    for (const auto& step : manager->Scenes[0].Scenes) EXPECT_FALSE(step->IsPlaying) << step->Name;
    EXPECT_EQ(Panels()->GetCurrentPanel(), Panels()->FirstOpen.get());
    // The player's death aborts a running one, and only a running one.
    manager->Scenes[0].Time = 30;
    manager->Init([&] { ++ended; }, [&] { ++forced; });
    player->DiedEvent.Invoke();
    EXPECT_EQ(forced, 2);
    EXPECT_FALSE(manager->Inited());
    player->DiedEvent.Invoke();
    EXPECT_EQ(forced, 2) << "a later death is not the cutscene's";
}

// ---------------------------------------------------------------- the completion panel

struct LineCase {
    const char* name;
    int vip;
    Q::UniversalReward reward;
    std::vector<std::pair<std::string, engine::Color>> lines;  // text lines in order
    bool image;
};

TEST_F(GameSceneDialogs, TheCompletionPanelListsTheRewardLinesAndHoldsTheGameUntilItHasFaded) {
    using F = Game::Factions::Faction;
    const engine::Color white = Q::QwestCompletePanel::White, green = Q::QwestCompletePanel::Green,
                        red = Q::QwestCompletePanel::Red;
    Q::UniversalReward plain;
    plain.MoneyReward = 500;
    plain.ExperienceReward = 200;
    plain.RelationRewards = {{F::Police, 10}, {F::Gang, -5}, {F::Civilian, 0}};
    Q::UniversalReward gems;
    gems.MoneyReward = 50;
    gems.RewardInGems = true;
    Q::UniversalReward item;
    item.ItemRewardID = 201;
    const LineCase cases[] = {
        {"money, experience, respect", 0, plain,
         {{"+500 $!", white}, {"+200 EXP!", white}, {"+Police respect", green}, {"-Gang respect", red}}, false},
        {"gems never get the bonus", 2, gems, {{"+50 gems!", white}}, false},
        {"an item is an image line", 0, item, {}, true},
    };
    auto* panel = Q::QwestCompletePanel::Instance();
    auto* values = Game::Economy::PlayerInfoManager::Instance();
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        values->SetInfoValue(Game::Economy::PlayerInfoType::VipLvL, c.vip);
        panel->ShowCompletedQwestInfo("Mission complete", c.reward);
        EXPECT_EQ(panel->HeaderText->text(), "Mission complete");
        std::vector<std::pair<std::string, engine::Color>> texts;
        int images = 0;
        engine::Transform* container = panel->ContentContainer.get();
        for (int i = 0; i < container->childCount(); ++i) {
            auto* line = container->GetChild(i)->GetComponent<Q::QwestCompleteLineContent>();
            if (!line || !line->gameObject()->activeSelf()) continue;
            if (line->TextSample) texts.emplace_back(line->TextSample->text(), line->TextSample->color());
            if (line->ImageSample) {
                ++images;
                auto* shopItem = Game::Items::ItemsManager::Instance()->GetItem(c.reward.ItemRewardID);
                EXPECT_EQ(line->ImageSample->sprite(), shopItem->ShopVariables.ItemIcon);
            }
        }
        EXPECT_EQ(texts, c.lines);
        EXPECT_EQ(images, c.image ? 1 : 0);
    }
    // The VIP bonus is the reward log's own text.
    values->SetInfoValue(Game::Economy::PlayerInfoType::VipLvL, 1);
    EXPECT_EQ(Q::AmountText(500, Game::Economy::PlayerInfoType::Money).rfind("500 + ", 0), 0u);

    // Shown, it paused the game itself; the pause panel (the application's pause) opened under it
    // and left by its Resume (pressed from the code: the completion panel covers it) lets the game
    // run: the panel's own pause is not taken again.
    EXPECT_TRUE(panel->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(panel->TimeWasFreezed());
    auto* hud = Game::UIGame::Instance();
    hud->Pause();
    hud->PanelManager->OpenPanel(hud->PausePanel.get());
    Frame();
    GameObject::Find("UI/Canvas/Pause/Resume")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(Panels()->GetCurrentPanel(), Panels()->FirstOpen.get());
    Frames(3);
    EXPECT_EQ(engine::Time::timeScale(), 1) << "resumed";
    EXPECT_TRUE(panel->Showing());
    // Its button fades it; it hides once the fade is down, and the game runs again.
    Tap(GameObject::Find("UI/Canvas/MissionComplete/Box/Close"));
    EXPECT_TRUE(panel->Showing()) << "still fading";
    for (int i = 0; i < 60 && panel->Showing(); ++i) Frame();
    EXPECT_FALSE(panel->Showing());
    EXPECT_LE(panel->CanvasGroup->alpha(), 0.1f);
    EXPECT_FALSE(panel->MissionCompletePanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameSceneDialogs, ACompletionPanelOverThePausePanelNeitherPausesNorResumes) {
    auto* hud = Game::UIGame::Instance();
    hud->Pause();
    auto* panel = Q::QwestCompletePanel::Instance();
    Q::UniversalReward reward;
    reward.MoneyReward = 10;
    panel->ShowCompletedQwestInfo("Achievment unlocked", reward);
    EXPECT_FALSE(panel->TimeWasFreezed());
    Tap(GameObject::Find("UI/Canvas/MissionComplete/Box/Close"));
    for (int i = 0; i < 60 && panel->Showing(); ++i) Frame();
    EXPECT_FALSE(panel->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the pause is the pause panel's";
}

// Shown while another held the game, the panel takes the pause over once that one resumes, so
// the game does not run under it, and gives it back when it has faded.
TEST_F(GameSceneDialogs, ACompletionPanelTakesThePauseOverWhenTheOtherResumes) {
    Game::GameplayUtils::PauseGame();
    auto* panel = Q::QwestCompletePanel::Instance();
    Q::UniversalReward reward;
    reward.MoneyReward = 10;
    panel->ShowCompletedQwestInfo("Achievment unlocked", reward);
    EXPECT_FALSE(panel->TimeWasFreezed());
    Game::GameplayUtils::ResumeGame();
    Frame();
    EXPECT_EQ(engine::Time::timeScale(), 0) << "held under the panel";
    EXPECT_TRUE(panel->TimeWasFreezed());
    Tap(GameObject::Find("UI/Canvas/MissionComplete/Box/Close"));
    for (int i = 0; i < 60 && panel->Showing(); ++i) Frame();
    EXPECT_FALSE(panel->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// ---------------------------------------------------------------- the quest list and the arrow

class GameSceneQuestList : public GameSceneDialogs {
protected:
    void SetUp() override {
        GameSceneDialogs::SetUp();
        Frames(251 - 20);  // the deferred read
    }
    static Q::QwestPanelManager* List() {
        return GameObject::Find("UI/Canvas/Quests")->GetComponent<Q::QwestPanelManager>();
    }
    // The pause panel's "Quests" button opens the list.
    void OpenList() {
        Tap(GameObject::Find("UI/Canvas/Game/PauseButton"));
        Tap(GameObject::Find("UI/Canvas/Pause/Quests"));
        ASSERT_EQ(Panels()->GetCurrentPanel(), GameObject::Find("UI/Canvas/Quests")->GetComponent<engine::Animator>());
    }
    void StartPlain(const std::string& name) {
        auto q = std::make_shared<Q::Qwest>();
        q->Name = q->QwestTitle = name;
        auto task = std::make_shared<Q::BaseTask>();
        task->TaskText = "wait";
        q->TasksList.push_back(task);
        hub()->allQwests.push_back(q);
        hub()->availableQwests.push_back(q);
        hub()->StartQwest(q.get());
    }
    static std::vector<bool> RecordsOn() {
        std::vector<bool> on;
        for (const auto& r : List()->Records) on.push_back(r->gameObject()->activeSelf());
        return on;
    }
};

TEST_F(GameSceneQuestList, AFinishedMissionsDialogsCloseByTapsAndItsPanelShowsAndCloses) {
    Q::Qwest* first = hub()->FindQwest("FirstSteps");
    auto* player = Game::Players::Player::Current();
    auto place = [&](const Vector3& p) {
        player->transform()->SetPosition(p + Vector3(0, 0.05f, 0));
        player->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0));
        auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(player->transform()->position() + guard->offset);
        Frames(3);
    };
    // Taps until no dialog shows; the names in the order they showed.
    auto tapThrough = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < 40 && dialogs()->Showing(); ++i) {
            if (names.empty() || names.back() != dialogs()->Stash().front().DialogName)
                names.push_back(dialogs()->Stash().front().DialogName);
            TapDialog();
        }
        return names;
    };
    place(first->StartPosition);
    ASSERT_EQ(hub()->ActiveQwests.size(), 1u);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(tapThrough(), (std::vector<std::string>{"FirstStepsStart", "FirstStepsWalk"}));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    place(first->GetQwestTarget()->position() - Vector3(0, 0.2f, 0));
    place(first->GetQwestTarget()->position() - Vector3(0, 0.2f, 0));
    ASSERT_TRUE(hub()->ActiveQwests.empty());
    // The end dialog and the panel over it: the panel takes the taps first.
    auto* panel = Q::QwestCompletePanel::Instance();
    ASSERT_TRUE(panel->Showing());
    ASSERT_TRUE(dialogs()->Showing());
    EXPECT_EQ(dialogs()->Stash().front().DialogName, "FirstStepsEnd");
    Tap(GameObject::Find("UI/Canvas/MissionComplete/Box/Close"));
    for (int i = 0; i < 60 && panel->Showing(); ++i) Frame();
    EXPECT_FALSE(panel->Showing());
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the dialog still holds the game";
    EXPECT_EQ(tapThrough(), (std::vector<std::string>{"FirstStepsEnd"}));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(GameSceneQuestList, RecordsShowTheActiveMissionsAndAreMadeAsNeeded) {
    OpenList();
    EXPECT_EQ(RecordsOn(), (std::vector<bool>{true, false, false, false})) << "none active: only record 0";
    Tap(GameObject::Find("UI/Canvas/Quests/Back"));
    // Five missions at once: more than the screen was made with.
    for (const char* name : {"M1", "M2", "M3", "M4", "M5"}) StartPlain(name);
    Tap(GameObject::Find("UI/Canvas/Pause/Quests"));
    EXPECT_EQ(RecordsOn(), (std::vector<bool>{false, true, true, true, true, true}));
    const auto& records = List()->Records;
    EXPECT_EQ(records[5]->Shown(), hub()->ActiveQwests[4].get());
    EXPECT_EQ(records[5]->GetComponentInChildren<engine::Text>()->text(), "M5: wait");
    // The last started is marked; a click on the first marks it and the sprites follow on reopening.
    EXPECT_EQ(records[5]->GetComponent<engine::Image>()->sprite(), List()->markSprite);
    Tap(records[1]->gameObject());
    EXPECT_EQ(hub()->MarkedQwest.get(), hub()->ActiveQwests[0].get());
    Tap(GameObject::Find("UI/Canvas/Quests/Back"));
    Tap(GameObject::Find("UI/Canvas/Pause/Quests"));
    EXPECT_EQ(records[1]->GetComponent<engine::Image>()->sprite(), List()->markSprite);
    EXPECT_EQ(records[5]->GetComponent<engine::Image>()->sprite(), List()->defaultSprite);
}

TEST_F(GameSceneQuestList, ACancelledTimedMissionEndsItsCountdownAndIsOfferedAgain) {
    Q::Qwest* rush = hub()->FindQwest("Rush");
    ASSERT_NE(rush, nullptr);
    hub()->StartQwest(rush);
    CloseDialogs();
    ASSERT_TRUE(timer()->Counting());
    OpenList();
    auto* record = List()->Records[1].get();
    ASSERT_EQ(record->Shown(), rush);
    Tap(record->transform()->Find("Cancel")->gameObject());
    EXPECT_FALSE(timer()->Counting());
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(hub()->availableQwests.back().get(), rush);
    EXPECT_EQ(hub()->CurrentTimeQwest, nullptr);
    // Back in the game its start point starts it again.
    Tap(GameObject::Find("UI/Canvas/Quests/Back"));
    Tap(GameObject::Find("UI/Canvas/Pause/Resume"));
    auto* player = Game::Players::Player::Current();
    player->transform()->SetPosition(rush->StartPosition + Vector3(0, 0.05f, 0));
    Frames(3);
    EXPECT_EQ(hub()->ActiveQwests.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(GameSceneQuestList, TheArrowFloatsByThePlayerOnFootAtTheWheelAndOverItsRagdollAndTheToggleHidesIt) {
    Q::Qwest* first = hub()->FindQwest("FirstSteps");
    auto* player = Game::Players::Player::Current();
    player->transform()->SetPosition(first->StartPosition + Vector3(0, 0.05f, 0));
    Frames(3);
    CloseDialogs();
    ASSERT_EQ(hub()->MarkedQwest.get(), first);
    auto* arrow = hub()->QwestArrow.get();
    ASSERT_TRUE(arrow->gameObject()->activeSelf());
    const Vector3 target = first->GetQwestTarget()->position();
    auto bobbed = [&](const Vector3& base) {
        // Within the bob's amplitude of base + shift, looking at the target.
        return engine::Vec3::Distance(arrow->transform()->position(), base + arrow->CurrShift()) <= 0.31f;
    };
    Frame();
    EXPECT_TRUE(bobbed(player->transform()->position()));
    const Vector3 look = engine::Vec3::Normalized(target - arrow->transform()->position());
    EXPECT_GT(engine::Vec3::Dot(arrow->transform()->forward(), look), 0.99f);

    // Knocked down: eased toward the ragdoll's hips by the step's time, not set at once.
    player->ReplaceOnRagdoll(true, false);
    Frame();
    ASSERT_NE(player->GetRagdollHips(), nullptr);
    const Vector3 hips = player->GetRagdollHips()->transform()->position();
    const float before = engine::Vec3::Distance(arrow->transform()->position(), hips + arrow->CurrShift());
    Frames(10);
    const float after = engine::Vec3::Distance(arrow->transform()->position(),
                                               player->GetRagdollHips()->transform()->position() + arrow->CurrShift());
    EXPECT_LT(after, before);

    // The option off hides it; on shows it again.
    OpenList();
    Tap(GameObject::Find("UI/Canvas/Quests/ArrowToggle"));
    EXPECT_FALSE(Q::QwestProfile::QwestArrow());
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    Tap(GameObject::Find("UI/Canvas/Quests/ArrowToggle"));
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    Tap(GameObject::Find("UI/Canvas/Quests/Back"));
    Tap(GameObject::Find("UI/Canvas/Pause/Resume"));

    // At the wheel (last: the body stays seated): above the car with its model's offset turned with it.
    auto* interactions = Game::Players::PlayerInteractionsManager::Instance();
    Game::Vehicles::DrivableVehicle* car = nullptr;
    for (auto* c : engine::FindObjectsOfType<Game::Vehicles::DrivableCar>())
        if (!car || engine::Vec3::Distance(c->transform()->position(), player->transform()->position()) <
                        engine::Vec3::Distance(car->transform()->position(), player->transform()->position()))
            car = c;
    ASSERT_NE(car, nullptr);
    interactions->LastDrivableVehicle = car;
    interactions->inVehicle = true;
    car->Drive(player);
    car->transform()->SetRotation(engine::Quat::Euler(0, 90, 0));
    Frames(2);
    const Vector3 offset = car->transform()->rotation() * car->Cabin()->ArrowPosOffset;
    EXPECT_GT(engine::Vec3::Magnitude(car->Cabin()->ArrowPosOffset), 0) << "the car templates set it";
    EXPECT_TRUE(bobbed(car->transform()->position() + offset));
}

}  // namespace
}  // namespace missions_test
