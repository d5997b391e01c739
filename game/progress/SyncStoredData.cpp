#include "game/progress/SyncStoredData.h"

#include <cmath>
#include <limits>

#include "engine/base/Format.h"
#include "engine/platform/EnumTable.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/BaseProfile.h"
#include "game/core/WeaponNameList.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"

namespace Game {

void SyncStoredData::Awake() {
    for (std::string_view name : engine::EnumNames<Weapons::WeaponNameList>()) WeaponsNames.emplace_back(name);
}

int SyncStoredData::Convert(std::int64_t value, float rate) {
    const double v = std::trunc(static_cast<double>(value) * static_cast<double>(rate));
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void SyncStoredData::Start() {
    if (!work) return;
    Invoke([this] { DisablePanel(); }, 5);
    auto& prefs = engine::PreferenceStore::Default();
    if (prefs.HasKey(VersionPreference) && prefs.GetString(VersionPreference) == VersionKey) {
        ShowText("User already have version actual key");
        return;
    }
    currentMoney = Economy::PlayerInfoManager::Money();
    currentExp = Economy::PlayerInfoManager::Experience();
    currentSP = Economy::PlayerInfoManager::UpgradePoints();
    for (const auto& name : WeaponsNames)
        if (PlayerStoreProfile::GetOldWeapon(name)) currentMoney += 3000;
    if (currentMoney == 0 && currentExp == 0) {
        // Nothing to convert; the save is current from now on.
        prefs.SetString(VersionPreference, VersionKey);
        prefs.Flush();
        return;
    }
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    newMoney = Convert(currentMoney, MoneyExchangeRate);
    newExp = Convert(currentExp, ExpExchangeRate);
    Economy::PlayerInfoManager::SetMoney(newMoney);
    Economy::PlayerInfoManager::SetExperience(newExp);
    Economy::PlayerInfoManager::SetUpgradePoints(currentSP);
    // Stored at once, before the mark: a set stores only a large enough gain, so a lowered
    // balance would wait for the next full save, and a crash before it would leave the wiped
    // save marked current with the old money and no weapon refund.
    for (auto type : {Economy::PlayerInfoType::Money, Economy::PlayerInfoType::Experience, Economy::PlayerInfoType::UpgradePoints})
        Economy::PlayerInfoManager::Instance()->SavePaidValue(type);
    prefs.SetString(VersionPreference, VersionKey);
    prefs.Flush();
    ShowText(engine::Format("old money {0}, new money {1} \n old exp {2}, new exp {3}", currentMoney, newMoney, currentExp, newExp));
}

void SyncStoredData::ShowText(const std::string& text) {
    if (auto* t = debug.get()) t->SetText(text);
}

void SyncStoredData::ClearAllPrefs() { BaseProfile::ClearBaseProfileWithoutSystemSettings(); }

void SyncStoredData::DisablePanel() {
    if (auto* p = Panel.get()) p->SetActive(false);
}

}  // namespace Game
