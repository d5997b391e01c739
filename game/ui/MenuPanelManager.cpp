/*
 * Swaps panels by setting the animators' "Open" flag and switching their objects on and off, with
 * currentPanel as the one record of what is open. OpenPanel and SwitchPanel both turn the old
 * object off, bring in the new one through Show, update currentPanel, and then play the click and
 * raise PanelChanged.
 */
#include "game/ui/MenuPanelManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Application.h"
#include "game/bridge/Constant.h"
#include "game/core/BaseProfile.h"
#include "game/core/HudNotices.h"

namespace Game {

namespace {
// The state reported to the host at every panel change.
constexpr int PanelState = 5;
}  // namespace

void MenuPanelManager::Awake() {
    HudNotices::Get().PanelOpenRequested.AddBound(
        this, [this](const engine::Ptr<MenuPanelManager>& manager, engine::Animator* panel) {
            // The notice reaches each listening manager, so one that is not named must ignore it.
            if (manager.get() == this) OpenPanel(panel);
        });
}

void MenuPanelManager::Start() {
    if (!currentPanel && FirstOpen) OpenPanel(FirstOpen.get());
}

void MenuPanelManager::SetOpen(engine::Animator* panel, bool open) {
    if (panel->isInitialized()) panel->SetBool("Open", open);
}

void MenuPanelManager::OpenPanel(engine::Animator* panel) {
    if (!panel || panel == currentPanel.get()) return;
    if (engine::Animator* current = currentPanel.get()) {
        Constant::changeState(PanelState);
        SetOpen(current, false);
        // The flag is set first, while the object is still active.
        current->gameObject()->SetActive(false);
    }
    Show(panel);
    // Checked after Show, since activating the object may be what gets the animator running.
    if (panel->isInitialized()) {
        Constant::changeState(PanelState);
        panel->SetBool("Open", true);
    }
    currentPanel = panel;
    PlayClick();
    PanelChanged.Invoke();
}

void MenuPanelManager::Close(engine::Animator* panel) {
    SetOpen(panel, false);
    Constant::changeState(PanelState);
    panel->gameObject()->SetActive(false);
}

void MenuPanelManager::SwitchPanel(engine::Animator* panel) {
    if (!panel) return;
    engine::Animator* next = panel;
    if (panel == currentPanel.get()) {
        Close(panel);
        // When FirstOpen is itself the current panel, it is closed and shown again. With no
        // FirstOpen, nothing is current afterwards, yet PanelChanged is still raised.
        next = FirstOpen.get();
    } else if (engine::Animator* current = currentPanel.get()) {
        Close(current);
    }
    if (next) {
        Show(next);
        SetOpen(next, false);
        Constant::changeState(PanelState);
    }
    currentPanel = next;
    PlayClick();
    PanelChanged.Invoke();
}

void MenuPanelManager::Show(engine::Animator* panel) {
    // A held panel can still become current; only its object stays off.
    if (panel != keptAway.get()) panel->gameObject()->SetActive(true);
}

void MenuPanelManager::KeepAway(engine::Animator* panel) {
    if (!panel || panel == keptAway.get()) return;
    if (keptAway) LetBack(keptAway.get());
    keptAway = panel;
    panel->gameObject()->SetActive(false);
}

void MenuPanelManager::LetBack(engine::Animator* panel) {
    if (!panel || panel != keptAway.get()) return;
    // Cleared before the check below, so a panel that is no longer current is freed without being
    // shown.
    keptAway = nullptr;
    if (panel == currentPanel.get()) panel->gameObject()->SetActive(true);
}

void MenuPanelManager::PlayClick() {
    auto* click = GetComponent<engine::AudioSource>();
    if (click && click->enabled()) click->Play();
}

void MenuPanelManager::ResetSaves() { BaseProfile::ClearBaseProfileWithoutSystemSettings(); }

void MenuPanelManager::ExitApplication() { engine::Application::Quit(); }

}  // namespace Game
