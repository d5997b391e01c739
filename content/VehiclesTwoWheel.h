#pragma once
// The city's two-wheelers: the motorcycle "Motorcycle" (its controller "MotorcycleController",
// its cabin "MotorcycleCabin" with the handlebar, the fork's point, the seated rider and its
// hands following the bar) and the pedal bicycle "Bike" (its controller "BikeController" with
// the rider's seating, the rider model "Rider" on the animator "BikeRider" and its left arm held
// on the bar by an arm joint). Both stand on a kick-stand collider while parked; their wheels
// carry them once ridden.

#include <string_view>

#include "engine/base/Math.h"

namespace content {

namespace TwoWheelTemplates {
inline constexpr std::string_view MotorcycleController = "MotorcycleController";
inline constexpr std::string_view MotorcycleCabin = "MotorcycleCabin";
inline constexpr std::string_view BikeController = "BikeController";
// The bicycle rider's animator: "Enter", "Sit", "Revers" (bools), "Steer", "Speed" (floats),
// "Direction" (int).
inline constexpr std::string_view BikeRiderAnimator = "BikeRider";
}  // namespace TwoWheelTemplates

// The bicycle rider's left-hand grip on the bar, the point its arm joint reaches for.
inline constexpr std::string_view BikeGripPath = "Handlebar/GripL";

// Where the Game scene parks them: on the sidewalk south of the start, clear of its lamps and
// the junction's posts, facing south.
inline constexpr float ParkedMotorcycleAhead = 22;
inline constexpr float ParkedBikeAhead = 18;
engine::Vector3 ParkedMotorcycle(const engine::Vector3& playerStart);
engine::Vector3 ParkedBike(const engine::Vector3& playerStart);

void RegisterTwoWheelTemplates();

}  // namespace content
