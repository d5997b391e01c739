/*
 * Turns a street layout or a set of Node components into road points, with long links broken up by
 * inserted points. VehicleNodes and PedestrianNodes make the plain node graph from a Layout,
 * PrebuildRoadPoints makes it from scene nodes and returns the result as text, and BuildRoadPoints
 * is the step that turns the plain form into points. Junctions, graph nodes and road points are
 * numbered separately, so an index has to be translated through the local lookup tables before it
 * is used in the next numbering.
 */
#include "content/world/RoadGraph.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "engine/platform/Json.h"

namespace content::city {

using engine::Vector3;

RoadGraph BuildRoadPoints(const std::vector<GraphNode>& nodes) {
    RoadGraph out;
    std::vector<int> pointOf(nodes.size(), -1);
    // Node pass: depth first, a point per node with links, its links filled once the linked
    // node's point exists. A link to a node without links of its own has no point to go to and
    // is left out.
    std::function<void(int)> visit = [&](int n) {
        const GraphNode& node = nodes[static_cast<std::size_t>(n)];
        if (pointOf[static_cast<std::size_t>(n)] >= 0 || node.links.empty()) return;
        const int p = static_cast<int>(out.size());
        // The number is stored before the links are followed, so a cycle leading back here finds
        // the point and stops instead of recursing forever.
        pointOf[static_cast<std::size_t>(n)] = p;
        out.push_back({node.position, {}, node.LineCount, node.SpeedLimit});
        std::vector<RoadLink> links;
        for (const auto& l : node.links) {
            if (l.Link < 0 || l.Link >= static_cast<int>(nodes.size())) continue;
            visit(l.Link);
            const int q = pointOf[static_cast<std::size_t>(l.Link)];
            if (q >= 0) links.push_back({q, l.SpacerLineWidth});
        }
        // The links are gathered in a local list and stored by index at the end, because the
        // nested visits append to out and may move its elements.
        out[static_cast<std::size_t>(p)].RoadLinks = std::move(links);
    };
    // Starting from every node also reaches parts of the graph that are not connected to each
    // other.
    for (std::size_t n = 0; n < nodes.size(); ++n) visit(static_cast<int>(n));

    // Distance pass: each two-way link longer than the limit is split once, evenly.
    const std::size_t nodePoints = out.size();
    std::vector<bool> handled(nodePoints, false);
    for (std::size_t p = 0; p < nodePoints; ++p) {
        for (std::size_t k = 0; k < out[p].RoadLinks.size(); ++k) {
            const int q = out[p].RoadLinks[k].Link;
            // A handled end has already split the link from its side. Inserted points count as
            // handled too, so a link that now leads to one is not split again.
            if (handled[static_cast<std::size_t>(q)]) continue;
            // Copies, since the push_back below can move the points.
            const Vector3 from = out[p].Point, to = out[static_cast<std::size_t>(q)].Point;
            const float d = engine::Vec3::Distance(from, to);
            // A link of exactly 50 m stays whole.
            if (!(d > NodesMaxDistance)) continue;
            // n points make n + 1 equal pieces, each shorter than the limit: 100 m gives n = 2 and
            // three pieces of 33.3 m, 82 m gives n = 1 and two of 41 m.
            const int n = static_cast<int>(d / NodesMaxDistance);
            // Both directions share the mean of their widths. It has to be read before the end
            // links are redirected below, while p and q still name each other.
            const float spacer = (out[static_cast<std::size_t>(q)].GetSpaceLineWidthToNode(static_cast<int>(p)) + out[p].GetSpaceLineWidthToNode(q)) / 2;
            const Vector3 dir = (to - from) / d;
            const int first = static_cast<int>(out.size());
            for (int i = 1; i <= n; ++i) {
                const int self = static_cast<int>(out.size());
                // The new points form a chain numbered from first: the first one links back to p,
                // the last one on to q, and those between to their neighbours.
                const int prev = i == 1 ? static_cast<int>(p) : self - 1;
                const int next = i == n ? q : self + 1;
                out.push_back({from + dir * (d / static_cast<float>(n + 1) * static_cast<float>(i)),
                               {{prev, spacer}, {next, spacer}}, out[p].LineCount, NoSpeedLimit});
                // Keeps handled as long as out, so it can be indexed with an inserted point's
                // number.
                handled.push_back(true);
            }
            out[p].RoadLinks[k] = {first, spacer};
            // The way back enters the chain at its other end: with first = 81 and n = 2, p now
            // links to 81 and q to 82.
            for (auto& back : out[static_cast<std::size_t>(q)].RoadLinks)
                if (back.Link == static_cast<int>(p)) {
                    back = {first + n - 1, spacer};
                    break;
                }
        }
        handled[p] = true;
    }
    return out;
}

// Reads NodeLinks, not the older Links, and keeps one entry per link in the same order, without
// filtering.
std::vector<Node*> Node::GetLinkedNodesList() const {
    std::vector<Node*> out;
    for (const auto& l : NodeLinks) out.push_back(l.Link.get());
    return out;
}

float Node::GetSpaceLineWidthToNode(const Node* node) const {
    for (const auto& l : NodeLinks)
        if (l.Link.get() == node) return l.SpacerLineWidth;
    return 0;
}

std::string RoadMapPreprocessor::PrebuildRoadPoints(const std::vector<Node*>* nodes) {
    if (!nodes) return "";
    // The scene's nodes as the plain graph the builder walks: every node reached, in the order
    // the array and then the depth-first walk first meet it.
    std::vector<GraphNode> graph;
    std::unordered_map<const Node*, int> index;
    std::vector<Node*> byIndex;
    // Gives each node one index however often it is met, and -1 for a null node.
    std::function<int(Node*)> add = [&](Node* n) -> int {
        if (!n) return -1;
        if (auto it = index.find(n); it != index.end()) return it->second;
        const int i = static_cast<int>(graph.size());
        index.emplace(n, i);
        byIndex.push_back(n);
        // A Node marks the absence of a limit with infinity, the stored records with NoSpeedLimit.
        const float limit = std::isinf(n->SpeedLimit) ? NoSpeedLimit : n->SpeedLimit;
        graph.push_back({n->transform()->position(), n->LineCount, limit, {}});
        return i;
    };
    for (Node* n : *nodes) add(n);
    // The graph grows during this loop: add appends nodes known only through a link, and since the
    // size is read again each turn, their links are scanned as well.
    for (std::size_t k = 0; k < graph.size(); ++k) {
        const Node* n = byIndex[k];
        for (const auto& l : n->NodeLinks) {
            // add may move the graph's elements, so graph[k] is looked up only after it returns.
            const int to = add(l.Link.get());
            if (to >= 0) graph[k].links.push_back({to, n->GetSpaceLineWidthToNode(l.Link.get())});
        }
    }
    return WriteRoadGraph(BuildRoadPoints(graph));
}

std::vector<GraphNode> VehicleNodes(const Layout& layout) {
    std::vector<GraphNode> nodes;
    std::vector<int> nodeOf(layout.junctions.size(), -1);
    for (std::size_t k = 0; k < layout.junctions.size(); ++k) {
        if (!layout.junctions[k].alive) continue;
        nodeOf[k] = static_cast<int>(nodes.size());
        nodes.push_back({layout.junctions[k].position, LanesPerDirection, NoSpeedLimit, {}});
    }
    for (const auto& s : layout.segments) {
        // Both ends of a segment must be alive junctions; a dead one has -1 here, which is no
        // valid index.
        const int a = nodeOf[static_cast<std::size_t>(s.a)], b = nodeOf[static_cast<std::size_t>(s.b)];
        nodes[static_cast<std::size_t>(a)].links.push_back({b, VehicleSpacerWidth});
        nodes[static_cast<std::size_t>(b)].links.push_back({a, VehicleSpacerWidth});
    }
    return nodes;
}

std::vector<GraphNode> PedestrianNodes(const Layout& layout) {
    // Corner c of junction k: c = (sx > 0) + 2 (sz > 0).
    std::vector<GraphNode> nodes;
    std::vector<int> nodeOf(layout.junctions.size() * 4, -1);
    for (std::size_t k = 0; k < layout.junctions.size(); ++k) {
        if (!layout.junctions[k].alive) continue;
        for (int c = 0; c < 4; ++c) {
            const float sx = (c & 1) ? 1.0f : -1.0f, sz = (c & 2) ? 1.0f : -1.0f;
            nodeOf[k * 4 + static_cast<std::size_t>(c)] = static_cast<int>(nodes.size());
            // The offset of 9 m is the middle of the sidewalk, which runs from 7 to 11 m off the
            // street's centre line; corner 3 adds (9, 0.15, 9) to the junction, level with the
            // kerb's top.
            nodes.push_back({layout.junctions[k].position + Vector3(sx * SidewalkNodeOffset, KerbHeight, sz * SidewalkNodeOffset), 2,
                             NoSpeedLimit, {}});
        }
    }
    auto link = [&](int a, int b) {
        nodes[static_cast<std::size_t>(a)].links.push_back({b, 0});
        nodes[static_cast<std::size_t>(b)].links.push_back({a, 0});
    };
    auto corner = [&](int j, int c) { return nodeOf[static_cast<std::size_t>(j) * 4 + static_cast<std::size_t>(c)]; };
    // Along the sidewalks of every street.
    for (const auto& s : layout.segments) {
        // Since a lies west of b, its two east corners join b's two west corners. Junctions 100 m
        // apart leave 100 - 2 * 9 = 82 m between them, which BuildRoadPoints later halves.
        if (s.alongX) {
            link(corner(s.a, 1), corner(s.b, 0));  // south side
            link(corner(s.a, 3), corner(s.b, 2));  // north side
        } else {
            // Here a lies south of b, so its north corners 2 and 3 join b's south corners 0 and 1.
            link(corner(s.a, 2), corner(s.b, 0));  // west side
            link(corner(s.a, 3), corner(s.b, 1));  // east side
        }
    }
    // At each junction: over the crossing of every street that leaves it, or straight along
    // the sidewalk where no street does.
    for (std::size_t k = 0; k < layout.junctions.size(); ++k) {
        if (!layout.junctions[k].alive) continue;
        const int j = static_cast<int>(k);
        const int pairs[4][2] = {{1, 3}, {0, 2}, {2, 3}, {0, 1}};  // +x, -x, +z, -z sides
        // The four links close a square of 18 m sides around the junction, short enough to stay
        // unsplit. They also give every corner at least two links, so BuildRoadPoints makes a
        // point for each.
        for (int side = 0; side < 4; ++side) link(corner(j, pairs[side][0]), corner(j, pairs[side][1]));
    }
    return nodes;
}




}  // namespace content::city
