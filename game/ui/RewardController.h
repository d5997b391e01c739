#pragma once
// The publisher's reward panels. A persistent host (RewardController) holds two canvases of
// named panels, one for portrait and one for landscape, and shows the one that fits; a canvas
// (RewardCanvas) pops a panel up over its container and handles the panel's close, get and double
// buttons; a panel (RewardPanel) shows its close button only after a delay. Pops and delays run
// in real time, so they play while the game is paused. The get and double buttons play a video
// whose callback only logs: nothing is granted or doubled.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"

namespace Game {

class RewardCanvas;
class RewardPanel;

class RewardController : public engine::Behaviour {
public:
    static constexpr const char* PortraitCanvas = "RewardCanvas_Portrait";
    static constexpr const char* LandscapeCanvas = "RewardCanvas_Landscape";

    // The host that woke last; null when none lives.
    static RewardController* Instance() { return instance.get(); }

    bool isPortrait = true;
    // Panels and close buttons pop in.
    bool isShowAni = true;
    // Close buttons appear after their panel's delay.
    bool isDelayShows = true;
    // Rewards are offered (the host's answer at start).
    bool isReward = false;
    engine::Ptr<RewardCanvas> currentCanvas;

    // Without offers or a panel name: the state is reported. On Sarnic, state 1 is reported
    // too. Otherwise the named panel of the current canvas pops up.
    void ChangeThePanelState(int state, const std::string& rewardPanel);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ptr<RewardController> instance;
};

class RewardCanvas : public engine::Behaviour {
public:
    static constexpr const char* ContainerName = "RewardPanel";

    // The panels (scene value).
    std::vector<engine::Ptr<engine::GameObject>> rewardPanels;
    // The container shown behind a panel: the child "RewardPanel".
    engine::Ptr<engine::GameObject> rewardPanel;

    // Hides every other panel and pops the named one up over the container.
    void ShowThisRewardPanel(const std::string& name);
    // The panel and the container hidden; the panel's state reported when it says so.
    void OnCloseBtnClick(RewardPanel* panel);
    // Closed, then a video whose callback logs what it would grant.
    void OnGetRewardBtnClick(RewardPanel* panel);
    void OnDoubleRewardBtnClick(RewardPanel* panel);

protected:
    void Start() override;

private:
    engine::Coroutine Pop(engine::Ptr<engine::GameObject> panel);
    engine::CoroutineHandle popping_;
};

class RewardPanel : public engine::Behaviour {
public:
    static constexpr const char* CloseButtonName = "CloseBtn";

    // The state reported on close.
    int panelState = 1;
    bool isChangeState = true;
    // The child "CloseBtn" when not set.
    engine::Ptr<engine::GameObject> closeBtn;
    // Seconds of real time before the close button shows.
    float delayTime = 3;

protected:
    void OnEnable() override;

private:
    engine::Coroutine ShowCloseButton();
};

}  // namespace Game
