/*
 * Holds weighted prefab tables: draws a prefab at random by weight, scales weights to percentages
 * and merges several tables into one. Merging by distance first turns distances into shares, then
 * passes the scaled copies to the plain merge, which adds up equal prefabs and normalizes. Drawing
 * works from the actual sum, so a table need not total 100.
 */
#include "game/npc_traffic/PrefabDistribution.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/base/Format.h"

namespace Game {
namespace Traffic {

namespace {

float Sum(const std::vector<PrefabDistribution::Chance>& chances) {
    float sum = 0;
    for (const auto& c : chances) sum += c.Percent;
    return sum;
}

// Two decimals, halves to the even neighbour (the default rounding mode).
float RoundTwoDecimals(double value) {
    // nearbyint follows the current rounding mode, so the mode is set for the call and the
    // caller's is put back. 0.125 becomes 12.5, then 12, and returns as 0.12.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value * 100.0) / 100.0;
    std::fesetround(mode);
    return static_cast<float>(r);
}

// Keeps the inverse finite: a distance of 0 weighs about 10000.
constexpr float SmallestDistance = 1e-4f;

}  // namespace

// Walks the running total until it passes r. With weights 20, 30 and 50 and r = 35, the first
// total 20 is too small and the second, 50, picks the second entry.
const engine::Template* PrefabDistribution::GetRandomPrefab(engine::Rng& rng) const {
    if (Chances.empty()) return nullptr;
    const float sum = Sum(Chances);
    const float r = rng.Range(0.0f, sum);
    float running = 0;
    for (const Chance& c : Chances) {
        if (running + c.Percent > r) return c.Prefab;
        running += c.Percent;
    }
    // Reached when r is not below the final total, for example when it equals the sum.
    return Chances.back().Prefab;
}

PrefabDistribution& PrefabDistribution::Normalize() {
    const float sum = Sum(Chances);
    // An empty or all-zero table is left as it is, which avoids dividing by zero.
    if (!(sum > 0)) return *this;
    for (Chance& c : Chances) c.Percent = RoundTwoDecimals(100.0 / static_cast<double>(sum) * static_cast<double>(c.Percent));
    return *this;
}

// Inputs are added as they stand, so a table with a larger total counts for more. A 60, B 40
// merged with A 100 gives A 160, B 40, normalized to 80 and 20.
PrefabDistribution PrefabDistribution::AverageDistribution(const std::vector<PrefabDistribution>& distributions) {
    PrefabDistribution result;
    for (const PrefabDistribution& d : distributions)
        for (const Chance& c : d.Chances) {
            auto it = std::find_if(result.Chances.begin(), result.Chances.end(),
                                   [&](const Chance& e) { return e.Prefab == c.Prefab; });
            if (it != result.Chances.end())
                it->Percent += c.Percent;
            else
                result.Chances.push_back(c);
        }
    result.Normalize();
    return result;
}

// Nearer tables count for more: distances 1 and 3 give weights 1 and 1/3, hence shares of 0.75 and
// 0.25.
PrefabDistribution PrefabDistribution::AverageDistanceDistribution(
    const std::vector<std::pair<PrefabDistribution, float>>& distributionToDistance) {
    double wSum = 0;
    for (const auto& [d, distance] : distributionToDistance) wSum += 1.0 / std::max(distance, SmallestDistance);
    std::vector<PrefabDistribution> weighted;
    weighted.reserve(distributionToDistance.size());
    for (const auto& [d, distance] : distributionToDistance) {
        PrefabDistribution copy = d;
        // Brings each table to about 100 first, so that only distance decides its share.
        copy.Normalize();
        const double w = 1.0 / std::max(distance, SmallestDistance);
        for (Chance& c : copy.Chances) {
            c.Percent = static_cast<float>(w * (static_cast<double>(c.Percent) / wSum));
            // Tiny shares drop to zero but keep their entry; the later normalizing spreads the
            // difference over the rest.
            if (c.Percent < 0.1f) c.Percent = 0;
        }
        weighted.push_back(std::move(copy));
    }
    PrefabDistribution result = AverageDistribution(weighted);
    result.Normalize();
    return result;
}

std::string PrefabDistribution::GetStatusForLog() const {
    std::string out;
    for (const Chance& c : Chances) out += engine::Format("{0}% - {1}\n", c.Percent, c.Prefab ? c.Prefab->name() : std::string("null"));
    return out;
}

}  // namespace Traffic
}  // namespace Game
