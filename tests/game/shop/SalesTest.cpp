// Daily sales over a small catalogue: which items qualify, the stored draw byte for byte, the
// same day read back (also after buying an item on sale), another day drawn anew, a draw with
// fewer qualifying items than SalesCount, and the badges.

#include <memory>
#include <set>
#include <string>

#include "engine/platform/WallClock.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UISprite.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/OwnedItems.h"
#include "game/shop/SalesManager.h"
#include "tests/support/EconomyFixture.h"

namespace {

using engine::GameObject;
using Game::Items::GameItem;
using Game::Shop::SalesManager;

// The fixture pins the clock and empties the static sales map, then builds a catalogue whose items
// are its child objects. Each test adds its items first and calls Sales() afterwards, because that
// helper initialises the catalogue and then the sales manager.
class SalesTest : public economy_test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The start at noon makes the later steps exact: ten hours on is 22:00 of the same day,
        // and three more is 01:00 of the next.
        engine::WallClock::Fix(engine::WallClock::Ticks(2026, 5, 10, 12));
        // The map is static and outlives any SalesManager, so entries from an earlier test would
        // still be there.
        SalesManager::currentSales.clear();
        MakeHolder();
        catalogue = GameObject::Create("Catalogue");
        items = catalogue->AddComponent<Game::Items::ItemsManager>();
    }
    void TearDown() override {
        SalesManager::currentSales.clear();
        // The pinned time is global too, so it must not reach tests that expect the real clock.
        engine::WallClock::UseSystem();
        EconomyTest::TearDown();
    }

    GameItem* Item(int id, int price) {
        auto* item = GameObject::Create("Item" + std::to_string(id), catalogue->transform())->AddComponent<GameItem>();
        item->ID = id;
        item->ShopVariables.price = price;
        return item;
    }
    // The first entry (never on sale) and one item of each kind that does not qualify.
    void NonQualifying() {
        // Price and flags would let this item qualify; only its place as the first entry keeps it
        // out. NonQualifying() must therefore run before any other item is added.
        Item(1, 100);
        Item(2, 100)->ShopVariables.isDivision = true;
        Item(3, 100)->ShopVariables.HideInShop = true;
        Item(4, 0);
        Item(5, 100);
        // Ownership lives in the owned table under the item's ID, not in the item, so this item
        // fails only through that lookup.
        Game::Shop::OwnedItems::SetBIValue(5, 1);
    }
    // The catalogue is initialised first so that the manager finds the items, and SalesCount is
    // set before Init, which draws or reads back the sales. A caller that wants a second start
    // destroys the previous manager itself.
    SalesManager* Sales(int count = 2) {
        items->Init();
        auto* sales = GameObject::Create("Sales")->AddComponent<SalesManager>();
        sales->SalesCount = count;
        sales->Init();
        return sales;
    }
    static std::string LongText(long long v) { return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"System.Int64\"}"; }
    // Builds the expected text by hand in the map's own iteration order, so the order of the
    // stored entries is checked as well. Sales of 20 on item 10 and 30 on item 12 give
    // {"Key":10,"Value":20},{"Key":12,"Value":30} between the brackets.
    static std::string SalesText(const Game::Shop::SalesMap& sales) {
        std::string out = "{\"$content\":[";
        bool first = true;
        for (const auto& [id, percent] : sales) {
            out += std::string(first ? "" : ",") + "{\"Key\":" + std::to_string(id) + ",\"Value\":" + std::to_string(percent) + "}";
            first = false;
        }
        return out + "],\"$type\":\"System.Collections.Generic.Dictionary<System.Int32,System.Int32>\"}";
    }

    GameObject* catalogue = nullptr;
    Game::Items::ItemsManager* items = nullptr;
};

TEST_F(SalesTest, ADayDrawsUnownedPricedItemsOnceAndStoresTheDraw) {
    NonQualifying();
    // Three items compete for two places, so the checks below test membership and not exact IDs.
    for (int id : {10, 11, 12}) Item(id, 50);
    SalesManager* sales = Sales();
    const Game::Shop::SalesMap drawn = SalesManager::currentSales;
    // An assertion that stops the test, because drawn.begin() is dereferenced further down and
    // needs an entry.
    ASSERT_EQ(drawn.size(), 2u);
    for (const auto& [id, percent] : drawn) {
        EXPECT_TRUE(id >= 10 && id <= 12) << id << " does not qualify";
        EXPECT_TRUE(percent == 10 || percent == 20 || percent == 30) << percent;
        EXPECT_EQ(SalesManager::GetSale(id), percent);
    }
    EXPECT_EQ(SalesManager::GetSale(1), 0);
    EXPECT_EQ(Raw("CurrentSales"), SalesText(drawn));
    EXPECT_EQ(Raw("SalesUpdateTime"), LongText(engine::WallClock::TodayFileTime()));

    // The same day, one of them bought: a new start reads the draw back unchanged.
    Game::Shop::OwnedItems::SetBIValue(drawn.begin()->first, 1);
    // With the manager destroyed and the map emptied, the equal result below can only come from
    // the stored draw.
    engine::DestroyImmediate(sales->gameObject());
    SalesManager::currentSales.clear();
    engine::WallClock::Advance(10 * engine::TicksPerHour);
    Sales();
    EXPECT_EQ(SalesManager::currentSales, drawn);

    // The next day draws again, among what is still not owned.
    engine::WallClock::Advance(3 * engine::TicksPerHour);
    engine::DestroyImmediate(engine::FindObjectOfType<SalesManager>()->gameObject());
    Sales();
    // One of the three items is owned now, which leaves exactly two for the two places; only their
    // percentages can still vary.
    EXPECT_EQ(SalesManager::currentSales.size(), 2u);
    EXPECT_FALSE(SalesManager::currentSales.Contains(drawn.begin()->first)) << "owned now";
    EXPECT_EQ(Raw("CurrentSales"), SalesText(SalesManager::currentSales));
    EXPECT_EQ(Raw("SalesUpdateTime"), LongText(engine::WallClock::TodayFileTime()));
}

// A draw used to re-pick until SalesCount items qualified, so the start-up never ended with fewer.
TEST_F(SalesTest, FewerQualifyingItemsThanSalesCountAreAllPutOnSale) {
    struct Case {
        const char* what;
        int qualifying;
        int salesCount;
        std::size_t drawn;
    };
    for (const Case c : {Case{"one of two", 1, 2, 1}, Case{"none", 0, 2, 0}, Case{"three of five", 3, 5, 3}}) {
        SCOPED_TRACE(c.what);
        // A copy of the child list, since destroying a child changes the parent's list during the
        // loop.
        const std::vector<engine::Transform*> old = catalogue->transform()->children();
        for (engine::Transform* child : old) engine::DestroyImmediate(child->gameObject());
        if (auto* manager = engine::FindObjectOfType<SalesManager>()) engine::DestroyImmediate(manager->gameObject());
        // The clock does not move between cases, so with the stored day left in place the next
        // start would read back the previous case's draw.
        Game::BaseProfile::ClearValue("SalesUpdateTime");
        NonQualifying();
        for (int i = 0; i < c.qualifying; ++i) Item(10 + i, 50);
        Sales(c.salesCount);
        EXPECT_EQ(SalesManager::currentSales.size(), c.drawn);
    }
}

TEST_F(SalesTest, EachDiscountHasItsBadge) {
    Item(1, 100);
    // GetSale is static but the badges belong to a manager, so one has to exist in the scene.
    SalesManager* sales = Sales();
    for (int i = 0; i < 3; ++i) sales->SalesSprites.push_back(std::make_shared<engine::UISprite>());
    const struct {
        int percent;
        int sprite;  // -1: none
    } rows[] = {{10, 0}, {20, 1}, {30, 2}, {15, -1}};
    for (const auto& r : rows) {
        // Item 50 is not in the catalogue; the entry goes straight into the map, and each row
        // replaces the last one's percentage.
        SalesManager::currentSales.insert_or_assign(50, r.percent);
        // A new reference for each row, so the badge of 30 cannot carry over to 15, which has a
        // percentage but no badge.
        engine::SpriteRef sprite;
        EXPECT_EQ(SalesManager::GetSale(50, sprite), r.percent);
        EXPECT_EQ(sprite, r.sprite < 0 ? nullptr : sales->SalesSprites[static_cast<std::size_t>(r.sprite)]) << r.percent;
    }
}

}  // namespace
