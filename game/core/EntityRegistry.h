#pragma once
// The registry of live entities as the layers below it reach it. A hit entity registers when it
// comes alive and reports its death; a ragdoll that stands for a living body is listed while it
// does; a disturbance (a shot, a blow, a blast) raises an alarm around it. The registry itself,
// `Entities::EntityManager` (game/entities), stands above the bodies it lists and implements
// this; it is made on first use and kept for the run.

#include "engine/base/Math.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Ragdolls {
class RagdollStatus;
}

class IEntityRegistry {
public:
    // Into the live set, out of the killed set.
    virtual void Register(Damage::HitEntity* entity) = 0;
    // A hit entity died (HitEntity::OnDie).
    virtual void OnDeath(Damage::HitEntity* entity) = 0;
    // It died and has not come alive again since (a respawn point waits out its time then).
    virtual bool EntityWasKilled(const Damage::HitEntity* entity) const = 0;
    virtual void RegisterLivingRagdoll(Ragdolls::RagdollStatus* ragdoll) = 0;
    virtual void UnregisterRagdoll(Ragdolls::RagdollStatus* ragdoll) = 0;
    // Raises an alarm around `position` for `disturber`, at most once every 2 s per disturber.
    virtual void OverallAlarm(Damage::HitEntity* disturber, Damage::HitEntity* victim, const engine::Vector3& position,
                              float range) = 0;

protected:
    ~IEntityRegistry() = default;
};

// The run's registry.
IEntityRegistry& EntityRegistry();

}  // namespace Game
