// The quest timer (its text, its time-out one step after zero, the time tasks add) and the
// reward's parts, their order, log lines and VIP bonus texts.

#include "tests/game/missions/MissionsFixture.h"

namespace missions_test {
namespace {

using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;
using Game::Factions::Faction;

class TimerRewardTest : public MissionsTest {};

TEST_F(TimerRewardTest, TheTextShowsMinutesAndSecondsFlooredAndChangesOncePerSecond) {
    const struct {
        float seconds;
        const char* text;
    } rows[] = {{90, "01:30"}, {89.98f, "01:29"}, {309, "05:09"}, {6000, "100:00"}, {0.5f, "00:00"}, {59.999f, "00:59"}};
    for (const auto& row : rows) EXPECT_EQ(Q::QwestTimerManager::TimeText(row.seconds), row.text) << row.seconds;

    LoadYard(ListBuilder{}.Text());
    auto* text = timer()->TimerText.get();
    timer()->StartCountdown(90, nullptr);
    EXPECT_EQ(text->text(), "01:30");
    EXPECT_TRUE(text->gameObject()->activeSelf());
    Frames(1);
    EXPECT_EQ(text->text(), "01:29");
    Frames(49);
    EXPECT_EQ(text->text(), "01:29");
    Frames(1);
    EXPECT_EQ(text->text(), "01:28");
    timer()->EndCountdown();
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->text(), "");
    EXPECT_FALSE(timer()->Counting());
}

TEST_F(TimerRewardTest, ATimedMissionFailsOneStepAfterItsTimeRunsOutAndTasksAddTime) {
    ListBuilder b;
    auto timed = b.Add("Timed", {Point({10, 0, 0}), Point({20, 0, 0})}, {0, 0, 0});
    timed->TimerValue = 1;
    timed->TasksList[1]->AdditionalTimer = 12.9f;
    LoadYard(b.Text());
    WalkTo({0, 0, 0});
    WalkAway();
    auto* q = qwest("Timed");
    ASSERT_EQ(hub()->CurrentTimeQwest.get(), q);
    const float left = timer()->CurrentTimerValue();
    WalkTo({10, 0, 0});
    EXPECT_NEAR(timer()->CurrentTimerValue(), left - 0.04f + 12.9f, 1e-3);
    EXPECT_TRUE(Logged("+12 seconds"));
    WalkAway();
    // An untimed mission would ignore the extra time; this one now runs out 13.9 s after it began.
    int steps = 0;
    while (timer()->CurrentTimerValue() > 0 && steps < 2000) {
        Frames(1);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, left + 12.9f - 0.04f - 0.04f, 0.021f);
    // The value reached zero in this step; the failure comes with the next.
    EXPECT_EQ(hub()->ActiveQwests.size(), 1u);
    EXPECT_EQ(timer()->TimerText->text(), "00:00");
    Frames(1);
    EXPECT_TRUE(hub()->ActiveQwests.empty());
    EXPECT_EQ(hub()->CurrentTimeQwest, nullptr);
    EXPECT_FALSE(timer()->Counting());
    EXPECT_TRUE(Logged("'Timed title' failed!"));
    EXPECT_EQ(hub()->availableQwests.size(), 1u);
}

// Summed 0.02 s steps leave most times a hair above zero in the step that empties them: the time
// still runs out there, so the countdown ends in the next step, not one later.
TEST_F(TimerRewardTest, ACountdownRunsOutInTheStepItsTimeIsSpentAndEndsInTheNext) {
    const struct {
        float seconds;
        int endingStep;  // 1-based: the step that ends the countdown
    } rows[] = {{1, 51}, {0.3f, 16}, {2.5f, 126}, {0.1f, 6}};
    LoadYard(ListBuilder{}.Text());
    for (const auto& row : rows) {
        timer()->StartCountdown(row.seconds, nullptr);
        int steps = 0;
        while (timer()->Counting() && steps < 1000) {
            Frames(1);
            ++steps;
        }
        EXPECT_EQ(steps, row.endingStep) << row.seconds << " s";
        EXPECT_EQ(timer()->TimerText->text(), "");
    }
}

TEST_F(TimerRewardTest, TheRewardPaysMoneyExperienceAndRespectInOrderWithTheVipBonusText) {
    LoadYard(ListBuilder{}.Text());
    auto* values = PlayerInfoManager::Instance();
    Q::UniversalReward reward;
    reward.MoneyReward = 500;
    reward.ExperienceReward = 200;
    reward.ItemRewardID = 999;  // no such item: the rest still pays
    reward.RelationRewards = {{Faction::Police, 10}, {Faction::Gang, -5}};
    reward.GiveReward();
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"500$", "+200 EXP"}));
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    EXPECT_EQ(PlayerInfoManager::Experience(), 200);
    auto* factions = Game::Factions::FactionsManager::Instance();
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 10);
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Gang), -5);
    // Police is not stored; the gang is.
    EXPECT_EQ(Raw("PlayerRelationsFactionsLength"), "{\"$content\":1,\"$type\":\"System.Int32\"}");
    EXPECT_EQ(Raw("PlayerRelationsFactions0"), "{\"$content\":3,\"$type\":\"System.Int32\"}");
    EXPECT_EQ(Raw("PlayerRelationsValues0"), "{\"$content\":-5.0,\"$type\":\"System.Single\"}");

    // At VIP level 2 (a money bonus of 10 % a level) the text shows the bonus and it is paid.
    PlayerInfoManager::SetVipLevel(2);
    const int money = PlayerInfoManager::Money();
    const float mult = values->GetVipMult(PlayerInfoType::Money);
    Q::UniversalReward cash;
    cash.MoneyReward = 500;
    cash.GiveReward();
    EXPECT_EQ(LogTexts().back(), engine::Format("500 + {0}$", mult * 500 / 100));
    EXPECT_EQ(PlayerInfoManager::Money(), money + 500 + static_cast<int>(mult * 500 / 100));

    // Gems get no bonus, whatever the VIP level.
    const int gems = PlayerInfoManager::Gems();
    Q::UniversalReward gemReward;
    gemReward.MoneyReward = 50;
    gemReward.RewardInGems = true;
    gemReward.GiveReward();
    EXPECT_EQ(PlayerInfoManager::Gems(), gems + 50);
    EXPECT_EQ(messages()->Queue.back().Type, Game::MessageType::Gems);
}

}  // namespace
}  // namespace missions_test
