#pragma once
// The sound, music, radio, message log and localisation content of the scenes.
//
// Game: the point sounds with a clip for every sound kind and the named "QwestFailed" and "Hit",
// "AudioSorses" with the ambient zones near the start (a street box zone with a park sphere zone
// nested in it, on "AmbiantSound"), the run's background music, the radio with its panel and three
// stations on the HUD, the message log's panel (its messages rise, so they stand apart), and the
// turning sky. Menu: the background music, the master music switch, the volume sliders, the
// old-save converter with its panel and a localised logo. Every HUD and menu label whose text is
// a key of "My/lang" follows the language.

#include <vector>

#include "engine/base/Math.h"
#include "game/core/RadioManager.h"

namespace engine {
class GameObject;
}

namespace content {

namespace AudioTemplates {
inline constexpr const char* PointSound = "PointSound";
inline constexpr const char* PointSound3D = "PointSound3D";
inline constexpr const char* AmbientPoint = "AmbientPoint";
inline constexpr const char* LogMessage = "LogMessage";
}  // namespace AudioTemplates

// Where the ambient zones stand, from the player start.
inline constexpr float AmbientZoneAhead = 0;      // the street zone is centred on the start
inline constexpr float ParkZoneOffsetX = 30;      // the nested zone, east of the start
inline constexpr float StreetZoneSize = 80;       // box zone edge (x and z)
inline constexpr float ParkZoneRadius = 15;

void RegisterAudioTemplates();
// After the HUD: its canvas "UI/Canvas/Game" receives the radio and log panels.
void BuildGameAudio(const engine::Vector3& playerStart);
// After the menu's canvas.
void BuildMenuAudio();
// The in-vehicle radio's three stations (the menu's credits name their clips).
std::vector<Game::RadioManager::RadioStation> RadioStations();
// Adds a LocalizationText to every text under root whose text is a key of the table.
void Localize(engine::GameObject* root);

}  // namespace content
