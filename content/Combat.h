#pragma once
// Fighting content: the NPCs' quiet and combat controller templates with their sensors, the
// NPC animator controllers built in code, the posed clips of walking, running, aiming, shooting
// and swinging (shared with the player's locomotion), the NPC weapon sets and the player's swing
// states, fists triggers and the NPCs' phrases.
//
// Controller templates:
//   "SimpleController", "PedestrianController": the walker with its obstacle trigger in front
//       ("ObstacleSensor") and an animator holding the "NpcWalker" controller ("Walk" bool).
//   "SmartController": the combat brain with its animation controller, a weapon controller under
//       "Weapons", a navigation agent (humanoid mesh), the sight sphere "Sensor" (NPCSensor), the
//       three side triggers "FrontSensor"/"RightSensor"/"LeftSensor", the auto-aim capsule
//       "AutoAim" on "Character" that the player's aim sees, and the "NpcCombat" controller.
// Every sensor trigger is a child of the body while its controller runs, so it never pairs with
// the body's own colliders; sensors sit on "CollisionSensor", which never pairs with sensors.
//
// Weapon sets: "FistsAndBat" (gang), "PistolAndFists" (police), "Rifle".

#include <string_view>

namespace engine {
class AnimatorController;
class AnimatorLayer;
class GameObject;
}  // namespace engine
namespace Game::Weapons {
class MeleeWeapon;
}
namespace Game::Enemy {
class TalkingObject;
}

namespace content {

namespace Combat {
inline constexpr std::string_view SimpleController = "SimpleController";
inline constexpr std::string_view PedestrianController = "PedestrianController";
inline constexpr std::string_view SmartController = "SmartController";
// The zone bot's brain: the combat brain's parts under the bot controller.
inline constexpr std::string_view BotController = "BotController";
inline constexpr std::string_view WalkerAnimator = "NpcWalker";
inline constexpr std::string_view CombatAnimator = "NpcCombat";
inline constexpr std::string_view FistsAndBat = "FistsAndBat";
inline constexpr std::string_view PistolAndFists = "PistolAndFists";
inline constexpr std::string_view Rifle = "Rifle";
inline constexpr std::string_view FistsOnly = "Fists";
// Root-motion speeds of the NPC cycles (m/s).
inline constexpr float WalkSpeed = 1.5f, RunSpeed = 3.8f, SprintSpeed = 6.0f;
inline constexpr float SensorRadius = 15;
// Swing lengths (s) and delays.
inline constexpr float PunchLength = 0.5f, KickLength = 0.6f, BatLength = 0.7f;
inline constexpr float FistsDamage = 8, BatDamage = 18, PlayerFistsDamage = 20;
}  // namespace Combat

// Pose clips, animator controllers, weapon sets and controller templates.
void RegisterCombatTemplates();
// The player's swing states (one per swing of its fists) with their hit callback.
void AddPlayerSwingStates(engine::AnimatorController& controller, engine::AnimatorLayer& base);
// The player's fists: their swings with a trigger on each hand and the right foot.
void SetUpPlayerFists(engine::GameObject& root, Game::Weapons::MeleeWeapon& fists);
// The phrases of an NPC voice.
void AddNpcPhrases(Game::Enemy::TalkingObject& voice);

}  // namespace content
