#pragma once
// What solid boxes hide from a perspective camera, worked out on the CPU in a small grid over the
// camera's view before anything is drawn, so what lies wholly behind the near blocks of a city is
// never handed to the rasteriser.
//
// The test is conservative: a box counts as hidden only if, on every cell of the grid its
// projection touches, an occluder covers that whole cell nearer than any point of the box can
// be there. An occluder covers a cell when the rays through the cell's four corners all enter it
// (a box projects convex, so the whole cell is inside); its depth there is the largest of those
// four entries (the front of a convex body is convex in screen space, so no point of the cell
// lies deeper). The tested box's depth on a cell is bounded from below through the planes of its
// faces turned to the eye: along a plane 1/depth is affine in screen space, so its nearest point
// over a cell is at a corner. Nothing in front of the near plane's margin is ever an occluder.

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Camera;

class OcclusionBuffer {
public:
    // Cells across the view; the height follows the aspect.
    static constexpr int DefaultWidth = 160;

    // Starts an empty grid for the camera; false (and nothing is ever hidden) for an orthographic
    // camera or a view without area.
    bool Begin(const Camera& camera, int width = DefaultWidth);
    // The same from the view itself: the eye, its axes (unit, right-handed screen: x right, y
    // up, z forward), the tangents of the half angles and the near plane.
    bool Begin(const Vector3& eye, const Vector3& right, const Vector3& up, const Vector3& forward, float tanHalfX,
               float tanHalfY, float nearPlane, int width, int height);
    void Clear() { active_ = false; }
    bool active() const { return active_; }

    // A world box whose faces in `faces` (bits: 1 +x, 2 -x, 4 +y, 8 -y, 16 +z, 32 -z) are drawn
    // opaque and which is solid inside. It covers cells only when every face turned to the eye is
    // drawn and the eye is outside it.
    void AddOccluder(const Bounds& box, std::uint8_t faces = 63);
    // True when the world box is wholly hidden behind the occluders added so far.
    bool Hidden(const Bounds& box) const;

    int width() const { return width_; }
    int height() const { return height_; }
    // Cells covered by some occluder (for tests and the bench).
    int CoveredCells() const;
    int occluders() const { return occluders_; }

private:
    struct View {
        Vector3 eye{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
        float tanX = 1, tanY = 1, nearPlane = 0.3f;
    };
    // The ray through grid corner (i, j); its parameter is the depth along the forward axis.
    Vector3 CornerRay(float i, float j) const;
    // Grid-space bounding rectangle of the box's part beyond the near plane; false if none.
    bool ScreenRect(const Vector3& lo, const Vector3& hi, float& x0, float& y0, float& x1, float& y1) const;
    // Grid point of a point beyond the near plane.
    Vector2 ToGrid(const Vector3& world) const;

    View view_;
    bool active_ = false;
    int width_ = 0, height_ = 0;
    int occluders_ = 0;
    std::vector<float> depth_;  // per cell: the nearest covering depth (infinity: open)
    // Per block of BlockCells x BlockCells cells: the deepest cover in it (infinity when a cell
    // is open), for a first coarse look before the cells. Kept up to date lazily.
    static constexpr int BlockCells = 8;
    int blocksX_ = 0, blocksY_ = 0;
    mutable std::vector<float> blockDeepest_;
    mutable std::vector<std::uint8_t> blockStale_;
    mutable bool anyStale_ = false;
    float BlockDeepest(int bx, int by) const;
    // Scratch for the corners of one occluder: entry depth and, per axis, the plane's depth.
    mutable std::vector<float> corner_;
    mutable std::vector<Vector2> points_, hull_;
};

}  // namespace engine
