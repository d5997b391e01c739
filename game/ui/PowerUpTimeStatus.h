#pragma once
// The HUD strip of running power-ups: one small tile per power-up with its icon, a fill bar of
// the time used and a timer. The strip checks the running list every 2 s (and when switched on),
// drops the tiles of power-ups that stopped and adds tiles for new ones.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Items {
class GameItemPowerUp;
}

namespace UI {

class PowerUpTimeStatusItem : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    engine::Ptr<Items::GameItemPowerUp> CurrentPowerUp;
    engine::Ptr<engine::Image> ShowedImage;
    engine::Ptr<engine::Image> Filler;
    engine::Ptr<engine::Text> TimerText;
    bool ShowDescriptionOnClick = true;
    engine::Ptr<engine::RectTransform> myRectTransform;
    float remainingTime = 0;
    int lastRemMin = -1;
    int lastRemSec = -1;

    void Init(Items::GameItemPowerUp* displayedPowerUp);
    // The description and the time left, for 3 s beside the tile.
    void ShowDescription();
    int GetRemainingMinutes() const;
    int GetRemainingSeconds() const;
    // Back to the item's time when the two drifted more than 4 s apart.
    void SyncTime();
    void UpdateTimer();
    void UpdateFiller();

    void OnPointerClick(engine::PointerEventData&) override {
        if (ShowDescriptionOnClick) ShowDescription();
    }

protected:
    void Update() override;
};

class PowerUpTimeStatusPanel : public engine::Behaviour {
public:
    static constexpr float CheckPeriod = 2;

    engine::Ptr<engine::RectTransform> ContentContainer;
    const engine::Template* StatusItemPrefab = nullptr;
    engine::Ptr<engine::AspectRatioFitter> RatioFitter;
    engine::Ptr<engine::GridLayoutGroup> GridLayoutGroup;
    float AdditionalAspectRatio = 0;
    int MaxShowedItemsCount = 0;          // 0: no limit
    int MinRemainingDurationToShow = 0;   // 0: no filter
    std::vector<engine::Ptr<Items::GameItemPowerUp>> trackedPowerUps;
    std::unordered_map<const Items::GameItemPowerUp*, engine::Ptr<PowerUpTimeStatusItem>> powerUpToStatus;
    engine::Ptr<engine::Image> image;
    float lastAspectRatio = 0;

    void CheckActualPowerUp();
    void FillContent();
    std::size_t ShownCount() const { return trackedPowerUps.size(); }

protected:
    void Awake() override;
    void OnEnable() override { CheckActualPowerUp(); }
    void FixedUpdate() override;

private:
    void ApplyLook();
    std::unique_ptr<SlowUpdateProc> slowUpdateProc;
};

}  // namespace UI
}  // namespace Game
