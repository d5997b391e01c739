#pragma once
// Device input from the window: SDL's keyboard, mouse, touch, text and game-controller events
// become engine device state (InputFrameState) in the frame's input stage, so windowed play feeds
// the same devices, virtual axes and UI pointers as scripted input does in tests.
//
//  - Keys by physical position (SDL scancodes), so WASD stays WASD on any layout.
//  - The mouse in pixels from the bottom left; while the game locks the cursor (relative mode)
//    only its motion counts. Mouse events SDL makes up from touches are left out: a finger is a
//    touch, never also the mouse.
//  - Touches by finger, numbered from 0 in the order they go down (a lifted finger's number is
//    free again).
//  - Game controllers through SDL's game-controller API, opened as they are plugged in (also
//    those present at start) into the first free pad slot, and released when unplugged. Sticks
//    read y up.
//  - Text typed this frame as UTF-8 (for text fields).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/input/InputState.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlInput : public InputSource {
public:
    explicit SdlInput(SDL_Window* window);
    ~SdlInput() override;

    // Called by the window's pump for every event; non-input events are ignored.
    void Queue(const SDL_Event& e);
    void Poll(InputFrameState& state) override;
    // Locked: relative mouse mode (hidden, captured, motion only); Confined: kept in the window.
    void ApplyCursor(CursorLockMode mode, bool visible) override;

    int padCount() const { return static_cast<int>(pads_.size()); }
    static KeyCode KeyForScancode(int scancode);

private:
    int PadSlot(std::int32_t instanceId) const;
    int FingerSlot(std::int64_t fingerId, bool claim);

    SDL_Window* window_;
    std::vector<std::function<void(InputFrameState&)>> pending_;
    std::map<std::int32_t, std::pair<int, _SDL_GameController*>> pads_;  // instance id -> slot, handle
    std::map<std::int64_t, int> fingers_;
    bool relative_ = false;
};

}  // namespace engine
