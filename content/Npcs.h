#pragma once
// The city's people: NPC bodies of three kinds on the humanoid rig (civilians walk as pedestrians
// and flee with fists and bat; gang members fight with pistol and fists, police officers with a
// rifle; the controllers, animators and weapon sets are in Combat.h), ragdolls for them and for the player, the get-up (its template, controller and
// posed clips), the factions manager with its sliders, standings and the table between factions,
// and a few NPCs taken from their pools near the player's start.
//
// Ragdoll ("HumanRagdoll", "PlayerRagdoll"): the rig under "metarig" with a capsule, a body and a
// CharacterJoint to its parent body on hips, thigh/shin, chest, head, shoulder (the upper arm)
// and forearm, all on "SmallDynamic"; RagdollStatus on the root with the trigger "RagdollBoneSource"
// for its sensed bones, and a disabled Animator that the get-up drives.

#include <string_view>

#include "engine/base/Math.h"

namespace Game::Factions {
enum class Faction;
}
namespace engine {
class GameObject;
}

namespace content {

namespace Npcs {
inline constexpr std::string_view Civilian = "Civilian";
inline constexpr std::string_view GangMember = "GangMember";
inline constexpr std::string_view PoliceOfficer = "PoliceOfficer";
inline constexpr std::string_view Ragdoll = "HumanRagdoll";
inline constexpr std::string_view PlayerRagdoll = "PlayerRagdoll";
inline constexpr std::string_view BoneSource = "RagdollBoneSource";
inline constexpr std::string_view WakeUp = "RagdollWakeUper";
inline constexpr std::string_view WakeUpController = "RagdollWakeUp";
inline constexpr std::string_view GetUpFromChestClip = "GetUpFromChest";
inline constexpr std::string_view GetUpFromBackClip = "GetUpFromBack";
inline constexpr float GetUpLength = 1.6f;
inline constexpr float RagdollDestroyTime = 6;
// Where the street people stand, from the player's start.
inline constexpr engine::Vector3 FromPlayerStart{4, 0, 8};
inline constexpr std::string_view Factions = "FactionsManager";
inline constexpr std::string_view Canvas = "FactionsCanvas";
}  // namespace Npcs

void RegisterNpcTemplates();
// A zone bot's body: the aggressive NPC body whose brain is the bot controller, the one it runs
// whatever calls for a combat brain (an alarm too), with this weapon set and health.
void BuildBotBody(engine::GameObject& root, Game::Factions::Faction faction, std::string_view weapons, float health,
                  const engine::Color& badge);
// The factions manager's scene values and its sliders (on the scene's manager when one was made).
void BuildFactions();
// The factions manager, the player's ragdoll, and NPCs from their pools around `playerStart`.
void BuildNpcs(const engine::Vector3& playerStart);

}  // namespace content
