#include "game/shop/StuffManager.h"

#include "game/progress/GameItem.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/weapons/AmmoManager.h"

namespace Game {
namespace Shop {

bool StuffManager::CanEquipInstantly(const Items::GameItem* item, bool onBuy) {
    if (!item) return false;
    switch (item->Type) {
        case Items::ItemsTypes::Clothes:
        case Items::ItemsTypes::Accessory:
        case Items::ItemsTypes::Vehicle: return true;
        case Items::ItemsTypes::Weapon: return onBuy;
        default: return false;
    }
}

void StuffManager::Init() { PlayerStoreProfile::LoadLoadout(); }

void StuffManager::EquipItem(Items::GameItem* item, bool) {
    if (!item || item->Type != Items::ItemsTypes::PatronContainer) return;
    ProceedPatronContainer(item);
    PlayerStoreProfile::SaveLoadout();
}

void StuffManager::ProceedPatronContainer(Items::GameItem* item) {
    auto* ammo = dynamic_cast<Items::GameItemAmmo*>(item);
    if (!ammo) {
        engine::Debug::LogWarning("Trying to proceed unknown item as ammo.");
        return;
    }
    if (auto* manager = Weapons::AmmoManager::Instance()) manager->UpdateAmmo(ammo->AmmoType);
}

}  // namespace Shop
}  // namespace Game
