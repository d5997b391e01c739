#pragma once
// The super kick on the player body (its trigger in front of the body, its "SuperKick" state on
// "DoAbility", the HUD's on-foot "SuperKick" button) and the water sensor with its splash that
// the people's bodies and the ragdolls carry.

#include <string_view>

namespace engine {
class AnimatorController;
class AnimatorLayer;
class GameObject;
}  // namespace engine

namespace content {

namespace KickContent {
inline constexpr std::string_view Object = "SuperKick";
inline constexpr std::string_view State = "SuperKick";
inline constexpr std::string_view Clip = "SuperKick";
inline constexpr const char* Trigger = "DoAbility";
inline constexpr std::string_view OnGroundButton = "UI/Canvas/Game/Controls/Character/OnGroundControls/SuperKick";
inline constexpr std::string_view WaterSensor = "WaterSensor";
inline constexpr std::string_view Splash = "Splash";
}  // namespace KickContent

// The kick state and its clip on the player's controller.
void AddPlayerKickStates(engine::AnimatorController& controller, engine::AnimatorLayer& base);
// The kick's trigger and component under the body, switched off until the kick item is equipped.
void AddPlayerKick(engine::GameObject& root);
// Once the HUD stands: the scene body's kick shows the on-foot "SuperKick" button.
void ConnectKickControls();
// A water sensor with its splash under `parent` (a ragdoll's hips or a body's root).
void AddCharacterWaterSensor(engine::GameObject& parent);

}  // namespace content
