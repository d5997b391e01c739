#pragma once
// A path oracle on a scene object. The agent never moves its object: the body moves by its own
// locomotion and reads where to go. Every query plans from the object's current position
// projected onto the agent type's mesh; the current path follows the body along its polygon
// corridor (and is planned again when the body leaves it or carving changes the polygons), so
// the steering target advances corner by corner as the body moves.
//
// Paths are computed synchronously: pathPending() is always false.

#include <cstdint>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshAgent : public Behaviour {
public:
    // Stored settings.
    int agentTypeID = 0;
    int areaMask = NavMesh::AllAreas;
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    // desiredVelocity is zero once the path's remaining distance is at most this.
    float stoppingDistance = 0.0f;
    // While stopped the path stays but desiredVelocity is zero. Disabling the agent clears it.
    bool isStopped = false;

    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }

    // Enabled on an active object and near the mesh of its agent type.
    bool isOnNavMesh() const;

    // Plans a path to target and makes it the current one. True for a complete or partial path;
    // false (the current path stays) when the body or the target is off the mesh. Calling it on
    // a disabled agent logs an error and returns false.
    bool SetDestination(const Vector3& target);
    // The target projected onto the mesh (where a complete path ends); the object's position
    // without a path.
    Vector3 destination() const;
    bool hasPath() const;
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const;
    // The current path from where the body is now.
    NavMeshPath path() const;
    // Plans without changing the current path.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    // Takes over a path planned for this agent type (by CalculatePath); false for an invalid one.
    bool SetPath(const NavMeshPath& path);
    void ResetPath();

    // The next corner of the current path (the object's position without a path).
    Vector3 steeringTarget() const;
    // Toward the steering target at `speed`; zero when stopped, without a path or arrived.
    Vector3 desiredVelocity() const;
    // Along the corners from the body to the end; infinity without a path.
    float remainingDistance() const;
    // The object's position projected onto the mesh (the position itself when off the mesh).
    Vector3 nextPosition() const;
    // Moves the object to position and plans its path again from there; false when position is
    // not on the mesh (the object moves anyway).
    bool Warp(const Vector3& position);

    // Walks the current path from the body up to maxDistance while the areas crossed are in
    // areaMask. hit.position is where it stopped, hit.mask the area bit there, hit.distance the
    // distance walked. True when it stopped before maxDistance: the path ended or entered an area
    // outside the mask. True without a path too (stopped at the body, distance 0), so a caller
    // never takes a missing path for a clear one.
    bool SamplePathPosition(int areaMask, float maxDistance, NavMeshHit& hit) const;

    // Forgets the path and the stop.
    void OnDisable() override;

private:
    struct Corridor {
        std::vector<std::uint32_t> polys;
        std::uint64_t dataId = 0;
        Vector3 position{0};  // the body projected into the first polygon
        Vector3 target{0};    // requested
        Vector3 endPoint{0};  // on the last polygon
        NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    };
    struct Cache {
        int frame = -1;
        Vector3 body{0};
        std::uint64_t version = 0;
        std::vector<Vector3> corners;  // from the body's projected position to the end
        std::vector<std::uint32_t> cornerPolys;
    };

    bool CheckActive(const char* what) const;
    void Refresh() const;  // brings corridor and corners up to the body's position
    bool Plan(const Vector3& from, const Vector3& target, Corridor& out) const;

    mutable Corridor corridor_;
    mutable Cache cache_;
};

}  // namespace engine
