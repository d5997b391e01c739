// The water and surface sensors on a body carried through real trigger volumes and over real
// ground: the volume count, the water height from the volume entered last, and the ray's ground
// and water with the highest hit of each step.

#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/GameManager.h"
#include "game/damage/SurfaceSensor.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Sensors::SurfaceSensor;
using Game::Sensors::WaterSensor;

// The sensor with its trigger callbacks reachable, as the physics calls them.
class OpenSensor : public SurfaceSensor {
public:
    using SurfaceSensor::OnTriggerEnter;
    using SurfaceSensor::OnTriggerExit;
};

class SurfaceSensorTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
    }
    // A water volume: a trigger box on "Water" whose origin is its surface.
    engine::Collider* Pool(const std::string& name, const Vector3& surface, const Vector3& size) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Water);
        go->transform()->SetPosition(surface);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetCenter({0, -size.y / 2, 0});
        box->SetSize(size);
        box->SetIsTrigger(true);
        return box;
    }
    void Ground(const std::string& name, float top, const Vector3& at = Vector3(0)) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Terrain);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetCenter({0, top - 0.5f, 0});
        box->SetSize({4, 1, 4});
    }
    // A kinematic body carrying the sensor on a child trigger on "CollisionSensor".
    OpenSensor* Body(const Vector3& at, float rayLength = 3) {
        body = GameObject::Create("Body");
        body->SetLayer(content::Layers::Character);
        body->transform()->SetPosition(at);
        body->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* child = GameObject::Create("Sensor", body->transform());
        child->SetLayer(content::Layers::CollisionSensor);
        auto* trigger = child->AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.2f);
        trigger->SetIsTrigger(true);
        auto* s = child->AddComponent<OpenSensor>();
        s->SurfaceLayerMask = content::Layers::StaticMask() | (1u << content::Layers::Water);
        s->CheckingRayLenght = rayLength;
        return s;
    }
    void MoveTo(const Vector3& at) {
        body->transform()->SetPosition(at);
        Frames(3);
    }

    GameObject* body = nullptr;
};

TEST_F(SurfaceSensorTest, OverlappingVolumesAreCountedAndTheLastEnteredSetsTheHeight) {
    engine::Collider* low = Pool("Low", {0, 1, 0}, {4, 4, 4});
    engine::Collider* high = Pool("High", {3, 2, 0}, {4, 4, 4});
    OpenSensor* sensor = Body({-10, 0, 0});
    Frames(2);
    EXPECT_FALSE(sensor->InWater());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), WaterSensor::NoWater);
    MoveTo({0, 0, 0});
    EXPECT_EQ(sensor->waterTriggersCount, 1);
    EXPECT_TRUE(sensor->InWater());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), 1);
    MoveTo({1.5f, 0, 0});  // in both
    EXPECT_EQ(sensor->waterTriggersCount, 2);
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), 2);
    EXPECT_EQ(sensor->lastEnteredTrigger.get(), high);
    MoveTo({4, 0, 0});  // out of the low one: still in water
    EXPECT_EQ(sensor->waterTriggersCount, 1);
    EXPECT_TRUE(sensor->InWater());
    EXPECT_EQ(sensor->lastEnteredTrigger.get(), high);
    // The last entered again without leaving it first: not counted twice.
    sensor->OnTriggerEnter(high);
    EXPECT_EQ(sensor->waterTriggersCount, 1);
    // Leaving what was never entered does not go below 0.
    MoveTo({20, 0, 0});
    EXPECT_EQ(sensor->waterTriggersCount, 0);
    sensor->OnTriggerExit(low);
    EXPECT_EQ(sensor->waterTriggersCount, 0);
    Frames(1);
    EXPECT_FALSE(sensor->InWater());
    EXPECT_FALSE(sensor->lastEnteredTrigger);
    // Other triggers are no water.
    auto* other = GameObject::Create("Zone")->AddComponent<engine::BoxCollider>();
    other->SetIsTrigger(true);
    sensor->OnTriggerEnter(other);
    EXPECT_EQ(sensor->waterTriggersCount, 0);
    // Reset forgets everything.
    MoveTo({0, 0, 0});
    sensor->Reset();
    EXPECT_EQ(sensor->waterTriggersCount, 0);
    EXPECT_FALSE(sensor->InWater());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), WaterSensor::NoWater);
}

TEST_F(SurfaceSensorTest, TheRayFindsTheHighestGroundAndTheWaterBelow) {
    Ground("Floor", 0);
    Ground("Step", 0.4f, {0, 0, 0});
    OpenSensor* sensor = Body({0, 1, 0});
    Frames(2);
    EXPECT_TRUE(sensor->AboveGround());
    EXPECT_FALSE(sensor->AboveWater());
    EXPECT_FLOAT_EQ(sensor->CurrGroundSurfaceHeight(), 0.4f);  // the highest of the step's hits
    // Past the ray's length: not above ground, the height kept from before.
    MoveTo({0, 5, 0});
    EXPECT_FALSE(sensor->AboveGround());
    EXPECT_FLOAT_EQ(sensor->CurrGroundSurfaceHeight(), 0.4f);
    // The offset lowers the ray's start.
    sensor->TransformPositionOffset = {0, -3, 0};
    Frames(1);
    EXPECT_TRUE(sensor->AboveGround());
    sensor->TransformPositionOffset = Vector3(0);

    // Over water: the surface from the ray while out of it; in it the ray leaves the height be
    // and "above water" is off.
    Pool("Basin", {10, -0.5f, 0}, {4, 3, 4});
    Ground("Bed", -3.5f, {10, 0, 0});
    MoveTo({10, 1, 0});
    EXPECT_TRUE(sensor->AboveWater());
    EXPECT_FALSE(sensor->InWater());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), -0.5f);
    EXPECT_FALSE(sensor->AboveGround());  // the bed lies deeper than the ray
    MoveTo({10, -1, 0});
    EXPECT_TRUE(sensor->InWater());
    EXPECT_FALSE(sensor->AboveWater());
    EXPECT_TRUE(sensor->AboveGround());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), -0.5f);
    EXPECT_EQ(sensor->CurrSurfaceStatePack().InWater, true);
}

TEST_F(SurfaceSensorTest, TheDebugLinesSayWhatTheSensorDoes) {
    Game::GameManager::ShowDebugs = true;
    Pool("Pond", {0, 1, 0}, {4, 4, 4});
    OpenSensor* sensor = Body({-10, 0, 0});
    sensor->DebugLog = true;
    sensor->SetEnabled(false);
    sensor->SetEnabled(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Сенсор воды проснулся."));
    MoveTo({0, 0, 0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Вошел в триггер: 1 Pond"));
    MoveTo({-10, 0, 0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Вышел из триггера: 0"));
    Game::GameManager::ShowDebugs = false;
}

}  // namespace
