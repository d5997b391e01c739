// The localisation table as outside input: its format, the language preference and the channel,
// lookups by language, and malformed tables that fail the creation once, leave no half-filled
// table and never stop the game.

#include <string>
#include <vector>

#include "engine/platform/Host.h"
#include "engine/platform/Resources.h"
#include "engine/ui/UIAll.h"
#include "game/bridge/Constant.h"
#include "game/core/LocalizationManager.h"
#include "tests/support/SoundFixture.h"

namespace sound_test {
namespace {

using Game::LocalizationManager;

// Feeds small hand-written tables to the localisation manager and compares its answers, and what
// text and image components show, with fixed expectations. A test registers its table as a text
// resource before the manager is first asked for, because the table is read when the manager is
// created. The fixture puts a scripted host and its own resource root in place, so the channel
// answer and the table come from the test. The chosen language goes through the preference store,
// which outlives a world reset and is therefore cleared where a case depends on it being absent.
class LocalizationTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        host = std::make_shared<engine::ScriptedHost>();
        host->SetDevice(true);  // the bridge asks the device for the channel
        engine::Host::SetCurrent(host);
        // Only the tables registered here: the game's own data folder is out of sight.
        root = engine::Resources::Root();
        engine::Resources::SetRoot(dir.path());
    }
    // The registered tables, the resource root and the current host belong to the process, not to
    // the fixture object. Without these steps the next test would read this one's table and root,
    // and the host would stay current after the fixture ended.
    void TearDown() override {
        engine::Resources::ClearRegistered();
        engine::Resources::SetRoot(root);
        engine::Host::SetCurrent(nullptr);
        SoundTest::TearDown();
    }
    static void Table(const std::string& text) { engine::Resources::RegisterText(LocalizationManager::TablePath, text); }
    std::shared_ptr<engine::ScriptedHost> host;
    std::string root;
};

TEST_F(LocalizationTest, LookupsFollowTheLanguageAndAnUnknownKeyGivesNone) {
    // A row is key, Chinese, English. The three rows also mix line ends and field counts: rows are
    // split at the line feed alone, so the carriage return before it ends up in the English field
    // of "Back".
    Table("Play=开始=Play\nBack=返回=Back\r\nOdd=甲=乙=丙");
    auto& m = LocalizationManager::GetInstance();
    ASSERT_TRUE(m.Loaded());
    EXPECT_EQ(m.Language(), "zh");
    EXPECT_EQ(m.GetValue("Play"), "开始");
    m.setLang("fr");
    EXPECT_EQ(m.GetValue("Play"), "Play") << "English for any language but zh";
    EXPECT_EQ(m.GetValue("Back"), "Back\r") << "a carriage return stays part of the English text";
    EXPECT_EQ(m.GetValue("Odd"), "乙") << "further fields are ignored";
    EXPECT_EQ(m.GetValue("Nope"), std::nullopt);
    // setLang stores the choice at once, even for a language that has no column of its own.
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("lang"), "fr");
}

TEST_F(LocalizationTest, TheLanguageIsWrittenOnlyWhenAbsentFromTheChannel) {
    struct Case {
        const char* channel;
        const char* stored;  // null: none stored
        const char* language;
    };
    // With nothing stored, the overseas channel gives "en" and the other channel gives "zh". In
    // the third case a stored "zh" wins over the overseas channel that would otherwise give "en".
    for (const Case& c : std::vector<Case>{{"overseas", nullptr, "en"}, {"Velmor", nullptr, "zh"}, {"overseas", "zh", "zh"}}) {
        // The reset makes GetInstance build a manager anew for each case; a surviving one would
        // still carry the language of the case before.
        engine::World::Reset();
        engine::PreferenceStore::Default().DeleteAll();
        if (c.stored) engine::PreferenceStore::Default().SetString("lang", c.stored);
        host->SetAnswer("getChannel", std::string(c.channel));
        auto* bridge = engine::GameObject::Create("Constant");
        // The object is switched off while the component is added, so that isTest is already false
        // when activation runs the component's start-up.
        bridge->SetActive(false);
        bridge->AddComponent<Game::Constant>()->isTest = false;
        bridge->SetActive(true);
        Table("Play=开始=Play");
        EXPECT_EQ(LocalizationManager::GetInstance().Language(), c.language) << c.channel;
        EXPECT_EQ(engine::PreferenceStore::Default().GetString("lang"), c.language);
    }
}

TEST_F(LocalizationTest, AMalformedTableFailsOnceWithItsLineAndCauseAndTheGameGoesOn) {
    struct Case {
        const char* text;  // null: no asset at all
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, "LocalizationManager: the text table My/lang is missing"},
             {"A=a=A\nB=b", "LocalizationManager: line 2 of My/lang has fewer than three fields"},
             {"A=a=A\n\nB=b=B", "LocalizationManager: line 2 of My/lang has fewer than three fields"},
             {"A=a=A\nB=b=B\n", "LocalizationManager: line 3 of My/lang has fewer than three fields"},
             {"", "LocalizationManager: line 1 of My/lang has fewer than three fields"},
             {"A=a=A\nB=b=B\nA=x=X", "LocalizationManager: line 3 of My/lang repeats the key \"A\""},
         }) {
        engine::World::Reset();
        log.Clear();
        engine::Resources::ClearRegistered();
        if (c.text) Table(c.text);
        auto* label = engine::GameObject::Create("Label");
        auto* text = label->AddComponent<engine::Text>();
        text->SetText("as built");
        label->AddComponent<Game::LocalizationText>()->key = "A";
        // Five frames give the text component repeated chances to ask for the manager, yet exactly
        // one error is expected: a failed creation is not tried and reported again every frame.
        Frames(5);
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{c.error});
        EXPECT_TRUE(log.Texts(engine::LogLevel::Exception).empty()) << c.error;
        EXPECT_EQ(text->text(), "as built") << "nothing half-filled is shown";
        auto& m = LocalizationManager::GetInstance();
        EXPECT_FALSE(m.Loaded());
        EXPECT_FALSE(m.HasKey("A"));
        // After a failed load GetValue throws, while an unknown key in a loaded table gives an
        // empty optional. HasKey can be asked in both states.
        EXPECT_THROW(m.GetValue("A"), engine::Exception);
    }
}

TEST_F(LocalizationTest, TextsAndImagesFollowALanguageChangeInTheNextFrame) {
    Table("Play=开始=Play");
    auto* label = engine::GameObject::Create("Label");
    auto* text = label->AddComponent<engine::Text>();
    label->AddComponent<Game::LocalizationText>()->key = "Play";
    auto* unknown = engine::GameObject::Create("Unknown");
    auto* blank = unknown->AddComponent<engine::Text>();
    // The placeholder shows that the component itself clears the text; a text that was blank from
    // the start would prove nothing.
    blank->SetText("x");
    unknown->AddComponent<Game::LocalizationText>()->key = "Missing";
    auto* pic = engine::GameObject::Create("Picture");
    auto* image = pic->AddComponent<engine::Image>();
    auto* localized = pic->AddComponent<Game::LocalizationImage>();
    localized->zh = engine::UISprite::Create("zh", "", {0, 0, 1, 1});
    localized->en = engine::UISprite::Create("en", "", {0, 0, 1, 1});
    Frame();
    EXPECT_EQ(text->text(), "开始");
    EXPECT_EQ(blank->text(), "") << "an unknown key shows an empty text";
    EXPECT_EQ(image->sprite(), localized->zh);
    LocalizationManager::GetInstance().setLang("en");
    Frame();
    EXPECT_EQ(text->text(), "Play");
    EXPECT_EQ(image->sprite(), localized->en);
    LocalizationManager::GetInstance().setLang("de");
    Frame();
    EXPECT_EQ(image->sprite(), localized->en) << "another language changes no image";
    // The image's key follows the language last seen, even one for which it has no sprite.
    EXPECT_EQ(localized->key, "de");
    EXPECT_EQ(text->text(), "Play") << "any language but Chinese reads the English text";
    // The key is followed, and a text written over is its key's again in the next frame.
    text->SetText("written over");
    Frame();
    EXPECT_EQ(text->text(), "Play");
    label->GetComponent<Game::LocalizationText>()->key = "Missing";
    Frame();
    EXPECT_EQ(text->text(), "");
    LocalizationManager::GetInstance().setLang("zh");
    label->GetComponent<Game::LocalizationText>()->key = "Play";
    Frame();
    EXPECT_EQ(text->text(), "开始");
}

}  // namespace
}  // namespace sound_test
