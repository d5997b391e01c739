#pragma once
// Navigation-internal: the Detour side of a built mesh and the query helpers shared by NavMesh and
// NavMeshAgent. Includes the Detour headers, which only the engine library can see; nothing
// outside engine/navigation includes this file.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

class NavigationSystem;

namespace navigation_internal {

// Tile cache layers compress well with a byte run-length code (flat ground repeats heights).
struct RunLengthCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// Polygons take their area from the voxels (area index + 1, 0 = not walkable) and one flag bit
// per area, which the query filters test.
struct AreaMeshProcess final : dtTileCacheMeshProcess {
    int maxPolysPerTile = 1 << 16;
    std::atomic<int> overflow{0};  // tiles that held more polygons than refs can address
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

}  // namespace navigation_internal

struct NavMeshData::Impl {
    ~Impl();
    std::uint64_t id = 0;
    NavMeshBuildSettings settings;
    Bounds bounds;
    float cs = 0.2f, ch = 0.1f;
    float edgeError = 1.3f;  // outline simplification, voxels
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtTileCacheAlloc alloc;
    navigation_internal::RunLengthCompressor compressor;
    navigation_internal::AreaMeshProcess process;

    // Search boxes for projecting a body (source) or a goal (target) onto the mesh.
    Vector3 SourceExtents() const;
    Vector3 TargetExtents() const;
};

namespace navigation_internal {

// Voxel area ids: index + 1 for walkable areas; 0 (null) for Not Walkable.
unsigned char VoxelArea(int area);

struct NavQuery {
    static constexpr int MaxPathPolys = 2048;
    static constexpr int MaxCorners = 512;

    static NavigationSystem* Subsystem();
    static NavMeshData::Impl* Mesh(int agentTypeID);

    static void MakeFilter(int areaMask, dtQueryFilter& filter);
    // The nearest polygon within extents around p, and the nearest point on it; 0 when none.
    static dtPolyRef Nearest(const NavMeshData::Impl& m, const Vector3& p, const Vector3& extents,
                             const dtQueryFilter& filter, Vector3& point);
    // Full path planning into `path` (corners, polygons, status). False for an invalid path.
    static bool Plan(const NavMeshData::Impl& m, const Vector3& from, const Vector3& to, int areaMask,
                     NavMeshPath& path);
    // Corners along polys from `from` to `to`; refs[i] is the polygon entered at corner i.
    static void StraightPath(const NavMeshData::Impl& m, const Vector3& from, const Vector3& to,
                             const std::vector<std::uint32_t>& polys, int options, std::vector<Vector3>& corners,
                             std::vector<std::uint32_t>* refs);
    // Replaces the corridor between corner i and corner i + 2 by the straight line between them
    // when it is clear and crosses no costlier area; false when it cannot.
    static bool Shortcut(const NavMeshData::Impl& m, const dtQueryFilter& filter, std::vector<std::uint32_t>& polys,
                         const std::vector<Vector3>& corners, const std::vector<std::uint32_t>& refs, std::size_t i);
    static int PolyArea(const NavMeshData::Impl& m, dtPolyRef ref);
    static Vector3 PolyNormal(const NavMeshData::Impl& m, dtPolyRef ref);
    static bool PolysValid(const NavMeshData::Impl& m, const std::vector<std::uint32_t>& polys);
};

inline const float* F(const Vector3& v) { return &v.x; }
inline float* F(Vector3& v) { return &v.x; }

}  // namespace navigation_internal

}  // namespace engine
