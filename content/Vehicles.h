#pragma once
// What makes the city's cars drivable: the car's driving components and points, its driving
// controller template "CarController", the cabin models "CarCabin", "PoliceCarCabin" and
// "TaxiCarCabin" (door
// animator, taillights, engine clips per gear and the seated rider skeleton) and the player's
// seat health "PlayerDriverStatus".

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class AnimatorController;
class AnimatorLayer;
class GameObject;
}

namespace content {

namespace VehicleTemplates {
inline constexpr std::string_view CarController = "CarController";
inline constexpr std::string_view CarCabin = "CarCabin";
inline constexpr std::string_view PoliceCarCabin = "PoliceCarCabin";
inline constexpr std::string_view TaxiCarCabin = "TaxiCarCabin";
inline constexpr std::string_view PlayerDriverStatus = "PlayerDriverStatus";
// The sparks a driven car throws where it scrapes along a wall (pooled, one burst per take).
inline constexpr std::string_view ScratchSparks = "CarScratchSparks";
}  // namespace VehicleTemplates

// The door animator of the cabins: "EnterInCar" (bool), "LeftOpen" and "RightOpen" (triggers).
inline constexpr std::string_view CarDoorsController = "CarDoors";

struct CarParts {
    float width = 1.9f, height = 1.4f, length = 4.4f;
    float groundClear = 0.25f, wheelRadius = 0.35f;
    std::string_view cabin = VehicleTemplates::CarCabin;
    float maxSpeed = 100;  // km/h
    // The car a robot becomes: entered and left at once, without doors.
    bool forTransformer = false;
};

// Adds the drivable car's components to a car body built by the actor templates: the car and
// its sound set on the root, the health and source on "Body", the steering wheels, the water
// sensor, the points under "VehiclePoints" and the paints.
void MakeDrivableCar(engine::GameObject& root, const CarParts& parts);

void RegisterVehicleTemplates();

// The player's animator part for vehicles, on the base layer of its controller: the get-in/out
// parameters and the states "GetInVehicle" and "ForceGetInVehicle" (their StartTweak event starts
// the seat blend), "InVehicle", "StartInVehicle", "DeadInVehicle", "GetOutVehicle" and
// "JumpOutVehicle", entered from any state by the "GetIn", "GetOut" and "StartInCar" triggers.
void AddVehicleEntryAnimation(engine::AnimatorController& controller, engine::AnimatorLayer& base);

// Hands the HUD's get-in button (the on-foot controls') and the car panel's get-out button to the
// vehicle hub and makes every vehicle panel's get-out button leave the vehicle. Runs after the
// HUD is built.
void ConnectVehicleButtons();

// The Game scene's drivable vehicles and their hub: cars parked beside the player start and by
// the water and a taxi down the street (taken from the pool when the scene starts), the
// vehicle-entry hub, the point sounds, the message log, the danger banner and the mini-map's
// target holder.
void BuildGameVehicles(const engine::Vector3& playerStart);

// Where the Game scene parks its cars: beside the start, in the kerb lane facing south, and at
// the top of the slipway facing down into the basin.
inline constexpr float ParkedNearStartAhead = 12;  // metres south of the player start
engine::Vector3 ParkedNearStart(const engine::Vector3& playerStart);
engine::Vector3 ParkedByTheWater();
// The taxi: in the far kerb lane, facing north.
inline constexpr float ParkedTaxiAhead = 40;
engine::Vector3 ParkedTaxi(const engine::Vector3& playerStart);

}  // namespace content
