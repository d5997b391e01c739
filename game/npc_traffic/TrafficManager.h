#pragma once
// The city traffic's route helpers over the road graph: route choice and the sidewalk lane
// geometry the pedestrians walk.
//
// Built so far: the road-graph records and the pedestrian route helpers. The point registry is
// filled by nothing (no road graph is loaded in the game), so FindClosestPedestrianPoint finds no
// point and pedestrians stand. The manager's limits, counters and spawning cycle come with the
// traffic manager.

#include <limits>
#include <vector>

#include "engine/base/Math.h"

namespace Game {
namespace Traffic {

struct RoadPoint;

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
};

}  // namespace Traffic
}  // namespace Game
