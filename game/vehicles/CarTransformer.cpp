#include "game/damage/CharacterStat.h"
#include "game/damage/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Vehicles {

void CarTransformer::Awake() {
    const auto* robot = NPCRobotPrefab ? NPCRobotPrefab->GetPrototypeComponent<Damage::HitEntity>() : nullptr;
    auto* status = GetComponentInChildren<VehicleStatus>(true);
    if (!robot || !status) return;
    // The car's own stat with the robot's settings, full: holding the template's stat would make
    // every robot car share one health, and a hit on one would hurt them all.
    Stats::CharacterStat health = robot->Health;
    health.StatDisplay.reset();
    health.Current = health.Max;
    status->Health = health;
    status->Defence.Set(robot->Defence);
    status->ExperienceForAKill = robot->ExperienceForAKill;
}

}  // namespace Vehicles
}  // namespace Game
