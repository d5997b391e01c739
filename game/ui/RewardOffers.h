#pragma once
// Reward offers around the game: a group of reward buttons that hides its offer for 30 s after a
// click (GameReward), the free-money button (a rewarded video for 1000 money) and its variant
// without a video, and a lock overlay a rewarded video removes. Every grant runs in the video's
// callback, which the bridge runs once per request.

#include <functional>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/Selectable.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {

class GameReward : public engine::Behaviour {
public:
    static constexpr float HiddenSeconds = 30;

    std::vector<engine::Ptr<engine::Button>> btns;
    // Game time since the click that hid the offer.
    float time = 0;
    // The offer is hidden and the timer runs.
    bool isShow = false;
    engine::Ptr<engine::GameObject> RewardProps;

protected:
    void Start() override;
    void Update() override;
};

class FreeMoneyManager : public engine::Behaviour {
public:
    static constexpr int RewardMoney = 1000;

    engine::Ptr<engine::GameObject> MoneyButton;
    // A one-second job whose step does nothing (kept for variants that check the offer).
    SlowUpdateProc slowUpdateProc{[this] { SlowUpdate(); }, 1};

    // A rewarded video whose callback adds 1000 money and says so in a toast.
    virtual void ButtonClick();
    virtual void SlowUpdate() {}

protected:
    void Awake() override;
    void FixedUpdate() override { slowUpdateProc.ProceedOnFixedUpdate(); }

private:
    // Made once; every click's request carries the same callback.
    std::function<void()> reward_;
};

class FreeMoneyManagerImproved : public FreeMoneyManager {
public:
    // A click hides the money button; otherwise it only stops taking clicks.
    bool HideOnDeactivate = false;
    // The button of MoneyButton, or the first button below it.
    engine::Ptr<engine::Button> button;

    // No video and no money: the offer is taken away.
    void ButtonClick() override;

protected:
    void Awake() override;
};

class VideoNoLockIcon : public engine::Behaviour {
public:
    // A rewarded video whose callback hides the overlay.
    void NoLock();

protected:
    void Start() override;
};

}  // namespace Game
