// A gang fighter beside the car parked at the Game scene's start, which carries its health on its
// chassis collider: the fighter's sight takes the car by the vehicle rules. Parked, the car is a
// secondary target only for fighters that take vehicles; driven, its driver's seat is the target
// (secondary, and chosen when the gang is hostile to the player); armoured, the car's health is.
// A fighter already after the player turns on the seat once the player sits in the car.

#include <algorithm>
#include <string>
#include <vector>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/support/StreetPeople.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Damage::HitEntity;
using Game::Enemy::HumanoidStatusNPC;
using Game::Enemy::SmartHumanoidController;
using Game::Factions::Faction;
using Game::Factions::Relations;
using NPCType = Game::Enemy::BaseNPC::NPCControllerType;

class GameSceneFighterCars : public GameSceneOnFoot {
protected:
    template <class List>
    static bool Listed(const List& list, const HitEntity* e) {
        return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == e; });
    }
    static HumanoidStatusNPC* GangMember() {
        for (auto* s : skyline_test::StreetPeople())
            if (s->Faction == Faction::Gang && !s->IsDead()) return s;
        return nullptr;
    }
};

TEST_F(GameSceneFighterCars, AFighterSeesCarsByTheVehicleRules) {
    enum class Enemy { Any, Seat, Car };
    const struct Case {
        const char* name;
        bool driven, armoured, vehiclesAsTargets;
        bool carPrimary, carSecondary, seatSecondary;
        Enemy enemy;
    } cases[] = {
        {"parked, a fighter that leaves vehicles alone", false, false, false, false, false, false, Enemy::Any},
        {"parked, a fighter that takes vehicles", false, false, true, false, true, false, Enemy::Any},
        {"driven", true, false, false, false, false, true, Enemy::Seat},
        {"driven, armoured", true, true, false, true, false, false, Enemy::Car},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            SceneManager::LoadScene("Game");
            Frames(20);
            hub = Game::Players::PlayerInteractionsManager::Instance();
            player = Game::Players::Player::Current();
        }
        Game::Factions::FactionsManager::Instance()->ChangePlayerRelations(Faction::Gang, Relations::Hostile);
        const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
        auto* car = CarNear(content::ParkedNearStart(start));
        ASSERT_NE(car, nullptr);
        Game::Vehicles::VehicleStatus* health = car->GetVehicleStatus();
        ASSERT_NE(health, nullptr);
        health->IsArmored = c.armoured;
        // A gang member stands beside the car, moved there while the people are fresh from their
        // pools (later a jump that far would knock it down).
        HumanoidStatusNPC* gang = GangMember();
        ASSERT_NE(gang, nullptr);
        gang->transform()->SetPosition(car->transform()->position() + Vector3(4, 0, 0));
        auto* walker = dynamic_cast<Game::Enemy::SimpleHumanoidController*>(gang->BaseNPC->CurrentController());
        ASSERT_NE(walker, nullptr);
        walker->SetMovePoint(gang->transform()->position());
        if (c.driven) {
            player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
            ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
            Tap(hub->GetInVehicleButton.get());
            ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6)) << "the player sits in the car";
            ASSERT_NE(car->CurrentDriver.get(), nullptr);
        } else {
            player->transform()->SetPosition(car->transform()->position() + Vector3(-40, 0, 0));
        }
        // The gang member beside the car turns fighter; its sight fills in its first frames.
        gang->BaseNPC->ChangeController(NPCType::Smart);
        auto* smart = dynamic_cast<SmartHumanoidController*>(gang->BaseNPC->CurrentController());
        ASSERT_NE(smart, nullptr);
        smart->VehiclesAsTargets = c.vehiclesAsTargets;
        Frames(30);
        EXPECT_EQ(Listed(smart->TargetsInSight(), health), c.carPrimary);
        EXPECT_EQ(Listed(smart->SecondaryTargetsInSight(), health), c.carSecondary);
        HitEntity* seat = car->CurrentDriver.get();
        EXPECT_EQ(seat && Listed(smart->SecondaryTargetsInSight(), seat), c.seatSecondary);
        if (c.enemy == Enemy::Seat) {
            EXPECT_EQ(smart->EnemyTarget(), seat);
        } else if (c.enemy == Enemy::Car) {
            EXPECT_EQ(smart->EnemyTarget(), health);
        }
    }
}

TEST_F(GameSceneFighterCars, AFighterAfterThePlayerTurnsOnItsSeatWhenThePlayerGetsIn) {
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    HumanoidStatusNPC* gang = GangMember();
    ASSERT_NE(gang, nullptr);
    gang->transform()->SetPosition(car->transform()->position() + Vector3(6, 0, 0));
    Frames(2);
    // The player struck it: the player is its attacker.
    gang->OnHit(Game::Damage::DamageType::MeleeHit, player, 1, gang->transform()->position() + Vector3(0, 1, 0), {0, 0, 1}, 0);
    auto* smart = dynamic_cast<SmartHumanoidController*>(gang->BaseNPC->CurrentController());
    ASSERT_NE(smart, nullptr);
    ASSERT_TRUE(Until([&] { return smart->EnemyTarget() == player; }, 1));
    player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    Tap(hub->GetInVehicleButton.get());
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6));
    HitEntity* seat = car->CurrentDriver.get();
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(Until([&] { return smart->EnemyTarget() == seat; }, 1)) << "the player's seat stands for the player";
    EXPECT_TRUE(std::none_of(smart->PersonalTargets().begin(), smart->PersonalTargets().end(),
                             [&](const auto& p) { return p.get() == player; }));
}

}  // namespace
}  // namespace camera_test
