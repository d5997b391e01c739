// The localisation table the game ships ("My/lang") against the scenes it builds: the table loads
// in its own format, every label the Game and Menu scenes show follows the language through a key
// of it, and the fonts draw every character in it, the Chinese ones too.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ui/PlayerInfoDisplay.h"
#include "content/Content.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIAll.h"
#include "game/core/LocalizationManager.h"
#include "tests/support/GameTest.h"

namespace {

using Game::LocalizationManager;
using Game::LocalizationText;

// Texts the game sets in code at run time (a clock, a count such as the ammunition's "12 / 30", a
// level number): no label to translate.
bool SetInCode(const std::string& text) {
    return text.empty() || text.find_first_not_of("0123456789:./ ") == std::string::npos;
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

class LocalizationContentTest : public skyline_test::GameTest {
protected:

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
