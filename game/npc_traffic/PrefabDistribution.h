#pragma once
// Weighted lists of object templates: which kind of NPC or driver appears where. The respawn
// points draw from them; the traffic manager blends the neighbourhood markers into one pedestrian
// mix per sector.

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"

namespace Game {
namespace Traffic {

struct PrefabDistribution {
    struct Chance {
        const engine::Template* Prefab = nullptr;
        // A weight; after normalising, percent of 100 with two decimals.
        float Percent = 0;
    };

    std::vector<Chance> Chances;

    // r uniform in [0, sum of weights); the first chance whose running sum plus its weight exceeds
    // r, else the last. None for an empty list (a spot with nothing to draw spawns nothing).
    const engine::Template* GetRandomPrefab() const { return GetRandomPrefab(engine::Random::Shared()); }
    const engine::Template* GetRandomPrefab(engine::Rng& rng) const;
    // Each weight scaled to a share of 100, rounded to two decimals (halves to even). A list
    // whose weights sum to 0 is left as it is: there is no share to give.
    PrefabDistribution& Normalize();
    // Every chance of every input in order, a template met again adding its weight; normalised.
    static PrefabDistribution AverageDistribution(const std::vector<PrefabDistribution>& distributions);
    // Each (distribution, distance) weighted by 1 / distance over the sum of those, shares under
    // 0.1 dropped to 0, then blended and normalised again. A distance of 0 counts as a very small
    // one, so that input takes the whole mix instead of making it NaN.
    static PrefabDistribution AverageDistanceDistribution(
        const std::vector<std::pair<PrefabDistribution, float>>& distributionToDistance);
    // "<percent>% - <template>\n" per chance.
    std::string GetStatusForLog() const;
};

}  // namespace Traffic
}  // namespace Game
