/*
 * Picks a day's discounted items at random and keeps them until the date changes. Init runs once,
 * reads the stored day and calls UpdateSales, which either reloads the saved sales or has Draw
 * make new ones and saves them with the new day. Results sit in SalesMap, a flat list of item id
 * and percent that lookups scan.
 */
#include "game/shop/SalesManager.h"

#include <algorithm>
#include <string>

#include "engine/platform/WallClock.h"
#include "game/core/BaseProfile.h"
#include "game/core/TimeManager.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/OwnedItems.h"

namespace Game {
namespace Shop {

// Overwrites in place, so an id keeps one entry and its position.
void SalesMap::insert_or_assign(int key, int value) {
    for (auto& entry : entries)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    entries.emplace_back(key, value);
}

// Gives 0 for an unknown id, the same as a stored 0; Contains tells the two apart.
int SalesMap::Get(int key) const {
    for (const auto& entry : entries)
        if (entry.first == key) return entry.second;
    return 0;
}

bool SalesMap::Contains(int key) const {
    return std::any_of(entries.begin(), entries.end(), [key](const value_type& e) { return e.first == key; });
}

int SalesManager::GetSale(int itemID, engine::SpriteRef& sprite) {
    const int sale = GetSale(itemID);
    // Cleared first, so a caller's reused reference can't keep an earlier item's badge. Only 10,
    // 20 and 30 percent map to sprites, at indexes 0, 1 and 2; other values leave it empty.
    sprite.reset();
    if (SalesManager* manager = Instance()) {
        const auto& sprites = manager->SalesSprites;
        const int index = sale == 10 ? 0 : sale == 20 ? 1 : sale == 30 ? 2 : -1;
        if (index >= 0 && index < static_cast<int>(sprites.size())) sprite = sprites[static_cast<std::size_t>(index)];
    }
    return sale;
}

void SalesManager::Init() {
    if (inited) return;
    inited = true;
    lastSalesUpdateTime = BaseProfile::ResolveValue<std::int64_t>(SalesUpdateTimeKey, 0);
    // A first start stamps today but leaves the field at 0, so the first day always draws.
    if (lastSalesUpdateTime == 0) BaseProfile::StoreValue(engine::WallClock::TodayFileTime(), SalesUpdateTimeKey);
    UpdateSales();
}

void SalesManager::UpdateSales() {
    if (!TimeManager::AnotherDay(lastSalesUpdateTime)) {
        try {
            currentSales = BaseProfile::GetValue<SalesMap>(CurrentSalesKey);
        } catch (const engine::Exception&) {
            // None stored, or unreadable: no sales today.
            currentSales.clear();
        }
        return;
    }
    Draw();
    BaseProfile::StoreValue(currentSales, CurrentSalesKey);
    // Moves the day forward along with the saved sales, so later calls on the same day reload them
    // instead of drawing again.
    lastSalesUpdateTime = engine::WallClock::TodayFileTime();
    BaseProfile::StoreValue(static_cast<std::int64_t>(lastSalesUpdateTime), SalesUpdateTimeKey);
    if (DebugLog)
        for (const auto& [id, percent] : currentSales) {
            Items::GameItem* item = Items::ItemsManager::Instance() ? Items::ItemsManager::Instance()->GetItem(id) : nullptr;
            engine::Debug::Log("{0} sale for item {1}", percent, item ? item->ShopVariables.Name : std::to_string(id));
        }
}

void SalesManager::Draw() {
    // Emptied before the early return, so yesterday's sales don't outlive a draw that can't run.
    currentSales.clear();
    Items::ItemsManager* items = Items::ItemsManager::Instance();
    if (!items || SalesValues.empty()) return;
    // The qualifying positions first (the first entry never goes on sale): picking among them is
    // the re-pick-until-it-qualifies draw, and it ends when fewer than SalesCount qualify.
    std::vector<Items::GameItem*> candidates;
    const auto& assembled = items->AssembledItems;
    for (std::size_t i = 1; i < assembled.size(); ++i) {
        Items::GameItem* item = assembled[i].get();
        if (!item) continue;
        const Items::ShopVariables& v = item->ShopVariables;
        if (OwnedItems::BoughtAlredy(item) || v.isDivision || v.HideInShop || v.price == 0) continue;
        // An item assembled twice is listed once; otherwise it would have double the chance and
        // could be drawn twice.
        if (std::find(candidates.begin(), candidates.end(), item) == candidates.end()) candidates.push_back(item);
    }
    // The smallest of the three limits wins: a SalesCount of 5 with 3 candidates gives at most 3
    // sales.
    const int count = std::min({SalesCount, static_cast<int>(candidates.size()), MaxSalesInOneDraw});
    for (int n = 0; n < count; ++n) {
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        Items::GameItem* item = candidates[static_cast<std::size_t>(pick)];
        // Removing the pick makes the drawn items distinct, and the next Range uses the shrunken
        // size. Percents are drawn independently and may repeat.
        candidates.erase(candidates.begin() + pick);
        const int percent = SalesValues[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(SalesValues.size())))];
        currentSales.insert_or_assign(item->ID, percent);
    }
}

}  // namespace Shop
}  // namespace Game
