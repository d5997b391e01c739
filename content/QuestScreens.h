#pragma once
// The missions' screens on the Game scene's "UI/Canvas": the dialog panel "Dialog" (actor, line,
// a tap anywhere for the next line, "Skip"), the cutscene panel "Cutscene" (a full-screen fade
// image), and the entry and exit cutscenes of the metro stations.
//
// Desktop keys: Return (pad A) taps the dialog on, Backspace (pad B) skips it.

#include <utility>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace content {

namespace QuestScreens {
inline constexpr const char* DialogPanel = "UI/Canvas/Dialog";
inline constexpr const char* CutscenePanel = "UI/Canvas/Cutscene";
// A station cutscene's time limit (game seconds): a walk that cannot arrive is cut off then.
inline constexpr float StationCutsceneTime = 12;
}  // namespace QuestScreens

// The pooled camera mode the cutscenes hold the camera with.
void RegisterQuestScreenTemplates();
// After the HUD and the quests' hub: the panels and their managers.
void BuildQuestScreens();

// A station's two cutscenes (entry: fade out while walking to the stairs under a fixed camera;
// exit: fade in while walking out), as components of their managers under the station object.
std::pair<engine::Component*, engine::Component*> BuildMetroCutscenes(engine::GameObject& station);

}  // namespace content
