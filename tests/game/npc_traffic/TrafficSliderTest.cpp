// The traffic-density slider, by scripted pointer: in the menu's settings it shows the stored
// pedestrian count on its first frame and again when a preset changes the counts, and moving it
// stores its value as both counts. In the Game scene the city keeps its own limits through the
// start-up's re-applied preset; from the pause's settings the slider and the presets set the
// traffic manager's limits at once.

#include <functional>

#include "content/TrafficContent.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/QualityManager.h"
#include "game/npc_traffic/TrafficManager.h"
#include "tests/support/GameTest.h"

namespace {

using Game::QualityLvls;
using Game::QualityManager;
using Game::Traffic::TrafficManager;

class TrafficSliderTest : public skyline_test::PlayTest {
protected:
    // A press and release at a share of the slider's length.
    void Slide(engine::Slider* slider, float share) {
        const engine::Rect r = slider->GetComponent<engine::RectTransform>()->worldRect();
        TouchAt({r.x + r.width * share, r.y + r.height / 2});
    }
    static engine::Slider* SettingsSlider() {
        engine::GameObject* row = engine::GameObject::Find("UI/Canvas/SettingsPanel/TrafficRow");
        return row ? row->GetComponentInChildren<engine::Slider>() : nullptr;
    }
};

TEST_F(TrafficSliderTest, TheMenusSliderShowsTheStoredCountAndStoresBothCountsWhenMoved) {
    QualityManager::SetCountPedestriansValue(7);
    QualityManager::SetCountVehiclesValue(4);
    engine::SceneManager::LoadScene("Menu");
    Frames(3);
    Tap("UI/Canvas/MainPanel/Settings");
    engine::Slider* slider = SettingsSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(Game::Traffic::TrafficSlider::RegisteredSlider(), slider);
    EXPECT_EQ(slider->minValue(), QualityManager::MinCountPedestrians);
    EXPECT_EQ(slider->maxValue(), QualityManager::MaxCountPedestrians);
    EXPECT_EQ(slider->value(), 7) << "the pedestrians' count";
    EXPECT_EQ(QualityManager::CountVehicles(), 4) << "showing stores nothing";

    struct Case {
        float share;
        int count;
    };
    for (const Case c : {Case{0.02f, 3}, Case{0.98f, 10}, Case{3.0f / 7.0f, 6}}) {
        SCOPED_TRACE(c.share);
        Slide(slider, c.share);
        EXPECT_EQ(slider->value(), c.count);
        EXPECT_EQ(QualityManager::CountPedestrians(), c.count);
        EXPECT_EQ(QualityManager::CountVehicles(), c.count);
    }

    // A preset that pins the counts shows on the slider.
    Tap("UI/Canvas/SettingsPanel/Presets/QualityLow");
    EXPECT_EQ(slider->value(), QualityManager::MinCountPedestrians);
    QualityManager::SetCountPedestrians(9);
    EXPECT_EQ(slider->value(), 9);
    EXPECT_EQ(QualityManager::CountVehicles(), QualityManager::MinCountVehicles) << "only the pedestrians were set";
}

TEST_F(TrafficSliderTest, TheCityKeepsItsLimitsUntilThePlayerSetsADensityOrAPresetInThePause) {
    QualityManager::ChangeQuality(QualityLvls::High, false);
    QualityManager::SetCountPedestriansValue(6);
    QualityManager::SetCountVehiclesValue(6);
    engine::SceneManager::LoadScene("Game");
    Frames(5);
    TrafficManager* manager = TrafficManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(QualityManager::StoredLevel(), QualityManager::HighQualityLevelIndex) << "the stored preset was applied";
    EXPECT_EQ(manager->MaxCountVehicles, content::Traffic::MaxCountVehicles);
    EXPECT_EQ(manager->MaxCountPedestrians, content::Traffic::MaxCountPedestrians);

    Tap("UI/Canvas/Game/PauseButton");
    Tap("UI/Canvas/Pause/Settings");
    engine::Slider* slider = SettingsSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 6);
    Slide(slider, 0.98f);
    EXPECT_EQ(manager->MaxCountVehicles, 10);
    EXPECT_EQ(manager->MaxCountPedestrians, 10);
    EXPECT_EQ(QualityManager::CountVehicles(), 10);

    // A preset from here sets them too: Low pins them at 3, High takes the stored ones again.
    Tap("UI/Canvas/SettingsPanel/Presets/QualityLow");
    EXPECT_EQ(manager->MaxCountVehicles, 3);
    EXPECT_EQ(manager->MaxCountPedestrians, 3);
    EXPECT_EQ(slider->value(), 3);
    QualityManager::SetCountVehiclesValue(8);
    Tap("UI/Canvas/SettingsPanel/Presets/QualityHigh");
    EXPECT_EQ(manager->MaxCountVehicles, 8);
    EXPECT_EQ(manager->MaxCountPedestrians, 3);
    // The live limit takes a value beyond the stored range as given.
    QualityManager::SetCountVehicles(15);
    EXPECT_EQ(manager->MaxCountVehicles, 15);
    EXPECT_EQ(QualityManager::CountVehicles(), 10);
}

}  // namespace
