/*
 * Checks how the game talks to the platform it runs on: calls go out through the current host, and
 * answers that take time come back as queued messages. Desktop and scripted hosts are asked
 * directly, then the queue is drained either by hand into a capturing receiver or by whole frames
 * that carry messages to components on an object named RewardNode. The current host, the queue,
 * the receiver and the quit handler are shared by the whole process, so the fixture clears them
 * around each of its tests. The AppInfo facts are process-wide too, and the tests that change them
 * set them again before they end.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/scene/SceneAll.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/support/Fixtures.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Host state is process-wide; every test starts from the desktop host and an empty queue.
class HostTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Reset();
    }
    // The host state is cleared while the engine fixture is still up, the reverse of the order in
    // SetUp.
    void TearDown() override {
        Reset();
        EngineTest::TearDown();
    }
    // Runs on both sides of a test. A quit handler may hold a reference to a local variable of the
    // test body, so it must not stay installed for the next test.
    static void Reset() {
        Host::SetCurrent(nullptr);
        Host::ClearPending();
        Host::SetReceiver(nullptr);
        Host::SetQuitHandler(nullptr);
    }
    // Captures deliveries instead of looking up scene objects.
    void Capture() {
        // The receiver holds its own share of the list, so recording does not depend on the
        // fixture's member. An entry reads "RewardNode.budan(1024)" with an argument and
        // "RewardNode.RewardSuccess" without one.
        auto seen = std::make_shared<Strings>();
        captured = seen;
        Host::SetReceiver([seen](const std::string& object, const std::string& method, const std::optional<std::string>& arg) {
            seen->push_back(object + "." + method + (arg ? "(" + *arg + ")" : ""));
            return true;
        });
    }
    std::shared_ptr<Strings> captured;
};

TEST_F(HostTest, TheDesktopHostAnswersWithTheOffDeviceValues) {
    // Reset has set the current host to null, and Current answers that with a DesktopHost rather
    // than a null pointer.
    std::shared_ptr<Host> host = Host::Current();
    EXPECT_NE(std::dynamic_pointer_cast<DesktopHost>(host), nullptr);
    EXPECT_FALSE(host->IsDevice());
    EXPECT_EQ(AppInfo::Platform(), "desktop");
    EXPECT_FALSE(AppInfo::IsAndroid());

    EXPECT_TRUE(host->CallBool("getReward"));
    EXPECT_FALSE(host->CallBool("getOrder"));
    EXPECT_TRUE(host->CallBool("getAdProj"));
    EXPECT_EQ(host->CallString("getChannel"), "Velmor");
    EXPECT_EQ(host->CallInt("getAge"), 8);
    EXPECT_EQ(host->CallInt("getStatus"), 0);
    EXPECT_EQ(host->CallInt("getPlan"), 0);
    EXPECT_EQ(host->CallString("getRuanZhu"), "");

    int quits = 0;
    // The counter is captured by reference and must read exactly 1 after the four calls, so only
    // "exit" may reach the handler.
    Host::SetQuitHandler([&] { ++quits; });
    host->Call("showTip", {std::string("Reward received")});
    host->Call("changeState", {5});
    host->Call("openVideo");
    host->Call("exit");
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Toast: Reward received"));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Host::PendingCount(), 0u) << "the desktop host never answers by message";
}

// The desktop's channel (the game's --channel) is kept in the data folder for later starts.
TEST_F(HostTest, TheDesktopHostKeepsTheChannelStoredForItForLaterStarts) {
    platform_test::TempDir dir;
    // The folder is chosen before the first question about the channel, because that is where the
    // channel is kept.
    AppInfo::SetPersistentDataPath(dir.File("data"));  // not made yet: storing makes it
    std::shared_ptr<Host> host = Host::Current();
    EXPECT_EQ(host->StoredChannel(), std::nullopt);
    EXPECT_EQ(host->CallString("getChannel"), "Velmor");

    ASSERT_TRUE(DesktopHost::StoreChannel("overseas"));
    EXPECT_EQ(DesktopHost::ChannelFile(), dir.File("data") + "/channel");
    // Dropping the current host makes the next Current call start without anything the earlier
    // host object might remember, so "overseas" has to come from storage.
    Host::SetCurrent(nullptr);  // a later start's stand-in
    EXPECT_EQ(Host::Current()->StoredChannel(), std::optional<std::string>("overseas"));
    EXPECT_EQ(Host::Current()->CallString("getChannel"), "overseas");
    ASSERT_TRUE(DesktopHost::StoreChannel("Kemra"));
    // This time the host is not dropped, so a newly stored channel must show without a restart.
    EXPECT_EQ(Host::Current()->StoredChannel(), std::optional<std::string>("Kemra"));

    // A device's host (or a test's) keeps none.
    EXPECT_EQ(ScriptedHost().StoredChannel(), std::nullopt);
    // An unwritable folder: false, said once.
    AppInfo::SetPersistentDataPath("/proc/no-such-folder");
    // On Linux, folders cannot be created under /proc, whatever rights the test runs with, so
    // storing has to fail here.
    EXPECT_FALSE(DesktopHost::StoreChannel("overseas"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Reset does not cover the data path, so the test sets it itself.
    AppInfo::SetPersistentDataPath("");
}

TEST_F(HostTest, AScriptedHostRecordsCallsAndAnswersFromItsScript) {
    auto host = std::make_shared<ScriptedHost>();
    Host::SetCurrent(host);
    EXPECT_EQ(Host::Current(), host);
    EXPECT_EQ(AppInfo::Platform(), "device");

    host->SetAnswer("getChannel", std::string("TapTap"));
    host->SetAnswer("getAge", 12);
    // A text is scripted for a method that is later asked for a bool, to show that a mismatch
    // gives false and a logged error instead of an exception.
    host->SetAnswer("getReward", std::string("not a bool"));
    // The host is captured by reference. A copy of the shared pointer kept in the host's own
    // callback would make the host own itself.
    host->OnCall("openVideo", [&](const std::vector<HostArg>&) {
        host->Post("RewardSuccess", std::nullopt, 2);  // the video ends two frames later
        return HostResult{};
    });

    EXPECT_EQ(Host::Current()->CallString("getChannel"), "TapTap");
    EXPECT_EQ(Host::Current()->CallInt("getAge"), 12);
    EXPECT_EQ(Host::Current()->CallInt("getPlan"), 0) << "unscripted: the type's default";
    EXPECT_FALSE(Host::Current()->CallBool("getReward"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Host call getReward: expected a bool result"));
    Host::Current()->Call("pay", {0});
    Host::Current()->Call("openDialog", {std::string("客服邮箱"), std::string("help@example.com")});
    Host::Current()->Call("openVideo");

    // Answered, unscripted and mistyped calls are all recorded, in call order: four questions at
    // indexes 0 to 3, then pay at 4, openDialog at 5 and openVideo at 6.
    ASSERT_EQ(host->Calls().size(), 7u);
    EXPECT_EQ(host->Calls()[4].method, "pay");
    EXPECT_EQ(host->Calls()[4].args, std::vector<HostArg>{0});
    EXPECT_EQ(host->Calls()[5].args, (std::vector<HostArg>{std::string("客服邮箱"), std::string("help@example.com")}));
    EXPECT_EQ(host->CallCount("openVideo"), 1);
    // No frame has run since openVideo, so its delayed message is still waiting in the queue.
    EXPECT_EQ(Host::PendingCount(), 1u);
}

// A message posted with count n arrives at delivery n + 1. The first one posted has count 2 and
// comes last, in frames[2]. The second has count 0 and comes in frames[0]. The two with count 1
// share frames[1] and keep their posting order.
TEST_F(HostTest, MessagesArriveInOrderAfterTheirFrameCount) {
    Capture();
    Host::PostMessage("buySuccess", std::nullopt, 2);
    Host::PostMessage("RewardSuccess");
    Host::PostMessage("budan", std::string("1024"), 1);
    Host::PostMessage("RewardSuccess", std::nullopt, 1);

    Strings frames[3];
    for (Strings& f : frames) {
        Host::DeliverPending();
        f = *captured;
        // Emptied after each delivery, so each entry of frames holds the messages of one delivery
        // only.
        captured->clear();
    }
    EXPECT_EQ(frames[0], Strings{"RewardNode.RewardSuccess"});
    EXPECT_EQ(frames[1], (Strings{"RewardNode.budan(1024)", "RewardNode.RewardSuccess"}));
    EXPECT_EQ(frames[2], Strings{"RewardNode.buySuccess"});
    EXPECT_EQ(Host::PendingCount(), 0u);
}

// The scene's receiver: logs what arrived and what its Update saw.
class RewardNode : public Behaviour {
public:
    std::shared_ptr<Strings> events = std::make_shared<Strings>();
    // The frame number is recorded here and in Update, so a test can tell whether both happened in
    // the same frame.
    void RewardSuccess() { events->push_back("RewardSuccess@" + std::to_string(Time::frameCount())); }
    void Budan(const std::string& order) { events->push_back("budan" + order); }
    void Update() override { events->push_back("Update@" + std::to_string(Time::frameCount())); }
    // The names in this table are the ones messages are sent by, and they may differ from the
    // method's name: "budan" calls Budan.
    ENGINE_MESSAGES(Behaviour, {"RewardSuccess", &RewardNode::RewardSuccess}, {"budan", &RewardNode::Budan})
};

TEST_F(HostTest, MessagesReachTheActiveRewardNodeInTheInputStage) {
    world().Get<PlatformSystem>();
    GameObject* go = GameObject::Create("RewardNode");
    auto events = go->AddComponent<RewardNode>()->events;
    // One frame runs before anything is posted and its events are thrown away, so that index 0 is
    // the first delivery.
    Frame();
    events->clear();

    // This host is never made the current one. Its posts still reach the scene, because the queue
    // belongs to Host as a whole and not to one instance.
    auto host = std::make_shared<ScriptedHost>();
    host->Post("RewardSuccess");
    host->Post("budan", std::string("77"), 1);
    Frame();
    Frame();
    // Two frames give four events: RewardSuccess and Update in the first, budan77 and Update in
    // the second.
    ASSERT_EQ(events->size(), 4u);
    // "RewardSuccess@" is 14 characters long, so substr(14) below is the frame number. Putting it
    // after "Update@" checks both the order and that the frame is the same.
    EXPECT_EQ((*events)[0].substr(0, 14), "RewardSuccess@");
    EXPECT_EQ((*events)[1], "Update@" + (*events)[0].substr(14)) << "delivered before the frame's Update";
    EXPECT_EQ((*events)[2], "budan77");

    go->SetActive(false);
    host->Post("RewardSuccess");
    Frame();
    // The size stays at 4 because the inactive object gets neither the message nor an Update.
    EXPECT_EQ(events->size(), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Host message RewardSuccess dropped: no active object named RewardNode"));
}

// A receiver that sees each argument as sent: none, an empty text or a text.
class RawReceiver : public Behaviour {
public:
    ENGINE_MESSAGES(Behaviour, {"Take", &RawReceiver::Take})
    Strings seen;
    // Taking the raw MessageArg keeps a message without argument (monostate) apart from one with
    // an empty text, which a std::string parameter could not do.
    void Take(const MessageArg& arg) {
        if (std::holds_alternative<std::monostate>(arg)) seen.push_back("missing");
        else if (const std::string* s = std::get_if<std::string>(&arg)) seen.push_back("text '" + *s + "'");
        else seen.push_back("other");
    }
};

TEST_F(HostTest, ArgumentsArriveAsSentAndUntakenMessagesAreWarned) {
    world().Get<PlatformSystem>();
    GameObject* go = GameObject::Create("RewardNode");
    auto* receiver = go->AddComponent<RawReceiver>();
    Host::PostMessage("Take");
    Host::PostMessage("Take", std::string());
    Host::PostMessage("Take", std::string("42"));
    // Grant is missing from the receiver's table. It is posted last and must leave the three
    // deliveries before it untouched.
    Host::PostMessage("Grant", std::string("1"));
    Frame();
    EXPECT_EQ(receiver->seen, (Strings{"missing", "text ''", "text '42'"}));
    // Compares the complete list of warnings, so the three messages that were taken must not have
    // caused one.
    EXPECT_EQ(log.Texts(LogLevel::Warning), Strings{"No component of 'RewardNode' takes the message 'Grant'"});
}

// Runs without the fixture, so it has to put back each value it changes. The first three checks
// rely on nobody having left another screen size behind.
TEST(AppInfo, FactsHaveHeadlessDefaultsAndCanBeSet) {
    EXPECT_EQ(AppInfo::ScreenWidth(), 1280);
    EXPECT_EQ(AppInfo::ScreenHeight(), 720);
    EXPECT_EQ(AppInfo::ScreenDpi(), 0);
    AppInfo::SetScreen(1920, 1080, 160);
    EXPECT_EQ(AppInfo::ScreenWidth(), 1920);
    EXPECT_EQ(AppInfo::ScreenDpi(), 160);
    AppInfo::SetScreen(1280, 720, 0);

#ifdef NDEBUG
    EXPECT_FALSE(AppInfo::IsDevelopmentBuild());
#else
    EXPECT_TRUE(AppInfo::IsDevelopmentBuild());
#endif
    // The flag is flipped relative to its present value, which tests the setter in debug and
    // release builds alike, and is then restored for later tests.
    const bool development = AppInfo::IsDevelopmentBuild();
    AppInfo::SetDevelopmentBuild(!development);
    EXPECT_EQ(AppInfo::IsDevelopmentBuild(), !development);
    AppInfo::SetDevelopmentBuild(development);

    EXPECT_GT(AppInfo::SystemMemorySize(), 0);
}

}  // namespace
