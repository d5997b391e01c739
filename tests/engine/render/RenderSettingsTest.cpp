// Fog, ambient light and the sky: they belong to the active scene.

#include "engine/platform/AppInfo.h"
#include "tests/engine/render/RenderSceneFixture.h"

namespace {

using namespace render_test;

class RenderSettingsTest : public RenderScenes {};

TEST_F(RenderSettingsTest, FogBelongsToTheActiveSceneAndResetsBeforeTheNextSingleLoadBuilds) {
    SceneManager::LoadScene("RenderFoggy");
    // The pointer is kept across all the loads below, so the test relies on the settings being
    // reset in place, not replaced by a new object.
    auto* rs = &RenderSettings::Current();
    EXPECT_TRUE(rs->fog);
    EXPECT_EQ(rs->fogMode, FogMode::Linear);
    EXPECT_EQ(rs->fogEndDistance, 100);
    // No scene builder sets this colour, so it tells later whether run-time changes were kept or
    // reset.
    rs->fogColor = Color::red();

    // Additive loads and unloads of other scenes leave the look alone.
    SceneManager::LoadScene("RenderPlain", LoadSceneMode::Additive);
    EXPECT_TRUE(rs->fog);
    SceneManager::UnloadSceneAsync("RenderPlain");
    Frame();
    EXPECT_TRUE(rs->fog);
    EXPECT_EQ(rs->fogColor, Color::red());

    SceneManager::LoadScene("RenderPlain");
    // The plain scene's builder writes no fog, so these are the defaults that the reset put back.
    EXPECT_FALSE(rs->fog);
    EXPECT_EQ(rs->fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(rs->fogEndDistance, 300);

    rs->fog = true;
    SceneManager::LoadScene("RenderFoggy");  // the builder's values, not the run-time colour
    EXPECT_TRUE(rs->fog);
    EXPECT_EQ(rs->fogStartDistance, 10);
    EXPECT_EQ(rs->fogColor, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(RenderSettingsTest, FogWrittenBySceneObjectsAtCreationStays) {
    // Awake writes the density while the scene is being built. A reset that came after the build
    // would wipe it out.
    struct FogOnAwake : Behaviour {
        void Awake() override { RenderSettings::Current().fogDensity = 0.2f; }
    };
    SceneManager::Register("RenderFogAwake", 913,
                           [](Scene&) { GameObject::Create("fogger")->AddComponent<FogOnAwake>(); });
    // Loading the foggy scene first turns fog on, so finding it off at the end shows that the
    // reset did happen.
    SceneManager::LoadScene("RenderFoggy");
    SceneManager::LoadScene("RenderFogAwake");
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogDensity, 0.2f);
    EXPECT_FALSE(RenderSettings::Current().fog);
}

}  // namespace
