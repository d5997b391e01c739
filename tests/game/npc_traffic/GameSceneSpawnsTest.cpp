// The city's respawn points in the Game scene: after the load the points of the active sectors
// hold their people under their quiet controllers and the others stand switched off; a guard
// attacks the player on sight; going across the city switches points off and on and the
// population follows the active sectors through the pools; a gun's point lays out ammunition from
// its second spawn on.

#include <cmath>
#include <numbers>
#include <vector>

#include "content/PickUpsContent.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/ManualRespawner.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/DontGoThroughThings.h"
#include "game/shop/PickUp.h"
#include "game/shop/PickUpManager.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::ObjectRespawner;
using Game::RespawnedObjectType;
using Game::Enemy::HumanoidStatusNPC;
using NPCType = Game::Enemy::BaseNPC::NPCControllerType;

class GameSceneSpawns : public GameSceneOnFoot {
protected:
    static std::vector<ObjectRespawner*> PeoplePoints() {
        std::vector<ObjectRespawner*> out;
        for (auto* p : GameObject::Find("Anchors/PedestrianSpawns")->GetComponentsInChildren<ObjectRespawner>(true))
            if (p->ObjectType == RespawnedObjectType::Entity) out.push_back(p);
        return out;
    }
    static HumanoidStatusNPC* Person(ObjectRespawner* p) {
        return p->controlledObject ? p->controlledObject->GetComponent<HumanoidStatusNPC>() : nullptr;
    }
    void Place(const Vector3& p) {
        player->transform()->SetPosition(p);
        player->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(player->transform()->position() + guard->offset);
    }
    // Stands at p until the sector check has run on it.
    void GoTo(const Vector3& p) {
        Place(p);
        auto* sectors = Game::SectorManager::Instance();
        const int target = sectors->GetSector(p);
        ASSERT_TRUE(Until([&] { return sectors->ViewerSector() == target; }, 6)) << "the sectors follow";
        Frames(60);  // the bodies' own sector checks (1 s)
    }
    // What the points of the active sectors hold, and that the others hold nothing.
    static void ExpectPopulationFollowsTheSectors() {
        auto* sectors = Game::SectorManager::Instance();
        auto* pools = Game::PoolManager::Instance();
        int active = 0;
        for (ObjectRespawner* p : PeoplePoints()) {
            const bool inActive = sectors->IsInActiveSector(p->transform()->position());
            EXPECT_EQ(p->gameObject()->activeSelf(), inActive) << p->transform()->parent()->name();
            if (!inActive) {
                EXPECT_FALSE(p->controlledObject) << "gone back to its pool with its sector";
                continue;
            }
            ++active;
            HumanoidStatusNPC* person = Person(p);
            if (!person) continue;  // killed by a neighbour, waiting out its time
            EXPECT_TRUE(pools->IsInUse(person->gameObject()));
        }
        EXPECT_GT(active, 0);
    }
};

TEST_F(GameSceneSpawns, AfterTheLoadThePointsOfTheActiveSectorsHoldTheirPeopleQuietOrOnGuard) {
    int people = 0;
    auto* sectors = Game::SectorManager::Instance();
    for (ObjectRespawner* p : PeoplePoints()) {
        if (!sectors->IsInActiveSector(p->transform()->position())) {
            EXPECT_FALSE(p->awaked) << "never switched on";
            continue;
        }
        HumanoidStatusNPC* person = Person(p);
        ASSERT_NE(person, nullptr) << p->transform()->parent()->name();
        ++people;
        EXPECT_EQ(person->BaseNPC->QuietControllerType, NPCType::Simple);
        EXPECT_EQ(person->BaseNPC->CurrentControllerType(), p->SpawnGuardNpc ? NPCType::Smart : NPCType::Simple);
        EXPECT_LT(Vec3::Distance(person->transform()->position(), p->transform()->position()), 1.0f);
    }
    EXPECT_GT(people, 3);
    ExpectPopulationFollowsTheSectors();
}

TEST_F(GameSceneSpawns, AGuardAttacksThePlayerOnSight) {
    ObjectRespawner* guardPoint = nullptr;
    for (ObjectRespawner* p : PeoplePoints())
        if (!guardPoint && p->SpawnGuardNpc && p->ObjectPrefab && p->ObjectPrefab->name() == "GangMember") guardPoint = p;
    ASSERT_NE(guardPoint, nullptr);
    const Vector3 at = guardPoint->transform()->position();
    const Vector3 ahead = guardPoint->transform()->forward();
    GoTo(at + ahead * 8.0f + Vector3(0, 0.1f, 0));
    HumanoidStatusNPC* guard = Person(guardPoint);
    ASSERT_NE(guard, nullptr);
    auto* smart = dynamic_cast<Game::Enemy::SmartHumanoidController*>(guard->BaseNPC->CurrentController());
    ASSERT_NE(smart, nullptr);
    EXPECT_TRUE(smart->IsFCKingManiac);
    const float health = player->Health.Current;
    EXPECT_TRUE(Until([&] { return player->Health.Current < health; }, 15)) << "it shoots or punches the player";
    EXPECT_EQ(smart->EnemyTarget(), player);
}

TEST_F(GameSceneSpawns, GoingAcrossTheCitySwitchesPointsOffAndOnAndThePopulationFollows) {
    const Vector3 start = player->transform()->position();
    std::vector<ObjectRespawner*> near;
    for (ObjectRespawner* p : PeoplePoints())
        if (p->controlledObject) near.push_back(p);
    ASSERT_FALSE(near.empty());
    GameObject* someone = near[0]->controlledObject.get();

    // Far across the city: the start's points are off, their people back in their pools.
    GoTo(Vector3(-start.x > 0 ? 380.0f : -380.0f, 0.2f, -start.z > 0 ? 380.0f : -380.0f));
    for (ObjectRespawner* p : near) {
        EXPECT_FALSE(p->gameObject()->activeSelf());
        EXPECT_FALSE(p->controlledObject);
    }
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(someone));
    ExpectPopulationFollowsTheSectors();

    // Back: sent home with their sectors, not killed, they stand again at once.
    GoTo(start);
    for (ObjectRespawner* p : near) EXPECT_NE(Person(p), nullptr) << p->transform()->parent()->name();
    ExpectPopulationFollowsTheSectors();
}

TEST_F(GameSceneSpawns, AGunsPointLaysOutItsAmmunitionFromItsSecondSpawnOn) {
    GameObject* anchor = GameObject::Find("Anchors/PickUps")->transform()->GetChild(0)->gameObject();
    auto* point = anchor->GetComponentInChildren<ObjectRespawner>(true);
    ASSERT_NE(point, nullptr);
    GoTo(anchor->transform()->position() + Vector3(0, 0.1f, 12));
    ASSERT_TRUE(point->controlledObject);
    ASSERT_NE(point->controlledObject->GetComponent<Game::Economy::WeaponPickup>(), nullptr);
    auto* pickUps = Game::Economy::PickUpManager::Instance();
    EXPECT_EQ(point->ammoCount, 0) << "the first spawn has none";

    // Taken by walking over it: the spot stays empty for its time.
    Place(point->controlledObject->transform()->position());
    Frames(4);
    ASSERT_FALSE(point->controlledObject);
    EXPECT_NEAR(point->lostControllTime, engine::Time::time(), 0.2f);
    Place(anchor->transform()->position() + Vector3(0, 0.1f, 6));
    point->lostControllTime -= content::PickUps::RespawnTime;
    const std::size_t before = pickUps->DropedPickups().size();
    point->gameObject()->SetActive(false);  // as the stash does with its sector
    point->gameObject()->SetActive(true);
    ASSERT_TRUE(point->controlledObject);
    EXPECT_TRUE(point->weaponChecked);
    EXPECT_EQ(point->ammoType, Game::Weapons::AmmoTypes::mm9);
    ASSERT_GE(point->ammoCount, 1);
    ASSERT_LE(point->ammoCount, 3);
    const auto& dropped = pickUps->DropedPickups();
    ASSERT_EQ(dropped.size(), before + static_cast<std::size_t>(point->ammoCount));
    const Vector3 centre = point->transform()->position();
    for (int i = 0; i < point->ammoCount; ++i) {
        auto* bullets = dynamic_cast<Game::Economy::BulletsPickup*>(dropped[before + static_cast<std::size_t>(i)].get());
        ASSERT_NE(bullets, nullptr);
        EXPECT_EQ(bullets->BulletType, Game::Weapons::AmmoTypes::mm9);
        const float angle = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / static_cast<float>(point->ammoCount);
        const Vector3 expected = centre + Vector3(0.5f * std::cos(angle), 0, 0.5f * std::sin(angle));
        EXPECT_LT(Vec3::Distance(bullets->transform()->position(), expected), 0.05f) << i;
    }
}

// A request-driven pick-up spot: spawns at its creation, refills from its 2 s job after a take,
// and stops for good once the scene's pick-up it watches was taken.
TEST_F(GameSceneSpawns, APickUpSpotRefillsUntilItsWatchedPickUpIsTaken) {
    const Vector3 at = player->transform()->position() + Vector3(3, 0, 3);
    auto* go = GameObject::Create("PickUpSpot");
    go->transform()->SetPosition(at);
    go->SetActive(false);
    auto* spot = go->AddComponent<Game::ManualRespawnerPickUp>();
    spot->Distribution.Chances = {{engine::Templates::Find(content::PickUps::Money), 1}};
    auto* pickUps = Game::Economy::PickUpManager::Instance();
    pickUps->GenerateMoneyOnPoint(at + Vector3(6, 0, 0));
    GameObject* watched = pickUps->DropedPickups().back()->gameObject();
    spot->ControlledPickUp = watched;
    go->SetActive(true);
    ASSERT_TRUE(spot->ControlledObject) << "at creation";
    GameObject* first = spot->ControlledObject.get();

    Place(first->transform()->position());
    Frames(4);
    EXPECT_FALSE(spot->ControlledObject) << "taken";
    Place(at + Vector3(0, 0.1f, -3));
    EXPECT_TRUE(Until([&] { return static_cast<bool>(spot->ControlledObject); }, 2.5f)) << "its job spawned again";

    Place(watched->transform()->position());
    Frames(4);
    ASSERT_TRUE(pickUps->PickupWasTaked(watched->GetComponent<Game::Economy::PickUp>()));
    Place(at + Vector3(0, 0.1f, -3));
    Run(2.1f);
    EXPECT_TRUE(spot->isTaken);
    Game::PoolManager::Instance()->ReturnToPool(spot->ControlledObject.get());
    Run(4.1f);
    EXPECT_FALSE(spot->ControlledObject) << "no more refills";
}

}  // namespace
}  // namespace camera_test
