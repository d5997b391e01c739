// An old version's save as the converter meets it on the first start: money, experience and
// upgrade points and the per-weapon ownership flags, each any stored text, maybe with the version
// mark already there.
//
// Input: lines. A first line starting with '=' is the stored version mark (the rest of it); then
// the stored texts of money, experience and upgrade points, then the weapons' flags in order.
// Holds: nothing escapes the converter; a save already marked current is left exactly as it was;
// otherwise the save ends marked current, the device settings survive, an empty old save is only
// marked, and a converted one holds the rescaled values the game reads back.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/EnumTable.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/progress/SyncStoredData.h"
#include "game/core/SystemSettingsList.h"
#include "game/core/WeaponNameList.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Game::BaseProfile;
using Game::SyncStoredData;
using Game::Economy::PlayerInfoManager;

constexpr const char* Current = "v2";
constexpr float MoneyRate = 0.5f, ExpRate = 0.3f;

// The whole store as text, key by key.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> all;
    auto& prefs = engine::PreferenceStore::Default();
    for (const std::string& k : prefs.Keys()) all[k] = prefs.GetString(k);
    return all;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() < 32) {
        const std::size_t end = text.find('\n', start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool loaded = [] {
        engine::SceneManager::Register("FuzzOldSave", 94, [](engine::Scene&) {});
        engine::SceneManager::LoadScene("FuzzOldSave");
        return true;
    }();
    (void)loaded;
    auto& prefs = engine::PreferenceStore::Default();
    auto& world = engine::World::Current();
    prefs.DeleteAll();

    std::vector<std::string> lines = Lines(fuzz::Text(data, size));
    std::size_t next = 0;
    if (!lines.empty() && !lines[0].empty() && lines[0][0] == '=') prefs.SetString(SyncStoredData::VersionPreference, lines[next++].substr(1));
    for (Game::Economy::PlayerInfoType type : {Game::Economy::PlayerInfoType::Money, Game::Economy::PlayerInfoType::Experience,
                                               Game::Economy::PlayerInfoType::UpgradePoints})
        if (next < lines.size()) prefs.SetString(BaseProfile::StoredKey(PlayerInfoManager::KeyOf(type)), lines[next++]);
    for (std::string_view weapon : engine::EnumNames<Game::Weapons::WeaponNameList>())
        if (next < lines.size()) prefs.SetString(BaseProfile::StoredKey(std::string(weapon)), lines[next++]);
    const std::string volumeKey = BaseProfile::StoredKey(std::string(engine::ToString(Game::SystemSettingsList::SoundVolume)));
    prefs.SetString(volumeKey, "{\"$content\":0.25,\"$type\":\"System.Double\"}");

    // The values load as the game meets them: a text that does not read is its default from now
    // on. A stored record of another type is an invalid cast, raised to the caller: the converter
    // then stops before it writes anything.
    engine::LogCapture log;
    auto* values = engine::GameObject::Create("Values");
    values->AddComponent<PlayerInfoManager>();
    bool refused = log.Count(engine::LogLevel::Exception) > 0;
    int owned = 0;
    std::int64_t money = 0;
    int exp = 0, points = 0;
    try {
        for (std::string_view weapon : engine::EnumNames<Game::Weapons::WeaponNameList>())
            owned += Game::PlayerStoreProfile::GetOldWeapon(std::string(weapon)) ? 1 : 0;
        money = PlayerInfoManager::Money() + std::int64_t{3000} * owned;
        exp = PlayerInfoManager::Experience();
        points = PlayerInfoManager::UpgradePoints();
    } catch (const engine::JsonCastError&) {
        refused = true;
    }
    const bool marked = prefs.HasKey(SyncStoredData::VersionPreference) && prefs.GetString(SyncStoredData::VersionPreference) == Current;
    const std::map<std::string, std::string> before = Snapshot();

    auto* go = engine::GameObject::Create("Sync");
    go->SetActive(false);
    auto* sync = go->AddComponent<SyncStoredData>();
    sync->work = true;
    sync->VersionKey = Current;
    sync->MoneyExchangeRate = MoneyRate;
    sync->ExpExchangeRate = ExpRate;
    auto* text = engine::GameObject::Create("Text");
    sync->debug = text->AddComponent<engine::Text>();
    auto* panel = engine::GameObject::Create("Panel");
    sync->Panel = panel;
    log.Clear();
    go->SetActive(true);
    world.StepFrames(1, 0.02f);
    const bool threw = log.Count(engine::LogLevel::Exception) > 0;
    const std::int64_t foundMoney = sync->CurrentMoney();
    const int foundExp = sync->CurrentExp(), foundPoints = sync->CurrentSP(), newMoney = sync->NewMoney(), newExp = sync->NewExp();
    for (engine::GameObject* o : {values, go, text, panel}) engine::Destroy(o);
    world.StepFrames(1, 0.02f);

    std::map<std::string, std::string> after = Snapshot();
    fuzz::Require(!threw || refused, "the converter failed on a save that reads");
    if (threw) {
        fuzz::Require(after == before, "a refused old save was half converted");
        return 0;
    }
    if (refused && !marked) return 0;  // the values never loaded: nothing to hold the converter to
    if (marked) {
        fuzz::Require(after == before, "a save marked current was changed");
        return 0;
    }
    fuzz::Require(prefs.GetString(SyncStoredData::VersionPreference) == Current, "the save was not marked current");
    fuzz::Require(prefs.GetString(volumeKey) == before.at(volumeKey), "a device setting was lost");
    fuzz::Require(foundMoney == money, "the old money was misread");
    fuzz::Require(foundExp == exp, "the old experience was misread");
    if (money == 0 && exp == 0) {
        after.erase(SyncStoredData::VersionPreference);
        std::map<std::string, std::string> was = before;
        was.erase(SyncStoredData::VersionPreference);
        fuzz::Require(after == was, "an empty old save was changed beyond its mark");
        return 0;
    }
    fuzz::Require(newMoney == SyncStoredData::Convert(money, MoneyRate), "the money was not rescaled");
    fuzz::Require(newExp == SyncStoredData::Convert(exp, ExpRate), "the experience was not rescaled");
    fuzz::Require(foundPoints == points, "the upgrade points were misread");
    // What the game reads once the converted save loads again.
    values = engine::GameObject::Create("Values");
    values->AddComponent<PlayerInfoManager>();
    const auto range = PlayerInfoManager::ItemDefaultValues(Game::Economy::PlayerInfoType::Money);
    fuzz::Require(PlayerInfoManager::Money() == std::clamp(newMoney, range.minValue, range.maxValue),
                  "the converted money " + std::to_string(newMoney) + " reads back as " + std::to_string(PlayerInfoManager::Money()));
    fuzz::Require(PlayerInfoManager::UpgradePoints() == points, "the upgrade points do not read back");
    for (std::string_view weapon : engine::EnumNames<Game::Weapons::WeaponNameList>())
        fuzz::Require(!Game::PlayerStoreProfile::GetOldWeapon(std::string(weapon)), "an old weapon flag survived the conversion");
    engine::Destroy(values);
    world.StepFrames(1, 0.02f);
    return 0;
}
