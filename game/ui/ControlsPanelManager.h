#pragma once
// The HUD's control panels, one shown at a time, on the scene object "UI/Canvas/Game/Controls".
// When created it registers every ControlPanel among its children (inactive ones included, in
// hierarchy order, sub-panels left to their controllers) under its kind, and makes the first panel
// its menu panel manager opens the active one. Controls' panel switches (SetControlsByType,
// SetControlsByVehicle, SetControlsSubPanel) reach panels only through this manager (Controls
// finds the instance through the lookup the game's UI registration installs).

#include <map>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/camera_input/Controls.h"
#include "game/ui/ControlPanel.h"
#include "game/ui/MenuPanelManager.h"

namespace Game {

class ControlsPanelManager : public engine::Behaviour, public IControlPanelManager {
public:
    static constexpr const char* ScenePath = "UI/Canvas/Game/Controls";

    // The registered manager, else the one on ScenePath; null when there is none.
    static ControlsPanelManager* Instance() { return instance.Get(); }

    // The panel of `type` replaces the active one: the active panel's OnClose, the menu panel
    // manager opens the new panel's view, the new panel's OnOpen. A kind without a panel, or the
    // active one, changes nothing.
    void SwitchPanel(::Game::ControlsType type);
    // SwitchPanel, then, when the active panel is a sub-panel controller, its sub-panel `index`.
    void SwitchSubPanel(::Game::ControlsType type, int subPanelIndex);
    // The map rebuilt, then the transform of the panel of `type` (null when none).
    engine::Transform* GetControlPanel(::Game::ControlsType type);
    // The first panel to show: the object `manager` opens first when it carries a ControlPanel,
    // else the same search in the menu panel manager on that object. Throws "Can't find
    // ControlPanel component or MenuPanelManager" when neither is there.
    ControlPanel* GetControlPanel(MenuPanelManager* manager);

    ControlPanel* ActivePanel() const { return activePanel.get(); }
    // The registered panel of a kind, or null.
    ControlPanel* PanelOf(::Game::ControlsType type) const;

    // What Controls' switches see (the same steps as SwitchPanel, taken by Controls).
    IControlPanel* GetPanel(::Game::ControlsType type) override { return PanelOf(type); }
    IControlPanel* ShownPanel() override { return activePanel.get(); }
    void SetShownPanel(IControlPanel* panel) override { activePanel = dynamic_cast<ControlPanel*>(panel); }
    void OpenPanelView(IControlPanel* panel) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildMap();
    MenuPanelManager* Menu();

    std::map<::Game::ControlsType, engine::Ptr<ControlPanel>> panels;
    engine::Ptr<ControlPanel> activePanel;
    engine::Ptr<MenuPanelManager> menuPanelManager;

    static inline engine::SceneSingleton<ControlsPanelManager> instance{
        {.missing = engine::WhenMissing::FindInScene, .path = ScenePath}};
};

}  // namespace Game
