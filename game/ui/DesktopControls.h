#pragma once
// Desktop play keeps the view clear: while the player plays at the desk (keyboard and mouse, or a
// pad) the touch controls under this object (the sticks, the action grid, the aim pad) stand
// invisible; the first touch shows them again, until the next key, mouse look or pad input.
// Hidden, they still take presses, so the touch that brings them back acts as well, and their
// desktop keys (which need the button uncovered) keep working. Without the desktop feeder (on the
// device, in headless runs) they always show. The HUD's buttons that open screens lie outside
// them and stay.

#include "engine/scene/SceneAll.h"
#include "engine/ui/Canvas.h"

namespace Game {

class DesktopControls : public engine::Behaviour {
public:
    // The controls stand invisible now.
    bool hidden() const { return desk_; }

protected:
    void Awake() override;
    void Update() override;

private:
    // Keys, mouse buttons, mouse look, a pad's buttons or sticks this frame.
    static bool DeskInput();
    void Apply();

    engine::Ptr<engine::CanvasGroup> group_;
    bool desk_ = false;
};

}  // namespace Game
