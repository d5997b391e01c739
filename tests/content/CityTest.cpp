// The city of the Game scene: generated the same for the same seed, walkable from the player's
// start along every street, water whose trigger origin is its surface, anchors standing on the
// ground they are meant for.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/Tables.h"
#include "content/world/City.h"
#include "content/world/CityLayout.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"

namespace {

using namespace content;
using engine::Vector3;

TEST(CityLayoutTest, TheSameSeedGivesTheSameCity) {
    const auto a = city::Generate(7), b = city::Generate(7), c = city::Generate(8);
    auto signature = [](const city::Layout& l) {
        std::vector<float> s;
        for (const auto& blk : l.blocks)
            for (const auto& bd : blk.buildings) s.insert(s.end(), {bd.center.x, bd.center.y, bd.center.z, bd.size.x, bd.size.y, bd.size.z});
        for (const auto& p : l.props) s.insert(s.end(), {p.position.x, p.position.z, p.yaw});
        for (const auto& an : l.anchors) s.insert(s.end(), {an.position.x, an.position.y, an.position.z});
        return s;
    };
    EXPECT_EQ(signature(a), signature(b));
    EXPECT_NE(signature(a), signature(c));
    // Buildings range from low shops to 20-storey towers and stay inside their lots.
    float lowest = 1e9f, highest = 0;
    for (const auto& blk : a.blocks)
        for (const auto& bd : blk.buildings) {
            const float top = bd.center.y + bd.size.y / 2;
            lowest = std::min(lowest, top);
            highest = std::max(highest, top);
            EXPECT_TRUE(blk.lot.Contains(bd.center.x - bd.size.x / 2, bd.center.z - bd.size.z / 2));
            EXPECT_TRUE(blk.lot.Contains(bd.center.x + bd.size.x / 2, bd.center.z + bd.size.z / 2));
        }
    EXPECT_LE(lowest, city::KerbHeight + 2 * city::StoreyHeight);
    EXPECT_GT(highest, 15 * city::StoreyHeight);
    EXPECT_LE(highest, city::KerbHeight + city::MaxStoreys * city::StoreyHeight + 0.01f);
}

// The Game scene is loaded once for the suite: the navigation build is the slow part.
class GameSceneTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::World::Reset();
        content::RegisterAll();
        engine::SceneManager::LoadScene("Game");
        engine::World::Current().Step(0.02f);
    }
    static void TearDownTestSuite() { engine::World::Reset(); }
    const city::Layout& layout() const { return city::DefaultLayout(); }
};

TEST_F(GameSceneTest, EveryStreetIsReachableFromThePlayerStart) {
    const auto* start = layout().FindAnchor("", "PlayerStart");
    ASSERT_NE(start, nullptr);
    struct Probe {
        Vector3 point;
        int area;
    };
    std::vector<Probe> probes;
    const float walk = city::RoadHalfWidth + 2;
    for (const auto& s : layout().segments) {
        const Vector3 a = layout().junctions[static_cast<std::size_t>(s.a)].position;
        const Vector3 b = layout().junctions[static_cast<std::size_t>(s.b)].position;
        const Vector3 mid = (a + b) * 0.5f;
        const Vector3 side = s.alongX ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
        probes.push_back({mid + side * city::LaneWidth * 0.5f, Areas::Road});
        probes.push_back({mid - side * city::LaneWidth * 1.5f, Areas::Road});
        probes.push_back({mid + side * walk + Vector3(0, city::KerbHeight, 0), Areas::Sidewalk});
        probes.push_back({mid - side * walk + Vector3(0, city::KerbHeight, 0), Areas::Sidewalk});
    }
    for (std::size_t k = 0; k < layout().junctions.size(); ++k)
        if (layout().junctions[k].alive) probes.push_back({layout().junctions[k].position, Areas::Road});
    for (const auto& c : layout().crossings) probes.push_back({c.center(), Areas::Crossing});
    probes.push_back({layout().park.center(city::KerbHeight) + Vector3(30, 0, 30), Areas::Grass});

    const engine::NavMeshQueryFilter all{Agents::Humanoid, engine::NavMesh::AllAreas};
    int unreachable = 0;
    for (const auto& p : probes) {
        engine::NavMeshHit hit;
        ASSERT_TRUE(engine::NavMesh::SamplePosition(p.point, hit, 1.0f, all)) << p.point.x << ", " << p.point.z;
        EXPECT_EQ(hit.mask, Areas::Bit(p.area)) << p.point.x << ", " << p.point.z;
        engine::NavMeshPath path;
        engine::NavMesh::CalculatePath(start->position, p.point, all, path);
        if (path.status() != engine::NavMeshPathStatus::PathComplete) {
            ++unreachable;
            ADD_FAILURE() << "unreachable: " << p.point.x << ", " << p.point.z;
        }
    }
    EXPECT_EQ(unreachable, 0);
    // Pedestrians get from the start to the far side of the city without setting foot on a road.
    engine::NavMeshPath walkPath;
    engine::NavMesh::CalculatePath(start->position, {350 + walk, city::KerbHeight, 350}, {Agents::Humanoid, Areas::PedestrianMask}, walkPath);
    EXPECT_EQ(walkPath.status(), engine::NavMeshPathStatus::PathComplete);
    // Cars have their own mesh on the roads.
    engine::NavMeshHit carHit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({0, 0, 50}, carHit, 1.0f, {Agents::Car, Areas::VehicleMask}));
}

// Each building's box hides what stands behind it through the tiles that draw it: the facade
// tile of its style carries the box with the four sides as its drawn faces, the roof tile with its
// top, and each tile's mesh reaches over the faces it gives.
TEST_F(GameSceneTest, EveryBuildingIsAnOccluderOfTheTilesThatDrawIt) {
    int buildings = 0, carried = 0;
    for (const auto& blk : layout().blocks)
        for (const auto& bd : blk.buildings) {
            ++buildings;
            const int tx = static_cast<int>(std::floor(bd.center.x / city::DefaultSceneryTileSize));
            const int tz = static_cast<int>(std::floor(bd.center.z / city::DefaultSceneryTileSize));
            const std::string tile = "/Tile_" + std::to_string(tx) + "_" + std::to_string(tz);
            for (const auto& [material, faces] : {std::pair<std::string, int>{"Facade" + std::to_string(bd.style), 1 | 2 | 16 | 32},
                                                  std::pair<std::string, int>{"Roof", 4}}) {
                const std::string path = "RootCity/Scenery/" + material + tile;
                auto* go = engine::GameObject::Find(path);
                ASSERT_NE(go, nullptr) << path;
                auto* renderer = go->GetComponent<engine::MeshRenderer>();
                ASSERT_TRUE(renderer && renderer->occluders) << path;
                const engine::Bounds drawn = renderer->bounds();
                int found = 0;
                for (const engine::OccluderBox& o : *renderer->occluders) {
                    if (engine::Vec3::Distance(o.box.center, bd.center) > 1e-3f || engine::Vec3::Distance(o.box.size(), bd.size) > 1e-3f)
                        continue;
                    ++found;
                    EXPECT_EQ(o.faces, faces) << path;
                    // What the tile draws holds the faces it gives (a roof tile only the top).
                    const Vector3 lo = o.box.min(), hi = o.box.max();
                    const Vector3 from = faces == 4 ? Vector3(lo.x, hi.y, lo.z) : lo;
                    EXPECT_LT(drawn.SqrDistance(from) + drawn.SqrDistance(hi), 1e-4f) << path;
                }
                EXPECT_EQ(found, 1) << path;
            }
        }
    for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>())
        if (r->occluders) carried += static_cast<int>(r->occluders->size());
    EXPECT_GT(buildings, 300);
    EXPECT_EQ(carried, 2 * buildings) << "no box on a renderer that does not draw it";
}

TEST_F(GameSceneTest, WaterSurfaceIsTheTriggerOrigin) {
    auto* water = engine::GameObject::Find("RootCity/Water");
    ASSERT_NE(water, nullptr);
    auto* trigger = water->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(trigger && trigger->isTrigger());
    EXPECT_EQ(water->layer(), Layers::Water);
    const float surface = water->transform()->position().y;
    EXPECT_FLOAT_EQ(surface, city::WaterSurfaceY);
    EXPECT_NEAR(trigger->bounds().max().y, surface, 1e-4f);
    // Deep enough to swim in: a body 2 m tall fits below the surface.
    EXPECT_GT(surface - trigger->bounds().min().y, 3.5f);
    // A ray from above meets the volume at its origin's height, and the basin floor below.
    const Vector3 above{0, 10, (city::QuayEdgeZ - city::HalfSize) / 2};
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(above, {0, -1, 0}, hit, 50, 1u << Layers::Water, engine::QueryTriggerInteraction::Collide));
    EXPECT_NEAR(hit.point.y, surface, 1e-3f);
    ASSERT_TRUE(engine::Physics::Raycast(above, {0, -1, 0}, hit, 50, Layers::StaticMask(), engine::QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.point.y, city::WaterFloorY, 1e-3f);
    engine::NavMeshHit nav;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({0, surface, above.z}, nav, 1.0f, {Agents::Car, engine::NavMesh::AllAreas}));
    EXPECT_EQ(nav.mask, Areas::Bit(Areas::Water));
}

TEST_F(GameSceneTest, EveryAnchorStandsOnItsGround) {
    ASSERT_FALSE(layout().anchors.empty());
    int checked = 0;
    for (const auto& a : layout().anchors) {
        const std::string path = "Anchors/" + (a.group.empty() ? a.name : a.group + "/" + a.name);
        auto* go = engine::GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        engine::RaycastHit hit;
        const bool found = engine::Physics::Raycast(go->transform()->position(), {0, -1, 0}, hit, 2.0f, engine::AllLayers,
                                                    engine::QueryTriggerInteraction::Ignore);
        ASSERT_TRUE(found) << path;
        EXPECT_EQ(hit.gameObject->layer(), a.groundLayer) << path << " stands on " << hit.gameObject->name();
        EXPECT_LT(hit.distance, 0.3f) << path;
        ++checked;
    }
    for (const char* group : {"RespawnPoints", "Garages", "MetroStations", "QuestStarts", "PickUps", "Collectibles",
                              "TrafficLights", "PedestrianSpawns", "VehicleSpawns"})
        EXPECT_NE(engine::GameObject::Find(std::string("Anchors/") + group), nullptr) << group;
    EXPECT_GT(checked, 500);
}

// The build bakes the city's meshes; a bake of another city is refused (and would be rebuilt).
TEST_F(GameSceneTest, NavigationComesFromTheBuildsBakes) {
    for (int agent : {Agents::Humanoid, Agents::Car}) {
        auto baked = city::BakedNavigation(layout(), agent);
        ASSERT_NE(baked, nullptr) << agent;
        EXPECT_EQ(baked->agentTypeID(), agent);
        EXPECT_EQ(baked->polygonCount(), engine::NavMesh::GetNavMeshData(agent)->polygonCount());
    }
    engine::LogCapture log;
    const city::Layout other = city::Generate(8);
    EXPECT_EQ(city::BakedNavigation(other, Agents::Humanoid), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "City: the navigation bake \"Navigation/CityHumanoid\" was made from another city; building the mesh instead"));
}

// The actor templates stand in the city: the player's body on the sidewalk at the start, a car on
// its four wheels in a traffic lane (the one nearest the start: a vehicle outside the active
// sectors leaves).
TEST_F(GameSceneTest, BodiesAndCarsRestOnTheStreets) {
    const auto* start = layout().FindAnchor("", "PlayerStart");
    ASSERT_TRUE(start);
    const city::Anchor* spawn = nullptr;
    for (const auto& a : layout().anchors)
        if (a.group == "VehicleSpawns" &&
            (!spawn || engine::Vec3::Distance(a.position, start->position) < engine::Vec3::Distance(spawn->position, start->position)))
            spawn = &a;
    ASSERT_TRUE(spawn);
    auto* body = engine::GameObject::FindWithTag("Player");
    auto* car = engine::Instantiate("Car", spawn->position + Vector3(0, 0.3f, 0), engine::Quat::Euler(0, spawn->yaw, 0));
    ASSERT_TRUE(body && car);
    engine::World::Current().StepFrames(150, 0.02f);
    EXPECT_NEAR(body->transform()->position().y, city::KerbHeight, 0.05f);
    EXPECT_NEAR(body->transform()->position().x, start->position.x, 0.05f);
    int grounded = 0;
    for (auto* w : car->GetComponentsInChildren<engine::WheelCollider>()) grounded += w->isGrounded();
    EXPECT_EQ(grounded, 4);
    EXPECT_GT(car->transform()->position().y, -0.05f);
    EXPECT_LT(car->transform()->position().y, 0.5f);
    EXPECT_GT(engine::Vec3::Dot(car->transform()->up(), {0, 1, 0}), 0.99f);
    engine::Destroy(car);
    engine::World::Current().Step(0.02f);
}

}  // namespace
