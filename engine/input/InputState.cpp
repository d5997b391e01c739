/*
 * Turns device events into per-frame input state. Each key and button is one byte of held, down
 * and up bits, while mouse motion, scroll and text accumulate until the next AdvanceFrame. A
 * source writes its events between two AdvanceFrame calls, and readers then query the result.
 * Touches live in slots_, which also remembers a delayed end; touches_ is the copy readers get and
 * is rebuilt after each change. Events for an unknown key, button or pad are dropped, and reads of
 * them give zero.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace engine {

namespace {
// Zero is KeyCode::None, so it is rejected along with Count and anything beyond.
bool ValidKey(KeyCode key) { return static_cast<int>(key) > 0 && static_cast<int>(key) < KeyCount; }
bool ValidMouse(int button) { return button >= 0 && button < MouseButtonCount; }
bool ValidPad(int pad) { return pad >= 0 && pad < MaxPads; }
bool ValidPadButton(PadButton b) { return static_cast<int>(b) >= 0 && static_cast<int>(b) < PadButtonCount; }
bool ValidPadAxis(PadAxis a) { return static_cast<int>(a) >= 0 && static_cast<int>(a) < PadAxisCount; }
bool Finished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

void InputFrameState::Press(std::uint8_t& f) {
    // Key repeat on a held key adds no second Down edge. An Up from earlier in the frame stays, so
    // a release and new press read as both edges.
    if (!(f & Held)) f |= Held | Down;
}

void InputFrameState::Release(std::uint8_t& f) {
    // Down survives the release. A tap within one frame goes 0, 3 (Held and Down), 6 (Down and
    // Up).
    if (f & Held) f = static_cast<std::uint8_t>((f & ~Held) | Up);
}

std::uint8_t InputFrameState::Flags(KeyCode key) const {
    return ValidKey(key) ? keys_[static_cast<int>(key)] : 0;
}

std::uint8_t InputFrameState::MouseFlags(int button) const { return ValidMouse(button) ? mouse_[button] : 0; }

std::uint8_t InputFrameState::PadFlags(int pad, PadButton button) const {
    if (!ValidPad(pad) || !ValidPadButton(button)) return 0;
    return pads_[pad].buttons[static_cast<int>(button)];
}

void InputFrameState::KeyDown(KeyCode key) {
    if (ValidKey(key)) Press(keys_[static_cast<int>(key)]);
}

void InputFrameState::KeyUp(KeyCode key) {
    if (ValidKey(key)) Release(keys_[static_cast<int>(key)]);
}

void InputFrameState::MouseButtonDown(int button) {
    if (ValidMouse(button)) Press(mouse_[button]);
}

void InputFrameState::MouseButtonUp(int button) {
    if (ValidMouse(button)) Release(mouse_[button]);
}

void InputFrameState::MouseMoveTo(Vector2 position) {
    // Several moves in a frame add up: x going from 10 to 15 to 12 leaves a delta of 2.
    mouseDelta_ += position - mousePosition_;
    mousePosition_ = position;
}

void InputFrameState::MouseMotion(Vector2 delta) { mouseDelta_ += delta; }

void InputFrameState::MouseScroll(Vector2 delta) { scrollDelta_ += delta; }

// The pointer goes into slots_, so adding or erasing a slot invalidates it.
InputFrameState::TouchSlot* InputFrameState::FindTouch(int fingerId) {
    for (auto& s : slots_)
        if (s.touch.fingerId == fingerId) return &s;
    return nullptr;
}

void InputFrameState::TouchBegin(int fingerId, Vector2 position, int tapCount) {
    TouchSlot fresh;
    fresh.touch = Touch{fingerId, position, {0, 0}, TouchPhase::Began, std::max(tapCount, 1)};
    // Restarting overwrites the whole slot, which also cancels a pending end and keeps the
    // finger's place in the order.
    if (auto* s = FindTouch(fingerId))
        *s = fresh;
    else
        slots_.push_back(fresh);
    SyncTouches();
}

void InputFrameState::TouchMove(int fingerId, Vector2 position) {
    auto* s = FindTouch(fingerId);
    // A finger that has ended, or is waiting to, no longer moves.
    if (!s || s->endPending || Finished(s->touch.phase)) return;
    if (position == s->touch.position) return;
    s->touch.deltaPosition += position - s->touch.position;
    s->touch.position = position;
    // Began outranks Moved, so a touch that starts and moves in one frame still shows its
    // beginning; the delta carries the movement.
    if (s->touch.phase != TouchPhase::Began) s->touch.phase = TouchPhase::Moved;
    SyncTouches();
}

// The first end or cancel wins; later ones for the same touch are ignored until TouchBegin
// restarts it.
void InputFrameState::FinishTouch(int fingerId, TouchPhase phase) {
    auto* s = FindTouch(fingerId);
    if (!s || s->endPending || Finished(s->touch.phase)) return;
    if (s->touch.phase == TouchPhase::Began) {
        // Readers must see the touch begin before they see it end.
        s->endPending = true;
        s->pendingPhase = phase;
    } else {
        s->touch.phase = phase;
    }
    SyncTouches();
}

void InputFrameState::TouchEnd(int fingerId) { FinishTouch(fingerId, TouchPhase::Ended); }

void InputFrameState::TouchCancel(int fingerId) { FinishTouch(fingerId, TouchPhase::Canceled); }

void InputFrameState::SyncTouches() {
    touches_.clear();
    touches_.reserve(slots_.size());
    for (const auto& s : slots_) touches_.push_back(s.touch);
}

bool InputFrameState::PadConnected(int pad) const { return ValidPad(pad) && pads_[pad].connected; }

void InputFrameState::PadConnect(int pad, bool connected) {
    if (!ValidPad(pad)) return;
    // Connecting and disconnecting both start from a blank pad, so held buttons vanish without an
    // Up edge and sticks return to zero.
    pads_[pad] = PadState{};
    pads_[pad].connected = connected;
}

void InputFrameState::PadButtonDown(int pad, PadButton button) {
    if (PadConnected(pad) && ValidPadButton(button)) Press(pads_[pad].buttons[static_cast<int>(button)]);
}

void InputFrameState::PadButtonUp(int pad, PadButton button) {
    if (PadConnected(pad) && ValidPadButton(button)) Release(pads_[pad].buttons[static_cast<int>(button)]);
}

void InputFrameState::PadAxisValue(int pad, PadAxis axis, float value) {
    if (!PadConnected(pad) || !ValidPadAxis(axis)) return;
    bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    // A value of -1.3 becomes -1 on a stick and 0 on a trigger.
    pads_[pad].axes[static_cast<int>(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

float InputFrameState::PadAxisValue(int pad, PadAxis axis) const {
    if (!PadConnected(pad) || !ValidPadAxis(axis)) return 0.0f;
    return pads_[pad].axes[static_cast<int>(axis)];
}

void InputFrameState::AdvanceFrame() {
    // Masking with Held drops Down and Up: a freshly pressed key goes from 3 to 1.
    auto clearEdges = [](std::uint8_t& f) { f &= Held; };
    for (auto& f : keys_) clearEdges(f);
    for (auto& f : mouse_) clearEdges(f);
    for (auto& pad : pads_)
        for (auto& f : pad.buttons) clearEdges(f);
    mouseDelta_ = {0, 0};
    scrollDelta_ = {0, 0};
    text_.clear();

    // Erasing must come before pending ends are applied below, or a touch just turned Ended would
    // vanish unseen. One that begins and ends in frame 1 shows Ended in frame 2 and is erased on
    // entering frame 3.
    std::erase_if(slots_, [](const TouchSlot& s) { return Finished(s.touch.phase); });
    for (auto& s : slots_) {
        s.touch.deltaPosition = {0, 0};
        if (s.endPending) {
            s.touch.phase = s.pendingPhase;
            s.endPending = false;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }
    SyncTouches();
}

// Held keys produce no Up edge here, and pads become disconnected.
void InputFrameState::Clear() { *this = InputFrameState{}; }

}  // namespace engine
