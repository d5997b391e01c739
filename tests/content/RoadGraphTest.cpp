// The road graphs: how nodes become road points, the stored text and its reading back, and the
// city's graphs lying on its streets and sidewalks.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "content/world/City.h"
#include "content/world/RoadGraph.h"
#include "engine/platform/Json.h"

namespace {

using namespace content::city;
using engine::Vector3;

std::vector<GraphNode> Line(float length, int lanes = 2) {
    return {{{0, 0, 0}, lanes, NoSpeedLimit, {{1, 0.4f}}}, {{length, 0, 0}, lanes, 30, {{0, 0.2f}}}};
}

TEST(RoadGraphTest, LongLinksAreSplitEvenly) {
    const struct {
        float length;
        int added;
    } cases[] = {{120, 2}, {50, 0}, {50.1f, 1}, {100, 2}, {20, 0}};
    for (const auto& c : cases) {
        const RoadGraph g = BuildRoadPoints(Line(c.length));
        ASSERT_EQ(g.size(), 2u + static_cast<std::size_t>(c.added)) << c.length;
        // Walk from the first point to the second through the new ones.
        int at = 0, prev = -1, steps = 0;
        while (at != 1 && steps < 10) {
            const auto& p = g[static_cast<std::size_t>(at)];
            const int next = p.RoadLinks[0].Link != prev ? p.RoadLinks[0].Link : p.RoadLinks[1].Link;
            EXPECT_NEAR(engine::Vec3::Distance(p.Point, g[static_cast<std::size_t>(next)].Point), c.length / static_cast<float>(c.added + 1), 1e-3f);
            if (c.added) {
                EXPECT_FLOAT_EQ(p.RoadLinks[0].SpacerLineWidth, 0.3f);  // the mean of both directions
            }
            prev = at;
            at = next;
            ++steps;
        }
        EXPECT_EQ(steps, c.added + 1) << c.length;
        for (std::size_t k = 2; k < g.size(); ++k) {
            EXPECT_EQ(g[k].LineCount, 2);
            EXPECT_EQ(g[k].SpeedLimit, NoSpeedLimit);
        }
        EXPECT_EQ(g[1].SpeedLimit, 30);
    }
    // A node without links makes no point; a link to it is dropped.
    std::vector<GraphNode> nodes = Line(10);
    nodes.push_back({{5, 0, 5}, 1, NoSpeedLimit, {}});
    nodes[0].links.push_back({2, 0});
    const RoadGraph g = BuildRoadPoints(nodes);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].RoadLinks.size(), 1u);
}

TEST(RoadGraphTest, TheStoredTextReadsBack) {
    const RoadGraph g = BuildRoadPoints(Line(120));
    const std::string text = WriteRoadGraph(g);
    const engine::Json j = engine::ParseJson(text);
    EXPECT_EQ(j.at("$type"), "Game.Traffic.RoadPoint[]");
    const engine::Json& first = j.at("$content").at(0);
    std::vector<std::string> keys;
    for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"$id", "Point", "RoadLinks", "LineCount", "SpeedLimit"}));
    // The second element was written in full inside the first, so here it is a reference.
    EXPECT_TRUE(j.at("$content").at(1).contains("$ref"));
    const RoadGraph back = ReadRoadGraph(text);
    ASSERT_EQ(back.size(), g.size());
    // Same points and links, whatever the order they come back in.
    auto find = [&](const Vector3& p) {
        for (std::size_t k = 0; k < back.size(); ++k)
            if (engine::Vec3::Distance(back[k].Point, p) < 1e-3f) return static_cast<int>(k);
        return -1;
    };
    for (const auto& p : g) {
        const int k = find(p.Point);
        ASSERT_GE(k, 0);
        const auto& q = back[static_cast<std::size_t>(k)];
        EXPECT_EQ(q.LineCount, p.LineCount);
        EXPECT_EQ(q.SpeedLimit, p.SpeedLimit);
        ASSERT_EQ(q.RoadLinks.size(), p.RoadLinks.size());
        for (std::size_t l = 0; l < p.RoadLinks.size(); ++l) {
            EXPECT_EQ(find(g[static_cast<std::size_t>(p.RoadLinks[l].Link)].Point), q.RoadLinks[l].Link);
            EXPECT_FLOAT_EQ(q.RoadLinks[l].SpacerLineWidth, p.RoadLinks[l].SpacerLineWidth);
        }
    }
    // An empty graph is still the stored array, and reads back as none.
    EXPECT_EQ(WriteRoadGraph({}), R"({"$content":[],"$type":"Game.Traffic.RoadPoint[]"})");
    EXPECT_TRUE(ReadRoadGraph(WriteRoadGraph({})).empty());
    EXPECT_THROW(ReadRoadGraph(R"({"$content":[{"$ref":"9"}],"$type":"Game.Traffic.RoadPoint[]"})"), engine::JsonError);
    EXPECT_THROW(ReadRoadGraph(""), engine::JsonError);
    EXPECT_THROW(ReadRoadGraph(text.substr(0, text.size() / 2)), engine::JsonError);
    EXPECT_THROW(ReadRoadGraph(R"({"$content":[{"$id":"1","RoadLinks":[{"SpacerLineWidth":0}]}]})"), engine::JsonError);
    for (const char* count : {"8.23e40", "-3e9", "NaN", "Infinity"}) {
        SCOPED_TRACE(count);
        EXPECT_THROW(ReadRoadGraph(std::string(R"({"$content":[{"$id":"1","LineCount":)") + count + "}]}"), engine::JsonError);
    }
    EXPECT_EQ(ReadRoadGraph(R"({"$content":[{"$id":"1","LineCount":-2147483648}]})").at(0).LineCount, -2147483647 - 1);
}

TEST(RoadGraphTest, PointsNestingFarDeeperThanAnyCityAreRefusedNotOverflowed) {
    // 11000 points each nested in the last one's link once ran the reader out of stack.
    auto nested = [](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) s += R"({"RoadLinks":[{"Link":)";
        s += "{}";
        for (int i = 0; i < n; ++i) s += "}]}";
        return s + "]";
    };
    try {
        ReadRoadGraph(nested(11000));
        ADD_FAILURE() << "no error";
    } catch (const engine::JsonError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Road points nest deeper than 4096", 0), 0u) << e.what();
    }
    EXPECT_EQ(ReadRoadGraph(nested(4000)).size(), 4001u);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The graphs in content/data are the city's own: regenerated, they come out the same.
TEST(RoadGraphTest, TheCitysGraphsLieOnItsStreets) {
    const Layout& city = DefaultLayout();
    const std::string vehicleText = ReadFile(std::string(SKYLINE_SOURCE_DATA_DIR) + "/" + std::string(VehicleMapAsset) + ".json");
    const std::string pedestrianText = ReadFile(std::string(SKYLINE_SOURCE_DATA_DIR) + "/" + std::string(PedestrianMapAsset) + ".json");
    EXPECT_EQ(vehicleText, WriteRoadGraph(BuildRoadPoints(VehicleNodes(city)))) << "regenerate with skyline_assets --road-graphs";
    EXPECT_EQ(pedestrianText, WriteRoadGraph(BuildRoadPoints(PedestrianNodes(city)))) << "regenerate with skyline_assets --road-graphs";

    const RoadGraph vehicles = ReadRoadGraph(vehicleText);
    ASSERT_GT(vehicles.size(), 300u);
    // Every lane of every link, traced as the traffic code offsets it (3 m lanes to the right of
    // the link plus the spacer), stays on the road; no link is longer than the split limit.
    const float roadLine = 3;
    int crossings = 0;
    for (const auto& p : vehicles) {
        if (p.RoadLinks.size() >= 3) ++crossings;
        EXPECT_GE(p.RoadLinks.size(), 2u);
        for (const auto& l : p.RoadLinks) {
            const Vector3 q = vehicles[static_cast<std::size_t>(l.Link)].Point;
            EXPECT_LE(engine::Vec3::Distance(p.Point, q), NodesMaxDistance);
            const Vector3 dir = engine::Vec3::Normalized(q - p.Point);
            const Vector3 right{dir.z, 0, -dir.x};
            for (int line = 1; line <= p.LineCount; ++line)
                for (float t : {0.0f, 0.5f, 1.0f}) {
                    const Vector3 at = engine::Vec3::Lerp(p.Point, q, t) + right * (roadLine * (static_cast<float>(line) - 0.5f) + l.SpacerLineWidth);
                    EXPECT_TRUE(city.OnRoad(at.x, at.z)) << at.x << ", " << at.z;
                }
        }
    }
    EXPECT_GT(crossings, 60);

    // Pedestrian points stand on sidewalks (off the road), their links cross roads only on the
    // crossings.
    const RoadGraph walkers = ReadRoadGraph(pedestrianText);
    ASSERT_GT(walkers.size(), 300u);
    auto onCrossing = [&](const Vector3& at) {
        for (const auto& c : city.crossings)
            if (c.Shrunk(-0.5f).Contains(at.x, at.z)) return true;
        return false;
    };
    for (const auto& p : walkers) {
        EXPECT_FALSE(city.OnRoad(p.Point.x, p.Point.z)) << p.Point.x << ", " << p.Point.z;
        for (const auto& l : p.RoadLinks) {
            const Vector3 q = walkers[static_cast<std::size_t>(l.Link)].Point;
            for (float t : {0.25f, 0.5f, 0.75f}) {
                const Vector3 at = engine::Vec3::Lerp(p.Point, q, t);
                if (city.OnRoad(at.x, at.z)) {
                    EXPECT_TRUE(onCrossing(at)) << at.x << ", " << at.z;
                }
            }
        }
    }
}

}  // namespace
