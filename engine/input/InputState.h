#pragma once
// Device state of one frame and the interface of whatever feeds it (scripted input in tests and
// headless runs, the window's event pump in play).
//
// A source writes events into the frame state; the state turns them into held flags and
// this-frame edges. A key pressed and released between two polls reads as down and up in the same
// frame (and not held), so short taps are never lost. A touch that begins and ends between two
// polls shows Began in this frame and Ended in the next.
//
// Screen positions are pixels with the origin at the bottom left.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
    Escape, Space, Return, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
    Comma, Period, Slash, Backslash, Semicolon, Quote, Minus, Equals, LeftBracket, RightBracket,
    BackQuote,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Pause, Print, Menu,
    Count  // not a key: the number of key codes
};

inline constexpr int KeyCount = static_cast<int>(KeyCode::Count);
// 0 left, 1 right, 2 middle.
inline constexpr int MouseButtonCount = 3;

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = -1;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  // movement since the last frame
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 0;
};

enum class CursorLockMode : int { None = 0, Locked = 1, Confined = 2 };

// Game pad controls by position (the layout of the common console pads).
enum class PadButton : int {
    A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};
// Sticks in [-1, 1] with y up; triggers in [0, 1].
enum class PadAxis : int { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int MaxPads = 4;
inline constexpr int PadButtonCount = static_cast<int>(PadButton::Count);
inline constexpr int PadAxisCount = static_cast<int>(PadAxis::Count);

class InputFrameState {
public:
    // --- written by sources during a poll ---
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void MouseButtonDown(int button);
    void MouseButtonUp(int button);
    // Absolute move; the difference adds to this frame's mouse delta.
    void MouseMoveTo(Vector2 position);
    // Relative motion only (a locked cursor moves nothing on screen).
    void MouseMotion(Vector2 delta);
    void MouseScroll(Vector2 delta);
    // Touches by finger id. Beginning an id that is already down restarts it; moving or ending an
    // unknown id is ignored.
    void TouchBegin(int fingerId, Vector2 position, int tapCount = 1);
    void TouchMove(int fingerId, Vector2 position);
    void TouchEnd(int fingerId);
    void TouchCancel(int fingerId);
    void PadConnect(int pad, bool connected);
    void PadButtonDown(int pad, PadButton button);
    void PadButtonUp(int pad, PadButton button);
    void PadAxisValue(int pad, PadAxis axis, float value);
    // Characters typed (UTF-8), added to this frame's text.
    void TextInput(std::string_view utf8) { text_ += utf8; }

    // --- read through engine::Input ---
    bool Key(KeyCode key) const { return Flags(key) & Held; }
    bool KeyDownThisFrame(KeyCode key) const { return Flags(key) & Down; }
    bool KeyUpThisFrame(KeyCode key) const { return Flags(key) & Up; }
    bool Mouse(int button) const { return MouseFlags(button) & Held; }
    bool MouseDownThisFrame(int button) const { return MouseFlags(button) & Down; }
    bool MouseUpThisFrame(int button) const { return MouseFlags(button) & Up; }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    Vector2 scrollDelta() const { return scrollDelta_; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool PadConnected(int pad) const;
    bool Pad(int pad, PadButton button) const { return PadFlags(pad, button) & Held; }
    bool PadDownThisFrame(int pad, PadButton button) const { return PadFlags(pad, button) & Down; }
    bool PadUpThisFrame(int pad, PadButton button) const { return PadFlags(pad, button) & Up; }
    float PadAxisValue(int pad, PadAxis axis) const;
    const std::string& inputString() const { return text_; }

    // Start of a frame: clears edges, per-frame deltas and text, drops touches that ended last frame,
    // marks the rest stationary. Held keys, buttons and positions carry over.
    void AdvanceFrame();
    // Everything released, no touches, mouse at the origin.
    void Clear();

private:
    enum : std::uint8_t { Held = 1, Down = 2, Up = 4 };
    struct PadState {
        bool connected = false;
        std::array<std::uint8_t, PadButtonCount> buttons{};
        std::array<float, PadAxisCount> axes{};
    };
    struct TouchSlot {
        Touch touch;
        bool endPending = false;  // ended in the frame it began: shown as Ended next frame
        TouchPhase pendingPhase = TouchPhase::Ended;
    };

    static void Press(std::uint8_t& f);
    static void Release(std::uint8_t& f);
    std::uint8_t Flags(KeyCode key) const;
    std::uint8_t MouseFlags(int button) const;
    std::uint8_t PadFlags(int pad, PadButton button) const;
    TouchSlot* FindTouch(int fingerId);
    void FinishTouch(int fingerId, TouchPhase phase);
    void SyncTouches();

    std::array<std::uint8_t, KeyCount> keys_{};
    std::array<std::uint8_t, MouseButtonCount> mouse_{};
    Vector2 mousePosition_{0, 0};
    Vector2 mouseDelta_{0, 0};
    Vector2 scrollDelta_{0, 0};
    std::vector<TouchSlot> slots_;
    std::vector<Touch> touches_;  // the readable view of slots_, in begin order
    std::array<PadState, MaxPads> pads_{};
    std::string text_;
};

// Fills the frame state once per frame, in the input stage of the frame loop.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(InputFrameState& state) = 0;
    // The cursor state the game asked for; a windowed source applies it to the window.
    virtual void ApplyCursor(CursorLockMode mode, bool visible) {}
};

}  // namespace engine
