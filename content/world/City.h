#pragma once
// The city in the Game scene: static colliders on the layers the game resolves, scenery merged
// into one mesh per material and 100 m tile (so the view and shadow distances cut the draws), the water volume, the
// named anchors and the navigation meshes of both agent types.
//
// Hierarchy made by BuildCity:
//   RootCity/Ground, RootCity/Walls, RootCity/Block_<x>_<z>/Building<n> (also Park_, Plaza_,
//   Waterfront_, StreetEnd_ by sector), RootCity/Props/<kind>,
//   RootCity/Water (trigger origin at the surface), RootCity/Scenery/<material>/Tile_<x>_<z>
//   Anchors/PlayerStart, Anchors/ShopEntrance, Anchors/<group>/<name> (see CityLayout.h)

#include <memory>
#include <string>
#include <vector>

#include "content/world/CityLayout.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content::city {

struct BuiltCity {
    engine::GameObject* root = nullptr;     // "RootCity"
    engine::GameObject* anchors = nullptr;  // "Anchors"
    int colliderCount = 0;
    bool navigationBaked = false;  // both meshes came from their bakes
};

// Builds the city of `layout` into the active scene. With `navigation`, also builds and installs
// the humanoid and car meshes, owned by `scene` (so they go when it unloads). With `openEdges`
// (the survival level, whose ring lies around the city) the edge walls have gaps where the
// streets end and the sea wall is left out; the navigation meshes stay those of the closed city.
BuiltCity BuildCity(const Layout& layout, engine::Scene* scene, bool navigation = true, bool openEdges = false);

// The square tiles (metres on x and z) the scenery's meshes are cut into, for cities built from
// now on; 0 or less restores the default.
inline constexpr float DefaultSceneryTileSize = 100;
void SetSceneryTileSize(float metres);

// The geometry the navigation meshes are built from, with the city's areas: road, sidewalks,
// crossings, grass, water, roofs; walls and props block.
std::vector<engine::NavMeshBuildSource> NavigationSources(const Layout& layout);
// The region both meshes cover.
engine::Bounds NavigationBounds();

// Navigation meshes baked ahead of time (by skyline_assets into the data folder, as
// "Navigation/CityHumanoid" and "Navigation/CityCar"), keyed by the sources and settings they
// were built from. NavigationBake builds a mesh and gives the bake's bytes (the key, a line
// break, the saved mesh). BakedNavigation loads a bake, rebuilding only its polygons; it gives
// null when the bake is missing or was made from another city or other settings, and BuildCity
// then builds the mesh itself.
std::string NavigationBake(const Layout& layout, int agentType);
std::shared_ptr<engine::NavMeshData> BakedNavigation(const Layout& layout, int agentType);
// The bake's asset path (without extension) under the data folder.
const char* NavigationBakePath(int agentType);

// The city generated once per run from the default seed (the Game scene's).
const Layout& DefaultLayout();

}  // namespace content::city
