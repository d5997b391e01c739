/*
 * Keeps HUD elements in step with the player's values. The shared Awake subscribes under the type
 * the subclass reports, copies the current value into InfoValue and calls the subclass's Display;
 * later changes come back through OnValueChanged to the same Display. The level-up button follows
 * the same pattern on its own, with Refresh in place of Display.
 */
#include "game/ui/PlayerInfoDisplay.h"

#include "engine/base/Format.h"
#include "game/core/LocalizationManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/LevelManager.h"
#include "game/shop/ShopManager.h"

namespace Game {
namespace UI {

using Economy::PlayerInfoManager;
using Economy::PlayerInfoType;

void PlayerInfoDisplayBase::Awake() {
    // Without a manager nothing is subscribed or drawn, and no later attempt is made.
    if (!PlayerInfoManager::Exists()) return;
    PlayerInfoManager* values = PlayerInfoManager::Instance();
    values->AddOnValueChangedEvent(GetInfoType(), this, [this](int value) { OnValueChanged(value); });
    InfoValue = values->GetInfoValue(GetInfoType());
    Display();
}

const char* PlayerIntInfoDisplay::Prefix(PlayerInfoType type) {
    switch (type) {
        case PlayerInfoType::Money: return "金额：";
        case PlayerInfoType::Gems: return "宝石数：";
        case PlayerInfoType::Experience: return "经验值：";
        case PlayerInfoType::LvL: return "等级：";
        case PlayerInfoType::VipLvL: return "VIP等级：";
        case PlayerInfoType::UpgradePoints: return "升级点：";
        case PlayerInfoType::AllReceivedGems: return "已获得的宝石总数：";
    }
    return "";
}

void PlayerIntInfoDisplay::Display() {
    // The prefix doubles as the key handed to LocalizedText, so changing a text in Prefix also
    // changes what is looked up.
    if (auto* text = TextLink.get()) text->SetText(BeforeText + LocalizedText(Prefix(InfoType)) + std::to_string(InfoValue));
}

int PlayerExperienceDisplay::ExperienceNeeded() {
    // The level manager's figure counts only once it is above 0; until then the need is worked out
    // from the player's level, or from level 0 when there are no player values.
    if (auto* levels = Economy::LevelManager::Instance(); levels && levels->ExpForNextLevel > 0) return levels->ExpForNextLevel;
    const int level = PlayerInfoManager::Exists() ? PlayerInfoManager::Level() : 0;
    return Economy::LevelManager::CalculateExpForLvl(level, 1000);
}

void PlayerExperienceDisplay::Display() {
    const int need = ExperienceNeeded();
    if (auto* text = TextLink.get()) text->SetText(std::to_string(InfoValue) + "/" + engine::FormatValue(need, "#"));
    if (auto* slider = SliderLink.get()) {
        slider->SetMaxValue(static_cast<float>(need));
        slider->SetValue(static_cast<float>(InfoValue));
    }
}

void PlayerVipLevelDisplay::Display() {
    auto* image = ImageLink.get();
    if (!image) return;
    if (InfoValue <= 0) {
        image->SetEnabled(false);
        return;
    }
    auto* shop = Shop::ShopManager::Instance();
    // With no shop, or no bonus for this level, the image stays as the last Display left it.
    if (!shop) return;
    auto* bonus = shop->GetShopItemByType<Items::GameItemBonus>(Items::ItemsTypes::Bonus, {Items::BonusTypes::VIP, InfoValue});
    if (!bonus) return;
    image->SetSprite(bonus->ShopVariables.ItemIcon);
    image->SetEnabled(true);
}

void LevelUpedButton::Awake() {
    if (!PlayerInfoManager::Exists()) return;
    PlayerInfoManager* values = PlayerInfoManager::Instance();
    values->AddOnValueChangedEvent(PlayerInfoType::UpgradePoints, this, [this](int points) { Refresh(points); });
    Refresh(values->GetInfoValue(PlayerInfoType::UpgradePoints));
}

// This switches off the button's own object, so showing it again depends on the subscription made
// in Awake, which is not dropped when the object goes inactive.
void LevelUpedButton::Refresh(int points) { gameObject()->SetActive(points > 0); }

}  // namespace UI
}  // namespace Game
