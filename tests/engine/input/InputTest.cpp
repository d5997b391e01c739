/*
 * Drives the static Input reads with a scripted device and checks, frame by frame, what a game
 * would see. A test queues events on the script, calls NextFrame, which advances the frame counter
 * and lets Input poll its source, then reads by key, index or name. The order queue, advance, read
 * matters: device events take effect in the poll, not when they are queued. Input and VirtualInput
 * hold state that outlives a test, so the fixture resets both around each one. The table-driven
 * tests bring their controls back to rest, so no case starts with the last one's input.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/input/InputFixture.h"

using engine::CursorLockMode;
using engine::Input;
using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;
using engine::PadAxis;
using engine::PadButton;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using engine::VirtualInput;

namespace input_test {
namespace {

class InputTest : public InputFixture {};

// Every two-state control of the devices follows the same edge rules.
TEST_F(InputTest, PressAndReleaseEdgesLastOneFrame) {
    // One control seen from both ends: how to work it on the script, and the three reads that must
    // agree about it. Holding them as functions lets one timeline check a key, a mouse button, a
    // pad button and a name bound to a key.
    struct Control {
        std::string name;
        std::function<void(engine::ScriptedInput&)> press, release;
        std::function<bool()> held, down, up;
    };
    const std::vector<Control> controls = {
        {"key W", [](auto& s) { s.KeyDown(KeyCode::W); }, [](auto& s) { s.KeyUp(KeyCode::W); },
         [] { return Input::GetKey(KeyCode::W); }, [] { return Input::GetKeyDown(KeyCode::W); },
         [] { return Input::GetKeyUp(KeyCode::W); }},
        {"mouse 1", [](auto& s) { s.MouseDown(1); }, [](auto& s) { s.MouseUp(1); },
         [] { return Input::GetMouseButton(1); }, [] { return Input::GetMouseButtonDown(1); },
         [] { return Input::GetMouseButtonUp(1); }},
        {"pad 1 A", [](auto& s) { s.PadButtonDown(1, PadButton::A); },
         [](auto& s) { s.PadButtonUp(1, PadButton::A); }, [] { return Input::GetPadButton(1, PadButton::A); },
         [] { return Input::GetPadButtonDown(1, PadButton::A); }, [] { return Input::GetPadButtonUp(1, PadButton::A); }},
        {"named Jump", [](auto& s) { s.KeyDown(KeyCode::Space); }, [](auto& s) { s.KeyUp(KeyCode::Space); },
         [] { return Input::GetButton("Jump"); }, [] { return Input::GetButtonDown("Jump"); },
         [] { return Input::GetButtonUp("Jump"); }},
    };
    // Both queues a press and its release before a single poll, so the control ends that frame up,
    // yet shows both edges.
    enum class Act { None, Press, Release, Both };
    struct Step {
        Act act;
        bool held, down, up;
    };
    // Each row is one frame, and it builds on the rows before it: the second Press gives no new
    // down edge only because the control is still held from the first.
    const std::vector<Step> timeline = {
        {Act::None, false, false, false},    {Act::Press, true, true, false},
        {Act::None, true, false, false},     {Act::Press, true, false, false},  // repeat while held
        {Act::Release, false, false, true},  {Act::None, false, false, false},
        {Act::Both, false, true, true},      // a tap between two polls is not lost
        {Act::None, false, false, false},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        // The reset also drops the source, so the script must be set again, and pad 1 must be
        // connected before its button events or they would be dropped.
        Input::Reset();
        Input::SetSource(script);
        script->PadConnect(1, true);
        for (std::size_t i = 0; i < timeline.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& s = timeline[i];
            // The press has to be queued ahead of the release: for Both, the other order would
            // leave the control held after the poll.
            if (s.act == Act::Press || s.act == Act::Both) c.press(*script);
            if (s.act == Act::Release || s.act == Act::Both) c.release(*script);
            NextFrame();
            // Reading twice shows that a read does not use up an edge; two callers in the same
            // frame get the same answer.
            for (int read = 0; read < 2; ++read) {
                EXPECT_EQ(c.held(), s.held);
                EXPECT_EQ(c.down(), s.down);
                EXPECT_EQ(c.up(), s.up);
            }
        }
    }
}

TEST_F(InputTest, ScriptedEventsRunInTheFrameTheyAreQueuedFor) {
    // The last argument is an absolute frame number, counted from the fixture's 0. The later event
    // is queued first here, so the frame decides when an event runs, not the order of the calls.
    script->KeyDown(KeyCode::O, 3);
    script->KeyTap(KeyCode::H, 2);
    script->MouseDown(0);  // next poll
    NextFrame();           // frame 1
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::O));
    // The mouse press has run, leaving O for frame 3 and the tap for frame 2. The tap counts as
    // one entry, though its release shows a frame after its press.
    EXPECT_EQ(script->pending(), 2);
    NextFrame();  // frame 2
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::H));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::O));
    NextFrame();  // frame 3
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::H));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::O));
    EXPECT_EQ(script->pending(), 0);

    // A frame already passed runs at the next poll.
    script->KeyDown(KeyCode::R, 1);
    // This is frame 4, and the event asked for frame 1: a late event is run, not thrown away.
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
}

TEST_F(InputTest, ScriptedRegistryWritesAreSeenAsThisFrame) {
    // Nothing registers these names first; the scripted writes alone are enough for the registry
    // to answer to them.
    script->PressVirtualButton("Jump", 2);
    script->SetVirtualAxis("Horizontal", 0.5f, 2);
    script->ReleaseVirtualButton("Jump", 3);
    NextFrame();
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    NextFrame();
    // The write happens within frame 2's poll and its down edge is already readable in frame 2,
    // not one frame later.
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    NextFrame();
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    // An axis keeps its last written value until something writes it again, unlike the button's
    // edges, which pass with the frame.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
}

TEST_F(InputTest, MouseMovementAndWheelArePerFrame) {
    // This first move only sets the starting point, in a frame of its own, so the next delta is
    // measured from (100, 50).
    script->MouseMoveTo({100, 50});
    NextFrame();
    script->MouseMoveTo({110, 40});
    script->MouseMoveTo({130, 45});
    script->MouseScroll({0, 2});
    NextFrame();
    EXPECT_EQ(Input::mousePosition(), Vector2(130, 45));
    // Moves within one frame add up: (10, -10) and then (20, 5) make (30, -5). The named axes
    // below read a tenth of that, 3.0 and -0.5, and the wheel's 2 reads as 0.2.
    EXPECT_EQ(Input::mouseDelta(), Vector2(30, -5));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));

    script->MouseMotion({4, 0});  // locked-cursor motion: delta without moving
    NextFrame();
    EXPECT_EQ(Input::mousePosition(), Vector2(130, 45));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.4f);
    // A movement axis also answers as a button, held in a frame in which the mouse moved.
    EXPECT_TRUE(Input::GetButton("Mouse X"));

    // With no new events the movement and wheel go back to zero, while a held key would stay down.
    NextFrame();
    EXPECT_EQ(Input::mouseDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, NamedAxesAndButtonsFollowTheirKeys) {
    struct Case {
        std::string name;
        std::vector<KeyCode> keys;
        int mouseButton;
        float axis;
        bool held;
    };
    // A mouseButton of -1 means none, since 0 is a real button. A and D together cancel to an axis
    // of 0 but still count as held, so the button state cannot be worked out from the axis. Rows
    // with held false pair a name with a key that does not drive it, or with no key.
    const std::vector<Case> cases = {
        {"Horizontal", {KeyCode::D}, -1, 1.0f, true},
        {"Horizontal", {KeyCode::LeftArrow}, -1, -1.0f, true},
        {"Horizontal", {KeyCode::A, KeyCode::D}, -1, 0.0f, true},
        {"Vertical", {KeyCode::S}, -1, -1.0f, true},
        {"Vertical", {KeyCode::D}, -1, 0.0f, false},
        {"Fire", {}, 0, 1.0f, true},
        {"Fire", {KeyCode::LeftControl}, -1, 1.0f, true},
        {"Aim", {}, 1, 1.0f, true},
        {"Pan", {}, 2, 1.0f, true},
        {"RotateLeft", {KeyCode::LeftBracket}, -1, 1.0f, true},
        {"RotateRight", {KeyCode::RightBracket}, -1, 1.0f, true},
        {"RotateLeft", {KeyCode::Q}, -1, 0.0f, false},
        {"Crouch", {KeyCode::C}, -1, 1.0f, true},
        {"Walk", {KeyCode::CapsLock}, -1, 1.0f, true},
        {"Sprint", {KeyCode::LeftShift}, -1, 1.0f, true},
        {"ZoomOut", {KeyCode::KeypadMinus}, -1, 1.0f, true},
        {"Jump", {}, -1, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (KeyCode k : c.keys) script->KeyDown(k);
        if (c.mouseButton >= 0) script->MouseDown(c.mouseButton);
        NextFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.name), c.axis);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw(c.name), c.axis);
        EXPECT_EQ(Input::GetButton(c.name), c.held);
        EXPECT_EQ(Input::GetButtonDown(c.name), c.held);
        for (KeyCode k : c.keys) script->KeyUp(k);
        if (c.mouseButton >= 0) script->MouseUp(c.mouseButton);
        NextFrame();
        // A release edge is due only where the name was held: letting go of Q must give RotateLeft
        // none.
        EXPECT_EQ(Input::GetButtonUp(c.name), c.held);
        EXPECT_FALSE(Input::GetButton(c.name));
    }
}

TEST_F(InputTest, ThePadsTriggersAreFireAndAimAndItsRightStickLooks) {
    LogCapture log;
    script->PadConnect(0, true);
    struct Case {
        std::string name;
        PadAxis axis;
        float value;
        float reads;
        bool held;
    };
    // Triggers act as switches here, so 0.9 reads as a full 1 and 0.3 as 0, while the right stick
    // passes its value through: -0.6 stays -0.6. The rows with held false also check that the
    // other trigger or stick does not leak into a name.
    const std::vector<Case> cases = {
        {"Fire", PadAxis::RightTrigger, 0.9f, 1.0f, true},
        {"Fire", PadAxis::RightTrigger, 0.3f, 0.0f, false},  // not past half way
        {"Aim", PadAxis::LeftTrigger, 1.0f, 1.0f, true},
        {"Aim", PadAxis::RightTrigger, 1.0f, 0.0f, false},
        {"Horizontal_R", PadAxis::RightX, -0.6f, -0.6f, true},
        {"Vertical_R", PadAxis::RightY, 0.4f, 0.4f, true},
        {"Horizontal_R", PadAxis::LeftX, 1.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script->PadAxis(0, c.axis, c.value);
        NextFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.name), c.reads);
        EXPECT_EQ(Input::GetButton(c.name), c.held);
        // Press and release edges are checked for the triggers alone; for the stick names only the
        // value and the held state are.
        const bool trigger = c.name == "Fire" || c.name == "Aim";
        if (trigger) {
            EXPECT_EQ(Input::GetButtonDown(c.name), c.held);
        }
        // No new event is queued for this frame: the pad axis keeps its value, so the name stays
        // held without a second down edge.
        NextFrame();
        if (trigger) {
            EXPECT_FALSE(Input::GetButtonDown(c.name)) << "one edge per press";
        }
        EXPECT_EQ(Input::GetButton(c.name), c.held) << "held while the axis stays";
        script->PadAxis(0, c.axis, 0);
        NextFrame();
        if (trigger) {
            EXPECT_EQ(Input::GetButtonUp(c.name), c.held);
        }
        EXPECT_FALSE(Input::GetButton(c.name));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    struct Expect {
        int fingerId;
        TouchPhase phase;
        Vector2 position, delta;
    };
    struct Step {
        std::function<void(engine::ScriptedInput&)> act;
        std::vector<Expect> touches;
    };
    using P = TouchPhase;
    // Each step is one frame and lists the touches expected after it, in the order they began:
    // finger 7 stays ahead of finger 2. A finger that ended or was cancelled is listed for that
    // one frame and then drops out, so finger 2 moves up to index 0.
    const std::vector<Step> steps = {
        {[](auto& s) { s.TouchBegin(7, {10, 10}); }, {{7, P::Began, {10, 10}, {0, 0}}}},
        {[](auto&) {}, {{7, P::Stationary, {10, 10}, {0, 0}}}},
        {[](auto& s) {
             // The delta is taken from the last frame's position: (14, 13) less (10, 10) is (4,
             // 3).
             s.TouchMove(7, {14, 13});
             s.TouchBegin(2, {300, 20});
         },
         {{7, P::Moved, {14, 13}, {4, 3}}, {2, P::Began, {300, 20}, {0, 0}}}},
        {[](auto& s) { s.TouchMove(7, {14, 13}); },  // same place: not a move
         {{7, P::Stationary, {14, 13}, {0, 0}}, {2, P::Stationary, {300, 20}, {0, 0}}}},
        {[](auto& s) {
             s.TouchEnd(7);
             s.TouchMove(7, {50, 50});  // after its end: ignored
             s.TouchMove(99, {1, 1});   // unknown finger: ignored
         },
         {{7, P::Ended, {14, 13}, {0, 0}}, {2, P::Stationary, {300, 20}, {0, 0}}}},
        {[](auto& s) { s.TouchCancel(2); }, {{2, P::Canceled, {300, 20}, {0, 0}}}},
        {[](auto& s) {
             // A touch has one phase per frame, so the end waits for the next frame; a key tapped
             // between two polls shows both edges in the same frame instead.
             s.TouchBegin(3, {5, 5});  // begins and ends between two polls
             s.TouchEnd(3);
         },
         {{3, P::Began, {5, 5}, {0, 0}}}},
        {[](auto&) {}, {{3, P::Ended, {5, 5}, {0, 0}}}},
        {[](auto&) {}, {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].act(*script);
        NextFrame();
        // The count must stop the test if it is wrong, because the loop below uses it to index the
        // expected list.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(steps[i].touches.size()));
        for (int t = 0; t < Input::touchCount(); ++t) {
            Touch touch = Input::GetTouch(t);
            const Expect& e = steps[i].touches[static_cast<std::size_t>(t)];
            EXPECT_EQ(touch.fingerId, e.fingerId);
            EXPECT_EQ(touch.phase, e.phase);
            EXPECT_EQ(touch.position, e.position);
            EXPECT_EQ(touch.deltaPosition, e.delta);
            EXPECT_EQ(touch.tapCount, 1);
        }
    }
}

TEST_F(InputTest, BadIndicesLogAndReadAsNothing) {
    LogCapture log;
    script->TouchBegin(0, {1, 1}, engine::ScriptedInput::NextPoll, 2);
    NextFrame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    // One touch is down, so index 1 is out of range and gives an empty touch marked by finger id
    // -1.
    Touch none = Input::GetTouch(1);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.position, Vector2(0, 0));
    EXPECT_FALSE(Input::GetMouseButton(3));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    // One error for each bad index: touch 1, mouse button 3 and mouse button -1.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);

    // Without clearing, the three errors above would be in the list compared below. The axis read
    // and the button read share one unknown name, so together they add a single message.
    log.Clear();
    EXPECT_FLOAT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
    EXPECT_FALSE(Input::GetButton("NoSuchAxis"));  // reported once per name
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Input name \"NoSuchAxis\" is not set up on this platform."});
}

TEST_F(InputTest, PadsReadOnlyWhileConnected) {
    script->PadButtonDown(0, PadButton::Start);  // not connected yet: dropped
    script->PadConnect(0, true);
    script->PadAxis(0, PadAxis::LeftX, -3.0f);
    script->PadAxis(0, PadAxis::LeftTrigger, -0.5f);
    script->PadAxis(0, PadAxis::RightY, 0.25f);
    NextFrame();
    EXPECT_TRUE(Input::IsPadConnected(0));
    EXPECT_FALSE(Input::IsPadConnected(1));
    EXPECT_FALSE(Input::GetPadButton(0, PadButton::Start));
    EXPECT_FLOAT_EQ(Input::GetPadAxis(0, PadAxis::LeftX), -1.0f);       // sticks clamp to [-1, 1]
    EXPECT_FLOAT_EQ(Input::GetPadAxis(0, PadAxis::LeftTrigger), 0.0f);  // triggers to [0, 1]
    EXPECT_FLOAT_EQ(Input::GetPadAxis(0, PadAxis::RightY), 0.25f);
    EXPECT_FALSE(Input::GetPadButton(9, PadButton::A));

    // Both events run in the same poll, in the order queued, so the press of B is lost when the
    // pad goes. The stick's 0.25 from the earlier frame is forgotten too.
    script->PadButtonDown(0, PadButton::B);
    script->PadConnect(0, false);  // unplugging forgets its state
    NextFrame();
    EXPECT_FALSE(Input::GetPadButton(0, PadButton::B));
    EXPECT_FLOAT_EQ(Input::GetPadAxis(0, PadAxis::RightY), 0.0f);
}

TEST_F(InputTest, CursorStateReachesTheSourceAndResets) {
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::cursorVisible());
    Input::SetCursorLockState(CursorLockMode::Locked);
    Input::SetCursorVisible(false);
    // Cursor changes go to the source right away; no NextFrame is needed, unlike for device
    // events.
    EXPECT_EQ(script->appliedLockMode(), CursorLockMode::Locked);
    EXPECT_FALSE(script->appliedCursorVisible());

    auto other = std::make_shared<engine::ScriptedInput>();
    Input::SetSource(other);  // a new source gets the current state at once
    EXPECT_EQ(other->appliedLockMode(), CursorLockMode::Locked);

    // The script is not the source at this moment; its queue keeps the key until it is set again
    // and polled.
    script->KeyDown(KeyCode::Tab);
    Input::SetSource(script);
    NextFrame();
    EXPECT_TRUE(Input::anyKey());
    Input::Reset();
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::cursorVisible());
    EXPECT_EQ(Input::source(), nullptr);
    // The key was never released on the script, so it is the reset that clears held keys.
    EXPECT_FALSE(Input::GetKey(KeyCode::Tab));
    NextFrame();  // no source: the devices stay idle
    EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace input_test
