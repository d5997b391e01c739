#pragma once
// A drivable vehicle.
//
// Built so far: the authored values the shop compares vehicles by. Driving comes with the
// vehicles.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Vehicles {

class DrivableVehicle : public engine::Behaviour {
public:
    float Acceleration = 1;
    float MaxSpeed = 100;  // km/h
};

}  // namespace Vehicles
}  // namespace Game
