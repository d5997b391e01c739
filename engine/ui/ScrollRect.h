#pragma once
// A scroll view: dragging moves the content inside the viewport. normalizedPosition is 0 at the
// content's left/bottom edge and 1 at its right/top edge (relative to the viewport). Clamped and
// elastic movement keep the content covering the viewport (no elastic spring headless).

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* r) { content_ = r; }
    // The viewport defaults to this element's rect.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* r) { viewport_ = r; }
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    bool dragging() const { return dragging_; }
    void StopMovement() {}

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;

private:
    // Content bounds in the viewport's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    void MoveContent(Vector2 anchored);
    Vector2 ClampOffset(Vector2 anchored) const;

    Ptr<RectTransform> content_;
    Ptr<RectTransform> viewport_;
    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 lastNormalized_{0, 0};
    bool haveNormalized_ = false;
};

}  // namespace engine
