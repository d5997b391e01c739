#pragma once
// Seedable random numbers. Integer ranges exclude the maximum; float ranges include both ends.

#include <cstdint>
#include <random>

#include "engine/base/Math.h"

namespace engine {

class Rng {
public:
    explicit Rng(std::uint32_t seed = 1);
    void Seed(std::uint32_t seed);
    int Range(int minInclusive, int maxExclusive);         // b <= a gives a
    float Range(float minInclusive, float maxInclusive);   // both ends included
    float value();                                         // [0, 1]
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    Quaternion rotation();
    std::uint32_t NextUInt();
    // The unit float of one draw: 0 maps to 0 and 0xFFFFFFFF to 1, so both ends are reachable.
    static float UnitFromBits(std::uint32_t bits);
private:
    std::mt19937 gen_;
};

namespace Random {
// The one shared generator (main thread); seeded from the system at start-up until InitState.
Rng& Shared();
void InitState(int seed);
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
float value();
Vector2 insideUnitCircle();
Vector3 insideUnitSphere();
Vector3 onUnitSphere();
Quaternion rotation();
}  // namespace Random

}  // namespace engine
