#pragma once
// The robot the player can become: the body template "RobotPlayer" (the hero's body in steel with
// a Transformer and the ground smash), a robot NPC "RobotNpc" (a gang member in steel, tagged
// "Robot"), the car it turns into "RobotCar" (pooled, entered and left at once), the
// change's model and its animator controller "RobotTransformation" (one 3.54 s clip, played
// backwards into the car and forwards back), and the power-up "Robot" beside the disguise that
// swaps the body in. One robot NPC stands in the Game scene, on the damage yard.
//
// The robot stands as the hero does; while it changes, a box on the character layer grows from
// nothing to the car's chassis. The stand-up check looks for the city's static colliders only
// (the car the robot sits in is on the vehicle layer).

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
}

namespace content {

namespace Robot {
inline constexpr std::string_view Player = "RobotPlayer";
inline constexpr std::string_view Car = "RobotCar";
inline constexpr std::string_view Npc = "RobotNpc";
inline constexpr std::string_view Controller = "RobotTransformation";
inline constexpr std::string_view Model = "RobotModel";
inline constexpr std::string_view TransformationModel = "TransformationModel";
inline constexpr std::string_view Collider = "TransformationCollider";
inline constexpr std::string_view Item = "Robot";
inline constexpr int ItemId = 803;
// The growing box ends as the car's chassis: the car's width and length, its body's height.
inline constexpr engine::Vector3 ColliderSize{1.9f, 0.84f, 4.4f};
inline constexpr engine::Vector3 ColliderCenter{0, 0.67f, 0};
// The robot of the street, on the damage yard's east side, facing the yard's centre: beyond the
// sight of the people near the player start (a gang member, the police keeps its distance), clear
// of the yard's body, crate and vault course.
inline constexpr std::string_view Street = "StreetRobot";
inline constexpr engine::Vector3 StreetFromYardCentre{5, 0, 3};
inline constexpr float StreetYaw = -90;
}  // namespace Robot

// Registers the templates and the controller. Safe to call more than once.
void RegisterRobotTemplates();
// The power-up under the catalogue's power-up division.
void AddRobotChanger(engine::GameObject& powerUps);
// The robot of the street, taken from its pool once the scene's managers stand.
void BuildStreetRobot(const engine::Vector3& yardCentre);

}  // namespace content
