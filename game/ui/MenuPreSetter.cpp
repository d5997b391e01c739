/*
 * Runs in Awake, so FirstOpen is already replaced when the menu manager's Start opens it.
 */
#include "game/ui/MenuPreSetter.h"

#include "engine/time/Time.h"
#include "game/core/MApplication.h"
#include "game/ui/BackButton.h"

namespace Game {

void MenuPreSetter::Awake() {
    engine::Time::SetTimeScale(1);
    BackButton::ChangeBackButtonsStatus(true);  // whatever the last scene left them at
    if (MApplication::MenuState() != Constants::MenuState::Levels) return;
    if (MenuPanelManager) MenuPanelManager->FirstOpen = LevelsPanel;
    // Used up here, so a later menu load does not open the level list again.
    MApplication::SetMenuState(Constants::MenuState::None);
}

}  // namespace Game
