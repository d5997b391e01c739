/*
 * Turns the polled device state into the reads the game makes, by key, mouse button, touch, pad or
 * name. BeginFrame moves the state on, stamps it with the frame number, lets the source fill it
 * and then runs the development feeder, which reads it back through the same public calls. Down
 * and up reads compare that stamp with the current frame first, so an old edge reads as false.
 * Named reads look up a fixed table and combine the keys, mouse and first pad of the entry found.
 * State, source and cursor settings live in the current world and are shared by all these calls.
 */
#include "engine/input/Input.h"

#include <array>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Frame.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

enum class MouseAxis { None, X, Y, Scroll };

// How a name reads the first pad: not at all, a stick axis added to the value, or a trigger
// pressed past half way as a button.
enum class PadUse { None, Axis, Trigger };

// One row of the named table. Rows may stop early in their initialiser, and the defaults here then
// mean no mouse axis and no pad use. The name is a view, so it must refer to text that outlives
// the table, as string literals do.
struct NamedInput {
    std::string_view name;
    std::vector<KeyCode> positive;
    std::vector<KeyCode> negative;
    std::vector<int> mouseButtons;
    MouseAxis mouseAxis = MouseAxis::None;
    PadUse padUse = PadUse::None;
    PadAxis padAxis = PadAxis::LeftX;
};

// Compared with a strict greater-than, so a trigger at exactly 0.5 counts as released.
constexpr float TriggerPressed = 0.5f;

// Mouse movement in pixels and wheel steps are scaled so a typical frame of motion reads about 1.
constexpr float MouseScale = 0.1f;

const std::vector<NamedInput>& Table() {
    using K = KeyCode;
    // Built on the first call and constant afterwards, so the entry pointers that Find hands out
    // stay valid.
    static const std::vector<NamedInput> table = {
        {"Horizontal", {K::D, K::RightArrow}, {K::A, K::LeftArrow}, {}, MouseAxis::None},
        {"Vertical", {K::W, K::UpArrow}, {K::S, K::DownArrow}, {}, MouseAxis::None},
        // The look axes: the mouse, or the pad's right stick.
        {"Horizontal_R", {}, {}, {}, MouseAxis::X, PadUse::Axis, PadAxis::RightX},
        {"Vertical_R", {}, {}, {}, MouseAxis::Y, PadUse::Axis, PadAxis::RightY},
        {"Mouse X", {}, {}, {}, MouseAxis::X},
        {"Mouse Y", {}, {}, {}, MouseAxis::Y},
        {"Mouse ScrollWheel", {}, {}, {}, MouseAxis::Scroll},
        {"Fire", {K::LeftControl}, {}, {0}, MouseAxis::None, PadUse::Trigger, PadAxis::RightTrigger},
        {"Aim", {}, {}, {1}, MouseAxis::None, PadUse::Trigger, PadAxis::LeftTrigger},
        {"Jump", {K::Space}, {}, {}, MouseAxis::None},
        {"Crouch", {K::C}, {}, {}, MouseAxis::None},
        {"Walk", {K::CapsLock}, {}, {}, MouseAxis::None},
        {"Sprint", {K::LeftShift}, {}, {}, MouseAxis::None},
        {"RotatePan", {}, {}, {1}, MouseAxis::None},
        {"Pan", {}, {}, {2}, MouseAxis::None},
        {"Waypoint", {}, {}, {0}, MouseAxis::None},
        {"RotateLeft", {K::LeftBracket}, {}, {}, MouseAxis::None},
        {"RotateRight", {K::RightBracket}, {}, {}, MouseAxis::None},
        {"ZoomIn", {K::Equals, K::KeypadPlus}, {}, {}, MouseAxis::None},
        {"ZoomOut", {K::Minus, K::KeypadMinus}, {}, {}, MouseAxis::None},
    };
    return table;
}

// Device state of one run of the world: it lives in the world and goes with it.
struct InputGlobals : Subsystem {
    InputFrameState state;
    std::shared_ptr<InputSource> source;
    CursorLockMode lockMode = CursorLockMode::None;
    bool cursorVisible = true;
    // Names already logged as unknown. The transparent std::less<> lets a string_view be looked up
    // without building a std::string on each read.
    std::set<std::string, std::less<>> reportedNames;
    // The frame of the last poll. Physics steps run before the input stage, so without this a
    // press polled last frame would still read as "down" in this frame's physics steps.
    int polledFrame = std::numeric_limits<int>::min();
    // The first pad's axes as the previous frame left them: the triggers' edges.
    std::array<float, PadAxisCount> lastPadAxes{};
};

InputGlobals& G() {
    World& w = World::Current();
    // Reading or feeding devices is a first use of input: the poll joins the frame from now on.
    if (!w.Find<InputSystem>()) w.Get<InputSystem>();
    return w.Get<InputGlobals>();
}

// Whether this-frame edges in the state belong to the current frame.
bool Fresh() { return G().polledFrame == input::CurrentFrame(); }

// Exact, case-sensitive search. An unknown name gives null, which callers must check, and is
// logged only the first time, so a read repeated every frame does not flood the log; Reset forgets
// the names and lets them be logged again.
const NamedInput* Find(std::string_view name) {
    for (const auto& entry : Table())
        if (entry.name == name) return &entry;
    auto& reported = G().reportedNames;
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        Debug::LogError("Input name \"{0}\" is not set up on this platform.", name);
    }
    return nullptr;
}

// The member pointer picks the question (held, went down or went up), so one loop serves all
// three. An empty list gives false. Edge questions need the caller to have checked Fresh.
bool AnyKey(const std::vector<KeyCode>& keys, bool (InputFrameState::*read)(KeyCode) const) {
    for (KeyCode k : keys)
        if ((G().state.*read)(k)) return true;
    return false;
}

bool AnyMouse(const std::vector<int>& buttons, bool (InputFrameState::*read)(int) const) {
    for (int b : buttons)
        if ((G().state.*read)(b)) return true;
    return false;
}

bool TriggerHeld(const NamedInput& e) {
    return e.padUse == PadUse::Trigger && G().state.PadAxisValue(0, e.padAxis) > TriggerPressed;
}
// Pressed past half way this frame (down) or let go below it (up).
bool TriggerEdge(const NamedInput& e, bool down) {
    if (e.padUse != PadUse::Trigger) return false;
    // Both samples use the same threshold, so a trigger going from 0.3 to 0.7 gives a down edge
    // and one going from 0.7 to 0.5 gives an up edge. Staying at 0.7 gives neither.
    const bool now = G().state.PadAxisValue(0, e.padAxis) > TriggerPressed;
    const bool before = G().lastPadAxes[static_cast<std::size_t>(e.padAxis)] > TriggerPressed;
    return down ? (now && !before) : (!now && before);
}

float Value(const NamedInput& e) {
    const auto& s = G().state;
    float mouse = 0.0f;
    switch (e.mouseAxis) {
        case MouseAxis::X: mouse = s.mouseDelta().x * MouseScale; break;
        case MouseAxis::Y: mouse = s.mouseDelta().y * MouseScale; break;
        case MouseAxis::Scroll: mouse = s.scrollDelta().y * MouseScale; break;
        case MouseAxis::None: break;
    }
    // The sum is not clamped: 12 pixels of mouse movement with the stick at 0.5 reads 12 x 0.1 +
    // 0.5 = 1.7.
    if (e.padUse == PadUse::Axis) return mouse + s.PadAxisValue(0, e.padAxis);
    if (e.mouseAxis != MouseAxis::None) return mouse;
    float v = 0.0f;
    // The positive controls add 1 together, not 1 apiece, so holding both D and the right arrow
    // still reads 1. Holding D and A gives 1 - 1 = 0.
    if (AnyKey(e.positive, &InputFrameState::Key) || AnyMouse(e.mouseButtons, &InputFrameState::Mouse) || TriggerHeld(e))
        v += 1.0f;
    if (AnyKey(e.negative, &InputFrameState::Key)) v -= 1.0f;
    return v;
}

bool ValidMouseButton(int button) {
    if (button >= 0 && button < MouseButtonCount) return true;
    Debug::LogError("Invalid mouse button index {0}.", button);
    return false;
}

}  // namespace

void Input::BeginFrame() {
    auto& g = G();
    // Must run before the state advances and is polled: afterwards the old trigger positions are
    // gone and TriggerEdge would compare the new values with themselves.
    for (int a = 0; a < PadAxisCount; ++a)
        g.lastPadAxes[static_cast<std::size_t>(a)] = g.state.PadAxisValue(0, static_cast<PadAxis>(a));
    g.state.AdvanceFrame();
    // Stamped before the feeder runs, because Feed asks for key, mouse and pad presses through
    // Input, and those read false until the stamp matches the current frame.
    g.polledFrame = input::CurrentFrame();
    if (g.source) g.source->Poll(g.state);
    if (DevFeeder::enabled()) DevFeeder::Feed();
}

void Input::SetSource(std::shared_ptr<InputSource> source) {
    auto& g = G();
    g.source = std::move(source);
    // A new source is told the cursor settings at once, so a lock requested while no source was
    // installed still reaches it.
    if (g.source) g.source->ApplyCursor(g.lockMode, g.cursorVisible);
}

// Non-owning and null without a source; do not keep the pointer across SetSource or Reset.
InputSource* Input::source() { return G().source.get(); }

// Held reads skip the Fresh check, since a key held at the last poll still counts as held until
// the next one. Only the down and up reads depend on the frame.
bool Input::GetKey(KeyCode key) { return G().state.Key(key); }
bool Input::GetKeyDown(KeyCode key) { return Fresh() && G().state.KeyDownThisFrame(key); }
bool Input::GetKeyUp(KeyCode key) { return Fresh() && G().state.KeyUpThisFrame(key); }

// Pad buttons and touches do not count here.
bool Input::anyKey() {
    for (int k = 1; k < KeyCount; ++k)
        if (G().state.Key(static_cast<KeyCode>(k))) return true;
    for (int b = 0; b < MouseButtonCount; ++b)
        if (G().state.Mouse(b)) return true;
    return false;
}

// The index check comes first and short-circuits, so a bad index never reaches the state; it reads
// false and logs an error on each call.
bool Input::GetMouseButton(int button) { return ValidMouseButton(button) && G().state.Mouse(button); }
bool Input::GetMouseButtonDown(int button) {
    return ValidMouseButton(button) && Fresh() && G().state.MouseDownThisFrame(button);
}
bool Input::GetMouseButtonUp(int button) {
    return ValidMouseButton(button) && Fresh() && G().state.MouseUpThisFrame(button);
}
Vector2 Input::mousePosition() { return G().state.mousePosition(); }
Vector2 Input::mouseDelta() { return G().state.mouseDelta(); }
Vector2 Input::mouseScrollDelta() { return G().state.scrollDelta(); }

const std::string& Input::inputString() {
    // The result is a reference, so the stale case needs a string that outlives the call.
    static const std::string none;
    return Fresh() ? G().state.inputString() : none;
}

int Input::touchCount() { return static_cast<int>(G().state.touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = G().state.touches();
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Debug::LogError("Touch index {0} is out of range ({1} touches).", index, touches.size());
        return Touch{};
    }
    return touches[static_cast<std::size_t>(index)];
}

CursorLockMode Input::cursorLockState() { return G().lockMode; }

void Input::SetCursorLockState(CursorLockMode mode) {
    auto& g = G();
    // The mode is stored even without a source, so cursorLockState returns what was last requested
    // here rather than asking the device.
    g.lockMode = mode;
    if (g.source) g.source->ApplyCursor(g.lockMode, g.cursorVisible);
}

bool Input::cursorVisible() { return G().cursorVisible; }

void Input::SetCursorVisible(bool visible) {
    auto& g = G();
    g.cursorVisible = visible;
    if (g.source) g.source->ApplyCursor(g.lockMode, g.cursorVisible);
}

bool Input::IsPadConnected(int pad) { return G().state.PadConnected(pad); }
bool Input::GetPadButton(int pad, PadButton button) { return G().state.Pad(pad, button); }
bool Input::GetPadButtonDown(int pad, PadButton button) { return Fresh() && G().state.PadDownThisFrame(pad, button); }
bool Input::GetPadButtonUp(int pad, PadButton button) { return Fresh() && G().state.PadUpThisFrame(pad, button); }
float Input::GetPadAxis(int pad, PadAxis axis) { return G().state.PadAxisValue(pad, axis); }

float Input::GetAxis(std::string_view name) {
    const NamedInput* e = Find(name);
    return e ? Value(*e) : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) { return GetAxis(name); }

bool Input::GetButton(std::string_view name) {
    const NamedInput* e = Find(name);
    if (!e) return false;
    // Movement has no keys to test, so any nonzero value counts as held, in either direction.
    if (e->mouseAxis != MouseAxis::None || e->padUse == PadUse::Axis) return Value(*e) != 0.0f;
    // Keys of both directions count, so holding D and A together reads as held although GetAxis
    // gives 0.
    return AnyKey(e->positive, &InputFrameState::Key) || AnyKey(e->negative, &InputFrameState::Key) ||
           AnyMouse(e->mouseButtons, &InputFrameState::Mouse) || TriggerHeld(*e);
}

bool Input::GetButtonDown(std::string_view name) {
    const NamedInput* e = Find(name);
    if (!e || !Fresh()) return false;
    // Each bound control counts by itself: pressing the right arrow while D is already held still
    // reads as down. Mouse and stick axis entries list no keys, buttons or trigger, so they give
    // no edges.
    return AnyKey(e->positive, &InputFrameState::KeyDownThisFrame) ||
           AnyKey(e->negative, &InputFrameState::KeyDownThisFrame) ||
           AnyMouse(e->mouseButtons, &InputFrameState::MouseDownThisFrame) || TriggerEdge(*e, true);
}

bool Input::GetButtonUp(std::string_view name) {
    const NamedInput* e = Find(name);
    if (!e || !Fresh()) return false;
    return AnyKey(e->positive, &InputFrameState::KeyUpThisFrame) ||
           AnyKey(e->negative, &InputFrameState::KeyUpThisFrame) ||
           AnyMouse(e->mouseButtons, &InputFrameState::MouseUpThisFrame) || TriggerEdge(*e, false);
}

const InputFrameState& Input::state() { return G().state; }

void Input::Reset() {
    auto& g = G();
    g.state.Clear();
    g.source.reset();
    g.lockMode = CursorLockMode::None;
    g.cursorVisible = true;
    g.reportedNames.clear();
    // Back to the never-polled mark, so down and up reads stay false until the next BeginFrame.
    g.polledFrame = std::numeric_limits<int>::min();
    g.lastPadAxes = {};
}

}  // namespace engine
