#pragma once
// The move stick: a thumb dragged around its base writes two named axes in [-1, 1] through a
// response curve. The base jumps to the finger at the press unless it is static. Its axes exist
// while it is enabled; releasing the stick (or disabling it) writes 0 and puts its parts back.

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/input/VirtualInput.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/StickAxes.h"
#include "game/ui/WidgetTypes.h"

namespace Game {

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    int MovementRange = 100;  // the thumb's travel, in the stick's local units (pixels unscaled)
    engine::Ptr<engine::RectTransform> Thumb;
    engine::Ptr<engine::RectTransform> Base;
    bool StaticPosition = false;  // false: the base jumps to the touch
    engine::AnimationCurve InputModefaer = engine::AnimationCurve::Linear(0, 0, 1, 1);
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    bool DebugLog = false;

    // The thumb follows the touch within MovementRange of the base; the offset, each coordinate
    // clamped to the range.
    engine::Vector2 CalcInput(engine::Vector2 touch);
    // Writes the axes for an offset: sign(v) x curve(|v|) per coordinate of offset / range.
    void UpdateVirtualAxes(engine::Vector2 offset);

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ResetParts();
    void Release();

    engine::Vector2 thumbStart{0, 0};
    engine::Vector2 baseStart{0, 0};
    StickAxes axes;
};

}  // namespace Game
