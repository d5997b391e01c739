// The quality levels: their names and detail, setting one, and the level across scene loads.

#include "engine/platform/AppInfo.h"
#include "tests/engine/render/RenderSceneFixture.h"

namespace {

using namespace render_test;

// The base class registers the two scenes that the scene load test needs.
class QualitySettingsTest : public RenderScenes {};

TEST_F(QualitySettingsTest, QualityLevelsHaveTheirNamesAndRisingDetailFromSixToNine) {
    const std::vector<std::string> expected = {"Fastest", "Fast", "Simple", "Good", "Beautiful",
                                               "Fantastic", "Low", "Medium", "High", "Ultra"};
    EXPECT_EQ(QualitySettings::names(), expected);
    EXPECT_EQ(QualitySettings::levelCount(), 10);
    // Each level is compared with the one below, so starting at 7 covers the range from 6 to 9.
    // The first six levels are not compared.
    for (int i = 7; i <= 9; ++i)
        EXPECT_GT(QualitySettings::Level(i).shadowDistance, QualitySettings::Level(i - 1).shadowDistance) << i;
    // Index 6 is "Low", the level in force before a test sets one. A level left over from another
    // test would break this.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 6);
    // The main light's shadow map: none at Low, hard at Medium, soft at High and Ultra, finer each.
    struct Case {
        int level;
        ShadowQuality shadows;
        int resolution;
    } cases[] = {{6, ShadowQuality::Disable, 512}, {7, ShadowQuality::HardOnly, 1024}, {8, ShadowQuality::All, 2048},
                 {9, ShadowQuality::All, 4096}};
    for (const Case& c : cases) {
        EXPECT_EQ(QualitySettings::Level(c.level).shadows, c.shadows) << c.level;
        EXPECT_EQ(QualitySettings::Level(c.level).shadowResolution, c.resolution) << c.level;
    }
}

TEST_F(QualitySettingsTest, SettingALevelByIndexAppliesItsValuesAndBadIndicesAreRefused) {
    QualitySettings::SetQualityLevel(8, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 8);
    EXPECT_FALSE(QualitySettings::lastChangeWasExpensive());
    EXPECT_EQ(QualitySettings::shadowDistance(), 70);  // "High"

    // The write changes the live value and not the stored level, so setting level 8 again brings
    // 70 back. Setting the current level must therefore apply its values and not return early.
    QualitySettings::SetShadowDistance(5);  // a live write lasts until the next level change
    EXPECT_EQ(QualitySettings::shadowDistance(), 5);
    QualitySettings::SetQualityLevel(8);
    EXPECT_EQ(QualitySettings::shadowDistance(), 70);  // "High"

    // The nearest indices outside 0..9 on either side. Both log an error and leave level 8 in
    // force.
    for (int bad : {-1, 10}) {
        QualitySettings::SetQualityLevel(bad);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 8);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "QualitySettings: level 10 does not exist (0..9)"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "QualitySettings: level -1 does not exist (0..9)"));
}

TEST_F(QualitySettingsTest, QualityLevelSurvivesSceneLoads) {
    SceneManager::LoadScene("RenderPlain");
    // 9 differs from the starting level 6, so a load that reset the level would show.
    QualitySettings::SetQualityLevel(9);
    SceneManager::LoadScene("RenderFoggy");
    Frame();
    SceneManager::LoadScene("RenderPlain");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 9);
}

}  // namespace
