/*
 * Registers the templates of shop goods and shop widgets, then builds a scene's item catalogue,
 * its shop and upgrades screens, and ties the superpower items to the HUD. The catalogue is a tree
 * of division headers with items below them; the shop generates its tabs and tiles from that tree,
 * so the tree must be complete first. Templates are looked up by name, so registration comes
 * before BuildEconomy. Both screens are filled while active and hidden at the end of their
 * builders. ConnectPowerButtons follows once the items and the HUD's controls exist.
 */
#include "content/Economy.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Audio.h"
#include "content/Death.h"
#include "content/Equipment.h"
#include "content/RobotBody.h"
#include "content/ShopScreenContent.h"
#include "content/Tables.h"
#include "content/UiBuild.h"
#include "content/Weapons.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/CoversBelow.h"
#include "engine/ui/NeedsPointer.h"
#include "engine/ui/UIAll.h"
#include "game/ui/BackButton.h"
#include "game/ui/ShownWithHud.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/SalesManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/StuffManager.h"
#include "game/progress/UpgradeManager.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerManager.h"
#include "game/player/SuperKick.h"
#include "game/weapons/Weapon.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace Game::Items;
using Game::StatsList;

// BuildEconomy does not create this object itself; a scene that needs it calls this separately.
void AddPlayerValues() { GameObject::Create("PlayerInfoManager")->AddComponent<Game::Economy::PlayerInfoManager>(); }

namespace {

// ---------------------------------------------------------------- templates

// A melee weapon or launcher (they get their behaviour later): its authored damage and delay
// are what the shop compares. The guns are the weapons' content (content/Weapons.h).
struct WeaponModel {
    // Also the template's name, by which the catalogue finds the model.
    const char* name;
    // Chooses the component (melee or ranged weapon) and the proportions of the model.
    bool melee;
    float damage, delay;
    // Read for ranged weapons; the melee branch ignores it.
    Game::Weapons::AmmoTypes ammo;
};
constexpr WeaponModel WeaponModels[] = {
    {"ItemBat", true, 35, 0.8f, Game::Weapons::AmmoTypes::None},
    {"ItemRPG", false, 500, 1.5f, Game::Weapons::AmmoTypes::Rocket},
};

// Accessory models on primitives.
struct AccessoryModel {
    // Has to begin with the four letters "Item": the catalogue cuts them off to get the shop name,
    // so "ItemCap" is sold as "Cap".
    const char* name;
    assets::Shape shape;
    Color color;
    Vector3 scale;
};
// The order matters. The catalogue derives ids and prices from the row's index, pairs each row
// with the slot list of the same index, and takes the fifth row as the hero suit's mask. Insert or
// move a row here and those have to follow.
const AccessoryModel AccessoryModels[] = {
    {"ItemCap", assets::Shape::Cylinder, {0.8f, 0.1f, 0.1f, 1}, {0.24f, 0.08f, 0.24f}},
    {"ItemShades", assets::Shape::Cube, {0.05f, 0.05f, 0.05f, 1}, {0.18f, 0.04f, 0.03f}},
    {"ItemBracelet", assets::Shape::Cylinder, {0.9f, 0.75f, 0.2f, 1}, {0.09f, 0.03f, 0.09f}},
    {"ItemHelmet", assets::Shape::Sphere, {0.85f, 0.85f, 0.9f, 1}, {0.3f, 0.3f, 0.3f}},
    {"ItemHeroMask", assets::Shape::Cube, {0.1f, 0.15f, 0.55f, 1}, {0.19f, 0.06f, 0.03f}},
};

void RegisterWeaponTemplate(const WeaponModel& m) {
    // The model is captured by value, so the builder can run long after this call without
    // depending on the caller's reference.
    engine::Templates::Register(m.name, [m](GameObject& go) {
        Game::Weapons::Weapon* weapon = nullptr;
        if (m.melee) {
            weapon = go.AddComponent<Game::Weapons::MeleeWeapon>();
        } else {
            auto* gun = go.AddComponent<Game::Weapons::RangedWeapon>();
            gun->AmmoType = m.ammo;
            // Shots leave from the model's front end (else the gun logs it has no muzzle when
            // first taken in hand).
            gun->Muzzle = GameObject::Create("Muzzle", go.transform())->transform();
            // The model is 0.3 long and centred at 0.15, so its front end lies at 0.15 + 0.15 =
            // 0.3.
            gun->Muzzle->SetLocalPosition({0, 0, 0.3f});
            weapon = gun;
        }
        // Both branches leave their component in the base pointer, so the shared values are set in
        // one place.
        weapon->Damage = m.damage;
        weapon->AttackDelay = m.delay;
        assets::AddVisual(go, "Model", assets::Shape::Cube, assets::Material("ItemGunMetal", {0.2f, 0.2f, 0.22f, 1}), {0, 0, 0.15f},
                          m.melee ? Vector3(0.05f, 0.05f, 0.8f) : Vector3(0.05f, 0.12f, 0.3f));
    });
}

// A tab: its back is the tab's image; tapping it switches the category.
void BuildTab(GameObject& go) {
    auto* rect = go.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({180, 44});
    auto* back = go.AddComponent<engine::Image>();
    back->SetColor({0.25f, 0.3f, 0.4f, 1});
    auto* tab = go.AddComponent<Game::Shop::ShopCategory>();
    tab->Back = back;
    auto* label = GameObject::Create("Label", go.transform());
    auto* labelRect = label->AddComponent<engine::RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<engine::Text>();
    // The label lies over the tab, so it must let taps through to the image behind it.
    text->SetRaycastTarget(false);
    text->alignment = engine::TextAnchor::MiddleCenter;
}

// A tile: back, icon and the owned marks.
void BuildTile(GameObject& go) {
    auto* rect = go.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({170, 70});
    auto* back = go.AddComponent<engine::Image>();
    back->SetColor({0.3f, 0.3f, 0.3f, 1});
    auto* tile = go.AddComponent<Game::Shop::ShopItem>();
    tile->Back = back;
    auto* icon = GameObject::Create("Icon", go.transform());
    auto* iconRect = icon->AddComponent<engine::RectTransform>();
    // Anchored to the tile's left edge over its full height. The tile is 70 high, so a height
    // difference of -10 gives 60 and the icon is a 60 x 60 square.
    iconRect->SetAnchors({0, 0}, {0, 1});
    iconRect->SetPivot({0, 0.5f});
    iconRect->SetSizeDelta({60, -10});
    iconRect->SetAnchoredPosition({5, 0});
    tile->Icon = icon->AddComponent<engine::Image>();
    tile->Icon->SetRaycastTarget(false);
    tile->Icon->SetColor({0.55f, 0.6f, 0.7f, 1});
    auto* label = GameObject::Create("Label", go.transform());
    auto* labelRect = label->AddComponent<engine::RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 1});
    // Leaves the left 70 units to the icon: a margin of 5, its width of 60 and a gap of 5. The
    // other edges stay flush with the tile.
    labelRect->SetOffsetMin({70, 0});
    labelRect->SetOffsetMax({0, 0});
    auto* text = label->AddComponent<engine::Text>();
    text->SetRaycastTarget(false);
    text->alignment = engine::TextAnchor::MiddleLeft;
}

// A scroll view whose content lays its tiles out in a grid.
void BuildContainer(GameObject& go) {
    go.AddComponent<engine::RectTransform>();
    auto* scroll = go.AddComponent<engine::ScrollRect>();
    auto* viewport = GameObject::Create("Viewport", go.transform());
    auto* viewportRect = viewport->AddComponent<engine::RectTransform>();
    viewportRect->SetAnchors({0, 0}, {1, 1});
    viewportRect->SetSizeDelta({0, 0});
    auto* content = GameObject::Create("Content", viewport->transform());
    auto* contentRect = content->AddComponent<engine::RectTransform>();
    // Viewport and content both start out as large as the container itself, whose own size is not
    // set here.
    contentRect->SetAnchors({0, 0}, {1, 1});
    contentRect->SetSizeDelta({0, 0});
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {170, 70};
    grid->spacing = {10, 10};
    // Three columns need 3 x 170 + 2 x 10 = 530 units of width, and further tiles go into new
    // rows. The cell size repeats the size that BuildTile gives a tile, so change the two
    // together.
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    scroll->SetViewport(viewportRect);
    scroll->SetContent(contentRect);
}

// ---------------------------------------------------------------- UI helpers

engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 position, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // The size is relative to the anchors' span: a plain size where both anchors are equal, and a
    // difference from the parent where they are apart. A width of -40 between anchors 0 and 1 thus
    // means 40 less than the parent.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// Stretched over its parent.
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent) {
    return Rect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Stretched over the parent and transparent to raycasts, so a button under its label still gets
// the tap.
engine::Text* Label(engine::Transform* parent, const std::string& text) {
    auto* label = Fill("Label", parent)->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetRaycastTarget(false);
    label->alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

// A button at the top-left-anchored position (x, y from the parent's top-left corner).
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, Vector2 topLeft, Vector2 size,
                           const std::string& text, Color color) {
    // UI coordinates grow upwards, so the distance from the top is negated: {10, 70} becomes the
    // position (10, -70) with the button's top-left corner as pivot.
    auto* rt = Rect(name, parent, {0, 1}, {0, 1}, {0, 1}, {topLeft.x, -topLeft.y}, size);
    rt->gameObject()->AddComponent<engine::Image>()->SetColor(color);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    // An empty text makes a button without a label object, so code that looks for one must expect
    // none.
    if (!text.empty()) Label(rt, text);
    return button;
}

// ---------------------------------------------------------------- the catalogue

struct CatalogueBuilder {
    // Not owned. Divisions become its children and items become children of their division, and
    // this tree is what the shop later reads.
    GameObject* root;

    // A division is itself a GameItem, told from the goods by its isDivision flag. Code that walks
    // all items of the catalogue meets these headers too and has to check the flag.
    GameObject* Division(const std::string& name, int id, ItemsTypes type) {
        auto* go = GameObject::Create(name, root->transform());
        auto* header = go->AddComponent<GameItem>();
        header->ID = id;
        header->Type = type;
        header->ShopVariables.isDivision = true;
        header->ShopVariables.Name = name;
        return go;
    }

    // T decides what the item does, and the caller sets the fields peculiar to it afterwards. The
    // price is one number whose currency depends on the flag: 40 with gems set means 40 gems,
    // without it 40 of the ordinary money.
    template <class T>
    T* Item(GameObject* division, const std::string& name, int id, int price, bool gems = false) {
        auto* item = GameObject::Create(name, division->transform())->AddComponent<T>();
        item->ID = id;
        item->ShopVariables.Name = name;
        item->ShopVariables.price = price;
        item->ShopVariables.gemPrice = gems;
        return item;
    }
};

// Fills the divisions in turn. Later ones refer to items made earlier (the pack to the first
// rounds, wall climbing to the hero suit), so their order cannot be changed freely. Where ids are
// written as numbers, the hundreds repeat the division's id: 201 is the first item of division 2.
void BuildCatalogue(GameObject& root, Game::Players::Player& player, engine::Transform& hud) {
    CatalogueBuilder c{&root};

    GameObject* weapons = c.Division("Weapons", 1, ItemsTypes::Weapon);
    // The bat and the RPG use templates registered by RegisterEconomyTemplates, while the others
    // name templates of the weapons' content, so both registrations must have run before the
    // lookup below.
    const struct {
        const char* name;
        int id;
        std::string_view weapon;
        int price;
        bool gems;
        int level;
    } weaponItems[] = {{"Bat", WeaponContent::BatItem, "ItemBat", 300, false, 1},
                       {"Glock", WeaponContent::GlockItem, WeaponContent::Glock, 800, false, 1},
                       {"Ak74", WeaponContent::Ak74Item, WeaponContent::Ak74, 2500, false, 3},
                       {"RPG", 104, "ItemRPG", 40, true, 1},
                       {"Shotgun", WeaponContent::ShotgunItem, WeaponContent::Shotgun, 1800, false, 2},
                       {"Minigun", WeaponContent::MinigunItem, WeaponContent::Minigun, 60, true, 1},
                       {"Blaster", WeaponContent::BlasterItem, WeaponContent::Blaster, 3000, false, 4},
                       {"Lasergun", WeaponContent::LasergunItem, WeaponContent::Lasergun, 80, true, 1}};
    for (const auto& w : weaponItems) {
        auto* item = c.Item<GameItemWeapon>(weapons, w.name, w.id, w.price, w.gems);
        item->Weapon = engine::Templates::Find(w.weapon);
        // Set for each weapon from its row, so a free choice of level needs no other change: the
        // Ak74 gets 3, the Blaster 4.
        item->ShopVariables.playerLvl = w.level;
    }

    GameObject* ammo = c.Division("Ammunition", 2, ItemsTypes::PatronContainer);
    // In each row the maximum is ten times the stack, such as 30 and 300 for the 9 mm rounds.
    const struct {
        const char* name;
        Game::Weapons::AmmoTypes type;
        int stack, max, price;
    } rounds[] = {{"Rounds9mm", Game::Weapons::AmmoTypes::mm9, 30, 300, 50},
                  {"Rounds556", Game::Weapons::AmmoTypes::NATO556mm, 60, 600, 120},
                  {"Rockets", Game::Weapons::AmmoTypes::Rocket, 2, 20, 5},
                  {"Shells12", Game::Weapons::AmmoTypes::cal12, 16, 160, 60},
                  {"Rounds762", Game::Weapons::AmmoTypes::mm762, 200, 2000, 200}};
    GameItemAmmo* firstRounds = nullptr;
    for (std::size_t i = 0; i < std::size(rounds); ++i) {
        // The index decides the id and the currency. Row 2, the rockets, is the one priced in gems
        // and has the id 203. Reordering the rows would move both to other ammunition.
        auto* item = c.Item<GameItemAmmo>(ammo, rounds[i].name, 201 + static_cast<int>(i), rounds[i].price, i == 2);
        // Remembers the first row, the 9 mm rounds, as the content of the starter pack below.
        if (!firstRounds) firstRounds = item;
        item->AmmoType = rounds[i].type;
        // Bought, the rounds go into their container at once.
        item->ShopVariables.InstantEquip = true;
        item->ShopVariables.PerStackAmount = rounds[i].stack;
        item->ShopVariables.MaxAmount = rounds[i].max;
    }

    GameObject* clothes = c.Division("Clothes", 3, ItemsTypes::Clothes);
    const struct {
        const char* name;
        // An outfit may fill several slots at once: the hero suit takes body, arms and thighs, the
        // jacket the body alone.
        std::vector<SkinSlot> slots;
        assets::Shape shape;
        Color color;
        int price;
        bool gems;
    } outfits[] = {{"HeroSuit", {SkinSlot::Body, SkinSlot::Arms, SkinSlot::Thighs}, assets::Shape::Cube, {0.1f, 0.2f, 0.7f, 1}, 1500, false},
                   {"StreetJacket", {SkinSlot::Body}, assets::Shape::Cube, {0.35f, 0.25f, 0.15f, 1}, 400, false},
                   {"GoldBoots", {SkinSlot::Foots}, assets::Shape::Cube, {0.9f, 0.75f, 0.2f, 1}, 25, true}};
    // Kept in row order because the code below refers to the hero suit as suits[0].
    std::vector<GameItemClothes*> suits;
    for (std::size_t i = 0; i < std::size(outfits); ++i) {
        auto* item = c.Item<GameItemClothes>(clothes, outfits[i].name, 301 + static_cast<int>(i), outfits[i].price, outfits[i].gems);
        item->OccupiedSlots = outfits[i].slots;
        item->SkinMesh = assets::Primitive(outfits[i].shape);
        // The material's name is built from the outfit's, for example "BodyHeroSuit", so each
        // outfit has a material of its own.
        item->SkinMaterials = {assets::Material(std::string("Body") + outfits[i].name, outfits[i].color)};
        item->PreviewVariables.CameraPosition = PreviewCameraPositions::Wardrobe;
        item->PreviewVariables.DummyPosition = PreviewDummyPositions::Wardrobe;
        suits.push_back(item);
    }

    GameObject* accessories = c.Division("Accessories", 4, ItemsTypes::Accessory);
    // The helmet covers the eyes too: it takes the glasses' slot as well. The mask comes with the
    // hero suit and is not sold alone.
    const std::vector<SkinSlot> accessorySlots[] = {{SkinSlot::Hat}, {SkinSlot::Glass}, {SkinSlot::LeftBracelet},
                                                    {SkinSlot::Hat, SkinSlot::Glass}, {SkinSlot::Mask}};
    // Kept in row order too, so that the mask can be picked out by its index.
    std::vector<GameItemAccessory*> wearables;
    for (std::size_t i = 0; i < std::size(AccessoryModels); ++i) {
        // Adding 4 to the name skips its "Item" prefix. Ids and prices grow with the index: the
        // cap is 401 at 150, the shades 402 at 250, the bracelet 403 at 350 and the helmet 404 at
        // 450.
        auto* item = c.Item<GameItemAccessory>(accessories, AccessoryModels[i].name + 4, 401 + static_cast<int>(i), 150 + 100 * static_cast<int>(i));
        // Pairs by index, so the slot table needs one entry for each accessory model, in the same
        // order.
        item->OccupiedSlots = accessorySlots[i];
        item->ModelPrefab = engine::Templates::Find(AccessoryModels[i].name);
        item->PreviewVariables.CameraPosition = PreviewCameraPositions::WardrobeHead;
        wearables.push_back(item);
    }
    // Index 4 is the "ItemHeroMask" row. The loop has given it a price of 550, which is replaced
    // by 0 here.
    GameItemAccessory* heroMask = wearables[4];
    heroMask->ShopVariables.HideInShop = true;
    heroMask->ShopVariables.price = 0;
    // The mask reaches the player through this link from the suit, as its own entry is hidden.
    suits[0]->RelatedAccesories = {heroMask};

    // The five superpowers; their buttons are the HUD's own (ConnectPowerButtons hands them over
    // once the HUD stands).
    GameObject* powers = c.Division("Superpowers", 5, ItemsTypes::Ability);
    (void)hud;
    auto* fly = c.Item<GameItemFly>(powers, "SuperFlight", 501, 40, true);
    fly->IsActive = true;
    auto* rope = c.Item<GameItemRope>(powers, "Rope", 502, 3000);
    rope->IsActive = true;
    auto* kick = c.Item<GameItemSuperKick>(powers, "SuperKick", 503, 2000);
    kick->IsActive = true;
    c.Item<GameItemSuperLanding>(powers, "SuperLanding", 504, 1200);
    auto* climb = c.Item<GameItemWallClimb>(powers, "WallClimb", 505, 20, true);
    // The link between suit and power is stored on both sides, here and in the next line; a change
    // to one side needs the same change to the other.
    climb->RelatedSkins = {suits[0]};
    suits[0]->RelatedAbilitys = {climb};
    // Raises the level of four powers in one go. SuperLanding is not in the list and keeps the
    // default of its class.
    for (GameItemAbility* power : std::vector<GameItemAbility*>{fly, rope, kick, climb}) power->ShopVariables.playerLvl = 2;
    (void)player;

    GameObject* packs = c.Division("Packs", 6, ItemsTypes::Pack);
    auto* starter = c.Item<GameItemPack>(packs, "StarterPack", 601, 600);
    // The pack refers to the very item sold in the ammunition division rather than to a copy, so
    // changes to that item apply to the pack as well.
    starter->PackedItems = {firstRounds};
    // Bought, the pack opens at once.
    starter->ShopVariables.InstantEquip = true;

    // The three bonuses.
    GameObject* bonuses = c.Division("Bonuses", 7, ItemsTypes::Bonus);
    auto* vip = c.Item<GameItemBonus>(bonuses, "Vip1", 701, 100, true);
    vip->BonusType = BonusTypes::VIP;
    vip->BonusValue = 1;
    vip->ShopVariables.InstantEquip = true;
    auto* cash = c.Item<GameItemBonus>(bonuses, "CashBag", 702, 10, true);
    cash->BonusType = BonusTypes::Money;
    // The bag costs 10 gems and its value is 5000 of the ordinary money.
    cash->BonusValue = 5000;
    cash->ShopVariables.MaxAmount = 0;
    cash->ShopVariables.InstantEquip = true;
    auto* slot = c.Item<GameItemBonus>(bonuses, "WeaponSlot", 703, 1000);
    slot->BonusType = BonusTypes::WeaponSlot;

    GameObject* powerUps = c.Division("PowerUps", 8, ItemsTypes::PowerUp);
    auto* boost = c.Item<GameItemPowerUp>(powerUps, "Adrenaline", 801, 200);
    boost->ShopVariables.MaxAmount = 0;
    boost->ShopVariables.PerStackAmount = 3;
    auto* changer = c.Item<GameItemPlayerChanger>(powerUps, "Disguise", 802, 30, true);
    // This template is registered with the death content, not with the economy's own, and it has
    // to exist by now.
    changer->NewPlayerPrefab = engine::Templates::Find(Death::SecondPlayer);
    changer->Duration = 120;
    // Adds its entry under the same division header, so the final pass over the tree below sees it
    // as well.
    AddRobotChanger(*powerUps);

    GameObject* vehicles = c.Division("Vehicles", 9, ItemsTypes::Vehicle);
    // Vehicles need no model of their own: the item points at the template of a drivable actor.
    c.Item<GameItemVehicle>(vehicles, "Sedan", 901, 8000)->VehiclePrefab = engine::Templates::Find(ActorTemplates::Car);
    c.Item<GameItemVehicle>(vehicles, "Cruiser", 902, 60, true)->VehiclePrefab = engine::Templates::Find(ActorTemplates::PoliceCar);

    // Division sets no price, so the headers are put to 0 here in one pass. It runs after all
    // divisions are filled and includes inactive objects.
    for (GameItem* item : root.GetComponentsInChildren<GameItem>(true))
        if (item->ShopVariables.isDivision) item->ShopVariables.price = 0;
}

// ---------------------------------------------------------------- the player's stat tables

Game::Economy::StatsMas Stat(StatsList stat, std::vector<float> values) {
    // Name and key come from the same enum value, so the two cannot drift apart.
    Game::Economy::StatsMas t;
    t.name = engine::ToString(stat);
    t.stat = stat;
    t.values = std::move(values);
    return t;
}

// ---------------------------------------------------------------- the screens

// Shows one screen and hides the other; a second press closes it.
void BindScreens(engine::Button* shopButton, engine::Button* upgradesButton, GameObject* shopScreen, GameObject* upgradesScreen,
                 Game::Shop::ShopManager* shop) {
    // The handlers outlive this function, so they capture handles by value instead of the raw
    // pointers passed in.
    const engine::Ptr<GameObject> shopHandle(shopScreen), upgradesHandle(upgradesScreen);
    const engine::Ptr<Game::Shop::ShopManager> shopManager(shop);
    // Does nothing unless the shop is open, so the upgrades button may call it without checking.
    // Both handlers carry their own copy of this lambda.
    auto closeShop = [shopHandle, shopManager] {
        if (shopHandle && shopHandle->activeSelf()) {
            shopHandle->SetActive(false);
            if (shopManager) shopManager->Disable();
        }
    };
    // An open shop is closed and the handler ends there. Otherwise the upgrades screen goes first,
    // and the shop's manager is enabled after its screen is already active.
    shopButton->onClick.Add([shopHandle, upgradesHandle, shopManager, closeShop] {
        if (shopHandle->activeSelf()) return closeShop();
        if (upgradesHandle) upgradesHandle->SetActive(false);
        shopHandle->SetActive(true);
        if (shopManager) shopManager->Enable();
    });
    upgradesButton->onClick.Add([upgradesHandle, closeShop] {
        // The wanted state is read before anything changes. With the shop open and the upgrades
        // closed it is true: the shop closes, then the upgrades show. A second press reads false
        // and hides them.
        const bool open = !upgradesHandle->activeSelf();
        closeShop();
        upgradesHandle->SetActive(open);
    });
}

// Works in a strict order: the widgets, the manager with its links, the handlers, the generated
// tabs and tiles, their labels, and at the end the screen is hidden. The catalogue has to be
// complete on entry, since the tiles are generated from it during this call.
Game::Shop::ShopManager* BuildShopScreen(engine::Transform& canvas, GameObject& catalogue) {
    auto* screen = Fill("Shop", &canvas);
    auto* background = screen->gameObject()->AddComponent<engine::Image>();
    background->SetColor({0.05f, 0.07f, 0.1f, 0.85f});
    // Stretched between top and bottom: it starts 80 below the top and is 100 shorter than the
    // screen, which leaves 20 free at the bottom. The grid beside it uses the same heights.
    auto* tabs = Rect("Categories", screen, {0, 0}, {0, 1}, {0, 1}, {20, -80}, {180, -100});
    auto* tabLayout = tabs->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    tabLayout->spacing = 6;
    tabLayout->childForceExpandWidth = false;
    tabLayout->childForceExpandHeight = false;
    // Starts at 220, past the tabs' 20 + 180 and a gap of 20. Being 560 narrower than the screen,
    // it leaves 340 on the right: the buy panel's 300 with 20 on either side.
    auto* elements = Rect("Elements", screen, {0, 0}, {1, 1}, {0, 1}, {220, -80}, {-560, -100});
    auto* buyPanel = Rect("BuyPanel", screen, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {300, 140});
    buyPanel->gameObject()->AddComponent<engine::Image>()->SetColor({0.15f, 0.15f, 0.18f, 1});
    // In the 300 wide panel the text is 220 wide and shifted right by 30, so it runs from 70 to
    // 290 and stays clear of the icon, which ends at 50.
    auto* price = Rect("Price", buyPanel, {0, 1}, {1, 1}, {0.5f, 1}, {30, -10}, {-80, 40})->gameObject()->AddComponent<engine::Text>();
    price->SetRaycastTarget(false);
    auto* priceIcon = Rect("PriceIcon", buyPanel, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {40, 40})->gameObject()->AddComponent<engine::Image>();
    priceIcon->SetRaycastTarget(false);
    auto* buy = MakeButton("BuyButton", buyPanel, {10, 70}, {135, 60}, "Buy", {0.15f, 0.6f, 0.2f, 1});
    auto* reward = MakeButton("RewardButton", buyPanel, {155, 70}, {135, 60}, "Watch video", {0.6f, 0.45f, 0.1f, 1});
    auto* equip = MakeButton("EquipButton", screen, {0, 0}, {140, 60}, "Equip", {0.2f, 0.35f, 0.6f, 1});
    // MakeButton places from the top left; the next lines move the button to the bottom right
    // corner. Its 180 from the bottom is the buy panel's margin of 20, its height of 140 and a gap
    // of 20.
    auto* equipRect = static_cast<engine::RectTransform*>(equip->transform());
    equipRect->SetAnchors({1, 0}, {1, 0});
    equipRect->SetPivot({1, 0});
    equipRect->SetAnchoredPosition({-20, 180});
    auto* placeholder = Fill("DialogPanelPlaceholder", screen);
    auto* gemsDialog = Fill("GemsDialog", placeholder)->gameObject()->AddComponent<Game::Shop::ShopDialogPanel>();
    // Dialog and placeholder are switched off separately, so both have to be switched on before
    // the dialog can be seen.
    gemsDialog->gameObject()->SetActive(false);
    placeholder->gameObject()->SetActive(false);

    // Stands at the top of the scene and not under the screen, so it stays active while the screen
    // is hidden.
    auto* shop = GameObject::Create("ShopManager")->AddComponent<Game::Shop::ShopManager>();
    auto& links = shop->Links;
    links.Categories = tabs->gameObject();
    links.Elements = elements->gameObject();
    links.InfoPanelManager = GameObject::Create("ShopInfoPanelManager", screen)->AddComponent<Game::Shop::ShopInfoPanelManager>();
    links.PriceIcon = priceIcon;
    links.Price = price;
    links.BuyPanel = buyPanel->gameObject();
    links.EquipButton = equip->gameObject();
    links.BuyButton = buy->gameObject();
    links.DialogPanelPlaceholder = placeholder;
    links.Background = background;
    links.RewardButton = reward->gameObject();
    shop->ShopIcons.AvailablePriceColor = {1, 1, 1, 1};
    shop->ShopIcons.NotAvailablePriceColor = {0.9f, 0.2f, 0.2f, 1};
    // Together with the three templates below, this is the input of GenerateUI, so it must be set
    // before that call.
    shop->GameItemsHierarhy = &catalogue;
    shop->BlankCategory = engine::Templates::Find(Economy::TabTemplate);
    shop->BlankElement = engine::Templates::Find(Economy::TileTemplate);
    shop->BlankContainer = engine::Templates::Find(Economy::ContainerTemplate);
    shop->BuyGemsPanel = gemsDialog;

    const engine::Ptr<Game::Shop::ShopManager> handle(shop);
    buy->onClick.Add([handle] { if (handle) handle->Buy(); });
    reward->onClick.Add([handle] { if (handle) handle->Reward(); });
    equip->onClick.Add([handle] { if (handle) handle->Equip(); });

    // The tabs and tiles come from the catalogue, as the catalogue tool makes them.
    shop->GenerateUI();
    // Tabs and tiles show their item's name (the catalogue has no icons).
    for (engine::Transform* tab : tabs->children())
        if (auto* label = tab->gameObject()->GetComponentInChildren<engine::Text>(true)) label->SetText(tab->gameObject()->name());
    // Writes the name over the price, for example "Bat" above "300 $" or "RPG" above "40 gems".
    // The text is made once, so a price changed later does not reach it from here.
    for (auto* tile : elements->gameObject()->GetComponentsInChildren<Game::Shop::ShopItem>(true))
        if (auto* label = tile->gameObject()->GetComponentInChildren<engine::Text>(true))
            label->SetText(tile->GameItem->ShopVariables.Name + "\n" + std::to_string(tile->GameItem->ShopVariables.price) +
                           (tile->GameItem->ShopVariables.gemPrice ? " gems" : " $"));
    // Hidden at the end, after the tabs and tiles have been generated and labelled on an active
    // screen.
    screen->gameObject()->SetActive(false);
    return shop;
}

// Builds one tab and one page for each row of the panel table, and on each page one card for each
// stat. Tabs and cards carry the same component type: a tab sets the panel alone and calls
// SwitchButton, a card also sets the stat and calls Upgrade.
void BuildUpgradeScreen(engine::Transform& canvas) {
    using Game::Economy::PanelsList;
    auto* screen = Fill("Upgrades", &canvas);
    screen->gameObject()->AddComponent<engine::Image>()->SetColor({0.05f, 0.07f, 0.1f, 0.85f});
    // Drawn over the HUD (its canvas sorts above the HUD's), which stays dimmed below it.
    screen->gameObject()->AddComponent<engine::CoversBelow>()->reason = "the upgrades screen over the HUD while shown";
    auto* manager = GameObject::Create("UpgradeManager")->AddComponent<Game::Economy::UpgradeManager>();
    manager->LevelPerStatLevel.assign(std::begin(Economy::LevelPerStatLevel), std::end(Economy::LevelPerStatLevel));

    auto* tabs = Rect("Tabs", screen, {0, 1}, {1, 1}, {0, 1}, {20, -80}, {-40, 50});
    auto* elements = Rect("Elements", screen, {0, 0}, {1, 1}, {0, 1}, {20, -150}, {-40, -170});
    // The table drives the whole screen: a stat added to a row gets its card and progress bar
    // without further code. It also needs values in AddPlayerStatTables, which now holds a row for
    // each stat listed here.
    const struct {
        PanelsList panel;
        const char* name;
        std::vector<StatsList> stats;
    } panels[] = {
        {PanelsList::Personage, "Personage", {StatsList::Health, StatsList::HealthRegeneration, StatsList::Stamina, StatsList::StaminaRegeneration}},
        {PanelsList::Defence, "Defence", {StatsList::BulletsDefence, StatsList::EnergyDefence, StatsList::ExplosionsDefence}},
        {PanelsList::MeleeWeapon, "MeleeWeapon", {StatsList::MeleeWeaponDamage, StatsList::MeleeWeaponAttackSpeed}},
        {PanelsList::RangeWeapon, "RangeWeapon", {StatsList::ScatterBullets, StatsList::SpecialWeaponDamage, StatsList::SpecialWeaponStaminaCost}},
        {PanelsList::Fly, "Fly", {StatsList::SuperFlySpeedMult, StatsList::SuperFlySprintStaminaCost}},
        {PanelsList::Car, "Car", {StatsList::DrivingMaxSpeed, StatsList::CarAcceleration}},
        {PanelsList::Special, "Special", {StatsList::ExplosionDamageMult, StatsList::ExplosionForceMult}},
    };
    // Left edge of the next tab. The seventh starts at 900 and ends at 1040, which fits the 1068
    // units that the strip keeps of a canvas 1108 wide.
    float tabX = 0;
    for (const auto& p : panels) {
        // Seven in a row within the narrowest canvas (a 4:3 window's 1108 units).
        auto* tabButton = MakeButton(p.name, tabs, {tabX, 0}, {140, 44}, p.name, {0.25f, 0.3f, 0.4f, 1});
        tabX += 150;
        auto* tab = tabButton->gameObject()->AddComponent<Game::Economy::UpgradeElement>();
        tab->panel = p.panel;
        const engine::Ptr<Game::Economy::UpgradeElement> tabHandle(tab);
        tabButton->onClick.Add([tabHandle] { if (tabHandle) tabHandle->SwitchButton(); });

        auto* page = Fill(std::string(p.name) + "Page", elements);
        Game::Economy::UpgradePanel panel;
        panel.name = p.name;
        panel.type = p.panel;
        panel.OnState = page->gameObject();
        // A strip 4 units high along the tab's lower edge. It ignores raycasts so that the whole
        // tab stays tappable.
        auto* off = Rect("Off", tabButton->transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 4});
        off->gameObject()->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.4f});
        off->gameObject()->GetComponent<engine::Image>()->SetRaycastTarget(false);
        panel.OffState = off->gameObject();
        // The list receives a copy, so all fields of the panel have to be filled in before this
        // line.
        manager->Panels.push_back(panel);

        // Distance of the next card from the page's top. Cards are 70 high and 80 apart, so the
        // longest page, with four stats, ends at 3 x 80 + 70 = 310.
        float y = 0;
        for (StatsList stat : p.stats) {
            const std::string name = engine::ToString(stat);
            auto* button = MakeButton(name, page, {0, y}, {420, 70}, name, {1, 1, 1, 1});
            // The element's image is a white card (faded while the level is too low): dark text on it.
            auto* card = button->GetComponent<engine::Image>();
            card->SetSprite(ui_build::CardSprite());
            // A sliced image keeps its corners undistorted when the sprite is stretched to 420 x
            // 70.
            card->SetType(engine::Image::Type::Sliced);
            if (auto* label = button->GetComponentInChildren<engine::Text>()) label->SetColor({0.1f, 0.12f, 0.18f, 1});
            y += 80;
            auto* element = button->gameObject()->AddComponent<Game::Economy::UpgradeElement>();
            element->panel = p.panel;
            element->stat = stat;
            element->ButtonImage = button->gameObject()->GetComponent<engine::Image>();
            // The stat's level: a dark track filled up to it.
            auto* barRect = Rect("Progress", button->transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-24, 10});
            auto* track = barRect->gameObject()->AddComponent<engine::Image>();
            track->SetColor({0.1f, 0.12f, 0.18f, 0.35f});
            // Track and fill let taps through, so pressing on the bar still presses the card it
            // lies on.
            track->SetRaycastTarget(false);
            // The inner call makes the area over the whole bar and the outer one puts the fill
            // inside it; both start stretched to full size.
            auto* fillRect = Fill("Fill", Fill("Fill Area", barRect));
            auto* fill = fillRect->gameObject()->AddComponent<engine::Image>();
            fill->SetColor({0.2f, 0.55f, 0.3f, 1});
            fill->SetRaycastTarget(false);
            auto* bar = barRect->gameObject()->AddComponent<engine::Slider>();
            bar->SetFillRect(fillRect);
            bar->SetMinValue(0);
            // The bar runs from 0 to the manager's highest level in whole steps, so its value can
            // be the stat's level itself.
            bar->SetMaxValue(Game::Economy::UpgradeManager::MaxStatLevel);
            bar->SetWholeNumbers(true);
            bar->SetInteractable(false);
            element->progressBar = bar;
            const engine::Ptr<Game::Economy::UpgradeElement> handle(element);
            button->onClick.Add([handle] { if (handle) handle->Upgrade(); });
        }
    }
    // Called after the loop, when all panels are in the manager's list, so that the screen starts
    // on the first tab.
    manager->SwitchBackground(PanelsList::Personage);
    // Closed by its own back (Escape, the pad's B and Back) or its button again; the mouse is
    // free while it shows.
    screen->gameObject()->AddComponent<engine::NeedsPointer>();
    auto* backRt = Rect("Back", screen, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {160, 56});  // clear of the HUD's buttons
    backRt->gameObject()->AddComponent<engine::Image>()->SetColor({0.25f, 0.3f, 0.4f, 1});
    auto* back = backRt->gameObject()->AddComponent<engine::Button>();
    Label(backRt, "Back");
    back->gameObject()->AddComponent<Game::BackButton>();
    // Hides the screen without asking for its state, so pressing it twice does no harm.
    const engine::Ptr<GameObject> screenHandle(screen->gameObject());
    back->onClick.Add([screenHandle] {
        if (screenHandle) screenHandle->SetActive(false);
    });
    screen->gameObject()->SetActive(false);
}

}  // namespace

void RegisterEconomyTemplates() {
    // Registers under fixed names that BuildCatalogue and BuildShopScreen look up again, so this
    // has to run before either of them.
    for (const WeaponModel& m : WeaponModels) RegisterWeaponTemplate(m);
    for (const AccessoryModel& m : AccessoryModels)
        engine::Templates::Register(m.name, [m](GameObject& go) {
            assets::AddVisual(go, "Model", m.shape, assets::Material(std::string("Item") + m.name, m.color), {0, 0, 0}, m.scale);
        });
    // The three shop widgets need no captured data, so the plain functions serve as builders.
    engine::Templates::Register(std::string(Economy::TabTemplate), BuildTab);
    engine::Templates::Register(std::string(Economy::TileTemplate), BuildTile);
    engine::Templates::Register(std::string(Economy::ContainerTemplate), BuildContainer);
    RegisterEquipmentTemplates();
    RegisterShopScreenTemplates();
}

// Replaces the whole table. Each stat has six values, from the starting one to the best.
// Multipliers begin at a neutral 1 and defences at 0, while scatter and the stamina costs improve
// by falling: the special weapon's cost goes from 10 to 5. Keep the same number of values when
// adding a stat.
void AddPlayerStatTables(Game::Economy::StatsManager& stats) {
    stats.upgradeValues = {
        Stat(StatsList::Health, {100, 150, 200, 250, 300, 400}),
        Stat(StatsList::HealthRegeneration, {0, 0.5f, 1, 1.5f, 2, 3}),
        Stat(StatsList::Stamina, {100, 120, 140, 160, 180, 200}),
        Stat(StatsList::StaminaRegeneration, {1, 1.2f, 1.4f, 1.6f, 1.8f, 2}),
        Stat(StatsList::DrivingMaxSpeed, {1, 1.05f, 1.1f, 1.15f, 1.2f, 1.3f}),
        Stat(StatsList::CarAcceleration, {1, 1.05f, 1.1f, 1.15f, 1.2f, 1.3f}),
        Stat(StatsList::MeleeWeaponDamage, {1, 1.2f, 1.4f, 1.6f, 1.8f, 2}),
        Stat(StatsList::MeleeWeaponAttackSpeed, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}),
        Stat(StatsList::ScatterBullets, {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f}),
        Stat(StatsList::SpecialWeaponDamage, {1, 1.2f, 1.4f, 1.6f, 1.8f, 2}),
        Stat(StatsList::SpecialWeaponStaminaCost, {10, 9, 8, 7, 6, 5}),
        Stat(StatsList::SuperFlySpeedMult, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}),
        Stat(StatsList::SuperFlySprintStaminaCost, {0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f}),
        Stat(StatsList::ExplosionDamageMult, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}),
        Stat(StatsList::ExplosionForceMult, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}),
        Stat(StatsList::BulletsDefence, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f}),
        Stat(StatsList::EnergyDefence, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f}),
        Stat(StatsList::ExplosionsDefence, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f}),
    };
}

// Builds everything in the order of its dependencies: the level manager and its effect, the
// canvas, the catalogue, the screens made from it, and finally the buttons that open them. The
// templates must be registered and the player's body must exist, as the effect is attached to it.
void BuildEconomy(Game::Players::Player& body) {
    Game::Players::Player* player = &body;
    // The level manager first: the level-up effect subscribes to it when created.
    GameObject::Create("LevelManager")->AddComponent<Game::Economy::LevelManager>();
    // A child of the body 2.2 m up, so the glow follows the player above the head.
    auto* effect = GameObject::Create("LevelUpEffect", player->transform());
    effect->transform()->SetLocalPosition({0, 2.2f, 0});
    assets::AddVisual(*effect, "Glow", assets::Shape::Sphere, assets::Material("LevelUpGlow", {1, 0.9f, 0.3f, 1}), {0, 0, 0},
                      {0.3f, 0.3f, 0.3f});
    // Sits on an object of its own: the effect is switched off below, and a component on it would
    // be switched off along with it.
    auto* enabler = GameObject::Create("OnLevelUpEffectEnabler")->AddComponent<Game::Economy::OnLevelUpEffectEnabler>();
    enabler->Effect = effect;
    effect->SetActive(false);

    // Creates an event system if the scene has none; the search includes inactive ones, so a
    // second is not added beside a disabled one.
    if (!engine::FindObjectOfType<engine::EventSystem>(true))
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvasObject = GameObject::Create(std::string(Economy::Canvas));
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(Economy::CanvasSortingOrder);
    // Scaled as the HUD is, so its buttons and screens keep their size beside the HUD's.
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({HudReferenceWidth, HudReferenceHeight});
    // Halfway between matching the width and matching the height, so both count equally when the
    // screen's shape differs from the reference.
    scaler->SetMatchWidthOrHeight(0.5f);
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    auto* hud = Fill("Buttons", canvasObject->transform());

    // The managers are added before the items, and the items become descendants of the object that
    // carries them.
    auto* catalogue = GameObject::Create(std::string(Economy::Catalogue));
    catalogue->AddComponent<ItemsManager>();
    catalogue->AddComponent<Game::Shop::StuffManager>();
    catalogue->AddComponent<Game::Shop::SalesManager>();
    BuildCatalogue(*catalogue, *player, *hud);

    // The shop's start-up needs the catalogue; build it after, its screen under the canvas.
    Game::Shop::ShopManager* shop = BuildShopScreen(*canvasObject->transform(), *catalogue);
    BuildShopScreenParts(*shop, *catalogue);
    BuildUpgradeScreen(*canvasObject->transform());
    // Right of the top-left corner, where development builds show the frame rate.
    auto* shopButton = MakeButton("ShopButton", canvasObject->transform(), {70, 20}, {130, 50}, "Shop", {0.6f, 0.2f, 0.2f, 1});
    // Starts at 210: the shop button's 70 + 130 and a gap of 10.
    auto* upgradesButton = MakeButton("UpgradesButton", canvasObject->transform(), {210, 20}, {130, 50}, "Upgrades", {0.2f, 0.5f, 0.3f, 1});
    // Gives each button a key and a pad button: B or the right stick for the shop, U or Guide for
    // the upgrades. Both go through the button's own shortcut component.
    for (auto [button, key, pad] : {std::tuple{shopButton, engine::KeyCode::B, engine::PadButton::RightStick},
                                    std::tuple{upgradesButton, engine::KeyCode::U, engine::PadButton::Guide}}) {
        auto* shortcut = button->gameObject()->AddComponent<engine::KeyShortcut>();
        shortcut->Keys = {key};
        shortcut->PadButtons = {pad};
    }
    // Their words in the player's language, as the HUD's own; so are the screens' fixed words
    // that the text table holds (the ways back, Buy, the dialogs' Close).
    for (engine::Button* button : {shopButton, upgradesButton}) Localize(button->gameObject());
    // Goes by object names, so a renamed button silently drops out. The search includes inactive
    // objects, because both screens are already hidden here, and it has to follow the builders
    // that create the buttons.
    for (engine::Button* button : canvasObject->GetComponentsInChildren<engine::Button>(true)) {
        const std::string& name = button->gameObject()->name();
        if (name == "BackButton" || name == "Back" || name == "BuyButton" || name == "Close") Localize(button->gameObject());
    }
    // The names must match those given in BuildShopScreen and BuildUpgradeScreen; the results are
    // used without a check.
    BindScreens(shopButton, upgradesButton, canvasObject->transform()->Find("Shop")->gameObject(),
                canvasObject->transform()->Find("Upgrades")->gameObject(), shop);
    // HUD buttons: they leave with the HUD's play panel and come back with it.
    auto* withHud = canvasObject->AddComponent<Game::UI::ShownWithHud>();
    // Lists the two opening buttons and not the screens, which are shown and hidden by their own
    // handlers.
    withHud->Targets = {shopButton->gameObject(), upgradesButton->gameObject()};
}

namespace {

// Switches its powers on through their items once the scene has started (the body is the
// player's by then).
class StartingPowers : public engine::Behaviour {
public:
    // Handles rather than raw pointers, since time passes between filling the list and Start.
    std::vector<engine::Ptr<GameItemAbility>> Powers;

protected:
    void Start() override {
        // Runs in the order of the list and skips an item that has gone by then.
        for (const auto& power : Powers)
            if (auto* item = power.get()) item->Enable();
    }
};

}  // namespace

// Needs both sides to exist: the HUD, searched by path, and the catalogue's power items, searched
// by type even when inactive. Without the controls it returns before anything is linked, and no
// starting power is switched on either.
void ConnectPowerButtons() {
    // The panels may still be hidden: their buttons are found under the shown "Controls".
    GameObject* controls = GameObject::Find(std::string(Economy::Controls));
    if (!controls) return;
    // Takes a path below "Character", such as "OnGroundControls/Fly", and gives null when there is
    // no such child. That null is passed on to the item's field as it is.
    auto button = [controls](const std::string& path) -> GameObject* {
        engine::Transform* t = controls->transform()->Find("Character/" + path);
        return t ? t->gameObject() : nullptr;
    };
    GameObject* onGroundFly = button("OnGroundControls/Fly");
    auto* fly = engine::FindObjectOfType<GameItemFly>(true);
    if (fly) fly->FlyButton = onGroundFly;
    if (auto* rope = engine::FindObjectOfType<GameItemRope>(true)) rope->ShotRopeButton = button("OnGroundControls/ShootRope");
    if (auto* kick = engine::FindObjectOfType<GameItemSuperKick>(true)) kick->KickButton = button("OnGroundControls/SuperKick");

    // The scene body's flight toggles both sets' fly buttons; a swapped-in body takes them over.
    auto* body = engine::FindObjectOfType<Game::Players::Player>();
    if (auto* locomotion = body ? body->GetComponent<Game::Players::AnimationController>() : nullptr) {
        // Two buttons, one from the controls on the ground and one from those in flight, so that
        // flying can be toggled from either set.
        locomotion->FlyInputs = {onGroundFly, button("FlyControls/Fly")};
        locomotion->SprintButton = button("OnGroundControls/Sprint");
    }
    // Until the loadout equips powers, the hero starts with flight, the rope and climbing, each
    // switched on through its item (gliding needs none).
    auto* starting = GameObject::Create("StartingPowers")->AddComponent<StartingPowers>();
    // Each power is added if its item was found, so a catalogue without one of them gives a
    // shorter list and no error.
    if (fly) starting->Powers.emplace_back(fly);
    // There may be several rope items; those marked for use in flight are left out of the starting
    // powers.
    for (auto* rope : engine::FindObjectsOfType<GameItemRope>(true))
        if (!rope->UseInFly) starting->Powers.emplace_back(rope);
    if (auto* climb = engine::FindObjectOfType<GameItemWallClimb>(true)) starting->Powers.emplace_back(climb);
}

}  // namespace content
