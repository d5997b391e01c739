#include <vector>

#include "engine/navigation/NavigationSystem.h"
#include "tests/engine/navigation/NavFixture.h"

namespace nav_test {
namespace {

// Flat ground with a wall across the middle; the walker starts left of it.
class NavMeshAgentTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        Install({Ground(40, 40), Block(wallCenter, wallSize)});
        walker = GameObject::Create("Walker");
        walker->transform()->SetPosition(start);
        agent = walker->AddComponent<NavMeshAgent>();
    }

    // Locomotion stand-in: moves the body up to `step` toward the steering target on the ground.
    void StepBody(float step) {
        Vector3 p = walker->transform()->position();
        Vector3 d = agent->steeringTarget() - p;
        d.y = 0;
        walker->transform()->SetPosition(p + Vec3::ClampMagnitude(d, step));
    }

    const Vector3 wallCenter{0, 1, 0}, wallSize{2, 2, 20};
    const Vector3 start{-10, 0, 2}, goal{10, 0, -3};
    GameObject* walker = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(NavMeshAgentTest, SteeringTargetAdvancesCornerByCornerAsTheBodyWalks) {
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(FlatDistance(agent->destination(), goal), 0.05f);
    const std::vector<Vector3> corners = agent->path().corners();
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(Vec3::Distance(agent->steeringTarget(), corners[1]), 1e-4f);

    // desiredVelocity points at the steering target at the agent's speed.
    agent->speed = 2.5f;
    Vector3 v = agent->desiredVelocity();
    EXPECT_NEAR(Vec3::Magnitude(v), 2.5f, 1e-4f);
    EXPECT_GT(Vec3::Dot(Vec3::Normalized(v), Vec3::Normalized(corners[1] - agent->nextPosition())), 0.999f);

    // The body never moved by the agent: only our stand-in moves it.
    Frames(3);
    EXPECT_EQ(walker->transform()->position(), start);

    std::vector<Vector3> targets = {agent->steeringTarget()};
    float lastRemaining = agent->remainingDistance();
    const Rect2 wall = Footprint(wallCenter, wallSize);
    for (int i = 0; i < 400 && Vec3::Magnitude(agent->desiredVelocity()) > 0; ++i) {
        StepBody(0.25f);
        Frame();
        EXPECT_FALSE(wall.Contains(walker->transform()->position()));
        EXPECT_LE(agent->remainingDistance(), lastRemaining + 1e-3f);
        lastRemaining = agent->remainingDistance();
        if (Vec3::Distance(agent->steeringTarget(), targets.back()) > 0.05f) targets.push_back(agent->steeringTarget());
    }
    // Every corner in turn, then the end.
    ASSERT_EQ(targets.size(), corners.size() - 1);
    for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_LT(Vec3::Distance(targets[i], corners[i + 1]), 0.05f);
    EXPECT_LT(FlatDistance(walker->transform()->position(), goal), 0.1f);
    EXPECT_LT(agent->remainingDistance(), 0.1f);
    EXPECT_EQ(agent->desiredVelocity(), Vec3::zero);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavMeshAgentTest, StoppedOrCloseEnoughMeansNoDesiredVelocity) {
    ASSERT_TRUE(agent->SetDestination({-10, 0, -8}));  // straight, 10 m
    EXPECT_NEAR(agent->remainingDistance(), 10, 0.1f);
    agent->Stop();
    EXPECT_EQ(agent->desiredVelocity(), Vec3::zero);
    EXPECT_TRUE(agent->hasPath());
    agent->Resume();
    EXPECT_GT(Vec3::Magnitude(agent->desiredVelocity()), 0);
    agent->stoppingDistance = 10.5f;
    EXPECT_EQ(agent->desiredVelocity(), Vec3::zero);
    agent->stoppingDistance = 9.5f;
    EXPECT_GT(Vec3::Magnitude(agent->desiredVelocity()), 0);

    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(agent->desiredVelocity(), Vec3::zero);
    EXPECT_EQ(agent->steeringTarget(), start);
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity);
}

TEST_F(NavMeshAgentTest, CalculatePathLeavesTheCurrentPathAndSetPathTakesItOver) {
    // A pond on the straight way south: the agent's own plan wades through it.
    World::Reset();
    const Vector3 pondCenter(-10, 0.05f, -6), pondSize(6, 0.1f, 4);
    Install({Ground(40, 40), Block(pondCenter, pondSize, 0, NavMesh::WaterArea)});
    walker = GameObject::Create("Walker");
    walker->transform()->SetPosition(start);
    agent = walker->AddComponent<NavMeshAgent>();
    const Vector3 south(-10, 0, -14);
    const Rect2 pond = Footprint(pondCenter, pondSize).Grown(-0.5f);

    NavMeshPath own;
    ASSERT_TRUE(agent->CalculatePath(south, own));
    EXPECT_EQ(own.status(), NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(PathCrosses(own.corners(), pond));
    EXPECT_FALSE(agent->hasPath());  // planning alone sets nothing

    // A path planned elsewhere round the pond; the body moves a little before it is handed over.
    NavMeshPath dry;
    ASSERT_TRUE(NavMesh::CalculatePath(start, south, ~(1 << NavMesh::WaterArea), dry));
    ASSERT_FALSE(PathCrosses(dry.corners(), pond));
    walker->transform()->SetPosition(start + Vector3(0.3f, 0, 0));
    ASSERT_TRUE(agent->SetPath(dry));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(PathCrosses(agent->path().corners(), pond));
    EXPECT_LT(FlatDistance(agent->nextPosition(), start + Vector3(0.3f, 0, 0)), 0.05f);
    EXPECT_LT(FlatDistance(agent->destination(), south), 0.05f);

    NavMeshPath nothing;
    EXPECT_FALSE(agent->SetPath(nothing));
    EXPECT_TRUE(agent->hasPath());  // unchanged
    NavMeshPath offMesh;
    EXPECT_FALSE(agent->CalculatePath({80, 0, 0}, offMesh));
    EXPECT_EQ(offMesh.status(), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(agent->SetPath(offMesh));
    EXPECT_FALSE(PathCrosses(agent->path().corners(), pond));
}

TEST_F(NavMeshAgentTest, OnlyAnEnabledAgentNearTheMeshIsOnIt) {
    struct Case {
        const char* name;
        Vector3 position;
        int agentType;
        bool enabled;
        bool onMesh;
    };
    const Case cases[] = {
        {"standing on the ground", {-10, 0, 2}, HumanoidAgentType, true, true},
        {"body centre a metre up", {-10, 1, 2}, HumanoidAgentType, true, true},
        {"far off the ground", {-60, 0, 0}, HumanoidAgentType, true, false},
        {"high in the air", {-10, 8, 2}, HumanoidAgentType, true, false},
        {"disabled", {-10, 0, 2}, HumanoidAgentType, false, false},
        {"no mesh for cars", {-10, 0, 2}, CarAgentType, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        walker->transform()->SetPosition(c.position);
        agent->agentTypeID = c.agentType;
        agent->SetEnabled(c.enabled);
        EXPECT_EQ(agent->isOnNavMesh(), c.onMesh);
    }
}

TEST_F(NavMeshAgentTest, DisabledAgentRefusesToPlanAndForgetsItsPath) {
    ASSERT_TRUE(agent->SetDestination(goal));
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->SetDestination(goal));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "NavMeshAgent.SetDestination: the agent on Walker is disabled or its object is inactive"));
    NavMeshPath p;
    EXPECT_FALSE(agent->CalculatePath(goal, p));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    // A stop does not outlive the agent's object going inactive (a pooled vehicle's next run).
    agent->SetEnabled(true);
    agent->Stop();
    walker->SetActive(false);
    EXPECT_FALSE(agent->SetDestination(goal));
    walker->SetActive(true);
    EXPECT_FALSE(agent->isStopped);
    EXPECT_TRUE(agent->SetDestination(goal));
    EXPECT_GT(Vec3::Magnitude(agent->desiredVelocity()), 0);
    // A target off the mesh: false without an error, and the path planned before stays.
    log.Clear();
    EXPECT_FALSE(agent->SetDestination({70, 0, 0}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LT(FlatDistance(agent->destination(), goal), 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(NavMeshAgentTest, BodyThatLeavesItsCorridorGetsANewPathFromWhereItIs) {
    ASSERT_TRUE(agent->SetDestination(goal));
    const float before = agent->remainingDistance();
    // Carried round the far end of the wall (a vehicle, a push): no wall between it and the goal.
    walker->transform()->SetPosition({4, 0, 12});
    EXPECT_LT(Vec3::Distance(agent->steeringTarget(), agent->destination()), 0.05f);
    EXPECT_NEAR(agent->remainingDistance(), Vec3::Distance({4, 0, 12}, goal), 0.1f);
    EXPECT_NE(agent->remainingDistance(), before);

    // Warp puts the body on the other side at once and plans from there.
    EXPECT_TRUE(agent->Warp({8, 0, -3}));
    EXPECT_EQ(walker->transform()->position(), Vector3(8, 0, -3));
    EXPECT_NEAR(agent->remainingDistance(), 2, 0.05f);
    EXPECT_FALSE(agent->Warp({90, 0, 0}));
    EXPECT_EQ(walker->transform()->position(), Vector3(90, 0, 0));
}

TEST_F(NavMeshAgentTest, ANewMeshMakesTheAgentPlanAgain) {
    ASSERT_TRUE(agent->SetDestination(goal));
    ASSERT_GE(agent->path().corners().size(), 3u);
    // The wall is gone in the new build: the path becomes straight.
    Install({Ground(40, 40)});
    EXPECT_EQ(agent->path().corners().size(), 2u);
    EXPECT_TRUE(agent->hasPath());
    NavMesh::RemoveAllNavMeshData();
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavMeshAgentTest, EverySearchOverTheMeshIsCounted) {
    auto& navigation = World::Current().Get<NavigationSystem>();
    const long long start0 = navigation.pathSearches();
    NavMeshPath path;
    ASSERT_TRUE(agent->CalculatePath(goal, path));
    ASSERT_TRUE(NavMesh::CalculatePath(start, goal, NavMesh::AllAreas, path));
    EXPECT_EQ(navigation.pathSearches() - start0, 2);
    ASSERT_TRUE(agent->SetPath(path));
    EXPECT_EQ(navigation.pathSearches() - start0, 2) << "a path taken over is no search";
    // Off the mesh nothing is searched.
    EXPECT_FALSE(agent->CalculatePath({80, 0, 0}, path));
    EXPECT_EQ(navigation.pathSearches() - start0, 2);
    // A body carried out of its corridor plans again.
    walker->transform()->SetPosition({4, 0, 12});
    agent->steeringTarget();
    EXPECT_EQ(navigation.pathSearches() - start0, 3);
}

// A water strip across the whole ground: every path from left to right wades through it.
class SamplePathTest : public NavTest {};

TEST_F(SamplePathTest, SamplingAlongThePathFindsWhereItEntersWater) {
    const int water = 1 << NavMesh::WaterArea;
    Install({Ground(40, 40), Block({5, 0.05f, 0}, {2, 0.1f, 40}, 0, NavMesh::WaterArea)},
            NavMeshBuildSettings::Car());
    auto* car = GameObject::Create("Car");
    car->transform()->SetPosition({-10, 0, 0});
    auto* agent = car->AddComponent<NavMeshAgent>();
    agent->agentTypeID = CarAgentType;
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));

    struct Case {
        const char* name;
        int mask;
        float maxDistance;
        bool stoppedEarly;
        float x;  // where the sample lands
        float distance;
        int area;
    };
    const Case cases[] = {
        {"water is not passable", ~water, 50, true, 4, 14, water},
        {"path ends first", NavMesh::AllAreas, 50, true, 10, 20, 1},
        {"max distance on land", NavMesh::AllAreas, 5, false, -5, 5, 1},
        {"max distance in water", NavMesh::AllAreas, 15, false, 5, 15, water},
        {"land is not passable", ~1, 50, true, -10, 0, 1},
        {"negative max distance", NavMesh::AllAreas, -5, false, -10, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(agent->SamplePathPosition(c.mask, c.maxDistance, hit), c.stoppedEarly);
        EXPECT_EQ(hit.hit, c.stoppedEarly);
        EXPECT_NEAR(hit.position.x, c.x, 0.35f);
        EXPECT_NEAR(hit.distance, c.distance, 0.35f);
        EXPECT_EQ(hit.mask, c.area);
    }
    // From inside the water the sample starts there.
    car->transform()->SetPosition({5, 0, 0});
    NavMeshHit hit;
    EXPECT_TRUE(agent->SamplePathPosition(~water, 50, hit));
    EXPECT_NEAR(hit.distance, 0, 1e-4f);
    EXPECT_EQ(hit.mask, water);
    // Without a path: stopped at once.
    agent->ResetPath();
    EXPECT_TRUE(agent->SamplePathPosition(NavMesh::AllAreas, 50, hit));
    EXPECT_EQ(hit.distance, 0);
}

}  // namespace
}  // namespace nav_test
