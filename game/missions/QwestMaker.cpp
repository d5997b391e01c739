/*
 * Turns a scene hierarchy of mission and task nodes into the mission objects the game runs.
 * Rebuild walks the container's children, and a mission node's ToPo converts its task children in
 * two passes, first making the tasks and then resolving the links between them. VisitSubMissions
 * repeats this down the tree and ties children to parents. The nodes also draw debug spheres at
 * their points while IsDebug is set.
 */
#include "game/missions/QwestMaker.h"

#include <stdexcept>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/render/DebugDraw.h"
#include "game/core/MarkForMiniMap.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestTasks.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

using engine::Vector3;

namespace {

constexpr engine::Color Green{0, 1, 0, 0.5f};
constexpr engine::Color Yellow{1, 0.92f, 0.016f, 0.5f};
constexpr engine::Color SolidYellow{1, 0.92f, 0.016f, 1};

template <class Task>
std::shared_ptr<Task> Made() {
    return std::make_shared<Task>();
}

}  // namespace

// ---------------------------------------------------------------- task nodes

void TaskNode::CopyCommon(BaseTask& task) const {
    // The links are left out on purpose: the tasks they lead to may not exist yet, so
    // ProceedTaskLinks sets them later.
    task.TaskText = TaskText;
    task.DialogData = DialogData;
    task.EndDialogData = EndDialogData;
    task.AdditionalTimer = AdditionalTimer;
}

Vector3 TaskNode::PointOf(const engine::Ptr<engine::Transform>& point) const {
    // A node without its own point object stands for the point itself.
    return point ? point->position() : transform()->position();
}

std::shared_ptr<BaseTask> TaskNode::TaskOf(TaskNode* node, const std::vector<std::shared_ptr<BaseTask>>& tasks,
                                           const std::vector<TaskNode*>& nodes) const {
    // An empty link is valid and gives a null task; as a NextTask it ends the mission.
    if (!node) return nullptr;
    // The two lists run in parallel: the node at index 2 was turned into the task at index 2. They
    // must be filled together and in the same order.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == node) return tasks[i];
    // The message names the NextTask link whichever link failed; without a NextTask its name is
    // empty and its ID 0.
    TaskNode* next = NextTask.get();
    engine::Transform* parent = transform()->parent();
    // Reached when a link leads to a node outside this mission's direct children. Argument 4 opens
    // the pattern, so the text starts with the parent's name, followed by this node and the linked
    // one.
    throw std::runtime_error(engine::Format("TaskNode-Task corresponding failed {4}->{0}({1})-{2}({3}) ",
                                            std::string(gameObject()->name()), GetInstanceID(),
                                            next ? std::string(next->gameObject()->name()) : std::string(),
                                            next ? next->GetInstanceID() : 0,
                                            parent ? std::string(parent->gameObject()->name()) : std::string()));
}

void TaskNode::ProceedTaskLinks(BaseTask& task, const std::vector<std::shared_ptr<BaseTask>>& tasks,
                                const std::vector<TaskNode*>& nodes) {
    // The task stores these as weak links, so the pointers returned here add no owner; the
    // mission's TasksList keeps the tasks alive.
    task.NextTask = TaskOf(NextTask.get(), tasks, nodes);
    task.PrevTask = TaskOf(PrevTask.get(), tasks, nodes);
}

std::shared_ptr<BaseTask> ReachPointTaskNode::ToPo() {
    auto task = Made<ReachPointTask>();
    CopyCommon(*task);
    task->PointPosition = PointOf(PointPosition);
    task->AdditionalPointRadius = AdditionalPointRadius;
    return task;
}

void ReachPointTaskNode::Update() {
    // The sphere has a fixed radius of 2 and marks the place only; it does not show
    // AdditionalPointRadius.
    if (IsDebug) engine::DebugDraw::WireSphere(PointOf(PointPosition), 2, Yellow);
}

std::shared_ptr<BaseTask> DriveToPointTaskNode::ToPo() {
    auto task = Made<DriveToPointTask>();
    CopyCommon(*task);
    task->PointPosition = PointOf(PointPosition);
    task->SpecificVehicleName = VehicleName;
    task->PointRadius = PointRadius;
    task->VehicleType = VehicleType;
    return task;
}

void DriveToPointTaskNode::Update() {
    // Here the sphere has the task's real radius, so it can be used to judge the size of the zone.
    if (IsDebug) engine::DebugDraw::WireSphere(PointOf(PointPosition), PointRadius, SolidYellow);
}

std::shared_ptr<BaseTask> LeaveACarAtPointTaskNode::ToPo() {
    auto task = Made<LeaveACarAtPointTask>();
    CopyCommon(*task);
    task->PointPosition = PointOf(PointPosition);
    task->SpecificVehicleName = VehicleName;
    task->PointRadius = PointRadius;
    task->VehicleType = VehicleType;
    task->AtPointDialog = AtPointDialog;
    // The node's LeaveRange becomes the task's Range, a value of its own beside PointRadius.
    task->Range = LeaveRange;
    return task;
}

std::shared_ptr<BaseTask> StealAVehicleTaskNode::ToPo() {
    auto task = Made<StealAVehicleTask>();
    CopyCommon(*task);
    task->SpecificVehicleName = VehicleName;
    task->VehicleType = VehicleType;
    return task;
}

std::shared_ptr<BaseTask> CollectItemTaskNode::ToPo() {
    auto task = Made<CollectItemsTask>();
    CopyCommon(*task);
    task->InitialCountToCollect = ItemCount;
    task->PickupType = QwestPickupType;
    task->TargetFaction = TagetFaction;
    return task;
}

std::shared_ptr<BaseTask> CounterTaskNode::ToPo() {
    auto task = Made<CounterTask>();
    CopyCommon(*task);
    // The return link is not set here, because it needs the finished task list; the
    // ProceedTaskLinks override below adds it.
    task->TaskChecksCount = Counts;
    return task;
}

void CounterTaskNode::ProceedTaskLinks(BaseTask& task, const std::vector<std::shared_ptr<BaseTask>>& tasks,
                                       const std::vector<TaskNode*>& nodes) {
    TaskNode::ProceedTaskLinks(task, tasks, nodes);
    // ReturnTask follows the same rule as the other links: it has to lead to a task node of the
    // same mission, or TaskOf throws.
    if (auto* counter = dynamic_cast<CounterTask*>(&task)) counter->ReturnTask = TaskOf(ReturnTask.get(), tasks, nodes);
}

std::shared_ptr<BaseTask> ComboTaskNode::ToPo() {
    auto task = Made<ComboTask>();
    CopyCommon(*task);
    task->WeaponDependent = WeaponDependent;
    task->RequiredWeapon = RequiredWeapon;
    task->RequiredComboCount = RequiredComboCount;
    return task;
}

std::shared_ptr<BaseTask> MassacreTaskNode::ToPo() {
    auto task = Made<MassacreTask>();
    CopyCommon(*task);
    task->WeaponItemID = WeaponItemID;
    task->RequiredVictimsCount = RequiredVictimsCount;
    return task;
}

// ---------------------------------------------------------------- mission nodes

Vector3 QwestNode::StartPoint() const { return StartPosition ? StartPosition->position() : transform()->position(); }

void QwestNode::Update() {
    if (IsDebug) engine::DebugDraw::WireSphere(StartPoint(), 2, Green);
}

std::shared_ptr<Qwest> QwestNode::ToPo() {
    std::vector<std::shared_ptr<BaseTask>> tasks;
    std::vector<TaskNode*> nodes;
    // Direct children alone are looked at, and those without a TaskNode, such as nested missions,
    // are passed over. Child order becomes task order, so the first task node is where the mission
    // starts.
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* node = transform()->GetChild(i)->GetComponent<TaskNode>()) {
            tasks.push_back(node->ToPo());
            nodes.push_back(node);
        }
    // A second pass is needed because a NextTask usually leads to a later child, whose task did
    // not exist when the earlier one was made.
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->ProceedTaskLinks(*tasks[i], tasks, nodes);

    auto qwest = std::make_shared<Qwest>();
    qwest->MMMarkId = -1;
    if (UI::MarkForMiniMap* mark = MMMark.get()) {
        // The mark is stored as its index among its siblings: the third child gives 2. Reordering
        // the marks in the scene therefore requires a rebuild. With no mark, or a mark without a
        // parent, the value stays -1.
        engine::Transform* markTransform = mark->transform();
        if (engine::Transform* list = markTransform->parent())
            for (int i = 0; i < list->childCount(); ++i)
                if (list->GetChild(i) == markTransform) qwest->MMMarkId = i;
    }
    // Filled through the field and not the constructor, so the mission has no current task until
    // Qwest::Init picks the first. Name and the tree links are left to the caller.
    qwest->TasksList = tasks;
    qwest->QwestTitle = QwestTitle;
    qwest->Rewards = Rewards;
    qwest->ShowQwestCompletePanel = ShowQwestCompletePanel;
    qwest->TimerValue = TimerValue;
    qwest->StartDialog = StartDialog;
    qwest->EndDialog = EndDialog;
    qwest->StartPosition = StartPoint();
    qwest->AdditionalStartPointRadius = AdditionalPointRadius;
    return qwest;
}

// ---------------------------------------------------------------- the maker

bool QwestMaker::Rebuild() {
    // Cleared before the checks, so a failed rebuild leaves an empty list and not the previous
    // one.
    Qwests.clear();
    if (!GetComponentInParent<Missions::GameEventManager>()) {
        engine::Debug::LogError("GameEventManager not found");
        return false;
    }
    // The first child is taken as the container whatever its name; missions under other children
    // are not read.
    engine::Transform* container = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    if (!container) {
        engine::Debug::LogError("QwestContainer not found");
        return false;
    }
    for (int i = 0; i < container->childCount(); ++i) {
        engine::Transform* child = container->GetChild(i);
        auto* node = child->GetComponent<QwestNode>();
        // An inactive mission is left out together with its sub-missions, since the walk does not
        // go below it.
        if (!node || !child->gameObject()->activeInHierarchy()) continue;
        // A broken task link throws out of Rebuild at this point, leaving in Qwests the missions
        // finished before it.
        std::shared_ptr<Qwest> qwest = node->ToPo();
        qwest->Name = std::string(child->gameObject()->name());
        Qwests.push_back(qwest);
        VisitSubMissions(*child, qwest);
    }
    return true;
}

// Walks depth first and adds each sub-mission to the flat Qwests list as well as to its parent's
// tree. Two top missions, the first with one sub-mission, give the order first, sub-mission,
// second, so a parent stands before its children.
void QwestMaker::VisitSubMissions(engine::Transform& node, const std::shared_ptr<Qwest>& parent) {
    for (int i = 0; i < node.childCount(); ++i) {
        engine::Transform* child = node.GetChild(i);
        auto* sub = child->GetComponent<QwestNode>();
        if (!sub || !child->gameObject()->activeInHierarchy()) continue;
        std::shared_ptr<Qwest> qwest = sub->ToPo();
        Qwests.push_back(qwest);
        qwest->Name = std::string(child->gameObject()->name());
        parent->QwestTree.push_back(qwest);
        // The parent owns the child through QwestTree, while this link back is weak, so the pair
        // forms no ownership cycle.
        qwest->ParentQwest = parent;
        VisitSubMissions(*child, qwest);
    }
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
