// The city's car on a yard floor, beside the player body: the car controller's gears, engine
// pitch and braking over tables of speeds and throttles; the engine lost in deep water and back
// out of it, while an engine switched off for another reason stays off; the engine clip of a
// cabin without clips of its own; the hub's choice among cars placed round the body, a listed
// car going back to its pool, leaving by speed; the driver's seat under fire; and the collision
// step's damage and sounds from real contacts.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/Tables.h"
#include "engine/audio/AudioSource.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/factions/FactionsManager.h"
#include "game/vehicles/DriverStatus.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/Transformer.h"
#include "game/ui/DangerIndicator.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/PlayerFixture.h"

namespace vehicles_test {
namespace {

using namespace engine;
using Game::PointSoundManager;
using Game::TypeOfSound;
using Game::Players::PlayerInteractionsManager;
using Game::Vehicles::CarController;
using Game::Vehicles::CarSpecific;
using Game::Vehicles::DrivableCar;

class CarYard : public player_test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadYard([] {
            GameObject::Create("PlayerInteractionsManager")->AddComponent<PlayerInteractionsManager>();
            GameObject::Create("DangerIndicator")->AddComponent<Game::UI::DangerIndicator>();
            // One silent config for each collision sound, so each request is journalled.
            auto* sounds = GameObject::Create("PointSoundManager")->AddComponent<PointSoundManager>();
            for (auto [name, type] : {std::pair{"CarHit", TypeOfSound::CarHit}, std::pair{"StrongCarHit", TypeOfSound::StrongCarHit},
                                      std::pair{"CarHitCar", TypeOfSound::CarHitCar},
                                      std::pair{"CarHitHuman", TypeOfSound::CarHitHuman}}) {
                PointSoundManager::AudioClipConfig config;
                config.name = name;
                config.type = type;
                sounds->AudioClips.push_back(config);
            }
        });
        hub = PlayerInteractionsManager::Instance();
        hub->GetInVehicleButton = GameObject::Create("GetInButton");
        hub->GetOutVehicleButton = GameObject::Create("GetOutButton");
        hub->GetInVehicleButton->SetActive(false);
        hub->GetOutVehicleButton->SetActive(false);
        Frames(5);
    }

    // A car from the pool standing on the floor at (x, z), facing +z unless turned.
    DrivableCar* Park(float x, float z, float yaw = 0) {
        auto* go = Game::PoolManager::Instance()->GetFromPool(*Templates::Find(content::ActorTemplates::Car),
                                                              Vector3(x, 0.05f, z), Quat::Euler(0, yaw, 0));
        return go ? go->GetComponent<DrivableCar>() : nullptr;
    }
    // The body seated at once in a car parked at (x, z), settled on its wheels.
    CarController* Seat(DrivableCar* car) {
        hub->InstantEnterVehicle(car, false);
        Frames(25);
        return dynamic_cast<CarController*>(car->Controller());
    }
    static void SetForwardSpeed(DrivableCar* car, float kmh) {
        car->MainRigidbody()->SetVelocity(car->transform()->forward() * (kmh / 3.6f));
    }
    std::vector<PointSoundManager::Played> SoundsSince(std::size_t before) {
        const auto& all = PointSoundManager::Instance()->PlayedSounds;
        return {all.begin() + static_cast<long>(std::min(before, all.size())), all.end()};
    }

    PlayerInteractionsManager* hub = nullptr;
};

TEST_F(CarYard, GearsShiftByTheTableOfSpeedsAndThrottles) {
    CarController* controller = Seat(Park(0, 10));
    ASSERT_NE(controller, nullptr);
    const float s = controller->SpeedToNextGear();
    ASSERT_GT(s, 0);
    struct Row {
        const char* what;
        float speed;  // km/h
        int gear;
        float timer;
        float throttle;
        int expected;
    };
    const Row rows[] = {
        {"the shift timer still runs", 1.5f * s, 1, 0.5f, 1, 1},
        {"standing", 0.05f, 0, 0, 1, 0},
        {"no throttle to speak of", 1.5f * s, 1, 0, 0.15f, 1},
        {"neutral into first past one step", 1.1f * s, 0, 0, 1, 1},
        {"up once past its own gear's steps", 3.1f * s, 3, 0, 1, 4},
        {"a reversing throttle shifts too", 3.1f * s, 3, 0, -1, 4},
        {"short of the next gear", 2.9f * s, 3, 0, 1, 3},
        {"down when far below the gear", 1.4f * s, 3, 0, 1, 2},
        {"sixth is the top gear", 7.0f * s, 6, 0, 1, 6},
        {"rolling back drops to neutral", -0.5f * s, 2, 0, 1, 0},
        {"below one step no down-shift is tried", 0.5f * s, 2, 0, 1, 2},
        {"first below one step stays", 0.9f * s, 1, 0, 1, 1},
    };
    for (const Row& row : rows) {
        controller->SetDriveStateForCheck(row.speed, row.gear, row.timer, row.speed, false);
        controller->ShiftGears(row.throttle);
        EXPECT_EQ(controller->CurrentGear(), row.expected) << row.what;
        if (row.expected > row.gear) {
            // A shift up halves the drive, which then comes back; the timer holds the next shift.
            EXPECT_GE(controller->GearEffect(), 0.5f) << row.what;
            EXPECT_LT(controller->GearEffect(), 0.6f) << row.what;
            controller->SetDriveStateForCheck(row.speed + 3 * s, row.expected, 0.5f, row.speed, false);
            controller->ShiftGears(row.throttle);
            EXPECT_EQ(controller->CurrentGear(), row.expected) << row.what << ": no second shift at once";
        }
    }
    EXPECT_FLOAT_EQ(controller->ShiftGearTimeOut(), controller->CalcMaxSpeed(false) / (s * 6));
}

// A shift's wait is over in the step that spends it, though the float steps leave a hair of it:
// 0.9 s of 0.02 s steps holds the next shift for 44 steps and lets it through in the 45th.
TEST_F(CarYard, TheNextShiftComesInTheStepThatSpendsTheShiftWait) {
    CarController* controller = Seat(Park(0, 10));
    ASSERT_NE(controller, nullptr);
    ASSERT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    const float s = controller->SpeedToNextGear();
    controller->SetDriveStateForCheck(3.1f * s, 3, 0.9f, 3.1f * s, false);
    int steps = 0;
    while (controller->CurrentGear() == 3 && steps < 100) {
        controller->ShiftGears(1);
        ++steps;
    }
    EXPECT_EQ(controller->CurrentGear(), 4);
    EXPECT_EQ(steps, 45);
}

TEST_F(CarYard, EnginePitchFollowsEachBranchAndTheClipFollowsTheGear) {
    DrivableCar* car = Park(0, 10);
    CarController* controller = Seat(car);
    ASSERT_NE(controller, nullptr);
    AudioSource* engineSound = controller->EngineAudioSource.get();
    ASSERT_NE(engineSound, nullptr);
    const float s = controller->SpeedToNextGear();
    const float dt = Time::deltaTime();
    ASSERT_FLOAT_EQ(dt, 0.02f);
    const auto lerp = [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); };
    struct Row {
        const char* what;
        float pitch;
        int gear;
        float speed;  // km/h, the running average too
        float throttle;
        bool braking, reducing;
        float expected;
        bool reducingAfter;
    };
    // Gears 0 and 1: low 0.4, high 1.5, target 0.4 + 0.4 × |average| / s; above: low 0.45, high 2,
    // target average / (s × gear).
    const Row rows[] = {
        {"braking sinks toward the low pitch", 1.2f, 3, 2.5f * s, 1, true, false, lerp(1.2f, 0.45f, 5 * dt), true},
        {"easing back onto the throttle rises toward the target", 0.5f, 3, 2.5f * s, 1, false, true,
         lerp(0.5f, 2.5f / 3, 5 * dt), true},
        {"at the target the easing ends", 2.5f / 3, 3, 2.5f * s, 1, false, true, 2.5f / 3, false},
        {"off the throttle it sinks", 1.0f, 0, 0.5f * s, 0, false, false, lerp(1.0f, 0.4f, 5 * dt), true},
        {"on the throttle on four wheels it is the target", 0.9f, 1, 0.5f * s, 1, false, false, 0.6f, false},
        {"the target is held under the high pitch", 0.9f, 1, 5 * s, 1, false, false, 1.5f, false},
        {"in high gears above the low pitch", 0.9f, 4, 0.4f * s, 1, false, false, 0.45f, false},
    };
    for (const Row& row : rows) {
        engineSound->SetPitch(row.pitch);
        controller->SetDriveStateForCheck(row.speed, row.gear, 1, row.speed, row.braking);
        controller->SetReducePitchForCheck(row.reducing);
        controller->ProceedEnginePitchSound(row.throttle);
        EXPECT_NEAR(engineSound->pitch(), row.expected, 2e-3f) << row.what;
        EXPECT_EQ(controller->ReducePitch(), row.reducingAfter) << row.what;
    }

    // The throttle plays the gear's clip (the cabin's list replaces the sound set's).
    auto* cabin = dynamic_cast<CarSpecific*>(controller->VehicleSpecific.get());
    ASSERT_NE(cabin, nullptr);
    for (int gear : {0, 1, 3, 6, 9}) {
        controller->SetDriveStateForCheck(s, gear, 1, s, false);
        controller->ProceedEnginePitchSound(1);
        const auto index = static_cast<std::size_t>(std::min(gear, static_cast<int>(cabin->EngineSounds.size()) - 1));
        EXPECT_EQ(engineSound->clip(), cabin->EngineSounds[index]) << "gear " << gear;
        EXPECT_TRUE(engineSound->isPlaying());
    }

    // In the air the pitch climbs toward half the high pitch, at the high pitch's rate.
    car->transform()->SetPosition(car->transform()->position() + Vector3(0, 3, 0));
    Frame();
    ASSERT_FALSE(controller->AllWheelsGrounded());
    engineSound->SetPitch(0.5f);
    controller->SetDriveStateForCheck(2.5f * s, 3, 1, 2.5f * s, false);
    controller->SetReducePitchForCheck(false);
    controller->ProceedEnginePitchSound(1);
    EXPECT_NEAR(engineSound->pitch(), lerp(0.5f, 1.0f, 2 * dt), 2e-3f);
}

TEST_F(CarYard, BrakingNeedsAWholeKilometreAnHourAgainstTheThrottleAndLightsTheTaillights) {
    DrivableCar* car = Park(0, 10);
    CarController* controller = Seat(car);
    ASSERT_NE(controller, nullptr);
    auto* cabin = dynamic_cast<CarSpecific*>(controller->VehicleSpecific.get());
    ASSERT_NE(cabin, nullptr);
    ASSERT_FALSE(cabin->Taillights.empty());
    struct Row {
        float speed;  // km/h along the car
        float throttle;
        bool braking;
    };
    const Row rows[] = {
        {0, -1, false}, {0.5f, -1, false}, {-0.5f, 1, false}, {3, -1, true},  {-3, 1, true},
        {20, -1, true}, {20, 1, false},    {20, 0, false},    {-3, -1, false}, {3, -0.5f, true},
    };
    for (const Row& row : rows) {
        VirtualInput::SetAxis("Vertical", row.throttle);
        SetForwardSpeed(car, row.speed);
        Frame();
        EXPECT_EQ(controller->IsBraking(), row.braking) << row.speed << " km/h, throttle " << row.throttle;
        EXPECT_EQ(cabin->Taillights[0]->activeSelf(), row.braking) << row.speed << " km/h, throttle " << row.throttle;
        if (row.braking) {
            for (const auto& wheel : controller->AllWheels()) EXPECT_FLOAT_EQ(wheel->brakeTorque(), 800000);
        }
    }
    VirtualInput::SetAxis("Vertical", 0);
}

TEST_F(CarYard, DeepWaterTakesTheEngineAndGivesItBackWhileAnEngineSwitchedOffStaysOff) {
    DrivableCar* car = Park(30, 0);
    CarController* controller = Seat(car);
    ASSERT_NE(controller, nullptr);
    auto* banner = Game::UI::DangerIndicator::Instance();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(controller->EngineEnabled());

    // Off for another reason (as a fire would): it stays off step after step on dry land, and the
    // held throttle does not move the car.
    controller->DisableEngine();
    VirtualInput::SetAxis("Vertical", 1);
    Frames(50);
    EXPECT_FALSE(controller->EngineEnabled()) << "dry land does not switch it on again";
    EXPECT_LT(std::fabs(car->Speed()), 1.0f) << "no drive without the engine";
    controller->EnableEngine();
    VirtualInput::SetAxis("Vertical", 0);
    Frames(25);

    // A pool over the car: once it is deep the engine is lost and the banner warns.
    auto* water = GameObject::Create("Water");
    water->SetLayer(content::Layers::Water);
    water->transform()->SetPosition(car->transform()->position() + Vector3(0, 2.5f, 0));
    auto* volume = water->AddComponent<BoxCollider>();
    volume->SetCenter({0, -2, 0});
    volume->SetSize({20, 4, 20});
    volume->SetIsTrigger(true);
    bool deep = false;
    for (int i = 0; i < 60 && !deep; ++i) {
        Frame();
        deep = car->DeepInWater;
    }
    ASSERT_TRUE(deep);
    Frame();
    EXPECT_TRUE(car->FindWaterSensor()->InWater());
    EXPECT_FALSE(controller->EngineEnabled());
    EXPECT_TRUE(banner->IsActive);
    EXPECT_EQ(banner->Message, "你快淹死了.");
    VirtualInput::SetAxis("Vertical", 1);
    Frames(50);
    EXPECT_LT(std::fabs(car->Speed()), 1.0f) << "no drive in deep water";
    VirtualInput::SetAxis("Vertical", 0);

    // Out of the pool: on the step its sensor is out of the water the engine runs again and the
    // banner goes (the sensor keeps the last surface height it met, so the depth test alone
    // would still read deep).
    car->transform()->SetPosition(car->transform()->position() + Vector3(40, 0, 0));
    bool dry = false;
    for (int i = 0; i < 60 && !dry; ++i) {
        Frame();
        dry = !car->FindWaterSensor()->InWater();
    }
    ASSERT_TRUE(dry);
    EXPECT_TRUE(controller->EngineEnabled());
    EXPECT_FALSE(banner->IsActive);
    VirtualInput::SetAxis("Vertical", 1);
    Frames(50);
    EXPECT_GT(car->Speed(), 5) << "it drives again";
    VirtualInput::SetAxis("Vertical", 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(CarYard, ACabinWithoutEngineClipsPlaysTheSoundSetsFirstClip) {
    // A cabin with no clips of its own: the engine starts on the sound set's first clip.
    Templates::Register("BareCabin", [](GameObject& root) { root.AddComponent<CarSpecific>(); });
    DrivableCar* car = Park(0, 10);
    car->VehicleSpecificPrefab = Templates::Find("BareCabin");
    ASSERT_NE(car->SoundsPrefab.get(), nullptr);
    ASSERT_FALSE(car->SoundsPrefab->EngineSounds.empty());
    CarController* controller = Seat(car);
    ASSERT_NE(controller, nullptr);
    auto* cabin = dynamic_cast<CarSpecific*>(controller->VehicleSpecific.get());
    ASSERT_NE(cabin, nullptr);
    EXPECT_TRUE(cabin->EngineSounds.empty());
    EXPECT_EQ(controller->EngineAudioSource->clip(), car->SoundsPrefab->EngineSounds[0]);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(CarYard, ADriversSeatTakesHitsThroughItsArmourByKindAndCountsThePlayersAttack) {
    using Game::Damage::DamageType;
    using Game::Factions::Faction;
    auto* factions = Game::Factions::FactionsManager::Instance();
    ASSERT_NE(factions, nullptr);
    // The police stands by civilians: hurting one is a crime against the police.
    factions->NpcRelationsList = {{Faction::Police, Faction::Civilian, Game::Factions::Relations::Friendly}};
    struct Row {
        const char* what;
        bool armoured;
        DamageType type;
        bool byPlayer;
        bool hurt, crime;
    };
    const Row rows[] = {
        {"an open seat takes a shot", false, DamageType::Bullet, false, true, false},
        {"an armoured seat ignores a shot", true, DamageType::Bullet, false, false, false},
        {"and an explosion", true, DamageType::Explosion, false, false, false},
        {"an instant hit reaches through armour", true, DamageType::Instant, false, true, false},
        {"the player's shot is an attack on the driver", false, DamageType::Bullet, true, true, true},
    };
    auto* stranger = GameObject::Create("Stranger")->AddComponent<Game::Damage::HitEntity>();
    stranger->Faction = Faction::Gang;
    for (const Row& row : rows) {
        auto* seat = GameObject::Create("Seat")->AddComponent<Game::Vehicles::DriverStatus>();
        seat->Init(nullptr, !row.armoured);
        seat->Faction = Faction::Civilian;
        const float health = seat->Health.Current;
        const float police = factions->GetPlayerRelationsValue(Faction::Police);
        Game::Damage::HitEntity* owner = row.byPlayer ? static_cast<Game::Damage::HitEntity*>(body) : stranger;
        seat->OnHit(row.type, owner, 10, Vector3(0), Vector3(0, 0, 1), 0);
        EXPECT_EQ(seat->Health.Current < health, row.hurt) << row.what;
        EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police) < police, row.crime) << row.what;
    }
}

TEST_F(CarYard, TheHubChoosesAmongPlacedCarsByItsThreeRules) {
    struct Row {
        const char* what;
        std::vector<float> listed;  // in list order: each car's x, its distance from the body
        int chosen;                 // index into listed, -1 for none
        std::vector<int> kept;      // indices left in the list
    };
    const Row rows[] = {
        {"one car within 6 m", {2}, 0, {0}},
        {"one car 6 m or farther leaves the list", {6.5f}, -1, {}},
        {"the second listed wins when it is not farther than the first", {3, -2}, 1, {0, 1}},
        {"a second one farther than the first does not", {-2, 3}, 0, {0, 1}},
        {"of two at one distance the last listed wins", {3, -3}, 1, {0, 1}},
        {"one 6 m or farther is dropped, the other chosen", {3, -6.5f}, 0, {0}},
    };
    for (const Row& row : rows) {
        std::vector<DrivableCar*> cars;
        for (float x : row.listed) cars.push_back(Park(x, 0));
        hub->LastDrivableVehicle.reset();
        hub->ClearNearestVehicle();
        for (auto* car : cars) hub->NewNearestVehicle(car);
        hub->ChooseNearestVehicle();
        Game::Vehicles::DrivableVehicle* wanted = row.chosen < 0 ? nullptr : cars[static_cast<std::size_t>(row.chosen)];
        EXPECT_EQ(hub->LastDrivableVehicle.get(), wanted) << row.what;
        EXPECT_EQ(hub->GetInVehicleButton->activeSelf(), row.chosen >= 0) << row.what;
        std::vector<Game::Vehicles::DrivableVehicle*> kept, expected;
        for (const auto& v : hub->NearestVehicles()) kept.push_back(v.get());
        for (int i : row.kept) expected.push_back(cars[static_cast<std::size_t>(i)]);
        EXPECT_EQ(kept, expected) << row.what;
        for (auto* car : cars) Game::PoolManager::Instance()->ReturnToPool(car->gameObject());
    }
}

TEST_F(CarYard, AListedCarThatGoesBackToItsPoolIsDroppedAndNeverEntered) {
    DrivableCar* car = Park(2, 0);
    hub->NewNearestVehicle(car);
    hub->ChooseNearestVehicle();
    ASSERT_EQ(hub->LastDrivableVehicle.get(), car);
    ASSERT_TRUE(hub->GetInVehicleButton->activeSelf());

    // Back to its pool beside the body (a quest takes it, it explodes): no trigger exit comes.
    Game::PoolManager::Instance()->ReturnToPool(car->gameObject());
    EXPECT_TRUE(hub->NearestVehicles().empty());
    EXPECT_EQ(hub->LastDrivableVehicle.get(), nullptr);
    EXPECT_FALSE(hub->GetInVehicleButton->activeSelf());
    hub->GetIntoVehicle();
    Frames(10);
    EXPECT_FALSE(body->MoveToCar);
    EXPECT_FALSE(hub->inVehicle);

    // A car switched off some other way is never chosen either.
    DrivableCar* other = Park(-2, 0);
    hub->NewNearestVehicle(other);
    other->gameObject()->SetActive(false);
    hub->ChooseNearestVehicle();
    EXPECT_EQ(hub->LastDrivableVehicle.get(), nullptr);
    EXPECT_TRUE(hub->NearestVehicles().empty());
    EXPECT_FALSE(hub->GetInVehicleButton->activeSelf());
}

TEST_F(CarYard, LeavingACarBelowFifteenStopsItAndAtFifteenTheBodyJumpsOut) {
    struct Row {
        float speed;  // km/h
        bool jumps;
    };
    // The calm exit first: the body is on foot again for the jump.
    for (const Row row : {Row{14.9f, false}, Row{15, true}}) {
        body->transform()->SetPosition(Vector3(0));
        Frames(5);
        DrivableCar* car = Park(0, 20);
        CarController* controller = Seat(car);
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(hub->IsPossibleGetOut());
        SetForwardSpeed(car, row.speed);
        hub->GetOutFromVehicle(false);
        EXPECT_FALSE(hub->inVehicle) << row.speed;
        EXPECT_EQ(car->CurrentDriver.get(), nullptr) << row.speed;
        if (row.jumps) {
            EXPECT_GT(car->Speed(), 10) << "the car rolls on";
        } else {
            EXPECT_LT(std::fabs(car->Speed()), 0.01f) << "the car stops at once";
        }
        Frames(70);
        EXPECT_EQ(body->currentRagdoll.get() != nullptr, row.jumps) << row.speed;
        for (int i = 0; i < 200 && !(body->enabled() && !body->transform()->parent()); ++i) Frame();
        EXPECT_TRUE(body->enabled() && !body->transform()->parent()) << row.speed << ": out";
        Game::PoolManager::Instance()->ReturnToPool(car->gameObject());
    }
}

TEST_F(CarYard, CollisionsDamageAndSoundByLayerAndSpeed) {
    // A wall on the simple-static layer across the car's way, a person-sized target on the
    // character layer, and a second car.
    auto* wall = GameObject::Create("Wall");
    wall->SetLayer(content::Layers::SimpleStaticObject);
    wall->transform()->SetPosition({40, 1.5f, 30});
    wall->AddComponent<BoxCollider>()->SetSize({20, 3, 1});
    struct Row {
        const char* what;
        float speed;  // m/s into the wall
        TypeOfSound sound;
        bool damaged;
    };
    const Row rows[] = {
        {"a knock on a wall: a sound, no damage", 4, TypeOfSound::CarHit, false},
        {"a crash into a wall", 12, TypeOfSound::CarHit, true},
        {"a hard crash into a wall", 34, TypeOfSound::StrongCarHit, true},
    };
    for (const Row& row : rows) {
        DrivableCar* car = Park(40, 20);
        Frames(20);
        auto* status = car->GetVehicleStatus();
        ASSERT_NE(status, nullptr);
        // Sturdy enough to outlive the hardest crash: a car that dies goes back to its pool whole.
        status->Health.Setup(20000, 20000);
        const float before = status->Health.Current;
        const std::size_t sounds = PointSoundManager::Instance()->PlayedSounds.size();
        SetForwardSpeed(car, row.speed * 3.6f);
        Frames(static_cast<int>(12 / row.speed / 0.02f) + 20);
        bool heard = false;
        for (const auto& p : SoundsSince(sounds)) heard = heard || p.Type == row.sound;
        EXPECT_TRUE(heard) << row.what;
        if (row.damaged) {
            // Damage is the normal speed times DamagePerSpeed: at least half the speed's worth.
            EXPECT_LE(status->Health.Current, std::max(0.0f, before - row.speed * car->DamagePerSpeed * 0.5f)) << row.what;
        } else {
            EXPECT_FLOAT_EQ(status->Health.Current, before) << row.what;
        }
        Game::PoolManager::Instance()->ReturnToPool(car->gameObject());
        Frames(2);
    }

    // Car into car: each car's step hurts the other's health, with a car sound; the floor under
    // them makes none.
    DrivableCar* struck = Park(-40, 30);
    DrivableCar* striker = Park(-40, 18);
    Frames(20);
    const float struckBefore = struck->GetVehicleStatus()->Health.Current;
    const float strikerBefore = striker->GetVehicleStatus()->Health.Current;
    const std::size_t sounds = PointSoundManager::Instance()->PlayedSounds.size();
    SetForwardSpeed(striker, 10 * 3.6f);
    Frames(60);
    bool carSound = false, other = false;
    for (const auto& p : SoundsSince(sounds)) {
        carSound = carSound || p.Type == TypeOfSound::CarHitCar;
        other = other || p.Type != TypeOfSound::CarHitCar;
    }
    EXPECT_TRUE(carSound);
    EXPECT_FALSE(other) << "no sound from the floor";
    // At least half the 10 m/s's worth, as for the walls above.
    EXPECT_LT(struck->GetVehicleStatus()->Health.Current, struckBefore - 10 * striker->DamagePerSpeed * 0.5f);
    EXPECT_LT(striker->GetVehicleStatus()->Health.Current, strikerBefore - 10 * striker->DamagePerSpeed * 0.5f);
}

// A car running into the player's body sounds as a car against a car only while that body is a
// robot in its car form; a robot standing as a robot, or a body with no transformer, is a person.
TEST_F(CarYard, ARamOnThePlayerSoundsAsOnACarOnlyWhileItsTransformerIsACar) {
    struct Row {
        const char* what;
        bool transformer;
        Game::Players::TransformerForm form;
        TypeOfSound sound;
    };
    const Row rows[] = {
        {"a person", false, Game::Players::TransformerForm::Robot, TypeOfSound::CarHitHuman},
        {"a robot standing", true, Game::Players::TransformerForm::Robot, TypeOfSound::CarHitHuman},
        {"a robot as a car", true, Game::Players::TransformerForm::Car, TypeOfSound::CarHitCar},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto* target = GameObject::Create("Rammed");
        target->SetLayer(content::Layers::Character);
        target->SetTag("Player");
        target->transform()->SetPosition({40, 1, 30});
        target->AddComponent<BoxCollider>()->SetSize({6, 2, 1});
        Game::Players::Transformer* transformer =
            row.transformer ? target->AddComponent<Game::Players::Transformer>() : nullptr;
        DrivableCar* car = Park(40, 20);
        Frames(20);
        if (transformer) transformer->currentForm = row.form;
        car->GetVehicleStatus()->Health.Setup(20000, 20000);
        const std::size_t sounds = PointSoundManager::Instance()->PlayedSounds.size();
        SetForwardSpeed(car, 12 * 3.6f);
        Frames(60);
        std::vector<TypeOfSound> heard;
        for (const auto& p : SoundsSince(sounds))
            if (p.Type == TypeOfSound::CarHitHuman || p.Type == TypeOfSound::CarHitCar) heard.push_back(p.Type);
        ASSERT_FALSE(heard.empty());
        for (TypeOfSound type : heard) EXPECT_EQ(type, row.sound);
        Game::PoolManager::Instance()->ReturnToPool(car->gameObject());
        DestroyImmediate(target);
        Frames(2);
    }
}

}  // namespace
}  // namespace vehicles_test
