// Input slots under the game preset, the filters, and the panel switches against stand-in HUD
// panels.

#include <string>
#include <vector>

#include "game/camera_input/Controls.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::InputType;

// Drives scripted buttons, axes and cursor state through whole frames and reads the result back
// from the input manager's slots, where a slot that was not written gives the reader its own
// default. The fixture loads the camera rig and runs one frame before each slot test. The filter
// test builds filters directly and needs no scene. The panel test swaps in fake panels that append
// to one shared journal, so the order of closing and opening can be compared as text.
class InputSlots : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadRig();
        Frame();
    }
    // The default comes back when the slot is not valid, so a test passes a default that differs
    // from the value it expects.
    template <class T>
    T Read(InputType t, T def) {
        return input()->GetInput<T>(t, def);
    }
};

// A centred stick or an unpressed button still counts as a written value of zero or false. The 14
// types expected valid and the 5 expected invalid add up to the 19 slots.
TEST_F(InputSlots, CentredSticksStillWriteEverySlotThePresetOwns) {
    ASSERT_EQ(input()->GetInputArray().size(), 19u);
    ASSERT_NE(input()->GetInputPresetCurrent(), nullptr);
    EXPECT_EQ(input()->GetInputPresetCurrent()->PresetType(), Game::InputPreset::ThirdPerson);
    Frame();
    const InputType written[] = {InputType::Rotate, InputType::Move, InputType::Reset, InputType::Aim,
                                 InputType::Fire, InputType::Crouch, InputType::Walk, InputType::Sprint,
                                 InputType::Jump, InputType::ShootRope, InputType::MeleeArm,
                                 InputType::MeleeFoot, InputType::Fly, InputType::Action};
    for (InputType t : written) EXPECT_TRUE(input()->GetInput(t).Valid) << engine::ToString(t);
    // Were the slot unwritten, the 9 would come back, so a zero here proves that it was written.
    EXPECT_EQ(Read(InputType::Move, Vector2(9)), Vector2(0));
    EXPECT_FALSE(Read(InputType::Jump, true));
    // Never written by the game preset: the reader's default.
    for (InputType t : {InputType::Pan, InputType::Zoom, InputType::Die, InputType::WaypointPos, InputType::InputLast})
        EXPECT_FALSE(input()->GetInput(t).Valid) << engine::ToString(t);
    EXPECT_TRUE(Read(InputType::Die, true));
}

TEST_F(InputSlots, ButtonsAndSticksReachTheirSlotsAndMoveDecaysByTheFilterWeights) {
    script->PressVirtualButton("Jab");
    script->PressVirtualButton("Fly");
    script->SetVirtualAxis("Horizontal", 1);
    Frame();
    EXPECT_TRUE(Read(InputType::MeleeArm, false));
    EXPECT_TRUE(Read(InputType::Fly, false));
    // One sample of 1 among nine weighed ones: 1 / (1 + 0.6 + 0.36 + ...).
    float total = 0, w = 1;
    // Nine weights from 1 down to 0.6^8 sum to about 2.475, so the first full sample gives about
    // 0.404.
    for (int i = 0; i < 9; ++i, w *= 0.6f) total += w;
    EXPECT_NEAR(Read(InputType::Move, Vector2(0)).x, 1 / total, 1e-5f);
    // Twelve more frames outlast the nine weighed samples, so each of them is now 1 and the
    // average is exactly full.
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_NEAR(Read(InputType::Move, Vector2(0)).x, 1, 1e-5f);
    script->SetVirtualAxis("Horizontal", 0);
    Frame();
    float afterRelease = Read(InputType::Move, Vector2(0)).x;
    // The newest sample, a zero, takes weight 1 and the eight older ones keep the rest: 1.475 /
    // 2.475, about 0.596.
    EXPECT_NEAR(afterRelease, (total - 1) / total, 1e-5f);  // decays, not at once
    Frame();
    EXPECT_LT(Read(InputType::Move, Vector2(0)).x, afterRelease);
}

TEST_F(InputSlots, DisabledGroupsStayUnwrittenSoReadersGetTheirDefaults) {
    input()->EnableInputGroup(Game::InputGroup::Character, false);
    script->PressVirtualButton("Jump");
    Frame();
    EXPECT_FALSE(input()->GetInput(InputType::Jump).Valid);
    EXPECT_FALSE(Read(InputType::Jump, false));
    EXPECT_TRUE(input()->GetInput(InputType::Aim).Valid);  // camera group untouched
    input()->EnableInputGroup(Game::InputGroup::None, false);
    input()->EnableInputGroup(Game::InputGroup::Character, true);
    Frame();
    // The button was pressed once, before the group came back on, and still counts as held here.
    EXPECT_TRUE(Read(InputType::Jump, false));
}

TEST_F(InputSlots, MouseLookIsTheFallbackOnlyWhileTheCursorIsLocked) {
    script->SetVirtualAxis("Mouse X", 0.3f);
    Frame();
    EXPECT_EQ(Read(InputType::Rotate, Vector2(9)), Vector2(0));  // not locked: the look pad's zero
    Input::SetCursorLockState(CursorLockMode::Locked);
    Frames(2);  // the cursor lock refreshes its report in its frame hook
    EXPECT_EQ(Read(InputType::Rotate, Vector2(0)), Vector2(0.3f, 0));
    script->SetVirtualAxis("Horizontal_R", 0.1f);
    Frame();
    // The result is exactly 0.1 after one frame: the mouse's 0.3 is not added, and Rotate is not
    // averaged over frames as Move is.
    EXPECT_EQ(Read(InputType::Rotate, Vector2(0)), Vector2(0.1f, 0));  // the look pad wins
    // The lock state is set through a static call, not on the fixture, so the test puts it back
    // itself.
    Input::SetCursorLockState(CursorLockMode::None);
}

TEST_F(InputSlots, UnknownPresetKindsChangeNothing) {
    input()->SetInputPreset(Game::InputPreset::RTS);
    // The field and the active preset object are checked separately, since a half-made switch
    // could change one and leave the other.
    EXPECT_EQ(input()->InputPreset, Game::InputPreset::ThirdPerson);
    EXPECT_EQ(input()->GetInputPresetCurrent()->PresetType(), Game::InputPreset::ThirdPerson);
}

TEST(InputFilters, ResetSetsTheValueAndSamplesAverageNewestFirst) {
    Game::PositionFilter f(10, 1.0f);
    f.Reset(Vector3(5, 0, 5));
    EXPECT_EQ(f.GetValue(), Vector3(5, 0, 5));  // not the origin: a mode activated now aims right
    // The reset leaves 5 in the history, so nine equal samples give (14 + 8 * 5) / 9 = 6; counting
    // all ten would give 5.9.
    f.AddSample(Vector3(14, 0, 5));
    // Nine samples count equally (the oldest kept one does not).
    EXPECT_NEAR(f.GetValue().x, 6, 1e-5f);
    Game::InputFilter g(3, 0.5f);
    g.AddSample(Vector2(1, 0));
    g.AddSample(Vector2(0, 0));
    // Newest two weigh 1 and 0.5.
    EXPECT_NEAR(g.GetValue().x, 0.5f / 1.5f, 1e-6f);
    // A filter averages one sample fewer than its size, which leaves none at size 1 and a total
    // weight of zero to divide by.
    Game::InputFilter one(1, 0.5f);
    one.AddSample(Vector2(2, 0));
    EXPECT_EQ(one.GetValue(), Vector2(2, 0));  // nothing to average: passed through, no NaN
}

TEST_F(InputSlots, InstanceFallsBackToTheRigAndThenMakesOne) {
    EXPECT_EQ(Game::InputManager::Instance()->gameObject()->name(), "CameraInput");
    // A scene without a rig: the rig root and "CameraInput" are made on demand.
    SceneManager::Register("EmptyForInput", 91, [](Scene&) {});
    SceneManager::LoadScene("EmptyForInput");
    // No frame runs between the load and this call, so the objects must be made inside the call
    // itself.
    auto* made = Game::InputManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "CameraInput");
    EXPECT_EQ(made->transform()->parent()->gameObject()->name(), "GameCamera");
}

// --- panel switches ---

struct Journal {
    std::vector<std::string> lines;
};

// Logs each call under the panel's name. ShowSubPanel does no range check, so an index that should
// have been refused would show up in the journal.
struct StandInPanel : Game::IControlPanel {
    StandInPanel(std::string n, Journal& j, int subs = 0) : name(std::move(n)), journal(j), subPanels(subs) {}
    void OnOpen() override { journal.lines.push_back(name + " OnOpen"); }
    void OnClose() override { journal.lines.push_back(name + " OnClose"); }
    int SubPanelCount() const override { return subPanels; }
    int CurrentSubPanel() const override { return current; }
    void ShowSubPanel(int index) override {
        // Logged before current changes, so the line names the sub-panel being left.
        journal.lines.push_back(name + " sub " + std::to_string(current) + " OnClose");
        journal.lines.push_back(name + " sub " + std::to_string(index) + " OnOpen");
        current = index;
    }
    std::string name;
    Journal& journal;
    int subPanels;
    int current = 0;
};

// Holds plain pointers to panels owned by the test. A type without an entry gives null, and a
// change of the shown panel leaves no journal line, so it has to be checked through the field.
struct StandInManager : Game::IControlPanelManager {
    explicit StandInManager(Journal& j) : journal(j) {}
    Game::IControlPanel* GetPanel(Game::ControlsType t) override {
        auto it = panels.find(t);
        return it == panels.end() ? nullptr : it->second;
    }
    Game::IControlPanel* ShownPanel() override { return shown; }
    void SetShownPanel(Game::IControlPanel* p) override { shown = p; }
    void OpenPanelView(Game::IControlPanel* p) override {
        // The cast holds because the test puts only StandInPanel objects into the map.
        journal.lines.push_back(static_cast<StandInPanel*>(p)->name + " view opened");
    }
    Journal& journal;
    std::map<Game::ControlsType, Game::IControlPanel*> panels;
    Game::IControlPanel* shown = nullptr;
};

TEST(ControlsPanels, SwitchesCloseOpenAndRememberInOrder) {
    using Game::Controls;
    using Game::ControlsType;
    Journal j;
    StandInPanel character("Character", j, 2), car("Car", j), bike("Bike", j);
    StandInManager manager(j);
    manager.panels = {{ControlsType::Character, &character}, {ControlsType::Car, &car}, {ControlsType::Bike, &bike}};
    manager.shown = &character;
    // The lookup outlives this statement and captures a local by reference, so it must be cleared
    // before the manager goes out of scope.
    Controls::SetPanelManagerLookup([&] { return &manager; });

    Controls::SetControlsByVehicle(Game::VehicleType::Car);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Character OnClose", "Car view opened", "Car OnOpen"}));
    j.lines.clear();
    Controls::SetControlsByType(ControlsType::Car);  // already shown
    Controls::SetControlsByVehicle(Game::VehicleType::Boat);  // no panel for boats
    Controls::SetControlsByType(ControlsType::Tank);  // no such panel here
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(manager.shown, &car);

    // The whole panel switch comes first, and only then does the sub-panel change from 0 to 1.
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Car OnClose", "Character view opened", "Character OnOpen",
                                                 "Character sub 0 OnClose", "Character sub 1 OnOpen"}));
    j.lines.clear();
    Controls::SetControlsSubPanel(ControlsType::Character, 1);  // same sub-panel: nothing
    // Character has two sub-panels, so the valid indices are 0 and 1.
    Controls::SetControlsSubPanel(ControlsType::Character, 2);  // beyond the sub-panels: nothing
    EXPECT_TRUE(j.lines.empty());
    // Bike reports zero sub-panels, so index 1 is dropped, yet the switch to its panel still goes
    // through.
    Controls::SetControlsSubPanel(ControlsType::Bike, 1);  // the panel switches; no sub-panels
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Character OnClose", "Bike view opened", "Bike OnOpen"}));
    Controls::SetPanelManagerLookup({});
    Controls::SetControlsByType(ControlsType::Car);  // no HUD: nothing happens
}

}  // namespace
}  // namespace camera_test
