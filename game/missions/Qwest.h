#pragma once
// A mission ("Qwest") is a chain of tasks: its description, reward and timer, its tasks and its
// place in the tree of missions. The whole set is one text asset, the quest list, read by the
// event hub; which missions were completed is stored under "QwestStatus".
//
// Ownership: the hub's list holds every mission; a mission holds its tasks and its sub-missions
// (QwestTree). The links back and across (ParentQwest, a task's NextTask, PrevTask, ReturnTask
// and its mission) are weak, so the tree and the task chains form no cycles.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/InsertionOrderedMap.h"
#include "engine/scene/SceneAll.h"
#include "game/missions/IEvent.h"
#include "game/missions/UniversalReward.h"

namespace Game {
namespace UI {
class MarkForMiniMap;
}

namespace GlobalComponent {
namespace Qwest {

class Qwest;

// The base of the task kinds; a plain task shows its text and waits for the debug tools.
class BaseTask : public Missions::IEvent, public std::enable_shared_from_this<BaseTask> {
public:
    std::string TaskText;
    std::weak_ptr<BaseTask> NextTask;
    std::weak_ptr<BaseTask> PrevTask;
    float AdditionalTimer = 0;  // seconds added to a timed mission when this task becomes current
    std::string DialogData;     // dialog JSON played at the start
    std::string EndDialogData;  // dialog JSON played when finished

    // Plays DialogData.
    virtual void TaskStart();
    // Stores the mission.
    virtual void Init(Qwest* qwest);
    // Plays EndDialogData and clears Target.
    virtual void Finished();
    virtual std::string TaskStatus() const { return TaskText; }
    virtual engine::Transform* TaskTarget() const { return Target.get(); }

    // Plays the dialog when the text is longer than Qwest::MinCharDialogLength characters.
    static void StartDialog(const std::string& text);

    // The owning mission (null before Init or once it is gone).
    Qwest* Mission() const { return CurrentQwest.lock().get(); }

protected:
    // The mission's MoveToTask with this link (none: the mission is done).
    void MoveToTask(const std::weak_ptr<BaseTask>& task);

    engine::Ptr<engine::Transform> Target;
    std::weak_ptr<Qwest> CurrentQwest;
};

class Qwest : public std::enable_shared_from_this<Qwest> {
public:
    static inline int MinCharDialogLength = 2;

    std::string Name;
    std::string QwestTitle;
    UniversalReward Rewards;
    bool ShowQwestCompletePanel = false;
    float TimerValue = 0;  // 0 or less: untimed
    int MMMarkId = -1;     // -1: no start mark
    engine::Ptr<UI::MarkForMiniMap> MarkForMiniMap;  // filled at run time from MMMarkId
    std::vector<std::shared_ptr<BaseTask>> TasksList;
    std::weak_ptr<Qwest> ParentQwest;
    std::vector<std::shared_ptr<Qwest>> QwestTree;
    engine::Vector3 StartPosition{0};
    float AdditionalStartPointRadius = 0;
    std::string StartDialog;
    std::string EndDialog;

    Qwest() = default;
    // The first task becomes the current one.
    explicit Qwest(std::vector<std::shared_ptr<BaseTask>> tasks);

    bool IsTimeQwest() const { return TimerValue > 0; }
    BaseTask* GetCurrentTask() const { return currentTask.get(); }
    engine::Transform* GetQwestTarget() const { return currentTask ? currentTask->TaskTarget() : nullptr; }
    // QwestTitle + ": " + the current task's status.
    std::string GetQwestStatus() const;

    // Starts the mission: start dialog, task initialisation, timer, log line, first task.
    void Init();
    // Finishes the current task and makes `task` current; none completes the mission.
    void MoveToTask(std::shared_ptr<BaseTask> task);

    // Why the mission cannot be started (found when the list is read); empty when it can.
    const std::string& LoadProblem() const { return loadProblem; }
    void SetLoadProblem(std::string problem) { loadProblem = std::move(problem); }

private:
    std::shared_ptr<BaseTask> currentTask;
    std::string loadProblem;
};

// The stored quest state: the completed missions and the direction-arrow option.
class QwestProfile {
public:
    // Completed missions in the order they were completed.
    using StatusMap = engine::InsertionOrderedMap<bool>;

    // Read with the empty map as default (an absent key stores the empty map).
    static StatusMap QwestStatus();
    static void SetQwestStatus(const StatusMap& status);
    // Default true.
    static bool QwestArrow();
    static void SetQwestArrow(bool on);
};

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
