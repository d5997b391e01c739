#pragma once
// The survival level: the Game scene built for level 2 is the city turned into a match.
//
// "AirDrop" carries the match manager and the safe circle (a translucent cylinder seen from
// inside, without collider, so camera casts pass it). The circle's line drawings, the line to the
// next circle and the arrow follow it in the world; the start of the match is the drop (placed
// at the player start until a ship carries the player). On "UI/Canvas/Game": "PlayerStat" (kills
// and players alive) and the strip "ZonePositions" of three sliders; in "UI/Canvas/Dead":
// "ResultPanel". Bot spots ("BotSpots") stand on every fourth pedestrian anchor across the city,
// each cooling down after a request and listing the twelve bot bodies "ZoneBot0".."ZoneBot11"
// by level: fists, then fists and bat, pistol and fists, and rifles, health rising with the
// level. The bots are of the mafia, hostile to each other and to the player, so no bot's gun
// holds fire for a friend. The city's placed people and pedestrian spawns stay out of level 2.

#include <string_view>

#include "engine/base/Math.h"

namespace content {

namespace Zone {
inline constexpr int Level = 2;
inline constexpr std::string_view Root = "AirDrop";
inline constexpr std::string_view Model = "ZoneModel";
inline constexpr std::string_view Spots = "BotSpots";
inline constexpr std::string_view BotsFolder = "ZoneBots";
inline constexpr std::string_view PlayerStat = "PlayerStat";
inline constexpr std::string_view Sliders = "ZonePositions";
inline constexpr std::string_view Result = "ResultPanel";
inline constexpr std::string_view StartSlider = "StartQuantityEnemies";
inline constexpr int BotLevels = 12;
inline constexpr float StartRadius = 500;
inline constexpr float PauseTime = 30;
inline constexpr float DamageValue = 5;
inline constexpr float SpotCoolDown = 20;
inline constexpr int EveryNthAnchor = 4;
// The template of a bot level (0..11).
std::string_view BotTemplate(int level);
// Health of a bot of this level.
inline constexpr float BotHealth(int level) { return 60 + 10 * static_cast<float>(level); }
}  // namespace Zone

// The Game scene being built is the survival level.
bool IsZoneLevel();
void RegisterZoneTemplates();
// The match on the Game scene; after the HUD, the death screen and the player managers.
void BuildZoneMatch(const engine::Vector3& playerStart);
// The start count slider on the menu's settings panel.
void BuildZoneMenuSettings();

}  // namespace content
