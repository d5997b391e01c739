#include "engine/input/DevFeeder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

enum class MouseSource { None, LookX, LookY, LockedX, LockedY, Wheel };  // Look: the right stick

struct AxisBinding {
    std::string name;
    std::vector<KeyCode> positive;
    std::vector<KeyCode> negative;
    std::optional<PadAxis> stick;  // a move stick, or a look stick with a look source
    MouseSource mouse = MouseSource::None;
    // Pad buttons that push the axis fully one way or the other.
    std::vector<PadButton> padPositive = {};
    std::vector<PadButton> padNegative = {};
};

struct ButtonBinding {
    std::string name;
    std::vector<KeyCode> keys;
    std::vector<int> mouseButtons;
    std::vector<PadButton> padButtons;
    std::optional<PadAxis> trigger;
};

const std::vector<AxisBinding>& AxisBindings() {
    using K = KeyCode;
    using P = PadButton;
    static const std::vector<AxisBinding> bindings = {
        {"Horizontal", {K::D, K::RightArrow}, {K::A, K::LeftArrow}, PadAxis::LeftX},
        {"Vertical", {K::W, K::UpArrow}, {K::S, K::DownArrow}, PadAxis::LeftY},
        {"Horizontal_R", {}, {}, PadAxis::RightX, MouseSource::LookX},
        {"Vertical_R", {}, {}, PadAxis::RightY, MouseSource::LookY},
        {"Mouse X", {}, {}, std::nullopt, MouseSource::LockedX},
        {"Mouse Y", {}, {}, std::nullopt, MouseSource::LockedY},
        {"Lean", {K::E}, {K::Q}, std::nullopt, MouseSource::None, {P::DPadRight}, {P::DPadLeft}},
        {"Vertical_Heli", {K::R}, {K::F}},
        {"Radio", {K::Period}, {K::Comma}},
        {"Horizontal_Map", {K::Keypad6}, {K::Keypad4}},
        {"Vertical_Map", {K::Keypad8}, {K::Keypad2}},
        {"MapZoom", {}, {}, std::nullopt, MouseSource::Wheel},
    };
    return bindings;
}

const std::vector<ButtonBinding>& ButtonBindings() {
    using K = KeyCode;
    using P = PadButton;
    static const std::vector<ButtonBinding> bindings = {
        {"Fire", {}, {0}, {}, PadAxis::RightTrigger},
        {"Aim", {}, {1}, {}, PadAxis::LeftTrigger},
        {"Fire2", {}, {2}, {}},
        {"Jump", {K::Space}, {}, {P::A}},
        {"Sprint", {K::LeftShift}, {}, {P::LeftStick}},
        {"Crouch", {K::C}, {}, {P::B}},
        {"Walk", {K::X}, {}, {}},
        {"ShootRope", {K::G}, {}, {P::Y}},
        {"Fly", {K::V}, {}, {P::DPadUp}},
        {"Action", {K::T}, {}, {P::X}},
        {"Reset", {K::Backspace}, {}, {P::Back}},
        {"Jab", {K::J}, {}, {P::LeftShoulder}},
        {"Cross", {K::K}, {}, {P::RightShoulder}},
        {"SuperKick", {K::Z}, {}, {P::DPadLeft}},
        {"TurnLeft", {K::Q}, {}, {}},
        {"TurnRight", {K::E}, {}, {}},
    };
    return bindings;
}

struct AxisState {
    std::shared_ptr<VirtualAxis> own;
    float lastWritten = 0.0f;
};

// The feeder's state for one run of the world.
struct FeederGlobals : Subsystem {
    bool enabled = false;
    bool capture = false;
    bool focused = true;
    bool captured = false;
    std::set<std::string> pointerNeeds;
    DevFeederSettings settings;
    std::vector<AxisState> axes;
    std::vector<char> buttons;  // held, per button binding
    std::function<bool(Vector2)> overUi;
    bool uiPress[MouseButtonCount] = {};  // the button's press began over the UI and is held
    // The pads connected this frame (a pad that is not reads as nothing held, nothing moved).
    int pads[MaxPads] = {};
    int padCount = 0;
};

FeederGlobals& G() { return World::Current().Get<FeederGlobals>(); }

void EnsureState() {
    auto& g = G();
    if (g.axes.size() != AxisBindings().size()) {
        g.axes.clear();
        // Yielding: a widget enabled while a key holds its name (leaving a vehicle, or a scene
        // loaded, with a key down) still gets the name, and the keys then write into its axis.
        for (const auto& b : AxisBindings())
            g.axes.push_back({std::make_shared<VirtualAxis>(b.name, true), 0.0f});
    }
    if (g.buttons.size() != ButtonBindings().size()) g.buttons.assign(ButtonBindings().size(), false);
}

bool AnyHeld(const std::vector<KeyCode>& keys) {
    return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return Input::GetKey(k); });
}

// The strongest deflection over the connected pads, with the dead zone removed.
float PadValue(const FeederGlobals& g, PadAxis axis) {
    float best = 0.0f;
    for (int i = 0; i < g.padCount; ++i) {
        float v = Input::GetPadAxis(g.pads[i], axis);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return std::fabs(best) < g.settings.padDeadZone ? 0.0f : best;
}

// Held and not taken by the UI.
bool MouseHeld(const FeederGlobals& g, int button) { return Input::GetMouseButton(button) && !g.uiPress[button]; }

// A press over the UI stays the UI's until its button is released. A captured cursor points at
// nothing, so its presses are always the game's.
void TrackUiPresses(FeederGlobals& g) {
    const bool free = Input::cursorLockState() != CursorLockMode::Locked;
    for (int b = 0; b < MouseButtonCount; ++b) {
        if (Input::GetMouseButtonDown(b)) g.uiPress[b] = free && g.overUi && g.overUi(Input::mousePosition());
        else if (!Input::GetMouseButton(b)) g.uiPress[b] = false;
    }
}

float AxisValue(const FeederGlobals& g, const AxisBinding& b) {
    const auto& s = g.settings;
    const bool locked = Input::cursorLockState() == CursorLockMode::Locked;
    switch (b.mouse) {
        case MouseSource::LookX:
        case MouseSource::LookY:
            // Per second of real time, so a paused game can still be looked around in.
            return b.stick ? PadValue(g, *b.stick) * s.padLookPerSecond * Time::unscaledDeltaTime() : 0.0f;
        case MouseSource::LockedX: return locked ? Input::mouseDelta().x * s.mouseLookPerPixel : 0.0f;
        case MouseSource::LockedY: return locked ? Input::mouseDelta().y * s.mouseLookPerPixel : 0.0f;
        case MouseSource::Wheel: return Input::mouseScrollDelta().y * s.wheelScale;
        case MouseSource::None: break;
    }
    float v = 0.0f;
    if (AnyHeld(b.positive)) v += 1.0f;
    if (AnyHeld(b.negative)) v -= 1.0f;
    if (b.stick) v += PadValue(g, *b.stick);
    for (int i = 0; i < g.padCount; ++i) {
        for (PadButton p : b.padPositive)
            if (Input::GetPadButton(g.pads[i], p)) v += 1.0f;
        for (PadButton p : b.padNegative)
            if (Input::GetPadButton(g.pads[i], p)) v -= 1.0f;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

// Held, or pressed since the last feed: a tap shorter than a frame (down and up between two
// polls) holds the button for one feed, so whatever reads it sees it once.
bool ButtonHeld(const FeederGlobals& g, const ButtonBinding& b) {
    for (KeyCode k : b.keys)
        if (Input::GetKey(k) || Input::GetKeyDown(k)) return true;
    for (int m : b.mouseButtons)
        if (MouseHeld(g, m) || (Input::GetMouseButtonDown(m) && !g.uiPress[m])) return true;
    for (int i = 0; i < g.padCount; ++i) {
        const int pad = g.pads[i];
        for (PadButton p : b.padButtons)
            if (Input::GetPadButton(pad, p) || Input::GetPadButtonDown(pad, p)) return true;
        if (b.trigger && Input::GetPadAxis(pad, *b.trigger) > g.settings.triggerThreshold) return true;
    }
    return false;
}

void WriteAxis(AxisState& st, float v) {
    if (v == 0.0f && st.lastWritten == 0.0f) return;  // idle: leave widgets' values alone
    const std::string& name = st.own->name();
    if (v != 0.0f) {
        if (st.own->IsRegistered() || !VirtualInput::AxisExists(name)) {
            if (!st.own->IsRegistered()) VirtualInput::RegisterVirtualAxis(st.own);
            st.own->Update(v);
        } else {
            VirtualInput::SetAxis(name, v);  // a widget holds the name: write into its axis
        }
    } else if (st.own->IsRegistered()) {
        st.own->Update(0.0f);
        st.own->Remove();  // hand the name back so a widget can register it
    } else if (VirtualInput::AxisExists(name)) {
        VirtualInput::SetAxis(name, 0.0f);
    }
    st.lastWritten = v;
}

void ReleaseAll() {
    auto& g = G();
    for (auto& st : g.axes) WriteAxis(st, 0.0f);
    for (std::size_t i = 0; i < g.buttons.size(); ++i) {
        if (g.buttons[i]) VirtualInput::SetButtonUp(ButtonBindings()[i].name);
        g.buttons[i] = false;
    }
}

void ApplyCapture(bool want) {
    auto& g = G();
    if (want == g.captured) return;
    g.captured = want;
    Input::SetCursorLockState(want ? CursorLockMode::Locked : CursorLockMode::None);
}

bool WantsCapture() {
    const auto& g = G();
    return g.enabled && g.capture && g.focused && g.pointerNeeds.empty();
}

}  // namespace

void DevFeeder::SetEnabled(bool on) {
    auto& g = G();
    if (g.enabled && !on) ReleaseAll();
    g.enabled = on;
    ApplyCapture(WantsCapture());
}

void DevFeeder::SetCaptureCursor(bool on) {
    G().capture = on;
    ApplyCapture(WantsCapture());
}

void DevFeeder::SetPointerNeeded(const std::string& who, bool needed) {
    auto& g = G();
    if (needed) {
        g.pointerNeeds.insert(who);
    } else {
        g.pointerNeeds.erase(who);
    }
    ApplyCapture(WantsCapture());
}

bool DevFeeder::pointerNeeded() { return !G().pointerNeeds.empty(); }

void DevFeeder::SetWindowFocused(bool focused) {
    G().focused = focused;
    ApplyCapture(WantsCapture());
}

bool DevFeeder::cursorCaptured() { return G().captured; }

bool DevFeeder::enabled() { return G().enabled; }

DevFeederSettings& DevFeeder::settings() { return G().settings; }

void DevFeeder::Feed() {
    auto& g = G();
    if (!g.enabled) return;
    ApplyCapture(WantsCapture());
    EnsureState();
    g.padCount = 0;
    for (int pad = 0; pad < MaxPads; ++pad)
        if (Input::IsPadConnected(pad)) g.pads[g.padCount++] = pad;
    TrackUiPresses(g);
    const auto& axes = AxisBindings();
    for (std::size_t i = 0; i < axes.size(); ++i) WriteAxis(g.axes[i], AxisValue(g, axes[i]));
    const auto& buttons = ButtonBindings();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        bool held = ButtonHeld(g, buttons[i]);
        if (held && !g.buttons[i]) VirtualInput::SetButtonDown(buttons[i].name);
        if (!held && g.buttons[i]) VirtualInput::SetButtonUp(buttons[i].name);
        g.buttons[i] = held;
    }
}

void DevFeeder::Reset() {
    auto& g = G();
    g.enabled = false;
    g.capture = false;
    g.focused = true;
    g.captured = false;
    g.pointerNeeds.clear();
    g.axes.clear();
    g.buttons.clear();
    g.settings = DevFeederSettings{};
    for (bool& p : g.uiPress) p = false;
}

void DevFeeder::SetPointerOverUi(std::function<bool(Vector2)> test) { G().overUi = std::move(test); }

}  // namespace engine
