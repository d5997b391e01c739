#pragma once
// The steering wheel: a press puts the finger on the rim (the wheel's centre jumps so the touch
// lies on the side away from the rest position); turning it around the centre steers, up to
// MaxMinRotationAngle either way, written to the horizontal axis as angle / MaxMinRotationAngle
// (counter-clockwise raises it). Released, it springs back to 0 in the physics steps.
//
// The angle follows a plain arctangent of the direction from the centre (-90 to 90 degrees); a
// step of more than 90 degrees is the arctangent's jump and counts as none. A sample at the centre
// itself has no direction and is skipped, so the value never turns NaN.

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/input/VirtualInput.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace Game {

class Wheel : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IDragHandler {
public:
    engine::Ptr<engine::RectTransform> WheelImage;
    float MaxMinRotationAngle = 540;  // degrees
    float WheelMoveSmoothness = 1;    // spring-back rate per second
    std::string horizontalAxisName = "Horizontal";

    // The steering angle for a touch (pixels) around the held centre; false when the sample has no
    // usable direction (it lies on the centre).
    bool Steer(engine::Vector2 touch);

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;

    float currentAngle() const { return _currWheelAngle; }
    bool isSteering() const { return _isSteering; }
    float wheelRadius() const { return _wheelRadius; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void WriteAxis();

    engine::Vector3 startPosition{0};
    engine::Vector3 wheelImageStartPosition{0};
    engine::Vector3 wheelCenter{0};
    float _wheelRadius = 0;
    bool _isSteering = false;
    float _currWheelAngle = 0;
    float _angleOld = 0;
    float _angleNew = 0;
    std::shared_ptr<engine::VirtualAxis> horizontalVirtualAxis;
};

}  // namespace Game
