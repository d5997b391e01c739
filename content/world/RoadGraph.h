#pragma once
// The road graphs of the city for traffic and pedestrians, built from the street layout the way
// the road-graph builder turns a node graph into road points. Their stored text form is
// engine/platform/RoadGraphText's.
//
// Vehicles: a node on every junction, two lanes each way, linked along every street.
// Pedestrians: a node on each sidewalk corner of every junction, linked along the sidewalks and
// over the crossings. Links longer than 50 m are split evenly.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/world/CityLayout.h"
#include "engine/base/Math.h"
#include "engine/platform/RoadGraphText.h"
#include "engine/scene/SceneAll.h"

namespace content::city {

inline constexpr float NodesMaxDistance = 50;
inline constexpr float NoSpeedLimit = engine::RoadGraphNoSpeedLimit;
inline constexpr float VehicleSpacerWidth = 0.5f;  // gap between the two directions
inline constexpr float SidewalkNodeOffset = RoadHalfWidth + SidewalkWidth / 2;

// The stored records; their text form is read and written by engine/platform/RoadGraphText.
using RoadLink = engine::RoadGraphLink;
using RoadPoint = engine::RoadGraphPoint;
using RoadGraph = engine::RoadGraphPoints;
using engine::ReadRoadGraph;
using engine::WriteRoadGraph;

// A node graph in plain form, as the builder walks it: position, lanes, speed limit and links (to
// node indices) with their spacer widths. The city's graphs are made in this form; node objects
// are turned into it.
struct GraphNode {
    engine::Vector3 position{0};
    int LineCount = 1;
    float SpeedLimit = NoSpeedLimit;
    std::vector<RoadLink> links;
};

// Turns nodes into road points: depth first from each node, links over 50 m split evenly.
RoadGraph BuildRoadPoints(const std::vector<GraphNode>& nodes);

std::vector<GraphNode> VehicleNodes(const Layout& layout);
std::vector<GraphNode> PedestrianNodes(const Layout& layout);

// The editor-side graph as scene objects: a node is a scene object (its position the object's),
// linked to its neighbours. A two-way road has a link each way.
class Node;

struct NodeLink {
    engine::Ptr<Node> Link;
    float SpacerLineWidth = 0;  // extra gap between the road's two directions (m)
};

class Node : public engine::Behaviour {
public:
    int LineCount = 1;
    float SpeedLimit = std::numeric_limits<float>::infinity();
    float DebugSize = 10;
    engine::Color DebugColor{1, 1, 0, 0.5f};
    std::vector<engine::Ptr<Node>> Links;  // the older plain link list
    std::vector<NodeLink> NodeLinks;

    std::vector<Node*> GetLinkedNodesList() const;
    // The spacer width of the first link to that node, 0 without one.
    float GetSpaceLineWidthToNode(const Node* node) const;
};

// Turns a node graph into the stored text of its road points.
class RoadMapPreprocessor {
public:
    static constexpr float NodesMaxDistance = content::city::NodesMaxDistance;

    // The stored text of the nodes' road points (the empty array when there are none); the
    // empty text without a node array. Links to nothing are left out.
    std::string PrebuildRoadPoints(const std::vector<Node*>* nodes);
    void Rebuild() {}
};

// The text assets' paths under content/data (without extension).
inline constexpr std::string_view VehicleMapAsset = "Traffic/SerializedMapForVehicle";
inline constexpr std::string_view PedestrianMapAsset = "Traffic/SerializedMapForPedestrian";

}  // namespace content::city
