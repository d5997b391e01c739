#pragma once
// The city in the Game scene: static colliders on the layers the game resolves, scenery merged
// into one mesh per material (a few dozen draws for the whole city), the water volume, the
// named anchors and the navigation meshes of both agent types.
//
// Hierarchy made by BuildCity:
//   RootCity/Ground, RootCity/Walls, RootCity/Block_<x>_<z>/Building<n> (also Park_, Plaza_,
//   Waterfront_, StreetEnd_ by sector), RootCity/Props/<kind>,
//   RootCity/Water (trigger origin at the surface), RootCity/Scenery/<material>
//   Anchors/PlayerStart, Anchors/ShopEntrance, Anchors/<group>/<name> (see CityLayout.h)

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
};

// Builds the city of `layout` into the active scene. With `navigation`, also builds and installs
// the humanoid and car meshes, owned by `scene` (so they go when it unloads).
BuiltCity BuildCity(const Layout& layout, engine::Scene* scene, bool navigation = true);

// The geometry the navigation meshes are built from, with the city's areas: road, sidewalks,
// crossings, grass, water, roofs; walls and props block.
std::vector<engine::NavMeshBuildSource> NavigationSources(const Layout& layout);
// The region both meshes cover.
engine::Bounds NavigationBounds();

// The city generated once per run from the default seed (the Game scene's).
const Layout& DefaultLayout();

}  // namespace content::city
