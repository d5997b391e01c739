#pragma once
// Hooks device input into the world's frame: polls the devices at the start of the input stage,
// before UI pointer dispatch and every frame hook, so "this frame" reads hold for the whole frame.

#include "engine/scene/World.h"

namespace engine {

class InputSubsystem : public Subsystem {
public:
    // First in the input stage: the UI's pointer dispatch reads the touches polled here.
    int StageOrder() const override { return -1000; }
    void InputStage() override;

    // Adds the subsystem to the current world (once; later calls do nothing).
    static void Install();
};

}  // namespace engine
