/*
 * Spends upgrade points on stat levels and shows the result on the upgrade screen. An element
 * passes itself to the manager, which checks the points, the player's level and the stat's cap,
 * stores the new level and then refreshes that element. The level-up effect works apart from this,
 * driven by the level manager's action.
 */
#include "game/progress/UpgradeManager.h"

#include <algorithm>

#include "game/core/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/StatsManager.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace Economy {

void UpgradeManager::Upgrade(UpgradeElement* element) {
    if (!element) return;
    if (PlayerInfoManager::UpgradePoints() > 0 && EnoughLevelForStatUping(element)) {
        const int level = StatsManager::GetStat(element->stat);
        if (level < MaxStatLevel) {
            PlayerInfoManager::SetUpgradePoints(PlayerInfoManager::UpgradePoints() - 1);
            // SaveStat also initialises the stats again, so it has to come before the player's
            // UpdateStats below, which would otherwise work from the old level.
            StatsManager::SaveStat(element->stat, level + 1);
            // The point is paid for now, not at the next full save.
            PlayerInfoManager::Instance()->SavePaidValue(PlayerInfoType::UpgradePoints);
            if (auto* bar = element->progressBar.get()) bar->SetValue(static_cast<float>(level + 1));
            if (auto* player = Players::Player::Current()) player->UpdateStats();
        } else if (GameManager::ShowDebugs) {
            engine::Debug::Log("max lvl for this stat");
        }
    } else if (GameManager::ShowDebugs) {
        engine::Debug::Log("Not enught upgrade points or not Enough Level For Stat Uping");
    }
    // Runs after a refusal too. After a purchase the stat's next level may need a higher player
    // level, which dims the button.
    element->UpdateButtonImage();
}

bool UpgradeManager::EnoughLevelForStatUping(const UpgradeElement* element) const {
    if (LevelPerStatLevel.empty()) return true;
    const int level = PlayerInfoManager::Level();
    // Reaching the last entry opens every stat level, whatever the earlier entries hold.
    if (level >= LevelPerStatLevel.back()) return true;
    const int statLevel = element ? StatsManager::GetStat(element->stat) : 0;
    // With entries {1, 3, 5}, a stat at level 1 needs player level 3, and a stat at level 4 uses
    // entry 2 and needs player level 5.
    const std::size_t entry = std::min<std::size_t>(static_cast<std::size_t>(std::max(statLevel, 0)), LevelPerStatLevel.size() - 1);
    return level >= LevelPerStatLevel[entry];
}

void UpgradeManager::SwitchBackground(PanelsList panel) {
    for (const UpgradePanel& p : Panels) {
        const bool selected = p.type == panel;
        if (auto* on = p.OnState.get()) on->SetActive(selected);
        if (auto* off = p.OffState.get()) off->SetActive(!selected);
    }
}

void UpgradeElement::Upgrade() {
    if (auto* manager = UpgradeManager::Instance()) manager->Upgrade(this);
}

void UpgradeElement::SwitchButton() {
    if (auto* manager = UpgradeManager::Instance()) manager->SwitchBackground(panel);
}

void UpgradeElement::UpdateButtonImage() {
    auto* image = ButtonImage.get();
    auto* manager = UpgradeManager::Instance();
    if (!image || !manager) return;
    // Only the player's level decides the colour; a lack of points or a stat at its cap does not
    // dim the button.
    image->SetColor(manager->EnoughLevelForStatUping(this) ? engine::Color(1, 1, 1, 1) : engine::Color(1, 1, 1, 0.3f));
}

void UpgradeElement::OnEnable() {
    // An element without a stat, such as a tab button, leaves its bar alone.
    if (stat != StatsList::none)
        if (auto* bar = progressBar.get()) bar->SetValueWithoutNotify(static_cast<float>(StatsManager::GetStat(stat)));
    UpdateButtonImage();
}

void OnLevelUpEffectEnabler::Awake() {
    if (auto* effect = Effect.get()) effect->SetActive(false);
    if (auto* manager = LevelManager::Instance()) {
        manager->OnLevelUpAction.Add(this, &OnLevelUpEffectEnabler::OnLevelUp);
        // Remembered so that OnDestroy unsubscribes from this same manager, without asking for the
        // instance again.
        levelManager = manager;
    }
}

void OnLevelUpEffectEnabler::OnDestroy() {
    if (auto* manager = static_cast<LevelManager*>(levelManager.get())) manager->OnLevelUpAction.Remove(this, &OnLevelUpEffectEnabler::OnLevelUp);
}

void OnLevelUpEffectEnabler::OnLevelUp() {
    auto* hub = Players::PlayerInteractionsManager::Instance();
    // Without an interactions manager the player counts as on foot and the effect shows.
    if (hub && hub->IsDrivingAVehicle()) return;
    if (auto* effect = Effect.get()) effect->SetActive(true);
}

}  // namespace Economy
}  // namespace Game
