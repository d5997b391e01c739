#pragma once
// The alternative level button: it carries its own level number and loads the scene named by
// it. Its lock follows the raw preference "UnlockLevel" (the highest unlocked level, outside the
// profile, so the progress wipe never touches it); with rewarded offers on, a rewarded video
// unlocks the level right after the highest one, and only that one.
//
// LevelReset reloads the scene it is in.

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"

namespace Game {

class LevelSelectBtn : public engine::Behaviour {
public:
    static constexpr const char* UnlockLevelKey = "UnlockLevel";
    static constexpr const char* CurrentLevelKey = "Current_Level";

    int levelName = 1;
    engine::Ptr<engine::GameObject> lockImg;  // defaults to the child "Lock"
    engine::Ptr<engine::Text> buttonNum;      // defaults to the child "Num"'s text

    // The raw "UnlockLevel", 1 when absent.
    static int UnlockedLevel();
    // Stores and flushes a raw int; a failed write raises "Could not store preference value".
    static void StoreRaw(const char* key, int value);
    // Rewarded offers are on: the reward host's flag, else the bridge's answer.
    static bool RewardsOffered();

    // An unlocked level loads its scene and is stored as "Current_Level"; a locked one shows a
    // tip in the current language, or, the next level with rewarded offers on, plays the video.
    void LoadSelectScene();

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void UpdateLock();
    static void Tip(const char* zh, const char* other);
};

class LevelReset : public engine::Behaviour {
public:
    // Reloads the active scene in the background.
    void Click();

protected:
    void Start() override;
};

}  // namespace Game
