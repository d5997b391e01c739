#pragma once
// The default preference store on a file of the test's own, and the profile's stored texts read
// raw. Tests run as parallel processes, so each opens its store in a fresh folder, removed with
// the fixture.

#include <memory>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/WallClock.h"
#include "game/core/BaseProfile.h"
#include "game/core/QualityManager.h"
#include "game/core/SystemSettingsList.h"
#include "game/missions/DailyBonusesManager.h"
#include "tests/engine/platform/TempDir.h"

namespace skyline_test {

// The Game scene offers the daily bonus on a day's first start, over the HUD. A test sees it only
// where it asks (ClearDailyBonus): fixtures that load scenes stamp the last receipt far in the
// future in the store they use.
inline void SkipDailyBonus() {
    const std::int64_t farFuture = engine::WallClock::UtcToFileTime(engine::WallClock::Ticks(3000, 1, 1));
    Game::BaseProfile::StoreValue(farFuture, Game::Missions::DailyBonusesManager::BonusReceivingKey);
}
// A fresh profile's menu goes to the first-run benchmark; fixtures that load scenes mark it as run.
inline void SkipFirstRun() { Game::BaseProfile::StoreValue(true, std::string(engine::ToString(Game::SystemSettingsList::PerformanceDetected))); }
// A menu after the first run asks for the privacy consent over everything until it is given;
// fixtures that load scenes give it in their store, and a test that wants the question clears it.
inline void SkipPrivacyConsent() { Game::BaseProfile::StoreValue(true, std::string("PPConfirmed")); }
inline void AskPrivacyConsent() { Game::BaseProfile::ClearValue("PPConfirmed"); }
// The preset the next Game start applies (the lowest sees 50 m: aim beyond it needs a higher one).
inline void StorePreset(Game::QualityLvls preset) { Game::QualityManager::ChangeQuality(preset, false); }
// The HUD tutorial starts on a fresh profile and pauses the game for its tap steps; fixtures
// switch it off in their store, and a test that wants it switches it on (ShowTutorial).
inline void SkipTutorial() { Game::BaseProfile::SetSkipTraining(true); }
inline void ShowTutorial() { Game::BaseProfile::SetSkipTraining(false); }
inline void ClearDailyBonus() { Game::BaseProfile::ClearValue(Game::Missions::DailyBonusesManager::BonusReceivingKey); }

// A fixture's second base: it opens and closes the store where its own set-up and tear-down
// need it, since whether the world is reset before or after the store closes is theirs to say.
class TestStore {
protected:
    void OpenStore() { engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(storePath())); }
    void CloseStore() { engine::PreferenceStore::SetDefault(nullptr); }
    // The store closed without a flush and opened again: what reached the disk.
    void Reopen() {
        CloseStore();
        OpenStore();
    }
    std::string storePath() const { return dir.File("prefs.db"); }

    // The raw stored text under the profile key; "<absent>" when there is none.
    static std::string Raw(const std::string& key) {
        const std::string stored = Game::BaseProfile::StoredKey(key);
        return engine::Prefs::HasKey(stored) ? engine::Prefs::GetString(stored) : "<absent>";
    }
    static void SetRaw(const std::string& key, const std::string& text) {
        engine::Prefs::SetString(Game::BaseProfile::StoredKey(key), text);
    }
    static std::string IntText(int v) { return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"System.Int32\"}"; }

    // The store's folder, the test's own for any other file too.
    platform_test::TempDir dir;
};

}  // namespace skyline_test
