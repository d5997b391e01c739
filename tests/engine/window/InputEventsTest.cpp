// Desktop input through the window: SDL events injected into SDL's queue are pumped by the
// window, reach the device state in the frame's input stage and, through the development feeder
// of windowed play, the virtual axes and buttons; the window's own events reach the engine.

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/window/SdlInput.h"
#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

// Records pause notices in order in a vector owned by the test. The pointer starts null and is
// used unchecked, so it must be set before the first notice.
struct PauseProbe : Behaviour {
    std::vector<bool>* notices = nullptr;
    void OnApplicationPause(bool paused) override { notices->push_back(paused); }
};

class InputEvents : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // With the feeder on, device input also drives VirtualInput, which the tests read beside
        // Input.
        DevFeeder::SetEnabled(true);
        // The real pointer stays out of the way, so only the injected events move the mouse.
        SDL_WarpMouseGlobal(0, 0);
        // The pointer move may be reported late, so a few short waits with pumping collect its
        // events before the flush discards them. Flushing at once could let a stray motion into
        // the test.
        for (int i = 0; i < 3; ++i) {
            SDL_Delay(5);
            SDL_PumpEvents();
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Draw();
    }
    void TearDown() override {
        // The feeder and the cursor lock are static state, so they are put back here, before the
        // base class tears down, and do not leak into the next test.
        DevFeeder::Reset();
        Input::SetCursorLockState(CursorLockMode::None);
        WindowTest::TearDown();
    }
};

TEST_F(InputEvents, KeysReachTheDevicesAndTheVirtualAxes) {
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_D, true);
    Key(SDL_SCANCODE_SPACE, true);
    // Injected keys only wait in SDL's queue; the frame drawn here pumps them and updates the
    // devices, so the checks have to follow it.
    Draw();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    // The axis is at its full value in the very frame of the press, without a ramp.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    Draw();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "down only in the frame it came";
    Key(SDL_SCANCODE_W, false);
    // A goes down before D comes up, but both fall in one frame. Only the state at its end counts:
    // A alone is held, so the horizontal axis goes from 1 straight to -1.
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_D, false);
    Key(SDL_SCANCODE_SPACE, false);
    Draw();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), -1);
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));

    // Every key of the table maps to a code of its own.
    for (int sc : {SDL_SCANCODE_A, SDL_SCANCODE_Z, SDL_SCANCODE_0, SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_LALT,
                   SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F12})
        EXPECT_NE(SdlInput::KeyForScancode(sc), KeyCode::None) << sc;
    // The digits of the top row and of the keypad must stay distinct codes.
    EXPECT_EQ(SdlInput::KeyForScancode(SDL_SCANCODE_0), KeyCode::Alpha0);
    EXPECT_EQ(SdlInput::KeyForScancode(SDL_SCANCODE_KP_0), KeyCode::Keypad0);
}

TEST_F(InputEvents, TheMouseIsInPixelsFromTheBottomLeftAndClicksTheUi) {
    Canvas* canvas = MakeCanvas();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    // The button covers x 20 to 100 and y 20 to 60 from the bottom left, so the pointer at (50,
    // 30) is inside it.
    Image* face = MakeImage(canvas->transform(), Rect(20, 20, 80, 40), Color::white());
    auto* button = face->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    MouseMotion({50, height() - 30});  // SDL counts rows from the top
    Draw();
    // The row is flipped against the window height: at a height of 480 SDL's row is 450, and 480 -
    // 450 = 30.
    EXPECT_EQ(Input::mousePosition(), Vector2(50, 30));
    MouseButton({50, height() - 30}, true);
    Draw();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    MouseButton({50, height() - 30}, false);
    Draw();
    EXPECT_EQ(clicks, 1);

    // The wheel, and mouse events SDL makes up from touches are not the mouse.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = WindowId();
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1;
    SDL_PushEvent(&wheel);
    SDL_Event fake{};
    fake.type = SDL_MOUSEMOTION;
    // This id marks a motion that SDL derived from a touch. Were it taken for the mouse, the
    // position checked below would move away from (50, 30).
    fake.motion.which = SDL_TOUCH_MOUSEID;
    fake.motion.x = 5, fake.motion.y = 5;
    SDL_PushEvent(&fake);
    Draw();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
    EXPECT_EQ(Input::mousePosition(), Vector2(50, 30));
}

TEST_F(InputEvents, ALockedCursorCapturesTheMouseAndCountsOnlyItsMotion) {
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    Input::SetCursorLockState(CursorLockMode::Locked);
    // Capture follows the lock state at once, with no frame drawn in between; the release below
    // does too.
    EXPECT_TRUE(SDL_GetRelativeMouseMode()) << "captured only while the game asks for it";
    // The second pair is the relative motion. SDL's y grows downwards, so -3 is a move up and is
    // read as +3; the "Mouse X" axis scales the 7 by 0.1 to 0.7.
    MouseMotion({10, 10}, {7, -3});
    Draw();
    EXPECT_EQ(Input::mouseDelta(), Vector2(7, 3)) << "y up";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.7f);
    Input::SetCursorLockState(CursorLockMode::None);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

TEST_F(InputEvents, GameControllersArePluggedInReadAndUnplugged) {
    // SDL's virtual joystick stands in for hardware. The call returns a device index, or a
    // negative value on failure, and the next frame lets the window notice the new device.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Draw();
    EXPECT_TRUE(Input::IsPadConnected(0));
    EXPECT_EQ(window()->input().padCount(), 1);

    // SDL finds a joystick by instance id only while it is open, so a non-null result also shows
    // that the window opened the pad during the last frame.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // stick pushed up
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    Draw();
    // SDL reports a stick pushed up as negative, so the sign is flipped on the way to PadAxis. The
    // tolerance accepts 32767 / 32768, about 0.99997, as full deflection.
    EXPECT_NEAR(Input::GetPadAxis(0, PadAxis::LeftY), 1, 1e-3);
    EXPECT_TRUE(Input::GetPadButton(0, PadButton::A));
    EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), 1, 1e-3);
    EXPECT_TRUE(VirtualInput::GetButton("Fire")) << "the right trigger";
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));

    SDL_JoystickDetachVirtual(device);
    Draw();
    EXPECT_FALSE(Input::IsPadConnected(0));
    EXPECT_EQ(window()->input().padCount(), 0);
}

TEST_F(InputEvents, TouchesAreFingersAndTextReachesTextFields) {
    // SDL gives finger positions as fractions from the top left. A y of 0.75 is thus 0.25 of the
    // height from the bottom: in a 400-pixel-high window, row 100.
    Finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f);
    Draw();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0) << "fingers are numbered from 0";
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(0.25f * width(), 0.25f * height()));
    Finger(SDL_FINGERMOTION, 42, 0.5f, 0.75f);
    Draw();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Finger(SDL_FINGERUP, 42, 0.5f, 0.75f);
    Draw();
    // A lifted finger is still listed for one frame with phase Ended, and is gone from the list in
    // the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Draw();
    EXPECT_EQ(Input::touchCount(), 0);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = WindowId();
    // The last two bytes are one accented letter in UTF-8; they must come through unchanged, not
    // split or dropped.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Ab\xc3\xa9");
    SDL_PushEvent(&text);
    Draw();
    EXPECT_EQ(Input::inputString(), "Ab\xc3\xa9");
    // The input string holds only the text of the current frame, so a frame without typing empties
    // it.
    Draw();
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputEvents, FocusSendsThePauseNoticesAndClosingAsksToQuit) {
    std::vector<bool> notices;
    GameObject::Create("Probe")->AddComponent<PauseProbe>()->notices = &notices;
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // once per change
    Draw();
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Draw();
    // Two losses and one gain leave exactly two entries, since the repeated loss changes nothing.
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));
    EXPECT_FALSE(world().quitRequested());
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    Draw();
    EXPECT_TRUE(world().quitRequested());
}


TEST_F(InputEvents, TheScreenFollowsTheWindowAndTheWindowFollowsTheScreen) {
    MakeCamera(Color::green());
    // A window may take a new size some time after it is asked to, so frames are drawn until both
    // sides match. It gives up after 100 rounds, about a second of waiting, and leaves the failure
    // to the checks that follow.
    auto waitFor = [&](int w, int h) {
        for (int i = 0; i < 100 && (window()->width() != w || window()->height() != h); ++i) {
            SDL_Delay(10);
            Draw();
        }
    };
    // The game asks for a size: the window takes it, the screen reports it, the frame fills it.
    Screen::SetResolution(400, 300, false);
    waitFor(400, 300);
    EXPECT_EQ(window()->width(), 400);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 300);
    window()->Present();  // the GL driver takes the new size at a swap
    Draw();
    // The pixel lies just inside the top right corner of the 400 by 300 frame, so a picture still
    // drawn at a smaller size would not reach it.
    EXPECT_TRUE(Near(PixelAt(398, 298), Color::green()));
    // The window is resized from outside: the screen follows.
    SDL_SetWindowSize(window()->native(), kWidth, kHeight);
    waitFor(kWidth, kHeight);
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
}

}  // namespace
}  // namespace window_test
