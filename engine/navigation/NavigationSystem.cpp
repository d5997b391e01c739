/*
 * Holds at most one nav mesh per agent type and cuts the boxes of registered obstacles out of the
 * tile caches. Registering and unregistering only note the change; UpdateCarving, run at the end
 * of the frame and whenever a mesh is added, compares each obstacle with what it last carved and
 * queues removals and additions, which Flush works through into polygon tiles. Carves remember
 * their mesh by id, so those into a replaced or removed mesh are recognised and dropped. Changes
 * to the mesh list and flushes both end in Bump.
 */
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/navigation/internal/DetourMesh.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

using namespace navigation_internal;

NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::EndOfFrame() { UpdateCarving(); }

void NavigationSystem::OnSceneUnloaded(Scene& s) {
    // Only meshes owned by this scene go; one added without an owner stays until it is removed or
    // replaced.
    auto it = std::remove_if(meshes_.begin(), meshes_.end(), [&](const MeshEntry& e) { return e.owner == &s; });
    if (it == meshes_.end()) return;
    meshes_.erase(it, meshes_.end());
    Bump();
}

void NavigationSystem::Add(std::shared_ptr<NavMeshData> data, Scene* owner) {
    // The data is dereferenced at once, so it must not be null. A mesh of the same agent type is
    // replaced together with its owner.
    const int type = data->agentTypeID();
    auto it = std::find_if(meshes_.begin(), meshes_.end(),
                           [&](const MeshEntry& e) { return e.data->agentTypeID() == type; });
    if (it != meshes_.end()) {
        it->data = std::move(data);
        it->owner = owner;
    } else {
        meshes_.push_back({std::move(data), owner});
    }
    Bump();
    // Obstacles that exist already carve the new mesh at once.
    UpdateCarving();
}

void NavigationSystem::Remove(int agentTypeID) {
    auto it = std::remove_if(meshes_.begin(), meshes_.end(),
                             [&](const MeshEntry& e) { return e.data->agentTypeID() == agentTypeID; });
    if (it == meshes_.end()) return;
    meshes_.erase(it, meshes_.end());
    Bump();
}

void NavigationSystem::RemoveAll() {
    if (meshes_.empty()) return;
    meshes_.clear();
    Bump();
}

// The pointer owns nothing and is good only while the mesh is held elsewhere; FindShared keeps it
// alive for the caller.
NavMeshData* NavigationSystem::Find(int agentTypeID) const {
    for (auto& e : meshes_)
        if (e.data->agentTypeID() == agentTypeID) return e.data.get();
    return nullptr;
}

std::shared_ptr<NavMeshData> NavigationSystem::FindShared(int agentTypeID) const {
    for (auto& e : meshes_)
        if (e.data->agentTypeID() == agentTypeID) return e.data;
    return nullptr;
}

void NavigationSystem::Register(NavMeshObstacle* o) {
    // A second registration changes nothing, so the existing carves and timer survive.
    if (!obstacles_.Add(o)) return;
    ObstacleEntry e;
    e.handle = o;
    e.stillSince = Time::time();
    obstacleState_[o] = std::move(e);
}

void NavigationSystem::Unregister(NavMeshObstacle* o) {
    // Returns early for an obstacle that is not registered, so repeated calls are harmless. Past
    // this point the state entry must exist, as Register fills both containers.
    if (!obstacles_.Remove(o)) return;
    auto it = obstacleState_.find(o);
    // The carves outlive the obstacle's entry here, because the next UpdateCarving still needs
    // their references to close the holes.
    leftCarves_.insert(leftCarves_.end(), it->second.carves.begin(), it->second.carves.end());
    obstacleState_.erase(it);
}

namespace {

// Null means the mesh has left the list, and its carves with it.
NavMeshData::Impl* ImplById(const std::vector<std::shared_ptr<NavMeshData>>& meshes, std::uint64_t id) {
    for (auto& m : meshes)
        if (m->impl().id == id) return &m->impl();
    return nullptr;
}

// Tile cache requests are queued 64 at a time and each touches up to 8 tiles of a 64-tile update
// list: flush after a few so none is dropped.
constexpr int RequestsPerFlush = 8;

}  // namespace

void NavigationSystem::Flush(NavMeshData& data) {
    auto& m = data.impl();
    bool upToDate = false;
    // One update call rebuilds at most one tile, so the loop runs until the cache reports nothing
    // left. The guard bounds it.
    for (int guard = 0; !upToDate && guard < 4096; ++guard)
        if (dtStatusFailed(m.cache->update(0, m.mesh, &upToDate))) break;
    // Reading the overflow count also resets it, so each flush reports only its own tiles.
    if (m.process.overflow.exchange(0) > 0)
        Debug::LogWarning("NavMeshObstacle: a carved tile holds more than {0} polygons", m.process.maxPolysPerTile);
    Bump();
}

void NavigationSystem::UpdateCarving() {
    if (obstacles_.empty() && leftCarves_.empty()) return;
    std::vector<std::shared_ptr<NavMeshData>> meshes;
    for (auto& e : meshes_) meshes.push_back(e.data);
    // Runs parallel to meshes: the requests queued for each since its last flush.
    std::vector<int> pending(meshes.size(), 0);
    auto touched = [&](std::uint64_t id) {
        for (std::size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i]->impl().id == id && ++pending[i] >= RequestsPerFlush) {
                Flush(*meshes[i]);
                pending[i] = 0;
            }
    };
    auto removeCarve = [&](const Carve& c) {
        if (NavMeshData::Impl* m = ImplById(meshes, c.dataId)) {
            m->cache->removeObstacle(c.ref);
            touched(c.dataId);
        }
    };
    auto removeCarves = [&](ObstacleEntry& e) {
        for (auto& c : e.carves) removeCarve(c);
        e.carves.clear();
        e.carved = false;
    };
    const float now = Time::time();

    // Obstacles that left take their carves with them.
    for (const Carve& c : std::exchange(leftCarves_, {})) removeCarve(c);

    // Obstacles may leave during the walk (a destroyed one does), none join.
    for (NavMeshObstacle* member : obstacles_) {
        // The member pointer may outlive its obstacle, so it serves only as a key; the handle
        // tells whether the object still exists.
        ObstacleEntry& e = obstacleState_[member];
        NavMeshObstacle* o = e.handle.get();
        if (!o) {
            // Must come before the erase, since e refers into the map.
            removeCarves(e);
            obstacleState_.erase(member);
            obstacles_.Remove(member);
            continue;
        }
        // Carves into meshes that have gone are forgotten.
        e.carves.erase(std::remove_if(e.carves.begin(), e.carves.end(),
                                      [&](const Carve& c) { return !ImplById(meshes, c.dataId); }),
                       e.carves.end());

        Transform* t = o->transform();
        const Vector3 pos = t->position();
        const Quaternion rot = t->rotation();
        // Compared with the previous frame, so even slow movement restarts the stationary timer.
        if (Vec3::Distance(pos, e.lastPosition) > 1e-4f || Quat::Angle(rot, e.lastRotation) > 0.01f)
            e.stillSince = now;
        e.lastPosition = pos;
        e.lastRotation = rot;

        // The destroy stage comes after this one: an obstacle destroyed this frame carves no more.
        bool want = o->carving && !o->destroyRequested() && !o->gameObject()->destroyRequested();
        // With the default 0.5 s, an obstacle that stops at 10.0 carves from 10.5. Moving again
        // makes this false, which closes its hole below until it has rested once more.
        if (want && o->carveOnlyStationary && now - e.stillSince < o->carvingTimeToStationary) want = false;
        if (!want) {
            if (e.carved) removeCarves(e);
            continue;
        }

        // The box in the world: turned about y only, or its axis-aligned bounds when tilted.
        const Vector3 center = t->TransformPoint(o->center);
        Vector3 half = glm::abs(Vec3::Scale(o->size, t->lossyScale())) * 0.5f;
        float yaw = 0;
        bool aligned = false;
        const Vector3 up = rot * Vec3::up;
        // True up to a tilt of about 2.6 degrees, which is then ignored.
        if (up.y > 0.999f) {
            const Vector3 f = rot * Vec3::forward;
            yaw = std::atan2(f.x, f.z);
        } else {
            const glm::mat3 r = glm::mat3_cast(rot);
            Vector3 h(0);
            // Sums each rotated axis's reach along the world axes: half extents (2, 1, 1) rolled
            // 45 degrees about z become about (2.12, 2.12, 1).
            for (int c = 0; c < 3; ++c) h += glm::abs(r[c]) * half[c];
            half = h;
            aligned = true;
        }
        // Measured from the last carved pose, not the last frame, so creeping adds up: at 0.04 per
        // frame and a threshold of 0.1, the third frame (0.12) carves again.
        const bool moved = !e.carved || Vec3::Distance(center, e.center) > o->carvingMoveThreshold ||
                           std::abs(yaw - e.yaw) > 0.5f * Mathf::Deg2Rad || aligned != e.aligned ||
                           Vec3::Distance(half, e.halfExtents) > 0.01f;
        if (moved && e.carved) removeCarves(e);
        if (moved) {
            e.center = center;
            e.halfExtents = half;
            e.yaw = yaw;
            e.aligned = aligned;
        }
        for (auto& data : meshes) {
            auto& m = data->impl();
            // An obstacle at rest skips the meshes it has carved already, but still reaches one
            // that was added since.
            bool has = std::any_of(e.carves.begin(), e.carves.end(), [&](const Carve& c) { return c.dataId == m.id; });
            if (has) continue;
            // Widened by the agent's radius; reaching down by its height, so a box that floats
            // within head height above the ground still blocks.
            const float r = m.settings.agentRadius;
            // A box from 0 to 2 with agent height 2 spans -2 to 2, so c.y is 0 and h.y is 2.
            const float bottom = e.center.y - e.halfExtents.y - m.settings.agentHeight;
            const float top = e.center.y + e.halfExtents.y;
            Vector3 c(e.center.x, (bottom + top) * 0.5f, e.center.z);
            Vector3 h(e.halfExtents.x + r, (top - bottom) * 0.5f, e.halfExtents.z + r);
            dtObstacleRef ref = 0;
            dtStatus st;
            if (e.aligned || std::abs(e.yaw) < 1e-4f) {
                Vector3 bmin = c - h, bmax = c + h;
                st = m.cache->addBoxObstacle(F(bmin), F(bmax), &ref);
            } else {
                st = m.cache->addBoxObstacle(F(c), F(h), e.yaw, &ref);
            }
            // The request queue is full; flushing empties it, so the same request is worth one
            // more try.
            if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
                Flush(*data);
                st = (e.aligned || std::abs(e.yaw) < 1e-4f)
                         ? m.cache->addBoxObstacle(F(c - h), F(c + h), &ref)
                         : m.cache->addBoxObstacle(F(c), F(h), e.yaw, &ref);
            }
            if (dtStatusFailed(st)) {
                // Tried again every frame until room frees up; said once.
                if (!e.warned)
                    Debug::LogWarning("NavMeshObstacle: {0} cannot carve (too many obstacles)", o->ToString());
                e.warned = true;
                continue;
            }
            e.carves.push_back({m.id, ref});
            e.carved = true;
            touched(m.id);
        }
    }
    // Batches that never reached RequestsPerFlush are still queued and have to be applied before
    // returning.
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (pending[i] > 0) Flush(*meshes[i]);
}

}  // namespace engine
