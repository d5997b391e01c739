#pragma once
// The pause panel's achievement list: while the panel shows, one pooled item per achievement of
// the event hub, filled from its record; the items go back to the pool when it closes. An item
// may come back for another achievement, so filling it sets everything it shows.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/UIAll.h"
#include "game/missions/Achievement.h"

namespace Game {

class AchievementPanelItem : public engine::Behaviour {
public:
    engine::Ptr<engine::Text> AchievName, AchievDescription;
    engine::Ptr<engine::Image> AchievIcon;
    engine::Ptr<engine::Slider> StatusSlider;
    engine::Ptr<engine::Text> StatusText;
    engine::Ptr<engine::GameObject> DoneContrainer, NotDoneContainer;

    // The progress shows only for an achievement with a target: counter of target on a slider
    // that takes no input, and as "counter / target". Done and not-done containers by its state.
    void Init(const Missions::Achievement& achievement);
};

class AchievmentPanel : public engine::Behaviour {
public:
    engine::Ptr<engine::Transform> achievHolder;
    const engine::Template* AchievPanelItem = nullptr;

    const std::vector<engine::Ptr<AchievementPanelItem>>& Items() const { return items; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ptr<AchievementPanelItem>> items;
};

}  // namespace Game
