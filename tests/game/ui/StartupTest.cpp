// The start-up notice by channel behind the start-up hook, the menu's publisher buttons by
// channel and host answers (age badges, the language switch), the pulse of a publisher button in
// game time and its hand-over to the animator, and the privacy consent panel.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/StartupContent.h"
#include "engine/animation/Animator.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UISpriteAssets.h"
#include "engine/audio/AudioSource.h"
#include "game/core/BackgroundMusic.h"
#include "game/core/BaseProfile.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SoundManager.h"
#include "game/ui/ButtonMgr.h"
#include "game/ui/ButtonScaleEff.h"
#include "game/ui/Health.h"
#include "game/ui/PrivacyViewController.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using engine::LogLevel;
using engine::GameObject;
using Game::ButtonMgr;
using hud_test::HudTest;
using hud_test::Strings;

// With no active scene the helper returns a text instead of dereferencing null, so a wrong state
// shows up as a failed comparison of names and the test runs on.
std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

// A path that Find can't resolve, an inactive object and an active object under an inactive parent
// all give false. EXPECT_FALSE(Shown(...)) therefore also passes on a mistyped path; keep a case
// in which the same path is expected to be shown.
bool Shown(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go && go->activeInHierarchy();
}

// The host as a device answering for its channel, age and offers.
class StartupTest : public HudTest {
protected:
    // The fixture's own set-up comes first because it provides the host used here. The default
    // answers are only a starting point: a test that needs others must call Answer before it loads
    // the scene whose buttons ask for them.
    void SetUp() override {
        HudTest::SetUp();
        host->SetDevice(true);
        Answer("Velmor", 8, false, false);
    }
    // The hook outlives a single scene load, so it is disarmed here too, even when an assertion
    // ended the test early. Left armed, it would lead the next test's first scene to the notice.
    void TearDown() override {
        content::InstallStartupNotice(false);
        HudTest::TearDown();
    }
    // Sets all four answers together, so that no case in a loop inherits an offer or an age from
    // the case before it. The keys are the same method names that the CallCount checks use.
    void Answer(const std::string& channel, int age, bool reward, bool order) {
        host->SetAnswer("getChannel", channel);
        host->SetAnswer("getAge", age);
        host->SetAnswer("getReward", reward);
        host->SetAnswer("getOrder", order);
    }
    void Click(engine::Vector2 at) {
        Press(-1, at);
        Lift(-1, at);
    }
    // The fallback text tells a key that was never written from one that holds a language, so a
    // start that writes nothing fails the comparison.
    static std::string Lang() { return engine::PreferenceStore::Default().GetString("lang", "<absent>"); }
};

// ---------------------------------------------------------------- start-up

TEST_F(StartupTest, TheArmedHookLeadsThroughTheNoticeByChannelAndWritesTheLanguageEveryStart) {
    struct Case {
        const char* channel;
        bool notice;
        const char* lang;
    };
    // Two channels hold the notice and three go straight on. Only "overseas" expects "en"; the
    // other four, with or without a notice, expect "zh".
    const Case cases[] = {
        {"none", false, "zh"}, {"overseas", false, "en"}, {"Trelgo", false, "zh"},
        {"Velmor", true, "zh"}, {"Kemra", true, "zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Each case needs a start of its own, so the world is emptied and the host made current
        // again before anything is loaded that might ask for the channel.
        engine::World::Reset();
        engine::Host::SetCurrent(host);
        Answer(c.channel, 8, false, false);
        // A language picked before does not survive the start.
        engine::PreferenceStore::Default().SetString("lang", std::string(c.lang) == "en" ? "zh" : "en");
        // Arming has to precede LoadScene, because the hook acts during the load: the very next
        // check already expects the notice scene instead of the first scene.
        content::InstallStartupNotice(true);
        engine::SceneManager::LoadScene(content::FirstScene());
        EXPECT_EQ(ActiveScene(), "health");  // at once, before the first scene's first frame
        // One frame is enough for the language to be written and, on the channels without a
        // notice, for the scene to move on to the menu.
        Frame();
        EXPECT_EQ(Lang(), c.lang);
        if (c.notice) {
            EXPECT_EQ(ActiveScene(), "health");
            EXPECT_TRUE(Shown("HealthCanvas/Notice"));
            // The two runs bracket the length of the notice: after 2.9 s it must still stand,
            // after about 3.1 s the menu must be there. A change to the notice's duration means
            // changing both numbers.
            Run(2.9f);
            EXPECT_EQ(ActiveScene(), "health");
            Run(0.2f);
        } else {
            EXPECT_FALSE(Shown("HealthCanvas/Notice"));
        }
        EXPECT_EQ(ActiveScene(), "Menu");
        // The notice scene made the run's reward host and analytics manager; they stay.
        EXPECT_NE(engine::GameObject::Find("RewardController"), nullptr);
        EXPECT_NE(engine::GameObject::Find("AnalyticsManager"), nullptr);
        content::InstallStartupNotice(false);
    }
}

TEST_F(StartupTest, UnarmedTheFirstSceneStaysAndTheHookLeavesTheNoticeSceneAlone) {
    // Nothing arms the hook in this half, so it relies on the earlier tests having disarmed it in
    // TearDown.
    engine::SceneManager::LoadScene("Menu");
    Frame();
    EXPECT_EQ(ActiveScene(), "Menu");

    engine::World::Reset();
    engine::Host::SetCurrent(host);
    content::InstallStartupNotice(true);
    engine::SceneManager::LoadScene("health");
    EXPECT_EQ(ActiveScene(), "health");
    EXPECT_EQ(engine::FindObjectsOfType<Game::Health>().size(), 1u);  // not loaded a second time
    // A second call by hand stands for the hook running again while the notice scene is already
    // active. The frame after it gives a wrongly requested load the chance to appear as a second
    // Health.
    Game::Health::Initialize();
    Frame();
    EXPECT_EQ(engine::FindObjectsOfType<Game::Health>().size(), 1u);
}

// ---------------------------------------------------------------- publisher buttons

// The eight buttons as the menu builds them.
const char* const ButtonPaths[] = {
    "UI/Canvas/MainPanel/Publisher/Reward", "UI/Canvas/MainPanel/Publisher/Order",
    "UI/Canvas/MainPanel/Publisher/MoreGame", "UI/Canvas/MainPanel/Publisher/Privacy",
    "UI/Canvas/MainPanel/Publisher/Service", "UI/Canvas/MainPanel/Publisher/Exit",
    "UI/Canvas/MainPanel/Publisher/Age", "UI/Canvas/MainPanel/Publisher/Lang",
};

TEST_F(StartupTest, TheMenusPublisherButtonsShowByChannelAndHostAnswers) {
    // The list `shown` is compared whole, so an extra button fails a case just as a missing one
    // does.
    struct Case {
        const char* channel;
        bool testMode;
        bool reward, order;
        Strings shown;
    };
    // In the first case the host offers both reward and order, yet neither button is expected:
    // test mode outranks the host's answers. In the fourth the same channel without test mode
    // shows Reward and MoreGame.
    const Case cases[] = {
        // Test mode: no reward, no order, channel "none", age 18.
        {"Dunelo", true, true, true, {"Exit", "Age"}},
        {"overseas", false, false, false, {"Exit"}},
        {"Velmor", false, false, false, {"Privacy", "Exit", "Age"}},
        {"Dunelo", false, true, false, {"Reward", "MoreGame", "Privacy", "Service", "Exit", "Age"}},
        {"Sarnic", false, false, true, {"Order", "Privacy", "Service", "Exit", "Age"}},
        {"Trelgo", false, false, false, {"Privacy", "Service", "Exit", "Age"}},
        {"Kemra", false, false, false, {"Privacy", "Exit", "Age", "Lang"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + (c.testMode ? " test mode" : ""));
        engine::World::Reset();
        engine::Host::SetCurrent(host);
        Answer(c.channel, 18, c.reward, c.order);
        engine::SceneManager::LoadScene("Menu");
        // The flag is set after the load but before the first frame, and the first case depends on
        // it, so the buttons must not decide before that frame.
        Game::Constant::Instance()->isTest = c.testMode;
        Frame();
        Strings shown;
        // Names are collected in the order of ButtonPaths, not in the order of the scene, so the
        // expected lists above must keep that order too.
        for (const char* path : ButtonPaths)
            if (Shown(path)) shown.push_back(engine::GameObject::Find(path)->name());
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(StartupTest, EachKindAsksTheHostAnewForItsTest) {
    MakeBridge();
    // Making the bridge may ask the host questions of its own; clearing the record leaves only the
    // calls of the loop to be counted.
    host->ClearCalls();
    // The loop casts the plain numbers 0 to 7, so a new kind in the enum needs a higher limit here
    // and perhaps new counts. The counts add up to 7 for eight kinds, since one kind asks none of
    // these questions.
    for (int kind = 0; kind < 8; ++kind) ButtonMgr::Shows(static_cast<ButtonMgr::BTN>(kind));
    // MOREGAME, YINSI, KEFU, AGE and LANG test the channel; REWARD and ORDER ask their own.
    EXPECT_EQ(host->CallCount("getChannel"), 5);
    EXPECT_EQ(host->CallCount("getReward"), 1);
    EXPECT_EQ(host->CallCount("getOrder"), 1);
    // A later answer changes the next test, not a button already started.
    host->SetAnswer("getChannel", std::string("Dunelo"));
    // Under the set-up's channel "Velmor" this kind stays hidden, as the table of the previous
    // test shows. A true result thus proves that Shows keeps no earlier answer.
    EXPECT_TRUE(ButtonMgr::Shows(ButtonMgr::BTN::MOREGAME));
}

TEST_F(StartupTest, TheAgeMarkShowsTheRatingsBadgeOrItsText) {
    struct Case {
        int age;
        bool img, text;
        const char* sprite;  // the override shown, or none
    };
    // The badge and the text exclude each other: ages 12 and 8 have a sprite and hide the text,
    // while 17 and 18 fall back to the text.
    const Case cases[] = {{12, true, false, "My/Textrues/12"}, {8, true, false, "My/Textrues/8"},
                          {17, false, true, nullptr}, {18, false, true, nullptr}};  // no badge for 17: its text
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        engine::World::Reset();
        engine::Host::SetCurrent(host);
        Answer("Velmor", c.age, false, false);
        engine::SceneManager::LoadScene("Menu");
        Frame();
        EXPECT_TRUE(Shown("UI/Canvas/MainPanel/Publisher/Age"));
        EXPECT_EQ(Shown("UI/Canvas/MainPanel/Publisher/Age/img"), c.img);
        EXPECT_EQ(Shown("UI/Canvas/MainPanel/Publisher/Age/Text"), c.text);
        // The image is reached through its parent's transform because for 17 and 18 it is not
        // shown, and its sprite still has to be read then.
        auto* image = engine::GameObject::Find("UI/Canvas/MainPanel/Publisher/Age")->transform()->Find("img")->GetComponent<engine::Image>();
        // With no override set, overrideSprite() gives the plain sprite, so equality of the two is
        // the sign that nothing was overridden.
        if (c.sprite) EXPECT_EQ(image->overrideSprite(), engine::UISpriteAssets::Load(c.sprite));
        else EXPECT_EQ(image->overrideSprite(), image->sprite());  // no override
    }
    // No badge for 17: the override is cleared, with the loader's warning.
    EXPECT_FALSE(engine::UISpriteAssets::Load("My/Textrues/17"));
}

TEST_F(StartupTest, TheLanguageButtonSwitchesTheStoredLanguageAndTheTexts) {
    // "Kemra" is the channel in the table above that shows the language button, and it must be
    // answered before the menu's buttons start.
    Answer("Kemra", 8, false, false);
    engine::SceneManager::LoadScene("Menu");
    Frame();
    ASSERT_TRUE(Shown("UI/Canvas/MainPanel/Publisher/Lang"));
    auto* lang = engine::GameObject::Find("UI/Canvas/MainPanel/Publisher/Lang")->GetComponent<ButtonMgr>();
    struct Case {
        const char* before;
        const char* after;
    };
    // Only "zh" switches to "en"; whatever else is stored, such as "fr", leads to "zh". The store
    // is rewritten before each call, so changeLang has to read it anew and not go by a language it
    // remembers.
    for (const Case& c : {Case{"zh", "en"}, Case{"en", "zh"}, Case{"fr", "zh"}, Case{"", "zh"}}) {
        SCOPED_TRACE(c.before);
        engine::PreferenceStore::Default().SetString("lang", c.before);
        lang->changeLang();
        EXPECT_EQ(Lang(), c.after);
        EXPECT_EQ(Game::LocalizationManager::GetInstance().Language(), c.after);
    }
    // The button itself, clicked with the mouse.
    Click({1171, 656 - 66 * 5});
    // The loop's last case left "zh" in the store, so one click must give "en". The click went to
    // y = 656 - 330 = 326, five rows of 66 pixels below the first button.
    EXPECT_EQ(Lang(), "en");
}

TEST_F(StartupTest, ClicksOfTheForwardingButtonsReachTheHostAndTheVideoButtonOnlyLogs) {
    // This channel together with a reward offer makes all four buttons clicked below visible at
    // once.
    Answer("Dunelo", 8, true, false);
    engine::SceneManager::LoadScene("Menu");
    Frame();
    // The menu has already asked the host for channel, age and offers; clearing keeps those calls
    // out of the counts.
    host->ClearCalls();
    // More games sits two rows down, at y = 656 - 132 = 524, although Order above it is hidden on
    // this answer: a hidden button keeps its row, so the rows don't close up.
    Click({1171, 656 - 66 * 2});  // more games
    Click({1171, 656 - 66 * 4});  // customer service
    Click({1171, 656 - 66 * 3});  // privacy policy
    Click({1171, 656});           // rewarded video
    EXPECT_EQ(host->CallCount("moreGame"), 1);
    EXPECT_EQ(host->CallCount("openDialog"), 1);
    EXPECT_EQ(host->CallCount("clickYS"), 1);
    EXPECT_EQ(host->CallCount("openVideo"), 1);
    // The reply of the host comes as a message, separate from the openVideo call, and the test
    // looks for its effect after a frame.
    host->Post("RewardSuccess");
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Log, "激励回调成功"));
}

// ---------------------------------------------------------------- pulse

class PulseTest : public HudTest {
protected:
    // Builds the object inactive so that the pulse wakes with its bounds already set; activation
    // is what checks the bounds and starts the routine. Each call overwrites `animator`, so ScaleX
    // reads the pulse made last.
    Game::ButtonScaleEff* MakePulse(float start = 1.0f, float end = 1.4f, bool on = true) {
        auto* go = GameObject::Create("Pulse");
        go->SetActive(false);
        animator = go->AddComponent<engine::Animator>();
        auto* pulse = go->AddComponent<Game::ButtonScaleEff>();
        pulse->scaleStartValue = start;
        pulse->scaleEndValue = end;
        if (on) go->SetActive(true);
        return pulse;
    }
    float ScaleX() const { return animator->transform()->localScale().x; }
    // Null until MakePulse has run, and pointing into the old world after World::Reset, so ScaleX
    // needs a fresh MakePulse in both cases.
    engine::Animator* animator = nullptr;
};

TEST_F(PulseTest, InGameTimeTheScaleStepsAtOnceAndSwingsBetweenTheBounds) {
    MakePulse();
    EXPECT_FLOAT_EQ(ScaleX(), 1.01f);  // the first step comes before the first wait
    EXPECT_FALSE(animator->enabled());
    // The animator is prepared for a pause although it is off: on unscaled time it can go on while
    // game time stands still.
    EXPECT_EQ(animator->updateMode(), engine::AnimatorUpdateMode::UnscaledTime);
    EXPECT_NE(animator->runtimeAnimatorController(), nullptr);
    // Both start values lie outside the possible range, so the first sample replaces them.
    float low = 10, high = 0;
    bool turned = false;
    for (int i = 0; i < 300; ++i) {
        Frame(0.01f);
        low = std::min(low, ScaleX());
        high = std::max(high, ScaleX());
        // `high` follows the scale while it grows, so a scale that only rises never sets the flag.
        // It takes a drop after the upper bound was reached.
        if (high >= 1.4f && ScaleX() < high) turned = true;
    }
    EXPECT_TRUE(turned);
    EXPECT_GE(high, 1.4f);
    // The direction turns only after a bound is reached, so the scale may overshoot by a little:
    // up to 1.45 above and down to 0.95 below is accepted.
    EXPECT_LT(high, 1.45f);
    EXPECT_LT(low, 1.01f);
    EXPECT_GT(low, 0.95f);
    EXPECT_FALSE(animator->enabled());
}

TEST_F(PulseTest, SwitchedOnWhilePausedTheAnimatorTakesOverAtOnce) {
    // Time has to be stopped before the pulse is made, since activation alone decides who drives
    // the scale.
    engine::Time::SetTimeScale(0);
    MakePulse();
    EXPECT_TRUE(animator->enabled());
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);  // no step: the routine ended before waiting
    Run(0.3f);
    EXPECT_GT(ScaleX(), 1.05f);  // the controller's pulse on unscaled time

    // A pause later hands over at the next step.
    engine::World::Reset();
    engine::Time::SetTimeScale(1);
    MakePulse();
    Frames(5, 0.01f);
    EXPECT_FALSE(animator->enabled());
    // Half speed is enough for the hand-over; game time need not stop entirely. The six frames
    // give the waiting routine time to reach its next step, where it notices the change.
    engine::Time::SetTimeScale(0.5f);
    Frames(6, 0.01f);
    EXPECT_TRUE(animator->enabled());
}

TEST_F(PulseTest, BoundsTheWrongWayRoundAreReportedAndReset) {
    auto* pulse = MakePulse(1.5f, 1.2f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "缩放参数错误，请重新设置"));
    EXPECT_FLOAT_EQ(pulse->scaleStartValue, 1.0f);
    EXPECT_FLOAT_EQ(pulse->scaleEndValue, 1.4f);
    // Equal bounds count as wrong too, since they leave no room to swing. With the first pair this
    // makes the two errors counted below.
    auto* same = MakePulse(1.3f, 1.3f);
    EXPECT_FLOAT_EQ(same->scaleEndValue, 1.4f);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// ---------------------------------------------------------------- privacy

// The confirm button of the menu's privacy panel, on the 1280 x 720 screen.
constexpr engine::Vector2 ConfirmButton{640, 230};
constexpr const char* PrivacyPath = "UI/Canvas/PrivacyPanel";

// Adds readers for the stored consent, the panel, the music and the back buttons. They look the
// objects up on every call, so they stay correct across scene loads.
class PrivacyTest : public StartupTest {
protected:
    // Asks whether the key exists, not what it holds: a stored refusal would count as stored as
    // well.
    static bool Stored() { return Raw("PPConfirmed") != "<absent>"; }
    // Dereferences the found panel unchecked, so the panel must exist; the tests assert Shown
    // first.
    static float Alpha() { return engine::GameObject::Find(PrivacyPath)->GetComponent<engine::CanvasGroup>()->alpha(); }
    // The menu music's source.
    static float MusicVolume() {
        // Without a music object the result is -1, which fails both the comparison with 0 and the
        // check for a volume above 0.
        auto* music = engine::FindObjectOfType<Game::BackgroundMusic>();
        return music ? music->GetComponent<engine::AudioSource>()->volume() : -1.0f;
    }
    // One disabled button is enough for false, but a scene without back buttons gives true. The
    // earlier EXPECT_FALSE shows that there is at least one, which gives the later EXPECT_TRUE its
    // meaning.
    static bool BackButtonsOn() {
        bool on = true;
        for (auto* b : engine::FindObjectsOfType<Game::BackButton>(true)) on = on && b->enabled();
        return on;
    }
};

TEST_F(PrivacyTest, AfterTheFirstRunTheMenuAsksUntilConfirmedAndOnlyConfirmStoresTheConsent) {
    // The stored state must be in place before the menu loads, since the panel decides from it
    // when it starts.
    skyline_test::AskPrivacyConsent();
    engine::SceneManager::LoadScene("Menu");
    Frame();
    // The question stands: music muted, panel up, back buttons off, nothing stored yet.
    ASSERT_TRUE(Shown(PrivacyPath));
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(Game::SoundManager::Instance().MusicMuted());
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_FALSE(BackButtonsOn());
    EXPECT_FALSE(Stored());
    // Waiting alone must neither close the panel nor count as consent.
    Run(5);
    EXPECT_TRUE(Shown(PrivacyPath));
    EXPECT_FALSE(Stored());

    // The panel takes the click over the menu; the music waits for the accept sound in real time.
    engine::Time::SetTimeScale(0);
    Click(ConfirmButton);
    // The consent, the alpha and the back buttons change within the click, while the mute and the
    // active object remain until the accept sound has run out.
    EXPECT_TRUE(Game::PrivacyViewController::Confirmed());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(BackButtonsOn());
    EXPECT_TRUE(Game::SoundManager::Instance().MusicMuted());
    EXPECT_TRUE(Shown(PrivacyPath));
    const float clip = engine::GameObject::Find(PrivacyPath)->GetComponent<Game::PrivacyViewController>()->m_AcceptSound->length();
    // A clip of no length would make the wait vanish, and the checks after it would prove nothing
    // about it.
    ASSERT_GT(clip, 0.1f);
    // Time scale is still 0 here, so the wait can only end if it counts real time.
    Run(clip + 0.1f);
    EXPECT_FALSE(Game::SoundManager::Instance().MusicMuted());
    EXPECT_GT(MusicVolume(), 0.0f);
    EXPECT_FALSE(Shown(PrivacyPath));

    // The next menu does not ask again.
    engine::Time::SetTimeScale(1);
    engine::SceneManager::LoadScene("Menu");
    Frame();
    EXPECT_FALSE(Shown(PrivacyPath));
    EXPECT_FALSE(Game::SoundManager::Instance().MusicMuted());
}

TEST_F(PrivacyTest, GivenConsentOrAFirstRunAsksNothingAndStoresNothing) {
    struct Case {
        bool detected, confirmed;
        bool active;
    };
    // The first pair has consent already, so the panel's object switches itself off. The second is
    // a first run without consent: the object stays active, but invisible at alpha 0 and not
    // interactable.
    for (const Case& c : {Case{true, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.detected) + std::to_string(c.confirmed));
        engine::World::Reset();
        Game::BaseProfile::StoreValue(c.detected, "PerformanceDetected");
        if (c.confirmed) skyline_test::SkipPrivacyConsent();
        else skyline_test::AskPrivacyConsent();
        auto* go = GameObject::Create("Privacy");
        auto* group = go->AddComponent<engine::CanvasGroup>();
        // Inactive while the canvas group is assigned, so that the controller finds it when it
        // wakes.
        go->SetActive(false);
        go->AddComponent<Game::PrivacyViewController>()->m_CanvasGroup = group;
        go->SetActive(true);
        Frame();
        EXPECT_EQ(go->activeSelf(), c.active);
        EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
        EXPECT_FALSE(group->interactable());
        EXPECT_FALSE(Game::SoundManager::Instance().MusicMuted());
        // Where consent was given, the key comes from the set-up above; on the first run it must
        // still be missing, so the panel itself wrote nothing.
        EXPECT_EQ(Stored(), c.confirmed);
    }
}

TEST_F(PrivacyTest, APanelDestroyedWhileAskingGivesTheMusicBack) {
    skyline_test::AskPrivacyConsent();
    engine::SceneManager::LoadScene("Menu");
    Frame();
    // Without this mute to begin with, the check after the destruction would pass for nothing.
    ASSERT_TRUE(Game::SoundManager::Instance().MusicMuted());
    engine::Destroy(engine::GameObject::Find(PrivacyPath));
    // The frame lets the destruction take effect; the panel must then lift its mute on the way
    // out, without treating its end as consent.
    Frame();
    EXPECT_FALSE(Game::SoundManager::Instance().MusicMuted());
    EXPECT_FALSE(Stored());
}

}  // namespace
