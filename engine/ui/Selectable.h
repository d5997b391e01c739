#pragma once
// Interactive widgets. A selectable is interactable when its own flag is on and no enabled canvas
// group above it says otherwise. Its colour tint shows the state on its target graphic:
// disabled, pressed (a pointer went down on it and is still down), highlighted (a pointer is
// over it), else normal.

#include <cstdint>
#include <vector>

#include "engine/base/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    static ColorBlock defaultColorBlock() { return {}; }
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own flag and every canvas group above.
    bool IsInteractable() const;

    Transition transition = Transition::ColorTint;
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    // The image to tint: the target graphic when it is one.
    class Image* image() const;

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Re-applies the tint for the current state (the UI pass calls it each frame, so canvas
    // group changes show).
    void ApplyState();
    // The same, with the canvas groups' answers shared among the selectables of one pass.
    void ApplyState(std::uint64_t groupPass);

private:
    SelectionState StateFor(bool interactable) const;

    bool interactable_ = true;
    ColorBlock colors_;
    Ptr<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& eventData) override;
    // As a click from code would (only when active and interactable).
    void Press();
};

class Toggle;

// At most one toggle of the group is on; allowSwitchOff lets the last one go off.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

private:
    std::vector<Ptr<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Notifies the listeners only when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    // The checkmark: shown (tint alpha 1) while on, hidden (0) while off.
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    void UpdateGraphic();
    bool isOn_ = false;
    Ptr<Graphic> graphic_;
    Ptr<ToggleGroup> group_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Event<float> onValueChanged;

    float minValue() const { return min_; }
    void SetMinValue(float v);
    float maxValue() const { return max_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    float value() const;
    // Clamped to [min, max] (rounded for whole numbers); notifies only when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    // Driven to show the value: the fill's anchors span 0..value along the direction (or its
    // image's fill amount when that image is filled); the handle's anchors sit at the value.
    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* r);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& eventData);
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ptr<RectTransform> fillRect_;
    Ptr<RectTransform> handleRect_;
};

}  // namespace engine
