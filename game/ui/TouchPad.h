#pragma once
// The look pad: while a pointer holds it, each frame writes the pointer's movement by ControlStyle
// (Look: the movement since the last frame as a fraction of the larger screen side, so a resting
// finger writes 0) times Sensitivity. The held pointer is looked up by its id each frame. Its axes
// exist while it is enabled; disabling it only unregisters them (a held touch stays held).

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/input/VirtualInput.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/EventData.h"
#include "game/ui/StickAxes.h"
#include "game/ui/WidgetTypes.h"

namespace Game {

class TouchPad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    AxisOption AxesToUse = AxisOption::Both;
    float Sensitivity = 1;
    ControlStyle ControlType = ControlStyle::Look;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    bool dragging() const { return dragging_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Write(engine::Vector3 value);

    bool dragging_ = false;
    int pointerId = -1;
    engine::Vector3 onDownPosition{0};
    engine::Vector3 previousTouchPos{0};
    engine::Vector3 pointerDelta{0};
    engine::Vector3 lastInput{0};
    float maxScreenSide = 1;
    StickAxes axes;
};

}  // namespace Game
