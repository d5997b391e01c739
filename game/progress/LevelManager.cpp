/*
 * Turns gained experience into levels. Experience counts from zero within each level, and the
 * cached threshold is recomputed from the player's level at start-up and after every level-up. One
 * large gain can pass several thresholds, each handled by a turn of the loop in AddExperience.
 */
#include "game/progress/LevelManager.h"

#include <limits>

#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/progress/PlayerInfoManager.h"

namespace Game {
namespace Economy {

void LevelManager::Awake() {
    instance.Register(this);
    // The player values may not exist yet at this point; Start computes the threshold again
    // without the check.
    if (PlayerInfoManager::Exists()) ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), expForFirstLevel);
}

void LevelManager::Start() { ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), expForFirstLevel); }

int LevelManager::CalculateExpForLvl(int lvl, int exp) {
    float e = static_cast<float>(exp);
    for (int i = 0; i < lvl; ++i) {
        const float fifth = e * 0.2f;
        const float next = fifth + e;
        // Stops at the int maximum before the cast below, which is undefined for a float out of
        // int range.
        if (next >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        // From 1000 the steps give 1200, 1440, 1728. A base below 5 never grows, since the added
        // fifth is cut off.
        e = static_cast<float>(static_cast<int>(next));
    }
    return static_cast<int>(e);
}

void LevelManager::AddExperience(int exp, bool useVIPmult) {
    PlayerInfoManager* values = PlayerInfoManager::Instance();
    bool bonus = useVIPmult;
    while (true) {
        values->ChangeInfoValue(PlayerInfoType::Experience, exp, bonus);
        // The overflow already contains the bonus, so later turns must not apply it again.
        bonus = false;
        if (ExpForNextLevel <= 0) {
            // A curve without steps would level up forever.
            engine::Debug::LogError("LevelManager: the experience for the next level is {0}; no level is gained",
                                    ExpForNextLevel);
            return;
        }
        if (PlayerInfoManager::Experience() < ExpForNextLevel) return;
        // With a threshold of 1000 and 1200 experience, 200 carries over. Listeners called by
        // LevelUp still see the old total and threshold.
        const int threshold = ExpForNextLevel;
        LevelUp();
        const int overflow = PlayerInfoManager::Experience() - threshold;
        ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), expForFirstLevel);
        PlayerInfoManager::SetExperience(0);
        exp = overflow;
    }
}

void LevelManager::LevelUp() {
    PlayerInfoManager::SetUpgradePoints(PlayerInfoManager::UpgradePoints() + 1);
    PlayerInfoManager::SetLevel(PlayerInfoManager::Level() + 1);
    const int level = PlayerInfoManager::Level();
    // Points and level are already raised when the event and callback run.
    GameEvents::Sink().GetLevelEvent(level);
    OnLevelUpAction.Invoke();
    if (GameManager::ShowDebugs) engine::Debug::Log("new lvl: {0}", level);
}

}  // namespace Economy
}  // namespace Game
