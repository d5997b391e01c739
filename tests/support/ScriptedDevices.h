#pragma once
// Scripted devices as the only input source: the keys, buttons and touches a test writes.

#include <memory>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"

namespace skyline_test {

// A fixture's second base. A fixture that only reads the devices sets `script` as the source
// itself; one whose game objects read the slots installs the whole chain.
class ScriptedDevices {
protected:
    // Fresh slots and devices, the script as the source and the input system in the world.
    void InstallScriptedInput() {
        engine::Input::Reset();
        engine::VirtualInput::Reset();
        engine::Input::SetSource(script);
        engine::InputSystem::Install();
    }
    // The desktop feeder, the devices and the slots back to nothing for the next test.
    void RemoveScriptedInput() {
        engine::DevFeeder::Reset();
        engine::Input::Reset();
        engine::VirtualInput::Reset();
    }

    std::shared_ptr<engine::ScriptedInput> script = std::make_shared<engine::ScriptedInput>();
};

}  // namespace skyline_test
