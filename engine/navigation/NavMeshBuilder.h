#pragma once
// Building nav meshes from static geometry.
//
// How a mesh is built: upright boxes (grounds, buildings, kerbs) become solid columns of voxels
// with their area on top; other sources (tilted boxes, triangle meshes) are voxelised face by
// face, and faces steeper than the agent's slope are not walkable. The covered region is cut into
// square tiles; each tile is voxelised on its own (in parallel), cut back by the agent's height,
// step and radius, and split into height layers (ground, roof tops, bridges). The layers go into
// a tile cache, from which the polygon tiles are made. The cache stays with the mesh so that
// obstacles can carve tiles again at run time (see NavMeshObstacle.h).
//
// Where surfaces of two areas meet within the agent's step height, the higher area index wins.
// With the default voxels (humanoid 0.4 m, car 0.6 m) a 1 km city of boxes builds in about half a
// second on 8 cores (bench/NavigationBench.cpp).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Layers.h"

namespace engine {

inline constexpr int HumanoidAgentType = 0;
inline constexpr int CarAgentType = 1;

struct NavMeshBuildSettings {
    int agentTypeID = HumanoidAgentType;
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;  // highest step walked up or down
    float agentSlope = 45.0f; // steepest walkable slope, degrees
    // Voxel size on the ground and in height. 0 picks the radius divided into the fewest
    // voxels of at most 0.6 m (humanoid 0.4, car 0.6) and 0.1 m in height.
    float voxelSize = 0;
    float voxelHeight = 0;
    int tileSize = 64;  // voxels per tile side (16..240)
    // Layers whose static colliders BuildFromScene collects.
    LayerMask layerMask = AllLayers;
    // The area of collected geometry that no modifier overrides.
    int defaultArea = NavMesh::WalkableArea;
    // Most obstacles carving at once.
    int maxObstacles = 1024;

    static NavMeshBuildSettings Humanoid();  // radius 0.4, height 2, climb 0.4, slope 45
    static NavMeshBuildSettings Car();       // radius 1.2, height 2, climb 0.3, slope 30

    float EffectiveVoxelSize() const;
    float EffectiveVoxelHeight() const;
};

enum class NavMeshBuildSourceShape { Box = 0, Mesh = 1 };

// One piece of geometry: a box of `size` centred on the origin of `transform`, or a triangle
// mesh in the local space of `transform`. An upright box counts as solid; a mesh is only its
// surface. Mesh triangles face the side from which their vertices run clockwise (unless
// doubleSided); only faces looking up are walked on.
struct NavMeshBuildSource {
    NavMeshBuildSourceShape shape = NavMeshBuildSourceShape::Box;
    Matrix4x4 transform{1.0f};
    Vector3 size{1.0f};
    std::shared_ptr<const std::vector<Vector3>> vertices;
    std::shared_ptr<const std::vector<int>> indices;  // three per triangle
    bool doubleSided = false;
    int area = NavMesh::WalkableArea;

    static NavMeshBuildSource Box(const Vector3& center, const Quaternion& rotation, const Vector3& size,
                                  int area = NavMesh::WalkableArea);
    static NavMeshBuildSource Mesh(const Matrix4x4& transform, std::vector<Vector3> vertices,
                                   std::vector<int> indices, int area = NavMesh::WalkableArea);
    Bounds WorldBounds() const;
};

class NavMeshBuilder {
public:
    // Builds the mesh over `bounds` (zero size: the sources' bounds). Null (logged) on bad
    // settings or when nothing walkable came out.
    static std::shared_ptr<NavMeshData> Build(const NavMeshBuildSettings& settings,
                                              const std::vector<NavMeshBuildSource>& sources,
                                              const Bounds& bounds = Bounds());

    // A built mesh as bytes: its settings, the compressed height layers of its tile cache and its
    // polygon tiles (obstacles carved into it are not kept). Load makes the mesh again from them
    // without building anything, so content can bake meshes ahead of time. The
    // bytes are for the same program version and machine kind that saved them; anything else
    // (another format version, cut short, damaged) gives null with a logged error.
    static std::string Save(const NavMeshData& data);
    static std::shared_ptr<NavMeshData> Load(std::string_view bytes);
};

// Gathers the geometry a mesh is built from: explicit shapes, and the static colliders of the
// loaded scenes.
class NavSourceCollector {
public:
    void Add(NavMeshBuildSource source);
    void AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size,
                int area = NavMesh::WalkableArea);
    // Colliders of active objects in every loaded scene that are enabled, not attached to a rigid
    // body and on a layer in `layers`. A NavMeshModifier on the object or a parent sets the area
    // or leaves the collider out; triggers are collected only where a modifier gives them an
    // area (water volumes). Returns how many sources were added.
    int CollectScene(LayerMask layers, int defaultArea = NavMesh::WalkableArea);

    const std::vector<NavMeshBuildSource>& sources() const { return sources_; }
    Bounds bounds() const;  // of every source; zero when empty
    void Clear() { sources_.clear(); }

private:
    std::vector<NavMeshBuildSource> sources_;
};

}  // namespace engine
