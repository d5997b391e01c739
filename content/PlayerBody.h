#pragma once
// The player's content: the body template "Player" on the humanoid body, its animator controller
// "Player" (authored here; the powers' issues add their states and events to this builder), the
// aiming crosshair with its home and the auto-aim toggle on the HUD, the player manager and the
// death manager, and a standing target on the aiming layers.
//
// The body (tag "Player", layer "Character") carries: the rigid body and capsule of the humanoid
// body, Player, AnimationController, an Animator at physics rate (its layer "Shooting" comes from
// the weapons' content), the weapon holder with its slots (content/Weapons.h), a NavMeshAgent,
// an AudioSource with the footstep, splash and flight clips, the "SurfaceSensor" child (a small
// trigger on "CollisionSensor" with the ground and water ray), the "CharacterSensor" child,
// PlayerSetuperHelper and PlayerInitializer.

#include <string_view>

#include "engine/base/Math.h"

namespace Game::Players {
class Player;
}

namespace content {

namespace PlayerContent {
inline constexpr std::string_view Template = "Player";
inline constexpr std::string_view Controller = "Player";
inline constexpr std::string_view Body = "Player";
inline constexpr std::string_view SurfaceSensor = "SurfaceSensor";
// Where the crosshair and the auto-aim switch go: the HUD's playing panel and its pause panel, or
// a canvas of their own in a scene without the HUD.
inline constexpr std::string_view HudRoot = "UI";
inline constexpr std::string_view HudPlayPanel = "Canvas/Game";
inline constexpr std::string_view HudSettingsPanel = "Canvas/Pause";
inline constexpr std::string_view Canvas = "PlayerHud";
inline constexpr std::string_view Target = "AimTarget";
// The standing target, from the player start: in the park beside the sidewalk, ahead and to the
// left of the body (which faces north, +z).
inline constexpr engine::Vector3 TargetFromPlayerStart{-6, 0, 12};
// The sensor ray: from 0.3 m above the feet, 0.45 m down (0.15 m below the feet), so the body
// counts as on the ground just before it touches, keeps it down a kerb and leaves it at a drop.
inline constexpr engine::Vector3 SensorOffset{0, 0.3f, 0};
inline constexpr float SensorRayLength = 0.45f;
// The jump's upward speed: a jump on flat ground lands at 10 m/s, the speed a fall starts to hurt
// at, so jumping costs stamina and no health.
inline constexpr float JumpPower = 10;
// How hard the body is pulled onto the ground under its sensor: within 0.15 m of the ground a
// standing body settles in a few steps instead of hovering down at 0.1 m/s.
inline constexpr float GroundStickyEffect = 5;
// The crosshair glides onto a target in about a third of a second.
inline constexpr float AutoAimPositioningSpeed = 6;
}  // namespace PlayerContent

// Registers the animator controller and the body template. Safe to call more than once.
void RegisterPlayerContent();

// Builds the body at `start` (facing `yaw` degrees), the factions and the target into the scene
// being built, and gives the body.
Game::Players::Player* BuildPlayer(const engine::Vector3& start, float yaw);
// The target manager with the crosshair and its home on the HUD's playing panel and the auto-aim
// switch on its pause panel (after the HUD is built), or on a canvas of their own without one.
void BuildAiming();
// The death manager (its respawn point at `start`) and the player manager, which brings the body
// up when it is created: after the camera rig, so the body finds the camera and the input.
void BuildPlayerManagers(const engine::Vector3& start, float yaw);

}  // namespace content
