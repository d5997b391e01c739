/*
 * Turns a held pointer into axis values: pointer down stores its id and start, Update writes a
 * value each frame, and pointer up writes zero so the axes do not keep the last movement.
 */
#include "game/ui/TouchPad.h"

#include <algorithm>

#include "engine/platform/AppInfo.h"
#include "engine/ui/EventSystem.h"

namespace Game {

void TouchPad::OnEnable() {
    maxScreenSide = static_cast<float>(std::max(engine::AppInfo::ScreenWidth(), engine::AppInfo::ScreenHeight()));
    // Keeps the division in Look from hitting zero when no screen size is reported.
    if (maxScreenSide <= 0) maxScreenSide = 1;
    axes.Register(AxesToUse, HorizontalAxisName, VerticalAxisName);
}

void TouchPad::OnDisable() {
    axes.Remove();
}

void TouchPad::Write(engine::Vector3 value) {
    axes.Write(value.x, value.y);
}

void TouchPad::OnPointerDown(engine::PointerEventData& data) {
    dragging_ = true;
    pointerId = data.pointerId;
    lastInput = {data.position.x, data.position.y, 0};
    if (ControlType != ControlStyle::Absolute) {
        onDownPosition = lastInput;
        previousTouchPos = lastInput;
    }
}

void TouchPad::OnPointerUp(engine::PointerEventData&) {
    dragging_ = false;
    pointerId = -1;
    Write(engine::Vec3::zero);
}

void TouchPad::Update() {
    if (!dragging_) return;
    engine::EventSystem* es = engine::EventSystem::current();
    // If the event system has no data for the pointer, the last known position stands.
    if (const engine::PointerEventData* held = es ? es->GetPointerData(pointerId) : nullptr)
        lastInput = {held->position.x, held->position.y, 0};
    const engine::Vector3 p = lastInput;
    switch (ControlType) {
        case ControlStyle::Swipe: pointerDelta = engine::Vec3::Normalized(p - previousTouchPos); break;
        // A move of 40 pixels on a 2000-pixel side gives 0.02 before Sensitivity.
        case ControlStyle::Look: pointerDelta = (p - previousTouchPos) / maxScreenSide; break;
        case ControlStyle::Absolute:
        case ControlStyle::Relative: pointerDelta = engine::Vec3::Normalized(p - onDownPosition); break;
    }
    previousTouchPos = p;
    Write(pointerDelta * Sensitivity);
}

}  // namespace Game
