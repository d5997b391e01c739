// The vehicle add-ons. In the Game scene: a police car from the pool with a driver seated at
// once flashes its roof lights and its two mini-map marks in turn and sounds its siren while he
// sits, and goes dark and silent the moment he leaves (or when the car goes back to its pool); a
// police car nobody sits in never switches on. On the yard: robot cars carry their robot's
// toughness each in a health of their own, and a child collider's collisions count as hits on
// its vehicle.

#include <cmath>
#include <vector>

#include "content/Actors.h"
#include "content/RobotBody.h"
#include "content/SeatDriversContent.h"
#include "content/Tables.h"
#include "content/VehiclesAddOns.h"
#include "content/world/CityLayout.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/PoliceSiren.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/GameSceneFixture.h"
#include "tests/support/PlayerFixture.h"

namespace camera_test {
namespace {

using Game::Vehicles::DrivableCar;
using Game::Vehicles::DummyDriver;
using Game::Vehicles::PoliceSiren;

class GameScenePoliceSiren : public GameSceneOnFoot {
protected:
    // A police car taken from the pool in the street south of the start.
    GameObject* TakePoliceCar(float z) {
        return Game::PoolManager::Instance()->GetFromPool(*Templates::Find(content::ActorTemplates::PoliceCar),
                                                          Vector3(content::city::LaneWidth / 2, 0.05f, z),
                                                          Quat::Euler(0, 180, 0));
    }
    // The traffic code's part: the police car's seat driver seated as the car comes out of the
    // pool.
    static DummyDriver* Seat(GameObject* car) { return content::SeatDriverIn(*car->GetComponent<DrivableCar>()); }
    static bool Dark(const PoliceSiren& siren) {
        return !siren.RedLight->activeSelf() && !siren.BlueLight->activeSelf() && !siren.RedMark->activeSelf() &&
               !siren.BlueMark->activeSelf() && !siren.SirenAudioSource->isPlaying() && !siren.working;
    }
    struct Flashes {
        int lightChanges = 0, markChanges = 0;
        bool lightsTogether = false, marksTogether = false, lightsOut = false;
    };
    // Watches the siren for `frames` frames.
    Flashes Watch(const PoliceSiren& siren, int frames) {
        Flashes f;
        bool red = siren.RedLight->activeSelf(), redMark = siren.RedMark->activeSelf();
        for (int i = 0; i < frames; ++i) {
            Frame();
            const bool r = siren.RedLight->activeSelf(), b = siren.BlueLight->activeSelf();
            const bool rm = siren.RedMark->activeSelf(), bm = siren.BlueMark->activeSelf();
            f.lightChanges += r != red;
            f.markChanges += rm != redMark;
            f.lightsTogether = f.lightsTogether || (r && b);
            f.marksTogether = f.marksTogether || (rm && bm);
            f.lightsOut = f.lightsOut || (!r && !b && f.lightChanges > 0);
            red = r;
            redMark = rm;
        }
        return f;
    }
};

TEST_F(GameScenePoliceSiren, APoliceCarFlashesWhileItsDriverSitsAndGoesDarkWhenHeLeaves) {
    GameObject* car = TakePoliceCar(20);
    ASSERT_NE(car, nullptr);
    auto* siren = car->GetComponent<PoliceSiren>();
    ASSERT_NE(siren, nullptr);
    ASSERT_NE(siren->RedLight.get(), nullptr);
    ASSERT_NE(siren->BlueMark.get(), nullptr);
    EXPECT_EQ(siren->RedLight->name(), "SirenRed");
    EXPECT_EQ(siren->BlueLight->name(), "SirenBlue");
    EXPECT_EQ(siren->RedMark->layer(), content::Layers::MiniMap);
    DummyDriver* driver = Seat(car);
    ASSERT_NE(driver, nullptr) << "the police car has a seat driver";
    EXPECT_TRUE(Dark(*siren)) << "nothing before the driver check";
    Frames(12);  // 0.24 s: the check has found him
    EXPECT_TRUE(siren->working);
    EXPECT_TRUE(siren->SirenAudioSource->isPlaying());
    EXPECT_NE(siren->SirenAudioSource->clip(), nullptr);

    // Three seconds: the lights change every half second, the marks every fifteen frames, never
    // two of a kind on together, never both dark.
    const Flashes f = Watch(*siren, 150);
    EXPECT_NEAR(f.lightChanges, 6, 1);
    EXPECT_NEAR(f.markChanges, 150 / 16, 1);
    EXPECT_FALSE(f.lightsTogether);
    EXPECT_FALSE(f.marksTogether);
    EXPECT_FALSE(f.lightsOut);

    // He climbs out: dark and silent once he is out, and it stays so.
    driver->InitOutOfVehicle(false, nullptr, false);
    EXPECT_TRUE(siren->working) << "still climbing out";
    EXPECT_TRUE(Until([&] { return Dark(*siren); }, 4));
    EXPECT_EQ(siren->SirenAudioSource->clip(), nullptr);
    EXPECT_EQ(siren->currentDummyDriver.get(), nullptr);
    const Flashes after = Watch(*siren, 60);
    EXPECT_EQ(after.lightChanges + after.markChanges, 0);
}

TEST_F(GameScenePoliceSiren, WithoutADriverOrBackInItsPoolThePoliceCarStaysDark) {
    auto* pools = Game::PoolManager::Instance();
    // Nobody in it: never on.
    GameObject* empty = TakePoliceCar(20);
    ASSERT_NE(empty, nullptr);
    auto* idle = empty->GetComponent<PoliceSiren>();
    Frames(60);
    EXPECT_TRUE(Dark(*idle));

    // Back to the pool with its driver still in it: dark, and his later leaving changes nothing
    // for the car's next use.
    GameObject* car = TakePoliceCar(28);
    ASSERT_NE(car, nullptr);
    DummyDriver* driver = Seat(car);
    Frames(20);
    auto* siren = car->GetComponent<PoliceSiren>();
    ASSERT_TRUE(siren->working);
    driver->transform()->SetParent(nullptr, true);
    pools->ReturnToPool(car);
    EXPECT_TRUE(Dark(*siren));
    GameObject* again = TakePoliceCar(28);
    ASSERT_EQ(again, car) << "the pool hands out the same car";
    DummyDriver* next = Seat(again);
    Frames(20);
    ASSERT_TRUE(siren->working);
    ASSERT_NE(next, driver);
    driver->InitOutOfVehicle(false, nullptr, false);
    Run(4);
    EXPECT_TRUE(siren->working) << "the first driver's leaving is not the second's";
    next->InitOutOfVehicle(false, nullptr, false);
    EXPECT_TRUE(Until([&] { return Dark(*siren); }, 4));
}

}  // namespace
}  // namespace camera_test

namespace vehicles_test {
namespace {

using namespace engine;
using Game::Vehicles::VehicleStatus;

class AddOnsYard : public player_test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadYard();
        Frames(5);
    }
    GameObject* Take(std::string_view name, const Vector3& at) {
        return Game::PoolManager::Instance()->GetFromPool(*Templates::Find(name), at, Quat::Identity());
    }
};

// Each robot car holds its own copy of the robot's health settings, defence and kill
// experience: a hit on one hurts neither the other nor the robot's template.
TEST_F(AddOnsYard, RobotCarsTakeTheirRobotsToughnessEachInItsOwnHealth) {
    const auto* robot = Templates::Find(content::Robot::Npc)->GetPrototypeComponent<Game::Damage::HitEntity>();
    ASSERT_NE(robot, nullptr);
    const float robotMax = robot->Health.Max, robotCurrent = robot->Health.Current;
    GameObject* first = Take(content::AddOnTemplates::RobotCar, {0, 0.05f, 12});
    GameObject* second = Take(content::AddOnTemplates::RobotCar, {6, 0.05f, 12});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->GetComponent<Game::Vehicles::DrivableCar>()->IsTransformer());
    auto* a = first->GetComponentInChildren<VehicleStatus>();
    auto* b = second->GetComponentInChildren<VehicleStatus>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (auto* status : {a, b}) {
        EXPECT_FLOAT_EQ(status->Health.Max, robotMax);
        EXPECT_FLOAT_EQ(status->Health.Current, robotMax) << "full when taken";
        EXPECT_FLOAT_EQ(status->ExperienceForAKill, robot->ExperienceForAKill);
        for (auto type : {Game::Damage::DamageType::Bullet, Game::Damage::DamageType::Explosion})
            EXPECT_FLOAT_EQ(status->Defence.GetValue(type), robot->Defence.GetValue(type));
    }
    a->OnHit(Game::Damage::DamageType::Bullet, nullptr, 30, first->transform()->position(), Vec3::up, 0);
    EXPECT_LT(a->Health.Current, robotMax);
    EXPECT_FLOAT_EQ(b->Health.Current, robotMax) << "the other robot car is not hurt";
    EXPECT_FLOAT_EQ(robot->Health.Current, robotCurrent) << "nor the template";
    EXPECT_NE(&a->Health, &b->Health);
}

// A vehicle part with a body of its own (a turret) hands its collisions to the vehicle: a lump
// of masonry dropped on it hurts the vehicle as a crash into a wall would, and without the
// forwarder nothing does.
TEST_F(AddOnsYard, AChildsCollisionsCountAsTheVehicles) {
    GameObject* carObject = Take(content::ActorTemplates::Car, {0, 0.05f, 12});
    ASSERT_NE(carObject, nullptr);
    auto* car = carObject->GetComponent<Game::Vehicles::DrivableCar>();
    auto* status = car->GetVehicleStatus();
    Frames(20);
    auto* part = GameObject::Create("Turret", carObject->transform());
    part->SetLayer(carObject->layer());
    part->transform()->SetLocalPosition({0, 2.0f, 0});
    part->AddComponent<BoxCollider>()->SetSize({1, 0.4f, 1});
    auto* partBody = part->AddComponent<Rigidbody>();
    partBody->SetIsKinematic(true);
    auto drop = [&] {
        // A heavy block of the static layer falls onto the part from 8 m: over 12 m/s when it
        // lands.
        auto* block = GameObject::Create("Block");
        block->SetLayer(content::Layers::SimpleStaticObject);
        block->transform()->SetPosition(part->transform()->position() + Vector3(0, 8, 0));
        block->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        block->AddComponent<Rigidbody>()->SetMass(400);
        Frames(80);
        Destroy(block);
        Frame();
    };
    float before = status->Health.Current;
    drop();
    EXPECT_FLOAT_EQ(status->Health.Current, before) << "without the forwarder the part's hit is nobody's";
    part->AddComponent<Game::Vehicles::OnCollisionEnterRerouting>()->Reciever = car;
    before = status->Health.Current;
    drop();
    EXPECT_LT(status->Health.Current, before) << "the hit on the part is the vehicle's";
}

}  // namespace
}  // namespace vehicles_test
