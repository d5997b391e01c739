#pragma once
// Navigation meshes and the queries on them: named areas, nearest-point sampling, paths and
// ray casts along the surface.
//
// One mesh per agent type (humanoid 0, car 1 by default) is built from static geometry (see
// NavMeshBuilder.h) and lives in the current world until it is replaced, removed, its scene is
// unloaded or the world is reset. Queries without an explicit agent type run on the humanoid mesh.
//
// Areas: up to 16 named areas, each one bit of an area mask. A mesh polygon carries the area of the
// geometry it was built from; a query passes only polygons whose area bit is in its mask and pays
// each area's cost per metre. Area names and costs are a registry content fills once at start-up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

namespace navigation_internal {
struct NavQuery;
}

class Scene;
struct NavMeshBuildSettings;

enum class NavMeshPathStatus {
    PathComplete = 0,  // reaches the target
    PathPartial = 1,   // ends at the reachable point nearest to the target
    PathInvalid = 2,   // no path: source or target not on the mesh
};

struct NavMeshHit {
    Vector3 position{0};
    Vector3 normal{0};
    float distance = 0;
    int mask = 0;  // the area bit at position
    bool hit = false;
};

// Which mesh a query runs on and which areas it may pass.
struct NavMeshQueryFilter {
    int agentTypeID = 0;
    int areaMask = -1;
};

// Corners of a path from source to target. Also remembers the polygons it runs through, so an
// agent can take it over (NavMeshAgent::SetPath).
class NavMeshPath {
public:
    const std::vector<Vector3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    void ClearCorners();

private:
    friend class NavMesh;
    friend class NavMeshAgent;
    friend struct navigation_internal::NavQuery;
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::vector<std::uint32_t> polys_;
    std::uint64_t dataId_ = 0;
    int agentTypeID_ = 0;
    int areaMask_ = -1;
    Vector3 target_{0};     // the requested target
    Vector3 endPoint_{0};   // the target projected onto the mesh
};

// A built mesh for one agent type with the tile cache that obstacles carve. Made by
// NavMeshBuilder; handed to NavMesh::AddNavMeshData.
class NavMeshData {
public:
    ~NavMeshData();
    int agentTypeID() const;
    const NavMeshBuildSettings& settings() const;
    Bounds bounds() const;      // the region the mesh covers
    int tileCount() const;      // tiles holding polygons (each height layer counts)
    int polygonCount() const;

    struct Impl;
    Impl& impl() const { return *impl_; }
    explicit NavMeshData(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int MaxAreas = 16;
    // Built-in areas.
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;  // geometry that blocks but is never walked on
    static constexpr int JumpArea = 2;
    static constexpr int WaterArea = 3;

    // ---- areas (a registry outside the world) ----
    // -1 for an unknown name.
    static int GetAreaFromName(std::string_view name);
    static std::string GetAreaName(int area);  // "" when unnamed or out of range
    // Names (or renames) an area with its cost per metre; bad indices log an error.
    static void SetArea(int area, std::string name, float cost = 1.0f);
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);  // 1 out of range
    // The built-in names and costs only.
    static void ResetAreas();

    // ---- meshes in the current world ----
    // Collects the static colliders of every loaded scene on settings.layerMask and builds the
    // mesh for settings.agentTypeID, replacing the one there was. The active scene owns it: the
    // mesh goes when that scene is unloaded. False (logged) when nothing walkable was built.
    // Called from a scene builder, it runs once that scene has loaded (and returns true).
    static bool BuildFromScene(const NavMeshBuildSettings& settings);
    // Installs a built mesh for its agent type (replacing the one there was); `owner` unloading
    // removes it (null: stays until removed or the world resets). Null data is ignored.
    static void AddNavMeshData(std::shared_ptr<NavMeshData> data, Scene* owner = nullptr);
    static void RemoveNavMeshData(int agentTypeID);
    static void RemoveAllNavMeshData();
    static std::shared_ptr<NavMeshData> GetNavMeshData(int agentTypeID);

    // ---- queries ----
    // The nearest mesh point within maxDistance of source in the allowed areas.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                               const NavMeshQueryFilter& filter);
    // A path between the mesh points nearest to source and target. True for a complete or a
    // partial path; false (status PathInvalid, no corners) when either end is off the mesh.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    static bool CalculatePath(const Vector3& source, const Vector3& target, const NavMeshQueryFilter& filter,
                              NavMeshPath& path);
    // Traces a straight line along the surface from source toward target. True when something
    // (a mesh edge or a disallowed area) stops it before target; hit holds where (normal: the
    // edge's normal when blocked).
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask);
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                        const NavMeshQueryFilter& filter);

private:
    static bool BuildInto(const NavMeshBuildSettings& settings, Scene* owner);
};

}  // namespace engine
