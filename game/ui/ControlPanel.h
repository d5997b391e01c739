#pragma once
// A control panel is one set of touch controls (on foot, flying, a vehicle kind): a HUD panel with
// its own widgets, shown through the control-panel manager's menu panel manager. Opening a panel
// enables the widgets it needs; closing disables them, so only the open panel's widgets register
// their virtual axes. Controls' switches see panels as IControlPanel.

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/Controls.h"

namespace Game {

class ControlPanel : public engine::Behaviour, public IControlPanel {
public:
    // The kind the panel is registered under (scene value).
    ::Game::ControlsType ControlsType = ::Game::ControlsType::None;

    void OnOpen() override {}
    void OnClose() override {}
    ::Game::ControlsType GetPanelType() const { return ControlsType; }
    // The panel's animated view: the animator on its object, found on first use.
    engine::Animator* GetPanelAnimator();

protected:
    engine::Ptr<engine::Animator> panelAnimator;
};

// A panel inside a sub-panel controller; the manager never registers it itself.
class SubPanel : public ControlPanel {};

// A panel that shows one of its sub-panels at a time (the character's on-foot and flight sets).
class SubPanelsController : public ControlPanel {
public:
    // One object per sub-panel (scene values).
    std::vector<engine::Ptr<engine::GameObject>> ControlPanels;
    int currentPanelIndex = 0;

    using ControlPanel::OnOpen;
    // Hides the current sub-panel (its OnClose) and shows sub-panel `index` (its OnOpen). The
    // current index, or one outside the sub-panels, changes nothing.
    void OnOpen(int index);

    int SubPanelCount() const override { return static_cast<int>(ControlPanels.size()); }
    int CurrentSubPanel() const override { return currentPanelIndex; }
    void ShowSubPanel(int index) override { OnOpen(index); }
};

}  // namespace Game
