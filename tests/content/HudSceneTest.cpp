// The touch HUD in the Game scene, driven by scripted devices and a scripted host: the stick under
// a mouse drag moves the Move slot, Controls' switches change the control panels when driving and
// flying, the pause button and the way to the menu, and host messages reaching "RewardNode"
// across scene loads.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "game/bridge/Constant.h"
#include "game/bridge/RewardNode.h"
#include "game/camera_input/Controls.h"
#include "game/camera_input/InputManager.h"
#include "game/core/GameplayUtils.h"
#include "game/ui/ControlsPanelManager.h"
#include "game/ui/UIGame.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/ui/Wheel.h"
#include "tests/support/GameTest.h"

namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::VirtualInput;
using Game::ControlsType;
using Strings = std::vector<std::string>;

// Where things sit on a 1280 x 720 screen (the HUD's reference size, so one unit is one pixel).
constexpr Vector2 StickRest{190, 190};
// With y growing upwards, this is 1280 - 1209 = 71 pixels from the right edge and 720 - 672 = 48
// from the top.
constexpr Vector2 PauseButton{1209, 672};
// A fixed point, unlike the pause panel's buttons, which Middle looks up; moving the dialog's
// button means changing these numbers.
constexpr Vector2 YesButton{500, 269};

// Gives each test a newly loaded Game scene that has already run one frame, with input and host
// both under the test's control.
class HudSceneTest : public skyline_test::GameTest, protected skyline_test::ScriptedDevices {
protected:
    // The screen size, input source and host are in place before the scene loads, so its start-up
    // already meets them. ClearPending drops host messages an earlier test may have left, which
    // would otherwise arrive in this one.
    void SetUp() override {
        GameTest::SetUp();
        engine::AppInfo::SetScreen(1280, 720, 0);
        engine::Input::SetSource(script);
        host = std::make_shared<engine::ScriptedHost>();
        engine::Host::SetCurrent(host);
        engine::Host::ClearPending();
        engine::SceneManager::LoadScene("Game");
        Frame();
    }
    // The time scale is put back by hand because a test that fails while paused would leave it at
    // 0 for the next one. The host is detached before the base class tears down.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::Host::SetCurrent(nullptr);
        engine::Host::ClearPending();
        GameTest::TearDown();
    }

    // With no active scene the result is an empty name, so a comparison fails in the test instead
    // of dereferencing null.
    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // An object that is not found counts as hidden too, so a false result alone does not prove
    // that the path is right. The tests also expect true for the same paths at another moment.
    static bool Shown(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go && go->activeInHierarchy();
    }
    // Keeps the order of the names passed in, not the order of registration, so expected lists
    // must follow the order of axes.
    static Strings Registered(const Strings& names) {
        Strings out;
        for (const auto& n : names)
            if (VirtualInput::AxisExists(n)) out.push_back(n);
        return out;
    }
    // The middle of a shown element (the pause panel's buttons lie in its column).
    static Vector2 Middle(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        // A missing element gives a point off the screen, and the checks after the click then fail
        // rather than the lookup crashing.
        if (!go) return {-1, -1};
        const engine::Rect r = go->GetComponent<engine::RectTransform>()->worldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The pointer moves before the button goes down, so the press lands on the target. Press and
    // release get a frame each, so the UI sees both; a click therefore takes two frames.
    void Click(Vector2 at) {
        script->MouseMoveTo(at);
        script->MouseDown(0);
        Frame();
        script->MouseUp(0);
        Frame();
    }

    std::shared_ptr<engine::ScriptedHost> host;
    const Strings axes{"Horizontal", "Vertical", "Horizontal_R", "Vertical_R", "Lean", "Vertical_Heli"};
};

TEST_F(HudSceneTest, TheGameSceneHoldsTheHudTheGameLooksFor) {
    engine::GameObject* controls = engine::GameObject::Find("UI/Canvas/Game/Controls");
    ASSERT_TRUE(controls);
    auto* manager = controls->GetComponent<Game::ControlsPanelManager>();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(controls->GetComponent<Game::MenuPanelManager>());
    EXPECT_EQ(Game::ControlsPanelManager::Instance(), manager);
    EXPECT_TRUE(Game::UIGame::Instance());
    EXPECT_TRUE(Game::UniversalYesNoPanel::Instance());

    engine::Transform* ui = engine::GameObject::Find("UI")->transform();
    EXPECT_TRUE(ui->Find("Canvas/Game/Controls/Character/OnGroundControls/Transformation"));
    EXPECT_TRUE(ui->Find("Canvas/Game/Controls/Character/OnGroundControls/GetInButton"));
    // Every kind must have a panel, but only the six vehicle kinds in the condition below must
    // also hold the two named children. The on-foot pair was checked just above under
    // OnGroundControls.
    for (ControlsType kind : {ControlsType::Character, ControlsType::OnFoot, ControlsType::OnFly, ControlsType::Car,
                              ControlsType::Bike, ControlsType::Moto, ControlsType::Tank, ControlsType::Copter,
                              ControlsType::Mech, ControlsType::Parachute, ControlsType::DropShip}) {
        SCOPED_TRACE(engine::ToString(kind));
        engine::Transform* panel = manager->GetControlPanel(kind);
        ASSERT_TRUE(panel);
        if (kind == ControlsType::Car || kind == ControlsType::Bike || kind == ControlsType::Moto ||
            kind == ControlsType::Tank || kind == ControlsType::Copter || kind == ControlsType::Mech) {
            EXPECT_TRUE(panel->Find("Transformation"));
            EXPECT_TRUE(panel->Find("GetOutButton"));
        }
    }
    // Only the on-foot set feeds the game, and nothing registered a name twice.
    EXPECT_EQ(manager->ActivePanel()->GetPanelType(), ControlsType::Character);
    // Lean and Vertical_Heli are missing from the list, which shows that the motorbike and
    // helicopter controls have not registered theirs.
    EXPECT_EQ(Registered(axes), (Strings{"Horizontal", "Vertical", "Horizontal_R", "Vertical_R"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(engine::GameObject::Find("RewardNode"));
}

TEST_F(HudSceneTest, AMouseDragOnTheMoveStickMovesAsAFeederKeyDoes) {
    engine::DevFeeder::SetEnabled(true);  // desktop play, the cursor free: keys beside the widgets
    // Reads the slot anew at each call, with a zero vector as the fallback, so key and stick are
    // compared through the same path.
    auto move = [] {
        return Game::InputManager::Instance()->GetInput<Vector2>(Game::InputType::Move, Vector2(0));
    };
    script->KeyDown(engine::KeyCode::W);
    Frames(12);
    const Vector2 byKey = move();
    EXPECT_NEAR(byKey.y, 1, 1e-4f);
    script->KeyUp(engine::KeyCode::W);
    // The key's input has to fade to zero first, or the stick's result below could still contain
    // it.
    Frames(12);
    EXPECT_NEAR(move().y, 0, 1e-4f);

    script->MouseMoveTo(StickRest);
    script->MouseDown(0);
    Frame();
    // Six steps of 20 pixels, from y = 210 to y = 310, with a frame after each so the stick sees a
    // drag and not one jump. The last step is 120 above the rest point, where the axis must read
    // exactly 1.
    for (float y = StickRest.y + 20; y <= StickRest.y + 120; y += 20) {
        script->MouseMoveTo({StickRest.x, y});
        Frame();
    }
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1);
    Frames(12);
    EXPECT_NEAR(move().y, byKey.y, 1e-4f);
    EXPECT_NEAR(move().x, 0, 1e-4f);
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));  // the press is the stick's, not the gun's
    script->MouseUp(0);
    Frame();
    // The raw axis is back at zero one frame after the release; the Move slot is not read here.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0);
}

TEST_F(HudSceneTest, DrivingAndFlyingSwitchThePanelsAndTheirAxes) {
    using Game::Controls;
    Game::ControlsPanelManager* panels = Game::ControlsPanelManager::Instance();
    ASSERT_TRUE(panels);
    // What a vehicle controller's start-up asks for.
    Controls::SetControlsByVehicle(Game::VehicleType::Car);
    Frame();
    EXPECT_EQ(panels->ActivePanel()->GetPanelType(), ControlsType::Car);
    EXPECT_TRUE(Shown("UI/Canvas/Game/Controls/Car"));
    EXPECT_FALSE(Shown("UI/Canvas/Game/Controls/Character"));
    EXPECT_EQ(Registered(axes), (Strings{"Horizontal", "Vertical", "Horizontal_R", "Vertical_R"}));
    EXPECT_TRUE(engine::GameObject::Find("UI/Canvas/Game/Controls/Car/Wheel")->GetComponent<Game::Wheel>()->enabled());

    // Car is already showing, so the request must leave it in place rather than close the
    // controls.
    Controls::SetControlsByVehicle(Game::VehicleType::Boat);  // no panel of its own
    EXPECT_EQ(panels->ActivePanel()->GetPanelType(), ControlsType::Car);
    Controls::SetControlsByVehicle(Game::VehicleType::Motorbike);
    // No frame runs between the request and this check, so the old panel's axes must go and the
    // new one's appear within the call itself.
    EXPECT_EQ(Registered(axes), (Strings{"Horizontal", "Vertical", "Lean"}));
    Controls::SetControlsByVehicle(Game::VehicleType::Copter);
    EXPECT_EQ(Registered(axes), (Strings{"Horizontal", "Vertical", "Horizontal_R", "Vertical_R", "Vertical_Heli"}));

    // Out of the vehicle, then up into the air and down again, as the player body asks.
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    EXPECT_TRUE(Shown("UI/Canvas/Game/Controls/Character/OnGroundControls"));
    // Index 0 is the ground set and index 1 the flying set, both inside the Character panel.
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    EXPECT_FALSE(Shown("UI/Canvas/Game/Controls/Character/OnGroundControls"));
    EXPECT_TRUE(Shown("UI/Canvas/Game/Controls/Character/FlyControls"));
    // The same four names as on the ground, so this list cannot tell the two sets apart; the Shown
    // checks above do that.
    EXPECT_EQ(Registered(axes), (Strings{"Horizontal", "Vertical", "Horizontal_R", "Vertical_R"}));
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    EXPECT_TRUE(Shown("UI/Canvas/Game/Controls/Character/OnGroundControls"));
    EXPECT_FALSE(Shown("UI/Canvas/Game/Controls/Character/FlyControls"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(HudSceneTest, ThePauseButtonStopsTimeAndTheExitQuestionLeadsToTheMenu) {
    Click(PauseButton);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(Shown("UI/Canvas/Pause"));
    EXPECT_FALSE(Shown("UI/Canvas/Game"));
    EXPECT_TRUE(Registered(axes).empty());  // the controls are closed with the game panel
    // Frames go on running while paused, but scaled time must not advance over ten of them.
    const float before = engine::Time::time();
    Frames(10);
    EXPECT_FLOAT_EQ(engine::Time::time(), before);

    script->KeyTap(engine::KeyCode::Escape);  // the back key resumes
    Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Shown("UI/Canvas/Game"));
    EXPECT_EQ(Registered(axes), (Strings{"Horizontal", "Vertical", "Horizontal_R", "Vertical_R"}));

    Click(PauseButton);
    // The button's place is looked up only after the first click has opened the pause panel.
    Click(Middle("UI/Canvas/Pause/Exit"));
    auto* dialog = Game::UniversalYesNoPanel::Instance();
    ASSERT_TRUE(dialog->Content->activeSelf());
    // The header means "Exit game" and the message below "Are you sure?"; both are compared as
    // exact text.
    EXPECT_EQ(dialog->HeaderText->text(), "退出游戏");
    EXPECT_EQ(dialog->MessageText->text(), "你确定吗?");
    Click(YesButton);
    Frame();
    EXPECT_EQ(ActiveScene(), "Menu");
    // The pause had set the scale to 0, so leaving for the menu must restore it, or the menu would
    // start frozen.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(HudSceneTest, InCapturedPlayTheBackKeyPausesAndFreesTheCursor) {
    engine::DevFeeder::SetEnabled(true);
    engine::DevFeeder::SetCaptureCursor(true);  // windowed play: mouse look
    Frame();
    ASSERT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::Locked);
    Click(PauseButton);  // a captured cursor points at nothing: this is a shot, not a click
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::None);
    // This click works where the one on the pause button did not, because the pause has released
    // the cursor.
    Click(Middle("UI/Canvas/Pause/Resume"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // Time resumes with the click, while the cursor lock is read one frame later.
    Frame();
    EXPECT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::Locked);
}

TEST_F(HudSceneTest, HostMessagesReachTheReceiverAcrossSceneLoads) {
    // Held across the scene load below, to check that the very same object is still there
    // afterwards.
    engine::Ptr<engine::GameObject> node = engine::GameObject::Find("RewardNode");
    ASSERT_TRUE(node);
    int rewards = 0;
    // The request reaches the host at once, but the callback waits for the host's answer, so the
    // count stays 0 until RewardSuccess is delivered.
    Game::Constant::openVideo([&] { ++rewards; });
    EXPECT_EQ(host->CallCount("openVideo"), 1);
    EXPECT_EQ(rewards, 0);

    host->Post("RewardSuccess");
    host->Post("budan", std::string("123"));
    // The semicolon makes this order number invalid, so it must end in a warning and leave the
    // valid one before it untouched.
    host->Post("budan", std::string("12;3"));
    host->Post("refund");
    Frame();
    EXPECT_EQ(rewards, 1);
    // The key is the message name followed by the order number: "budan" with "123" gives
    // "budan123".
    EXPECT_EQ(engine::Prefs::GetInt("budan123"), 1);
    // (A fresh store holds no loadout; the shop's start-up says so in the log, not as a warning.)
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Cant find saved loadout. Creating new one."));
    // Compares the whole list in order, so an additional warning from anywhere else fails the test
    // as well.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (Strings{"RewardNode: budan order number is not 1 to 64 ASCII digits; ignored",
                       "No component of 'RewardNode' takes the message 'refund'"}));

    engine::SceneManager::LoadScene("Menu");
    Frame();
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(engine::GameObject::Find("RewardNode"), node.get());  // the same receiver lives on
    EXPECT_TRUE(log.Contains(LogLevel::Log, "RewardNode already exists in the scene."));
    EXPECT_EQ(engine::FindObjectsOfType<Game::RewardNode>().size(), 1u);

    // Empties the log so that the exact list below holds only what the next two messages cause.
    log.Clear();
    host->Post("RewardSuccess");  // the old request went with the game's bridge
    host->Post("budan");
    Frame();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(log.Texts(LogLevel::Warning), (Strings{"RewardNode: RewardSuccess with no pending request; ignored",
                                                     "RewardNode: budan without an order number; ignored"}));

    // Adds 10 instead of 1 to tell the callbacks apart: 1 + 10 = 11, while running the first one
    // again would give 2.
    Game::Constant::openVideo([&] { rewards += 10; });
    host->Post("RewardSuccess");
    Frame();
    EXPECT_EQ(rewards, 11);
}

}  // namespace
