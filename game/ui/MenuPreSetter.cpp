#include "game/ui/MenuPreSetter.h"

#include "engine/time/Time.h"
#include "game/core/MApplication.h"

namespace Game {

void MenuPreSetter::Awake() {
    engine::Time::SetTimeScale(1);
    if (MApplication::MenuState() != Constants::MenuState::Levels) return;
    if (MenuPanelManager) MenuPanelManager->FirstOpen = LevelsPanel;
    MApplication::SetMenuState(Constants::MenuState::None);
}

}  // namespace Game
