#pragma once
// Experience to levels: a fixed curve, one upgrade point per level, the level event and the
// level-up callback. The values themselves live in the player-values holder.

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Economy {

class LevelManager : public engine::Behaviour {
public:
    int expForFirstLevel = 1000;  // the base of the curve
    int ExpForNextLevel = 0;      // the experience needed to leave the current level
    engine::Event<> OnLevelUpAction;  // after every level-up

    // The scene's manager; null when it has none.
    static LevelManager* Instance() { return instance.Get(); }

    // Adds experience (with the VIP bonus on the first step only, when asked); every threshold
    // reached raises a level and carries the overflow into the next.
    void AddExperience(int exp, bool useVIPmult);
    // One more upgrade point and level, the level event, OnLevelUpAction.
    void LevelUp();
    // The threshold of level `lvl`: `exp` raised lvl times by a fifth, truncated each time, in
    // single precision.
    static int CalculateExpForLvl(int lvl, int exp);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<LevelManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Economy
}  // namespace Game
