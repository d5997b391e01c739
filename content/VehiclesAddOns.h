#pragma once
// Add-ons of the city's vehicle templates: the police car's siren (its "SirenRed" and
// "SirenBlue" roof looks become the flashing lights, two marks on the "MiniMap" layer flash
// with them) and the robot car "RobotTrafficCar", a car that carries its robot's toughness.

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
}

namespace content {

namespace AddOnTemplates {
inline constexpr std::string_view RobotCar = "RobotTrafficCar";
}  // namespace AddOnTemplates

// The siren, lights and marks on a police car built by the actor templates.
void AddPoliceSiren(engine::GameObject& policeCar);

// Where the Game scene parks the robot car: the far kerb lane south of the taxi, facing north.
inline constexpr float ParkedRobotCarAhead = 62;
engine::Vector3 ParkedRobotCar(const engine::Vector3& playerStart);

void RegisterVehicleAddOnTemplates();

}  // namespace content
