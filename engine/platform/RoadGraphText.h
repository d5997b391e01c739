#pragma once
// The stored road graph: an array of "Game.Traffic.RoadPoint" records with "Point", "RoadLinks"
// ("Link", "SpacerLineWidth"), "LineCount" and "SpeedLimit", each point written in full once
// with "$id" and referred to with "$ref" everywhere else. The writer and the one reader live
// here, so neither the content that builds the graphs nor the game that drives on them handles
// the text itself.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

inline constexpr float RoadGraphNoSpeedLimit = std::numeric_limits<float>::max();

struct RoadGraphLink {
    int Link = -1;  // index of the linked point
    float SpacerLineWidth = 0;
};

struct RoadGraphPoint {
    Vector3 Point{0};
    std::vector<RoadGraphLink> RoadLinks;
    int LineCount = 1;
    float SpeedLimit = RoadGraphNoSpeedLimit;

    // The spacer width of the first link to that point, 0 without one.
    float GetSpaceLineWidthToNode(int point) const {
        for (const auto& l : RoadLinks)
            if (l.Link == point) return l.SpacerLineWidth;
        return 0;
    }
};

using RoadGraphPoints = std::vector<RoadGraphPoint>;

// The stored text of a graph; an empty graph is the stored empty array, as any other.
std::string WriteRoadGraph(const RoadGraphPoints& graph);
// Reads a stored graph back, references resolved; throws engine::JsonError on a malformed text
// (and on links to points that are never written).
RoadGraphPoints ReadRoadGraph(std::string_view text);

}  // namespace engine
