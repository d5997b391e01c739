#pragma once
// The eight task kinds of a mission. Each ends itself through its mission's MoveToTask: with
// NextTask when its goal is met, with PrevTask (or a counter's ReturnTask) when the player has to
// go back a step. Events reach a task only while it is its mission's current task.
//
// A vehicle task that would go back without a previous task stays the current task: going back to
// nothing would complete the mission (reward and stored status for a failure).

#include <memory>
#include <optional>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "game/core/WeaponNameList.h"
#include "game/missions/Qwest.h"
#include "game/player/ComboManager.h"
#include "game/missions/QwestPoints.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/core/VehicleType.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

// A task that places a pooled point and points the arrow at it while it is current.
class PointTask : public BaseTask {
public:
    engine::Vector3 PointPosition{0};

    void Finished() override;

protected:
    // Takes a copy of the template, links it to this task and places it under the hub; the
    // copy's before-return callback unlinks it.
    engine::GameObject* PlacePoint(const engine::Template* prefab);
    void ForgetPoint() { point = nullptr; }
    engine::GameObject* Point() const { return point.get(); }

private:
    engine::Ptr<engine::GameObject> point;
};

// Go to a place on foot or by any means.
class ReachPointTask : public PointTask {
public:
    float AdditionalPointRadius = 0;

    void TaskStart() override;
    void PointReachedEvent(const engine::Vector3& position, BaseTask* task) override;
};

// Vehicle match of the three vehicle kinds: the model (None: any) and the kind (Any: any).
struct VehicleMatch {
    // The model of the vehicle's cabin (None without one).
    static Vehicles::VehicleList ModelOf(Vehicles::DrivableVehicle* vehicle);
    static bool Model(Vehicles::VehicleList wanted, Vehicles::DrivableVehicle* vehicle);
    static bool Type(::Game::VehicleType wanted, Vehicles::DrivableVehicle* vehicle);
};

// A task the player does at the wheel; it sends the player back when that stops.
class VehiclePointTask : public PointTask {
public:
    Vehicles::VehicleList SpecificVehicleName = Vehicles::VehicleList::None;
    ::Game::VehicleType VehicleType = ::Game::VehicleType::Any;
    float PointRadius = 0;

    void PlayerDeadEvent(Missions::DethType cause) override;

protected:
    static bool PlayerDrives();
    // Back to PrevTask; without one the task stays current.
    void GoBack();
    void PlaceVehiclePoint();
};

// Drive a matching vehicle to a place.
class DriveToPointTask : public VehiclePointTask {
public:
    void TaskStart() override;
    void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                    Vehicles::DrivableVehicle* vehicle) override;
    void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
};

// Bring a matching vehicle to a place and get out there.
class LeaveACarAtPointTask : public VehiclePointTask {
public:
    float Range = 0;
    std::string AtPointDialog;

    void TaskStart() override;
    void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                    Vehicles::DrivableVehicle* vehicle) override;
    void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
};

// Get into a matching vehicle. No point and no target.
class StealAVehicleTask : public BaseTask {
public:
    Vehicles::VehicleList SpecificVehicleName = Vehicles::VehicleList::None;
    ::Game::VehicleType VehicleType = ::Game::VehicleType::Any;

    void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
};

// Collect items dropped by members of a faction.
class CollectItemsTask : public BaseTask {
public:
    int InitialCountToCollect = 0;
    QwestPickupType PickupType = QwestPickupType::Documents;
    Factions::Faction TargetFaction = Factions::Faction::NoneFaction;

    void TaskStart() override;
    void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                        Damage::HitEntity* killer) override;
    void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type, BaseTask* relatedTask) override;
    void PlayerDeadEvent(Missions::DethType cause) override;
    std::string TaskStatus() const override;

    int ItemsCollected() const { return itemsCollected; }

private:
    int itemsCollected = 0;
};

// Repeat a stretch of tasks a number of times.
class CounterTask : public BaseTask {
public:
    int TaskChecksCount = 0;
    std::weak_ptr<BaseTask> ReturnTask;  // a task of the same mission

    void Init(Qwest* qwest) override;
    void TaskStart() override;

    int CheckedCount() const { return checkedCount; }

private:
    int checkedCount = 0;
};

// Reach a kill combo.
class ComboTask : public BaseTask {
public:
    bool WeaponDependent = true;
    Weapons::WeaponNameList RequiredWeapon = Weapons::WeaponNameList::Any;
    int RequiredComboCount = 10;

    void TaskStart() override;
    void Finished() override;
    std::string TaskStatus() const override;
    void CheckForComplite(const Players::ComboManager::ComboInfo& comboInfo);

    int MaxComboAchieved() const { return maxComboAchieved; }

private:
    int maxComboAchieved = 0;  // kept across attempts
    std::optional<engine::EventToken> comboToken;
    bool tokenOnWeaponCombo = false;
};

// Kill a number of enemies, optionally with a given weapon.
class MassacreTask : public BaseTask {
public:
    int WeaponItemID = 0;
    int RequiredVictimsCount = 50;

    void TaskStart() override;
    void Finished() override;
    std::string TaskStatus() const override;
    void CheckForComplite(Damage::HitEntity* enemy);

    int CurrVictimsCount() const { return currVictimsCount; }

private:
    int currVictimsCount = 0;  // kept across attempts
    int defaultWeaponID = 0;
    int weaponSlot = -1;
    std::optional<engine::EventToken> killToken;
};

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
