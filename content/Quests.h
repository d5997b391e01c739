#pragma once
// The missions in the Game scene: the pooled start and quest point templates, the quest list the
// game ships (built here from the city's quest anchors and written by skyline_assets --quests),
// and the hub with its timer, marks, arrow, dialogs, completion panel and message log.
//
// The shipped list, at the anchors "Anchors/QuestStarts/QuestStart<n>":
//   "FirstSteps" (QuestStart nearest the player start): two points on foot; money, experience,
//       an ammunition item and respect. Its sub-mission:
//   "Courier": steal a car, drive it to a junction, leave it at another; gems and a weapon.
//   "Patrol": two points walked three times over a CounterTask loop; experience and respect.
//   "Rush": a timed run of two points whose second adds time; money.
//   "Papers": collect three documents that killed gang members drop; money and respect.
// Massacre and combo tasks join the list once the city raises their events.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}
namespace city {
struct Layout;
}
namespace Game::GlobalComponent::Qwest {
class Qwest;
}

namespace content {

namespace Quests {
inline constexpr std::string_view ListAsset = "Quests/QwestList";  // under content/data, ".json"
inline constexpr std::string_view StartTemplate = "QwestStart";
inline constexpr std::string_view PointTemplate = "QwestPoint";
inline constexpr std::string_view VehiclePointTemplate = "QwestVehiclePoint";
inline constexpr std::string_view Canvas = "QuestCanvas";
inline constexpr std::string_view MarksList = "QuestMarks";
inline constexpr int MarkCount = 6;
// The scene the missions are authored in: the hub "GameEventManager" with the mark list and
// "QwestMaker", whose first child "Qwests" holds one node per mission at its start anchor.
inline constexpr std::string_view AuthoringScene = "QuestAuthoring";
inline constexpr int AuthoringSceneIndex = 80;
}  // namespace Quests

// The shipped missions, flat, each parent before its sub-missions: the authoring scene loaded
// beside the others, its maker's Rebuild, the scene unloaded (a link error throws).
std::vector<std::shared_ptr<Game::GlobalComponent::Qwest::Qwest>> BuildQuestList(const city::Layout& layout);
// Their text in the list's form: a bare JSON array, "$id"/"$ref" for shared objects, "$type" on
// every task.
std::string QuestListText(const city::Layout& layout);
// Writes <dataFolder>/Quests/QwestList.json; false (with the reason) when it cannot.
bool WriteQuestList(const std::string& dataFolder, std::string& error);

void RegisterQuestTemplates();
// The hub and its partners in the Game scene.
void BuildQuests();

}  // namespace content
