#pragma once
// An input source driven by a script: tests and the headless app queue device events (and
// registry writes) for the next poll or for a given frame. Events run in the order they were
// queued. One queued for frame N runs in the poll of the first frame >= N, i.e. in frame N's input
// stage, so the frame's hooks see it as "this frame".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    static constexpr int NextPoll = -1;

    void Poll(InputFrameState& state) override;
    void ApplyCursor(CursorLockMode mode, bool visible) override;

    void KeyDown(KeyCode key, int frame = NextPoll);
    void KeyUp(KeyCode key, int frame = NextPoll);
    // Down in the given poll, up in the poll after it.
    void KeyTap(KeyCode key, int frame = NextPoll);

    void MouseDown(int button, int frame = NextPoll);
    void MouseUp(int button, int frame = NextPoll);
    void MouseMoveTo(Vector2 position, int frame = NextPoll);
    void MouseMotion(Vector2 delta, int frame = NextPoll);
    void MouseScroll(Vector2 delta, int frame = NextPoll);

    void TouchBegin(int fingerId, Vector2 position, int frame = NextPoll, int tapCount = 1);
    void TouchMove(int fingerId, Vector2 position, int frame = NextPoll);
    void TouchEnd(int fingerId, int frame = NextPoll);
    void TouchCancel(int fingerId, int frame = NextPoll);

    void PadConnect(int pad, bool connected, int frame = NextPoll);
    void PadButtonDown(int pad, PadButton button, int frame = NextPoll);
    void PadButtonUp(int pad, PadButton button, int frame = NextPoll);
    void PadAxis(int pad, engine::PadAxis axis, float value, int frame = NextPoll);

    // Registry writes (VirtualInput) made during the poll, as a touch widget would make them.
    void SetVirtualAxis(std::string name, float value, int frame = NextPoll);
    void PressVirtualButton(std::string name, int frame = NextPoll);
    void ReleaseVirtualButton(std::string name, int frame = NextPoll);

    // Anything else, run during the poll with the frame state.
    void At(int frame, std::function<void(InputFrameState&)> action);

    int pending() const { return static_cast<int>(queue_.size()); }
    void Clear() { queue_.clear(); }
    CursorLockMode appliedLockMode() const { return lockMode_; }
    bool appliedCursorVisible() const { return cursorVisible_; }

private:
    struct Step {
        int frame;
        bool nextPoll;
        std::function<void(InputFrameState&)> action;
    };
    std::vector<Step> queue_;
    CursorLockMode lockMode_ = CursorLockMode::None;
    bool cursorVisible_ = true;
};

}  // namespace engine
