#include "game/Registration.h"
#include "game/camera_input/Controls.h"
#include "game/ui/ControlsPanelManager.h"

namespace Game {

void RegisterUi() {
    // Controls' panel switches reach the HUD's control panels through the scene's manager.
    Controls::SetPanelManagerLookup([]() -> IControlPanelManager* { return ControlsPanelManager::Instance(); });
}

}  // namespace Game
