#include "engine/base/Random.h"

#include <algorithm>

namespace engine {

Rng::Rng(std::uint32_t seed) : gen_(seed) {}

void Rng::Seed(std::uint32_t seed) { gen_.seed(seed); }

std::uint32_t Rng::NextUInt() { return static_cast<std::uint32_t>(gen_()); }

float Rng::UnitFromBits(std::uint32_t bits) {
    // 24 bits: every step is exact in a float and 1 is as likely as any other value.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Reject the top partial block so every value is equally likely.
    std::uint64_t limit = ((std::uint64_t{1} << 32) / span) * span;
    std::uint64_t x;
    do {
        x = NextUInt();
    } while (x >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(x % span));
}

float Rng::Range(float minInclusive, float maxInclusive) {
    float t = value();
    // This form gives exactly a at t = 0 and exactly b at t = 1.
    float r = minInclusive * (1.0f - t) + maxInclusive * t;
    float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
    return std::clamp(r, lo, hi);
}

float Rng::value() { return UnitFromBits(NextUInt()); }

Vector2 Rng::insideUnitCircle() {
    float r = std::sqrt(value());  // sqrt keeps the density even over the area
    float a = value() * 2.0f * Mathf::PI;
    return {r * std::cos(a), r * std::sin(a)};
}

Vector3 Rng::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::normalize(Vector3(r * std::cos(a), r * std::sin(a), z));
}

Vector3 Rng::insideUnitSphere() {
    Vector3 d = onUnitSphere();
    return d * std::cbrt(value());  // cube root keeps the density even over the volume
}

Quaternion Rng::rotation() {
    // Uniform over all rotations (the three-number construction on the unit 4-sphere).
    float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    float s1 = std::sqrt(1.0f - u1), s2 = std::sqrt(u1);
    return Quat::Normalize(Quaternion(s2 * std::cos(u3), s1 * std::sin(u2), s1 * std::cos(u2), s2 * std::sin(u3)));
}

namespace Random {

Rng& Shared() {
    static Rng rng([] {
        std::random_device rd;
        return static_cast<std::uint32_t>(rd());
    }());
    return rng;
}

void InitState(int seed) { Shared().Seed(static_cast<std::uint32_t>(seed)); }
int Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }
float Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }
float value() { return Shared().value(); }
Vector2 insideUnitCircle() { return Shared().insideUnitCircle(); }
Vector3 insideUnitSphere() { return Shared().insideUnitSphere(); }
Vector3 onUnitSphere() { return Shared().onUnitSphere(); }
Quaternion rotation() { return Shared().rotation(); }

}  // namespace Random

}  // namespace engine
