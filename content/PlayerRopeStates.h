#pragma once
// The rope's content on the player: its animator states ("ShootRopeFly" while the rope pulls the
// body, the clips of "RopeDrag" and "Fail"), the visible rope under the right hand's
// "HookPlaceholder" drawn through the "Skyline/Rope" shader (its "_Progress" unwinds the spiral),
// the layers a shot flies to, pulls and is stopped by, and the HUD's "ShootRope" buttons.

#include <string_view>

namespace engine {
class AnimatorController;
class AnimatorLayer;
class GameObject;
}  // namespace engine

namespace Game::Players {
class AnimationController;
class Player;
}  // namespace Game::Players

namespace content {

namespace RopeContent {
inline constexpr std::string_view Shader = "Skyline/Rope";
inline constexpr std::string_view Object = "Rope";
inline constexpr std::string_view FlyState = "ShootRopeFly";
// Under the HUD's root "UI".
inline constexpr std::string_view HudRoot = "UI";
inline constexpr std::string_view OnGroundButton = "Canvas/Game/Controls/Character/OnGroundControls/ShootRope";
inline constexpr std::string_view FlyButton = "Canvas/Game/Controls/Character/FlyControls/ShootRope";
inline constexpr std::string_view SprintButton = "Canvas/Game/Controls/Character/OnGroundControls/Sprint";
// Stamina per successful shot.
inline constexpr float StaminaCost = 10;
inline constexpr float Width = 0.04f;
}  // namespace RopeContent

// The rope's states and clips on the player's controller (after its on-foot states).
void AddPlayerRopeStates(engine::AnimatorController& controller, engine::AnimatorLayer& base);
// The rope under the hand and the rope's layers and cost on the body's locomotion.
void AddPlayerRope(engine::GameObject& root, Game::Players::AnimationController& locomotion);
// Once the HUD stands: the rope buttons on the body, and the rope switched on through its item.
void ConnectRopeControls(Game::Players::Player& player);

}  // namespace content
