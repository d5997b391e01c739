/*
 * Decides whether an item can be put on right away: clothes, accessories and vehicles can, weapons
 * only with onBuy set, null and other types cannot.
 */
#include "game/economy/StuffManager.h"

#include "game/economy/GameItem.h"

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

}  // namespace Shop
}  // namespace Game
