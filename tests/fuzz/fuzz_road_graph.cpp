// The road graph reader (its own reader: the text nests as deep as the graph's walk).
//
// Holds: only JsonError escapes; a graph that reads has every link inside it and reads back from
// its own text to the same text.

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
    for (const RoadPointRecord& p : graph)
        for (const RoadLinkRecord& l : p.roadLinks)
            fuzz::Require(l.link >= 0 && static_cast<std::size_t>(l.link) < graph.size(), "a link outside the graph");
    const std::string text = WriteRoadGraph(graph);
    RoadGraph back;
    try {
        back = ReadRoadGraph(text);
    } catch (const engine::JsonError& e) {
        if (!graph.empty()) fuzz::Broken(std::string("a written graph does not read back: ") + e.what());
        return 0;
    }
    fuzz::Require(back.size() == graph.size(), "the round trip changed the number of points");
    fuzz::Require(WriteRoadGraph(back) == text, "the round trip changed the text");
    return 0;
}
