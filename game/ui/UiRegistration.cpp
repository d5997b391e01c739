#include "game/Registration.h"
#include "game/camera_input/Controls.h"
#include "game/core/HudNotices.h"
#include "game/ui/BackButton.h"
#include "game/ui/ControlsPanelManager.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MetroPanel.h"
#include "game/core/MarkForMiniMap.h"
#include "game/npc_traffic/Metro.h"
#include "game/ui/UIGame.h"

namespace Game {

void RegisterUi() {
    // Controls' panel switches reach the HUD's control panels through the scene's manager.
    Controls::SetPanelManagerLookup([]() -> IControlPanelManager* { return ControlsPanelManager::Instance(); });
    // The set-ups of a player body work on the HUD root's object.
    HudNotices::SetHudRootLookup([]() -> engine::GameObject* {
        UIGame* hud = UIGame::Instance();
        return hud ? hud->transform()->root()->gameObject() : nullptr;
    });
    // The missions' panels read and switch the HUD's panel state through the notices.
    HudNotices::SetCurrentPanelLookup([](MenuPanelManager* manager) { return manager->GetCurrentPanel(); });
    HudNotices::SetBackButtonsSwitch([](bool active) { BackButton::ChangeBackButtonsStatus(active); });
    // A tap on a station's mark on the full map goes to the metro panel (which rides or chooses).
    UI::MetroMarkForMiniMap::SetTapHandler([](UI::MetroMarkForMiniMap& mark) {
        UI::MetroPanel::MetroMarkTapped(dynamic_cast<Traffic::Metro*>(mark.MainMetro.get()));
    });
}

}  // namespace Game
