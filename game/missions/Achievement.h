#pragma once
// A long-running goal counted over the player's career; a component below the event hub, which
// initialises, loads, saves and feeds it.
//
// Built so far: the base record, its storage under the achievement's name and the event slots
// (empty). The kinds, their completion, pop-up and reward come with the achievements.

#include <string>

#include "engine/scene/SceneAll.h"
#include "game/missions/IEvent.h"
#include "game/missions/UniversalReward.h"

namespace Game {
namespace Missions {

class Achievement : public engine::Behaviour, public IEvent {
public:
    // The saved progress, stored under "v1_3_" + the achievement's name.
    struct SaveLoadAchievmentStruct {
        bool isDone = false;
        int achiveCounter = 0;
        int achiveTarget = 0;
    };

    std::string achievementName = "NoNameAchievment";
    std::string achievementDiscription = "NoNameAchievment";
    SaveLoadAchievmentStruct achiveParams;
    GlobalComponent::Qwest::UniversalReward Rewards;

    // Record = (false, 0, 0).
    virtual void Init() { achiveParams = {}; }
    // Stores the record and flushes.
    virtual void SaveAchiev();
    // The stored record, the current one as default (absent or unreadable: stored and kept).
    virtual void LoadAchiev();
    virtual void AchievComplite() {}
};

// The achievement of dying in each of a list of ways; its causes are the death event's kinds.
class SuicideAchievment : public Achievement {
public:
    using DethType = Missions::DethType;
};

}  // namespace Missions
}  // namespace Game
