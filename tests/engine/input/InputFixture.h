#pragma once
// A clean input world per test: own frame counter, empty registry, no source, feeder off.

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Frame.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"

namespace input_test {

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::input::SetFrameSource([this] { return frame; });
        engine::Input::Reset();
        engine::VirtualInput::Reset();
        engine::DevFeeder::Reset();
        script = std::make_shared<engine::ScriptedInput>();
        engine::Input::SetSource(script);
    }
    void TearDown() override {
        engine::DevFeeder::Reset();
        engine::VirtualInput::Reset();
        engine::Input::Reset();
        engine::input::SetFrameSource({});
    }
    // What the world loop does at the start of a frame, up to its input stage.
    void NextFrame() {
        ++frame;
        engine::Input::BeginFrame();
    }

    int frame = 0;
    std::shared_ptr<engine::ScriptedInput> script;
};

}  // namespace input_test
