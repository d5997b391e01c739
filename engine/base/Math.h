#pragma once
// The game's math conventions over glm: y up, left-handed (x right, z forward).
// Euler angles are degrees applied z, then x, then y; read back in [0, 360).
// Positive yaw turns +z toward +x; positive pitch tilts +z downward.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;  // w, x, y, z storage; construct with Quat:: helpers
using Matrix4x4 = glm::mat4;

// Bit for bit, as the transform's setters compare what they are given: a zero that changed sign
// counts as a change, as it may in a product.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 57.29578f;
// The smallest positive float (a denormal): the game uses it as "non-zero".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float MaxValue = std::numeric_limits<float>::max();

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);            // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);     // clamped; a == b gives 0
float LerpAngle(float a, float b, float t);       // degrees, shortest way
float DeltaAngle(float current, float target);    // wrapped to [-180, 180]
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float Repeat(float t, float length);              // in [0, length)
float PingPong(float t, float length);
float Sign(float v);                              // Sign(0) = +1
float Abs(float v);
float Min(float a, float b);
float Max(float a, float b);
int Min(int a, int b);
int Max(int a, int b);
float Sqrt(float v);
float Pow(float b, float e);
float Sin(float r);
float Cos(float r);
float Tan(float r);
float Asin(float v);                              // NaN outside [-1, 1], not clamped
float Acos(float v);
float Atan(float v);
float Atan2(float y, float x);
float Floor(float v);
float Ceil(float v);
float Round(float v);                             // halves to even
float Round(float v, int decimals);               // halves to even
int FloorToInt(float v);
int CeilToInt(float v);
int RoundToInt(float v);                          // halves to even
bool Approximately(float a, float b);
bool IsNaN(float v);
float SmoothStep(float from, float to, float t);
// Critically damped spring toward target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed, float deltaTime);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);
}  // namespace Mathf

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};

// In scalars, glm's operations in glm's order (the same bits; see Quat::Rotate).
inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float SqrMagnitude(const Vector3& v) { return Dot(v, v); }
inline float Magnitude(const Vector3& v) { return std::sqrt(Dot(v, v)); }
inline Vector3 Normalized(const Vector3& v) {  // near-zero gives zero
    const float m = Magnitude(v);
    return m > 1e-5f ? Vector3(v.x / m, v.y / m, v.z / m) : zero;
}
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(Vector3(a.x - b.x, a.y - b.y, a.z - b.z)); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {  // plain algebra: Cross(up, forward) = right
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // clamped
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);  // directions and lengths
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                      float maxMagnitudeDelta);
Vector3 Reflect(const Vector3& dir, const Vector3& normal);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
float Angle(const Vector3& from, const Vector3& to);         // degrees, [0, 180]
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 Scale(const Vector3& a, const Vector3& b);
Vector3 Min(const Vector3& a, const Vector3& b);
Vector3 Max(const Vector3& a, const Vector3& b);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float maxSpeed, float deltaTime);
}  // namespace Vec3

namespace Vec2 {
inline constexpr Vector2 zero{0, 0};
inline constexpr Vector2 one{1, 1};
inline constexpr Vector2 up{0, 1};
inline constexpr Vector2 right{1, 0};
float Magnitude(const Vector2& v);
float SqrMagnitude(const Vector2& v);
Vector2 Normalized(const Vector2& v);
float Distance(const Vector2& a, const Vector2& b);
float Dot(const Vector2& a, const Vector2& b);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
float Angle(const Vector2& from, const Vector2& to);
float SignedAngle(const Vector2& from, const Vector2& to);
Vector2 Scale(const Vector2& a, const Vector2& b);
}  // namespace Vec2

namespace Quat {
Quaternion Identity();
Quaternion Euler(float x, float y, float z);  // degrees; z, then x, then y
Quaternion Euler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& q);     // each in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose +z is forward and whose +y lies toward up; zero forward gives identity,
// forward parallel to up still gives a valid rotation.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);   // t clamped, normalised
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
inline float Dot(const Quaternion& a, const Quaternion& b) { return (a.w * b.w + a.x * b.x) + (a.y * b.y + a.z * b.z); }
inline Quaternion Inverse(const Quaternion& q) {  // glm::inverse: the conjugate over the squared length
    const float d = Dot(q, q);
    Quaternion r;
    r.w = q.w / d;
    r.x = -q.x / d;
    r.y = -q.y / d;
    r.z = -q.z / d;
    return r;
}
inline Quaternion Normalize(const Quaternion& q) {  // near-zero gives identity
    const float len = std::sqrt(Dot(q, q));
    if (len < 1e-6f) return Identity();
    Quaternion r;
    r.w = q.w / len;
    r.x = q.x / len;
    r.y = q.y / len;
    r.z = q.z / len;
    return r;
}
bool ApproximatelyIdentity(const Quaternion& q);
// q * v and a * b in scalars: glm's operations in glm's order (the same bits), without its
// vector temporaries, which cost a sanitized build far more than the arithmetic.
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    const Vector3 axis(q.x, q.y, q.z);
    const Vector3 uv = Vec3::Cross(axis, v), uuv = Vec3::Cross(axis, uv);
    return Vector3(v.x + (uv.x * q.w + uuv.x) * 2.0f, v.y + (uv.y * q.w + uuv.y) * 2.0f,
                   v.z + (uv.z * q.w + uuv.z) * 2.0f);
}
inline Quaternion Multiply(const Quaternion& p, const Quaternion& q) {
    Quaternion r;
    r.w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    r.x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
    r.y = p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z;
    r.z = p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x;
    return r;
}
}  // namespace Quat

// Matrix helpers (column vectors, glm layout).
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
Matrix4x4 Inverse(const Matrix4x4& m);  // the same values as glm::inverse
// The xyz of m * (v, w), in scalars like the quaternion forms above (the same bits).
inline Vector3 MultiplyXyz(const Matrix4x4& m, const Vector3& v, float w) {
    return Vector3((m[0][0] * v.x + m[1][0] * v.y) + (m[2][0] * v.z + m[3][0] * w),
                   (m[0][1] * v.x + m[1][1] * v.y) + (m[2][1] * v.z + m[3][1] * w),
                   (m[0][2] * v.x + m[1][2] * v.y) + (m[2][2] * v.z + m[3][2] * w));
}

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // stored unclamped; clamped only when drawn
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);  // t clamped
    bool operator==(const Color& o) const = default;
};
Color operator*(const Color& c, float f);
Color operator*(const Color& a, const Color& b);
Color operator+(const Color& a, const Color& b);
Color operator-(const Color& a, const Color& b);

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // normalised by the constructor
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d);
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;  // the plane is dot(normal, p) + distance = 0
    Plane() = default;
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    Plane(const Vector3& inNormal, float d);
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);
    float GetDistanceToPoint(const Vector3& p) const;
    bool GetSide(const Vector3& p) const;
    Vector3 ClosestPointOnPlane(const Vector3& p) const;
    // True with the distance along the ray when it meets the plane in front of its origin.
    bool Raycast(const Ray& ray, float& enter) const;
};

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};
    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx);
    bool Contains(const Vector3& p) const;
    Vector3 ClosestPoint(const Vector3& p) const;  // a point inside returns itself
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    void Expand(float amount);
    bool Intersects(const Bounds& b) const;
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
    float SqrDistance(const Vector3& p) const;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(const Vector2& p) const;  // min inclusive, max exclusive
    bool Overlaps(const Rect& o) const;
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax);
    bool operator==(const Rect& o) const = default;
};

// Keyed curve (time -> value) with tangents; Hermite between keys, clamped outside.
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::initializer_list<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    float Evaluate(float t) const;
    void AddKey(const Keyframe& k);
    const std::vector<Keyframe>& keys() const { return keys_; }
private:
    std::vector<Keyframe> keys_;
};

std::string ToString(const Vector3& v);  // "(x.xx, y.yy, z.zz)"
std::string ToString(const Vector2& v);

}  // namespace engine
