// The power-up clock: charges, the countdown in the physics step, the real-time cooldown, and the
// list of running power-ups the HUD strip shows.

#include <algorithm>

#include "engine/platform/WallClock.h"
#include "engine/time/Time.h"
#include "game/core/BaseProfile.h"
#include "game/core/TimeManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/OwnedItems.h"
#include "game/shop/ShopManager.h"
#include "game/shop/StuffManager.h"

namespace Game {
namespace Items {

namespace {

// Matches by address, so a power-up that isn't listed removes nothing but the dead handles.
void Forget(const GameItemPowerUp* powerUp) {
    auto& running = Shop::StuffManager::ActivePowerUps;
    // Dead handles go too: the list holds live items only.
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [powerUp](const engine::Ptr<GameItemPowerUp>& p) { return !p || p.get() == powerUp; }),
                  running.end());
}

}  // namespace

// Unspent duration wins over the cooldown: one stopped with 20 left can be equipped at once,
// although Deactivate has just stamped a new cooldown.
bool GameItemPowerUp::CanBeEquiped() const {
    if (RemainingDuration >= 1) return true;
    return !TimeManager::OnCoolDown(cdStartTime, Cooldawn);
}

void GameItemPowerUp::StoreClock() const {
    BaseProfile::StoreValue(RemainingDuration, DurationKey(ID));
    BaseProfile::StoreValue(static_cast<std::int64_t>(cdStartTime), CooldownKey(ID));
}

void GameItemPowerUp::ResetDuration() {
    const long long charges = Shop::OwnedItems::GetBIValue(ID, ShopVariables.gemPrice);
    // Multiplied as long long and clamped before the cast, so a large count can't overflow the
    // int; 3 charges of Duration 60 give 180.
    RemainingDuration = static_cast<int>(std::clamp<long long>(charges * Duration, 0, 1'000'000'000));
    BaseProfile::StoreValue(RemainingDuration, DurationKey(ID));
}

void GameItemPowerUp::OnBuy() {
    // Backdated by a whole cooldown, so a fresh purchase is ready at once. It must come before
    // StoreClock, which saves it.
    cdStartTime = engine::WallClock::NowFileTime() - Cooldawn * engine::TicksPerSecond;
    ResetDuration();
    StoreClock();
}

void GameItemPowerUp::UpdateItem() {
    if (!Shop::OwnedItems::BoughtAlredy(this)) return;
    cdStartTime = BaseProfile::GetValue<std::int64_t>(CooldownKey(ID));
    RemainingDuration = BaseProfile::GetValue<int>(DurationKey(ID));
    RemainingCooldawn = TimeManager::RemainingCooldawn(cdStartTime, Cooldawn);
    // Refills from the owned charges only when idle and cooled down; refilling a running one would
    // undo its countdown.
    if (!isActive && !TimeManager::OnCoolDown(cdStartTime, Cooldawn)) ResetDuration();
}

void GameItemPowerUp::Activate() {
    if (isActive) return;
    isActive = true;
    Shop::StuffManager::ActivePowerUps.emplace_back(this);
}

// The cooldown starts here even with duration left. The guard keeps a second call from restarting
// it.
void GameItemPowerUp::Deactivate() {
    if (!isActive) return;
    cdStartTime = engine::WallClock::NowFileTime();
    StoreClock();
    isActive = false;
    Forget(this);
}

void GameItemPowerUp::Start() {
    if (boundToShop) return;
    auto* shop = Shop::ShopManager::Instance();
    if (!shop) return;
    // Set only once a shop is found, so a Start without one leaves the binding open to a later
    // call.
    boundToShop = true;
    shop->ShopOpeningEvent.AddBound(this, [this] { Pause(); });
    shop->ShopCloseningEvent.AddBound(this, [this] { Сontinue(); });
}

void GameItemPowerUp::FixedUpdate() {
    if (!isActive || Paused) return;
    remainingUpdateCD -= engine::Time::fixedDeltaTime();
    if (remainingUpdateCD <= 0) {
        remainingUpdateCD = UpdateStep;
        // The cast drops fractions, so UpdateStep has to be at least 1 for the countdown to move.
        // Storing on each step lets the profile keep what is left.
        RemainingDuration -= static_cast<int>(UpdateStep);
        BaseProfile::StoreValue(RemainingDuration, DurationKey(ID));
    }
    // Virtual: a player changer also brings the scene body back.
    if (RemainingDuration < 1) Deactivate();
}

// Unlike Deactivate, this stamps no cooldown; the profile keeps the last stored clock.
void GameItemPowerUp::OnDestroy() {
    if (isActive) Forget(this);
    isActive = false;
}

}  // namespace Items
}  // namespace Game
