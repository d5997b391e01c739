#pragma once
// The eleven game events that reach missions and achievements, in slot order. Every part reports
// one by calling it on GameEventManager::Instance()->Event; quest tasks and achievements implement
// the operations they care about (the bodies here do nothing).

#include <string>

#include "engine/base/Math.h"
#include "game/factions/Faction.h"
#include "game/missions/QwestPickupType.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Vehicles {
class DrivableVehicle;
}
namespace GlobalComponent {
namespace Qwest {
class BaseTask;
}
}  // namespace GlobalComponent

namespace Missions {

// How the player died (the suicide achievement's list of causes).
enum class DethType { None = 0, Drowing = 1, Falling = 2, Explosion = 3, CarAccident = 4, Shooting = 5 };

constexpr auto EnumTableOf(DethType) {
    return engine::MakeEnumTable<DethType>("SuicideAchievment+DethType", {
        {"None", DethType::None},
        {"Drowing", DethType::Drowing},
        {"Falling", DethType::Falling},
        {"Explosion", DethType::Explosion},
        {"CarAccident", DethType::CarAccident},
        {"Shooting", DethType::Shooting},
    });
}

class IEvent {
public:
    using BaseTask = GlobalComponent::Qwest::BaseTask;
    using QwestPickupType = GlobalComponent::Qwest::QwestPickupType;

    virtual ~IEvent() = default;

    // 0: the player died (nothing raises it yet).
    virtual void PlayerDeadEvent(DethType cause) { (void)cause; }
    // 1: the first death of any hit entity: where, its faction, itself and its last hitter (may be
    // null).
    virtual void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                                Damage::HitEntity* killer) {
        (void)position, (void)faction, (void)victim, (void)killer;
    }
    // 2: a quest item was picked up; the task that dropped it.
    virtual void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type, BaseTask* relatedTask) {
        (void)position, (void)type, (void)relatedTask;
    }
    // 3: the player's sensor entered a quest point of this task.
    virtual void PointReachedEvent(const engine::Vector3& position, BaseTask* task) { (void)position, (void)task; }
    // 4: the driving player entered a vehicle point of this task; the player's last driven vehicle.
    virtual void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                            Vehicles::DrivableVehicle* vehicle) {
        (void)position, (void)task, (void)vehicle;
    }
    // 5, 6: the player took the wheel of a vehicle, or got out of it.
    virtual void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
    virtual void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
    // 7: a collection kind is complete (its member name); achievements only.
    virtual void PickUpCollectionEvent(const std::string& collectionName) { (void)collectionName; }
    // 8: the player reached a new level; achievements only.
    virtual void GetLevelEvent(int level) { (void)level; }
    // 9: the player bought or was rewarded an item in the shop; achievements only.
    virtual void GetShopEvent() {}
    // 10: the driven vehicle is deep in water this step; achievements only.
    virtual void VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
};

}  // namespace Missions
}  // namespace Game
