/*
 * Answers nearest-point, path and ray queries on the navigation meshes of the current world, and
 * holds the table of area names and costs they read. A query finds the mesh of its agent type,
 * turns its area mask and the table into a Detour filter, snaps its start to a polygon with
 * Nearest and then runs a Detour search. Plan goes furthest: it finds a corridor of polygons,
 * straightens it into corners, then pulls the remaining bends tight with Shortcut. Building a mesh
 * collects colliders, builds from them and installs the result under an owning scene, either at
 * once or after a scene under construction has loaded.
 */
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/internal/DetourMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

using namespace navigation_internal;

// The mesh id, agent type and target of the last request stay. The invalid status and empty
// polygon list are what make NavMeshAgent::SetPath refuse a cleared path.
void NavMeshPath::ClearCorners() {
    corners_.clear();
    polys_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
}

// ---------------------------------------------------------------------------------------------
// Areas

namespace {

struct AreaDef {
    std::string name;
    float cost = 1.0f;
};

// Slots 4 to 15 keep AreaDef's defaults, an empty name and cost 1, so a polygon with an unnamed
// area still has a usable cost in every filter.
std::array<AreaDef, NavMesh::MaxAreas> DefaultAreas() {
    std::array<AreaDef, NavMesh::MaxAreas> a;
    a[NavMesh::WalkableArea] = {"Walkable", 1.0f};
    a[NavMesh::NotWalkableArea] = {"Not Walkable", 1.0f};
    a[NavMesh::JumpArea] = {"Jump", 2.0f};
    a[NavMesh::WaterArea] = {"Water", 1.0f};
    return a;
}

// Built on first use, so the registry can be filled from start-up code whatever the order of
// static initialisation. It lives outside the world and survives a world reset.
std::array<AreaDef, NavMesh::MaxAreas>& Areas() {
    static std::array<AreaDef, NavMesh::MaxAreas> areas = DefaultAreas();
    return areas;
}

bool AreaInRange(int area) { return area >= 0 && area < NavMesh::MaxAreas; }

}  // namespace

int NavMesh::GetAreaFromName(std::string_view name) {
    // Unnamed slots are skipped, so looking up "" gives -1 and not the first free slot. When two
    // areas share a name, the lower index wins.
    for (int i = 0; i < MaxAreas; ++i)
        if (!Areas()[i].name.empty() && Areas()[i].name == name) return i;
    return -1;
}

std::string NavMesh::GetAreaName(int area) { return AreaInRange(area) ? Areas()[area].name : std::string(); }

void NavMesh::SetArea(int area, std::string name, float cost) {
    if (!AreaInRange(area)) {
        Debug::LogError("NavMesh.SetArea: area {0} is out of range (0..{1})", area, MaxAreas - 1);
        return;
    }
    Areas()[area] = {std::move(name), cost};
}

void NavMesh::SetAreaCost(int area, float cost) {
    if (!AreaInRange(area)) {
        Debug::LogError("NavMesh.SetAreaCost: area {0} is out of range (0..{1})", area, MaxAreas - 1);
        return;
    }
    // Written as a negation so that NaN also ends up as 1. Detour estimates the cost still ahead
    // from plain distance; an area cheaper than 1 per metre would make that estimate too high and
    // the search could settle on a path that is not the cheapest.
    if (!(cost >= 1.0f)) {
        Debug::LogWarning("NavMesh.SetAreaCost: cost {0} is below 1; using 1", cost);
        cost = 1.0f;
    }
    Areas()[area].cost = cost;
}

float NavMesh::GetAreaCost(int area) { return AreaInRange(area) ? Areas()[area].cost : 1.0f; }

void NavMesh::ResetAreas() { Areas() = DefaultAreas(); }

// ---------------------------------------------------------------------------------------------
// Query helpers

NavigationSystem* navigation_internal::NavQuery::Subsystem() { return &World::Current().Get<NavigationSystem>(); }

// Null when the agent type has no mesh, which callers must test. The pointer looks into data the
// navigation system holds, so fetch it again for each query and do not store it.
NavMeshData::Impl* navigation_internal::NavQuery::Mesh(int agentTypeID) {
    NavMeshData* d = Subsystem()->Find(agentTypeID);
    return d ? &d->impl() : nullptr;
}

// Each area is one bit of Detour's 16-bit polygon flags, so the mask maps straight across:
// AllAreas (-1) becomes 0xFFFF, and walkable plus jump is 1 | 4 = 5. Costs are copied from the
// table here, so a later SetAreaCost reaches the next filter built, not this one.
void navigation_internal::NavQuery::MakeFilter(int areaMask, dtQueryFilter& filter) {
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xFFFFu));
    filter.setExcludeFlags(0);
    for (int i = 0; i < NavMesh::MaxAreas; ++i) filter.setAreaCost(i, Areas()[i].cost);
}

// Returns 0 when nothing is found, and then leaves `point` untouched, so callers can preload it
// with a fallback such as the original position. `extents` are half sizes of the search box and
// may be infinite; `p` must be finite.
dtPolyRef navigation_internal::NavQuery::Nearest(const NavMeshData::Impl& m, const Vector3& p, const Vector3& extents,
                            const dtQueryFilter& filter, Vector3& point) {
    // Detour visits every tile cell the search box covers, so an unbounded box (an infinite
    // search distance) would never finish: the box is cut to the mesh's bounds, and a point far
    // outside them searches from the nearest side of the bounds with what reach is left.
    constexpr float FarOutside = 100.0f;
    const float tile = m.mesh->getParams()->tileWidth;  // the last tiles may reach past the bounds
    const Vector3 margin(tile + 1.0f, 1.0f, tile + 1.0f);
    const Vector3 lo = m.bounds.min() - margin, hi = m.bounds.max() + margin;
    Vector3 center = p, half(0);
    for (int i = 0; i < 3; ++i) {
        // The negated comparison turns away NaN as well as negative extents, while infinity
        // passes.
        if (!std::isfinite(p[i]) || !(extents[i] >= 0)) return 0;
        // How far the point lies outside the padded bounds on this axis, 0 when inside. With
        // bounds -50 to 50, a point at 300 and an extent of 400: outside is 250, so the centre
        // moves to 50, 150 of reach is left, and the half size becomes min(150, 100) = 100.
        const float outside = std::max({lo[i] - p[i], p[i] - hi[i], 0.0f});
        if (outside > extents[i]) return 0;  // the box misses the mesh
        float reach = extents[i];
        if (outside > FarOutside) {
            center[i] = std::clamp(p[i], lo[i], hi[i]);
            reach -= outside;
        }
        // The distance to the farther side is all a box needs to cover the mesh on this axis, so
        // this also makes an infinite reach finite. A point at 120 with the same bounds keeps its
        // centre and gets at most 170, which still touches -50.
        half[i] = std::min(reach, std::max(center[i] - lo[i], hi[i] - center[i]));
    }
    // The same search comes again and again: a body asks whether it stands on the mesh and then
    // for a path from where it stands, and the fighters around the player all plan to where he
    // stands. The last few answers are kept while the mesh and its carving stay as they were (the
    // navigation version counts every change). The search reads only the filter's flags.
    struct Answer {
        // The first six fields are the key, compared exactly; `ref` and `out` are the answer. The
        // key holds the box after cutting, so different requests that cut to the same box share an
        // entry.
        std::uint64_t meshId = 0, version = 0;
        Vector3 center{0}, half{0};
        unsigned short include = 0, exclude = 0;
        dtPolyRef ref = 0;
        Vector3 out{0};
    };
    // One set per thread, so lookups need no lock. Four slots are filled in turn, the oldest being
    // overwritten.
    static thread_local std::array<Answer, 4> answers;
    static thread_local std::size_t nextAnswer = 0;
    const std::uint64_t version = Subsystem()->version();
    for (const Answer& a : answers)
        if (a.meshId == m.id && a.version == version && a.center == center && a.half == half &&
            a.include == filter.getIncludeFlags() && a.exclude == filter.getExcludeFlags()) {
            // A remembered miss has ref 0 and must leave `point` alone, just as a fresh miss does.
            if (a.ref) point = a.out;
            return a.ref;
        }
    dtPolyRef ref = 0;
    Vector3 out = p;
    // A failed call is not remembered. A search that ran and found nothing is, since repeating it
    // would cost as much as a hit.
    if (dtStatusFailed(m.query->findNearestPoly(F(center), F(half), &filter, &ref, F(out)))) return 0;
    answers[nextAnswer] = {m.id, version, center, half, filter.getIncludeFlags(), filter.getExcludeFlags(), ref, out};
    nextAnswer = (nextAnswer + 1) % answers.size();
    if (ref) point = out;
    return ref;
}

// Detour references carry a counter that changes when their tile is replaced, so references from
// before a rebuild fail here instead of naming some newer polygon. An empty corridor counts as
// invalid.
bool navigation_internal::NavQuery::PolysValid(const NavMeshData::Impl& m, const std::vector<std::uint32_t>& polys) {
    for (auto r : polys)
        if (!m.mesh->isValidPolyRef(r)) return false;
    return !polys.empty();
}

// A stale reference reads as walkable, so the result can always be used as a cost index or shifted
// into a mask bit.
int navigation_internal::NavQuery::PolyArea(const NavMeshData::Impl& m, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m.mesh->getTileAndPolyByRef(ref, &tile, &poly))) return NavMesh::WalkableArea;
    return poly->getArea();
}

// Sums the edge cross terms (Newell's method), which suits polygons of any vertex count, even
// slightly bent ones. A flat unit square sums to a vector of length 2, twice its area, before
// normalising.
Vector3 navigation_internal::NavQuery::PolyNormal(const NavMeshData::Impl& m, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m.mesh->getTileAndPolyByRef(ref, &tile, &poly))) return Vec3::up;
    Vector3 n(0);
    for (int i = 0; i < poly->vertCount; ++i) {
        const float* a = &tile->verts[poly->verts[i] * 3];
        const float* b = &tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3];
        n.x += (a[1] - b[1]) * (a[2] + b[2]);
        n.y += (a[2] - b[2]) * (a[0] + b[0]);
        n.z += (a[0] - b[0]) * (a[1] + b[1]);
    }
    n = Vec3::Normalized(n);
    // Makes the result independent of vertex order: walkable ground faces up. A polygon too thin
    // to give a direction also reports up.
    if (n.y < 0) n = -n;
    return n == Vec3::zero ? Vec3::up : n;
}

// Pulls a string through the corridor from `from` to `to`. `refs`, when given, stays parallel to
// `corners` and holds the polygon entered at each corner; Detour marks the end of the path with 0,
// so test for it before using an entry.
void navigation_internal::NavQuery::StraightPath(const NavMeshData::Impl& m, const Vector3& from, const Vector3& to,
                            const std::vector<std::uint32_t>& polys, int options, std::vector<Vector3>& corners,
                            std::vector<std::uint32_t>* refs) {
    corners.clear();
    if (refs) refs->clear();
    if (polys.empty()) return;
    // Scratch buffers are kept per thread to avoid an allocation on each call; results are copied
    // out before returning.
    static thread_local std::vector<float> pts(MaxCorners * 3);
    static thread_local std::vector<unsigned char> flags(MaxCorners);
    static thread_local std::vector<dtPolyRef> outRefs(MaxCorners);
    int count = 0;
    // The status is not needed: on failure `count` is 0 and the corners stay empty. A path with
    // more than MaxCorners corners is cut at that many.
    m.query->findStraightPath(F(from), F(to), polys.data(), static_cast<int>(polys.size()), pts.data(), flags.data(),
                              outRefs.data(), &count, MaxCorners, options);
    corners.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        corners.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
        if (refs) refs->push_back(outRefs[i]);
    }
}

// Tries to replace the stretch of corridor between corner i and corner i + 2 by the polygons under
// a straight ray. True when `polys` changed, after which `corners` and `refs` are out of date and
// must be rebuilt. Needs i + 2 < corners.size() and `refs` from the same StraightPath call. For a
// corridor A B C D E with corner i in B and a ray through B X D, the result is A B X D E.
bool navigation_internal::NavQuery::Shortcut(const NavMeshData::Impl& m, const dtQueryFilter& filter, std::vector<std::uint32_t>& polys,
                        const std::vector<Vector3>& corners, const std::vector<std::uint32_t>& refs, std::size_t i) {
    const dtPolyRef from = i == 0 || !refs[i] ? polys[0] : refs[i];
    auto ia = std::find(polys.begin(), polys.end(), from);
    if (ia == polys.end()) return false;
    float t = 0;
    Vector3 normal(0);
    static thread_local std::vector<dtPolyRef> ray(MaxPathPolys);
    int nray = 0;
    m.query->raycast(from, F(corners[i]), F(corners[i + 2]), &filter, &t, F(normal), ray.data(), &nray,
                     MaxPathPolys);
    // Detour reports FLT_MAX when the ray arrives without hitting a wall; other values are the
    // fraction of the line at which it stopped.
    if (t != FLT_MAX || nray == 0 || ray[0] != from) return false;
    // Searching from `ia` onward means the ray rejoins the corridor at or after the point it left,
    // never behind it.
    auto ib = std::find(ia, polys.end(), ray[nray - 1]);
    if (ib == polys.end()) return false;
    // The ray may not touch an area dearer than the cheapest one in the stretch it replaces. If
    // the stretch mixes costs 1 and 2, a ray over cost 2 is refused even where it is shorter, so a
    // detour round expensive ground is not straightened back across it.
    float cheapest = Mathf::Infinity;
    for (auto it = ia; it <= ib; ++it) cheapest = std::min(cheapest, filter.getAreaCost(PolyArea(m, *it)));
    for (int k = 0; k < nray; ++k)
        if (filter.getAreaCost(PolyArea(m, ray[k])) > cheapest) return false;
    std::vector<std::uint32_t> spliced(polys.begin(), ia);
    spliced.insert(spliced.end(), ray.begin(), ray.begin() + nray);
    spliced.insert(spliced.end(), ib + 1, polys.end());
    // An unchanged corridor counts as no shortcut, which saves the caller a pointless new
    // straightening. The size limit keeps the corridor within what the other searches can hold.
    if (spliced.size() > MaxPathPolys || spliced == polys) return false;
    polys.swap(spliced);
    return true;
}

bool navigation_internal::NavQuery::Plan(const NavMeshData::Impl& m, const Vector3& from, const Vector3& to, int areaMask,
                    NavMeshPath& path) {
    // The request is recorded before anything can fail, and the status turns valid at the very
    // end, so each early return leaves an invalid path without polygons.
    path.corners_.clear();
    path.polys_.clear();
    path.status_ = NavMeshPathStatus::PathInvalid;
    path.dataId_ = m.id;
    path.agentTypeID_ = m.settings.agentTypeID;
    path.areaMask_ = areaMask;
    path.target_ = to;
    dtQueryFilter filter;
    MakeFilter(areaMask, filter);
    Vector3 startPt = from, endPt = to;
    dtPolyRef startRef = Nearest(m, from, m.SourceExtents(), filter, startPt);
    dtPolyRef endRef = Nearest(m, to, m.TargetExtents(), filter, endPt);
    if (!startRef || !endRef) return false;
    // Counted after both ends were found on the mesh, so requests that never reach the search are
    // left out.
    Subsystem()->CountPathSearch();
    static thread_local std::vector<dtPolyRef> polys(MaxPathPolys);
    int n = 0;
    dtStatus st = m.query->findPath(startRef, endRef, F(startPt), F(endPt), &filter, polys.data(), &n, MaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    path.polys_.assign(polys.begin(), polys.begin() + n);
    // When the target cannot be reached, Detour returns the corridor to the polygon it found
    // nearest to it. A corridor cut at MaxPathPolys ends short as well and is also treated as
    // partial.
    bool partial = polys[n - 1] != endRef;
    if (!partial && n > 1) {
        // The search runs between polygon edges, so around tile corners its corridor can bend
        // where a straight line would pass. Take the straight line when it is clear and crosses
        // only areas as cheap as the cheapest the corridor uses.
        float cheapest = Mathf::Infinity;
        for (int i = 0; i < n; ++i) cheapest = std::min(cheapest, filter.getAreaCost(PolyArea(m, polys[i])));
        float t = 0;
        Vector3 normal(0);
        static thread_local std::vector<dtPolyRef> ray(MaxPathPolys);
        int nray = 0;
        m.query->raycast(startRef, F(startPt), F(endPt), &filter, &t, F(normal), ray.data(), &nray, MaxPathPolys);
        // The ray works on the ground plane and ignores the target's height, so it could pass
        // beneath a bridge the target stands on. Demanding that it ends in the target's own
        // polygon rules that out.
        bool clear = t == FLT_MAX && nray > 0 && ray[nray - 1] == endRef;
        for (int i = 0; clear && i < nray; ++i) clear = filter.getAreaCost(PolyArea(m, ray[i])) <= cheapest;
        if (clear) path.polys_.assign(ray.begin(), ray.begin() + nray);
    }
    // Pulls the end back to the point of the last polygon nearest to the target, in place, so the
    // corners stay inside the corridor.
    if (partial) m.query->closestPointOnPoly(polys[n - 1], F(endPt), F(endPt), nullptr);
    path.endPoint_ = endPt;
    std::vector<std::uint32_t> refs;
    StraightPath(m, startPt, endPt, path.polys_, 0, path.corners_, &refs);
    // Corners the search's bends add (at tile corners mostly): where a corner's neighbours see
    // each other over cheap enough ground, the corridor follows that line instead.
    for (std::size_t i = 0, tries = 0; i + 2 < path.corners_.size() && tries < 128; ++tries) {
        // After a shortcut that removed corners the same i is tried again, because corner i + 2 is
        // now a different one: with 5 corners reduced to 4, corner 0 gets another look. If the
        // count did not fall, i moves on. The limit of 128 tries bounds the work on long paths.
        const std::size_t before = path.corners_.size();
        if (!Shortcut(m, filter, path.polys_, path.corners_, refs, i)) {
            ++i;
            continue;
        }
        StraightPath(m, startPt, endPt, path.polys_, 0, path.corners_, &refs);
        if (path.corners_.size() >= before) ++i;
    }
    path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Meshes in the world

bool NavMesh::BuildFromScene(const NavMeshBuildSettings& settings) {
    if (World::Current().building()) {
        // Called from a scene builder: its colliders join the world when the build ends, so the
        // mesh is built once the scene has loaded, and that scene owns it.
        auto token = std::make_shared<EventToken>();
        *token = SceneManager::sceneLoaded().Add([settings, token](Scene& scene, LoadSceneMode) {
            // Runs once: it removes itself before building, so later scene loads do not build
            // again. The token is shared because the handler exists before Add returns its value,
            // and `settings` is copied because the caller's may be gone by then.
            SceneManager::sceneLoaded().Remove(*token);
            BuildInto(settings, &scene);
        });
        // Means the build is scheduled; its own outcome is not reported to this caller.
        return true;
    }
    return BuildInto(settings, SceneManager::GetActiveScene());
}

// Installs as the last step, so when nothing was collected or the build fails, the mesh already in
// place for the agent type remains.
bool NavMesh::BuildInto(const NavMeshBuildSettings& settings, Scene* owner) {
    NavSourceCollector collector;
    collector.CollectScene(settings.layerMask, settings.defaultArea);
    if (collector.sources().empty()) {
        Debug::LogWarning("NavMesh.BuildFromScene: no static colliders on the walkable layers for agent type {0}",
                          settings.agentTypeID);
        return false;
    }
    auto data = NavMeshBuilder::Build(settings, collector.sources());
    if (!data) return false;
    AddNavMeshData(std::move(data), owner);
    return true;
}

void NavMesh::AddNavMeshData(std::shared_ptr<NavMeshData> data, Scene* owner) {
    if (!data) return;
    NavQuery::Subsystem()->Add(std::move(data), owner);
}

void NavMesh::RemoveNavMeshData(int agentTypeID) { NavQuery::Subsystem()->Remove(agentTypeID); }
void NavMesh::RemoveAllNavMeshData() { NavQuery::Subsystem()->RemoveAll(); }
// The caller shares ownership, so the data outlives its removal from the world for as long as the
// pointer is held.
std::shared_ptr<NavMeshData> NavMesh::GetNavMeshData(int agentTypeID) {
    return NavQuery::Subsystem()->FindShared(agentTypeID);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    return SamplePosition(source, hit, maxDistance, NavMeshQueryFilter{0, areaMask});
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                             const NavMeshQueryFilter& filter) {
    hit = NavMeshHit{};
    // A miss leaves infinite position and distance, which cannot be mistaken for a point at the
    // origin.
    hit.position = Vector3(Mathf::Infinity);
    hit.distance = Mathf::Infinity;
    NavMeshData::Impl* m = NavQuery::Mesh(filter.agentTypeID);
    // Zero, negative and NaN distances all count as a miss; infinity is allowed and Nearest cuts
    // it to the mesh.
    if (!m || !(maxDistance > 0)) return false;
    dtQueryFilter f;
    NavQuery::MakeFilter(filter.areaMask, f);
    Vector3 point;
    dtPolyRef ref = NavQuery::Nearest(*m, source, Vector3(maxDistance), f, point);
    if (!ref) return false;
    float d = Vec3::Distance(source, point);
    // The search covers a box, whose corners lie farther out than maxDistance. With maxDistance 1,
    // a point offset by 0.9 in both x and z is inside the box but about 1.27 away, and is refused
    // here.
    if (d > maxDistance) return false;
    hit.position = point;
    hit.normal = NavQuery::PolyNormal(*m, ref);
    hit.distance = d;
    hit.mask = 1 << NavQuery::PolyArea(*m, ref);
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    return CalculatePath(source, target, NavMeshQueryFilter{0, areaMask}, path);
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, const NavMeshQueryFilter& filter,
                            NavMeshPath& path) {
    NavMeshData::Impl* m = NavQuery::Mesh(filter.agentTypeID);
    if (!m) {
        // Without a mesh Plan never runs, so corners left from an earlier request have to be
        // dropped here.
        path.ClearCorners();
        return false;
    }
    return NavQuery::Plan(*m, source, target, filter.areaMask, path);
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
    return Raycast(source, target, hit, NavMeshQueryFilter{0, areaMask});
}

// Returns true for a source off the mesh or an agent type without one, so callers treat "cannot
// trace" as blocked. In those cases the hit stays at `source` with distance 0 and mask 0.
bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                      const NavMeshQueryFilter& filter) {
    hit = NavMeshHit{};
    hit.position = source;
    hit.hit = true;  // until the trace runs
    NavMeshData::Impl* m = NavQuery::Mesh(filter.agentTypeID);
    if (!m) return true;
    dtQueryFilter f;
    NavQuery::MakeFilter(filter.areaMask, f);
    Vector3 start = source;
    dtPolyRef startRef = NavQuery::Nearest(*m, source, m->SourceExtents(), f, start);
    // Off the mesh, or nowhere to go: blocked where it starts.
    if (!startRef || !std::isfinite(target.x + target.y + target.z)) return true;
    float t = 0;
    Vector3 normal(0);
    static thread_local std::vector<dtPolyRef> visited(NavQuery::MaxPathPolys);
    int n = 0;
    m->query->raycast(startRef, F(start), F(target), &f, &t, F(normal), visited.data(), &n, NavQuery::MaxPathPolys);
    dtPolyRef last = n > 0 ? visited[n - 1] : startRef;
    bool blocked = t != FLT_MAX;
    // `t` is a fraction of the line from the snapped start: from x = 0 toward x = 10 with t = 0.25
    // the trace ends at x = 2.5.
    Vector3 end = blocked ? start + (target - start) * t : target;
    float h = 0;
    // The trace is flat, so the height comes from the surface of the last polygon. If that polygon
    // has no height at this spot, the height along the line is kept.
    if (dtStatusSucceed(m->query->getPolyHeight(last, F(end), &h))) end.y = h;
    hit.position = end;
    hit.normal = blocked ? normal : NavQuery::PolyNormal(*m, last);
    // Measured from the snapped start, not from `source`, so it excludes the gap between the
    // caller's point and the mesh.
    hit.distance = Vec3::Distance(start, end);
    hit.mask = 1 << NavQuery::PolyArea(*m, last);
    hit.hit = blocked;
    return blocked;
}

}  // namespace engine
