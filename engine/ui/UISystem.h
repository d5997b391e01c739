#pragma once
// The UI's place in the frame. In the PointerEvents stage (after the devices) it brings root
// canvases in line with the screen, rebuilds layout, then lets the current event system dispatch
// this frame's pointer events, so every Update already sees them. In the UiRefresh stage it
// updates canvases, layout and widget states again and can list what to draw, in draw order.

#include <array>
#include <vector>

#include "engine/base/Roster.h"

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Canvas;
class Graphic;
class BaseRaycaster;
class LayoutController;
class Selectable;

// One graphic to draw: screen corners (bottom-left, top-left, top-right, bottom-right; pixels,
// origin bottom left) and its final colour.
struct UIDrawItem {
    Ptr<Graphic> graphic;
    std::array<Vector3, 4> corners;
    Color color;
    int sortingOrder = 0;
};

class UISystem : public Subsystem {
public:
    // The current world's (created on first use).
    static UISystem& Get();
    // Lets the desktop feeder leave mouse presses on UI elements to the UI.
    UISystem();

    // Is the screen point over a UI pointer target of the current world (what a press there would
    // hit)? False without an event system.
    static bool IsPointOverUi(Vector2 screenPoint);

    void JoinStages(World& w) override {
        w.Join(Stage::PointerEvents, *this, &UISystem::InputStage);
        w.Join(Stage::UiRefresh, *this, &UISystem::DrawStage);
    }
    // Layout, then this frame's pointer events.
    void InputStage();
    // Layout and widget states.
    void DrawStage();

    // Screen size in pixels (the platform's).
    static Vector2 ScreenSize();

    void UpdateCanvases();
    void RebuildLayouts();
    void RefreshSelectables();
    // Every visible graphic of every root canvas, in draw order (bottom first).
    std::vector<UIDrawItem> BuildDrawList();
    // The graphics of a canvas in draw order (nested canvases with their own raycaster and
    // sorting excluded when requested).
    static void CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out);

    // The canvas that sorts c: the nearest of c and its ancestors that is a root canvas or
    // overrides sorting.
    static Canvas* SortingRoot(Canvas* c);
    // Sorting roots in draw order: by sorting order, then hierarchy order (later on top).
    std::vector<Canvas*> SortingRoots() const;
    int SortingRank(Canvas* sortingRoot) const;

    // Registries (components join on enable and leave on disable).
    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(BaseRaycaster* r);
    void Remove(BaseRaycaster* r);
    void Add(EventSystem* e);
    void Remove(EventSystem* e);
    void Add(LayoutController* l);
    void Remove(LayoutController* l);
    void Add(Selectable* s);
    void Remove(Selectable* s);
    const Roster<Canvas>& canvases() const { return canvases_; }
    const Roster<BaseRaycaster>& raycasters() const { return raycasters_; }
    // The current event system: the one set current while it stays enabled, else the first
    // enabled one to join.
    EventSystem* currentEventSystem() const;
    void SetCurrentEventSystem(EventSystem* e) { currentEventSystem_ = e; }

    PointerSource& pointerSource() { return source_; }
    void CollectSamples(std::vector<PointerSample>& out);

private:
    Roster<Canvas> canvases_;
    ReusedList<Canvas*> canvasWalk_;
    Roster<BaseRaycaster> raycasters_;
    Roster<EventSystem> eventSystems_;
    Roster<LayoutController> layouts_;
    Roster<Selectable> selectables_;
    // The group and tree changes the tints were last refreshed at.
    bool refreshed_ = false;
    std::uint64_t refreshedGroups_ = 0, refreshedTree_ = 0;
    std::vector<PointerSample> samples_;  // this frame's pointer samples
    Ptr<EventSystem> currentEventSystem_;  // set current; forgotten when it leaves
    PointerSource source_;
    bool mouseSeen_ = false;
    Vector2 lastMouse_{0, 0};
    bool mouseDownSent_[3] = {};  // the last sample of each mouse button said "down"
};

}  // namespace engine
