/*
 * Edits a road graph held by scene nodes and places traffic lights from it. Links are carried over
 * from a node's Links, repaired to run both ways, or added and removed by hand, and all of these
 * end in NodeLinks. The light packs are chosen by the length of that list, so links should be
 * settled before lights are generated. Both generators empty the same container first, so running
 * one discards what the other placed there.
 */
#include "tools/traffic/RoadTools.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Log.h"
#include "game/npc_traffic/TrafficLight.h"

namespace content::city::tools {

using engine::GameObject;

// Two passes per node: the first drops empty links and links to itself, so the second can follow
// each target without a null check. If A links to B with width 2 and B has no link to A, B gains
// one with width 2; a link back that already exists keeps its own width. Targets outside the given
// list gain links too.
void CureNodes(const std::vector<Node*>& nodes) {
    for (Node* node : nodes) {
        if (!node) continue;
        auto& links = node->NodeLinks;
        // Runs from the end so that an erase shifts only links already checked.
        for (int k = static_cast<int>(links.size()) - 1; k >= 0; --k) {
            const Node* to = links[static_cast<std::size_t>(k)].Link.get();
            if (!to || to == node) links.erase(links.begin() + k);
        }
        // Indexed: a link back may be added to this very list when a target is met twice.
        for (std::size_t k = 0; k < links.size(); ++k) {
            Node* to = links[k].Link.get();
            if (!NodeHelper::FindLink(to->NodeLinks, node)) to->NodeLinks.push_back({engine::Ptr<Node>(node), links[k].SpacerLineWidth});
        }
    }
}

// Links itself is left as it was, and a target already in NodeLinks is skipped, so a second run
// adds nothing.
void ProblemFixer(GameObject& trafficManager) {
    for (Node* node : trafficManager.GetComponentsInChildren<Node>(true))
        for (const engine::Ptr<Node>& to : node->Links)
            // A doubled link would make a plain road point look like a crossing to the traffic.
            if (to && !NodeHelper::FindLink(node->NodeLinks, to.get())) node->NodeLinks.push_back({to, 0});
}

// Searches from the end, so of several links to one node the latest is returned. The pointer leads
// into the list itself and must not be kept across a change to it.
const NodeLink* NodeHelper::FindLink(const std::vector<NodeLink>& list, const Node* node) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->Link.get() == node) return &*it;
    return nullptr;
}

void TrafficNodeClick::CreateLink() {
    if (!sourceNode || !linkedNode) return;
    // Only the target is overwritten; the other values set in newLink go into the stored link.
    newLink.Link = linkedNode;
    sourceNode->NodeLinks.push_back(newLink);
    engine::Debug::Log("New link added in: " + sourceNode->gameObject()->name() + " to: " + linkedNode->gameObject()->name());
    // Comes after the log line, which still reads both nodes.
    ClearSources();
}

void TrafficNodeClick::DeleteLink() {
    if (!sourceNode) return;
    const std::string& name = sourceNode->gameObject()->name();
    if (sourceNode->NodeLinks.empty()) {
        engine::Debug::Log(name + " don't have links.");
        return;
    }
    // Only this side of the link goes. The source stays selected, so repeated calls take off
    // earlier links one by one.
    sourceNode->NodeLinks.pop_back();
    engine::Debug::Log("Last link in: " + name + "was been deleted.");
}

void TrafficNodeClick::ClearSources() {
    sourceNode = nullptr;
    linkedNode = nullptr;
    sourceNodeIsSet = false;
    linkedNodeIsSet = false;
    newLink = NodeLink{};
}

TrafficPointClick* TrafficPointClick::Instance() {
    auto found = engine::FindObjectsOfType<TrafficPointClick>();
    if (found.empty()) {
        engine::Debug::LogError("TrafficManagerBCKP/TrafficPointClick отсутствует на сцене");
        return nullptr;
    }
    return found.front();
}

// After the last point is destroyed, the one before it becomes the current node of its kind, told
// by its parent's name. With A, B, C placed under "VehicleNodes", C goes and CarsNode becomes B.
void TrafficPointClick::CtrlZ() {
    if (tmpArray.empty()) return;
    if (GameObject* last = tmpArray.back().get()) engine::DestroyImmediate(last);
    tmpArray.pop_back();
    if (tmpArray.empty() || !tmpArray.back()) return;
    GameObject* now = tmpArray.back().get();
    const engine::Transform* parent = now->transform()->parent();
    if (!parent) return;
    if (parent->gameObject()->name() == "VehicleNodes") CarsNode = now;
    if (parent->gameObject()->name() == "PedestrianNodes") PedestrainNode = now;
}

void TrafficPointClick::ClearLastLinks() {
    if (tmpArray.empty() || !tmpArray.back()) return;
    if (auto* node = tmpArray.back()->GetComponent<Node>()) node->NodeLinks.clear();
}

void TrafficLightsGenerator::PrepareContainer() {
    GameObject* container = GameObject::Find("Traffic Lights");
    if (container) {
        // The loop ends only because DestroyImmediate lowers the child count at once; a deferred
        // destroy would keep it spinning.
        while (container->transform()->childCount() > 0)
            engine::DestroyImmediate(container->transform()->GetChild(container->transform()->childCount() - 1)->gameObject());
    } else {
        container = GameObject::Create("Traffic Lights");
    }
    trafficLightsContainer = container;
}

void TrafficLightsGenerator::GenerateTrafficLightsPacks() {
    // Checked before the container is emptied, so a failed call leaves the existing lights in
    // place.
    if (!VehicleNodesContainer) throw std::runtime_error("Vehicle nodes container not found!");
    PrepareContainer();
    for (Node* node : VehicleNodesContainer->GetComponentsInChildren<Node>(true)) {
        const std::size_t links = node->NodeLinks.size();
        if (links <= 2) continue;
        // Three links take the triple pack, four or more the other. Entries are counted, not
        // distinct neighbours: two neighbours with one linked twice count as three.
        const engine::Template* pack = links == 3 ? TripleTrafficLights : FourthTrafficLights;
        if (!pack) continue;
        GameObject* copy = engine::Instantiate(*pack, node->transform()->position(), engine::Quaternion{1, 0, 0, 0},
                                                          trafficLightsContainer->transform());
        copy->SetName(node->gameObject()->name() + "_" + copy->name());
    }
}

void TrafficLightsGenerator::GenerateTrafficLightsOnWorkpiece() {
    PrepareContainer();
    if (!ConfigurateWorkpiecePrefab) return;
    // Gathered before any copy is made, since a copy can hold a part of the same name that would
    // be taken for another workpiece.
    std::vector<GameObject*> workpieces;
    for (auto* t : engine::FindObjectsOfType<engine::Transform>())
        if (t->gameObject()->name() == WorkpieceName) workpieces.push_back(t->gameObject());
    bool redFirst = false;
    for (GameObject* workpiece : workpieces) {
        GameObject* copy = engine::Instantiate(*ConfigurateWorkpiecePrefab, engine::Vector3(0), engine::Quaternion{1, 0, 0, 0},
                                                          trafficLightsContainer->transform());
        if (auto* light = copy->GetComponentInChildren<Game::Traffic::TrafficLight>(true)) light->RedFirst = redFirst;
        // Alternates in the order found: false, true, false. It flips even when a copy has no
        // light.
        redFirst = !redFirst;
        if (engine::Transform* part = copy->transform()->Find(WorkpieceName))
            part->SetPositionAndRotation(workpiece->transform()->position(), workpiece->transform()->rotation());
        workpiece->SetActive(false);
    }
}

// Drops only the empty references; an entry whose list ends up empty stays.
void TrafficLightsGenerator::ClearTrafficLightsLinks() {
    for (auto* light : engine::FindObjectsOfType<Game::Traffic::TrafficLight>(true))
        for (auto& entry : light->LightAndObjects)
            entry.Objects.erase(std::remove_if(entry.Objects.begin(), entry.Objects.end(), [](const auto& o) { return !o; }),
                                entry.Objects.end());
}

}  // namespace content::city::tools
