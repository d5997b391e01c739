#pragma once
// The pointer event system: once per frame, in the world's input stage (before any Update), it
// turns pointer samples into pointer events on UI elements.
//
// Per pointer and frame, in order:
//   press:   enter (touches), down -> nearest down handler from the hit object up (else the click
//            handler that would take the click becomes the pressed object); the drag handler found
//            from the hit upward is remembered and gets initialize-potential-drag.
//   release: up -> the pressed object; click -> the pressed object when the click handler under
//            the pointer is that same object; drop -> under the pointer (when dragging); end drag
//            -> the object that began the drag; then exit (touches) or enter/exit refresh (mouse).
//   held:    enter/exit as the pointer moves (mouse also while no button is held); begin drag
//            once the pointer moved pixelDragThreshold from the press (at once when the handler
//            cleared useDragThreshold); drag while moving. A drag that started on another object
//            than the pressed one sends it up and cancels its click.
// The hit object is the top result of RaycastAll: canvases by sorting order, later siblings first.

#include <functional>
#include <map>
#include <vector>

#include "engine/base/ReusedList.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

// One pointer's state in a frame, as a device reports it.
struct PointerSample {
    int id = -1;  // -1 mouse (-2, -3 its right and middle buttons); finger ids for touches
    Vector2 position{0, 0};
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    int button = 0;  // 0 left, 1 right, 2 middle
    Vector2 scrollDelta{0, 0};
    bool pointsAtNothing = false;  // a captured cursor: no raycast, nothing under it
};

using PointerSource = std::function<void(std::vector<PointerSample>& out)>;

class EventSystem : public Behaviour {
public:
    // The first enabled event system (null when none).
    static EventSystem* current();
    static void SetCurrent(EventSystem* es);

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;  // kept for scene data; there is no navigation

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // Every hit under data.position over all raycasters, top first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    // Is the pointer (a tracked pointer id; -1 the mouse) over a UI element?
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The state kept for a pointer between frames; null when it is not tracked.
    PointerEventData* GetPointerData(int pointerId);

    // One frame of pointer input. The UI system calls it with the samples of its source.
    void ProcessPointers(const std::vector<PointerSample>& samples);

    // Where samples come from (world-scoped). Empty restores the default: the device touches
    // through engine::Input, or, while no finger touches, the mouse once it has moved or pressed.
    static void SetPointerSource(PointerSource source);

    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& Data(int id, Vector2 position, bool& created);
    void ProcessPress(PointerEventData& d, bool touch);
    void ProcessRelease(PointerEventData& d, bool touch);
    void ProcessMove(PointerEventData& d);
    void ProcessDrag(PointerEventData& d);
    void HandleEnterExit(PointerEventData& d, GameObject* newEnter);

    std::map<int, PointerEventData> pointers_;
    Ptr<GameObject> selected_;
    bool processing_ = false;
    ReusedList<int> seenPointers_;  // the pointers of the frame being processed
    bool clearPending_ = false;
};

}  // namespace engine
