#pragma once
// The game's one table of physics layers, the layer collision matrix, the tags and the
// navigation areas and agent types. Everything that names a layer, tag or area by number uses the
// constants here; game code reads layers by name from Game::Layers (game/core/Layers.h), which
// resolves to these numbers once RegisterTables has run. A new layer is added here, in the table
// and, where it must not touch everything, in the matrix.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/navigation/NavMeshBuilder.h"

namespace content {

namespace Layers {
// Numbers some game code uses directly: 8 is what the building exit accepts as outdoor ground,
// 12 is the layer ragdoll bones are put on, 21 is the mini-map's.
inline constexpr int Default = 0;
inline constexpr int Terrain = 8;              // streets, sidewalks, park ground, quays
inline constexpr int SimpleStaticObject = 9;   // buildings, walls, ramps
inline constexpr int ComplexStaticObject = 10; // props: posts, lamps, benches, trees, kiosks
inline constexpr int Water = 11;               // water trigger volumes
inline constexpr int SmallDynamic = 12;        // ragdoll bones, small loose props
inline constexpr int BigDynamic = 13;          // vehicles, big loose props
inline constexpr int Character = 14;           // player and NPC bodies
inline constexpr int CollisionSensor = 15;     // sensor triggers: character sensors, bike and traffic look-ahead boxes
inline constexpr int TrafficPseudoObstacles = 16;  // invisible blocks the traffic lights raise
inline constexpr int AmbiantSound = 17;        // ambient sound zones
inline constexpr int QwestPoints = 18;         // quest start and task points: met by the player's sensors only
inline constexpr int KickSensor = 19;          // the super kick's reach: people, vehicles, ragdolls and props only
inline constexpr int BuildingInside = 20;      // the triggers inside buildings that put the player back out
inline constexpr int MiniMap = 21;             // the mini-map plane and its icons
inline constexpr int ShopRoom = 22;            // the shop's preview room: drawn only by its own camera
inline constexpr int CameraEvent = 23;         // camera event volumes: met by bodies only
inline constexpr int TrafficSensor = 24;       // traffic drivers' look-ahead boxes: cars, people, stop lines

struct Entry {
    int number;
    std::string_view name;
};
// Every named layer, by number.
const std::vector<Entry>& Table();

// The static layers the city's colliders are on (a ground ray checks these).
std::uint32_t StaticMask();
}  // namespace Layers

namespace Tags {
inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Robot = "Robot";
inline constexpr std::string_view CameraTransparent = "CameraTransparent";
inline constexpr std::string_view Untweakable = "Untweakable";
inline constexpr std::string_view MainCamera = "MainCamera";
const std::vector<std::string_view>& All();
}  // namespace Tags

// Navigation areas after the engine's built-in four ("Walkable", "Not Walkable", "Jump",
// "Water"). Where two surfaces meet within a step the higher index wins, so the order matters:
// a sidewalk beats the road it stands on and a crossing beats both.
namespace Areas {
inline constexpr int Walkable = 0;
inline constexpr int NotWalkable = 1;
inline constexpr int Jump = 2;
inline constexpr int Water = 3;
inline constexpr int Road = 4;
inline constexpr int Grass = 5;
inline constexpr int Sidewalk = 6;
inline constexpr int Crossing = 7;

inline constexpr int Bit(int area) { return 1 << area; }
// Where pedestrians walk, and where cars drive (crossings are road too).
inline constexpr int PedestrianMask = Bit(Walkable) | Bit(Sidewalk) | Bit(Crossing) | Bit(Grass) | Bit(Jump);
inline constexpr int VehicleMask = Bit(Road) | Bit(Crossing);
}  // namespace Areas

// Agent types: the engine's humanoid 0 and car 1 with the sizes the bodies have.
namespace Agents {
inline constexpr int Humanoid = engine::HumanoidAgentType;
inline constexpr int Car = engine::CarAgentType;
engine::NavMeshBuildSettings HumanoidSettings();
engine::NavMeshBuildSettings CarSettings();
}  // namespace Agents

// Names the layers, sets the collision matrix and names the navigation areas with their costs.
// These live outside the world (they survive World::Reset); safe to call more than once.
void RegisterTables();

}  // namespace content
