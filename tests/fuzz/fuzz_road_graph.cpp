// The road graph reader (its own reader: the text nests as deep as the graph's walk).
//
// Holds: only JsonError escapes; a graph that reads has every link inside it; its text reads back
// to as many points and links, and (points come back in the order the text defines them, not
// the array's) a second round trip gives the same text.

#include <string>

#include "content/world/RoadGraph.h"
#include "engine/platform/Json.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace content::city;
    fuzz::Setup();
    RoadGraph graph;
    try {
        graph = ReadRoadGraph(fuzz::Text(data, size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    for (const RoadPoint& p : graph)
        for (const RoadLink& l : p.RoadLinks)
            fuzz::Require(l.Link >= 0 && static_cast<std::size_t>(l.Link) < graph.size(), "a link outside the graph");
    const std::string text = WriteRoadGraph(graph);
    RoadGraph back;
    try {
        back = ReadRoadGraph(text);
    } catch (const engine::JsonError& e) {
        if (!graph.empty()) fuzz::Broken(std::string("a written graph does not read back: ") + e.what());
        return 0;
    }
    fuzz::Require(back.size() == graph.size(), "the round trip changed the number of points");
    std::size_t links = 0, linksBack = 0;
    for (const auto& p : graph) links += p.RoadLinks.size();
    for (const auto& p : back) linksBack += p.RoadLinks.size();
    fuzz::Require(links == linksBack, "the round trip changed the number of links");
    const std::string again = WriteRoadGraph(back);
    fuzz::Require(WriteRoadGraph(ReadRoadGraph(again)) == again, "the second round trip changed the text");
    return 0;
}
