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
// Marks: the quest marks ("QuestMarks", "QuestTargetMark"), the pick-up spots, the cars, the
// police cars' flashing siren marks and the metro stations (which a tap on the full map reaches).
//
// The survival level's map covers the ring of land and sea around the city (RingWorldSize) with
// a picture of its own.

#include <memory>

#include "engine/base/Math.h"

namespace engine {
class Behaviour;
class GameObject;
class RectTransform;
class Sprite;
class Texture2D;
}  // namespace engine
namespace Game::UI {
class MetroMarkForMiniMap;
}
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
inline constexpr float MetroIconScale = 24;   // a metro station's icon, world units
// The survival level's map covers its ring (1800 m across) and a margin, drawn at about the
// city's metres per pixel.
inline constexpr float RingWorldSize = 1900;
inline constexpr int RingTextureSize = 1024;
}  // namespace MiniMapLayout

enum class MapMarkKind { Quest, QuestTarget, PickUp, Car, Siren };

// The map, its camera, plane and map-layer marks for the player and the user (before BuildQuests);
// with `ring` (the survival level) its rectangle and picture cover the ring around the city.
void BuildMiniMap(const city::Layout& layout, bool ring = false);
// The corner view and the full-map panel on the HUD (after BuildGameHud); the map follows `target`.
void BuildMiniMapHud(engine::GameObject& target);
// Icons for the quest marks and marks on the pick-up spots (after the quests and pick-ups).
void BuildMapMarks();
// A mark of that kind on the object; nothing where the scene has no map.
void AddMapMark(engine::GameObject& object, MapMarkKind kind);
// A metro station's clickable mark on the object (null where the scene has no map).
Game::UI::MetroMarkForMiniMap* AddMetroMark(engine::GameObject& object, engine::Behaviour& station);
// A station's map sprite outside or inside the metro.
std::shared_ptr<engine::Sprite> MetroMapSprite(bool inMetro);
// A full-screen map view filling `parent` but for `inset` (the camera's picture, its scroll pad,
// pinch, long press and taps): "Map" under it.
engine::RectTransform* BuildFullMapView(engine::RectTransform& parent, engine::Vector2 offset, engine::Vector2 inset);

// The city from above: water, park, plazas, blocks, buildings and streets, pixel (0, 0) at the
// rectangle's +x/+z corner, as the map plane (turned half round) shows it. A `ringHalfSize`
// above 0 adds the survival level's ring around the city: land north, east and west, the sea south.
std::shared_ptr<engine::Texture2D> DrawMapTexture(const city::Layout& layout, engine::Vector3 centre, float worldSize,
                                                  int pixels, float ringHalfSize = 0);

}  // namespace content
