#pragma once
// The player's upgradeable stats: one table per stat gives its value at stat levels 0 to 5; the
// level is the points spent on the stat, stored under the stat's name. The player holds its
// StatsManager and reads the values through GetPlayerStat; the stamina it keeps here.
//
// The instance is the stats of the current player: a player's stats take the slot when they are
// initialised (a swapped-in body takes it from the scene body), and it reads as none once the
// object that owns them is gone, so no reader reaches stats a reload left behind.

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Singleton.h"
#include "game/core/StatsList.h"
#include "game/damage/CharacterStat.h"

namespace Game {
namespace Economy {

// One stat's table.
struct StatsMas {
    std::string name;  // a label
    StatsList stat = StatsList::none;
    std::vector<float> values = std::vector<float>(6, 0.0f);  // the value at stat levels 0 to 5
    int SpentPoints = 0;  // the stat's level, from the store

    // values[SpentPoints]; 0 for an empty table.
    float ActualValue() const;
};

class StatsManager {
public:
    int TimeForFullStaminaRegeneration = 60;  // seconds for a full bar
    Stats::CharacterStat stamina{"Stamina", 100, 0};
    std::vector<StatsMas> upgradeValues;

    // The object whose stats these are (the player body); the instance lives as long as it does.
    engine::Ptr<engine::Object> Owner;

    // The current player's stats; null when none were initialised or their owner is gone.
    static StatsManager* Instance() { return instance.Get(); }

    // The stored level of a stat (0 when absent).
    static int GetStat(StatsList stat);
    // Stores the level, then initialises the instance again.
    static void SaveStat(StatsList stat, int level);

    // Takes the instance slot (see the header comment), reads the stored levels, sets up the
    // stamina.
    void Init();
    // Each table's SpentPoints = its stat's stored level, clamped into the table (logged).
    void UpdateSpentPoints();
    // The stamina's maximum and current value = the Stamina stat, regenerating a full bar in
    // TimeForFullStaminaRegeneration seconds.
    void UpdateStats();
    // The actual value of the last table of the stat; 0 when none has it.
    float GetPlayerStat(StatsList stat) const;

private:
    static inline engine::OwnedSingleton<StatsManager> instance;
};

}  // namespace Economy
}  // namespace Game
