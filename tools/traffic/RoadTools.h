#pragma once
// Editor tools for the road graphs and the crossings' lights; nothing in the game calls them.
//   CureNodes            makes every node link two-way and drops links to nothing or to self
//   ProblemFixer         carries the nodes' older plain links over into their node links
//   NodeHelper           link look-up on a node
//   TrafficNodeClick     links two picked nodes, or drops a node's last link
//   TrafficPointClick    undoes the last placed node, clears its links
//   TrafficLightsGenerator  places light packs on the crossings of the vehicle graph, or
//                        configured lights on marker objects ("workpieces")

#include <string>
#include <vector>

#include "content/world/RoadGraph.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"

namespace content::city::tools {

// For each node: links to nothing or to the node itself go (from the last backwards); every
// other link whose target does not link back gets a link back with the same spacer width.
void CureNodes(const std::vector<Node*>& nodes);

// For every node under `trafficManager` (its own object included): each node of its plain
// `Links` becomes a node link with spacer width 0. A target it links to already, or none, is
// skipped, so a second run changes nothing.
void ProblemFixer(engine::GameObject& trafficManager);

class NodeHelper {
public:
    // The last link in the list whose target is that node, or none.
    static const NodeLink* FindLink(const std::vector<NodeLink>& list, const Node* node);
    static void CloneNode() {}
    static void LinkNodes() {}
    static void UnlinkNodes() {}
};

class TrafficNodeClick : public engine::Behaviour {
public:
    bool isWork = false;
    engine::Ptr<Node> sourceNode;
    engine::Ptr<Node> linkedNode;
    bool sourceNodeIsSet = false;
    bool linkedNodeIsSet = false;
    NodeLink newLink;
    std::string linkNodes = "Link nodes", clearNodes = "Clear nodes", deleteLink = "Delete link";

    void CreateLink();
    void DeleteLink();
    void ClearSources();
};

class TrafficPointClick : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> CarsNode;
    engine::Ptr<engine::GameObject> PedestrainNode;
    bool CarTrafficSelected = false;
    bool PedestrianTrafficSelected = false;
    bool PedestrianNodeNetSelected = false;
    int NodeNetLenth = 5;
    float DistanceBetweenNodes = 5;
    bool ConnectNextNode = false;
    std::string DeleteLastPoint = "Delete last point", ClearLastPoint = "Clear last point";
    std::vector<engine::Ptr<engine::GameObject>> tmpArray;
    std::vector<engine::Ptr<engine::GameObject>> pedestrianList;
    static inline int netLenth = 5;
    static inline float distanceBetweenNodes = 10;

    // The one in the scene, found on first use; logs an error when there is none.
    static TrafficPointClick* Instance();
    void CtrlZ();
    void ClearLastLinks();
};

class TrafficLightsGenerator : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> VehicleNodesContainer;
    const engine::Template* FourthTrafficLights = nullptr;
    const engine::Template* TripleTrafficLights = nullptr;
    std::string WorkpieceName;
    const engine::Template* ConfigurateWorkpiecePrefab = nullptr;
    engine::Ptr<engine::GameObject> trafficLightsContainer;

    // Throws std::runtime_error("Vehicle nodes container not found!") without a container.
    void GenerateTrafficLightsPacks();
    void GenerateTrafficLightsOnWorkpiece();
    // Drops empty object slots from every light's lists.
    static void ClearTrafficLightsLinks();

private:
    void PrepareContainer();
};

}  // namespace content::city::tools
