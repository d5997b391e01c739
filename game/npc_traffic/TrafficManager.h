#pragma once
// The city traffic's route helpers over the road graph: route choice and the sidewalk lane
// geometry the pedestrians walk.
//
// Built so far: the road-graph records, the pedestrian route helpers, and the two set-up steps the
// manager runs over what it holds (the per-sector pedestrian mixes and the pool pre-fill), as
// functions over their inputs. The point registry is filled by nothing (no road graph is loaded
// in the game), so FindClosestPedestrianPoint finds no point and pedestrians stand. The manager's
// limits, counters and spawning cycle come with the traffic manager.

#include <limits>
#include <map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/npc_traffic/PrefabDistribution.h"

namespace Game {
class PoolManager;
class SectorManager;
}  // namespace Game

namespace Game {
namespace Traffic {

struct RoadPoint;
class CivilianWeightObject;
class VehicleDriversWeight;

struct RoadLink {
    RoadPoint* Link = nullptr;
    float SpacerLineWidth = 0;
};

// One point of the road graph at run time.
struct RoadPoint {
    engine::Vector3 Point{0};
    std::vector<RoadLink> RoadLinks;
    int LineCount = 1;
    float SpeedLimit = std::numeric_limits<float>::max();

    // The spacer width of the first link to that point (by identity), 0 without one.
    float GetSpaceLineWidthToNode(const RoadPoint* point) const;
};

class TrafficManager {
public:
    // Width of one sidewalk lane (m).
    static inline float SideWalkLineSize = 0.3f;

    // With fewer than two links the first link's point (none without links), else a random
    // link's point.
    static RoadPoint* BestDestinationPoint(RoadPoint* point);
    // A random link of `to` (the next in order, wrapping, when it leads back to `from`); `from`
    // becomes the old `to`; the lane is picked again where the lane count grows or the new `from`
    // is no plain two-link point, else kept within the new point's lanes.
    static void GetNextRoute(RoadPoint*& from, RoadPoint*& to, int& line);
    // The sidewalk point nearest to the position among the registered ones (first on ties); none
    // when there is none.
    static RoadPoint* FindClosestPedestrianPoint(const engine::Vector3& position);
    // Where lane `line` (from 1) of the sidewalk from `from` to `to` ends.
    static engine::Vector3 CalcTargetSidewalkPoint(const RoadPoint& from, const RoadPoint& to, int line);

    // At a crossing (three or more links) direction x shift x lanes, else zero.
    static engine::Vector3 CrossRoadShift(const RoadPoint& point, const engine::Vector3& direction, float shift);
    static engine::Vector3 LineNormal(const RoadPoint& normalPoint, const RoadPoint& otherEnd, float& turnRadius);
    static float CalculateSpacerLineWidth(const RoadPoint& first, const RoadPoint& second);

    // The sidewalk points the helpers search (nothing in the game fills it).
    static std::vector<RoadPoint*>& PedestrianPoints();

    // ---- set-up
    using SidewalkPointsBySector = std::map<int, std::vector<RoadPoint*>>;
    using SectorDistributions = std::map<int, PrefabDistribution>;

    // One pedestrian mix per sector that holds sidewalk points: each marker's mix goes to its own
    // sector when that holds no sidewalk points and is blended into the sidewalk sectors around
    // it; a sidewalk sector no marker reached blends the nearest markers (up to the third-nearest
    // distance) by inverse distance. Every NPC template of a marker gets a pool of 2; a template
    // without a BaseNPC is logged as an error. `pools` may be null (no pools are made).
    static void InitDistribution(const std::vector<CivilianWeightObject*>& weightObjects,
                                 const SidewalkPointsBySector& sidewalkPoints, const SectorManager& sectors,
                                 PoolManager* pools, bool debugShowLines, SectorDistributions& sectorsDistribution);

    // What the traffic can ever take from the pools.
    struct PreInitSources {
        engine::GameObject* CiviliansWeightPoints = nullptr;  // parent of the neighbourhood markers
        const VehicleDriversWeight* DriversWeight = nullptr;
        std::vector<const engine::Template*> VehiclesPrefab, CopVehiclesPrefab, TransformerVehiclesPrefab,
            OnlyPlayerVehicles;
        const engine::Template* TrafficDriverPrefab = nullptr;
        const engine::Template* AutopilotPrefab = nullptr;
        const engine::Template* TransformerAutopilotPrefab = nullptr;
    };
    // Pools of 5 for the driver templates, every vehicle template and every template collected
    // from them once each (NPC bodies and their controllers, seat drivers with their models and
    // NPC bodies, each vehicle's specific part, controller and wreck). Returns the collected
    // templates in the order met.
    static std::vector<const engine::Template*> PreInitPrefabs(const PreInitSources& sources, PoolManager& pools);
};

}  // namespace Traffic
}  // namespace Game
