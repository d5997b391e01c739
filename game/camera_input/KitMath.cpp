/*
 * Converts between directions and angles, maps values into and out of ranges, and evaluates
 * interpolation curves. All functions are stateless, and some return their results through
 * reference arguments. The near plane's corners are found by intersecting frustum planes three at
 * a time.
 */
#include "game/camera_input/KitMath.h"

#include <algorithm>
#include <cmath>

namespace Game::Kit {

using engine::Quaternion;

// --- Math ---

void Math::ToSpherical(const Vector3& dir, float& rotX, float& rotZ) {
    // atan2 keeps the quadrant and accepts a zero z: (1, 0, 0) gives a heading of pi/2 and an
    // elevation of 0.
    rotX = std::atan2(dir.x, dir.z);
    rotZ = std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z));
}

void Math::ToCartesian(float rotX, float rotZ, Vector3& dir) {
    dir = Vector3(std::cos(rotZ) * std::sin(rotX), std::sin(rotZ), std::cos(rotZ) * std::cos(rotX));
}

Vector3 Math::VectorXZ(const Vector3& v) { return engine::Vec3::Normalized(Vector3(v.x, 0, v.z)); }

void Math::CorrectRotationUp(Quaternion& rot) {
    rot = engine::Quat::LookRotation(rot * engine::Vec3::forward, engine::Vec3::up);
}

void Math::ToPIRange(float& angle) {
    constexpr float pi = engine::Mathf::PI;
    if (angle < -pi) {
        angle += 2 * pi;
    } else if (angle > pi) {
        angle -= 2 * pi;
    }
}

float Math::NormalizeValueInRange(float a, float min, float max) {
    // An empty or inverted range yields 1, which also keeps the division below from meeting zero.
    if (max <= min) return 1;
    return (std::clamp(a, min, max) - min) / (max - min);
}

float Math::DeNormalizeValueInRange(float a, float min, float max) {
    return std::clamp(a, 0.0f, 1.0f) * (max - min) + min;
}

// Raises x to the power n through the logarithm, so x must not be negative: 0.5 with n = 2 gives
// 0.25.
float Math::ExpN(float x, float n) { return std::exp(n * std::log(x)); }

float Math::ConvergeToValue(float target, float val, float timeRel, float speedPerSec) {
    float step = timeRel * speedPerSec;
    // max and min stop the step at the target, so it cannot overshoot and oscillate.
    if (val > target) return std::max(val - step, target);
    return std::min(val + step, target);
}

Vector3 Math::Intersection3Planes(const engine::Plane& p0, const engine::Plane& p1, const engine::Plane& p2) {
    using engine::Vec3::Cross;
    using engine::Vec3::Dot;
    const Vector3 &n0 = p0.normal, &n1 = p1.normal, &n2 = p2.normal;
    float det = Dot(n0, Cross(n1, n2));
    // det is zero when two planes are parallel, so the three normals must be linearly independent.
    return (-p0.distance * Cross(n1, n2) - p1.distance * Cross(n2, n0) - p2.distance * Cross(n0, n1)) / det;
}

std::array<Vector3, 4> Math::GetNearPlanePoints(const engine::Camera& camera) {
    // Left, right, bottom, top, near, far.
    auto planes = engine::GeometryUtility::CalculateFrustumPlanes(camera);
    const auto &left = planes[0], &right = planes[1], &bottom = planes[2], &top = planes[3], &nearPlane = planes[4];
    return {Intersection3Planes(right, bottom, nearPlane), Intersection3Planes(right, top, nearPlane),
            Intersection3Planes(left, top, nearPlane), Intersection3Planes(left, bottom, nearPlane)};
}

// --- Interpolation ---

float Interpolation::EaseInOutCubic(float t, float b, float c, float d) {
    // x runs from 0 to 2 over the duration d, which must not be zero; each half has its own cubic.
    float x = t / (d / 2);
    if (x < 1) return c / 2 * x * x * x + b;
    x -= 2;
    return c / 2 * (x * x * x + 2) + b;
}

float Interpolation::Cubic(float y0, float y1, float y2, float y3, float mu) {
    float a0 = y3 - y2 - y0 + y1;
    float a1 = y0 - y1 - a0;
    float a2 = y2 - y0;
    // Gives y1 at mu = 0 and y2 at mu = 1; y0 and y3 only shape the curve.
    return a0 * mu * mu * mu + a1 * mu * mu + a2 * mu + y1;
}

Vector3 Interpolation::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return p0 * (-0.5f * t3 + t2 - 0.5f * t) + p1 * (1.5f * t3 - 2.5f * t2 + 1) + p2 * (-1.5f * t3 + 2 * t2 + 0.5f * t) +
           p3 * (0.5f * t3 - 0.5f * t2);
}

}  // namespace Game::Kit
