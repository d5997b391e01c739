#pragma once
// The cars' AI: the autopilot templates "Autopilot" and "TransformerAutopilot" (five box sensors
// and a car navigation agent), the seat drivers of "Car" ("CivilianSeatDriver", a "Civilian")
// and "PoliceCar" ("PoliceSeatDriver", a "PoliceOfficer") with their seated model and seat
// health, and the Game scene's drivers-per-vehicle table.

#include <string_view>

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace Game::Vehicles {
class DrivableVehicle;
class DummyDriver;
class Autopilot;
}  // namespace Game::Vehicles

namespace content {

namespace SeatDriverTemplates {
inline constexpr std::string_view Autopilot = "Autopilot";
inline constexpr std::string_view TransformerAutopilot = "TransformerAutopilot";
inline constexpr std::string_view CivilianDriver = "CivilianSeatDriver";
inline constexpr std::string_view PoliceDriver = "PoliceSeatDriver";
inline constexpr std::string_view SeatedModel = "SeatedDriverModel";
inline constexpr std::string_view SeatStatus = "DriverSeatStatus";
// The scene object holding the drivers-per-vehicle table.
inline constexpr std::string_view DriversWeight = "VehicleDriversWeight";
}  // namespace SeatDriverTemplates

void RegisterSeatDriverTemplates();

// The Game scene's table of seat drivers per vehicle template.
void BuildSeatDrivers();

// What the traffic does when it puts a driver in a car: the vehicle template's seat driver taken
// from the pool and seated (null for a vehicle without one).
Game::Vehicles::DummyDriver* SeatDriverIn(Game::Vehicles::DrivableVehicle& vehicle);
// An autopilot taken from the pool and put on the vehicle (not started).
Game::Vehicles::Autopilot* PutAutopilot(Game::Vehicles::DrivableVehicle& vehicle, bool transformer);

}  // namespace content
