// Pick-ups and collectibles in the Game scene, taken as a player takes them: by walking the body
// over them. A killed gang member's drops pay health, ammunition and its gun, with their log
// lines and sounds; the dropped list follows the pool (sector returns, retirements, reuse); the
// health pack pays only what is missing; a taken collectible stays away after a pause and a
// reload.

#include <algorithm>
#include <string>
#include <vector>

#include "content/Combat.h"
#include "content/Npcs.h"
#include "content/PickUpsContent.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/player/DontGoThroughThings.h"
#include "game/core/InGameLogManager.h"
#include "game/missions/Achievement.h"
#include "game/missions/Dialog.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/Qwest.h"
#include "game/missions/QwestTasks.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "game/shop/PickUpManager.h"
#include "game/shop/QuestPickUp.h"
#include "game/ui/UIGame.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/JointAmmoContainer.h"
#include "tests/support/EconomyFixture.h"
#include "tests/support/StreetPeople.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::MessageType;
using Game::Economy::CollectionPickUpsManager;
using Game::Economy::PickUpManager;
using Game::Economy::PlayerInfoManager;
using Game::Weapons::AmmoTypes;
using HealthPackType = Game::Economy::IPickUpDrops::HealthPackType;
using Kind = CollectionPickUpsManager::CollectionTypes;

class GameScenePickUpsTest : public economy_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        Load();
    }
    void Load() {
        engine::SceneManager::LoadScene("Game");
        Frames(5);
        ASSERT_NE(body(), nullptr);
        start = body()->transform()->position();
    }

    static Game::Players::Player* body() { return Game::Players::PlayerManager::Instance()->Player.get(); }
    static PickUpManager* pickUps() { return PickUpManager::Instance(); }
    static Game::PoolManager* pools() { return Game::PoolManager::Instance(); }

    // The body set down at p, at rest, and a few physics steps for its sensor to meet what is there.
    void Place(const Vector3& p) {
        body()->transform()->SetPosition(p + Vector3(0, 0.05f, 0));
        body()->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0));
        // A teleport, not a move: the tunnelling guard starts from here.
        auto* guard = body()->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(body()->transform()->position() + guard->offset);
        Frames(4);
    }
    // A spot beside the player start, clear of the start's own pick-ups.
    Vector3 Spot() const { return start + Vector3(0, 0, 3); }

    static std::vector<std::string> Logged(MessageType type) {
        std::vector<std::string> out;
        for (const auto& m : Game::InGameLogManager::Instance()->Queue)
            if (m.Type == type) out.push_back(m.Text);
        return out;
    }
    static int Played(const std::string& clip) {
        int n = 0;
        for (const auto& s : Game::PointSoundManager::Instance()->PlayedSounds) n += s.Clip.find(clip) != std::string::npos;
        return n;
    }
    static int Ammo(AmmoTypes type) {
        auto* c = Game::Weapons::AmmoManager::Instance()->GetContainer(type);
        return c ? c->AmmoCount() : 0;
    }
    static std::vector<Game::ObjectRespawner*> CollectiblePoints() {
        auto* container = CollectionPickUpsManager::Instance()->collectionsContainer.get();
        return container ? container->GetComponentsInChildren<Game::ObjectRespawner>(true) : std::vector<Game::ObjectRespawner*>{};
    }

    Vector3 start{0};
};

TEST_F(GameScenePickUpsTest, AKilledGangMembersDropsWalkedOverPayHealthAmmunitionAndItsGun) {
    body()->Health.Set(20);  // low enough for the dead to drop a health pack
    Game::Enemy::HumanoidStatusNPC* gang = nullptr;
    for (auto* s : skyline_test::StreetPeople())
        if (s->Faction == Game::Factions::Faction::Gang) gang = s;
    ASSERT_NE(gang, nullptr);
    gang->BaseNPC->ChangeController(Game::Enemy::BaseNPC::NPCControllerType::Smart);  // its gun out
    const int ammoBefore = Ammo(AmmoTypes::mm9);
    gang->OnHit(Game::Damage::DamageType::Bullet, body(), 500, gang->transform()->position(), {1, 0, 0}, 0);
    ASSERT_TRUE(gang->IsDead());

    // A health pack, the fighter's and the body's ammunition, its gun: real pooled copies.
    std::vector<engine::Ptr<Game::Economy::PickUp>> drops(pickUps()->DropedPickups().begin(), pickUps()->DropedPickups().end());
    ASSERT_EQ(drops.size(), 4u);
    int health = 0, bullets = 0, weapons = 0;
    for (const auto& d : drops) {
        EXPECT_TRUE(pools()->IsInUse(d->gameObject()));
        health += dynamic_cast<Game::Economy::HealthPickup*>(d.get()) != nullptr;
        bullets += dynamic_cast<Game::Economy::BulletsPickup*>(d.get()) != nullptr;
        weapons += dynamic_cast<Game::Economy::WeaponPickup*>(d.get()) != nullptr;
    }
    EXPECT_EQ(std::vector<int>({health, bullets, weapons}), std::vector<int>({1, 2, 1}));
    float healthBefore = 0, healthAfter = 0;
    std::string packPercent;

    // The health pack first, to see what it adds; then the rest.
    for (const auto& d : drops)
        if (auto* pack = dynamic_cast<Game::Economy::HealthPickup*>(d.get())) {
            packPercent = std::to_string(static_cast<int>(100 * Game::Economy::HealthPickup::healthPacksValue[static_cast<int>(pack->HealthPackType)]));
            healthBefore = body()->Health.Current;
            Place(d->transform()->position());
            healthAfter = body()->Health.Current;
        }
    for (const auto& d : drops)
        if (pools()->IsInUse(d->gameObject())) Place(d->transform()->position());

    for (const auto& d : drops) {
        EXPECT_FALSE(pools()->IsInUse(d->gameObject())) << "taken and back in its pool";
        EXPECT_TRUE(pickUps()->PickupWasTaked(d.get()));
    }
    EXPECT_TRUE(pickUps()->DropedPickups().empty());
    // Health: the pack's share of the maximum, logged as a percentage.
    const auto percent = Logged(MessageType::HealthPack);
    EXPECT_EQ(percent, (std::vector<std::string>{packPercent}));
    // (The gang's shots and regeneration may change it a little over the frames of the walk.)
    EXPECT_GT(healthAfter, healthBefore + 10);
    // Ammunition: a stack per bullets pick-up, and one for the gun the player owns already.
    EXPECT_EQ(Logged(MessageType::Bullets), (std::vector<std::string>{"mm9", "mm9"}));
    EXPECT_EQ(Logged(MessageType::Item), (std::vector<std::string>{"Glock"}));
    const int stack = (Ammo(AmmoTypes::mm9) - ammoBefore) / 3;
    EXPECT_GT(stack, 0);
    EXPECT_EQ(Ammo(AmmoTypes::mm9), ammoBefore + 3 * stack);
    EXPECT_EQ(Played("PickupHealth"), 1);
    EXPECT_EQ(Played("PickupBullets"), 2);
    EXPECT_EQ(Played("PickupWeapon"), 1);
    EXPECT_EQ(Played("PickupMoney"), 0);
}

// Whatever weapon a body of the city fights with, its death drops it: no weapon set leaves a
// body's weapon without a pick-up (a civilian's bat was one).
TEST_F(GameScenePickUpsTest, EveryWeaponABodyCarriesDropsAsItsPickUp) {
    int checked = 0;
    for (std::string_view set : {content::Combat::FistsAndBat, content::Combat::PistolAndFists, content::Combat::Rifle,
                                 content::Combat::FistsOnly}) {
        const engine::Template* weapons = engine::Templates::Find(set);
        ASSERT_NE(weapons, nullptr) << set;
        GameObject* copy = engine::Instantiate(*weapons);
        for (auto* weapon : copy->GetComponentsInChildren<Game::Weapons::Weapon>(true)) {
            const auto name = weapon->WeaponNameInList;
            if (name == Game::Weapons::WeaponNameList::None || name == Game::Weapons::WeaponNameList::Fists) continue;
            engine::LogCapture log;
            EXPECT_NO_THROW(pickUps()->GenerateWeaponOnPoint(start + Vector3(3, 0, 0), name)) << engine::ToString(name);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
            ++checked;
        }
        engine::Destroy(copy);
    }
    EXPECT_GE(checked, 3) << "the bat, the pistol and the rifle";
    Frame();
}

TEST_F(GameScenePickUpsTest, MoneyAndHealthPacksPayWhatTheirKindSays) {
    Frames(5);
    auto& stamina = body()->stats.stamina;
    const struct {
        const char* name;
        HealthPackType type;
        float health, stamina;  // before, of 100
        float healthAfter, staminaAfter;
        std::vector<std::string> healthLog, energyLog;
        bool taken;
    } cases[] = {
        {"small, health 90", HealthPackType::Small, 90, 100, 100, 100, {"20"}, {}, true},
        {"large, stamina 50", HealthPackType::Large, 100, 50, 100, 100, {}, {"80"}, true},
        {"medium, both low", HealthPackType::Medium, 30, 10, 70, 50, {"40"}, {"40"}, true},
        {"both full", HealthPackType::Small, 100, 100, 100, 100, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(start);
        Game::InGameLogManager::Instance()->Queue.clear();
        body()->Health.Set(c.health);
        stamina.Set(c.stamina);
        pickUps()->GenerateHealthPackOnPoint(Spot(), c.type);
        auto* pack = pickUps()->DropedPickups().back().get();
        Place(Spot());
        EXPECT_EQ(pools()->IsInUse(pack->gameObject()), !c.taken);
        EXPECT_NEAR(body()->Health.Current, c.healthAfter, 1.0f);
        EXPECT_NEAR(stamina.Current, c.staminaAfter, 1.0f);
        EXPECT_EQ(Logged(MessageType::HealthPack), c.healthLog);
        EXPECT_EQ(Logged(MessageType::Energy), c.energyLog);
        if (!c.taken) pack->ReturnPickup();
    }

    Place(start);
    Game::InGameLogManager::Instance()->Queue.clear();
    const int money = PlayerInfoManager::Money();
    pickUps()->GenerateMoneyOnPoint(Spot());
    Place(Spot());
    const auto logged = Logged(MessageType::Money);
    ASSERT_EQ(logged.size(), 1u);
    const int amount = std::stoi(logged[0]);
    EXPECT_GE(amount, PickUpManager::MinMoney);
    EXPECT_LE(amount, PickUpManager::MaxMoney);
    EXPECT_EQ(PlayerInfoManager::Money(), money + amount);
    EXPECT_EQ(Played("PickupMoney"), 1);
}

TEST_F(GameScenePickUpsTest, TheDroppedListFollowsThePoolThroughRetirementsSectorReturnsAndReuse) {
    Place(start);
    const Vector3 far = start + Vector3(0, -50, 0);  // below the street: no sensor meets it
    // Twenty drops fill the list; the twenty-first retires the oldest, which counts as taken.
    std::vector<engine::Ptr<Game::Economy::PickUp>> copies;
    for (int i = 0; i < PickUpManager::MaxPlacedPickups + 1; ++i) {
        pickUps()->GenerateBulletsOnPoint(far, AmmoTypes::mm9);
        copies.emplace_back(pickUps()->DropedPickups().back());
    }
    EXPECT_EQ(static_cast<int>(pickUps()->DropedPickups().size()), PickUpManager::MaxPlacedPickups);
    const auto& oldest = copies.front();
    EXPECT_FALSE(pools()->IsInUse(oldest->gameObject()));
    EXPECT_TRUE(pickUps()->PickupWasTaked(oldest.get()));

    // A copy out of the active sectors returns itself within 2 s; it leaves the list untaken, so
    // no later retirement can pull it from wherever its next use puts it. Placing it retired the
    // next oldest.
    pickUps()->GenerateBulletsOnPoint({100000, 0, 100000}, AmmoTypes::mm9);
    const engine::Ptr<Game::Economy::PickUp> outside = pickUps()->DropedPickups().back();
    EXPECT_TRUE(pickUps()->PickupWasTaked(copies[1].get()));
    Frames(110);
    EXPECT_FALSE(pools()->IsInUse(outside->gameObject()));
    EXPECT_FALSE(pickUps()->PickupWasTaked(outside.get()));
    EXPECT_EQ(std::count(pickUps()->DropedPickups().begin(), pickUps()->DropedPickups().end(), outside), 0);
    EXPECT_EQ(static_cast<int>(pickUps()->DropedPickups().size()), PickUpManager::MaxPlacedPickups - 1);

    // Whatever copy comes out of the pool next (a respawn point's take) is no longer taken.
    for (int i = 0; i < 2; ++i) {
        auto* again = pools()->GetFromPool<Game::Economy::PickUp>(*engine::Templates::Find(content::PickUps::Bullets(AmmoTypes::mm9)),
                                                                    far, engine::Quat::Identity());
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(pickUps()->PickupWasTaked(again));
    }
}

TEST_F(GameScenePickUpsTest, ATakenCollectibleStaysAwayAfterAPauseAndAReload) {
    auto* collections = CollectionPickUpsManager::Instance();
    ASSERT_TRUE(collections->initialized);
    const auto points = CollectiblePoints();
    ASSERT_EQ(points.size(), 12u);
    EXPECT_EQ(collections->totalAmmount[Kind::Brulox] + collections->totalAmmount[Kind::Valdoran] +
                  collections->totalAmmount[Kind::Zirvane],
              12);
    for (Kind k : {Kind::Brulox, Kind::Valdoran, Kind::Zirvane}) EXPECT_EQ(collections->countAmmount[k], 0);

    // The first point with its collectible in the world (the park's stand near the start).
    Game::ObjectRespawner* point = nullptr;
    for (auto* p : points)
        if (!point && p->controlledObject) point = p;
    ASSERT_NE(point, nullptr);
    GameObject* collectible = point->controlledObject.get();
    const Kind kind = collectible->GetComponent<Game::Economy::CollectionPickup>()->CollectionType;
    const int money = PlayerInfoManager::Money();
    int takenEvents = 0;
    collections->OnElementTakenEvent.Add([&](Kind k) { takenEvents += k == kind; });

    Place(collectible->transform()->position());
    EXPECT_FALSE(pools()->IsInUse(collectible));
    EXPECT_EQ(collections->countAmmount[kind], 1);
    EXPECT_EQ(takenEvents, 1);
    EXPECT_EQ(PlayerInfoManager::Money(), money + 300);
    EXPECT_EQ(Played("GetCollectionItem"), 1);
    const auto lines = Logged(MessageType::Collect);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], CollectionPickUpsManager::CollectedText(1, collections->totalAmmount[kind], kind));
    EXPECT_EQ(Raw("CollectionsLength"), IntText(12)) << "stored at the start";

    // The pause stores the flags with the achievements; the reloaded scene keeps the point empty.
    Game::UIGame::Instance()->Pause();
    const std::size_t index = static_cast<std::size_t>(std::find(points.begin(), points.end(), point) - points.begin());
    EXPECT_EQ(Raw("Collections" + std::to_string(index)), "{\"$content\":true,\"$type\":\"System.Boolean\"}");
    Game::UIGame::Instance()->Resume();
    Load();
    collections = CollectionPickUpsManager::Instance();
    const auto reloaded = CollectiblePoints();
    ASSERT_EQ(reloaded.size(), 12u);
    EXPECT_TRUE(reloaded[index]->isTaken);
    EXPECT_FALSE(reloaded[index]->controlledObject);
    EXPECT_EQ(collections->countAmmount[kind], 1);
    Frames(10);
    EXPECT_FALSE(reloaded[index]->controlledObject) << "not spawned again";
}

TEST_F(GameScenePickUpsTest, TheGangPapersMissionIsDoneFromTheDocumentsKilledMembersDrop) {
    Frames(251);  // the hub reads the shipped list 5 s after the start
    auto* hub = Game::Missions::GameEventManager::Instance();
    auto* papers = hub->FindQwest("Papers");
    ASSERT_NE(papers, nullptr);
    hub->StartQwest(papers);
    // Its start dialog holds the game until the player skips it.
    Game::Missions::DialogManager::Instance()->ExitFromDialog();
    auto* task = dynamic_cast<Game::GlobalComponent::Qwest::CollectItemsTask*>(papers->TasksList.front().get());
    ASSERT_NE(task, nullptr);
    const int money = PlayerInfoManager::Money();

    for (int i = 0; i < task->InitialCountToCollect; ++i) {
        SCOPED_TRACE(i);
        Game::Enemy::HumanoidStatusNPC* gang = nullptr;
        for (auto* s : skyline_test::StreetPeople())
            if (s->Faction == Game::Factions::Faction::Gang && !s->IsDead()) gang = s;
        // The street's one gang member (not the yard's robot) comes back from its pool for the
        // next kill.
        if (!gang)
            if (auto* member = pools()->GetFromPool(*engine::Templates::Find(content::Npcs::GangMember), start + Vector3(4, 0, 4),
                                                    engine::Quat::Identity()))
                gang = member->GetComponentInChildren<Game::Enemy::HumanoidStatusNPC>();
        ASSERT_NE(gang, nullptr);
        gang->OnHit(Game::Damage::DamageType::Bullet, body(), 500, gang->transform()->position(), {1, 0, 0}, 0);
        auto items = hub->GetComponentsInChildren<Game::Economy::QuestPickUp>();
        ASSERT_EQ(items.size(), 1u) << "one document per kill";
        GameObject* item = items[0]->gameObject();
        Place(item->transform()->position() - Vector3(0, 1, 0));
        EXPECT_FALSE(pools()->IsInUse(item)) << "walked over and taken";
    }
    EXPECT_EQ(Logged(MessageType::QuestItem), (std::vector<std::string>(3, "Documents")));
    EXPECT_EQ(Played("PickupQuestItem"), 3);
    Frames(5);
    EXPECT_TRUE(Game::GlobalComponent::Qwest::QwestProfile::QwestStatus().contains("Papers"));
    EXPECT_EQ(PlayerInfoManager::Money(), money + papers->Rewards.MoneyReward);
}

TEST_F(GameScenePickUpsTest, OnlyACarOfThePlayersFactionTakesAPickUpItMeets) {
    Game::Vehicles::DrivableCar* car = nullptr;
    for (auto* c : engine::FindObjectsOfType<Game::Vehicles::DrivableCar>())
        if (!car || engine::Vec3::Distance(c->transform()->position(), start) < engine::Vec3::Distance(car->transform()->position(), start))
            car = c;
    ASSERT_NE(car, nullptr);
    auto* status = car->GetVehicleStatus();
    ASSERT_NE(status, nullptr);
    const Vector3 at = car->transform()->position();
    ASSERT_GT(engine::Vec3::Distance(at, start), 4.0f) << "the body stays out of it";
    for (auto faction : {Game::Factions::Faction::Police, Game::Factions::Faction::Player}) {
        SCOPED_TRACE(engine::ToString(faction));
        status->Faction = faction;
        pickUps()->GenerateMoneyOnPoint(at);
        GameObject* money = pickUps()->DropedPickups().back()->gameObject();
        Frames(4);
        EXPECT_EQ(pools()->IsInUse(money), faction != Game::Factions::Faction::Player);
        if (pools()->IsInUse(money)) money->GetComponent<Game::Economy::PickUp>()->ReturnPickup();
    }
}

// The whole path of a collection: every collectible of one kind taken where it stands completes
// that kind's achievement (its pop-up, its reward, the completion panel).
TEST_F(GameScenePickUpsTest, TakingEveryCollectibleOfAKindCompletesItsAchievement) {
    auto* collections = CollectionPickUpsManager::Instance();
    ASSERT_TRUE(collections->initialized);
    // One kind's points, wherever they stand in the city.
    const Kind kind = Kind::Zirvane;
    std::vector<Game::ObjectRespawner*> standing;
    for (auto* p : CollectiblePoints())
        if (p->ObjectPrefab && p->ObjectPrefab->name() == content::PickUps::Collectible(kind)) standing.push_back(p);
    ASSERT_EQ(static_cast<int>(standing.size()), collections->totalAmmount[kind]);
    ASSERT_GT(standing.size(), 1u);
    const char* names[] = {"Brulox Collector", "Valdoran Collector", "Zirvane Collector"};
    GameObject* holder = GameObject::Find(std::string("GameEventManager/") + names[static_cast<int>(kind)]);
    ASSERT_NE(holder, nullptr);
    auto* achievement = holder->GetComponent<Game::Missions::Achievement>();
    ASSERT_FALSE(achievement->achiveParams.isDone);

    for (std::size_t i = 0; i < standing.size(); ++i) {
        SCOPED_TRACE(i);
        // Near the point first, so its sector opens and it sets its collectible out.
        Place(standing[i]->transform()->position() + Vector3(0, 0, 4));
        Frames(200);
        GameObject* collectible = standing[i]->controlledObject.get();
        ASSERT_NE(collectible, nullptr);
        Place(collectible->transform()->position());
        EXPECT_FALSE(pools()->IsInUse(collectible));
        EXPECT_EQ(collections->countAmmount[kind], static_cast<int>(i) + 1);
        EXPECT_EQ(achievement->achiveParams.isDone, i + 1 == standing.size());
    }
    GameObject* popUp = GameObject::Find("UI/Canvas/AchievmentPopUp");
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->activeInHierarchy());
    EXPECT_EQ(popUp->transform()->Find("AchevmentNameText")->GetComponent<engine::Text>()->text(),
              names[static_cast<int>(kind)]);
    auto* completion = Game::GlobalComponent::Qwest::QwestCompletePanel::Instance();
    EXPECT_TRUE(completion->Showing());
    EXPECT_EQ(completion->Header(), "Achievment unlocked");
}

}  // namespace
