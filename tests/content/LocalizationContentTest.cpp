// The localisation table the game ships ("My/lang") against the scenes it builds: the table loads
// in its own format, every label the Game and Menu scenes show follows the language through a key
// of it, and the fonts draw every character in it, the Chinese ones too. On the overseas channel
// (the desktop's --channel overseas) no screen shows a Chinese character, and every Chinese text
// the code writes is a key of the table with its English.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ui/PlayerInfoDisplay.h"
#include "content/Content.h"
#include "content/StartupContent.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/KitDemo.h"
#include "game/core/HudNotices.h"
#include "game/core/LocalizationManager.h"
#include "game/missions/ZoneManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "game/ui/UIGame.h"
#include "tests/support/GameTest.h"

namespace {

using Game::LocalizationManager;
using Game::LocalizationText;

// Texts the game sets in code at run time (a clock, a count such as the ammunition's "12 / 30", a
// level number): no label to translate.
// Numbers, and a function key's name shown as its key cap, read the same in every language.
bool SetInCode(const std::string& text) {
    const bool functionKey = text.size() >= 2 && text.size() <= 3 && text[0] == 'F' &&
                             text.find_first_not_of("0123456789", 1) == std::string::npos;
    return text.empty() || functionKey || text.find_first_not_of("0123456789:./ ") == std::string::npos;
}

std::vector<std::uint32_t> CodePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Chinese, Japanese and Korean characters and their punctuation (the full-width forms too).
bool HasCjk(const std::string& s) {
    for (std::uint32_t cp : CodePoints(s))
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
            (cp >= 0xAC00 && cp <= 0xD7AF))
            return true;
    return false;
}

// The language switch names both languages, each in its own script (shown on one store's channel).
constexpr const char* LanguageSwitchKey = "Language switch";

class LocalizationContentTest : public skyline_test::GameTest {
protected:
    void TearDown() override {
        content::InstallStartupNotice(false);
        engine::Host::SetCurrent(nullptr);
        engine::AppInfo::SetPersistentDataPath("");
        GameTest::TearDown();
    }

    // Every text of every loaded scene, shown or not, as the language shows it: a text that
    // follows a key shows the key's text, any other its own.
    void ExpectNoChinese(const std::string& where) {
        auto& table = LocalizationManager::GetInstance();
        int seen = 0;
        for (auto* text : engine::FindObjectsOfType<engine::Text>(true)) {
            std::string shown = text->text();
            if (auto* l = text->GetComponent<LocalizationText>()) {
                if (l->key == LanguageSwitchKey) continue;
                shown = table.GetValue(l->key).value_or("");
            }
            ++seen;
            EXPECT_FALSE(HasCjk(shown)) << where << ": \"" << shown << "\" on " << text->gameObject()->name();
        }
        EXPECT_GT(seen, 20) << where;
    }
    void ExpectEnglish(const std::string& what, const std::string& text) {
        EXPECT_FALSE(HasCjk(text)) << what << ": \"" << text << "\"";
        EXPECT_FALSE(text.empty()) << what;
    }

    // Every text under the scene's "UI": those with a key must find it, the rest must be set in code.
    void CheckScene(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        Frames(3);
        auto& table = LocalizationManager::GetInstance();
        ASSERT_TRUE(table.Loaded());
        engine::GameObject* ui = engine::GameObject::Find("UI");
        ASSERT_NE(ui, nullptr) << scene;
        int localized = 0;
        for (auto* text : ui->GetComponentsInChildren<engine::Text>(true)) {
            if (auto* l = text->GetComponent<LocalizationText>()) {
                EXPECT_TRUE(table.HasKey(l->key)) << scene << ": " << l->key;
                ++localized;
            } else if (!text->GetComponent<Game::UI::PlayerIntInfoDisplay>()) {
                // (A value display writes its own text: its type's prefix and the value.)
                EXPECT_TRUE(SetInCode(text->text())) << scene << ": \"" << text->text() << "\" on "
                                                     << text->gameObject()->name() << " has no key";
            }
        }
        EXPECT_GT(localized, 5) << scene;
    }
};

TEST_F(LocalizationContentTest, EveryLabelOfTheGameAndTheMenuHasAKeyOfTheTable) {
    CheckScene("Menu");
    CheckScene("Game");
}

TEST_F(LocalizationContentTest, ALabelShowsChineseOnTheDesktopChannelAndEnglishAfterTheSwitch) {
    engine::SceneManager::LoadScene("Menu");
    Frames(2);
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("lang"), "zh") << "the desktop channel is not \"overseas\"";
    auto* play = engine::GameObject::Find("UI/Canvas/MainPanel/Play/Text");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetComponent<engine::Text>()->text(), "开始游戏");
    // The glyphs of a Chinese label lay out (from the fallback font).
    engine::TextSettings settings;
    settings.fontSize = 22;
    const auto layout = engine::FontAtlas::Shared().Layout("开始游戏", settings, {320, 90});
    EXPECT_EQ(layout.glyphs.size(), 4u);
    LocalizationManager::GetInstance().setLang("en");
    Frame();
    EXPECT_EQ(play->GetComponent<engine::Text>()->text(), "Play");
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("lang"), "en");
}

TEST_F(LocalizationContentTest, TheFontsDrawEveryCharacterOfTheTable) {
    const auto text = engine::Resources::LoadText(LocalizationManager::TablePath);
    ASSERT_TRUE(text.has_value());
    std::set<std::uint32_t> chars;
    for (auto cp : CodePoints(*text))
        if (cp != '\n' && cp != '=' && cp != ' ') chars.insert(cp);
    auto& fonts = engine::FontAtlas::Shared();
    ASSERT_TRUE(fonts.available());
    for (auto cp : chars) EXPECT_TRUE(fonts.Covers(cp)) << "U+" << std::hex << cp;
}

}  // namespace

namespace {

TEST_F(LocalizationContentTest, OnTheOverseasChannelNoScreenShowsAChineseCharacter) {
    // As `skyline --channel overseas` starts: the desktop stand-in keeps the channel, the start-up
    // notice reads it, skips its notice and sets the language.
    engine::AppInfo::SetPersistentDataPath(dir.path());
    ASSERT_TRUE(engine::DesktopHost::StoreChannel("overseas"));
    engine::Host::SetCurrent(nullptr);
    skyline_test::AskPrivacyConsent();
    content::InstallStartupNotice(true);
    engine::SceneManager::LoadScene(content::FirstScene());
    Frames(5);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("lang"), "en");
    EXPECT_EQ(engine::GameObject::Find("UI/Canvas/MainPanel/Play/Text")->GetComponent<engine::Text>()->text(), "Play");
    ExpectNoChinese("Menu");

    // The city on a fresh day with the tutorial: the daily bonus, the tutorial's step, the HUD and
    // every panel built behind it.
    skyline_test::ClearDailyBonus();
    skyline_test::ShowTutorial();
    engine::SceneManager::LoadScene("Game");
    Frames(8);
    ExpectNoChinese("Game");
    // What the game writes as it goes: the warning banners, the exit question, the death screen.
    for (const char* banner : {Game::Players::Player::TooHighMessage, "你快淹死了.", "快进圈里!"}) {
        Game::HudNotices::Get().DangerShown.Invoke(banner);
        Frame();
        ExpectNoChinese(std::string("Game, banner ") + banner);
        Game::HudNotices::Get().DangerHidden.Invoke();
    }
    ASSERT_NE(Game::UIGame::Instance(), nullptr);
    Game::UIGame::Instance()->ExitInMenu();
    Frame();
    ExpectNoChinese("Game, the exit question");
    auto* deaths = Game::Players::PlayerDieManager::Instance();
    ASSERT_NE(deaths, nullptr);
    ExpectEnglish("the death message", deaths->DeadMessage);
    ExpectEnglish("a collection's count", Game::Economy::CollectionPickUpsManager::CollectedText(
                                               2, 9, Game::Economy::CollectionPickUpsManager::CollectionTypes::Brulox));
    for (auto mode : {Game::Modes::Type::ThirdPerson, Game::Modes::Type::RTS, Game::Modes::Type::RPG,
                      Game::Modes::Type::LookAt, Game::Modes::Type::Orbit, Game::Modes::Type::Dead})
        ExpectEnglish("the camera kit's help", Game::HelpScreen::LocalizedText(mode));
    ExpectEnglish("the camera kit's help", Game::LocalizedText(Game::HelpScreen::RespawnHint));

    // The survival level and its result panel, won and lost.
    engine::SceneManager::LoadScene("2");
    Frames(5);
    ExpectNoChinese("level 2");
    auto results = engine::FindObjectsOfType<Game::Missions::ResultPanel>(true);
    ASSERT_FALSE(results.empty());
    for (int rank : {1, 7}) {
        results.front()->SetResult(rank, 3, 120, 40, 60, 20);
        ExpectNoChinese("level 2, the result of rank " + std::to_string(rank));
    }
}

// Every Chinese text in the code of the game and its content is a key of the table whose English
// has none: a text made in code reaches the screen through the table. Log lines and comments are
// not shown; the start-up notice shows only on channels that play in Chinese.
TEST_F(LocalizationContentTest, EveryChineseTextInTheCodeIsAKeyWithItsEnglish) {
    const std::filesystem::path root = SKYLINE_SOURCE_DIR;
    const std::set<std::string> notShown = {
        "getReward：", "getOrder：", "getChannel：", "getAge：", "showTip：",  // the bridge's log lines
        "客服邮箱",                                                           // the host's own dialog
        "领取奖励", "领取双倍奖励",                                           // logged by the reward panels
    };
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    auto& table = LocalizationManager::GetInstance();
    table.setLang("en");
    int checked = 0;
    for (const char* folder : {"game", "content"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            if (entry.path().filename() == "StartupContent.cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const std::string code = line.substr(0, line.find("//"));
                if (!HasCjk(code)) continue;
                if (code.find("Debug::Log") != std::string::npos) continue;
                for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) {
                    std::string text = (*m)[1].str();
                    if (!HasCjk(text) || notShown.contains(text)) continue;
                    // The table holds line feeds as separate keys.
                    text = std::regex_replace(text, std::regex(R"(\\r\\n|\\n)"), "");
                    const std::string where = entry.path().string() + ":" + std::to_string(number) + " \"" + text + "\"";
                    ++checked;
                    ASSERT_TRUE(table.HasKey(text)) << where << " is not a key of the table";
                    EXPECT_FALSE(HasCjk(*table.GetValue(text))) << where << " has no English";
                }
            }
        }
    }
    EXPECT_GT(checked, 40);
}

}  // namespace
