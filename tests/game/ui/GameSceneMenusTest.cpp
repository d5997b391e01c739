// The Menu scene clicked with the scripted mouse: Play, a level from the starred list and the
// Game it loads, level 2 unlocked by a rewarded video and started from its locked button, the
// sound settings kept for the next start, the credits and the follow-us line; in the Game scene
// the pause panel's achievement list and its restart.

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "game/core/BaseProfile.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MApplication.h"
#include "game/core/SoundManager.h"
#include "game/core/SystemSettingsList.h"
#include "game/missions/GameEventManager.h"
#include "game/ui/AchievmentPanel.h"
#include "game/ui/CreditsManager.h"
#include "game/ui/LevelSelectManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/UIGame.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using Game::SoundManager;

// Starts each test in the Menu scene and looks objects up by their path below UI/Canvas. The Game
// scene is reached through the same path, so the helpers keep working after a test has loaded it.
class MenuScene : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Set before the scene loads, so the answer is in place for whatever asks for it during
        // the menu's start.
        host->SetAnswer("getChannel", std::string("none"));
        engine::SceneManager::LoadScene("Menu");
        Frames(3);
    }
    void TearDown() override {
        // The sound manager is shared between tests and the sound test ends with the music at 0.5,
        // so both volumes go back to full here.
        SoundManager::Instance().SetSoundValue(1);
        SoundManager::Instance().SetMusicValue(1);
        HudTest::TearDown();
    }

    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        // With no active scene the empty name equals no scene's name, so a wait for "Game" just
        // goes on.
        return s ? s->name() : "";
    }
    // Shown or not.
    static GameObject* Find(const std::string& path) {
        GameObject* canvas = GameObject::Find("UI/Canvas");
        engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // A hidden parent makes its children count as not shown, and so does a missing object: a false
    // result does not prove that the object exists.
    static bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    static std::string CurrentPanel() {
        auto* menu = engine::FindObjectOfType<Game::MenuPanelManager>();
        return menu && menu->GetCurrentPanel() ? menu->GetCurrentPanel()->gameObject()->name() : "";
    }
    static Vector2 Middle(GameObject* go) {
        // The click point is worked out from the rectangle on screen: x 100 with width 40 gives
        // 120.
        const Rect r = go->GetComponent<RectTransform>()->worldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A left click on the element: pressed in one frame, released in the next.
    void Click(const std::string& path) {
        GameObject* go = Find(path);
        // A failed ASSERT leaves this helper but not the test that called it, so the tests check
        // the resulting panel or state after their clicks.
        ASSERT_TRUE(go && go->activeInHierarchy()) << path;
        Press(-1, Middle(go));
        Lift(-1, Middle(go));
    }
    engine::Button* ButtonAt(const std::string& path) {
        GameObject* go = Find(path);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    // Reads the stored number directly, past the game's own classes; -1 means that nothing is
    // stored under the key, which no level number can be mistaken for.
    static int Raw(const char* key) { return engine::PreferenceStore::Default().GetInt(key, -1); }
    bool Until(const std::function<bool()>& condition, int frames) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // a limit of 20 runs at most 20. It is evaluated once more for the result, so it must be
        // harmless to repeat.
        for (int i = 0; i < frames && !condition(); ++i) Frame();
        return condition();
    }
};

TEST_F(MenuScene, PlayAndTheFirstLevelLoadTheCityBehindTheLoadingPanel) {
    ASSERT_EQ(CurrentPanel(), "MainPanel");
    // The line follows the language through its key.
    EXPECT_EQ(Find("MainPanel/FollowUs")->GetComponent<Game::LocalizationText>()->key, "follow us to get bonuses 2000");
    Click("MainPanel/Play");
    ASSERT_EQ(CurrentPanel(), "LevelsPanel");
    ASSERT_TRUE(ButtonAt("LevelsPanel/Levels/Level1") && ButtonAt("LevelsPanel/Levels/Level2"));
    EXPECT_TRUE(ButtonAt("LevelsPanel/Levels/Level1")->interactable());
    EXPECT_FALSE(ButtonAt("LevelsPanel/Levels/Level2")->interactable());  // not open from the start
    EXPECT_TRUE(Shown("LevelsPanel/LevelButtons/LevelBtn2/Lock"));
    EXPECT_FALSE(Shown("LevelsPanel/LevelButtons/LevelBtn1/Lock"));
    EXPECT_EQ(Find("LevelsPanel/Levels/Level1/Number")->GetComponent<engine::Text>()->text(), "1");

    // The shut level takes no click.
    Click("LevelsPanel/Levels/Level2");
    EXPECT_EQ(CurrentPanel(), "LevelsPanel");

    // A level other than 1 is set first, so the 1 expected below can come only from the click and
    // not from an earlier value.
    Game::MApplication::SetCurrentLevel(5);
    Click("LevelsPanel/Levels/Level1");
    EXPECT_EQ(Game::MApplication::CurrentLevel(), 1);
    EXPECT_EQ(CurrentPanel(), "LoadingPanel");
    // The loading panel stands for a while before the scene changes: after 0.3 seconds the menu is
    // still active, and the city must follow within 20 more frames.
    Run(0.3f);
    EXPECT_EQ(ActiveScene(), "Menu");
    ASSERT_TRUE(Until([] { return ActiveScene() == "Game"; }, 20));
    Frames(3);
    EXPECT_NE(Game::UIGame::Instance(), nullptr);
    // The chosen level must outlast the scene change, since the Game scene is started with it.
    EXPECT_EQ(Game::MApplication::CurrentLevel(), 1);
}

TEST_F(MenuScene, EscapeOrThePadsBackLeadsFromEachPanelBackToTheMainPanel) {
    script->PadConnect(0, true);
    struct Case {
        const char* open;
        const char* panel;
        bool pad;
    };
    const Case cases[] = {{"MainPanel/Play", "LevelsPanel", false},     {"MainPanel/Settings", "SettingsPanel", false},
                          {"MainPanel/Credits", "CreditsPanel", false}, {"MainPanel/Settings", "SettingsPanel", true},
                          {"MainPanel/Credits", "CreditsPanel", true}};
    // Each case needs the main panel open for its first click; the last check of the case before
    // it shows that the way back led there.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + (c.pad ? " by the pad" : ""));
        Click(c.open);
        ASSERT_EQ(CurrentPanel(), c.panel);
        if (c.pad) {
            // The pad's button is held for one frame and then released, as a press needs both
            // states to be seen in separate frames.
            script->PadButtonDown(0, engine::PadButton::Back);
            Frame();
            script->PadButtonUp(0, engine::PadButton::Back);
        } else {
            script->KeyTap(engine::KeyCode::Escape);
        }
        Frames(2);
        EXPECT_EQ(CurrentPanel(), "MainPanel");
    }
}

TEST_F(MenuScene, ARewardedVideoUnlocksLevelTwoWhichStartsGameAtLevelTwo) {
    // With a reward available the locked button opens a video; the test after this one sets false
    // and gets a tip instead.
    host->SetAnswer("getReward", true);
    Click("MainPanel/Play");
    // Drops the calls made so far, so the count below covers the click on the locked button alone.
    host->ClearCalls();
    // Level 2's locked button asks for the video; the unlock waits for its reward.
    Click("LevelsPanel/LevelButtons/LevelBtn2");
    EXPECT_EQ(host->CallCount("openVideo"), 1);
    EXPECT_EQ(Raw("UnlockLevel"), 1);
    // Plays the host's message that the reward was earned. Until it arrives the stored level stays
    // 1, so opening a video is not enough to unlock anything.
    host->Post("RewardSuccess");
    Frames(2);
    EXPECT_EQ(Raw("UnlockLevel"), 2);
    EXPECT_FALSE(Shown("LevelsPanel/LevelButtons/LevelBtn2/Lock"));
    EXPECT_TRUE(ButtonAt("LevelsPanel/Levels/Level2")->interactable());
    // Stored outside the profile: the progress wipe leaves it.
    engine::FindObjectOfType<Game::MenuPanelManager>()->ResetSaves();
    EXPECT_EQ(Raw("UnlockLevel"), 2);

    // The same button now starts the level instead of asking for a video, and the choice is
    // already stored before the Game scene has loaded.
    Click("LevelsPanel/LevelButtons/LevelBtn2");
    EXPECT_EQ(Raw("Current_Level"), 2);
    ASSERT_TRUE(Until([] { return ActiveScene() == "Game"; }, 20));
    Frames(3);
    EXPECT_EQ(Game::MApplication::CurrentLevel(), 2);

    // Back in the menu, the starred list opens level 2 as well.
    engine::SceneManager::LoadScene("Menu");
    Frames(3);
    Click("MainPanel/Play");
    // Set back to 1 so that the 2 below has to come from the starred list, not from the start made
    // earlier.
    Game::MApplication::SetCurrentLevel(1);
    Click("LevelsPanel/Levels/Level2");
    EXPECT_EQ(Game::MApplication::CurrentLevel(), 2);
    EXPECT_EQ(CurrentPanel(), "LoadingPanel");
}

// The counterpart of the test above: with no reward to be had, the click shows one tip, opens no
// video and leaves the stored level at 1.
TEST_F(MenuScene, WithoutRewardedOffersALockedLevelOnlyTips) {
    host->SetAnswer("getReward", false);
    Click("MainPanel/Play");
    host->ClearCalls();
    Click("LevelsPanel/LevelButtons/LevelBtn2");
    EXPECT_EQ(host->CallCount("openVideo"), 0);
    EXPECT_EQ(host->CallCount("showTip"), 1);
    EXPECT_EQ(Raw("UnlockLevel"), 1);
    EXPECT_EQ(ActiveScene(), "Menu");
}

TEST_F(MenuScene, SoundSwitchesAreKeptForTheNextStart) {
    Click("MainPanel/Settings");
    ASSERT_EQ(CurrentPanel(), "SettingsPanel");
    ASSERT_TRUE(Shown("SettingsPanel/MusicRow/MusicSlider"));
    ASSERT_TRUE(Shown("SettingsPanel/SoundRow/SoundSlider"));
    ASSERT_TRUE(Shown("SettingsPanel/TrainingToggle"));
    auto* music = Find("SettingsPanel/MusicRow/Toggle")->GetComponent<engine::Toggle>();
    auto* musicSlider = Find("SettingsPanel/MusicRow/MusicSlider")->GetComponent<engine::Slider>();
    EXPECT_TRUE(music->isOn());
    EXPECT_FLOAT_EQ(musicSlider->value(), 1);

    // Switching off sets the volume to 0 and the slider follows it, while the sound row keeps its
    // own state.
    Click("SettingsPanel/MusicRow/Toggle");
    EXPECT_FALSE(music->isOn());
    EXPECT_FLOAT_EQ(SoundManager::Instance().GetMusicValue(), 0);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0);
    // The sound row is its own.
    EXPECT_TRUE(Find("SettingsPanel/SoundRow/Toggle")->GetComponent<engine::Toggle>()->isOn());
    const std::string key(engine::ToString(Game::SystemSettingsList::MusicVolume));
    // The default of -1 tells a volume stored as 0 from one that was never stored.
    EXPECT_FLOAT_EQ(Game::BaseProfile::ResolveValue<float>(key, -1.0f), 0);

    // The tutorial switch is in the same panel.
    const bool skipped = Game::BaseProfile::SkipTraining();
    Click("SettingsPanel/TrainingToggle");
    EXPECT_NE(Game::BaseProfile::SkipTraining(), skipped);

    // A new start reads the stored volumes.
    engine::SceneManager::LoadScene("Menu");
    Frames(3);
    Click("MainPanel/Settings");
    // Loading the scene again built a new panel, so the toggle and slider found earlier belong to
    // the old one and must be looked up afresh.
    music = Find("SettingsPanel/MusicRow/Toggle")->GetComponent<engine::Toggle>();
    musicSlider = Find("SettingsPanel/MusicRow/MusicSlider")->GetComponent<engine::Slider>();
    EXPECT_FALSE(music->isOn());
    EXPECT_FLOAT_EQ(musicSlider->value(), 0);
    Click("SettingsPanel/MusicRow/Toggle");
    // Switched on again from a stored 0, the music comes back at half volume, not at the 1 it had
    // before it was switched off.
    EXPECT_FLOAT_EQ(SoundManager::Instance().GetMusicValue(), 0.5f);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.5f);
}

// The save converter's panel shows its outcome for a few seconds; a fresh start converts nothing
// and writes no words, and then no empty box lies over the menu's corner.
TEST_F(MenuScene, TheConvertersPanelShowsItsBackingOnlyUnderItsWords) {
    const auto backing = [] {
        GameObject* panel = Find("SyncPanel");
        auto* image = panel ? panel->GetComponent<engine::Image>() : nullptr;
        // The backing counts as visible when its object is active and its image enabled, so hiding
        // it in either way satisfies the test.
        return image && panel->activeInHierarchy() && image->enabled();
    };
    const auto words = [] {
        GameObject* text = Find("SyncPanel/SyncText");
        // A missing text gives "(none)" rather than an empty string, so it cannot pass for a panel
        // without words.
        return text ? text->GetComponent<engine::Text>()->text() : std::string("(none)");
    };
    // Needed first, because a missing panel would also make the backing check below come out
    // false.
    ASSERT_NE(Find("SyncPanel"), nullptr);
    EXPECT_EQ(words(), "");
    EXPECT_FALSE(backing()) << "an empty box over the menu";

    // A start after the version mark is written names it, on its backing.
    engine::PreferenceStore::Default().SetString("VersionKey", "skyline-2");
    engine::SceneManager::LoadScene("Menu");
    Frames(3);
    EXPECT_EQ(words(), "User already have version actual key");
    EXPECT_TRUE(backing());
}

TEST_F(MenuScene, TheCreditsScrollUpAndEndWithTheMusic) {
    Click("MainPanel/Credits");
    ASSERT_EQ(CurrentPanel(), "CreditsPanel");
    auto* credits = Find("CreditsPanel")->GetComponent<Game::CreditsManager>();
    ASSERT_NE(credits, nullptr);
    const auto& lines = credits->CreditsLines;
    auto at = std::find(lines.begin(), lines.end(), "Used music:");
    ASSERT_NE(at, lines.end());
    // The search begins at the heading, so the station's name must be listed after it and not
    // merely somewhere in the credits.
    EXPECT_NE(std::find(at, lines.end(), "RadioStation2b"), lines.end());
    EXPECT_EQ(lines.back(), " ");
    // The lines are created as the scroll goes on: one exists on opening, and after the 30 frames
    // below the first has risen and at least a second has joined it.
    ASSERT_EQ(credits->LiveLines().size(), 1u);
    engine::Text* first = credits->LiveLines()[0].text.get();
    EXPECT_EQ(first->text(), lines[0]);
    const float y = first->transform()->position().y;
    Frames(30);
    EXPECT_GT(first->transform()->position().y, y);
    EXPECT_GT(credits->LiveLines().size(), 1u);

    Click("CreditsPanel/Back");
    EXPECT_EQ(CurrentPanel(), "MainPanel");
    // Leaving the panel removes the live lines.
    EXPECT_TRUE(credits->LiveLines().empty());
}

// ---------------------------------------------------------------- the Game scene's pause panel

class PauseAchievements : public MenuScene {};

TEST_F(PauseAchievements, ThePausePanelListsEveryAchievementOnceEachTimeAndRestartsTheLevel) {
    // The fixture has loaded the menu by now; the Game scene replaces it, and the same helpers
    // find its pause panel.
    engine::SceneManager::LoadScene("Game");
    Frames(5);
    auto* hub = Game::Missions::GameEventManager::Instance();
    ASSERT_FALSE(hub->allAchievements.empty());
    auto* panel = Find("Pause/Achievements")->GetComponent<Game::AchievmentPanel>();
    ASSERT_NE(panel, nullptr);
    // The second round shows that closing cleared the list: entries left over from the first would
    // make the count too high.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Click("Game/PauseButton");
        ASSERT_TRUE(Shown("Pause/Achievements"));
        // An ASSERT, because the loop below uses one index for both lists, which must match in
        // length and order.
        ASSERT_EQ(panel->Items().size(), hub->allAchievements.size());
        for (std::size_t i = 0; i < panel->Items().size(); ++i) {
            const auto* item = panel->Items()[i].get();
            EXPECT_EQ(item->transform()->parent(), panel->transform());
            EXPECT_EQ(item->AchievName->text(), hub->allAchievements[i]->achievementName);
            EXPECT_EQ(item->NotDoneContainer->activeSelf(), !hub->allAchievements[i]->achiveParams.isDone);
        }
        Click("Pause/Resume");
        EXPECT_TRUE(panel->Items().empty());
        EXPECT_EQ(panel->transform()->childCount(), 0);
    }

    // Restart reloads the level.
    Click("Game/PauseButton");
    // This pointer turns null once its object is destroyed. The scene is named "Game" before and
    // after a restart, so the old UI gone and a new one present is what proves the reload.
    engine::Ptr<Game::UIGame> before(Game::UIGame::Instance());
    Click("Pause/Restart");
    ASSERT_TRUE(Until([&] { return !before && Game::UIGame::Instance(); }, 50));
    EXPECT_EQ(ActiveScene(), "Game");
    Frames(2);
    // The restart was made from the pause panel, so time must be running at its normal rate again
    // afterwards.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
}  // namespace hud_test
