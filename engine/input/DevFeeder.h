#pragma once
// Development-only bridge from the desktop keyboard, mouse and game pads to the virtual registry,
// so the game can be played in a desktop window without touch widgets. Off by default: the app
// turns it on for windowed desktop play only; tests and headless runs leave it off, so the device
// never reaches the registry there.
//
// Bindings (registry name: keys / mouse / pad; any connected pad counts):
//   axes    "Horizontal" D,Right + / A,Left -, left stick x;  "Vertical" W,Up + / S,Down -, left stick y
//           "Horizontal_R", "Vertical_R": mouse movement while the right button is held, right stick
//           "Mouse X", "Mouse Y": the device's "Mouse X"/"Mouse Y" while the cursor is locked
//           "Lean" E + / Q -;  "Vertical_Heli" R + / F -;  "Radio" . + / , -
//           "Horizontal_Map" keypad 6 + / 4 -;  "Vertical_Map" keypad 8 + / 2 -;  "MapZoom" wheel
//   buttons "Fire" left mouse, right trigger;  "Aim" right mouse, left trigger;  "Fire2" middle mouse
//           "Jump" Space, A;  "Sprint" left Shift, left stick click;  "Crouch" C, B;  "Walk" X
//           "ShootRope" G, Y;  "Fly" V, d-pad up;  "Action" T, X;  "Reset" Backspace, Back
//           "Jab" J, left shoulder;  "Cross" K, right shoulder;  "SuperKick" Z, d-pad left
//           "TurnLeft" Q;  "TurnRight" E
//
// The feeder leaves widgets alone while its bindings are idle: it writes an axis only while its
// value is not zero and once more when it returns to zero, and presses or releases a button only
// when its bound controls change. An axis name no widget holds is registered by the feeder for
// as long as the binding is active and unregistered when it returns to zero.
//
// A mouse press that begins over a UI element taking pointer events belongs to the UI (the touch
// widgets take a mouse press-and-drag as a finger): while that button stays held, its bindings
// ("Fire", "Aim", "Fire2", and the right-button look) read it as released.

#include <functional>

#include "engine/base/Math.h"

namespace engine {

struct DevFeederSettings {
    float mouseLookPerPixel = 0.001f;  // look axes per pixel of mouse movement
    float padLookPerFrame = 0.02f;     // look axes per frame at full right-stick deflection
    float padDeadZone = 0.2f;          // stick values below this read as 0
    float triggerThreshold = 0.5f;     // a trigger beyond this presses its button
    float wheelScale = 0.1f;           // "MapZoom" per wheel step
};

class DevFeeder {
public:
    // Turning it off releases the buttons it pressed and zeroes the axes it wrote.
    static void SetEnabled(bool on);
    static bool enabled();
    static DevFeederSettings& settings();
    // Called by Input::BeginFrame after the device poll while enabled.
    static void Feed();
    // Off, with its bookkeeping forgotten (registry left as it is). For tests.
    static void Reset();

    // Is this screen point (pixels, origin bottom left) over a UI pointer target? The UI layer
    // installs the test; without one nothing is.
    static void SetPointerOverUi(std::function<bool(Vector2)> test);
};

}  // namespace engine
