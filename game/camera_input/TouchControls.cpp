/*
 * Turns fingers, or the mouse in their place, into on-screen controls that are queried by name.
 * Each MobileControls::Update first scans the shared TouchProcessor and then lets the controls
 * read it in order of priority, so a control sees finger states of the same frame. A control needs
 * Init, which hands it that processor, before it can react. Positions are pixels from the bottom
 * left, while a control's Position and Size are fractions of the screen. Layouts travel as JSON
 * maps with one entry per control, and a new layout replaces the old one only after every entry
 * has been read successfully.
 */
#include "game/camera_input/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Resources.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Gui.h"

namespace Game {

using engine::Json;
using engine::Rect;
using engine::Vector2;
namespace Vec2 = engine::Vec2;

namespace {

float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }

constexpr const char* LayoutFolder = "Config/MobileLayouts/";
constexpr const char* TextureFolder = "MobileResources/";

// A texture under "MobileResources/", or none for an empty name; `ok` false for a missing one.
std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& name, bool& ok) {
    ok = true;
    // An empty name is a valid choice and leaves ok true, so callers must test ok, not the
    // pointer, to detect a missing sprite.
    if (name.empty()) return nullptr;
    auto sprite = engine::Resources::LoadSprite(TextureFolder + name);
    if (!sprite) {
        ok = false;
        return nullptr;
    }
    auto texture = engine::Texture2D::FromFile(sprite->path, sprite->width, sprite->height);
    if (texture) texture->name = name;
    return texture;
}

// Whether a number the file holds fits T: the library would convert one that does not with no
// check (a huge number for an int, 1e300 for a float).
template <class T>
bool Fits(const Json& v) {
    // Bools, strings and other kinds skip the range test; the conversion in Read reports those of
    // the wrong kind.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // The finite test comes first because a NaN or infinity has no place in the range. For
            // an int, 1e300 is refused here before any cast.
            return std::isfinite(d) && d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                   d <= static_cast<double>(std::numeric_limits<T>::max());
        }
        if constexpr (std::is_integral_v<T>) {
            // The library counts unsigned numbers as integers too, so they are tested first. Read
            // as signed, a value above the signed 64-bit maximum would turn negative. in_range
            // compares without converting signs.
            if (v.is_number_unsigned()) return std::in_range<T>(v.get<std::uint64_t>());
            if (v.is_number_integer()) return std::in_range<T>(v.get<std::int64_t>());
        }
    }
    return true;
}

template <class T>
bool Read(const Json& in, const char* key, T& out, std::string& error, bool optional = false) {
    auto it = in.find(key);
    if (it == in.end()) {
        // A missing optional key succeeds and leaves out at its present value, so the field's
        // default stands.
        if (!optional) error = std::string("missing \"") + key + "\"";
        return optional;
    }
    if (!Fits<T>(*it)) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    try {
        // A throwing conversion happens before the assignment, so out keeps its old value when the
        // kind is wrong.
        out = it->template get<T>();
        return true;
    } catch (const std::exception&) {
        error = std::string("\"") + key + "\" has the wrong kind";
        return false;
    }
}

const char* LayoutName(MobileControls::Layout layout) {
    // These names become part of the resource path in LoadLayout, so they must match the names of
    // the layout files.
    switch (layout) {
        case MobileControls::Layout::FPS: return "FPS";
        case MobileControls::Layout::Orbit: return "Orbit";
        case MobileControls::Layout::RPG: return "RPG";
        case MobileControls::Layout::RTS: return "RTS";
        case MobileControls::Layout::ThirdPerson: return "ThirdPerson";
        case MobileControls::Layout::Empty: break;
    }
    return "Empty";
}

}  // namespace

// --- fingers ---

void SimTouch::Press(const Vector2& at) {
    Status = TouchStatus::Start;
    // lastPosition starts here too, so the first Hold measures its movement from the press point
    // and not from the previous press.
    Position = StartPosition = lastPosition = at;
    DeltaPosition = Vector2(0);
    PressTime = 0;
    // A press within the window of the last one counts on.
    TapCount = tapTimeout > 0 ? TapCount + 1 : 1;
    // Restarts with each press, so a run of quick taps keeps counting 1, 2, 3, and a pause longer
    // than the window begins again at 1.
    tapTimeout = TapTimeWindow;
}

void SimTouch::Hold(const Vector2& at, float dt) {
    Position = at;
    DeltaPosition = at - lastPosition;
    PressTime += dt;
    // lastPosition advances only when the threshold is passed, so slow drift adds up instead of
    // being lost. With a threshold of 2, a finger drifting 1 pixel a frame is stationary twice and
    // then moves by 3.
    if (Vec2::Magnitude(DeltaPosition) > MoveThreshold) {
        Status = TouchStatus::Moving;
        lastPosition = at;
    } else {
        Status = TouchStatus::Stationary;
        DeltaPosition = Vector2(0);
    }
}

void SimTouch::Lift() {
    // End marks the scan in which an active finger goes up. A finger that was not active becomes
    // Invalid, so an unused one reports no end.
    Status = Active() ? TouchStatus::End : TouchStatus::Invalid;
    DeltaPosition = Vector2(0);
}

void SimTouch::Scan(float dt) {
    DeltaTime = dt;
    tapTimeout = std::max(0.0f, tapTimeout - dt);
    // Real touches take precedence over the mouse for all fingers. Clearing lastMouse makes a
    // mouse button still down afterwards start as a new press rather than continue an old one.
    if (engine::Input::touchCount() > 0) {
        lastMouse = false;
        for (int i = 0; i < engine::Input::touchCount(); ++i) {
            const engine::Touch t = engine::Input::GetTouch(i);
            if (t.fingerId != FingerId) continue;
            switch (t.phase) {
                case engine::TouchPhase::Began: Press(t.position); break;
                case engine::TouchPhase::Moved:
                case engine::TouchPhase::Stationary:
                    // A finger first seen already moving or resting still gets a start position
                    // and a Start status, which the controls rely on.
                    if (!Active()) Press(t.position);
                    else Hold(t.position, dt);
                    break;
                case engine::TouchPhase::Ended:
                case engine::TouchPhase::Canceled: Lift(); break;
            }
            return;
        }
        // Other fingers are down but not this one, so it counts as lifted even without an Ended
        // phase.
        Lift();
        return;
    }
    // The mouse stands in: finger 0, and finger 1 (mirrored) while the simulation key is held.
    const bool second = FingerId == 1;
    const bool down = engine::Input::GetMouseButton(0) && (!second || engine::Input::GetKey(SimulationKey)) && FingerId <= 1;
    Vector2 at = engine::Input::mousePosition();
    // Mirrored through the centre of the screen, so one mouse can pinch and turn: on 1920 by 1080
    // the mouse at (100, 200) puts finger 1 at (1820, 880).
    if (second) at = Vector2(ScreenW(), ScreenH()) - at;
    if (down && !lastMouse) Press(at);
    else if (down) Hold(at, dt);
    else Lift();
    // Remembered so that only the change from up to down counts as a press; the following frames
    // hold.
    lastMouse = down;
}

TouchProcessor::TouchProcessor(int count) {
    touches.resize(static_cast<std::size_t>(std::max(count, 0)));
    // Each entry's index equals its finger id, so a control's TouchIndex serves as both. A
    // negative count gives an empty list.
    for (int i = 0; i < count; ++i) touches[static_cast<std::size_t>(i)].FingerId = i;
}

void TouchProcessor::Scan(float dt) {
    for (auto& t : touches) t.Scan(dt);
}

int TouchProcessor::ActiveCount() const {
    int n = 0;
    for (const auto& t : touches) n += t.Active();
    return n;
}

// --- the base ---

Rect BaseControl::ScreenRect() const {
    const float w = Size.x * ScreenW();
    // Preserving the ratio makes the control square in pixels and ignores Size.y: a width of 0.1
    // on a 1920 pixel screen gives 192 by 192.
    const float h = PreserveTextureRatio ? w : Size.y * ScreenH();
    return Rect(Position.x * ScreenW(), Position.y * ScreenH(), w, h);
}

SimTouch* BaseControl::Held(int index) const {
    // Gives null for -1, an index out of range, a missing processor or a lifted finger, so callers
    // have a single case to test.
    if (!touches || index < 0 || index >= touches->Count()) return nullptr;
    SimTouch& t = touches->Touch(index);
    return t.Active() ? &t : nullptr;
}

bool BaseControl::OnSide(const Vector2& p) const {
    switch (Side) {
        case ControlSide::Left: return p.x < ScreenW() / 2;
        // The exact middle belongs to the right half, so each point is on one side only.
        case ControlSide::Right: return p.x >= ScreenW() / 2;
        case ControlSide::Arbitrary: return true;
    }
    return true;
}

void BaseControl::DetectTouches() {
    if (!touches) return;
    // Release is handled before a new finger is sought, so OnTouchUp for the old finger precedes
    // OnTouchDown for the next, and the input group is switched back on before it is switched off
    // again.
    if (TouchIndex >= 0 && !Held(TouchIndex)) {
        TouchIndex = -1;
        OnTouchUp();
    }
    if (touches->ActiveCount() == 0) {
        // With no finger active, the check above has already released a held one, so no second
        // OnTouchUp is due.
        TouchIndex = -1;
        return;
    }
    // A control keeps its finger until that finger lifts, even when it wanders to the other half
    // of the screen. Ownership is not recorded in the processor, so two controls on one side may
    // follow the same finger.
    if (TouchIndex >= 0) return;
    // A free control takes the first finger down on its side (where it came down), also one that
    // was already resting there when the control's own finger lifted.
    for (int i = 0; i < touches->Count(); ++i) {
        SimTouch& t = touches->Touch(i);
        if (t.Active() && OnSide(t.StartPosition)) {
            TouchIndex = i;
            OnTouchDown();
            return;
        }
    }
}

void BaseControl::OnTouchDown() {
    // While a finger holds the control, its group of other inputs is off. Each path that lets go
    // of a finger must therefore call OnTouchUp, or the group would stay disabled.
    if (DisableInputGroup == InputGroup::None) return;
    if (auto* input = InputManager::Instance()) input->EnableInputGroup(DisableInputGroup, false);
}

void BaseControl::OnTouchUp() {
    if (DisableInputGroup == InputGroup::None) return;
    if (auto* input = InputManager::Instance()) input->EnableInputGroup(DisableInputGroup, true);
}

void BaseControl::GameUpdate() { DetectTouches(); }

void BaseControl::Draw() {}

void BaseControl::DrawBox(const Rect& r, const std::shared_ptr<engine::Texture2D>& texture, const std::string& label) const {
    // GUI rectangles run from the top left.
    const Rect gui(r.x, ScreenH() - r.y - r.height, r.width, r.height);
    // The rectangle is flipped above: on a screen 1080 high, y 100 with height 200 becomes 780
    // from the top. Without a texture, a labelled box keeps the control visible.
    if (texture) engine::GUI::DrawTexture(gui, texture.get());
    else engine::GUI::Box(gui, label);
}

void BaseControl::SerializeJSON(Json& out) const {
    out["PositionX"] = Position.x;
    out["PositionY"] = Position.y;
    out["SizeX"] = Size.x;
    out["SizeY"] = Size.y;
    out["PreserveTextureRatio"] = PreserveTextureRatio;
    // Enums are written as their numbers, so reordering their members would change the meaning of
    // saved layouts.
    out["Side"] = static_cast<int>(Side);
    out["Type"] = static_cast<int>(Type());
    out["InputGroup"] = static_cast<int>(DisableInputGroup);
    out["TouchIndex"] = TouchIndex;
    out["TouchIndexAux"] = TouchIndexAux;
    out["InputKey0"] = InputKey0;
    out["InputKey1"] = InputKey1;
    out["HideGUI"] = HideGUI;
    out["Priority"] = Priority;
}

bool BaseControl::DeserializeJSON(const Json& in, std::string& error) {
    int side = 0, group = 3;
    // Reading stops at the first bad key, with the earlier fields already changed. A caller that
    // needs all or nothing has to try on a spare control first, as MobileControls::Deserialize
    // does.
    if (!Read(in, "PositionX", Position.x, error) || !Read(in, "PositionY", Position.y, error) ||
        !Read(in, "SizeX", Size.x, error) || !Read(in, "SizeY", Size.y, error) ||
        !Read(in, "PreserveTextureRatio", PreserveTextureRatio, error) || !Read(in, "Side", side, error) ||
        !Read(in, "InputGroup", group, error) || !Read(in, "TouchIndex", TouchIndex, error) ||
        !Read(in, "TouchIndexAux", TouchIndexAux, error) || !Read(in, "InputKey0", InputKey0, error) ||
        !Read(in, "InputKey1", InputKey1, error) || !Read(in, "HideGUI", HideGUI, error) ||
        !Read(in, "Priority", Priority, error))
        return false;
    // Tested before the casts, so a number outside these ranges never becomes a side or group.
    if (side < 0 || side > 2 || group < 0 || group > 3) {
        error = "a side or input group out of range";
        return false;
    }
    Side = static_cast<ControlSide>(side);
    DisableInputGroup = static_cast<InputGroup>(group);
    return true;
}

namespace Kit {

// --- button ---

void Button::SerializeJSON(Json& out) const {
    BaseControl::SerializeJSON(out);
    out["Toggle"] = Toggle;
    out["HoldDrag"] = HoldDrag;
    out["HoldTimeout"] = HoldTimeout;
    out["InvalidateOnDrag"] = InvalidateOnDrag;
    out["TextureDefault"] = TextureDefault;
    out["TexturePressed"] = TexturePressed;
}

bool Button::DeserializeJSON(const Json& in, std::string& error) {
    // InvalidateOnDrag and TexturePressed may be absent and then keep their present values; the
    // other keys are required.
    if (!BaseControl::DeserializeJSON(in, error) || !Read(in, "Toggle", Toggle, error) ||
        !Read(in, "HoldDrag", HoldDrag, error) || !Read(in, "HoldTimeout", HoldTimeout, error) ||
        !Read(in, "InvalidateOnDrag", InvalidateOnDrag, error, true) || !Read(in, "TextureDefault", TextureDefault, error) ||
        !Read(in, "TexturePressed", TexturePressed, error, true))
        return false;
    bool ok = true, okPressed = true;
    defaultTexture = LoadTexture(TextureDefault, ok);
    pressedTexture = LoadTexture(TexturePressed, okPressed);
    if (!ok || !okPressed) {
        // When both textures are missing, the message names the default one.
        error = "no texture \"" + (ok ? TexturePressed : TextureDefault) + "\" under " + TextureFolder;
        return false;
    }
    return true;
}

void Button::GameUpdate() {
    // Does its own finger search instead of using DetectTouches, because a button needs a press
    // inside its rectangle rather than anywhere on its side. State runs through Begin, Pressed,
    // End and None, while pressed holds the on or off value.
    if (!touches) return;
    const Rect r = ScreenRect();
    // End lasts for one update, which is the time GetButtonUp has to see it.
    if (State == ButtonState::End) State = ButtonState::None;
    SimTouch* t = startTouch ? Held(TouchIndex) : nullptr;
    if (startTouch && !t) {
        // Lifted.
        startTouch = false;
        TouchIndex = -1;
        OnTouchUp();
        // A plain button ends when its finger lifts. A toggle keeps both pressed and State, since
        // a lift does not switch it.
        if (!Toggle && pressed) {
            pressed = false;
            State = ButtonState::End;
        } else if (!Toggle) {
            State = ButtonState::None;
        }
        return;
    }
    if (!startTouch) {
        for (int i = 0; i < touches->Count(); ++i) {
            SimTouch& s = touches->Touch(i);
            // Only a finger that lands in this very scan counts, so one that slides onto the
            // button from outside doesn't press it.
            if (s.Status != TouchStatus::Start || !r.Contains(s.StartPosition)) continue;
            startTouch = true;
            TouchIndex = i;
            start = s.StartPosition;
            OnTouchDown();
            if (Toggle) {
                // A toggle changes on touching down: the first press gives Begin, the next one
                // End.
                pressed = !pressed;
                State = pressed ? ButtonState::Begin : ButtonState::End;
            } else {
                pressed = true;
                State = ButtonState::Begin;
            }
            return;
        }
        if (!Toggle && State != ButtonState::End) State = ButtonState::None;
        return;
    }
    // Held.
    if (InvalidateOnDrag && Vec2::SqrMagnitude(t->Position - start) > 10) {
        State = ButtonState::None;
        pressed = false;
        startTouch = false;
        TouchIndex = -1;
        OnTouchUp();
        return;
    }
    // Unlike the cancelled press above, this passes through End and is reported as a release.
    if (!Toggle && !HoldDrag && !r.Contains(t->Position)) {
        // Slid off without HoldDrag: let go.
        State = ButtonState::End;
        pressed = false;
        startTouch = false;
        TouchIndex = -1;
        OnTouchUp();
        return;
    }
    // A plain button is Pressed for as long as it is held. A toggle moves on only from Begin, so
    // one just switched off goes from End to None and stays there under the finger.
    if (!Toggle) State = ButtonState::Pressed;
    else if (State == ButtonState::Begin) State = ButtonState::Pressed;
}

void Button::Draw() {
    if (HideGUI) return;
    DrawBox(ScreenRect(), pressed && pressedTexture ? pressedTexture : defaultTexture, InputKey0);
}

// --- stick ---

void Stick::SerializeJSON(Json& out) const {
    BaseControl::SerializeJSON(out);
    out["CircleSize"] = CircleSize;
    out["HitSize"] = HitSize;
    out["Sensitivity"] = Sensitivity;
    out["MoveControlsCircle"] = MoveControlsCircle;
    out["MoveControlsHit"] = MoveControlsHit;
}

bool Stick::DeserializeJSON(const Json& in, std::string& error) {
    if (!BaseControl::DeserializeJSON(in, error) || !Read(in, "CircleSize", CircleSize, error) ||
        !Read(in, "HitSize", HitSize, error) || !Read(in, "Sensitivity", Sensitivity, error) ||
        !Read(in, "MoveControlsCircle", MoveControlsCircle, error) || !Read(in, "MoveControlsHit", MoveControlsHit, error))
        return false;
    // Both textures are tried before either result is judged, so the message can name the one that
    // is missing.
    bool okCircle = true, okHit = true;
    circleTexture = LoadTexture(MoveControlsCircle, okCircle);
    hitTexture = LoadTexture(MoveControlsHit, okHit);
    if (!okCircle || !okHit) {
        error = "no texture \"" + (okCircle ? MoveControlsHit : MoveControlsCircle) + "\" under " + TextureFolder;
        return false;
    }
    return true;
}

void Stick::GameUpdate() {
    DetectTouches();
    SimTouch* t = Held(TouchIndex);
    pressed = t != nullptr;
    if (!t) {
        input = Vector2(0);
        return;
    }
    // Measured from where the finger came down, not from the centre of the rectangle, so the stick
    // centres itself under the thumb.
    Vector2 d = t->Position - t->StartPosition;
    const float length = Vec2::Magnitude(d);
    if (Sensitivity < 1 && length > 0) {
        // Part-way toward up: a low sensitivity favours running straight ahead.
        const Vector2 dir = Vec2::Normalized(Vec2::Normalized(d) * Sensitivity + Vector2(0, 1) * (1 - Sensitivity));
        d = dir * length;
    }
    // The travel left for the knob inside its circle, in pixels: sizes 200 and 100 leave 50.
    // Without any travel there is nothing to divide by, so the stick reads zero.
    const float r = CircleSize / 2 - HitSize / 2;
    if (r <= 0) {
        input = Vector2(0);
        return;
    }
    // Multiplying by the length makes the response quadratic, for finer control near the centre.
    // With r = 50, a pull of 25 to the right gives 0.25 and one of 50 gives 1. The axes are
    // clamped separately, so a full diagonal can reach (1, 1).
    auto axis = [&](float c) { return std::clamp(c * length / r, -r, r) / r; };
    input = Vector2(axis(d.x), axis(d.y));
}

void Stick::Draw() {
    if (HideGUI) return;
    const Rect r = ScreenRect();
    DrawBox(r, circleTexture, InputKey0);
    if (SimTouch* t = Held(TouchIndex)) {
        // The knob is drawn at the finger itself, so it can leave the circle although the axes are
        // capped.
        const Rect hit(t->Position.x - HitSize / 2, t->Position.y - HitSize / 2, HitSize, HitSize);
        DrawBox(hit, hitTexture, "");
    }
}

// --- camera panel ---

void CameraPanel::SerializeJSON(Json& out) const {
    BaseControl::SerializeJSON(out);
    out["SensitivityX"] = Sensitivity.x;
    out["SensitivityY"] = Sensitivity.y;
}

bool CameraPanel::DeserializeJSON(const Json& in, std::string& error) {
    return BaseControl::DeserializeJSON(in, error) && Read(in, "SensitivityX", Sensitivity.x, error) &&
           Read(in, "SensitivityY", Sensitivity.y, error);
}

void CameraPanel::GameUpdate() {
    DetectTouches();
    SimTouch* t = Held(TouchIndex);
    if (!t) {
        // Old samples are dropped on release, so the next drag doesn't begin with the tail of the
        // last one.
        cameraFilter.Reset(Vector2(0));
        input = Vector2(0);
        return;
    }
    // A resting finger adds zero samples, which lets the smoothed value run down instead of
    // stopping dead.
    cameraFilter.AddSample(Vector2(t->DeltaPosition.x * Sensitivity.x, t->DeltaPosition.y * Sensitivity.y));
    input = cameraFilter.GetValue();
}

// --- two fingers ---

bool TwoFingerControl::Fingers(SimTouch*& a, SimTouch*& b) {
    a = b = nullptr;
    // Both pointers stay null on failure. The gesture uses fingers 0 and 1 alone, and both must
    // have come down inside the rectangle; they may leave it afterwards.
    if (!touches || touches->Count() < 2) return false;
    const Rect r = ScreenRect();
    SimTouch& t0 = touches->Touch(0);
    SimTouch& t1 = touches->Touch(1);
    if (!t0.Active() || !t1.Active() || !r.Contains(t0.StartPosition) || !r.Contains(t1.StartPosition)) return false;
    a = &t0;
    b = &t1;
    return true;
}

void Zoom::SerializeJSON(Json& out) const {
    BaseControl::SerializeJSON(out);
    out["Sensitivity"] = Sensitivity;
    out["ReverseZoom"] = ReverseZoom;
}

bool Zoom::DeserializeJSON(const Json& in, std::string& error) {
    return BaseControl::DeserializeJSON(in, error) && Read(in, "Sensitivity", Sensitivity, error) &&
           Read(in, "ReverseZoom", ReverseZoom, error);
}

void Zoom::GameUpdate() {
    SimTouch *a = nullptr, *b = nullptr;
    if (!Fingers(a, b)) {
        ZoomDelta = 0;
        // A negative distance means that there is no earlier one. The first frame of a pinch then
        // compares the distance with itself and gives no zoom, whatever the spacing of the
        // fingers.
        lastDistance = -1;
        Operating = false;
        return;
    }
    Operating = true;
    const float d = Vec2::Distance(a->Position, b->Position);
    if (lastDistance < 0) lastDistance = d;
    // Closes part of the gap each frame: from 200 toward 300 at dt 0.02 gives 220. At sensitivity
    // 1 ZoomDelta is then -0.2, so spreading the fingers gives negative values unless ReverseZoom
    // is set.
    const float smoothed = lastDistance + (d - lastDistance) * std::clamp(10 * engine::Time::deltaTime(), 0.0f, 1.0f);
    ZoomDelta = (lastDistance - smoothed) * 0.01f * Sensitivity;
    if (ReverseZoom) ZoomDelta = -ZoomDelta;
    lastDistance = smoothed;
}

void Rotate::SerializeJSON(Json& out) const {
    BaseControl::SerializeJSON(out);
    out["Sensitivity"] = Sensitivity;
}

bool Rotate::DeserializeJSON(const Json& in, std::string& error) {
    return BaseControl::DeserializeJSON(in, error) && Read(in, "Sensitivity", Sensitivity, error);
}

void Rotate::GameUpdate() {
    SimTouch *a = nullptr, *b = nullptr;
    if (!Fingers(a, b)) {
        RotateAngle = 0;
        // Forgetting the last vector keeps a new pair of fingers from being compared with the
        // angle of the previous pair.
        hasLast = false;
        Operating = false;
        return;
    }
    Operating = true;
    const Vector2 v = b->Position - a->Position;
    if (!hasLast) {
        lastVector = v;
        hasLast = true;
    }
    // Signed angle from the last vector to this one, by cross and dot product. Unlike a difference
    // of two separate angles, it has no jump where an angle wraps from 180 to -180 degrees.
    const float diff = std::atan2(lastVector.x * v.y - lastVector.y * v.x, lastVector.x * v.x + lastVector.y * v.y);
    lastVector = v;
    const float goal = Sensitivity * diff * 20;
    // Eases toward the goal and falls back toward zero when the fingers stop turning. A turn of
    // 0.1 radians at sensitivity 1 makes the goal 2, and at dt 0.02 the first step from zero is
    // 0.08.
    RotateAngle += (goal - RotateAngle) * std::clamp(2 * engine::Time::deltaTime(), 0.0f, 1.0f);
}

// --- pan ---

void Pan::SerializeJSON(Json& out) const {
    BaseControl::SerializeJSON(out);
    out["Sensitivity"] = Sensitivity;
    out["DoublePan"] = DoublePan;
}

bool Pan::DeserializeJSON(const Json& in, std::string& error) {
    return BaseControl::DeserializeJSON(in, error) && Read(in, "Sensitivity", Sensitivity, error) &&
           Read(in, "DoublePan", DoublePan, error);
}

void Pan::GameUpdate() {
    const float dt = engine::Time::deltaTime();
    // Runs down even without fingers, so a block set by a pinch outlasts the gesture by up to a
    // second.
    negTimeout = std::max(0.0f, negTimeout - dt);
    const Rect r = ScreenRect();
    SimTouch* first = nullptr;
    SimTouch* second = nullptr;
    if (touches) {
        for (int i = 0; i < touches->Count(); ++i) {
            SimTouch& t = touches->Touch(i);
            if (!t.Active() || !r.Contains(t.StartPosition)) continue;
            (first ? second : first) = &t;
            // The first two fingers that came down inside the rectangle count, in order of their
            // index; a third is ignored.
            if (second) break;
        }
    }
    bool operating = first != nullptr && negTimeout <= 0;
    // A new first finger pans from its own position, without the midpoint shift of an earlier
    // gesture.
    if (first && first->Status == TouchStatus::Start) {
        start0 = first->Position;
        offset = Vector2(0);
    }
    if (second && second->Status == TouchStatus::Start) {
        start1 = second->Position;
        // Two fingers pan by their midpoint.
        offset = (first->Position + second->Position) * 0.5f - first->Position;
    }
    if (operating && second && DoublePan) {
        const Vector2 d0 = first->DeltaPosition, d1 = second->DeltaPosition;
        // A finger that did not move has no direction to compare, so one resting finger does not
        // block the pan.
        if (Vec2::SqrMagnitude(d0) > 0 && Vec2::SqrMagnitude(d1) > 0) {
            // The dot product is the cosine of the angle between the two movements. Beyond about
            // 37 degrees this frame does not pan; beyond 90 degrees panning also stays blocked for
            // a second.
            const float dot = Vec2::Dot(Vec2::Normalized(d0), Vec2::Normalized(d1));
            // Fingers moving apart or round each other pinch or turn; opposite ones block the pan.
            if (dot < 0.8f) operating = false;
            if (dot < 0) negTimeout = 1;
        }
    }
    Operating = operating;
    if (operating) {
        // With fingers at (100, 100) and (300, 100) the offset is (100, 0) and the pan point (200,
        // 100). The offset stays when the second finger lifts, so the point does not jump back to
        // the first.
        PanPosition = (first->Position + offset) * Sensitivity;
        // Counts updates spent panning, as a measure of confidence. GetPan wants more than 3, so a
        // pan shows from the fourth update on, and the cap of 20 bounds how long it lingers.
        Operations = std::min(20, Operations + 1);
        OperationTimer = 0;
    } else {
        OperationTimer += dt;
        // Loses one count per 0.1 seconds, so a full 20 takes about 1.7 seconds to fall to 3. The
        // loop handles long frames: 0.25 seconds on an empty timer removes two and carries 0.05
        // over.
        while (OperationTimer >= 0.1f && Operations > 0) {
            OperationTimer -= 0.1f;
            --Operations;
        }
    }
}

}  // namespace Kit

// --- host ---

void MobileControls::Awake() {
    instance.Register(this);
    // Must be in place before InitControls, which hands the controls a pointer to this member. Two
    // fingers are tracked, enough for the pinch, turn and pan controls.
    processor = TouchProcessor(2);
    isPanning = false;
    InitControls();
}

void MobileControls::InitControls() {
    for (BaseControl* c : GetControls()) c->Init(&processor);
    needInit = false;
}

void MobileControls::Update() {
    if (needInit) InitControls();
    // Once per frame and ahead of all controls, because a Start status that buttons wait for is
    // replaced by the next scan.
    processor.Scan(engine::Time::deltaTime());
    for (BaseControl* c : GetControls()) {
        c->GameUpdate();
        // A control may claim the frame for itself. Those after it in priority are not updated and
        // keep the values of their last update.
        if (c->AbortUpdateOtherControls()) break;
    }
}

void MobileControls::OnGUI() {
    for (BaseControl* c : GetControls())
        if (!c->HideGUI) c->Draw();
}

std::vector<BaseControl*> MobileControls::GetControls() const {
    std::vector<BaseControl*> all = GetComponents<BaseControl>();
    // Lower numbers come first. The stable sort keeps the component order among equal priorities,
    // so the order does not change from call to call.
    std::stable_sort(all.begin(), all.end(), [](const BaseControl* a, const BaseControl* b) { return a->Priority < b->Priority; });
    return all;
}

bool MobileControls::TryGetControl(const std::string& name, BaseControl*& control) const {
    control = nullptr;
    // The first match in priority order wins, so when two controls share a name, the later one
    // cannot be reached by it.
    for (BaseControl* c : GetControls())
        if (c->InputKey0 == name || c->InputKey1 == name) {
            control = c;
            return true;
        }
    return false;
}

float MobileControls::GetAxis(const std::string& name) const {
    BaseControl* c = nullptr;
    if (!TryGetControl(name, c) || (c->Type() != ControlType::Stick && c->Type() != ControlType::CameraPanel)) return 0;
    const Vector2 v = c->GetInputAxis();
    // The first key reads the horizontal axis and the second the vertical one, so a single stick
    // or panel serves two named axes.
    if (name == c->InputKey0) return v.x;
    if (name == c->InputKey1) return v.y;
    return 0;
}

bool MobileControls::GetButton(const std::string& name) const {
    BaseControl* c = nullptr;
    // A name that belongs to another kind of control reads as not pressed, just like an unknown
    // name.
    auto* b = TryGetControl(name, c) ? dynamic_cast<Kit::Button*>(c) : nullptr;
    return b && b->IsPressed();
}

bool MobileControls::GetButtonDown(const std::string& name) const {
    BaseControl* c = nullptr;
    auto* b = TryGetControl(name, c) ? dynamic_cast<Kit::Button*>(c) : nullptr;
    return b && b->State == Kit::Button::ButtonState::Begin;
}

bool MobileControls::GetButtonUp(const std::string& name) const {
    BaseControl* c = nullptr;
    auto* b = TryGetControl(name, c) ? dynamic_cast<Kit::Button*>(c) : nullptr;
    // For a toggle, End comes with the press that switches it off, not with the lifting of the
    // finger.
    return b && b->State == Kit::Button::ButtonState::End;
}

float MobileControls::GetZoom(const std::string& name) const {
    BaseControl* c = nullptr;
    auto* z = TryGetControl(name, c) ? dynamic_cast<Kit::Zoom*>(c) : nullptr;
    // Zoom is muted while two fingers pan. isPanning holds the result of the latest GetPan call,
    // so a caller that wants the pan of this frame to count asks for it first.
    return z && z->Active && !isPanning ? z->ZoomDelta : 0.0f;
}

float MobileControls::GetRotation(const std::string& name) const {
    BaseControl* c = nullptr;
    auto* r = TryGetControl(name, c) ? dynamic_cast<Kit::Rotate*>(c) : nullptr;
    return r && r->Active && !isPanning ? r->RotateAngle : 0.0f;
}

Vector2 MobileControls::GetPan(const std::string& name) {
    BaseControl* c = nullptr;
    auto* p = TryGetControl(name, c) ? dynamic_cast<Kit::Pan*>(c) : nullptr;
    // Not const, since the answer is remembered in isPanning, which mutes GetZoom and GetRotation.
    // While the count runs down after a pan, the last position is still returned and the muting
    // goes on.
    if (p && p->Active && p->Operations > 3) {
        isPanning = true;
        return p->PanPosition;
    }
    isPanning = false;
    return Vector2(0);
}

template <class C>
C* MobileControls::Add(const std::string& name) {
    C* c = gameObject()->AddComponent<C>();
    c->InputKey0 = name;
    // Init here makes the control usable at once, without waiting for InitControls.
    c->Init(&processor);
    return c;
}

Kit::Button* MobileControls::CreateButton(const std::string& name) { return Add<Kit::Button>(name); }
Kit::Zoom* MobileControls::CreateZoom(const std::string& name) { return Add<Kit::Zoom>(name); }
Kit::Rotate* MobileControls::CreateRotation(const std::string& name) { return Add<Kit::Rotate>(name); }
Kit::Pan* MobileControls::CreatePan(const std::string& name) { return Add<Kit::Pan>(name); }

BaseControl* MobileControls::CreateMasterControl(const std::string& axis0, const std::string& axis1, ControlType type,
                                                 ControlSide side) {
    // Other kinds are refused before anything is removed, so a wrong call leaves the side's
    // present control in place.
    if (type != ControlType::Stick && type != ControlType::CameraPanel) return nullptr;
    // One stick or panel per side: the old one goes first, so the two never compete for the same
    // fingers.
    RemoveMasterControl(side);
    BaseControl* c = type == ControlType::Stick ? static_cast<BaseControl*>(gameObject()->AddComponent<Kit::Stick>())
                                                : static_cast<BaseControl*>(gameObject()->AddComponent<Kit::CameraPanel>());
    c->InputKey0 = axis0;
    c->InputKey1 = axis1;
    c->Side = side;
    // Covers half the screen over its full height. An Arbitrary side is placed on the left and
    // shares the left panel index.
    c->Position = side == ControlSide::Right ? Vector2(0.5f, 0) : Vector2(0, 0);
    c->Size = Vector2(0.5f, 1);
    c->PreserveTextureRatio = false;
    c->Init(&processor);
    const auto all = GetControls();
    const int index = static_cast<int>(std::find(all.begin(), all.end(), c) - all.begin());
    (side == ControlSide::Right ? RightPanelIndex : LeftPanelIndex) = index;
    return c;
}

void MobileControls::RemoveMasterControl(ControlSide side) {
    // GetControls returns a list of its own, so removing components during the loop does not
    // disturb it.
    for (BaseControl* c : GetControls())
        if (c->Side == side && (c->Type() == ControlType::Stick || c->Type() == ControlType::CameraPanel)) RemoveControl(c);
    (side == ControlSide::Right ? RightPanelIndex : LeftPanelIndex) = -1;
}

void MobileControls::RemoveControl(BaseControl* control) {
    // A control on another object is left alone, since this host may destroy only its own.
    if (!control || control->gameObject() != gameObject()) return;
    // Gone at once, so a layout built next holds only its own controls.
    engine::DestroyImmediate(control);
}

Json MobileControls::Serialize() const {
    Json entries = Json::object();
    int index = 0;
    for (const BaseControl* c : GetControls()) {
        Json e = Json::object();
        c->SerializeJSON(e);
        // Keys are plain running numbers in priority order; Deserialize uses them just to name an
        // entry in its messages.
        entries[std::to_string(index++)] = std::move(e);
    }
    return entries;
}

bool MobileControls::Deserialize(const Json& entries) {
    if (!entries.is_object()) {
        engine::Debug::LogError("Mobile layout is not a map of controls.");
        return false;
    }
    // Every entry is read into a control of its own first; nothing changes unless all are good.
    auto* staging = engine::GameObject::Create("MobileLayoutStaging");
    // Inactive, as these controls serve only to test the entries and are destroyed on both ways
    // out.
    staging->SetActive(false);
    std::vector<BaseControl*> made;
    std::string error;
    bool ok = true;
    for (const auto& [key, entry] : entries.items()) {
        int type = 0;
        if (!entry.is_object() || !Read(entry, "Type", type, error)) {
            // error is still empty when the entry is not an object, as Read was not called;
            // otherwise it already holds the reason.
            error = "entry " + key + ": " + (error.empty() ? std::string("not a control") : error);
            ok = false;
            break;
        }
        BaseControl* c = nullptr;
        // A number outside the enum matches no case, leaves c null and is refused below.
        switch (static_cast<ControlType>(type)) {
            case ControlType::Stick: c = staging->AddComponent<Kit::Stick>(); break;
            case ControlType::CameraPanel: c = staging->AddComponent<Kit::CameraPanel>(); break;
            case ControlType::Button: c = staging->AddComponent<Kit::Button>(); break;
            case ControlType::Zoom: c = staging->AddComponent<Kit::Zoom>(); break;
            case ControlType::Rotate: c = staging->AddComponent<Kit::Rotate>(); break;
            case ControlType::Pan: c = staging->AddComponent<Kit::Pan>(); break;
            case ControlType::None: break;
        }
        if (!c) {
            error = "entry " + key + ": unknown control kind " + std::to_string(type);
            ok = false;
            break;
        }
        // A full trial read, textures included, so a missing image also rejects the layout while
        // the current one is still intact.
        if (!c->DeserializeJSON(entry, error)) {
            error = "entry " + key + ": " + error;
            ok = false;
            break;
        }
        made.push_back(c);
    }
    if (!ok) {
        engine::DestroyImmediate(staging);
        engine::Debug::LogError("Mobile layout not loaded: " + error);
        return false;
    }
    // From here on the old controls are gone, which is why every check comes earlier.
    for (BaseControl* c : GetControls()) RemoveControl(c);
    LeftPanelIndex = RightPanelIndex = -1;
    for (const auto& [key, entry] : entries.items()) {
        BaseControl* c = nullptr;
        switch (static_cast<ControlType>(entry.at("Type").get<int>())) {
            case ControlType::Stick: c = gameObject()->AddComponent<Kit::Stick>(); break;
            case ControlType::CameraPanel: c = gameObject()->AddComponent<Kit::CameraPanel>(); break;
            case ControlType::Button: c = gameObject()->AddComponent<Kit::Button>(); break;
            case ControlType::Zoom: c = gameObject()->AddComponent<Kit::Zoom>(); break;
            case ControlType::Rotate: c = gameObject()->AddComponent<Kit::Rotate>(); break;
            case ControlType::Pan: c = gameObject()->AddComponent<Kit::Pan>(); break;
            case ControlType::None: break;
        }
        std::string unused;
        // The same entry already passed the trial read, so the result is not checked again.
        c->DeserializeJSON(entry, unused);
        c->Init(&processor);
        if (c->Type() == ControlType::Stick || c->Type() == ControlType::CameraPanel) {
            const auto all = GetControls();
            const int index = static_cast<int>(std::find(all.begin(), all.end(), c) - all.begin());
            (c->Side == ControlSide::Right ? RightPanelIndex : LeftPanelIndex) = index;
        }
    }
    engine::DestroyImmediate(staging);
    return true;
}

bool MobileControls::LoadLayout(Layout layout) {
    if (layout == Layout::Empty) {
        // An empty layout needs no file: it takes all controls away and always succeeds.
        for (BaseControl* c : GetControls()) RemoveControl(c);
        LeftPanelIndex = RightPanelIndex = -1;
        return true;
    }
    // For FPS this gives "Config/MobileLayouts/FPSLayout".
    const std::string path = std::string(LayoutFolder) + LayoutName(layout) + "Layout";
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Debug::LogError("Mobile layout \"" + path + "\" not found.");
        return false;
    }
    Json entries;
    try {
        // The parser throws on malformed text. It is caught here, so a broken file ends in a log
        // entry and the present controls remain.
        entries = engine::ParseJson(*text);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Mobile layout \"" + path + "\" is not JSON: " + e.what());
        return false;
    }
    return Deserialize(entries);
}

}  // namespace Game
