// The game camera's cross-hatch filter drawn in a real window: ink goes over the darkest parts of
// the picture only, so a lit street, a wall or a dark coat in the light stay clean.

#include <cmath>

#include "content/CameraRig.h"
#include "game/camera_input/PostEffectDrawingCrosshatch.h"
#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

// The mean brightness step between neighbouring pixels of a patch: hatching shows as tenths.
double Grain(const std::vector<std::uint8_t>& px, int width, int cx, int cy, int half) {
    auto lum = [&](int x, int y) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
        return (p[0] + p[1] + p[2]) / (3 * 255.0);
    };
    double sum = 0;
    int n = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            sum += std::abs(lum(x + 1, y) - lum(x, y)) + std::abs(lum(x, y + 1) - lum(x, y));
            n += 2;
        }
    return sum / n;
}

using CrossHatch = WindowTest;

TEST_F(CrossHatch, InksOnlyTheShadeAndLeavesLitSurfacesClean) {
    content::RegisterCameraShaders();
    Camera* cam = MakeCamera();
    auto* hatch = cam->gameObject()->AddComponent<Game::PostEffectDrawingCrosshatch>();
    hatch->Width = 1.5f;  // the game camera's
    struct Case {
        float grey;  // the picture's brightness under the filter
        bool inked;
    } cases[] = {
        {0.6f, false},   // a lit wall
        {0.4f, false},   // a lit street, grass
        {0.2f, false},   // dark asphalt or a dark coat in the light
        {0.05f, true},   // deep shade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        cam->backgroundColor = Color(c.grey, c.grey, c.grey, 1);
        Draw(2);
        const double grain = Grain(Pixels(), width(), width() / 2, height() / 2, 20);
        if (c.inked) EXPECT_GT(grain, 0.005) << "lines drawn over the shade";
        else EXPECT_LT(grain, 0.001) << "no lines over what the light reaches";
    }
}

}  // namespace
}  // namespace window_test
