/*
 * Runs once at Start. A missing PerformanceDetected value reads as false, so the first panel is
 * hidden and its link cleared before the loader on this same object starts.
 */
#include "game/ui/PerformanceDetectingManager.h"

#include "game/core/BaseProfile.h"
#include "game/core/SystemSettingsList.h"

namespace Game {

void PerformanceDetectingManager::Start() {
    if (BaseProfile::ResolveValue<bool>(std::string(engine::ToString(SystemSettingsList::PerformanceDetected)), false)) return;
    if (auto* menu = MenuPanelManager.get()) {
        if (auto* first = menu->FirstOpen.get()) first->gameObject()->SetActive(false);
        menu->FirstOpen.reset();
    }
    if (auto* loader = GetComponent<LoadSceneController>()) loader->Load();
}

}  // namespace Game
