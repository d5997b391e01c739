/*
 * Turns a frame's pointer samples into handler calls on UI objects. For each sample,
 * ProcessPointers looks up the pointer's kept state, refreshes what lies under it, then runs
 * press, release, move and drag in that order, so a press and release in the same sample can still
 * click. The press stores the pressed object and the drag handler in that state; later drags and
 * the release act on what is stored. A handler may disable the event system mid-dispatch, so
 * OnDisable then only requests the clearing, and ProcessPointers does it at the end.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace ExecuteEvents::events_detail {
// GetHandlers asks this before its cast. A plain component has no enabled switch, so an active
// object is enough for it.
bool Receives(const Component* c) {
    if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled();
    return true;
}
}  // namespace ExecuteEvents::events_detail

using namespace ExecuteEvents;

namespace {
constexpr float DoubleClickTime = 0.3f;

// Starts at a itself and climbs, so the first match is the nearest shared ancestor. Either object
// may be the answer: for a panel and its child it is the panel. Null when the trees are separate.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        for (Transform* u = b->transform(); u; u = u->parent())
            if (t == u) return t->gameObject();
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------- current and registry

EventSystem* EventSystem::current() {
    UISystem* ui = World::Current().Find<UISystem>();
    return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::SetCurrent(EventSystem* es) {
    // Null is ignored and leaves the current event system in place.
    if (es) UISystem::Get().SetCurrentEventSystem(es);
}

void EventSystem::SetPointerSource(PointerSource source) { UISystem::Get().pointerSource() = std::move(source); }

void EventSystem::OnEnable() { UISystem::Get().Add(this); }

void EventSystem::OnDisable() {
    UISystem::Get().Remove(this);
    // Pointer state does not survive a disable; during dispatch the map is still in use.
    if (processing_) clearPending_ = true;
    else pointers_.clear();
}

// ---------------------------------------------------------------- raycasts

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    results.clear();
    UISystem* ui = World::Current().Find<UISystem>();
    if (!ui) return;
    for (BaseRaycaster* r : ui->raycasters())
        if (r->isActiveAndEnabled()) r->Raycast(data, results);
    // Rank decides before depth: rank 2, depth 0 comes ahead of rank 1, depth 9. Full ties keep
    // the order in which the raycasters reported them.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingRank != b.sortingRank) return a.sortingRank > b.sortingRank;
        return a.depth > b.depth;
    });
    for (std::size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

// Hover is tracked for touches and for mouse samples with button 0, so a pointer that carries only
// the right or middle button answers false even over an element.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

// The address stays good while other pointers come and go, since std::map does not move its
// entries; it dies when this pointer is erased or the map is cleared.
PointerEventData* EventSystem::GetPointerData(int pointerId) {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::Data(int id, Vector2 position, bool& created) {
    auto it = pointers_.find(id);
    created = it == pointers_.end();
    if (created) {
        it = pointers_.emplace(id, PointerEventData()).first;
        it->second.pointerId = id;
        it->second.position = position;
    }
    return it->second;
}

// ---------------------------------------------------------------- dispatch

void EventSystem::ProcessPointers(const std::vector<PointerSample>& samples) {
    processing_ = true;
    auto seenList = seenPointers_.Borrow();  // a few pointers at most
    std::vector<int>& seen = *seenList;
    std::vector<RaycastResult> hits;
    Vector2 hitPosition{0, 0};
    bool haveHits = false;
    for (const PointerSample& s : samples) {
        bool touch = s.id >= 0;
        seen.push_back(s.id);
        bool created = false;
        PointerEventData& d = Data(s.id, s.position, created);
        d.Reset();
        // Must run before position is overwritten. A new pointer has no earlier position, so its
        // first delta is zero, not a jump.
        d.delta = created ? Vector2(0, 0) : s.position - d.position;
        d.position = s.position;
        d.button = static_cast<PointerEventData::InputButton>(std::clamp(s.button, 0, 2));
        d.scrollDelta = s.scrollDelta;
        // The mouse buttons share one position: one raycast serves them all.
        if (s.pointsAtNothing) {
            hits.clear();
            haveHits = false;
        } else if (!haveHits || s.position != hitPosition) {
            RaycastAll(d, hits);
            hitPosition = s.position;
            haveHits = true;
        }
        if (hits.empty()) d.pointerCurrentRaycast.Clear();
        else d.pointerCurrentRaycast = hits.front();

        if (s.pressedThisFrame) ProcessPress(d, touch);
        if (s.releasedThisFrame) ProcessRelease(d, touch);
        if (touch) {
            // A released touch has already had its exits in ProcessRelease; a move here would
            // enter the object again.
            if (!s.releasedThisFrame) {
                ProcessMove(d);
                ProcessDrag(d);
            }
        } else {
            if (s.button == 0) ProcessMove(d);
            ProcessDrag(d);
            if (d.IsScrolling()) ExecuteHierarchy(d.pointerCurrentRaycast.gameObject.get(), d, scrollHandler);
        }
        if (clearPending_) break;
    }
    // Touches that ended, and fingers that vanished without an end, are released and forgotten.
    if (!clearPending_) {
        // Ids are gathered first because erasing inside the loop would invalidate its iterator.
        // Mouse pointers (negative ids) stay, which keeps their last press for counting clicks.
        std::vector<int> gone;
        for (auto& [id, d] : pointers_) {
            if (id < 0) continue;
            bool released = false;
            for (const PointerSample& s : samples)
                if (s.id == id) released = s.releasedThisFrame;
            if (std::find(seen.begin(), seen.end(), id) == seen.end()) {
                // No sample refreshed this finger, so the release works with the raycast of its
                // last frame.
                ProcessRelease(d, true);
                released = true;
            }
            if (released) gone.push_back(id);
        }
        for (int id : gone) pointers_.erase(id);
    }
    processing_ = false;
    if (clearPending_) {
        pointers_.clear();
        clearPending_ = false;
    }
}

void EventSystem::ProcessPress(PointerEventData& d, bool touch) {
    GameObject* cur = d.pointerCurrentRaycast.gameObject.get();
    d.eligibleForClick = true;
    // With no delta, ProcessDrag ignores this sample, so a drag cannot begin in the frame of the
    // press.
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    if (touch) HandleEnterExit(d, cur);

    GameObject* pressed = ExecuteHierarchy(cur, d, pointerDownHandler);
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(cur);
    float now = Time::unscaledTime();
    // Time runs from press to press: presses on one object at 1.0 s, 1.2 s and 1.6 s count 1, 2,
    // then 1 again, as the last gap exceeds 0.3 s. lastPress is filled in by the release.
    if (pressed && pressed == d.lastPress.get() && now - d.clickTime < DoubleClickTime) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = cur;
    d.pointerDrag = GetEventHandler<IDragHandler>(cur);
    if (GameObject* drag = d.pointerDrag.get()) Execute(drag, d, initializePotentialDrag);
}

void EventSystem::ProcessRelease(PointerEventData& d, bool touch) {
    GameObject* cur = d.pointerCurrentRaycast.gameObject.get();
    GameObject* pressed = d.pointerPress.get();
    if (pressed) Execute(pressed, d, pointerUpHandler);
    GameObject* upHandler = GetEventHandler<IPointerClickHandler>(cur);
    // Read again because the up handler may have changed or destroyed the pressed object.
    pressed = d.pointerPress.get();
    if (pressed && pressed == upHandler && d.eligibleForClick) Execute(pressed, d, pointerClickHandler);
    else if (d.pointerDrag && d.dragging) ExecuteHierarchy(cur, d, dropHandler);
    d.eligibleForClick = false;
    d.lastPress = d.pointerPress;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging) Execute(drag, d, endDragHandler);
    d.dragging = false;
    d.pointerDrag = nullptr;
    if (touch) {
        HandleEnterExit(d, nullptr);
    } else if (d.button == PointerEventData::InputButton::Left && cur != d.pointerEnter.get()) {
        // Only the left button's pointer tracks hover; the others would enter without ever leaving.
        HandleEnterExit(d, nullptr);
        // The call before emptied the hover chain, so shared ancestors get an exit and a new enter
        // here, unlike in a plain move.
        HandleEnterExit(d, cur);
    }
}

void EventSystem::ProcessMove(PointerEventData& d) { HandleEnterExit(d, d.pointerCurrentRaycast.gameObject.get()); }

void EventSystem::ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.get();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        Vector2 moved = d.position - d.pressPosition;
        float t = static_cast<float>(pixelDragThreshold);
        // Measured from the press position, so slow movement adds up. With a threshold of 10, an
        // offset of (6, 8) gives 100 >= 100 and starts the drag; (6, 7) gives 85 and does not.
        if (!d.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= t * t) {
            Execute(drag, d, beginDragHandler);
            d.dragging = true;
        }
    }
    if (!d.dragging) return;
    GameObject* pressed = d.pointerPress.get();
    if (pressed && pressed != drag) {
        Execute(pressed, d, pointerUpHandler);
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Fetched anew, since the begin-drag or up handler may have destroyed the object.
    if ((drag = d.pointerDrag.get())) Execute(drag, d, dragHandler);
}

void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* newEnter) {
    GameObject* old = d.pointerEnter.get();
    if (!newEnter || !old) {
        // Exits run from the deepest object up, then any hovered object off that chain.
        auto hovered = d.hovered;
        d.hovered.clear();
        std::vector<GameObject*> order;
        for (Transform* t = old ? old->transform() : nullptr; t; t = t->parent()) order.push_back(t->gameObject());
        for (auto& h : hovered)
            if (GameObject* go = h.get(); go && std::find(order.begin(), order.end(), go) == order.end())
                order.push_back(go);
        for (GameObject* go : order) {
            bool wasHovered = std::any_of(hovered.begin(), hovered.end(), [go](const Ptr<GameObject>& h) { return h.get() == go; });
            // Ancestors that were never recorded as entered get no exit.
            if (wasHovered) Execute(go, d, pointerExitHandler);
        }
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
        old = nullptr;
    }
    if (old == newEnter) return;
    // Objects at or above the common ancestor stay hovered and get no event. Moving from button A
    // to sibling B in a panel exits A and enters B; moving from A to the panel itself only exits
    // A.
    GameObject* common = FindCommonRoot(old, newEnter);
    if (old) {
        for (Transform* t = old->transform(); t; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (go == common) break;
            Execute(go, d, pointerExitHandler);
            std::erase_if(d.hovered, [go](const Ptr<GameObject>& h) { return h.get() == go || !h; });
        }
    }
    // Set before the enter handlers run, so they already see the new object in the event data.
    d.pointerEnter = newEnter;
    for (Transform* t = newEnter->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == common) break;
        Execute(go, d, pointerEnterHandler);
        d.hovered.emplace_back(go);
    }
}

}  // namespace engine
