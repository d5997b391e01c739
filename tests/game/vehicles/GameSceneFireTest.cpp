// Fire and blasts in the Game scene: the player's rifle shoots the car parked by the start until
// it smokes, burns, explodes and leaves a wreck that later goes back, and the car taken again
// burns again; rockets from the player's launcher strike the people ahead of the start, the
// props beside it and a body lying on the street.

#include <vector>

#include "content/Actors.h"
#include "content/Explosions.h"
#include "content/Vehicles.h"
#include "game/core/PoolManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Weapon.h"
#include "tests/support/CameraFixture.h"
#include "tests/support/StreetPeople.h"

namespace camera_test {
namespace {

using Game::Vehicles::DrivableVehicle;
using Game::Vehicles::VehicleStatus;
using State = VehicleStatus::SmokeState;
namespace B = content::Blasts;

class GameSceneFire : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        SceneManager::LoadScene("Game");
        Frames(20);
        player = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(player, nullptr);
    }
    DrivableVehicle* NearestCar() {
        DrivableVehicle* best = nullptr;
        const Vector3 at = player->transform()->position();
        for (auto* car : FindObjectsOfType<DrivableVehicle>())
            if (car->GetVehicleType() == Game::VehicleType::Car &&
                (!best || Vec3::Distance(car->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at)))
                best = car;
        return best;
    }
    // A rifle (the Game scene's "Ak74") made the current weapon of the player's holder, so its
    // hits reach their victims through the holder.
    Game::Weapons::RangedWeapon* Rifle() {
        auto* gun = Game::PoolManager::Instance()->GetFromPool<Game::Weapons::RangedWeapon>(*Templates::Find("Ak74"));
        gun->transform()->SetParent(player->transform(), false);
        gun->transform()->SetLocalPosition({0.45f, 1.4f, 0.2f});
        player->GetComponent<Game::Weapons::WeaponController>()->SetCurrentWeapon(gun);
        return gun;
    }
    Game::Weapons::RangeWeaponProjectile* Launcher() {
        auto* gun = Game::PoolManager::Instance()->GetFromPool<Game::Weapons::RangeWeaponProjectile>(
            *Templates::Find(B::RocketLauncher));
        gun->transform()->SetParent(player->transform(), false);
        gun->transform()->SetLocalPosition({0.45f, 1.4f, 0.2f});
        gun->Init();
        return gun;
    }
    // Fires at the target point from the muzzle until `done` or `seconds` passed.
    template <class Fn>
    bool ShootUntil(Game::Weapons::RangedWeapon* gun, const Vector3& target, Fn done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (done()) return true;
            gun->SetAmmoInCartridgeCount(std::max(gun->AmmoInCartridgeCount(), 1));
            gun->Attack(player, target - gun->GetMuzzle()->position());
            Frame();
        }
        return done();
    }
    int InUse(std::string_view name) {
        auto* config = Game::PoolManager::Instance()->GetPoolConfig(name);
        return config ? config->ItemsInUse : 0;
    }

    Game::Players::Player* player = nullptr;
};

TEST_F(GameSceneFire, AParkedCarShotByThePlayerSmokesBurnsExplodesAndLeavesAWreckAndBurnsAgainWhenTakenAgain) {
    // No traffic car takes the burned car's copy before the test takes it again.
    Game::Traffic::TrafficManager::Instance()->MaxCountVehicles = 0;
    DrivableVehicle* car = NearestCar();
    ASSERT_NE(car, nullptr);
    VehicleStatus* status = car->GetVehicleStatus();
    Game::Weapons::RangedWeapon* rifle = Rifle();
    ASSERT_NE(rifle, nullptr);
    // The player steps up to the car's side and shoots its body.
    player->transform()->SetPosition(car->transform()->position() + car->transform()->right() * 14.0f);  // out of the blast's reach
    Frames(5);
    const Vector3 target = status->transform()->position() + Vector3(0, 0.6f, 0);
    std::vector<State> stages;
    auto see = [&] {
        if (stages.empty() || stages.back() != status->CurrentSmokeState()) stages.push_back(status->CurrentSmokeState());
    };
    ASSERT_TRUE(ShootUntil(rifle, target, [&] { see(); return status->Burned(); }, 20));
    EXPECT_EQ(stages, (std::vector<State>{State::None, State::Low, State::Medium, State::Critical}));
    ASSERT_NE(status->CurrentSmoke(), nullptr);
    // It burns down by itself.
    const int blasts = Game::Weapons::Explosion::BlastCount;
    for (int i = 0; i < 1000 && car->gameObject()->activeInHierarchy(); ++i) Frame();
    EXPECT_FALSE(car->gameObject()->activeInHierarchy()) << "back in its pool";
    EXPECT_EQ(Game::Weapons::Explosion::BlastCount - blasts, 1);
    GameObject* wreck = status->DestroyedObject();
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->activeInHierarchy());
    EXPECT_EQ(InUse(B::CarWreck), 1);
    Frames(static_cast<int>(status->ReplacementDestroyTime / 0.02f) + 5);
    EXPECT_EQ(InUse(B::CarWreck), 0) << "the wreck went back";
    // The car taken again is as new and burns again.
    DrivableVehicle* again = nullptr;
    // Past the copies the traffic's start-up laid in.
    const int copies = 6 + Game::PoolManager::Instance()->VacantCount(content::ActorTemplates::Car);
    for (int i = 0; i < copies && again != car; ++i)
        again = Game::PoolManager::Instance()->GetFromPool<DrivableVehicle>(
            *Templates::Find(content::ActorTemplates::Car), player->transform()->position() + Vector3(8.0f * static_cast<float>(i) - 20, 0, 12),
            Quat::Identity());
    ASSERT_EQ(again, car);
    Frames(5);
    EXPECT_FALSE(status->IsDead());
    EXPECT_EQ(status->CurrentSmokeState(), State::None);
    status->OnHit(Game::Damage::DamageType::Bullet, player, status->Health.Max * 0.85f, status->transform()->position(),
                  {0, 0, 1}, 0);
    EXPECT_TRUE(status->Burned());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0)
        << (log.Texts(LogLevel::Exception).empty() ? std::string() : log.Texts(LogLevel::Exception)[0]);
}

TEST_F(GameSceneFire, RocketsStrikePeoplePropsAndABodyLyingOnTheStreet) {
    Game::Weapons::RangeWeaponProjectile* launcher = Launcher();
    // The people taken ahead of the start (the yard's robot stands farther off).
    std::vector<Game::Enemy::HumanoidStatusNPC*> people;
    for (auto* npc : skyline_test::StreetPeople())
        if (npc->gameObject()->activeInHierarchy() && !npc->IsDead()) people.push_back(npc);
    ASSERT_GE(people.size(), 2u);
    Game::Enemy::HumanoidStatusNPC* target = people[0];
    const float before = target->Health.Current;
    auto fire = [&](const Vector3& at) {
        const int blasts = Game::Weapons::Explosion::BlastCount;
        for (int i = 0; i < 100 && Game::Weapons::Explosion::BlastCount == blasts; ++i) {
            launcher->SetAmmoInCartridgeCount(4);
            if (i % 50 == 0) launcher->Attack(player, at - launcher->GetMuzzle()->position());
            Frame();
        }
        return Game::Weapons::Explosion::BlastCount - blasts;
    };
    // A person.
    player->transform()->SetPosition(target->transform()->position() + Vector3(0, 0, -12));
    Frames(3);
    EXPECT_EQ(fire(target->transform()->position() + Vector3(0, 1, 0)), 1);
    EXPECT_TRUE(target->IsDead() || target->CurrentRagdoll() || target->Health.Current < before);
    // A prop.
    GameObject* props = GameObject::Find(std::string(B::Props));
    ASSERT_NE(props, nullptr);
    GameObject* barrel = props->transform()->GetChild(0)->gameObject();
    player->transform()->SetPosition(barrel->transform()->position() + Vector3(0, 0, -10));
    Frames(3);
    EXPECT_EQ(fire(barrel->transform()->position() + Vector3(0, 0.4f, 0)), 1);
    EXPECT_TRUE(barrel->GetComponent<Game::PseudoDynamicObject>()->AlreadyDynamic());
    // A body lying on the street.
    Game::Enemy::HumanoidStatusNPC* other = people[1];
    other->Die();
    Frames(5);
    GameObject* corpse = other->CurrentRagdoll();
    ASSERT_NE(corpse, nullptr);
    Transform* hips = corpse->transform()->Find("metarig/hips");
    const Vector3 lay = hips->position();
    player->transform()->SetPosition(lay + Vector3(0, 0, -10));
    Frames(3);
    EXPECT_EQ(fire(lay + Vector3(0, 0.2f, 0)), 1);
    Frames(10);
    EXPECT_GT(Vec3::Distance(hips->position(), lay), 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0)
        << (log.Texts(LogLevel::Exception).empty() ? std::string() : log.Texts(LogLevel::Exception)[0]);
}

}  // namespace
}  // namespace camera_test
