#pragma once
// The menu's level list: one button per level, made from a template when the list is created,
// each showing the level's stars and taking clicks only while the level is available. A click
// stores the level for the Game scene, opens the loading panel and loads Game half a second
// later.

#include <functional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/UIAll.h"
#include "game/ui/LevelsProfile.h"
#include "game/ui/MenuPanelManager.h"

namespace Game {

class LevelButtonController : public engine::Behaviour {
public:
    using LevelSelected = std::function<void(int level)>;

    std::vector<engine::Ptr<engine::GameObject>> Stars;
    engine::Ptr<engine::Text> LevelText;
    engine::Ptr<engine::Button> Button;

    // An available level shows its first StarsCount stars (at most all) and takes clicks; an
    // unavailable one shows none and its button is not interactable. The text is the number.
    void Init(LevelSelected callback, const LevelInfo& info, int level);

    int Level() const { return level; }
    const LevelInfo& Info() const { return info; }

protected:
    void Awake() override;

private:
    void Click();

    LevelSelected selected;
    LevelInfo info;
    int level = 0;
    bool listening = false;
};

class LevelSelectManager : public engine::Behaviour {
public:
    // Seconds between a choice and the load of Game.
    static constexpr float LoadDelay = 0.5f;

    engine::Ptr<Game::MenuPanelManager> MenuPanelManager;
    engine::Ptr<engine::Animator> LoadingPanel;
    const engine::Template* LevelButton = nullptr;  // optional: no template, no buttons
    int LevelsCount = 1;

    // Logs the choice (debug switch on), stores the level in MApplication, opens the loading
    // panel and loads Game after LoadDelay seconds.
    void SelectLevel(int level);

    const std::vector<engine::Ptr<LevelButtonController>>& Buttons() const { return buttons; }

protected:
    // Level 1 available, then the buttons.
    void Awake() override;
    // A level unlocked meanwhile through the raw "UnlockLevel" (the alternative buttons' video
    // unlock) turns its button on.
    void Update() override;

private:
    // The stored record; a level up to "UnlockLevel" counts as available as well, so both ways
    // of unlocking open the same list.
    static LevelInfo InfoOf(int level);
    void Refresh();

    std::vector<engine::Ptr<LevelButtonController>> buttons;
    int unlockedSeen = 0;
};

}  // namespace Game
