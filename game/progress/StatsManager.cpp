/*
 * Turns stored stat levels into the values the game reads. Init settles who holds the instance
 * slot, copies the stored levels into the tables and then derives the stamina, so
 * UpdateSpentPoints has to run before UpdateStats. SaveStat writes the store first and then runs
 * Init on the instance, which keeps the cached SpentPoints in step with it.
 */
#include "game/progress/StatsManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/EnumTable.h"
#include "game/core/BaseProfile.h"
#include "game/core/PlayerBody.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Economy {

float StatsMas::ActualValue() const {
    if (values.empty()) return 0;
    // SpentPoints is a public field, so it is clamped again here: with six values, 9 reads
    // values[5] and -1 reads values[0].
    const int level = std::clamp(SpentPoints, 0, static_cast<int>(values.size()) - 1);
    return values[static_cast<std::size_t>(level)];
}

int StatsManager::GetStat(StatsList stat) { return BaseProfile::ResolveValue<int>(engine::ToString(stat), 0); }

void StatsManager::SaveStat(StatsList stat, int level) {
    BaseProfile::StoreValue(level, engine::ToString(stat));
    if (StatsManager* stats = Instance()) stats->Init();
}

void StatsManager::Init() {
    if (Owner) {
        bool take = !Instance();
        // An occupied slot changes hands only if Owner is the current player body.
        if (!take) take = static_cast<engine::Object*>(PlayerBody::Current()) == Owner.get();
        if (take) instance.Register(this, Owner.get());
    }
    UpdateSpentPoints();
    UpdateStats();
}

void StatsManager::UpdateSpentPoints() {
    for (StatsMas& table : upgradeValues) {
        const int stored = GetStat(table.stat);
        // An empty table gives 0 rather than -1, which keeps the clamp's bounds in order.
        const int last = std::max(0, static_cast<int>(table.values.size()) - 1);
        const int level = std::clamp(stored, 0, last);
        if (level != stored)
            engine::Debug::LogWarning("Stored level {0} of the stat {1} lies outside its table; level {2} is used",
                                      stored, engine::ToString(table.stat), level);
        table.SpentPoints = level;
    }
}

void StatsManager::UpdateStats() {
    const float v = GetPlayerStat(StatsList::Stamina);
    stamina.Setup(v, v);
    // With 60 seconds, a Stamina value of 120 regenerates 2 per second.
    stamina.RegenPerSecond = v / static_cast<float>(TimeForFullStaminaRegeneration);
}

float StatsManager::GetPlayerStat(StatsList stat) const {
    for (auto it = upgradeValues.rbegin(); it != upgradeValues.rend(); ++it)
        if (it->stat == stat) return it->ActualValue();
    return 0;
}

}  // namespace Economy
}  // namespace Game
