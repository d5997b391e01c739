/*
 * Drives UI tests with scripted mouse input and logs the pointer events that objects receive. A
 * test builds a canvas, an event system and widgets, then calls a mouse step, which writes to the
 * shared script and runs one frame. Handlers have run by the time the step returns, so
 * expectations can follow it directly. A Recorder on an object keeps its own log and can also
 * append to a list shared with others.
 */
#pragma once
// A fresh world with an 800 x 600 screen, scripted devices and helpers to build canvases and
// elements placed by their bottom-left corner in the parent.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIAll.h"
#include "tests/support/Fixtures.h"

namespace ui_test {

using namespace engine;

class UiTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AppInfo::SetScreen(800, 600, 0);
        // Input reads the same object the mouse steps write to; without this line they would move
        // nothing.
        Input::SetSource(script);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The screen size is static state that outlives the fixture, so a later test would
        // otherwise start at 800 x 600.
        AppInfo::SetScreen(1280, 720, 0);
    }

    // Pointer events also need MakeEventSystem, which is not called here.
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        return c;
    }

    EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    // Anchored and pivoted at the parent's bottom-left corner: r is (x, y, w, h) inside the parent.
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Rect r) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so the size delta is the
        // whole size: Rect(100, 0, 200, 20) on the canvas spans x 100 to 300.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({r.width, r.height});
        rt->SetAnchoredPosition({r.x, r.y});
        return rt;
    }

    static Image* MakeImage(const std::string& name, Transform* parent, Rect r) {
        return MakeRect(name, parent, r)->gameObject()->AddComponent<Image>();
    }

    template <class T>
    static T* MakeWidget(const std::string& name, Transform* parent, Rect r) {
        // The image shares the widget's object, where a Button finds its target graphic without
        // being given one.
        auto* img = MakeImage(name, parent, r);
        return img->gameObject()->template AddComponent<T>();
    }

    // Mouse steps, each one frame.
    void MouseMove(Vector2 p) {
        script->MouseMoveTo(p);
        Frame();
    }
    void MouseDown(Vector2 p) {
        // Moving first makes the press land on p within the same frame.
        script->MouseMoveTo(p);
        script->MouseDown(0);
        Frame();
    }
    void MouseUp(Vector2 p) {
        script->MouseMoveTo(p);
        script->MouseUp(0);
        Frame();
    }
    // Takes two frames, so the press and the release are handled separately.
    void Click(Vector2 p) {
        MouseDown(p);
        MouseUp(p);
    }

    std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

// Records every pointer event it gets as "name:Event".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    // Optional and not owned: it must outlive the events. Recorders sharing one list show the
    // order of events across objects.
    std::vector<std::string>* sink = nullptr;
    // Copies, so each entry keeps the event as it was on arrival.
    std::vector<PointerEventData> seen;
    std::vector<std::string> names;  // event names, parallel to seen

    // Pointer ids of the events of one kind.
    std::vector<int> IdsOf(const std::string& what) const {
        std::vector<int> out;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == what) out.push_back(seen[i].pointerId);
        return out;
    }

    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("Exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
    void OnDrop(PointerEventData& e) override { Note("Drop", e); }

private:
    // Both vectors grow together here, which keeps the indexes in IdsOf matched.
    void Note(const char* what, PointerEventData& e) {
        seen.push_back(e);
        names.push_back(what);
        if (sink) sink->push_back(gameObject()->name() + ":" + what);
    }
};

}  // namespace ui_test
