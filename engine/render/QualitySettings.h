#pragma once
// Quality levels by index. The level is global: it survives scene loads (a world reset starts
// again at the default level, 6). The game uses levels 6-9 for its presets; shadow distance and
// detail rise from 6 to 9: Low draws no shadows, Medium hard shadows from a 1024 map, High soft
// shadows from 2048, Ultra soft shadows from 4096 (the main directional light's shadow map).
//
//  0 Fastest, 1 Fast, 2 Simple, 3 Good, 4 Beautiful, 5 Fantastic, 6 Low, 7 Medium, 8 High, 9 Ultra

#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualityLevel {
    std::string name;
    float shadowDistance = 0;  // metres
    int pixelLightCount = 0;
    int antiAliasing = 0;      // samples; 0 = off
    float lodBias = 1;
    ShadowQuality shadows = ShadowQuality::Disable;
    int shadowResolution = 1024;  // shadow map texels along each side
};

class QualitySettings {
public:
    static int levelCount();
    static std::vector<std::string> names();
    // The level's authored values; an index out of range gives level 0.
    static const QualityLevel& Level(int index);

    static int GetQualityLevel();
    // Out of range logs an error and keeps the level. applyExpensiveChanges is for the drawing
    // backend (e.g. anti-aliasing switches); the state changes either way.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static bool lastChangeWasExpensive();

    // Live values: the current level's, until written; a level change restores them.
    static QualityLevel& Current();
    static float shadowDistance() { return Current().shadowDistance; }
    static void SetShadowDistance(float d) { Current().shadowDistance = d; }
};

}  // namespace engine
