/*
 * Keeps a map from control kind to panel and moves one active panel through its open and close
 * calls. Awake fills the map and takes the first panel from the chain of menu managers; later
 * switches look the kind up in the map, while the menu manager does the showing. The map, the
 * active panel and the cached menu manager are the shared state, so the map has to be built before
 * a switch can find its panel.
 */
#include "game/ui/ControlsPanelManager.h"

#include "engine/base/Log.h"
#include "engine/platform/EnumTable.h"

namespace Game {

void ControlsPanelManager::Awake() {
    instance.Register(this);
    BuildMap();
    // Throws rather than returning null, so the panel is used below without a test.
    ControlPanel* first = GetControlPanel(Menu());
    activePanel = first;
    first->OnOpen();
}

void ControlsPanelManager::OnDestroy() { instance.Unregister(this); }

MenuPanelManager* ControlsPanelManager::Menu() {
    if (!menuPanelManager) menuPanelManager = GetComponent<MenuPanelManager>();
    return menuPanelManager.get();
}

void ControlsPanelManager::BuildMap() {
    panels.clear();
    for (ControlPanel* panel : GetComponentsInChildren<ControlPanel>(true)) {
        if (dynamic_cast<SubPanel*>(panel)) continue;
        // emplace leaves an existing entry alone: of two panels of one kind, the first in the
        // children's order stays and the second is only logged.
        auto [it, added] = panels.emplace(panel->GetPanelType(), panel);
        if (!added)
            engine::Debug::LogError("ControlsPanelManager: " + panel->gameObject()->name() + " is a second panel of kind " +
                                    engine::ToString(panel->GetPanelType()) + "; " + it->second->gameObject()->name() +
                                    " keeps it");
    }
}

ControlPanel* ControlsPanelManager::PanelOf(::Game::ControlsType type) const {
    auto it = panels.find(type);
    return it == panels.end() ? nullptr : it->second.get();
}

ControlPanel* ControlsPanelManager::GetControlPanel(MenuPanelManager* manager) {
    engine::GameObject* looked = manager ? manager->gameObject() : gameObject();
    // A chain of menu managers that leads back to itself has no panel either.
    for (int depth = 0; manager && depth < 32; ++depth) {
        engine::Animator* firstView = manager->FirstOpen.get();
        if (!firstView) break;
        // Follows the last object reached, so that the error below names the place where the chain
        // ended.
        looked = firstView->gameObject();
        if (auto* panel = looked->GetComponent<ControlPanel>()) return panel;
        manager = looked->GetComponent<MenuPanelManager>();
    }
    engine::Debug::LogError("Check " + looked->name() + " for a ControlPanel or MenuPanelManager component");
    throw engine::Exception("Can't find ControlPanel component or MenuPanelManager");
}

void ControlsPanelManager::OpenPanelView(IControlPanel* panel) {
    auto* view = dynamic_cast<ControlPanel*>(panel);
    MenuPanelManager* menu = Menu();
    if (view && menu) menu->OpenPanel(view->GetPanelAnimator());
}

void ControlsPanelManager::SwitchPanel(::Game::ControlsType type) {
    ControlPanel* panel = PanelOf(type);
    if (!panel || panel == activePanel.get()) return;
    if (ControlPanel* active = activePanel.get()) active->OnClose();
    OpenPanelView(panel);
    panel->OnOpen();
    // Set last: during OnClose, the view's opening and OnOpen, ActivePanel still gives the old
    // panel.
    activePanel = panel;
}

void ControlsPanelManager::SwitchSubPanel(::Game::ControlsType type, int subPanelIndex) {
    SwitchPanel(type);
    // Runs even when SwitchPanel returned early, so a sub-panel can change inside the panel
    // already open.
    if (auto* controller = dynamic_cast<SubPanelsController*>(activePanel.get())) controller->OnOpen(subPanelIndex);
}

engine::Transform* ControlsPanelManager::GetControlPanel(::Game::ControlsType type) {
    BuildMap();
    ControlPanel* panel = PanelOf(type);
    return panel ? panel->transform() : nullptr;
}

}  // namespace Game
