#pragma once
// Device input as the game reads it: keyboard, mouse, touches, cursor state, game pads, and the
// desktop's named axes and buttons. The state changes only in BeginFrame, which the world loop
// calls once per frame in its input stage, before any frame hook; so a "this frame" read is the
// same however often and wherever in the frame it is made, and it is false in the next frame
// (including that frame's physics steps, which run before its input stage).
//
// The named axes and buttons here are the platform's fixed desktop table (keys and mouse). They
// are not the virtual registry the game's touch widgets write (VirtualInput.h); the device never
// feeds that registry except through the opt-in development feeder (DevFeeder.h).

#include <memory>
#include <string>
#include <string_view>

#include "engine/input/InputState.h"

namespace engine {

class Input {
public:
    // The frame hook: advances the edges of the previous frame, polls the active source, then
    // runs the development feeder when it is on.
    static void BeginFrame();

    // The source polled by BeginFrame; none (nullptr) leaves the devices idle.
    static void SetSource(std::shared_ptr<InputSource> source);
    static InputSource* source();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool anyKey();                 // any key or mouse button held

    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();          // pixels, origin bottom left
    static Vector2 mouseDelta();             // pixels moved this frame
    static Vector2 mouseScrollDelta();       // wheel steps this frame, y positive away from the user

    // Text typed this frame (UTF-8; empty in a frame without typing).
    static const std::string& inputString();

    static int touchCount();
    // Out of range logs an error and gives a default touch (finger -1, position zero).
    static Touch GetTouch(int index);

    static CursorLockMode cursorLockState();
    static void SetCursorLockState(CursorLockMode mode);
    static bool cursorVisible();
    static void SetCursorVisible(bool visible);

    static bool IsPadConnected(int pad);
    static bool GetPadButton(int pad, PadButton button);
    static bool GetPadButtonDown(int pad, PadButton button);
    static bool GetPadButtonUp(int pad, PadButton button);
    static float GetPadAxis(int pad, PadAxis axis);

    // Desktop named input: "Horizontal", "Vertical" (WASD and arrows), "Mouse X", "Mouse Y" (mouse
    // movement x 0.1), "Mouse ScrollWheel" (wheel x 0.1), "Fire" (mouse 0, left control),
    // "Aim" (mouse 1), "Jump" (space), "RotatePan" (mouse 1), "Pan" (mouse 2), "Waypoint" (mouse 0),
    // "RotateLeft" (Q), "RotateRight" (E), "ZoomIn" (= and keypad +), "ZoomOut" (- and keypad -).
    // Every name reads both ways: a button as an axis gives 1 while held; an axis as a button is
    // held while any of its keys is (a mouse axis: while it is not zero). Values are unsmoothed
    // (the game's presets filter them), so GetAxis and GetAxisRaw agree. An unknown name reads
    // 0 / false and logs one error per name.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // The whole device state, for sources and tools.
    static const InputFrameState& state();

    // Back to start-up: nothing held, no source, cursor free and visible. For tests and teardown;
    // nothing calls it automatically.
    static void Reset();
};

}  // namespace engine
