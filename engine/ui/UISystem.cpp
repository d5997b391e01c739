/*
 * Runs the UI's two passes over components kept in rosters. Both passes fit root canvases first
 * and rebuild layouts second, so layout sees the roots' current size and scale; the input pass
 * then hands touch or mouse samples to the current event system, while the draw pass refreshes the
 * tints of selectables. Draw order starts from the sorting roots, ordered by sorting order and, on
 * a tie, by hierarchy path, with each root's graphics appended in walk order. Some mouse state is
 * carried between frames, so samples must be collected once per frame.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/internal/GraphicWalk.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

namespace engine {

UISystem& UISystem::Get() { return World::Current().Get<UISystem>(); }

// The hook is a static function that looks up the current event system on each call, so no pointer
// to this instance is handed out.
UISystem::UISystem() { DevFeeder::SetPointerOverUi(&UISystem::IsPointOverUi); }

bool UISystem::IsPointOverUi(Vector2 screenPoint) {
    EventSystem* es = EventSystem::current();
    if (!es) return false;
    PointerEventData data;
    data.position = screenPoint;
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    return !hits.empty();
}

Vector2 UISystem::ScreenSize() {
    return {static_cast<float>(AppInfo::ScreenWidth()), static_cast<float>(AppInfo::ScreenHeight())};
}

void UISystem::InputStage() {
    UpdateCanvases();
    RebuildLayouts();
    EventSystem* es = EventSystem::current();
    // Without an event system no samples are collected either, so the remembered mouse state stays
    // as it was.
    if (!es) return;
    samples_.clear();  // kept from frame to frame, with its room
    CollectSamples(samples_);
    es->ProcessPointers(samples_);
}

void UISystem::DrawStage() {
    UpdateCanvases();
    RebuildLayouts();
    RefreshSelectables();
}

void UISystem::RefreshSelectables() {
    // A selectable tints itself when its own state changes; what it cannot see is a group above
    // it changing, or its parents. While neither happened every tint still holds.
    const std::uint64_t groups = CanvasGroup::interactionChanges(), tree = Transform::treeChangeCount();
    // The flag forces the first pass, when the stored counts are still their initial zeros and
    // could equal the real ones.
    if (refreshed_ && groups == refreshedGroups_ && tree == refreshedTree_) return;
    refreshed_ = true;
    refreshedGroups_ = groups;
    refreshedTree_ = tree;
    // Tinting changes no group or parent (the groups' answers hold for the whole pass) and runs
    // no callback (no selectable joins or leaves meanwhile).
    const std::uint64_t pass = CanvasGroup::NewPass();
    for (Selectable* s : selectables_)
        if (s->isActiveAndEnabled()) s->ApplyState(pass);
}

// ---------------------------------------------------------------- registries

void UISystem::Add(Canvas* c) { canvases_.Add(c); }
void UISystem::Remove(Canvas* c) { canvases_.Remove(c); }
void UISystem::Add(BaseRaycaster* r) { raycasters_.Add(r); }
void UISystem::Remove(BaseRaycaster* r) { raycasters_.Remove(r); }
void UISystem::Add(EventSystem* e) { eventSystems_.Add(e); }
void UISystem::Remove(EventSystem* e) {
    eventSystems_.Remove(e);
    // Clearing the chosen one here makes the next lookup fall back to the roster instead of a
    // system that has left.
    if (currentEventSystem_.get() == e) currentEventSystem_.reset();
}
void UISystem::Add(LayoutController* l) { layouts_.Add(l); }
void UISystem::Remove(LayoutController* l) { layouts_.Remove(l); }
void UISystem::Add(Selectable* s) { selectables_.Add(s); }
void UISystem::Remove(Selectable* s) { selectables_.Remove(s); }

EventSystem* UISystem::currentEventSystem() const {
    if (EventSystem* e = currentEventSystem_.get(); e && e->isActiveAndEnabled()) return e;
    for (EventSystem* e : eventSystems_)
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

// ---------------------------------------------------------------- canvases and layout

void UISystem::UpdateCanvases() {
    Vector2 screen = ScreenSize();
    auto list = canvasWalk_.Borrow();  // a scale change may switch objects
    canvases_.SnapshotTo(*list);
    for (Canvas* c : *list) {
        // Nested canvases are skipped; only roots are fitted to the screen.
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        auto* scaler = c->GetComponent<CanvasScaler>();
        // An absent or disabled scaler passes nullopt, which keeps "no scaler" distinct from a
        // computed factor of 1.
        c->FitRoot(screen, scaler && scaler->isActiveAndEnabled() ? std::optional(scaler->ComputeScaleFactor(screen))
                                                                   : std::nullopt);
    }
}

void UISystem::RebuildLayouts() {
    // The rebuilder gets its own list of the active controllers, so it does not iterate the roster
    // itself.
    std::vector<LayoutController*> list;
    for (LayoutController* l : layouts_)
        if (l->isActiveAndEnabled()) list.push_back(l);
    LayoutRebuilder::Rebuild(std::move(list));
}

// ---------------------------------------------------------------- ordering

namespace {
// Scene load order, then sibling indices from the root: later is drawn on top.
std::vector<int> HierarchyPath(Transform* t) {
    // Built from the object upwards and then reversed, so the scene index leads: child 2 of root
    // object 1 in scene 0 gives {0, 1, 2}.
    std::vector<int> path;
    for (Transform* p = t; p; p = p->parent()) path.push_back(p->GetSiblingIndex());
    Scene* s = t->gameObject()->scene();
    int sceneIndex = 0;
    auto& scenes = World::Current().scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].get() == s) sceneIndex = static_cast<int>(i);
    // A persistent scene gets an index one past the last listed scene, so on equal sorting order
    // its canvases are drawn above those of the others.
    if (s && s->isPersistent()) sceneIndex = static_cast<int>(scenes.size());
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

// Climbs from canvas to the nearest enabled canvas above it, stopping at the first that overrides
// sorting or is a root. If no enabled canvas lies above, the last one reached is returned; null
// gives null.
Canvas* UISystem::SortingRoot(Canvas* c) {
    Canvas* cur = c;
    while (cur && !cur->overrideSorting() && !cur->isRootCanvas()) {
        Canvas* up = nullptr;
        for (Transform* p = cur->transform()->parent(); p && !up; p = p->parent()) up = Canvas::EnabledOn(p->gameObject());
        if (!up) break;
        cur = up;
    }
    return cur;
}

std::vector<Canvas*> UISystem::SortingRoots() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        if (!c->isRootCanvas() && !c->overrideSorting()) continue;
        out.push_back(c);
    }
    // Hierarchy paths cost a walk each; only canvases of one sorting order need them.
    bool tie = false;
    // Compares every pair but stops at the first match, as one tie is enough to need the paths.
    for (std::size_t i = 0; i < out.size() && !tie; ++i)
        for (std::size_t j = i + 1; j < out.size() && !tie; ++j) tie = out[i]->sortingOrder() == out[j]->sortingOrder();
    if (!tie) {
        // All orders differ here, so an unstable sort still has just one possible result.
        std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
        return out;
    }
    std::vector<std::pair<Canvas*, std::vector<int>>> roots;
    for (Canvas* c : out) roots.emplace_back(c, HierarchyPath(c->transform()));
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        int sa = a.first->sortingOrder(), sb = b.first->sortingOrder();
        if (sa != sb) return sa < sb;
        // Vectors compare element by element and a prefix counts as less: {0, 1} sorts before {0,
        // 1, 2}, so a parent canvas is drawn beneath a nested one of equal order.
        return a.second < b.second;
    });
    out.clear();
    for (auto& r : roots) out.push_back(r.first);
    return out;
}

// Gives the position in draw order, higher being nearer the top, or -1 for a canvas that isn't an
// active sorting root. The list is built and sorted again on each call.
int UISystem::SortingRank(Canvas* sortingRoot) const {
    auto roots = SortingRoots();
    auto it = std::find(roots.begin(), roots.end(), sortingRoot);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void UISystem::CollectGraphics(Canvas* root, std::vector<Graphic*>& out) {
    // The walk carries a value from parent to child; collecting needs none, so an empty type
    // stands in.
    struct None {};
    ui_internal::WalkGraphics(
        root, None{}, [](GameObject&, None, const ui_internal::UiParts&) { return None{}; },
        [&](Graphic& g, None) { out.push_back(&g); });
}

std::vector<UIDrawItem> UISystem::BuildDrawList() {
    std::vector<UIDrawItem> items;
    for (Canvas* root : SortingRoots()) {
        std::vector<Graphic*> graphics;
        CollectGraphics(root, graphics);
        for (Graphic* g : graphics) {
            UIDrawItem it;
            it.graphic = g;
            it.corners = g->rectTransform()->GetWorldCorners();
            it.color = g->drawnColor();
            // The order comes from the sorting root, not from the canvas nearest to the graphic;
            // nested canvases that override sorting are left out of this walk and come up as roots
            // themselves.
            it.sortingOrder = root->sortingOrder();
            items.push_back(it);
        }
    }
    return items;
}

// ---------------------------------------------------------------- pointer samples

void UISystem::CollectSamples(std::vector<PointerSample>& out) {
    // An installed source replaces the devices completely: neither touches nor the mouse are read,
    // and the mouse state below is untouched.
    if (source_) {
        source_(out);
        return;
    }
    int n = Input::touchCount();
    // Any touch suppresses the mouse for this frame.
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            Touch t = Input::GetTouch(i);
            PointerSample s;
            s.id = t.fingerId;
            s.position = t.position;
            s.pressedThisFrame = t.phase == TouchPhase::Began;
            s.releasedThisFrame = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // A touch that ended or was cancelled already counts as up in the sample that reports
            // its release; a moving or resting one is down with neither edge set.
            s.down = !s.releasedThisFrame;
            out.push_back(s);
        }
        return;
    }
    Vector2 mp = Input::mousePosition();
    if (!mouseSeen_) {
        bool any = false;
        for (int b = 0; b < 3; ++b) any = any || Input::GetMouseButton(b) || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
        // Until the mouse is first seen, lastMouse_ keeps its initial (0, 0). A pointer resting
        // there with no button activity therefore yields no samples, and the first movement or
        // press switches the mouse on for good.
        if (!any && mp == lastMouse_) return;
        mouseSeen_ = true;
    }
    lastMouse_ = mp;
    // A captured cursor points at nothing: nothing is under it (so nothing stays hovered) and its
    // buttons read as up (a press held when the capture began is released), so mouse presses are
    // the game's and no widget stays held.
    const bool captured = Input::cursorLockState() == CursorLockMode::Locked;
    for (int b = 0; b < 3; ++b) {
        PointerSample s;
        // Buttons 0, 1 and 2 become pointers -1, -2 and -3, so each has its own press and release.
        s.id = -1 - b;
        s.button = b;
        s.position = mp;
        s.pointsAtNothing = captured;
        s.down = !captured && Input::GetMouseButton(b);
        s.pressedThisFrame = !captured && Input::GetMouseButtonDown(b);
        // On capture, a button last sent as down gets one release. The line below then stores
        // false, so the following captured frames send no further release.
        s.releasedThisFrame = captured ? mouseDownSent_[b] : Input::GetMouseButtonUp(b);
        // Only button 0 carries the wheel; on all three samples one scroll step would be delivered
        // three times.
        if (b == 0) s.scrollDelta = Input::mouseScrollDelta();
        mouseDownSent_[b] = s.down;
        out.push_back(s);
    }
}

}  // namespace engine
