// Rays, sweeps and overlaps over the Bullet world, and the static Physics API.

#include <algorithm>
#include <cmath>
#include <set>

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/base/Log.h"
#include "engine/base/ReusedList.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

namespace physics_internal {

// Builds hull geometry from a flat x, y, z list of points. The corners keep the order and count of
// the computer's vertices, so the vertex indices in its edges can be used unchanged for loops and
// edges. Returns null for fewer than three points, when the computer finds no face, or when every
// face turns out degenerate.
std::unique_ptr<HullGeometry> HullGeometry::Build(const std::vector<btScalar>& points) {
    int count = static_cast<int>(points.size() / 3);
    if (count < 3) return nullptr;
    btConvexHullComputer hc;
    hc.compute(points.data(), static_cast<int>(3 * sizeof(btScalar)), count, 0, 0);
    if (hc.faces.size() == 0) return nullptr;
    auto h = std::make_unique<HullGeometry>();
    glm::dvec3 centre(0);
    // The computer works on a grid and hands back rounded corners: each is taken back to the
    // input point it stands for.
    bool indexed = hc.original_vertex_index.size() == hc.vertices.size();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int k = 0; k < count; ++k) {
        btVector3 p(points[3 * k], points[3 * k + 1], points[3 * k + 2]);
        lo.setMin(p);
        hi.setMax(p);
    }
    // Compared with squared distances, so the factor is squared too: a diagonal of 10 gives 100 *
    // 1e-6 = 1e-4, which is a distance of 0.01.
    btScalar close = (hi - lo).length2() * 1e-6f;  // within a thousandth of the size
    auto point = [&](int k) { return btVector3(points[3 * k], points[3 * k + 1], points[3 * k + 2]); };
    for (int i = 0; i < hc.vertices.size(); ++i) {
        const btVector3& v = hc.vertices[i];
        int nearest = indexed ? hc.original_vertex_index[i] : -1;
        // The computer's own index is used only when it is in range and its point really lies near
        // the corner. Otherwise every input point is scanned for the nearest one.
        if (nearest < 0 || nearest >= count || (point(nearest) - v).length2() > close) {
            btScalar best = BT_LARGE_FLOAT;
            for (int k = 0; k < count; ++k) {
                btScalar d2 = (point(k) - v).length2();
                if (d2 < best) {
                    best = d2;
                    nearest = k;
                }
            }
        }
        const btScalar* p = &points[3 * static_cast<std::size_t>(nearest)];
        h->vertices.emplace_back(p[0], p[1], p[2]);
        centre += h->vertices.back();
    }
    centre /= static_cast<double>(h->vertices.size());
    for (int f = 0; f < hc.faces.size(); ++f) {
        Face face;
        face.first = static_cast<std::uint32_t>(h->loops.size());
        const btConvexHullComputer::Edge* first = &hc.edges[hc.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        // Walks the ring of edges round one face and stores the corner each edge starts from. The
        // count in the condition ends the walk even if the ring never comes back to its first
        // edge.
        do {
            h->loops.push_back(static_cast<std::uint32_t>(e->getSourceVertex()));
            e = e->getNextEdgeOfFace();
        } while (e != first && h->loops.size() - face.first <= h->vertices.size());
        face.count = static_cast<std::uint32_t>(h->loops.size() - face.first);
        // The face's plane by Newell's method, turned outward.
        glm::dvec3 n(0), mid(0);
        for (std::uint32_t i = 0; i < face.count; ++i) {
            const glm::dvec3& p = h->vertices[h->loops[face.first + i]];
            const glm::dvec3& q = h->vertices[h->loops[face.first + (i + 1) % face.count]];
            n.x += (p.y - q.y) * (p.z + q.z);
            n.y += (p.z - q.z) * (p.x + q.x);
            n.z += (p.x - q.x) * (p.y + q.y);
            mid += p;
        }
        double len = glm::length(n);
        // A face with under three corners or almost no area has no usable plane. Its corners are
        // taken off the end of the loops again, so that the next face starts where this one did.
        if (face.count < 3 || len < 1e-12) {
            h->loops.resize(face.first);
            continue;
        }
        n /= len;
        mid /= static_cast<double>(face.count);
        // (A flat hull has its two faces through its centre: they keep the loops' turn.)
        if (glm::dot(n, mid - centre) < -1e-9 * (1 + glm::length(mid - centre))) n = -n;
        face.normal = n;
        face.offset = glm::dot(n, mid);
        h->faces.push_back(face);
    }
    for (int i = 0; i < hc.edges.size(); ++i) {
        int a = hc.edges[i].getSourceVertex(), b = hc.edges[i].getTargetVertex();
        // The computer holds each edge once per direction. Keeping the one that runs from the
        // lower to the higher index stores every edge a single time.
        if (a < b) h->edges.emplace_back(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
    }
    if (h->faces.empty()) return nullptr;
    return h;
}

// A collideWithLayer of zero or more replaces the mask: the layer matrix then decides alone.
// Otherwise the collider's layer picks a bit of the mask: with mask 5 (bits 0 and 2), layer 2
// gives (5 >> 2) & 1 = 1 and passes, while layer 1 gives 0.
bool QueryFilter::Accepts(const ColliderState* cs) const {
    if (!cs || !cs->collider) return false;
    if (cs->trigger && !hitTriggers) return false;
    if (excludeBody && cs->body == excludeBody) return false;
    int layer = cs->layer();
    if (collideWithLayer >= 0) return LayersCollide(collideWithLayer, layer);
    return ((mask >> layer) & 1u) != 0;
}

namespace {

// A cheap test on a broadphase proxy before any shape work. Objects without an ObjectRef are
// passed over. A ref without a collider stands for a body with child shapes, so its body must be
// set; passing here only means that some child may still be accepted.
bool ProxyWanted(const QueryFilter& f, btBroadphaseProxy* proxy) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* ref = o ? static_cast<ObjectRef*>(o->getUserPointer()) : nullptr;
    if (!ref) return false;
    if (ref->collider) return f.Accepts(ref->collider);
    return !ref->body->children.empty();  // children are filtered one by one
}

// Nearest first; equal distances in registration order.
void SortAndDedupe(std::vector<QueryHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->seq < b.collider->seq;
    });
    // The nearest hit of each collider stays. Most queries hit a few colliders, where a scan of the
    // kept ones costs less than a set's allocations; long lists use the set.
    if (hits.size() <= 32) {
        // Compacts in place. The list is sorted, so the first entry of a collider is its nearest:
        // A at 1, B at 2, A at 3 becomes A at 1, B at 2. The kept part never runs ahead of the
        // read position, so no unread hit is overwritten.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            bool seen = false;
            for (std::size_t j = 0; j < kept && !seen; ++j) seen = hits[j].collider == hits[i].collider;
            if (!seen) hits[kept++] = hits[i];
        }
        hits.resize(kept);
        return;
    }
    std::set<const ColliderState*> seen;
    // The predicate records colliders as it tests them, so it counts on seeing the hits from front
    // to back, nearest first.
    std::erase_if(hits, [&](const QueryHit& h) { return !seen.insert(h.collider).second; });
}

// ---- exact casts against boxes, spheres and capsules; Bullet's convex casts drift on large
// shapes (a wheel ray can miss a 3 km ground box). A cast that starts inside a shape misses it.

bool RaySphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float maxT, float& t,
               btVector3& n) {
    // Solves |o + d*t - c| = r for the smaller t. The direction must be of unit length, which
    // drops the leading factor of the quadratic. With the centre 10 ahead and r = 2: b = -10, cc =
    // 96, disc = 4, so the hit is at 10 - 2 = 8. The outputs are written only on a hit.
    btVector3 oc = o - c;
    float cc = oc.dot(oc) - r * r;
    if (cc < 0) return false;
    float b = oc.dot(d);
    float disc = b * b - cc;
    if (disc < 0) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = (o + d * hit - c) / r;
    return true;
}

// Tests the side as an endless cylinder first and then a sphere at each end. Every hit found
// lowers maxT, so a later part replaces an earlier one only when it is no farther. On a miss t and
// n keep their old values.
bool RayCapsule(const btVector3& a, const btVector3& b, float r, const btVector3& o, const btVector3& d, float maxT,
                float& t, btVector3& n) {
    btVector3 ab = b - a;
    float len = ab.length();
    // With the ends this close together the axis direction cannot be computed reliably, and the
    // capsule is in effect a sphere.
    if (len < 1e-6f) return RaySphere(a, r, o, d, maxT, t, n);
    btVector3 u = ab / len;
    btVector3 m = o - a;
    // The point of the axis segment nearest to the origin; closer to it than r means the cast
    // starts inside.
    float s0 = std::clamp(m.dot(u), 0.0f, len);
    if ((o - (a + u * s0)).length2() < r * r) return false;  // starts inside
    bool found = false;
    // Removing the parts along the axis leaves a circle test in the plane across it, with the same
    // t as the full ray.
    btVector3 dd = d - u * d.dot(u), mm = m - u * m.dot(u);
    float A = dd.dot(dd);
    // A is the squared sine of the angle between ray and axis. Near zero the ray runs along the
    // axis, the division by 2 * A would blow up, and only the end spheres can be entered.
    if (A > 1e-12f) {
        float B = 2 * mm.dot(dd), C = mm.dot(mm) - r * r;
        float disc = B * B - 4 * A * C;
        if (disc >= 0) {
            float hit = (-B - std::sqrt(disc)) / (2 * A);
            float s = (m + d * hit).dot(u);
            // The cylinder has no ends of its own, so a hit counts only between the two centres.
            // Beyond them the end spheres take over.
            if (hit >= 0 && hit <= maxT && s >= 0 && s <= len) {
                t = hit;
                n = (o + d * hit - (a + u * s)) / r;
                maxT = hit;
                found = true;
            }
        }
    }
    float tc;
    btVector3 nc;
    for (const btVector3* cap : {&a, &b})
        if (RaySphere(*cap, r, o, d, maxT, tc, nc)) {
            t = tc;
            n = nc;
            maxT = tc;
            found = true;
        }
    return found;
}

// Slab test in the box's own frame: the ray is inside the box while it is inside all three pairs
// of planes, so the entry is the latest of the three entries and the exit the earliest of the
// exits. The basis must be a pure rotation, as its transpose serves as its inverse. That also
// keeps lengths, so t is a world distance.
bool RayBox(const btTransform& tr, const btVector3& half, const btVector3& o, const btVector3& d, float maxT, float& t,
            btVector3& n) {
    btVector3 lo = tr.invXform(o);
    btVector3 ld = tr.getBasis().transpose() * d;
    float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: the ray is either between them for its whole length,
        // and the axis sets no limit, or it can never enter.
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -half[i] || lo[i] > half[i]) return false;
            continue;
        }
        float inv = 1.0f / ld[i];
        // With half 1, a local origin of -5 and direction 1, t1 = 4 and t2 = 6: entry through the
        // negative side, sign -1. From +5 with direction -1 they come out as 6 and 4, are swapped,
        // and the sign becomes 1. The normal thus faces against the travel.
        float t1 = (-half[i] - lo[i]) * inv, t2 = (half[i] - lo[i]) * inv;
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxT) return false;  // inside, behind or too far
    t = tmin;
    n = tr.getBasis().getColumn(axis) * sign;
    return true;
}

// A sphere swept against a box: the ray against the box grown by the radius (three face-grown
// boxes and twelve edge capsules).
bool SphereBox(const btTransform& tr, const btVector3& half, float r, const btVector3& o, const btVector3& d,
               float maxT, float& t, btVector3& n) {
    // The face-grown boxes give the flat parts of the grown box and the capsules its rounded edges
    // and corners. maxT shrinks with each hit, so the order of the pieces affects only the work
    // done, apart from exact ties.
    bool found = false;
    float tc;
    btVector3 nc;
    for (int i = 0; i < 3; ++i) {
        btVector3 grown = half;
        grown[i] += r;
        if (RayBox(tr, grown, o, d, maxT, tc, nc)) {
            t = tc;
            n = nc;
            maxT = tc;
            found = true;
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 4; ++k) {
            btVector3 c0, c1;
            // The two axes across the edge direction. The bits of k choose their signs, so k = 0
            // to 3 gives (-,-), (+,-), (-,+) and (+,+), the four parallel edges along this axis.
            int j = (axis + 1) % 3, l = (axis + 2) % 3;
            c0[axis] = -half[axis];
            c1[axis] = half[axis];
            c0[j] = c1[j] = (k & 1) ? half[j] : -half[j];
            c0[l] = c1[l] = (k & 2) ? half[l] : -half[l];
            if (RayCapsule(tr * c0, tr * c1, r, o, d, maxT, tc, nc)) {
                t = tc;
                n = nc;
                maxT = tc;
                found = true;
            }
        }
    return found;
}

// ---- exact casts against hulls and triangle meshes, in double precision in the shape's frame
// (Bullet's convex casts see these shapes grown by their margin, and drift when they are large).

using D3 = glm::dvec3;

D3 ToD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 ToBtV(const D3& v) {
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z));
}

// A ray in a shape's frame: origin and unit direction in local coordinates.
struct LocalRay {
    glm::dmat3 basis;  // local to world rotation
    D3 origin, dir;
    // Both points are widened to double before the subtraction, so a shape far from the world
    // origin does not lose digits in it. The transform must hold no scale: then distances along
    // the local ray equal world distances, and only normals have to be turned back.
    LocalRay(const btTransform& tr, const btVector3& o, const btVector3& d) {
        const btMatrix3x3& b = tr.getBasis();
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) basis[c][r] = b[r][c];
        glm::dmat3 inv = glm::transpose(basis);
        origin = inv * (ToD(o) - ToD(tr.getOrigin()));
        dir = inv * ToD(d);
    }
    btVector3 WorldNormal(const D3& n) const { return ToBtV(basis * n); }
};

double SegmentDistance(const D3& p, const D3& a, const D3& b) {
    D3 ab = b - a;
    double len2 = glm::dot(ab, ab);
    // Clamping holds the nearest point on the segment itself. A segment of zero length is treated
    // as the point a, which avoids dividing by zero.
    double s = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return glm::length(p - (a + ab * s));
}

// RaySphere in double precision, with the same rules: unit direction, a start inside misses, and
// the outputs are written only on a hit.
bool RaySphereD(const D3& c, double r, const D3& o, const D3& d, double maxT, double& t, D3& n) {
    D3 oc = o - c;
    double cc = glm::dot(oc, oc) - r * r;
    if (cc < 0) return false;
    double b = glm::dot(oc, d);
    double disc = b * b - cc;
    if (disc < 0) return false;
    double hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = (o + d * hit - c) / r;
    return true;
}

// Entry into the capsule around a-b; the caller has made sure the ray starts outside it.
bool RayCapsuleD(const D3& a, const D3& b, double r, const D3& o, const D3& d, double maxT, double& t, D3& n) {
    D3 ab = b - a;
    double len = glm::length(ab);
    bool found = false;
    // A degenerate edge has no direction to work with and is left to the two end spheres, which
    // then coincide.
    if (len > 1e-12) {
        D3 u = ab / len;
        D3 m = o - a;
        D3 dd = d - u * glm::dot(d, u), mm = m - u * glm::dot(m, u);
        double A = glm::dot(dd, dd);
        if (A > 1e-18) {
            double B = 2 * glm::dot(mm, dd), C = glm::dot(mm, mm) - r * r;
            double disc = B * B - 4 * A * C;
            if (disc >= 0) {
                double hit = (-B - std::sqrt(disc)) / (2 * A);
                double sAxis = glm::dot(m + d * hit, u);
                if (hit >= 0 && hit <= maxT && sAxis >= 0 && sAxis <= len) {
                    t = hit;
                    n = (o + d * hit - (a + u * sAxis)) / r;
                    maxT = hit;
                    found = true;
                }
            }
        }
    }
    double tc;
    D3 nc;
    for (const D3* cap : {&a, &b})
        if (RaySphereD(*cap, r, o, d, maxT, tc, nc)) {
            t = tc;
            n = nc;
            maxT = tc;
            found = true;
        }
    return found;
}

// Whether q (on the plane of a convex polygon with normal n) lies inside it, edges included.
template <class Vertex>
bool InPolygon(const D3& q, const D3& n, int count, Vertex vertex) {
    // A point inside a convex polygon lies on the same side of every edge, whichever way the
    // corners turn. Seeing both signs therefore means outside. Distances up to 1e-6 count as on
    // the edge, so a cast aimed at the seam between two faces does not slip through.
    bool pos = false, neg = false;
    for (int i = 0; i < count; ++i) {
        const D3 a = vertex(i), b = vertex((i + 1) % count);
        D3 e = b - a;
        double el = glm::length(e);
        // Repeated corners give an edge without direction, which says nothing about the side and
        // would divide by zero below.
        if (el <= 0) continue;
        double side = glm::dot(glm::cross(e, q - a), n) / el;  // signed distance to the edge line
        if (side > 1e-6) pos = true;
        if (side < -1e-6) neg = true;
        if (pos && neg) return false;
    }
    return true;
}

// A sphere of radius r (0: a ray) swept from o along d against a convex polygon seen from the
// side its normal points to. Reports the entry through the polygon grown by r along n.
template <class Vertex>
bool SweepFace(const D3& n, double offset, int count, Vertex vertex, const D3& o, const D3& d, double r, double maxT,
               double& t) {
    // The sphere touches when its centre is r above the plane. From a height of 5 with r = 1 and
    // vn = -0.5, the hit is at (5 - 1) / 0.5 = 8. A start lower than r, or a motion along or away
    // from the plane, is no entry through this side.
    double height = glm::dot(n, o) - offset;
    double vn = glm::dot(n, d);
    if (height < r || vn >= 0) return false;
    double hit = (height - r) / -vn;
    if (hit > maxT) return false;
    // The tested point is the touch point on the plane, one radius below the sphere's centre.
    // Contacts beyond the polygon's outline belong to the edge capsules.
    if (!InPolygon(o + d * hit - n * r, n, count, vertex)) return false;
    t = hit;
    return true;
}

// Exact ray (r = 0) or sphere sweep against a convex hull; a cast that starts inside (or within
// r of it) misses.
bool CastHull(const HullGeometry& h, const LocalRay& ray, double r, double maxT, double& t, D3& n) {
    const D3& o = ray.origin;
    const D3& d = ray.dir;
    if (r <= 0) {
        // Clips the ray by each face's half-space, keeping the latest entry and the earliest exit.
        // For a cube of half size 1 and a ray from x = -5 along +x, the -x face gives dist = -4,
        // denom = -1 and an entry at 4; the +x face gives an exit at 6. The hit is at 4 with the
        // -x normal.
        double enter = -1e300, exit = maxT;
        int best = -1;
        bool inside = true;
        for (std::size_t i = 0; i < h.faces.size(); ++i) {
            const auto& f = h.faces[i];
            double dist = f.offset - glm::dot(f.normal, o);  // >= 0 on the inner side
            double denom = glm::dot(f.normal, d);
            if (dist < 0) inside = false;
            // The ray runs parallel to this face: outside its plane it can never get in, inside
            // the face sets no limit.
            if (std::abs(denom) < 1e-15) {
                if (dist < 0) return false;
                continue;
            }
            double tp = dist / denom;
            if (denom < 0) {
                if (tp > enter) {
                    enter = tp;
                    best = static_cast<int>(i);
                }
            } else if (tp < exit) {
                exit = tp;
            }
            // Once the ray leaves through one face before it has entered through another, the
            // remaining faces cannot bring it back. Since exit starts at maxT, this also drops
            // entries that lie too far away.
            if (enter > exit) return false;
        }
        if (inside || best < 0 || enter < 0 || enter > maxT) return false;
        t = enter;
        n = h.faces[static_cast<std::size_t>(best)].normal;
        return true;
    }
    // Inside the hull, or within r of a face or an edge: it starts touching.
    bool insideHull = true;
    for (const auto& f : h.faces)
        if (glm::dot(f.normal, o) - f.offset > 0) insideHull = false;
    if (insideHull) return false;
    for (const auto& f : h.faces) {
        double height = glm::dot(f.normal, o) - f.offset;
        auto vertex = [&](int i) { return h.vertices[h.loops[f.first + static_cast<std::uint32_t>(i)]]; };
        // The centre is within r in front of the face, and its foot on the plane lies inside the
        // polygon. Starts near an outline or corner are caught by the edge distances that follow.
        if (height >= 0 && height < r && InPolygon(o - f.normal * height, f.normal, static_cast<int>(f.count), vertex))
            return false;
    }
    for (const auto& [a, b] : h.edges)
        if (SegmentDistance(o, h.vertices[a], h.vertices[b]) < r) return false;
    bool found = false;
    // The nearest contact so far, handed on as the limit of each later test. Faces catch flat
    // contacts; the capsules round the edges catch the rounded ones, with their end spheres
    // serving the corners.
    double best = maxT, tc;
    D3 nc;
    for (const auto& f : h.faces) {
        auto vertex = [&](int i) { return h.vertices[h.loops[f.first + static_cast<std::uint32_t>(i)]]; };
        if (SweepFace(f.normal, f.offset, static_cast<int>(f.count), vertex, o, d, r, best, tc)) {
            best = tc;
            n = f.normal;
            found = true;
        }
    }
    for (const auto& [a, b] : h.edges)
        if (RayCapsuleD(h.vertices[a], h.vertices[b], r, o, d, best, tc, nc)) {
            best = tc;
            n = nc;
            found = true;
        }
    if (found) t = best;
    return found;
}

// Exact sphere sweep against the triangles of a mesh, both faces of each; a triangle the sphere
// starts touching is passed over (the sweep reports the start overlap on its own).
struct TriangleSweep : btTriangleCallback {
    D3 o, d;
    double r, best;
    bool found = false;
    D3 normal{0};
    TriangleSweep(const LocalRay& ray, double radius, double maxT) : o(ray.origin), d(ray.dir), r(radius), best(maxT) {}
    void processTriangle(btVector3* tri, int, int) override {
        const D3 v[3] = {ToD(tri[0]), ToD(tri[1]), ToD(tri[2])};
        D3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
        double len = glm::length(n);
        // A triangle without area has no normal to divide out, so it takes no part.
        if (len < 1e-12) return;
        n /= len;
        auto vertex = [&](int i) { return v[i]; };
        double height = glm::dot(n, o - v[0]);
        if (std::abs(height) < r && InPolygon(o - n * height, n, 3, vertex)) return;
        for (int i = 0; i < 3; ++i)
            if (SegmentDistance(o, v[i], v[(i + 1) % 3]) < r) return;
        double tc;
        D3 nc;
        // A triangle has no inner side, so it is tried as two faces with opposite normals and
        // offsets. SweepFace takes only the one the sphere is in front of, and the reported normal
        // points to the side it came from.
        for (double side : {1.0, -1.0}) {
            D3 fn = n * side;
            if (SweepFace(fn, glm::dot(fn, v[0]), 3, vertex, o, d, r, best, tc)) {
                best = tc;
                normal = fn;
                found = true;
            }
        }
        for (int i = 0; i < 3; ++i)
            if (RayCapsuleD(v[i], v[(i + 1) % 3], r, o, d, best, tc, nc)) {
                best = tc;
                normal = nc;
                found = true;
            }
    }
};

// The mesh's tree hands over the triangles whose boxes meet the swept box, and TriangleSweep does
// the exact work on them. The outputs are written only on a hit.
bool SweepMesh(const btBvhTriangleMeshShape& mesh, const LocalRay& ray, double r, double maxT, double& t, D3& n) {
    TriangleSweep sweep(ray, r, maxT);
    btVector3 from = ToBtV(ray.origin), to = ToBtV(ray.origin + ray.dir * maxT);
    // Bullet's box cast is conservative; a little slack covers the float rounding of the ends.
    btScalar reach = static_cast<btScalar>(r) + 0.01f;
    btVector3 box(reach, reach, reach);
    // performConvexcast is not a const method in Bullet, though the mesh is only read here.
    const_cast<btBvhTriangleMeshShape&>(mesh).performConvexcast(&sweep, from, to, -box, box);
    if (!sweep.found) return false;
    t = sweep.best;
    n = sweep.normal;
    return true;
}

// Gathers the colliders that touch a probe object. It keeps a reference to the filter and a
// pointer to the probe, so both must outlive it. A collider can be added once per contact point;
// OverlapHits sorts the list and removes the repeats.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<ColliderState*> found;
    OverlapCollector(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    // Saves the narrow phase for unwanted objects. A body with child shapes passes as a whole,
    // which is why each contact's collider is filtered again in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyWanted(filter, proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Contact points can be reported while there is still a gap between the shapes; a positive
        // distance is such a gap and no overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the pair in either order. The probe is recognised by its address, and
        // the index belonging to the other side is used to resolve the collider.
        bool zeroIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = zeroIsProbe ? w1 : w0;
        ColliderState* cs = PhysicsWorld::Resolve(other->getCollisionObject(), zeroIsProbe ? i1 : i0);
        if (filter.Accepts(cs)) found.push_back(cs);
        return 0;
    }
};

// The world positions of the two end sphere centres. Bullet's half height leaves out the radius,
// and the up axis may be x, y or z.
void CapsuleEnds(const btCapsuleShape& cap, const btTransform& tr, btVector3& a, btVector3& b) {
    btVector3 axis(0, 0, 0);
    axis[cap.getUpAxis()] = cap.getHalfHeight();
    a = tr * -axis;
    b = tr * axis;
}

}  // namespace

// What is being cast: a ray, a sphere, or any convex shape (Bullet's cast).
struct PhysicsWorld::Cast {
    // dir must have unit length: every cast returns t as a distance along it, and the broadphase
    // limit is set from length in the same unit.
    btVector3 origin, dir;
    float length = 0;
    float radius = 0;                       // sphere sweeps
    // Not owned, like shrunk below; both must stay alive until the cast is done. While shape is
    // set radius stays 0, so the cast counts neither as a ray nor as a sphere.
    const btConvexShape* shape = nullptr;   // other sweeps
    btQuaternion orientation = btQuaternion::getIdentity();
    // The shape with its radius less MeshMargin (capsules): against hulls and meshes, which
    // Bullet's casts see grown by that margin.
    const btConvexShape* shrunk = nullptr;
    float shrunkBy = 0;
    bool IsRay() const { return !shape && radius <= 0; }
    bool IsSphere() const { return !shape && radius > 0; }
};

// The general casts through Bullet, out of line: their callback objects make a large frame that
// every cast would set up (and a sanitized build poison), though most meet boxes, spheres and
// capsules.
bool PhysicsWorld::RayThroughBullet(const Cast& c, const btCollisionShape* shape, const btCollisionObject* owner,
                                    const btTransform& tr, float maxT, float& t, btVector3& n) {
    struct One : btCollisionWorld::RayResultCallback {
        // Hit fractions lie between 0 and 1, so a value still above 1 after the test means that
        // nothing was hit.
        float best = 2;
        btVector3 normal;
        One() {
            // Triangles are hit from their front only. This differs from sphere sweeps over
            // meshes, where TriangleSweep tries both sides.
            m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                      btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // A farther hit changes nothing; returning the present limit lets Bullet go on with
            // it.
            if (r.m_hitFraction >= best) return m_closestHitFraction;
            best = r.m_hitFraction;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    } one;
    btTransform from(btQuaternion::getIdentity(), c.origin);
    btTransform to(btQuaternion::getIdentity(), c.origin + c.dir * maxT);
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(owner), shape, tr, one);
    if (one.best > 1) return false;
    // The segment given to Bullet is maxT long, so the fraction scales back to a distance: 0.25 of
    // a maxT of 40 is 10.
    t = one.best * maxT;
    n = one.normal;
    return true;
}

bool PhysicsWorld::SweepThroughBullet(const Cast& c, const btCollisionShape* shape, int type,
                                      const btCollisionObject* owner, const btTransform& tr, float maxT, float& t,
                                      btVector3& n, btVector3& point) {
    // Stands in as the moving shape when the cast has none of its own, which happens for spheres
    // against shapes that have no exact test.
    btSphereShape sphere(c.radius);
    const btConvexShape* moving = c.shape ? c.shape : &sphere;
    bool grown = type == CONVEX_HULL_SHAPE_PROXYTYPE || type == TRIANGLE_MESH_SHAPE_PROXYTYPE;
    float lessRadius = 0;
    // The slimmer capsule makes up for the margin on the target, so that the two errors cancel
    // wholly or in part. Targets other than hulls and meshes get the full shape.
    if (grown && c.shrunk) {
        moving = c.shrunk;
        lessRadius = c.shrunkBy;
    }
    struct One : btCollisionWorld::ConvexResultCallback {
        float best = 2;
        btVector3 normal, point;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            if (r.m_hitFraction >= best) return m_closestHitFraction;
            best = r.m_hitFraction;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            point = r.m_hitPointLocal;
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    } one;
    btTransform from(c.orientation, c.origin), to(c.orientation, c.origin + c.dir * maxT);
    btCollisionWorld::objectQuerySingle(moving, from, to, const_cast<btCollisionObject*>(owner), shape, tr, one, 0);
    if (one.best > 1) return false;
    t = one.best * maxT;
    n = one.normal;
    if (n.length2() > 0) n.normalize();
    // The touch point lies on the margin; the shape itself is that much further in. A cast shrunk
    // by less than the margin touches a little early.
    point = one.point - n * (grown ? MeshMargin : 0.0f);
    if (grown) {
        // What is left of the margin after the shrinking is a gap across the surface, and along
        // the path it is longer by 1 / cosine. If the margin were 0.04 and the shrink 0.02, a
        // head-on hit would move on by 0.02 and one at cosine 0.5 by 0.04. Grazing hits are left
        // alone, since the division would push them far ahead; maxT stays the upper limit.
        float early = MeshMargin - lessRadius;
        float cosine = -n.dot(c.dir);
        if (early > 0 && cosine > 0.05f) t = std::min(maxT, t + early / cosine);
    }
    return true;
}

// Casts against one collider's shape placed at tr. Rays and spheres use the exact tests where
// there is one, and the rest goes through Bullet. owner is the collision object that carries the
// shape, either the collider's own or its body's. out is filled only on a hit.
bool PhysicsWorld::CastAgainst(const Cast& c, ColliderState& cs, const btCollisionObject* owner, const btTransform& tr,
                               float maxT, QueryHit& out) const {
    const btCollisionShape* shape = cs.shape.get();
    if (!shape) return false;
    float t = 0;
    btVector3 n(0, 1, 0), point(0, 0, 0);
    bool hit = false, pointKnown = false;
    int type = shape->getShapeType();
    if (!c.shape && type == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        hit = c.IsRay() ? RayBox(tr, half, c.origin, c.dir, maxT, t, n)
                        : SphereBox(tr, half, c.radius, c.origin, c.dir, maxT, t, n);
    } else if (!c.shape && type == SPHERE_SHAPE_PROXYTYPE) {
        // A sphere swept against a sphere is a ray against one with both radii added; the capsule
        // below grows in the same way.
        float r = static_cast<const btSphereShape*>(shape)->getRadius() + c.radius;
        hit = RaySphere(tr.getOrigin(), r, c.origin, c.dir, maxT, t, n);
    } else if (!c.shape && type == CAPSULE_SHAPE_PROXYTYPE) {
        auto* cap = static_cast<const btCapsuleShape*>(shape);
        btVector3 a, b;
        CapsuleEnds(*cap, tr, a, b);
        hit = RayCapsule(a, b, cap->getRadius() + c.radius, c.origin, c.dir, maxT, t, n);
    } else if (!c.shape && type == CONVEX_HULL_SHAPE_PROXYTYPE && cs.hull) {
        LocalRay ray(tr, c.origin, c.dir);
        double td;
        D3 nd;
        hit = CastHull(*cs.hull, ray, c.radius, maxT, td, nd);
        if (hit) {
            t = static_cast<float>(td);
            n = ray.WorldNormal(nd);
        }
    } else if (c.IsSphere() && type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        LocalRay ray(tr, c.origin, c.dir);
        double td;
        D3 nd;
        hit = SweepMesh(*static_cast<const btBvhTriangleMeshShape*>(shape), ray, c.radius, maxT, td, nd);
        if (hit) {
            t = static_cast<float>(td);
            n = ray.WorldNormal(nd);
        }
    } else if (c.IsRay()) {
        hit = RayThroughBullet(c, shape, owner, tr, maxT, t, n);
    } else {
        hit = pointKnown = SweepThroughBullet(c, shape, type, owner, tr, maxT, t, n, point);
    }
    if (!hit) return false;
    if (n.length2() > 0) n.normalize();
    out.collider = &cs;
    out.distance = t;
    out.normal = ToGlm(n);
    // Rays hit at the ray point; spheres touch one radius behind their centre.
    out.point = pointKnown ? ToGlm(point) : ToGlm(c.origin + c.dir * t - n * c.radius);
    return true;
}

namespace {

// What a cast meets among the broadphase's proxies: every hit, or the nearest (equal distances
// go to the earlier collider, so the order proxies come in does not matter).
struct CastCollector : btBroadphaseRayCallback {
    const PhysicsWorld& w;
    const PhysicsWorld::Cast& cast;
    const QueryFilter& filter;
    bool all;
    const std::set<const ColliderState*>* skip;
    // The caller's list. It must be empty before the walk starts, because in nearest mode its
    // first entry is both the best hit and the distance limit.
    std::vector<QueryHit>& hits;
    CastCollector(const PhysicsWorld& pw, const PhysicsWorld::Cast& c, const QueryFilter& f, bool every,
          const std::set<const ColliderState*>* s, std::vector<QueryHit>& into)
        : w(pw), cast(c), filter(f), all(every), skip(s), hits(into) {
        for (int i = 0; i < 3; ++i) {
            // The broadphase reads the inverse direction, signs and limit from this base class to
            // test its boxes. A zero component gets a huge number in place of an infinite one.
            m_rayDirectionInverse[i] = c.dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / c.dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = c.length;
    }
    void Visit(ColliderState* cs, const btCollisionObject* owner, const btTransform& tr) {
        if (!filter.Accepts(cs) || (skip && skip->count(cs))) return;
        // In nearest mode only distances up to the present best are of interest. The exact tests
        // still accept a hit exactly at the limit, which is what lets the tie between equal
        // distances be settled by seq below.
        float maxT = all || hits.empty() ? cast.length : hits[0].distance;
        QueryHit h;
        if (!w.CastAgainst(cast, *cs, owner, tr, maxT, h)) return;
        if (all) hits.push_back(h);
        else if (hits.empty() || h.distance < hits[0].distance ||
                 (h.distance == hits[0].distance && cs->seq < hits[0].collider->seq))
            hits.assign(1, h);
    }
    // Returning true goes on with the next proxy, so objects that are not ours do not end the
    // walk.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* ref = o ? static_cast<ObjectRef*>(o->getUserPointer()) : nullptr;
        if (!ref) return true;
        if (ref->collider) {
            Visit(ref->collider, o, o->getWorldTransform());
            return true;
        }
        // A body without a collider of its own carries several shapes. Each is cast against on its
        // own, placed by the body's transform times the child's. Slots in the list may be null.
        for (ColliderState* cs : ref->body->children)
            if (cs) Visit(cs, o, o->getWorldTransform() * ref->body->ChildTransform(cs->childIndex));
        return true;
    }
};

}  // namespace

// The common path of rays and sweeps: the broadphase walks its tree along the cast and calls the
// collector for each proxy met. In nearest mode out ends with at most one hit; with all set it is
// sorted and holds each collider once.
void PhysicsWorld::CastHits(const Cast& c, const QueryFilter& f, bool all, const std::set<const ColliderState*>* skip,
                            std::vector<QueryHit>& out) {
    CastCollector broad(*this, c, f, all, skip, out);
    out.clear();
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (c.shape) {
        btTransform rot(c.orientation);
        // The bounds are taken with the rotation alone, at the origin, because the broadphase
        // wants the extent around the moving point and not a place in the world.
        c.shape->getAabb(rot, lo, hi);
    } else if (c.radius > 0) {
        lo = btVector3(-c.radius, -c.radius, -c.radius);
        hi = -lo;
    }
    broadphase->rayTest(c.origin, c.origin + c.dir * c.length, broad, lo, hi);
    if (all) SortAndDedupe(out);
}

// dir must already be of unit length and length positive, as PrepareCast leaves them.
void PhysicsWorld::RayHits(const Vector3& origin, const Vector3& dir, float length, const QueryFilter& f, bool all,
                           std::vector<QueryHit>& out) {
    Cast c;
    c.origin = ToBt(origin);
    c.dir = ToBt(dir);
    c.length = length;
    CastHits(c, f, all, nullptr, out);
}

// Lists the proxies whose boxes meet the given one, unfiltered, for later use by
// NearestRayHitAmong. The pointers are those of the broadphase itself, so the list is good only
// while these proxies exist.
void PhysicsWorld::ProxiesIn(const btVector3& lo, const btVector3& hi, std::vector<btBroadphaseProxy*>& out) {
    struct Collect : btBroadphaseAabbCallback {
        std::vector<btBroadphaseProxy*>& found;
        explicit Collect(std::vector<btBroadphaseProxy*>& into) : found(into) {}
        bool process(const btBroadphaseProxy* p) override {
            found.push_back(const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } collect(out);
    out.clear();
    broadphase->aabbTest(lo, hi, collect);
}

// The same test the broadphase's ray walk makes at its leaves, over a list found beforehand.
void PhysicsWorld::NearestRayHitAmong(const std::vector<btBroadphaseProxy*>& proxies, const Vector3& origin,
                                      const Vector3& dir, float length, const QueryFilter& f,
                                      std::vector<QueryHit>& out) {
    Cast c;
    c.origin = ToBt(origin);
    c.dir = ToBt(dir);
    c.length = length;
    out.clear();
    CastCollector broad(*this, c, f, false, nullptr, out);
    btVector3 bounds[2];
    for (btBroadphaseProxy* p : proxies) {
        // The cast relies on the broadphase being Bullet's dynamic tree, whose proxies hold a leaf
        // with their bounds.
        const btDbvtVolume& v = static_cast<btDbvtProxy*>(p)->leaf->volume;
        bounds[0] = v.Mins();
        bounds[1] = v.Maxs();
        btScalar tmin = 1, lambdaMin = 0;
        // tmin only receives a result here. The boxes are tested against the full length, while
        // the collector shortens its exact casts as hits come in.
        if (btRayAabb2(c.origin, broad.m_rayDirectionInverse, broad.m_signs, bounds, tmin, lambdaMin,
                       broad.m_lambda_max))
            broad.process(p);
    }
}

std::vector<ColliderState*> PhysicsWorld::OverlapHits(const btCollisionShape& shape, const Vector3& center,
                                                      const Quaternion& orientation, const QueryFilter& f) {
    // The probe is a temporary object that is never added to the world; contactTest compares it
    // with the objects there.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(ToBt(center, orientation));
    OverlapCollector cb(f, &probe);
    world->contactTest(&probe, cb);
    // Sorting by seq gives a stable order and brings repeats of a collider next to each other,
    // which unique needs.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    // found is a member of a local object, so without the explicit move the vector would be
    // copied.
    return std::move(cb.found);
}

// Joins two results: the overlaps at the start, and the cast for everything else. dir must be of
// unit length.
std::vector<QueryHit> PhysicsWorld::SweepHits(const btConvexShape& shape, const Quaternion& orientation,
                                              const Vector3& origin, const Vector3& dir, float length,
                                              const QueryFilter& f, bool all) {
    // Whatever the shape overlaps where it starts is hit at once: distance 0, facing back.
    std::vector<QueryHit> hits;
    std::set<const ColliderState*> atStart;
    for (ColliderState* cs : OverlapHits(shape, origin, orientation, f)) {
        hits.push_back(QueryHit{cs, 0.0f, origin, -dir});
        atStart.insert(cs);
    }
    // OverlapHits returns colliders in registration order, so the earliest one stays. Nothing
    // swept could be nearer than distance 0.
    if (!all && !hits.empty()) {
        hits.resize(1);
        return hits;
    }
    Cast c;
    c.origin = ToBt(origin);
    c.dir = ToBt(dir);
    c.length = length;
    c.orientation = ToBt(orientation);
    std::unique_ptr<btCapsuleShape> shrunk;
    // A sphere is passed on as a radius only, with shape left null, so that it takes the exact
    // tests. Its orientation has no effect.
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        c.radius = static_cast<const btSphereShape&>(shape).getRadius();
    } else {
        c.shape = &shape;
        if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            auto& cap = static_cast<const btCapsuleShape&>(shape);
            float r = cap.getRadius();
            // Keeps the slimmer radius positive. If the margin were 0.04, a radius of 0.1 would
            // lose 0.04, while one of 0.06, which is under twice the margin, would lose only half
            // of itself, 0.03.
            float less = r > 2 * MeshMargin ? MeshMargin : r * 0.5f;
            // btCapsuleShape stands along y and takes the distance between the end centres as its
            // height, which matches the capsules that CapsuleProbe makes. The pointer is held here
            // until the cast is over.
            shrunk = std::make_unique<btCapsuleShape>(r - less, 2 * cap.getHalfHeight());
            c.shrunk = shrunk.get();
            c.shrunkBy = less;
        }
    }
    // A list of its own, since CastHits empties the one it is given and would lose the start
    // overlaps. Colliders in atStart are skipped there, so they are not reported a second time.
    std::vector<QueryHit> swept;
    CastHits(c, f, all, &atStart, swept);
    hits.insert(hits.end(), swept.begin(), swept.end());
    SortAndDedupe(hits);
    return hits;
}

// A solid shape that is part of a body follows the body's transform and its own place in it.
// Anything else, triggers included, uses its own collision object, and identity is the fallback
// when there is none.
btTransform PhysicsWorld::ShapeWorldTransform(const ColliderState& cs) const {
    if (cs.body && !cs.trigger && cs.childIndex >= 0 && cs.body->body)
        return cs.body->body->getWorldTransform() * cs.body->ChildTransform(cs.childIndex);
    if (cs.object) return cs.object->getWorldTransform();
    return btTransform::getIdentity();
}

// Casts a ray against this one collider, with no filter and no broadphase. dir must be of unit
// length. It does not call PrepareQuery itself.
bool PhysicsWorld::RaycastCollider(const ColliderState& cs, const Vector3& origin, const Vector3& dir,
                                   float length, QueryHit& out) {
    if (!cs.shape || !cs.attached) return false;
    // A solid collider of a body without a child index has no place among the body's shapes, so
    // there is no transform to cast against.
    if (cs.body && !cs.trigger && cs.childIndex < 0) return false;
    const btCollisionObject* owner =
        cs.objectInWorld ? cs.object.get() : (cs.body && cs.body->body ? cs.body->body.get() : nullptr);
    if (!owner) return false;
    Cast c;
    c.origin = ToBt(origin);
    c.dir = ToBt(dir);
    c.length = length;
    return CastAgainst(c, const_cast<ColliderState&>(cs), owner, ShapeWorldTransform(cs), length, out);
}

// Turns an internal hit into the public one. The hit's collider and its component must still
// exist; the rigidbody is null for colliders without a body.
RaycastHit PhysicsWorld::MakeHit(const QueryHit& h) const {
    RaycastHit r;
    Collider* c = h.collider->collider;
    r.collider = c;
    r.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
    r.transform = c->transform();
    r.gameObject = c->gameObject();
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    return r;
}

}  // namespace physics_internal

// ---------------------------------------------------------------- the static API

using physics_internal::PhysicsWorld;
using physics_internal::QueryFilter;
using physics_internal::QueryHit;
using physics_internal::ToBt;

namespace {

PhysicsWorld& W() { return PhysicsWorld::Get(); }

QueryFilter MakeFilter(LayerMask mask, QueryTriggerInteraction q) {
    QueryFilter f;
    f.mask = mask.value;
    // Collide and UseGlobal are the only settings that can let triggers through, the latter
    // following the world's flag. Any other value leaves them out.
    f.hitTriggers = q == QueryTriggerInteraction::Collide ||
                    (q == QueryTriggerInteraction::UseGlobal && W().queriesHitTriggers);
    return f;
}

// Normalised direction and clamped length; false when the query cannot hit anything.
bool PrepareCast(const Vector3& direction, float maxDistance, Vector3& unit, float& length) {
    // Written as a negated comparison because every comparison with NaN is false.
    if (!(maxDistance > 0)) return false;  // also NaN
    float len = Vec3::Magnitude(direction);
    // A zero, tiny, infinite or NaN direction cannot be normalised. An infinite distance is fine,
    // as it is cut to MaxQueryDistance: direction (0, 0, 5) with no limit gives unit (0, 0, 1) and
    // that maximum.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    unit = direction / len;
    length = std::min(maxDistance, Physics::MaxQueryDistance);
    return true;
}

std::vector<RaycastHit> ToHits(const std::vector<QueryHit>& hits) {
    std::vector<RaycastHit> out;
    if (hits.empty()) return out;
    const PhysicsWorld& w = W();
    out.reserve(hits.size());
    for (const QueryHit& h : hits) out.push_back(w.MakeHit(h));
    return out;
}

int Fill(const std::vector<QueryHit>& hits, std::span<RaycastHit> results) {
    // The list comes sorted, so a short span receives the nearest hits: 5 hits and room for 3 fill
    // the first 3 and return 3. Entries beyond the count are not touched.
    int n = static_cast<int>(std::min(hits.size(), results.size()));
    if (n == 0) return 0;
    const PhysicsWorld& w = W();
    for (int i = 0; i < n; ++i) results[i] = w.MakeHit(hits[i]);
    return n;
}

// Ray hits land here, not in a list of their own per query: rays are many each step, and their
// hits are read once and turned into the caller's kind straight away.
ReusedList<QueryHit>& RayScratch() {
    // Shared by all ray queries. CastRay empties the borrowed list before anything else, so
    // leftovers of an earlier query are never read.
    static ReusedList<QueryHit> scratch;
    return scratch;
}

std::vector<Collider*> ToColliders(const std::vector<physics_internal::ColliderState*>& found) {
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (auto* cs : found) out.push_back(cs->collider);
    return out;
}

// Fills `out` (emptied first).
void CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
             QueryTriggerInteraction q, bool all, std::vector<QueryHit>& out) {
    // Comes before the checks, so a rejected direction or distance leaves an empty list and not
    // the hits of the last ray.
    out.clear();
    Vector3 unit;
    float length;
    if (!PrepareCast(direction, maxDistance, unit, length)) return;
    PhysicsWorld& w = W();
    // Has to come before the cast, as in the other queries, so that the world is made ready before
    // it is read.
    w.PrepareQuery();
    w.RayHits(origin, unit, length, MakeFilter(mask, q), all, out);
}

// The shared front of the shape casts: check and normalise, prepare the world, then sweep. An
// unusable direction or distance gives an empty list, even where the shape overlaps something at
// its start.
std::vector<QueryHit> Sweep(const btConvexShape& shape, const Quaternion& orientation, const Vector3& origin,
                            const Vector3& direction, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
                            bool all) {
    Vector3 unit;
    float length;
    if (!PrepareCast(direction, maxDistance, unit, length)) return {};
    PhysicsWorld& w = W();
    w.PrepareQuery();
    return w.SweepHits(shape, orientation, origin, unit, length, MakeFilter(mask, q), all);
}

std::vector<QueryHit> SphereSweep(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                  LayerMask mask, QueryTriggerInteraction q, bool all) {
    // A zero, negative or NaN radius turns the sweep into a plain ray, which unlike a sweep
    // reports no colliders overlapped at the start.
    if (!(radius > 0)) {
        std::vector<QueryHit> hits;
        CastRay(origin, direction, maxDistance, mask, q, all, hits);
        return hits;
    }
    btSphereShape s(std::min(radius, Physics::MaxQueryDistance));
    // The quaternion is given with w first, so this is no rotation.
    return Sweep(s, Quaternion(1, 0, 0, 0), origin, direction, maxDistance, mask, q, all);
}

// A capsule between two sphere centres, as a shape along its own y axis plus an orientation.
struct CapsuleProbe {
    std::unique_ptr<btConvexShape> shape;
    Vector3 center{0};
    Quaternion orientation{1, 0, 0, 0};
    CapsuleProbe(const Vector3& p0, const Vector3& p1, float radius) {
        // A lower bound, so that zero and negative radii still make a shape with some thickness.
        radius = std::max(radius, 1e-4f);
        Vector3 axis = p1 - p0;
        float h = Vec3::Magnitude(axis);
        center = (p0 + p1) * 0.5f;
        // With both points in one place there is no axis to divide out or turn towards. The sphere
        // also means a sweep takes the exact tests.
        if (h < 1e-6f) {
            shape = std::make_unique<btSphereShape>(radius);
        } else {
            // h runs from centre to centre without the end caps, which is how Bullet measures a
            // capsule's height.
            shape = std::make_unique<btCapsuleShape>(radius, h);
            orientation = Quat::FromToRotation(Vec3::up, axis / h);
        }
    }
};

}  // namespace

ContactPoint Collision::GetContact(int i) const {
    // A bad index is logged and answered with a default contact, so callers get a value either
    // way.
    if (i < 0 || i >= contactCount()) {
        Debug::LogError("Collision::GetContact: index {0} is out of range ({1} contacts)", i, contactCount());
        return {};
    }
    return contacts[static_cast<std::size_t>(i)];
}

Vector3 Physics::gravity() { return W().gravity; }

// Gravity is kept twice, in the world's own field, which gravity() returns, and in Bullet. Both
// must change together.
void Physics::SetGravity(const Vector3& g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Debug::LogError("Physics::SetGravity: the vector must be finite; gravity is unchanged");
        return;
    }
    PhysicsWorld& w = W();
    w.gravity = g;
    w.world->setGravity(ToBt(g));
    // Bullet does not move sleeping bodies, so a body at rest would ignore the new gravity until
    // something else woke it.
    for (physics_internal::BodyState* b : w.bodies)
        if (b->inWorld && b->dynamic()) b->body->activate(true);
}

bool Physics::queriesHitTriggers() { return W().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { W().queriesHitTriggers = on; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Layers are bit positions in a 32 bit mask, hence 0 to 31.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError("IgnoreLayerCollision: layer numbers must be between 0 and 31, got {0} and {1}",
                        layer1, layer2);
        return;
    }
    // The matrix stores which layers do collide, so the flag is inverted here and again in the
    // getter.
    physics_internal::SetLayersCollide(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Unlike the setter this stays silent: an invalid layer is simply reported as not ignored.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return !physics_internal::LayersCollide(layer1, layer2);
}

void Physics::ResetCollisionMatrix() { physics_internal::ResetLayerMatrix(); }

void Physics::SyncTransforms() { W().PrepareQuery(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction q) {
    auto hits = RayScratch().Borrow();
    CastRay(origin, direction, maxDistance, layerMask, q, false, *hits);
    return !hits->empty();
}

// hit is written only when something was hit; on false it keeps what the caller had in it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction q) {
    auto hits = RayScratch().Borrow();
    CastRay(origin, direction, maxDistance, layerMask, q, false, *hits);
    if (hits->empty()) return false;
    hit = W().MakeHit(hits->front());
    return true;
}

bool Physics::Raycast(const engine::Ray& ray, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, q);
}

bool Physics::Raycast(const engine::Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction q) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction q) {
    auto hits = RayScratch().Borrow();
    CastRay(origin, direction, maxDistance, layerMask, q, true, *hits);
    return ToHits(*hits);
}

std::vector<RaycastHit> Physics::RaycastAll(const engine::Ray& ray, float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction q) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    if (results.empty()) return 0;
    auto hits = RayScratch().Borrow();
    // Asks for all hits, sorted, even when the span is short, since the nearest ones can only be
    // chosen from the full list.
    CastRay(origin, direction, maxDistance, layerMask, q, true, *hits);
    return Fill(*hits, results);
}

int Physics::RaycastNonAlloc(const engine::Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             LayerMask layerMask, QueryTriggerInteraction q) {
    return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, LayerMask layerMask, QueryTriggerInteraction q) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask layerMask,
                       QueryTriggerInteraction q) {
    Vector3 d = end - start;
    // The raw difference serves as direction, since CastRay normalises it, and its length as the
    // limit: from the origin to (3, 4, 0) the ray is 5 long. Equal start and end give length 0 and
    // so no hit.
    return Raycast(start, d, hit, Vec3::Magnitude(d), layerMask, q);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    // A collider that the sphere already overlaps at its start counts as the nearest hit, at
    // distance 0 with the normal facing back along the cast.
    auto hits = SphereSweep(origin, radius, direction, maxDistance, layerMask, q, false);
    if (hits.empty()) return false;
    hit = W().MakeHit(hits.front());
    return true;
}

bool Physics::SphereCast(const engine::Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask layerMask, QueryTriggerInteraction q) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

bool Physics::SphereCast(const engine::Ray& ray, float radius, float maxDistance, LayerMask layerMask,
                         QueryTriggerInteraction q) {
    return !SphereSweep(ray.origin, radius, ray.direction, maxDistance, layerMask, q, false).empty();
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    return ToHits(SphereSweep(origin, radius, direction, maxDistance, layerMask, q, true));
}

std::vector<RaycastHit> Physics::SphereCastAll(const engine::Ray& ray, float radius, float maxDistance,
                                               LayerMask layerMask, QueryTriggerInteraction q) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, q);
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask layerMask,
                                QueryTriggerInteraction q) {
    if (results.empty()) return 0;
    return Fill(SphereSweep(origin, radius, direction, maxDistance, layerMask, q, true), results);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    CapsuleProbe probe(point1, point2, radius);
    // The sweep moves the capsule's middle, so the distance in the hit is how far the whole
    // capsule travels before it touches.
    auto hits = Sweep(*probe.shape, probe.orientation, probe.center, direction, maxDistance, layerMask, q, false);
    if (hits.empty()) return false;
    hit = W().MakeHit(hits.front());
    return true;
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius,
                                                const Vector3& direction, float maxDistance, LayerMask layerMask,
                                                QueryTriggerInteraction q) {
    CapsuleProbe probe(point1, point2, radius);
    return ToHits(Sweep(*probe.shape, probe.orientation, probe.center, direction, maxDistance, layerMask, q, true));
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction q) {
    // Tested first because clamp passes NaN through unchanged. Zero and negative radii become a
    // tiny sphere.
    if (std::isnan(radius)) return {};
    PhysicsWorld& w = W();
    w.PrepareQuery();
    // An infinite sphere gives Bullet's sphere tests no usable distances.
    btSphereShape s(std::clamp(radius, 1e-4f, Physics::MaxQueryDistance));
    return ToColliders(w.OverlapHits(s, center, Quaternion(1, 0, 0, 0), MakeFilter(layerMask, q)));
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   LayerMask layerMask, QueryTriggerInteraction q) {
    // Overlaps have no distance, so a short span receives the colliders registered first and not
    // the closest. Extra ones are dropped without notice.
    auto all = OverlapSphere(center, radius, layerMask, q);
    int n = static_cast<int>(std::min(all.size(), results.size()));
    std::copy_n(all.begin(), n, results.begin());
    return n;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, LayerMask layerMask,
                                           QueryTriggerInteraction q) {
    PhysicsWorld& w = W();
    w.PrepareQuery();
    // Negative half extents are taken as their size, and flat ones get a little thickness, so (-2,
    // 0, 1) becomes (2, 0.0001, 1).
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
    // The rotation is normalised because a quaternion of another length would not give a pure
    // rotation.
    return ToColliders(w.OverlapHits(box, center, Quat::Normalize(orientation), MakeFilter(layerMask, q)));
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               LayerMask layerMask, QueryTriggerInteraction q) {
    PhysicsWorld& w = W();
    w.PrepareQuery();
    CapsuleProbe probe(point0, point1, radius);
    return ToColliders(w.OverlapHits(*probe.shape, probe.center, probe.orientation, MakeFilter(layerMask, q)));
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction q) {
    // Gathers the full list of overlaps just to see whether it is empty, so it costs as much as
    // OverlapSphere. The box and capsule checks work in the same way.
    return !OverlapSphere(center, radius, layerMask, q).empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       LayerMask layerMask, QueryTriggerInteraction q) {
    return !OverlapBox(center, halfExtents, orientation, layerMask, q).empty();
}

bool Physics::CheckCapsule(const Vector3& point0, const Vector3& point1, float radius, LayerMask layerMask,
                           QueryTriggerInteraction q) {
    return !OverlapCapsule(point0, point1, radius, layerMask, q).empty();
}

}  // namespace engine
