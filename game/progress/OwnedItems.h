#pragma once
// The two tables of owned items (bought with money, bought with gems): item ID to amount, in the
// order the IDs were first added; an item lives in the table of its currency. They live for the
// whole run and are stored as four int arrays in the profile ("BoughtItemsKeys" and
// "BoughtItemsValues" for money, "GemsBoughtItemsKeys" and "GemsBoughtItemsValues" for gems),
// keys and values at the same index, rewritten whole after every change. The shop sells into
// them (ShopManager derives these operations); the weapons and the ammunition read them.
//
// Where the game always went wrong and these tables do not: loading arrays of unequal length or
// with an unreadable element (a save cut short) pairs what both arrays hold at the same index,
// skips the rest and logs once.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/progress/GameItem.h"

namespace Game {
namespace Shop {

// Item ID to owned amount, in the order IDs were added.
class BoughtItemsTable {
public:
    bool Contains(int id) const { return index.count(id) != 0; }
    // 0 when absent.
    int Get(int id) const;
    // Overwrites in place, or appends.
    void Set(int id, int amount);
    bool Remove(int id);
    void Clear();
    std::size_t size() const { return entries.size(); }
    const std::vector<std::pair<int, int>>& Entries() const { return entries; }

private:
    std::vector<std::pair<int, int>> entries;
    std::unordered_map<int, std::size_t> index;
};

class OwnedItems {
public:
    static BoughtItemsTable& BoughtItemsCoins();
    static BoughtItemsTable& BoughtItemsGems();
    // The table of the item's currency.
    static BoughtItemsTable& TableOf(const Items::GameItem& item);

    static void LoadBI();
    static void SaveBI();
    // The amount in the chosen table, 0 when absent; the tables are loaded first while no shop
    // has started up.
    static int GetBIValue(int ID, bool inGems);
    // Whether the chosen table holds the ID (loaded first as GetBIValue does).
    static bool ContainsBIValue(int ID, bool inGems);
    // Money table only: add or overwrite, then SaveBI.
    static void SetBIValue(int ID, int value);
    static void DeleteFromBI(int ID, bool fromGems);
    // Clears the stored key arrays (money only, or both); the value arrays stay.
    static void ClearBI(bool coinsOnly);
    static bool BoughtAlredy(const Items::GameItem* item);
    static bool BoughtAlredy(int gameItemID);

protected:
    // The shop that has loaded the tables at its start-up; reads stop loading them while it lives.
    static void KeepTables(engine::Behaviour* shop);
};

}  // namespace Shop
}  // namespace Game
