#pragma once
// A desktop shortcut for an on-screen button: while the desktop feeder is on, a key or pad
// button pressed this frame (a tap shorter than a frame included) clicks the Button on this
// object, as a tap on it would (a Toggle on the object is flipped, as a click flips it). It acts only while the button is shown and interactable and
// nothing covers it: the UI's top hit at the button's centre must be the button or a part of it,
// so a panel over the HUD keeps its buttons' keys from reaching what lies under it. An element
// that passes the pointer through (IPointerPassThrough) covers nothing.

#include <vector>

#include "engine/input/InputState.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class KeyShortcut : public Behaviour {
public:
    std::vector<KeyCode> Keys;
    std::vector<PadButton> PadButtons;

    // Pressed this frame on the keyboard or any connected pad.
    bool PressedThisFrame() const;
    // The button's centre is not covered by another UI element.
    bool Uncovered() const { return Uncovered(*transform()); }
    // The element's centre is not covered by another UI element; `hit` (when given and the
    // centre hits anything) gets the element's own top hit there, with its draw order.
    static bool Uncovered(Transform& element, RaycastResult* hit = nullptr);

protected:
    void Update() override;
};

}  // namespace engine
