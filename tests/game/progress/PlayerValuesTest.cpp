// The player's values: templates and stored texts, the VIP bonus and the clamp (wide, never
// wrapping), saving by threshold and at the lifecycle's moments only, listeners, the gems total
// and the progress reset.

#include <climits>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/progress/PlayerInfoManager.h"
#include "tests/support/EconomyFixture.h"

namespace {

using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;
using Type = PlayerInfoType;

// Adds nothing to the base, and the holder is not made here: it loads the stored values when it is
// created, so a test that prepares stored texts has to do so first.
class PlayerValuesTest : public economy_test::EconomyTest {};

// With nothing stored, each value takes its template's start value, and that value is written
// under its key right away.
TEST_F(PlayerValuesTest, FreshProfileStartsAtTheTemplatesAndWritesEveryKey) {
    auto* holder = MakeHolder();
    // Level is the one value that starts at 1; the others start at 0.
    const struct {
        Type type;
        const char* key;
        int value;
    } rows[] = {
        {Type::Money, "MoneyPlayerInfo", 0},         {Type::Gems, "GemsPlayerInfo", 0},
        {Type::Experience, "ExperiencePlayerInfo", 0}, {Type::LvL, "LvLPlayerInfo", 1},
        {Type::VipLvL, "VipLvLPlayerInfo", 0},       {Type::UpgradePoints, "UpgradePointsPlayerInfo", 0},
        {Type::AllReceivedGems, "AllReceivedGemsPlayerInfo", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(PlayerInfoManager::KeyOf(r.type), r.key);
        EXPECT_EQ(holder->GetInfoValue(r.type), r.value);
        EXPECT_EQ(Raw(r.key), IntText(r.value));
    }
    // The money limit lies 483647 below INT_MAX, so a sum with a sizeable gain leaves the int
    // range and has to be formed in a wider type.
    EXPECT_EQ(holder->GetMaxValue(Type::Money), 2147000000);
    EXPECT_EQ(holder->GetMaxValue(Type::Experience), 1000000);
    EXPECT_EQ(holder->GetMaxValue(Type::LvL), 50);
    EXPECT_EQ(holder->GetMaxValue(Type::VipLvL), 10);
    EXPECT_EQ(holder->GetMaxValue(Type::Gems), 1000000);
    // The holder outlives scene loads.
    EXPECT_EQ(holder->gameObject()->scene(), engine::World::Current().persistentScene());
}

// The texts are set before MakeHolder(), since that is when they are read. A readable value out of
// range is clamped in memory, while an unreadable one is replaced in the store too.
TEST_F(PlayerValuesTest, StoredValuesLoadClampedWhileTheirTextWaitsForTheNextStore) {
    SetRaw("LvLPlayerInfo", IntText(75));
    SetRaw("MoneyPlayerInfo", IntText(-5));
    SetRaw("GemsPlayerInfo", "not a value");
    auto* holder = MakeHolder();
    EXPECT_EQ(holder->GetInfoValue(Type::LvL), 50);
    EXPECT_EQ(holder->InfoItems[Type::LvL].lastValueChange, 74);  // stored - start
    EXPECT_EQ(holder->GetInfoValue(Type::Money), 0);
    // 50 is in use but 75 is still stored: loading does not rewrite a text it could read.
    EXPECT_EQ(Raw("LvLPlayerInfo"), IntText(75));
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(-5));
    EXPECT_EQ(Raw("GemsPlayerInfo"), IntText(0));  // unreadable: the default, written back
}

// Values are clamped to their range from 0 up to their maximum, by the setters as well as by
// ChangeInfoValue.
TEST_F(PlayerValuesTest, SettersClampAndTheSumNeverWraps) {
    auto* holder = MakeHolder();
    PlayerInfoManager::SetLevel(60);
    EXPECT_EQ(PlayerInfoManager::Level(), 50);
    PlayerInfoManager::SetVipLevel(-1);
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 0);

    PlayerInfoManager::SetMoney(2146000000);
    // 2146000000 + 2147483647 is 4293483647, which an int cannot hold. The sum has to be clamped
    // before it is narrowed, or the player would end up with a negative amount.
    holder->ChangeInfoValue(Type::Money, INT_MAX, false);
    EXPECT_EQ(PlayerInfoManager::Money(), 2147000000);
    EXPECT_EQ(holder->InfoItems[Type::Money].lastValueChange, INT_MAX);  // the whole amount asked for
    // 2147000000 - 2147483648 is -483648, so the clamp gives 0.
    holder->ChangeInfoValue(Type::Money, INT_MIN, false);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    // A set from one end of the range to far beyond the other.
    PlayerInfoManager::SetMoney(INT_MIN);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    PlayerInfoManager::SetMoney(INT_MAX);
    EXPECT_EQ(PlayerInfoManager::Money(), 2147000000);
}

// The result is amount x level x rate / 100 + amount, cut off toward zero, where the rate is 10
// for money, 20 for experience and 1 for gems.
TEST_F(PlayerValuesTest, VipBonusInSinglePrecisionTruncatedTowardZero) {
    auto* holder = MakeHolder();
    const struct {
        Type type;
        int vip, amount, expected;
    } rows[] = {
        {Type::Money, 3, 500, 650},       // 500 x 30 / 100 + 500
        {Type::Money, 0, 777, 777},       // no VIP: exactly the amount
        {Type::Money, 10, 1234, 2468},    // 10 x 10 % = 100 %
        {Type::Experience, 5, 100, 200},  // 20 % per level
        {Type::Money, 1, 15, 16},         // 16.5 truncated
        {Type::Money, 1, -15, -16},       // toward zero
        {Type::Gems, 7, 10, 10},          // 1 % per level: 10.7
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.amount) + " at VIP " + std::to_string(r.vip));
        PlayerInfoManager::SetVipLevel(r.vip);
        // A middle value leaves room on both sides, so the clamp cannot hide a wrong bonus.
        holder->SetInfoValue(r.type, 100000);
        holder->ChangeInfoValue(r.type, r.amount, true);
        EXPECT_EQ(holder->InfoItems[r.type].lastValueChange, r.expected);
        EXPECT_EQ(holder->GetInfoValue(r.type), 100000 + r.expected);
    }
    PlayerInfoManager::SetVipLevel(5);
    // The multiplier is a percentage, not a factor: 5 levels at 20 give 100.
    EXPECT_FLOAT_EQ(holder->GetVipMult(Type::Experience), 100.0f);
    EXPECT_FLOAT_EQ(holder->GetVipMult(Type::Money), 50.0f);
    // A product far beyond the int range saturates instead of wrapping to a loss.
    PlayerInfoManager::SetVipLevel(10);
    PlayerInfoManager::SetMoney(0);
    // At VIP 10 the amount doubles to 4000000000. The change is held at INT_MAX, and the money
    // then stops at its own maximum.
    holder->ChangeInfoValue(Type::Money, 2000000000, true);
    EXPECT_EQ(holder->InfoItems[Type::Money].lastValueChange, INT_MAX);
    EXPECT_EQ(PlayerInfoManager::Money(), 2147000000);
}

// A gain is measured against the last stored value, and for money it must come to 1000 before the
// store is written. This keeps small pickups from writing each time.
TEST_F(PlayerValuesTest, ChangesStoreOnlyAfterAGainOfTheThreshold) {
    auto* holder = MakeHolder();
    holder->ChangeInfoValue(Type::Money, 999, false);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(0));
    // 999 + 1 makes exactly 1000 over the stored 0, so reaching the threshold is enough.
    holder->ChangeInfoValue(Type::Money, 1, false);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(1000));
    // A drop never stores at once, nor does the gain that only wins the drop back.
    holder->ChangeInfoValue(Type::Money, -600, false);
    // 1000 - 600 + 1500 is 1900, just 900 above the stored 1000, although this single gain was
    // larger than the threshold.
    holder->ChangeInfoValue(Type::Money, 1500, false);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(1000));
    // 2000 is now 1000 above the stored value, so it is written.
    holder->ChangeInfoValue(Type::Money, 100, false);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(2000));
    // The other values store on every gain.
    holder->ChangeInfoValue(Type::UpgradePoints, 1, false);
    EXPECT_EQ(Raw("UpgradePointsPlayerInfo"), IntText(1));
    holder->ChangeInfoValue(Type::UpgradePoints, -1, false);
    // The point is spent in memory, but the store still says 1; payments therefore need
    // SavePaidValue().
    EXPECT_EQ(Raw("UpgradePointsPlayerInfo"), IntText(1));
    // What a purchase pays is stored at once.
    holder->ChangeInfoValue(Type::Money, -700, false);
    // Stores 2000 - 700 regardless of the threshold. Without it a restart would bring the spent
    // money back.
    holder->SavePaidValue(Type::Money);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(1300));
    // Reading the text again after a reopen shows that it was really kept and not just held in
    // memory.
    Reopen();
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(1300));
}

// A listener is tied to one value and to an owner object. Adding the same owner again adds a
// second call.
TEST_F(PlayerValuesTest, ListenersInOrderDuplicatesTwiceAndNeverOnceTheirOwnerIsGone) {
    auto* holder = MakeHolder();
    std::vector<std::string> calls;
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    // Captures who by value, because the inner lambda outlives this call, and calls by reference,
    // so that all listeners write to one list.
    auto listener = [&](const char* who) { return [&calls, who](int v) { calls.push_back(std::string(who) + std::to_string(v)); }; };
    holder->AddOnValueChangedEvent(Type::Gems, a, listener("a"));
    holder->AddOnValueChangedEvent(Type::Gems, b, listener("b"));
    holder->AddOnValueChangedEvent(Type::Gems, a, listener("a"));
    // Registered for money, so the change of gems must not reach it.
    holder->AddOnValueChangedEvent(Type::Money, a, listener("m"));
    PlayerInfoManager::SetGems(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a5", "b5", "a5"}));
    calls.clear();
    // Silences both of a's listeners although neither was removed explicitly.
    engine::DestroyImmediate(a);
    PlayerInfoManager::SetGems(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"b6"}));
}

// The running total is kept by a listener that the holder registers when a scene of the game
// loads. It adds gains and ignores losses, so spending does not lower it.
TEST_F(PlayerValuesTest, GemsReceivedCountGainsOnlyInTheGameAndMenuScenes) {
    auto* holder = MakeHolder();
    PlayerInfoManager::SetGems(100);  // no scene of the game loaded yet: no total
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 0);
    engine::SceneManager::LoadScene("Menu");
    PlayerInfoManager::SetGems(70);  // spent 30
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 0);
    // Gains count whether they come from a setter or from ChangeInfoValue: 70 becomes 90 and the
    // total 20.
    holder->ChangeInfoValue(Type::Gems, 20, false);
    EXPECT_EQ(PlayerInfoManager::Gems(), 90);
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 20);
    EXPECT_EQ(Raw("AllReceivedGemsPlayerInfo"), IntText(20));
    // The preview room is no scene of the holder's: it registers nothing more.
    engine::SceneManager::LoadScene("ShopRoom", engine::LoadSceneMode::Additive);
    holder->ChangeInfoValue(Type::Gems, 5, false);
    // 20 + 5. Had the additive scene registered a second listener, the gain would count twice and
    // give 30.
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 25);
}

// The small gains here stay below the money threshold, so a changed text can only come from one of
// the full saves.
TEST_F(PlayerValuesTest, FullSaveAtUnloadPauseAndQuitOnly) {
    auto* holder = MakeHolder();
    engine::SceneManager::LoadScene("Menu");
    holder->ChangeInfoValue(Type::Money, 10, false);
    holder->ChangeInfoValue(Type::Experience, 20, false);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(0));

    engine::World::Current().SetApplicationPaused(false);  // resuming stores nothing
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(0));
    // Going into the background stores what is pending, in case the application does not come
    // back.
    engine::World::Current().SetApplicationPaused(true);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(10));
    EXPECT_EQ(Raw("ExperiencePlayerInfo"), IntText(20));

    // A further 5 makes 15 in memory, which the quit below has to write.
    holder->ChangeInfoValue(Type::Money, 5, false);
    engine::World::Current().Quit();
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(15));

    // Leaving the menu drops every listener, then stores; the additive room stores nothing.
    int heard = 0;
    holder->AddOnValueChangedEvent(Type::Money, nullptr, [&](int) { ++heard; });
    holder->ChangeInfoValue(Type::Money, 5, false);
    engine::SceneManager::LoadScene("ShopRoom", engine::LoadSceneMode::Additive);
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(15));
    // This load replaces Menu, so Menu is unloaded and the pending 20 is stored.
    engine::SceneManager::LoadScene("PerformanceDetecting");
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(20));
    EXPECT_EQ(holder->ListenerCount(Type::Money), 0u);
    // The holder's own listener for the gems total goes as well, not just those of the test.
    EXPECT_EQ(holder->ListenerCount(Type::Gems), 0u);
    holder->ChangeInfoValue(Type::Money, 5, false);
    EXPECT_EQ(heard, 1);
    // Unloading a scene that is neither stores nothing.
    engine::SceneManager::LoadScene("Menu");
    // Money stands at 25 in memory by now; the last 5 are not stored, because leaving
    // PerformanceDetecting does not save.
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(20));
}

// The second holder gives way and takes its whole object with it, so the first one's values stay
// in force.
TEST_F(PlayerValuesTest, OneHolderPerRunASecondDestroysItsObject) {
    auto* first = MakeHolder("First");
    PlayerInfoManager::SetMoney(42);
    auto* second = MakeHolder("Second");
    // An engine::Ptr turns null once its object is destroyed, which a raw pointer could not show.
    engine::Ptr<engine::GameObject> secondObject(second->gameObject());
    Frame();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(PlayerInfoManager::Instance(), first);
    EXPECT_EQ(PlayerInfoManager::Money(), 42);
}

// No holder is made in this test. Asking for a value must then throw, not return a default that
// could later be saved over real progress.
TEST_F(PlayerValuesTest, MissingHolderIsAClearError) {
    EXPECT_THROW(
        {
            try {
                PlayerInfoManager::Money();
            } catch (const engine::Exception& e) {
                EXPECT_STREQ(e.what(), "PlayerInfoManager is not initialized");
                // Passed on after the text is checked, because EXPECT_THROW itself has to see the
                // exception.
                throw;
            }
        },
        engine::Exception);
}

// A reset puts the values back to their start, except that the player gets all received gems back,
// spent ones included.
TEST_F(PlayerValuesTest, ProgressResetKeepsEveryGemEverReceived) {
    auto* holder = MakeHolder();
    // Needed for the total: gems gained before a scene of the game is loaded are not counted.
    engine::SceneManager::LoadScene("Menu");
    PlayerInfoManager::SetGems(50);  // received 50
    PlayerInfoManager::SetGems(10);  // spent 40
    PlayerInfoManager::SetMoney(5000);
    PlayerInfoManager::SetLevel(7);
    PlayerInfoManager::SetVipLevel(3);
    PlayerInfoManager::SetUpgradePoints(2);
    holder->ChangeInfoValue(Type::Experience, 300, false);

    // Gems go from 10 to 50, the received total, so the 40 spent are returned.
    PlayerInfoManager::ClearPlayerInfo();
    EXPECT_EQ(PlayerInfoManager::Gems(), 50);
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 50);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 0);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(Raw("GemsPlayerInfo"), IntText(50));
    EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(0));  // cleared, then written back by the load
    EXPECT_EQ(Raw("LvLPlayerInfo"), IntText(1));
}

}  // namespace
