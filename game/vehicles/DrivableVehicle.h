#pragma once
// A drivable vehicle.
//
// Built so far: its current driver (the culprit when it hits a body), the authored values the
// shop compares vehicles by, and the entry and door queries of the player walking to it. Driving
// comes with the vehicles.

#include "engine/scene/SceneAll.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Vehicles {

class DrivableVehicle : public engine::Behaviour {
public:
    // Who drives it now; null when nobody does.
    engine::Ptr<Damage::HitEntity> CurrentDriver;
    float Acceleration = 1;
    float MaxSpeed = 100;  // km/h

    // The player may get in (the entry rules come with the vehicles).
    bool IsAbleToEnter() const { return true; }
    // Whether something on the mask blocks the door nearest the driver, and the offset that would
    // free it; the door test comes with the vehicles, so every door reads free.
    bool IsDoorBlockedOffset(engine::LayerMask, const Damage::HitEntity*, engine::Vector3& offset, bool) const {
        offset = engine::Vector3(0);
        return false;
    }
};

}  // namespace Vehicles
}  // namespace Game
