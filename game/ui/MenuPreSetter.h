#pragma once
// Sets up the menu when it loads: game time runs again, and a return from a level opens the level
// list first.

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "game/ui/MenuPanelManager.h"

namespace Game {

class MenuPreSetter : public engine::Behaviour {
public:
    engine::Ptr<Game::MenuPanelManager> MenuPanelManager;
    engine::Ptr<engine::Animator> LevelsPanel;

protected:
    void Awake() override;
};

}  // namespace Game
