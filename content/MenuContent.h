#pragma once
// The menu's panels and the level entry scenes.
//
// Menu, on the canvas "UI/Canvas" and its panel manager:
// - "MainPanel": "Play" opens "LevelsPanel", "Settings" the settings panel, "Credits" the credits
//   and the follow-us line "FollowUs" below them; the publisher's buttons have the panel's edges.
// - "LevelsPanel": the starred level list "Levels" (a LevelSelectManager making "Level1" and
//   "Level2" from the "LevelButton" template; a choice opens "LoadingPanel" and loads Game) and the
//   row "LevelButtons" of LevelSelectBtns "LevelBtn1" and "LevelBtn2" with their locks, which load
//   the entry scenes "1" and "2". Level 1 is the city, level 2 the survival zone.
// - "SettingsPanel" gets the rows "SoundRow" and "MusicRow" (a toggle "Toggle" and the volume
//   slider of each type), the tutorial switch "TrainingToggle" and the traffic density
//   "TrafficRow" (a TrafficSlider, its "Slider" over 3-10).
// - "CreditsPanel": the scrolling credits, with the music heard in the game at their end.
// - "LoadingPanel": shown while Game loads.
//
// Game: the pause panel's achievement list "Pause/Achievements" (pooled "AchievementItem"s), its
// restart button "Pause/Restart" and, in the pause's settings panel, the same "TrafficRow",
// which sets the traffic's limits at once.

#include <string_view>

namespace content {

namespace Menu {
inline constexpr std::string_view LevelButtonTemplate = "LevelButton";
inline constexpr std::string_view CreditsLineTemplate = "CreditsLine";
inline constexpr std::string_view AchievementItemTemplate = "AchievementItem";
inline constexpr int LevelsCount = 2;
// Build indices of the entry scenes "1" and "2".
inline constexpr int FirstLevelSceneIndex = 60;
// World units each credits line climbs per physics step.
inline constexpr float CreditsScrollSpeed = 1.5f;
}  // namespace Menu

// The templates above and the entry scenes: scene "n" sets level n and loads Game.
void RegisterMenuContent();
// After the menu's canvas, its settings and its audio.
void BuildMenuPanels();
// After the Game HUD and the achievements.
void BuildPauseMenuContent();
// After every part of the pause panel is built: its buttons and switches in one column.
void LayOutPausePanel();

}  // namespace content
