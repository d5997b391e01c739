// The progress the game keeps in profile keys and reads back on the next start: the daily
// bonus's next index and the stamp of its last receipt, a power-up's cooldown stamp and time left,
// the day's sales and the stamp of their draw, the match's start count of players, the loadout,
// the levels' unlock and stars, and the owned-item tables. Anything on the device may have
// written those keys.
//
// Input: the first byte picks the reader (mod 7) and a small parameter (div 7); the rest, split
// at '\n', is the stored texts in the reader's order (the owned items: keys, a 0 byte, values).
// Holds: nothing throws but a record of another type (raised to the caller by design), nothing
// crashes, hangs or overflows; the bonus index read is one the list reaches, and a bonus taken
// today is not due again today; a power-up's cooldown left agrees with whether it is cooling
// down; the day's sales read again are the same; the start count is one the match's slider
// offers; a loadout, a level or an owned-item table read and saved reads back the same.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Json.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "game/core/BaseProfile.h"
#include "game/core/TimeManager.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/missions/ZoneManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/OwnedItems.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/shop/SalesManager.h"
#include "game/ui/LevelSelectBtn.h"
#include "game/ui/LevelsProfile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Game::BaseProfile;

std::vector<std::string> Lines(std::string_view text, std::size_t most) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() < most) {
        const std::size_t end = text.find('\n', start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// A stored record of another type than the key's is an invalid cast, raised to the caller (the
// world logs it there); false then.
template <class F>
bool Reads(F&& read) {
    try {
        read();
        return true;
    } catch (const engine::JsonCastError&) {
        return false;
    }
}

void Store(const std::string& key, const std::vector<std::string>& lines, std::size_t i) {
    if (i < lines.size()) engine::Prefs::SetString(BaseProfile::StoredKey(key), lines[i]);
}

void DailyBonus(const std::vector<std::string>& lines, int bonuses) {
    using Game::Missions::DailyBonusesManager;
    Store(DailyBonusesManager::BonusIndexKey, lines, 0);
    Store(DailyBonusesManager::BonusReceivingKey, lines, 1);
    auto* go = engine::GameObject::Create("DailyBonuses");
    go->SetActive(false);
    auto* manager = go->AddComponent<DailyBonusesManager>();
    manager->Bonuses.resize(static_cast<std::size_t>(bonuses));
    go->SetActive(true);
    if (!Reads([&] { manager->Init(); })) {
        engine::DestroyImmediate(go);
        return;
    }
    fuzz::Require(manager->currentBonusIndex == 0 || (manager->currentBonusIndex > 0 && manager->currentBonusIndex < bonuses),
                  "daily bonus: an index the list does not reach was read");
    if (manager->SomeBonusAvailable() && bonuses > 0) {
        const int before = manager->currentBonusIndex;
        manager->ProceedCurrentBonus();
        fuzz::Require(manager->currentBonusIndex == (before + 1) % bonuses, "daily bonus: the taken bonus did not move on");
        fuzz::Require(!manager->SomeBonusAvailable(), "daily bonus: a bonus taken today is due again today");
    }
    engine::DestroyImmediate(go);
}

void PowerUpClock(const std::vector<std::string>& lines, long long cooldown) {
    using Game::Items::GameItemPowerUp;
    constexpr int id = 9001;
    Store(GameItemPowerUp::CooldownKey(id), lines, 0);
    Store(GameItemPowerUp::DurationKey(id), lines, 1);
    Game::Shop::OwnedItems::SetBIValue(id, 3);
    auto* go = engine::GameObject::Create("PowerUp");
    go->SetActive(false);
    auto* powerUp = go->AddComponent<GameItemPowerUp>();
    powerUp->ID = id;
    powerUp->Cooldawn = cooldown;
    try {
        powerUp->UpdateItem();
    } catch (const engine::Exception&) {
        // A missing or unreadable key is raised to the shop, which treats the item as not loaded.
        engine::DestroyImmediate(go);
        return;
    }
    // Whole seconds left, rounded toward zero: under a second left reads 0 either way.
    const bool cooling = Game::TimeManager::OnCoolDown(powerUp->cdStartTime, cooldown);
    const int left = Game::TimeManager::RemainingCooldawn(powerUp->cdStartTime, cooldown);
    fuzz::Require(cooling ? left >= 0 : left <= 0, "power-up: the cooldown left disagrees with the cooldown");
    fuzz::Require(powerUp->RemainingCooldawn == left, "power-up: the cooldown left was not read");
    (void)powerUp->CanBeEquiped();
    engine::DestroyImmediate(go);
}

void Sales(const std::vector<std::string>& lines) {
    using Game::Shop::SalesManager;
    Store(SalesManager::SalesUpdateTimeKey, lines, 0);
    Store(SalesManager::CurrentSalesKey, lines, 1);
    auto* go = engine::GameObject::Create("Sales");
    auto* manager = go->AddComponent<SalesManager>();
    if (!Reads([&] { manager->Init(); })) {
        engine::DestroyImmediate(go);
        return;
    }
    const Game::Shop::SalesMap read = SalesManager::currentSales;
    // Read again on the same day: the stored draw, as it was read.
    manager->UpdateSales();
    fuzz::Require(SalesManager::currentSales == read, "sales: the day's sales read again differ");
    SalesManager::currentSales.clear();
    engine::DestroyImmediate(go);
}

void MatchStart(const std::vector<std::string>& lines) {
    using Game::Missions::ZoneManager;
    Store(ZoneManager::StartQuantityPlayersKey, lines, 0);
    int count = ZoneManager::DefaultStartQuantityPlayers;
    if (!Reads([&] { count = ZoneManager::StartQuantityPlayers(); })) return;
    fuzz::Require(count >= ZoneManager::MinStartQuantityPlayers && count <= ZoneManager::MaxStartQuantityPlayers,
                  "match: a start count the slider does not offer was read: " + std::to_string(count));
}

void StoredLoadout(const std::vector<std::string>& lines) {
    using Game::PlayerStoreProfile;
    Store(PlayerStoreProfile::LoadoutKey, lines, 0);
    PlayerStoreProfile::LoadLoadout();
    const Game::Shop::Loadout read = PlayerStoreProfile::CurrentLoadout();
    for (int slot = -1; slot < 12; ++slot) (void)read.WeaponID(Game::Shop::Loadout::KeyFromWeaponSlot(slot));
    for (const auto& [key, id] : read.Weapons) (void)Game::Shop::Loadout::WeaponSlotFromKey(key);
    for (const auto& [key, id] : read.Skin) (void)Game::Shop::Loadout::SkinSlotFromKey(key);
    (void)read.AllValues();
    PlayerStoreProfile::SaveLoadout();
    PlayerStoreProfile::LoadLoadout();
    const Game::Shop::Loadout& again = PlayerStoreProfile::CurrentLoadout();
    fuzz::Require(again.Weapons == read.Weapons && again.Skin == read.Skin && again.ActiveSuperpowers == read.ActiveSuperpowers &&
                      again.PasiveSuperpowers == read.PasiveSuperpowers,
                  "loadout: saved and loaded again, the loadout changed");
}

void Levels(const std::vector<std::string>& lines, int level) {
    Store(Game::LevelsProfile::AvailableKey(level), lines, 0);
    Store(Game::LevelsProfile::StarsKey(level), lines, 1);
    if (lines.size() > 2) engine::PreferenceStore::Default().SetString(Game::LevelSelectBtn::UnlockLevelKey, lines[2]);
    Game::LevelInfo info;
    if (!Reads([&] { info = Game::LevelsProfile::GetLevelInfo(level); })) return;
    (void)Game::LevelSelectBtn::UnlockedLevel();
    Game::LevelsProfile::SetLevelInfo(level, info);
    const Game::LevelInfo again = Game::LevelsProfile::GetLevelInfo(level);
    fuzz::Require(again.IsAvailable == info.IsAvailable && again.StarsCount == info.StarsCount,
                  "levels: saved and loaded again, the level changed");
}

// The owned items: two int arrays paired by position (the keys' count and elements, then the
// values'), rebuilt into the table the shop reads.
void OwnedTable(std::string_view text) {
    using Game::Shop::OwnedItems;
    const std::size_t cut = text.find('\0');
    fuzz::StoreArrayText("BoughtItemsKeys", text.substr(0, cut), 12);
    if (cut != std::string_view::npos) fuzz::StoreArrayText("BoughtItemsValues", text.substr(cut + 1), 12);
    if (!Reads([] { OwnedItems::LoadBI(); })) return;
    const auto read = OwnedItems::BoughtItemsCoins().Entries();
    OwnedItems::SaveBI();
    OwnedItems::LoadBI();
    fuzz::Require(OwnedItems::BoughtItemsCoins().Entries() == read, "owned items: saved and loaded again, the table changed");
    OwnedItems::BoughtItemsCoins().Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool scene = [] {
        // A fixed clock: a run that crosses midnight would see a new day between two reads.
        engine::WallClock::Fix(engine::WallClock::Ticks(2026, 6, 15, 12), 120);
        engine::SceneManager::Register("FuzzProgress", 96, [](engine::Scene&) {});
        engine::SceneManager::LoadScene("FuzzProgress");
        engine::World::Current().Step(0.02f);
        return true;
    }();
    (void)scene;
    if (size == 0) return 0;
    const std::vector<std::string> lines = Lines(fuzz::Text(data + 1, size - 1), 4);
    const int pick = data[0] % 7, parameter = data[0] / 7;
    // The content's cooldowns run from none to days; the stamp is what the store gives.
    static constexpr long long cooldowns[] = {0, 1, 600, 86400, 7 * 86400, 365 * 86400};
    switch (pick) {
        case 0: DailyBonus(lines, parameter % 8); break;
        case 1: PowerUpClock(lines, cooldowns[parameter % 6]); break;
        case 2: Sales(lines); break;
        case 3: MatchStart(lines); break;
        case 4: StoredLoadout(lines); break;
        case 5: Levels(lines, parameter % 4); break;
        default: OwnedTable(fuzz::Text(data + 1, size - 1)); break;
    }
    engine::PreferenceStore::Default().DeleteAll();
    return 0;
}
