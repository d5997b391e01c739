// The item catalogue: assembly in hierarchy order with its logs, IDs that clash and the
// replacement that stays the same at every start, look-ups by kind and parameters, the bonus
// rules, the catalogue-wide maxima read from templates, and the superpowers' switches.

#include <any>
#include <climits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/SceneAll.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerManager.h"
#include "game/player/SuperKick.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/weapons/Weapon.h"
#include "tests/support/EconomyFixture.h"

namespace {

using namespace Game::Items;
using engine::GameObject;

// Records the order items are initialised in.
std::vector<std::string>& InitOrder() {
    // The list is a function-local static, so it outlives a single test. SetUp clears it;
    // otherwise names from one test would turn up in the next one's comparison.
    static std::vector<std::string> order;
    return order;
}

// Replaces GameItem's Init with a note of the object's name and does not call the base. One list
// thus shows both which items the manager initialised and in what order.
class RecordingItem : public GameItem {
public:
    void Init() override { InitOrder().push_back(gameObject()->name()); }
};

// Gives each test an empty catalogue. A test hangs its items under root first and then calls
// manager->Init(), because the walk can only pick up what is already in the hierarchy.
class ItemsTest : public economy_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        InitOrder().clear();
        root = GameObject::Create("Catalogue");
        manager = root->AddComponent<ItemsManager>();
    }

    // Makes a child object, adds the component and sets its ID, but tells the manager nothing: the
    // item enters the catalogue through a later Init() or AddItem(). Without a parent it goes
    // under root. Tests about a concrete kind pass its class as T, while the default records its
    // initialisation.
    template <class T = RecordingItem>
    T* Item(const std::string& name, int id, GameObject* parent = nullptr) {
        auto* item = GameObject::Create(name, (parent ? parent : root)->transform())->AddComponent<T>();
        item->ID = id;
        return item;
    }

    GameObject* root = nullptr;
    ItemsManager* manager = nullptr;
};

// The walk takes a parent before its children and finishes them before the next sibling: Weapons,
// then Pistol and Rifle, then Hat.
TEST_F(ItemsTest, AssemblyWalksActiveItemsInHierarchyOrderAndLogsWithShowDebug) {
    auto* weapons = Item("Weapons", 1);
    Item("Pistol", 2, weapons->gameObject());
    Item("Rifle", 3, weapons->gameObject());
    auto* hidden = Item("Hidden", 4);
    // Switched off before Init, so the item is left out altogether: five items are made, four are
    // listed, and ID 4 finds nothing.
    hidden->gameObject()->SetActive(false);
    Item("Hat", 5);
    manager->ShowDebug = true;
    // Cleared after the catalogue is built, so the searches below see what Init itself logs.
    log.Clear();
    manager->Init();

    EXPECT_EQ(InitOrder(), (std::vector<std::string>{"Weapons", "Pistol", "Rifle", "Hat"}));
    EXPECT_EQ(manager->Items.size(), 4u);
    EXPECT_EQ(manager->GetItem(4), nullptr);
    EXPECT_EQ(ItemsManager::Instance(), manager);
    EXPECT_TRUE(log.Contains("1 Added item name : Weapons"));
    EXPECT_TRUE(log.Contains("5 Added item name : Hat"));
}

// Places count from 0 in walk order: First 0, Second 1, Squatter 2, Third 3. A clashing item gets
// GeneratedIdBase plus its place, stepping upwards while that ID is held. Because the result
// depends on the catalogue alone, an ID remembered from an earlier start still means the same
// item.
TEST_F(ItemsTest, AClashingIdGetsAReplacementFromItsPlaceThatIsStableAndNeverTaken) {
    Item("First", 7);
    Item("Second", 7);                                   // place 1 clashes
    Item("Squatter", ItemsManager::GeneratedIdBase + 1);  // holds what place 1 would get
    auto* third = Item("Third", 7);                      // place 3 clashes too
    manager->ShowDebug = true;
    log.Clear();
    manager->Init();

    const int second = ItemsManager::GeneratedIdBase + 2;  // stepped past the squatter's
    // Place 3 gives base + 3, which nobody holds, so no step is needed here.
    const int thirdId = ItemsManager::GeneratedIdBase + 3;
    // The first item to claim an ID keeps it; the later ones have to move.
    EXPECT_EQ(manager->GetItem(7)->gameObject()->name(), "First");
    ASSERT_NE(manager->GetItem(second), nullptr);
    EXPECT_EQ(manager->GetItem(second)->gameObject()->name(), "Second");
    // Squatter comes after Second in the walk and still keeps its ID, so a replacement has to
    // avoid the IDs of items not yet reached as well.
    EXPECT_EQ(manager->GetItem(ItemsManager::GeneratedIdBase + 1)->gameObject()->name(), "Squatter");
    // The replacement is written into the item's own ID field, so the item and the look-up agree.
    EXPECT_EQ(third->ID, thirdId);
    // The text is compared literally, so this string and the manager's message have to change
    // together.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Second - предмет с таким ID уже сеществует. Пытаюсь переполучить ID."));
    // The "Added" line carries the replacement and not 7, so the ID is settled before the item is
    // logged.
    EXPECT_TRUE(log.Contains(std::to_string(second) + " Added item name : Second"));

    // The same catalogue built afresh (a new start) gives the same replacements.
    engine::World::Reset();
    // Item() hangs objects under root, so root and manager must point into the new world before
    // the catalogue is built again.
    root = GameObject::Create("Catalogue");
    manager = root->AddComponent<ItemsManager>();
    Item("First", 7);
    Item("Second", 7);
    Item("Squatter", ItemsManager::GeneratedIdBase + 1);
    Item("Third", 7);
    manager->Init();
    EXPECT_EQ(manager->GetItem(second)->gameObject()->name(), "Second");
    EXPECT_EQ(manager->GetItem(thirdId)->gameObject()->name(), "Third");
}

// Init runs on an empty catalogue, so A and B have no place in the walk to derive an ID from. B
// clashes with A on ID 1 and must still end up registered.
TEST_F(ItemsTest, AnItemAddedAfterTheAssemblyStillGetsAFreeId) {
    manager->Init();
    auto* a = Item("A", 1);
    auto* b = Item("B", 1);
    EXPECT_TRUE(manager->AddItem(a));
    EXPECT_TRUE(manager->AddItem(b));  // a replacement outside the catalogue walk
    // Just the difference from 1 is checked; which ID a late item gets is left open, unlike for
    // items met in the walk.
    EXPECT_NE(b->ID, 1);
    EXPECT_EQ(manager->GetItem(b->ID), b);
    // A null item is refused with false.
    EXPECT_FALSE(manager->AddItem(nullptr));
}

// Puts one item of each kind against parameter lists. The answer depends on the number, the type
// and the value of the parameters, and each kind reads them in its own way.
TEST_F(ItemsTest, SameParametrWithOtherPerKind) {
    // The builders are empty because the items are compared by which template they point to, not
    // by what it would build.
    engine::Templates::Register("EconomyTestA", [](GameObject&) {});
    engine::Templates::Register("EconomyTestB", [](GameObject&) {});
    const engine::Template* a = engine::Templates::Find("EconomyTestA");
    const engine::Template* b = engine::Templates::Find("EconomyTestB");
    using Game::Weapons::AmmoTypes;

    auto* weapon = Item<GameItemWeapon>("Weapon", 1);
    weapon->Weapon = a;
    auto* ammo = Item<GameItemAmmo>("Ammo", 2);
    ammo->AmmoType = AmmoTypes::mm9;
    auto* accessory = Item<GameItemAccessory>("Accessory", 3);
    accessory->ModelPrefab = a;
    auto* vehicle = Item<GameItemVehicle>("Vehicle", 4);
    vehicle->VehiclePrefab = a;
    auto* changer = Item<GameItemPlayerChanger>("Changer", 5);
    changer->NewPlayerPrefab = a;
    auto* bonus = Item<GameItemBonus>("Bonus", 6);
    bonus->BonusType = BonusTypes::VIP;
    bonus->BonusValue = 3;
    // No contents are set: a pack answers no to an empty list and to a template alike.
    auto* pack = Item<GameItemPack>("Pack", 7);
    auto* ability = Item<GameItemFly>("Fly", 8);
    auto* clothes = Item<GameItemClothes>("Clothes", 9);
    auto* plain = Item<GameItem>("Plain", 10);

    // A value of the wrong type is a plain mismatch, as with a template given to ammo. A bonus
    // matches on its kind alone, or on kind and value: VIP fits, VIP with 3 fits, VIP with 2 does
    // not, and neither does a third parameter or an empty list. The fly ability says yes whatever
    // it is given, while clothes and the plain item say no.
    const struct {
        const GameItem* item;
        ItemParameters parameters;
        bool same;
    } rows[] = {
        {weapon, {a}, true},
        {weapon, {b}, false},
        {weapon, {}, false},
        {ammo, {AmmoTypes::mm9}, true},
        {ammo, {AmmoTypes::cal12}, false},
        {ammo, {a}, false},
        {accessory, {a}, true},
        {accessory, {b}, false},
        {vehicle, {a}, true},
        {changer, {a}, true},
        {changer, {b}, false},
        {bonus, {BonusTypes::VIP}, true},
        {bonus, {BonusTypes::Money}, false},
        {bonus, {BonusTypes::VIP, 3}, true},
        {bonus, {BonusTypes::VIP, 2}, false},
        {bonus, {BonusTypes::VIP, 3, 1}, false},
        {bonus, {}, false},
        {pack, {}, false},
        {pack, {a}, false},
        {ability, {}, true},
        {ability, {b, 4}, true},
        {clothes, {a}, false},
        {plain, {a}, false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // The trace names the row and the item, since the failing line is the same for the whole
        // table.
        SCOPED_TRACE("row " + std::to_string(i) + " " + rows[i].item->gameObject()->name());
        EXPECT_EQ(rows[i].item->SameParametrWithOther(rows[i].parameters), rows[i].same);
    }
}

// A bonus is refused once buying it would bring nothing more: money that would pass the maximum,
// or a VIP level already reached.
TEST_F(ItemsTest, BonusesAreForSaleWhileTheyStillGiveSomething) {
    MakeHolder();
    auto* money = Item<GameItemBonus>("Money", 1);
    money->BonusType = BonusTypes::Money;
    money->BonusValue = 1000;
    // BonusType stays at its default, which the checks below show to act as VIP.
    auto* vip = Item<GameItemBonus>("Vip", 2);
    vip->BonusValue = 3;
    auto* slot = Item<GameItemBonus>("Slot", 3);
    slot->BonusType = BonusTypes::WeaponSlot;

    // 2146999000 + 1000 is 2147000000, the most money a player can hold, so the whole bonus still
    // fits.
    Game::Economy::PlayerInfoManager::SetMoney(2146999000);
    EXPECT_TRUE(money->CanBeBought());  // exactly to the maximum
    // One more makes 2147000001, and the bonus is refused as a whole instead of being partly lost.
    Game::Economy::PlayerInfoManager::SetMoney(2146999001);
    EXPECT_FALSE(money->CanBeBought());
    // 2146999001 + 2147483647 is 4294482648. Wrapped to 32 bits that would be -484648, which lies
    // below the maximum and would pass the check.
    money->BonusValue = INT_MAX;  // the sum is taken wide: no wrap into "affordable"
    EXPECT_FALSE(money->CanBeBought());

    EXPECT_TRUE(vip->CanBeBought());
    // The level now equals the bonus value of 3, so equality is already enough to refuse.
    Game::Economy::PlayerInfoManager::SetVipLevel(3);
    EXPECT_FALSE(vip->CanBeBought());
    EXPECT_TRUE(slot->CanBeBought());
}

// Init reads damage, delay, speed and acceleration out of the templates into static maxima on the
// item classes. The values differ per template so that each result can be traced to one of them.
TEST_F(ItemsTest, CatalogueMaximaComeFromTheTemplatesWithoutMakingThem) {
    // Returns a builder that captures both numbers by value, because it is called long after this
    // lambda has returned.
    auto weaponTemplate = [](float damage, float delay) {
        return [damage, delay](GameObject& go) {
            auto* w = go.AddComponent<Game::Weapons::MeleeWeapon>();
            w->Damage = damage;
            w->AttackDelay = delay;
        };
    };
    engine::Templates::Register("EconomyWeaponWeak", weaponTemplate(40, 0));
    engine::Templates::Register("EconomyWeaponStrong", weaponTemplate(500, 0.8f));
    engine::Templates::Register("EconomyWeaponFast", weaponTemplate(60, 0.1f));
    // The slow car has the better acceleration and the fast one the better speed, so the two
    // maxima have to come from different vehicles.
    engine::Templates::Register("EconomyCarSlow", [](GameObject& go) {
        auto* v = go.AddComponent<Game::Vehicles::DrivableVehicle>();
        v->MaxSpeed = 90;
        v->Acceleration = 3;
    });
    engine::Templates::Register("EconomyCarFast", [](GameObject& go) {
        auto* v = go.AddComponent<Game::Vehicles::DrivableVehicle>();
        v->MaxSpeed = 180;
        v->Acceleration = 2;
    });
    const char* weapons[] = {"EconomyWeaponWeak", "EconomyWeaponStrong", "EconomyWeaponFast"};
    // IDs run from 1 to 3 here and the vehicles use 10 and 11, so no clash disturbs the walk.
    for (int i = 0; i < 3; ++i) Item<GameItemWeapon>(weapons[i], i + 1)->Weapon = engine::Templates::Find(weapons[i]);
    Item<GameItemVehicle>("Slow", 10)->VehiclePrefab = engine::Templates::Find("EconomyCarSlow");
    Item<GameItemVehicle>("Fast", 11)->VehiclePrefab = engine::Templates::Find("EconomyCarFast");
    manager->Init();

    EXPECT_FLOAT_EQ(GameItemWeapon::maxDamage, 300);        // 500 capped
    // A plain minimum of 0, 0.8 and 0.1 would be 0. A delay of 0 must not win, so 0.8 takes its
    // place and then 0.1 undercuts it.
    EXPECT_FLOAT_EQ(GameItemWeapon::minAttackDelay, 0.1f);  // the first weapon's 0 is replaced
    EXPECT_FLOAT_EQ(GameItemVehicle::maxSpeed, 180);
    EXPECT_FLOAT_EQ(GameItemVehicle::maxAcceleration, 3);
    // Nothing was made from the templates in the scene.
    EXPECT_TRUE(engine::FindObjectsOfType<Game::Weapons::MeleeWeapon>(true).empty());
    EXPECT_TRUE(engine::FindObjectsOfType<Game::Vehicles::DrivableVehicle>(true).empty());
}

TEST_F(ItemsTest, SuperpowersSwitchTheCurrentPlayersFlagsAndButtons) {
    auto* body = GameObject::Create("PlayerBody");
    // The body is inactive while its components are added and linked, and stays so; the powers
    // must reach them all the same.
    body->SetActive(false);
    auto* player = body->AddComponent<Game::Players::Player>();
    auto* controller = body->AddComponent<Game::Players::AnimationController>();
    player->animController = controller;
    auto* kick = GameObject::Create("Kick", body->transform())->AddComponent<Game::Players::SuperKick>();
    // Starts disabled, so finding it enabled later proves that the power reached a component on a
    // child of the body.
    kick->SetEnabled(false);
    // No power is handed a player; this is the link through which they find the current one.
    GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>()->Player = player;

    auto* flyButton = GameObject::Create("FlyButton");
    auto* ropeButton = GameObject::Create("RopeButton");
    auto* kickButton = GameObject::Create("KickButton");
    auto* fly = Item<GameItemFly>("Fly", 1);
    fly->FlyButton = flyButton;
    // This item and the next have a flag but no button assigned, so switching has to cope without
    // one.
    auto* flyShield = Item<GameItemFly>("FlyShield", 2);
    flyShield->ExplosionInvulnerInFly = true;
    auto* flyArmour = Item<GameItemFly>("FlyArmour", 3);
    flyArmour->CollisionInvulnerInFly = true;
    auto* rope = Item<GameItemRope>("Rope", 4);
    rope->ShotRopeButton = ropeButton;
    auto* flyRope = Item<GameItemRope>("FlyRope", 5);
    flyRope->UseInFly = true;
    auto* superKick = Item<GameItemSuperKick>("SuperKick", 6);
    superKick->KickButton = kickButton;
    auto* landing = Item<GameItemSuperLanding>("Landing", 7);
    auto* blast = Item<GameItemSuperLanding>("Blast", 8);
    blast->SuperLandingExplosion = true;
    auto* climb = Item<GameItemWallClimb>("Climb", 9);

    // All nine run before anything is checked, so a power that cleared a flag set by an earlier
    // one of the same class would show up here.
    for (GameItemAbility* power : std::vector<GameItemAbility*>{fly, flyShield, flyArmour, rope, flyRope, superKick, landing, blast, climb})
        power->Enable();
    EXPECT_TRUE(controller->UseSuperFly);
    EXPECT_TRUE(controller->RDExpInvulOnFly);
    EXPECT_TRUE(controller->RDCollInvulOnFly);
    EXPECT_TRUE(controller->useRope);
    EXPECT_TRUE(controller->UseRopeWhileFlying);
    EXPECT_TRUE(controller->useSuperheroLandings);
    EXPECT_TRUE(controller->EnableClimbWalls);
    EXPECT_TRUE(player->UseSuperLandingExplosion);
    EXPECT_TRUE(kick->enabled());
    EXPECT_TRUE(flyButton->activeSelf() && ropeButton->activeSelf() && kickButton->activeSelf());

    for (GameItemAbility* power : std::vector<GameItemAbility*>{fly, flyShield, flyArmour, rope, flyRope, superKick, landing, blast, climb})
        power->Disable();
    // Joined with "or", so one flag left on is enough to fail.
    EXPECT_FALSE(controller->UseSuperFly || controller->RDExpInvulOnFly || controller->RDCollInvulOnFly);
    EXPECT_FALSE(controller->useRope || controller->UseRopeWhileFlying || controller->useSuperheroLandings);
    EXPECT_FALSE(controller->EnableClimbWalls || player->UseSuperLandingExplosion || kick->enabled());
    EXPECT_FALSE(flyButton->activeSelf() || ropeButton->activeSelf() || kickButton->activeSelf());

    // Without a player the switches only touch the buttons.
    engine::DestroyImmediate(body);
    // The button was hidden by Disable above, so seeing it active shows that Enable still does its
    // part once the player is gone.
    fly->Enable();
    EXPECT_TRUE(flyButton->activeSelf());
}

// Works on hand-filled lists without Init. The sprite that goes to an item is the one whose name
// begins with the item's shop name: "GlockPreviewImg" for "Glock".
TEST_F(ItemsTest, FixLinksHandsOutIconsByName) {
    auto* glock = Item<GameItem>("GlockItem", 1);
    glock->ShopVariables.Name = "Glock";
    auto* bat = Item<GameItem>("BatItem", 2);
    bat->ShopVariables.Name = "Bat";
    const engine::SpriteRef glockIcon = engine::UISprite::Create("GlockPreviewImg", "Icons", {0, 0, 16, 16});
    const engine::SpriteRef other = engine::UISprite::Create("Rifle", "Icons", {16, 0, 16, 16});
    manager->items = {glock, bat};
    // The unrelated sprite stands first, so taking icons by position would give Glock the wrong
    // one.
    manager->ssss = {other, glockIcon};
    manager->FixLinks();
    EXPECT_EQ(glock->ShopVariables.ItemIcon, glockIcon);
    // No sprite fits Bat, so its icon stays null instead of falling back to another.
    EXPECT_EQ(bat->ShopVariables.ItemIcon, nullptr);
}

}  // namespace
