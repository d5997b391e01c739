#pragma once
// The walk over what a root canvas draws, in draw order: active objects depth-first, children in
// sibling order, leaving out nested canvases that sort on their own. Each object's UI parts are
// read in one pass over its components, and each object gets a value made from its parent's
// (enter), so a pass that needs what lies above each graphic (its canvas, its masks, its groups)
// carries it down instead of walking up again for every graphic.

#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui_internal {

// What one object carries for hit tests and drawing, read in one pass over its components.
struct UiParts {
    Canvas* canvas = nullptr;  // the first enabled one
    bool masks = false;        // its first RectMask2D or its first Mask is enabled
    bool groupsAllowRaycasts = true;  // every enabled group on it blocks raycasts
    bool groupsIgnoreParents = false; // one of them ignores the groups above
};

// The object's parts; its enabled graphics, in order, are added to graphics when given.
inline UiParts ReadUiParts(const GameObject& go, std::vector<Graphic*>* graphics = nullptr) {
    UiParts parts;
    bool rectMaskSeen = false, maskSeen = false;
    go.ForEachComponentOfKinds<Canvas, Graphic, CanvasGroup, RectMask2D, Mask>([&](Component& c, unsigned bits) {
        if (bits & 1) {
            auto* cv = ComponentCast<Canvas>(&c);
            if (!parts.canvas && cv->enabled()) parts.canvas = cv;
        }
        if ((bits & 2) && graphics) {
            auto* g = ComponentCast<Graphic>(&c);
            if (g->enabled()) graphics->push_back(g);
        }
        if (bits & 4) {
            auto* grp = ComponentCast<CanvasGroup>(&c);
            if (grp->enabled()) {
                parts.groupsAllowRaycasts = parts.groupsAllowRaycasts && grp->blocksRaycasts;
                if (grp->ignoreParentGroups()) parts.groupsIgnoreParents = true;
            }
        }
        if ((bits & 8) && !rectMaskSeen) {
            rectMaskSeen = true;
            if (ComponentCast<RectMask2D>(&c)->enabled()) parts.masks = true;
        }
        if ((bits & 16) && !maskSeen) {
            maskSeen = true;
            if (ComponentCast<Mask>(&c)->enabled()) parts.masks = true;
        }
    });
    return parts;
}

// Is the screen point outside t's rect (what a mask on t hides from below it)?
inline bool OutsideRect(const Transform* t, Vector2 screenPoint) {
    auto* rt = dynamic_cast<const RectTransform*>(t);
    return rt && !RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint);
}

// enter(GameObject&, const V& parentValue, const UiParts&) -> V;
// visit(Graphic&, const V& itsObjectsValue) for each enabled graphic.
template <class V, class Enter, class Visit>
void WalkGraphics(Canvas* root, const V& aboveRoot, Enter&& enter, Visit&& visit) {
    if (!root) return;
    // Kept from walk to walk (an allocation costs more than a small walk); a walk started from
    // inside another gets its own.
    struct Scratch {
        std::vector<std::pair<GameObject*, V>> stack;
        std::vector<Graphic*> graphics;
        bool busy = false;
    };
    thread_local Scratch kept;
    Scratch own;
    Scratch& scratch = kept.busy ? own : kept;
    struct Release {
        Scratch& s;
        ~Release() {
            s.busy = false;
            s.stack.clear();
        }
    } release{scratch};
    scratch.busy = true;
    auto& stack = scratch.stack;
    auto& graphics = scratch.graphics;
    stack.emplace_back(root->gameObject(), aboveRoot);
    while (!stack.empty()) {
        GameObject* go = stack.back().first;
        V up = std::move(stack.back().second);
        stack.pop_back();
        if (!go->activeInHierarchy()) continue;
        graphics.clear();
        const UiParts parts = ReadUiParts(*go, &graphics);
        if (go != root->gameObject() && parts.canvas && parts.canvas->overrideSorting()) continue;  // sorted on its own
        V here = enter(*go, up, parts);
        for (Graphic* g : graphics) visit(*g, here);
        auto& ch = go->transform()->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.emplace_back((*it)->gameObject(), here);
    }
}

}  // namespace engine::ui_internal
