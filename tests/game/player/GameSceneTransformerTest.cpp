// The robot body in the Game scene: swapped in by its power-up, it changes into a car on the
// action key, is driven, and changes back on the transform key; the growing box, the health the
// car shares with the robot, and the room the robot needs to stand up.

#include <cmath>
#include <functional>

#include "content/RobotBody.h"
#include "content/Tables.h"
#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/Transformer.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::Transformer;
using Game::Players::TransformerForm;

class GameSceneTransformer : public GameSceneBodyTest {
protected:
    void SetUp() override {
        GameSceneBodyTest::SetUp();
        auto* item = dynamic_cast<Game::Items::GameItemPlayerChanger*>(
            Game::Items::ItemsManager::Instance()->GetItem(content::Robot::ItemId));
        ASSERT_NE(item, nullptr);
        // An hour left, as if bought: the robot stays until a test ends the power-up.
        item->RemainingDuration = 3600;
        item->Activate();
        Frames(10);
        robot = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(robot, body) << "the power-up swapped the robot in";
        transformer = robot->Transformer.get();
        ASSERT_NE(transformer, nullptr);
        ASSERT_TRUE(transformer->inited);
        hub = Game::Players::PlayerInteractionsManager::Instance();
    }
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Frame();
        return condition();
    }
    int CarsInUse() {
        auto* config = Game::PoolManager::Instance()->GetPoolConfig(content::Robot::Car);
        return config ? config->ItemsInUse : 0;
    }
    // Into a car by the action key, waited out.
    Game::Vehicles::DrivableVehicle* ToCar() {
        script->KeyTap(KeyCode::T);
        if (!Until([&] { return transformer->currentForm == TransformerForm::Car && !transformer->transformating; }, 400))
            return nullptr;
        GameObject* car = transformer->car.get();
        return car ? car->GetComponent<Game::Vehicles::DrivableVehicle>() : nullptr;
    }

    Game::Players::Player* robot = nullptr;
    Transformer* transformer = nullptr;
    Game::Players::PlayerInteractionsManager* hub = nullptr;
};

TEST_F(GameSceneTransformer, ChangesIntoACarByTheActionKeyIsDrivenAndChangesBackByTheTransformKey) {
    Transform* onGround = GameObject::Find("UI/Canvas/Game/Controls/Character/OnGroundControls/Transformation")->transform();
    EXPECT_TRUE(onGround->gameObject()->activeInHierarchy());
    BoxCollider* box = transformer->transformationCollider.get();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->size(), Vector3(0));

    // Into a car: the box grows from nothing over the clip and ends at its template size.
    robot->Health.Set(robot->Health.Max * 0.8f);  // hurt before the change
    script->KeyTap(KeyCode::T);
    ASSERT_TRUE(Until([&] { return transformer->transformating; }, 5));
    ASSERT_TRUE(Until([&] { return box->enabled(); }, 60)) << "after the pause to the T-pose";
    EXPECT_TRUE(robot->MainRigidbody()->isKinematic());
    EXPECT_FALSE(transformer->robotModel->activeSelf());
    EXPECT_TRUE(transformer->transformationModel->activeSelf());
    script->KeyTap(KeyCode::T);  // ignored while the change runs
    while (Time::time() - transformer->transformationStartTime < transformer->timeToTransformation / 2) Frame();
    const float half = box->size().z / content::Robot::ColliderSize.z;
    EXPECT_GT(half, 0.4f);
    EXPECT_LT(half, 0.6f);
    const int carsBefore = CarsInUse();
    ASSERT_TRUE(Until([&] { return transformer->currentForm == TransformerForm::Car && !transformer->transformating; }, 300));
    EXPECT_EQ(CarsInUse(), carsBefore + 1) << "one car, the second tap did nothing";
    GameObject* carObject = transformer->car.get();
    ASSERT_NE(carObject, nullptr);
    auto* car = carObject->GetComponent<Game::Vehicles::DrivableCarForTransformer>();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(transformer->transformationModel->activeSelf());
    EXPECT_EQ(robot->transform()->parent(), carObject->transform());
    EXPECT_TRUE(hub->inVehicle);
    EXPECT_EQ(hub->LastDrivableVehicle.get(), car);

    // The car holds the robot's health: a hit on it costs the robot.
    Game::Vehicles::VehicleStatus* status = car->GetVehicleStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->HealthOwner(), robot);
    EXPECT_EQ(status->Faction, robot->Faction);
    const float carMax = engine::Templates::Find(content::Robot::Car)
                             ->Prototype()
                             ->GetComponentInChildren<Game::Vehicles::VehicleStatus>(true)
                             ->Health.Max;
    ASSERT_NE(carMax, robot->Health.Max);
    // One health: the car reads the robot's from the change on, and again after a hit that its
    // seat passed on to the robot; the seat reads the robot's too.
    EXPECT_FLOAT_EQ(status->Health.Current, robot->Health.Current);
    EXPECT_FLOAT_EQ(status->Health.Max, robot->Health.Max);
    ASSERT_NE(car->CurrentDriver.get(), nullptr);
    EXPECT_FLOAT_EQ(car->CurrentDriver->Health.Current, robot->Health.Current);
    EXPECT_FLOAT_EQ(car->CurrentDriver->Health.Max, robot->Health.Max);
    float health = robot->Health.Current;
    status->OnHit(Game::Damage::DamageType::Bullet, nullptr, 10, carObject->transform()->position(), Vector3(0, 0, 1), 0);
    EXPECT_LT(robot->Health.Current, health);
    EXPECT_FLOAT_EQ(status->Health.Current, robot->Health.Current);
    EXPECT_FLOAT_EQ(status->HealthProcent(), std::round(robot->Health.Current / robot->Health.Max * 10) / 10);

    // Driven forward.
    const Vector3 parked = carObject->transform()->position();
    script->KeyDown(KeyCode::W);
    Frames(120);
    script->KeyUp(KeyCode::W);
    EXPECT_GT(Vec3::Distance(carObject->transform()->position(), parked), 3.0f);
    Frames(60);

    // Back: out of the car at once, the car back in its pool with a health of its own.
    const Vector3 carAt = carObject->transform()->position();
    script->KeyTap(KeyCode::H);
    ASSERT_TRUE(Until([&] { return transformer->transformating; }, 5));
    EXPECT_FALSE(hub->inVehicle);
    EXPECT_EQ(robot->transform()->parent(), nullptr);
    EXPECT_LT(Vec3::Distance(robot->transform()->position(), carAt), 0.5f);
    EXPECT_EQ(CarsInUse(), carsBefore);
    EXPECT_EQ(status->HealthOwner(), nullptr);
    EXPECT_FLOAT_EQ(status->Health.Current, carMax) << "its own, full";
    EXPECT_FLOAT_EQ(status->Health.Max, carMax);
    health = robot->Health.Current;
    status->OnHit(Game::Damage::DamageType::Bullet, nullptr, 10, carAt, Vector3(0, 0, 1), 0);
    EXPECT_EQ(robot->Health.Current, health) << "the returned car no longer touches the robot";
    EXPECT_EQ(transformer->currentForm, TransformerForm::Car) << "until the clip has played";
    ASSERT_TRUE(Until([&] { return !transformer->transformating; }, 300));
    EXPECT_EQ(transformer->currentForm, TransformerForm::Robot);
    EXPECT_TRUE(transformer->robotModel->activeSelf());
    EXPECT_FALSE(robot->MainRigidbody()->isKinematic());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

// The robot stands up only with 4 m free above the check's start, 0.2 m over the stand-up point.
TEST_F(GameSceneTransformer, ARoofWithinFourMetresOverTheStandUpPointKeepsTheCar) {
    Game::Vehicles::DrivableVehicle* car = ToCar();
    ASSERT_NE(car, nullptr);
    Frames(30);
    const Vector3 start = transformer->RobotPointFromCar(*car->transform()) + Vector3(0, Transformer::SpaceCheckLift, 0);
    struct Case {
        float height;  // of the roof's underside over the check's start
        bool stands;
    };
    for (const Case c : {Case{3.9f, false}, Case{4.1f, true}}) {
        SCOPED_TRACE(c.height);
        auto* roof = GameObject::Create("Roof");
        roof->SetLayer(content::Layers::SimpleStaticObject);
        roof->transform()->SetPosition(start + Vector3(0, c.height + 0.1f, 0));
        roof->AddComponent<BoxCollider>()->SetSize({8, 0.2f, 8});
        Frame();
        EXPECT_EQ(transformer->EnoughSpaceForRobot(), c.stands);
        script->KeyTap(KeyCode::H);
        Frames(3);
        EXPECT_EQ(transformer->transformating, c.stands);
        EXPECT_EQ(hub->inVehicle, !c.stands);
        DestroyImmediate(roof);
    }
}

// The power-up running out while the robot is a car: the robot stands up at once, the car goes
// back to its pool with a health of its own, and the scene body comes back on foot.
TEST_F(GameSceneTransformer, ThePowerUpEndingWhileACarStandsTheRobotUpAndReturnsTheCar) {
    const int carsBefore = CarsInUse();
    Game::Vehicles::DrivableVehicle* car = ToCar();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(CarsInUse(), carsBefore + 1);
    Game::Vehicles::VehicleStatus* status = car->GetVehicleStatus();
    auto* item = dynamic_cast<Game::Items::GameItemPlayerChanger*>(
        Game::Items::ItemsManager::Instance()->GetItem(content::Robot::ItemId));
    item->Deactivate();
    Frames(5);
    EXPECT_EQ(Game::Players::PlayerManager::Instance()->Player.get(), body);
    EXPECT_EQ(CarsInUse(), carsBefore);
    EXPECT_EQ(status->HealthOwner(), nullptr);
    EXPECT_FALSE(hub->inVehicle);
    EXPECT_EQ(body->transform()->parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

// A robot that dies during the change or as a car comes back from the dead standing and moving as
// the robot, and a car it held goes back to its pool with a health of its own.
TEST_F(GameSceneTransformer, ARobotKilledDuringTheChangeOrAsACarIsResurrectedAsAMovingRobot) {
    struct Case {
        const char* when;
        bool asCar;
    };
    for (const Case c : {Case{"during the change", false}, Case{"as a car", true}}) {
        SCOPED_TRACE(c.when);
        const int carsBefore = CarsInUse();
        Game::Vehicles::VehicleStatus* status = nullptr;
        if (c.asCar) {
            Game::Vehicles::DrivableVehicle* car = ToCar();
            ASSERT_NE(car, nullptr);
            status = car->GetVehicleStatus();
        } else {
            transformer->Transform();
            ASSERT_TRUE(Until([&] { return transformer->transformationCollider->enabled(); }, 60));
            Frames(30);
        }
        robot->Die();
        Frames(2);
        EXPECT_FALSE(transformer->transformating);
        EXPECT_FALSE(transformer->inited);
        // Back at once, without the death screen's reload of the scene.
        Game::Players::PlayerDieManager::Instance()->StopAllCoroutines();
        Game::Players::PlayerDieManager::Instance()->RessurectPlayer();
        Frames(2);
        EXPECT_TRUE(transformer->inited);
        EXPECT_EQ(transformer->currentForm, TransformerForm::Robot);
        EXPECT_FALSE(robot->MainRigidbody()->isKinematic());
        EXPECT_TRUE(transformer->mainAnimator->enabled());
        EXPECT_TRUE(transformer->robotModel->activeSelf());
        EXPECT_FALSE(transformer->transformationModel->activeSelf());
        EXPECT_EQ(CarsInUse(), carsBefore);
        if (status) {
            EXPECT_EQ(status->HealthOwner(), nullptr);
        }
        Frames(30);
    }
}

// A robot NPC as a car: its controller off, the car holding its health; back as a robot with the
// player given as the target, it fights on its smart controller.
TEST_F(GameSceneBodyTest, ARobotNpcRidesItsCarWithItsControllerOffAndComesBackToFightTheTarget) {
    using NPCType = Game::Enemy::BaseNPC::NPCControllerType;
    auto* npc = Game::PoolManager::Instance()->GetFromPool<Game::Enemy::HumanoidNPC>(
        *Templates::Find(content::Robot::Npc), body->transform()->position() + Vector3(8, 0, 0), Quat::Identity());
    ASSERT_NE(npc, nullptr);
    EXPECT_TRUE(npc->gameObject()->CompareTag("Robot"));
    Frames(10);
    auto* transformer = npc->GetComponent<Game::Players::Transformer>();
    ASSERT_NE(transformer, nullptr);
    ASSERT_FALSE(transformer->isPlayer);
    Game::Enemy::BaseControllerNPC* controller = npc->CurrentController();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->enabled());
    auto until = [&](const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Frame();
        return condition();
    };
    transformer->Transform();
    ASSERT_TRUE(until([&] { return transformer->currentForm == TransformerForm::Car && !transformer->transformating; }, 400));
    GameObject* car = transformer->car.get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(npc->transform()->parent(), car->transform());
    EXPECT_FALSE(npc->CurrentController()->enabled());
    auto* status = car->GetComponent<Game::Vehicles::DrivableVehicle>()->GetVehicleStatus();
    auto* own = npc->GetComponent<Game::Enemy::HumanoidStatusNPC>();
    EXPECT_EQ(status->HealthOwner(), own);
    const float health = own->Health.Current;
    status->OnHit(Game::Damage::DamageType::Bullet, nullptr, 10, car->transform()->position(), Vector3(0, 0, 1), 0);
    EXPECT_LT(own->Health.Current, health);

    transformer->Transform(nullptr, body);
    EXPECT_EQ(npc->transform()->parent(), nullptr);
    ASSERT_TRUE(until([&] { return !transformer->transformating; }, 300));
    EXPECT_EQ(transformer->currentForm, TransformerForm::Robot);
    EXPECT_EQ(npc->CurrentControllerType(), NPCType::Smart);
    ASSERT_NE(npc->CurrentController(), nullptr);
    EXPECT_TRUE(npc->CurrentController()->enabled());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace player_test
