/*
 * Turns presses and drags into a steering angle that builds up over samples instead of following
 * the finger's absolute direction. A press places the centre and hands its first sample to Steer;
 * each later sample adds its change to _currWheelAngle and publishes it through WriteAxis. Release
 * only clears _isSteering, which lets FixedUpdate unwind the angle.
 */
#include "game/ui/Wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"

namespace Game {

void Wheel::Start() {
    if (engine::RectTransform* image = WheelImage.get()) {
        // World units per local unit along each axis of the image.
        const engine::Vector3 origin = image->TransformPoint(engine::Vec3::zero);
        const float scaleX = engine::Vec3::Magnitude(image->TransformPoint(engine::Vec3::right) - origin);
        const float scaleY = engine::Vec3::Magnitude(image->TransformPoint(engine::Vec3::up) - origin);
        const engine::Rect r = image->rect();
        // Half the shorter side in world units: a 200 by 300 rect at scale 0.5 gives min(100, 150)
        // / 2 = 50.
        _wheelRadius = std::min(r.width * scaleX, r.height * scaleY) / 2;
        wheelImageStartPosition = image->position();
    }
    startPosition = transform()->position();
}

void Wheel::OnEnable() {
    horizontalVirtualAxis = std::make_shared<engine::VirtualAxis>(horizontalAxisName);
    engine::VirtualInput::RegisterVirtualAxis(horizontalVirtualAxis);
    _isSteering = false;
}

void Wheel::OnDisable() {
    if (horizontalVirtualAxis) horizontalVirtualAxis->Remove();
    horizontalVirtualAxis.reset();
}

void Wheel::WriteAxis() {
    if (horizontalVirtualAxis && MaxMinRotationAngle != 0)
        horizontalVirtualAxis->Update(_currWheelAngle / MaxMinRotationAngle);
}

bool Wheel::Steer(engine::Vector2 touch) {
    const engine::Vector2 toTouch(touch.x - wheelCenter.x, touch.y - wheelCenter.y);
    const engine::Vector2 direction = engine::Vec2::Normalized(toTouch);
    if (direction.x == 0 && direction.y == 0) return false;
    const float b = std::atan(direction.y / direction.x) * engine::Mathf::Rad2Deg;
    if (!std::isfinite(b)) return false;
    // The first sample after a press only sets the reference, so its step is 0 and touching the
    // rim does not turn the wheel.
    if (!_isSteering) {
        _angleOld = b;
        _angleNew = b;
        _isSteering = true;
    }
    float step = b - _angleNew;
    // Going from 85 to -85 gives -170, which is dropped; -85 is still stored below, so the next
    // step is measured from there.
    if (std::fabs(step) > 90) step = 0;
    _currWheelAngle = engine::Mathf::Clamp(_currWheelAngle + step, -MaxMinRotationAngle, MaxMinRotationAngle);
    _angleOld = _angleNew;
    _angleNew = b;
    WriteAxis();
    return true;
}

void Wheel::OnPointerDown(engine::PointerEventData& data) {
    const engine::Vector3 touch(data.position.x, data.position.y, startPosition.z);
    // With rest at (0, 0), radius 50 and a touch at (300, 0), the centre lands at (250, 0).
    wheelCenter = touch - engine::Vec3::Normalized(touch - startPosition) * _wheelRadius;
    transform()->SetPosition(wheelCenter);
    if (WheelImage) WheelImage->SetPosition({wheelCenter.x, wheelCenter.y, wheelImageStartPosition.z});
    Steer(data.position);
}

void Wheel::OnDrag(engine::PointerEventData& data) { Steer(data.position); }

void Wheel::OnPointerUp(engine::PointerEventData&) {
    _isSteering = false;
    transform()->SetPosition(startPosition);
    if (WheelImage) WheelImage->SetPosition(wheelImageStartPosition);
}

void Wheel::FixedUpdate() {
    if (!_isSteering && _currWheelAngle != 0) {
        // A 0.02 s step at smoothness 1 removes 2% of the remaining angle, 100 to 98, so the
        // return slows near 0.
        _currWheelAngle = engine::Mathf::Lerp(_currWheelAngle, 0, engine::Time::deltaTime() * WheelMoveSmoothness);
        WriteAxis();
    }
    if (WheelImage) WheelImage->SetLocalRotation(engine::Quat::Euler(0, 0, _currWheelAngle));
}

}  // namespace Game
