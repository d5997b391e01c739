#pragma once
// Presses and releases virtual buttons by name: its own button (`Name`) while a pointer holds the
// element, and any named button for code (the aim pad's "Aim" and "Fire"). A button it pressed is
// released when it is disabled, so a closed panel leaves nothing held.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/EventData.h"

namespace Game {

class ButtonHandler : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // The virtual button this element presses (empty: none).
    std::string Name;

    void SetDownState(const std::string& name);
    void SetUpState(const std::string& name);

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    std::vector<std::string> held;
};

}  // namespace Game
