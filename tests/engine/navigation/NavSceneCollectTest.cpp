/*
 * Checks what the navigation system takes from the colliders of a scene, both for building a mesh
 * and for sizing an obstacle. BuildScene lays out one shared scene, and Settings supplies the
 * layer mask that goes with it. The first test collects and builds from it directly; the second
 * does so inside a scene builder, where the mesh must appear only once the load is done and go
 * with the scene. The last test installs a plain ground and looks at an obstacle that shares its
 * object with a collider.
 */
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "tests/engine/navigation/NavFixture.h"

namespace nav_test {
namespace {

// BuildScene puts a box on this layer and Settings masks it out, so both have to use the same
// number.
constexpr int HiddenLayer = 9;

// A ground with a wall, and colliders that must stay out of the mesh: a body, a hidden layer, a
// trigger, a disabled collider, an inactive object and an ignored subtree; a water trigger that
// a modifier brings in.
class NavSceneCollectTest : public NavTest {
protected:
    static BoxCollider* Box(const char* name, const Vector3& position, const Vector3& size, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        // Set after the parent is given, and in world space, so a child's position here is not
        // relative to its parent.
        go->transform()->SetPosition(position);
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }

    static void BuildScene() {
        // One metre thick and centred at y = -0.5, so the walkable top is at 0.
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        // Scaled: a unit box stretched by its transform.
        auto* wall = Box("Wall", {0, 1, 0}, {1, 1, 1});
        wall->transform()->SetLocalScale({2, 2, 20});
        Box("Crate", {-10, 0.5f, -5}, {1, 1, 1})->gameObject()->AddComponent<Rigidbody>();
        Box("Hidden", {-10, 0.5f, 5}, {1, 1, 1})->gameObject()->SetLayer(HiddenLayer);
        Box("Sensor", {-6, 0.5f, 5}, {1, 1, 1})->SetIsTrigger(true);
        Box("Off", {-6, 0.5f, -5}, {1, 1, 1})->SetEnabled(false);
        Box("Stored", {-8, 0.5f, -8}, {1, 1, 1})->gameObject()->SetActive(false);
        auto* props = GameObject::Create("Props");
        // The modifier sits on the parent only; Bench has none of its own and must be left out
        // through it.
        props->AddComponent<NavMeshModifier>()->ignoreFromBuild = true;
        Box("Bench", {-14, 0.5f, 0}, {1, 1, 1}, props->transform());
        // A trigger like Sensor, so the modifier below is all that brings it into the mesh, as
        // water.
        auto* pond = Box("Pond", {10, 0.05f, 0}, {4, 0.1f, 4});
        pond->SetIsTrigger(true);
        auto* m = pond->gameObject()->AddComponent<NavMeshModifier>();
        m->overrideArea = true;
        m->area = NavMesh::WaterArea;
    }

    static float ClearanceAt(const Vector3& p) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, 5, NavMesh::AllAreas) ? FlatDistance(hit.position, p) : 99.0f;
    }

    static NavMeshBuildSettings Settings() {
        NavMeshBuildSettings s;
        s.layerMask = ~(1u << HiddenLayer);
        return s;
    }
};

TEST_F(NavSceneCollectTest, StaticCollidersOnTheWalkableLayersMakeTheMesh) {
    BuildScene();
    NavSourceCollector c;
    // Sources come in the order the boxes were made, which is why the pond is at index 2 below.
    ASSERT_EQ(c.CollectScene(Settings().layerMask), 3);  // ground, wall, pond
    EXPECT_EQ(c.sources()[2].area, NavMesh::WaterArea);
    // The wall's top, 1 plus half its scaled height of 2. Without the scale it would be 1.5.
    EXPECT_NEAR(c.bounds().max().y, 2, 1e-4f);

    ASSERT_TRUE(NavMesh::BuildFromScene(Settings()));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 2}, {10, 0, -3}, NavMesh::AllAreas, path));
    EXPECT_GT(Clearance(path.corners(), Footprint({0, 0, 0}, {2, 0, 20})), 0.3f);
    // Only the ground is under the left-out boxes.
    for (Vector3 p : {Vector3(-10, 0, -5), Vector3(-10, 0, 5), Vector3(-6, 0, 5), Vector3(-6, 0, -5),
                      Vector3(-8, 0, -8), Vector3(-14, 0, 0)})
        EXPECT_LT(ClearanceAt(p), 0.05f) << ToString(p);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0.2f, 0}, hit, 1, NavMesh::AllAreas));
    // The hit reports the area as a bit, not as its index.
    EXPECT_EQ(hit.mask, 1 << NavMesh::WaterArea);
}

TEST_F(NavSceneCollectTest, ASceneBuilderGetsItsMeshOnceLoadedAndLosesItWhenUnloaded) {
    SceneManager::Register("NavCollectScene", 910, [](Scene&) {
        BuildScene();
        // Inside a builder the call reports success although the mesh isn't there until the load
        // has finished.
        EXPECT_TRUE(NavMesh::BuildFromScene(Settings()));
        EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), nullptr);  // not yet
    });
    SceneManager::Register("NavEmptyScene", 911, [](Scene&) {});
    // The load is complete when this returns, so the mesh can be checked without stepping a frame.
    SceneManager::LoadScene("NavCollectScene");
    ASSERT_NE(NavMesh::GetNavMeshData(HumanoidAgentType), nullptr);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 2}, {10, 0, -3}, NavMesh::AllAreas, path));
    EXPECT_GT(Clearance(path.corners(), Footprint({0, 0, 0}, {2, 0, 20})), 0.3f);  // round the wall
    // Loading another scene unloads the first, and its mesh must go too even though the new scene
    // builds none.
    SceneManager::LoadScene("NavEmptyScene");
    EXPECT_EQ(NavMesh::GetNavMeshData(HumanoidAgentType), nullptr);
}

TEST_F(NavSceneCollectTest, AnObstacleTakesItsBoxFromTheCollider) {
    Install({Ground(40, 40)});
    auto* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 1, 0});
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* box = car->AddComponent<BoxCollider>();
    box->SetSize({2, 1.5f, 4.5f});
    box->SetCenter({0, -0.2f, 0.5f});
    // Added after the collider has its size and centre, because the obstacle already holds those
    // values on the next line.
    auto* o = car->AddComponent<NavMeshObstacle>();
    EXPECT_EQ(o->size, Vector3(2, 1.5f, 4.5f));
    EXPECT_EQ(o->center, Vector3(0, -0.2f, 0.5f));
    Frame();
    // The box covers z = -1.75 to 2.75, or about -2.15 to 3.15 with the agent's radius. Were the
    // centre ignored it would be about -2.65 to 2.65, and both checks would fail: 2.5 would be
    // only 0.15 from the edge and -2.6 would be carved.
    EXPECT_GT(ClearanceAt({0, 0, 2.5f}), 0.3f);
    EXPECT_LT(ClearanceAt({0, 0, -2.6f}), 0.05f);  // the box sits forward of the object
}

}  // namespace
}  // namespace nav_test
