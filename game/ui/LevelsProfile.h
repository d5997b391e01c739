#pragma once
// Level results in the profile store: per level n, whether it is available and its best stars,
// under "LevelInfo_" + n + "_LevelInfo.isAvaiable" and "LevelInfo_" + n + "_LevelInfo.StarsCount".

#include <string>

namespace Game {

struct LevelInfo {
    int StarsCount = 0;
    bool IsAvailable = false;
};

class LevelsProfile {
public:
    // Both values, defaults (unavailable, 0 stars) written back as the store does.
    static LevelInfo GetLevelInfo(int level);
    static void SetLevelInfo(int level, const LevelInfo& info);
    // A level won with `stars`: its best stars and the next level's unlock, stored as one.
    static void StoreWin(int level, int stars);

    static std::string AvailableKey(int level);
    static std::string StarsKey(int level);
};

}  // namespace Game
