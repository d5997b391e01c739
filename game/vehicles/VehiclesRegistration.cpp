#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {

// The vehicle kinds' table is registered with the camera and input (it came there first).
void RegisterVehicles() {
    engine::RegisterEnum<Vehicles::VehicleList>();
    engine::RegisterEnum<Vehicles::VehicleDoor>();
}

}  // namespace Game
