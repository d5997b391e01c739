// The city's car driven in the Game scene as a player would: a finger presses the HUD's get-in
// button beside the car parked at the start, the body walks to the driver's door and sits, W/S
// and A/D reach "Vertical" and "Horizontal" through the desktop feeder, and the car climbs gear
// by gear to its top speed, runs straight, brakes to rest with its brake lights on, reverses at
// no more than half speed, steers to the axis's side and turns at full lock with its wheels down;
// the get-out button lets the body out beside it. By the water, the car parked at the top of the
// slipway rolls into the basin and loses its engine there. Out of deep water the warning banner
// stays down; a car scraping a wall throws sparks; ramming a car with a driver is the player's
// attack on him.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/Actors.h"
#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/scene/SceneAll.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UIAll.h"
#include "game/core/HudNotices.h"
#include "game/core/PoolManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/factions/FactionsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/DangerIndicator.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/HitEffects.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Vehicles::CarController;
using Game::Vehicles::CarSpecific;
using Game::Vehicles::DrivableCar;

class GameSceneDriving : public GameSceneOnFoot {
protected:
    static bool AllGrounded(DrivableCar* car) {
        for (auto* w : car->GetComponentsInChildren<WheelCollider>())
            if (!w->isGrounded()) return false;
        return true;
    }
    static float Yaw(DrivableCar* car) { return car->transform()->eulerAngles().y; }
    // Holds the keys for `seconds`, calling `each` every frame.
    void Hold(std::vector<KeyCode> keys, float seconds, const std::function<void()>& each = {}) {
        for (auto k : keys) script->KeyDown(k);
        Until([] { return false; }, seconds, each);
        for (auto k : keys) script->KeyUp(k);
        Frame();
    }
    // Stands the body beside the car, waits for the get-in button and presses it; then the body
    // walks to the door and sits.
    void GetIn(DrivableCar* car, const Vector3& standAt) {
        player->transform()->SetPosition(standAt);
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2)) << "the get-in button shows";
        EXPECT_EQ(hub->LastDrivableVehicle.get(), car);
        Tap(hub->GetInVehicleButton.get());
        ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6)) << "walked to the door and sat";
    }
    void GetOut() {
        ASSERT_TRUE(Until([&] { return hub->GetOutVehicleButton->activeInHierarchy(); }, 6)) << "the get-out button shows";
        Tap(hub->GetOutVehicleButton.get());
        ASSERT_TRUE(Until([&] { return !hub->inVehicle && player->enabled() && !player->transform()->parent(); }, 4))
            << "out and on foot";
    }
};

TEST_F(GameSceneDriving, ThePlayerGetsInDrivesTheCarAsTheKeysSayAndGetsOut) {
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    EXPECT_LT(Vec3::Distance(car->transform()->position(), content::ParkedNearStart(start)), 1.0f);
    EXPECT_TRUE(Game::PoolManager::Instance()->IsInUse(car->gameObject())) << "parked cars come from the pool";
    EXPECT_FALSE(hub->GetInVehicleButton->activeInHierarchy()) << "no get-in button far from the car";

    // In: the body walks round the car to the driver's door on the road side, the seat blend
    // puts its bones on the rider skeleton, and the car is driven.
    bool walked = false;
    player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    Tap(hub->GetInVehicleButton.get());
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6, [&] { walked = walked || player->MoveToCar; }));
    EXPECT_TRUE(walked) << "it walked to the door";
    ASSERT_TRUE(Until([&] { return !hub->animationController()->tweakStart; }, 4)) << "the seat blend ends";
    auto* controller = dynamic_cast<CarController*>(car->Controller());
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->Inited());
    EXPECT_TRUE(hub->inVehicle);
    EXPECT_EQ(player->transform()->parent(), car->transform());
    EXPECT_EQ(hub->CharacterHips()->parent(), hub->DriverHips()->parent()) << "the hips sit beside the rider's";
    EXPECT_LT(Vec3::Distance(hub->CharacterHips()->position(), hub->DriverHips()->position()), 0.01f);
    EXPECT_FALSE(car->VehicleSubstrateColider->activeSelf());
    EXPECT_FALSE(car->SimpleModel->activeSelf()) << "the cabin model stands in for the simple one";
    EXPECT_NE(car->CurrentDriver.get(), nullptr) << "the seat health stands for the body";
    EXPECT_EQ(manager()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPersonVehicle);
    EXPECT_EQ(manager()->CameraTarget.get(), car->transform());
    // The camera rides above and behind the car, looking down on it.
    Frames(25);
    {
        Transform* view = manager()->ViewCamera->transform();
        const Vector3 fromCar = view->position() - car->transform()->position();
        EXPECT_GT(fromCar.y, 1.5f) << "above the car";
        EXPECT_LT(Vec3::Dot(fromCar, car->transform()->forward()), -3) << "behind it";
        EXPECT_LT(view->forward().y, -0.1f) << "looking down";
    }
    EXPECT_LT(Vec3::Distance(car->transform()->position(), content::ParkedNearStart(start)), 0.1f)
        << "the seated body does not push the car";
    // Nothing of the seated body that still collides meets the car's layers.
    for (auto* collider : player->GetComponentsInChildren<Collider>()) {
        if (!collider->enabled() || collider->isTrigger()) continue;
        for (auto* part : car->GetComponentsInChildren<Collider>())
            EXPECT_TRUE(Physics::GetIgnoreLayerCollision(collider->gameObject()->layer(), part->gameObject()->layer()))
                << collider->gameObject()->name() << " against " << part->gameObject()->name();
    }
    const float top = car->MaxSpeed * player->stats.GetPlayerStat(Game::StatsList::DrivingMaxSpeed);
    EXPECT_FLOAT_EQ(controller->SpeedToNextGear(), 0.14f * top);

    // Full throttle south: up gear by gear to the top speed, where it levels off.
    std::vector<int> gears{controller->CurrentGear()};
    float fastest = 0;
    bool grounded = true;
    Hold({KeyCode::W}, 9, [&] {
        if (controller->CurrentGear() != gears.back()) gears.push_back(controller->CurrentGear());
        fastest = std::max(fastest, car->Speed());
        grounded = grounded && AllGrounded(car);
    });
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_NEAR(car->Speed(), top, 4) << "at its top speed";
    EXPECT_LT(fastest, top + 4) << "no faster than the top speed";
    EXPECT_TRUE(grounded);
    EXPECT_LT(car->transform()->position().z, start.z - 60);
    EXPECT_NEAR(car->transform()->position().x, content::ParkedNearStart(start).x, 1.5f) << "straight";

    // Brake to rest: the brake lights come on while braking and the car stands still.
    auto* cabin = dynamic_cast<CarSpecific*>(controller->VehicleSpecific.get());
    ASSERT_NE(cabin, nullptr);
    bool lights = false, braking = false;
    script->KeyDown(KeyCode::S);
    Until([&] { return car->Speed() < 0.5f; }, 5, [&] {
        if (car->Speed() > 5) {
            braking = braking || controller->IsBraking();
            lights = lights || cabin->Taillights[0]->activeSelf();
        }
    });
    script->KeyUp(KeyCode::S);
    EXPECT_TRUE(braking);
    EXPECT_TRUE(lights);
    Frames(50);
    EXPECT_LT(std::fabs(car->Speed()), 1.0f) << "at rest";
    EXPECT_FALSE(cabin->Taillights[0]->activeSelf()) << "the lights go out with the brake";

    // Reverse: no faster than half the top speed.
    float slowest = 0;
    Hold({KeyCode::S}, 2.5f, [&] { slowest = std::min(slowest, car->Speed()); });
    EXPECT_LT(slowest, -top * 0.4f);
    EXPECT_GT(slowest, -top * 0.5f - 3);
    script->KeyDown(KeyCode::W);
    Until([&] { return car->Speed() > -0.5f; }, 5);
    script->KeyUp(KeyCode::W);
    Frames(50);

    // Steering follows the axis at a walking pace: left with A (toward the middle of the street),
    // right with D.
    const auto creep = [&] {
        script->KeyDown(KeyCode::W);
        Until([&] { return car->Speed() > 10; }, 3);
        script->KeyUp(KeyCode::W);
    };
    const auto stop = [&] {
        script->KeyDown(KeyCode::S);
        Until([&] { return car->Speed() < 0.5f; }, 5);
        script->KeyUp(KeyCode::S);
        Frames(30);
    };
    for (const auto& [key, sign] : {std::pair{KeyCode::A, -1.0f}, std::pair{KeyCode::D, 1.0f}}) {
        creep();
        const float before = Yaw(car);
        Hold({key}, 0.5f);
        EXPECT_GT(Mathf::DeltaAngle(before, Yaw(car)) * sign, 3) << "key " << static_cast<int>(key);
        stop();
    }

    // Full lock to the left from a walking pace: a tight turn on four wheels.
    creep();
    float turned = 0, yaw = Yaw(car), lowestUp = 1;
    grounded = true;
    Hold({KeyCode::A}, 4, [&] {
        turned += Mathf::DeltaAngle(yaw, Yaw(car));
        yaw = Yaw(car);
        grounded = grounded && AllGrounded(car);
        lowestUp = std::min(lowestUp, car->transform()->up().y);
    });
    EXPECT_LT(turned, -60) << "well round to the left";
    EXPECT_TRUE(grounded) << "every wheel stays on the road";
    EXPECT_GT(lowestUp, 0.99f) << "level";
    stop();

    // Out: the body leaves by the door, the car is handed back once the door has shut.
    const auto* controllerObject = controller->gameObject();
    GetOut();
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_EQ(car->CurrentDriver.get(), nullptr);
    EXPECT_EQ(manager()->CameraTarget.get(), player->transform());
    EXPECT_TRUE(hub->animationController()->MainAnimator->enabled());
    EXPECT_EQ(hub->CharacterHips()->parent(), hub->SkeletonOfCharacter()) << "the hips are the body's again";
    EXPECT_LT(Vec3::Distance(player->transform()->position(), car->transform()->position()), 2.0f) << "beside the car";
    EXPECT_FALSE(car->PointOnTheLeft(player->transform()->position())) << "by the driver's door, on its left";
    Frames(static_cast<int>(cabin->GetOutAnimationTime / 0.02f) + 5);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(controllerObject));
    EXPECT_TRUE(car->VehicleSubstrateColider->activeSelf());
    EXPECT_TRUE(car->SimpleModel->activeSelf());
    EXPECT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 6))
        << "the get-in button shows again after its delay";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameSceneDriving, TheCarByTheWaterRollsIntoTheBasinAndLosesItsEngine) {
    // The car at the top of the slipway is parked once its sector is active around the camera.
    const Vector3 spot = content::ParkedByTheWater();
    player->transform()->SetPosition(spot + Vector3(1.65f, 0.1f, -2.5f));
    DrivableCar* car = nullptr;
    ASSERT_TRUE(Until([&] {
        car = CarNear(spot);
        return car && Vec3::Distance(car->transform()->position(), spot) < 1;
    }, 4)) << "parked by the water";
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    Tap(hub->GetInVehicleButton.get());
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle && !hub->animationController()->tweakStart; }, 8));
    auto* controller = car->Controller();
    ASSERT_NE(controller, nullptr);

    // Down the slipway: once the cabin is under water the engine is lost and the banner warns.
    script->KeyDown(KeyCode::W);
    ASSERT_TRUE(Until([&] { return car->DeepInWater; }, 10)) << "deep in the basin";
    Frames(5);
    EXPECT_FALSE(controller->EngineEnabled());
    EXPECT_TRUE(car->FindWaterSensor()->InWater());
    auto* banner = Game::UI::DangerIndicator::Instance();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsActive);
    EXPECT_EQ(banner->Message, "你快淹死了.");
    // The throttle is held, but the car only rolls and brakes on the basin floor.
    Until([&] { return std::fabs(car->Speed()) < 1; }, 6);
    Frames(50);
    EXPECT_LT(std::fabs(car->Speed()), 2.0f) << "no drive under water";
    script->KeyUp(KeyCode::W);
    EXPECT_FALSE(car->IsAbleToEnter()) << "a car deep in water cannot be entered";

    // Out of the sunken car: the body leaves it at once.
    GetOut();
    EXPECT_EQ(car->Controller(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneDriving, OutOfDeepWaterTheCarLowersTheWarningBannerOnEveryStep) {
    auto* banner = Game::UI::DangerIndicator::Instance();
    ASSERT_NE(banner, nullptr);
    // A warning left up from before the drive (the hero flew too high and came down).
    Game::HudNotices::Get().DangerShown.Invoke("你太高了，下来!");
    ASSERT_TRUE(banner->IsActive);
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    GetIn(car, car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    ASSERT_NE(car->Controller(), nullptr);
    EXPECT_FALSE(car->DeepInWater);
    EXPECT_FALSE(banner->IsActive) << "driving on land lowers it";
    // Raised again while driving on land: gone on the next physics step.
    Game::HudNotices::Get().DangerShown.Invoke("你太高了，下来!");
    ASSERT_TRUE(banner->IsActive);
    Frame();
    EXPECT_FALSE(banner->IsActive);
}

TEST_F(GameSceneDriving, ACarScrapingAlongAWallThrowsSparksThereAndAHitShowsSparksAtItsPoint) {
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    GetIn(car, car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    auto* controller = dynamic_cast<CarController*>(car->Controller());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->ScratchParticles, nullptr) << "the city's car controller has its scratch sparks";
    auto* pools = Game::PoolManager::Instance();
    const auto sparksOut = [&] {
        auto* config = pools->GetPoolConfig(content::VehicleTemplates::ScratchSparks);
        return config ? config->ItemsInUse : 0;
    };

    // The nearest building face square to one of eight directions, 12 m or more off.
    const Vector3 from = car->transform()->position() + Vector3(0, 0.8f, 0);
    Vector3 toWall{0}, wallPoint{0};
    float best = 1e9f;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * Mathf::PI / 4;
        const Vector3 dir(std::sin(a), 0, std::cos(a));
        RaycastHit hit;
        if (!Physics::Raycast(from, dir, hit, 60, LayerMask(1u << content::Layers::SimpleStaticObject),
                              QueryTriggerInteraction::Ignore))
            continue;
        if (Vec3::Dot(hit.normal, -dir) < 0.95f || hit.distance < 12 || hit.distance >= best) continue;
        best = hit.distance;
        toWall = dir;
        wallPoint = hit.point;
    }
    ASSERT_LT(best, 1e9f) << "a wall by the street";
    // At 40 km/h along the wall, closing in on it at 20 degrees: the car grazes it and slides on.
    const Vector3 along = Vec3::Cross(Vec3::up, toWall);
    const float angle = 20 * Mathf::Deg2Rad;
    const Vector3 heading = Vec3::Normalized(along * std::cos(angle) + toWall * std::sin(angle));
    Vector3 at = wallPoint - toWall * 4.0f - along * 10.0f;
    at.y = car->transform()->position().y;
    auto* body = car->GetComponent<Rigidbody>();
    car->transform()->SetPositionAndRotation(at, Quat::LookRotation(heading));
    body->SetVelocity(Vec3::zero);
    body->SetAngularVelocity(Vec3::zero);
    Frame();
    int most = 0;
    Vector3 sparksAt{0};
    bool sparked = false;
    for (int i = 0; i < 100 && !sparked; ++i) {
        Vector3 v = body->velocity();
        v += heading * (40 / 3.6f - Vec3::Dot(v, heading));
        body->SetVelocity(v);
        Frame();
        most = std::max(most, sparksOut());
        for (auto* system : FindObjectsOfType<ParticleSystem>())
            if (system->gameObject()->name().starts_with(std::string(content::VehicleTemplates::ScratchSparks)) &&
                pools->IsInUse(system->gameObject()) && system->particleCount() > 0) {
                sparked = true;
                sparksAt = system->transform()->position();
            }
    }
    ASSERT_TRUE(sparked) << "sparks flew while it scraped the wall";
    EXPECT_GE(most, 1);
    EXPECT_LT(std::fabs(Vec3::Dot(sparksAt - wallPoint, toWall)), 0.5f) << "on the wall's face";
    // Each burst goes back to its pool a second after it was taken.
    body->SetVelocity(Vec3::zero);
    Frames(60);
    EXPECT_EQ(sparksOut(), 0);

    // A hit on the car: sparks at the point struck.
    auto* hitSparks = Game::Weapons::SparksHitEffect::Instance();
    ASSERT_NE(hitSparks, nullptr);
    const Vector3 struck = car->transform()->position() + Vector3(0, 1, 0);
    controller->OnHit(struck);
    EXPECT_LT(Vec3::Distance(hitSparks->transform()->position(), struck), 1e-3f);
    int flecks = 0;
    for (const auto& e : hitSparks->emmiters) flecks += e ? e->particleCount() : 0;
    EXPECT_GT(flecks, 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneDriving, RammingACarWithADriverIsThePlayersAttackOnHim) {
    using Game::Factions::Faction;
    auto* factions = Game::Factions::FactionsManager::Instance();
    ASSERT_NE(factions, nullptr);
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    const Vector3 spot = content::ParkedNearStart(start);
    auto* car = CarNear(spot);
    ASSERT_NE(car, nullptr);
    GetIn(car, car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    ASSERT_TRUE(Until([&] { return !hub->animationController()->tweakStart; }, 4));
    auto* pools = Game::PoolManager::Instance();
    struct Row {
        const char* what;
        Faction driver;
        bool wrecks;  // the ram destroys the car (no wreck or blast left)
    };
    // A civilian's car: the hit is an attack on him, a crime against the police that protects
    // him. A gang member's car wrecked: his death at the player's hands is a crime.
    const Row rows[] = {{"a civilian's car rammed", Faction::Civilian, false},
                        {"a gang member's car wrecked", Faction::Gang, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto* body = car->GetComponent<Rigidbody>();
        car->transform()->SetPositionAndRotation(spot, Quat::Euler(0, 180, 0));
        body->SetVelocity(Vec3::zero);
        body->SetAngularVelocity(Vec3::zero);
        // The other car stands in the lane ahead with a driver at the wheel.
        GameObject* other = pools->GetFromPool(*Templates::Find(content::ActorTemplates::Car), spot + Vector3(0, 0, -30),
                                               Quat::Euler(0, 180, 0));
        ASSERT_NE(other, nullptr);
        auto* victim = other->GetComponent<DrivableCar>();
        ASSERT_NE(victim, car);
        auto* seat = GameObject::Create("Driver", other->transform())->AddComponent<Game::Vehicles::DriverStatus>();
        seat->Init(nullptr, true);
        seat->Faction = row.driver;
        victim->CurrentDriver = seat;
        auto* status = victim->GetVehicleStatus();
        if (row.wrecks) {
            status->Explosion = nullptr;
            status->Health.Set(1);
        }
        const float health = status->Health.Current;
        const float police = factions->GetPlayerRelationsValue(Faction::Police);
        const float civilians = factions->GetPlayerRelationsValue(Faction::Civilian);
        Frame();

        script->KeyDown(KeyCode::W);
        const bool hit = Until([&] { return status->Health.Current < health || status->IsDead(); }, 8);
        script->KeyUp(KeyCode::W);
        ASSERT_TRUE(hit) << "the player's car ran into it";
        EXPECT_EQ(status->LastHitOwner.get(), car->CurrentDriver.get()) << "the ram is the player's seat's";
        EXPECT_EQ(status->IsDead(), row.wrecks);
        EXPECT_EQ(seat->IsDead(), row.wrecks);
        EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), police - 1) << "a crime";
        // The police's friends think less of the player too.
        EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Civilian), civilians - 1);
        script->KeyDown(KeyCode::S);
        Until([&] { return car->Speed() < 0.5f; }, 3);
        script->KeyUp(KeyCode::S);
        engine::Destroy(seat->gameObject());
        if (pools->IsInUse(other)) pools->ReturnToPool(other);
        Frames(5);
    }
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
