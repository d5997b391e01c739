#pragma once
// The transform of a UI element: a rectangle placed relative to its parent's rectangle.
//
// Layout model (all in the parent's local space):
//   anchor rect  = parent rect lerped by anchorMin .. anchorMax
//   size         = anchor rect size + sizeDelta
//   pivot point  = lerp(anchor rect min, anchor rect max, pivot) + anchoredPosition
//   own rect     = (-pivot * size, size) around the pivot point
// The pivot point is the transform's local position, so the ordinary transform math (rotation
// about the screen normal, scale, world <-> local) applies unchanged. Under a screen-space canvas
// world positions are screen pixels with the origin at the bottom left.
//
// Add it with go->AddComponent<RectTransform>(), which replaces the plain transform and keeps the
// hierarchy. A parent without a rect counts as a zero-size rect at its origin.

#include <array>

#include "engine/base/Math.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    // Both at once (one relayout).
    void SetAnchors(Vector2 min, Vector2 max);

    // The pivot point relative to the anchor reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);

    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);

    Vector2 pivot() const { return pivot_; }
    // Keeps anchoredPosition (the element moves, as when the pivot is edited).
    void SetPivot(Vector2 v);

    // Lower-left and upper-right corners relative to the anchor corners.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The element's rectangle in its own local space (x, y = lower-left relative to the pivot).
    Rect rect() const;

    // Corners in world space (screen pixels under a screen-space canvas): bottom-left, top-left,
    // top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3* fourCorners) const;
    std::array<Vector3, 4> GetLocalCorners() const;
    // Screen-aligned bounds of the world corners.
    Rect worldRect() const;

    // Size along an axis without moving the anchors (sizeDelta absorbs it).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchored to one edge of the parent at an inset, with a size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Same as Transform::SetParent.
    // keepWorld = false keeps anchors, anchoredPosition and sizeDelta; true keeps the world
    // position and the rect size.
    void SetParent(Transform* newParent, bool keepWorld = true);

    // Re-derives the layout from the parent's rect (after changes the rect did not see).
    void ForceUpdateRectTransforms();

protected:
    void OnParentChanged(bool keepWorld) override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    Vector2 SizeFor(const Rect& parentRect) const;
    // Recomputes anchor reference and size from the parent, keeping anchoredPosition.
    void Relayout();
    // The parent's rect changed: recompute and pass it on.
    void OnParentRectChanged();
    void ChildrenRelayout();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchorRef_{0, 0};  // anchor reference point in the parent's local space
    Vector2 size_{100, 100};   // derived rect size
    bool laidOut_ = false;
    // The local position last seen outside a reparenting: a reparent through the plain transform
    // that left it untouched kept the local values (keepWorld = false).
    mutable Vector3 lastLocal_{0};
    void Snapshot() const { lastLocal_ = localPosition_; }
};

// The object's rect transform, replacing a plain transform when it has none yet.
RectTransform* RequireRectTransform(GameObject* go);

// Screen-point helpers for screen-space canvases (screen pixels, origin bottom left).
namespace RectTransformUtility {
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
// The point in the rect's local space (relative to its pivot); false for a degenerate transform.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector3& worldPoint);
Vector2 WorldToScreenPoint(Vector3 worldPoint);
}  // namespace RectTransformUtility

}  // namespace engine
