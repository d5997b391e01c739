#pragma once
// The reward of a mission or an achievement: money or gems, experience, an item and faction
// respect, each written into the in-game log as it is paid.

#include <string>
#include <vector>

#include "game/factions/Faction.h"

namespace Game {
namespace Economy {
enum class PlayerInfoType;
}
namespace GlobalComponent {
namespace Qwest {

struct FactionRelationReward {
    Factions::Faction Faction = Factions::Faction::NoneFaction;
    float ChangeRelationValue = 0;  // negative lowers the respect
};

struct UniversalReward {
    int ExperienceReward = 0;  // 0 or less: none
    int MoneyReward = 0;       // money, or gems with RewardInGems; 0 or less: none
    bool RewardInGems = false;
    int ItemRewardID = 0;  // an ID without an item gives nothing
    std::vector<FactionRelationReward> RelationRewards;

    // Money or gems, experience, the item, then the respect changes, in that order. Giving the
    // same record twice pays twice.
    void GiveReward() const;
};

// The amount, and with a VIP level above 0 " + " and the bonus the VIP level adds (a float): the
// reward log's text and the completion panel's.
std::string AmountText(int amount, Economy::PlayerInfoType type);

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
