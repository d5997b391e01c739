#include "engine/platform/RoadGraphText.h"

#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "engine/platform/Json.h"

namespace engine {

using RoadGraph = RoadGraphPoints;
using RoadPoint = RoadGraphPoint;
using RoadLink = RoadGraphLink;
inline constexpr float NoSpeedLimit = RoadGraphNoSpeedLimit;

std::string WriteRoadGraph(const RoadGraph& graph) {
    // Printed here rather than through a JSON tree: a point is written in full where it first
    // occurs, so a connected graph nests as deep as its longest depth-first path (hundreds of
    // points), past what the general printer accepts.
    std::vector<int> ids(graph.size(), 0);
    int next = 1;
    std::string out;
    auto num = [&](float v) { out += FormatJsonFloat(v); };
    std::function<void(int)> write = [&](int p) {
        const auto k = static_cast<std::size_t>(p);
        if (ids[k]) {
            out += "{\"$ref\":\"" + std::to_string(ids[k]) + "\"}";
            return;
        }
        const RoadPoint& r = graph[k];
        ids[k] = next++;
        out += "{\"$id\":\"" + std::to_string(ids[k]) + "\",\"Point\":{\"x\":";
        num(r.Point.x);
        out += ",\"y\":";
        num(r.Point.y);
        out += ",\"z\":";
        num(r.Point.z);
        out += "},\"RoadLinks\":[";
        for (std::size_t l = 0; l < r.RoadLinks.size(); ++l) {
            if (l) out += ',';
            out += "{\"Link\":";
            write(r.RoadLinks[l].Link);
            out += ",\"SpacerLineWidth\":";
            num(r.RoadLinks[l].SpacerLineWidth);
            out += '}';
        }
        out += "],\"LineCount\":" + std::to_string(r.LineCount) + ",\"SpeedLimit\":";
        num(r.SpeedLimit);
        out += '}';
    };
    out += "{\"$content\":[";
    for (std::size_t p = 0; p < graph.size(); ++p) {
        if (p) out += ',';
        write(static_cast<int>(p));
    }
    out += "],\"$type\":\"Game.Traffic.RoadPoint[]\"}";
    return out;
}

namespace {

// Reads the stored text straight into road points. A reader of its own, like the printer: the
// nesting of a whole city's graph is too deep for a general JSON tree to be cheap.
class GraphReader {
public:
    explicit GraphReader(std::string_view text) : s_(text) {}

    RoadGraph Run() {
        Skip();
        if (pos_ >= s_.size()) throw JsonError("No input");
        if (Peek() == '[') {
            Points();
        } else {
            Expect('{');
            bool found = false;
            Members([&](const std::string& key) {
                if (key == "$content") {
                    Points();
                    found = true;
                } else {
                    SkipValue();
                }
            });
            if (!found) throw JsonError("Expected an array of road points");
        }
        Skip();
        if (pos_ != s_.size()) Fail("Unexpected text after the road points");
        for (std::size_t k = 0; k < out_.size(); ++k)
            if (!defined_[k]) throw JsonError("Unresolved reference");
        return std::move(out_);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw JsonError(what + " at offset " + std::to_string(pos_));
    }
    void Skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
    }
    char Peek() {
        Skip();
        if (pos_ >= s_.size()) Fail("Unexpected end of text");
        return s_[pos_];
    }
    void Expect(char c) {
        if (Peek() != c) Fail(std::string("Expected '") + c + "'");
        ++pos_;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            if (s_[pos_] == '\\') {
                if (++pos_ >= s_.size()) break;
                const char e = s_[pos_];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
                if (e == 'u') pos_ += 4;  // names and ids here are plain text
            } else {
                out += s_[pos_];
            }
            ++pos_;
        }
        Expect('"');
        return out;
    }
    double Number() {
        Skip();
        const std::size_t start = pos_;
        while (pos_ < s_.size() && std::string_view("+-.0123456789eEInfinityNa").find(s_[pos_]) != std::string_view::npos) ++pos_;
        const std::string token(s_.substr(start, pos_ - start));
        if (token == "Infinity") return std::numeric_limits<double>::infinity();
        if (token == "-Infinity") return -std::numeric_limits<double>::infinity();
        if (token == "NaN") return std::numeric_limits<double>::quiet_NaN();
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        if (token.empty() || end != token.c_str() + token.size()) Fail("Expected a number");
        return v;
    }
    // Calls `member` with each key, positioned at its value; consumes the closing brace.
    template <class F>
    void Members(F&& member) {
        if (Peek() == '}') {
            ++pos_;
            return;
        }
        for (;;) {
            const std::string key = String();
            Expect(':');
            member(key);
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect('}');
            return;
        }
    }
    template <class F>
    void Elements(F&& element) {
        Expect('[');
        if (Peek() == ']') {
            ++pos_;
            return;
        }
        for (;;) {
            element();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect(']');
            return;
        }
    }
    // Points nest as deep as the graph's depth-first walk (the city's longest is some 600); a text
    // nesting far deeper is refused before the reader runs out of stack.
    static constexpr int MaxDepth = 4096;
    struct Deeper {
        explicit Deeper(GraphReader& r) : reader(r) {
            if (++reader.depth_ > MaxDepth) reader.Fail("Road points nest deeper than " + std::to_string(MaxDepth));
        }
        ~Deeper() { --reader.depth_; }
        GraphReader& reader;
    };

    void SkipValue() {
        const Deeper deeper(*this);
        const char c = Peek();
        if (c == '{') {
            ++pos_;
            Members([&](const std::string&) { SkipValue(); });
        } else if (c == '[') {
            Elements([&] { SkipValue(); });
        } else if (c == '"') {
            String();
        } else if (s_.substr(pos_, 4) == "true" || s_.substr(pos_, 4) == "null") {
            pos_ += 4;
        } else if (s_.substr(pos_, 5) == "false") {
            pos_ += 5;
        } else {
            Number();
        }
    }
    void Points() {
        Elements([&] { Point(); });
    }
    // One point in full (its index is new) or a reference to one read before.
    int Point() {
        const Deeper deeper(*this);
        Expect('{');
        int index = -1;
        RoadPoint r;
        bool isRef = false;
        Members([&](const std::string& key) {
            if (key == "$ref") {
                const std::string id = String();
                auto it = ids_.find(id);
                if (it == ids_.end()) throw JsonError("Unresolved reference '" + id + "'");
                index = it->second;
                isRef = true;
            } else if (key == "$id") {
                index = static_cast<int>(out_.size());
                out_.emplace_back();
                defined_.push_back(false);
                ids_[String()] = index;
            } else if (key == "Point") {
                Expect('{');
                Members([&](const std::string& axis) {
                    const float v = static_cast<float>(Number());
                    if (axis == "x") r.Point.x = v;
                    else if (axis == "y") r.Point.y = v;
                    else if (axis == "z") r.Point.z = v;
                });
            } else if (key == "RoadLinks") {
                Elements([&] {
                    Expect('{');
                    RoadLink link;
                    Members([&](const std::string& field) {
                        if (field == "Link") link.Link = Point();
                        else if (field == "SpacerLineWidth") link.SpacerLineWidth = static_cast<float>(Number());
                        else SkipValue();
                    });
                    if (link.Link < 0) Fail("Expected a road link with a Link");
                    r.RoadLinks.push_back(link);
                });
            } else if (key == "LineCount") {
                // Past the int range (or not a number) it is a damaged graph, not a count.
                const double lines = Number();
                if (!(lines > -2147483649.0 && lines < 2147483648.0)) Fail("Expected a LineCount within the int range");
                r.LineCount = static_cast<int>(lines);
            } else if (key == "SpeedLimit") {
                // The largest float written with seven digits reads back a little below itself.
                const double limit = Number();
                r.SpeedLimit = limit >= 3.4e38 ? NoSpeedLimit : static_cast<float>(limit);
            } else {
                SkipValue();
            }
        });
        if (isRef) return index;
        if (index < 0) {  // a point without "$id": nobody can refer to it
            index = static_cast<int>(out_.size());
            out_.emplace_back();
            defined_.push_back(false);
        }
        out_[static_cast<std::size_t>(index)] = std::move(r);
        defined_[static_cast<std::size_t>(index)] = true;
        return index;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    RoadGraph out_;
    std::vector<bool> defined_;
    std::unordered_map<std::string, int> ids_;
};

}  // namespace

RoadGraph ReadRoadGraph(std::string_view text) { return GraphReader(text).Run(); }

}  // namespace engine
