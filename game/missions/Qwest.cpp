/*
 * Runs a mission from its first task to its reward. Init links the tasks to the mission and starts
 * the first; a task then calls its own MoveToTask, which passes the next task to the mission, and
 * a null task completes it. Along the way the mission drives the dialog, timer, log and completion
 * panel singletons, and finally reports to the event hub. QwestProfile stores the completed
 * missions and the arrow option in the base profile.
 */
#include "game/missions/Qwest.h"

#include <cmath>

#include "engine/base/Format.h"
#include "game/core/BaseProfile.h"
#include "game/core/InGameLogManager.h"
#include "game/core/QwestProfileList.h"
#include "game/missions/Dialog.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestTimerManager.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

// ---------------------------------------------------------------- BaseTask

void BaseTask::StartDialog(const std::string& text) {
    // The size is counted in bytes. With the default limit of 2 an empty JSON object, "{}", is
    // skipped, while a text of 3 bytes is played.
    if (text.empty() || static_cast<int>(text.size()) <= Qwest::MinCharDialogLength) return;
    Missions::DialogManager::Instance()->StartDialog(text);
}

void BaseTask::TaskStart() { StartDialog(DialogData); }

// A mission that no shared_ptr owns yields an empty link here, and MoveToTask then does nothing.
void BaseTask::Init(Qwest* qwest) { CurrentQwest = qwest ? qwest->weak_from_this() : std::weak_ptr<Qwest>(); }

void BaseTask::Finished() {
    StartDialog(EndDialogData);
    Target = nullptr;
}

void BaseTask::MoveToTask(const std::weak_ptr<BaseTask>& task) {
    // The mission is held for the call: completing it may drop the last list that holds it.
    if (std::shared_ptr<Qwest> qwest = CurrentQwest.lock()) qwest->MoveToTask(task.lock());
}

// ---------------------------------------------------------------- Qwest

Qwest::Qwest(std::vector<std::shared_ptr<BaseTask>> tasks) : TasksList(std::move(tasks)) {
    if (!TasksList.empty()) currentTask = TasksList.front();
}

std::string Qwest::GetQwestStatus() const {
    return QwestTitle + ": " + (currentTask ? currentTask->TaskStatus() : std::string());
}

void Qwest::Init() {
    // The qualified name is needed: inside Qwest, plain StartDialog is the mission's own text
    // field.
    BaseTask::StartDialog(StartDialog);
    // The tasks get their mission before the first one starts, because a TaskStart may move on at
    // once and needs the link.
    for (const auto& task : TasksList)
        if (task) task->Init(this);
    if (TimerValue > 0) QwestTimerManager::Instance()->StartCountdown(TimerValue, this);
    InGameLogManager::Instance()->RegisterNewMessage(MessageType::QuestStart, QwestTitle);
    // Going back to the front lets a mission that was started before begin again from its first
    // task.
    currentTask = TasksList.empty() ? nullptr : TasksList.front();
    if (currentTask) currentTask->TaskStart();
}

void Qwest::MoveToTask(std::shared_ptr<BaseTask> task) {
    // Held for the whole call: the hub may drop the mission from its lists while it completes.
    std::shared_ptr<Qwest> self = shared_from_this();
    // The old task finishes first, so its end dialog is requested before the next task's start
    // dialog.
    if (currentTask) currentTask->Finished();
    if (task) {
        // Must be set before TaskStart, which may itself call MoveToTask and would otherwise
        // finish the wrong task.
        currentTask = task;
        // An untimed mission ignores the extra time. The log drops the fraction: 30.7 seconds are
        // added in full but shown as 30.
        if (TimerValue > 0 && task->AdditionalTimer > 0) {
            QwestTimerManager::Instance()->AddAdditionalTime(task->AdditionalTimer);
            InGameLogManager::Instance()->RegisterNewMessage(
                MessageType::AddQuestTime, engine::Format("{0}", static_cast<int>(std::trunc(task->AdditionalTimer))));
        }
        task->TaskStart();
        // A TaskStart that moved on has run to its end: the arrow follows whatever is current now.
        Missions::GameEventManager::Instance()->RefreshQwestArrow();
        return;
    }
    BaseTask::StartDialog(EndDialog);
    InGameLogManager::Instance()->RegisterNewMessage(MessageType::QuestFinished, QwestTitle);
    if (TimerValue > 0) QwestTimerManager::Instance()->EndCountdown();
    Rewards.GiveReward();
    if (ShowQwestCompletePanel) QwestCompletePanel::Instance()->ShowCompletedQwestInfo("Mission complete", Rewards);
    // Comes last, since the hub may release the mission here; the self pointer keeps it alive
    // until the call returns.
    Missions::GameEventManager::Instance()->QwestResolved(this);
}

// ---------------------------------------------------------------- QwestProfile

namespace {
std::string Key(QwestProfileList key) { return engine::ToString(key); }
}  // namespace

QwestProfile::StatusMap QwestProfile::QwestStatus() {
    return BaseProfile::ResolveValue(Key(QwestProfileList::QwestStatus), StatusMap{});
}

// Replaces the whole stored map, so to add one mission a caller reads the map, changes it and
// stores it back.
void QwestProfile::SetQwestStatus(const StatusMap& status) {
    BaseProfile::StoreValue(status, Key(QwestProfileList::QwestStatus));
}

bool QwestProfile::QwestArrow() { return BaseProfile::ResolveValue(Key(QwestProfileList::QwestArrow), true); }

void QwestProfile::SetQwestArrow(bool on) { BaseProfile::StoreValue(on, Key(QwestProfileList::QwestArrow)); }

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
