#pragma once
// Lets the device's back key (Escape) press a HUD button, while back buttons are switched on.

#include "engine/scene/SceneAll.h"
#include "engine/ui/Selectable.h"

namespace Game {

class BackButton : public engine::Behaviour {
public:
    // On at start; the quest summary panel and the tutorial switch it directly.
    static inline bool BackButtonsActive = true;

    static void ChangeBackButtonsStatus(bool active) { BackButtonsActive = active; }

protected:
    void Update() override;

private:
    engine::Ptr<engine::Button> button;
};

}  // namespace Game
