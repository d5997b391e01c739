#pragma once
// The aim pad: a stick whose base trails the finger (within MovementRange of the thumb, kept on
// screen; the pad's origin is the lower right corner of the screen) and that can also act as a
// pad (the finger's movement, by ControlStyle). Each frame while held it writes its pad delta, or
// its stick value when the pad is off or still, times Multipler; it may also turn a transform
// toward the stick direction. The held pointer is looked up by its id each frame, so the mouse
// (-1) and any finger work whatever other fingers do.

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

class JoyPad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Ptr<engine::Transform> player;  // optional: turned toward the stick direction
    int MovementRange = 100;
    engine::Ptr<engine::RectTransform> Thumb;
    engine::Ptr<engine::RectTransform> Base;
    AxisOption AxesToUse = AxisOption::Both;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";
    ControlStyle PadControlStyle = ControlStyle::Swipe;
    bool UseJoy = true;
    float JoySensitivity = 1;
    float JoySensitivityLimit = 0;  // dead zone as a fraction of MovementRange
    float Multipler = 1;
    bool UsePad = true;

    // The dead zone: sign(s) x clamp(|s| - m L, 0, (1 - L) m) / (1 - L); 0 when L >= 1, L < 0 or
    // m <= 0.
    static float DeadZone(float s, float limit, float range);

    // The first-frame set-up (also run by a LookControlsSwitcher for a pad that starts disabled):
    // with no press point yet, the press point is the thumb's rest position.
    void FirstFrameSetup();
    // The thumb back to its rest position.
    void ResetJoypadPosition();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    bool dragging() const { return dragging_; }
    int pointerId() const { return id; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Release();
    engine::Vector3 HeldPointerPosition();
    void Write(engine::Vector2 value);

    bool dragging_ = false;
    int id = -1;
    engine::Vector3 onDownPosition{0};
    engine::Vector3 previousTouchPos{0};
    engine::Vector3 pointerDelta{0};
    engine::Vector3 lastPointerPosition{0};
    float maxScreenSide = 1;
    engine::Vector2 thumbStart{0, 0};
    engine::Vector2 baseStart{0, 0};
    StickAxes axes;
};

}  // namespace Game
