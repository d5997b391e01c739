// The message log frame by frame: one message appears per frame, strictly after the last
// appearance + StartedShowTime; the oldest goes in the frame the shown list reaches
// MaxMessageCount; removals run on game time; nothing queued is dropped.

#include <string>
#include <vector>

#include "engine/ui/UIAll.h"
#include "game/core/InGameLogManager.h"
#include "tests/support/SoundFixture.h"

namespace sound_test {
namespace {

using Game::InGameLogManager;
using Game::MessageType;

// Drives a real message log with a small text template, a panel and a start position, one frame at
// a time. Tests queue messages, step frames and compare the texts on show, so the results depend
// on the spacing and life time set here and on the game's time scale.
class InGameLogTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // SetUp runs once per test, so the template is registered only when none of that name
        // exists.
        if (!engine::Templates::Find("TestLogText"))
            engine::Templates::Register("TestLogText", [](engine::GameObject& go) {
                go.AddComponent<engine::RectTransform>();
                go.AddComponent<engine::Text>();
            });
        auto* panel = engine::GameObject::Create("Panel");
        panel->AddComponent<engine::RectTransform>();
        auto* start = engine::GameObject::Create("Start", panel->transform())->AddComponent<engine::RectTransform>();
        start->SetAnchoredPosition({5, 7});
        log = engine::GameObject::Create("Log")->AddComponent<InGameLogManager>();
        log->TextSample = engine::Templates::Find("TestLogText");
        log->InGameLogPanel = panel;
        log->StartTextPosition = start;
        // Short times keep the tests brief: 0.1 s between appearances, and 1 s, or 50 frames of
        // 0.02 s, on show.
        log->StartedShowTime = 0.1f;
        log->MessageLifeTime = 1;
        Frame();
    }
    // Copies the texts in the log's own order, oldest first, so a result can be compared with one
    // taken in a later frame.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> out;
        for (const auto& m : log->Shown()) out.push_back(m->GetComponent<engine::Text>()->text());
        return out;
    }
    InGameLogManager* log = nullptr;
};

TEST_F(InGameLogTest, MessagesAreFormattedAndColouredByType) {
    struct Case {
        MessageType type;
        const char* text;
        const char* shown;
        engine::Color color;
    };
    // Formatting and colour are asked of the class directly, so no frame has to run. "Jazz {1}"
    // must come out unchanged: braces inside a message are text, not a placeholder to fill.
    for (const Case& c : std::vector<Case>{{MessageType::Money, "500", "500$", {0.8f, 1, 0.8f, 1}},
                                           {MessageType::QuestStart, "Race", "'Race' starting.", {1, 1, 0.8f, 1}},
                                           {MessageType::QuestFailed, "Race", "'Race' failed!", {1, 0, 0, 1}},
                                           {MessageType::AddQuestTime, "15", "+15 seconds", {1, 0.5f, 0.5f, 1}},
                                           {MessageType::RadioName, "Jazz {1}", "Jazz {1}", {0, 0.5f, 1, 1}},
                                           {MessageType::Experience, "100", "+100 EXP", {0, 0.8f, 0, 1}}}) {
        EXPECT_EQ(InGameLogManager::Shown({c.type, c.text}), c.shown);
        EXPECT_EQ(InGameLogManager::ColorOf(c.type), c.color) << c.shown;
    }
}

TEST_F(InGameLogTest, MessagesAppearOneAtATimeSpacedAndTheFourthToAppearRemovesTheFirst) {
    for (const char* t : {"a", "b", "c", "d", "e"}) log->RegisterNewMessage(MessageType::Item, t);
    EXPECT_EQ(log->Queued().size(), 5u);
    std::vector<std::pair<int, std::vector<std::string>>> changes;
    std::vector<std::string> last;
    for (int frame = 1; frame <= 30; ++frame) {
        Frame();
        // Records a frame only when the list differs from the last one, and updates that last list
        // within the same expression.
        if (ShownTexts() != last) changes.push_back({frame, last = ShownTexts()});
    }
    // 0.1 s apart at 0.02 s frames: strictly later than +0.1, so every sixth frame.
    using V = std::vector<std::string>;
    // Five frames after "a" exactly 0.1 s has passed, which is not yet later, so "b" comes at
    // frame 7. At frame 19 "d" arrives and "a" leaves together. The 30 frames last 0.6 s, less
    // than the life time, so only the count removes messages here.
    EXPECT_EQ(changes, (std::vector<std::pair<int, V>>{
                           {1, V{"a"}}, {7, V{"a", "b"}}, {13, V{"a", "b", "c"}}, {19, V{"b", "c", "d"}}, {25, V{"c", "d", "e"}}}));
    EXPECT_TRUE(log->Queued().empty());
    auto* first = log->Shown().front().get();
    EXPECT_EQ(static_cast<engine::RectTransform*>(first->transform())->anchoredPosition(), engine::Vector2(5, 7));
}

TEST_F(InGameLogTest, AMessageGoesBackToThePoolAfterItsLifeTimeInGameTime) {
    log->RegisterNewMessage(MessageType::Gems, "5");
    Frame();
    ASSERT_EQ(ShownTexts(), (std::vector<std::string>{"+5 Gems"}));
    engine::GameObject* copy = log->Shown().front().get();
    engine::Time::SetTimeScale(0);
    // A hundred frames would be 2 s at normal speed, twice the life time, so a removal timed by
    // anything but game time would show up here.
    Frames(100);
    EXPECT_EQ(ShownTexts().size(), 1u) << "paused: game time stands";
    engine::Time::SetTimeScale(1);
    Run(0.9f);
    EXPECT_EQ(ShownTexts().size(), 1u);
    // The two runs straddle the 1 s life time: still shown after 0.9 s, gone after 1.1 s.
    Run(0.2f);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_FALSE(pools->IsInUse(copy));
    log->RegisterNewMessage(MessageType::Gems, "6");
    Frame();
    EXPECT_EQ(log->Shown().front().get(), copy) << "the copy is taken again";
}

TEST_F(InGameLogTest, NothingQueuedIsDroppedWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 20; ++i) log->RegisterNewMessage(MessageType::Collect, engine::Format("{0}", i));
    Frames(50);
    // The sum holds whether or not a message appears during the pause; it fails only if one is
    // lost or doubled.
    EXPECT_EQ(log->Queued().size() + log->Shown().size(), 20u);
    engine::Time::SetTimeScale(1);
    std::vector<std::string> seen;
    // One message every six frames puts the twentieth 114 frames after the first, well within 200.
    for (int frame = 0; frame < 200; ++frame) {
        Frame();
        for (auto& t : ShownTexts())
            if (std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    }
    // Stops the test on a wrong count, since the loop below indexes all twenty entries. Their
    // order must be the order of registering.
    ASSERT_EQ(seen.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], engine::Format("+{0}", i));
}

}  // namespace
}  // namespace sound_test
