#pragma once
// The world's navigation state: the installed mesh per agent type and the carving obstacles.
// Its end-of-frame stage applies the frame's obstacle changes to every mesh's tile cache (see
// NavMeshObstacle.h). Game code uses NavMesh, NavMeshAgent and NavMeshObstacle instead.

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/base/Roster.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/World.h"

namespace engine {

class NavMeshObstacle;

class NavigationSystem : public Subsystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    void JoinStages(World& w) override { w.Join(Stage::NavigationCarving, *this, &NavigationSystem::EndOfFrame); }
    void EndOfFrame();
    void OnSceneUnloaded(Scene& s) override;

    void Add(std::shared_ptr<NavMeshData> data, Scene* owner);
    void Remove(int agentTypeID);
    void RemoveAll();
    NavMeshData* Find(int agentTypeID) const;
    std::shared_ptr<NavMeshData> FindShared(int agentTypeID) const;

    // Changed whenever a mesh is added or removed or carving rebuilt tiles: cached corners and
    // projections are stale then. Never the same in two worlds, so a mesh handed from one world
    // to the next is never taken for what it was in the first.
    std::uint64_t version() const { return version_; }

    void Register(NavMeshObstacle* o);
    void Unregister(NavMeshObstacle* o);
    // Applies pending obstacle changes now.
    void UpdateCarving();
    int obstacleCount() const { return static_cast<int>(obstacles_.size()); }
    // Path searches run over the meshes since the world started (every planned path, also the
    // agents' re-plans), for measuring what navigation costs.
    long long pathSearches() const { return pathSearches_; }
    void CountPathSearch() { ++pathSearches_; }

private:
    struct MeshEntry {
        std::shared_ptr<NavMeshData> data;
        Scene* owner = nullptr;
    };
    struct Carve {
        std::uint64_t dataId = 0;
        std::uint32_t ref = 0;
    };
    // What carving knows of one obstacle while it is a member.
    struct ObstacleEntry {
        Ptr<NavMeshObstacle> handle;
        // The box last carved (world): center, half extents, yaw in radians; axis-aligned when
        // the object is tilted.
        bool carved = false;
        Vector3 center{0};
        Vector3 halfExtents{0};
        float yaw = 0;
        bool aligned = false;
        Vector3 lastPosition{0};
        Quaternion lastRotation{1, 0, 0, 0};
        float stillSince = 0;
        bool warned = false;  // about a full tile cache, once
        std::vector<Carve> carves;
    };

    void Flush(NavMeshData& data);

    std::vector<MeshEntry> meshes_;
    Roster<NavMeshObstacle> obstacles_;
    std::unordered_map<const NavMeshObstacle*, ObstacleEntry> obstacleState_;
    std::vector<Carve> leftCarves_;  // of obstacles that left; removed by the next carving pass
    void Bump() { version_ = ++lastVersion_; }
    static inline std::atomic<std::uint64_t> lastVersion_{0};
    std::uint64_t version_ = ++lastVersion_;
    long long pathSearches_ = 0;
};

}  // namespace engine
