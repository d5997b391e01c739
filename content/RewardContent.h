#pragma once
// The publisher's reward offers as content builds them: the persistent reward host with its
// portrait and landscape canvases, and the Game scene's free-money button, reward group and lock
// overlay.

namespace content {

// The host "RewardController" (kept across scene loads; the notice scene makes it, once per run)
// with "RewardCanvas_Portrait" and "RewardCanvas_Landscape", each holding the container
// "RewardPanel" and the panel "GiftPanel" (state 1) with "CloseBtn", "GetBtn" and "DoubleBtn".
// The screen is landscape, so the landscape canvas is the one shown.
void BuildRewardHost();

// On "UI/Canvas/Game": "FreeMoney" (a video for 1000 money) and "GameReward", whose gift asks the
// host for its panel and hides for 30 s, behind the lock overlay "Lock" a video removes. Call
// after the HUD is built.
void BuildGameRewards();

}  // namespace content
