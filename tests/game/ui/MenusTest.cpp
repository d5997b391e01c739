// The menu components on their own: the starred level list, the alternative level button with
// its lock, tips and video unlock, the sound switches, the credits, the follow-us line and the
// pooled achievement items.

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/BackgroundMusic.h"
#include "game/core/BaseProfile.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MApplication.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/ui/AchievmentPanel.h"
#include "game/ui/CreditsManager.h"
#include "game/ui/FollowUs.h"
#include "game/ui/LevelSelectBtn.h"
#include "game/ui/LevelSelectManager.h"
#include "game/ui/RewardController.h"
#include "game/ui/SoundSettings.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using Game::LevelInfo;
using Game::LevelsProfile;
using Game::SoundManager;

// Shared base for the menu tests. It supplies the canvas that menu objects are parented to, short
// names for running steps, direct reads of the preference store, and a small level list built from
// a code-made template, so no scene data has to be loaded. The fixtures further down derive from
// it and add only their own builders.
class MenusTest : public HudTest {
protected:
    // The base fixture goes first, so the canvas is made in a world that is already prepared.
    void SetUp() override {
        HudTest::SetUp();
        canvas = MakeCanvas();
    }

    // One physics step per frame at the default step length.
    void Step() { Frame(); }
    // Runs n whole frames. Tests that count steps rely on one frame being exactly one physics
    // step.
    void Steps(int n) { Frames(n); }

    // The fallback of -1 keeps an absent key apart from a stored 0, so a check such as
    // Raw("UnlockLevel") == 1 also proves that something was written.
    static int Raw(const char* key, int fallback = -1) { return engine::PreferenceStore::Default().GetInt(key, fallback); }

    // A level button template: a button with three stars and a number text.
    static const engine::Template& ButtonTemplate() {
        // The function-local static registers the template on the first call only. Later calls,
        // from any test in the same process, get the same object back.
        static engine::Template& t = engine::Templates::Register("MenusTestLevelButton", [](GameObject& root) {
            root.AddComponent<RectTransform>()->SetSizeDelta({100, 100});
            root.AddComponent<engine::Image>();
            auto* c = root.AddComponent<Game::LevelButtonController>();
            c->Button = root.AddComponent<engine::Button>();
            // Three star objects are the ceiling for what a button can show. A level stored with
            // five stars therefore still counts as three in StarsShown.
            for (int i = 0; i < 3; ++i) c->Stars.emplace_back(GameObject::Create("Star" + std::to_string(i), root.transform()));
            c->LevelText = GameObject::Create("Number", root.transform())->AddComponent<engine::Text>();
        });
        return t;
    }

    // Builds the list on an object that is switched off, so LevelButton and LevelsCount are in
    // place before the component wakes. Switching the object on at the end creates the buttons at
    // once: callers read Buttons() straight after this call, without running a frame.
    Game::LevelSelectManager* MakeList(int count) {
        GameObject* go = GameObject::Create("Levels", canvas);
        go->SetActive(false);
        auto* list = go->AddComponent<Game::LevelSelectManager>();
        list->LevelButton = &ButtonTemplate();
        list->LevelsCount = count;
        go->SetActive(true);
        return list;
    }

    // Counts by each star's own active flag, so the result does not depend on whether the button
    // or its parents are shown.
    static int StarsShown(const Game::LevelButtonController& b) {
        int n = 0;
        for (const auto& s : b.Stars) n += s->activeSelf() ? 1 : 0;
        return n;
    }

    RectTransform* canvas = nullptr;
};

// ---------------------------------------------------------------- the starred list

TEST_F(MenusTest, AFirstStartOpensLevelOneWithoutStarsAndKeepsTheOthersShut) {
    // Stored before the list is made, because the buttons take their state from the profile while
    // the list is being built.
    LevelsProfile::SetLevelInfo(3, {5, true});  // five stored stars, three star objects
    auto* list = MakeList(3);
    ASSERT_EQ(list->Buttons().size(), 3u);
    EXPECT_TRUE(LevelsProfile::GetLevelInfo(1).IsAvailable);  // stored, not only shown
    struct Case {
        int level;
        bool interactable;
        int stars;
    };
    // Level 1 has no record and is opened by the list itself, level 2 has no record and stays
    // shut, and level 3 shows what was stored for it.
    for (const Case& c : {Case{1, true, 0}, Case{2, false, 0}, Case{3, true, 3}}) {
        SCOPED_TRACE(c.level);
        // Levels count from 1 and the vector from 0, so level 3 sits at index 2.
        const auto& b = *list->Buttons()[static_cast<std::size_t>(c.level - 1)];
        EXPECT_EQ(b.gameObject()->name(), "Level" + std::to_string(c.level));
        EXPECT_EQ(b.Button->interactable(), c.interactable);
        EXPECT_EQ(StarsShown(b), c.stars);
        EXPECT_EQ(b.LevelText->text(), std::to_string(c.level));
        EXPECT_EQ(b.transform()->parent(), list->transform());
    }
}

TEST_F(MenusTest, UnavailableLevelsHideStaleStarsAndAReusedButtonDropsItsOldChoice) {
    // Two stars on a level that is not available: a contradictory record, in which availability
    // has to win over the star count.
    LevelsProfile::SetLevelInfo(2, {2, false});
    auto* list = MakeList(2);
    EXPECT_EQ(StarsShown(*list->Buttons()[1]), 0);

    // Init again on the same button: one click calls the latest callback once.
    auto* b = list->Buttons()[0].get();
    std::vector<int> picked;
    // The two callbacks leave different traces: for level 1 the first would push 10 and the second
    // pushes 1. A leftover listener would give {10, 1}, and a doubled one {1, 1}, so the exact {1}
    // rules out both.
    b->Init([&](int l) { picked.push_back(l * 10); }, {1, true}, 1);
    b->Init([&](int l) { picked.push_back(l); }, {2, true}, 1);
    b->Button->onClick.Invoke();
    EXPECT_EQ(picked, std::vector<int>{1});
    // The star count also comes from the second Init: two stars, not the one of the first call.
    EXPECT_EQ(StarsShown(*b), 2);
}

TEST_F(MenusTest, TheRawUnlockOpensTheListsButtonWhileTheListShows) {
    auto* list = MakeList(2);
    EXPECT_FALSE(list->Buttons()[1]->Button->interactable());
    // Written after the list was built with level 2 shut, and not through LevelsProfile. The
    // button can only open if the visible list looks at the raw key again during the next frame.
    Game::LevelSelectBtn::StoreRaw(Game::LevelSelectBtn::UnlockLevelKey, 2);
    Frame();
    EXPECT_TRUE(list->Buttons()[1]->Button->interactable());
}

// ---------------------------------------------------------------- the alternative button

class LevelSelectBtnTest : public MenusTest {
protected:
    // Builds the object in the shape LevelSelectBtn expects: the Button and the children "Lock"
    // and "Num" are there before the component is added. The component's lockImg and buttonNum are
    // not assigned here, so it has to find them itself, and renaming a child would break that.
    // levelName is set only after AddComponent, which is why tests run a frame before they look at
    // the lock or the number.
    Game::LevelSelectBtn* MakeButton(int level) {
        RectTransform* rt = MakeRect("Level" + std::to_string(level), canvas, {0, 0, 100, 50});
        rt->gameObject()->AddComponent<engine::Button>();
        MakeRect("Lock", rt, {0, 0, 100, 50});
        MakeRect("Num", rt, {0, 0, 100, 50}, false)->gameObject()->AddComponent<engine::Text>();
        auto* b = rt->gameObject()->AddComponent<Game::LevelSelectBtn>();
        b->levelName = level;
        return b;
    }
    // Collects the text of every showTip call the host has recorded since its calls were last
    // cleared, in order. A call without arguments, or with a first argument that is not a string,
    // throws here and fails the test.
    std::vector<std::string> Tips() const {
        std::vector<std::string> out;
        for (const auto& c : host->Calls())
            if (c.method == "showTip") out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }
};

TEST_F(LevelSelectBtnTest, TheLockFollowsTheRawKeyEachStepAndLevelOneStoresItsUnlock) {
    auto* one = MakeButton(1);
    auto* two = MakeButton(2);
    Frame();
    EXPECT_EQ(Raw("UnlockLevel"), 1);  // absent: the first start stores it
    EXPECT_FALSE(one->lockImg->activeSelf());
    EXPECT_TRUE(two->lockImg->activeSelf());
    EXPECT_EQ(two->buttonNum->text(), "2");
    // Goes straight to the store, without telling the button. The lock can only change because the
    // button reads the key again in the next step.
    engine::PreferenceStore::Default().SetInt("UnlockLevel", 2);
    Step();
    EXPECT_FALSE(two->lockImg->activeSelf());
    // The lock follows the key downwards too: with 0 stored, level 2 is shut again although it was
    // open one step earlier.
    engine::PreferenceStore::Default().SetInt("UnlockLevel", 0);
    Step();
    EXPECT_TRUE(two->lockImg->activeSelf());
}

TEST_F(LevelSelectBtnTest, ALockedLevelTipsInTheLanguageOrUnlocksOnlyTheNextOneByVideo) {
    MakeBridge();
    host->SetAnswer("getReward", true);
    struct Case {
        int level;
        bool rewards;
        const char* lang;
        const char* tip;  // none: the video plays
    };
    // The stored unlock is 1 in every case. Level 3 is two ahead, so it gets the "previous level"
    // tip even though rewards are on offer. Level 2 is the next one, so the reward answer decides:
    // without it the tip is shown, with it the video opens.
    const Case cases[] = {
        {3, true, "en", "Please unlock the previous level first"},
        {3, true, "zh", "请先解锁之前的关卡"},
        {2, false, "en", "Levels have not been unlocked"},
        {2, false, "zh", "关卡还未解锁"},
        {2, true, "en", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + c.lang);
        // Set again in each round, so that no case depends on what an earlier one has unlocked.
        engine::PreferenceStore::Default().SetInt("UnlockLevel", 1);
        host->SetAnswer("getReward", c.rewards);
        Game::LocalizationManager::GetInstance().setLang(c.lang);
        auto* b = MakeButton(c.level);
        Frame();
        // Cleared after the button's first frame, so the counts below cover the click alone.
        host->ClearCalls();
        b->GetComponent<engine::Button>()->onClick.Invoke();
        if (c.tip) {
            EXPECT_EQ(Tips(), std::vector<std::string>{c.tip});
            EXPECT_EQ(host->CallCount("openVideo"), 0);
        } else {
            EXPECT_TRUE(Tips().empty());
            EXPECT_EQ(host->CallCount("openVideo"), 1);
            EXPECT_EQ(Raw("UnlockLevel"), 1);  // only once the video has paid
            // The reward arrives as a posted message. One frame handles it and raises the key from
            // 1 to 2, and the step after that lets the button read the new value and drop its
            // lock.
            host->Post("RewardSuccess");
            Frame();
            EXPECT_EQ(Raw("UnlockLevel"), 2);
            Step();
            EXPECT_FALSE(b->lockImg->activeSelf());
        }
        // Removed, with a frame to complete it, so that the next case does not run beside an old
        // button, perhaps of the same name.
        engine::Destroy(b->gameObject());
        Frame();
    }
}

TEST_F(LevelSelectBtnTest, TheRewardHostsFlagDecidesOverTheBridgesAnswer) {
    MakeBridge();
    Game::LocalizationManager::GetInstance().setLang("en");
    auto* b = MakeButton(2);
    Frame();
    // The host woke (its own start, which reads the bridge, has not run yet).
    auto* rewards = GameObject::Create("RewardController")->AddComponent<Game::RewardController>();
    // No frame runs inside this loop. A frame would let the controller's start run, and that could
    // replace the flag set here with the bridge's answer.
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        rewards->isReward = offered;
        // The bridge gives the opposite of the flag in both rounds, so a button that asked the
        // bridge would fail both. With the flag false and the bridge saying yes, the tip must
        // appear and no video may open.
        host->SetAnswer("getReward", !offered);
        host->ClearCalls();
        b->LoadSelectScene();
        EXPECT_EQ(host->CallCount("openVideo"), offered ? 1 : 0);
        EXPECT_EQ(Tips(), offered ? std::vector<std::string>{} : std::vector<std::string>{"Levels have not been unlocked"});
    }
}

TEST_F(LevelSelectBtnTest, AnUnlockedLevelLoadsTheSceneNamedByItsNumber) {
    engine::SceneManager::Register("7", 97, [](engine::Scene&) { GameObject::Create("SevenMarker"); });
    // The unlock equals the level, which checks the edge: a level is open when the stored number
    // has just reached it.
    engine::PreferenceStore::Default().SetInt("UnlockLevel", 7);
    auto* b = MakeButton(7);
    Frame();
    b->LoadSelectScene();
    // Read before the next frame, so the level number is already stored when the new scene begins
    // and its objects can rely on it.
    EXPECT_EQ(Raw("Current_Level"), 7);
    // The scene change is looked for only after a frame. The marker is created by the registered
    // scene alone, so finding it proves that scene "7" was built.
    Frame();
    EXPECT_NE(GameObject::Find("SevenMarker"), nullptr);
}

// ---------------------------------------------------------------- sound switches

class SoundSwitchTest : public MenusTest {
protected:
    // The sound manager is one shared instance that outlives a test. Both volumes go back to 1
    // here, or a test that ends in silence would change the start of the next one.
    void TearDown() override {
        SoundManager::Instance().SetSoundValue(1);
        SoundManager::Instance().SetMusicValue(1);
        MenusTest::TearDown();
    }
    struct Row {
        engine::Toggle* toggle;
        engine::Slider* slider;
    };
    // Makes a slider and a toggle for one sound type under a holder that is switched off, so the
    // type and the slider link are set before either component wakes. The frame after activation
    // lets them take their first values from the current volume, so a test that cares about the
    // starting state must set the volume before calling this.
    Row MakeRow(SoundManager::SoundType type) {
        GameObject* holder = GameObject::Create("Row", canvas);
        holder->SetActive(false);
        GameObject* sliderObject = GameObject::Create("Slider", holder->transform());
        auto* slider = sliderObject->AddComponent<engine::Slider>();
        sliderObject->AddComponent<Game::SoundSliderController>()->SoundType = type;
        GameObject* toggleObject = GameObject::Create("Toggle", holder->transform());
        auto* toggle = toggleObject->AddComponent<engine::Toggle>();
        auto* sound = toggleObject->AddComponent<Game::SoundButtonToggle>();
        sound->Type = type;
        sound->ValueSlider = slider;
        holder->SetActive(true);
        Frame();
        return {toggle, slider};
    }
};

TEST_F(SoundSwitchTest, TheToggleAndSliderStartFromTheVolumeAndFollowItsChanges) {
    SoundManager::Instance().SetMusicValue(0.3f);
    Row music = MakeRow(SoundManager::SoundType::Music);
    EXPECT_FLOAT_EQ(music.slider->value(), 0.3f);
    EXPECT_TRUE(music.toggle->isOn());
    // No frame runs between the change and the check, so the toggle has to react to the manager's
    // change notice itself, not to a later update.
    SoundManager::Instance().SetMusicValue(0);
    EXPECT_FALSE(music.toggle->isOn());
    SoundManager::Instance().SetSoundValue(0.5f);  // another type's change does not reach it
    EXPECT_FALSE(music.toggle->isOn());
    SoundManager::Instance().SetMusicValue(0.8f);
    EXPECT_TRUE(music.toggle->isOn());
}

TEST_F(SoundSwitchTest, ToggleActionSetsTheVolumeAndMovesTheSlider) {
    struct Case {
        const char* name;
        float volume, slider;
        bool check;
        float volumeAfter, sliderAfter;
    };
    // The columns give the volume and slider before, the switch position chosen, and both values
    // after. The third row is the odd one: the volume goes from 0 to 0.5 while the slider stays at
    // 0.2, because switching on moves only a slider that stands at 0. After it the two disagree on
    // purpose.
    const Case cases[] = {
        {"on at 0 takes half volume, the slider follows", 0, 0, true, 0.5f, 0.5f},
        {"on keeps a positive volume", 0.7f, 0.7f, true, 0.7f, 0.7f},
        {"on leaves a positive slider where it is", 0, 0.2f, true, 0.5f, 0.2f},
        {"off silences and drops the slider", 0.7f, 0.7f, false, 0, 0},
        {"off leaves a slider at 0", 0.7f, 0, false, 0, 0},
    };
    for (auto type : {SoundManager::SoundType::Music, SoundManager::SoundType::Sound}) {
        Row row = MakeRow(type);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == SoundManager::SoundType::Music ? " (music)" : " (sound)"));
            SoundManager::Instance().SetValueByType(c.volume, type);
            // The volume is set first, since the toggle reacts to it. The slider and toggle are
            // then placed without notice, so that arranging the case does not itself run their
            // listeners and disturb the volume just set.
            row.slider->SetValueWithoutNotify(c.slider);
            // Put to the opposite first, so that the next call is a real change of state and
            // reaches the toggle's action in every case.
            row.toggle->SetIsOnWithoutNotify(!c.check);
            row.toggle->SetIsOn(c.check);  // as a click does
            EXPECT_FLOAT_EQ(SoundManager::Instance().GetValueByType(type), c.volumeAfter);
            EXPECT_FLOAT_EQ(row.slider->value(), c.sliderAfter);
            EXPECT_EQ(row.toggle->isOn(), c.volumeAfter > 0);
        }
    }
    // The choice is stored for the next start.
    const auto stored = Game::BaseProfile::ResolveValue<float>(std::string(engine::ToString(Game::SystemSettingsList::MusicVolume)), -1.0f);
    // The last music case ends in silence and the sound round does not touch music, so 0 is
    // expected. The fallback of -1 shows that the 0 was really stored.
    EXPECT_FLOAT_EQ(stored, 0);
}

// ---------------------------------------------------------------- credits

class CreditsTest : public MenusTest {
protected:
    // Template for one line of credits. Its height of 20 matters: it sets how far a line must
    // climb before the next one is let in.
    static const engine::Template& Line() {
        static engine::Template& t = engine::Templates::Register("MenusTestCreditsLine", [](GameObject& root) {
            auto* rt = root.AddComponent<RectTransform>();
            rt->SetSizeDelta({200, 20});
            root.AddComponent<engine::Text>();
        });
        return t;
    }
    // Builds a panel whose End lies the given distance straight above Start, so lines move only in
    // y. Everything is assigned while the panel is off, because switching it on reads the fields
    // and puts in the first line at once, before any step. The speed is in units per step, not per
    // second.
    Game::CreditsManager* MakeCredits(std::vector<std::string> lines, float speed, float distance) {
        GameObject* panel = GameObject::Create("Credits", canvas);
        panel->SetActive(false);
        auto* start = GameObject::Create("Start", panel->transform())->transform();
        auto* end = GameObject::Create("End", panel->transform())->transform();
        start->SetPosition({300, 100, 0});
        end->SetPosition({300, 100 + distance, 0});
        auto* c = panel->AddComponent<Game::CreditsManager>();
        c->CreditsLines = std::move(lines);
        c->ScrollSpeed = speed;
        c->TextSample = &Line();
        c->StartTextPosition = start;
        c->EndTextPosition = end;
        c->CreditsPanel = panel->transform();
        panel->SetActive(true);
        return c;
    }
    // The texts of the lines now on screen, oldest first.
    static std::vector<std::string> Texts(const Game::CreditsManager& c) {
        std::vector<std::string> out;
        for (const auto& l : c.LiveLines()) out.push_back(l.text->text());
        return out;
    }
};

TEST_F(CreditsTest, TheMusicHeardInTheGameIsCreditedOnceAtTheEnd) {
    GameObject* musicObject = GameObject::Create("BackgroundMusic");
    musicObject->SetActive(false);
    auto* source = musicObject->AddComponent<engine::AudioSource>();
    auto* music = musicObject->AddComponent<Game::BackgroundMusic>();
    auto a = engine::AudioClip::CreateSilent("Menu A", 1);
    auto b = engine::AudioClip::CreateSilent("Menu B", 1);
    music->Clips = {a, b};
    musicObject->SetActive(true);
    // Set after the music object has been switched on, so the current clip is surely "Menu B",
    // whatever waking may have done.
    source->SetClip(b);
    GameObject* radioObject = GameObject::Create("Radio");
    radioObject->SetActive(false);
    auto* radio = radioObject->AddComponent<Game::RadioManager>();
    // "Menu B" is now known three times: as the current clip, in the music's own list and at a
    // radio station. It must still be credited once.
    radio->RadioStations = {{"FM", nullptr, {engine::AudioClip::CreateSilent("Song", 1), b}}};

    GameObject* panel = GameObject::Create("Credits", canvas);
    panel->SetActive(false);
    auto* c = panel->AddComponent<Game::CreditsManager>();
    c->CreditsLines = {"Team"};
    c->Radio = radio;
    panel->SetActive(true);
    // The order shows how the names are gathered: the current clip first, then the rest of the
    // music's list, then the radio's songs. The panel has no line template or positions, so only
    // the filling of the list is tested here.
    EXPECT_EQ(c->CreditsLines, (std::vector<std::string>{"Team", " ", "Used music:", "Menu B", "Menu A", "Song", " "}));
}

TEST_F(CreditsTest, LinesClimbFadeOutAndTheListStartsAgainAfterAPause) {
    // 2 units a step over 100 units: 50 steps of life; a 20-unit line lets the next one in once
    // the last has climbed more than 20 (11 steps).
    auto* c = MakeCredits({"a", "b", "c"}, 2, 100);
    const float step = engine::Time::fixedDeltaTime();
    // Distance divided by speed per second. With a step of 0.02 s that is 100 / 100 = 1 s, or 50
    // steps, so each step takes 1/50 off the alpha and the first leaves 0.98.
    EXPECT_FLOAT_EQ(c->TextLifeTime(), 100 / (2 / step));
    ASSERT_EQ(Texts(*c), std::vector<std::string>{"a"});
    EXPECT_FLOAT_EQ(c->LiveLines()[0].text->transform()->position().y, 100);
    Step();
    EXPECT_FLOAT_EQ(c->LiveLines()[0].text->transform()->position().y, 102);
    EXPECT_NEAR(c->LiveLines()[0].text->color().a, 1 - step / c->TextLifeTime(), 1e-4f);
    // After 10 steps the line has climbed exactly 20, which is not yet more than 20. After 11 it
    // stands at 22, so "b" enters in the 12th step and not before.
    Steps(10);
    EXPECT_EQ(Texts(*c), std::vector<std::string>{"a"});
    Step();
    EXPECT_EQ(Texts(*c), (std::vector<std::string>{"a", "b"}));
    Steps(11);
    EXPECT_EQ(Texts(*c), (std::vector<std::string>{"a", "b", "c"}));
    // Each line goes once it is fainter than 0.1, at about 45 steps old.
    Steps(30);
    EXPECT_EQ(Texts(*c), (std::vector<std::string>{"b", "c", " ", "Used music:"}));
    for (const auto& l : c->LiveLines()) EXPECT_GE(l.text->color().a, Game::CreditsManager::MinAlpha);
    // Step 56, eleven after the last entry, brings in the closing blank line and wraps the index
    // to 0.
    Steps(3);  // the music lines close the list, none known here
    EXPECT_EQ(Texts(*c), (std::vector<std::string>{"b", "c", " ", "Used music:", " "}));
    EXPECT_EQ(c->CurrentLineIndex(), 0);  // wrapped: the pause runs
    Steps(147);  // 2.94 s into the pause
    EXPECT_TRUE(Texts(*c).empty());
    // Now 155 steps, or 3.1 s, after the wrap. The pause therefore ends between 2.94 s and 3.1 s,
    // and the list begins again with "a".
    Steps(8);
    EXPECT_EQ(Texts(*c), std::vector<std::string>{"a"});

    // Closing the panel removes every line; opening starts from the top.
    c->gameObject()->SetActive(false);
    // Gives the removed line objects a frame to leave the panel before its children are counted.
    Frame();
    EXPECT_TRUE(c->LiveLines().empty());
    EXPECT_EQ(c->transform()->childCount(), 2);  // Start and End only
    c->gameObject()->SetActive(true);
    EXPECT_EQ(Texts(*c), std::vector<std::string>{"a"});
    // The index names the next line to enter, so it is already 1 while "a" is the only one shown.
    EXPECT_EQ(c->CurrentLineIndex(), 1);
}

TEST_F(CreditsTest, NoSpeedOrNoPathGivesNoNaN) {
    struct Case {
        float speed, distance;
        bool stays;  // the first line never fades
    };
    // Each case breaks the plain formula, distance / (speed / step), in its own way: 100 / 0 is
    // infinite, 0 / 0 is not a number, and a distance of 0 gives a life of 0 that the fading would
    // then divide by.
    for (const Case& k : {Case{0, 100, true}, Case{0, 0, true}, Case{2, 0, false}}) {
        SCOPED_TRACE(std::to_string(k.speed) + " " + std::to_string(k.distance));
        auto* c = MakeCredits({"a", "b"}, k.speed, k.distance);
        EXPECT_FALSE(std::isnan(c->TextLifeTime()));
        for (int i = 0; i < 20; ++i) {
            Step();
            for (const auto& l : c->LiveLines()) ASSERT_FALSE(std::isnan(l.text->color().a));
        }
        // At speed 0 the first line never climbs, so it keeps its full alpha and the second line
        // is never let in, even after 20 steps.
        if (k.stays) {
            ASSERT_EQ(Texts(*c), std::vector<std::string>{"a"});
            EXPECT_FLOAT_EQ(c->LiveLines()[0].text->color().a, 1);
        } else {
            EXPECT_LE(c->LiveLines().size(), 1u);  // each line goes in the step it came
        }
        engine::Destroy(c->gameObject());
        Frame();
    }
}

// ---------------------------------------------------------------- follow-us

TEST_F(MenusTest, FollowUsOffersTheBonusUntilItIsTaken) {
    for (bool used : {false, true}) {
        // Stored before the component exists, so that it finds the value when it starts. The text
        // is linked before the frame for the same reason.
        Game::BaseProfile::StoreValue(used, "SocialBonus");
        auto* follow = GameObject::Create("FollowUs", canvas)->AddComponent<Game::FollowUs>();
        follow->bonusText = follow->gameObject()->AddComponent<engine::Text>();
        Frame();
        EXPECT_EQ(follow->bonusText->text(), used ? "follow us" : "follow us to get bonuses 2000");
    }
}

// ---------------------------------------------------------------- achievement items

TEST_F(MenusTest, AReusedAchievementItemShowsOnlyItsNewAchievement) {
    // Creating the component is what makes PoolManager::Instance() usable below, so it must come
    // before the first use of the pool.
    GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    static engine::Template& itemTemplate = engine::Templates::Register("MenusTestAchievementItem", [](GameObject& root) {
        root.AddComponent<RectTransform>();
        auto* item = root.AddComponent<Game::AchievementPanelItem>();
        auto child = [&](const char* name) { return GameObject::Create(name, root.transform()); };
        item->AchievName = child("Name")->AddComponent<engine::Text>();
        item->AchievDescription = child("Description")->AddComponent<engine::Text>();
        item->AchievIcon = child("Icon")->AddComponent<engine::Image>();
        item->StatusSlider = child("Status")->AddComponent<engine::Slider>();
        item->StatusText = child("StatusText")->AddComponent<engine::Text>();
        item->DoneContrainer = child("Done");
        item->NotDoneContainer = child("NotDone");
    });
    auto* pools = Game::PoolManager::Instance();
    GameObject* holder = GameObject::Create("Achievements");
    holder->SetActive(false);  // records only: no hub to report to
    auto* done = holder->AddComponent<Game::Missions::KillAchievement>();
    done->achievementName = "Killer";
    done->achievementDiscription = "Kill them";
    // Only the first achievement has a picture. The second has none, so an icon left over from the
    // first use would show up in the check for a null sprite.
    done->achievementPicture = engine::UISprite::Create("KillerIcon", "", {0, 0, 1, 1});
    done->achiveParams = {true, 200, 200};
    auto* open = holder->AddComponent<Game::Missions::DrownTankAchievement>();
    open->achievementName = "Diver";
    open->achievementDiscription = "Sink a tank";
    open->achiveParams = {false, 0, 0};  // no counter to show

    auto* item = pools->GetFromPool<Game::AchievementPanelItem>(itemTemplate);
    // The first use fills every part of the item: icon, slider, counter text and the done marker.
    // That leaves something to clear in each of them when the item is used again.
    item->Init(*done);
    EXPECT_TRUE(item->StatusSlider->gameObject()->activeSelf());
    EXPECT_EQ(item->StatusSlider->maxValue(), 200);
    EXPECT_EQ(item->StatusSlider->value(), 200);
    // The slider only displays progress here, so the player must not be able to drag it.
    EXPECT_FALSE(item->StatusSlider->interactable());
    EXPECT_EQ(item->StatusText->text(), "200 / 200");
    EXPECT_TRUE(item->DoneContrainer->activeSelf());
    EXPECT_FALSE(item->NotDoneContainer->activeSelf());
    pools->ReturnToPool(item->gameObject());

    auto* again = pools->GetFromPool<Game::AchievementPanelItem>(itemTemplate);
    // The checks below say something about reuse only if this is the same object, so the test
    // stops here if the pool hands out another one.
    ASSERT_EQ(again, item);  // the same copy back from the pool
    again->Init(*open);
    EXPECT_EQ(again->AchievName->text(), "Diver");
    EXPECT_EQ(again->AchievDescription->text(), "Sink a tank");
    EXPECT_EQ(again->AchievIcon->sprite(), nullptr);
    // With no counter, the slider is hidden and the text is emptied. Otherwise the item would
    // still read "200 / 200" from its earlier use.
    EXPECT_FALSE(again->StatusSlider->gameObject()->activeSelf());
    EXPECT_EQ(again->StatusText->text(), "");
    EXPECT_FALSE(again->DoneContrainer->activeSelf());
    EXPECT_TRUE(again->NotDoneContainer->activeSelf());
}

}  // namespace
}  // namespace hud_test
