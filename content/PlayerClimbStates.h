#pragma once
// The player's wall climbing, vaulting and ground smash as content: the animator states of the
// controller "Player" (the climb on "NearWall", the vaults on "ClimbLow"/"ClimbMedium" with their
// ClimbStart/ClimbEnd events, the smash on "DoSmash" with its Smash event), the body's climbing
// sensors, the pooled smash blast template (for a body meant to smash; no content body carries
// it yet) and the vault course beside the damage yard: one box of each height class, one of
// them under a low canopy.

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class AnimatorController;
class AnimatorLayer;
class GameObject;
}  // namespace engine

namespace Game::Players {
class AnimationController;
}

namespace content {

namespace Climbing {
inline constexpr std::string_view Sensors = "ClimbingSensors";
inline constexpr std::string_view TopPoint = "TopPoint";
inline constexpr std::string_view BottomPoint = "BottomPoint";
// The sensor rays' origins in the body's space: at head and at waist height.
inline constexpr engine::Vector3 TopFromBody{0, 1.6f, 0};
inline constexpr engine::Vector3 BottomFromBody{0, 0.9f, 0};
// The climb's root motion at full stick: up by "Forward", sideways by "StrafeDir" (m/s).
inline constexpr float ClimbUpSpeed = 2.5f;
inline constexpr float ClimbStrafeSpeed = 1.5f;
// States on the base layer.
inline constexpr std::string_view ClimbState = "WallClimb";
inline constexpr std::string_view VaultLowState = "VaultLow";
inline constexpr std::string_view VaultMediumState = "VaultMedium";
inline constexpr std::string_view SmashState = "GroundSmash";
// The smash's blast: a pooled explosion template.
inline constexpr std::string_view SmashTemplate = "GroundSmashBlast";
inline constexpr float SmashDamage = 60, SmashRange = 4, SmashForce = 1500;

// The vault course: on the damage yard's slab, along its west edge, the boxes' faces to the east
// (+x). From the yard's centre, the boxes' face centres; a body stands 1.5 m east of a face and
// faces west to vault it.
inline constexpr std::string_view Course = "VaultCourse";
struct Box {
    std::string_view name;
    float height;
    bool underCanopy;
};
inline constexpr Box Boxes[] = {{"VaultBoxLow", 0.9f, false},
                                {"VaultBoxMedium", 1.2f, false},
                                {"VaultBoxHigh", 2.0f, false},
                                {"VaultBoxCanopy", 0.9f, true}};
inline constexpr float CourseFaceX = -4.5f;  // the faces' x from the yard's centre
inline constexpr float CourseFirstZ = -4.5f, CourseSpacing = 3;  // each box's z
inline constexpr float BoxDepth = 1, BoxWidth = 1.6f;
// The canopy over the last box: its underside 1.7 m above that box's top (no room to stand).
inline constexpr float CanopyBottom = 2.6f, CanopyTop = 4.0f;
}  // namespace Climbing

// The climb, vault and smash states and their transitions on the controller's base layer.
void AddClimbStates(engine::AnimatorController& controller, engine::AnimatorLayer& base);
// The climbing sensors under the body, the climb and vault layers on the locomotion.
void AddClimbing(engine::GameObject& root, Game::Players::AnimationController& locomotion);
// The smash's blast template. Safe to call more than once.
void RegisterClimbTemplates();
// The vault course by the damage yard whose centre is `yardCentre`.
void BuildVaultCourse(const engine::Vector3& yardCentre);

}  // namespace content
