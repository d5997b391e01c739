// The host bridge: answers by mode (test mode, off the device, on the device), the log lines
// written before each call, one pending request per kind, the bridge's wake-up, the rights-holder
// line, and the receiver's checks of what the host sends.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"
#include "game/bridge/Constant.h"
#include "game/bridge/RewardNode.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestStore.h"

namespace {

using engine::LogLevel;
using Game::Constant;
using Strings = std::vector<std::string>;

// Drives one scene bridge against a scripted host and compares three things: the answer, the host
// calls and the log. Each mode is two switches that MakeBridge sets: whether the host counts as
// the device, and the bridge's isTest. OffDevice is both off. A test usually wakes a bridge,
// clears the calls and log lines the wake-up left, makes its calls, then posts host messages and
// steps a frame so the receiver handles them. Host, pending requests and data path are
// process-wide, so they are put back between tests.
enum class Mode { Test, OffDevice, Device };

class BridgeTest : public skyline_test::EngineTest, protected skyline_test::TestStore {
protected:
    // The scripted host is made current before anything can wake a bridge, because a wake-up on
    // the device already calls it. ClearPending drops requests an earlier test may have left,
    // since they are kept outside the world.
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        OpenStore();
        host = std::make_shared<engine::ScriptedHost>();
        engine::Host::SetCurrent(host);
        engine::Host::ClearPending();
        world().Get<engine::PlatformSystem>();
    }
    // Pending callbacks capture locals of the test body by reference, and some tests end with a
    // request still open, such as the video in MalformedMessagesAreLoggedAndIgnored. Clearing them
    // here keeps a later success from running a callback whose locals are gone.
    void TearDown() override {
        engine::Host::SetCurrent(nullptr);
        engine::Host::ClearPending();
        CloseStore();
        EngineTest::TearDown();
    }

    // A scene bridge with the receiver's template, woken in the given mode.
    Constant* MakeBridge(Mode mode, const std::string& name = "Constant") {
        // Set before the bridge wakes: on the device the wake-up asks the host for the rights
        // holder, so a later switch would change which calls are recorded.
        host->SetDevice(mode == Mode::Device);
        auto* go = engine::GameObject::Create(name);
        // Adding a component to an active object wakes it at once, with isTest still true and no
        // template. Keeping the object inactive delays the wake-up until SetActive(true), when
        // both fields are set.
        go->SetActive(false);
        auto* bridge = go->AddComponent<Constant>();
        bridge->isTest = mode == Mode::Test;
        bridge->RewardNode = engine::Templates::Find("RewardNode");
        go->SetActive(true);
        return bridge;
    }

    // Gives method names in call order, without arguments; tests that care about arguments index
    // host->Calls() themselves.
    std::vector<std::string> HostMethods() const {
        std::vector<std::string> out;
        for (const auto& c : host->Calls()) out.push_back(c.method);
        return out;
    }

    std::shared_ptr<engine::ScriptedHost> host;
};

// ---------------------------------------------------------------- answers by mode

TEST_F(BridgeTest, GettersAnswerByModeAndLogTheCachedValueFirst) {
    struct Case {
        Mode mode;
        std::string channel;
        int age;
        bool reward, order, adProj;
        int status, plan;
        Strings hostCalls;
    };
    // The scripted answers all differ from what a fresh bridge holds (Velmor, 8, true, false,
    // true, 0, 0), so a Device row that answered from the cache would fail on each getter. Test
    // mode has fixed answers of its own, seen in "none", 18 and the two false values where the
    // cache holds true.
    const Case cases[] = {
        {Mode::Test, "none", 18, false, false, false, 0, 0, {}},
        {Mode::OffDevice, "Velmor", 8, true, false, true, 0, 0, {}},
        {Mode::Device, "overseas", 12, false, true, false, 3, 4,
         {"getChannel", "getAge", "getReward", "getOrder", "getAdProj", "getStatus", "getPlan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The first bridge stays the instance, so without a new world the second row would still
        // be answered by the first row's bridge and its cached values.
        engine::World::Reset();
        host = std::make_shared<engine::ScriptedHost>();
        engine::Host::SetCurrent(host);
        host->SetAnswer("getChannel", std::string("overseas"));
        host->SetAnswer("getAge", 12);
        host->SetAnswer("getReward", false);
        host->SetAnswer("getOrder", true);
        host->SetAnswer("getAdProj", false);
        host->SetAnswer("getStatus", 3);
        host->SetAnswer("getPlan", 4);
        MakeBridge(c.mode);
        // On the device the wake-up has already called getRuanZhu, and in each mode it has logged.
        // Both records are emptied so the exact comparisons below see the getters alone.
        host->ClearCalls();
        log.Clear();

        EXPECT_EQ(Constant::getChannel(), c.channel);
        EXPECT_EQ(Constant::getAge(), c.age);
        EXPECT_EQ(Constant::getReward(), c.reward);
        EXPECT_EQ(Constant::getOrder(), c.order);
        EXPECT_EQ(Constant::getAdProj(), c.adProj);
        EXPECT_EQ(Constant::getStatus(), c.status);
        EXPECT_EQ(Constant::getPlan(), c.plan);
        EXPECT_EQ(HostMethods(), c.hostCalls);
        // The values held before the calls.
        EXPECT_EQ(log.Texts(LogLevel::Log), (Strings{"getChannel：Velmor", "getAge：8", "getReward：True", "getOrder：False",
                                                     "getAdProj" "True", "getStatus0", "getPlan0"}));
    }
}

// A device answer overwrites the bridge's stored value. Trelgo comes from the host once; after
// SetDevice(false) the same getter logs and returns the stored Trelgo, and the host's call count
// stays at 1.
TEST_F(BridgeTest, DeviceAnswersAreCachedForLaterOffDeviceCalls) {
    host->SetAnswer("getChannel", std::string("Trelgo"));
    MakeBridge(Mode::Device);
    EXPECT_EQ(Constant::getChannel(), "Trelgo");
    host->SetDevice(false);
    log.Clear();
    EXPECT_EQ(Constant::getChannel(), "Trelgo");
    EXPECT_TRUE(log.Contains(LogLevel::Log, "getChannel：Trelgo"));
    EXPECT_EQ(host->CallCount("getChannel"), 1);
}

TEST_F(BridgeTest, OnlyTheDeviceHostCountsAsTheDevice) {
    // The desktop host answers every getter, but it is not the device: the bridge keeps its own.
    engine::Host::SetCurrent(nullptr);
    auto* go = engine::GameObject::Create("Constant");
    // isTest is changed after the wake-up here, which is enough because the getters look at the
    // mode on each call.
    go->AddComponent<Constant>()->isTest = false;
    EXPECT_EQ(Constant::getChannel(), "Velmor");
    EXPECT_EQ(Constant::getAge(), 8);
    Constant::changeState(5);  // nothing reaches a host
}

// SetUp makes no bridge, so the static calls have no instance to work on. They still answer and
// log as in test mode: the video callback runs before openVideo returns, and the scripted host is
// not called.
TEST_F(BridgeTest, WithoutABridgeCallsActAsAFreshBridgeInTestMode) {
    EXPECT_EQ(Constant::Instance(), nullptr);
    EXPECT_EQ(Constant::getChannel(), "none");
    bool ran = false;
    Constant::openVideo([&] { ran = true; });
    EXPECT_TRUE(ran);
    Constant::changeState(1);
    EXPECT_TRUE(host->Calls().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Log, "changeState1"));
}

// ---------------------------------------------------------------- calls without answers

TEST_F(BridgeTest, CallsLogBeforeTheHostAndSomeLogOnlyOutOfTestMode) {
    struct Case {
        Mode mode;
        Strings logs;
        Strings hostCalls;
    };
    // In test mode clickYS, clickKF, showTip and wuchu leave no trace, while moreGame and
    // changeState still log. clickKF is the one call whose host method has another name,
    // openDialog.
    const Case cases[] = {
        {Mode::Test, {"moreGame", "changeState5"}, {}},
        {Mode::OffDevice, {"moreGame", "clickYS", "clickKF", "changeState5", "showTip：你好", "wuchu"}, {}},
        {Mode::Device,
         {"moreGame", "clickYS", "clickKF", "changeState5", "showTip：你好", "wuchu"},
         {"moreGame", "clickYS", "openDialog", "changeState", "showTip", "wuchu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        engine::World::Reset();
        host->ClearCalls();
        Constant* bridge = MakeBridge(c.mode);
        // Set after the wake-up, since the address is read when clickKF is called; it comes back
        // below as the second argument of openDialog.
        bridge->CustomerServiceEmail = "help@example.org";
        host->ClearCalls();
        log.Clear();
        Constant::moreGame();
        Constant::clickYS();
        Constant::clickKF();
        Constant::changeState(5);
        Constant::showTip("你好");
        Constant::wuchu();
        EXPECT_EQ(log.Texts(LogLevel::Log), c.logs);
        EXPECT_EQ(HostMethods(), c.hostCalls);
    }
    // The arguments as the host receives them.
    const auto& calls = host->Calls();
    // The host still holds the calls of the last row, Device, so that row must stay last. The size
    // is asserted because the indexes below would otherwise read past the end: 2 is openDialog, 3
    // changeState, 4 showTip.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[2].args, (std::vector<engine::HostArg>{std::string("客服邮箱"), std::string("help@example.org")}));
    EXPECT_EQ(calls[3].args, std::vector<engine::HostArg>{5});
    EXPECT_EQ(calls[4].args, std::vector<engine::HostArg>{std::string("你好")});
}

TEST_F(BridgeTest, ExitQuitsAtOnceInTestModeAndOffTheDeviceAndAsksTheDeviceOtherwise) {
    struct Case {
        Mode mode;
        bool quits;
        int hostExits;
    };
    // The Device row expects no quit right after two rows that requested one, so it depends on the
    // flag being cleared between rows.
    const Case cases[] = {{Mode::Test, true, 0}, {Mode::OffDevice, true, 0}, {Mode::Device, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        engine::World::Reset();
        host->ClearCalls();
        MakeBridge(c.mode);
        log.Clear();
        Constant::exit();
        EXPECT_EQ(engine::Application::quitRequested(), c.quits);
        EXPECT_EQ(host->CallCount("exit"), c.hostExits);
        EXPECT_TRUE(log.Contains(LogLevel::Log, "exit"));
    }
}

// ---------------------------------------------------------------- pending requests

TEST_F(BridgeTest, InTestModeAndOffTheDeviceARequestCompletesBeforeItReturns) {
    // Both callbacks capture a local and run inside the call itself, so the order in ran is the
    // order of the calls and no frame is needed.
    for (Mode mode : {Mode::Test, Mode::OffDevice}) {
        SCOPED_TRACE(static_cast<int>(mode));
        engine::World::Reset();
        MakeBridge(mode);
        Strings ran;
        Constant::openVideo([&] { ran.push_back("video"); });
        Constant::pay(0, [&] { ran.push_back("paid"); });
        EXPECT_EQ(ran, (Strings{"video", "paid"}));
        EXPECT_TRUE(host->Calls().empty());
    }
}

// Each kind of request has one slot. The second openVideo replaces the first callback, though the
// host is asked both times, and pay does not disturb the video slot. One RewardSuccess therefore
// runs "second video" alone.
TEST_F(BridgeTest, OnTheDeviceTheLatestRequestRunsOnceWhenItsSuccessArrives) {
    MakeBridge(Mode::Device);
    Strings ran;
    Constant::openVideo([&] { ran.push_back("first video"); });
    Constant::openVideo([&] { ran.push_back("second video"); });
    Constant::pay(7, [&] { ran.push_back("paid"); });
    EXPECT_TRUE(ran.empty());
    // getRuanZhu comes from the wake-up, as the calls are not cleared here; that puts pay at index
    // 3.
    EXPECT_EQ(HostMethods(), (Strings{"getRuanZhu", "openVideo", "openVideo", "pay"}));
    EXPECT_EQ(host->Calls()[3].args, std::vector<engine::HostArg>{7});
    EXPECT_TRUE(log.Contains(LogLevel::Log, "pay7"));

    host->Post("RewardSuccess");
    host->Post("buySuccess");
    Frame();
    EXPECT_EQ(ran, (Strings{"second video", "paid"}));
    // The log is not cleared after this, so having no warnings at this point is what lets the
    // later check expect exactly the two from the repeated messages.
    EXPECT_EQ(log.Texts(LogLevel::Warning), Strings{});

    // Repeated or stray successes grant nothing again.
    host->Post("RewardSuccess");
    host->Post("buySuccess");
    Frame();
    EXPECT_EQ(ran, (Strings{"second video", "paid"}));
    EXPECT_EQ(log.Texts(LogLevel::Warning), (Strings{"RewardNode: RewardSuccess with no pending request; ignored",
                                                     "RewardNode: buySuccess with no pending request; ignored"}));
}

// The slot has to be emptied before its callback runs; emptied afterwards, it would lose the
// request the callback has just made. The first success makes videos 1 and asks again, the second
// makes it 2 and stops, and the third finds nothing pending.
TEST_F(BridgeTest, ACallbackMayAskForTheNextRequest) {
    MakeBridge(Mode::Device);
    int videos = 0;
    // The function refers to itself by reference, so it must outlive each request that holds a
    // copy of it; it stays in scope until the test ends.
    std::function<void()> again = [&] {
        ++videos;
        if (videos < 2) Constant::openVideo(again);
    };
    Constant::openVideo(again);
    for (int i = 0; i < 3; ++i) {
        host->Post("RewardSuccess");
        Frame();
    }
    EXPECT_EQ(videos, 2);
    EXPECT_EQ(host->CallCount("openVideo"), 2);
}

// ---------------------------------------------------------------- wake-up

TEST_F(BridgeTest, WakeUpMakesTheReceiverOnceAndTheFirstBridgeStays) {
    Constant* first = MakeBridge(Mode::Test);
    engine::GameObject* node = engine::GameObject::Find("RewardNode");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->GetComponent<Game::RewardNode>());
    EXPECT_EQ(log.Texts(LogLevel::Log), (Strings{"Constant Start", "RewardNode instantiated from prefab."}));

    log.Clear();
    MakeBridge(Mode::Test, "SecondConstant");
    // A second bridge still runs its wake-up and logs, but it neither takes over as the instance
    // nor adds another receiver.
    EXPECT_EQ(Constant::Instance(), first);
    EXPECT_EQ(log.Texts(LogLevel::Log), (Strings{"Constant Start", "RewardNode already exists in the scene."}));
    EXPECT_EQ(engine::FindObjectsOfType<Game::RewardNode>().size(), 1u);

    // The receiver lives on in the persistent scene once it has started.
    Frame();
    EXPECT_TRUE(node->scene()->isPersistent());
}

// The component is added to an active object, so it wakes inside AddComponent with its RewardNode
// template unset. It logs the error and carries on without a receiver.
TEST_F(BridgeTest, WithoutATemplateTheWakeUpLogsTheError) {
    auto* go = engine::GameObject::Create("Constant");
    go->AddComponent<Constant>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RewardNode prefab not found in Resources/my/prefabs."));
    EXPECT_FALSE(engine::GameObject::Find("RewardNode"));
}

TEST_F(BridgeTest, TheRightsHolderReplacesTheLastLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // What follows the last newline is replaced: "A\nB\nC" loses C and keeps the two lines before
    // it. Text without a newline is one last line, so "A" and the empty text both become the
    // holder line alone.
    const Case cases[] = {
        {"A\nB\nC", "A\nB\n著作权人：X"},
        {"A", "著作权人：X"},
        {"", "著作权人：X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::World::Reset();
        // On the device the wake-up would ask the host for the holder, even in test mode, and "X"
        // would not be the bridge's own value any more.
        host->SetDevice(false);
        auto* go = engine::GameObject::Create("Constant");
        go->SetActive(false);
        auto* text = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
        text->SetText(c.text);
        auto* bridge = go->AddComponent<Constant>();
        bridge->copyRighter = "X";
        bridge->gameText = text;
        go->SetActive(true);
        EXPECT_EQ(text->text(), c.expected);
        EXPECT_EQ(bridge->copyrightHolder, "X");
        bridge->UpdateCopyrightText();  // the same holder: written once
        EXPECT_EQ(text->text(), c.expected);
    }
}

// Off the device the desktop's stand-in may keep a channel (the game's --channel): the bridge
// takes it as its stored answer; without one it keeps "Velmor". Test mode still answers "none".
TEST_F(BridgeTest, OffTheDeviceTheChannelTheDesktopKeepsIsTheBridgesAnswer) {
    engine::AppInfo::SetPersistentDataPath(dir.path());
    engine::Host::SetCurrent(nullptr);  // the desktop stand-in
    MakeBridge(Mode::OffDevice, "Plain");
    EXPECT_EQ(Constant::getChannel(), "Velmor");
    // The first bridge would otherwise remain the instance and go on answering "Velmor".
    engine::World::Reset();

    ASSERT_TRUE(engine::DesktopHost::StoreChannel("overseas"));
    engine::Host::SetCurrent(nullptr);
    Constant* bridge = MakeBridge(Mode::OffDevice);
    // Read before any getter is called, so the stored channel must have been taken during the
    // wake-up; it therefore has to be stored before MakeBridge.
    EXPECT_EQ(bridge->sChannel, "overseas");
    EXPECT_EQ(Constant::getChannel(), "overseas");
    bridge->isTest = true;
    EXPECT_EQ(Constant::getChannel(), "none");
    // The path is process-wide and would otherwise point later tests at this test's directory.
    engine::AppInfo::SetPersistentDataPath("");
}

// Names match exactly, including case: "overseas" is known while "Overseas" and "velmor" are not,
// and the empty name is refused.
TEST_F(BridgeTest, TheKnownChannelsAreTheStoresTestModeAndOverseas) {
    for (const char* name : {"none", "overseas", "Velmor", "Sarnic", "Dunelo", "Kemra", "Trelgo"}) EXPECT_TRUE(Constant::IsChannel(name)) << name;
    for (const char* name : {"", "Overseas", "velmor", "en"}) EXPECT_FALSE(Constant::IsChannel(name)) << name;
}

TEST_F(BridgeTest, OnTheDeviceTheRightsHolderIsAskedForEvenInTestMode) {
    host->SetAnswer("getRuanZhu", std::string("Skyline Studio"));
    auto* bridge = engine::GameObject::Create("Constant")->AddComponent<Constant>();
    // Guards the premise: a new bridge starts in test mode. Nothing here calls SetDevice, so the
    // test also relies on a new scripted host counting as the device.
    ASSERT_TRUE(bridge->isTest);
    EXPECT_EQ(Constant::getCopyRighter(), "Skyline Studio");
    EXPECT_EQ(bridge->copyRighter, "Skyline Studio");
    EXPECT_EQ(host->CallCount("getRuanZhu"), 2);  // at wake-up and now
}

// ---------------------------------------------------------------- what the host sends

TEST_F(BridgeTest, MalformedMessagesAreLoggedAndIgnored) {
    MakeBridge(Mode::Device);
    int granted = 0;
    Constant::openVideo([&] { ++granted; });
    Frame();  // the receiver starts
    struct Case {
        const char* method;
        // No argument and an empty argument are different cases: RewardSuccess accepts the first
        // and refuses the second, while budan refuses both with different warnings.
        std::optional<std::string> arg;
        const char* warning;
    };
    // One digit over the limit of 64; the next test takes the longest number that is accepted.
    const std::string tooLong(65, '7');
    const Case cases[] = {
        {"RewardSuccess", std::string(), "RewardNode: RewardSuccess takes no argument; ignored"},
        {"RewardSuccess", std::string("1"), "RewardNode: RewardSuccess takes no argument; ignored"},
        {"buySuccess", std::string("x"), "RewardNode: buySuccess takes no argument; ignored"},
        {"budan", std::nullopt, "RewardNode: budan without an order number; ignored"},
        {"budan", std::string(), "RewardNode: budan order number is not 1 to 64 ASCII digits; ignored"},
        {"budan", std::string("12a"), "RewardNode: budan order number is not 1 to 64 ASCII digits; ignored"},
        {"budan", std::string("-12"), "RewardNode: budan order number is not 1 to 64 ASCII digits; ignored"},
        {"budan", std::string("１２"), "RewardNode: budan order number is not 1 to 64 ASCII digits; ignored"},
        {"budan", std::string("1\n2"), "RewardNode: budan order number is not 1 to 64 ASCII digits; ignored"},
        {"budan", tooLong, "RewardNode: budan order number is not 1 to 64 ASCII digits; ignored"},
        {"grantEverything", std::nullopt, "No component of 'RewardNode' takes the message 'grantEverything'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + std::string(" ") + c.arg.value_or("(none)"));
        log.Clear();
        host->Post(c.method, c.arg);
        Frame();
        // The whole list is compared, so each bad message gives exactly one warning. The empty Log
        // list below shows it was refused before the line that an accepted message writes.
        EXPECT_EQ(log.Texts(LogLevel::Warning), Strings{c.warning});
        EXPECT_TRUE(log.Texts(LogLevel::Log).empty());
    }
    // A video request was pending all along, so a malformed RewardSuccess that slipped through
    // would have counted here. The empty key list likewise shows that no refused order number was
    // stored.
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(engine::PreferenceStore::Default().Keys(), Strings{});
}

TEST_F(BridgeTest, AnOrderNumberIsRecordedUnderItsOwnKey) {
    MakeBridge(Mode::Device);
    Frame();
    // The number is kept as text: 64 nines fit no integer type, and "0042" keeps its leading zeros
    // in the key "budan0042".
    const std::string longest(64, '9');
    for (const std::string& order : {std::string("0042"), longest}) {
        log.Clear();
        host->Post("budan", order);
        Frame();
        EXPECT_EQ(log.Texts(LogLevel::Log), Strings{"budan" + order});
        EXPECT_EQ(engine::Prefs::GetInt("budan" + order), 1);
    }
    EXPECT_EQ(engine::PreferenceStore::Default().Keys(), (Strings{"budan0042", "budan" + longest}));
    // The order must already be flushed when the message has been handled, not left for a later
    // save.
    EXPECT_FALSE(engine::PreferenceStore::Default().HasUnflushedChanges());
}

TEST_F(BridgeTest, ASuccessWithoutALiveBridgeIsIgnored) {
    MakeBridge(Mode::Device);
    Frame();
    // The receiver has started and lives in the persistent scene, so it outlasts the bridge and
    // still gets the message. No request is pending either, yet the warning names the bridge, so
    // that check comes first.
    engine::DestroyImmediate(engine::GameObject::Find("Constant"));
    log.Clear();
    host->Post("RewardSuccess");
    Frame();
    EXPECT_EQ(log.Texts(LogLevel::Log), Strings{"RewardSuccess"});
    EXPECT_EQ(log.Texts(LogLevel::Warning), Strings{"RewardNode: RewardSuccess with no live bridge; ignored"});
}

}  // namespace
