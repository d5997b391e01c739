#pragma once
// Small button components of the touch HUD: events when a pointer goes down or up on an element,
// and a HUD button clicked by a virtual button.

#include <string>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Selectable.h"

namespace Game {

class ButtonOnDown : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    engine::Event<> OnDownEvents;
    void OnPointerDown(engine::PointerEventData&) override { OnDownEvents.Invoke(); }
};

class ButtonOnUp : public engine::Behaviour, public engine::IPointerUpHandler {
public:
    engine::Event<> OnUpEvents;
    void OnPointerUp(engine::PointerEventData&) override { OnUpEvents.Invoke(); }
};

// Clicks the HUD button on its object in the frame its virtual button is pressed.
class InputButton : public engine::Behaviour {
public:
    std::string InputButtonName;

protected:
    void Update() override;

private:
    engine::Ptr<engine::Button> button;
};

}  // namespace Game
