#pragma once
// The small parts on the player body and in the city: the left-hand aim pose with its two
// points, a cape on the chest that restarts its cloth after each enable, the flight's trail of
// particles, the surface sensor's body, and a trigger inside each building that puts the player
// back out onto outdoor ground.

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
}

namespace content {

namespace SmallParts {
inline constexpr std::string_view Cape = "Cape";
inline constexpr std::string_view FlightTrail = "FlightTrail";
inline constexpr std::string_view LeftHandTarget = "LeftHandIKTarget";
inline constexpr std::string_view LeftHandHint = "LeftHandIKHint";
inline constexpr std::string_view BuildingExit = "BuildingExit";
// How far the building's trigger keeps inside its walls and roof: a body standing on or against
// the building never touches it, nor one whose flight slides along a facade pressing into it.
inline constexpr float BuildingExitInset = 1.0f;
}  // namespace SmallParts

// On the player's body, after the body's own components (BuildPlayerBody).
void AddPlayerSmallParts(engine::GameObject& root);
// Inside a building of this size standing at the object's origin.
void AddBuildingExit(engine::GameObject& building, const engine::Vector3& size);

}  // namespace content
