#pragma once
// Scene-wide look: fog, ambient light and the sky box. The settings belong to the active scene:
// they go back to these defaults when the active scene unloads (a single load, or unloading the
// active scene), before the next scene's builder runs, so each scene builder sets its own look.
// Additive loads and unloads of other scenes leave them alone.

#include <memory>

#include "engine/base/Math.h"

namespace engine {

class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;  // linear fog
    float fogEndDistance = 300;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    float ambientIntensity = 1;
    std::shared_ptr<Material> skybox;  // none: the cameras clear to their background colour

    // The live settings of the current world.
    static RenderSettings& Current();
};

}  // namespace engine
