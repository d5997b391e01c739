#pragma once
// The Game scene's achievements and daily bonuses.
//
// Below the event hub, one achievement of each kind, each with its own name (the key of its
// record), picture and reward; the car thief's list names the parked models (the sedan, the
// police car and the taxi). The hub's pop-up "UI/Canvas/AchievmentPopUp" has the children
// "Picture" and "AchevmentNameText"; it hides itself after PopUpSeconds of real time, so it goes
// on counting while the completion panel pauses the game.
//
// The daily-bonus panel "UI/Canvas/DailyBonusPanel": seven bonuses (money, gems, an item last),
// the list's buttons from the "DailyBonusButton" template, the pooled reward lines
// "BonusInfoLine", the take button "GetBonus" and a close button; the mouse takes them.

#include <string_view>

namespace content {

namespace Achievements {
inline constexpr std::string_view PopUp = "AchievmentPopUp";
inline constexpr float PopUpSeconds = 4;
inline constexpr std::string_view BonusPanel = "DailyBonusPanel";
inline constexpr std::string_view BonusButtonTemplate = "DailyBonusButton";
inline constexpr std::string_view BonusLineTemplate = "BonusInfoLine";
// The item the last bonus gives (the adrenaline power-up).
inline constexpr int BonusItemID = 801;
}  // namespace Achievements

void RegisterAchievementTemplates();
// After the hub, the HUD and the shop are built.
void BuildAchievements();

}  // namespace content
