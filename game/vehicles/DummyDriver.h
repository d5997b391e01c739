#pragma once
// The AI driver seated in a traffic or police vehicle: a posed model and a seat health object
// while seated, a full NPC once he leaves.
//
// Built so far: what the vehicles and the vehicle entry ask of him (seated or not, his seat's
// health, leaving the vehicle and dying in the seat). The NPC he becomes, his climb-out and his
// ragdoll come with the seat drivers.

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Vehicles {

class DrivableVehicle;
class DriverStatus;

class DummyDriver : public engine::Behaviour {
public:
    static constexpr float CorpseFallAnimationLength = 1.7f;
    static constexpr float DropForce = 20000;

    float getOutAnimationLength = 2.8f;
    // The posed model seated in the vehicle and the NPC body he becomes on leaving (templates;
    // the traffic fills their pools ahead of time).
    const engine::Template* DriverModel = nullptr;
    const engine::Template* DriverNPC = nullptr;
    bool DriverDead = false;
    engine::Ptr<Vehicles::DriverStatus> DriverStatus;
    engine::Ptr<DrivableVehicle> localDrivableVehicle;
    bool driverOnVehicle = false;
    // One-shot listeners run when he has left the vehicle.
    engine::Event<> DummyExitEvent;
    // Last leave asked for, for the scene's checks until the NPC bodies exist.
    int ExitCount = 0;
    int DropCount = 0;
    engine::Vector3 LastDropDirection{0};

    bool HaveDriver() const { return driverOnVehicle; }

    // Climbs out (hijack, police on foot).
    void InitOutOfVehicle(bool force, Damage::HitEntity* disturber, bool isReplaceOnRagdoll);
    // Thrown out as a ragdoll (crash, drowning, kick).
    void DropRagdoll(Damage::HitEntity* disturber, const engine::Vector3& direction, bool canWakeUp, bool isOnWater,
                     float waterHight);
    // Died in his seat.
    void DriverDie();
    // Off the vehicle and back to the pool.
    void DeInitDriver();

private:
    void Leave();
};

}  // namespace Vehicles
}  // namespace Game
