// The shop: the owned tables and their stored arrays (byte for byte, in insertion order), loading
// tables a cut-short save left, giving and its rules, buying and rewards with what they pay stored
// at once, the sale arithmetic, and the screen operations over a small catalogue and screen.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/shop/ShopManager.h"
#include "game/missions/GameEventManager.h"
#include "tests/support/EconomyFixture.h"

namespace {

using namespace Game::Items;
using Game::Economy::PlayerInfoManager;
using Game::Shop::ShopCategory;
using Game::Shop::ShopItem;
using Game::Shop::ShopManager;
using engine::GameObject;

using skyline_test::Journal;

// Stands in as the hub's event receiver and writes to the same journal as JournalItem, so a test
// can check the order of the shop event and the item's own hook. Kills are ignored.
class JournalEvents : public Game::Missions::IEvent {
public:
    void NpcKilledEvent(const engine::Vector3&, Game::Factions::Faction, Game::Damage::HitEntity*, Game::Damage::HitEntity*) override {}
    void GetShopEvent() override { Journal().push_back("GetShopEvent"); }
};

// Records the two item hooks with the object's name, which makes the name given to Item() part of
// the expected journal text.
class JournalItem : public GameItem {
public:
    void OnBuy() override { Journal().push_back("OnBuy " + gameObject()->name()); }
    void UpdateItem() override { Journal().push_back("UpdateItem " + gameObject()->name()); }
};

// Sets up an event hub that journals and an empty catalogue. Tests add items with Item() and then
// either start a shop without a screen or, in the screen test, wire one up by hand.
class ShopTest : public economy_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        MakeHolder();
        auto* hub = GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
        // The hub owns the receiver, and it is in place before any shop can raise an event.
        hub->Event = std::make_unique<JournalEvents>();
        catalogue = GameObject::Create("Catalogue");
        catalogue->AddComponent<ItemsManager>();
    }

    // Without a type the item is a JournalItem; a concrete type such as GameItemWeapon brings its
    // own hooks and leaves no journal lines. Without a parent it sits directly under the
    // catalogue; passing a division's object places it inside that category.
    template <class T = JournalItem>
    T* Item(const std::string& name, int id, int price = 10, GameObject* parent = nullptr) {
        auto* item = GameObject::Create(name, (parent ? parent : catalogue)->transform())->AddComponent<T>();
        item->ID = id;
        item->ShopVariables.price = price;
        return item;
    }

    // A shop without a screen over the catalogue, started up.
    ShopManager* StartShop() { return GameObject::Create("Shop")->AddComponent<ShopManager>(); }

    // Reads the raw stored text of the count and of as many elements as the caller expects. A
    // surplus entry in the store therefore shows up through the count, not through an extra
    // element.
    static std::string ArrayText(const std::string& key, const std::vector<int>& values) {
        std::string out = key + "Length=" + Raw(key + "Length");
        for (std::size_t i = 0; i < values.size(); ++i) out += " " + key + std::to_string(i) + "=" + Raw(key + std::to_string(i));
        return out;
    }
    // Produces the same layout from plain numbers, so a mismatch prints both arrays in full.
    static std::string Expected(const std::string& key, const std::vector<int>& values) {
        std::string out = key + "Length=" + IntText(static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) out += " " + key + std::to_string(i) + "=" + IntText(values[i]);
        return out;
    }

    GameObject* catalogue = nullptr;
};

// IDs are given in the order 30, 10, 20, 5, so a table sorted by key would fail the comparison.
TEST_F(ShopTest, TablesAreStoredAsFourIntArraysInInsertionOrder) {
    auto* shop = StartShop();
    auto* c = Item("C", 30);
    auto* a = Item("A", 10);
    auto* gem = Item("Gem", 20);
    // This flag alone decides the table: item 20 ends up in the gem arrays and leaves no gap in
    // the coin arrays.
    gem->ShopVariables.gemPrice = true;
    auto* ammo = Item("Ammo", 5);
    ammo->ShopVariables.MaxAmount = 100;
    ammo->ShopVariables.PerStackAmount = 30;
    shop->Give(c, true);
    shop->Give(a, true);
    shop->Give(gem, true);
    shop->Give(ammo, true);
    // The second give adds another stack to the existing entry: 30 + 30 = 60 under the one key 5,
    // still in third place.
    shop->Give(ammo, true);

    EXPECT_EQ(ArrayText("BoughtItemsKeys", {30, 10, 5}), Expected("BoughtItemsKeys", {30, 10, 5}));
    EXPECT_EQ(ArrayText("BoughtItemsValues", {1, 1, 60}), Expected("BoughtItemsValues", {1, 1, 60}));
    EXPECT_EQ(ArrayText("GemsBoughtItemsKeys", {20}), Expected("GemsBoughtItemsKeys", {20}));
    EXPECT_EQ(ArrayText("GemsBoughtItemsValues", {1}), Expected("GemsBoughtItemsValues", {1}));
    // The literal text is checked once, because the other comparisons rely on IntText for the
    // format.
    EXPECT_EQ(Raw("BoughtItemsKeys0"), "{\"$content\":30,\"$type\":\"System.Int32\"}");

    // Overwriting keeps the place; deleting closes the gap.
    ShopManager::SetBIValue(30, 4);
    // Removing the middle entry moves item 5 from index 2 to index 1 in both arrays, and the
    // counts drop to 2. The flag picks the coin table here, as it does in GetBIValue.
    ShopManager::DeleteFromBI(10, false);
    EXPECT_EQ(ArrayText("BoughtItemsKeys", {30, 5}), Expected("BoughtItemsKeys", {30, 5}));
    EXPECT_EQ(ArrayText("BoughtItemsValues", {4, 60}), Expected("BoughtItemsValues", {4, 60}));
    // What a load reads back is the same table, in the same order.
    ShopManager::LoadBI();
    // Compared as an ordered list of pairs, so a reload that kept the values but changed their
    // order would fail.
    const std::vector<std::pair<int, int>> coins = {{30, 4}, {5, 60}};
    EXPECT_EQ(ShopManager::BoughtItemsCoins().Entries(), coins);
    // The same ID is looked up in each table separately: owned once for gems, and 0 for coins,
    // where it has no entry.
    EXPECT_EQ(ShopManager::GetBIValue(20, true), 1);
    EXPECT_EQ(ShopManager::GetBIValue(20, false), 0);
}

// A fresh profile's load writes all four arrays' counts, as an empty array of each table.
TEST_F(ShopTest, LoadingAFreshProfileWritesEachArrayEmpty) {
    // The counts must be absent beforehand, otherwise a stored 0 after the load would not show
    // that the load wrote it.
    for (const char* key : {"BoughtItemsKeys", "BoughtItemsValues", "GemsBoughtItemsKeys", "GemsBoughtItemsValues"})
        ASSERT_EQ(Raw(std::string(key) + "Length"), "<absent>") << key;
    ShopManager::LoadBI();
    for (const char* key : {"BoughtItemsKeys", "BoughtItemsValues", "GemsBoughtItemsKeys", "GemsBoughtItemsValues"})
        EXPECT_EQ(Raw(std::string(key) + "Length"), IntText(0)) << key;
    EXPECT_EQ(ShopManager::BoughtItemsCoins().size(), 0u);
    EXPECT_EQ(ShopManager::BoughtItemsGems().size(), 0u);
}

// No shop is started here: the lookup has to fetch the stored arrays by itself, or it would answer
// 0.
TEST_F(ShopTest, GetBIValueReadsTheStoreBeforeTheShopStarts) {
    for (const auto& [key, v] : std::vector<std::pair<std::string, int>>{
             {"BoughtItemsKeysLength", 1}, {"BoughtItemsKeys0", 42}, {"BoughtItemsValuesLength", 1}, {"BoughtItemsValues0", 90}})
        SetRaw(key, IntText(v));
    EXPECT_EQ(ShopManager::GetBIValue(42, false), 90);
}

// Keys and values are paired by index, and a pair is kept only when both elements can be read. The
// skipped number is the larger count minus the pairs kept: counts of 3 and 2 with two good pairs
// give 1 skipped. A bad pair does not end the load, as the row with a text at index 0 still keeps
// {4, 2}. Wiped keys beside surviving values are the exception: they load as an empty table
// without a warning, since ClearBI leaves exactly that state.
TEST_F(ShopTest, TablesCutShortPairWhatBothArraysHoldAndLogOnce) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> raw;
        std::vector<std::pair<int, int>> table;
        const char* warning;  // nullptr: no warning
    } rows[] = {
        {"more keys than values",
         {{"BoughtItemsKeysLength", IntText(3)}, {"BoughtItemsKeys0", IntText(1)}, {"BoughtItemsKeys1", IntText(2)},
          {"BoughtItemsKeys2", IntText(3)}, {"BoughtItemsValuesLength", IntText(2)}, {"BoughtItemsValues0", IntText(10)},
          {"BoughtItemsValues1", IntText(20)}},
         {{1, 10}, {2, 20}},
         "ShopManager: the owned-item arrays BoughtItemsKeys (3) and BoughtItemsValues (2) do not pair up; 2 entries kept, 1 skipped"},
        {"an unreadable and a missing element",
         {{"BoughtItemsKeysLength", IntText(3)}, {"BoughtItemsKeys0", IntText(1)}, {"BoughtItemsKeys1", "{\"$content\":"},
          {"BoughtItemsKeys2", IntText(3)}, {"BoughtItemsValuesLength", IntText(3)}, {"BoughtItemsValues0", IntText(10)},
          {"BoughtItemsValues1", IntText(20)}},
         {{1, 10}},
         "ShopManager: the owned-item arrays BoughtItemsKeys (3) and BoughtItemsValues (3) do not pair up; 1 entries kept, 2 skipped"},
        {"a text where a number belongs",
         {{"BoughtItemsKeysLength", IntText(2)}, {"BoughtItemsKeys0", "{\"$content\":\"x\",\"$type\":\"System.String\"}"},
          {"BoughtItemsKeys1", IntText(4)}, {"BoughtItemsValuesLength", IntText(2)}, {"BoughtItemsValues0", IntText(1)},
          {"BoughtItemsValues1", IntText(2)}},
         {{4, 2}},
         "ShopManager: the owned-item arrays BoughtItemsKeys (2) and BoughtItemsValues (2) do not pair up; 1 entries kept, 1 skipped"},
        {"a count of two billion over two elements (the start must not walk the absent ones)",
         {{"BoughtItemsKeysLength", IntText(2000000000)}, {"BoughtItemsKeys0", IntText(1)}, {"BoughtItemsKeys1", IntText(2)},
          {"BoughtItemsValuesLength", IntText(2)}, {"BoughtItemsValues0", IntText(10)}, {"BoughtItemsValues1", IntText(20)}},
         {{1, 10}, {2, 20}},
         "ShopManager: the owned-item arrays BoughtItemsKeys (2000000000) and BoughtItemsValues (2) do not pair up; 2 entries "
         "kept, 1999999998 skipped"},
        {"keys wiped, values kept",
         {{"BoughtItemsKeysLength", IntText(0)}, {"BoughtItemsValuesLength", IntText(2)}, {"BoughtItemsValues0", IntText(1)},
          {"BoughtItemsValues1", IntText(2)}},
         {},
         nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Rows differ in length, so an element left from an earlier row, such as BoughtItemsKeys2,
        // could fill a slot that this row means to be missing.
        engine::Prefs::DeleteAll();
        // Written as raw text, which lets a row store broken or wrongly typed elements.
        for (const auto& [key, text] : r.raw) SetRaw(key, text);
        log.Clear();
        EXPECT_NO_THROW(ShopManager::LoadBI());
        EXPECT_EQ(ShopManager::BoughtItemsCoins().Entries(), r.table);
        if (r.warning) {
            // Comparing the whole list of warnings proves that there is exactly one, however many
            // pairs were skipped.
            EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{r.warning});
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        }
    }
    // The start-up goes on over such a table.
    auto* shop = StartShop();
    // The store still holds the last row at this point: no keys, two values.
    EXPECT_TRUE(shop->inited);
}

// Covers the three outcomes of Give: a first copy, a refused second copy of a single item, and
// stacks that keep adding up.
TEST_F(ShopTest, GiveAddsStacksAndLeavesAnOwnedSingleItemAlone) {
    auto* shop = StartShop();
    auto* single = Item("Single", 1);
    shop->Give(single, false);
    // Only the item's hook is journalled. Give does not tell the hub; Buy does, as the purchase
    // test shows.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnBuy Single"}));
    // Emptied so that the check after the second give sees only what that call did.
    Journal().clear();
    shop->Give(single, false);
    EXPECT_TRUE(Journal().empty());  // ignored: no OnBuy, nothing stored
    EXPECT_EQ(ShopManager::GetBIValue(1, false), 1);

    auto* unlimited = Item("Unlimited", 2);
    // A MaxAmount of 0 means no limit, not a single item, so three gives of 5 add up to 15.
    unlimited->ShopVariables.MaxAmount = 0;
    unlimited->ShopVariables.PerStackAmount = 5;
    for (int i = 0; i < 3; ++i) shop->Give(unlimited, false);
    EXPECT_EQ(ShopManager::GetBIValue(2, false), 15);  // no cap here
}

// Goes through the buying rules one at a time: level, VIP level, ownership of single items, and
// room for another stack. The equip rules follow at the end.
TEST_F(ShopTest, AvailabilityRules) {
    auto* shop = StartShop();
    auto* gated = Item("Gated", 1);
    gated->ShopVariables.playerLvl = 3;
    gated->ShopVariables.VipLvl = 1;
    auto* ammo = Item("Ammo", 2);
    ammo->ShopVariables.MaxAmount = 100;
    ammo->ShopVariables.PerStackAmount = 30;
    auto* gemAmmo = Item("GemAmmo", 3);
    gemAmmo->ShopVariables.gemPrice = true;
    gemAmmo->ShopVariables.MaxAmount = 100;
    gemAmmo->ShopVariables.PerStackAmount = 30;
    auto* unlimited = Item("Unlimited", 4);
    unlimited->ShopVariables.MaxAmount = 0;

    EXPECT_FALSE(ShopManager::ItemAvailableForBuy(gated));
    PlayerInfoManager::SetLevel(3);
    // The level is met now but the VIP level is not; both are needed.
    EXPECT_FALSE(ShopManager::ItemAvailableForBuy(gated));
    PlayerInfoManager::SetVipLevel(1);
    EXPECT_TRUE(ShopManager::ItemAvailableForBuy(gated));
    shop->Give(gated, false);
    EXPECT_FALSE(ShopManager::ItemAvailableForBuy(gated));  // owned, single

    const struct {
        int owned;
        bool available;
    } stacks[] = {{0, true}, {60, true}, {69, true}, {70, false}, {71, false}};
    for (const auto& s : stacks) {
        SCOPED_TRACE("owned " + std::to_string(s.owned));
        // The tables are set directly, because Give could only reach multiples of the stack size
        // and never the edge at 69 and 70.
        ShopManager::BoughtItemsCoins().Set(2, s.owned);
        ShopManager::BoughtItemsGems().Set(3, s.owned);
        EXPECT_EQ(ShopManager::ItemAvailableForBuy(ammo), s.available);
        EXPECT_EQ(ShopManager::ItemAvailableForBuy(gemAmmo), s.available);  // read from the gem table
    }
    ShopManager::BoughtItemsGems().Remove(3);
    // In the coin table 90 + 30 would exceed 100, so an availability check that read the wrong
    // table would refuse the item here.
    ShopManager::BoughtItemsCoins().Set(3, 90);  // the wrong table does not count
    EXPECT_TRUE(ShopManager::ItemAvailableForBuy(gemAmmo));
    // Owning an unlimited item does not stop another purchase, and it is what makes the item
    // equippable.
    shop->Give(unlimited, false);
    EXPECT_TRUE(ShopManager::ItemAvailableForBuy(unlimited));
    EXPECT_TRUE(ShopManager::ItemAvailableForEquip(unlimited));
    // An item that equips itself on purchase is never offered for equipping, even when owned.
    unlimited->ShopVariables.InstantEquip = true;
    EXPECT_FALSE(ShopManager::ItemAvailableForEquip(unlimited));
    ShopManager::BoughtItemsCoins().Remove(2);
    EXPECT_FALSE(ShopManager::ItemAvailableForEquip(ammo));  // only owned items
}

// The fraction is dropped from the final price, not from the discount: 15 at 10 % is 13.5 and
// gives 13, whereas cutting the discount of 1.5 to 1 first would give 14. The price of 2000000001
// also shows that the product with 99 must not be formed in 32 bits.
TEST_F(ShopTest, SalePriceDropsTheFraction) {
    const struct {
        int price, sale, expected;
    } rows[] = {{15, 10, 13}, {15, 0, 15}, {100, 25, 75}, {99, 50, 49}, {7, 100, 0}, {1, 1, 0},
                // Past 2^24 a float no longer holds every whole price: each is exact here.
                {16777217, 0, 16777217}, {16777217, 10, 15099495}, {2000000001, 1, 1980000000}, {999999999, 33, 669999999}};
    for (const auto& r : rows) EXPECT_EQ(ShopManager::SalePrice(r.price, r.sale), r.expected) << r.price << " at " << r.sale << " %";
    // The overload for an item looks up the running sale itself; with none, the full price comes
    // back.
    auto* item = Item("Item", 1, 15);
    EXPECT_EQ(ShopManager::SalePrice(item), 15);  // no sale runs
}

// Follows two purchases from the charge to the stored balance, the event and the owned table, then
// calls Buy and Reward with nothing selected.
TEST_F(ShopTest, BuyChargesTheRightCurrencyStoresItAtOnceAndTellsTheHub) {
    auto* coinItem = Item("CoinItem", 1, 300);
    auto* gemItem = Item("GemItem", 2, 30);
    gemItem->ShopVariables.gemPrice = true;
    auto* shop = StartShop();
    PlayerInfoManager::SetMoney(5000);  // stored at once (a gain of 1000 or more)
    PlayerInfoManager::SetGems(100);
    // Confirms the stored balance first, so that the 4700 below can be put down to the purchase.
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(5000));

    shop->Buy(coinItem);
    EXPECT_EQ(PlayerInfoManager::Money(), 4700);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(4700));  // a drop, stored at once all the same
    shop->Buy(gemItem);
    EXPECT_EQ(PlayerInfoManager::Gems(), 70);
    EXPECT_EQ(Raw("GemsPlayerInfo"), IntText(70));
    // The gem purchase must leave the coins as they were.
    EXPECT_EQ(PlayerInfoManager::Money(), 4700);
    // For each purchase the hub hears of it before the item's own hook runs.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"GetShopEvent", "OnBuy CoinItem", "GetShopEvent", "OnBuy GemItem"}));
    EXPECT_TRUE(ShopManager::BoughtAlredy(coinItem));
    // Looked up by ID alone, without the currency, and still found although item 2 is in the gem
    // table.
    EXPECT_TRUE(ShopManager::BoughtAlredy(2));
    EXPECT_EQ(ShopManager::GetBIValue(2, true), 1);

    // Nothing selected: a warning and nothing else.
    Journal().clear();
    log.Clear();
    // Without an argument, Buy works on the selected item. The purchases above passed theirs
    // directly and selected nothing.
    shop->Buy();
    shop->Reward();
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"ShopManager: no item is selected; nothing is bought",
                                        "ShopManager: no item is selected; nothing is rewarded"}));
    EXPECT_EQ(PlayerInfoManager::Money(), 4700);
}

// Builds the whole screen by hand, lets GenerateUI fill it, then starts the shop and walks through
// selection, reward, lookups, the category jump and dialogs. The steps build on each other, so the
// pistol and the freebie stay owned from where they are granted.
TEST_F(ShopTest, ScreenCategoriesTilesRewardsAndDialogs) {
    // A screen: tabs under "Categories", containers with "Viewport/Content" under "Elements".
    auto* screen = GameObject::Create("Screen");
    auto* tabs = GameObject::Create("Categories", screen->transform());
    auto* elements = GameObject::Create("Elements", screen->transform());
    auto* buyPanel = GameObject::Create("BuyPanel", screen->transform());
    auto* buyButton = GameObject::Create("BuyButton", buyPanel->transform());
    auto* rewardButton = GameObject::Create("RewardButton", buyPanel->transform());
    auto* equipButton = GameObject::Create("EquipButton", screen->transform());
    auto* price = GameObject::Create("Price", buyPanel->transform())->AddComponent<engine::Text>();
    auto* placeholder = GameObject::Create("Dialogs", screen->transform());
    // Each panel starts inactive, so a panel seen active later was opened by the shop.
    auto dialog = [&](const char* name, std::vector<ItemsTypes> types) {
        auto* d = GameObject::Create(name, placeholder->transform())->AddComponent<Game::Shop::ShopDialogPanel>();
        d->DialogPanelTypes = std::move(types);
        d->gameObject()->SetActive(false);
        return d;
    };
    auto* weaponsDialog = dialog("WeaponSlots", {ItemsTypes::Weapon});
    // Both panels serve weapons; this one comes later in the prefab list and must win.
    auto* lastDialog = dialog("AnySlots", {ItemsTypes::Ability, ItemsTypes::Weapon});
    placeholder->SetActive(false);
    engine::Templates::Register("EconomyTab", [](GameObject& go) { go.AddComponent<ShopCategory>(); });
    engine::Templates::Register("EconomyTile", [](GameObject& go) { go.AddComponent<ShopItem>(); });
    // The container has to offer the path Viewport/Content, because that is where the generated
    // tiles are looked up below.
    engine::Templates::Register("EconomyContainer", [](GameObject& go) {
        go.AddComponent<engine::RectTransform>();
        auto* viewport = GameObject::Create("Viewport", go.transform());
        GameObject::Create("Content", viewport->transform());
    });

    // A division becomes a tab, and the items parented to it become the tiles of that tab.
    auto* weapons = Item("Weapons", 100, 0);
    weapons->Type = ItemsTypes::Weapon;
    weapons->ShopVariables.isDivision = true;
    auto* pistol = Item<GameItemWeapon>("Pistol", 1, 500, weapons->gameObject());
    auto* freebie = Item<GameItemWeapon>("Freebie", 2, 0, weapons->gameObject());
    // Hidden from the shop, so it must produce no tile; the tile count below depends on it.
    Item<GameItemWeapon>("Secret", 3, 10, weapons->gameObject())->ShopVariables.HideInShop = true;
    auto* bonuses = Item("Bonuses", 101, 0);
    bonuses->Type = ItemsTypes::Bonus;
    bonuses->ShopVariables.isDivision = true;
    auto* cash = Item<GameItemBonus>("Cash", 4, 50, bonuses->gameObject());
    // The lookup by parameters and the jump to the money category both have to find this bonus
    // type.
    cash->BonusType = BonusTypes::Money;
    cash->ShopVariables.gemPrice = true;
    // An accessory placed under the bonus division, so a search for accessories among the weapons
    // finds nothing although one exists.
    auto* hat = Item<GameItemAccessory>("Hat", 5, 20, bonuses->gameObject());

    auto* shopObject = GameObject::Create("Shop");
    // The object is kept inactive while the links are filled in, because activating it runs the
    // start-up, which needs them.
    shopObject->SetActive(false);
    auto* shop = shopObject->AddComponent<ShopManager>();
    shop->Links.Categories = tabs;
    shop->Links.Elements = elements;
    shop->Links.BuyPanel = buyPanel;
    shop->Links.BuyButton = buyButton;
    shop->Links.RewardButton = rewardButton;
    shop->Links.EquipButton = equipButton;
    shop->Links.Price = price;
    shop->Links.DialogPanelPlaceholder = placeholder->transform();
    shop->Links.DialogPanelPrefabs = {weaponsDialog, lastDialog};
    shop->GameItemsHierarhy = catalogue;
    shop->BlankCategory = engine::Templates::Find("EconomyTab");
    shop->BlankElement = engine::Templates::Find("EconomyTile");
    shop->BlankContainer = engine::Templates::Find("EconomyContainer");
    log.Clear();
    // Tiles are generated before the shop starts; the start-up then collects them into ShopStuff.
    shop->GenerateUI();
    EXPECT_TRUE(log.Contains("Shop UI is generated"));
    ASSERT_EQ(tabs->transform()->childCount(), 2);
    EXPECT_EQ(tabs->transform()->GetChild(0)->gameObject()->name(), "Weapons");
    engine::Transform* weaponTiles = elements->transform()->GetChild(0)->Find("Viewport/Content");
    ASSERT_NE(weaponTiles, nullptr);
    // Stops the test on a mismatch, since child 1 is fetched straight afterwards and again for the
    // free item.
    ASSERT_EQ(weaponTiles->childCount(), 2);  // the hidden one has no tile
    EXPECT_EQ(weaponTiles->GetChild(1)->gameObject()->name(), "Freebie");

    bool opened = false;
    shop->ShopOpeningEvent.Add([&] { opened = true; });
    shopObject->SetActive(true);  // the start-up
    EXPECT_TRUE(shop->inited);
    ASSERT_EQ(shop->ShopStuff.size(), 2u);
    EXPECT_EQ(shop->ShopStuff[0].first, ItemsTypes::Weapon);
    EXPECT_EQ(shop->ShopStuff[0].second.at(0).tiles.size(), 2u);

    // Less than the pistol's price of 500, so the buy button has to disappear while the reward
    // button stays.
    PlayerInfoManager::SetMoney(100);
    shop->Enable();
    EXPECT_TRUE(opened);
    ASSERT_NE(shop->activeCategory.get(), nullptr);
    // Opening the shop selects the first category and its first tile without any tap.
    EXPECT_EQ(shop->activeCategory->GameItem.get(), weapons);
    EXPECT_EQ(shop->currentItem->GameItem.get(), pistol);
    EXPECT_TRUE(buyPanel->activeSelf());
    EXPECT_FALSE(buyButton->activeSelf());  // 500 > 100
    EXPECT_TRUE(rewardButton->activeSelf());
    EXPECT_EQ(price->text(), "500");

    // The reward grants the selected item without a charge; a second one is refused.
    shop->Reward();
    EXPECT_TRUE(ShopManager::BoughtAlredy(pistol));
    EXPECT_EQ(PlayerInfoManager::Money(), 100);
    // The pistol is a single item and now owned, so it cannot be bought again; the panel gives way
    // to the equip button.
    EXPECT_FALSE(buyPanel->activeSelf());
    EXPECT_TRUE(equipButton->activeSelf());
    log.Clear();
    // The pistol is still selected, so the refusal comes from the availability check and not from
    // an empty selection.
    shop->Reward();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ShopManager: Pistol is no longer for sale; the reward is not granted"));

    // A free item is given as soon as it is selected.
    shop->SelectItem(static_cast<ShopItem*>(weaponTiles->GetChild(1)->gameObject()->GetComponent<ShopItem>()));
    EXPECT_TRUE(ShopManager::BoughtAlredy(freebie));

    // Look-ups by kind and parameters, and the jump to the money bonus.
    ShopCategory* category = nullptr;
    ShopItem* tile = nullptr;
    // The category's kind, the item's class and the parameters must all match. The last two
    // arguments receive the category and the tile that were found.
    EXPECT_EQ(shop->GetShopItemByType<GameItemBonus>(ItemsTypes::Bonus, {BonusTypes::Money}, category, tile), cash);
    // The class and the category fit, but no bonus has this type, so nothing is returned.
    EXPECT_EQ(shop->GetShopItemByType<GameItemBonus>(ItemsTypes::Bonus, {BonusTypes::VIP}), nullptr);
    EXPECT_EQ(shop->GetShopItemByType<GameItemAccessory>(ItemsTypes::Weapon, {}), nullptr);
    shop->JumpToMoneyCategory();
    EXPECT_EQ(shop->activeCategory->GameItem.get(), bonuses);
    EXPECT_EQ(shop->currentItem->GameItem.get(), cash);
    // The weapons container was the open one; the jump has to hide it when it shows the bonuses.
    EXPECT_FALSE(elements->transform()->GetChild(0)->gameObject()->activeSelf());

    // Dialogs: the last panel serving the kind.
    shop->OpenDialogPanel(pistol);
    EXPECT_EQ(shop->currDialogPanel.get(), lastDialog);
    // Checked through the hierarchy because the placeholder started inactive as well: activating
    // only the panel would leave it invisible.
    EXPECT_TRUE(lastDialog->gameObject()->activeInHierarchy());
    EXPECT_EQ(lastDialog->currItem.get(), pistol);
    shop->CloseDialogPanel();
    EXPECT_FALSE(lastDialog->gameObject()->activeSelf());
    shop->OpenDialogPanel(hat);  // nobody serves accessories
    // With no matching panel the placeholder must not stay active as an empty layer over the
    // screen.
    EXPECT_FALSE(placeholder->activeSelf());
    (void)hat;
}

// A second tap on the selected accessory switches the selection off and a third switches it on
// again. A weapon has no such toggle and stays selected on a repeated tap.
TEST_F(ShopTest, SecondTapOnASkinShowsTheOriginalLook) {
    auto* shop = StartShop();
    // The tiles are made directly and the shop has no screen links, so this also runs SelectItem
    // without a screen.
    auto* hatObject = GameObject::Create("HatTile");
    auto* tile = hatObject->AddComponent<ShopItem>();
    auto* hat = Item<GameItemAccessory>("Hat", 5, 20);
    tile->GameItem = hat;
    auto* gunTile = GameObject::Create("GunTile")->AddComponent<ShopItem>();
    gunTile->GameItem = Item<GameItemWeapon>("Gun", 6, 20);
    const struct {
        ShopItem* tile;
        bool selected;
    } taps[] = {{tile, true}, {tile, false}, {tile, true}, {gunTile, true}, {gunTile, true}};
    for (const auto& t : taps) {
        shop->SelectItem(t.tile);
        // Checked after every tap, since each result depends on the taps before it.
        EXPECT_EQ(shop->selected, t.selected);
    }
}

// The flag tells ClearBI whether to spare gem purchases. Each call is followed by a load, so the
// checks look at what the store holds and not only at the tables in memory.
TEST_F(ShopTest, ClearBIForgetsMoneyPurchasesAndKeepsGemPurchases) {
    auto* shop = StartShop();
    auto* coin = Item("Coin", 1);
    auto* gem = Item("Gem", 2);
    gem->ShopVariables.gemPrice = true;
    shop->Give(coin, false);
    shop->Give(gem, false);
    ShopManager::ClearBI(true);
    ShopManager::LoadBI();
    EXPECT_FALSE(ShopManager::BoughtAlredy(coin));
    EXPECT_TRUE(ShopManager::BoughtAlredy(gem));
    // Only the keys are wiped, which is why a load has to accept values without keys and stay
    // silent about them.
    EXPECT_EQ(Raw("BoughtItemsValues0"), IntText(1));  // the value arrays stay
    ShopManager::ClearBI(false);
    ShopManager::LoadBI();
    EXPECT_FALSE(ShopManager::BoughtAlredy(gem));
}

// The item is added before the shop starts, and the test never initialises the catalogue itself.
// Finding item 9 afterwards shows that the start-up did it.
TEST_F(ShopTest, StartUpLoadsThePreviewRoomAndAssemblesTheCatalogue) {
    Item("Thing", 9);
    StartShop();
    // One frame passes before the scene is looked up by name.
    Frame();
    EXPECT_NE(engine::SceneManager::GetSceneByName("ShopRoom"), nullptr);
    EXPECT_NE(ItemsManager::Instance()->GetItem(9), nullptr);
}

// Both grants are compared with the balance in memory and with the stored text, so a reward that
// was only counted and not saved would fail.
TEST_F(ShopTest, RewardedVideosGrantMoneyAndGems) {
    auto* shop = StartShop();
    shop->AddMoney();
    shop->AddGems();
    EXPECT_EQ(PlayerInfoManager::Money(), 1000);
    EXPECT_EQ(PlayerInfoManager::Gems(), 100);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(1000));  // a gain of the threshold: stored at once
    EXPECT_EQ(Raw("GemsPlayerInfo"), IntText(100));
}

}  // namespace
