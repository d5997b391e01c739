#pragma once
// The desktop control path: the keyboard, mouse and game pads reach the game through the virtual
// registry the touch widgets write, so the game plays in a desktop window without touch widgets.
// Off by default: the app turns it on for windowed desktop play; tests switch it on when they
// drive the game with scripted devices, and headless runs leave it off, so the device never
// reaches the registry there.
//
// Looking: the camera reads the look axes as radians per frame times its rotation speeds (8
// across, 5 up and down in the on-foot camera). The mouse looks through "Mouse X"/"Mouse Y",
// which the game reads only while the cursor is captured, at mouseLookPerPixel per pixel (about
// 0.23 degrees per pixel across); right mouse stays "Aim". The right stick writes "Horizontal_R"/
// "Vertical_R" at padLookPerSecond times the unscaled frame time (about 115 degrees per second at
// full deflection), so the turn rate does not depend on the frame rate.
//
// Cursor: in play (the app switches SetCaptureCursor on with the feeder in a window) the feeder
// captures the cursor (locked, for mouse look), and frees it while anything needs the pointer (a HUD panel such as pause, shop or a menu says so with
// SetPointerNeeded) or the window has no focus (the window reports it with SetWindowFocused).
// Escape is bound to nothing here: it stays the HUD's back key.
//
// Bindings (registry name: keys / mouse / pad; any connected pad counts):
//   axes    "Horizontal" D,Right + / A,Left -, left stick x;  "Vertical" W,Up + / S,Down -, left stick y
//           "Horizontal_R", "Vertical_R": right stick
//           "Mouse X", "Mouse Y": mouse movement while the cursor is captured
//           "Lean" E + / Q -;  "Vertical_Heli" R + / F -, right shoulder + / left shoulder -
//           "Radio" . + / , -
//           "Horizontal_Map" keypad 6 + / 4 -;  "Vertical_Map" keypad 8 + / 2 -;  "MapZoom" wheel
//   buttons "Fire" left mouse, right trigger;  "Aim" right mouse, left trigger
//           "Fire2" left Ctrl, middle mouse, left trigger (the vehicles' second gun; on foot it
//           shares the trigger with "Aim", which no vehicle reads)
//           "Jump" Space, A;  "Sprint" left Shift, left stick click;  "Crouch" C, B;  "Walk" X
//           "ShootRope" G, Y;  "Fly" V, d-pad up;  "Action" T, X;  "Reset" Backspace, Back
//           "Jab" J, left shoulder;  "Cross" K, right shoulder;  "SuperKick" Z, d-pad left
//           "TurnLeft" Q, left shoulder;  "TurnRight" E, right shoulder (the mech's turns; on
//           foot the shoulders are "Jab" and "Cross", read only there)
//
// The feeder leaves widgets alone while its bindings are idle: it writes an axis only while its
// value is not zero and once more when it returns to zero, and presses or releases a button only
// when its bound controls change. A press shorter than a frame (down and up between two polls)
// presses the button at that feed and releases it at the next, so it is seen once. An axis name
// no widget holds is registered by the feeder for as long as the binding is active and
// unregistered when it returns to zero.
//
// A mouse press that begins over a UI element taking pointer events while the cursor is free
// belongs to the UI (the touch widgets take a mouse press-and-drag as a finger): while that
// button stays held, its bindings ("Fire", "Aim", "Fire2") read it as released. A captured cursor
// points at nothing: its presses are the game's.

#include <functional>

#include "engine/base/Math.h"

#include <string>

namespace engine {

struct DevFeederSettings {
    float mouseLookPerPixel = 0.0005f; // "Mouse X"/"Mouse Y" per pixel of mouse movement
    float padLookPerSecond = 0.25f;    // look axes per second at full right-stick deflection
    float padDeadZone = 0.2f;          // stick values below this read as 0
    float triggerThreshold = 0.5f;     // a trigger beyond this presses its button
    float wheelScale = -5.0f;          // "MapZoom" per wheel step (away from the user zooms the map in)
};

class DevFeeder {
public:
    // Turning it off releases the buttons it pressed and zeroes the axes it wrote.
    static void SetEnabled(bool on);
    static bool enabled();
    static DevFeederSettings& settings();
    // Whether the feeder captures the cursor while it is on (off by default; on in windowed play).
    static void SetCaptureCursor(bool on);
    // Something that needs the pointer (a HUD panel) is open (`who` names it; each name counts
    // once); the cursor is free while any is.
    static void SetPointerNeeded(const std::string& who, bool needed);
    static bool pointerNeeded();
    // The window's keyboard and mouse focus (true until a window says otherwise).
    static void SetWindowFocused(bool focused);
    // The feeder holds the cursor captured.
    static bool cursorCaptured();
    // Called by Input::BeginFrame after the device poll while enabled.
    static void Feed();
    // Off, with its bookkeeping forgotten (registry left as it is). For tests.
    static void Reset();

    // Is this screen point (pixels, origin bottom left) over a UI pointer target? The UI layer
    // installs the test; without one nothing is.
    static void SetPointerOverUi(std::function<bool(Vector2)> test);
};

}  // namespace engine
