/*
 * Pins down how the static VirtualInput registry ties a name to one axis or button object, and
 * what reads and writes by name then answer. The tests register widget objects and write either
 * through the object or by name; both ways must reach the same state. Names such as Horizontal
 * recur across tests, so each test needs a registry that starts empty. Button answers also depend
 * on the fixture's frame number, which the tests set by hand instead of running a loop.
 */
#include <string>
#include <vector>

#include "tests/engine/input/InputFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::VirtualAxis;
using engine::VirtualButton;
using engine::VirtualInput;

namespace input_test {
namespace {

class VirtualInputTest : public InputFixture {};

TEST_F(VirtualInputTest, DuplicateRegistrationLogsAndKeepsTheFirst) {
    struct Case {
        std::string name;
        bool button;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"Horizontal", false, "There is already a virtual axis named Horizontal registered."},
        {"Vertical_R", false, "There is already a virtual axis named Vertical_R registered."},
        {"Jump", true, "There is already a virtual button named Jump registered."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case, so the exact comparison at the end of the loop body sees only
        // this case's error.
        LogCapture log;
        if (!c.button) {
            auto first = std::make_shared<VirtualAxis>(c.name);
            auto second = std::make_shared<VirtualAxis>(c.name);
            EXPECT_TRUE(VirtualInput::RegisterVirtualAxis(first));
            EXPECT_FALSE(VirtualInput::RegisterVirtualAxis(second));
            // Different values tell the two objects apart: 0.25 shows that the name still leads to
            // the first axis, while 0.75 would mean the second had replaced it.
            first->Update(0.25f);
            second->Update(0.75f);  // written into an axis nobody reads
            EXPECT_FLOAT_EQ(VirtualInput::GetAxis(c.name), 0.25f);
            EXPECT_TRUE(first->IsRegistered());
            EXPECT_FALSE(second->IsRegistered());
        } else {
            auto first = std::make_shared<VirtualButton>(c.name);
            auto second = std::make_shared<VirtualButton>(c.name);
            EXPECT_TRUE(VirtualInput::RegisterVirtualButton(first));
            EXPECT_FALSE(VirtualInput::RegisterVirtualButton(second));
            // The refused button is pressed first. In the other order the name would already read
            // as held, and this press reaching it would go unnoticed.
            second->Pressed();
            EXPECT_FALSE(VirtualInput::GetButton(c.name));
            first->Pressed();
            EXPECT_TRUE(VirtualInput::GetButton(c.name));
        }
        // Comparing the whole list checks the count as well as the text: the accepted registration
        // must add no error.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.message});
    }
}

TEST_F(VirtualInputTest, AYieldingAxisGivesItsNameToTheNextAndOnlyToAWidget) {
    LogCapture log;
    auto keys = std::make_shared<VirtualAxis>("Horizontal", true);
    auto stick = std::make_shared<VirtualAxis>("Horizontal");
    ASSERT_TRUE(VirtualInput::RegisterVirtualAxis(keys));
    // Leaves 1.0 in the axis about to be displaced, so a registry still reading it could not
    // return the 0.5 written to stick below.
    keys->Update(1.0f);
    EXPECT_TRUE(VirtualInput::RegisterVirtualAxis(stick));  // takes the name, no complaint
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(stick->IsRegistered());
    EXPECT_FALSE(keys->IsRegistered());
    stick->Update(0.5f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);

    // Nothing takes a widget's name, and one stand-in does not displace another.
    EXPECT_FALSE(VirtualInput::RegisterVirtualAxis(keys));
    EXPECT_TRUE(stick->IsRegistered());
    auto first = std::make_shared<VirtualAxis>("Vertical", true);
    auto second = std::make_shared<VirtualAxis>("Vertical", true);
    EXPECT_TRUE(VirtualInput::RegisterVirtualAxis(first));
    EXPECT_FALSE(VirtualInput::RegisterVirtualAxis(second));
    EXPECT_TRUE(first->IsRegistered());
    // One error from keys trying to come back and one from the second Vertical; the takeover by
    // stick adds none.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"There is already a virtual axis named Horizontal registered.",
                                        "There is already a virtual axis named Vertical registered."}));
}

TEST_F(VirtualInputTest, UnregisteringByNameRemovesWhateverIsRegistered) {
    // Two widgets on one name: the second never got in, yet disabling it removes the first.
    LogCapture log;
    auto stick = std::make_shared<VirtualAxis>("Horizontal");
    auto wheel = std::make_shared<VirtualAxis>("Horizontal");
    VirtualInput::RegisterVirtualAxis(stick);
    VirtualInput::RegisterVirtualAxis(wheel);
    stick->Update(0.5f);
    wheel->Remove();
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FALSE(stick->IsRegistered());
    // After the removal this value no longer reaches the name, so the read gives 0 instead of 0.8.
    // That read does not register Horizontal either, which leaves it free for the next widget.
    stick->Update(0.8f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);

    // The name is free again for the next widget.
    auto again = std::make_shared<VirtualAxis>("Horizontal");
    EXPECT_TRUE(VirtualInput::RegisterVirtualAxis(again));
    again->Update(-1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxisRaw("Horizontal"), -1.0f);

    auto fire = std::make_shared<VirtualButton>("Fire");
    VirtualInput::RegisterVirtualButton(fire);
    fire->Pressed();
    VirtualInput::UnRegisterVirtualButton("Fire");
    EXPECT_FALSE(fire->IsRegistered());
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));  // a fresh, unpressed button now

    VirtualInput::UnRegisterVirtualAxis("NeverRegistered");
    VirtualInput::UnRegisterVirtualButton("NeverRegistered");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // only the duplicate
}

TEST_F(VirtualInputTest, UnknownNamesReadAsZeroOrUnpressed) {
    // A frame other than 0 shows that a new button's frames count back from the moment it is made:
    // 40 - 5 = 35 for both.
    frame = 40;
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxisRaw("Lean"), 0.0f);
    EXPECT_FALSE(VirtualInput::AxisExists("Mouse X"));  // axis reads do not register

    for (auto read : {&VirtualInput::GetButton, &VirtualInput::GetButtonDown, &VirtualInput::GetButtonUp}) {
        // Each read function must meet an unknown name itself. Without the reset the first would
        // create SuperKick and the other two would merely find it.
        VirtualInput::Reset();
        EXPECT_FALSE(read("SuperKick"));
        ASSERT_TRUE(VirtualInput::ButtonExists("SuperKick"));  // button reads register it
        auto made = VirtualInput::FindVirtualButton("SuperKick");
        EXPECT_FALSE(made->GetButton());
        EXPECT_EQ(made->lastPressedFrame(), 35);
        EXPECT_EQ(made->releasedFrame(), 35);
    }

    // A button made by a read is the one later presses reach.
    VirtualInput::SetButtonDown("SuperKick");
    EXPECT_TRUE(VirtualInput::GetButtonDown("SuperKick"));
}

TEST_F(VirtualInputTest, PressAndReleaseFramesDriveTheReads) {
    enum class Act { None, Press, Release, PressRelease };
    // One frame of the timeline: what happens in it, then what the three reads must say. The steps
    // share one button, so each builds on the state left by those before it.
    struct Step {
        int frame;
        Act act;
        bool held, down, up;
    };
    // A button made at frame 0 starts with both frames at -5.
    const std::vector<Step> timeline = {
        {0, Act::None, false, false, false},
        {1, Act::Press, true, true, false},
        {2, Act::None, true, false, false},     // still held: no longer "down"
        {3, Act::Press, true, false, false},    // already pressed: frame not moved
        {4, Act::Release, false, false, true},
        {5, Act::None, false, false, false},
        {6, Act::Release, false, false, true},  // release always stores the frame
        {7, Act::PressRelease, false, true, true},
        {8, Act::None, false, false, false},
    };
    auto jump = std::make_shared<VirtualButton>("Jump");
    // Starting five frames back keeps a new button from reading as just pressed or just released.
    // The value -5 needs the fixture's frame to be 0 here.
    EXPECT_EQ(jump->lastPressedFrame(), -5);
    EXPECT_EQ(jump->releasedFrame(), -5);
    ASSERT_TRUE(VirtualInput::RegisterVirtualButton(jump));
    for (const auto& s : timeline) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        frame = s.frame;
        // The press goes before the release. At frame 7 both happen: the button ends up not held,
        // yet down and up both read true because they follow the stored frames. Reversed, it would
        // end the frame held.
        if (s.act == Act::Press || s.act == Act::PressRelease) VirtualInput::SetButtonDown("Jump");
        if (s.act == Act::Release || s.act == Act::PressRelease) VirtualInput::SetButtonUp("Jump");
        // Reading twice in a frame gives the same answer.
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(VirtualInput::GetButton("Jump"), s.held);
            EXPECT_EQ(VirtualInput::GetButtonDown("Jump"), s.down);
            EXPECT_EQ(VirtualInput::GetButtonUp("Jump"), s.up);
        }
        EXPECT_EQ(jump->GetButtonDown(), s.down);
    }
    // The press at frame 7 moved the stored frame, unlike the one at frame 3, because the release
    // at frame 4 had let the button go.
    EXPECT_EQ(jump->lastPressedFrame(), 7);
    EXPECT_EQ(jump->releasedFrame(), 7);
}

TEST_F(VirtualInputTest, WritesByNamePersistAndRegisterUnknownNames) {
    frame = 1;
    VirtualInput::SetAxis("MapZoom", 0.3f);
    EXPECT_TRUE(VirtualInput::AxisExists("MapZoom"));
    VirtualInput::SetButtonDown("Aim");
    // Aim was pressed at frame 1, so at frame 50 it is still held but no longer down.
    frame = 50;  // values persist until written again
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("MapZoom"), 0.3f);
    EXPECT_TRUE(VirtualInput::GetButton("Aim"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Aim"));

    VirtualInput::SetAxisNegative("MapZoom");
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("MapZoom"), -1.0f);
    VirtualInput::SetAxisPositive("MapZoom");
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("MapZoom"), 1.0f);
    VirtualInput::SetAxisZero("MapZoom");
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("MapZoom"), 0.0f);

    // Writing by name reaches the registered widget's own object.
    auto pad = std::make_shared<VirtualAxis>("Vertical");
    VirtualInput::RegisterVirtualAxis(pad);
    VirtualInput::SetAxis("Vertical", 0.6f);
    EXPECT_FLOAT_EQ(pad->GetValue(), 0.6f);

    // The reset drops entries of both origins: Vertical came from a widget, Aim from a write by
    // name.
    VirtualInput::Reset();
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    EXPECT_FALSE(VirtualInput::ButtonExists("Aim"));
}

TEST_F(VirtualInputTest, NullRegistrationIsRefusedWithAnError) {
    LogCapture log;
    EXPECT_FALSE(VirtualInput::RegisterVirtualAxis(nullptr));
    EXPECT_FALSE(VirtualInput::RegisterVirtualButton(nullptr));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace input_test
