/*
 * Gives each vehicle kind a fixed number and, through the table below it, a text name.
 */
#pragma once
// The kinds of drivable vehicles.

#include "engine/platform/EnumTable.h"

namespace Game {

enum class VehicleType : int {
    None = -1,
    Car = 0,
    // Any sits at 1, between Car and Motorbike, so code that walks the numbers 0 to 8 meets it
    // among the specific kinds.
    Any = 1,
    Motorbike = 2,
    Bicycle = 3,
    Tank = 4,
    Copter = 5,
    Boat = 6,
    Plane = 7,
    Mech = 8,
};

constexpr auto EnumTableOf(VehicleType) {
    return engine::MakeEnumTable<VehicleType>("Game.Vehicle.VehicleType", {
        {"None", VehicleType::None}, {"Car", VehicleType::Car}, {"Any", VehicleType::Any},
        {"Motorbike", VehicleType::Motorbike}, {"Bicycle", VehicleType::Bicycle}, {"Tank", VehicleType::Tank},
        {"Copter", VehicleType::Copter}, {"Boat", VehicleType::Boat}, {"Plane", VehicleType::Plane},
        {"Mech", VehicleType::Mech},
    });
}

}  // namespace Game
