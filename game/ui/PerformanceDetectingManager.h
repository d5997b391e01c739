#pragma once
// The menu's first-run check: until the benchmark has run once, the menu's first panel is hidden
// and cleared and the benchmark scene loads instead. It acts before the panel manager opens its
// first panel (an earlier execution order).

#include "engine/scene/SceneAll.h"
#include "game/core/LoadSceneController.h"
#include "game/ui/MenuPanelManager.h"

namespace Game {

class PerformanceDetectingManager : public engine::Behaviour {
public:
    engine::Ptr<Game::MenuPanelManager> MenuPanelManager;

    int ExecutionOrder() const override { return -100; }

protected:
    void Start() override;
};

}  // namespace Game
