// Dialogs and cutscenes in the Game scene, by taps through the real event system: a mission's
// dialogs type one character per rendered frame while game time stands still, a tap finishes
// the line, the next tap moves on, the last closes and the queued one opens; the pause panel
// during a dialog gives the dialog back. The metro stations' cutscenes walk the player to their
// point on the city's navigation, through its locomotion.

#include <memory>

#include "content/QuestScreens.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/missions/Cutscene.h"
#include "game/missions/Dialog.h"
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

}  // namespace
}  // namespace missions_test
