#include "game/ui/ShownWithHud.h"

#include "game/ui/UIGame.h"

namespace Game::UI {

bool ShownWithHud::HudShown() const {
    const MenuPanelManager* panels = Panels.get();
    return panels && panels->FirstOpen && panels->GetCurrentPanel() == panels->FirstOpen.get();
}

void ShownWithHud::Start() {
    if (!Panels)
        if (UIGame* hud = UIGame::Instance()) Panels = hud->PanelManager;
    MenuPanelManager* panels = Panels.get();
    if (!panels) return;
    // Synchronous, so no frame passes in which a click or a key reaches a button the HUD has left.
    panels->PanelChanged.AddBound(this, [this] { Apply(); });
    Apply();
}

void ShownWithHud::Apply() {
    const bool shown = HudShown();
    for (const auto& target : Targets)
        if (engine::GameObject* go = target.get(); go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace Game::UI
