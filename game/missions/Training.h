#pragma once
// The HUD tutorial: one step per HUD element. When an element becomes active for the first time
// its step is queued; when nothing else shows, the step darkens the screen with a blocker panel,
// frames the element with pointer frames, shows its description and a continue line, and waits
// for a tap (input steps: for the player to use the named controls). Completed steps are stored
// by name and never shown again; the whole tutorial can be switched off.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
class CanvasScaler;
class Canvas;
}  // namespace engine

namespace Game {
namespace Missions {

class TrainingManager;

// A step; its object is on only while the step shows.
class TrainingBase : public engine::Behaviour {
public:
    std::string TrainingName;
    engine::Ptr<engine::RectTransform> ObjectForActive;
    std::string ObjectDescription;
    float AdditionalPointerScalling = 1;
    // Virtual buttons whose press, once let go, continues the step as a tap on the element would
    // (the desktop keys and pad buttons that stand for the element: "Jump" for the jump button).
    std::vector<std::string> ContinueButtons;

    virtual std::string GetContinueMessage() const { return "点击继续."; }
    // Pauses the game unless it is paused already.
    virtual void StartTraining();
    // Resumes what StartTraining paused, then the manager's step end.
    virtual void EndTraining();
    virtual void ClickOnPanel() { EndTraining(); }

protected:
    bool timeWasFreezed = false;
};

// A step completed by using controls, each for its hold time (the times need not overlap); the
// game runs meanwhile.
class TrainingInput : public TrainingBase {
public:
    struct TestAxis {
        std::string AxisName;  // a virtual axis or button name
        // Other names that stand for the same control: the desktop mouse's "Mouse X" beside the
        // look pad's "Horizontal_R".
        std::vector<std::string> AlsoNames;
        float HoldTime = 2;
        bool CanBeNegative = false;
        bool IsButton = false;
        float CurrentHoldTime = 0;
        bool TestComplete = false;
    };
    std::vector<TestAxis> TestableAxis;

    std::string GetContinueMessage() const override { return "Try it yourself to continue"; }
    void StartTraining() override {}
    void EndTraining() override;
    void ClickOnPanel() override {}

protected:
    void Update() override;
};

// A step for an element the manager does not know in advance: it watches the element itself.
class TrainingOffSceneObject : public TrainingBase {
protected:
    void Start() override;

private:
    engine::Coroutine Watch();
};

// Added at run time to each watched element: reports its enabling and destruction.
class TrainingObjectTracker : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDestroy() override;
};

// The settings toggle that switches the tutorial on.
class TrainingToggle : public engine::Behaviour {
public:
    engine::Ptr<engine::Toggle> toggle;

    void ToggleAction(bool isChecked);

protected:
    void OnEnable() override;
};

// On the blocker panel: the pointer events that hit it go on to the UI elements below it.
class ClickableReverse : public engine::Behaviour,
                         public engine::IPointerPassThrough,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerClickHandler,
                         public engine::IPointerExitHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    engine::Ptr<engine::Component> RootRaycaster;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    void OnDisable() override;

private:
    // Every object hit under the event's position but the blocker's own.
    std::vector<engine::GameObject*> HitsBelow(const engine::PointerEventData& eventData) const;
    template <class H>
    void ForwardToHits(engine::PointerEventData& eventData, engine::ExecuteEvents::Function<H> fn,
                       std::vector<engine::Ptr<engine::GameObject>>* remember);
    void FinishPress();
    void FinishDrag();

    std::vector<engine::Ptr<engine::GameObject>> downPressedComponents;
    std::vector<engine::Ptr<engine::GameObject>> dragedComponents;
    engine::PointerEventData downEventData;
    engine::PointerEventData dragEventData;
    bool pressRemembered = false;
    bool dragRemembered = false;
};

class TrainingManager : public engine::Behaviour {
public:
    static constexpr const char* CompletedTrainingsArray = "CompletedTrainingsArray";

    engine::Ptr<engine::CanvasScaler> canvasScaler;
    float num = 1.2f;  // not read
    std::vector<engine::Ptr<TrainingBase>> StartTrainings;
    std::vector<engine::Ptr<TrainingBase>> OnActiveTrainings;
    float TimeToStartTrainings = 1;
    float TimeBetweenTrainings = 3;
    engine::Ptr<engine::GameObject> TrainingPanel;
    engine::Ptr<engine::Text> MessageText;
    engine::Ptr<engine::Text> ToContinueMessageText;
    std::vector<engine::Ptr<engine::RectTransform>> Pointers;
    engine::Ptr<engine::Canvas> RootCanvas;
    engine::Ptr<engine::RectTransform> EmptyHelper;

    // None when the scene has no tutorial.
    static TrainingManager* Instance() { return instance.Registered(); }

    void SkipTraining();
    void CompleteThisTraining();
    void ClickOnBlockerPanel();
    void SetTrainingStatus(bool activate) { trainingSkipped = !activate; }
    void TrainingEnd();
    void InitOffSceneTraining(TrainingBase* training);
    void TrackedObjectActivated(TrainingObjectTracker* tracker);
    void TrackedObjectDestroyed(TrainingObjectTracker* tracker);
    static void ClearCompletedTrainingsInfo();
    void ClearLocalCompletedTrainingsInfo() { completedTrainings.clear(); }

    TrainingBase* CurrentTraining() const { return currentTraining.get(); }
    const std::vector<engine::Ptr<TrainingBase>>& Queue() const { return trainingsQueue; }
    const std::vector<std::string>& CompletedTrainings() const { return completedTrainings; }
    bool TrainingSkipped() const { return trainingSkipped; }
    // The local clock's second (0..59) the spacing between steps counts from.
    static int ClockSecond();

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }
    void Start() override;
    void Update() override;

private:
    engine::Coroutine StartAfterDelay();
    // Play is back from the pause panel: a step that pauses the game pauses it again.
    void OnPausePanelLeft();
    void WatchedAtObject(engine::RectTransform* element, TrainingBase* step);
    void Enqueue(TrainingBase* step);
    void Dequeue(TrainingBase* step);
    void StartTraining(TrainingBase* step);
    void FramePointers(engine::RectTransform& element, float scaling);

    static inline engine::SceneSingleton<TrainingManager> instance{{.missingText = "TrainingManager is not initialized"}};
    std::vector<engine::Ptr<TrainingBase>> trainingsQueue;
    std::map<engine::GameObject*, engine::Ptr<TrainingBase>> trackedObjects;
    engine::Ptr<TrainingBase> currentTraining;
    engine::Ptr<engine::Image> pointerImage;
    float lastTrainingEndTime = -1000;
    bool trainingSkipped = false;
    std::vector<std::string> completedTrainings;
};

}  // namespace Missions
}  // namespace Game
