#pragma once
// The camera kit's angle and vector math and its interpolation weights. Angles are radians unless
// said otherwise. The damped follow with a speed limit is engine::Mathf::SmoothDamp.

#include <array>

#include "engine/base/Math.h"
#include "engine/render/Camera.h"

namespace Game::Kit {

using engine::Vector2;
using engine::Vector3;

class Math {
public:
    // rotX: heading from +z toward +x; rotZ: elevation.
    static void ToSpherical(const Vector3& dir, float& rotX, float& rotZ);
    static void ToCartesian(float rotX, float rotZ, Vector3& dir);
    // (v.x, 0, v.z) normalised; zero stays zero.
    static Vector3 VectorXZ(const Vector3& v);
    // Removes roll: the look rotation of rot's forward with world up.
    static void CorrectRotationUp(engine::Quaternion& rot);
    // One wrap step into [-pi, pi].
    static void ToPIRange(float& angle);
    static float NormalizeValueInRange(float a, float min, float max);
    static float DeNormalizeValueInRange(float a, float min, float max);
    static bool IsInRange(float a, float min, float max) { return min <= a && a <= max; }
    static float Sqr(float x) { return x * x; }
    static float ExpN(float x, float n);
    static float ConvergeToValue(float target, float val, float timeRel, float speedPerSec);
    // Right-bottom, right-top, left-top, left-bottom corners of the near plane.
    static std::array<Vector3, 4> GetNearPlanePoints(const engine::Camera& camera);
    static Vector3 Intersection3Planes(const engine::Plane& p0, const engine::Plane& p1, const engine::Plane& p2);
};

// Blends a·(1 − w) + b·w; t is never clamped.
class Interpolation {
public:
    static float Lerp(float a, float b, float t) { return a * (1 - t) + b * t; }
    static float LerpS(float a, float b, float t) { return Blend(a, b, WeightS(t)); }
    static Vector2 LerpS(const Vector2& a, const Vector2& b, float t) { return Blend(a, b, WeightS(t)); }
    static Vector3 LerpS(const Vector3& a, const Vector3& b, float t) { return Blend(a, b, WeightS(t)); }
    static float LerpS2(float a, float b, float t) { return Blend(a, b, WeightS2(t)); }
    static Vector2 LerpS2(const Vector2& a, const Vector2& b, float t) { return Blend(a, b, WeightS2(t)); }
    static Vector3 LerpS2(const Vector3& a, const Vector3& b, float t) { return Blend(a, b, WeightS2(t)); }
    static float LerpS3(float a, float b, float t) { return Blend(a, b, WeightS3(t)); }
    static Vector2 LerpS3(const Vector2& a, const Vector2& b, float t) { return Blend(a, b, WeightS3(t)); }
    static Vector3 LerpS3(const Vector3& a, const Vector3& b, float t) { return Blend(a, b, WeightS3(t)); }
    static float LerpExpN(float a, float b, float t, float n) { return Blend(a, b, Math::ExpN(t, n)); }
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float Cubic(float y0, float y1, float y2, float y3, float mu);
    static Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);

    static float WeightS(float t) { return 3 * t * t - 2 * t * t * t; }
    static float WeightS2(float t) { return t + t * t - t * t * t; }
    static float WeightS3(float t) { return 1 - t - t * t + t * t * t; }

private:
    template <class V>
    static V Blend(const V& a, const V& b, float w) {
        return a * (1 - w) + b * w;
    }
};

}  // namespace Game::Kit
