/*
 * Fits root canvases to the screen, combines group settings along the hierarchy and finds the
 * graphics under a pointer. A scaler turns the screen size into a factor and hands it to the
 * canvas on its object, which then refits its rectangle if it is a root outside world space. Group
 * queries climb from an object to its ancestors, while a raycast carries the same inherited state
 * downward in one walk. Canvases and raycasters register with the UISystem while enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/AppInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/GraphicWalk.h"

namespace engine {

// ---------------------------------------------------------------- Canvas

void Canvas::SetRenderMode(RenderMode m) {
    renderMode_ = m;
    UpdateRootRect();
}

namespace {
// Zero, negative, infinite and NaN factors become 1, because FitRect divides the screen size by
// the factor.
float UsableScale(float f) { return f > 0 && std::isfinite(f) ? f : 1.0f; }
}  // namespace

void Canvas::SetScaleFactor(float f) {
    scaleFactor_ = UsableScale(f);
    UpdateRootRect();
}

Canvas* Canvas::EnabledOn(const GameObject* go) {
    Canvas* found = nullptr;
    go->ForEachComponent<Canvas>([&](Canvas& c) {
        if (c.enabled()) found = &c;
        return !found;
    });
    return found;
}

// Only enabled canvases on strict ancestors count, so a canvas below a disabled one can be a root.
bool Canvas::isRootCanvas() const {
    for (Transform* p = gameObject()->transform()->parent(); p; p = p->parent())
        if (EnabledOn(p->gameObject())) return false;
    return true;
}

// Climbs all the way up and keeps the last canvas found, the topmost; with none above, the canvas
// is its own root.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* p = gameObject()->transform()->parent(); p; p = p->parent())
        if (Canvas* c = EnabledOn(p->gameObject())) root = c;
    return root;
}

RectTransform* Canvas::rectTransform() const { return RequireRectTransform(gameObject()); }

// Climbs to the nearest enabled canvas until one overrides sorting or is a root. A plain nested
// canvas under a root of order 5 gives 5; one that overrides with 2 gives 2.
int Canvas::effectiveSortingOrder() const {
    const Canvas* c = this;
    while (!c->overrideSorting_ && !c->isRootCanvas()) {
        const Canvas* up = nullptr;
        for (Transform* p = c->gameObject()->transform()->parent(); p && !up; p = p->parent())
            up = EnabledOn(p->gameObject());
        if (!up) break;
        c = up;
    }
    return c->sortingOrder_;
}

Rect Canvas::pixelRect() const {
    if (isRootCanvas() && renderMode_ != RenderMode::WorldSpace) {
        Vector2 s = UISystem::ScreenSize();
        return Rect(0, 0, s.x, s.y);
    }
    return rectTransform()->worldRect();
}

void Canvas::ForceUpdateCanvases() {
    auto& ui = UISystem::Get();
    ui.UpdateCanvases();
    ui.RebuildLayouts();
}

void Canvas::Awake() { UpdateRootRect(); }

void Canvas::OnEnable() {
    UISystem::Get().Add(this);
    // Applied first, so the fit uses the scaler's factor. The call after it covers a canvas
    // without an active scaler.
    if (auto* s = GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled()) s->Apply();
    UpdateRootRect();
}

void Canvas::OnDisable() { UISystem::Get().Remove(this); }

// Nested and world-space canvases keep the transform they were given.
void Canvas::UpdateRootRect() {
    if (!gameObject() || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    FitRect(UISystem::ScreenSize());
}

// Does not check for a root, so the caller must pass one. Without a scale the current factor
// stays.
void Canvas::FitRoot(Vector2 screen, std::optional<float> scale) {
    if (scale) scaleFactor_ = UsableScale(*scale);
    if (gameObject() && renderMode_ != RenderMode::WorldSpace) FitRect(screen);
}

// Makes the rectangle cover the screen once scaled: 1920 by 1080 at factor 2 gives a size of 960
// by 540, centred at (960, 540). Each setter runs only when its value differs, so a canvas that
// already fits is not written to.
void Canvas::FitRect(Vector2 screen) {
    // Compared in scalars: twice a frame for every root canvas.
    auto differs = [](Vector2 a, float x, float y) { return a.x != x || a.y != y; };
    RectTransform* rt = rectTransform();
    float s = scaleFactor_;
    if (differs(rt->anchorMin(), 0, 0) || differs(rt->anchorMax(), 0, 0)) rt->SetAnchors({0, 0}, {0, 0});
    if (differs(rt->pivot(), 0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
    Transform* parent = rt->parent();
    // Divides out the parent's scale so that the world scale equals the factor: factor 2 under a
    // parent at 0.5 needs a local 4. An axis where the parent is 0 takes the factor as it is.
    Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    Vector3 local(safeDiv(s, parentScale.x), safeDiv(s, parentScale.y), safeDiv(s, parentScale.z));
    const Vector3 scale = rt->localScale();
    if (scale.x != local.x || scale.y != local.y || scale.z != local.z) rt->SetLocalScale(local);
    Quaternion identity(1, 0, 0, 0);
    if (!Quat::ApproximatelyIdentity(rt->rotation())) rt->SetRotation(identity);
    Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0);
    if (Vec3::Distance(rt->position(), centre) > 1e-4f) rt->SetPosition(centre);
    Vector2 size(screen.x / s, screen.y / s);
    if (differs(rt->sizeDelta(), size.x, size.y)) rt->SetSizeDelta(size);
}

// ---------------------------------------------------------------- CanvasScaler

void CanvasScaler::SetUiScaleMode(ScaleMode m) {
    mode_ = m;
    Apply();
}
void CanvasScaler::SetReferenceResolution(Vector2 r) {
    referenceResolution_ = r;
    Apply();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m) {
    matchMode_ = m;
    Apply();
}
void CanvasScaler::SetMatchWidthOrHeight(float m) {
    match_ = Mathf::Clamp01(m);
    Apply();
}
// Stored unchecked and used only in ConstantPixelSize mode; the canvas replaces an unusable value
// with 1.
void CanvasScaler::SetScaleFactor(float f) {
    constantScale_ = f;
    Apply();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    switch (mode_) {
        case ScaleMode::ConstantPixelSize:
            return constantScale_;
        case ScaleMode::ConstantPhysicalSize: {
            float dpi = AppInfo::ScreenDpi();
            // 96 dpi is the unit, so 144 dpi gives 1.5; an unknown density falls back to 1.
            return dpi > 0 ? dpi / 96.0f : 1.0f;
        }
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    Vector2 ref = referenceResolution_;
    // Keeps the divisions and logarithms below on positive numbers.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    switch (matchMode_) {
        case ScreenMatchMode::Expand:
            // The smaller ratio lets the whole reference area fit: 800 by 600 on a 1600 by 900
            // screen gives min(2, 1.5) = 1.5, where Shrink gives 2.
            return std::min(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::Shrink:
            return std::max(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blends in log space, so doubling one axis and halving the other cancel out at a match of
    // 0.5. For 1920 by 1080 shown at 3840 by 1080 the logs are 1 and 0: match 0 gives 2, match 1
    // gives 1, and 0.5 gives about 1.41.
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    return std::pow(2.0f, logW + (logH - logW) * match_);
}

void CanvasScaler::Apply() {
    if (!gameObject() || !isActiveAndEnabled()) return;
    if (auto* c = GetComponent<Canvas>()) c->SetScaleFactor(ComputeScaleFactor(UISystem::ScreenSize()));
}

void CanvasScaler::OnEnable() { Apply(); }

// Returns the canvas to factor 1, as Apply does nothing for an inactive scaler.
void CanvasScaler::OnDisable() {
    if (auto* c = GetComponent<Canvas>()) c->SetScaleFactor(1);
}

// ---------------------------------------------------------------- CanvasGroup

namespace {
// Calls fn for each enabled group on go; true when one of them ignores the groups above.
template <class Fn>
bool GroupsOn(const GameObject& go, Fn&& fn) {
    // A group that ignores its parents cuts off only the objects above; other groups on the same
    // object still count.
    bool stop = false;
    go.ForEachComponent<CanvasGroup>([&](CanvasGroup& g) {
        if (!g.enabled()) return true;
        fn(g);
        if (g.ignoreParentGroups()) stop = true;
        return true;
    });
    return stop;
}

// Calls fn for each enabled group from go upward, stopping after a group that ignores its parents.
template <class Fn>
void ForEachGroup(const GameObject* go, Fn&& fn) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (GroupsOn(*t->gameObject(), fn)) return;
}
}  // namespace

// Alphas multiply, so 0.5 inside 0.5 gives 0.25; with no groups the result is 1.
float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1;
    ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

void CanvasGroup::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    // Moves only on a real change, one that can alter what AllowsInteraction answers.
    ++interactionChanges_;
}

void CanvasGroup::SetIgnoreParentGroups(bool on) {
    if (on == ignoreParentGroups_) return;
    ignoreParentGroups_ = on;
    ++interactionChanges_;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) { return AllowsInteraction(go, NewPass()); }

// Each pass gets a new number, so answers left on transforms by earlier passes go stale without
// being cleared.
std::uint64_t CanvasGroup::NewPass() {
    static std::uint64_t passes = 0;
    return ++passes;
}

// Caches the answer on each transform it visits, so objects queried in the same pass share the
// climb through common ancestors. Groups and parents must not change within a pass, or the cached
// answers would be out of date.
bool CanvasGroup::AllowsInteraction(const GameObject* go, std::uint64_t pass) {
    const Transform* t = go ? go->transform() : nullptr;
    if (!t) return true;
    if (t->uiPassMark == pass) return t->uiPassAnswer;
    bool ok = true;
    const bool stop = GroupsOn(*go, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
    // Climbs only while the answer is still open: a refusal here, or a group that ignores its
    // parents, settles it.
    if (ok && !stop && t->parent()) ok = AllowsInteraction(t->parent()->gameObject(), pass);
    t->uiPassMark = pass;
    t->uiPassAnswer = ok;
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

// ---------------------------------------------------------------- raycasters

void BaseRaycaster::OnEnable() { UISystem::Get().Add(this); }
void BaseRaycaster::OnDisable() { UISystem::Get().Remove(this); }

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    return c ? c->effectiveSortingOrder() : 0;
}

// Appends the hits on this canvas to results, leaving entries already there. The walk covers the
// whole sorting root, not just this canvas, so that depths count across all the canvases beneath
// it.
void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    UISystem& ui = UISystem::Get();
    Canvas* root = ui.SortingRoot(c);
    const Vector2 point = data.position;
    // What each object inherits from those above it: the canvas it is on, whether a mask above
    // hides the point, whether the groups above let raycasts through. The walk carries it down;
    // what lies above the root is folded the same way, from the top.
    struct Above {
        Canvas* canvas = nullptr;
        bool hidden = false;       // by a mask on a strict ancestor
        bool hiddenBelow = false;  // what this object's children inherit
        bool groupsAllow = true;
    };
    auto enter = [&](const GameObject& go, const Above& up, const ui_internal::UiParts& own) {
        Above here;
        here.canvas = own.canvas ? own.canvas : up.canvas;
        here.hidden = up.hiddenBelow;
        // A mask affects only what lies below it, so it changes hiddenBelow and leaves the
        // object's own hidden flag alone.
        here.hiddenBelow = here.hidden || (own.masks && ui_internal::OutsideRect(go.transform(), point));
        // The object's own groups must allow the ray; one that ignores its parents replaces only
        // the inherited part.
        here.groupsAllow = own.groupsAllowRaycasts && (own.groupsIgnoreParents || up.groupsAllow);
        return here;
    };
    std::vector<const GameObject*> chain;  // nearest first
    for (Transform* t = root->transform()->parent(); t; t = t->parent()) chain.push_back(t->gameObject());
    Above top;
    // Reversed because the chain is nearest first and each object needs its parent's state.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) top = enter(**it, top, ui_internal::ReadUiParts(**it));
    struct Hit {
        Graphic* graphic;
        int depth;
    };
    std::vector<Hit> hits;
    int index = 0;
    ui_internal::WalkGraphics(
        root, top, enter,
        [&](Graphic& g, const Above& at) {
            // Counted before the filters, so a graphic gets the same depth whichever canvas under
            // the root is being tested.
            const int depth = index++;
            if (!g.raycastTarget() || at.canvas != c || at.hidden || !at.groupsAllow) return;
            if (ignoreReversedGraphics && g.transform()->forward().z < 0) return;
            if (!RectTransformUtility::RectangleContainsScreenPoint(g.rectTransform(), point)) return;
            hits.push_back({&g, depth});
        });
    if (hits.empty()) return;
    const int rank = ui.SortingRank(root);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {  // topmost first
        RaycastResult r;
        r.gameObject = it->graphic->gameObject();
        r.module = this;
        r.depth = it->depth;
        r.sortingOrder = c->effectiveSortingOrder();
        r.sortingRank = rank;
        r.screenPosition = point;
        RectTransformUtility::ScreenPointToWorldPointInRectangle(it->graphic->rectTransform(), point, r.worldPosition);
        results.push_back(r);
    }
}

}  // namespace engine
