#pragma once
// Canvases root the UI: a root canvas in screen-space overlay mode drives its rect to the screen
// (size = screen / scaleFactor, scale = scaleFactor), so every element beneath it has world
// positions in screen pixels. Draw and hit order: canvases by sortingOrder (higher on top), then
// hierarchy order; within a canvas later siblings are on top.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode m);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // A nested canvas with its own sorting order.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    float scaleFactor() const { return scaleFactor_; }
    // Set by the canvas scaler when there is one.
    void SetScaleFactor(float f);
    float referencePixelsPerUnit = 100;
    // Screen-space camera canvases: the camera that draws them, planeDistance in front of it,
    // depth-tested with its scene (without a camera they draw as an overlay).
    Ptr<Camera> worldCamera;
    float planeDistance = 100;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;
    // The sorting order raycasts and drawing use (the root's unless overridden).
    int effectiveSortingOrder() const;
    // Screen rectangle covered by a root overlay canvas.
    Rect pixelRect() const;

    // Brings root canvases in line with the screen size and their scalers now.
    static void ForceUpdateCanvases();
    // The first enabled canvas on the object, or null.
    static Canvas* EnabledOn(const GameObject* go);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Internal: drives a root overlay canvas's rect from the screen.
    void UpdateRootRect();
    // Internal: the same for a canvas the caller found to be a root, first taking the scale
    // factor when one is given (its scaler's).
    void FitRoot(Vector2 screen, std::optional<float> scale);

private:
    void FitRect(Vector2 screen);

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
};

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode m);
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r);
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m);
    // 0 matches the width, 1 the height, 0.5 both (in log space).
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m);
    // For the constant pixel size mode.
    float scaleFactor() const { return constantScale_; }
    void SetScaleFactor(float f);
    float referencePixelsPerUnit = 100;

    // The factor for a screen of this size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Writes the factor into the canvas on this object.
    void Apply();

    void OnEnable() override;
    void OnDisable() override;

private:
    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0;
    float constantScale_ = 1;
};

// Alpha and interaction switches for a subtree. Nested groups multiply alpha and AND the flags,
// unless a group ignores its parents.
class CanvasGroup : public Behaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on);
    bool blocksRaycasts = true;

    // Over the enabled groups on go and its ancestors.
    static float GroupAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);
    // As AllowsInteraction, keeping each object's answer for the calls of one pass (from
    // NewPass), in which no group or parent changes: objects share the groups above them.
    static std::uint64_t NewPass();
    static bool AllowsInteraction(const GameObject* go, std::uint64_t pass);
    // Moves whenever what AllowsInteraction answers may have changed through a group: a group
    // switched on or off (making and destroying one do that), or its interactable or
    // ignore-parents flag changed. (A change of parents moves Transform::treeChangeCount instead.)
    static std::uint64_t interactionChanges() { return interactionChanges_; }

    void OnEnable() override { ++interactionChanges_; }
    void OnDisable() override { ++interactionChanges_; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool ignoreParentGroups_ = false;
    static inline std::uint64_t interactionChanges_ = 0;
};

// Something the event system asks for the objects under a screen point.
class BaseRaycaster : public Behaviour {
public:
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    virtual int sortOrderPriority() const { return 0; }
    void OnEnable() override;
    void OnDisable() override;
};

// Hits the raycast-target graphics of its canvas, top first.
class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;

    Canvas* canvas() const;
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
    int sortOrderPriority() const override;
};

}  // namespace engine
