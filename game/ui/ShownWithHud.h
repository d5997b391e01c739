#pragma once
// HUD buttons that live on a canvas of their own (the economy canvas's Shop and Upgrades buttons,
// drawn over the screens they open): shown only while the HUD's panel manager has its play panel
// (its FirstOpen) open. So they go away with the rest of the HUD whenever that manager opens
// another panel (a dialog, a cutscene, the death screen, the metro panel, pause, a result) and
// come back with it; hidden, their key shortcuts are off with them. The shop and upgrade screens
// put the play panel's object away without changing the manager's panel, so the buttons stay
// over those screens and switch between them. In a scene without a HUD root they are left alone.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/ui/MenuPanelManager.h"

namespace Game::UI {

class ShownWithHud : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::GameObject>> Targets;
    // The manager followed; the HUD root's when not set.
    engine::Ptr<MenuPanelManager> Panels;

    // The HUD's play panel is the open one.
    bool HudShown() const;

protected:
    void Start() override;

private:
    void Apply();
};

}  // namespace Game::UI
