#pragma once
// The world's clocks; read through engine::Time.

#include "engine/scene/World.h"

namespace engine {

struct World::Clock {
    double time = 0;           // scaled game seconds since start
    double fixedTime = 0;      // game time of the last physics step
    double unscaledTime = 0;
    double realtime = 0;
    double levelLoadTime = 0;  // game time of the last single scene load
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
