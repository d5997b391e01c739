#include "game/progress/OwnedItems.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Singleton.h"
#include "game/core/BaseProfile.h"
#include "game/progress/ItemsManager.h"

namespace Game {
namespace Shop {

using Items::GameItem;

namespace {

constexpr const char* CoinsKeys = "BoughtItemsKeys";
constexpr const char* CoinsValues = "BoughtItemsValues";
constexpr const char* GemsKeys = "GemsBoughtItemsKeys";
constexpr const char* GemsValues = "GemsBoughtItemsValues";

// The run's two tables, and the shop that loaded them at its start-up (until one has, every
// read loads them first).
struct BoughtItems {
    BoughtItemsTable coins, gems;
    engine::Ptr<engine::Behaviour> keeper;
};

BoughtItems& Tables() { return engine::PlainSingleton<BoughtItems>(); }

// Element i of a stored int array; nullopt when it is absent or does not read as an int.
std::optional<int> ReadElement(const std::string& key, int i) {
    try {
        return BaseProfile::GetValue<int>(key + std::to_string(i));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// One past the highest element of the stored array `key` in the store (0 when none is there).
int StoredElements(const std::string& key) {
    const std::string prefix = BaseProfile::StoredKey(key);
    int past = 0;
    for (const std::string& k : engine::PreferenceStore::Default().Keys()) {
        if (k.size() <= prefix.size() || k.size() > prefix.size() + 9 || k.compare(0, prefix.size(), prefix) != 0) continue;
        int index = 0;
        bool digits = true;
        for (std::size_t i = prefix.size(); i < k.size() && digits; ++i) {
            digits = std::isdigit(static_cast<unsigned char>(k[i])) != 0;
            index = index * 10 + (k[i] - '0');
        }
        if (digits) past = std::max(past, index + 1);
    }
    return past;
}

// Rebuilds a table from its two arrays, pairing keys[i] with values[i] where both read; the rest
// is skipped with one warning. An empty key array is an empty table (the progress wipe clears the
// keys and keeps the values).
void LoadTable(BoughtItemsTable& table, const std::string& keysKey, const std::string& valuesKey) {
    table.Clear();
    // Both counts are read (and so stored, 0 on a fresh profile) before an empty table returns.
    const int keys = std::max(0, BaseProfile::ResolveValue<int>(keysKey + BaseProfile::ArrayLengthInteline, 0));
    const int values = std::max(0, BaseProfile::ResolveValue<int>(valuesKey + BaseProfile::ArrayLengthInteline, 0));
    if (keys == 0) return;
    // The count is stored text: a damaged huge one would have the start walk billions of keys
    // that are not there. Past the highest element stored nothing pairs up.
    constexpr int plainCount = 4096;
    const int walked = keys <= plainCount ? keys : std::min(keys, StoredElements(keysKey));
    int kept = 0, skipped = keys - walked;
    for (int i = 0; i < walked; ++i) {
        const std::optional<int> id = ReadElement(keysKey, i);
        const std::optional<int> amount = i < values ? ReadElement(valuesKey, i) : std::nullopt;
        if (id && amount) {
            table.Set(*id, *amount);
            ++kept;
        } else {
            ++skipped;
        }
    }
    if (skipped > 0 || keys != values)
        engine::Debug::LogWarning("ShopManager: the owned-item arrays {0} ({1}) and {2} ({3}) do not pair up; {4} "
                                  "entries kept, {5} skipped", keysKey, keys, valuesKey, values, kept, skipped);
}

void SaveTable(const BoughtItemsTable& table, const std::string& keysKey, const std::string& valuesKey) {
    std::vector<int> keys, values;
    keys.reserve(table.size());
    values.reserve(table.size());
    for (const auto& [id, amount] : table.Entries()) {
        keys.push_back(id);
        values.push_back(amount);
    }
    // The two arrays pair up by position: they are stored as one.
    BaseProfile::StoreGroup pair;
    BaseProfile::StoreArray(keys, keysKey);
    BaseProfile::StoreArray(values, valuesKey);
    pair.Close();
}


}  // namespace

int BoughtItemsTable::Get(int id) const {
    auto it = index.find(id);
    return it == index.end() ? 0 : entries[it->second].second;
}

void BoughtItemsTable::Set(int id, int amount) {
    auto it = index.find(id);
    if (it != index.end()) {
        entries[it->second].second = amount;
        return;
    }
    index[id] = entries.size();
    entries.emplace_back(id, amount);
}

bool BoughtItemsTable::Remove(int id) {
    auto it = index.find(id);
    if (it == index.end()) return false;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    index.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) index[entries[i].first] = i;
    return true;
}

void BoughtItemsTable::Clear() {
    entries.clear();
    index.clear();
}

BoughtItemsTable& OwnedItems::BoughtItemsCoins() { return Tables().coins; }
BoughtItemsTable& OwnedItems::BoughtItemsGems() { return Tables().gems; }

BoughtItemsTable& OwnedItems::TableOf(const GameItem& item) {
    return item.ShopVariables.gemPrice ? BoughtItemsGems() : BoughtItemsCoins();
}

void OwnedItems::LoadBI() {
    LoadTable(BoughtItemsCoins(), CoinsKeys, CoinsValues);
    LoadTable(BoughtItemsGems(), GemsKeys, GemsValues);
}

void OwnedItems::SaveBI() {
    BaseProfile::StoreGroup tables;
    SaveTable(BoughtItemsCoins(), CoinsKeys, CoinsValues);
    SaveTable(BoughtItemsGems(), GemsKeys, GemsValues);
    tables.Close();
}

int OwnedItems::GetBIValue(int ID, bool inGems) {
    if (!Tables().keeper) LoadBI();
    return (inGems ? BoughtItemsGems() : BoughtItemsCoins()).Get(ID);
}

bool OwnedItems::ContainsBIValue(int ID, bool inGems) {
    if (!Tables().keeper) LoadBI();
    return (inGems ? BoughtItemsGems() : BoughtItemsCoins()).Contains(ID);
}

void OwnedItems::SetBIValue(int ID, int value) {
    BoughtItemsCoins().Set(ID, value);
    SaveBI();
}

void OwnedItems::DeleteFromBI(int ID, bool fromGems) {
    (fromGems ? BoughtItemsGems() : BoughtItemsCoins()).Remove(ID);
    SaveBI();
}

void OwnedItems::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int>(CoinsKeys);
    if (!coinsOnly) BaseProfile::ClearArray<int>(GemsKeys);
}

bool OwnedItems::BoughtAlredy(const GameItem* item) { return item && TableOf(*item).Contains(item->ID); }

bool OwnedItems::BoughtAlredy(int gameItemID) {
    auto* items = Items::ItemsManager::Instance();
    return BoughtAlredy(items ? items->GetItem(gameItemID) : nullptr);
}

void OwnedItems::KeepTables(engine::Behaviour* shop) { Tables().keeper = shop; }

}  // namespace Shop
}  // namespace Game
