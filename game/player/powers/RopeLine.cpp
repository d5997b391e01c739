/*
 * Draws the rope with a line renderer and animates it through states advanced in Update. A shot
 * moves the transform to the hook, aims it, stores the target and the timings, and calls Draw to
 * build a coiled curve. The line then expands and straightens; after a miss it retracts by itself,
 * otherwise it follows hook and target until Decrease or Disable. RopePointsMaker keeps the curve
 * as radius and angle, so straightening just has to shrink the radii.
 */
#include "game/player/powers/RopeLine.h"

#include <cmath>

namespace Game {
namespace RopeNamespace {

using engine::Vector3;
namespace Mathf = engine::Mathf;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- CPoint

float CPoint::x() const { return r * std::cos(phi); }
float CPoint::y() const { return r * std::sin(phi); }

// Works on a copy, so the stored curve keeps its full width and progress is always measured from
// it: a radius of 2 at progress 0.25 gives 1.5.
CPoint CPoint::decreaseR(float progress) const {
    CPoint c = *this;
    c.SetR(r * (1 - progress));
    return c;
}

// ---------------------------------------------------------------- RopePointsMaker

const std::vector<Vector3>& RopePointsMaker::CreateCurve(float targetDistance) {
    distance = targetDistance;
    // The coil covers at most maxL; a longer rope runs straight from there to the target.
    const float l = std::min(targetDistance, maxL);
    // A length of 10 with dz 0.5 gives 20 coil points. A dz of 0 or less gives none, leaving just
    // the two ends.
    const int n = dz > 0 ? static_cast<int>(l / dz) : 0;
    const float k = std::tan(maxR / maxL);
    cpoints.clear();
    cpoints.emplace_back(0.0f, 0.0f, 0.0f);
    curZ = 0;
    curPhi = 0;
    curR = 0;
    for (int i = 0; i < n; ++i) {
        curZ += dz;
        curPhi += phiSpeed;
        // The radius falls evenly with the distance covered and reaches 0 at l, so the coil closes
        // onto the axis.
        curR = k * (l - curZ);
        cpoints.emplace_back(curZ, curR, curPhi);
    }
    cpoints.emplace_back(targetDistance, 0.0f, 0.0f);
    points.clear();
    for (const CPoint& p : cpoints) points.push_back(p.ToVector3());
    return points;
}

std::vector<Vector3> RopePointsMaker::straighteningPoints(float progress) const {
    std::vector<Vector3> out;
    out.reserve(cpoints.size());
    for (const CPoint& p : cpoints) out.push_back(p.decreaseR(progress).ToVector3());
    return out;
}

// ---------------------------------------------------------------- Rope

void Rope::Awake() { Init(); }

void Rope::Init() {
    // Draw calls this as well, so a shot before Awake still finds its renderer; later calls return
    // here.
    if (lr) return;
    lr = GetComponent<engine::LineRenderer>();
    if (auto* line = lr.get()) {
        // The curve runs along local z, so turning the transform aims the whole rope.
        line->useWorldSpace = false;
        mat = line->material();
        line->SetEnabled(false);
    }
}

bool Rope::RopeEnabled() const {
    auto* line = lr.get();
    return line && line->enabled();
}

Vector3 Rope::target() const {
    // While the moving target exists its position is read afresh; after that the last stored point
    // serves.
    if (auto* moving = movingTarget.get()) return moving->position() + offset;
    return staticTarget;
}

void Rope::SetRopeExpandProgress(float n) {
    if (auto* m = mat.get()) m->SetFloat(ProgressProperty, n);
}

void Rope::FollowHook() {
    if (auto* hook = HookPlaceholder.get()) transform()->SetPosition(hook->position());
}

void Rope::Draw(float distance) {
    Init();
    startTime = engine::Time::time();
    t_ = 0;
    state_ = State::increasing;
    // Reset before the line is enabled, so the previous shot's progress does not show.
    SetRopeExpandProgress(0);
    if (auto* line = lr.get()) {
        line->SetPositions(maker.CreateCurve(distance));
        line->SetEnabled(true);
    }
}

void Rope::ShootTarget(const Vector3& point, float incTime, float strTime, bool) {
    FollowHook();
    transform()->LookAt(point);
    const float distance = Vec3::Distance(transform()->position(), point);
    // A target this near is not drawn; the earlier target, timings and state stay in force.
    if (distance < MinDistance) return;
    failShoot_ = false;
    movingTarget.reset();
    staticTarget = point;
    increasingTime = incTime;
    straighteningTime = strTime;
    Draw(distance);
}

void Rope::ShootMovingTarget(engine::Transform* moving, const Vector3& movingOffset, float incTime, float strTime, bool) {
    FollowHook();
    failShoot_ = false;
    movingTarget = moving;
    offset = movingOffset;
    // target() reads the moving transform and the offset, so both must be set before this.
    const Vector3 point = target();
    // Where the rope stays should the target go back to its pool.
    staticTarget = point;
    transform()->LookAt(point);
    increasingTime = incTime;
    straighteningTime = strTime;
    Draw(Vec3::Distance(transform()->position(), point));
}

void Rope::ShootFail(const Vector3& direction, float maxDistance, float incTime, float strTime, bool) {
    FollowHook();
    failShoot_ = true;
    movingTarget.reset();
    if (Vec3::SqrMagnitude(direction) > 0) transform()->SetRotation(engine::Quat::LookRotation(direction));
    staticTarget = transform()->position() + Vec3::Normalized(direction) * maxDistance;
    increasingTime = incTime;
    straighteningTime = strTime;
    Draw(maxDistance);
}

void Rope::Disable() {
    state_ = State::disabled;
    if (auto* line = lr.get()) line->SetEnabled(false);
}

void Rope::Decrease() {
    // Restarts the clock, so the retraction is timed from this call, whichever stage it
    // interrupts.
    startTime = engine::Time::time();
    state_ = State::dragDecreasing;
}

void Rope::Update() {
    auto* line = lr.get();
    if (!line) return;
    const float now = engine::Time::time();
    switch (state_) {
        case State::increasing:
            FollowHook();
            transform()->LookAt(target());
            // A time of 0 or less completes the stage at once instead of dividing by it.
            t_ = increasingTime > 0 ? Mathf::Clamp01((now - startTime) / increasingTime) : 1;
            SetRopeExpandProgress(t_);
            if (t_ >= 1) state_ = State::straightening;
            break;
        case State::straightening:
            // The clock still counts from the shot, so the expansion time is taken off: with 0.2
            // to expand and 0.4 to straighten, 0.4 after the shot gives (0.4 - 0.2) / 0.4 = 0.5.
            t_ = straighteningTime > 0 ? Mathf::Clamp01((now - startTime - increasingTime) / straighteningTime) : 1;
            line->SetPositions(maker.straighteningPoints(t_));
            if (t_ >= 1) {
                line->SetPositions({Vec3::zero, transform()->InverseTransformPoint(target())});
                // A miss retracts from here; an attached rope stays until its user lets go.
                if (failShoot_) Decrease();
                else state_ = State::decreasing;
            }
            break;
        case State::decreasing:
            FollowHook();
            // Moving the last point is enough, because the first sits at the transform's origin,
            // which follows the hook.
            if (line->positionCount() >= 2)
                line->SetPosition(line->positionCount() - 1, transform()->InverseTransformPoint(target()));
            break;
        case State::dragDecreasing:
            t_ = dragDecreasingTime > 0 ? Mathf::Clamp01((now - startTime) / dragDecreasingTime) : 1;
            // Runs the expansion backwards, from 1 down to 0, before the line is switched off.
            SetRopeExpandProgress(1 - t_);
            if (t_ >= 1) Disable();
            break;
        case State::disabled:
        case State::fail:
            break;
    }
}

}  // namespace RopeNamespace
}  // namespace Game
