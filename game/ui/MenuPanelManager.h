#pragma once
// One panel at a time: a panel is a scene object with an animator whose bool "Open" plays its
// show and hide animations (on unscaled time, so they move while the game is paused). Opening a
// panel deactivates the object of the one it replaces, so the widgets of a closed panel are
// disabled with it. Every open and switch is reported to the host as state 5. The game below the
// HUD asks for a panel through the HUD notices (the death panel), naming the manager.

#include "engine/animation/Animator.h"
#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"

namespace Game {

class MenuPanelManager : public engine::Behaviour {
public:
    // The panel opened on the first frame when nothing is open yet (scene value).
    engine::Ptr<engine::Animator> FirstOpen;

    // Closes the current panel ("Open" false, object off) and shows this one ("Open" true once its
    // animator runs). The current panel again, or none, changes nothing.
    void OpenPanel(engine::Animator* panel);
    // Menu buttons: the current panel toggles back to FirstOpen; another one replaces the current
    // one. Both sides end with "Open" false.
    void SwitchPanel(engine::Animator* panel);
    engine::Animator* GetCurrentPanel() const { return currentPanel.get(); }
    // A screen drawn over the panels (the shop over the HUD) holds this panel's object away while
    // it shows: the panel may still become the current one meanwhile (a dialog under the screen
    // ends), but its object stays off until it is let back, and shows then only if it is still
    // the current one. One panel at a time is held; holding another lets the first back.
    void KeepAway(engine::Animator* panel);
    void LetBack(engine::Animator* panel);
    // Raised after the open panel changed (an open or a switch), with the new one current.
    engine::Event<> PanelChanged;
    // The progress wipe of the profile store.
    void ResetSaves();
    void ExitApplication();

protected:
    // Listens for the game's requests to open a panel through this manager.
    void Awake() override;
    void Start() override;

private:
    static void SetOpen(engine::Animator* panel, bool open);
    void Close(engine::Animator* panel);
    void PlayClick();

    // Shows the panel's object unless it is held away.
    void Show(engine::Animator* panel);

    engine::Ptr<engine::Animator> currentPanel;
    engine::Ptr<engine::Animator> keptAway;
};

}  // namespace Game
