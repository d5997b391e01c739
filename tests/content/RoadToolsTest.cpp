// The road-graph editor side: the city's graphs laid out as node objects build to the shipped
// text byte for byte; node repair; the linking helpers; and the traffic-lights generator's packs
// on the crossings and its configured lights on marker objects.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/world/City.h"
#include "content/world/RoadGraph.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/npc_traffic/TrafficLight.h"
#include "tests/support/Fixtures.h"
#include "tools/traffic/RoadTools.h"

namespace {

using namespace content::city;
using namespace content::city::tools;
using engine::GameObject;
using engine::Vector3;

// Builds road-node objects by hand, runs the editor tools on them and checks what the tools leave
// behind: stored text, node links, log lines or the children of "Traffic Lights". Small graphs are
// put together with MakeNode and Link, while AsNodes lays out a whole generated graph and Shipped
// reads the stored text it must equal. Links are plain list entries, so the tests can also set up
// broken graphs on purpose.
class RoadToolsTest : public skyline_test::EngineTest {
protected:
    // With no parent the node stands outside every container, which the tests use for nodes a tool
    // must not find.
    Node* MakeNode(const std::string& name, const Vector3& at, GameObject* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->transform()->SetPosition(at);
        return go->AddComponent<Node>();
    }
    // One direction only: a two-way road takes two calls. Nothing is checked here, so self links
    // and repeats go in as given, and the repair test relies on that.
    static void Link(Node* from, Node* to, float spacer = 0) { from->NodeLinks.push_back({engine::Ptr<Node>(to), spacer}); }

    // The plain graph as node objects under one container.
    std::vector<Node*> AsNodes(const std::vector<GraphNode>& graph, const std::string& container) {
        auto* root = GameObject::Create(container);
        std::vector<Node*> nodes;
        // Objects are made in graph order, so nodes[k] stands for graph[k] and a link's index can
        // be used on this vector directly.
        for (std::size_t k = 0; k < graph.size(); ++k) {
            Node* n = MakeNode("Node" + std::to_string(k), graph[k].position, root);
            n->LineCount = graph[k].LineCount;
            // The "no limit" marker is not copied over; such a node keeps the component's own
            // default.
            if (graph[k].SpeedLimit != NoSpeedLimit) n->SpeedLimit = graph[k].SpeedLimit;
            nodes.push_back(n);
        }
        // A second pass, because a link may point to a node with a higher index, which does not
        // exist until the first loop has ended.
        for (std::size_t k = 0; k < graph.size(); ++k)
            for (const auto& l : graph[k].links) Link(nodes[k], nodes[static_cast<std::size_t>(l.Link)], l.SpacerLineWidth);
        return nodes;
    }
    static std::string Shipped(std::string_view asset) {
        // Binary mode keeps line endings untranslated, since the text is compared byte for byte. A
        // file that can't be opened gives an empty string, so the comparison fails instead of this
        // helper.
        std::ifstream in(std::string(SKYLINE_SOURCE_DATA_DIR) + "/" + std::string(asset) + ".json", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(RoadToolsTest, TheCitysNodeObjectsBuildTheShippedGraphs) {
    const Layout& city = DefaultLayout();
    RoadMapPreprocessor builder;
    auto vehicles = AsNodes(VehicleNodes(city), "VehicleNodes");
    auto walkers = AsNodes(PedestrianNodes(city), "PedestrianNodes");
    // One builder serves every call in this test, so anything it carried over from an earlier
    // graph would show as different text in a later one.
    EXPECT_EQ(builder.PrebuildRoadPoints(&vehicles), Shipped(VehicleMapAsset));
    EXPECT_EQ(builder.PrebuildRoadPoints(&walkers), Shipped(PedestrianMapAsset));
    // A missing array is the empty text; an empty one, or nodes without links (no road points),
    // the stored empty array.
    EXPECT_EQ(builder.PrebuildRoadPoints(nullptr), "");
    const std::string emptyArray = R"({"$content":[],"$type":"Game.Traffic.RoadPoint[]"})";
    std::vector<Node*> none;
    EXPECT_EQ(builder.PrebuildRoadPoints(&none), emptyArray);
    std::vector<Node*> linkless{MakeNode("Alone", {0, 0, 0}), MakeNode("AloneToo", {30, 0, 0})};
    EXPECT_EQ(builder.PrebuildRoadPoints(&linkless), emptyArray);
    // Repair leaves a two-way graph as it is.
    CureNodes(vehicles);
    // Equal text means the repair kept the order of the links and their spacers too, not just
    // which nodes are joined.
    EXPECT_EQ(builder.PrebuildRoadPoints(&vehicles), Shipped(VehicleMapAsset));
}

TEST_F(RoadToolsTest, CureNodesMakesLinksTwoWayAndDropsBadOnes) {
    Node* a = MakeNode("A", {0, 0, 0});
    Node* b = MakeNode("B", {10, 0, 0});
    Node* c = MakeNode("C", {0, 0, 10});
    Link(a, b, 0.7f);  // one way
    Link(a, a, 1);     // to itself
    a->NodeLinks.push_back({});  // to nothing
    Link(a, c, 0.2f);
    Link(c, a, 0.2f);  // already both ways
    CureNodes({a, b, c});
    // Of A's four entries the self link and the empty one go; B and C stay in their order.
    ASSERT_EQ(a->GetLinkedNodesList(), (std::vector<Node*>{b, c}));
    ASSERT_EQ(b->GetLinkedNodesList(), (std::vector<Node*>{a}));
    // The return link made for B takes over the 0.7 of the one-way link.
    EXPECT_FLOAT_EQ(b->GetSpaceLineWidthToNode(a), 0.7f);
    EXPECT_EQ(c->NodeLinks.size(), 1u);
    // A missing link also reads as spacer 0, so this value alone can't tell "no link" from "no
    // spacer"; FindLink, which gives null, can.
    EXPECT_EQ(b->GetSpaceLineWidthToNode(c), 0);
    // The last link to a node is the one found.
    Link(a, b, 3);
    // A now holds two links to B, 0.7 from before and 3 just added.
    EXPECT_FLOAT_EQ(NodeHelper::FindLink(a->NodeLinks, b)->SpacerLineWidth, 3);
    EXPECT_EQ(NodeHelper::FindLink(c->NodeLinks, b), nullptr);
}

// Nodes under the traffic manager (at any depth) get their plain links as node links, spacer 0;
// nodes elsewhere, empty entries and targets linked already are left alone, so it runs twice
// the same.
TEST_F(RoadToolsTest, ProblemFixerCarriesPlainLinksIntoNodeLinksOnce) {
    auto* manager = GameObject::Create("TrafficManager");
    auto* container = GameObject::Create("VehicleNodes", manager->transform());
    Node* a = MakeNode("A", {0, 0, 0}, container);
    Node* b = MakeNode("B", {10, 0, 0}, container);
    Node* c = MakeNode("C", {0, 0, 10}, manager);
    Node* outside = MakeNode("Outside", {20, 0, 0});
    a->Links = {engine::Ptr<Node>(b), engine::Ptr<Node>(c), engine::Ptr<Node>()};
    Link(b, a, 0.5f);
    // B already has a node link to A with 0.5, so only C may be added from this list; taking A
    // again would double the link or reset its spacer.
    b->Links = {engine::Ptr<Node>(a), engine::Ptr<Node>(c)};
    c->Links = {engine::Ptr<Node>(a)};
    outside->Links = {engine::Ptr<Node>(a)};
    // The second run starts from the first run's result, so a link added twice would lengthen the
    // lists compared here.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ProblemFixer(*manager);
        EXPECT_EQ(a->GetLinkedNodesList(), (std::vector<Node*>{b, c}));
        EXPECT_EQ(a->GetSpaceLineWidthToNode(b), 0);
        EXPECT_EQ(b->GetLinkedNodesList(), (std::vector<Node*>{a, c}));
        EXPECT_FLOAT_EQ(b->GetSpaceLineWidthToNode(a), 0.5f) << "a node link there already stays as it was";
        EXPECT_EQ(c->GetLinkedNodesList(), (std::vector<Node*>{a}));
        EXPECT_TRUE(outside->NodeLinks.empty());
        EXPECT_EQ(a->Links.size(), 3u) << "the plain list stays";
    }
}

TEST_F(RoadToolsTest, ClickHelpersLinkUnlinkAndUndo) {
    Node* a = MakeNode("A", {0, 0, 0});
    Node* b = MakeNode("B", {10, 0, 0});
    auto* click = GameObject::Create("Click")->AddComponent<TrafficNodeClick>();
    click->sourceNode = a;
    click->linkedNode = b;
    click->newLink.SpacerLineWidth = 0.5f;
    click->CreateLink();
    EXPECT_EQ(a->GetLinkedNodesList(), (std::vector<Node*>{b}));
    EXPECT_FLOAT_EQ(a->NodeLinks[0].SpacerLineWidth, 0.5f);
    EXPECT_TRUE(log.Contains("New link added in: A to: B"));
    // Linking clears both picked nodes, so the source has to be set again before DeleteLink can
    // work on it.
    EXPECT_FALSE(click->sourceNode || click->linkedNode);
    click->sourceNode = a;
    // The first call removes A's only link and keeps the source picked; the second finds the list
    // empty and just logs that.
    click->DeleteLink();
    click->DeleteLink();
    EXPECT_TRUE(a->NodeLinks.empty());
    EXPECT_TRUE(log.Contains("Last link in: Awas been deleted."));
    EXPECT_TRUE(log.Contains("A don't have links."));

    EXPECT_EQ(TrafficPointClick::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("TrafficManagerBCKP/TrafficPointClick отсутствует на сцене"));
    // The failed lookup above must not stick: once the component exists, Instance finds it.
    auto* points = GameObject::Create("Points")->AddComponent<TrafficPointClick>();
    ASSERT_EQ(TrafficPointClick::Instance(), points);
    auto* cars = GameObject::Create("VehicleNodes");
    Node* first = MakeNode("N1", {0, 0, 0}, cars);
    Node* second = MakeNode("N2", {5, 0, 0}, cars);
    Link(first, second);
    points->tmpArray = {engine::Ptr<GameObject>(first->gameObject()), engine::Ptr<GameObject>(second->gameObject())};
    // Undo takes the last entry of tmpArray, N2, out of the scene at once, with no frame in
    // between, and makes N1 the current node.
    points->CtrlZ();
    EXPECT_EQ(cars->transform()->childCount(), 1);
    EXPECT_EQ(points->CarsNode.get(), first->gameObject());
    // Works on the node CtrlZ left as current, so N1 loses its link to the removed N2.
    points->ClearLastLinks();
    EXPECT_TRUE(first->NodeLinks.empty());
}

TEST_F(RoadToolsTest, GeneratorPlacesPacksOnCrossingsAndConfiguresWorkpieces) {
    auto* generator = GameObject::Create("Generator")->AddComponent<TrafficLightsGenerator>();
    try {
        generator->GenerateTrafficLightsPacks();
        FAIL() << "no container";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Vehicle nodes container not found!");
    }
    auto light = [](GameObject& go) { go.AddComponent<Game::Traffic::TrafficLight>(); };
    generator->TripleTrafficLights = &engine::Templates::Register("TripleLights", light);
    generator->FourthTrafficLights = &engine::Templates::Register("FourLights", light);
    auto* container = GameObject::Create("VehicleNodes");
    generator->VehicleNodesContainer = container;
    Node* centre = MakeNode("Cross", {0, 0, 0}, container);
    Node* tee = MakeNode("Tee", {50, 0, 0}, container);
    std::vector<Node*> ends;
    for (int k = 0; k < 5; ++k) ends.push_back(MakeNode("End" + std::to_string(k), {0, 0, 10.0f * static_cast<float>(k + 1)}, container));
    // Link count picks the template: Cross gets four links and so FourLights, Tee gets three and
    // so TripleLights.
    for (int k = 0; k < 4; ++k) Link(centre, ends[static_cast<std::size_t>(k)]);
    Link(tee, centre);
    Link(tee, ends[4]);
    Link(tee, ends[0]);
    Link(ends[0], centre);
    Link(ends[0], tee);  // a plain two-link road point: no pack
    // An old generation is cleared away.
    GameObject::Create("Old", GameObject::Create("Traffic Lights")->transform());
    generator->GenerateTrafficLightsPacks();
    auto* lights = GameObject::Find("Traffic Lights");
    ASSERT_NE(lights, nullptr);
    // "Old" would make this three if it had survived.
    ASSERT_EQ(lights->transform()->childCount(), 2);
    std::vector<std::string> names;
    for (int k = 0; k < 2; ++k) names.push_back(lights->transform()->GetChild(k)->gameObject()->name());
    // Packs follow the order of the nodes in the container, and each name joins the node's name to
    // that of the copied template.
    EXPECT_EQ(names, (std::vector<std::string>{"Cross_FourLights(Clone)", "Tee_TripleLights(Clone)"}));
    EXPECT_EQ(lights->transform()->GetChild(1)->position(), Vector3(50, 0, 0));

    // Workpieces: a configured light per marker, RedFirst alternating, its part moved onto the
    // marker, the marker switched off.
    generator->WorkpieceName = "LightMarker";
    generator->ConfigurateWorkpiecePrefab = &engine::Templates::Register("ConfiguredLight", [](GameObject& go) {
        go.AddComponent<Game::Traffic::TrafficLight>();
        GameObject::Create("LightMarker", go.transform());
    });
    std::vector<GameObject*> markers;
    for (int k = 0; k < 3; ++k) {
        markers.push_back(GameObject::Create("LightMarker"));
        markers.back()->transform()->SetPosition({static_cast<float>(k) * 20, 0, 5});
    }
    generator->GenerateTrafficLightsOnWorkpiece();
    // Three and not five: the two packs from before are cleared, while the "Traffic Lights" object
    // itself stays, so the pointer still holds.
    ASSERT_EQ(lights->transform()->childCount(), 3);
    for (int k = 0; k < 3; ++k) {
        auto* copy = lights->transform()->GetChild(k);
        // Counting from 0, only the middle light, k = 1, starts with RedFirst set.
        EXPECT_EQ(copy->gameObject()->GetComponent<Game::Traffic::TrafficLight>()->RedFirst, k % 2 == 1) << k;
        // Compares the part inside the copy, not the copy's root, with the marker.
        EXPECT_EQ(copy->Find("LightMarker")->position(), markers[static_cast<std::size_t>(k)]->transform()->position()) << k;
        EXPECT_FALSE(markers[static_cast<std::size_t>(k)]->activeSelf());
    }

    // Empty object slots go from every light's lists.
    auto* l = lights->transform()->GetChild(0)->gameObject()->GetComponent<Game::Traffic::TrafficLight>();
    // One empty slot and one marker that is switched off but still exists: only the empty one may
    // go, leaving one.
    l->LightAndObjects = {{Game::Traffic::TrafficLight::TrafficLightColor::Red, 1, {engine::Ptr<GameObject>(), engine::Ptr<GameObject>(markers[0])}}};
    TrafficLightsGenerator::ClearTrafficLightsLinks();
    EXPECT_EQ(l->LightAndObjects[0].Objects.size(), 1u);
}

}  // namespace
