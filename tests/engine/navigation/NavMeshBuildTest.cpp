/*
 * Checks what NavMeshBuilder makes of boxes and triangle meshes, mostly by querying the result. A
 * typical test builds data from sources, installs it in the static NavMesh, then samples points or
 * plans paths there. One mesh is held per agent type, so installing another for the same type
 * replaces it. Expected positions and distances allow for the strip kept clear along edges, 0.4 m
 * for the humanoid, and leave some slack for rounding. Refusals and warnings are read from the
 * fixture's log.
 */
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/navigation/NavFixture.h"

namespace nav_test {
namespace {

class NavMeshBuildTest : public NavTest {};

TEST_F(NavMeshBuildTest, BadInputBuildsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        NavMeshBuildSettings settings;
        std::vector<NavMeshBuildSource> sources;
        std::string error;
    };
    NavMeshBuildSettings negativeRadius;
    negativeRadius.agentRadius = -1;
    NavMeshBuildSettings tinyTiles;
    tinyTiles.tileSize = 8;
    NavMeshBuildSettings car = NavMeshBuildSettings::Car();
    const std::vector<Case> cases = {
        {"negative radius", negativeRadius, {Ground(10, 10)}, "NavMeshBuilder: bad agent settings for agent type 0"},
        {"tiny tiles", tinyTiles, {Ground(10, 10)}, "NavMeshBuilder: tile size 8 is out of range for voxel size 0.4"},
        {"no sources", car, {}, "NavMeshBuilder: no geometry to build agent type 1 from"},
        {"only not walkable", {}, {Ground(10, 10, 0, 0, NavMesh::NotWalkableArea)},
         "NavMeshBuilder: nothing walkable for agent type 0"},
        {"too narrow for a car", car, {Ground(2, 2)}, "NavMeshBuilder: nothing walkable for agent type 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_EQ(NavMeshBuilder::Build(c.settings, c.sources), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << (log.entries().empty() ? "" : log.entries()[0].text);
    }
}

TEST_F(NavMeshBuildTest, BrokenMeshSourceIsSkippedAndTheRestBuilds) {
    // Three vertices allow indices 0 to 2, so 7 is out of range and this source is dropped. The
    // polygons counted at the end therefore come from the ground.
    auto broken = NavMeshBuildSource::Mesh(Matrix4x4(1.0f), {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 7});
    auto data = NavMeshBuilder::Build(NavMeshBuildSettings::Humanoid(), {broken, Ground(10, 10)});
    ASSERT_TRUE(data);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NavMeshBuilder: mesh index 7 is out of range (3 vertices); skipped"));
    EXPECT_GT(data->polygonCount(), 0);
}

// A 10 m square mesh tilted about x, with its vertices clockwise or anticlockwise seen from above.
TEST_F(NavMeshBuildTest, MeshSurfacesAreWalkedOnWhenTheyFaceUpAndAreFlatEnough) {
    struct Case {
        float tilt;
        bool clockwise;
        bool mirrored;
        bool walkable;
    };
    // The slope limit lies between 40 and 60 degrees. The mirrored rows show that facing follows
    // the mesh's own winding: a clockwise mesh stays walkable although scaling x by -1 reverses it
    // in the world.
    const Case cases[] = {
        {0, true, false, true},   {20, true, false, true},  {40, true, false, true},
        {60, true, false, false}, {0, false, false, false}, {20, true, true, true},
        {20, false, true, false},
    };
    const std::vector<Vector3> quad = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << (c.clockwise ? " cw" : " ccw")
                                        << (c.mirrored ? " mirrored" : ""));
        World::Reset();
        // Swapping the last two indices of each triangle turns its face over. In the first order
        // the edges (0, 0, 10) and (10, 0, 10) have the cross product (0, 100, 0), which points
        // up.
        std::vector<int> idx = c.clockwise ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
        Matrix4x4 m = TRS({0, 0, 0}, Quat::Euler(c.tilt, 0, 0), c.mirrored ? Vector3(-1, 1, 1) : Vec3::one);
        auto data = NavMeshBuilder::Build(NavMeshBuildSettings::Humanoid(), {NavMeshBuildSource::Mesh(m, quad, idx)});
        EXPECT_EQ(data != nullptr, c.walkable);
        if (!data) continue;
        NavMesh::AddNavMeshData(data);
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition({0, 0.3f, 0}, hit, 1.0f, NavMesh::AllAreas));
        // The quad turns about the origin, so its middle stays at height 0 whatever the tilt. The
        // normal is the sharper check: at 20 degrees its y is 0.94, and a flat 1 would miss the
        // 0.05 tolerance.
        EXPECT_NEAR(hit.position.y, 0, 0.3f);
        // The surface normal leans with the tilt.
        EXPECT_NEAR(hit.normal.y, std::cos(c.tilt * Mathf::Deg2Rad), 0.05f);
    }
}

TEST_F(NavMeshBuildTest, RoofTopsAreWalkableButNotReachableFromTheGround) {
    // The block fills x and z from -5 to 5 and y from 0 to 10. The 4 m search from inside it
    // reaches neither the ground outside, over 5 m away, nor the roof 9.5 m up, so only a floor
    // left under the box could answer.
    Install({Ground(40, 40), Block({0, 5, 0}, {10, 10, 10})});
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 10.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 10, 0.25f);
    ASSERT_TRUE(NavMesh::SamplePosition({12, 0.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0, 0.25f);
    // The box is solid: no floor inside it.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 4.0f, NavMesh::AllAreas));

    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-3, 10, -3}, {3, 10, 3}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // An unreachable goal still returns true. The partial status tells it apart, and the path ends
    // on the ground instead of the roof.
    EXPECT_TRUE(NavMesh::CalculatePath({-15, 0, 0}, {0, 10, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(path.corners().back().y, 0, 0.25f);
}

TEST_F(NavMeshBuildTest, CityBlocksAcrossManyTilesJoinIntoOneNetwork) {
    // 160 m square, blocks of 12 m with 8 m streets; small tiles so paths cross many tile seams.
    std::vector<NavMeshBuildSource> sources = {Ground(160, 160)};
    std::vector<Rect2> blocks;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // Centres run from -60 to 80 in steps of 20, leaving 8 m between blocks. The goal used
            // below, x 75 and z 73, lies in the street between z 66 and 74.
            Vector3 c(-70 + 20 * i + 10, 0, -70 + 20 * j + 10);
            // Heights vary from 5 to 21 m in steps of 4. The first block has remainder 0 and gets
            // 5 m, the height the roof query at the end relies on.
            float h = 5.0f + static_cast<float>((i * 7 + j * 3) % 5) * 4.0f;
            sources.push_back(Block({c.x, h / 2, c.z}, {12, h, 12}));
            blocks.push_back(Footprint(c, {12, 0, 12}));
        }
    NavMeshBuildSettings s;
    s.tileSize = 32;
    auto data = Install(sources, s);
    ASSERT_TRUE(data);
    // Guards the premise of the test: with only a few tiles the route would cross hardly any
    // seams, and a complete path would prove little.
    EXPECT_GT(data->tileCount(), 100);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-75, 0, -75}, {75, 0, 73}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(FlatDistance(path.corners().back(), {75, 0, 73}), 0.1f);
    for (const auto& b : blocks) EXPECT_FALSE(PathCrosses(path.corners(), b.Grown(-0.05f)));
    // Each roof is its own island (the first block is 5 m high).
    ASSERT_TRUE(NavMesh::CalculatePath({-75, 0, -75}, {-60, 5, -60}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshBuildTest, AreasHaveNamesBitsAndCosts) {
    struct Case {
        const char* name;
        int area;
    };
    // These are indices; query masks use the matching bit, so Water is 3 here and 1 << 3 = 8 in a
    // mask. Unknown and empty names give -1.
    const Case cases[] = {{"Walkable", 0}, {"Not Walkable", 1}, {"Jump", 2}, {"Water", 3}, {"Lava", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(NavMesh::GetAreaFromName(c.name), c.area) << c.name;

    NavMesh::SetArea(5, "Road", 0.5f);  // below 1 is raised
    NavMesh::SetAreaCost(5, 0.5f);
    EXPECT_EQ(NavMesh::GetAreaFromName("Road"), 5);
    EXPECT_EQ(NavMesh::GetAreaName(5), "Road");
    EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(5), 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NavMesh.SetAreaCost: cost 0.5 is below 1; using 1"));
    // Valid areas end at 15, so 16 is the first index past them. Asking the cost of a bad index,
    // as with -3, gives the neutral 1.
    NavMesh::SetArea(16, "Nope");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NavMesh.SetArea: area 16 is out of range (0..15)"));
    EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(-3), 1.0f);

    NavMesh::ResetAreas();
    EXPECT_EQ(NavMesh::GetAreaFromName("Road"), -1);
    EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(NavMesh::JumpArea), 2.0f);
}

TEST_F(NavMeshBuildTest, SamplePositionFindsTheNearestAllowedPoint) {
    const int water = 1 << NavMesh::WaterArea;
    Install({Ground(40, 40), Block({0, 1, 0}, {2, 2, 20}), Block({10, 0.05f, 0}, {4, 0.1f, 4}, 0, NavMesh::WaterArea)});
    struct Case {
        const char* name;
        Vector3 source;
        float maxDistance;
        int areaMask;
        bool found;
        float distanceMin, distanceMax;
        int mask;
    };
    // The wall spans x -1 to 1, so from x -0.5 the nearest ground is at -1.4, 0.9 m away. The
    // middle of the water is 2 m from its rim, so without water nothing lies within 1 m. From x
    // -500 the ground edge is 480.4 m off, beyond a reach of 400.
    const Case cases[] = {
        {"above the ground", {-8, 0.5f, 3}, 2, NavMesh::AllAreas, true, 0.3f, 0.6f, 1},
        {"too far above", {-8, 3, 3}, 2, NavMesh::AllAreas, false, 0, 0, 0},
        {"inside the wall", {-0.5f, 0, 0}, 3, NavMesh::AllAreas, true, 0.8f, 1.2f, 1},
        {"on water", {10, 0.2f, 0}, 1, NavMesh::AllAreas, true, 0, 0.2f, water},
        {"on water, water not allowed", {10, 0.2f, 0}, 1, ~water, false, 0, 0, 0},
        {"walkable not allowed", {-8, 0.5f, 3}, 2, water, false, 0, 0, 0},
        {"no distance", {-8, 0.5f, 3}, 0, NavMesh::AllAreas, false, 0, 0, 0},
        // Unbounded searches finish and still find the nearest edge (ground edge at x -19.6).
        {"infinite distance", {-30, 0.5f, 3}, Mathf::Infinity, NavMesh::AllAreas, true, 10, 11, 1},
        {"largest distance, far off", {-500, 0, 3}, FLT_MAX, NavMesh::AllAreas, true, 480, 481, 1},
        {"far off, out of reach", {-500, 0, 3}, 400, NavMesh::AllAreas, false, 0, 0, 0},
        {"not a position", {NAN, 0, 3}, Mathf::Infinity, NavMesh::AllAreas, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, c.areaMask), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_GE(hit.distance, c.distanceMin);
        EXPECT_LE(hit.distance, c.distanceMax);
        // The reported distance is the full 3D one, height included, not the distance on the
        // ground plane.
        EXPECT_NEAR(Vec3::Distance(hit.position, c.source), hit.distance, 1e-4f);
        EXPECT_EQ(hit.mask, c.mask);
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    }
    // Another agent type's mesh is not there.
    NavMeshHit hit;
    // Same point and reach as the first row, which did find ground, so only the agent type can
    // make this miss.
    EXPECT_FALSE(NavMesh::SamplePosition({-8, 0.5f, 3}, hit, 2, NavMeshQueryFilter{CarAgentType, NavMesh::AllAreas}));
}

TEST_F(NavMeshBuildTest, MeshesAreReplacedPerAgentTypeAndGoWithTheirScene) {
    // Kept so that the same data can be installed again further down, after it has been replaced
    // and its type's mesh removed.
    auto first = Install({Ground(20, 20)});
    auto car = Install({Ground(30, 30)}, NavMeshBuildSettings::Car());
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), first);
    EXPECT_EQ(NavMesh::GetNavMeshData(CarAgentType), car);
    // This ground covers x 90 to 110. The miss at the origin and the hit at 100 show that the old
    // mesh was replaced, not added to.
    auto second = Install({Ground(20, 20, 100, 0)});
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), second);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 0}, hit, 1, NavMesh::AllAreas));

    NavMesh::RemoveNavMeshData(HumanoidAgentType);
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), nullptr);
    EXPECT_EQ(NavMesh::GetNavMeshData(CarAgentType), car);

    // A mesh owned by a scene leaves with it.
    SceneManager::Register("NavOwnerScene", 900, [](Scene&) {});
    SceneManager::Register("NavOtherScene", 901, [](Scene&) {});
    SceneManager::LoadScene("NavOwnerScene");
    // The second argument ties the mesh to a scene, so it goes when NavOtherScene is loaded. The
    // car mesh was installed without one and outlives both loads.
    NavMesh::AddNavMeshData(first, SceneManager::GetActiveScene());
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), first);
    SceneManager::LoadScene("NavOtherScene");
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), nullptr);
    EXPECT_EQ(NavMesh::GetNavMeshData(CarAgentType), car);
}

TEST_F(NavMeshBuildTest, CollectorGathersExplicitShapes) {
    NavSourceCollector c;
    EXPECT_EQ(c.bounds().size(), Vec3::zero);
    c.AddBox({0, -0.5f, 0}, Quat::Identity(), {20, 1, 20});
    // The quarter turn puts the long side on x: the wall covers x -5 to 5, z -1 to 1 and y 0 to 2.
    // Together with the ground, y -1 to 0 and x -10 to 10, that gives the bounds below.
    c.AddBox({0, 1, 0}, Quat::Euler(0, 90, 0), {2, 2, 10});
    ASSERT_EQ(c.sources().size(), 2u);
    Bounds b = c.bounds();
    EXPECT_NEAR(b.min().y, -1, 1e-4f);
    EXPECT_NEAR(b.max().y, 2, 1e-4f);
    EXPECT_NEAR(b.max().x, 10, 1e-4f);
    auto data = NavMeshBuilder::Build(NavMeshBuildSettings::Humanoid(), c.sources());
    ASSERT_TRUE(data);
    NavMesh::AddNavMeshData(data);
    // The turned wall runs along x: a path along z must go around it.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -8}, {0, 0, 8}, NavMesh::AllAreas, path));
    // Were the turn ignored, the wall would be only 2 m wide in x, and a path rounding it near x
    // 1.4 would cross this footprint.
    EXPECT_FALSE(PathCrosses(path.corners(), Footprint({0, 0, 0}, {10, 0, 2})));
}

TEST_F(NavMeshBuildTest, BuildFromSceneWithoutStaticCollidersSaysSo) {
    EXPECT_FALSE(NavMesh::BuildFromScene(NavMeshBuildSettings::Humanoid()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "NavMesh.BuildFromScene: no static colliders on the walkable layers for agent type 0"));
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), nullptr);
}

// A saved mesh loads as the same mesh: same tiles and polygons, the same paths and areas, and
// obstacles carve it; damaged bytes load nothing and say so.
TEST_F(NavMeshBuildTest, SavedMeshesLoadAsTheSameMesh) {
    std::vector<NavMeshBuildSource> sources = {Ground(60, 60)};
    // Blocks 8 m wide at x -20, 0 and 20 leave gaps of 12 m, the first from x -16 to -4.
    for (int i = 0; i < 3; ++i) sources.push_back(Block({-20.0f + 20 * static_cast<float>(i), 2, 0}, {8, 4, 30}));
    // The strip's top is at y -0.05 + 0.05 = 0, level with the ground, so it changes the area
    // without making a step. It covers z 18 to 22, beyond the blocks, which end at z 15.
    sources.push_back(NavMeshBuildSource::Box({0, -0.05f, 20}, Quat::Identity(), {20, 0.1f, 4}, NavMesh::JumpArea));
    NavMeshBuildSettings s;
    s.tileSize = 32;
    auto built = NavMeshBuilder::Build(s, sources);
    ASSERT_TRUE(built);
    const std::string bytes = NavMeshBuilder::Save(*built);
    auto loaded = NavMeshBuilder::Load(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->tileCount(), built->tileCount());
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    EXPECT_EQ(loaded->agentTypeID(), built->agentTypeID());
    EXPECT_EQ(loaded->settings().tileSize, 32);
    EXPECT_EQ(loaded->bounds().center, built->bounds().center);
    EXPECT_EQ(NavMeshBuilder::Save(*loaded), bytes);

    // Installs the given mesh alone, plans a path and samples the middle of the jump strip. The
    // sampled mask is appended as one more vector, so a single comparison covers both route and
    // area.
    auto corners = [](std::shared_ptr<NavMeshData> data, const Vector3& a, const Vector3& b) {
        NavMesh::RemoveAllNavMeshData();
        NavMesh::AddNavMeshData(std::move(data));
        NavMeshPath path;
        NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path);
        NavMeshHit hit;
        NavMesh::SamplePosition({0, 0, 20}, hit, 1, NavMesh::AllAreas);
        std::vector<Vector3> out = path.corners();
        out.push_back(Vector3(static_cast<float>(hit.mask)));
        return out;
    };
    EXPECT_EQ(corners(built, {-28, 0, -10}, {28, 0, 10}), corners(loaded, {-28, 0, -10}, {28, 0, 10}));
    // Obstacles carve the loaded mesh: a wall across the gap between two blocks closes it.
    auto* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({-10, 0, 0});
    auto* obstacle = wall->AddComponent<NavMeshObstacle>();
    // Fills the gap from x -16 to -4, and its 70 m length overhangs the 60 m ground at both ends,
    // so no way round is left.
    obstacle->size = {12, 3, 70};
    NavMeshPath open;
    // Planned before the next frame, while the new obstacle has not carved anything yet; the Frame
    // call below lets it take effect.
    ASSERT_TRUE(NavMesh::CalculatePath({-28, 0, 0}, {28, 0, 0}, NavMesh::AllAreas, open));
    Frame();
    NavMeshPath closed;
    NavMesh::CalculatePath({-28, 0, 0}, {28, 0, 0}, NavMesh::AllAreas, closed);
    EXPECT_EQ(open.status(), NavMeshPathStatus::PathComplete);
    EXPECT_NE(closed.status(), NavMeshPathStatus::PathComplete);

    const struct {
        const char* what;
        std::string bytes;
        const char* log;
    } bad[] = {
        {"empty", "", "NavMeshBuilder: cannot load a saved mesh: too short"},
        {"cut short", bytes.substr(0, bytes.size() - 10), "NavMeshBuilder: cannot load a saved mesh: cut short"},
        {"trailing", bytes + "x", "NavMeshBuilder: cannot load a saved mesh: trailing bytes"},
        {"not a mesh", "XXXX" + bytes.substr(4), "NavMeshBuilder: cannot load a saved mesh: not a saved mesh"},
        // A changed parameter once had Detour ask for 50 GB (tests/data/fuzz/nav_bake/); a
        // changed byte anywhere is refused before Detour sees any of it.
        {"a changed parameter", [&] {
             std::string b = bytes;
             // Flipping a bit with xor changes the byte whatever it held, so this entry cannot
             // turn out equal to the good save. The lambda edits a copy because other entries need
             // the original bytes.
             b[100] = static_cast<char>(b[100] ^ 0x40);
             return b;
         }(), "NavMeshBuilder: cannot load a saved mesh: damaged"},
        {"a changed tile byte", [&] {
             std::string b = bytes;
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 1);
             return b;
         }(), "NavMeshBuilder: cannot load a saved mesh: damaged"},
    };
    for (const auto& b : bad) {
        // The last two entries expect the same text, so the second could pass on the first one's
        // error if the log were kept.
        log.Clear();
        EXPECT_EQ(NavMeshBuilder::Load(b.bytes), nullptr) << b.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, b.log)) << b.what;
    }
}

}  // namespace
}  // namespace nav_test
