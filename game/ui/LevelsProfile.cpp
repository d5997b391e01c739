/*
 * Keeps each level's record as two separate values in the profile store. Both directions build
 * their keys here, so a read finds what a write stored.
 */
#include "game/ui/LevelsProfile.h"

#include "game/core/BaseProfile.h"

namespace Game {

std::string LevelsProfile::AvailableKey(int level) {
    // The odd spelling is part of the stored key: changing it would make saved levels read as
    // unavailable.
    return "LevelInfo_" + std::to_string(level) + "_" + "LevelInfo.isAvaiable";
}

std::string LevelsProfile::StarsKey(int level) { return "LevelInfo_" + std::to_string(level) + "_" + "LevelInfo.StarsCount"; }

LevelInfo LevelsProfile::GetLevelInfo(int level) {
    LevelInfo info;
    info.IsAvailable = BaseProfile::ResolveValue<bool>(AvailableKey(level), false);
    info.StarsCount = BaseProfile::ResolveValue<int>(StarsKey(level), 0);
    return info;
}

void LevelsProfile::SetLevelInfo(int level, const LevelInfo& info) {
    BaseProfile::StoreValue(info.IsAvailable, AvailableKey(level));
    BaseProfile::StoreValue(info.StarsCount, StarsKey(level));
}

void LevelsProfile::StoreWin(int level, int stars) {
    BaseProfile::StoreGroup result;
    LevelInfo info = GetLevelInfo(level);
    // With 2 stars stored, a win with 3 replaces them and a win with 1 or 2 writes nothing.
    if (stars > info.StarsCount) {
        info.StarsCount = stars;
        SetLevelInfo(level, info);
    }
    // An available next level is skipped because writing {0, true} would wipe its stars.
    if (!GetLevelInfo(level + 1).IsAvailable) SetLevelInfo(level + 1, {0, true});
    result.Close();
}

}  // namespace Game
