// The JSON binding's reader on texts with "$type", "$id" and "$ref": a graph of records held by
// one list, linked by weak references and typed by subclass, as the game's stored records are.
//
// Holds: only the platform's errors are thrown; a text that reads is written again and that text
// reads back to itself (identity and subclasses kept); the stored-value form reads the same.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Json.h"
#include "engine/platform/StoredValue.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

enum class Colour { Red = 0, Green = 1, Blue = 7 };

struct Node {
    virtual ~Node() = default;
    std::string Name;
    int Value = 0;
    float Weight = 0;
    Colour Tint = Colour::Red;
    std::weak_ptr<Node> Next;
    std::vector<std::weak_ptr<Node>> Links;
    engine::Vector3 Place{0};
};

struct Special : Node {
    std::string Tag;
    std::map<std::string, int> Counts;
    std::map<int, bool> Flags;
};

struct Graph {
    std::vector<std::shared_ptr<Node>> Nodes;
    std::shared_ptr<Node> Root;
    std::vector<double> Numbers;
};

void Register() {
    engine::JsonType<Colour>::Enum("Fuzz.Colour", {{"Red", Colour::Red}, {"Green", Colour::Green}, {"Blue", Colour::Blue}});
    engine::JsonType<Node>::Record("Fuzz.Node")
        .Field("Name", &Node::Name)
        .Field("Value", &Node::Value)
        .Field("Weight", &Node::Weight)
        .Field("Tint", &Node::Tint)
        .Field("Next", &Node::Next)
        .Field("Links", &Node::Links)
        .Field("Place", &Node::Place);
    engine::JsonType<Special>::Record("Fuzz.Special")
        .Base<Node>()
        .Field("Tag", &Special::Tag)
        .Field("Counts", &Special::Counts)
        .Field("Flags", &Special::Flags);
    engine::JsonType<Graph>::Record("Fuzz.Graph")
        .Field("Nodes", &Graph::Nodes)
        .Field("Root", &Graph::Root)
        .Field("Numbers", &Graph::Numbers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool registered = (Register(), true);
    (void)registered;
    const std::string_view text = fuzz::Text(data, size);

    Graph graph;
    try {
        graph = engine::Deserialize<Graph>(text);
    } catch (const engine::JsonError&) {
        graph = {};
    }
    const std::string written = engine::PrintJson(engine::ToJson(graph));
    Graph back;
    try {
        back = engine::Deserialize<Graph>(written);
    } catch (const engine::JsonError& e) {
        fuzz::Broken(std::string("a written graph does not read back: ") + e.what() + " in " + written);
    }
    const std::string again = engine::PrintJson(engine::ToJson(back));
    fuzz::Require(again == written, "the round trip changed " + written + " into " + again);

    // The same text as a stored value, cast to the graph or any record.
    try {
        engine::StoredValue stored = engine::StoredValue::Parse(text);
        (void)stored.As<std::shared_ptr<Node>>();
        (void)stored.As<Graph>();
        (void)stored.Rebuild<std::vector<std::shared_ptr<Node>>>();
        (void)engine::PrintJson(engine::ParseJson(text));
    } catch (const engine::JsonError&) {
    }
    return 0;
}
