// The old-save converter on a made-up old save and a fresh profile: it converts once, stores a
// lowered balance before it marks the save, marks a fresh profile, and computes wide.

#include <cstdint>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/SyncStoredData.h"
#include "tests/support/SoundFixture.h"

namespace sound_test {
namespace {

// Plays the old-save converter against a profile that the test fills first, then checks the live
// values, the stored ones and the version mark. SetUp puts the player's values component into the
// scene, because the tests set money and experience through it before Start builds a converter and
// runs one frame. Start may be called twice in a test: profile and preferences carry over between
// the calls, which is how a second launch of the game is played out.
class ConverterTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        content::RegisterAll();  // the progress wipe's keys
        engine::GameObject::Create("Values")->AddComponent<Game::Economy::PlayerInfoManager>();
    }
    // The object stays inactive until the key, the rates, the text and the panel are set, so the
    // converter does not wake with defaults. The frame at the end lets it do its work before the
    // caller looks.
    Game::SyncStoredData* Start(bool work = true) {
        auto* go = engine::GameObject::Create("Sync");
        go->SetActive(false);
        auto* sync = go->AddComponent<Game::SyncStoredData>();
        sync->work = work;
        sync->VersionKey = "v2";
        sync->MoneyExchangeRate = 0.5f;
        sync->ExpExchangeRate = 0.3f;
        auto* text = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
        sync->debug = text;
        sync->Panel = engine::GameObject::Create("Panel");
        go->SetActive(true);
        Frame();
        return sync;
    }
    // The default of -1 tells a missing key from a stored 0.
    static int StoredInt(const std::string& key) { return Game::BaseProfile::ResolveValue<int>(key, -1); }
};

TEST_F(ConverterTest, AnOldSaveIsConvertedOnceAndShowsTheOutcome) {
    Game::Economy::PlayerInfoManager::SetMoney(1000);
    Game::Economy::PlayerInfoManager::SetExperience(333);
    Game::Economy::PlayerInfoManager::SetUpgradePoints(4);
    Game::BaseProfile::StoreValue(true, "Glock");
    Game::BaseProfile::StoreValue(true, "Ak74");
    Game::BaseProfile::StoreValue(7, "Health");  // a stat upgrade: wiped
    auto* sync = Start();
    // Only 1000 of this is money; the other 6000 comes from the rest of the seeded save. The rate
    // applies to the sum: 7000 x 0.5 = 3500.
    EXPECT_EQ(sync->CurrentMoney(), 7000);
    EXPECT_EQ(sync->NewMoney(), 3500);
    EXPECT_EQ(sync->NewExp(), 99) << "333 x 0.3 truncated toward zero";
    EXPECT_EQ(sync->debug->text(), "old money 7000, new money 3500 \n old exp 333, new exp 99");
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("VersionKey"), "v2");
    EXPECT_EQ(StoredInt("MoneyPlayerInfo"), 3500);
    EXPECT_EQ(StoredInt("UpgradePointsPlayerInfo"), 4);
    EXPECT_FALSE(Game::BaseProfile::ResolveValue<bool>("Glock", false)) << "the legacy flags are wiped";
    EXPECT_TRUE(sync->Panel->activeSelf());
    Run(5.1f);
    EXPECT_FALSE(sync->Panel->activeSelf()) << "hidden 5 s later";
    // A second start changes nothing.
    Game::Economy::PlayerInfoManager::SetMoney(10);
    // A second conversion would turn the 10 into 5.
    auto* again = Start();
    EXPECT_EQ(again->debug->text(), "User already have version actual key");
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Money(), 10);
}

TEST_F(ConverterTest, ALoweredBalanceIsStoredBeforeTheSaveIsMarked) {
    // Money and experience only store a large enough gain on their own; the conversion lowers
    // them, and a crash right after it must not find the wiped save marked with the old values.
    Game::Economy::PlayerInfoManager::SetMoney(1000);
    Game::Economy::PlayerInfoManager::SetExperience(1500);
    auto* sync = Start();
    EXPECT_EQ(sync->NewMoney(), 500);
    EXPECT_EQ(sync->NewExp(), 450);
    // Read from the store, since the manager's live values would look right even if the lowered
    // ones had not been saved.
    EXPECT_EQ(StoredInt("MoneyPlayerInfo"), 500);
    EXPECT_EQ(StoredInt("ExperiencePlayerInfo"), 450);
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("VersionKey"), "v2");
}

TEST_F(ConverterTest, AFreshProfileIsMarkedSoLaterProgressIsNeverConverted) {
    auto* sync = Start();
    EXPECT_EQ(sync->debug->text(), "");
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("VersionKey"), "v2") << "marked though nothing converted";
    Game::Economy::PlayerInfoManager::SetMoney(5000);
    // Without the mark left by the first start, this one would halve the 5000 to 2500.
    auto* later = Start();
    EXPECT_EQ(later->debug->text(), "User already have version actual key");
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Money(), 5000) << "progress kept";
}

TEST_F(ConverterTest, ConversionIsComputedWideAndKeptInRange) {
    struct Case {
        std::int64_t value;
        float rate;
        int result;
    };
    // 3.5 becomes 3 and -3.5 becomes -3, where rounding down would give -4. 3000000000 is too big
    // for an int before the rate is applied, 2147000000 x 2 = 4294000000 only after it; both stop
    // at the largest int.
    for (const Case& c : std::vector<Case>{{7, 0.5f, 3}, {-7, 0.5f, -3}, {3000000000LL, 1.0f, 2147483647},
                                           {2147000000, 2.0f, 2147483647}, {100, 0.0f, 0}})
        EXPECT_EQ(Game::SyncStoredData::Convert(c.value, c.rate), c.result) << c.value << " x " << c.rate;
    auto* idle = Start(false);
    EXPECT_TRUE(idle->Panel->activeSelf());
    // Longer than the 5 s after which a working converter hides its panel.
    Run(6);
    EXPECT_TRUE(idle->Panel->activeSelf()) << "without work nothing runs";
    EXPECT_FALSE(engine::PreferenceStore::Default().HasKey("VersionKey"));
}

}  // namespace
}  // namespace sound_test
