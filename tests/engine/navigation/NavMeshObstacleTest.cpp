/*
 * Checks that obstacles cut holes in a navigation mesh at run time and that the holes close again
 * when the obstacle moves, is switched off or is destroyed. A test usually installs a mesh, adds
 * an obstacle, steps frames and then looks at path status, path corners or the distance to the
 * nearest walkable point. Carving is done in the frame step, so a check made straight after a
 * change still sees the old mesh; installing a mesh is the exception, as obstacles already present
 * carve it at once. Tests that loop over cases reset the world and install again, because the
 * obstacle of the last case would otherwise stay in it.
 */
#include <functional>
#include <vector>

#include "tests/engine/navigation/NavFixture.h"

namespace nav_test {
namespace {

class NavMeshObstacleTest : public NavTest {
protected:
    // Sets neither carving nor carveOnlyStationary, so the tests rely on a new obstacle carving by
    // default and without waiting for it to rest. With position y = 1 and height 2 the box stands
    // on the ground, from y = 0 to 2.
    NavMeshObstacle* AddObstacle(const Vector3& position, const Vector3& size, float yaw = 0) {
        auto* go = GameObject::Create("Parked");
        go->transform()->SetPositionAndRotation(position, Quat::Euler(0, yaw, 0));
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->size = size;
        return o;
    }
    // Drops the result of CalculatePath because the status carries it: a failed search leaves
    // PathInvalid.
    static NavMeshPath Path(const Vector3& from, const Vector3& to) {
        NavMeshPath p;
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, p);
        return p;
    }
    // How far the nearest walkable point is from p (large when p is carved out).
    static float ClearanceAt(const Vector3& p) {
        NavMeshHit hit;
        // With nothing walkable within 5 m the answer is 99, so a "carved" check (greater than)
        // passes and a "walkable" check (less than) fails.
        return NavMesh::SamplePosition(p, hit, 5, NavMesh::AllAreas) ? FlatDistance(hit.position, p) : 99.0f;
    }
};

TEST_F(NavMeshObstacleTest, CarvingBlocksACorridorAtTheEndOfTheFrameUntilItGoes) {
    using Remove = std::function<void(NavMeshObstacle*)>;
    struct Case {
        const char* name;
        Remove remove;
    };
    const Case cases[] = {
        {"disabled", [](NavMeshObstacle* o) { o->SetEnabled(false); }},
        {"carving off", [](NavMeshObstacle* o) { o->carving = false; }},
        {"object deactivated", [](NavMeshObstacle* o) { o->gameObject()->SetActive(false); }},
        {"component destroyed", [](NavMeshObstacle* o) { Destroy(o); }},
        {"object destroyed", [](NavMeshObstacle* o) { Destroy(o->gameObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        // A street 4 m wide with nothing around it.
        Install({Ground(40, 4)});
        const Vector3 from(-10, 0, 0), to(10, 0, 0);
        ASSERT_EQ(Path(from, to).status(), NavMeshPathStatus::PathComplete);

        // The box reaches from z = -3 to 3 and the street only from -2 to 2, so there is no way
        // round and the path can only be partial.
        auto* o = AddObstacle({0, 1, 0}, {2, 2, 6});
        EXPECT_EQ(Path(from, to).status(), NavMeshPathStatus::PathComplete);  // not before the frame ends
        Frame();
        NavMeshPath blocked = Path(from, to);
        EXPECT_EQ(blocked.status(), NavMeshPathStatus::PathPartial);
        // The near face is at x = -1 and the agent's radius pushes the carved edge out to about
        // -1.4, so the partial path has to end short of -1.3.
        EXPECT_LT(blocked.corners().back().x, -1.3f);

        c.remove(o);
        Frames(2);  // a destroy is done after the first frame's carving
        EXPECT_EQ(Path(from, to).status(), NavMeshPathStatus::PathComplete);
    }
}

TEST_F(NavMeshObstacleTest, AnObstacleDestroyedInAFrameNoLongerBlocksFromTheNextOn) {
    // Destroyed while carved, or before its first carving: either way the frame that destroys it
    // carves nothing for it. A destroy with a delay still blocks until it is due.
    struct Case {
        const char* name;
        bool carvedFirst;
        std::function<void(NavMeshObstacle*)> destroy;
        // A frame lasts 0.02 s, so a destroy due in one second is still about 50 frames away when
        // the path is checked.
        bool blocksAfterOneFrame;
    };
    const Case cases[] = {
        {"object destroyed", true, [](NavMeshObstacle* o) { Destroy(o->gameObject()); }, false},
        {"component destroyed", true, [](NavMeshObstacle* o) { Destroy(o); }, false},
        {"parent destroyed", true, [](NavMeshObstacle* o) { Destroy(o->transform()->parent()->gameObject()); }, false},
        {"destroyed before its first carving", false, [](NavMeshObstacle* o) { Destroy(o->gameObject()); }, false},
        {"destroyed in a second", true, [](NavMeshObstacle* o) { Destroy(o->gameObject(), 1.0f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Install({Ground(40, 4)});
        const Vector3 from(-10, 0, 0), to(10, 0, 0);
        // Each case gets the parent, though only "parent destroyed" reaches for it, so the cases
        // differ in nothing but how the obstacle goes.
        auto* holder = GameObject::Create("Holder");
        auto* o = AddObstacle({0, 1, 0}, {2, 2, 6});
        o->transform()->SetParent(holder->transform());
        if (c.carvedFirst) {
            Frame();
            // Without this a case could pass with an obstacle that never blocked anything.
            ASSERT_EQ(Path(from, to).status(), NavMeshPathStatus::PathPartial);
        }
        c.destroy(o);
        Frame();
        EXPECT_EQ(Path(from, to).status(),
                  c.blocksAfterOneFrame ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete);
    }
}

TEST_F(NavMeshObstacleTest, PathsGoAroundAnObstacleAndFollowItWhenItMoves) {
    Install({Ground(40, 40)});
    const Vector3 from(-10, 0, 0), to(10, 0, 0), size(2, 2, 6);
    auto* o = AddObstacle({0, 1, 0}, size);
    Frame();
    NavMeshPath p = Path(from, to);
    EXPECT_EQ(p.status(), NavMeshPathStatus::PathComplete);
    // Start, end and at least one turn between them; a straight path has just two corners.
    EXPECT_GE(p.corners().size(), 3u);
    EXPECT_GT(Clearance(p.corners(), Footprint({0, 0, 0}, size)), 0.3f);

    // Moved out of the way onto z = 8: the old spot is walkable again, the new one is carved.
    o->transform()->SetPosition({0, 1, 8});
    Frame();
    EXPECT_LT(ClearanceAt({0, 0, 0}), 0.05f);
    EXPECT_GT(ClearanceAt({0, 0, 8}), 1.0f);
    p = Path(from, to);
    EXPECT_EQ(p.corners().size(), 2u);

    // A nudge below the move threshold does not carve again.
    o->transform()->SetPosition({0.05f, 1, 8});
    // Read after the nudge but before the frame, since the frame is where a new carve would change
    // the mesh.
    const auto before = NavMesh::GetNavMeshData(HumanoidAgentType)->polygonCount();
    Frame();
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType)->polygonCount(), before);
    EXPECT_GT(ClearanceAt({0, 0, 8}), 1.0f);
}

TEST_F(NavMeshObstacleTest, ATurnedObstacleCarvesItsOwnFootprint) {
    struct Case {
        float yaw;
        Vector3 carved;  // on the box's long axis
        Vector3 free;    // inside the box's bounds but off the box
    };
    // A 1 x 10 box: long along z before turning. Positive yaw turns +z toward +x.
    const Case cases[] = {
        {45, {2.8f, 0, 2.8f}, {2.8f, 0, -2.8f}},
        {-45, {2.8f, 0, -2.8f}, {2.8f, 0, 2.8f}},
        {90, {4, 0, 0}, {0, 0, 3.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        World::Reset();
        Install({Ground(40, 40)});
        AddObstacle({0, 1, 0}, {1, 2, 10}, c.yaw);
        Frame();
        EXPECT_GT(ClearanceAt(c.carved), 0.45f);
        // The box is symmetric about its centre, so the negated points must give the same answers.
        EXPECT_GT(ClearanceAt(-c.carved), 0.45f);
        EXPECT_LT(ClearanceAt(c.free), 0.05f);
        EXPECT_LT(ClearanceAt(-c.free), 0.05f);
    }
}

TEST_F(NavMeshObstacleTest, AnAgentPlansAroundAnObstacleDroppedOnItsPath) {
    Install({Ground(40, 40)});
    auto* walker = GameObject::Create("Walker");
    walker->transform()->SetPosition({-10, 0, 0});
    auto* agent = walker->AddComponent<NavMeshAgent>();
    // The path is planned within this call: its corners are read before any frame has run.
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    EXPECT_EQ(agent->path().corners().size(), 2u);

    AddObstacle({0, 1, 0}, {2, 2, 6});
    // One frame has to do both, carve the obstacle and give the agent a new path.
    Frame();
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    auto corners = agent->path().corners();
    EXPECT_GE(corners.size(), 3u);
    EXPECT_GT(Clearance(corners, Footprint({0, 0, 0}, {2, 0, 6})), 0.3f);
    // The agent must now steer for a turn on the way, not for the destination itself.
    EXPECT_GT(FlatDistance(agent->steeringTarget(), {10, 0, 0}), 1.0f);
}

TEST_F(NavMeshObstacleTest, CarveOnlyStationaryWaitsUntilTheObstacleRests) {
    Install({Ground(40, 40)});
    auto* o = AddObstacle({-5, 1, 0}, {2, 2, 2});
    o->carveOnlyStationary = true;
    // Moves 0.5 m a frame, from x = -5 to -0.5. The first pass sets the position the obstacle
    // already has, so a single frame at rest must not be enough to carve.
    for (int i = 0; i < 10; ++i) {
        o->transform()->SetPosition({-5 + 0.5f * static_cast<float>(i), 1, 0});
        Frame();
        EXPECT_LT(ClearanceAt(o->transform()->position() - Vector3(0, 1, 0)), 0.05f);
    }
    Frames(30);  // 0.6 s standing still
    EXPECT_GT(ClearanceAt(o->transform()->position() - Vector3(0, 1, 0)), 0.9f);
}

TEST_F(NavMeshObstacleTest, ObstaclesCarveEveryMeshIncludingOnesBuiltAfterThem) {
    AddObstacle({0, 1, 0}, {2, 2, 2});
    // Runs a frame with an obstacle but no mesh to carve.
    Frame();
    Install({Ground(40, 40)});
    Install({Ground(40, 40)}, NavMeshBuildSettings::Car());
    // Carved at once, each widened by its own agent's radius.
    NavMeshHit hit;
    // No frame is stepped after the installs, so the hole has to be there already. The filter's
    // agent type picks the mesh: the half width of 1 grows to about 1.4 for the humanoid and about
    // 2.2 for the car.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMeshQueryFilter{HumanoidAgentType, NavMesh::AllAreas}));
    EXPECT_NEAR(FlatDistance(hit.position, {0, 0, 0}), 1.4f, 0.3f);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMeshQueryFilter{CarAgentType, NavMesh::AllAreas}));
    EXPECT_NEAR(FlatDistance(hit.position, {0, 0, 0}), 2.2f, 0.4f);
}

TEST_F(NavMeshObstacleTest, AnObstacleBeyondTheCacheWarnsOnceAndCarvesWhenRoomFrees) {
    NavMeshBuildSettings settings = NavMeshBuildSettings::Humanoid();
    // Room for one obstacle: the first one added takes it and the second has to wait.
    settings.maxObstacles = 1;
    Install({Ground(40, 40)}, settings);
    auto* first = AddObstacle({-8, 1, 0}, {2, 2, 2});
    AddObstacle({8, 1, 0}, {2, 2, 2});
    Frames(5);
    EXPECT_GT(ClearanceAt({-8, 0, 0}), 0.9f);
    EXPECT_LT(ClearanceAt({8, 0, 0}), 0.05f);
    // Five frames have passed with the second obstacle waiting, so the warning must not repeat
    // each frame.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // Frees the only place; the waiting obstacle must take it by itself, without being touched and
    // without another warning.
    Destroy(first->gameObject());
    Frames(4);
    EXPECT_LT(ClearanceAt({-8, 0, 0}), 0.05f);
    EXPECT_GT(ClearanceAt({8, 0, 0}), 0.9f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace nav_test
