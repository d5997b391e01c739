// A car's health on the street: its share rounded half to even and the strict smoke stages,
// one burn per ignition and the engine off while it burns (also for a controller taken while it
// burns), the death in order (driver, wreck, explosion, the car back in its pool) with the
// wheels that come back with the wreck, death in place without a wreck, and a car taken again
// that is as new and burns again.

#include <vector>

#include "content/Actors.h"
#include "content/Explosions.h"
#include "content/Vehicles.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Explosion.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using namespace engine;
using Game::Damage::DamageType;
using Game::Vehicles::DestroyedCar;
using Game::Vehicles::DrivableVehicle;
using Game::Vehicles::VehicleStatus;
using State = VehicleStatus::SmokeState;
namespace B = content::Blasts;

class VehicleHealthTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet([] {
            content::BuildAiming();
            content::BuildGameVehicles(Vector3(0, 0, -300));
            content::BuildExplosions(Vector3(0, 0, -200));
        });
        Frames(2);
    }
    Game::PoolManager* Pools() { return Game::PoolManager::Instance(); }
    DrivableVehicle* TakeCar(const Vector3& at) {
        auto* car = Pools()->GetFromPool<DrivableVehicle>(*Templates::Find(content::ActorTemplates::Car), at, Quat::Identity());
        Frames(3);
        return car;
    }
    static VehicleStatus* Status(DrivableVehicle* car) { return car->GetVehicleStatus(); }
    int InUse(std::string_view templateName) {
        auto* config = Pools()->GetPoolConfig(templateName);
        return config ? config->ItemsInUse : 0;
    }
    static void Hit(VehicleStatus* status, float damage, Game::Damage::HitEntity* owner = nullptr) {
        status->OnHit(DamageType::Bullet, owner, damage, status->transform()->position(), {0, 0, 1}, 0);
    }
};

TEST_F(VehicleHealthTest, TheShareRoundsHalfToEvenAndTheStagesAreStrict) {
    DrivableVehicle* car = TakeCar({0, 0, 20});
    VehicleStatus* status = Status(car);
    status->Health.Max = 100;
    const struct {
        float current, share;
        State state;
    } cases[] = {
        {100, 1, State::None}, {75, 0.8f, State::None},  {71, 0.7f, State::Low},  {70, 0.7f, State::Low},
        {65, 0.6f, State::Low}, {50, 0.5f, State::Medium}, {25, 0.2f, State::Critical}, {20, 0.2f, State::Critical},
        {4, 0, State::Critical},  // 0 keeps the stage it had
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        status->Health.Current = c.current;
        EXPECT_FLOAT_EQ(status->HealthProcent(), c.share);
        status->UpdateSmokeState();
        EXPECT_EQ(status->CurrentSmokeState(), c.state);
    }
    EXPECT_EQ(status->CalculateSmokeState(0), State::Critical) << "at or below 0 the stage stays";
    EXPECT_EQ(status->CalculateSmokeState(-1), State::Critical);
    // Each stage hangs its own smoke at the smoke point.
    ASSERT_NE(status->CurrentSmoke(), nullptr);
    EXPECT_EQ(status->CurrentSmoke()->transform()->parent(), status->SmokePoint.get());
    EXPECT_EQ(InUse(B::SmokeCritical), 1);
    EXPECT_EQ(InUse(B::SmokeLow) + InUse(B::SmokeMedium), 0) << "the earlier stages' smoke went back";
}

TEST_F(VehicleHealthTest, ACriticalCarBurnsOnceWithItsEngineOffEvenForAControllerTakenWhileItBurns) {
    DrivableVehicle* car = TakeCar({0, 0, 20});
    VehicleStatus* status = Status(car);
    status->Health.Setup(200, 200);
    std::vector<float> burns;
    status->DamageEvent.Add([&](float d, Game::Damage::HitEntity*) { burns.push_back(d); });
    Hit(status, 170);  // 30 left: 0.2 of the health, critical
    ASSERT_TRUE(status->Burned());
    EXPECT_EQ(burns, (std::vector<float>{170, 10})) << "the first burn at once";
    status->IgniteCar();  // a second ignition starts nothing
    Hit(status, 1);
    Frames(50);
    EXPECT_EQ(burns.size(), 4u) << "one burn a second, not two";
    EXPECT_FLOAT_EQ(burns.back(), 10);
    // A controller taken while the car burns: its engine stays off.
    car->Drive(player);
    Frames(2);
    ASSERT_NE(car->Controller(), nullptr);
    EXPECT_FALSE(car->Controller()->EngineEnabled());
    Frames(5);
    EXPECT_FALSE(car->Controller()->EngineEnabled()) << "the base step does not switch it back on";
    status->Repair(150);
    EXPECT_FALSE(status->Burned());
    Frames(2);
    EXPECT_TRUE(car->Controller()->EngineEnabled());
    const std::size_t afterRepair = burns.size();
    Frames(100);
    EXPECT_EQ(burns.size(), afterRepair) << "no burning after the repair";
}

TEST_F(VehicleHealthTest, ADeadCarKillsItsDriverLeavesAWreckAndAnExplosionAndGoesBack) {
    DrivableVehicle* car = TakeCar({0, 0, 20});
    VehicleStatus* status = Status(car);
    // An NPC driver in the seat.
    auto* seatObject = GameObject::Create("Seat", car->transform());
    auto* seat = seatObject->AddComponent<Game::Vehicles::DriverStatus>();
    seat->Health.Setup(100, 100);
    car->CurrentDriver = seat;
    std::vector<std::string> order;
    seat->DiedEvent.Add([&] { order.push_back("driver"); });
    status->DiedEvent.Add([&] { order.push_back("vehicle"); });
    const int blasts = Game::Weapons::Explosion::BlastCount;
    const Vector3 at = car->transform()->position();
    Hit(status, 100000, player);
    EXPECT_EQ(order, (std::vector<std::string>{"driver", "vehicle"}));
    EXPECT_EQ(seat->LastHitOwner.get(), player);
    EXPECT_EQ(Game::Weapons::Explosion::BlastCount - blasts, 1);
    GameObject* wreck = status->DestroyedObject();
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->activeInHierarchy());
    EXPECT_LT(Vec3::Distance(wreck->transform()->position(), at), 0.5f);
    EXPECT_FALSE(car->gameObject()->activeInHierarchy()) << "the car went back to its pool";
    EXPECT_EQ(status->CurrentSmoke(), nullptr);
    auto* destroyed = wreck->GetComponent<DestroyedCar>();
    ASSERT_EQ(destroyed->startedTranforms.size(), 4u);
    for (const auto& w : destroyed->startedTranforms) EXPECT_EQ(w.Object->parent(), nullptr) << "the wheels fly off";
    Frames(30);
    EXPECT_GT(Vec3::Distance(destroyed->startedTranforms[0].Object->position(), wreck->transform()->position()), 1.0f);
    // The wreck's own delayed return brings its wheels back in place.
    Frames(static_cast<int>(status->ReplacementDestroyTime / 0.02f));
    EXPECT_FALSE(wreck->activeInHierarchy());
    EXPECT_EQ(InUse(B::CarWreck), 0);
    for (const auto& w : destroyed->startedTranforms) {
        EXPECT_EQ(w.Object->parent(), wreck->transform());
        EXPECT_LT(Vec3::Distance(w.Object->localPosition(), w.LocalPosition), 1e-4f);
    }
}

TEST_F(VehicleHealthTest, WithoutAWreckTheCarDiesWhereItStands) {
    DrivableVehicle* car = TakeCar({0, 0, 20});
    VehicleStatus* status = Status(car);
    status->DestroyReplace = nullptr;
    const int blasts = Game::Weapons::Explosion::BlastCount;
    Hit(status, 100000);
    EXPECT_TRUE(status->IsDead());
    EXPECT_TRUE(car->gameObject()->activeInHierarchy()) << "not returned";
    EXPECT_EQ(status->DestroyedObject(), nullptr);
    EXPECT_EQ(Game::Weapons::Explosion::BlastCount, blasts);
}

TEST_F(VehicleHealthTest, ACarTakenAgainIsAsNewAndBurnsAgain) {
    DrivableVehicle* car = TakeCar({0, 0, 20});
    VehicleStatus* status = Status(car);
    // Burnt down once.
    status->Health.Setup(100, 100);
    Hit(status, 85);
    ASSERT_TRUE(status->Burned());
    ASSERT_TRUE(RunUntil([&] { return !car->gameObject()->activeInHierarchy(); }, 5));
    Frames(5);
    // The same copy again (the pool hands out its vacant copies in turn).
    DrivableVehicle* again = nullptr;
    for (int i = 0; i < 6 && again != car; ++i) again = TakeCar({10.0f + 6 * static_cast<float>(i), 0, 40});
    ASSERT_EQ(again, car);
    EXPECT_FALSE(status->IsDead());
    EXPECT_FALSE(status->Burned());
    EXPECT_FLOAT_EQ(status->Health.Current, status->Health.Max);
    EXPECT_EQ(status->CurrentSmokeState(), State::None);
    EXPECT_EQ(status->CurrentSmoke(), nullptr);
    EXPECT_EQ(InUse(B::SmokeCritical), 0) << "the old smoke went back and is forgotten";
    // And it burns again.
    Hit(status, status->Health.Max * 0.85f);
    EXPECT_TRUE(status->Burned());
    EXPECT_NE(status->CurrentSmoke(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !car->gameObject()->activeInHierarchy(); }, 10));
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace npc_test
