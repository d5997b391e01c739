// The layer table, the collision matrix, the navigation areas and the humanoid's rig as the game
// looks them up by name.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Actors.h"
#include "content/Content.h"
#include "content/Tables.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::LayerMask;
using engine::Physics;

class TablesTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
    }
};

TEST_F(TablesTest, LayerNamesResolveToTheirNumbers) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"Default", 0},           {"Terrain", 8},           {"SimpleStaticObject", 9},
        {"ComplexStaticObject", 10}, {"Water", 11},          {"SmallDynamic", 12},
        {"BigDynamic", 13},       {"Character", 14},        {"CollisionSensor", 15},
        {"TrafficPseudoObstacles", 16}, {"AmbiantSound", 17}, {"QwestPoints", 18}, {"KickSensor", 19},
        {"MiniMap", 21},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.number) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.number), c.name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
}

TEST_F(TablesTest, CollisionMatrixPairs) {
    using namespace content::Layers;
    const struct {
        int a, b;
        bool collide;
    } cases[] = {
        // Bodies on the static layers and on one another.
        {Character, Terrain, true}, {Character, SimpleStaticObject, true}, {Character, BigDynamic, true},
        {Character, Character, true}, {BigDynamic, ComplexStaticObject, true},
        // Ragdoll bones land on the statics and are hit by vehicles.
        {SmallDynamic, Terrain, true}, {SmallDynamic, SimpleStaticObject, true}, {SmallDynamic, ComplexStaticObject, true},
        {SmallDynamic, BigDynamic, true},
        // Water wets everything that carries a water sensor.
        {Water, Character, true}, {Water, SmallDynamic, true}, {Water, BigDynamic, true}, {Water, Terrain, false},
        // Quest points and pick-ups (Default triggers) see the player's sensor and the vehicles.
        {Default, CollisionSensor, true}, {Default, BigDynamic, true},
        // The bike's sensor sees characters; sensors ignore one another.
        {CollisionSensor, Character, true}, {CollisionSensor, CollisionSensor, false},
        // Only the look-ahead boxes meet the traffic lights' blocks.
        {TrafficPseudoObstacles, CollisionSensor, true}, {TrafficPseudoObstacles, BigDynamic, false},
        {TrafficPseudoObstacles, Character, false},
        // Quest points meet only the sensors: the player's sensor and its marker collider.
        {QwestPoints, CollisionSensor, true}, {QwestPoints, Character, false}, {QwestPoints, BigDynamic, false},
        {QwestPoints, Terrain, false}, {QwestPoints, QwestPoints, false},
        // The kick's reach holds people, vehicles, ragdolls and props, never the ground or walls.
        {KickSensor, Character, true}, {KickSensor, BigDynamic, true}, {KickSensor, SmallDynamic, true},
        {KickSensor, ComplexStaticObject, true}, {KickSensor, Terrain, false}, {KickSensor, SimpleStaticObject, false},
        {KickSensor, CollisionSensor, false}, {KickSensor, Water, false},
        // Ambient zones touch only the player's body.
        {AmbiantSound, Character, true}, {AmbiantSound, BigDynamic, false}, {AmbiantSound, Default, false},
        // The map touches nothing, itself included.
        {MiniMap, Default, false}, {MiniMap, Character, false}, {MiniMap, MiniMap, false}, {MiniMap, Terrain, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!Physics::GetIgnoreLayerCollision(c.a, c.b), c.collide)
            << LayerMask::LayerToName(c.a) << " / " << LayerMask::LayerToName(c.b);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.a, c.b), Physics::GetIgnoreLayerCollision(c.b, c.a));
    }
}

// An ignored pair neither collides nor raises trigger events in the simulation itself.
TEST_F(TablesTest, IgnoredLayersRaiseNoTriggerEvents) {
    struct Counter : engine::Behaviour {
        int enters = 0;
        void OnTriggerEnter(engine::Collider*) override { ++enters; }
    };
    auto make = [](int layer, float x) {
        auto* go = engine::GameObject::Create("Body");
        go->SetLayer(layer);
        go->transform()->SetPosition({x, 0, 0});
        go->AddComponent<engine::SphereCollider>();
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        return go;
    };
    auto makeZone = [](int layer, float x) {
        auto* zone = engine::GameObject::Create("Zone");
        zone->SetLayer(layer);
        zone->transform()->SetPosition({x, 0, 0});
        zone->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        return zone->AddComponent<Counter>();
    };
    using namespace content::Layers;
    auto* ambient = makeZone(AmbiantSound, 0);
    make(Character, 0);
    auto* block = makeZone(TrafficPseudoObstacles, 10);
    make(Character, 10);
    Frames(3);
    EXPECT_EQ(ambient->enters, 1);
    EXPECT_EQ(block->enters, 0);
}

TEST_F(TablesTest, NavigationAreasAndTags) {
    const struct {
        const char* name;
        int area;
    } areas[] = {{"Walkable", 0}, {"Not Walkable", 1}, {"Jump", 2}, {"Water", 3},
                 {"Road", 4},     {"Grass", 5},        {"Sidewalk", 6}, {"Crossing", 7}};
    for (const auto& a : areas) EXPECT_EQ(engine::NavMesh::GetAreaFromName(a.name), a.area) << a.name;
    EXPECT_GT(engine::NavMesh::GetAreaCost(content::Areas::Road), engine::NavMesh::GetAreaCost(content::Areas::Sidewalk));
    const std::vector<std::string_view> tags(content::Tags::All().begin(), content::Tags::All().end());
    for (auto t : {"Player", "Robot", "CameraTransparent", "Untweakable", "MainCamera"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), t), tags.end()) << t;
}

TEST_F(TablesTest, HumanoidBonesAreFoundByTheirPaths) {
    auto* body = engine::Instantiate("Humanoid");
    ASSERT_NE(body, nullptr);
    auto* t = body->transform();
    for (const char* path : {"metarig", "metarig/hips", "metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R",
                             "metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L"})
        EXPECT_NE(t->Find(path), nullptr) << path;
    for (auto bone : content::Rig::SensedBones) EXPECT_NE(t->FindDeep(bone), nullptr) << bone;
    auto* right = t->Find(content::Rig::RightHandPath);
    auto* left = t->Find(content::Rig::LeftHandPath);
    ASSERT_TRUE(right && left);
    EXPECT_NE(right->Find("WeaponsPlaceholder"), nullptr);
    EXPECT_NE(right->Find("WeaponsPlaceholder/Fists"), nullptr);
    EXPECT_NE(right->Find("HookPlaceholder"), nullptr);
    EXPECT_NE(left->Find("LeftWeaponsPlaceholder"), nullptr);
    // The body stands 1.8 m tall: head near the top, hands at the sides, feet on the ground.
    EXPECT_NEAR(t->FindDeep("head")->position().y, 1.63f, 0.1f);
    EXPECT_GT(right->position().x, 0.1f);
    EXPECT_LT(left->position().x, -0.1f);
    EXPECT_NEAR(t->FindDeep("foot.L")->position().y, 0.1f, 0.1f);
    EXPECT_EQ(body->layer(), content::Layers::Character);
    // Limbs follow their bones: turning the forearm moves the forearm's visual.
    auto* fore = t->Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R");
    auto* geo = fore->Find("forearm.R_geo");
    ASSERT_NE(geo, nullptr);
    const auto before = geo->position();
    fore->SetLocalRotation(engine::Quat::Euler(-90, 0, 0));
    EXPECT_GT(engine::Vec3::Distance(before, geo->position()), 0.1f);
}

TEST_F(TablesTest, VehicleTemplates) {
    auto* car = engine::Instantiate("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetComponentsInChildren<engine::WheelCollider>().size(), 4u);
    for (const char* p : {"Wheels", "VehicleSubstrateColider", "SimpleModel/LeftDoor", "SimpleModel/RightDoor", "VehiclePoints/DriverPosition",
                          "VehiclePoints/EnterFromLeft", "VehiclePoints/CenterOfMass"})
        EXPECT_NE(car->transform()->Find(p), nullptr) << p;
    EXPECT_EQ(car->layer(), content::Layers::BigDynamic);
    for (const char* name : {"PoliceCar", "Bike", "Motorcycle", "Helicopter", "Tank", "Mech"}) {
        auto* v = engine::Instantiate(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_NE(v->GetComponentInChildren<engine::Collider>(), nullptr) << name;
        EXPECT_EQ(v->layer(), content::Layers::BigDynamic) << name;
    }
    auto* gun = engine::Instantiate("Pistol");
    ASSERT_NE(gun, nullptr);
    EXPECT_NE(gun->transform()->Find("Muzzle"), nullptr);
}

}  // namespace
