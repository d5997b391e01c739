#pragma once
// Screen-size ratios for scaling HUD parts (nothing calls them yet).

#include "engine/platform/AppInfo.h"

namespace Game {

struct ScreenUtils {
    // (screen width + height) / 3000.
    static float ScaleRatio() {
        return static_cast<float>(engine::AppInfo::ScreenWidth() + engine::AppInfo::ScreenHeight()) / 3000.0f;
    }
    // Screen dpi / 160, or 1 when the dpi is unknown (0).
    static float DpxRatio() {
        const float dpi = engine::AppInfo::ScreenDpi();
        return dpi == 0 ? 1.0f : dpi / 160.0f;
    }
};

}  // namespace Game
