#pragma once
// Shared test fixtures: a fresh world, seeded randomness, a captured log and an empty journal per
// test, and frame stepping helpers.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/camera_input/SmoothRandom.h"
#include "tests/support/Journal.h"

namespace skyline_test {

class EngineEnvironment : public testing::Environment {
public:
    void SetUp() override {}
    void TearDown() override { engine::World::Reset(); }
};

// A fresh world and a captured log for each test; frames step with a fixed delta by default.
class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Random::InitState(12345);
        // The camera's tremble noise is shuffled from the clock once per process. The sprint's
        // shake turns the view the hero runs along, so left unseeded every later step of a test
        // that sprints differs from run to run and with the tests run before it.
        Game::SmoothRandom::Seed(12345);
        Journal().clear();
    }
    void TearDown() override { engine::World::Reset(); }

    engine::World& world() { return engine::World::Current(); }
    void Frames(int n, float dt = 0.02f) { world().StepFrames(n, dt); }
    void Frame(float dt = 0.02f) { world().Step(dt); }
    // Whole frames of dt covering `seconds`.
    void Run(float seconds, float dt = 0.02f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }

    engine::LogCapture log;
};

}  // namespace skyline_test
