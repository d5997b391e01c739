/*
 * Supplies the arithmetic behind movement, rotation and simple geometry queries: scalar helpers,
 * vectors, quaternions, matrices, colours, planes, boxes and keyed curves. The scalar functions
 * form the base, and the vector and quaternion code calls them for clamping, stepping and angle
 * units. Free functions work on their arguments alone, so state such as the SmoothDamp velocity
 * belongs to the caller and must be handed back on the next call. Degenerate input such as
 * zero-length vectors, empty periods or parallel directions is mostly caught by small thresholds
 * before a division or an acos. Curves keep their keys sorted by time, because evaluation finds
 * its segment by binary search.
 */
#include "engine/base/Math.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/Format.h"

namespace engine {

namespace {

// Float to int without undefined behaviour: out-of-range values saturate, NaN gives 0.
int SaturateToInt(float v) {
    // NaN has to be tested first: it fails both range comparisons below and would reach the cast.
    if (std::isnan(v)) return 0;
    // The bound is 2^31 because the largest int has no exact float form. The next float below it,
    // 2147483520, still fits an int.
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Round half to even, independent of the floating-point environment.
double RoundHalfEven(double v) {
    // The difference lies in [0, 1), so negatives need no special case: 2.5 gives 2 and 3.5 gives
    // 4, while -2.5 floors to -3, which is odd, and gives -2.
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // The cross product shrinks to nothing when v is nearly vertical, so the x axis takes over as
    // the second operand there.
    Vector3 p = glm::cross(v, Vec3::up);
    if (glm::dot(p, p) < 1e-6f) p = glm::cross(v, Vec3::right);
    return glm::normalize(p);
}

// fmod keeps the sign of its input, so -90 is lifted to 270. The upper bound is tested after
// narrowing, because a tiny negative such as -1e-9 becomes just under 360 in double and rounds to
// exactly 360 as a float.
float WrapDegrees360(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r);
    if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns -0 into 0
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mathf

namespace Mathf {

// A NaN fails both comparisons and passes through unchanged.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Works for a descending range too: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75. The equality
// test avoids a division by zero.
float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

// Uses floor rather than a truncating remainder, so negative input wraps upward: Repeat(-1, 3) is
// -1 + 3 = 2.
float Repeat(float t, float length) {
    // Written as a negated comparison so that a NaN length is rejected along with zero and
    // negative ones.
    if (!(length > 0.0f)) return 0.0f;  // no meaningful period
    float r = t - std::floor(t / length) * length;
    if (r >= length || r < 0.0f) r = 0.0f;  // float rounding at the period's edge
    return r;
}

// Folds a period of twice the length back on itself: t = 5 with length 3 stays 5 within the period
// of 6, and 3 - |5 - 3| gives 1.
float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
// Exactly half a turn stays +180.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result isn't wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// A negative maxDelta never satisfies the arrival test, so the value moves away: from 5 toward 10
// with -2 gives 3.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Arrival inside the step returns the target as it was given. A partial step stays on current's
// side of the wrap, so 350 toward 10 by 15 gives 365.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
float Abs(float v) { return std::fabs(v); }
// With a NaN on either side the comparison is false and b is returned, so the argument order
// matters here and in the three functions below.
float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }
float Sqrt(float v) { return std::sqrt(v); }
float Pow(float b, float e) { return std::pow(b, e); }
float Sin(float r) { return std::sin(r); }
float Cos(float r) { return std::cos(r); }
float Tan(float r) { return std::tan(r); }
float Asin(float v) { return std::asin(v); }
float Acos(float v) { return std::acos(v); }
float Atan(float v) { return std::atan(v); }
float Atan2(float y, float x) { return std::atan2(y, x); }
float Floor(float v) { return std::floor(v); }
float Ceil(float v) { return std::ceil(v); }
float Round(float v) { return static_cast<float>(RoundHalfEven(v)); }

// Scales in double so that the float's own value survives the multiplication: 0.125 to two places
// becomes 12.5, which goes to the even 12 and returns 0.12.
float Round(float v, int decimals) {
    if (!std::isfinite(v)) return v;
    decimals = Clamp(decimals, 0, 15);
    double scale = std::pow(10.0, decimals);
    return static_cast<float>(RoundHalfEven(static_cast<double>(v) * scale) / scale);
}

// These three round while still in float and convert last, so huge values and NaN are dealt with
// by the saturating cast.
int FloorToInt(float v) { return SaturateToInt(std::floor(v)); }
int CeilToInt(float v) { return SaturateToInt(std::ceil(v)); }
int RoundToInt(float v) { return SaturateToInt(Round(v)); }

// The tolerance is relative, one millionth of the larger magnitude: 1000 and 1000.0005 match, with
// 0.001 allowed. Near zero only a few denormal steps remain, so 0 and 0.00001 don't match.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

bool IsNaN(float v) { return std::isnan(v); }

// The cubic 3t^2 - 2t^3 has zero slope at both ends, so motion eases in and out. At t = 0.25 the
// weight is 0.15625, so 0 to 10 gives 1.5625.
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Advances the closed-form solution of the spring over deltaTime instead of integrating forces,
// with k standing in for exp(-x). The caller must keep one velocity per smoothed value and pass it
// back unmodified between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // The real target is kept because the next lines may pull the working one closer, and the
    // overshoot test needs the real one.
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the distance the spring feels: maxSpeed 10 with smoothTime 0.5
    // allows at most 5 units of pull. An infinite maxSpeed leaves the change as it is.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    // Must run before the output is checked but after temp is computed, since temp depends on the
    // incoming velocity.
    velocity = (velocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    // Never step past the target: land on it and stop.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
}

// Moves the target to within half a turn of current, then smooths as plain numbers: current 350
// and target 10 aim at 370. The result can therefore leave [0, 360).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Mathf

// ---------------------------------------------------------------------------------------------
// Vec3

namespace Vec3 {

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

namespace {
// Turns the unit vector a toward the unit vector b by `radians` in their common plane.
Vector3 TurnToward(const Vector3& a, const Vector3& b, float radians) {
    // Removing a's share of b leaves the direction in their plane that is perpendicular to a and
    // points toward b. Cosine and sine then mix the two: x toward y by 45 degrees gives about
    // (0.707, 0.707, 0).
    Vector3 ortho = b - a * glm::dot(a, b);
    float len = Magnitude(ortho);
    // For parallel or opposite inputs there is no common plane, so an arbitrary perpendicular
    // picks one.
    Vector3 u = len > 1e-6f ? ortho / len : AnyPerpendicular(a);
    return glm::normalize(a * std::cos(radians) + u * std::sin(radians));
}
}  // namespace

// Turns the direction and blends the length separately: (2, 0, 0) to (0, 4, 0) at 0.5 turns 45
// degrees with length 3, about (2.12, 2.12, 0).
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float la = Magnitude(a), lb = Magnitude(b);
    // A near-zero vector has no direction to turn, so the blend goes in a straight line.
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    Vector3 da = a / la, db = b / lb;
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    float angle = std::acos(Mathf::Clamp(glm::dot(da, db), -1.0f, 1.0f));
    float len = la + (lb - la) * t;
    return TurnToward(da, db, angle * t) * len;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float sq = glm::dot(d, d);
    // The sign test matters because squaring would make a negative step look like a reachable
    // distance; negative steps move away instead. The zero test keeps the division below valid for
    // them.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                      float maxMagnitudeDelta) {
    float la = Magnitude(current), lb = Magnitude(target);
    if (la < 1e-6f || lb < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 da = current / la, db = target / lb;
    float angle = std::acos(Mathf::Clamp(glm::dot(da, db), -1.0f, 1.0f));
    // Length and direction advance independently, so one may arrive while the other is still
    // moving.
    float len = Mathf::MoveTowards(la, lb, maxMagnitudeDelta);
    // A negative step turns away, at most until the direction is opposite the target.
    float remaining = Mathf::Clamp(angle - maxRadians, 0.0f, Mathf::PI);
    if (remaining == 0.0f) return db * len;
    // The difference is the turn actually made. With an angle of 1 and a step of 0.3, remaining is
    // 0.7 and the turn 0.3; with a step of -0.5, remaining is 1.5 and the turn -0.5.
    return TurnToward(da, db, angle - remaining) * len;
}

// The normal must have unit length, as nothing here divides by it: (1, -1, 0) off an upward normal
// gives (1, 1, 0).
Vector3 Reflect(const Vector3& dir, const Vector3& normal) { return dir - 2.0f * glm::dot(normal, dir) * normal; }

// Dividing by the squared length lets onNormal have other lengths than 1: (3, 4, 0) onto (2, 0, 0)
// is 6 / 4 = 1.5 times it, giving (3, 0, 0).
Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    if (sq < 1e-12f) return zero;
    return onNormal * (glm::dot(v, onNormal) / sq);
}

// A near-zero planeNormal projects to zero, so v comes back unchanged.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

// Compares squares so that the root is taken only when shortening, which also keeps a zero vector
// away from the division.
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

// Inputs needn't be unit length, since the dot product is divided by both lengths. If either is
// near zero the angle is reported as 0.
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    float d = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

// Positive when Cross(from, to) lies on the axis's side: forward to right about up is +90. A zero
// dot counts as positive.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(glm::dot(axis, Cross(from, to)));
}

Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
Vector3 Min(const Vector3& a, const Vector3& b) { return glm::min(a, b); }
Vector3 Max(const Vector3& a, const Vector3& b) { return glm::max(a, b); }

// Follows the scalar SmoothDamp step for step, but limits and tests the vector as a whole rather
// than each axis.
Vector3 SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - targetIn;
    float maxChange = maxSpeed * smoothTime;
    float sq = glm::dot(change, change);
    // Shortening the whole vector caps the speed without bending the path, which per-axis clamping
    // would do.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    Vector3 target = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    Vector3 output = target + (change + temp) * k;
    // A positive dot means the output lies beyond the real target as seen from current, so it
    // snaps there and drops its velocity.
    if (glm::dot(targetIn - current, output - targetIn) > 0.0f) {
        output = targetIn;
        velocity = zero;
    }
    return output;
}

}  // namespace Vec3

// ---------------------------------------------------------------------------------------------
// Vec2

namespace Vec2 {
float Magnitude(const Vector2& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vector2& v) { return glm::dot(v, v); }
Vector2 Normalized(const Vector2& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : zero;
}
float Distance(const Vector2& a, const Vector2& b) { return Magnitude(a - b); }
float Dot(const Vector2& a, const Vector2& b) { return glm::dot(a, b); }
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
// Negative steps move away from the target, as in the 3D version, and a zero distance returns
// before the division.
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
    Vector2 d = target - current;
    float sq = glm::dot(d, d);
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}
Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
float Angle(const Vector2& from, const Vector2& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    float d = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}
// The sign comes from the 2D cross product, so x toward y is +90: counterclockwise where y points
// up.
float SignedAngle(const Vector2& from, const Vector2& to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}
Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
}  // namespace Vec2

// ---------------------------------------------------------------------------------------------
// Quat

namespace Quat {

Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

// glm::angleAxis in scalars (the same bits).
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = Vec3::Normalized(axis);
    // Without an axis the sine terms would vanish and leave only a cosine in w, which isn't a unit
    // quaternion, hence identity.
    if (n.x == 0 && n.y == 0 && n.z == 0) return Identity();
    // Quaternions hold half the angle: 90 degrees about up gives w and y of about 0.707.
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    Quaternion q;
    q.w = std::cos(half);
    q.x = n.x * s;
    q.y = n.y * s;
    q.z = n.z * s;
    return q;
}

// The rightmost factor acts first. EulerAngles takes its matrix entries from this same product, so
// the two must change together.
Quaternion Euler(float x, float y, float z) {
    return Multiply(Multiply(AngleAxis(y, Vec3::up), AngleAxis(x, Vec3::right)), AngleAxis(z, Vec3::forward));
}

Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

Vector3 EulerAngles(const Quaternion& qIn) {
    // Rotation matrix of q = Ry * Rx * Rz, in double for clean round trips:
    // m12 = -sin x, (m10, m11) = cos x (sin z, cos z), (m02, m22) = cos x (sin y, cos y).
    glm::dquat q = glm::normalize(glm::dquat(qIn.w, qIn.x, qIn.y, qIn.z));
    glm::dmat3 m = glm::mat3_cast(q);  // m[column][row]
    auto R = [&](int r, int c) { return m[c][r]; };
    double sx = -R(1, 2);
    double cx = std::sqrt(R(1, 0) * R(1, 0) + R(1, 1) * R(1, 1));
    // cx is never negative, so pitch lands in [-90, 90] before wrapping. A pitch of 100 alone
    // therefore reads back as pitch 80 with yaw and roll of 180, the same rotation.
    double x = std::atan2(sx, cx), y, z;
    // Below this the float noise in the small entries would swamp yaw and roll; the shared-axis
    // form is accurate to second order in cos x there.
    if (cx > 1e-3) {
        // Both arguments carry the same positive factor cos x, which cancels inside atan2; the
        // roll works alike.
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        z = 0.0;
        // Looking straight down, the matrix holds only yaw minus roll; straight up, only yaw plus
        // roll, with the sine negated. Hence the sign flip between the two cases.
        y = sx > 0 ? std::atan2(R(0, 1), R(0, 0)) : std::atan2(-R(0, 1), R(0, 0));
    }
    constexpr double kDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees360(x * kDeg), WrapDegrees360(y * kDeg), WrapDegrees360(z * kDeg)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
    if (a == Vec3::zero || b == Vec3::zero) return Identity();
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite vectors both the cross product and 1 + d vanish, leaving nothing to normalise,
    // so a half turn about some perpendicular is used.
    if (d <= -1.0f + 1e-6f) return glm::angleAxis(Mathf::PI, AnyPerpendicular(a));
    Vector3 c = glm::cross(a, b);
    // The cross product's length is sin of the angle and w is 1 + cos, whose ratio is the tangent
    // of the half angle. Normalising thus yields the half-angle form without trigonometry.
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Vec3::Normalized(forward);
    if (z == Vec3::zero) return Identity();
    Vector3 x = Vec3::Cross(up, z);
    float lx = Vec3::Magnitude(x);
    // Also taken when up is zero, because lx scales with up's length.
    if (lx < 1e-6f) return FromToRotation(Vec3::forward, z);  // up gives no roll reference
    x /= lx;
    // Recomputed from the other two axes so that the frame is orthogonal even when up leans toward
    // forward.
    Vector3 y = Vec3::Cross(z, x);
    glm::mat3 m(x, y, z);  // columns: the rotated axes
    return glm::normalize(glm::quat_cast(m));
}

// Expects unit quaternions, since the angle is read straight from their dot product. A t outside
// [0, 1] continues along the same arc, which RotateTowards relies on.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float c = glm::dot(a, b);
    if (c < 0.0f) {  // the shorter way round
        // Negating all four components leaves the rotation the same but moves b to a's side of the
        // sphere.
        b = -b;
        c = -c;
    }
    // Nearly equal rotations would divide by a sine close to zero, so the components are blended
    // linearly.
    if (c > 1.0f - 1e-6f) return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                                           a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
    float theta = std::acos(Mathf::Clamp(c, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return glm::normalize(Quaternion(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y,
                                     wa * a.z + wb * b.z));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends in a straight line and renormalises, so it follows Slerp's arc but not at an even angular
// speed.
Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return Normalize(r);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // From the relative rotation with atan2: stays accurate for small angles, where acos of the
    // dot product loses everything below a few tenths of a degree.
    Quaternion r = glm::conjugate(Normalize(a)) * Normalize(b);
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // q and -q are the same rotation; taking the absolute w picks the shorter reading and keeps
    // the result within [0, 180].
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Returns early because the fraction below divides by angle. With no difference there is also
    // no direction to turn away in.
    if (angle == 0.0f) return maxDegrees >= 0.0f ? to : from;
    // Negative steps turn away from `to`, at most until the rotations are 180 degrees apart.
    float remaining = Mathf::Clamp(angle - maxDegrees, 0.0f, 180.0f);
    if (remaining == 0.0f) return to;
    // With 90 degrees between them and a step of 30, remaining is 60 and the fraction 1/3. A step
    // of -30 gives 120 and -1/3, which is why the unclamped form is needed.
    return SlerpUnclamped(from, to, (angle - remaining) / angle);
}

// The dot with identity is just w, and its absolute value accepts both signs. The tolerance admits
// rotations up to roughly 0.16 degrees.
bool ApproximatelyIdentity(const Quaternion& q) { return std::fabs(Dot(Normalize(q), Identity())) >= 1.0f - 1e-6f; }

}  // namespace Quat

// Built in place: the same values as translate * rotate * scale (up to the sign of a zero),
// without the two general matrix products.
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // glm::mat4_cast's rotation, each column scaled, in scalars.
    const float qxx = r.x * r.x, qyy = r.y * r.y, qzz = r.z * r.z;
    const float qxz = r.x * r.z, qxy = r.x * r.y, qyz = r.y * r.z;
    const float qwx = r.w * r.x, qwy = r.w * r.y, qwz = r.w * r.z;
    Matrix4x4 m;
    // The first index is the column. Scaling whole columns applies the scale before the rotation,
    // and the formula assumes r has unit length.
    m[0][0] = (1.0f - 2.0f * (qyy + qzz)) * s.x;
    m[0][1] = (2.0f * (qxy + qwz)) * s.x;
    m[0][2] = (2.0f * (qxz - qwy)) * s.x;
    // Multiplied out rather than set to zero, so a negative scale gives -0, which SameBits tells
    // apart from +0.
    m[0][3] = 0.0f * s.x;
    m[1][0] = (2.0f * (qxy - qwz)) * s.y;
    m[1][1] = (1.0f - 2.0f * (qxx + qzz)) * s.y;
    m[1][2] = (2.0f * (qyz + qwx)) * s.y;
    m[1][3] = 0.0f * s.y;
    m[2][0] = (2.0f * (qxz + qwy)) * s.z;
    m[2][1] = (2.0f * (qyz - qwx)) * s.z;
    m[2][2] = (1.0f - 2.0f * (qxx + qyy)) * s.z;
    m[2][3] = 0.0f * s.z;
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    m[3][3] = 1.0f;
    return m;
}

// The general inverse in scalars: glm's operations in glm's order (so the same bits), without
// its vector temporaries.
Matrix4x4 Inverse(const Matrix4x4& m) {
    const float a00 = m[0][0], a01 = m[0][1], a02 = m[0][2], a03 = m[0][3];
    const float a10 = m[1][0], a11 = m[1][1], a12 = m[1][2], a13 = m[1][3];
    const float a20 = m[2][0], a21 = m[2][1], a22 = m[2][2], a23 = m[2][3];
    const float a30 = m[3][0], a31 = m[3][1], a32 = m[3][2], a33 = m[3][3];
    // These are the 2x2 minors taken from columns 1 to 3, computed once because several cofactors
    // share them.
    const float c00 = a22 * a33 - a32 * a23, c02 = a12 * a33 - a32 * a13, c03 = a12 * a23 - a22 * a13;
    const float c04 = a21 * a33 - a31 * a23, c06 = a11 * a33 - a31 * a13, c07 = a11 * a23 - a21 * a13;
    const float c08 = a21 * a32 - a31 * a22, c10 = a11 * a32 - a31 * a12, c11 = a11 * a22 - a21 * a12;
    const float c12 = a20 * a33 - a30 * a23, c14 = a10 * a33 - a30 * a13, c15 = a10 * a23 - a20 * a13;
    const float c16 = a20 * a32 - a30 * a22, c18 = a10 * a32 - a30 * a12, c19 = a10 * a22 - a20 * a12;
    const float c20 = a20 * a31 - a30 * a21, c22 = a10 * a31 - a30 * a11, c23 = a10 * a21 - a20 * a11;
    // Fac0..5 = (cA, cA, cB, cC); Vec0..3 = (m1x, m0x, m0x, m0x); Inv = (V*F - V*F + V*F) * sign.
    Matrix4x4 r;
    // Builds the transposed cofactors with alternating signs. The grouping is deliberate:
    // regrouping float sums can change the last bits and lose the match with glm.
    r[0][0] = +((a11 * c00 - a12 * c04) + a13 * c08);
    r[0][1] = -((a01 * c00 - a02 * c04) + a03 * c08);
    r[0][2] = +((a01 * c02 - a02 * c06) + a03 * c10);
    r[0][3] = -((a01 * c03 - a02 * c07) + a03 * c11);
    r[1][0] = -((a10 * c00 - a12 * c12) + a13 * c16);
    r[1][1] = +((a00 * c00 - a02 * c12) + a03 * c16);
    r[1][2] = -((a00 * c02 - a02 * c14) + a03 * c18);
    r[1][3] = +((a00 * c03 - a02 * c15) + a03 * c19);
    r[2][0] = +((a10 * c04 - a11 * c12) + a13 * c20);
    r[2][1] = -((a00 * c04 - a01 * c12) + a03 * c20);
    r[2][2] = +((a00 * c06 - a01 * c14) + a03 * c22);
    r[2][3] = -((a00 * c07 - a01 * c15) + a03 * c23);
    r[3][0] = -((a10 * c08 - a11 * c16) + a12 * c20);
    r[3][1] = +((a00 * c08 - a01 * c16) + a02 * c20);
    r[3][2] = -((a00 * c10 - a01 * c18) + a02 * c22);
    r[3][3] = +((a00 * c11 - a01 * c19) + a02 * c23);
    // Gets the determinant by reusing the first cofactors: a diagonal of 2, 2, 2, 1 gives 2 * 4 =
    // 8, and the first entry becomes 4 / 8 = 0.5.
    const float dot = (a00 * r[0][0] + a01 * r[1][0]) + (a02 * r[2][0] + a03 * r[3][0]);
    // The matrix must be invertible; a zero determinant yields infinities or NaN rather than an
    // error.
    const float inv = 1.0f / dot;
    for (int c = 0; c < 4; ++c) r[c] *= inv;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Color

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Alpha takes part in these operators too: opaque white times 0.5 is half transparent, and
// subtracting two opaque colours leaves alpha 0.
Color operator*(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

// ---------------------------------------------------------------------------------------------
// Ray, Plane

// A zero direction stays zero: such a ray meets nothing.
Ray::Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Vec3::Normalized(d)) {}

// Relies on normal being declared before distance, so that distance uses the normalised vector:
// normal (0, 2, 0) through (0, 3, 0) gives -3.
Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(Vec3::Normalized(inNormal)), distance(-glm::dot(normal, inPoint)) {}

// d is taken as measured along the unit normal and isn't rescaled when inNormal is longer.
Plane::Plane(const Vector3& inNormal, float d) : normal(Vec3::Normalized(inNormal)), distance(d) {}

// The point order decides which side the normal faces; swapping b and c flips it. Collinear points
// leave a zero normal.
Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Vec3::Normalized(Vec3::Cross(b - a, c - a))), distance(-glm::dot(normal, a)) {}

float Plane::GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
// A point exactly on the plane counts as not on the positive side.
bool Plane::GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
Vector3 Plane::ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float vdot = glm::dot(ray.direction, normal);
    float ndot = -glm::dot(ray.origin, normal) - distance;
    // A ray parallel to the plane, or one with zero direction, would divide by almost nothing.
    if (std::fabs(vdot) < 1e-6f) {
        enter = 0.0f;
        return false;
    }
    // From (0, 5, 0) straight down onto y = 0, this is -5 / -1 = 5. When the plane lies behind,
    // enter still receives the negative distance although the result is false.
    enter = ndot / vdot;
    return enter > 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Bounds

void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
    // Extents come first because the centre is derived from them: corners 0 and 4 give extents 2
    // and centre 2.
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }

// Only ever grows the box. A default Bounds is a point at the origin, so the origin stays included
// unless the box is first set from real data.
void Bounds::Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    // Two opposite corners are enough, since the box is aligned to the axes.
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
}

// The amount is added to the full size, so Expand(2) moves each face out by 1.
void Bounds::Expand(float amount) { extents += Vector3(amount * 0.5f); }

bool Bounds::Intersects(const Bounds& b) const {
    Vector3 mn = min(), mx = max(), omn = b.min(), omx = b.max();
    // Boxes that merely touch count as intersecting, unlike Rect::Overlaps.
    return mn.x <= omx.x && mx.x >= omn.x && mn.y <= omx.y && mx.y >= omn.y && mn.z <= omx.z && mx.z >= omn.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    // Slab test; an origin inside the box hits at distance 0.
    Vector3 mn = min(), mx = max();
    // Starting at 0 rules out hits behind the origin. The interval then shrinks axis by axis: a
    // box from -1 to 1 seen from z = -5 along +z gives 4 to 6, so the hit is at 4.
    float tNear = 0.0f, tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A ray parallel to this pair of faces is either always or never between them, so it needs
        // a position test rather than a division.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        // When travelling in the negative direction the ray meets the max face first.
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // Written only on a hit; after a miss the caller's variable keeps its old value.
    if (distance) *distance = tNear;
    return true;
}

float Bounds::SqrDistance(const Vector3& p) const { return Vec3::SqrMagnitude(p - ClosestPoint(p)); }

// ---------------------------------------------------------------------------------------------
// Rect

bool Rect::Contains(const Vector2& p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }

// Strict comparisons, so rectangles that share only an edge don't overlap.
bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

Rect Rect::MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

// ---------------------------------------------------------------------------------------------
// AnimationCurve

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) {
    // Evaluate's binary search needs this order. The stable sort keeps keys with equal times in
    // the order given.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would make the slope a division by zero, so a single flat key with v0 is used.
    if (t0 == t1) return AnimationCurve{Keyframe{t0, v0, 0, 0}};
    // With both tangents equal to the slope, the Hermite segment in Evaluate becomes a straight
    // line.
    float tangent = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe{t0, v0, tangent, tangent}, Keyframe{t1, v1, tangent, tangent}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve{Keyframe{t0, v, 0, 0}, Keyframe{t1, v, 0, 0}};
}

void AnimationCurve::AddKey(const Keyframe& k) {
    // Finds the first later key, so a new key goes after existing ones with the same time and the
    // order holds without sorting again.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& e) { return t < e.time; });
    keys_.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // For t strictly between the first and last times this finds the key after t, and the key
    // before it exists because the front key's time is below t.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& e) { return v < e.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    float m0 = k0.outTangent, m1 = k1.inTangent;
    // A non-finite tangent on either side of the segment holds the left value until the next key.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;  // stepped key
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt rescales them to the 0 to 1 range of s.
    // Linear(0, 0, 2, 10) at t = 0.5 has s = 0.25 and tangents of 5: 1.40625 + 1.5625 - 0.46875 =
    // 2.5.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

// ---------------------------------------------------------------------------------------------

std::string ToString(const Vector3& v) { return FormatValue(v, ""); }
std::string ToString(const Vector2& v) { return FormatValue(v, ""); }

}  // namespace engine
