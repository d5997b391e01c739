/*
 * Keeps the points of lines and trails and works out the world boxes around them. A line's points
 * are set by its caller; a trail gathers its own, joining the render subsystem's list in OnEnable
 * and leaving it in OnDisable, with Advance dropping old points before it adds a new one. Both
 * fall back to Renderer::bounds() while they have no points.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>


#include "engine/base/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
Bounds AroundPoints(const std::vector<Vector3>& points, float halfWidth) {
    Bounds b(points.front(), Vec3::zero);
    for (auto& p : points) b.Encapsulate(p);
    b.Expand(2 * halfWidth);
    return b;
}
}  // namespace

// ---------------------------------------------------------------- LineRenderer

void LineRenderer::SetPositionCount(int count) { positions_.resize(std::max(0, count), Vec3::zero); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.SetPosition: index {0} is out of bounds (positionCount {1})",
                        index, positionCount());
        return;
    }
    positions_[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.GetPosition: index {0} is out of bounds (positionCount {1})",
                        index, positionCount());
        return Vec3::zero;
    }
    return positions_[index];
}

void LineRenderer::SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return Renderer::bounds();
    // A copy, so that local points stay local in positions_.
    std::vector<Vector3> world = positions_;
    if (!useWorldSpace)
        for (auto& p : world) p = transform()->TransformPoint(p);
    return AroundPoints(world, 0.5f * std::max(startWidth, endWidth) * widthMultiplier);
}

// ---------------------------------------------------------------- TrailRenderer

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3::zero;
    return points_[index].position;
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Renderer::bounds();
    std::vector<Vector3> pts;
    for (auto& p : points_) pts.push_back(p.position);
    return AroundPoints(pts, 0.5f * std::max(startWidth, endWidth));
}

void TrailRenderer::Advance(double now) {
    // Runs even when not emitting, so a stopped trail still runs out. With time 5, a point born at
    // 10 stays through 15.
    std::erase_if(points_, [&](const Point& p) { return p.born + time < now; });
    if (!emitting) return;
    Vector3 here = transform()->position();
    // Measured from the last kept point, not the last frame's position, so slow movement adds up
    // until it earns a point.
    if (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    RenderSystem::Get().trails.Add(this);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->trails.Remove(this);
}

}  // namespace engine
