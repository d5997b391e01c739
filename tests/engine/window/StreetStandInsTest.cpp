// The city's street at Low and at Mid (with the sun's shadows) as a returning player sees it from
// the start, its people drawn with their stand-ins, against the same frame with every mesh whole.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/QualityManager.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/engine/window/StandInFixture.h"

namespace window_test {
namespace {

class StreetStandIns : public StandInTest<GameWindowTest>, public ::testing::WithParamInterface<Game::QualityLvls> {
protected:
    void TearDown() override {
        Time::SetTimeScale(1);
        StandInTest<GameWindowTest>::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }
};

TEST_P(StreetStandIns, TheStreetsPeopleDrawnWithStandInsLookAsDrawnWhole) {
    skyline_test::SkipFirstRun();
    skyline_test::SkipTutorial();
    skyline_test::StorePreset(GetParam());
    const std::string preset = GetParam() == Game::QualityLvls::Low ? "low" : "mid";
    SceneManager::LoadScene("Game");
    Draw(30);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    if (auto* rig = cam->GetComponent<Game::CameraManager>()) rig->SetEnabled(false);
    // Down the street from where the hero starts, the world held still.
    cam->transform()->SetRotation(Quat::LookRotation(Vector3(0, 0, 1)));
    Time::SetTimeScale(0);
    Draw(2);
    const Pictures p = DrawBothWays([&](bool whole) { Shot("street-" + preset + (whole ? "-whole" : "-stand-ins")); });
    EXPECT_GT(p.coarser[0], 20) << "the people away from the eye take stand-ins";
    EXPECT_LT(p.triangles[0] * 2, p.triangles[1]);
    // Only pixels on outlines change, and few: each changed pixel has, within a pixel of it in
    // both pictures, a step between neighbours at least as large as the change that counts.
    auto edgeNear = [&](const std::vector<std::uint8_t>& px, int x, int y) {
        for (int v = std::max(0, y - 1); v <= std::min(height() - 1, y + 1); ++v)
            for (int u = std::max(0, x - 1); u <= std::min(width() - 1, x + 1); ++u)
                if ((u + 1 < width() && Step(At(px, u, v), At(px, u + 1, v)) > 8) ||
                    (v + 1 < height() && Step(At(px, u, v), At(px, u, v + 1)) > 8))
                    return true;
        return false;
    };
    int changed = 0, strays = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            if (Step(At(p.pixels[0], x, y), At(p.pixels[1], x, y)) <= 8) continue;
            ++changed;
            if (!edgeNear(p.pixels[0], x, y) || !edgeNear(p.pixels[1], x, y)) ++strays;
        }
    EXPECT_GT(changed, 0) << "the stand-ins drawn";
    EXPECT_LT(changed, width() * height() / 1000);
    EXPECT_EQ(strays, 0) << "a pixel changed away from every outline";
}

INSTANTIATE_TEST_SUITE_P(Presets, StreetStandIns, ::testing::Values(Game::QualityLvls::Low, Game::QualityLvls::Mid),
                         [](const auto& info) { return std::string(info.param == Game::QualityLvls::Low ? "Low" : "Mid"); });

}  // namespace
}  // namespace window_test
