#pragma once
// A fresh world with the game's content registered and a preference store of its own per test,
// read back as raw stored texts.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "support/Fixtures.h"

namespace economy_test {

class EconomyTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = testing::TempDir() + "economy-" + name + ".db";
        RemoveFiles();
        engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(path_));
        Game::GameManager::ShowDebugs = false;
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::PreferenceStore::SetDefault(nullptr);
        RemoveFiles();
        Game::GameManager::ShowDebugs = false;
    }

    // The raw stored text under the profile key; "<absent>" when there is none.
    static std::string Raw(const std::string& key) {
        const std::string stored = Game::BaseProfile::StoredKey(key);
        return engine::Prefs::HasKey(stored) ? engine::Prefs::GetString(stored) : "<absent>";
    }
    static void SetRaw(const std::string& key, const std::string& text) {
        engine::Prefs::SetString(Game::BaseProfile::StoredKey(key), text);
    }
    static std::string IntText(int v) { return "{\"$content\":" + std::to_string(v) + ",\"$type\":\"System.Int32\"}"; }

    // The store closed without a flush and opened again: what reached the disk.
    void Reopen() {
        engine::PreferenceStore::SetDefault(nullptr);
        engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(path_));
    }

    // A player-values holder on an object of its own.
    static Game::Economy::PlayerInfoManager* MakeHolder(const std::string& name = "PlayerInfoManager") {
        return engine::GameObject::Create(name)->AddComponent<Game::Economy::PlayerInfoManager>();
    }

private:
    void RemoveFiles() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    }
    std::string path_;
};

}  // namespace economy_test
