/*
 * Checks path searches and raycasts on meshes that don't change after they are installed, so no
 * frames are stepped. Each test builds its ground, walls and water from boxes, then compares
 * status, corners or hit point with values worked out from the box sizes. Tolerances are wide
 * because mesh edges lie about an agent's radius inside the real ones and are rounded to voxels.
 * Queries take either an area mask or a filter that also names the agent type, and both forms are
 * used.
 */
#include <cmath>
#include <vector>

#include "tests/engine/navigation/NavFixture.h"

namespace nav_test {
namespace {

class NavMeshPathTest : public NavTest {};

TEST_F(NavMeshPathTest, PathGoesAroundAWall) {
    // The wall covers z = -10 to 10 on ground that reaches from -20 to 20, which leaves a gap at
    // either end.
    const Vector3 wallCenter(0, 1, 0), wallSize(2, 2, 20);
    Install({Ground(40, 40), Block(wallCenter, wallSize)});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 2}, {10, 0, -3}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    const auto& c = path.corners();
    ASSERT_GE(c.size(), 3u);
    EXPECT_LT(FlatDistance(c.front(), {-10, 0, 2}), 0.05f);
    EXPECT_LT(FlatDistance(c.back(), {10, 0, -3}), 0.05f);
    // Around an end of the wall, keeping clear of it by about the agent's radius (less the
    // voxel and outline rounding).
    const Rect2 wall = Footprint(wallCenter, wallSize);
    EXPECT_GT(Clearance(c, wall), 0.3f);
    for (const auto& p : c) EXPECT_NEAR(p.y, 0, 0.25f);
    float length = 0;
    for (std::size_t i = 1; i < c.size(); ++i) length += Vec3::Distance(c[i - 1], c[i]);
    // Round the -z end the legs are about 15.1, 2.8 and 11.3, together 29.2; round the other end
    // it is about 30.7, so the limit allows both.
    EXPECT_LT(length, 32.0f);  // round an end; going round the ground's edge would be over 40

    path.ClearCorners();
    EXPECT_TRUE(path.corners().empty());
    // Clearing also resets the status, so an emptied path can't go on reporting its last result.
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshPathTest, StatusTellsCompletePartialAndInvalidPaths) {
    // The main ground and an island 20 m off its edge.
    Install({Ground(20, 20), Ground(10, 10, 40, 0)});
    struct Case {
        const char* name;
        Vector3 source, target;
        NavMeshQueryFilter filter;
        bool found;
        NavMeshPathStatus status;
    };
    // A target on a mesh that can't be reached still gives a partial path and true, while an end
    // with no mesh near it gives false and no corners. The ends need not lie on the surface: one
    // 1.2 m above the ground is still matched to it.
    const Case cases[] = {
        {"on the same ground", {-5, 0, 0}, {5, 0, 5}, {}, true, NavMeshPathStatus::PathComplete},
        {"body above the ground", {-5, 1.2f, 0}, {5, 0, 5}, {}, true, NavMeshPathStatus::PathComplete},
        {"target on the island", {-5, 0, 0}, {40, 0, 0}, {}, true, NavMeshPathStatus::PathPartial},
        {"source off any mesh", {200, 0, 0}, {5, 0, 5}, {}, false, NavMeshPathStatus::PathInvalid},
        {"target off any mesh", {-5, 0, 0}, {25, 0, 30}, {}, false, NavMeshPathStatus::PathInvalid},
        {"walkable not allowed", {-5, 0, 0}, {5, 0, 5}, {0, 1 << NavMesh::WaterArea}, false,
         NavMeshPathStatus::PathInvalid},
        {"no mesh for the agent type", {-5, 0, 0}, {5, 0, 5}, {CarAgentType, NavMesh::AllAreas}, false,
         NavMeshPathStatus::PathInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshPath path;
        EXPECT_EQ(NavMesh::CalculatePath(c.source, c.target, c.filter, path), c.found);
        EXPECT_EQ(path.status(), c.status);
        EXPECT_EQ(path.corners().empty(), !c.found);
    }
    // A partial path ends at the edge nearest to the target.
    NavMeshPath path;
    NavMesh::CalculatePath({-5, 0, 0}, {40, 0, 0}, NavMesh::AllAreas, path);
    ASSERT_FALSE(path.corners().empty());
    // The ground ends at x = 10 and the mesh about 0.4 short of that, so the path should stop near
    // 9.6.
    EXPECT_GT(path.corners().back().x, 8.5f);
    EXPECT_LT(path.corners().back().x, 10.0f);
}

TEST_F(NavMeshPathTest, AreaCostsAndMasksDecideWhetherAPathCrossesWater) {
    const int water = 1 << NavMesh::WaterArea;
    const Vector3 poolCenter(0, 0.05f, 0), poolSize(6, 0.1f, 6);
    Install({Ground(40, 40), Block(poolCenter, poolSize, 0, NavMesh::WaterArea)});
    struct Case {
        const char* name;
        float waterCost;
        int areaMask;
        bool crossesWater;
    };
    // The straight way is about 20 m with 6 m of it in water. Walking round adds only about 1.2 m,
    // so at cost 10, where the water alone weighs 60, the detour wins. The masked case puts the
    // cost back to 1, so that only the mask can keep the path out.
    const Case cases[] = {
        {"cheap water", 1, NavMesh::AllAreas, true},
        {"costly water", 10, NavMesh::AllAreas, false},
        {"water masked out", 1, ~water, false},
    };
    // Shrunk by 0.5 on each side so that a path running along the pool's edge doesn't count as
    // crossing it.
    const Rect2 pool = Footprint(poolCenter, poolSize).Grown(-0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cost is set on NavMesh, not on the query, so every case sets its own before
        // searching.
        NavMesh::SetAreaCost(NavMesh::WaterArea, c.waterCost);
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0.5f}, {10, 0, -0.5f}, c.areaMask, path));
        EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
        EXPECT_EQ(PathCrosses(path.corners(), pool), c.crossesWater);
    }
}

TEST_F(NavMeshPathTest, RaycastStopsAtEdgesAndDisallowedAreas) {
    const int water = 1 << NavMesh::WaterArea;
    Install({Ground(40, 40), Block({0, 1, 0}, {2, 2, 20}), Block({0, 0.05f, 15}, {2, 0.1f, 6}, 0, NavMesh::WaterArea)});
    struct Case {
        const char* name;
        Vector3 from, to;
        int areaMask;
        bool blocked;
        float stopX;  // where it stops (blocked) or ends
    };
    // True means blocked. The wall stops the ray at -1.4, its face at -1 plus the agent's radius,
    // but masked water stops it at -1.0, because a border between areas gets no such margin. A ray
    // that can't start, or has no valid target, is blocked where it begins.
    const Case cases[] = {
        {"into the wall", {-10, 0, 0}, {10, 0, 0}, NavMesh::AllAreas, true, -1.4f},
        {"past the wall's end", {-10, 0, -14}, {10, 0, -14}, NavMesh::AllAreas, false, 10},
        {"over water", {-10, 0, 15}, {10, 0, 15}, NavMesh::AllAreas, false, 10},
        {"water masked out", {-10, 0, 15}, {10, 0, 15}, ~water, true, -1.0f},
        {"off the mesh", {-60, 0, 0}, {10, 0, 0}, NavMesh::AllAreas, true, -60},
        {"toward no point", {-10, 0, 0}, {NAN, 0, 0}, NavMesh::AllAreas, true, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::Raycast(c.from, c.to, hit, c.areaMask), c.blocked);
        EXPECT_EQ(hit.hit, c.blocked);
        EXPECT_NEAR(hit.position.x, c.stopX, 0.3f);
    }
    NavMeshHit hit;
    NavMesh::Raycast({-10, 0, 0}, {10, 0, 0}, hit, NavMesh::AllAreas);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f);  // the edge faces back along the ray
    // From x = -10 to the edge at -1.4.
    EXPECT_NEAR(hit.distance, 8.6f, 0.3f);
    // No mesh for the agent type: blocked at once, and the hit says so.
    EXPECT_TRUE(NavMesh::Raycast({-10, 0, -14}, {10, 0, -14}, hit, NavMeshQueryFilter{CarAgentType, NavMesh::AllAreas}));
    EXPECT_TRUE(hit.hit);
}

}  // namespace
}  // namespace nav_test
