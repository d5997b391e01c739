#pragma once
// Two small scenes for the render-state tests: one that turns linear fog on while it builds, one
// plain.

#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

namespace render_test {

using namespace engine;

class RenderScenes : public skyline_test::EngineTest {
protected:
    static void SetUpTestSuite() {
        SceneManager::Register("RenderFoggy", 911, [](Scene&) {
            auto& rs = RenderSettings::Current();
            rs.fog = true;
            rs.fogMode = FogMode::Linear;
            rs.fogStartDistance = 10;
            rs.fogEndDistance = 100;
        });
        SceneManager::Register("RenderPlain", 912, [](Scene&) { GameObject::Create("plain"); });
    }
};

}  // namespace render_test
