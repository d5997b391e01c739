/*
 * Holds the callbacks through which the game reaches the HUD's root, current panel and back
 * buttons. Each is empty until its setter installs it; until then a query gives null and the
 * switch does nothing.
 */
#include "game/core/HudNotices.h"

#include <utility>

#include "engine/scene/Singleton.h"

namespace Game {

namespace {
// Built on first use, so a setter may run during static initialization. Being static, it stays
// installed when the world's notices are replaced.
std::function<engine::GameObject*()>& RootLookup() {
    static std::function<engine::GameObject*()> lookup;
    return lookup;
}
std::function<engine::Animator*(MenuPanelManager*)>& PanelLookup() {
    static std::function<engine::Animator*(MenuPanelManager*)> lookup;
    return lookup;
}
std::function<void(bool)>& BackSwitch() {
    static std::function<void(bool)> change;
    return change;
}
}  // namespace

HudNotices& HudNotices::Get() { return engine::PlainSingleton<HudNotices>(); }

engine::GameObject* HudNotices::HudRoot() { return RootLookup() ? RootLookup()() : nullptr; }

engine::Animator* HudNotices::CurrentPanel(const engine::Ptr<MenuPanelManager>& manager) {
    MenuPanelManager* m = manager.get();
    // The manager is tested first, so the lookup is never called with null.
    return m && PanelLookup() ? PanelLookup()(m) : nullptr;
}

void HudNotices::SetCurrentPanelLookup(std::function<engine::Animator*(MenuPanelManager*)> lookup) {
    PanelLookup() = std::move(lookup);
}

void HudNotices::SetBackButtonsActive(bool active) {
    if (BackSwitch()) BackSwitch()(active);
}

void HudNotices::SetBackButtonsSwitch(std::function<void(bool)> change) { BackSwitch() = std::move(change); }

void HudNotices::SetHudRootLookup(std::function<engine::GameObject*()> lookup) { RootLookup() = std::move(lookup); }

}  // namespace Game
