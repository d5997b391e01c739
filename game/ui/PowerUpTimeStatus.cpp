/*
 * Shows the running power-ups as a strip of tiles. The panel compares StuffManager's active list
 * with its own trackedPowerUps and powerUpToStatus, first removing what stopped, then adding what
 * is new, and last fitting its look to the count. Each tile counts down by itself every frame
 * between those checks and corrects itself against its power-up. The two containers must change
 * together, since one decides what gets a tile and the other finds the tile to remove.
 */
#include "game/ui/PowerUpTimeStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "game/progress/GameItem.h"
#include "game/shop/StuffManager.h"
#include "game/ui/UIDescriptor.h"

namespace Game {
namespace UI {

namespace {

std::string TwoDigits(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// Compares addresses only and never reads through the pointer, so it can be asked about a map key
// whose power-up no longer exists.
bool Running(const Items::GameItemPowerUp* powerUp) {
    const auto& running = Shop::StuffManager::ActivePowerUps;
    return std::any_of(running.begin(), running.end(), [powerUp](const auto& p) { return p.get() == powerUp; });
}

}  // namespace

// ---------------------------------------------------------------- the tile

void PowerUpTimeStatusItem::Init(Items::GameItemPowerUp* displayedPowerUp) {
    CurrentPowerUp = displayedPowerUp;
    if (!myRectTransform) myRectTransform = dynamic_cast<engine::RectTransform*>(transform());
    // No real minute or second equals -1, so the first UpdateTimer writes its text even on a tile
    // from the pool that still carries an earlier one.
    lastRemMin = lastRemSec = -1;
    if (!displayedPowerUp) return;
    if (auto* icon = ShowedImage.get()) icon->SetSprite(displayedPowerUp->ShopVariables.ItemIcon);
    remainingTime = static_cast<float>(displayedPowerUp->RemainingDuration);
    UpdateTimer();
    UpdateFiller();
}

int PowerUpTimeStatusItem::GetRemainingMinutes() const { return static_cast<int>(remainingTime / 60); }

int PowerUpTimeStatusItem::GetRemainingSeconds() const {
    // Once the countdown passes zero, fmod gives a negative result, which the clamp turns into 0:
    // -1.5 s shows as 00.
    return std::clamp(static_cast<int>(std::fmod(remainingTime, 60.0f)), 0, 60);
}

void PowerUpTimeStatusItem::SyncTime() {
    Items::GameItemPowerUp* powerUp = CurrentPowerUp.get();
    // Small differences are left alone so the per-frame countdown is not jerked about: with 57 s
    // here and 60 s in the power-up nothing changes, while 57 against 62 takes over the 62.
    if (powerUp && std::fabs(remainingTime - static_cast<float>(powerUp->RemainingDuration)) > 4)
        remainingTime = static_cast<float>(powerUp->RemainingDuration);
}

void PowerUpTimeStatusItem::UpdateTimer() {
    engine::Text* text = TimerText.get();
    if (!text) return;
    const int minutes = GetRemainingMinutes();
    // From one minute up only whole minutes show, so 125 s reads "2m"; below that the two-digit
    // seconds take over, so 59.9 s reads "59". The text is set only when the shown number or the
    // mode changes, which is why each branch resets the other's remembered value.
    if (minutes >= 1) {
        if (minutes != lastRemMin) text->SetText(std::to_string(minutes) + "m");
        lastRemMin = minutes;
        lastRemSec = -1;
        return;
    }
    const int seconds = GetRemainingSeconds();
    if (seconds != lastRemSec || lastRemMin != 0) text->SetText(TwoDigits(seconds));
    lastRemSec = seconds;
    lastRemMin = 0;
}

void PowerUpTimeStatusItem::UpdateFiller() {
    Items::GameItemPowerUp* powerUp = CurrentPowerUp.get();
    engine::Image* filler = Filler.get();
    if (!powerUp || !filler) return;
    const float duration = static_cast<float>(powerUp->Duration);
    // The bar shows the used share: 45 s left of 60 gives 1 - 0.75 = 0.25. A duration of 0 avoids
    // the division and gives a full bar.
    filler->SetFillAmount(1 - std::clamp(duration > 0 ? remainingTime / duration : 0.0f, 0.0f, 1.0f));
}

void PowerUpTimeStatusItem::Update() {
    if (!CurrentPowerUp) return;
    remainingTime -= engine::Time::deltaTime();
    SyncTime();
    UpdateTimer();
    UpdateFiller();
}

void PowerUpTimeStatusItem::ShowDescription() {
    Items::GameItemPowerUp* powerUp = CurrentPowerUp.get();
    UIDescriptor* describer = UIDescriptor::Instance();
    if (!powerUp || !describer) return;
    describer->ShowInfo(myRectTransform.get(), powerUp->ShopVariables.Description + " (" + TwoDigits(GetRemainingMinutes()) + ":" +
                                                   TwoDigits(GetRemainingSeconds()) + ")",
                        3);
}

// ---------------------------------------------------------------- the strip

void PowerUpTimeStatusPanel::Awake() {
    slowUpdateProc = std::make_unique<SlowUpdateProc>([this] { CheckActualPowerUp(); }, CheckPeriod);
    if (!image) image = GetComponent<engine::Image>();
    if (auto* fitter = RatioFitter.get()) lastAspectRatio = fitter->aspectRatio;
}

void PowerUpTimeStatusPanel::FixedUpdate() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void PowerUpTimeStatusPanel::CheckActualPowerUp() {
    PoolManager* pools = PoolManager::Registered();
    // Every tile whose power-up stopped (or went) back to its pool.
    for (auto tile = powerUpToStatus.begin(); tile != powerUpToStatus.end();) {
        if (Running(tile->first)) {
            ++tile;
            continue;
        }
        if (PowerUpTimeStatusItem* item = tile->second.get()) {
            // Clearing the link first makes Update return early, so a tile waiting in the pool
            // does not go on counting for a power-up that stopped.
            item->CurrentPowerUp.reset();
            // Without a pool, or when the pool does not take the tile, it is destroyed instead.
            if (!(pools && pools->ReturnToPool(item->gameObject()))) engine::Destroy(item->gameObject());
        }
        tile = powerUpToStatus.erase(tile);
    }
    // This must come before the sizes are compared. If one of two power-ups stopped and another
    // started, both lists would still hold two; after the removal it is 1 against 2, and
    // FillContent runs.
    std::erase_if(trackedPowerUps, [](const engine::Ptr<Items::GameItemPowerUp>& p) { return !p || !Running(p.get()); });
    if (trackedPowerUps.size() != Shop::StuffManager::ActivePowerUps.size()) FillContent();
    // Runs even when nothing was added, because a removal alone can empty the strip or change its
    // ratio.
    ApplyLook();
}

void PowerUpTimeStatusPanel::FillContent() {
    PoolManager* pools = PoolManager::Registered();
    engine::RectTransform* container = ContentContainer.get();
    if (!StatusItemPrefab || !container) return;
    // A copy: nothing here changes the list, but the tiles' set-up reads it.
    const auto running = Shop::StuffManager::ActivePowerUps;
    for (const auto& handle : running) {
        // The limit counts tiles already on the strip, not just those added in this pass.
        if (MaxShowedItemsCount > 0 && static_cast<int>(trackedPowerUps.size()) >= MaxShowedItemsCount) break;
        Items::GameItemPowerUp* powerUp = handle.get();
        if (!powerUp) continue;
        if (std::any_of(trackedPowerUps.begin(), trackedPowerUps.end(), [&](const auto& p) { return p.get() == powerUp; })) continue;
        // A power-up left out here is not tracked, so the sizes keep differing and later checks
        // try it again: with a limit of 30, one with 45 s left is passed over and gets its tile
        // once it is at 30 or less.
        if (MinRemainingDurationToShow > 0 && powerUp->RemainingDuration > MinRemainingDurationToShow) continue;
        engine::GameObject* tileObject = pools ? pools->GetFromPool(*StatusItemPrefab) : engine::Instantiate(*StatusItemPrefab);
        if (!tileObject) continue;
        tileObject->transform()->SetParent(container, false);
        tileObject->transform()->SetLocalScale({1, 1, 1});
        tileObject->SetActive(true);
        auto* tile = tileObject->GetComponent<PowerUpTimeStatusItem>();
        if (!tile) continue;
        tile->Init(powerUp);
        trackedPowerUps.emplace_back(powerUp);
        powerUpToStatus[powerUp] = tile;
    }
}

void PowerUpTimeStatusPanel::ApplyLook() {
    const bool any = !trackedPowerUps.empty();
    if (auto* own = image.get()) own->SetEnabled(any);
    if (auto* grid = GridLayoutGroup.get()) grid->SetEnabled(any);
    if (auto* fitter = RatioFitter.get()) {
        fitter->SetEnabled(any);
        // The ratio grows by 1 per tile: three tiles and an addition of 0.5 give 3.5. It is
        // written only when it differs from the last one, which Awake took from the fitter.
        const float ratio = static_cast<float>(trackedPowerUps.size()) + AdditionalAspectRatio;
        if (ratio != lastAspectRatio) {
            fitter->aspectRatio = ratio;
            lastAspectRatio = ratio;
        }
    }
}

}  // namespace UI
}  // namespace Game
