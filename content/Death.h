#pragma once
// The player's death and swap as the Game scene holds them: the death screen on the HUD's canvas
// ("UI/Canvas/Dead": the first fade "BlackScreen", the typed "DeadMessage", the second fade
// "BlackScreen2" over both), the death manager's values (the city's respawn points under
// "Anchors/RespawnPoints", a charred ragdoll for deaths by explosion, the reload of the Game
// scene) and a second player body that the disguise power-up swaps in.

#include <string_view>

namespace content {

namespace Death {
inline constexpr std::string_view Panel = "Dead";
inline constexpr std::string_view Message = "You died";
inline constexpr std::string_view CharredRagdoll = "CharredPlayerRagdoll";
// The second player body: the hero in a dark suit with the rope and super flight.
inline constexpr std::string_view SecondPlayer = "DisguisePlayer";
inline constexpr std::string_view Reload = "ReloadGame";
}  // namespace Death

void RegisterDeathTemplates();
// The death screen and the death manager's values; after the HUD and the player managers.
void BuildDeathScreen();

}  // namespace content
