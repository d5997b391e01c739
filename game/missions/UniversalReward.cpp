/*
 * Pays out a mission's reward and writes a log message for the money or gems, the experience and
 * the item. GiveReward takes the parts in turn, each independent of the others, so a missing item
 * or a zero amount does not stop the rest. AmountText builds the text for the amounts and changes
 * no player value.
 */
#include "game/missions/UniversalReward.h"

#include <string>

#include "engine/base/Format.h"
#include "game/core/InGameLogManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/ShopManager.h"
#include "game/factions/FactionsManager.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

namespace {

using Economy::PlayerInfoManager;
using Economy::PlayerInfoType;

void Log(MessageType type, const std::string& text) {
    if (auto* log = InGameLogManager::Instance()) log->RegisterNewMessage(type, text);
}

}  // namespace

// The VIP multiplier is read as a percentage: 200 at a multiplier of 10 adds a bonus of 20 to the
// text. Below VIP level 1 the plain amount stands alone.
std::string AmountText(int amount, PlayerInfoType type) {
    std::string text = engine::Format("{0}", amount);
    auto* values = PlayerInfoManager::Instance();
    if (values->GetInfoValue(PlayerInfoType::VipLvL) > 0) {
        const float bonus = values->GetVipMult(type) * static_cast<float>(amount) / 100.0f;
        text += engine::Format(" + {0}", bonus);
    }
    return text;
}

void UniversalReward::GiveReward() const {
    if (MoneyReward > 0) {
        auto* values = PlayerInfoManager::Instance();
        if (RewardInGems) {
            // Gems never get the VIP bonus.
            Log(MessageType::Gems, AmountText(MoneyReward, PlayerInfoType::Money));
            PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + MoneyReward);
        } else {
            Log(MessageType::Money, AmountText(MoneyReward, PlayerInfoType::Money));
            values->ChangeInfoValue(PlayerInfoType::Money, MoneyReward, true);
        }
    }
    if (ExperienceReward > 0) {
        // Built before the experience is added, so the text reflects the VIP values as they were
        // until then.
        const std::string text = AmountText(ExperienceReward, PlayerInfoType::Experience);
        if (auto* levels = Economy::LevelManager::Instance()) levels->AddExperience(ExperienceReward, true);
        Log(MessageType::Experience, text);
    }
    auto* items = Items::ItemsManager::Instance();
    // An ID that yields no item simply means no item reward.
    if (Items::GameItem* item = items ? items->GetItem(ItemRewardID) : nullptr) {
        Log(MessageType::Item, item->ShopVariables.Name);
        auto* weaponItem = dynamic_cast<Items::GameItemWeapon*>(item);
        // A weapon the player already owns is turned into ammunition of its type; other items, and
        // weapons not yet bought, are given through the shop.
        if (weaponItem && Shop::ShopManager::BoughtAlredy(item)) {
            const auto* weapon = weaponItem->Weapon ? weaponItem->Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
            if (auto* ammo = Weapons::AmmoManager::Instance(); ammo && weapon) ammo->AddAmmo(weapon->AmmoType);
        } else if (auto* shop = Shop::ShopManager::Instance()) {
            shop->Give(item, false);
        }
    }
    for (const FactionRelationReward& relation : RelationRewards) {
        auto* factions = Factions::FactionsManager::Instance();
        factions->ChangePlayerRelations(relation.Faction, relation.ChangeRelationValue);
        // Saved after each change, so the relations already handled are stored before the next one
        // is applied.
        factions->SavePlayerRelations();
    }
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
