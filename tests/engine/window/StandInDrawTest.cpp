// Round meshes drawn as their coarser stand-ins where those look the same: the picture of a crowd
// of spheres and capsules, near and far, against the one with every mesh drawn whole.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/window/StandInFixture.h"
#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

class StandIns : public StandInTest<WindowTest> {
protected:
    // Pixels (by index) that are not the background.
    std::vector<bool> Covered(const std::vector<std::uint8_t>& px, Color background) {
        std::vector<bool> covered(px.size() / 4);
        const int bg[3] = {static_cast<int>(background.r * 255 + 0.5f), static_cast<int>(background.g * 255 + 0.5f),
                           static_cast<int>(background.b * 255 + 0.5f)};
        for (std::size_t i = 0; i < covered.size(); ++i)
            for (int c = 0; c < 3; ++c) covered[i] = covered[i] || std::abs(px[i * 4 + c] - bg[c]) > 2;
        return covered;
    }
    // Pixels covered in `a` with no pixel covered in `b` among themselves and their 8 neighbours:
    // where a's outline lies more than a pixel from b's.
    int Beyond(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                if (!a[static_cast<std::size_t>(y * width() + x)]) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int u = x + dx, v = y + dy;
                        near = u >= 0 && v >= 0 && u < width() && v < height() && b[static_cast<std::size_t>(v * width() + u)];
                    }
                n += near ? 0 : 1;
            }
        return n;
    }
};

TEST_F(StandIns, ACrowdDrawnWithStandInsKeepsItsOutlinesWithinAPixelAndItsShading) {
    const Color background(0.1f, 0.3f, 0.5f);
    Camera* cam = MakeCamera(background);
    cam->farClipPlane = 200;
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform()->SetEulerAngles({40, 30, 0});
    auto sphere = RenderSystem::Get().BuiltinMesh(PrimitiveType::Sphere);
    auto capsule = RenderSystem::Get().BuiltinMesh(PrimitiveType::Capsule);
    auto skin = MakeMaterial("Standard", Color(0.87f, 0.68f, 0.55f));
    auto shirt = MakeMaterial("Standard", Color(0.15f, 0.35f, 0.75f));
    // Heads, shoulders and limbs from arm's length to the far end of a street, spread over the
    // view so that the near ones do not hide the far ones.
    for (int i = 0; i < 14; ++i) {
        const float z = 1.6f * std::pow(1.3f, static_cast<float>(i));  // 1.6 m .. 48 m
        const float x = (static_cast<float>(i % 5) - 2) * 0.12f * z, y = (static_cast<float>(i % 3) - 1) * 0.1f * z;
        MakeMesh(sphere, skin, {x, y + 0.3f, z}, {0.22f, 0.25f, 0.23f});
        MakeMesh(sphere, shirt, {x - 0.2f, y, z}, {0.14f, 0.14f, 0.14f});
        MakeMesh(capsule, shirt, {x + 0.2f, y - 0.1f, z}, {0.11f, 0.15f, 0.11f})->transform()->SetEulerAngles({0, 0, 20});
        MakeMesh(capsule, skin, {x + 0.05f, y - 0.45f, z}, {0.15f, 0.225f, 0.15f})->transform()->SetEulerAngles({30, 0, 0});
    }
    const Pictures p = DrawBothWays([&](bool whole) {
        if (const char* d = std::getenv("SKYLINE_SHOT_DIR")) {  // to be looked at
            ScreenCapture::CaptureScreenshot(std::string(d) + (whole ? "/stand-ins-whole.png" : "/stand-ins.png"));
            Draw();
        }
    });
    // Most of the crowd is drawn with stand-ins, for a fraction of the triangles.
    EXPECT_GT(p.coarser[0], 28);
    EXPECT_EQ(p.coarser[1], 0);
    EXPECT_LT(p.triangles[0] * 2, p.triangles[1]);

    const std::vector<bool> with = Covered(p.pixels[0], background), without = Covered(p.pixels[1], background);
    int covered = 0;
    for (bool c : without) covered += c ? 1 : 0;
    ASSERT_GT(covered, 2000);
    // A pixel centre changes sides only here and there along an outline (under half a pixel's
    // move); two pixels' moves would flip eight times as many.
    int flips = 0;
    for (std::size_t i = 0; i < with.size(); ++i) flips += with[i] != without[i] ? 1 : 0;
    EXPECT_LT(flips * 50, covered);
    EXPECT_EQ(Beyond(with, without), 0) << "an outline moved by more than a pixel";
    EXPECT_EQ(Beyond(without, with), 0) << "an outline moved by more than a pixel";
    // Where one body stands in front of another the outline is between the two: every pixel that
    // differs has an edge (a step between neighbours) next to it in both pictures. Away from the
    // edges the shading is the same but for a level or two where the facets bend.
    // Whether a pixel of the picture within one of (x, y) steps by more than 16 to a neighbour.
    auto edgeNear = [&](const std::vector<std::uint8_t>& px, int x, int y, int reach) {
        for (int v = std::max(0, y - reach); v <= std::min(height() - 1, y + reach); ++v)
            for (int u = std::max(0, x - reach); u <= std::min(width() - 1, x + reach); ++u)
                for (int dv = -1; dv <= 1; ++dv)
                    for (int du = -1; du <= 1; ++du) {
                        const int uu = u + du, vv = v + dv;
                        if (uu < 0 || vv < 0 || uu >= width() || vv >= height()) continue;
                        if (Step(At(px, u, v), At(px, uu, vv)) > 16) return true;
                    }
        return false;
    };
    int strays = 0, inside = 0, most = 0;
    long long sum = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            const int d = Step(At(p.pixels[0], x, y), At(p.pixels[1], x, y));
            const bool edge = edgeNear(p.pixels[0], x, y, 0) || edgeNear(p.pixels[1], x, y, 0);
            if (d > 8 && !(edgeNear(p.pixels[0], x, y, 1) && edgeNear(p.pixels[1], x, y, 1))) ++strays;
            if (edge || !with[static_cast<std::size_t>(y * width() + x)]) continue;
            ++inside;
            sum += d;
            most = std::max(most, d);
        }
    EXPECT_EQ(strays, 0) << "a pixel changed away from every outline";
    ASSERT_GT(inside, 1000);
    EXPECT_LT(static_cast<double>(sum) / inside, 0.5);
    EXPECT_LE(most, 8);
}

}  // namespace
}  // namespace window_test
