#pragma once
// Pointer event data, the handler interfaces components implement to receive pointer events,
// and helpers that invoke those handlers on an object directly.
//
// Positions are screen pixels with the origin at the bottom left. The mouse is pointer -1 (its
// right and middle buttons -2 and -3); touch fingers are pointers with their finger ids.

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

class BaseRaycaster;

struct RaycastResult {
    Ptr<GameObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;          // place in the sorted list
    int depth = 0;          // draw index within the canvas (higher is on top)
    int sortingOrder = 0;   // the canvas's
    int sortingRank = 0;    // draw order of the result's sorting canvas among all (higher on top)
    Vector2 screenPosition{0, 0};
    Vector3 worldPosition{0};
    bool isValid() const { return gameObject.get() != nullptr; }
    void Clear() { *this = RaycastResult(); }
};

class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    int pointerId = -1;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};        // movement since the last frame
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    InputButton button = InputButton::Left;
    int clickCount = 0;
    float clickTime = 0;        // unscaled time of the last press
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool used = false;

    Ptr<GameObject> pointerEnter;      // the object the pointer is over (lowest in the hierarchy)
    Ptr<GameObject> pointerPress;      // got the down (or the click handler found at the down)
    Ptr<GameObject> rawPointerPress;   // the object hit at the down
    Ptr<GameObject> lastPress;
    Ptr<GameObject> pointerDrag;       // the drag handler found at the down
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ptr<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
    void Use() { used = true; }
    void Reset() { used = false; }
};

// ---- handler interfaces (a component implements any subset)

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
// Marks an element that hands the pointer events it takes on to what lies below it (a tutorial's
// dimming blocker): a cover test looks through it, so the keys of the buttons below still act.
class IPointerPassThrough {
public:
    virtual ~IPointerPassThrough() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent at the down to the drag handler; clearing useDragThreshold makes the drag start at once.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

// ---- invoking handlers
//
// ExecuteEvents::Execute(go, data, ExecuteEvents::pointerDownHandler) calls OnPointerDown on every
// component of go that implements it and is enabled (behaviours) on an active object. Exceptions
// from a handler are logged and the next handler still runs.
namespace ExecuteEvents {

template <class H>
using Function = void (H::*)(PointerEventData&);

inline constexpr Function<IPointerEnterHandler> pointerEnterHandler = &IPointerEnterHandler::OnPointerEnter;
inline constexpr Function<IPointerExitHandler> pointerExitHandler = &IPointerExitHandler::OnPointerExit;
inline constexpr Function<IPointerDownHandler> pointerDownHandler = &IPointerDownHandler::OnPointerDown;
inline constexpr Function<IPointerUpHandler> pointerUpHandler = &IPointerUpHandler::OnPointerUp;
inline constexpr Function<IPointerClickHandler> pointerClickHandler = &IPointerClickHandler::OnPointerClick;
inline constexpr Function<IInitializePotentialDragHandler> initializePotentialDrag =
    &IInitializePotentialDragHandler::OnInitializePotentialDrag;
inline constexpr Function<IBeginDragHandler> beginDragHandler = &IBeginDragHandler::OnBeginDrag;
inline constexpr Function<IDragHandler> dragHandler = &IDragHandler::OnDrag;
inline constexpr Function<IEndDragHandler> endDragHandler = &IEndDragHandler::OnEndDrag;
inline constexpr Function<IDropHandler> dropHandler = &IDropHandler::OnDrop;
inline constexpr Function<IScrollHandler> scrollHandler = &IScrollHandler::OnScroll;

namespace events_detail {
bool Receives(const Component* c);
}

// The components of go that would receive H now.
template <class H>
std::vector<H*> GetHandlers(const GameObject* go) {
    std::vector<H*> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (auto& c : go->components()) {
        if (!events_detail::Receives(c.get())) continue;
        if (auto* h = ComponentCast<H>(c.get())) out.push_back(h);
    }
    return out;
}

template <class H>
bool CanHandle(const GameObject* go) {
    return !GetHandlers<H>(go).empty();
}

// True when at least one handler ran.
template <class H>
bool Execute(GameObject* go, PointerEventData& data, Function<H> fn) {
    auto list = GetHandlers<H>(go);
    if (list.empty()) return false;
    std::vector<Ptr<Component>> alive;
    for (H* h : list) alive.emplace_back(dynamic_cast<Component*>(h));
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!alive[i]) continue;
        try {
            (list[i]->*fn)(data);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    return true;
}

// The nearest object from go up through its ancestors that has a handler for H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Executes on the nearest handler from go upward; returns the object that handled it.
template <class H>
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, Function<H> fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, data, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
