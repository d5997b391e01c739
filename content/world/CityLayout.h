#pragma once
// The city as plain data, generated from a seed: the street grid, blocks with their buildings,
// the park, the waterfront, props and the named anchors. The scene builder, the navigation
// sources and the road graph are all made from this one description, so they always agree.
//
// Geometry (metres; y up, the city centred on the origin over the 10 x 10 sector grid of
// 100 m sectors):
// - Streets run along the inner sector lines x, z = -400, -300, ..., 400; each has two lanes of
//   3.5 m each way (14 m of road) and a 4 m sidewalk on both sides, raised by a 0.15 m kerb.
//   Junctions sit on the sector corners, so every block lies inside one sector.
// - Blocks fill the rest; the park takes four blocks (the streets between them are left out),
//   a plaza block holds the ramps, and the southern row is the waterfront: a promenade on a quay
//   and a basin of water 4 m deep along the whole southern edge.
// - Walls close the east, west and north edges; a sea wall closes the basin.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace content::city {

inline constexpr std::uint32_t DefaultSeed = 20240611u;

inline constexpr float HalfSize = 500;         // the city spans -500..500 on x and z
inline constexpr int LineCount = 9;            // street lines each way
inline constexpr float LinePitch = 100;        // = sector size
inline constexpr float FirstLine = -400;
inline constexpr float LaneWidth = 3.5f;
inline constexpr int LanesPerDirection = 2;
inline constexpr float RoadHalfWidth = LaneWidth * LanesPerDirection;  // 7
inline constexpr float SidewalkWidth = 4;
inline constexpr float StreetHalfWidth = RoadHalfWidth + SidewalkWidth;  // 11
inline constexpr float KerbHeight = 0.15f;
// A metro stairwell: an opening cut into the sidewalk beside its station, stairs from its near end
// down to a landing at its far end, railings along its sides and far end.
inline constexpr float StairwellWidth = 2.4f;
inline constexpr float StairwellLength = 7;
inline constexpr float StairwellDepth = 3.5f;  // from the kerb's top to the landing
inline constexpr float StairwellLanding = 1.5f;
inline constexpr float StoreyHeight = 3.2f;
inline constexpr int MaxStoreys = 20;
inline constexpr float QuayEdgeZ = -440;       // water south of this line
inline constexpr float WaterSurfaceY = -0.5f;
inline constexpr float WaterFloorY = -4.5f;
inline constexpr float CrossingWidth = 3;
inline constexpr float SpeedLimit = 50;        // km/h on every street

inline float LineCoord(int k) { return FirstLine + LinePitch * static_cast<float>(k); }

// An axis-aligned rectangle on the ground (x, z).
struct Rect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float width() const { return maxX - minX; }
    float depth() const { return maxZ - minZ; }
    engine::Vector3 center(float y = 0) const { return {(minX + maxX) / 2, y, (minZ + maxZ) / 2}; }
    bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
    Rect Shrunk(float d) const { return {minX + d, minZ + d, maxX - d, maxZ - d}; }
};

struct Junction {
    int i = 0, j = 0;  // street line indices along x and z
    engine::Vector3 position{0};
    bool alive = true;  // has at least one street
};

// A street between two neighbouring junctions.
struct Segment {
    int a = 0, b = 0;       // junction indices, a west/south of b
    bool alongX = true;     // runs along x (else along z)
};

// Sidewalk: a plain plinth where a street ends at the city's edge, joining the blocks beside it.
enum class BlockKind { Buildings, Park, Plaza, Waterfront, Sidewalk };

struct Building {
    engine::Vector3 center{0};  // of the box
    engine::Vector3 size{0};
    int style = 0;              // facade colour
};

enum class PropKind { StreetLamp, TrafficLightPost, Bench, Bin, Hydrant, Tree, Kiosk, RoofHut, Ramp, MetroEntrance };

struct Prop {
    PropKind kind = PropKind::Bench;
    engine::Vector3 position{0};  // on the ground
    float yaw = 0;                // degrees
    engine::Vector3 size{0};      // ramps and kiosks: the box; unused for the others
    float pitch = 0;              // ramps: the slope in degrees
};

struct Block {
    BlockKind kind = BlockKind::Buildings;
    Rect plinth;  // the raised ground: sidewalk ring and lot
    Rect lot;     // inside the sidewalk ring
    std::vector<Building> buildings;
};

// A named empty place later systems fill: where it is, which way it faces and what it stands on.
struct Anchor {
    std::string group;  // "RespawnPoints", "Garages", ... ("" for a root anchor like "PlayerStart")
    std::string name;
    engine::Vector3 position{0};
    float yaw = 0;
    int groundLayer = 0;  // the layer a ray down from it meets
};

struct Layout {
    std::uint32_t seed = DefaultSeed;
    std::vector<Junction> junctions;  // LineCount x LineCount, index i + LineCount * j
    std::vector<Segment> segments;
    std::vector<Block> blocks;
    std::vector<Prop> props;
    std::vector<Anchor> anchors;
    Rect park;
    Rect water;  // the basin under the surface
    std::vector<Rect> crossings;  // zebra rectangles on the road

    const Junction& junction(int i, int j) const { return junctions[static_cast<std::size_t>(i + LineCount * j)]; }
    // Streets meeting at a junction (0..4).
    int Degree(int junctionIndex) const;
    // The road rectangle of a segment between the junction squares.
    Rect SegmentRoad(const Segment& s) const;
    // True where the point lies on a road (segment or junction square).
    bool OnRoad(float x, float z) const;
    const Anchor* FindAnchor(const std::string& group, const std::string& name) const;
};

// The same seed always gives the same city.
Layout Generate(std::uint32_t seed = DefaultSeed);

}  // namespace content::city
