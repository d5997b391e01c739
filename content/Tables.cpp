#include "content/Tables.h"

#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"

namespace content {

namespace Layers {

const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = {
        {Default, "Default"},
        {Terrain, "Terrain"},
        {SimpleStaticObject, "SimpleStaticObject"},
        {ComplexStaticObject, "ComplexStaticObject"},
        {Water, "Water"},
        {SmallDynamic, "SmallDynamic"},
        {BigDynamic, "BigDynamic"},
        {Character, "Character"},
        {CollisionSensor, "CollisionSensor"},
        {TrafficPseudoObstacles, "TrafficPseudoObstacles"},
        {AmbiantSound, "AmbiantSound"},
        {QwestPoints, "QwestPoints"},
        {KickSensor, "KickSensor"},
        {BuildingInside, "BuildingInside"},
        {MiniMap, "MiniMap"},
        {ShopRoom, "ShopRoom"},
        {CameraEvent, "CameraEvent"},
        {TrafficSensor, "TrafficSensor"},
    };
    return table;
}

std::uint32_t StaticMask() {
    return (1u << Terrain) | (1u << SimpleStaticObject) | (1u << ComplexStaticObject);
}

}  // namespace Layers

namespace Tags {
const std::vector<std::string_view>& All() {
    static const std::vector<std::string_view> all = {Untagged, Player, Robot, CameraTransparent, Untweakable, MainCamera};
    return all;
}
}  // namespace Tags

namespace Agents {
engine::NavMeshBuildSettings HumanoidSettings() {
    auto s = engine::NavMeshBuildSettings::Humanoid();
    // Half-metre voxels: the city's narrowest walkways (4 m sidewalks, 6 m alleys, 3 m
    // crossings) keep their shape and the whole square kilometre builds in a fraction of a second.
    s.voxelSize = 0.5f;
    s.layerMask = Layers::StaticMask() | (1u << Layers::Water);
    s.defaultArea = Areas::Walkable;
    return s;
}
engine::NavMeshBuildSettings CarSettings() {
    auto s = engine::NavMeshBuildSettings::Car();
    // Metre voxels: cars keep to 14 m roads and never need finer detail.
    s.voxelSize = 1.0f;
    s.layerMask = Layers::StaticMask() | (1u << Layers::Water);
    s.defaultArea = Areas::Walkable;
    return s;
}
}  // namespace Agents

namespace {

// Lets `layer` touch only the layers in `keep` (and nothing at all when keep is empty).
void OnlyTouches(int layer, std::initializer_list<int> keep) {
    for (int other = 0; other < 32; ++other) {
        bool touches = false;
        for (int k : keep) touches = touches || k == other;
        engine::Physics::IgnoreLayerCollision(layer, other, !touches);
    }
}

}  // namespace

void RegisterTables() {
    using namespace Layers;
    engine::LayerMask::ResetNames();
    for (const auto& e : Table()) engine::LayerMask::SetLayerName(e.number, std::string(e.name));

    engine::Physics::ResetCollisionMatrix();
    // Map picking uses rays with masks; nothing in the world bumps into the map.
    OnlyTouches(MiniMap, {});
    // The preview room stands apart: nothing of the world touches it.
    OnlyTouches(ShopRoom, {});
    // Ambient zones switch on when the player's body walks in.
    OnlyTouches(AmbiantSound, {Character});
    // The blocks at red lights are seen only by the traffic drivers' look-ahead boxes.
    OnlyTouches(TrafficPseudoObstacles, {CollisionSensor});
    // Quest points react to the player's sensor and marker colliders, which are sensors.
    OnlyTouches(QwestPoints, {CollisionSensor});
    // Water volumes wet every body that carries a water sensor.
    OnlyTouches(Water, {Default, Character, SmallDynamic, BigDynamic, CollisionSensor});
    // The kick's reach holds what can be kicked, never the ground or the walls it stands by.
    OnlyTouches(KickSensor, {ComplexStaticObject, SmallDynamic, BigDynamic, Character});
    // The building triggers wait for a body that got inside a building.
    OnlyTouches(BuildingInside, {Character});
    // Camera event volumes wait for a body; the player's carries the marker.
    OnlyTouches(CameraEvent, {Character});
    // A traffic driver looks out for cars, people and red lights, never the road under it.
    OnlyTouches(TrafficSensor, {BigDynamic, Character, TrafficPseudoObstacles});
    // Sensors sense bodies, statics and pick-ups, not one another.
    engine::Physics::IgnoreLayerCollision(CollisionSensor, CollisionSensor);

    engine::NavMesh::ResetAreas();
    engine::NavMesh::SetArea(Areas::Road, "Road", 3.0f);  // pedestrians keep to the sidewalks
    engine::NavMesh::SetArea(Areas::Grass, "Grass", 1.5f);
    engine::NavMesh::SetArea(Areas::Sidewalk, "Sidewalk", 1.0f);
    engine::NavMesh::SetArea(Areas::Crossing, "Crossing", 1.0f);
}

}  // namespace content
