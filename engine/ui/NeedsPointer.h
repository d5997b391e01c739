#pragma once
// Marks a UI element that needs the pointer (a pause panel, a dialog, a menu): while it is enabled
// on an active object the desktop feeder frees a captured cursor, so the mouse can click it; once
// nothing needs the pointer any more the cursor is captured again.

#include <string>

#include "engine/input/DevFeeder.h"
#include "engine/scene/Component.h"

namespace engine {

class NeedsPointer : public Behaviour {
public:
    void OnEnable() override { DevFeeder::SetPointerNeeded(Key(), true); }
    void OnDisable() override { DevFeeder::SetPointerNeeded(Key(), false); }

private:
    std::string Key() const { return "ui#" + std::to_string(GetInstanceID()); }
};

}  // namespace engine
