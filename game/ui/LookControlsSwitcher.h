#pragma once
// Sits on the aim pad: while a pointer holds it, the look pad is switched off and the aim pad on
// (under the look pad's axis names, so the aim pad steers the look), and its virtual buttons
// ("Aim" and "Fire" by default) are held. Lifting the pointer, or disabling the switcher, swaps
// the pads back and releases the buttons.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/EventData.h"
#include "game/ui/ButtonHandler.h"
#include "game/ui/JoyPad.h"
#include "game/ui/TouchPad.h"

namespace Game {

class LookControlsSwitcher : public engine::Behaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    // Scene values; found when not set: the first TouchPad under this object's parent, the JoyPad
    // and the ButtonHandler on this object.
    engine::Ptr<Game::TouchPad> TouchPad;
    engine::Ptr<Game::JoyPad> JoyPad;
    engine::Ptr<Game::ButtonHandler> ButtonHandler;
    std::vector<std::string> InputButtons{"Aim", "Fire"};

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Release(engine::PointerEventData& data);
};

}  // namespace Game
