/*
 * Translates SDL events into changes to the engine's device state, in two steps. Queue resolves
 * each event at once (key, pixel position, finger number, pad slot) and appends a small closure to
 * pending_; Poll later replays the closures in arrival order on the frame's state. The maps pads_
 * and fingers_ follow what is plugged in or touching as of the last queued event, so they can be
 * ahead of the state that Poll has produced. ApplyCursor sets relative_, which decides whether
 * Queue records mouse motion or mouse position.
 */
#include "engine/window/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

namespace engine {

namespace {

// SDL's controller buttons run in the same order as PadButton.
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(PadButton::DPadRight));

// One row of the key table: a physical key and the engine key it stands for.
struct KeyPair {
    SDL_Scancode scancode;
    KeyCode key;
};

// Built once, on the first call. The loops count through SDL scancodes and KeyCode values side by
// side, so they need KeyCode to keep its letters, digits, keypad digits and function keys in
// unbroken ascending runs.
const std::vector<KeyPair>& KeyTable() {
    using K = KeyCode;
    static const std::vector<KeyPair> table = [] {
        std::vector<KeyPair> t;
        for (int i = 0; i < 26; ++i)
            t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), static_cast<K>(static_cast<int>(K::A) + i)});
        // SDL lists 1..9 then 0.
        for (int i = 0; i < 9; ++i)
            t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), static_cast<K>(static_cast<int>(K::Alpha1) + i)});
        // Zero follows nine in SDL's numbering, so it can't be part of the loop: i = 8 ends that
        // at SDL_SCANCODE_9 and Alpha9.
        t.push_back({SDL_SCANCODE_0, K::Alpha0});
        for (int i = 0; i < 9; ++i)
            t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i), static_cast<K>(static_cast<int>(K::Keypad1) + i)});
        t.push_back({SDL_SCANCODE_KP_0, K::Keypad0});
        // SDL numbers F1 to F12 in one run; F13 and up sit in a separate range.
        for (int i = 0; i < 12; ++i)
            t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), static_cast<K>(static_cast<int>(K::F1) + i)});
        const KeyPair rest[] = {
            {SDL_SCANCODE_KP_PERIOD, K::KeypadPeriod}, {SDL_SCANCODE_KP_DIVIDE, K::KeypadDivide},
            {SDL_SCANCODE_KP_MULTIPLY, K::KeypadMultiply}, {SDL_SCANCODE_KP_MINUS, K::KeypadMinus},
            {SDL_SCANCODE_KP_PLUS, K::KeypadPlus}, {SDL_SCANCODE_KP_ENTER, K::KeypadEnter},
            {SDL_SCANCODE_KP_EQUALS, K::KeypadEquals}, {SDL_SCANCODE_ESCAPE, K::Escape},
            {SDL_SCANCODE_SPACE, K::Space}, {SDL_SCANCODE_RETURN, K::Return}, {SDL_SCANCODE_TAB, K::Tab},
            {SDL_SCANCODE_BACKSPACE, K::Backspace}, {SDL_SCANCODE_DELETE, K::Delete}, {SDL_SCANCODE_INSERT, K::Insert},
            {SDL_SCANCODE_HOME, K::Home}, {SDL_SCANCODE_END, K::End}, {SDL_SCANCODE_PAGEUP, K::PageUp},
            {SDL_SCANCODE_PAGEDOWN, K::PageDown}, {SDL_SCANCODE_UP, K::UpArrow}, {SDL_SCANCODE_DOWN, K::DownArrow},
            {SDL_SCANCODE_LEFT, K::LeftArrow}, {SDL_SCANCODE_RIGHT, K::RightArrow},
            {SDL_SCANCODE_LSHIFT, K::LeftShift}, {SDL_SCANCODE_RSHIFT, K::RightShift},
            {SDL_SCANCODE_LCTRL, K::LeftControl}, {SDL_SCANCODE_RCTRL, K::RightControl},
            {SDL_SCANCODE_LALT, K::LeftAlt}, {SDL_SCANCODE_RALT, K::RightAlt}, {SDL_SCANCODE_CAPSLOCK, K::CapsLock},
            {SDL_SCANCODE_COMMA, K::Comma}, {SDL_SCANCODE_PERIOD, K::Period}, {SDL_SCANCODE_SLASH, K::Slash},
            {SDL_SCANCODE_BACKSLASH, K::Backslash}, {SDL_SCANCODE_SEMICOLON, K::Semicolon},
            {SDL_SCANCODE_APOSTROPHE, K::Quote}, {SDL_SCANCODE_MINUS, K::Minus}, {SDL_SCANCODE_EQUALS, K::Equals},
            {SDL_SCANCODE_LEFTBRACKET, K::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, K::RightBracket},
            {SDL_SCANCODE_GRAVE, K::BackQuote}, {SDL_SCANCODE_PAUSE, K::Pause},
            {SDL_SCANCODE_PRINTSCREEN, K::Print}, {SDL_SCANCODE_APPLICATION, K::Menu},
        };
        t.insert(t.end(), std::begin(rest), std::end(rest));
        return t;
    }();
    return table;
}

// Maps a signed 16-bit axis to -1..1. The negative side reaches one step further, so -32768 gives
// about -1.00003 and is clamped to -1; 32767 gives exactly 1.
float StickValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// Turns KeyTable into an array indexed by scancode on first use, so a lookup is one bounds check
// and one read. Scancodes outside SDL's range, and those with no row in the table, give
// KeyCode::None.
KeyCode SdlInput::KeyForScancode(int scancode) {
    static const std::vector<KeyCode> byScancode = [] {
        std::vector<KeyCode> v(SDL_NUM_SCANCODES, KeyCode::None);
        for (const KeyPair& p : KeyTable()) v[p.scancode] = p.key;
        return v;
    }();
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? byScancode[scancode] : KeyCode::None;
}

SdlInput::SdlInput(SDL_Window* window) : window_(window) {}

// Closes the pads still open, which has to happen before SDL's game-controller subsystem is shut
// down.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.second);
}

// Gives -1 for a pad that was never given a slot or is already unplugged; callers drop the event
// then.
int SdlInput::PadSlot(std::int32_t instanceId) const {
    auto it = pads_.find(instanceId);
    return it == pads_.end() ? -1 : it->second.first;
}

// Returns the number a finger already has. For an unknown finger it gives -1, or with claim set
// assigns the lowest free number: with 0 and 2 in use, the new finger gets 1.
int SdlInput::FingerSlot(std::int64_t fingerId, bool claim) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) return it->second;
    if (!claim) return -1;
    int slot = 0;
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (auto& [id, s] : fingers_) taken = taken || s == slot;
        // Leaves before the loop's ++slot runs, so slot is still the free number just tested.
        if (!taken) break;
    }
    fingers_[fingerId] = slot;
    return slot;
}

// Sizes are read afresh for each event, so positions fit the window as it is when the event is
// handled. Closures capture plain values, never e itself, because the event is gone by the time
// Poll runs them.
void SdlInput::Queue(const SDL_Event& e) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // Window points to drawable pixels, y up.
    auto pixel = [=](float x, float y) {
        // In a 1280x720 window with a 2560x1440 drawable both scales are 2, so point (100, 50)
        // becomes pixel (200, 1340). A window size of zero falls back to a scale of 1 instead of
        // dividing by it.
        float sx = w > 0 ? static_cast<float>(dw) / w : 1.0f, sy = h > 0 ? static_cast<float>(dh) / h : 1.0f;
        return Vector2(x * sx, static_cast<float>(dh) - y * sy);
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's auto-repeat is dropped, so holding a key queues a single KeyDown.
            if (e.key.repeat) break;
            KeyCode k = KeyForScancode(e.key.keysym.scancode);
            if (k == KeyCode::None) break;
            bool down = e.type == SDL_KEYDOWN;
            pending_.push_back([k, down](InputFrameState& s) { down ? s.KeyDown(k) : s.KeyUp(k); });
            break;
        }
        case SDL_TEXTINPUT: {
            std::string text = e.text.text;
            pending_.push_back([text](InputFrameState& s) { s.TextInput(text); });
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (relative_) {
                // SDL counts downward motion as positive; the sign is turned to match the y-up
                // positions.
                Vector2 d(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
                pending_.push_back([d](InputFrameState& s) { s.MouseMotion(d); });
            } else {
                Vector2 p = pixel(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                pending_.push_back([p](InputFrameState& s) { s.MouseMoveTo(p); });
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL numbers the buttons left 1, middle 2, right 3; the engine state takes left 0,
            // right 1, middle 2. Other buttons become -1 and are dropped.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE                                   ? 2
                                                                                             : -1;
            if (b < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Carries the click's own position, applied before the button change, so a press lands
            // where it happened even if no motion event came first. It stays empty in relative
            // mode, where positions don't count.
            std::optional<Vector2> at;
            if (!relative_) at = pixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pending_.push_back([b, down, at](InputFrameState& s) {
                if (at) s.MouseMoveTo(*at);
                down ? s.MouseButtonDown(b) : s.MouseButtonUp(b);
            });
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With a flipped wheel direction SDL reports the amounts with opposite sign; this
            // turns them back.
            float k = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Vector2 d(k * e.wheel.preciseX, k * e.wheel.preciseY);
            pending_.push_back([d](InputFrameState& s) { s.MouseScroll(d); });
            break;
        }
        // A finger at (0.25, 0.25) over a 1280x720 drawable becomes pixel (320, 540).
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are 0-1 over the window.
            Vector2 p(e.tfinger.x * static_cast<float>(dw), (1.0f - e.tfinger.y) * static_cast<float>(dh));
            if (e.type == SDL_FINGERDOWN) {
                int id = FingerSlot(e.tfinger.fingerId, true);
                pending_.push_back([id, p](InputFrameState& s) { s.TouchBegin(id, p); });
            } else if (e.type == SDL_FINGERMOTION) {
                int id = FingerSlot(e.tfinger.fingerId, false);
                // Motion from a finger with no number, one whose press was not seen, is ignored.
                if (id >= 0) pending_.push_back([id, p](InputFrameState& s) { s.TouchMove(id, p); });
            } else {
                int id = FingerSlot(e.tfinger.fingerId, false);
                if (id < 0) break;
                // The number is free from here on, though the closure below still uses its
                // captured copy. A new finger may take it before the next Poll; replay in order
                // still ends the old touch before the new one begins.
                fingers_.erase(e.tfinger.fingerId);
                pending_.push_back([id, p](InputFrameState& s) {
                    // Brings the touch to its final position before ending it.
                    s.TouchMove(id, p);
                    s.TouchEnd(id);
                });
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event, which is a device index; the removed, button and axis events carry
            // the instance id. The map is keyed by the instance id for that reason.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads_.count(id)) {  // already open: SDL reports the same pad once more
                // SDL counts opens of the same controller, so this gives back only the extra one
                // and the pad stays usable.
                SDL_GameControllerClose(pad);
                break;
            }
            int slot = -1;
            // Takes the lowest free slot: with pads in 0 and 2, the next one gets 1, and a
            // replugged pad may get a different slot than before.
            for (int i = 0; i < MaxPads && slot < 0; ++i) {
                bool taken = false;
                for (auto& [pid, p] : pads_) taken = taken || p.first == i;
                if (!taken) slot = i;
            }
            if (slot < 0) {  // more pads than slots: the extra one is left alone
                SDL_GameControllerClose(pad);
                break;
            }
            pads_[id] = {slot, pad};
            pending_.push_back([slot](InputFrameState& s) { s.PadConnect(slot, true); });
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A pad turned away for lack of a slot was never stored, so its removal ends here
            // without a disconnect.
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) break;
            int slot = it->second.first;
            SDL_GameControllerClose(it->second.second);
            pads_.erase(it);
            pending_.push_back([slot](InputFrameState& s) { s.PadConnect(slot, false); });
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int slot = PadSlot(e.cbutton.which);
            int b = e.cbutton.button;
            // Buttons past the last PadButton are dropped; the assertion at the top backs the
            // direct cast below.
            if (slot < 0 || b < 0 || b >= PadButtonCount) break;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            pending_.push_back([slot, b, down](InputFrameState& s) {
                down ? s.PadButtonDown(slot, static_cast<PadButton>(b)) : s.PadButtonUp(slot, static_cast<PadButton>(b));
            });
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int slot = PadSlot(e.caxis.which);
            if (slot < 0) break;
            PadAxis axis;
            float v = StickValue(e.caxis.value);
            // SDL's stick Y grows downward, so both Y axes are negated: fully up reads -32768,
            // becomes -1 and is stored as 1. Triggers run from 0 to 32767 and so give 0..1. An
            // unknown axis returns without queuing anything.
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: axis = PadAxis::LeftX; break;
                case SDL_CONTROLLER_AXIS_LEFTY: axis = PadAxis::LeftY, v = -v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: axis = PadAxis::RightX; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: axis = PadAxis::RightY, v = -v; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = PadAxis::LeftTrigger; break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = PadAxis::RightTrigger; break;
                default: return;
            }
            pending_.push_back([slot, axis, v](InputFrameState& s) { s.PadAxisValue(slot, axis, v); });
            break;
        }
        default: break;
    }
}

// Takes the whole batch out before applying it, so anything queued meanwhile waits for the next
// Poll. The clear is needed because a moved-from vector has no guaranteed content.
void SdlInput::Poll(InputFrameState& state) {
    auto events = std::move(pending_);
    pending_.clear();
    for (auto& apply : events) apply(state);
}

// Changes how Queue reads mouse events from now on; those already pending keep the form they were
// queued in. A locked cursor is hidden whatever visible says.
void SdlInput::ApplyCursor(CursorLockMode mode, bool visible) {
    relative_ = mode == CursorLockMode::Locked;
    SDL_SetRelativeMouseMode(relative_ ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(window_, mode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible && !relative_ ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine
