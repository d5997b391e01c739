/*
 * Pointer events and direct calls both go through SetDownState and SetUpState, which pass the
 * press on to the virtual input and keep the held list in step with it.
 */
#include "game/ui/ButtonHandler.h"

#include <algorithm>

#include "engine/input/VirtualInput.h"

namespace Game {

void ButtonHandler::SetDownState(const std::string& name) {
    if (name.empty()) return;
    engine::VirtualInput::SetButtonDown(name);
    // Each name is listed once however often it is pressed, so one release clears it.
    if (std::find(held.begin(), held.end(), name) == held.end()) held.push_back(name);
}

void ButtonHandler::SetUpState(const std::string& name) {
    if (name.empty()) return;
    engine::VirtualInput::SetButtonUp(name);
    std::erase(held, name);
}

void ButtonHandler::OnPointerDown(engine::PointerEventData&) { SetDownState(Name); }

void ButtonHandler::OnPointerUp(engine::PointerEventData&) { SetUpState(Name); }

void ButtonHandler::OnDisable() {
    // Iterates over a copy, because SetUpState erases from held and would invalidate the loop.
    const std::vector<std::string> names = held;
    for (const std::string& name : names) SetUpState(name);
}

}  // namespace Game
