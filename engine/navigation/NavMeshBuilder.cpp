/*
 * Turns boxes and triangle meshes into a walkable navigation mesh with Recast and Detour, and
 * saves and loads the result as bytes. Build gathers the sources into one flat world-space store,
 * cuts the area into square tiles, voxelises those tiles in parallel into compressed height
 * layers, hands the layers to a tile cache and then builds polygon tiles from them. The layers
 * stay in the cache because the same area conversion and compressor are registered there for later
 * tile rebuilds. Save writes settings, parameters, layers and polygon tiles; Load checks the bytes
 * first and then sets up the same objects without voxelising. Raw blobs change owner when a tile
 * is added, so error paths free just what has not yet been handed over.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Parallel.h"
#include "engine/base/ScratchMemory.h"
#include "engine/navigation/internal/DetourMesh.h"

namespace engine {

using namespace navigation_internal;

// Also underlies the split of tile and polygon bits in Build, which budgets for a 32-bit
// reference. A Detour configured for 64-bit references stops the compile here instead of losing
// high bits when references are stored.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "poly refs are stored as 32-bit values");

// ---------------------------------------------------------------------------------------------
// Settings and sources

NavMeshBuildSettings NavMeshBuildSettings::Humanoid() { return {}; }

// A wider agent with a lower climb and a gentler slope limit. Fields not set here keep their
// defaults, so unless a voxel size is given the radius of 1.2 leads to voxels of 0.6, two per
// radius.
NavMeshBuildSettings NavMeshBuildSettings::Car() {
    NavMeshBuildSettings s;
    s.agentTypeID = CarAgentType;
    s.agentRadius = 1.2f;
    s.agentHeight = 2.0f;
    s.agentClimb = 0.3f;
    s.agentSlope = 30.0f;
    return s;
}

// The radius in whole voxels of at most 0.6 m: the erosion keeps exactly the radius clear, and a
// 1 km city stays a few million voxel columns.
float NavMeshBuildSettings::EffectiveVoxelSize() const {
    // An explicit size wins and is used as it is, so the radius may then not be a whole number of
    // voxels; Build rounds it up in that case.
    if (voxelSize > 0) return voxelSize;
    // A zero radius would make the division below 0 / 0. Written as a negated comparison, the test
    // catches NaN as well.
    if (!(agentRadius > 0)) return 0.3f;
    // Radius 0.5 gives ceil(0.83) = 1, so one voxel of 0.5; radius 0.7 gives ceil(1.17) = 2, so
    // two voxels of 0.35.
    return agentRadius / std::ceil(agentRadius / 0.6f);
}

float NavMeshBuildSettings::EffectiveVoxelHeight() const { return voxelHeight > 0 ? voxelHeight : 0.1f; }

// The size stays out of the matrix, which holds only rotation and translation. BoxCorners and
// AddSource multiply by the size themselves, so putting it into the transform as a scale too would
// apply it twice.
NavMeshBuildSource NavMeshBuildSource::Box(const Vector3& center, const Quaternion& rotation, const Vector3& size,
                                           int area) {
    NavMeshBuildSource s;
    s.shape = NavMeshBuildSourceShape::Box;
    s.transform = TRS(center, rotation, Vec3::one);
    s.size = size;
    s.area = area;
    return s;
}

// Vertices stay in local space and are transformed when the source is used. The arrays are moved
// into shared constant storage, so copying the source shares them instead of duplicating the
// geometry.
NavMeshBuildSource NavMeshBuildSource::Mesh(const Matrix4x4& transform, std::vector<Vector3> vertices,
                                            std::vector<int> indices, int area) {
    NavMeshBuildSource s;
    s.shape = NavMeshBuildSourceShape::Mesh;
    s.transform = transform;
    s.vertices = std::make_shared<const std::vector<Vector3>>(std::move(vertices));
    s.indices = std::make_shared<const std::vector<int>>(std::move(indices));
    s.area = area;
    return s;
}

namespace {

Vector3 Apply(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

// The bits of the index pick the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
// 101) is therefore at +x, -y, +z. The face table in AddSource depends on this numbering.
void BoxCorners(const NavMeshBuildSource& s, Vector3 out[8]) {
    for (int i = 0; i < 8; ++i) {
        Vector3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        out[i] = Apply(s.transform, local * s.size);
    }
}

}  // namespace

Bounds NavMeshBuildSource::WorldBounds() const {
    Bounds b;
    // The first point has to replace the default bounds; encapsulating it instead would drag
    // whatever the default box covers into the result. A mesh without vertices returns the default
    // bounds unchanged.
    bool first = true;
    auto add = [&](const Vector3& p) {
        if (first) {
            b = Bounds(p, Vec3::zero);
            first = false;
        } else {
            b.Encapsulate(p);
        }
    };
    if (shape == NavMeshBuildSourceShape::Box) {
        Vector3 c[8];
        BoxCorners(*this, c);
        for (auto& p : c) add(p);
    } else if (vertices) {
        for (auto& v : *vertices) add(Apply(transform, v));
    }
    return b;
}

// Recast uses area 0 for unwalkable, so walkable areas are shifted up by one: area 0 is stored as
// 1, area 3 as 4. AreaMeshProcess::process shifts them back when polygons are made, and the two
// must stay in step.
unsigned char navigation_internal::VoxelArea(int area) {
    if (area == NavMesh::NotWalkableArea) return RC_NULL_AREA;
    return static_cast<unsigned char>(area + 1);
}

// ---------------------------------------------------------------------------------------------
// Tile cache helpers

int navigation_internal::RunLengthCompressor::maxCompressedSize(const int bufferSize) { return bufferSize + bufferSize / 128 + 16; }

// Control byte c < 128: c + 1 literal bytes follow; c >= 128: the next byte repeats c - 125 times.
dtStatus navigation_internal::RunLengthCompressor::compress(const unsigned char* in, const int n, unsigned char* out, const int maxOut,
                                       int* outSize) {
    // The bytes 5 5 5 5 7 8 become 129 5 (four fives, 4 + 125) and then 1 7 8 (two literals, 2 -
    // 1).
    int o = 0, i = 0;
    while (i < n) {
        // Runs stop at 130 because 130 + 125 = 255 is the largest control byte. Runs of one or two
        // go out as literals, since 2 + 125 = 127 would already read as a literal count.
        int run = 1;
        while (i + run < n && run < 130 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            if (o + 2 > maxOut) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            out[o++] = static_cast<unsigned char>(run + 125);
            out[o++] = in[i];
            i += run;
            continue;
        }
        // Literals until the next run of three.
        int start = i, len = 0;
        // At least one byte is taken here: a run of three at the start would have gone through the
        // branch above. That keeps len - 1 from going below zero and guarantees that the outer
        // loop advances.
        while (i < n && len < 128) {
            if (i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2]) break;
            ++i;
            ++len;
        }
        if (o + 1 + len > maxOut) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        out[o++] = static_cast<unsigned char>(len - 1);
        std::memcpy(out + o, in + start, static_cast<std::size_t>(len));
        o += len;
    }
    *outSize = o;
    return DT_SUCCESS;
}

dtStatus navigation_internal::RunLengthCompressor::decompress(const unsigned char* in, const int n, unsigned char* out, const int maxOut,
                                         int* outSize) {
    // The inverse of compress. Both the input left and the room in the output are checked before a
    // block is copied, so a block that is cut short or too long ends in a failure status, and
    // outSize is written only on success.
    int o = 0, i = 0;
    while (i < n) {
        int c = in[i++];
        if (c < 128) {
            int len = c + 1;
            if (i + len > n || o + len > maxOut) return DT_FAILURE | DT_INVALID_PARAM;
            std::memcpy(out + o, in + i, static_cast<std::size_t>(len));
            i += len;
            o += len;
        } else {
            int len = c - 125;
            // The repeated value sits in the byte after the control byte, so a control byte that
            // ends the input is refused before in[i] is read.
            if (i >= n || o + len > maxOut) return DT_FAILURE | DT_INVALID_PARAM;
            std::memset(out + o, in[i++], static_cast<std::size_t>(len));
            o += len;
        }
    }
    *outSize = o;
    return DT_SUCCESS;
}

// Undoes the shift made by VoxelArea and gives the polygon the flag bit of its area, so area 3
// gets flag 8. BuildNavTile calls it directly and the tile cache holds it as its mesh process,
// which gives rebuilt tiles the same areas and flags.
void navigation_internal::AreaMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        int area = polyAreas[i] > 0 ? polyAreas[i] - 1 : 0;
        if (area >= NavMesh::MaxAreas) area = 0;
        polyAreas[i] = static_cast<unsigned char>(area);
        polyFlags[i] = static_cast<unsigned short>(1u << area);
    }
    // Tiles are processed on several threads, hence the atomic. Relaxed order is enough because
    // this is a plain count, which AddPolygonTiles reads after its parallel loop.
    if (params->polyCount > maxPolysPerTile) overflow.fetch_add(1, std::memory_order_relaxed);
}

// The query refers to the mesh, so it goes first and the mesh last. The null checks matter when
// Build or Load gives up halfway and drops an Impl with some of these not allocated.
NavMeshData::Impl::~Impl() {
    if (query) dtFreeNavMeshQuery(query);
    if (cache) dtFreeTileCache(cache);
    if (mesh) dtFreeNavMesh(mesh);
}

// Half sizes of the search box around a starting point. A radius of 1.2 gives 2.4 sideways, and
// small agents still get 1.
Vector3 NavMeshData::Impl::SourceExtents() const {
    float h = std::max(2.0f * settings.agentRadius, 1.0f);
    return {h, settings.agentHeight, h};
}

// Wider sideways than SourceExtents, so a target may lie farther off the mesh than a start: a
// radius of 1.2 gives 4.8, and the minimum is 3.
Vector3 NavMeshData::Impl::TargetExtents() const {
    float h = std::max(4.0f * settings.agentRadius, 3.0f);
    return {h, settings.agentHeight, h};
}

NavMeshData::NavMeshData(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMeshData::~NavMeshData() = default;
int NavMeshData::agentTypeID() const { return impl_->settings.agentTypeID; }
const NavMeshBuildSettings& NavMeshData::settings() const { return impl_->settings; }
Bounds NavMeshData::bounds() const { return impl_->bounds; }

// getMaxTiles is the number of slots, not of tiles in use. Free slots have no header, and tiles
// without polygons are left out of the count too.
int NavMeshData::tileCount() const {
    int n = 0;
    const dtNavMesh* m = impl_->mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header && t->header->polyCount > 0) ++n;
    }
    return n;
}

int NavMeshData::polygonCount() const {
    int n = 0;
    const dtNavMesh* m = impl_->mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Build

namespace {

// The flattened input of a build, in world space: three floats per vertex, three indices per
// triangle and one area per triangle. An item is either a range of those triangles or a solid box
// with no triangles. It is filled on one thread and then only read by the tile tasks.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    struct Item {
        Vector3 bmin, bmax;
        // Both count triangles, so they index areas directly and have to be multiplied by 3 to
        // index tris.
        int first = 0, count = 0;
        // An upright box: voxel columns from bottom to top with `area` on top (voxelised as a
        // solid, so a tall box holds no walkable floor inside).
        bool solid = false;
        unsigned char area = 0;
        Vector3 center{0};
        // Unit directions of the box's sides in the ground plane, stored as (x, z), with the half
        // lengths along them. They describe a box turned about the vertical axis, which bmin and
        // bmax alone can't.
        Vector2 axisX{1, 0}, axisZ{0, 1};
        float halfX = 0, halfZ = 0, bottom = 0, top = 0;
    };
    std::vector<Item> items;
    Bounds bounds;
    // While this is false, bounds holds nothing meaningful; AddItem then assigns instead of
    // extending. Build also uses it to detect that no source gave any geometry.
    bool any = false;
};

void AddItem(Geometry& g, const Geometry::Item& item) {
    g.items.push_back(item);
    Bounds b;
    b.SetMinMax(item.bmin, item.bmax);
    if (!g.any) {
        g.bounds = b;
        g.any = true;
    } else {
        g.bounds.Encapsulate(b);
    }
}

// Recast's face normal: cross(b - a, c - a); with y up and z forward this looks up when the
// vertices run clockwise seen from above.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) { return glm::cross(b - a, c - a); }

// Appends one source's triangles and registers them as one item. Faces too steep to walk on are
// kept with the null area rather than dropped, because they still fill voxels and block the space.
// Indices must already be checked against pts.
void AddTriangles(Geometry& g, const std::vector<Vector3>& pts, const std::vector<int>& idx, unsigned char area,
                  float walkableCos, bool doubleSided = false) {
    Geometry::Item item;
    // Indices are local to the source and are shifted by the vertices stored so far: with 8
    // vertices already present, index 2 becomes 10.
    int base = static_cast<int>(g.verts.size() / 3);
    item.bmin = item.bmax = pts.empty() ? Vec3::zero : pts[0];
    for (auto& p : pts) {
        g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
        item.bmin = glm::min(item.bmin, p);
        item.bmax = glm::max(item.bmax, p);
    }
    item.first = static_cast<int>(g.areas.size());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3 &a = pts[idx[t]], &b = pts[idx[t + 1]], &c = pts[idx[t + 2]];
        Vector3 n = FaceNormal(a, b, c);
        float len = glm::length(n);
        // The upward part of the unit normal is the cosine of the slope, so a limit of 30 degrees
        // needs more than about 0.866. Degenerate triangles get 0, which avoids dividing by a zero
        // length and leaves them unwalkable.
        const float up = len > 1e-12f ? n.y / len : 0.0f;
        bool walkable = up > walkableCos || (doubleSided && -up > walkableCos);
        g.tris.insert(g.tris.end(), {base + idx[t], base + idx[t + 1], base + idx[t + 2]});
        g.areas.push_back(walkable ? area : RC_NULL_AREA);
    }
    item.count = static_cast<int>(g.areas.size()) - item.first;
    if (item.count > 0) AddItem(g, item);
}

// Converts one source into an item, either a solid box or triangles. Bad area numbers are replaced
// with a warning, while unusable mesh data drops the whole source with an error and the build goes
// on with the others.
void AddSource(Geometry& g, const NavMeshBuildSource& s, float walkableCos, float cellSize) {
    int area = s.area;
    if (area < 0 || area >= NavMesh::MaxAreas) {
        Debug::LogWarning("NavMeshBuilder: area {0} is out of range; the source is built as Walkable", area);
        area = NavMesh::WalkableArea;
    }
    unsigned char voxelArea = VoxelArea(area);
    if (s.shape == NavMeshBuildSourceShape::Box) {
        Vector3 c[8];
        BoxCorners(s, c);
        Vector3 mid(0);
        for (auto& p : c) mid += p * 0.125f;
        // Corner indices around each face, in pairs of opposite sides: x, y, then z. Both faces of
        // a pair are listed in the same rotational sense, so one of them has an inward normal and
        // is turned round below.
        static const int quads[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        std::vector<Vector3> pts(c, c + 8);
        std::vector<int> idx;
        for (auto& q : quads) {
            Vector3 faceMid = (c[q[0]] + c[q[1]] + c[q[2]] + c[q[3]]) * 0.25f;
            // A normal pointing toward the box centre means the winding is inward. Swapping the
            // second and fourth corners reverses both triangles and keeps their shared diagonal.
            // Testing the actual corners also covers negative sizes, which mirror the box.
            bool flip = glm::dot(FaceNormal(c[q[0]], c[q[1]], c[q[2]]), faceMid - mid) < 0;
            int a = q[0], b = flip ? q[3] : q[1], d = flip ? q[1] : q[3];
            idx.insert(idx.end(), {a, b, q[2], a, q[2], d});
        }
        // Upright boxes (grounds, buildings) go in as solid columns of voxels, which is exact and
        // much cheaper than their faces; others (tilted, or thinner than two voxels) as triangles.
        const glm::mat3 axes(s.transform);
        // The test below accepts a box whose own y axis is within about 2.5 degrees of vertical,
        // upside down included. Turning about the vertical axis does not matter, as AddSolid works
        // along the box's own sides.
        const Vector3 up = axes[1];
        const Vector3 ax = axes[0] * s.size.x, az = axes[2] * s.size.z;
        // Side lengths as seen from above. The minimum of two voxels matters because AddSolid only
        // fills cells whose centre is inside, so a thin wall could slip between centres and
        // vanish. It also keeps the divisions by wx and wz away from zero.
        const float wx = glm::length(Vector2(ax.x, ax.z)), wz = glm::length(Vector2(az.x, az.z));
        if (glm::length(up) > 0 && std::abs(up.y) > 0.999f * glm::length(up) && wx >= 2 * cellSize &&
            wz >= 2 * cellSize) {
            Geometry::Item it;
            it.solid = true;
            it.area = voxelArea;
            it.bmin = it.bmax = c[0];
            for (auto& p : c) {
                it.bmin = glm::min(it.bmin, p);
                it.bmax = glm::max(it.bmax, p);
            }
            const float hy = std::abs(up.y) * std::abs(s.size.y) * 0.5f;
            it.center = mid;
            it.axisX = Vector2(ax.x, ax.z) / wx;
            it.axisZ = Vector2(az.x, az.z) / wz;
            it.halfX = wx * 0.5f;
            it.halfZ = wz * 0.5f;
            it.bottom = mid.y - hy;
            it.top = mid.y + hy;
            AddItem(g, it);
            return;
        }
        AddTriangles(g, pts, idx, voxelArea, walkableCos);
        return;
    }
    if (!s.vertices || !s.indices || s.indices->size() % 3 != 0) {
        Debug::LogError("NavMeshBuilder: a mesh source needs vertices and three indices per triangle; skipped");
        return;
    }
    const int nv = static_cast<int>(s.vertices->size());
    // AddTriangles reads pts without checking, so indices are verified before anything is added.
    // One bad index rejects the whole mesh, leaving no half-added source in the geometry.
    for (int i : *s.indices)
        if (i < 0 || i >= nv) {
            Debug::LogError("NavMeshBuilder: mesh index {0} is out of range ({1} vertices); skipped", i, nv);
            return;
        }
    std::vector<Vector3> pts;
    pts.reserve(s.vertices->size());
    for (auto& v : *s.vertices) pts.push_back(Apply(s.transform, v));
    // A copy, because the source's array is shared and constant while the winding may have to be
    // swapped below.
    std::vector<int> idx = *s.indices;
    // A mirroring transform turns the faces inside out.
    if (glm::determinant(Matrix4x4(glm::mat3(s.transform))) < 0)
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) std::swap(idx[t + 1], idx[t + 2]);
    AddTriangles(g, pts, idx, voxelArea, walkableCos, s.doubleSided);
}

// Recast and the tile cache allocate through the engine's scratch blocks (engine/base/ScratchMemory.h).
void* RecastAlloc(std::size_t size, rcAllocHint) { return ScratchAlloc(size); }

// Temporary memory for unpacking a layer and building its contours and polygons. The finished tile
// data comes from Detour's own allocator instead and is released with dtFree.
struct TileAlloc final : dtTileCacheAlloc {
    void* alloc(const size_t size) override { return ScratchAlloc(size); }
    void free(void* ptr) override { ScratchFree(ptr); }
};

// A plain pointer and size without ownership: copying a Blob copies the pointer and destroying one
// frees nothing. Whoever holds it last must either hand it to the cache or the mesh, or call
// dtFree.
struct Blob {
    unsigned char* data = nullptr;
    int size = 0;
};

// Measures shared by the tile tasks. tileSize, border and the walkable values are in voxels; cs,
// ch, tileWorld and the bounds are in world units. tileWorld is the side of a tile without its
// border.
struct Grid {
    float cs = 0, ch = 0;
    int tileSize = 0, border = 0;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
    float tileWorld = 0;
    Vector3 bmin{0}, bmax{0};
    int tilesX = 0, tilesZ = 0;
};

// The columns of an upright box: cells whose centre lies inside its footprint.
bool AddSolid(rcContext& ctx, rcHeightfield& hf, const Grid& grid, const Geometry::Item& it, const float* tbmin,
              int size) {
    const float ich = 1.0f / grid.ch;
    // Heights become voxel steps above the tile floor, rounded outward: with ch 0.5, a box from
    // 1.2 to 2.1 fills steps 2 to 5. The top is kept at least one above the bottom, so a flat box
    // still gives one voxel.
    const int smin = std::clamp(static_cast<int>(std::floor((it.bottom - tbmin[1]) * ich)), 0, RC_SPAN_MAX_HEIGHT - 1);
    const int smax = std::clamp(static_cast<int>(std::ceil((it.top - tbmin[1]) * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
    const int x0 = std::max(0, static_cast<int>(std::floor((it.bmin.x - tbmin[0]) / grid.cs)));
    const int x1 = std::min(size - 1, static_cast<int>(std::floor((it.bmax.x - tbmin[0]) / grid.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((it.bmin.z - tbmin[2]) / grid.cs)));
    const int z1 = std::min(size - 1, static_cast<int>(std::floor((it.bmax.z - tbmin[2]) / grid.cs)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            // Offset from the box centre to the cell centre. Projecting it on the two side
            // directions tests the turned footprint exactly, where the x and z ranges above only
            // cover its axis-aligned bounds.
            const Vector2 d(tbmin[0] + (static_cast<float>(x) + 0.5f) * grid.cs - it.center.x,
                            tbmin[2] + (static_cast<float>(z) + 0.5f) * grid.cs - it.center.z);
            if (std::abs(glm::dot(d, it.axisX)) > it.halfX || std::abs(glm::dot(d, it.axisZ)) > it.halfZ) continue;
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), it.area,
                           grid.walkableClimb))
                return false;
        }
    return true;
}

// Voxelises one tile and appends a compressed blob for each height layer found. A tile without
// walkable ground succeeds and adds nothing. After a failure the blobs already in out remain
// valid, and the caller has to free them.
bool BuildTileLayers(const Grid& grid, const Geometry& geo, const std::vector<int>& items, int tx, int tz,
                     RunLengthCompressor& comp, std::vector<Blob>& out) {
    rcContext ctx(false);
    // The tile is voxelised with a border on all four sides, so that erosion and filtering at its
    // edge see the neighbouring geometry. Without it, walls just outside the tile would not keep
    // their distance and adjoining tiles would not match.
    const float pad = static_cast<float>(grid.border) * grid.cs;
    float tbmin[3] = {grid.bmin.x + tx * grid.tileWorld - pad, grid.bmin.y, grid.bmin.z + tz * grid.tileWorld - pad};
    float tbmax[3] = {grid.bmin.x + (tx + 1) * grid.tileWorld + pad, grid.bmax.y,
                      grid.bmin.z + (tz + 1) * grid.tileWorld + pad};
    const int size = grid.tileSize + grid.border * 2;

    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcHeightfieldLayerSet* lset = nullptr;
    bool ok = hf && rcCreateHeightfield(&ctx, *hf, size, size, tbmin, tbmax, grid.cs, grid.ch);
    const int nverts = static_cast<int>(geo.verts.size() / 3);
    for (std::size_t k = 0; ok && k < items.size(); ++k) {
        const auto& it = geo.items[items[k]];
        if (it.bmin.x > tbmax[0] || it.bmax.x < tbmin[0] || it.bmin.z > tbmax[2] || it.bmax.z < tbmin[2]) continue;
        if (it.solid) {
            ok = AddSolid(ctx, *hf, grid, it, tbmin, size);
        } else {
            ok = rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, geo.tris.data() + 3 * it.first,
                                      geo.areas.data() + it.first, it.count, *hf, grid.walkableClimb);
        }
    }
    if (ok) {
        // The filters change which spans count as walkable, so they must run before the compact
        // field is built, which keeps only walkable spans. This first one lets the agent step onto
        // low obstacles such as kerbs within its climb.
        rcFilterLowHangingWalkableObstacles(&ctx, grid.walkableClimb, *hf);
        // Drops are cut back by the radius erosion and slopes by the triangle test, so the ledge
        // filter (which with coarse voxels would also reject gentle ramps) runs only for agents
        // without a radius.
        if (grid.walkableRadius == 0) rcFilterLedgeSpans(&ctx, grid.walkableHeight, grid.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, grid.walkableHeight, *hf);
        chf = rcAllocCompactHeightfield();
        ok = chf && rcBuildCompactHeightfield(&ctx, grid.walkableHeight, grid.walkableClimb, *hf, *chf);
    }
    // The full voxel field is no longer needed once the compact one exists. Freeing it here lowers
    // the peak memory while many tiles are in work at once.
    if (hf) rcFreeHeightField(hf);
    if (ok) ok = rcErodeWalkableArea(&ctx, grid.walkableRadius, *chf);
    if (ok) {
        // A height layer holds one floor per cell, so a bridge and the road beneath it end up in
        // different layers. This step also cuts the border off again.
        lset = rcAllocHeightfieldLayerSet();
        ok = lset && rcBuildHeightfieldLayers(&ctx, *chf, grid.border, grid.walkableHeight, *lset);
    }
    if (chf) rcFreeCompactHeightfield(chf);
    for (int i = 0; ok && i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header;
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        // The tile cache names its second tile axis y, but it runs along world z. The size and
        // range fields below are single bytes, which is one reason Build limits the tile size.
        header.tx = tx;
        header.ty = tz;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
        std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        Blob b;
        ok = dtStatusSucceed(
            dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &b.data, &b.size));
        if (ok) out.push_back(b);
    }
    if (lset) rcFreeHeightfieldLayerSet(lset);
    return ok;
}

// The polygon tile for one cache layer, made the way the tile cache rebuilds it (no obstacles yet).
Blob BuildNavTile(const NavMeshData::Impl& m, dtTileCacheAlloc& alloc, RunLengthCompressor& comp,
                  AreaMeshProcess& proc, const Blob& layerBlob, bool& failed) {
    // Stays empty when the layer yields no polygons, which is not a failure; only a step that went
    // wrong sets failed. The temporary structures are released on both paths.
    Blob result;
    const int climbVx = static_cast<int>(m.settings.agentClimb / m.ch);
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* lcset = nullptr;
    dtTileCachePolyMesh* lmesh = nullptr;
    bool ok = dtStatusSucceed(dtDecompressTileCacheLayer(&alloc, &comp, layerBlob.data, layerBlob.size, &layer));
    ok = ok && dtStatusSucceed(dtBuildTileCacheRegions(&alloc, *layer, climbVx));
    if (ok) {
        lcset = dtAllocTileCacheContourSet(&alloc);
        ok = lcset && dtStatusSucceed(dtBuildTileCacheContours(&alloc, *layer, climbVx, m.edgeError, *lcset));
    }
    if (ok) {
        lmesh = dtAllocTileCachePolyMesh(&alloc);
        ok = lmesh && dtStatusSucceed(dtBuildTileCachePolyMesh(&alloc, *lcset, *lmesh));
    }
    if (ok && lmesh->npolys > 0) {
        dtNavMeshCreateParams params;
        std::memset(&params, 0, sizeof(params));
        params.verts = lmesh->verts;
        params.vertCount = lmesh->nverts;
        params.polys = lmesh->polys;
        params.polyAreas = lmesh->areas;
        params.polyFlags = lmesh->flags;
        params.polyCount = lmesh->npolys;
        params.nvp = DT_VERTS_PER_POLYGON;
        params.walkableHeight = m.settings.agentHeight;
        params.walkableRadius = m.settings.agentRadius;
        params.walkableClimb = m.settings.agentClimb;
        params.tileX = layer->header->tx;
        params.tileY = layer->header->ty;
        params.tileLayer = layer->header->tlayer;
        params.cs = m.cs;
        params.ch = m.ch;
        // Queries then go through a tile's polygons one by one instead of using a bounding tree,
        // which suits small tiles.
        params.buildBvTree = false;
        std::memcpy(params.bmin, layer->header->bmin, sizeof(params.bmin));
        std::memcpy(params.bmax, layer->header->bmax, sizeof(params.bmax));
        // Must come before dtCreateNavMeshData, which copies areas and flags into the tile. Run
        // later, it would leave the shifted voxel areas and unset flags in the mesh.
        proc.process(&params, lmesh->areas, lmesh->flags);
        ok = dtCreateNavMeshData(&params, &result.data, &result.size);
    }
    if (lmesh) dtFreeTileCachePolyMesh(&alloc, lmesh);
    if (lcset) dtFreeTileCacheContourSet(&alloc, lcset);
    if (layer) dtFreeTileCacheLayer(&alloc, layer);
    if (!ok) failed = true;
    return result;
}

// Builds the polygon tiles of every stored layer (in parallel) and links them into the mesh
// (serially). False (logged) when nothing walkable came out.
bool AddPolygonTiles(NavMeshData::Impl& m, const std::vector<Blob>& layers) {
    std::atomic<bool> failed{false};
    // One slot per layer, so the tasks write their results without a lock, and the tiles are
    // linked in the same order whatever the thread timing.
    std::vector<Blob> navTiles(layers.size());
    ParallelFor(static_cast<int>(layers.size()), [&](int i) {
        bool bad = false;
        TileAlloc alloc;
        navTiles[static_cast<std::size_t>(i)] =
            BuildNavTile(m, alloc, m.compressor, m.process, layers[static_cast<std::size_t>(i)], bad);
        if (bad) failed = true;
    });
    int added = 0;
    for (auto& b : navTiles) {
        if (!b.data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the bytes once the call succeeds. When it fails
        // they still belong to this function, so they are freed here. A failed tile is skipped and
        // leads to a warning; the rest of the mesh is kept.
        if (dtStatusFailed(m.mesh->addTile(b.data, b.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(b.data);
            failed = true;
            continue;
        }
        ++added;
    }
    if (failed) Debug::LogWarning("NavMeshBuilder: some tiles of agent type {0} failed to build",
                                  m.settings.agentTypeID);
    // exchange also resets the counter, so tiles already reported are not counted again later.
    if (m.process.overflow.exchange(0) > 0)
        Debug::LogWarning("NavMeshBuilder: tiles hold more than {0} polygons; use smaller tiles",
                          m.process.maxPolysPerTile);
    if (added == 0) {
        Debug::LogError("NavMeshBuilder: nothing walkable for agent type {0}", m.settings.agentTypeID);
        return false;
    }
    return true;
}

// Starts at 1, so the 0 that an agent's empty corridor holds as dataId matches no mesh. Build and
// Load draw from the same counter.
std::atomic<std::uint64_t> nextDataId{1};

}  // namespace

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshBuildSettings& settings,
                                                   const std::vector<NavMeshBuildSource>& sources,
                                                   const Bounds& boundsIn) {
    const float cs = settings.EffectiveVoxelSize();
    const float ch = settings.EffectiveVoxelHeight();
    static std::once_flag allocator;
    // Recast's allocator is a process-wide setting, so it is installed once, before the first
    // Recast allocation of a build. Concurrent first builds wait for each other here.
    std::call_once(allocator, [] { rcAllocSetCustom(RecastAlloc, ScratchFree); });
    // The calling thread works on tiles too: its kept blocks go when the build is done.
    struct ReleaseOnReturn {
        ~ReleaseOnReturn() { ReleaseScratch(); }
    } releaseScratch;
    // The comparisons are negated so that NaN fails them too. A slope of 90 is excluded, which
    // keeps the cosine used for the walkable test above zero.
    if (!(settings.agentRadius >= 0) || !(settings.agentHeight > 0) || !(settings.agentClimb >= 0) ||
        !(settings.agentSlope >= 0 && settings.agentSlope < 90) || !(cs > 0) || !(ch > 0)) {
        Debug::LogError("NavMeshBuilder: bad agent settings for agent type {0}", settings.agentTypeID);
        return nullptr;
    }
    Grid grid;
    grid.cs = cs;
    grid.ch = ch;
    grid.tileSize = settings.tileSize;
    // Rounding goes against the agent: height and radius up, climb down. With ch 0.2, a height of
    // 1.9 needs 10 free voxels and a climb of 0.5 allows 2; with cs 0.5, a radius of 1.2 erodes 3.
    grid.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    grid.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / ch));
    grid.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    grid.border = grid.walkableRadius + 3;
    // The width with both borders has to fit the byte-sized fields of a layer. With a radius of 2
    // voxels the border is 5, so tiles may be 16 to 245 voxels wide.
    if (grid.tileSize < 16 || grid.tileSize + 2 * grid.border > 255) {
        Debug::LogError("NavMeshBuilder: tile size {0} is out of range for voxel size {1}", settings.tileSize, cs);
        return nullptr;
    }
    grid.tileWorld = grid.tileSize * cs;

    Geometry geo;
    const float walkableCos = std::cos(settings.agentSlope * Mathf::Deg2Rad);
    for (const auto& s : sources) AddSource(geo, s, walkableCos, cs);
    if (!geo.any) {
        Debug::LogError("NavMeshBuilder: no geometry to build agent type {0} from", settings.agentTypeID);
        return nullptr;
    }
    Bounds bounds = boundsIn;
    // Bounds without an extent in x or z mean that the caller wants the extent of the geometry
    // itself.
    if (bounds.size().x <= 0 || bounds.size().z <= 0) bounds = geo.bounds;
    // Half a unit is added below and above, so flat ground does not lie exactly on the limits of
    // the voxel volume.
    grid.bmin = bounds.min() - Vector3(0, 0.5f, 0);
    grid.bmax = bounds.max() + Vector3(0, 0.5f, 0);
    // Rounded up to whole tiles: tiles of 32 units over 100 units give ceil(3.125) = 4. Bounds
    // smaller than a tile still get one.
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((grid.bmax.x - grid.bmin.x) / grid.tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((grid.bmax.z - grid.bmin.z) / grid.tileWorld)));
    const int tileCount = grid.tilesX * grid.tilesZ;
    if (tileCount > (1 << 20)) {
        Debug::LogError("NavMeshBuilder: {0} tiles are too many; use larger tiles or voxels", tileCount);
        return nullptr;
    }

    // Which items touch which tile (with its border).
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(tileCount));
    const float pad = static_cast<float>(grid.border) * cs;
    for (int i = 0; i < static_cast<int>(geo.items.size()); ++i) {
        const auto& it = geo.items[i];
        // The item is widened by the border, because a tile also voxelises what lies just outside
        // it. Something near a tile edge is therefore listed in both neighbours. Parts outside the
        // grid are clamped away, and an item wholly outside ends up with an empty range.
        int x0 = static_cast<int>(std::floor((it.bmin.x - pad - grid.bmin.x) / grid.tileWorld));
        int x1 = static_cast<int>(std::floor((it.bmax.x + pad - grid.bmin.x) / grid.tileWorld));
        int z0 = static_cast<int>(std::floor((it.bmin.z - pad - grid.bmin.z) / grid.tileWorld));
        int z1 = static_cast<int>(std::floor((it.bmax.z + pad - grid.bmin.z) / grid.tileWorld));
        x0 = std::max(x0, 0);
        z0 = std::max(z0, 0);
        x1 = std::min(x1, grid.tilesX - 1);
        z1 = std::min(z1, grid.tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(z * grid.tilesX + x)].push_back(i);
    }

    auto impl = std::make_unique<NavMeshData::Impl>();
    impl->id = nextDataId.fetch_add(1);
    impl->settings = settings;
    impl->bounds = bounds;
    impl->cs = cs;
    impl->ch = ch;
    // Outlines may stray from the voxels by this many voxels: about 0.25 m, so coarse voxels
    // do not let corners cut into what the erosion keeps clear.
    impl->edgeError = std::clamp(0.25f / cs, 0.5f, 1.3f);

    // Voxelise every tile into compressed height layers.
    std::vector<std::vector<Blob>> layers(static_cast<std::size_t>(tileCount));
    std::atomic<bool> failed{false};
    // A task writes only the layer list of its own tile, while grid and geometry are just read.
    // The compressor keeps its working values in locals, so one instance serves the tasks
    // together.
    ParallelFor(tileCount, [&](int t) {
        if (buckets[static_cast<std::size_t>(t)].empty()) return;
        // Reverses the bucket index z * tilesX + x: with 4 tiles in x, t = 6 is column 2, row 1.
        if (!BuildTileLayers(grid, geo, buckets[static_cast<std::size_t>(t)], t % grid.tilesX, t / grid.tilesX,
                             impl->compressor, layers[static_cast<std::size_t>(t)]))
            failed = true;
    });
    std::vector<Blob> all;
    for (auto& l : layers) all.insert(all.end(), l.begin(), l.end());
    // Correct only while no blob has been given to the cache. Once the loop that adds them has
    // started, the cache owns those already added and freeing them here would release them twice.
    auto freeAll = [&] {
        for (auto& b : all) dtFree(b.data);
    };
    if (failed) {
        freeAll();
        Debug::LogError("NavMeshBuilder: voxelising failed for agent type {0}", settings.agentTypeID);
        return nullptr;
    }
    if (all.empty()) {
        Debug::LogError("NavMeshBuilder: nothing walkable for agent type {0}", settings.agentTypeID);
        return nullptr;
    }

    // Counts layers, not grid cells, since a cell with several floors takes several tiles.
    const int maxTiles = static_cast<int>(all.size());
    // Detour packs salt, tile and polygon into a 32-bit reference and wants at least 10 bits of
    // salt, which leaves 22. For 1000 layers, rounded up to 1024, the tile needs 10 bits and 12
    // remain, so 4096 polygons per tile. More than 65536 layers leave fewer than 6 and are
    // refused.
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(maxTiles))));
    const int polyBits = std::min(16, 22 - tileBits);
    if (polyBits < 6) {
        freeAll();
        Debug::LogError("NavMeshBuilder: {0} tile layers are too many; use larger tiles", maxTiles);
        return nullptr;
    }
    impl->process.maxPolysPerTile = 1 << polyBits;

    dtTileCacheParams tcp;
    std::memset(&tcp, 0, sizeof(tcp));
    // Cache and mesh need the same origin and tile size, or the tile coordinates in the layers
    // would point at other places in the mesh. The cache takes the tile size in voxels, the mesh
    // in world units.
    tcp.orig[0] = grid.bmin.x;
    tcp.orig[1] = grid.bmin.y;
    tcp.orig[2] = grid.bmin.z;
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = grid.tileSize;
    tcp.height = grid.tileSize;
    tcp.walkableHeight = settings.agentHeight;
    tcp.walkableRadius = settings.agentRadius;
    tcp.walkableClimb = settings.agentClimb;
    tcp.maxSimplificationError = impl->edgeError;
    tcp.maxTiles = maxTiles;
    tcp.maxObstacles = std::clamp(settings.maxObstacles, 1, 65535);

    dtNavMeshParams nmp;
    std::memset(&nmp, 0, sizeof(nmp));
    nmp.orig[0] = grid.bmin.x;
    nmp.orig[1] = grid.bmin.y;
    nmp.orig[2] = grid.bmin.z;
    nmp.tileWidth = grid.tileWorld;
    nmp.tileHeight = grid.tileWorld;
    nmp.maxTiles = maxTiles;
    nmp.maxPolys = 1 << polyBits;

    impl->cache = dtAllocTileCache();
    impl->mesh = dtAllocNavMesh();
    impl->query = dtAllocNavMeshQuery();
    // The order of the conditions matters: the pointers are tested before use, and the query is
    // set up only on an initialised mesh. No blob has been handed over yet, so on failure they are
    // all freed, and the destructor of Impl releases the rest.
    if (!impl->cache || !impl->mesh || !impl->query ||
        dtStatusFailed(impl->cache->init(&tcp, &impl->alloc, &impl->compressor, &impl->process)) ||
        dtStatusFailed(impl->mesh->init(&nmp)) || dtStatusFailed(impl->query->init(impl->mesh, 16384))) {
        freeAll();
        Debug::LogError("NavMeshBuilder: could not set up the mesh");
        return nullptr;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (dtStatusFailed(impl->cache->addTile(all[i].data, all[i].size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // Blobs before i already belong to the cache and go with impl. This one and those
            // after it have no other owner.
            for (std::size_t j = i; j < all.size(); ++j) dtFree(all[j].data);
            Debug::LogError("NavMeshBuilder: could not store a tile layer");
            return nullptr;
        }
    }

    // The blobs in all now belong to the cache, but the pointers remain good as long as impl
    // lives, so the polygon tiles can be built straight from them.
    if (!AddPolygonTiles(*impl, all)) return nullptr;
    return std::make_shared<NavMeshData>(std::move(impl));
}

// ---------------------------------------------------------------------------------------------
// Saved meshes: a header with the settings and the cache and mesh parameters, each stored layer
// (size, bytes), then the count of polygon tiles and each of them (size, bytes). Plain structs are written as they lie in memory, which is why the bytes are for
// the machine kind and version that wrote them. The header ends with a checksum of all the bytes:
// Detour trusts the parameters and tiles it is given (a damaged tile count asked it for 50 GB), so
// damaged bytes are refused before any of them reaches it.

namespace {

constexpr char BakeMagic[4] = {'S', 'K', 'N', 'M'};
// Load refuses other values, so a change to the layout of BakeHeader or of what follows it needs a
// new number.
constexpr std::uint32_t BakeVersion = 2;

// Copied to and from bytes as a whole, so its members must stay plain values without pointers. The
// two size fields let Load notice Detour parameter structs of a different size before it
// interprets them.
struct BakeHeader {
    char magic[4];
    std::uint32_t version;
    std::uint32_t cacheParamsSize, meshParamsSize;
    int agentTypeID, tileSize, defaultArea, maxObstacles;
    float agentRadius, agentHeight, agentClimb, agentSlope, voxelSize, voxelHeight;
    std::uint32_t layerMask;
    float boundsCenter[3], boundsExtents[3];
    float cs, ch, edgeError;
    int maxPolysPerTile;
    dtTileCacheParams cacheParams;
    dtNavMeshParams meshParams;
    std::uint32_t tileCount;
    std::uint64_t checksum;  // FNV-1a of the whole, this field as 0
};

std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    // The bytes are read as unsigned, since a negative char would be sign-extended and change the
    // upper bits of the sum.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Appends the value's bytes as they lie in memory, so T must be trivially copyable; a type holding
// a pointer or a string would write addresses instead of content.
template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace

std::string NavMeshBuilder::Save(const NavMeshData& data) {
    const NavMeshData::Impl& m = data.impl();
    BakeHeader h;
    // Clears the padding between fields as well, which would otherwise put leftover memory into
    // the output and the checksum.
    std::memset(&h, 0, sizeof(h));
    std::memcpy(h.magic, BakeMagic, 4);
    h.version = BakeVersion;
    h.cacheParamsSize = sizeof(dtTileCacheParams);
    h.meshParamsSize = sizeof(dtNavMeshParams);
    const NavMeshBuildSettings& st = m.settings;
    h.agentTypeID = st.agentTypeID;
    h.tileSize = st.tileSize;
    h.defaultArea = st.defaultArea;
    h.maxObstacles = st.maxObstacles;
    h.agentRadius = st.agentRadius;
    h.agentHeight = st.agentHeight;
    h.agentClimb = st.agentClimb;
    h.agentSlope = st.agentSlope;
    h.voxelSize = st.voxelSize;
    h.voxelHeight = st.voxelHeight;
    h.layerMask = st.layerMask.value;
    for (int k = 0; k < 3; ++k) {
        h.boundsCenter[k] = m.bounds.center[k];
        h.boundsExtents[k] = m.bounds.extents[k];
    }
    h.cs = m.cs;
    h.ch = m.ch;
    h.edgeError = m.edgeError;
    h.maxPolysPerTile = m.process.maxPolysPerTile;
    h.cacheParams = *m.cache->getParams();
    h.meshParams = *m.mesh->getParams();
    std::string body;
    std::uint32_t tiles = 0;
    for (int i = 0; i < m.cache->getTileCount(); ++i) {
        const dtCompressedTile* t = m.cache->getTile(i);
        // Empty slots are skipped and only written tiles are counted, so the count in the header
        // matches what Load will read rather than the capacity of the cache.
        if (!t || !t->header || !t->data || t->dataSize <= 0) continue;
        Put(body, static_cast<std::uint32_t>(t->dataSize));
        body.append(reinterpret_cast<const char*>(t->data), static_cast<std::size_t>(t->dataSize));
        ++tiles;
    }
    h.tileCount = tiles;
    // The polygon tiles too, so a load need not build them again.
    std::string polys;
    std::uint32_t polyTiles = 0;
    const dtNavMesh* mesh = m.mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh->getTile(i);
        if (!t || !t->header || !t->data || t->dataSize <= 0) continue;
        Put(polys, static_cast<std::uint32_t>(t->dataSize));
        polys.append(reinterpret_cast<const char*>(t->data), static_cast<std::size_t>(t->dataSize));
        ++polyTiles;
    }
    std::string out;
    // The sum covers the complete output with this field at zero. It is then patched into the
    // finished string at the field's offset, and Load zeroes the same bytes before comparing.
    h.checksum = 0;
    Put(out, h);
    out += body;
    Put(out, polyTiles);
    out += polys;
    h.checksum = Checksum(out);
    std::memcpy(out.data() + offsetof(BakeHeader, checksum), &h.checksum, sizeof(h.checksum));
    return out;
}

// Checks run from cheap to costly: length, magic, version and struct sizes, the layout of the
// tiles, and last the checksum over everything. Only then are Detour objects created. Any failure
// logs a reason and returns null, and a partly filled Impl cleans up after itself.
std::shared_ptr<NavMeshData> NavMeshBuilder::Load(std::string_view bytes) {
    auto fail = [](const char* why) -> std::shared_ptr<NavMeshData> {
        Debug::LogError("NavMeshBuilder: cannot load a saved mesh: {0}", why);
        return nullptr;
    };
    BakeHeader h;
    if (bytes.size() < sizeof(h)) return fail("too short");
    std::memcpy(&h, bytes.data(), sizeof(h));
    if (std::memcmp(h.magic, BakeMagic, 4) != 0) return fail("not a saved mesh");
    if (h.version != BakeVersion || h.cacheParamsSize != sizeof(dtTileCacheParams) ||
        h.meshParamsSize != sizeof(dtNavMeshParams))
        return fail("saved by another version");
    if (h.tileCount == 0 || static_cast<int>(h.tileCount) > h.cacheParams.maxTiles) return fail("bad tile count");

    // Every layer and polygon tile is checked before anything is built.
    using Spans = std::vector<std::pair<std::size_t, std::uint32_t>>;
    std::size_t at = sizeof(h);
    // Walks size-prefixed records and notes offset and size without copying. at never passes the
    // end, so bytes.size() - at can't wrap, whereas adding a damaged size to at first might. The
    // minimum size makes sure that a tile header fits in the record.
    auto readSpans = [&](std::uint32_t count, std::size_t minSize, Spans& spans) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t size = 0;
            if (bytes.size() - at < sizeof(size)) return false;
            std::memcpy(&size, bytes.data() + at, sizeof(size));
            at += sizeof(size);
            if (size < minSize || bytes.size() - at < size) return false;
            spans.emplace_back(at, size);
            at += size;
        }
        return true;
    };
    Spans spans, polySpans;
    std::uint32_t polyTiles = 0;
    // The layers are read first, which moves at forward; the right-hand test then looks for the
    // polygon tile count that follows them.
    if (!readSpans(h.tileCount, sizeof(dtTileCacheLayerHeader), spans) || bytes.size() - at < sizeof(polyTiles))
        return fail("cut short");
    std::memcpy(&polyTiles, bytes.data() + at, sizeof(polyTiles));
    at += sizeof(polyTiles);
    if (static_cast<int>(polyTiles) > h.meshParams.maxTiles || !readSpans(polyTiles, sizeof(dtMeshHeader), polySpans))
        return fail("cut short");
    if (at != bytes.size()) return fail("trailing bytes");
    // The view is read-only, so the checksum field is zeroed in a copy. This briefly doubles the
    // memory needed for the saved bytes.
    std::string whole(bytes);
    std::memset(whole.data() + offsetof(BakeHeader, checksum), 0, sizeof(h.checksum));
    if (Checksum(whole) != h.checksum) return fail("damaged");

    auto impl = std::make_unique<NavMeshData::Impl>();
    // A loaded mesh gets a new id, since ids are not saved and two loads of the same bytes are
    // separate meshes.
    impl->id = nextDataId.fetch_add(1);
    NavMeshBuildSettings& st = impl->settings;
    st.agentTypeID = h.agentTypeID;
    st.tileSize = h.tileSize;
    st.defaultArea = h.defaultArea;
    st.maxObstacles = h.maxObstacles;
    st.agentRadius = h.agentRadius;
    st.agentHeight = h.agentHeight;
    st.agentClimb = h.agentClimb;
    st.agentSlope = h.agentSlope;
    st.voxelSize = h.voxelSize;
    st.voxelHeight = h.voxelHeight;
    st.layerMask = LayerMask(h.layerMask);
    impl->bounds.center = Vector3(h.boundsCenter[0], h.boundsCenter[1], h.boundsCenter[2]);
    impl->bounds.extents = Vector3(h.boundsExtents[0], h.boundsExtents[1], h.boundsExtents[2]);
    impl->cs = h.cs;
    impl->ch = h.ch;
    impl->edgeError = h.edgeError;
    impl->process.maxPolysPerTile = h.maxPolysPerTile;
    impl->cache = dtAllocTileCache();
    impl->mesh = dtAllocNavMesh();
    impl->query = dtAllocNavMeshQuery();
    if (!impl->cache || !impl->mesh || !impl->query ||
        dtStatusFailed(impl->cache->init(&h.cacheParams, &impl->alloc, &impl->compressor, &impl->process)) ||
        dtStatusFailed(impl->mesh->init(&h.meshParams)) || dtStatusFailed(impl->query->init(impl->mesh, 16384)))
        return fail("could not set up the mesh");
    std::vector<Blob> layers;
    layers.reserve(spans.size());
    for (const auto& [offset, size] : spans) {
        // The caller's bytes may go away after the load, and the cache releases its tiles with
        // dtFree, so the data has to be a copy from Detour's allocator.
        auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!copy) return fail("out of memory");
        std::memcpy(copy, bytes.data() + offset, size);
        // The cache checks the layer's magic and version and owns the copy from here on.
        if (dtStatusFailed(impl->cache->addTile(copy, static_cast<int>(size), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(copy);
            return fail("a damaged layer");
        }
        // Notes the pointer for a possible rebuild below; the cache remains the owner.
        layers.push_back({copy, static_cast<int>(size)});
    }
    // Without saved polygon tiles they are built from the layers, as at the end of Build.
    // Otherwise the saved ones are linked directly, which skips that work.
    if (polySpans.empty()) {
        if (!AddPolygonTiles(*impl, layers)) return nullptr;
    } else {
        for (const auto& [offset, size] : polySpans) {
            auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
            if (!copy) return fail("out of memory");
            std::memcpy(copy, bytes.data() + offset, size);
            // Unlike AddPolygonTiles, which skips a tile that can't be added, a load gives up as a
            // whole. The mesh owns the copy only after success, so it is freed here on failure.
            if (dtStatusFailed(impl->mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(copy);
                return fail("a damaged polygon tile");
            }
        }
    }
    return std::make_shared<NavMeshData>(std::move(impl));
}

}  // namespace engine
