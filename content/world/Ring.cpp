/*
 * Surrounds the city with land, sea and a closing wall, each made of box colliders and a separate
 * visible mesh. BuildRing hangs everything under built.root, which must already exist, and works
 * area by area: Slab makes a solid box from a rectangle, a MeshBuilder gathers the matching faces,
 * and Draw puts them under the Scenery object. The count in built grows with the colliders added.
 */
#include "content/world/Ring.h"

#include <string>

#include "content/Assets.h"
#include "content/MeshBuilder.h"
#include "content/Tables.h"
#include "content/world/City.h"
#include "content/world/CityLayout.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"

namespace content::city {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float GroundDepth = 6;  // as deep as the city's ground slab
constexpr float WallHeight = 8;   // as high as the city's edge walls

GameObject* Child(GameObject* parent, const std::string& name, int layer = Layers::Default) {
    auto* go = GameObject::Create(name, parent->transform());
    go->SetLayer(layer);
    return go;
}

// The rectangle goes into the collider's local centre and size, so it lands where r says only
// while the object sits unrotated at the origin. Several slabs can share one object.
engine::BoxCollider* Slab(GameObject& go, const Rect& r, float y0, float y1) {
    auto* c = go.AddComponent<engine::BoxCollider>();
    c->SetCenter(r.center((y0 + y1) / 2));
    c->SetSize({r.width(), y1 - y0, r.depth()});
    return c;
}

void Draw(GameObject* parent, const std::string& name, MeshBuilder& mesh, const std::shared_ptr<engine::Material>& material) {
    auto* go = Child(parent, name);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.Build(name));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

void BuildRing(BuiltCity& built) {
    const float R = RingHalfSize, H = HalfSize;
    auto* ring = Child(built.root, "Ring");
    auto* scenery = Child(ring, "Scenery");

    // The land: north across the whole width, east and west beside the city down to the sea.
    const Rect land[] = {{-R, H, R, R}, {H, -H, R, H}, {-R, -H, -H, H}};
    auto* ground = Child(ring, "Ground", Layers::Terrain);
    MeshBuilder grass(8);
    for (const Rect& r : land) {
        Slab(*ground, r, -GroundDepth, 0);
        ++built.colliderCount;
        grass.AddFlat(r.center(0), r.width(), r.depth());
    }
    Draw(scenery, "Grass", grass, assets::TexturedMaterial("Grass", "Grass"));

    // The sea: south of the city and its basin, as deep as the basin.
    const Rect sea{-R, -R, R, -H};
    // The slab's top at -4.5 is the sea bed; its bottom at -6 is level with the land's.
    Slab(*Child(ring, "SeaFloor", Layers::Terrain), sea, -GroundDepth, WaterFloorY);
    const float depth = WaterSurfaceY - WaterFloorY;
    auto* water = Child(ring, "Sea", Layers::Water);
    water->transform()->SetPosition(sea.center(WaterSurfaceY));
    auto* trigger = water->AddComponent<engine::BoxCollider>();
    // The centre is relative to the object, which sits at the surface: 4 m deep and centred 2 m
    // down, the box spans -4.5 to -0.5 and meets the sea floor.
    trigger->SetCenter({0, -depth / 2, 0});
    trigger->SetSize({sea.width(), depth, sea.depth()});
    trigger->SetIsTrigger(true);
    built.colliderCount += 2;
    MeshBuilder surface(8);
    surface.AddFlat(sea.center(WaterSurfaceY), sea.width(), sea.depth());
    Draw(scenery, "Water", surface, assets::TexturedMaterial("Water", "Water"));

    // The ring's outer edge, so nobody walks or swims off the world.
    const float t = 1;
    // The west and east strips run 1 m past both ends and fill the corners, so the north and south
    // strips fit between them without overlap.
    const Rect edges[] = {{-R - t, -R - t, -R, R + t}, {R, -R - t, R + t, R + t}, {-R, R, R, R + t}, {-R, -R - t, R, -R}};
    auto* walls = Child(ring, "Walls", Layers::SimpleStaticObject);
    MeshBuilder concrete;
    for (const Rect& r : edges) {
        // Starting at the sea bed rather than at ground level closes the edge under water too:
        // -4.5 to 8 makes 12.5 m.
        Slab(*walls, r, WaterFloorY, WallHeight);
        ++built.colliderCount;
        concrete.AddBox(r.center((WaterFloorY + WallHeight) / 2), {r.width(), WallHeight - WaterFloorY, r.depth()}, 0, 8);
    }
    Draw(scenery, "Concrete", concrete, assets::Material("Concrete", {0.6f, 0.6f, 0.62f, 1}));
}

}  // namespace content::city
