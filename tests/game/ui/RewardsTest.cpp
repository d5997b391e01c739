// The reward host and its panels (routing, the pop and the delayed close button in real time,
// close, get and double), the reward group's 30 s, the free-money buttons, the lock overlay, the
// analytics manager and the log mirror; and the offers in the Game scene, where every grant waits
// for the host's success and comes once per video.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Economy.h"
#include "content/RewardContent.h"
#include "engine/input/DevFeeder.h"
#include "engine/ui/KeyShortcut.h"
#include "game/bridge/Analytics.h"
#include "game/bridge/UITemplateDebug.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/ui/RewardController.h"
#include "game/ui/RewardOffers.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using engine::LogLevel;
using engine::Vector2;
using hud_test::HudTest;
using hud_test::Strings;
using Money = Game::Economy::PlayerInfoManager;

// Looks at the whole chain of parents, so an active panel under a hidden container counts as
// hidden. A path that finds nothing also gives false, which covers hidden and destroyed objects
// alike.
bool Shown(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go && go->activeInHierarchy();
}

constexpr const char* Landscape = "RewardController/RewardCanvas_Landscape";
const std::string Gift = std::string(Landscape) + "/GiftPanel";
const std::string Container = std::string(Landscape) + "/RewardPanel";
// Built from Gift, so it must stay below it: strings at namespace scope are initialised from top
// to bottom within a file.
const std::string Close = Gift + "/CloseBtn";
// The landscape panel's buttons on the 1280 x 720 screen.
constexpr Vector2 CloseButton{962, 532};
constexpr Vector2 GetButton{530, 226};
constexpr Vector2 DoubleButton{750, 226};

// The host poses as a device, names a channel and answers that rewards are on. Tests that need
// other answers set them before the controller is built, because it reads them as it starts.
class RewardsTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        host->SetDevice(true);
        host->SetAnswer("getChannel", std::string("Velmor"));
        host->SetAnswer("getReward", true);
    }
    // A fresh world with the same devices and host.
    void Restart() {
        // The reset throws away the world with its objects, so the input source, the host and the
        // platform system have to be put in place again. The host object itself lives on, and the
        // answers given to it stay valid.
        engine::World::Reset();
        engine::Input::SetSource(script);
        engine::Host::SetCurrent(host);
        world().Get<engine::PlatformSystem>();
    }
    // Builds the bridge, an event system for the clicks and the reward host, then runs one frame
    // so that the controller has chosen its canvas. It expects an empty world, which is why tests
    // that loop over cases call Restart() first.
    Game::RewardController* MakeHost() {
        MakeBridge();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        content::BuildRewardHost();
        auto* controller = engine::GameObject::Find("RewardController")->GetComponent<Game::RewardController>();
        Frame();
        // Start-up calls are dropped, so a test sees just the reports and videos it causes itself.
        host->ClearCalls();
        return controller;
    }
    // Hidden objects are not found by path: the panel through its canvas.
    Game::RewardPanel* Panel() {
        auto* canvas = engine::GameObject::Find(Landscape)->GetComponent<Game::RewardCanvas>();
        return canvas->rewardPanels.at(0)->GetComponent<Game::RewardPanel>();
    }
    // Uses the found object without a check, so call it only while the gift panel is showing.
    float GiftScale() { return engine::GameObject::Find(Gift)->transform()->localScale().x; }
    // Press and lift use the same pointer and the same point, so that the two together count as
    // one click on the button there.
    void Click(Vector2 at) {
        Press(-1, at);
        Lift(-1, at);
    }
};

// ---------------------------------------------------------------- host and routing

TEST_F(RewardsTest, TheHostShowsTheCanvasThatFitsWithEveryPanelHidden) {
    Game::RewardController* controller = MakeHost();
    EXPECT_TRUE(Shown(Landscape));
    EXPECT_FALSE(Shown("RewardController/RewardCanvas_Portrait"));
    EXPECT_EQ(controller->currentCanvas.get(), engine::GameObject::Find(Landscape)->GetComponent<Game::RewardCanvas>());
    // Follows the host's "getReward" answer from SetUp; the bare controller below ends up false in
    // spite of the same answer.
    EXPECT_TRUE(controller->isReward);
    EXPECT_FALSE(Shown(Container));
    EXPECT_FALSE(Shown(Gift));
    EXPECT_EQ(Game::RewardController::Instance(), controller);

    // Without its canvases the host says so and offers nothing.
    engine::World::Reset();
    // The reset destroyed the controller made above, so that pointer must not be used any more.
    // This one has no canvas below it, and the missing canvases are logged and switch the rewards
    // off.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<Game::RewardController>();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "未找到指定 Canvas "));
    EXPECT_FALSE(bare->isReward);
}

// A request ends in one of two ways, a state report to the host or the panel on screen, and never
// in both here. Rewards switched off or an empty panel name lead to a report. With rewards on, the
// channel decides: state 1 shows the panel for "Velmor" but is only reported for "Sarnic", which
// shows it for state 2.
TEST_F(RewardsTest, ChangeThePanelStateReportsOrShowsThePanel) {
    struct Case {
        bool isReward;
        const char* channel;
        int state;
        const char* panel;
        std::vector<int> reports;
        bool shown;
    };
    const Case cases[] = {
        {false, "Velmor", 2, "GiftPanel", {2}, false}, {true, "Velmor", 3, "", {3}, false},
        {true, "Sarnic", 1, "GiftPanel", {1}, false},  {true, "Sarnic", 2, "GiftPanel", {}, true},
        {true, "Velmor", 1, "GiftPanel", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + std::to_string(c.state) + " " + c.panel);
        Restart();
        // Must come before MakeHost(): Restart() keeps the host, so the answer of the previous
        // case would otherwise still stand.
        host->SetAnswer("getChannel", std::string(c.channel));
        Game::RewardController* controller = MakeHost();
        // Written after MakeHost(), because start-up sets this flag and would overwrite an earlier
        // value.
        controller->isReward = c.isReward;
        controller->ChangeThePanelState(c.state, c.panel);
        EXPECT_EQ(StateReports(), c.reports);
        EXPECT_EQ(Shown(Gift), c.shown);
        EXPECT_EQ(Shown(Container), c.shown);
    }
}

// ---------------------------------------------------------------- pop and close button

TEST_F(RewardsTest, WhilePausedAPanelPopsPastOneAndSettlesAndItsCloseButtonComesLater) {
    Game::RewardController* controller = MakeHost();
    // Game time stands still from here on, so whatever moves below has to run on real time.
    engine::Time::SetTimeScale(0);
    controller->ChangeThePanelState(1, "GiftPanel");
    EXPECT_FALSE(Shown(Close));
    // Taken before any frame has run, and already 0.175: the first growth step, 0.1 + 0.075,
    // happens within the call itself.
    std::vector<float> scales{GiftScale()};
    for (int i = 0; i < 60; ++i) {
        Frame(0.01f);
        // Keeps a value only when it differs from the last one, because frames of 0.01 s can fall
        // between two steps. Comparing floats exactly is fine here, as an untouched scale reads
        // back the same.
        if (GiftScale() != scales.back()) scales.push_back(GiftScale());
    }
    // 0.1 grows by 0.075 fifteen times, then shrinks by 0.05 five times.
    ASSERT_EQ(scales.size(), 20u);
    EXPECT_NEAR(scales.front(), 0.175f, 1e-4f);
    // The peak is the fifteenth value: 0.1 + 15 x 0.075 = 1.225. Five steps of 0.05 then bring it
    // down to 0.975, so the panel comes to rest slightly below 1.
    EXPECT_NEAR(scales[14], 1.225f, 1e-4f);
    EXPECT_NEAR(scales.back(), 0.975f, 1e-4f);
    EXPECT_FALSE(Shown(Close));
    Run(2.2f);  // 3 s of real time since the panel came up
    // The 60 short frames took 0.6 s, so with this run 2.8 s have passed. The next 0.3 s make 3.1
    // s and cross the limit.
    EXPECT_FALSE(Shown(Close));
    Run(0.3f);
    // An assertion rather than an expectation, because the scale check below would use a null
    // object if the button were still hidden.
    ASSERT_TRUE(Shown(Close));
    Run(0.2f);
    EXPECT_GE(engine::GameObject::Find(Close)->transform()->localScale().x, 1.0f);
}

TEST_F(RewardsTest, WithoutAnimationOrDelayPanelAndCloseButtonSimplyShow) {
    Game::RewardController* controller = MakeHost();
    controller->isShowAni = false;
    controller->isDelayShows = false;
    controller->ChangeThePanelState(1, "GiftPanel");
    // At full size straight after the call, without a frame; the close button is looked for one
    // frame later.
    EXPECT_FLOAT_EQ(GiftScale(), 1.0f);
    Frame();
    EXPECT_TRUE(Shown(Close));
    EXPECT_FLOAT_EQ(engine::GameObject::Find(Close)->transform()->localScale().x, 1.0f);
}

// The report sent on closing carries the panel's own panelState, not the state given to
// ChangeThePanelState: the loop always passes 2, yet the first case reports 1. Without
// isChangeState the panel closes silently. The digits logged after a video follow panelState too,
// "111" for 1 and "222" for 2.
TEST_F(RewardsTest, CloseGetAndDoubleHideThePanelAndTheVideosOnlyLog) {
    struct Case {
        Vector2 button;
        int state;
        bool changeState;
        std::vector<int> reports;
        Strings logged;
    };
    const Case cases[] = {
        {CloseButton, 1, true, {1}, {}},
        {CloseButton, 1, false, {}, {}},
        {GetButton, 1, true, {1}, {"领取奖励", "111"}},
        {DoubleButton, 2, true, {2}, {"领取双倍奖励", "222"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Restart();
        Game::RewardController* controller = MakeHost();
        Panel()->panelState = c.state;
        Panel()->isChangeState = c.changeState;
        controller->ChangeThePanelState(2, "GiftPanel");
        // Long enough for the delayed close button to be there, which the first two cases click.
        Run(3.5f);
        Click(c.button);
        EXPECT_FALSE(Shown(Gift));
        EXPECT_FALSE(Shown(Container));
        EXPECT_EQ(StateReports(), c.reports);
        EXPECT_EQ(host->CallCount("openVideo"), c.logged.empty() ? 0 : 1);
        // Posted in the close cases as well, where no video was asked for. In the other two it
        // stands for the watched video and brings the two log lines.
        host->Post("RewardSuccess");
        Frame();
        for (const auto& line : c.logged) EXPECT_TRUE(log.Contains(LogLevel::Log, line)) << line;
        // The recorded log survives Restart(), so lines left here could satisfy the check of a
        // later case.
        log.Clear();
    }
}

// ---------------------------------------------------------------- offers

TEST_F(RewardsTest, AGroupHidesItsOfferForThirtySecondsFromTheFirstClick) {
    auto* go = engine::GameObject::Create("Group");
    auto* group = go->AddComponent<Game::GameReward>();
    auto* props = engine::GameObject::Create("Props", go->transform());
    auto* first = engine::GameObject::Create("A", go->transform())->AddComponent<engine::Button>();
    auto* second = engine::GameObject::Create("B", go->transform())->AddComponent<engine::Button>();
    group->btns = {first, second};
    group->RewardProps = props;
    // The buttons and the props are assigned before this first frame, in which the group starts
    // up.
    Frame();
    first->Press();
    EXPECT_FALSE(props->activeSelf());
    Run(10);
    second->Press();  // does not start the 30 s again
    // 10 + 19.8 = 29.8 s since the first click, so the offer is still hidden; another 0.4 s make
    // 30.2 and bring it back. Had the second click started the time again, it would stay hidden
    // until 40 s.
    Run(19.8f);
    EXPECT_FALSE(props->activeSelf());
    Run(0.4f);
    EXPECT_TRUE(props->activeSelf());
    EXPECT_FALSE(group->isShow);
    EXPECT_FLOAT_EQ(group->time, 0);
}

// The money moves when the host reports success, not on the click. Two clicks ask for two videos,
// but the two successes posted afterwards pay 1000 and show a tip just once. In test mode the
// click pays at once, without a frame, which makes 2000 in all.
TEST_F(RewardsTest, FreeMoneyComesOncePerWatchedVideoAndAtOnceInTestMode) {
    Game::Constant* bridge = MakeBridge();
    // The player's values have to exist before Money() is read below.
    content::AddPlayerValues();
    auto* manager = engine::GameObject::Create("FreeMoney")->AddComponent<Game::FreeMoneyManager>();
    Frame();
    const int before = Money::Money();
    manager->ButtonClick();
    manager->ButtonClick();
    EXPECT_EQ(host->CallCount("openVideo"), 2);
    EXPECT_EQ(Money::Money(), before);  // nothing until the video is watched
    host->Post("RewardSuccess");
    host->Post("RewardSuccess", std::nullopt, 1);
    Frames(3);
    EXPECT_EQ(Money::Money(), before + 1000);
    EXPECT_EQ(host->CallCount("showTip"), 1);

    bridge->isTest = true;
    manager->ButtonClick();
    EXPECT_EQ(Money::Money(), before + 2000);
}

TEST_F(RewardsTest, TheVariantWithoutVideoTakesTheOfferAway) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        Restart();
        content::AddPlayerValues();
        auto* go = engine::GameObject::Create("FreeMoney");
        auto* button = engine::GameObject::Create("Button", go->transform())->AddComponent<engine::Button>();
        // Inactive while the manager is added, so that both fields below are set before it wakes.
        go->SetActive(false);
        auto* manager = go->AddComponent<Game::FreeMoneyManagerImproved>();
        // The offer's root object, which also carries the manager, so hiding the offer switches
        // off the manager's own object. The button itself is found among the children.
        manager->MoneyButton = go;
        manager->HideOnDeactivate = hide;
        go->SetActive(true);
        Frame();
        EXPECT_EQ(manager->button.get(), button);
        const int before = Money::Money();
        manager->ButtonClick();
        // HideOnDeactivate chooses how the offer goes away. When true, the object is switched off
        // and the button stays interactable; when false, the object stays and the button stops
        // being interactable. Neither way pays or opens a video.
        EXPECT_EQ(go->activeSelf(), !hide);
        EXPECT_EQ(button->interactable(), hide);
        EXPECT_EQ(Money::Money(), before);
        EXPECT_EQ(host->CallCount("openVideo"), 0);
    }
}

TEST_F(RewardsTest, ALockOverlayGoesWhenItsVideoIsWatched) {
    MakeBridge();
    auto* lock = engine::GameObject::Create("Lock");
    lock->AddComponent<Game::VideoNoLockIcon>();
    Frame();
    auto* button = lock->GetComponent<engine::Button>();
    // The test adds no button of its own, and without one there would be nothing to press below.
    ASSERT_NE(button, nullptr);  // made at start
    button->Press();
    EXPECT_EQ(host->CallCount("openVideo"), 1);
    EXPECT_TRUE(lock->activeSelf());
    host->Post("RewardSuccess");
    Frame();
    EXPECT_FALSE(lock->activeSelf());
}

// ---------------------------------------------------------------- analytics and log mirror

TEST_F(RewardsTest, TheFirstAnalyticsManagerLivesOnAndLaterOnesGo) {
    host->SetAnswer("getChannel", std::string("none"));
    auto* first = engine::GameObject::Create("AnalyticsManager")->AddComponent<Game::BaseAnalyticsManager>();
    // Removed along with its whole object during the next frame, so this pointer must not be used
    // after it.
    auto* second = engine::GameObject::Create("Another")->AddComponent<Game::BaseAnalyticsManager>();
    Frame();
    EXPECT_EQ(Game::BaseAnalyticsManager::Instance(), first);
    EXPECT_EQ(engine::GameObject::Find("Another"), nullptr);
    (void)second;
    // The first manager has to survive the scene change, and the one the scene brings has to give
    // way to it, so exactly one is left.
    engine::SceneManager::LoadScene("health");  // which makes one of its own
    Frame();
    EXPECT_EQ(Game::BaseAnalyticsManager::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<Game::BaseAnalyticsManager>().size(), 1u);
    // Nothing is checked after these two calls; they pass by returning without an exception.
    Game::BaseAnalyticsManager::Instance()->SendIntEvent("level", "number", 1);
    Game::Analytics::InitialQualitySet("Low", 0);
}

TEST_F(RewardsTest, TheLogMirrorAppendsEachLineToItsText) {
    // No text is attached yet, so this line reaches the log but not the text, and the expected
    // text below starts without it.
    Game::UITemplate::Debug::Log("unseen");
    auto* text = engine::GameObject::Create("Log")->AddComponent<engine::Text>();
    text->SetText("log");
    Game::UITemplate::Debug::logText = text;
    Game::UITemplate::Debug::Log("first");
    Game::UITemplate::Debug::LogFormat("{0} of {1:F1}", 2, 3.0f);
    EXPECT_EQ(text->text(), "log\nfirst\n2 of 3.0");
    EXPECT_EQ(log.Texts(LogLevel::Log), (Strings{"unseen", "first", "2 of 3.0"}));
    // The pointer is static and outlives the test, so it is cleared before the text it refers to
    // goes away with the world.
    Game::UITemplate::Debug::logText.reset();
}

// ---------------------------------------------------------------- in the game

// Where the Game scene's offers sit on the 1280 x 720 screen.
constexpr Vector2 FreeMoneyButton{95, 480};
// The lock lies over the gift, so the same point presses the lock's button first and, once the
// lock is gone, the gift's own.
constexpr Vector2 GiftButton{95, 400};

TEST_F(RewardsTest, InTheGameTheOffersGrantOncePerVideoAndTheGiftAsksTheHost) {
    world().Get<engine::PlatformSystem>();
    host->SetAnswer("getChannel", std::string("none"));
    engine::SceneManager::LoadScene("health");
    // The first scene moves on by itself: within this frame the menu becomes the active scene, and
    // the game is loaded from there.
    Frame();
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Menu");
    engine::SceneManager::LoadScene("Game");
    Frame();
    // Drops the calls made while loading, so the video counts below begin at zero and then add up
    // through the test.
    host->ClearCalls();

    const int before = Money::Money();
    Click(FreeMoneyButton);
    EXPECT_EQ(host->CallCount("openVideo"), 1);
    EXPECT_EQ(Money::Money(), before);
    host->Post("RewardSuccess");
    Frame();
    EXPECT_EQ(Money::Money(), before + 1000);
    host->Post("RewardSuccess");  // a second success for the same video grants nothing
    Frame();
    EXPECT_EQ(Money::Money(), before + 1000);

    // The gift is locked until a video is watched; then it asks the host for its panel.
    const std::string props = "UI/Canvas/Game/GameReward/RewardProps";
    // This click lands on the lock: the count rises from 1 to 2, and the gift panel does not come
    // yet.
    Click(GiftButton);
    EXPECT_TRUE(Shown(props + "/Lock"));
    EXPECT_EQ(host->CallCount("openVideo"), 2);
    host->Post("RewardSuccess");
    Frame();
    EXPECT_FALSE(Shown(props + "/Lock"));
    // The video for the lock pays no money; success goes to the offer that asked for it.
    EXPECT_EQ(Money::Money(), before + 1000);
    Click(GiftButton);
    EXPECT_FALSE(Shown(props));
    EXPECT_TRUE(Shown(Gift));
}

// The name of the UI's top hit at a screen point.
std::string TopHitAt(Vector2 p) {
    // Goes through the event system as a real pointer would, so it shows what covers a button. It
    // needs a current event system, and gives "nothing" when the list is empty or its first hit
    // has no object.
    engine::PointerEventData at;
    at.position = p;
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::current()->RaycastAll(at, hits);
    return hits.empty() || !hits.front().gameObject ? std::string("nothing") : hits.front().gameObject->name();
}

// On the desktop each offer's button has its key, which does what a click does and only while
// the button shows uncovered: the free money, the gift (the lock's button while the lock covers
// it), and the reward panel's get, double and close, whose keys do nothing before it shows.
TEST_F(RewardsTest, InTheGameEachOfferAnswersItsKeyAsItsClick) {
    using engine::KeyCode;
    // The desktop keys are switched on before the scenes are loaded and switched off again at the
    // end of the test.
    engine::DevFeeder::SetEnabled(true);
    world().Get<engine::PlatformSystem>();
    host->SetAnswer("getChannel", std::string("none"));
    engine::SceneManager::LoadScene("health");
    Frame();
    engine::SceneManager::LoadScene("Game");
    Frame();
    host->ClearCalls();
    // Holds the key for one frame and releases it for one, so each call is a single press and the
    // same key can be pressed again by the next call.
    auto key = [&](KeyCode k) {
        script->KeyDown(k);
        Frame();
        script->KeyUp(k);
        Frame();
    };

    // The panel's keys before it shows: nothing.
    for (KeyCode k : {KeyCode::Return, KeyCode::Tab, KeyCode::Delete}) key(k);
    EXPECT_EQ(host->CallCount("openVideo"), 0);
    EXPECT_TRUE(StateReports().empty());

    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Game");
    // The key acts only on a button nothing covers (what the top hit at its centre is, if not).
    auto* money = engine::GameObject::Find("UI/Canvas/Game/FreeMoney");
    ASSERT_NE(money, nullptr);
    // Checked before the key is tried, so a failure names the covering object instead of showing
    // up later as a missing video.
    ASSERT_TRUE(money->GetComponent<engine::KeyShortcut>()->Uncovered()) << TopHitAt(FreeMoneyButton);
    const int before = Money::Money();
    key(KeyCode::P);
    EXPECT_EQ(host->CallCount("openVideo"), 1);
    host->Post("RewardSuccess");
    Frame();
    EXPECT_EQ(Money::Money(), before + 1000);

    const std::string props = "UI/Canvas/Game/GameReward/RewardProps";
    // The same key serves the lock and the gift. While the lock is there it opens the lock's
    // video, the second one counted, and the gift panel stays hidden.
    key(KeyCode::F1);
    EXPECT_EQ(host->CallCount("openVideo"), 2) << "the lock's video";
    EXPECT_TRUE(Shown(props + "/Lock"));
    EXPECT_FALSE(Shown(Gift));
    host->Post("RewardSuccess");
    Frame();
    EXPECT_FALSE(Shown(props + "/Lock"));
    key(KeyCode::F1);
    EXPECT_FALSE(Shown(props)) << "the offer hidden for its 30 s";
    ASSERT_TRUE(Shown(Gift));

    struct Case {
        KeyCode key;
        int videos;
        Strings logged;
    };
    // Delete comes first because the panel has just been opened by F1 and its close button is
    // still waiting for its delay. Tab logs "111", not "222", since the digits follow the panel's
    // state, which is 1 here.
    const Case cases[] = {
        {KeyCode::Delete, 0, {}},
        {KeyCode::Return, 1, {"领取奖励", "111"}},
        {KeyCode::Tab, 1, {"领取双倍奖励", "111"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // The first case uses the panel opened by F1; the later ones open it again, because the
        // case before them closed it.
        if (!Shown(Gift)) Game::RewardController::Instance()->ChangeThePanelState(1, "GiftPanel");
        ASSERT_TRUE(Shown(Gift));
        // Remembered instead of cleared: the count still holds earlier videos, and the money key
        // must not add to it while the panel covers the button.
        const int videos = host->CallCount("openVideo");
        // Over the HUD: the money button's key does not reach it.
        key(KeyCode::P);
        EXPECT_EQ(host->CallCount("openVideo"), videos);
        if (c.key == KeyCode::Delete) {
            key(c.key);
            EXPECT_TRUE(Shown(Gift)) << "the close button is not shown yet";
        }
        // Past the 3 s delay, so the close button now shows and its key works.
        Run(3.5f);
        // From here the counts belong to this case alone: one state report for each key, and a
        // video for Return and Tab but not for Delete.
        host->ClearCalls();
        key(c.key);
        EXPECT_FALSE(Shown(Gift));
        EXPECT_FALSE(Shown(Container));
        EXPECT_EQ(StateReports(), std::vector<int>{1});
        EXPECT_EQ(host->CallCount("openVideo"), c.videos);
        host->Post("RewardSuccess");
        Frame();
        for (const auto& line : c.logged) EXPECT_TRUE(log.Contains(LogLevel::Log, line)) << line;
        // Both reward cases expect "111", so a line left over from Return could pass for the one
        // Tab has to log.
        log.Clear();
    }
    engine::DevFeeder::SetEnabled(false);
}

}  // namespace
