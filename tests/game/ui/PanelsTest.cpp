// Panels: the menu panel manager's open and switch steps (state reports, "Open" only on running
// animators, objects switched), and the control-panel manager built from its children, its
// switches, sub-panels, deferred get-out buttons and the panel singletons.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/input/VirtualInput.h"
#include "game/ui/CharacterControlPanel.h"
#include "game/ui/ControlsPanelManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/ParachuteControlPanel.h"
#include "game/ui/VehicleControlPanels.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using engine::Animator;
using engine::LogLevel;
using Game::ControlsType;

// A panel object with its animated view; `controller` false leaves the animator unbound.
Animator* MakePanel(const std::string& name, engine::Transform* parent, bool active, bool controller = true) {
    auto* go = GameObject::Create(name, parent);
    auto* animator = go->AddComponent<Animator>();
    if (controller) animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("MenuPanel"));
    // Unscaled time keeps the panel's animation running while the time scale is 0; with scaled
    // time the paused test below would not see it reach "Opened".
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    // Set last, once the animator has its controller and update mode, so a hidden panel is fully
    // prepared before a manager shows it.
    go->SetActive(active);
    return animator;
}

// A menu root with three hidden panels: a opens first, b is an ordinary second one, and c has an
// animator without a controller, for the case where "Open" cannot be set. The tests read the
// host's state reports beside the objects, so the steps taken inside the manager show up as
// counts.
class MenuPanelsTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        MakeBridge();
        auto* root = GameObject::Create("Menu");
        a = MakePanel("A", root->transform(), false);
        b = MakePanel("B", root->transform(), false);
        c = MakePanel("C", root->transform(), false, false);
        manager = root->AddComponent<Game::MenuPanelManager>();
        // The root is already active, so this may be set after the manager was added only because
        // the manager opens its first panel in the first frame. That is why each test of this
        // fixture starts with a Frame().
        manager->FirstOpen = a;
        // Drops what the set-up has called on the host, so a test counts its state reports from
        // zero.
        host->ClearCalls();
    }
    Animator *a = nullptr, *b = nullptr, *c = nullptr;
    Game::MenuPanelManager* manager = nullptr;
};

TEST_F(MenuPanelsTest, OpenPanelClosesTheCurrentOneAndOpensTheNew) {
    Frame();  // the first frame opens FirstOpen
    EXPECT_EQ(manager->GetCurrentPanel(), a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->GetBool("Open"));
    // The first opening reports state 5 once. The change to b below adds two reports, so the list
    // then holds three.
    EXPECT_EQ(StateReports(), std::vector<int>{5});

    manager->OpenPanel(b);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->GetBool("Open"));
    EXPECT_EQ(StateReports(), (std::vector<int>{5, 5, 5}));

    // Emptied so that the empty list expected below proves the next two calls report nothing,
    // whatever came before.
    host->ClearCalls();
    manager->OpenPanel(b);  // the current panel: nothing
    manager->OpenPanel(nullptr);
    EXPECT_TRUE(StateReports().empty());
    EXPECT_EQ(manager->GetCurrentPanel(), b);

    // An animator that does not run yet is only shown: no "Open", no second report.
    manager->OpenPanel(c);
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(StateReports(), std::vector<int>{5});
    EXPECT_EQ(manager->GetCurrentPanel(), c);
    // Showing a panel whose animator has no controller must not log a warning either.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// "Open" was set while the panel opened in the first frame. With the time scale at 0, twenty more
// frames must still carry the state machine from that parameter into its "Opened" state.
TEST_F(MenuPanelsTest, TheOpenParameterMovesThePanelAnimationWhilePaused) {
    Frame();
    engine::Time::SetTimeScale(0);
    Frames(20);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("Opened"), true);
}

// OpenPanel ignores a call for the current panel, but SwitchPanel answers it by going back to
// FirstOpen. It leaves "Open" false on both panels, so the active objects and GetCurrentPanel()
// are what tell which one is up. Each switch reports state 5 twice, hence two reports and then
// four.
TEST_F(MenuPanelsTest, SwitchPanelTogglesBackToTheFirstPanel) {
    Frame();
    host->ClearCalls();
    manager->SwitchPanel(b);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_FALSE(b->GetBool("Open"));  // both sides end closed
    EXPECT_EQ(manager->GetCurrentPanel(), b);
    EXPECT_EQ(StateReports(), (std::vector<int>{5, 5}));

    manager->SwitchPanel(b);  // again: back to the first panel
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(a->GetBool("Open"));
    EXPECT_EQ(manager->GetCurrentPanel(), a);
    EXPECT_EQ(StateReports(), (std::vector<int>{5, 5, 5, 5}));
}

// ---------------------------------------------------------------- control panels

// Notes its opens and closes.
class RecordingPanel : public Game::ControlPanel {
public:
    // Shared by the recording panels, so entries keep their order across panels. It is used
    // without a check and must be set before a panel opens or closes; the second plane of the
    // registration test leaves it null, so opening that one would crash.
    Strings* journal = nullptr;
    void OnOpen() override { journal->push_back(gameObject()->name() + " open"); }
    void OnClose() override { journal->push_back(gameObject()->name() + " close"); }
};

// Build() makes the whole tree asleep, the test may then add panels or change the first one, and
// Wake() starts it. The order matters: the panels are registered when the manager wakes, so
// additions belong between the two calls.
class ControlPanelsTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        canvas = MakeCanvas();
    }

    // "Controls" with its menu manager, a character panel of two sub-panels, recorded panels and
    // a car panel holding a stick; the manager wakes once everything is in place.
    void Build() {
        controls = GameObject::Create("Controls", canvas);
        // Everything added below stays dormant under the inactive parent, so fields such as
        // ControlsType and FirstOpen can be filled in after AddComponent and still be in place
        // when the components wake.
        controls->SetActive(false);
        menu = controls->AddComponent<Game::MenuPanelManager>();

        Animator* character = MakePanel("Character", controls->transform(), true);
        sets = character->gameObject()->AddComponent<Game::SubPanelsController>();
        sets->ControlsType = ControlsType::Character;
        for (const char* name : {"OnGround", "Flying"}) {
            auto* sub = GameObject::Create(name, character->transform());
            auto* panel = sub->AddComponent<Game::SubCharacterPanel>();
            panel->ControlsType = ControlsType::OnFoot;  // a sub-panel: never registered
            // Each sub-panel has a stick of its own, so the "Horizontal" axis can come from the
            // on-foot stick or from the flight stick, depending on which sub-panel is up.
            panel->MoveJoystick = MakeRect(std::string(name) + "Stick", sub->transform(), {0, 0, 300, 300})
                                      ->gameObject()
                                      ->AddComponent<Game::Joystick>();
            // The order of this list gives the indexes used by the tests: OnGround is 0 and Flying
            // is 1.
            sets->ControlPanels.push_back(sub);
        }
        // Leaves just index 0 showing, in agreement with the currentPanelIndex of 0 that the tests
        // expect at the start.
        sets->ControlPanels[1]->SetActive(false);
        menu->FirstOpen = character;

        for (auto [name, kind] : {std::pair{"Plane", ControlsType::Plane}, std::pair{"Boat", ControlsType::Boat}}) {
            Animator* view = MakePanel(name, controls->transform(), false);
            auto* panel = view->gameObject()->AddComponent<RecordingPanel>();
            panel->ControlsType = kind;
            panel->journal = &journal;
        }
        Animator* car = MakePanel("Car", controls->transform(), false);
        car->gameObject()->AddComponent<Game::CarControlPanel>()->ControlsType = ControlsType::Car;
        // Starts disabled, so the axis seen after switching to the car proves that opening the
        // panel enabled its sticks.
        MakeRect("Stick", car->transform(), {0, 0, 300, 300})->gameObject()->AddComponent<Game::Joystick>()->SetEnabled(false);
        auto* spare = MakeRect("Spare", car->transform(), {300, 0, 300, 300})->gameObject();
        carSparePad = spare->AddComponent<Game::JoyPad>();
        carSparePad->SetEnabled(false);
        spare->SetActive(false);  // inactive children count too

        manager = controls->AddComponent<Game::ControlsPanelManager>();
    }
    void Wake() {
        controls->SetActive(true);
        // One frame after activation, for the start-up work that waits for the first update, such
        // as opening the first panel.
        Frame();
    }

    RectTransform* canvas = nullptr;
    GameObject* controls = nullptr;
    Game::MenuPanelManager* menu = nullptr;
    Game::SubPanelsController* sets = nullptr;
    Game::ControlsPanelManager* manager = nullptr;
    Game::JoyPad* carSparePad = nullptr;
    Strings journal;
};

TEST_F(ControlPanelsTest, TheManagerRegistersItsPanelsAndOpensTheFirst) {
    Build();
    // Created after Build(), so it stands behind Plane among the children. The first panel met
    // keeps its kind; the later one is logged as an error and left out.
    Animator* second = MakePanel("SecondPlane", controls->transform(), false);
    second->gameObject()->AddComponent<RecordingPanel>()->ControlsType = ControlsType::Plane;
    Wake();
    EXPECT_EQ(Game::ControlsPanelManager::Instance(), manager);
    EXPECT_EQ(manager->ActivePanel(), sets);
    // Both managers must agree: the menu manager holds the animator of the very panel the control
    // manager calls active.
    EXPECT_EQ(menu->GetCurrentPanel(), sets->GetPanelAnimator());
    EXPECT_EQ(manager->PanelOf(ControlsType::OnFoot), nullptr);
    EXPECT_EQ(manager->PanelOf(ControlsType::Plane)->gameObject()->name(), "Plane");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ControlsPanelManager: SecondPlane is a second panel of kind Plane; Plane keeps it"));
    EXPECT_EQ(manager->GetControlPanel(ControlsType::Car), manager->PanelOf(ControlsType::Car)->transform());
    // A kind without a panel gives null, so callers have to check the result before using it.
    EXPECT_EQ(manager->GetControlPanel(ControlsType::Tank), nullptr);
}

// Follows the active panel through a chain of switches. The journal shows the order, the old
// panel's close before the new one's open, and the "Horizontal" axis shows whose sticks are
// registered: the character's at first, none for Plane and Boat, which have no stick, then the
// car's and at last the flight stick's.
TEST_F(ControlPanelsTest, SwitchingClosesOpensAndLeavesOnlyTheOpenPanelsAxes) {
    Build();
    Wake();
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal"));  // the on-foot stick

    manager->SwitchPanel(ControlsType::Plane);
    manager->SwitchPanel(ControlsType::Plane);  // the active kind: not again
    manager->SwitchPanel(ControlsType::Boat);
    manager->SwitchPanel(ControlsType::Mech);  // no panel of that kind: nothing
    EXPECT_EQ(journal, (Strings{"Plane open", "Plane close", "Boat open"}));
    EXPECT_FALSE(sets->gameObject()->activeSelf());
    EXPECT_FALSE(engine::VirtualInput::AxisExists("Horizontal"));

    manager->SwitchPanel(ControlsType::Car);  // its sticks come on, inactive ones too
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal"));
    // Checks the pad's own enabled flag: the object "Spare" is inactive, so the search for sticks
    // must include inactive children to reach it.
    EXPECT_TRUE(carSparePad->enabled());
    EXPECT_EQ(menu->GetCurrentPanel()->gameObject()->name(), "Car");

    // The car is active at this point, so this one call has to bring back the character panel and
    // also pick its second sub-panel.
    manager->SwitchSubPanel(ControlsType::Character, 1);
    EXPECT_TRUE(sets->gameObject()->activeSelf());
    EXPECT_FALSE(sets->ControlPanels[0]->activeSelf());
    EXPECT_TRUE(sets->ControlPanels[1]->activeSelf());
    EXPECT_EQ(sets->currentPanelIndex, 1);
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal"));  // the flight stick's now
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ControlPanelsTest, ASubPanelIndexOutsideTheSubPanelsChangesNothing) {
    Build();
    Wake();
    // Index 0 is the sub-panel already showing, 2 is one past the end of the two, and -1 lies
    // below the range. After each of them index 0 must still be the one showing.
    for (int index : {0, 2, -1}) {
        SCOPED_TRACE(index);
        sets->OnOpen(index);
        EXPECT_EQ(sets->currentPanelIndex, 0);
        EXPECT_TRUE(sets->ControlPanels[0]->activeSelf());
        EXPECT_FALSE(sets->ControlPanels[1]->activeSelf());
    }
    // Switched away and asked for an index it lacks: the panel comes, its sub-panel stays.
    manager->SwitchPanel(ControlsType::Car);
    manager->SwitchSubPanel(ControlsType::Character, 7);
    EXPECT_EQ(manager->ActivePanel(), sets);
    EXPECT_EQ(sets->currentPanelIndex, 0);
}

TEST_F(ControlPanelsTest, TheFirstPanelIsFoundThroughNestedMenuManagers) {
    Build();
    // The controls' first panel is a menu of its own whose first panel is the character panel.
    Animator* nested = MakePanel("Nested", controls->transform(), true);
    auto* inner = nested->gameObject()->AddComponent<Game::MenuPanelManager>();
    // Copied before the next line replaces it; in the other order Nested would name itself as its
    // own first panel. The search then runs from Controls to Nested to Character.
    inner->FirstOpen = menu->FirstOpen;
    menu->FirstOpen = nested;
    Wake();
    EXPECT_EQ(manager->ActivePanel(), sets);
}

TEST_F(ControlPanelsTest, WithoutAFirstPanelTheManagerSaysWhereToLook) {
    Build();
    // Plain has an animator but neither a ControlPanel nor a MenuPanelManager, so the search for
    // the first panel ends there. The error names the object to look at, and the exception leaves
    // the manager without an active panel.
    Animator* plain = MakePanel("Plain", controls->transform(), true);
    menu->FirstOpen = plain;
    Wake();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Check Plain for a ControlPanel or MenuPanelManager component"));
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Exception, "Can't find ControlPanel component or MenuPanelManager\n"));
    EXPECT_EQ(manager->ActivePanel(), nullptr);
}

TEST_F(ControlPanelsTest, GetOutButtonsComeLaterAndClosingDoesNotCancelThem) {
    Build();
    struct Case {
        const char* name;
        ControlsType kind;
        float delay;
    };
    // The delay is the whole wait in seconds. The bike gets its value through
    // GetInAnimationLength, while the copter is given none, so its 5 s are the panel's own.
    const Case cases[] = {{"Bike", ControlsType::Bike, 1.0f}, {"Copter", ControlsType::Copter, 5.0f}};
    std::vector<engine::Ptr<GameObject>> buttons;
    for (const Case& c : cases) {
        Animator* view = MakePanel(c.name, controls->transform(), false);
        GameObject* button = GameObject::Create("GetOutButton", view->transform());
        button->SetActive(false);
        buttons.emplace_back(button);
        if (c.kind == ControlsType::Bike) {
            auto* bike = view->gameObject()->AddComponent<Game::BikeControlPanel>();
            bike->ControlsType = c.kind;
            bike->GetOutButton = button;
            bike->GetInAnimationLength = c.delay;
        } else {
            auto* copter = view->gameObject()->AddComponent<Game::HelicopterControlPanel>();
            copter->ControlsType = c.kind;
            copter->GetOutButton = button;
        }
    }
    Wake();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        manager->SwitchPanel(c.kind);
        // Half the delay in frames of 0.02 s: 1.0 / 0.02 / 2 = 25 for the bike, 125 for the
        // copter. The second half below adds two frames, so 52 frames make 1.04 s, just past the
        // bike's delay.
        Frames(static_cast<int>(c.delay / 0.02f / 2));
        EXPECT_FALSE(buttons[i]->activeSelf());
        manager->SwitchPanel(ControlsType::Character);  // closing hides it ...
        EXPECT_FALSE(buttons[i]->activeSelf());
        Frames(static_cast<int>(c.delay / 0.02f / 2) + 2);
        // Looks at the button's own flag, since its panel is closed by now and the button is not
        // visible in the hierarchy.
        EXPECT_TRUE(buttons[i]->activeSelf()) << "... and the deferred call still shows it";
    }
}

// With no such panel in the world each Instance() throws instead of returning null. The texts do
// not follow one pattern, so they are compared whole.
TEST_F(ControlPanelsTest, MissingPanelSingletonsThrowTheirTexts) {
    struct Case {
        std::function<void()> get;
        const char* text;
    };
    const Case cases[] = {
        {[] { Game::TankControlPanel::Instance(); }, "TankControlPanel is not initialized"},
        {[] { Game::HelicopterControlPanel::Instance(); }, "HelicopterControlPanel is not initialized"},
        {[] { Game::MechControlPanel::Instance(); }, "MechControlPanel is not initialized"},
        {[] { Game::ParachuteControlPanel::Instance(); }, "Parachute Panel is not initialized"},
        {[] { Game::DropShipControlPanel::Instance(); }, "DropShip Panel is not initialized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.get();
            // Reached when the getter returns quietly; without this line a missing exception would
            // pass the test.
            ADD_FAILURE() << "no exception";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    auto* mech = GameObject::Create("Mech")->AddComponent<Game::MechControlPanel>();
    EXPECT_EQ(Game::MechControlPanel::Instance(), mech);
    mech->RotateLeft = GameObject::Create("TurnLeft");
    mech->RotateRight = GameObject::Create("TurnRight");
    mech->RotateLeft->SetActive(false);
    mech->RotateRight->SetActive(false);
    // One call turns on both side buttons, which were switched off by hand above so that the
    // change can be seen.
    mech->EnableToSideRotationButtons();
    EXPECT_TRUE(mech->RotateLeft->activeSelf());
    EXPECT_TRUE(mech->RotateRight->activeSelf());
}

}  // namespace
}  // namespace hud_test
