#pragma once
// Automatic layout. The UI system rebuilds it every frame before pointer dispatch and before
// drawing, and LayoutRebuilder::ForceRebuildLayoutImmediate does it at once for a subtree.
// A rebuild first sizes fitters (deepest first, from preferred sizes), then lets groups place
// their children and aspect fitters size themselves (shallowest first).
//
// Preferred size of an element: its LayoutElement's preferred values where set (>= 0), else its
// layout group's, else its graphic's (sprite or text), else 0.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"

namespace engine {

class LayoutController : public Behaviour {
public:
    RectTransform* rectTransform() const;
    // Pass 1 (deepest first): own size from content.
    virtual void CalculateSize() {}
    // Pass 2 (shallowest first): children's (or own) placement.
    virtual void Arrange() {}
    void OnEnable() override;
    void OnDisable() override;
};

// Overrides the preferred/min sizes layout reads from an element; -1 leaves a value unset.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public LayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Children that take part: active, with a rect transform, not ignoring layout.
    std::vector<RectTransform*> rectChildren() const;
    virtual Vector2 preferredSize() const = 0;

protected:
    // Places a child along an axis from the parent's top-left corner (y grows downward).
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    Vector2 preferredSize() const override;
    void Arrange() override;
};

// Children in a row (horizontal) or column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // Off: children keep their own size; on: their size is driven (preferred, plus expansion).
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool reverseArrangement = false;

    Vector2 preferredSize() const override;
    void Arrange() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}

private:
    int axis_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

class ContentSizeFitter : public LayoutController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void CalculateSize() override;
};

class AspectRatioFitter : public LayoutController {
public:
    enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;  // width / height
    void Arrange() override;
};

namespace LayoutUtility {
float GetPreferredSize(const RectTransform* rect, int axis);
float GetMinSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
}  // namespace LayoutUtility

class LayoutRebuilder {
public:
    // Rebuilds every layout controller in the subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Layout is rebuilt every frame; kept so callers read plainly.
    static void MarkLayoutForRebuild(RectTransform*) {}
    // Runs the two passes over a set of controllers.
    static void Rebuild(std::vector<LayoutController*> controllers);
};

}  // namespace engine
