#pragma once
// The mission-facing parts of the interface: the completion panel that lists a finished
// mission's rewards, and the 3D arrow by the player that points at the marked mission's target.
//
// Built so far: what the missions call. The panel takes the header and the reward it is to show;
// the arrow takes its height offset and floats above the player (or the driven vehicle), bobbing
// and turned to the marked mission's target. The reward lines, the pause while the panel shows,
// the quest list screen and the arrow's ragdoll and vehicle-model offsets come with the quest
// screens.

#include <string>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/missions/UniversalReward.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

class QwestCompletePanel : public engine::Behaviour {
public:
    // Throws "Qwest Complete Panel Not Find" when none was created.
    static QwestCompletePanel* Instance() { return instance.Get(); }

    void ShowCompletedQwestInfo(const std::string& headerMessage, const UniversalReward& reward) {
        header = headerMessage;
        shownReward = reward;
        rewardShow = true;
        ++shownCount;
    }
    void HideQwestInfo() { rewardShow = false; }

    bool Showing() const { return rewardShow; }
    const std::string& Header() const { return header; }
    const UniversalReward& ShownReward() const { return shownReward; }
    int ShownCount() const { return shownCount; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<QwestCompletePanel> instance{{.missingText = "Qwest Complete Panel Not Find"}};
    bool rewardShow = false;
    std::string header;
    UniversalReward shownReward;
    int shownCount = 0;
};

class DirectionArrow : public engine::Behaviour {
public:
    static constexpr float AmpValue = 0.3f;  // bobbing amplitude, metres

    engine::Vector3 Shift{0, 1.2f, 0};  // above the player's aim height
    float AnimSpeed = 0.4f;             // bobbing phase per physics step

    // currShift = Shift + the height offset of the player or its vehicle.
    void RefreshShift(const engine::Vector3& offset) {
        currShift = Shift + offset;
        shiftSet = true;
    }
    const engine::Vector3& CurrShift() const { return currShift; }

protected:
    void FixedUpdate() override;

private:
    engine::Vector3 currShift{0};
    bool shiftSet = false;
    float animValue = 0;
};

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
