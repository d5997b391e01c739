// Character stats: what each write clamps and tells the display, regeneration with its cached
// per-step amount and display job, and the display's own slow refresh.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Format.h"
#include "game/damage/CharacterStat.h"
#include "tests/support/DamageFixture.h"

namespace {

using damage_test::Journal;
using Game::Stats::CharacterStat;
using Game::Stats::CharacterStatDisplay;

// Writes "show <current>/<max>" and "changed <amount>".
class JournalDisplay : public CharacterStatDisplay {
public:
    void UpdateDisplayValue() override {
        Journal().push_back("show " + engine::ToString(current) + "/" + engine::ToString(max));
    }
    void OnChanged(float amount) override { Journal().push_back("changed " + engine::ToString(amount)); }
};

// Runs a stat's regeneration from a physics step, as its owner does.
class StatOwner : public engine::Behaviour {
public:
    CharacterStat* stat = nullptr;
    void FixedUpdate() override {
        if (stat) stat->DoFixedUpdate();
    }
};

class CharacterStatTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        display = engine::GameObject::Create("Bar")->AddComponent<JournalDisplay>();
    }
    JournalDisplay* display = nullptr;
};

TEST_F(CharacterStatTest, EachWriteClampsAndTellsTheDisplayItsOwnWay) {
    struct Case {
        const char* what;
        float current, max;
        void (*write)(CharacterStat&);
        float after, afterMax;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"Change down past 0", 100, 100, [](CharacterStat& s) { s.Change(-150); }, 0, 100, {"show 0/100", "changed -150"}},
        {"Change up past Max", 90, 100, [](CharacterStat& s) { s.Change(30); }, 100, 100, {"show 100/100", "changed 30"}},
        {"SetAmount has no OnChanged", 90, 100, [](CharacterStat& s) { s.SetAmount(30); }, 100, 100, {"show 100/100"}},
        {"SetAmount down", 20, 100, [](CharacterStat& s) { s.SetAmount(-50); }, 0, 100, {"show 0/100"}},
        {"Set clamps the value", 50, 100, [](CharacterStat& s) { s.Set(140); }, 100, 100, {"show 100/100"}},
        {"Set below 0", 50, 100, [](CharacterStat& s) { s.Set(-3); }, 0, 100, {"show 0/100"}},
        {"Setup fills", 10, 80, [](CharacterStat& s) { s.Setup(); }, 80, 80, {"show 80/80"}},
        {"Setup(50, 0) keeps the maximum", 10, 100, [](CharacterStat& s) { s.Setup(50, 0); }, 50, 100, {"show 50/100"}},
        {"Setup with a new maximum", 10, 100, [](CharacterStat& s) { s.Setup(120, 150); }, 120, 150, {"show 120/150"}},
        // Setup does not clamp the stat; the display clamps what it shows.
        {"Setup above the maximum", 10, 100, [](CharacterStat& s) { s.Setup(130, 100); }, 130, 100, {"show 100/100"}},
    };
    for (const Case& c : cases) {
        CharacterStat stat("Health", c.max, 0);
        stat.Current = c.current;
        stat.StatDisplay = display;
        display->max = c.max;
        Journal().clear();
        c.write(stat);
        EXPECT_FLOAT_EQ(stat.Current, c.after) << c.what;
        EXPECT_FLOAT_EQ(stat.Max, c.afterMax) << c.what;
        EXPECT_EQ(Journal(), c.journal) << c.what;
    }
}

TEST_F(CharacterStatTest, WithoutADisplayWritesStillWork) {
    CharacterStat stat("Stamina", 50, 0);
    stat.Setup();
    stat.Change(-60);
    EXPECT_FLOAT_EQ(stat.Current, 0);
    stat.Set(20);
    EXPECT_FLOAT_EQ(stat.Current, 20);
}

TEST_F(CharacterStatTest, RegenerationAddsTheCachedStepAmountAndClampsOnTheNextStep) {
    ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    CharacterStat stat("Health", 100, 5);
    stat.Current = 99.95f;
    stat.StatDisplay = display;
    EXPECT_FALSE(stat.HasDisplayJob());

    auto* owner = engine::GameObject::Create("Owner")->AddComponent<StatOwner>();
    owner->stat = &stat;

    Frame();  // +0.1, no upper clamp in this step; the job fires on its first tick
    EXPECT_NEAR(stat.Current, 100.05f, 1e-4f);
    EXPECT_TRUE(stat.HasDisplayJob());
    ASSERT_EQ(Journal().size(), 1u);
    EXPECT_EQ(Journal()[0], "show 100/100");  // the display clamps
    Frame();  // at Max: held there, the job does not advance
    EXPECT_FLOAT_EQ(stat.Current, 100);
    EXPECT_EQ(Journal().size(), 1u);

    // A change of RegenPerSecond waits while the cached amount is not 0.
    stat.RegenPerSecond = 50;
    stat.Current = 10;
    Frame();
    EXPECT_NEAR(stat.Current, 10.1f, 1e-4f);
    EXPECT_NEAR(stat.RegenModifier(), 0.1f, 1e-6f);

    // The display hears from the job once per second of regenerating steps: the first one
    // fired, the 51st fires again.
    Journal().clear();
    Frames(48);
    EXPECT_TRUE(Journal().empty());
    Frame();
    EXPECT_EQ(Journal().size(), 1u);
    owner->stat = nullptr;
}

TEST_F(CharacterStatTest, NoRegenerationNoJob) {
    CharacterStat stat("Health", 100, 0);
    stat.Current = 40;
    stat.DoFixedUpdate();
    EXPECT_FLOAT_EQ(stat.Current, 40);
    EXPECT_FALSE(stat.HasDisplayJob());
}

TEST_F(CharacterStatTest, DisplayClampsAndRefreshesSlowlyFromOnePeriodOn) {
    display->SetMax(-5);  // ignored
    EXPECT_FLOAT_EQ(display->max, 100);
    display->SetCurrent(150);
    EXPECT_FLOAT_EQ(display->current, 100);
    display->max = 0;  // no maximum: unclamped
    display->SetCurrent(150);
    EXPECT_FLOAT_EQ(display->current, 150);
    display->Setup(0, 20);
    EXPECT_FLOAT_EQ(display->max, 0);

    auto* go = engine::GameObject::Create("SlowBar");
    go->SetActive(false);
    auto* slow = go->AddComponent<JournalDisplay>();
    slow->DoSlowUpdate = true;
    slow->SlowUpdateRate = 0.5f;
    go->SetActive(true);
    Journal().clear();
    Frames(24);  // 0.48 s
    EXPECT_TRUE(Journal().empty());
    Frames(2);  // past 0.5 s
    EXPECT_EQ(Journal().size(), 1u);
    Frames(25);  // past 1.0 s
    EXPECT_EQ(Journal().size(), 2u);
}

}  // namespace
