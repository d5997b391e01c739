/*
 * Routes game events to mission tasks and achievements, and moves missions between the available,
 * active and finished states. A report reaches the sink listener, goes to Event, and from there
 * fans out through ByPass to current tasks and through ByByPass to achievements. Awake registers
 * the hub and prepares achievements, then schedules DefferedQuestInit, which reads, checks and
 * offers the missions. StartQwest, QwestResolved and QwestFailed then share the mission lists,
 * MarkedQwest and CurrentTimeQwest, and must keep them in step. The arrow is refreshed when the
 * marked mission changes, while Update moves the quest mark each frame.
 */
#include "game/missions/GameEventManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "game/core/HudNotices.h"
#include "game/core/InGameLogManager.h"
#include "game/core/MarkForMiniMap.h"
#include "game/core/PelixSerializier.h"
#include "game/core/BackgroundMusic.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "game/missions/Achievement.h"
#include "game/missions/Dialog.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestTasks.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/Player.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Missions {

using GlobalComponent::Qwest::BaseTask;
using GlobalComponent::Qwest::QwestProfile;
using GlobalComponent::Qwest::QwestStart;

// ---------------------------------------------------------------- delivery

void GameEventManager::GameEvent::ByPass(const QwestAction& action) {
    // Looks the hub up again instead of holding a reference, because GameEvent has no state of its
    // own; with no registered hub the event is dropped.
    GameEventManager* hub = Registered();
    if (!hub) return;
    // Handlers can start, resolve or fail missions, which changes ActiveQwests in the middle of
    // the loop, so the loop walks a copy. A mission started by a handler misses this event, while
    // one that was just removed still gets it if it has a current task and no other mission is
    // timed.
    const std::vector<QwestPtr> quests = hub->ActiveQwests;
    for (const QwestPtr& qwest : quests) {
        // Read anew for every quest: a handler may have started or ended the timed quest.
        if (hub->CurrentTimeQwest && hub->CurrentTimeQwest != qwest) continue;
        BaseTask* current = qwest->GetCurrentTask();
        if (!current) continue;
        // Shares ownership for the length of the call: the handler may move the mission on to
        // another task, and the task must outlive its own method.
        std::shared_ptr<BaseTask> task = current->shared_from_this();
        action(*task);
    }
}

void GameEventManager::GameEvent::ByByPass(const AchievementAction& action) {
    GameEventManager* hub = Registered();
    if (!hub) return;
    // The copy keeps the loop valid if a handler changes the list. The entries do not own the
    // achievements, so each one is tested again just before its call and a destroyed one is
    // skipped.
    const std::vector<engine::Ptr<Achievement>> achievements = hub->activeAchievements;
    for (const auto& achievement : achievements)
        if (Achievement* a = achievement.get()) action(*a);
}

void GameEventManager::GameEvent::PlayerDeadEvent(DethType cause) {
    // Tasks hear the event before achievements do, so an achievement sees the mission state as the
    // tasks left it. The other events that go to both sides keep the same order.
    ByPass([&](BaseTask& t) { t.PlayerDeadEvent(cause); });
    ByByPass([&](Achievement& a) { a.PlayerDeadEvent(cause); });
}

void GameEventManager::GameEvent::NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction,
                                                 Damage::HitEntity* victim, Damage::HitEntity* killer) {
    ByPass([&](BaseTask& t) { t.NpcKilledEvent(position, faction, victim, killer); });
    ByByPass([&](Achievement& a) { a.NpcKilledEvent(position, faction, victim, killer); });
}

void GameEventManager::GameEvent::PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type,
                                                       BaseTask* relatedTask) {
    ByPass([&](BaseTask& t) { t.PickedQwestItemEvent(position, type, relatedTask); });
    ByByPass([&](Achievement& a) { a.PickedQwestItemEvent(position, type, relatedTask); });
}

void GameEventManager::GameEvent::PointReachedEvent(const engine::Vector3& position, BaseTask* task) {
    ByPass([&](BaseTask& t) { t.PointReachedEvent(position, task); });
    ByByPass([&](Achievement& a) { a.PointReachedEvent(position, task); });
}

void GameEventManager::GameEvent::PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                                             Vehicles::DrivableVehicle* vehicle) {
    ByPass([&](BaseTask& t) { t.PointReachedByVehicleEvent(position, task, vehicle); });
    ByByPass([&](Achievement& a) { a.PointReachedByVehicleEvent(position, task, vehicle); });
}

void GameEventManager::GameEvent::GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    ByPass([&](BaseTask& t) { t.GetIntoVehicleEvent(vehicle); });
    ByByPass([&](Achievement& a) { a.GetIntoVehicleEvent(vehicle); });
}

void GameEventManager::GameEvent::GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    ByPass([&](BaseTask& t) { t.GetOutVehicleEvent(vehicle); });
    ByByPass([&](Achievement& a) { a.GetOutVehicleEvent(vehicle); });
}

void GameEventManager::GameEvent::PickUpCollectionEvent(const std::string& collectionName) {
    // Collection, level, shop and vehicle drawing events go to achievements alone; no mission task
    // hears them, and a running timed mission does not hold them back.
    ByByPass([&](Achievement& a) { a.PickUpCollectionEvent(collectionName); });
}

void GameEventManager::GameEvent::GetLevelEvent(int level) {
    ByByPass([&](Achievement& a) { a.GetLevelEvent(level); });
}

void GameEventManager::GameEvent::GetShopEvent() {
    ByByPass([&](Achievement& a) { a.GetShopEvent(); });
}

void GameEventManager::GameEvent::VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) {
    ByByPass([&](Achievement& a) { a.VehicleDrawingEvent(vehicle); });
}

// ---------------------------------------------------------------- the sink's reports

// Each goes to the Event in place when it arrives; without one it goes nowhere.
void GameEventManager::SinkListener::PlayerDeadEvent(DethType cause) {
    if (IEvent* e = hub.Event.get()) e->PlayerDeadEvent(cause);
}

void GameEventManager::SinkListener::NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction,
                                                    Damage::HitEntity* victim, Damage::HitEntity* killer) {
    if (IEvent* e = hub.Event.get()) e->NpcKilledEvent(position, faction, victim, killer);
}

void GameEventManager::SinkListener::PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type,
                                                          BaseTask* relatedTask) {
    if (IEvent* e = hub.Event.get()) e->PickedQwestItemEvent(position, type, relatedTask);
}

void GameEventManager::SinkListener::PointReachedEvent(const engine::Vector3& position, BaseTask* task) {
    if (IEvent* e = hub.Event.get()) e->PointReachedEvent(position, task);
}

void GameEventManager::SinkListener::PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                                                Vehicles::DrivableVehicle* vehicle) {
    if (IEvent* e = hub.Event.get()) e->PointReachedByVehicleEvent(position, task, vehicle);
}

void GameEventManager::SinkListener::GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    if (IEvent* e = hub.Event.get()) e->GetIntoVehicleEvent(vehicle);
}

void GameEventManager::SinkListener::GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    if (IEvent* e = hub.Event.get()) e->GetOutVehicleEvent(vehicle);
}

void GameEventManager::SinkListener::PickUpCollectionEvent(const std::string& collectionName) {
    if (IEvent* e = hub.Event.get()) e->PickUpCollectionEvent(collectionName);
}

void GameEventManager::SinkListener::GetLevelEvent(int level) {
    if (IEvent* e = hub.Event.get()) e->GetLevelEvent(level);
}

void GameEventManager::SinkListener::GetShopEvent() {
    if (IEvent* e = hub.Event.get()) e->GetShopEvent();
}

void GameEventManager::SinkListener::VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) {
    if (IEvent* e = hub.Event.get()) e->VehicleDrawingEvent(vehicle);
}

// ---------------------------------------------------------------- start-up

void GameEventManager::Awake() {
    // A second hub does not register but runs the rest of its start-up. The HUD root may wake
    // after the hub: its exit and pause reach the hub through the HUD notices, whatever the order.
    // Only the registered hub listens on the sink, as only it was ever reported to.
    if (instance.Register(this)) {
        // The sink is given the address of a member of this hub, so the entry must be gone before
        // the hub is destroyed; OnDestroy takes it out under the same owner key.
        GameEvents::Sink().Add(this, &sinkListener);
        HudNotices& notices = HudNotices::Get();
        notices.ExitingToMenu.Add(this, &GameEventManager::OnExitInMenu);
        notices.PausePanelOpened.Add(this, &GameEventManager::OnPausePanelOpen);
    }
    // All the start marks begin hidden; ToggleQwestMark later shows the ones that belong to
    // missions on offer.
    if (auto* marks = MapMarksListTransform.get())
        for (auto* mark : marks->GetComponentsInChildren<UI::MarkForMiniMap>(true)) mark->HideIcon();
    if (auto* arrow = QwestArrow.get()) arrow->gameObject()->SetActive(false);
    // Both lists are public and may already hold entries when the hub wakes. Those whose
    // achievement no longer exists are dropped before the child achievements are appended.
    auto dead = [](const engine::Ptr<Achievement>& a) { return !a; };
    std::erase_if(allAchievements, dead);
    std::erase_if(activeAchievements, dead);
    for (Achievement* achievement : GetComponentsInChildren<Achievement>(false)) {
        achievement->Init();
        allAchievements.emplace_back(achievement);
    }
    // The reset writes the achievement records only: the collectibles have not been loaded yet,
    // and saving them now would wipe the collection progress.
    if (AchievmentsReset)
        for (const auto& achievement : allAchievements)
            if (Achievement* a = achievement.get()) a->SaveAchiev();
    LoadAchievements();
    // Runs after the load because isDone comes from the stored record: finished achievements stay
    // in allAchievements, so they are still saved, but receive no more events.
    for (const auto& achievement : allAchievements)
        if (Achievement* a = achievement.get(); a && !a->achiveParams.isDone) activeAchievements.push_back(achievement);
    // Achievements can receive events from here on, but ActiveQwests gets nothing from the quest
    // list until the delayed read has run and a mission has been started.
    Invoke([this] { DefferedQuestInit(); }, QuestInitDelay);
}

void GameEventManager::OnDestroy() {
    GameEvents::Sink().Remove(this);
    instance.Unregister(this);
}

void GameEventManager::SaveAchievements() {
    for (const auto& achievement : allAchievements)
        if (Achievement* a = achievement.get()) a->SaveAchiev();
    if (auto* collections = Economy::CollectionPickUpsManager::Instance()) collections->SaveCollections();
}

void GameEventManager::LoadAchievements() {
    for (const auto& achievement : allAchievements)
        if (Achievement* a = achievement.get()) a->LoadAchiev();
}

// ---------------------------------------------------------------- the quest list

std::optional<std::vector<GameEventManager::QwestPtr>> GameEventManager::ReadQwestList() {
    if (SerializedQwests.empty()) {
        engine::Debug::LogError("GameEventManager: no quest list is set; no mission is available");
        return std::nullopt;
    }
    const std::optional<std::string> text = engine::Resources::LoadText(SerializedQwests);
    if (!text) {
        engine::Debug::LogError("GameEventManager: the quest list '{0}' is missing; no mission is available",
                                SerializedQwests);
        return std::nullopt;
    }
    std::vector<QwestPtr> list;
    try {
        list = PelixSerializier::JSONDeserializeWhole<std::vector<QwestPtr>>(*text);
    } catch (const engine::JsonError& e) {
        engine::Debug::LogError("GameEventManager: the quest list '{0}' cannot be read: {1}; no mission is available",
                                SerializedQwests, std::string(e.what()));
        return std::nullopt;
    }
    // One null entry rejects the whole list: with three missions of which the second is null, the
    // error names mission 1, counting from zero, and the other two are dropped as well. Later code
    // can therefore dereference each entry without a test.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i]) {
            engine::Debug::LogError(
                "GameEventManager: the quest list '{0}' cannot be read: mission {1} is null; no mission is available",
                SerializedQwests, static_cast<int>(i));
            return std::nullopt;
        }
    return list;
}

namespace {

using GlobalComponent::Qwest::CounterTask;
using GlobalComponent::Qwest::LeaveACarAtPointTask;
using GlobalComponent::Qwest::Qwest;

// A weak link that was set (it shares an owner) but whose task is gone: the text gave it a task
// that nothing but the link held.
bool LinkSet(const std::weak_ptr<BaseTask>& link) {
    const std::weak_ptr<BaseTask> none;
    // An expired weak pointer still refers to its old control block, so it orders differently from
    // an empty one, although lock() gives null for both. That tells a link to a lost task from a
    // link that was never set.
    return link.owner_before(none) || none.owner_before(link);
}

bool IsVehicleTask(const BaseTask* task) {
    return dynamic_cast<const GlobalComponent::Qwest::VehiclePointTask*>(task) != nullptr;
}

bool InMission(const Qwest& qwest, const BaseTask* task) {
    return std::any_of(qwest.TasksList.begin(), qwest.TasksList.end(),
                       [&](const std::shared_ptr<BaseTask>& t) { return t.get() == task; });
}

// Why the mission cannot be played, or empty.
std::string TaskProblem(const Qwest& qwest) {
    if (qwest.TasksList.empty()) return "it has no tasks";
    for (std::size_t i = 0; i < qwest.TasksList.size(); ++i) {
        const BaseTask* task = qwest.TasksList[i].get();
        if (!task) return engine::Format("task {0} is null", static_cast<int>(i));
        // The links are gathered by name so that one test covers them all and the message can say
        // which one is wrong. A counter task adds its ReturnTask as a third link.
        std::vector<std::pair<const char*, const std::weak_ptr<BaseTask>*>> links = {{"NextTask", &task->NextTask},
                                                                                      {"PrevTask", &task->PrevTask}};
        if (auto* counter = dynamic_cast<const CounterTask*>(task)) links.push_back({"ReturnTask", &counter->ReturnTask});
        for (const auto& [name, link] : links) {
            const std::shared_ptr<BaseTask> target = link->lock();
            // Two cases fail: the target is alive but not in TasksList, or the link was set and
            // its target is gone. An empty link passes, as the first task has no previous one and
            // the last has no next.
            if ((target && !InMission(qwest, target.get())) || (!target && LinkSet(*link)))
                return engine::Format("the {0} of task {1} is outside the mission", std::string(name), static_cast<int>(i));
        }
        if (auto* counter = dynamic_cast<const CounterTask*>(task); counter && counter->ReturnTask.lock().get() == task)
            return engine::Format("the counter task {0} returns to itself", static_cast<int>(i));
        if (IsVehicleTask(task)) {
            // Going back must end at a task that waits for the player, not at another vehicle task
            // (or at nothing): the player who is not driving is sent back along PrevTask.
            const BaseTask* back = task;
            // The step limit ends the walk when PrevTask links form a loop. With two vehicle tasks
            // A and B pointing at each other, the walk from A goes to B, A and B, then stops as
            // steps is 3 against a size of 2; it still stands on a vehicle task, so the mission is
            // refused.
            std::size_t steps = 0;
            while (back && IsVehicleTask(back) && steps++ <= qwest.TasksList.size()) back = back->PrevTask.lock().get();
            if (!back || IsVehicleTask(back))
                return engine::Format("the vehicle task {0} has no previous task to go back to", static_cast<int>(i));
        }
    }
    return {};
}

// The dialog texts of a mission and its tasks, for checking.
std::vector<std::string*> DialogTexts(Qwest& qwest) {
    std::vector<std::string*> texts = {&qwest.StartDialog, &qwest.EndDialog};
    for (const auto& task : qwest.TasksList) {
        if (!task) continue;
        texts.push_back(&task->DialogData);
        texts.push_back(&task->EndDialogData);
        if (auto* leave = dynamic_cast<LeaveACarAtPointTask*>(task.get())) texts.push_back(&leave->AtPointDialog);
    }
    return texts;
}

}  // namespace

// Repairs what the mission can do without, a dialog or a mark, and records a load problem for what
// it cannot. A mission with a problem stays in allQwests and can still be found by name, but
// DefferedQuestInit, StartQwest and QwestResolved all pass over it.
void GameEventManager::CheckQwest(Qwest& qwest) {
    for (std::string* text : DialogTexts(qwest)) {
        // Texts no longer than the minimum are left as they are and not parsed, so a short
        // placeholder raises no error.
        if (text->empty() || static_cast<int>(text->size()) <= Qwest::MinCharDialogLength) continue;
        try {
            (void)PelixSerializier::JSONDeserializeWhole<Dialog>(*text);
        } catch (const engine::JsonError& e) {
            engine::Debug::LogError("GameEventManager: a dialog of mission '{0}' is not a dialog ({1}); it is played as none",
                                    qwest.Name, std::string(e.what()));
            text->clear();
        }
    }
    std::string problem = TaskProblem(qwest);
    // An empty parent link is valid and marks a mission that depends on no other. A link that was
    // set but no longer locks means that nothing kept the parent alive, so the mission could not
    // be unlocked properly.
    if (problem.empty() && !qwest.ParentQwest.lock()) {
        const std::weak_ptr<Qwest> none;
        if (qwest.ParentQwest.owner_before(none) || none.owner_before(qwest.ParentQwest))
            problem = "its parent mission is not in the list";
    }
    if (!problem.empty()) {
        engine::Debug::LogError("GameEventManager: mission '{0}' cannot be started: {1}", qwest.Name, problem);
        qwest.SetLoadProblem(problem);
    }
    if (qwest.MMMarkId != -1) {
        auto* marks = MapMarksListTransform.get();
        // The index must name an existing child that carries the mark component: with three
        // children, 0 to 2 can pass and 3 is refused. The value -1 means no mark and skips this
        // check.
        const bool held = marks && qwest.MMMarkId >= 0 && qwest.MMMarkId < marks->childCount() &&
                          marks->GetChild(qwest.MMMarkId)->GetComponent<UI::MarkForMiniMap>();
        if (!held) {
            engine::Debug::LogError("GameEventManager: mission '{0}' has the mark {1}, which the mark list lacks; it has no mark",
                                    qwest.Name, qwest.MMMarkId);
            qwest.MMMarkId = -1;
        }
    }
}

void GameEventManager::DefferedQuestInit() {
    // Without a readable list the start-up stops here: the stored status is not read (nor
    // written back as an empty map).
    std::optional<std::vector<QwestPtr>> read = ReadQwestList();
    if (!read) return;
    std::vector<QwestPtr>& list = *read;
    // Checking comes before any start point is placed, since it clears bad mark indexes and sets
    // the load problems that the loop below tests.
    for (const QwestPtr& qwest : list) CheckQwest(*qwest);
    // allQwests shares ownership of every mission read, which keeps parents alive for the weak
    // ParentQwest links after the local list is gone.
    allQwests.insert(allQwests.end(), list.begin(), list.end());
    const QwestProfile::StatusMap status = QwestProfile::QwestStatus();
    for (const QwestPtr& qwest : list) {
        // A name in the status map means the mission was completed, so it is not offered again.
        // Take A, its child B and B's child C, with only A in the map: A is skipped, B is offered
        // because its parent is done, and C waits until QwestResolved completes B.
        if (status.count(qwest->Name) || !qwest->LoadProblem().empty()) continue;
        const QwestPtr parent = qwest->ParentQwest.lock();
        if (parent && !status.count(parent->Name)) continue;
        availableQwests.push_back(qwest);
        GenerateQwestStartPoint(qwest.get());
    }
}

// Names are compared exactly and in list order, so the first of two missions with the same name is
// the one returned. The pointer is borrowed from allQwests.
GameEventManager::Qwest* GameEventManager::FindQwest(const std::string& name) const {
    for (const QwestPtr& qwest : allQwests)
        if (qwest->Name == name) return qwest.get();
    return nullptr;
}

// ---------------------------------------------------------------- start points and marks

void GameEventManager::GenerateQwestStartPoint(Qwest* qwest) {
    if (!qwest) return;
    if (!QwestStartPrefab) {
        engine::Debug::LogError("GameEventManager: no start point template is set");
        return;
    }
    auto* pools = PoolManager::Instance();
    auto* start = pools->GetFromPool<QwestStart>(*QwestStartPrefab);
    if (!start) return;
    engine::Ptr<QwestStart> held(start);
    // Start points are reused, so the link to the mission is cleared before the object goes back
    // to the pool; otherwise its next user would begin with the old mission. The callback holds a
    // checked engine pointer, as the object may be gone when it runs.
    pools->AddBeforeReturnEvent(start, [held](engine::GameObject*) {
        if (auto* s = held.get()) s->Qwest.reset();
    });
    start->Qwest = qwest->weak_from_this();
    start->transform()->SetParent(transform(), false);
    start->transform()->SetPosition(qwest->StartPosition);
    // The added one keeps the scale from reaching zero for a mission without extra radius: a
    // radius of 0 gives scale 1, a radius of 2 gives scale 3.
    const float s = qwest->AdditionalStartPointRadius + 1;
    start->transform()->SetLocalScale({s, s, s});
    ToggleQwestMark(qwest, true);
}

void GameEventManager::ToggleQwestMark(Qwest* qwest, bool show) {
    if (!qwest || qwest->MMMarkId == -1) return;
    // The mark is looked up on first use and remembered on the mission. The range test is repeated
    // here because this method is public and may be given a mission that CheckQwest has not seen.
    if (!qwest->MarkForMiniMap) {
        auto* marks = MapMarksListTransform.get();
        if (!marks || qwest->MMMarkId < 0 || qwest->MMMarkId >= marks->childCount()) return;
        qwest->MarkForMiniMap = marks->GetChild(qwest->MMMarkId)->GetComponent<UI::MarkForMiniMap>();
    }
    UI::MarkForMiniMap* mark = qwest->MarkForMiniMap.get();
    if (!mark) return;
    if (show) {
        // The mark is moved and its object activated before the icon is shown; hiding runs in the
        // opposite order, icon first and object last.
        mark->transform()->SetPosition(qwest->StartPosition);
        mark->gameObject()->SetActive(true);
        mark->ShowIcon();
    } else {
        mark->HideIcon();
        mark->gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- starting, resolving, failing

GameEventManager::QwestPtr GameEventManager::Shared(Qwest* qwest) { return qwest ? qwest->shared_from_this() : nullptr; }

// Compares by address, not by name, so two missions with equal names count as different. A null
// argument matches none of the missions this class puts in its lists.
bool GameEventManager::Contains(const std::vector<QwestPtr>& list, const Qwest* qwest) {
    return std::any_of(list.begin(), list.end(), [&](const QwestPtr& q) { return q.get() == qwest; });
}

void GameEventManager::Remove(std::vector<QwestPtr>& list, const Qwest* qwest) {
    std::erase_if(list, [&](const QwestPtr& q) { return q.get() == qwest; });
}

// Call this after the ended mission has been removed from ActiveQwests, or that mission could be
// marked again. With nothing active the mark becomes null and the refresh turns the arrow off.
void GameEventManager::MarkFirstActive() {
    MarkedQwest = ActiveQwests.empty() ? nullptr : ActiveQwests.front();
    RefreshQwestArrow();
}

void GameEventManager::StartQwest(Qwest* qwest) {
    // While a timed mission runs no other can start. The availability test also stops a null
    // argument before the dereference on the next line.
    if (TimeQwestActive() || !Contains(availableQwests, qwest)) return;
    if (!qwest->LoadProblem().empty()) return;
    const QwestPtr held = Shared(qwest);
    // Must come before Init: if the first task completes at once, QwestResolved takes the mission
    // out of this list, and adding it afterwards would leave a finished mission active.
    ActiveQwests.push_back(held);
    qwest->Init();
    // A mission whose first task completed it at once is no longer active: it is neither marked
    // nor kept as the timed mission.
    const bool stillActive = Contains(ActiveQwests, qwest);
    if (stillActive) {
        MarkedQwest = held;
        RefreshQwestArrow();
    }
    Remove(availableQwests, qwest);
    ToggleQwestMark(qwest, false);
    // Only a positive TimerValue makes a mission timed. Setting CurrentTimeQwest blocks other
    // starts and limits task events to this mission until it is resolved or fails.
    if (stillActive && qwest->TimerValue > 0) {
        MarkedQwest = held;
        CurrentTimeQwest = held;
        if (auto* music = BackgroundMusic::Instance()) music->PlayTimeQuestClip();
    }
}

void GameEventManager::QwestResolved(Qwest* qwest) {
    if (!qwest) return;
    // During a timed mission only that mission can be resolved; a call for another one returns
    // with nothing changed.
    if (CurrentTimeQwest && CurrentTimeQwest.get() != qwest) return;
    // Keeps the mission alive to the end of the method, while the timed slot and the active list
    // let go of it.
    const QwestPtr held = Shared(qwest);
    if (CurrentTimeQwest) {
        CurrentTimeQwest = nullptr;
        if (auto* music = BackgroundMusic::Instance()) music->StopTimeQuestClip();
    }
    QwestProfile::StatusMap status = QwestProfile::QwestStatus();
    // The stored map is written only on the first completion; completing a mission that is already
    // recorded changes nothing in it.
    if (!status.count(qwest->Name)) {
        status[qwest->Name] = true;
        QwestProfile::SetQwestStatus(status);
    }
    Remove(ActiveQwests, qwest);
    for (const QwestPtr& sub : qwest->QwestTree) {
        // Completing the parent unlocks its direct children at once, without waiting for the next
        // start-up. Children with a load problem stay out, by the same rule as in
        // DefferedQuestInit.
        if (!sub || !sub->LoadProblem().empty()) continue;
        availableQwests.push_back(sub);
        GenerateQwestStartPoint(sub.get());
    }
    if (MarkedQwest.get() == qwest) MarkFirstActive();
}

// Makes the mission available again with a new start point, so the player can retry it. The status
// map is left alone, since only completion is recorded there.
void GameEventManager::QwestFailed(Qwest* qwest) {
    if (!qwest || !Contains(ActiveQwests, qwest)) return;
    const QwestPtr held = Shared(qwest);
    // The current task is closed first, while the mission is still in the active list and can
    // still name its task.
    if (BaseTask* task = qwest->GetCurrentTask()) task->Finished();
    availableQwests.push_back(held);
    Remove(ActiveQwests, qwest);
    if (MarkedQwest == held) MarkFirstActive();
    GenerateQwestStartPoint(qwest);
    InGameLogManager::Instance()->RegisterNewMessage(MessageType::QuestFailed, qwest->QwestTitle);
    if (auto* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(engine::Vector3(0), "QwestFailed");
    // A mission without the timed slot can fail while another is timed; then the slot and its
    // music are left running.
    if (CurrentTimeQwest == held) {
        CurrentTimeQwest = nullptr;
        if (auto* music = BackgroundMusic::Instance()) music->StopTimeQuestClip();
    }
}

// ---------------------------------------------------------------- arrow and quest mark

void GameEventManager::RefreshQwestArrow() {
    auto* arrow = QwestArrow.get();
    if (!arrow) return;
    // The arrow needs three things together: a marked mission, a current target for it, and the
    // stored arrow setting switched on.
    const bool on = MarkedQwest && MarkedQwest->GetQwestTarget() && QwestProfile::QwestArrow();
    arrow->gameObject()->SetActive(on);
    engine::Vector3 offset(0);
    auto* interactions = Players::PlayerInteractionsManager::Instance();
    // The shift comes from the driven vehicle if it has a VehicleStatus, otherwise from the
    // current player, and stays zero if there is neither. LastDrivableVehicle counts only while
    // inVehicle is set, because it can also name a vehicle already left.
    auto* vehicle = interactions && interactions->inVehicle ? interactions->LastDrivableVehicle.get() : nullptr;
    if (auto* status = vehicle ? vehicle->GetComponentInChildren<Vehicles::VehicleStatus>() : nullptr)
        offset = status->NPCShootVectorOffset();
    else if (Players::Player* player = Players::Player::Current())
        offset = player->NPCShootVectorOffset();
    arrow->RefreshShift(offset);
}

void GameEventManager::Update() {
    auto* mark = MMMark.get();
    if (!mark) return;
    // The mark's object is kept active and only its icon is shown or hidden below, so losing the
    // target hides the icon without switching the object off.
    if (!mark->gameObject()->activeSelf()) mark->gameObject()->SetActive(true);
    engine::Transform* target = MarkedQwest ? MarkedQwest->GetQwestTarget() : nullptr;
    if (target) {
        mark->transform()->SetPosition(target->position());
        mark->ShowIcon();
    } else {
        mark->HideIcon();
    }
}

}  // namespace Missions
}  // namespace Game
