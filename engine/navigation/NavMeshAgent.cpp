/*
 * Keeps an agent's path as a corridor of mesh polygons and turns it into steering values; apart
 * from Warp, it leaves moving the body to others. SetDestination, SetPath and Warp replace the
 * corridor, while the reading methods call Refresh first, which brings the corridor's start up to
 * the body and plans again when the mesh or the body's place no longer fits. The corners Refresh
 * computes are cached until the frame, the navigation version or the body's position changes. An
 * empty polygon list is the one sign of having no path, so code after a Refresh must test it
 * before using the corridor.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/navigation/internal/DetourMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

using namespace navigation_internal;

namespace {

// A corner nearer than this (on the ground plane) counts as reached, so a body closing in on a
// corner turns to the next one instead of circling it.
constexpr float CornerReach = 0.1f;
// desiredVelocity stops within this of the end even with stoppingDistance 0.
constexpr float ArriveDistance = 0.05f;
constexpr int MaxVisited = 64;
// Moving farther than this between two reads plans the path again.
constexpr float JumpDistance = 2.0f;

// Height is left out because a body's origin may sit above the surface it walks on.
float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The body moved from the first polygon through `visited`: drop the polygons it passed and put
// any it stepped into off the corridor in front.
void MergeStartMoved(std::vector<std::uint32_t>& path, const dtPolyRef* visited, int nvisited) {
    // Looks from the corridor's end for the last polygon that was also visited, so everything
    // before it is dropped. With corridor A B C D and visited A B X, the match is B and the result
    // X B C D: the body stands in X and returns through B. With visited A B the result is B C D.
    int furthestPath = -1, furthestVisited = -1;
    for (int i = static_cast<int>(path.size()) - 1; i >= 0 && furthestPath < 0; --i)
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[static_cast<std::size_t>(i)] == visited[j]) {
                furthestPath = i;
                furthestVisited = j;
            }
    // No polygon in common: the corridor is left as it is.
    if (furthestPath < 0) return;
    std::vector<std::uint32_t> merged;
    for (int j = nvisited - 1; j > furthestVisited; --j) merged.push_back(visited[j]);
    merged.insert(merged.end(), path.begin() + furthestPath, path.end());
    path.swap(merged);
}

}  // namespace

bool NavMeshAgent::CheckActive(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogError("NavMeshAgent.{0}: the agent on {1} is disabled or its object is inactive",
                    what, gameObject()->name());
    return false;
}

// Uses the same search box and filter as the start of a plan, so true means a path from this spot
// will find its start polygon. Being disabled gives false without logging.
bool NavMeshAgent::isOnNavMesh() const {
    if (!isActiveAndEnabled()) return false;
    NavMeshData::Impl* m = NavQuery::Mesh(agentTypeID);
    if (!m) return false;
    dtQueryFilter f;
    NavQuery::MakeFilter(areaMask, f);
    Vector3 p;
    return NavQuery::Nearest(*m, transform()->position(), m->SourceExtents(), f, p) != 0;
}

// Writes `out` only on success, so a failed plan cannot damage the caller's corridor. The
// requested target is stored beside the projected end point, so later replans aim at what was
// asked for, even if carving had moved the end elsewhere.
bool NavMeshAgent::Plan(const Vector3& from, const Vector3& target, Corridor& out) const {
    NavMeshData::Impl* m = NavQuery::Mesh(agentTypeID);
    if (!m) return false;
    NavMeshPath p;
    if (!NavQuery::Plan(*m, from, target, areaMask, p)) return false;
    out.polys = std::move(p.polys_);
    out.dataId = m->id;
    out.position = p.corners_.empty() ? from : p.corners_.front();
    out.target = target;
    out.endPoint = p.endPoint_;
    out.status = p.status_;
    return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!CheckActive("SetDestination")) return false;
    Corridor c;
    if (!Plan(transform()->position(), target, c)) return false;  // the current path stays
    corridor_ = std::move(c);
    // No frame has this number, so the next read rebuilds the corners; until then the cache still
    // holds those of the old path.
    cache_.frame = -1;
    return true;
}

// Clears the path and its cached corners but leaves `isStopped` as it is.
void NavMeshAgent::ResetPath() {
    corridor_ = Corridor{};
    cache_ = Cache{};
}

// A disabled agent starts afresh when enabled again: a pooled vehicle's agent stopped on its last
// run would otherwise never steer on the next.
void NavMeshAgent::OnDisable() {
    ResetPath();
    isStopped = false;
}

// Brings corridor and corners up to date with the body. It may replace or drop the corridor,
// although it is const, so a reading method can find the path gone after calling it.
void NavMeshAgent::Refresh() const {
    if (corridor_.polys.empty()) return;
    NavigationSystem* nav = NavQuery::Subsystem();
    const Vector3 body = transform()->position();
    const int frame = Time::frameCount();
    // All three must match. Repeated reads within a frame cost nothing, yet a body moved or a mesh
    // carved in mid-frame is still noticed.
    if (cache_.frame == frame && cache_.version == nav->version() && cache_.body == body) return;

    NavMeshData::Impl* m = NavQuery::Mesh(agentTypeID);
    // On failure the corridor stays untouched; each branch below decides what that means.
    auto replan = [&]() {
        Corridor c;
        if (!Plan(body, corridor_.target, c)) return false;
        corridor_ = std::move(c);
        return true;
    };
    if (!m || m->id != corridor_.dataId || !NavQuery::PolysValid(*m, corridor_.polys)) {
        // The mesh was replaced or carving rebuilt polygons of the corridor.
        if (!replan()) {
            // The old polygon references cannot be used any more, so the path ends here. A missing
            // mesh also comes this way, since planning fails without one, and the code below can
            // rely on `m`.
            corridor_ = Corridor{};
            cache_ = Cache{};
            return;
        }
    } else if (FlatDistance(body, corridor_.position) > std::max(JumpDistance, 2.0f * m->settings.agentRadius)) {
        // A long way since the last read: the surface search could wrap the corridor round an
        // obstacle the body never passed, so plan afresh.
        replan();  // off the mesh: the corridor stays where it was
    } else {
        dtQueryFilter f;
        NavQuery::MakeFilter(areaMask, f);
        Vector3 result = corridor_.position;
        dtPolyRef visited[MaxVisited];
        int nvisited = 0;
        // Slides from the corridor's position toward the body without leaving the mesh, stopping
        // at walls, and lists the polygons crossed on the way.
        dtStatus st = m->query->moveAlongSurface(corridor_.polys[0], F(corridor_.position), F(body), &f, F(result),
                                                 visited, &nvisited, MaxVisited);
        if (dtStatusSucceed(st)) {
            MergeStartMoved(corridor_.polys, visited, nvisited);
            float h = 0;
            // Sliding does not follow the surface's height, so it is looked up in the polygon that
            // now starts the corridor. The merge has to come first to put that polygon in front.
            if (dtStatusSucceed(m->query->getPolyHeight(corridor_.polys[0], F(result), &h))) result.y = h;
        }
        // The body left the surface the corridor can follow (pushed off, teleported, took
        // another street): plan again from where it is.
        const float tolerance = std::max(m->settings.agentRadius, 0.5f) + 0.5f;
        // A radius of 0.3 gives a tolerance of 1.0, a radius of 2 gives 2.5, so being pressed a
        // little beyond a mesh edge does not cause a replan. The height test catches a body on
        // another floor directly above or below the corridor.
        const bool off = dtStatusFailed(st) || FlatDistance(result, body) > tolerance ||
                         std::abs(result.y - body.y) > m->settings.agentHeight;
        // A successful replan has set its own position, which must not be overwritten. When it
        // fails, the agent keeps its corridor and waits at the point it slid to.
        if (!off || !replan()) corridor_.position = result;
    }
    // Every surviving branch ends here, so the first cached corner is the corridor's current
    // position.
    NavQuery::StraightPath(*m, corridor_.position, corridor_.endPoint, corridor_.polys, 0, cache_.corners, nullptr);
    cache_.frame = frame;
    cache_.version = nav->version();
    cache_.body = body;
}

// The end on the mesh, not the point passed to SetDestination; for a partial path it is the
// reachable end.
Vector3 NavMeshAgent::destination() const {
    return hasPath() ? corridor_.endPoint : transform()->position();
}

bool NavMeshAgent::hasPath() const {
    Refresh();
    return !corridor_.polys.empty();
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    Refresh();
    return corridor_.polys.empty() ? NavMeshPathStatus::PathInvalid : corridor_.status;
}

// A snapshot of what is left: its corners start at the agent's present position, not where the
// path was first planned.
NavMeshPath NavMeshAgent::path() const {
    Refresh();
    NavMeshPath p;
    if (corridor_.polys.empty()) return p;
    p.corners_ = cache_.corners;
    p.status_ = corridor_.status;
    p.polys_ = corridor_.polys;
    p.dataId_ = corridor_.dataId;
    p.agentTypeID_ = agentTypeID;
    p.areaMask_ = areaMask;
    p.target_ = corridor_.target;
    p.endPoint_ = corridor_.endPoint;
    return p;
}

// Leaves the agent's own corridor alone. Clearing first means a failure at any step hands back an
// invalid path.
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    path.ClearCorners();
    if (!CheckActive("CalculatePath")) return false;
    NavMeshData::Impl* m = NavQuery::Mesh(agentTypeID);
    if (!m) return false;
    return NavQuery::Plan(*m, transform()->position(), target, areaMask, path);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (!CheckActive("SetPath")) return false;
    if (path.status_ == NavMeshPathStatus::PathInvalid || path.polys_.empty()) return false;
    NavMeshData::Impl* m = NavQuery::Mesh(agentTypeID);
    // Polygon references mean nothing on another agent type's mesh, so such a path is refused
    // rather than planned again.
    if (!m || path.agentTypeID_ != agentTypeID) return false;
    if (m->id != path.dataId_ || !NavQuery::PolysValid(*m, path.polys_)) {
        // Planned on polygons that have changed since: plan the same trip again.
        Corridor c;
        if (!Plan(transform()->position(), path.target_, c)) return false;
        corridor_ = std::move(c);
    } else {
        corridor_.polys = path.polys_;
        corridor_.dataId = path.dataId_;
        // The corridor starts where the path starts, which may be away from the body; the next
        // Refresh slides it there or plans again.
        corridor_.position = path.corners_.empty() ? transform()->position() : path.corners_.front();
        corridor_.target = path.target_;
        corridor_.endPoint = path.endPoint_;
        corridor_.status = path.status_;
    }
    cache_.frame = -1;
    return true;
}

Vector3 NavMeshAgent::steeringTarget() const {
    Refresh();
    if (corridor_.polys.empty()) return transform()->position();
    const auto& c = cache_.corners;
    if (c.size() < 2) return corridor_.endPoint;
    // Corner 0 is the agent itself. With corners at x = 0, 0.05 and 3, the second is within
    // CornerReach and 3 is returned. The last corner is returned however near it is.
    for (std::size_t i = 1; i < c.size(); ++i)
        if (i + 1 == c.size() || FlatDistance(c[i], c[0]) > CornerReach) return c[i];
    return c.back();
}

float NavMeshAgent::remainingDistance() const {
    Refresh();
    // Infinity keeps a test such as "remaining is below the stopping distance" from succeeding
    // without a path.
    if (corridor_.polys.empty()) return Mathf::Infinity;
    float d = 0;
    for (std::size_t i = 1; i < cache_.corners.size(); ++i) d += Vec3::Distance(cache_.corners[i - 1], cache_.corners[i]);
    return d;
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (isStopped || !hasPath()) return Vec3::zero;
    const float remaining = remainingDistance();
    // There is no slowing down: the velocity has full speed until this distance, then drops to
    // zero. With stoppingDistance 2 it stops 2 short of the end, measured along the path.
    if (remaining <= std::max(stoppingDistance, ArriveDistance)) return Vec3::zero;
    // The direction starts from the corridor's position on the surface, since starting from the
    // body's origin would tilt it downward for a body whose origin is above ground.
    const Vector3 from = cache_.corners.empty() ? corridor_.position : cache_.corners.front();
    return Vec3::Normalized(steeringTarget() - from) * speed;
}

// With a path this is the corridor's position; without one, the nearest mesh point, or the body's
// own position when it is off the mesh or disabled.
Vector3 NavMeshAgent::nextPosition() const {
    if (hasPath()) return corridor_.position;
    const Vector3 body = transform()->position();
    NavMeshData::Impl* m = NavQuery::Mesh(agentTypeID);
    if (!m || !isActiveAndEnabled()) return body;
    dtQueryFilter f;
    NavQuery::MakeFilter(areaMask, f);
    Vector3 p = body;
    return NavQuery::Nearest(*m, body, m->SourceExtents(), f, p) ? p : body;
}

// The body is moved in any case; false just tells that it landed off the mesh. An existing path is
// planned again from the new place to the same target, and dropped if that fails.
bool NavMeshAgent::Warp(const Vector3& position) {
    transform()->SetPosition(position);
    cache_.frame = -1;
    if (!isOnNavMesh()) return false;
    if (!corridor_.polys.empty()) {
        Corridor c;
        if (Plan(position, corridor_.target, c))
            corridor_ = std::move(c);
        else
            ResetPath();
    }
    return true;
}

// Walks up to maxDistance along the path and returns true when it stops early, at an area outside
// `mask` or at the path's end. The agent and its path are not advanced.
bool NavMeshAgent::SamplePathPosition(int mask, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    maxDistance = std::max(maxDistance, 0.0f);  // never sample behind the body
    Refresh();
    NavMeshData::Impl* m = NavQuery::Mesh(agentTypeID);
    if (corridor_.polys.empty() || !m) {
        hit.position = transform()->position();
        hit.hit = true;
        return true;
    }
    std::vector<Vector3> pts;
    std::vector<std::uint32_t> refs;
    // Asks for extra points where the area changes, so each segment lies within one area and
    // testing the mask at the points is enough.
    NavQuery::StraightPath(*m, corridor_.position, corridor_.endPoint, corridor_.polys,
                           DT_STRAIGHTPATH_AREA_CROSSINGS, pts, &refs);
    auto stop = [&](const Vector3& p, float d, dtPolyRef ref, int area, bool early) {
        hit.position = p;
        hit.distance = d;
        hit.mask = 1 << area;
        hit.normal = NavQuery::PolyNormal(*m, ref);
        hit.hit = early;
        return early;
    };
    if (pts.empty()) return stop(corridor_.position, 0, corridor_.polys[0], NavQuery::PolyArea(*m, corridor_.polys[0]), true);
    dtPolyRef ref = refs[0] ? refs[0] : corridor_.polys[0];
    int area = NavQuery::PolyArea(*m, ref);
    // Standing in a disallowed area already stops the walk at distance 0.
    if (!((1 << area) & mask)) return stop(pts[0], 0, ref, area, true);
    float walked = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const float seg = Vec3::Distance(pts[i - 1], pts[i]);
        if (walked + seg >= maxDistance) {
            // With 4 walked, a segment of 3 and maxDistance 6, t is 2/3 and the point lies two
            // thirds along. The zero test avoids dividing by the length of two coinciding points.
            const float t = seg > 0 ? (maxDistance - walked) / seg : 0.0f;
            return stop(Vec3::LerpUnclamped(pts[i - 1], pts[i], t), maxDistance, ref, area, false);
        }
        walked += seg;
        if (refs[i] == 0) break;  // the end
        // A new polygon need not mean a new area, so the mask is tested again only when the area
        // differs; `ref` is kept current for the normal.
        if (static_cast<dtPolyRef>(refs[i]) != ref) {
            ref = refs[i];
            const int next = NavQuery::PolyArea(*m, ref);
            if (next != area) {
                area = next;
                if (!((1 << area) & mask)) return stop(pts[i], walked, ref, area, true);
            }
        }
    }
    // The path ran out first: one 5 long sampled with maxDistance 8 reports distance 5 and true.
    return stop(pts.back(), walked, ref, area, true);
}

}  // namespace engine
