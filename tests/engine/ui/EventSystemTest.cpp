// Pointer routing: hit order, skipped targets, press/click/drag ownership, enter/exit, touches,
// timing against Update, and invoking handlers from game code.

#include <algorithm>

#include "engine/time/Time.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Plays scripted mouse and touch input frame by frame and checks which UI elements hear of it, and
// in what order. Recorders made by MakeRecorder append "Name:Event" strings to one shared list, so
// a single comparison covers both the receiver and the order across elements. Tests clear that
// list between steps and read it through Presses when hover does not matter. Others compare
// raycast results directly or call handlers from game code through ExecuteEvents.
class Routing : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        MakeEventSystem();
    }
    Recorder* MakeRecorder(const std::string& name, Transform* parent, Rect r) {
        auto* rec = MakeWidget<Recorder>(name, parent, r);
        // Recorders hold the address of the fixture's list, so events.clear() between steps leaves
        // them connected.
        rec->sink = &events;
        return rec;
    }
    // The recorded events other than hover.
    std::vector<std::string> Presses() const {
        std::vector<std::string> out;
        // The colon is part of the pattern, so an element merely named "Enter" would not lose its
        // presses.
        for (auto& e : events)
            if (e.find(":Enter") == std::string::npos && e.find(":Exit") == std::string::npos) out.push_back(e);
        return out;
    }
    using V = std::vector<std::string>;
    Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

TEST_F(Routing, APressReachesTheTopmostOfOverlappingElements) {
    MakeRecorder("Below", canvas->transform(), Rect(100, 100, 200, 100));
    MakeRecorder("Above", canvas->transform(), Rect(150, 120, 200, 100));  // later sibling: on top
    // (200, 150) lies in both rectangles: Below spans x 100 to 300 and y 100 to 200, Above spans x
    // 150 to 350 and y 120 to 220. The second click at (120, 110) is outside Above on both axes.
    Click({200, 150});
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas
    // into extra macro arguments.
    EXPECT_EQ(Presses(), (V{"Above:Down", "Above:Up", "Above:Click"}));
    events.clear();
    Click({120, 110});  // only the lower one is there
    EXPECT_EQ(Presses(), (V{"Below:Down", "Below:Up", "Below:Click"}));
}

TEST_F(Routing, SkippedTargetsLetThePressFallThrough) {
    enum class Skip { Disabled, NotRaycastTarget, Inactive, GroupBlocksNothing };
    const std::pair<const char*, Skip> cases[] = {
        {"graphic disabled", Skip::Disabled},
        {"not a raycast target", Skip::NotRaycastTarget},
        {"object inactive", Skip::Inactive},
        {"canvas group does not block", Skip::GroupBlocksNothing},
    };
    for (auto& [name, skip] : cases) {
        SCOPED_TRACE(name);
        // SetUp runs once per test, not once per case, so the loop rebuilds the scene itself. The
        // canvas must be replaced before MakeRecorder parents anything to it.
        World::Reset();
        AppInfo::SetScreen(800, 600, 0);
        Input::SetSource(script);
        canvas = MakeCanvas();
        MakeEventSystem();
        // The log belongs to the fixture, not the world; uncleared, the second case would still
        // hold the first case's three entries.
        events.clear();
        MakeRecorder("Below", canvas->transform(), Rect(100, 100, 200, 100));
        // Same rectangle as Below and a later sibling, so without the skip this one would take the
        // click.
        auto* top = MakeRecorder("Top", canvas->transform(), Rect(100, 100, 200, 100));
        auto* img = top->GetComponent<Image>();
        switch (skip) {
            case Skip::Disabled: img->SetEnabled(false); break;
            case Skip::NotRaycastTarget: img->SetRaycastTarget(false); break;
            case Skip::Inactive: top->gameObject()->SetActive(false); break;
            case Skip::GroupBlocksNothing: top->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; break;
        }
        Click({150, 150});
        EXPECT_EQ(Presses(), (V{"Below:Down", "Below:Up", "Below:Click"}));
    }
}

TEST_F(Routing, HigherSortingOrderCanvasWinsOverHierarchyOrder) {
    auto* front = MakeCanvas("Front", 5);  // created later but drawn... by its sorting order
    // 10 beats Front's 5, so the canvas created first ends up on top.
    canvas->SetSortingOrder(10);
    MakeRecorder("OnBack", front->transform(), Rect(0, 0, 800, 600));
    MakeRecorder("OnTen", canvas->transform(), Rect(0, 0, 800, 600));
    Click({400, 300});
    EXPECT_EQ(Presses(), (V{"OnTen:Down", "OnTen:Up", "OnTen:Click"}));

    // A click shows only the winner; asking for the raycast directly shows the whole list, topmost
    // first.
    std::vector<RaycastResult> hits;
    PointerEventData probe;
    probe.position = {400, 300};
    EventSystem::current()->RaycastAll(probe, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "OnTen");
    EXPECT_EQ(hits[1].gameObject->name(), "OnBack");

    // Draw order is the reverse: bottom first.
    auto drawn = UISystem::Get().BuildDrawList();
    // Stops the test here on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].graphic->gameObject()->name(), "OnBack");
    EXPECT_EQ(drawn[1].graphic->gameObject()->name(), "OnTen");
}

TEST_F(Routing, ThePressGoesToTheNearestHandlerUpTheHierarchy) {
    auto* panel = MakeRecorder("Panel", canvas->transform(), Rect(100, 100, 300, 300));
    // The rectangle is relative to the panel at (100, 100), so the icon covers 110 to 160 on both
    // axes and the click at (120, 120) lands on it.
    MakeImage("Icon", panel->transform(), Rect(10, 10, 50, 50));  // no handlers of its own
    Click({120, 120});
    EXPECT_EQ(Presses(), (V{"Panel:Down", "Panel:Up", "Panel:Click"}));
    ASSERT_FALSE(panel->seen.empty());
    // The panel handles the event, but the event data still names the object that was actually
    // hit.
    EXPECT_EQ(panel->seen[0].pointerCurrentRaycast.gameObject->name(), "Icon");
    // A mouse click carries -1 here, while touches carry their own finger ids.
    EXPECT_EQ(panel->seen[0].pointerId, -1);
}

TEST_F(Routing, DragsKeepTheirPointerAndClicksNeedTheSameElement) {
    MakeRecorder("A", canvas->transform(), Rect(100, 100, 100, 100));
    MakeRecorder("B", canvas->transform(), Rect(400, 100, 100, 100));

    // Small wobble inside the threshold: still a click.
    MouseDown({150, 150});
    // A move of (5, 3) is about 5.8 units long, which must not start a drag.
    MouseMove({155, 153});
    MouseUp({155, 153});
    EXPECT_EQ(Presses(), (V{"A:Down", "A:Up", "A:Click"}));

    // Dragged off and released over B: up and end drag go to A, B only sees the drop; no click.
    events.clear();
    MouseDown({150, 150});
    // x = 300 is in the gap between A, which ends at 200, and B, which starts at 400. This first
    // move begins the drag and also delivers a Drag; the second move adds another.
    MouseMove({300, 150});
    MouseMove({450, 150});
    MouseUp({450, 150});
    // The order on release is part of the check: Up to the pressed element, then Drop to the one
    // underneath, then EndDrag.
    EXPECT_EQ(Presses(), (V{"A:Down", "A:BeginDrag", "A:Drag", "A:Drag", "A:Up", "B:Drop", "A:EndDrag"}));

    // Released outside any element without dragging far: up, no click.
    events.clear();
    MouseDown({150, 150});
    // Move and release are both scripted before one Frame, so they arrive together. (150, 50) is
    // outside A, whose rectangle starts at y = 100.
    script->MouseMoveTo({150, 50});
    script->MouseUp(0);
    Frame();
    auto p = Presses();
    // Only Click and Up are counted, so this step does not settle whether drag events appear as
    // well.
    EXPECT_EQ(std::count(p.begin(), p.end(), "A:Click"), 0);
    EXPECT_EQ(std::count(p.begin(), p.end(), "A:Up"), 1);
}

TEST_F(Routing, EnterAndExitFollowThePointerBetweenSiblings) {
    auto* parent = MakeRecorder("Parent", canvas->transform(), Rect(0, 0, 800, 300));
    MakeRecorder("Left", parent->transform(), Rect(0, 0, 100, 100));
    MakeRecorder("Right", parent->transform(), Rect(200, 0, 100, 100));
    MouseMove({50, 50});
    // Enter reaches the hovered child first and then its ancestor. The full log is compared, not
    // Presses, because hover is the subject.
    EXPECT_EQ(events, (V{"Left:Enter", "Parent:Enter"}));
    events.clear();
    // Hover belongs to the left button's pointer: other buttons' presses neither enter nor exit.
    for (int button : {1, 2}) {
        script->MouseDown(button);
        Frame();
        script->MouseUp(button);
        Frame();
    }
    EXPECT_EQ(events, (V{"Left:Down", "Left:Up", "Left:Click", "Left:Down", "Left:Up", "Left:Click"}));
    events.clear();
    MouseMove({250, 50});  // the shared parent is neither left nor entered
    EXPECT_EQ(events, (V{"Left:Exit", "Right:Enter"}));
    events.clear();
    // Parent ends at y = 300, so this point leaves both elements, child first.
    MouseMove({500, 500});
    EXPECT_EQ(events, (V{"Right:Exit", "Parent:Exit"}));
}

TEST_F(Routing, TouchesArePointersOfTheirOwnWithFingerIds) {
    auto* a = MakeRecorder("A", canvas->transform(), Rect(0, 0, 100, 100));
    auto* b = MakeRecorder("B", canvas->transform(), Rect(200, 0, 100, 100));
    script->TouchBegin(3, {50, 50});
    script->TouchBegin(7, {250, 50});
    Frame();
    // Finger 3 moves 200 units from its press on A, so it becomes a drag while finger 7 stays put
    // on B.
    script->TouchMove(3, {250, 60});  // finger 3 wanders over B and lifts there
    Frame();
    script->TouchEnd(3);
    script->TouchEnd(7);
    Frame();
    // The id lists below are compared whole, so an event repeated in this extra frame would fail
    // the test.
    Frame();
    using I = std::vector<int>;
    // I{3} is a list holding the single id 3, not three elements.
    EXPECT_EQ(a->IdsOf("Down"), I{3});
    EXPECT_EQ(a->IdsOf("Up"), I{3});       // lifted over B, still A's
    EXPECT_EQ(a->IdsOf("EndDrag"), I{3});
    EXPECT_EQ(a->IdsOf("Click"), I{});
    EXPECT_EQ(b->IdsOf("Down"), I{7});
    EXPECT_EQ(b->IdsOf("Click"), I{7});
    EXPECT_EQ(b->IdsOf("Drop"), I{3});
    // Finger 7 began on B, and finger 3 entered it a frame later by moving, hence this order.
    EXPECT_EQ(b->IdsOf("Enter"), (I{7, 3}));
    // Both lifted: nothing is tracked any more.
    EXPECT_EQ(EventSystem::current()->GetPointerData(3), nullptr);
    EXPECT_EQ(EventSystem::current()->GetPointerData(7), nullptr);
}

// Reads the button's click count in Update: it must include this frame's click.
struct ClickReader : Behaviour {
    // Update reads through this without a null check, so it must be set before a frame runs.
    int* clicks = nullptr;
    std::vector<std::pair<int, int>> seen;  // frame, clicks
    void Update() override { seen.emplace_back(Time::frameCount(), *clicks); }
};

TEST_F(Routing, EventsArriveBeforeUpdateInTheSameFrame) {
    auto* button = MakeWidget<Button>("Button", canvas->transform(), Rect(0, 0, 100, 100));
    int clicks = 0;
    int clickFrame = -1;
    button->onClick.Add([&] {
        ++clicks;
        clickFrame = Time::frameCount();
    });
    auto* reader = GameObject::Create("Reader")->AddComponent<ClickReader>();
    reader->clicks = &clicks;
    MouseDown({50, 50});
    MouseUp({50, 50});
    // Without a click clickFrame stays -1 and the search below would have no frame to find.
    ASSERT_EQ(clicks, 1);
    auto it = std::find_if(reader->seen.begin(), reader->seen.end(), [&](auto& s) { return s.first == clickFrame; });
    ASSERT_NE(it, reader->seen.end());
    // Had Update run before the events, the entry for the click's frame would hold 0 and the 1
    // would only show up a frame later.
    EXPECT_EQ(it->second, 1);
}

// A full-screen blocker that passes downs and clicks to whatever lies below it.
struct PassThrough : Behaviour, IPointerDownHandler, IPointerClickHandler {
    void Forward(PointerEventData& e, bool click) {
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(e, hits);
        for (auto& h : hits) {
            // The raycast also returns the blocker itself. Executing its own handler would
            // re-enter Forward and recurse without end.
            if (h.gameObject.get() == gameObject()) continue;
            // Every other hit gets the event, not just the next one down, which is how it gets
            // past the disabled recorder to the button.
            if (click) ExecuteEvents::Execute(h.gameObject.get(), e, ExecuteEvents::pointerClickHandler);
            else ExecuteEvents::Execute(h.gameObject.get(), e, ExecuteEvents::pointerDownHandler);
        }
    }
    void OnPointerDown(PointerEventData& e) override { Forward(e, false); }
    void OnPointerClick(PointerEventData& e) override { Forward(e, true); }
};

TEST_F(Routing, GameCodeCanRaycastAndInvokeHandlersDirectly) {
    auto* button = MakeWidget<Button>("Button", canvas->transform(), Rect(0, 0, 100, 100));
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    auto* disabled = MakeRecorder("Disabled", canvas->transform(), Rect(0, 0, 100, 100));
    disabled->sink = &events;
    // Added last, so it lies on top: the real click goes to the blocker, and the button can only
    // be reached by forwarding.
    MakeWidget<PassThrough>("Blocker", canvas->transform(), Rect(0, 0, 800, 600));
    disabled->SetEnabled(false);  // its graphic still hits, its handlers are skipped
    Click({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ExecuteEvents::CanHandle<IPointerClickHandler>(button->gameObject()));
    // The recorder component is still on the object, but being disabled it does not count as a
    // handler.
    EXPECT_FALSE(ExecuteEvents::CanHandle<IPointerClickHandler>(disabled->gameObject()));
}

// The raycaster carries canvas, masks and groups down one walk; each graphic's own hit test
// walks up from it. Both must name the same hits, in the same order, over the whole screen.
TEST_F(Routing, RaycastHitsAgreeWithEachGraphicsOwnHitTest) {
    auto* holder = GameObject::Create("Holder");
    auto* above = holder->AddComponent<CanvasGroup>();  // a group above the root canvas
    canvas->transform()->SetParent(holder->transform(), false);

    auto* masked = MakeImage("Masked", canvas->transform(), Rect(0, 0, 400, 300));
    masked->gameObject()->AddComponent<RectMask2D>();
    // Spans x 300 to 600 and y 200 to 400, but the mask ends at (400, 300), so only its 100 by 100
    // corner can be hit.
    MakeImage("PastTheMask", masked->transform(), Rect(300, 200, 300, 200));
    MakeImage("InTheMask", masked->transform(), Rect(50, 50, 100, 100));

    auto* shut = MakeImage("Shut", canvas->transform(), Rect(400, 0, 400, 600));
    shut->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // Has no group of its own and so inherits the shut one; the spot check at (450, 100) falls
    // here.
    MakeImage("UnderShut", shut->transform(), Rect(0, 0, 200, 200));
    auto* open = MakeImage("Reopened", shut->transform(), Rect(200, 0, 200, 300));
    open->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    MakeImage("UnderReopened", open->transform(), Rect(0, 0, 100, 100));
    auto* off = MakeImage("OffGroup", shut->transform(), Rect(0, 300, 400, 300));
    auto* offGroup = off->gameObject()->AddComponent<CanvasGroup>();
    offGroup->SetIgnoreParentGroups(true);
    offGroup->SetEnabled(false);  // a disabled group ignores nothing

    auto* nested = MakeRect("Nested", canvas->transform(), Rect(0, 300, 400, 300));
    nested->gameObject()->AddComponent<Canvas>();
    // A nested canvas with its own raycaster: its graphics must appear in that raycaster's hits
    // and not in the parent canvas's.
    nested->gameObject()->AddComponent<GraphicRaycaster>();
    MakeImage("OnNested", nested, Rect(0, 0, 200, 200));
    auto* sorted = MakeRect("Sorted", canvas->transform(), Rect(200, 300, 400, 300));
    sorted->gameObject()->AddComponent<Canvas>()->SetOverrideSorting(true);
    sorted->gameObject()->AddComponent<GraphicRaycaster>();
    MakeImage("OnSorted", sorted, Rect(0, 0, 200, 200));

    auto* loose = MakeImage("LooseMask", canvas->transform(), Rect(100, 100, 50, 50));
    loose->gameObject()->AddComponent<Mask>()->SetEnabled(false);
    // Reaches from x = 100 to 400, well past its 50 unit parent, and must stay hittable there
    // because the parent's mask is disabled.
    MakeImage("PastLooseMask", loose->transform(), Rect(0, 0, 300, 100));
    // This and the next image cover the whole screen above their siblings, so if either counted it
    // would show up all over the grid.
    MakeImage("NoTarget", canvas->transform(), Rect(0, 0, 800, 600))->SetRaycastTarget(false);
    MakeImage("Hidden", canvas->transform(), Rect(0, 0, 800, 600))->gameObject()->SetActive(false);
    Frame();

    auto compare = [&] {
        int checked = 0;
        for (auto* r : FindObjectsOfType<GraphicRaycaster>()) {
            Canvas* c = r->canvas();
            std::vector<Graphic*> all;
            // Graphics are collected from the sorting root, not from c, so that an index in this
            // list can be compared with the depth a hit reports.
            UISystem::CollectGraphics(UISystem::Get().SortingRoot(c), all);
            // Samples run from 5 in steps of 30 and so end in 5, while the rectangles' edges are
            // multiples of 50; no sample falls on an edge.
            for (float x = 5; x < 800; x += 30)
                for (float y = 5; y < 600; y += 30) {
                    std::vector<std::string> expected, got;
                    // The list runs bottom to top and hits come topmost first, hence the backward
                    // walk. The signed index lets the loop end below zero, and an empty list is
                    // skipped.
                    for (int i = static_cast<int>(all.size()) - 1; i >= 0; --i)
                        if (all[i]->raycastTarget() && all[i]->canvas() == c && all[i]->IsRaycastLocationValid({x, y}))
                            expected.push_back(all[i]->gameObject()->name() + "@" + std::to_string(i));
                    PointerEventData probe;
                    probe.position = {x, y};
                    std::vector<RaycastResult> hits;
                    r->Raycast(probe, hits);
                    for (auto& h : hits) got.push_back(h.gameObject->name() + "@" + std::to_string(h.depth));
                    EXPECT_EQ(got, expected) << "at " << x << ", " << y << " on " << c->gameObject()->name();
                    // Two empty lists also agree, so the hits are counted and the caller can
                    // demand that there were some.
                    checked += static_cast<int>(expected.size());
                }
        }
        return checked;
    };
    EXPECT_GT(compare(), 0);

    // Spot checks of what the rules say.
    auto names = [&](Vector2 p) {
        PointerEventData probe;
        probe.position = p;
        std::vector<RaycastResult> hits;
        // Unlike the grid comparison, which asks one raycaster at a time, this merges the hits of
        // all of them.
        EventSystem::current()->RaycastAll(probe, hits);
        V out;
        for (auto& h : hits) out.push_back(h.gameObject->name());
        return out;
    };
    EXPECT_EQ(names({350, 250}), (V{"PastTheMask", "Masked"}));
    EXPECT_EQ(names({450, 100}), (V{}));  // under a group that lets nothing through
    EXPECT_EQ(names({650, 50}), (V{"UnderReopened", "Reopened"}));
    EXPECT_EQ(names({250, 125}), (V{"PastLooseMask", "Masked"}));

    above->blocksRaycasts = false;  // the group above the root shuts the canvas, but for the reopened
    EXPECT_EQ(names({350, 250}), (V{}));
    // Reopened ignores parent groups, so it and its child stay hittable however many groups above
    // them are shut.
    EXPECT_EQ(names({650, 50}), (V{"UnderReopened", "Reopened"}));
    compare();
}

TEST_F(Routing, NoEventSystemNoEventsAndDestroyedTargetsAreDropped) {
    auto* rec = MakeRecorder("A", canvas->transform(), Rect(0, 0, 100, 100));
    MouseDown({50, 50});
    Destroy(rec->gameObject());
    // Runs a frame between Destroy and the release; rec must not be used from here on.
    Frame();
    MouseUp({50, 50});  // the pressed object is gone: nothing to deliver, nothing crashes
    EXPECT_EQ(Presses(), (V{"A:Down"}));

    DestroyImmediate(EventSystem::current()->gameObject());
    // Drops A's Down, so that the emptiness check below speaks only of B.
    events.clear();
    auto* b = MakeRecorder("B", canvas->transform(), Rect(0, 0, 100, 100));
    Click({50, 50});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(b->seen.empty());
}

}  // namespace
}  // namespace ui_test
