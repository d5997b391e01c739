/*
 * Finds a panel's animator on demand and swaps sub-panels, closing the old one before opening the
 * new.
 */
#include "game/ui/ControlPanel.h"

namespace Game {

engine::Animator* ControlPanel::GetPanelAnimator() {
    if (!panelAnimator) panelAnimator = GetComponent<engine::Animator>();
    return panelAnimator.get();
}

void SubPanelsController::OnOpen(int index) {
    const int count = static_cast<int>(ControlPanels.size());
    // The index starts at 0, so a first call with 0 does nothing: neither activation nor the
    // sub-panel's OnOpen.
    if (index == currentPanelIndex || index < 0 || index >= count) return;
    if (currentPanelIndex >= 0 && currentPanelIndex < count) {
        if (engine::GameObject* current = ControlPanels[currentPanelIndex].get()) {
            current->SetActive(false);
            if (auto* panel = current->GetComponent<ControlPanel>()) panel->OnClose();
        }
    }
    if (engine::GameObject* next = ControlPanels[index].get()) {
        next->SetActive(true);
        if (auto* panel = next->GetComponent<ControlPanel>()) panel->OnOpen();
    }
    // Moves on even when the entry holds no object, leaving no sub-panel shown.
    currentPanelIndex = index;
}

}  // namespace Game
