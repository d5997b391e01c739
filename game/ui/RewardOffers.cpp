/*
 * Starts a hide timer, requests a video with a callback, or just withdraws the offer, depending on
 * which button is clicked. GameReward's click handlers only set a flag and hide the offer, and
 * Update does the timing. The video offers do their work in the callback, which must cope with
 * objects that vanished while the video ran.
 */
#include "game/ui/RewardOffers.h"

#include "engine/time/Time.h"
#include "game/bridge/Constant.h"
#include "game/core/LocalizationManager.h"
#include "game/progress/PlayerInfoManager.h"

namespace Game {

// ---------------------------------------------------------------- reward buttons

void GameReward::Start() {
    engine::Ptr<GameReward> self(this);
    for (auto& b : btns)
        if (engine::Button* button = b.get())
            button->onClick.Add([self] {
                if (!self) return;
                // A second click while hidden leaves the timer running from the first.
                self->isShow = true;
                if (engine::GameObject* props = self->RewardProps.get()) props->SetActive(false);
            });
}

void GameReward::Update() {
    if (!isShow) return;
    time += engine::Time::deltaTime();
    if (time < HiddenSeconds) return;
    isShow = false;
    if (engine::GameObject* props = RewardProps.get()) props->SetActive(true);
    // Back to zero, or the next click would bring the offer back on the following update.
    time = 0;
}

// ---------------------------------------------------------------- free money

void FreeMoneyManager::Awake() {
    // No owner is captured: a video watched after this button is gone still pays.
    reward_ = [] {
        // Checked when the callback runs, not at the click: without a player info manager nothing
        // is paid and no toast appears.
        if (!Economy::PlayerInfoManager::Exists()) return;
        Economy::PlayerInfoManager::SetMoney(Economy::PlayerInfoManager::Money() + RewardMoney);
        Constant::showTip(LocalizedText("恭喜获得一千金币"));
    };
}

void FreeMoneyManager::ButtonClick() { Constant::openVideo(reward_); }

void FreeMoneyManagerImproved::Awake() {
    FreeMoneyManager::Awake();
    if (engine::GameObject* go = MoneyButton.get()) {
        // MoneyButton may carry the button itself or hold it further down. If neither is the case,
        // button stays null and ButtonClick has an effect only when it hides the object.
        button = go->GetComponent<engine::Button>();
        if (!button) button = go->GetComponentInChildren<engine::Button>(true);
    }
}

void FreeMoneyManagerImproved::ButtonClick() {
    if (HideOnDeactivate) {
        if (engine::GameObject* go = MoneyButton.get()) go->SetActive(false);
    } else if (engine::Button* b = button.get()) {
        b->SetInteractable(false);
    }
}

// ---------------------------------------------------------------- lock overlay

void VideoNoLockIcon::Start() {
    auto* b = GetComponent<engine::Button>();
    if (!b) b = gameObject()->AddComponent<engine::Button>();
    engine::Ptr<VideoNoLockIcon> self(this);
    b->onClick.Add([self] {
        if (self) self->NoLock();
    });
}

void VideoNoLockIcon::NoLock() {
    // The object is captured, not this component, so the overlay is hidden even if the component
    // is removed while the video plays.
    engine::Ptr<engine::GameObject> overlay(gameObject());
    Constant::openVideo([overlay] {
        if (overlay) overlay->SetActive(false);
    });
}

}  // namespace Game
