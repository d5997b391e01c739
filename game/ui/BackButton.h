#pragma once
// Lets the device's back key press a HUD button, while back buttons are switched on. On the
// desktop the back key is Escape, and the pad's B and Back for the buttons that take them.
//
// One back press presses one button, the top-most: of the shown, interactable back buttons whose
// centre nothing covers, the one drawn highest. So a panel's back closes that panel, and the
// pause button (under every panel) acts only while play is on top. The press is taken once per
// frame, so the panel that closes on it does not hand the same press to what lies below.

#include "engine/scene/SceneAll.h"
#include "engine/ui/Selectable.h"

namespace Game {

class BackButton : public engine::Behaviour {
public:
    // On at start; the quest summary panel switches it directly.
    static inline bool BackButtonsActive = true;

    // The pad's B and Back press it too (a panel's back). The pause button leaves them to play,
    // where they crouch and put the camera behind the hero.
    bool PadBack = true;

    static void ChangeBackButtonsStatus(bool active) { BackButtonsActive = active; }

protected:
    void Update() override;

private:
    engine::Button* TheButton();

    engine::Ptr<engine::Button> button;
};

}  // namespace Game
