// The HUD's Shop and Upgrades buttons in the Game scene leave with the rest of the HUD and come
// back with it: while a dialog, the metro's station map or the death screen is up neither shows,
// a tap where it stood opens nothing and its key (B, U) does nothing; once the HUD is back both
// open their screens again, by tap and by key.

#include <string>

#include "content/Economy.h"
#include "content/QuestScreens.h"
#include "engine/input/ScriptedInput.h"
#include "game/core/LocalizationManager.h"
#include "game/missions/Dialog.h"
#include "engine/physics/PhysicsAll.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/PlayerDieManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MetroPanel.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Traffic::MetroManager;

class GameSceneHudButtons : public GameSceneOnFoot {
protected:
    struct ScreenButton {
        const char* button;
        const char* screen;
        KeyCode key;
    };
    static constexpr ScreenButton Buttons[] = {{"ShopButton", "Shop", KeyCode::B}, {"UpgradesButton", "Upgrades", KeyCode::U}};

    static Transform* Economy(const char* name) { return GameObject::Find(std::string(content::Economy::Canvas))->transform()->Find(name); }
    static bool Showing(const char* name) { return Economy(name)->gameObject()->activeInHierarchy(); }
    static Game::MenuPanelManager* Panels() { return GameObject::Find("UI/Canvas")->GetComponent<Game::MenuPanelManager>(); }
    static bool HudUp() { return Panels()->GetCurrentPanel() == Panels()->FirstOpen.get(); }

    void TapAt(Vector2 at) {
        script->TouchBegin(0, at);
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    void Key(KeyCode key) {
        script->KeyTap(key);
        Frames(2);
    }
    // Each button shows, and its tap and its key each open its screen and close it again; where
    // the buttons stand is kept for the checks while they are away.
    void ExpectBack(const char* where) {
        SCOPED_TRACE(where);
        for (std::size_t i = 0; i < std::size(Buttons); ++i) {
            const ScreenButton& b = Buttons[i];
            SCOPED_TRACE(b.button);
            ASSERT_TRUE(Showing(b.button));
            const Rect r = Economy(b.button)->GetComponent<RectTransform>()->worldRect();
            centres[i] = {r.x + r.width / 2, r.y + r.height / 2};
            ASSERT_FALSE(Showing(b.screen));
            TapAt(centres[i]);
            EXPECT_TRUE(Showing(b.screen)) << "tapped";
            TapAt(centres[i]);
            EXPECT_FALSE(Showing(b.screen)) << "tapped again";
            Key(b.key);
            EXPECT_TRUE(Showing(b.screen)) << "its key";
            Key(b.key);
            EXPECT_FALSE(Showing(b.screen)) << "its key again";
        }
    }
    // Neither button shows, and neither a tap where it stood nor its key opens its screen.
    void ExpectAway(const char* where) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(HudUp()) << "another panel of the HUD is open";
        for (std::size_t i = 0; i < std::size(Buttons); ++i) {
            const ScreenButton& b = Buttons[i];
            SCOPED_TRACE(b.button);
            EXPECT_FALSE(Showing(b.button));
            Key(b.key);
            EXPECT_FALSE(Showing(b.screen)) << "its key";
            TapAt(centres[i]);
            EXPECT_FALSE(Showing(b.screen)) << "a tap where it stood";
        }
    }

    Vector2 centres[std::size(Buttons)]{};
};

TEST_F(GameSceneHudButtons, TheyLeaveWithTheHudForADialogTheStationMapAndTheDeathScreenAndComeBackWithIt) {
    ExpectBack("at the start");

    // A mission's dialog (game time stands still while it types).
    Game::Missions::Dialog dialog;
    dialog.DialogName = "Talk";
    // Lines enough that the taps tried where the buttons stood (which reach the dialog) leave it up.
    dialog.Replics = {{"Ann", "One"}, {"Bob", "Two"}, {"Ann", "Three"}, {"Bob", "Four"}, {"Ann", "Five"}};
    auto* dialogs = Game::Missions::DialogManager::Instance();
    dialogs->StartDialog(dialog);
    ASSERT_TRUE(dialogs->Showing());
    ExpectAway("over the dialog");
    ASSERT_TRUE(dialogs->Showing());
    dialogs->ExitFromDialog();
    Frame();
    ASSERT_TRUE(HudUp());
    ExpectBack("after the dialog");

    // Down into a station: its cutscene, then the station map.
    MetroManager* metro = MetroManager::Instance();
    Game::Traffic::Metro* station = metro->Metros[0].get();
    player->transform()->SetPosition(station->transform()->position() + Vector3(0, 0.1f, 0));
    player->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
    auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>();
    guard->SetPrevPostion(player->transform()->position() + guard->offset);
    ASSERT_TRUE(Until([&] { return metro->CurrentMetro.get() == station; }, 1));
    metro->GetInMetro();
    auto* panel = GameObject::Find("UI/Canvas")->transform()->Find("MetroPanel")->gameObject();
    ASSERT_TRUE(Until([&] { return panel->activeSelf(); }, content::QuestScreens::StationCutsceneTime));
    ExpectAway("over the station map");
    // Tapping a station twice rides there; the exit cutscene walks the hero up.
    metro->SetTerminus(metro->Metros[1].get());
    metro->TakeTheSubway();
    ASSERT_TRUE(Until([&] { return !metro->InMetro && HudUp(); }, content::QuestScreens::StationCutsceneTime));
    Frame();
    ExpectBack("after the ride");

    // Death: the death screen until the scene starts afresh.
    Ptr<Game::Players::PlayerDieManager> deaths(Game::Players::PlayerDieManager::Instance());
    player->Die();
    ASSERT_TRUE(Until([&] { return !HudUp(); }, 2));
    ExpectAway("over the death screen");
    ASSERT_TRUE(Until([&] { return !deaths.get() && Game::Players::PlayerDieManager::Instance(); }, 15)) << "reloaded";
    Frames(10);
    ExpectBack("in the fresh scene");
}

// Their words follow the player's language as the rest of the HUD's do.
TEST_F(GameSceneHudButtons, TheirWordsAreInThePlayersLanguage) {
    const auto words = [](const char* button) { return Economy(button)->GetComponentInChildren<engine::Text>()->text(); };
    struct Case {
        const char* language;
        const char* shop;
        const char* upgrades;
    } cases[] = {{"zh", "商店", "升级"}, {"en", "Shop", "Upgrades"}};
    const std::string before = Game::LocalizationManager::GetInstance().Language();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Game::LocalizationManager::GetInstance().setLang(c.language);
        Frames(2);
        EXPECT_EQ(words("ShopButton"), c.shop);
        EXPECT_EQ(words("UpgradesButton"), c.upgrades);
    }
    Game::LocalizationManager::GetInstance().setLang(before);
}

// The shop's and the upgrades' fixed words that the text table holds show in the player's
// language: the ways back, Buy, and the dialogs' Close.
TEST_F(GameSceneHudButtons, TheScreensFixedWordsAreInThePlayersLanguage) {
    const struct {
        const char* screen;
        const char* button;
        const char* zh;
        const char* en;
    } cases[] = {{"Shop", "Shop/BackButton", "返回", "Back"},
                 {"Shop", "Shop/BuyPanel/BuyButton", "购买", "Buy"},
                 {"Shop", "Shop/DialogPanelPlaceholder/GemsDialog/Box/Close", "关闭", "Close"},
                 {"Upgrades", "Upgrades/Back", "返回", "Back"}};
    const std::string before = Game::LocalizationManager::GetInstance().Language();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Transform* button = Economy(c.button);
        ASSERT_NE(button, nullptr);
        engine::Text* text = button->gameObject()->GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(text, nullptr);
        // Shown, as a player opens them, in each language.
        std::vector<GameObject*> opened;
        for (Transform* t = button; t && t != Economy(c.screen)->parent(); t = t->parent())
            if (!t->gameObject()->activeSelf()) {
                t->gameObject()->SetActive(true);
                opened.push_back(t->gameObject());
            }
        for (const char* language : {"zh", "en"}) {
            Game::LocalizationManager::GetInstance().setLang(language);
            Frames(2);
            EXPECT_EQ(text->text(), std::string(language) == "zh" ? c.zh : c.en) << language;
        }
        for (GameObject* go : opened) go->SetActive(false);
        Frames(2);
    }
    Game::LocalizationManager::GetInstance().setLang(before);
}

}  // namespace
}  // namespace camera_test
