/*
 * Plays queued input events into the frame state. The event methods wrap their arguments in a
 * closure and hand it to At, which appends a step to queue_; nothing touches the state until Poll
 * runs the steps that are due. Virtual axis and button steps bypass the frame state and write to
 * the VirtualInput registry instead.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/Frame.h"
#include "engine/input/VirtualInput.h"

namespace engine {

void ScriptedInput::Poll(InputFrameState& state) {
    const int now = input::CurrentFrame();
    std::vector<Step> due;
    std::vector<Step> later;
    // Both lists keep queue order. A step whose frame has already passed is due as well: one for
    // frame 5 still runs if the first poll comes at frame 8.
    for (auto& step : queue_) (step.nextPoll || now >= step.frame ? due : later).push_back(std::move(step));
    // Steps queued while running (a tap's release) land in the fresh queue for a later poll.
    queue_ = std::move(later);
    // Actions may call At, which appends to queue_; iterating the local list keeps that from
    // disturbing this loop.
    for (auto& step : due) step.action(state);
}

void ScriptedInput::ApplyCursor(CursorLockMode mode, bool visible) {
    // The request is only recorded, for appliedLockMode and appliedCursorVisible to report.
    lockMode_ = mode;
    cursorVisible_ = visible;
}

void ScriptedInput::At(int frame, std::function<void(InputFrameState&)> action) {
    // The NextPoll marker is turned into a flag here, so such a step runs whatever the current
    // frame number is.
    queue_.push_back(Step{frame, frame == NextPoll, std::move(action)});
}

void ScriptedInput::KeyDown(KeyCode key, int frame) {
    At(frame, [key](InputFrameState& s) { s.KeyDown(key); });
}

void ScriptedInput::KeyUp(KeyCode key, int frame) {
    At(frame, [key](InputFrameState& s) { s.KeyUp(key); });
}

void ScriptedInput::KeyTap(KeyCode key, int frame) {
    // The release is queued only once the press runs, so it follows by one poll whichever frame
    // was asked for. A tap for frame 10 reads down in that poll and up in the next, whereas
    // KeyDown and KeyUp queued for the same poll would give both edges in one frame.
    At(frame, [this, key](InputFrameState& s) {
        s.KeyDown(key);
        KeyUp(key);
    });
}

void ScriptedInput::MouseDown(int button, int frame) {
    At(frame, [button](InputFrameState& s) { s.MouseButtonDown(button); });
}

void ScriptedInput::MouseUp(int button, int frame) {
    At(frame, [button](InputFrameState& s) { s.MouseButtonUp(button); });
}

void ScriptedInput::MouseMoveTo(Vector2 position, int frame) {
    At(frame, [position](InputFrameState& s) { s.MouseMoveTo(position); });
}

void ScriptedInput::MouseMotion(Vector2 delta, int frame) {
    At(frame, [delta](InputFrameState& s) { s.MouseMotion(delta); });
}

void ScriptedInput::MouseScroll(Vector2 delta, int frame) {
    At(frame, [delta](InputFrameState& s) { s.MouseScroll(delta); });
}

void ScriptedInput::TouchBegin(int fingerId, Vector2 position, int frame, int tapCount) {
    // Arguments are captured by copy because the action runs after this call has returned.
    At(frame, [=](InputFrameState& s) { s.TouchBegin(fingerId, position, tapCount); });
}

void ScriptedInput::TouchMove(int fingerId, Vector2 position, int frame) {
    At(frame, [=](InputFrameState& s) { s.TouchMove(fingerId, position); });
}

void ScriptedInput::TouchEnd(int fingerId, int frame) {
    At(frame, [=](InputFrameState& s) { s.TouchEnd(fingerId); });
}

void ScriptedInput::TouchCancel(int fingerId, int frame) {
    At(frame, [=](InputFrameState& s) { s.TouchCancel(fingerId); });
}

void ScriptedInput::PadConnect(int pad, bool connected, int frame) {
    At(frame, [=](InputFrameState& s) { s.PadConnect(pad, connected); });
}

void ScriptedInput::PadButtonDown(int pad, PadButton button, int frame) {
    At(frame, [=](InputFrameState& s) { s.PadButtonDown(pad, button); });
}

void ScriptedInput::PadButtonUp(int pad, PadButton button, int frame) {
    At(frame, [=](InputFrameState& s) { s.PadButtonUp(pad, button); });
}

// The enum needs its engine:: prefix because inside this class PadAxis names the method.
void ScriptedInput::PadAxis(int pad, engine::PadAxis axis, float value, int frame) {
    At(frame, [=](InputFrameState& s) { s.PadAxisValue(pad, axis, value); });
}

void ScriptedInput::SetVirtualAxis(std::string name, float value, int frame) {
    // The closure owns the name, since it must last until the poll. The write goes to the world
    // that is current then, not the one current when the step was queued.
    At(frame, [name = std::move(name), value](InputFrameState&) { VirtualInput::SetAxis(name, value); });
}

void ScriptedInput::PressVirtualButton(std::string name, int frame) {
    // The button stamps the frame in which the step runs, so its down read is true in that frame.
    At(frame, [name = std::move(name)](InputFrameState&) { VirtualInput::SetButtonDown(name); });
}

void ScriptedInput::ReleaseVirtualButton(std::string name, int frame) {
    // Queued for the same poll as a press, this leaves the button up with both its down and up
    // reads true for that frame.
    At(frame, [name = std::move(name)](InputFrameState&) { VirtualInput::SetButtonUp(name); });
}

}  // namespace engine
