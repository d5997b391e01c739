#pragma once
// Actor templates made of primitives: the humanoid body (player and NPC bodies build on its rig),
// a gun, the drivable car and shape-only vehicles for the kinds that get their behaviour later.
//
// The humanoid's rig, below the body root (names are what the game looks up):
//   metarig/hips/spine/chest/neck/head
//   metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R  (and .L)
//       hand.R holds "WeaponsPlaceholder" (with the "Fists" weapon) and "HookPlaceholder";
//       hand.L holds "LeftWeaponsPlaceholder"
//   metarig/hips/thigh.R/shin.R/foot.R  (and .L)
// The body root stands on the ground at its origin, faces +z and is 1.8 m tall. Each bone has a
// visual child named "<bone>_geo" (a capsule, box or sphere) that moves with it.

#include <string_view>

namespace engine {
class GameObject;
struct Color;
}

namespace content {

namespace Rig {
inline constexpr std::string_view Metarig = "metarig";
inline constexpr std::string_view HipsPath = "metarig/hips";
inline constexpr std::string_view RightHandPath = "metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R";
inline constexpr std::string_view LeftHandPath = "metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L";
// The bones a ragdoll senses hits on.
inline constexpr std::string_view SensedBones[] = {"hips", "head", "chest", "shoulder.L", "shoulder.R", "shin.L", "shin.R"};
}  // namespace Rig

// Template names.
namespace ActorTemplates {
inline constexpr std::string_view Humanoid = "Humanoid";
inline constexpr std::string_view Pistol = "Pistol";
inline constexpr std::string_view Car = "Car";
inline constexpr std::string_view PoliceCar = "PoliceCar";
inline constexpr std::string_view Taxi = "Taxi";
inline constexpr std::string_view Bike = "Bike";
inline constexpr std::string_view Motorcycle = "Motorcycle";
inline constexpr std::string_view Helicopter = "Helicopter";
inline constexpr std::string_view Tank = "Tank";
inline constexpr std::string_view Mech = "Mech";
}  // namespace ActorTemplates

// Builds the rig with its visible limbs under `root` (on root's layer).
void BuildHumanoidRig(engine::GameObject& root);
// Builds the whole humanoid body (what the "Humanoid" template holds) on `root`, for templates
// that build on it.
void BuildHumanoidBody(engine::GameObject& root);
// Builds the drivable car a robot body turns into (entered and left at once), in its own paint.
void BuildTransformerCar(engine::GameObject& root, const char* paint, const engine::Color& color);
// Builds the city's drivable car in its own paint.
void BuildPaintedCar(engine::GameObject& root, const char* paint, const engine::Color& color);

// Registers every actor template. Safe to call more than once.
void RegisterActors();

}  // namespace content
