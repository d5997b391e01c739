#pragma once
// The Game scene's mini-map as content builds it.
//
// The map ("MiniMap") stands before the quests are built, so every mark finds it when it wakes.
// Its world rectangle "MiniMapWorldSpace" lies far below the city (MiniMapLayout::PlaneY), on
// layer "MiniMap" (21), which collides with nothing, so no ray of the game meets the plane that
// does not ask for that layer; the plane carries a picture of the city drawn from its layout at
// the rectangle's scale. The map camera draws only that layer into the HUD's corner
// ("UI/Canvas/Game/MiniMap") or, full screen, into the full-map panel ("UI/Canvas/Game/FullMap",
// opened by tapping the corner or the key I), whose pad scrolls, pinches (or the mouse wheel)
// zoom and a long press sets the user mark.
//
// Marks: the quest marks ("QuestMarks", "QuestTargetMark"), the pick-up spots, the cars and the
// police cars' flashing siren marks.

#include <memory>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine
namespace content {
namespace city {
struct Layout;
}

namespace MiniMapLayout {
inline constexpr float PlaneY = -1000;        // the map plane, far below the city
inline constexpr float CameraHeight = 100;    // the map camera above the plane
inline constexpr float WorldSize = 1100;      // the mapped square (the city's 1000 and a margin)
inline constexpr int TextureSize = 512;
inline constexpr float CornerSize = 172;      // the HUD corner, canvas units
}  // namespace MiniMapLayout

enum class MapMarkKind { Quest, QuestTarget, PickUp, Car, Siren };

// The map, its camera, plane and map-layer marks for the player and the user (before BuildQuests).
void BuildMiniMap(const city::Layout& layout);
// The corner view and the full-map panel on the HUD (after BuildGameHud); the map follows `target`.
void BuildMiniMapHud(engine::GameObject& target);
// Icons for the quest marks and marks on the pick-up spots (after the quests and pick-ups).
void BuildMapMarks();
// A mark of that kind on the object; nothing where the scene has no map.
void AddMapMark(engine::GameObject& object, MapMarkKind kind);

// The city from above: water, park, plazas, blocks, buildings and streets, pixel (0, 0) at the
// rectangle's +x/+z corner, as the map plane (turned half round) shows it.
std::shared_ptr<engine::Texture2D> DrawMapTexture(const city::Layout& layout, engine::Vector3 centre, float worldSize,
                                                  int pixels);

}  // namespace content
