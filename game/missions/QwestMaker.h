#pragma once
// The quest authoring tool: missions written as a tree of scene objects under the event hub, one
// node object per mission with one child per task and sub-missions as children of their parent's
// node. QwestMaker walks the tree and builds the flat mission list the quest list asset holds.
// Nothing of this runs in the game; the asset tool builds the tree in a scene of its own.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/core/QwestPickupType.h"
#include "game/core/VehicleType.h"
#include "game/core/WeaponNameList.h"
#include "game/factions/Faction.h"
#include "game/missions/Qwest.h"
#include "game/missions/UniversalReward.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace UI {
class MarkForMiniMap;
}
namespace GlobalComponent {
namespace Qwest {

class TaskNode : public engine::Behaviour {
public:
    std::string TaskText;
    engine::Ptr<TaskNode> PrevTask;
    engine::Ptr<TaskNode> NextTask;
    float AdditionalTimer = 0;
    std::string DialogData;
    std::string EndDialogData;
    bool IsDebug = false;

    // The task this node stands for: a plain task copies nothing.
    virtual std::shared_ptr<BaseTask> ToPo() { return std::make_shared<BaseTask>(); }
    // The task's links, from this node's fields, among the tasks built from `nodes`.
    virtual void ProceedTaskLinks(BaseTask& task, const std::vector<std::shared_ptr<BaseTask>>& tasks,
                                  const std::vector<TaskNode*>& nodes);

protected:
    // The task built from `node` (none for none); a node outside the mission throws
    // "TaskNode-Task corresponding failed ...".
    std::shared_ptr<BaseTask> TaskOf(TaskNode* node, const std::vector<std::shared_ptr<BaseTask>>& tasks,
                                     const std::vector<TaskNode*>& nodes) const;
    // TaskText, DialogData, EndDialogData and AdditionalTimer into the task.
    void CopyCommon(BaseTask& task) const;
    // The world position of `point`, or of this node without one.
    engine::Vector3 PointOf(const engine::Ptr<engine::Transform>& point) const;
};

class ReachPointTaskNode : public TaskNode {
public:
    engine::Ptr<engine::Transform> PointPosition;
    float AdditionalPointRadius = 0;
    std::shared_ptr<BaseTask> ToPo() override;

protected:
    void Update() override;
};

class DriveToPointTaskNode : public TaskNode {
public:
    engine::Ptr<engine::Transform> PointPosition;
    Vehicles::VehicleList VehicleName = Vehicles::VehicleList::None;
    float PointRadius = 2;
    ::Game::VehicleType VehicleType = ::Game::VehicleType::Any;
    std::shared_ptr<BaseTask> ToPo() override;

protected:
    void Update() override;
};

class LeaveACarAtPointTaskNode : public DriveToPointTaskNode {
public:
    std::string AtPointDialog;
    float LeaveRange = 10;
    std::shared_ptr<BaseTask> ToPo() override;
};

class StealAVehicleTaskNode : public TaskNode {
public:
    Vehicles::VehicleList VehicleName = Vehicles::VehicleList::None;
    ::Game::VehicleType VehicleType = ::Game::VehicleType::Any;
    std::shared_ptr<BaseTask> ToPo() override;
};

class CollectItemTaskNode : public TaskNode {
public:
    int ItemCount = 0;
    ::Game::GlobalComponent::Qwest::QwestPickupType QwestPickupType =
        ::Game::GlobalComponent::Qwest::QwestPickupType::Documents;
    Factions::Faction TagetFaction = Factions::Faction::NoneFaction;
    std::shared_ptr<BaseTask> ToPo() override;
};

class CounterTaskNode : public TaskNode {
public:
    int Counts = 0;
    engine::Ptr<TaskNode> ReturnTask;
    std::shared_ptr<BaseTask> ToPo() override;
    void ProceedTaskLinks(BaseTask& task, const std::vector<std::shared_ptr<BaseTask>>& tasks,
                          const std::vector<TaskNode*>& nodes) override;
};

class ComboTaskNode : public TaskNode {
public:
    bool WeaponDependent = true;
    Weapons::WeaponNameList RequiredWeapon = Weapons::WeaponNameList::Any;
    int RequiredComboCount = 10;
    std::shared_ptr<BaseTask> ToPo() override;
};

class MassacreTaskNode : public TaskNode {
public:
    int WeaponItemID = 0;
    int RequiredVictimsCount = 50;
    std::shared_ptr<BaseTask> ToPo() override;
};

class QwestNode : public engine::Behaviour {
public:
    std::string QwestTitle;
    UniversalReward Rewards;
    bool ShowQwestCompletePanel = false;
    float TimerValue = 0;
    engine::Ptr<UI::MarkForMiniMap> MMMark;
    std::string StartDialog;
    std::string EndDialog;
    engine::Ptr<engine::Transform> StartPosition;
    float AdditionalPointRadius = 0;
    bool IsDebug = false;

    // The mission of this node and its task children (Name and the tree are the maker's).
    std::shared_ptr<class Qwest> ToPo();

protected:
    void Update() override;

private:
    engine::Vector3 StartPoint() const;
};

class QwestMaker : public engine::Behaviour {
public:
    // The list the last Rebuild made, each parent before its sub-missions.
    std::vector<std::shared_ptr<class Qwest>> Qwests;

    // Walks the tree; false (with the error logged) without an event hub among the parents or
    // without the mission container. A link to a node outside its mission throws.
    bool Rebuild();

private:
    void VisitSubMissions(engine::Transform& node, const std::shared_ptr<class Qwest>& parent);
};

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
