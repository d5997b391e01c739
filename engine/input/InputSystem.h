#pragma once
// Hooks device input into the world's frame: polls the devices at the start of the input stage,
// before UI pointer dispatch and every frame hook, so "this frame" reads hold for the whole frame.

#include "engine/scene/World.h"

namespace engine {

class InputSystem : public Subsystem {
public:
    // The first stage of the frame: the UI's pointer dispatch reads the touches polled here.
    void JoinStages(World& w) override { w.Join(Stage::InputDevices, *this, &InputSystem::Poll); }
    void Poll();

    // Adds the subsystem to the current world (once; later calls do nothing).
    static void Install();
};

}  // namespace engine
