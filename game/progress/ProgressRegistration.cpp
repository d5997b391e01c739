#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/core/BaseProfile.h"
#include "game/core/StatsList.h"
#include "game/core/WeaponNameList.h"
#include "game/progress/ItemsTypes.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/progress/UpgradeManager.h"

namespace Game {

void RegisterProgress() {
    engine::RegisterEnum<Economy::PlayerInfoType>();
    engine::RegisterEnum<Economy::PanelsList>();
    engine::RegisterEnum<Items::ItemsTypes>();
    engine::RegisterEnum<Items::SkinSlot>();
    engine::RegisterEnum<Items::BonusTypes>();
    engine::RegisterEnum<Items::PreviewCameraPositions>();
    engine::RegisterEnum<Items::PreviewDummyPositions>();
    engine::RegisterEnum<Items::PreviewItemPositions>();
    engine::JsonType<Shop::Loadout>::Record("Game.Shop.Loadout")
        .Field("Weapons", &Shop::Loadout::Weapons)
        .Field("Skin", &Shop::Loadout::Skin)
        .Field("ActiveSuperpowers", &Shop::Loadout::ActiveSuperpowers)
        .Field("PasiveSuperpowers", &Shop::Loadout::PasiveSuperpowers);
    using Step = BaseProfile::WipeStep;
    // A stat's member name is the key of the points spent on it.
    for (const std::string& name : engine::EnumNames<StatsList>()) BaseProfile::RegisterWipedValue(Step::StatUpgrades, name);
    // Old saves kept one ownership flag per weapon name; the loadout reads them once.
    for (const std::string& name : engine::EnumNames<Weapons::WeaponNameList>())
        BaseProfile::RegisterWipedValue(Step::OldWeaponFlags, name);
    // Only the items bought with money: "BoughtItemsValues" and the gem tables survive.
    BaseProfile::RegisterWipedArray(Step::CoinPurchases, "BoughtItemsKeys");
    BaseProfile::RegisterWipedValue(Step::Loadout, "Loadout");
}

}  // namespace Game
