/*
 * Turns one held pointer into two axis values. A press records the pointer id and its position,
 * Update does the work each frame until the release, and Release puts the parts back and writes
 * zero. Update's order matters: the thumb is placed, its offset from the base is measured, and
 * then the base moves.
 */
#include "game/ui/JoyPad.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/AppInfo.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

namespace Game {

namespace {
constexpr float TurnDegreesPerSecond = 360;

// Where the pointer with this id is now, as the UI's pointer events last saw it.
bool PointerPosition(int pointerId, engine::Vector3& out) {
    engine::EventSystem* es = engine::EventSystem::current();
    const engine::PointerEventData* data = es ? es->GetPointerData(pointerId) : nullptr;
    if (!data) return false;
    out = {data->position.x, data->position.y, 0};
    return true;
}
}  // namespace

float JoyPad::DeadZone(float s, float limit, float range) {
    if (limit >= 1 || limit < 0 || range <= 0) return 0;
    // With limit 0.2 and range 100, s = 60 gives 60 - 20 = 40, and 40 / 0.8 = 50. At s = 15 the
    // result is 0, and at s = 100 it is 80 / 0.8 = 100, so full travel still reaches the full
    // range.
    const float magnitude = engine::Mathf::Clamp(std::fabs(s) - range * limit, 0.0f, (1 - limit) * range);
    return engine::Mathf::Sign(s) * magnitude / (1 - limit);
}

void JoyPad::Awake() {
    if (Thumb) thumbStart = Thumb->anchoredPosition();
    if (Base) baseStart = Base->anchoredPosition();
}

void JoyPad::Start() { FirstFrameSetup(); }

void JoyPad::FirstFrameSetup() {
    // Zero stands for no press point yet, so a later call leaves a point that is already set
    // alone.
    if (onDownPosition == engine::Vec3::zero && Thumb) {
        onDownPosition = Thumb->position();
        previousTouchPos = onDownPosition;
    }
}

void JoyPad::OnEnable() {
    maxScreenSide = static_cast<float>(std::max(engine::AppInfo::ScreenWidth(), engine::AppInfo::ScreenHeight()));
    if (maxScreenSide <= 0) maxScreenSide = 1;
    axes.Register(AxesToUse, HorizontalAxisName, VerticalAxisName);
}

void JoyPad::OnDisable() {
    // Release writes its zero through the axes, so it has to run before they are removed.
    Release();
    axes.Remove();
}

void JoyPad::ResetJoypadPosition() {
    if (Thumb) Thumb->SetAnchoredPosition(thumbStart);
}

void JoyPad::Release() {
    if (Thumb) Thumb->SetAnchoredPosition(thumbStart);
    if (Base) Base->SetAnchoredPosition(baseStart);
    dragging_ = false;
    id = -1;
    Write({0, 0});
}

void JoyPad::Write(engine::Vector2 value) {
    axes.Write(value.x, value.y);
}

engine::Vector3 JoyPad::HeldPointerPosition() {
    engine::Vector3 p;
    // When the event system has no data for the pointer, the last known position stands in; the
    // press itself supplies the first one.
    if (PointerPosition(id, p)) lastPointerPosition = p;
    return lastPointerPosition;
}

void JoyPad::OnPointerDown(engine::PointerEventData& data) {
    const engine::Vector3 touch(data.position.x, data.position.y, 0);
    if (Thumb) Thumb->SetPosition({touch.x, touch.y, Thumb->position().z});
    if (Base) Base->SetPosition({touch.x, touch.y, Base->position().z});
    dragging_ = true;
    id = data.pointerId;
    lastPointerPosition = touch;
    // Absolute goes on measuring from the point FirstFrameSetup stored; the other styles start
    // from the touch.
    if (PadControlStyle != ControlStyle::Absolute) {
        onDownPosition = touch;
        previousTouchPos = touch;
    }
}

void JoyPad::OnPointerUp(engine::PointerEventData&) { Release(); }

void JoyPad::Update() {
    if (!dragging_ || !(UseJoy || UsePad) || !Thumb || !Base) return;
    const engine::Vector3 p = HeldPointerPosition();
    const float range = static_cast<float>(MovementRange);

    // The thumb under the finger (an unused axis keeps the base's coordinate).
    const engine::Vector3 base = Base->position();
    Thumb->SetPosition({UsesHorizontal(AxesToUse) ? p.x : base.x, UsesVertical(AxesToUse) ? p.y : base.y,
                        Thumb->position().z});
    // Taken before the base moves, so it can be longer than range. With range 100, a thumb 150
    // away pulls the base 50 closer, and DeadZone still caps each coordinate.
    engine::Vector3 d = Thumb->localPosition() - Base->localPosition();
    d.z = 0;

    // The base trails the thumb and stays on screen, measured from the lower right corner in the
    // base's parent's units.
    engine::Vector3 follow = Thumb->localPosition() + engine::Vec3::ClampMagnitude(-d, range);
    engine::Vector3 scale = Base->parent() ? Base->parent()->lossyScale() : engine::Vec3::one;
    const float width = engine::AppInfo::ScreenWidth() / (scale.x != 0 ? scale.x : 1);
    const float height = engine::AppInfo::ScreenHeight() / (scale.y != 0 ? scale.y : 1);
    // The right edge is x = 0, so positions on screen are negative: with width 1920 and range 100,
    // x stays between -1820 and -100.
    follow.x = std::min(std::max(follow.x, -(width - range)), -range);
    follow.y = std::min(std::max(follow.y, range), height - range);
    follow.z = Base->localPosition().z;
    Base->SetLocalPosition(follow);

    engine::Vector3 delta{0};
    if (UsePad) {
        switch (PadControlStyle) {
            case ControlStyle::Swipe:
                onDownPosition = previousTouchPos;
                delta = engine::Vec3::Normalized(p - previousTouchPos);
                break;
            case ControlStyle::Look:
                onDownPosition = previousTouchPos;
                delta = (p - previousTouchPos) / maxScreenSide;
                break;
            case ControlStyle::Absolute:
            case ControlStyle::Relative: delta = engine::Vec3::Normalized(p - onDownPosition); break;
        }
        // Stored after the switch, which needs the previous frame's position; earlier, Swipe and
        // Look would come out as zero.
        previousTouchPos = p;
    }
    // A resting finger gives a zero pad delta, and then the stick offset takes over if UseJoy is
    // on; otherwise the zero is written.
    if (!UsePad || (UseJoy && delta == engine::Vec3::zero)) {
        delta = range > 0 ? engine::Vector3(DeadZone(d.x, JoySensitivityLimit, range),
                                            DeadZone(d.y, JoySensitivityLimit, range), 0) /
                                range * JoySensitivity
                          : engine::Vec3::zero;
    }
    pointerDelta = delta;
    const engine::Vector2 written(delta.x * Multipler, delta.y * Multipler);
    Write(written);

    if (engine::Transform* turned = player.get()) {
        const engine::Vector3 direction(written.x, 0, written.y);
        // This is a length of 0.1. Shorter input leaves the rotation alone, which also keeps a
        // zero vector out of LookRotation.
        if (engine::Vec3::SqrMagnitude(direction) > 0.01f)
            turned->SetRotation(engine::Quat::RotateTowards(turned->rotation(), engine::Quat::LookRotation(direction),
                                                            TurnDegreesPerSecond * engine::Time::deltaTime()));
    }
}

}  // namespace Game
