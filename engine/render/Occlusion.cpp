/*
 * Finds boxes that a perspective view cannot see because other boxes cover them, using a small
 * grid of depths instead of drawing anything. Begin stores the view and opens every cell,
 * AddOccluder then lowers the depth of cells a box fills completely, and Hidden compares a
 * candidate box with what was stored. Both project boxes through ScreenRect, whose outline points
 * stay in a shared scratch list that Hidden goes on to use. Rounding leans one way throughout:
 * occluders are stored at their deepest and candidates taken at their nearest, so doubtful cases
 * count as visible. A coarser grid of blocks, refreshed on demand, settles easy cases early.
 */
#include "engine/render/Occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// As a cell's depth, infinity means that no occluder covers the cell.
constexpr float Inf = std::numeric_limits<float>::infinity();
// An occluder must lie this far beyond the near plane (as a share of it) to count: nothing it
// covers is then cut away by the plane.
constexpr float NearMargin = 1.05f;

// Positive when o, a, b turn counter-clockwise, zero when they lie on one line: (0,0), (1,0),
// (0,1) gives 1.
float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of the points (monotone chain), counter-clockwise; collinear points dropped.
void Hull(std::vector<Vector2>& pts, std::vector<Vector2>& out) {
    out.clear();
    // The chain needs its points from left to right, ties by y. The caller's list is reordered in
    // place.
    std::sort(pts.begin(), pts.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) {
        out = pts;
        return;
    }
    // The lower and upper chains are written one after the other and can briefly need more room
    // than there are points; the last resize trims it.
    out.resize(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross2(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    // The way back builds the upper chain. It starts at the second last point because the last
    // already ends the lower chain, and t stops the popping from eating into that chain.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross2(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    // The upper chain ends on the point the lower one began with, so that repeat is dropped.
    out.resize(k > 1 ? k - 1 : k);
}

// The x extent of the convex polygon within the strip y0 <= y <= y1; false if they do not meet.
bool StripSpan(const std::vector<Vector2>& poly, float y0, float y1, float& xs, float& xe) {
    // The range starts inverted, so if nothing falls in the strip the final comparison fails.
    xs = Inf;
    xe = -Inf;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = poly[i];
        if (a.y >= y0 && a.y <= y1) {
            xs = std::min(xs, a.x);
            xe = std::max(xe, a.x);
        }
        if (n < 2) continue;
        const Vector2& b = poly[(i + 1) % n];
        // An edge counts only if its ends lie strictly on either side of the line, so the division
        // below is never by zero. Ends exactly on a line were taken as vertices above.
        for (float y : {y0, y1})
            if ((a.y < y && b.y > y) || (a.y > y && b.y < y)) {
                const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
                xs = std::min(xs, x);
                xe = std::max(xe, x);
            }
    }
    return xs <= xe;
}

}  // namespace

bool OcclusionBuffer::Begin(const Camera& camera, int width) {
    active_ = false;
    if (camera.orthographic) return false;
    const float aspect = camera.aspect();
    // Written as a negated comparison so that a NaN aspect is refused too.
    if (!(aspect > 0) || width < 1) return false;
    const float tanY = std::tan(0.5f * std::clamp(camera.fieldOfView, 0.00001f, 179.0f) * Mathf::Deg2Rad);
    // Keeps cells about square on screen: a width of 128 at aspect 16:9 gives 72 rows. The upper
    // limit bounds the memory for very narrow views.
    const int height = std::clamp(static_cast<int>(std::lround(static_cast<float>(width) / aspect)), 1, 4 * width);
    const Transform* t = camera.transform();
    return Begin(t->position(), t->right(), t->up(), t->forward(), tanY * aspect, tanY, camera.Near(), width, height);
}

bool OcclusionBuffer::Begin(const Vector3& eye, const Vector3& right, const Vector3& up, const Vector3& forward,
                            float tanHalfX, float tanHalfY, float nearPlane, int width, int height) {
    // Stays off until every argument has passed, so after a failed Begin occluders are ignored and
    // nothing is reported hidden.
    active_ = false;
    if (width < 1 || height < 1 || !(tanHalfX > 0) || !(tanHalfY > 0) || !(nearPlane > 0)) return false;
    view_ = {eye, right, up, forward, tanHalfX, tanHalfY, nearPlane};
    width_ = width;
    height_ = height;
    occluders_ = 0;
    depth_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Inf);
    // Rounded up, so a partly filled block at the right or top edge still gets an entry.
    blocksX_ = (width + BlockCells - 1) / BlockCells;
    blocksY_ = (height + BlockCells - 1) / BlockCells;
    blockDeepest_.assign(static_cast<std::size_t>(blocksX_) * static_cast<std::size_t>(blocksY_), Inf);
    // No block is stale yet, since infinity is already the right deepest value for a grid of open
    // cells.
    blockStale_.assign(blockDeepest_.size(), 0);
    anyStale_ = false;
    active_ = true;
    return true;
}

// Ray through grid corner (i, j), with i = 0 at the left edge and i = width_ at the right. It is
// left unnormalised: with perpendicular unit axes its forward part is 1, so a distance along it in
// ray lengths is directly a view depth.
Vector3 OcclusionBuffer::CornerRay(float i, float j) const {
    const float sx = (2 * i / static_cast<float>(width_) - 1) * view_.tanX;
    const float sy = (2 * j / static_cast<float>(height_) - 1) * view_.tanY;
    return view_.forward + view_.right * sx + view_.up * sy;
}

// Divides by the view depth, so the point must lie in front of the eye. Results outside the grid
// are not clamped.
Vector2 OcclusionBuffer::ToGrid(const Vector3& world) const {
    const Vector3 v = world - view_.eye;
    const float z = Vec3::Dot(v, view_.forward);
    const float nx = Vec3::Dot(v, view_.right) / (z * view_.tanX), ny = Vec3::Dot(v, view_.up) / (z * view_.tanY);
    return {(nx + 1) * 0.5f * static_cast<float>(width_), (ny + 1) * 0.5f * static_cast<float>(height_)};
}

// Returns the unclamped grid rectangle and leaves the outline points in points_. False means that
// the box lies wholly before the near plane or that a projection was not finite.
bool OcclusionBuffer::ScreenRect(const Vector3& lo, const Vector3& hi, float& x0, float& y0, float& x1, float& y1) const {
    // The box's part beyond the near plane is convex; its corners are the box's corners there
    // and the points where the box's edges cross the plane.
    Vector3 c[8];
    float z[8];
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k choose the high end on x, y and z, so two corners joined by an edge
        // differ in exactly one bit.
        c[k] = {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        z[k] = Vec3::Dot(c[k] - view_.eye, view_.forward);
    }
    const float n = view_.nearPlane;
    points_.clear();
    for (int k = 0; k < 8; ++k)
        if (z[k] >= n) points_.push_back(ToGrid(c[k]));
    for (int a = 0; a < 8; ++a)
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Taking only the end with the bit clear visits each of the 12 edges once.
            if (a & bit) continue;
            const int b = a | bit;
            // Both ends on one side means no crossing, and also rules out a zero divisor below.
            if ((z[a] < n) == (z[b] < n)) continue;
            const float s = (n - z[a]) / (z[b] - z[a]);
            points_.push_back(ToGrid(c[a] + (c[b] - c[a]) * s));
        }
    if (points_.empty()) return false;
    x0 = y0 = Inf;
    x1 = y1 = -Inf;
    for (const Vector2& p : points_) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1);
}

// Each axis has two bits in faces: bit 2k for the high face and bit 2k + 1 for the low one. If the
// eye is beyond the high z side, for example, bit 4 must be set, or the box is not used at all.
void OcclusionBuffer::AddOccluder(const Bounds& box, std::uint8_t faces) {
    if (!active_) return;
    const Vector3 lo = box.min(), hi = box.max(), e = view_.eye;
    // Which side of each slab the eye is on (0 inside), and the face turned to it drawn.
    int side[3];
    for (int k = 0; k < 3; ++k) {
        side[k] = e[k] < lo[k] ? -1 : e[k] > hi[k] ? 1 : 0;
        if (side[k] < 0 && !(faces & (2u << (2 * k)))) return;
        if (side[k] > 0 && !(faces & (1u << (2 * k)))) return;
    }
    // An eye inside the box has no outer face turned to it.
    if (side[0] == 0 && side[1] == 0 && side[2] == 0) return;
    float x0, y0, x1, y1;
    if (!ScreenRect(lo, hi, x0, y0, x1, y1)) return;
    // The upper ends are exclusive here, as cells i0 to i1 - 1 have corners i0 to i1.
    const int i0 = std::max(0, static_cast<int>(std::floor(x0))), i1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int j0 = std::max(0, static_cast<int>(std::floor(y0))), j1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    if (i0 >= i1 || j0 >= j1) return;
    ++occluders_;
    // Per corner of the cells: the entry depth (infinity where the ray misses) and the depth of
    // each turned face's plane (0 on an axis whose slab holds the eye).
    const int cw = i1 - i0 + 1;
    corner_.resize(static_cast<std::size_t>(cw) * static_cast<std::size_t>(j1 - j0 + 1) * 4);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const Vector3 d = CornerRay(static_cast<float>(i), static_cast<float>(j));
            float* out = &corner_[(static_cast<std::size_t>(j - j0) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(i - i0)) * 4];
            float entry = 0, exit = Inf;
            bool miss = false;
            for (int k = 0; k < 3; ++k) {
                out[1 + k] = 0;
                // With the eye between the two planes, this axis can only limit where the ray
                // leaves the box.
                if (side[k] == 0) {
                    if (d[k] > 0) exit = std::min(exit, (hi[k] - e[k]) / d[k]);
                    else if (d[k] < 0) exit = std::min(exit, (lo[k] - e[k]) / d[k]);
                    continue;
                }
                // The ray must head into the slab from the eye's side.
                if (side[k] < 0 ? !(d[k] > 0) : !(d[k] < 0)) {
                    // A ray parallel to the slab ends up here as well, so the divisions below have
                    // a nonzero divisor. The plane depths not yet written keep old values, which
                    // is harmless because a cell with a missed corner is skipped before they are
                    // read.
                    miss = true;
                    break;
                }
                const float tNear = ((side[k] < 0 ? lo[k] : hi[k]) - e[k]) / d[k];
                const float tFar = ((side[k] < 0 ? hi[k] : lo[k]) - e[k]) / d[k];
                out[1 + k] = tNear;
                entry = std::max(entry, tNear);
                exit = std::min(exit, tFar);
            }
            out[0] = miss || entry > exit ? Inf : entry;
        }
    const float nearest = view_.nearPlane * NearMargin;
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const float* c[4];
            const std::size_t base = static_cast<std::size_t>(j - j0) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(i - i0);
            c[0] = &corner_[base * 4];
            c[1] = &corner_[(base + 1) * 4];
            c[2] = &corner_[(base + static_cast<std::size_t>(cw)) * 4];
            c[3] = &corner_[(base + static_cast<std::size_t>(cw) + 1) * 4];
            // The box's outline is convex, so four hit corners mean a fully covered cell. Its
            // front depth is a maximum of convex functions, so it is largest at a corner: corner
            // depths 4, 4, 5, 5 store 5.
            float deepest = 0;
            bool covered = true;
            for (const float* q : c) {
                if (!(q[0] < Inf)) {
                    covered = false;
                    break;
                }
                deepest = std::max(deepest, q[0]);
            }
            if (!covered) continue;
            // Nothing of the box over the cell is nearer than this; it must clear the near plane.
            float shallowest = 0;
            // A plane's smallest depth over the cell is also at a corner. The entry depth is at
            // least that of every turned plane, so the largest of these minimums is a valid lower
            // bound.
            for (int k = 0; k < 3; ++k)
                shallowest = std::max(shallowest, std::min(std::min(c[0][1 + k], c[1][1 + k]), std::min(c[2][1 + k], c[3][1 + k])));
            if (shallowest < nearest) continue;
            float& cell = depth_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)];
            // The nearest cover wins, so the order in which occluders are added does not matter.
            cell = std::min(cell, deepest);
        }
    for (int by = j0 / BlockCells; by <= (j1 - 1) / BlockCells; ++by)
        for (int bx = i0 / BlockCells; bx <= (i1 - 1) / BlockCells; ++bx)
            blockStale_[static_cast<std::size_t>(by) * static_cast<std::size_t>(blocksX_) + static_cast<std::size_t>(bx)] = 1;
    anyStale_ = true;
}

// Recomputes a block only when an occluder has touched it since the last look. This writes to the
// cache from a const method, so calls on one buffer must not run at the same time.
float OcclusionBuffer::BlockDeepest(int bx, int by) const {
    const std::size_t b = static_cast<std::size_t>(by) * static_cast<std::size_t>(blocksX_) + static_cast<std::size_t>(bx);
    if (blockStale_[b]) {
        blockStale_[b] = 0;
        float deepest = 0;
        const int x1 = std::min(width_, (bx + 1) * BlockCells), y1 = std::min(height_, (by + 1) * BlockCells);
        // One open cell makes the whole block infinite, so the remaining rows need no reading.
        for (int j = by * BlockCells; j < y1 && deepest < Inf; ++j) {
            const float* row = &depth_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_)];
            for (int i = bx * BlockCells; i < x1; ++i) deepest = std::max(deepest, row[i]);
        }
        blockDeepest_[b] = deepest;
    }
    return blockDeepest_[b];
}

bool OcclusionBuffer::Hidden(const Bounds& box) const {
    if (!active_ || occluders_ == 0) return false;
    const Vector3 lo = box.min(), hi = box.max(), e = view_.eye;
    const float n = view_.nearPlane;
    // An eye inside the box or within a near distance of it always counts the box as visible.
    if (e.x >= lo.x - n && e.x <= hi.x + n && e.y >= lo.y - n && e.y <= hi.y + n && e.z >= lo.z - n && e.z <= hi.z + n)
        return false;
    // The box's centre lies inside its outline on the grid, so the cell it falls in is among
    // those tested below: open, nothing can hide the box.
    const Vector3 centre = box.center;
    if (Vec3::Dot(centre - e, view_.forward) >= n) {
        const Vector2 g = ToGrid(centre);
        if (g.x >= 0 && g.y >= 0 && g.x < static_cast<float>(width_) && g.y < static_cast<float>(height_) &&
            !(depth_[static_cast<std::size_t>(g.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(g.x)] < Inf))
            return false;
    }
    float x0, y0, x1, y1;
    if (!ScreenRect(lo, hi, x0, y0, x1, y1)) return false;
    // The upper ends are inclusive here, unlike in AddOccluder: an outline that just touches x =
    // 3.0 also tests cell 3, which errs towards visible.
    const int j0 = std::max(0, static_cast<int>(std::floor(y0))), j1 = std::min(height_ - 1, static_cast<int>(std::floor(y1)));
    const int i0 = std::max(0, static_cast<int>(std::floor(x0))), i1 = std::min(width_ - 1, static_cast<int>(std::floor(x1)));
    // A box wholly off the grid is not called hidden, as nothing is known about cover there.
    if (i0 > i1 || j0 > j1) return false;
    // So are the cells of its outline's corners.
    for (const Vector2& g : points_)
        if (g.x >= 0 && g.y >= 0 && g.x < static_cast<float>(width_) && g.y < static_cast<float>(height_) &&
            !(depth_[static_cast<std::size_t>(g.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(g.x)] < Inf))
            return false;
    // The nearest the box comes, beyond the near plane.
    float nearest = Inf;
    {
        const Vector3 f = view_.forward;
        // Takes on each axis the end lying furthest back along the view direction, which gives the
        // corner of least depth without trying all eight.
        nearest = Vec3::Dot(Vector3(f.x >= 0 ? lo.x : hi.x, f.y >= 0 ? lo.y : hi.y, f.z >= 0 ? lo.z : hi.z) - e, f);
        nearest = std::max(nearest, n);
    }
    // The coarse look: every block under the box's rectangle covered nearer than the box comes
    // anywhere hides it (the cells' own test could only find the box deeper still).
    {
        bool covered = true;
        for (int by = j0 / BlockCells; covered && by <= j1 / BlockCells; ++by)
            for (int bx = i0 / BlockCells; covered && bx <= i1 / BlockCells; ++bx)
                covered = BlockDeepest(bx, by) * 1.001f + 0.01f < nearest;
        if (covered) return true;
    }
    // 1 / depth of each face plane turned to the eye, affine in grid coordinates: a i + b j + c.
    struct Plane1 {
        float a, b, c, half;
    };
    Plane1 planes[3];
    int planeCount = 0;
    const float sx = 2 * view_.tanX / static_cast<float>(width_), sy = 2 * view_.tanY / static_cast<float>(height_);
    for (int k = 0; k < 3; ++k) {
        // Signed like the ray's direction towards that plane, so the inverse depth comes out
        // positive where the ray meets it. Zero means the eye is within the slab and the axis
        // gives no bound.
        const float toPlane = e[k] < lo[k] ? lo[k] - e[k] : e[k] > hi[k] ? hi[k] - e[k] : 0;
        if (toPlane == 0) continue;
        const float base = view_.forward[k] - view_.right[k] * view_.tanX - view_.up[k] * view_.tanY;
        // Along the ray of CornerRay the plane is met at depth toPlane / d[k], and d[k] is linear
        // in i and j. Dividing its coefficients by toPlane therefore gives the inverse depth
        // directly.
        Plane1 p{view_.right[k] * sx / toPlane, view_.up[k] * sy / toPlane, base / toPlane, 0};
        // The most the inverse depth can differ between a cell's centre and its corners.
        p.half = 0.5f * (std::fabs(p.a) + std::fabs(p.b));
        planes[planeCount++] = p;
    }
    // Comes after the last direct use of points_, because Hull reorders it.
    Hull(points_, hull_);
    const std::vector<Vector2>& hull = hull_;
    for (int j = j0; j <= j1; ++j) {
        float xs, xe;
        // Narrows the row to columns the outline really crosses, so open cells in the rectangle's
        // empty corners do not make the box visible.
        if (!StripSpan(hull, static_cast<float>(j), static_cast<float>(j + 1), xs, xe)) continue;
        const int a = std::max(i0, static_cast<int>(std::floor(xs))), b = std::min(i1, static_cast<int>(std::floor(xe)));
        const float* row = &depth_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_)];
        for (int i = a; i <= b; ++i) {
            const float cover = row[i];
            if (!(cover < Inf)) return false;
            float bound = nearest;
            for (int k = 0; k < planeCount; ++k) {
                const Plane1& p = planes[k];
                const float mid = p.a * (static_cast<float>(i) + 0.5f) + p.b * (static_cast<float>(j) + 0.5f) + p.c;
                // The largest inverse depth in the cell gives the plane's nearest depth there: mid
                // 0.2 and half 0.05 give 1 / 0.25 = 4. A plane that is not ahead over the whole
                // cell is left out, which only weakens the bound.
                if (mid - p.half > 0) bound = std::max(bound, 1.0f / (mid + p.half));
            }
            // A margin for the depth buffer's rounding.
            if (!(cover * 1.001f + 0.01f < bound)) return false;
        }
    }
    // Every cell the outline touches inside the grid has cover nearer than the box can be there.
    return true;
}

// Counts cells that hold a finite depth, walking the whole grid on each call.
int OcclusionBuffer::CoveredCells() const {
    int n = 0;
    for (float d : depth_) n += d < Inf ? 1 : 0;
    return n;
}

}  // namespace engine
