// The factions manager on the street's stepped clock: the relation rules in order, crimes and the
// police's recovery, crimes against humans counted once per victim and pool use, the stored
// standings and their loads.

#include <vector>

#include "engine/ui/UIAll.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::Factions::FactionsManager;
using Game::Factions::Relations;

// Checks how standings between factions are looked up, changed, shown and stored, using the
// factions manager of a freshly loaded street. The tests set the player's standings to chosen
// values, commit crimes or step the clock, and read back the standing, the relation derived from
// it, or the sliders. A standing of -10 or below reads as Hostile and one of 10 as Friendly. The
// load test writes the profile arrays before reloading the street, because stored standings are
// picked up on that load.
class FactionsTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet();
    }
    float Value(Faction f) { return factions->GetPlayerRelationsValue(f); }
    // The manager takes a difference, so this sends the gap to the wanted value: from -2 to 4.5 it
    // sends 6.5. The change therefore goes through the same call the game uses, sliders included.
    void SetValue(Faction f, float v) { factions->ChangePlayerRelations(f, v - Value(f)); }
};

TEST_F(FactionsTest, RelationsFollowTheirRulesInOrder) {
    // Police are pushed past the hostile limit and Mafia exactly onto the friendly one, so that
    // the player's rows cover all three relations.
    SetValue(Faction::Police, -12);
    SetValue(Faction::Mafia, 10);
    struct Case {
        Faction a, b;
        Relations expected;
        const char* rule;
    };
    for (const Case& c : {
             // This pair fits two rules at once, a missing faction and the player's standing, and
             // comes out Neutral, the answer for a missing faction.
             Case{Faction::NoneFaction, Faction::Player, Relations::Neutral, "a side without a faction"},
             Case{Faction::Gang, Faction::NoneFaction, Relations::Neutral, "a side without a faction"},
             Case{Faction::Gang, Faction::Gang, Relations::Hostile, "one faction with itself"},
             Case{Faction::Police, Faction::Police, Relations::Hostile, "itself, whatever the table says"},
             Case{Faction::Player, Faction::Player, Relations::Hostile, "the player with itself"},
             Case{Faction::Player, Faction::Police, Relations::Hostile, "the player's standing"},
             Case{Faction::Mafia, Faction::Player, Relations::Friendly, "the player's standing either way"},
             Case{Faction::Player, Faction::Civilian, Relations::Neutral, "the player's standing"},
             Case{Faction::Civilian, Faction::Police, Relations::Friendly, "the table, either order"},
             Case{Faction::Gang, Faction::Police, Relations::Hostile, "the table"},
         })
        EXPECT_EQ(factions->GetRelations(c.a, c.b), c.expected) << c.rule;

    // The list's size before the lookup, since asking for an unlisted pair changes the table.
    const std::size_t pairs = factions->NpcRelationsList.size();
    EXPECT_EQ(factions->GetRelations(Faction::Yakuza, Faction::Transformer), Relations::Neutral);
    // Must hold before the next line reads the last entry as the new pair.
    ASSERT_EQ(factions->NpcRelationsList.size(), pairs + 1) << "an unknown pair joins the table";
    EXPECT_EQ(factions->NpcRelationsList.back().FirstFaction, Faction::Yakuza);
    // The reversed pair has to find the entry just added, otherwise the table would grow by a
    // second one.
    EXPECT_EQ(factions->GetRelations(Faction::Transformer, Faction::Yakuza), Relations::Neutral);
    EXPECT_EQ(factions->NpcRelationsList.size(), pairs + 1) << "once";

    // A faction without a record gets one at 0.
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationNormalized(Faction::Transformer), 0);
    // The normalized value is the standing divided by 10, so 5 reads as 0.5.
    SetValue(Faction::Transformer, 5);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationNormalized(Faction::Transformer), 0.5f);
}

// One crime costs one point with the police and with each faction the table lists as its friend.
// Once the police are Hostile, a further crime leaves their standing alone.
TEST_F(FactionsTest, CrimesLowerThePoliceAndItsFriendsUntilHostile) {
    // Half a point short of Hostile: the standing is still Neutral, so the crime counts, and its
    // single point carries it over the limit to -10.5.
    SetValue(Faction::Police, -9.5f);
    SetValue(Faction::Civilian, 0);
    SetValue(Faction::Military, 3);
    factions->CommitedACrime();
    EXPECT_FLOAT_EQ(Value(Faction::Police), -10.5f);
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Police), Relations::Hostile);
    EXPECT_FLOAT_EQ(Value(Faction::Civilian), -1) << "police-friendly factions follow";
    EXPECT_FLOAT_EQ(Value(Faction::Military), 2);
    EXPECT_FLOAT_EQ(Value(Faction::Gang), -2) << "the police's foes do not";

    // One second passes so that the second crime has a time of its own; without the gap, the check
    // on the last crime time could not tell the two apart.
    Frames(50);
    factions->CommitedACrime();
    EXPECT_FLOAT_EQ(Value(Faction::Police), -10.5f) << "no change while Hostile";
    EXPECT_FLOAT_EQ(factions->LastCrimeTime(), engine::Time::time()) << "but the timer starts again";

    // A pair listed twice counts twice; a pair of a faction with itself not at all.
    factions->NpcRelationsList.push_back({Faction::Police, Faction::Civilian, Relations::Friendly});
    // The civilians stood at -1 and are now listed twice, so the change of 1 arrives twice and
    // gives 1.
    factions->ChangeFriendlyFactionsRelation(Faction::Police, 1.0f);
    EXPECT_FLOAT_EQ(Value(Faction::Civilian), 1);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -10.5f);
    // Given a relation instead of a number, the call sets the standing to that relation's limit.
    // Civilians go from 1 and Military from 3 to exactly -10, and the double listing makes no
    // difference.
    factions->ChangeFriendlyFactionsRelation(Faction::Police, Relations::Hostile);
    EXPECT_FLOAT_EQ(Value(Faction::Civilian), -10);
    EXPECT_FLOAT_EQ(Value(Faction::Military), -10);
}

// Watches the standing frame by frame and notes when it moves, because the recovery runs on its
// own ticks, which need not line up with the moment of the crime.
TEST_F(FactionsTest, QuietWarmsThePoliceBackTwentySecondsAfterTheLastCrime) {
    SetValue(Faction::Police, -9.5f);
    factions->CommitedACrime();  // -10.5
    const float crime = factions->LastCrimeTime();
    std::vector<float> changes;  // seconds after the crime at which the standing rose
    float last = Value(Faction::Police);
    float neutralAt = -1, zeroAt = -1;
    // 45 s of frames cover the 20 s of quiet and the roughly 21 s of recovery, with some left over
    // to show that the standing stays put at 0.
    for (int i = 0; i < 50 * 45; ++i) {
        Frame();
        const float v = Value(Faction::Police);
        if (v != last) changes.push_back(static_cast<float>(engine::Time::time() - crime));
        // Reading the last change is valid here because the standing starts Hostile at -10.5 and
        // cannot read Neutral before at least one rise has been recorded. The same holds for
        // reaching 0 below.
        if (neutralAt < 0 && factions->GetPlayerRelations(Faction::Police) == Relations::Neutral) neutralAt = changes.back();
        if (zeroAt < 0 && v >= 0) zeroAt = changes.back();
        last = v;
    }
    ASSERT_FALSE(changes.empty());
    EXPECT_GT(changes.front(), FactionsManager::PoliceAttentionTime) << "nothing within 20 s";
    // The first rise may come up to one tick of 1 s after the quiet time ends; the extra 0.05
    // allows for frame steps.
    EXPECT_LT(changes.front(), FactionsManager::PoliceAttentionTime + 1.05f);
    // The first tick gives -10, which is still Hostile, and the second gives -9.5, one second
    // later.
    EXPECT_NEAR(neutralAt - changes.front(), 1, 0.05f) << "Neutral at -9.5, on the second tick of 0.5";
    // Climbing 10.5 points at 0.5 a tick takes 21 ticks, and the 21st falls 20 s after the first.
    EXPECT_NEAR(zeroAt - changes.front(), 20, 0.05f) << "0 on the 21st tick of 0.5";
    EXPECT_FLOAT_EQ(Value(Faction::Police), 0) << "and no higher";
    // Exactly as many changes as ticks needed, so nothing moved the standing again once it reached
    // 0.
    EXPECT_EQ(changes.size(), 21u);
    EXPECT_FLOAT_EQ(factions->CopRelationSubSlider->value(), 0);
}

// Both sliders show how far the police standing lies below zero on different scales: 10 points
// fill either one, so -4 puts them at 4 of 10 and 0.002 of 0.005.
TEST_F(FactionsTest, SlidersShowThePoliceStanding) {
    EXPECT_FLOAT_EQ(factions->CopRelationSubSlider->maxValue(), 10);
    EXPECT_FLOAT_EQ(factions->CopRelationSlider->maxValue(), 0.005f);
    SetValue(Faction::Police, -4);
    EXPECT_FLOAT_EQ(factions->CopRelationSubSlider->value(), 4);
    EXPECT_FLOAT_EQ(factions->CopRelationSlider->value(), 0.002f);
    // Four points past the limit, yet the slider stops at its maximum.
    SetValue(Faction::Police, -14);
    EXPECT_FLOAT_EQ(factions->CopRelationSubSlider->value(), 10) << "full beyond Hostile";
    SetValue(Faction::Gang, -6);
    EXPECT_FLOAT_EQ(factions->CopRelationSubSlider->value(), 10) << "other standings leave them be";
}

TEST_F(FactionsTest, EachHumanVictimIsOneCrimeUntilItGoesBackToItsPool) {
    HumanoidStatusNPC* civilian = Take(content::Npcs::Civilian, {30, 0, 30});
    HumanoidStatusNPC* gang = Take(content::Npcs::GangMember, {-30, 0, 30});
    factions->PlayerAttackHuman(civilian);
    factions->PlayerAttackHuman(civilian);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -1) << "the same civilian counts once";
    factions->PlayerAttackHuman(gang);
    // A missing victim is accepted and changes nothing.
    factions->PlayerAttackHuman(nullptr);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -1) << "a victim whose faction the police does not befriend";
    // Unlike GetRelations, which adds a pair it does not know, this lookup must leave the table at
    // its size.
    EXPECT_EQ(factions->NpcRelationsList.size(), 11u) << "read from the table without adding to it";

    Game::PoolManager::Instance()->ReturnToPool(civilian->gameObject());
    HumanoidStatusNPC* again = Take(content::Npcs::Civilian, {30, 0, 30});
    // The pool has to hand back the very same object; with a different one, the second crime would
    // prove nothing about the victim being forgotten on its return.
    ASSERT_EQ(again, civilian);
    factions->PlayerAttackHuman(again);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -2) << "back from its pool it counts again";
}

// Standings are stored as two arrays of equal length, where the same index in each belongs to one
// faction.
TEST_F(FactionsTest, StoredStandingsLeaveOutPoliceAndCivilians) {
    SetValue(Faction::Police, -3);
    SetValue(Faction::Civilian, -1);
    SetValue(Faction::Gang, 4.5f);
    factions->SavePlayerRelations();
    auto stored = Game::BaseProfile::ResolveArray<int>(FactionsManager::PlayerRelationsFactionsArrayName);
    auto values = Game::BaseProfile::ResolveArray<float>(FactionsManager::PlayerRelationsValuesArrayName);
    // Both results are dereferenced below, so the test stops here if either is absent.
    ASSERT_TRUE(stored && values);
    ASSERT_EQ(stored->size(), values->size());
    for (std::size_t i = 0; i < stored->size(); ++i) {
        EXPECT_NE((*stored)[i], static_cast<int>(Faction::Police));
        EXPECT_NE((*stored)[i], static_cast<int>(Faction::Civilian));
        if ((*stored)[i] == static_cast<int>(Faction::Gang)) {
            EXPECT_FLOAT_EQ((*values)[i], 4.5f);
        }
    }
    FactionsManager::ClearPlayerRelations();
    EXPECT_FALSE(Game::BaseProfile::ResolveArray<int>(FactionsManager::PlayerRelationsFactionsArrayName));
}

// Only indexes present in both arrays are loaded: with factions 3, 5, 6 and the single value 1.5,
// Gang gets 1.5 and Military keeps its default of 0.
TEST_F(FactionsTest, ALoadPairsOnlyWhatBothArraysHold) {
    struct Case {
        const char* what;
        std::vector<int> factions;
        std::vector<float> values;
        float gang, military, police;
    };
    for (const Case& c : {
             Case{"both whole", {3, 5, 4}, {1.5f, -2, -8}, 1.5f, -2, 0},
             Case{"values cut short", {3, 5, 6}, {1.5f}, 1.5f, 0, 0},
             Case{"factions cut short", {5}, {7, 8, 9}, -2, 7, 0},
             Case{"nothing stored", {}, {}, -2, 0, 0},
         }) {
        // Clears what the previous row stored. Empty arrays are then not written at all, so the
        // last row loads from a profile without these keys.
        FactionsManager::ClearPlayerRelations();
        if (!c.factions.empty()) Game::BaseProfile::StoreArray(c.factions, FactionsManager::PlayerRelationsFactionsArrayName);
        if (!c.values.empty()) Game::BaseProfile::StoreArray(c.values, FactionsManager::PlayerRelationsValuesArrayName);
        // The stored arrays take effect through a new load of the street, so they must be written
        // before it.
        LoadStreet();
        EXPECT_FLOAT_EQ(Value(Faction::Gang), c.gang) << c.what;
        EXPECT_FLOAT_EQ(Value(Faction::Military), c.military) << c.what;
        EXPECT_FLOAT_EQ(Value(Faction::Police), c.police) << c.what << ": never loaded";
        EXPECT_FLOAT_EQ(Value(Faction::Yakuza), -4) << c.what << ": defaults fill the rest";
    }
}

}  // namespace
}  // namespace npc_test
