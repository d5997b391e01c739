/*
 * Runs the tutorial as a queue of steps, one on screen at a time. A tracker on each watched
 * element reports when that element is enabled, which queues its step; the manager's Update starts
 * the front step once no other shows and the spacing has passed. A step ends through its own
 * EndTraining, which must reach TrainingEnd, since that is where currentTraining is cleared and
 * the next step let in. Pointer events that hit the blocker are handed to the objects under it,
 * and the press and the drag are remembered so that they can be finished if the blocker goes away
 * first.
 */
#include "game/missions/Training.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyShortcut.h"
#include "game/camera_input/Controls.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameplayUtils.h"
#include "game/core/HudNotices.h"
#include "game/core/LocalizationManager.h"

namespace Game {
namespace Missions {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {
bool Same(const engine::Ptr<TrainingBase>& a, const TrainingBase* b) { return a.get() == b; }
}  // namespace

// ---------------------------------------------------------------- the steps

void TrainingBase::StartTraining() {
    // The flag records that this step did the pausing, so a pause that was there before is left
    // for its owner to end. OnPausePanelLeft calls this again in the middle of a step, so repeated
    // calls must do no harm.
    if (!GameplayUtils::OnPause()) {
        GameplayUtils::PauseGame();
        timeWasFreezed = true;
    }
}

void TrainingBase::EndTraining() {
    // Undoes only a pause made by StartTraining; clearing the flag keeps a second call from
    // resuming again.
    if (timeWasFreezed) {
        GameplayUtils::ResumeGame();
        timeWasFreezed = false;
    }
    if (TrainingManager* manager = TrainingManager::Instance()) manager->TrainingEnd();
}

void TrainingInput::EndTraining() {
    // The progress is wiped so that the step would start from nothing if it were shown again.
    // There is no pause to undo here, because this class's StartTraining does nothing.
    for (TestAxis& axis : TestableAxis) {
        axis.CurrentHoldTime = 0;
        axis.TestComplete = false;
    }
    if (TrainingManager* manager = TrainingManager::Instance()) manager->TrainingEnd();
}

// Use is summed per control and is not reset on release: with a HoldTime of 2, two separate
// presses of one second each complete it. A completed control is no longer read.
void TrainingInput::Update() {
    bool all = true;
    for (TestAxis& axis : TestableAxis) {
        if (!axis.TestComplete) {
            auto inUse = [&](const std::string& name) {
                float value = axis.IsButton ? (Controls::GetButton(name) ? 1.0f : 0.0f) : Controls::GetAxis(name);
                // Without CanBeNegative only the positive direction counts: an axis at -0.8 is
                // idle, while with it the value becomes 0.8 and counts as use.
                if (axis.CanBeNegative) value = std::abs(value);
                return value > 0;
            };
            // The names are alternatives, so a frame adds its time once even when several of them
            // are in use.
            if (inUse(axis.AxisName) || std::any_of(axis.AlsoNames.begin(), axis.AlsoNames.end(), inUse)) {
                axis.CurrentHoldTime += engine::Time::deltaTime();
                if (engine::TimeReached(axis.CurrentHoldTime, axis.HoldTime)) axis.TestComplete = true;
            }
        }
        all = all && axis.TestComplete;
    }
    // With no controls to try there is nothing to wait for: the step ends on its first frame.
    if (all) EndTraining();
}

void TrainingOffSceneObject::Start() { StartCoroutine(Watch()); }

// Registers the element, then reports it a second time after half a second if it is active. The
// wait is in real time, so it also passes while the game is paused. Enqueue drops the repeat when
// the step is still queued.
engine::Coroutine TrainingOffSceneObject::Watch() {
    TrainingManager* manager = TrainingManager::Instance();
    if (manager) manager->InitOffSceneTraining(this);
    co_await engine::WaitForSecondsRealtime(0.5f);
    RectTransform* element = ObjectForActive.get();
    if (manager && element && element->gameObject()->activeInHierarchy())
        if (auto* tracker = element->GetComponent<TrainingObjectTracker>()) manager->TrackedObjectActivated(tracker);
}

void TrainingObjectTracker::OnEnable() {
    if (TrainingManager* manager = TrainingManager::Instance()) manager->TrackedObjectActivated(this);
}

void TrainingObjectTracker::OnDestroy() {
    if (TrainingManager* manager = TrainingManager::Instance()) manager->TrackedObjectDestroyed(this);
}

void TrainingToggle::OnEnable() {
    // Set without notifying, so that showing the stored state does not run ToggleAction, which
    // would clear the completed steps.
    if (engine::Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(!BaseProfile::SkipTraining());
}

void TrainingToggle::ToggleAction(bool isChecked) {
    BaseProfile::SetSkipTraining(!isChecked);
    if (isChecked) TrainingManager::ClearCompletedTrainingsInfo();
    if (TrainingManager* manager = TrainingManager::Instance()) {
        // Switching off leaves the queue as it is; Update just starts nothing from it until the
        // tutorial is switched on again.
        manager->SetTrainingStatus(isChecked);
        manager->ClearLocalCompletedTrainingsInfo();
    }
}

// ---------------------------------------------------------------- the blocker's pass-through

std::vector<GameObject*> ClickableReverse::HitsBelow(const engine::PointerEventData& eventData) const {
    std::vector<GameObject*> hits;
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return hits;
    std::vector<engine::RaycastResult> results;
    events->RaycastAll(eventData, results);
    // The blocker itself is left out, or it would receive its own event again and forward it
    // without end.
    for (const engine::RaycastResult& r : results)
        if (GameObject* go = r.gameObject.get(); go && go != gameObject()) hits.push_back(go);
    return hits;
}

// Sends the event to every object below, not just the topmost. With a list given, it keeps those
// for which Execute returned true, so that a matching end event can reach them later.
template <class H>
void ClickableReverse::ForwardToHits(engine::PointerEventData& eventData, engine::ExecuteEvents::Function<H> fn,
                                     std::vector<engine::Ptr<GameObject>>* remember) {
    for (GameObject* go : HitsBelow(eventData))
        if (engine::ExecuteEvents::Execute<H>(go, eventData, fn) && remember) remember->emplace_back(go);
}

void ClickableReverse::OnPointerDown(engine::PointerEventData& eventData) {
    downPressedComponents.clear();
    ForwardToHits<engine::IPointerDownHandler>(eventData, engine::ExecuteEvents::pointerDownHandler, &downPressedComponents);
    downEventData = eventData;
    pressRemembered = true;
}

// A normal release goes to what lies under the pointer now. The remembered press is then dropped,
// so a later exit or disable does not send a second pointer up.
void ClickableReverse::OnPointerUp(engine::PointerEventData& eventData) {
    ForwardToHits<engine::IPointerUpHandler>(eventData, engine::ExecuteEvents::pointerUpHandler, nullptr);
    downPressedComponents.clear();
    pressRemembered = false;
}

void ClickableReverse::OnPointerClick(engine::PointerEventData& eventData) {
    ForwardToHits<engine::IPointerClickHandler>(eventData, engine::ExecuteEvents::pointerClickHandler, nullptr);
}

void ClickableReverse::FinishPress() {
    if (!pressRemembered) return;
    std::vector<engine::Ptr<GameObject>> pressed;
    // The list is emptied before any handler runs: a handler that switches the blocker off comes
    // back here through OnDisable and must find nothing left to release. Objects destroyed
    // meanwhile are skipped.
    pressed.swap(downPressedComponents);
    for (const auto& go : pressed)
        if (GameObject* g = go.get())
            engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(g, downEventData, engine::ExecuteEvents::pointerUpHandler);
    pressRemembered = false;
}

void ClickableReverse::FinishDrag() {
    if (!dragRemembered) return;
    std::vector<engine::Ptr<GameObject>> dragged;
    // Taken out first for the same reason as in FinishPress, so that no object gets its end of
    // drag twice.
    dragged.swap(dragedComponents);
    for (const auto& go : dragged)
        if (GameObject* g = go.get())
            engine::ExecuteEvents::Execute<engine::IEndDragHandler>(g, dragEventData, engine::ExecuteEvents::endDragHandler);
    dragRemembered = false;
}

void ClickableReverse::OnPointerExit(engine::PointerEventData& eventData) { FinishPress(); }

void ClickableReverse::OnDrag(engine::PointerEventData& eventData) {
    // The list is rebuilt on each drag event, so the end of the drag goes to the objects that took
    // the latest one.
    dragedComponents.clear();
    ForwardToHits<engine::IDragHandler>(eventData, engine::ExecuteEvents::dragHandler, &dragedComponents);
    dragEventData = eventData;
    dragRemembered = true;
}

void ClickableReverse::OnEndDrag(engine::PointerEventData& eventData) { FinishDrag(); }

// The blocker can close while a finger is still down, for instance when TrainingEnd hides the
// panel; the elements below would otherwise stay pressed or dragged.
void ClickableReverse::OnDisable() {
    FinishPress();
    FinishDrag();
}

// ---------------------------------------------------------------- the manager

int TrainingManager::ClockSecond() { return engine::WallClock::LocalNow().second; }

void TrainingManager::Awake() {
    instance.Register(this);
    if (!Pointers.empty() && Pointers[0]) pointerImage = Pointers[0]->GetComponent<engine::Image>();
    trainingSkipped = BaseProfile::SkipTraining();
    // The stored names are copied once; later checks use this copy, and TrainingEnd adds to both.
    completedTrainings = BaseProfile::ResolveArray<std::string>(CompletedTrainingsArray).value_or(std::vector<std::string>{});
}

void TrainingManager::Start() {
    HudNotices::Get().PausePanelLeft.AddBound(this, [this] { OnPausePanelLeft(); });
    StartCoroutine(StartAfterDelay());
}

void TrainingManager::OnPausePanelLeft() {
    // Leaving the pause panel has resumed the game, so the step's own StartTraining is run again.
    // For input steps this does nothing.
    if (TrainingBase* step = currentTraining.get()) step->StartTraining();
}

engine::Coroutine TrainingManager::StartAfterDelay() {
    co_await engine::WaitForSeconds(TimeToStartTrainings);
    for (const auto& step : StartTrainings)
        if (TrainingBase* s = step.get()) {
            // Queued even if the element is inactive. StartTraining then drops the step, and the
            // tracker queues it again when the element is enabled.
            Enqueue(s);
            WatchedAtObject(s->ObjectForActive.get(), s);
        }
    for (const auto& step : OnActiveTrainings)
        if (TrainingBase* s = step.get()) WatchedAtObject(s->ObjectForActive.get(), s);
}

// A step stands in the queue at most once, however often its element is switched off and on.
void TrainingManager::Enqueue(TrainingBase* step) {
    if (std::none_of(trainingsQueue.begin(), trainingsQueue.end(), [&](const auto& s) { return Same(s, step); }))
        trainingsQueue.emplace_back(step);
}

void TrainingManager::Dequeue(TrainingBase* step) {
    // Entries whose step no longer exists are swept out along the way.
    std::erase_if(trainingsQueue, [&](const auto& s) { return !s || Same(s, step); });
}

void TrainingManager::WatchedAtObject(RectTransform* element, TrainingBase* step) {
    // The first step registered for an element keeps it; a later one for the same element is
    // ignored, and no second tracker is added.
    if (!element || trackedObjects.count(element->gameObject())) return;
    // Known before the tracker is added: on an active element it reports at once.
    trackedObjects[element->gameObject()] = step;
    element->gameObject()->AddComponent<TrainingObjectTracker>();
}

void TrainingManager::InitOffSceneTraining(TrainingBase* training) {
    if (training) WatchedAtObject(training->ObjectForActive.get(), training);
}

void TrainingManager::TrackedObjectActivated(TrainingObjectTracker* tracker) {
    if (trainingSkipped || !tracker) return;
    auto it = trackedObjects.find(tracker->gameObject());
    if (it == trackedObjects.end() || !it->second) return;
    // Restarts the spacing, so a step does not pop up the moment its element appears.
    lastTrainingEndTime = static_cast<float>(ClockSecond());
    Enqueue(it->second.get());
}

void TrainingManager::TrackedObjectDestroyed(TrainingObjectTracker* tracker) {
    if (!tracker) return;
    auto it = trackedObjects.find(tracker->gameObject());
    if (it == trackedObjects.end()) return;
    // The step leaves the queue with its element, as there is nothing left to frame. The map is
    // keyed by raw pointer, so the entry must go too, before that address can be used by another
    // object.
    Dequeue(it->second.get());
    trackedObjects.erase(it);
}

void TrainingManager::Update() {
    // Not while a panel (the pause panel) lies over the step.
    GameObject* panel = TrainingPanel.get();
    TrainingBase* step = currentTraining.get();
    if (step && (!panel || engine::KeyShortcut::Uncovered(*panel->transform()))) {
        for (const std::string& name : step->ContinueButtons)
            if (Controls::GetButtonUp(name)) {
                step->ClickOnPanel();
                // Leaves at once because the click may have ended the step whose button list is
                // being read; the next step waits for a later frame.
                return;
            }
    }
    if (trainingSkipped || trainingsQueue.empty() || currentTraining) return;
    if (std::abs(static_cast<float>(ClockSecond()) - lastTrainingEndTime) < TimeBetweenTrainings) return;
    StartTraining(trainingsQueue.front().get());
}

// Lays the pointer frames over the element by way of EmptyHelper, which takes on the element's
// layout and is then moved under each frame's parent, where its values can be copied directly.
void TrainingManager::FramePointers(RectTransform& element, float scaling) {
    RectTransform* helper = EmptyHelper.get();
    if (!helper) return;
    // The element's layout in its own parent's space...
    helper->SetParent(element.parent(), false);
    helper->SetLocalScale(engine::Vector3(1));
    helper->SetAnchors(element.anchorMin(), element.anchorMax());
    helper->SetAnchoredPosition(element.anchoredPosition());
    helper->SetSizeDelta(element.sizeDelta());
    helper->SetPivot(element.pivot());
    // ...then, beside each frame, the same place in the frame's parent's space.
    for (const auto& pointer : Pointers) {
        RectTransform* frame = pointer.get();
        if (!frame) continue;
        helper->SetParent(frame->parent(), true);
        frame->SetAnchors(helper->anchorMin(), helper->anchorMax());
        frame->SetPivot(helper->pivot());
        // Siblings share the anchor span: the frame's rect is the helper's, scaled. It grows
        // about the element's centre, not its pivot (a corner pivot would push it onto the
        // neighbours on one side).
        const Vector2 size = helper->rect().size();
        // The part of the size that comes from the anchors. Stretched across a parent 200 wide
        // with a size delta of -100, the element is 100 wide and the span is 200; at scaling 1.2
        // the frame's delta is 120 - 200 = -80, which gives a width of 120.
        const Vector2 span = size - helper->sizeDelta();
        const Vector2 grown = size * (scaling - 1);
        const Vector2 pivot = helper->pivot();
        // With a size of 100 x 40, pivot (0, 0) and scaling 1.2, the growth is 20 x 8 and the
        // shift (-10, -4), half of it to each side. A centred pivot gives no shift.
        frame->SetAnchoredPosition(helper->anchoredPosition() + Vector2(grown.x * (pivot.x - 0.5f), grown.y * (pivot.y - 0.5f)));
        frame->SetSizeDelta(size * scaling - span);
    }
}

void TrainingManager::StartTraining(TrainingBase* step) {
    if (trainingSkipped || !step) return;
    RectTransform* element = step->ObjectForActive.get();
    const bool completed = std::find(completedTrainings.begin(), completedTrainings.end(), step->TrainingName) !=
                           completedTrainings.end();
    // A step that cannot show must leave the queue, or it would stay at the front and hold up
    // those behind it. An inactive element's step can return through its tracker.
    if (!element || !element->gameObject()->activeInHierarchy() || completed) {
        Dequeue(step);
        return;
    }
    currentTraining = step;
    if (GameObject* panel = TrainingPanel.get()) panel->SetActive(true);
    step->gameObject()->SetActive(true);
    engine::Debug::Log(step->ObjectDescription);
    if (engine::Text* text = MessageText.get()) text->SetText(step->ObjectDescription);
    if (engine::Text* text = ToContinueMessageText.get()) text->SetText(LocalizedText(step->GetContinueMessage()));
    FramePointers(*element, step->AdditionalPointerScalling);
    if (engine::Image* image = pointerImage.get()) {
        const engine::Image* source = element->GetComponent<engine::Image>();
        // An element without an image clears the sprite, so the previous step's picture does not
        // linger.
        image->SetSprite(source ? source->sprite() : nullptr);
        image->preserveAspect = source ? source->preserveAspect : true;
        image->SetType(source ? source->type() : engine::Image::Type::Simple);
    }
    // The back buttons stay on: Escape pauses over a step (the blocker passes the pointer and
    // the keys through to what lies below it).
    step->StartTraining();
}

void TrainingManager::TrainingEnd() {
    TrainingBase* step = currentTraining.get();
    // With no step showing nothing is stored, so a repeated end is harmless.
    if (!step) return;
    BaseProfile::StoreLastElementOfArray(step->TrainingName, CompletedTrainingsArray);
    completedTrainings.push_back(step->TrainingName);
    Dequeue(step);
    step->gameObject()->SetActive(false);
    if (GameObject* panel = TrainingPanel.get()) panel->SetActive(false);
    currentTraining = nullptr;
    lastTrainingEndTime = static_cast<float>(ClockSecond());
}

void TrainingManager::ClickOnBlockerPanel() {
    if (TrainingBase* step = currentTraining.get()) step->ClickOnPanel();
}

void TrainingManager::CompleteThisTraining() {
    if (TrainingBase* step = currentTraining.get()) step->EndTraining();
}

void TrainingManager::SkipTraining() {
    // Set before the step ends so that nothing new can be queued or started. The running step
    // still ends through EndTraining, which releases its pause and also stores it as completed.
    trainingSkipped = true;
    BaseProfile::SetSkipTraining(true);
    if (TrainingBase* step = currentTraining.get()) step->EndTraining();
    trainingsQueue.clear();
}

// Clears the stored names only; a live manager's copy needs ClearLocalCompletedTrainingsInfo, as
// ToggleAction does.
void TrainingManager::ClearCompletedTrainingsInfo() { BaseProfile::ClearArray(CompletedTrainingsArray); }

}  // namespace Missions
}  // namespace Game
