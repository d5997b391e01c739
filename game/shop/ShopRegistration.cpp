/*
 * Registers the preview animation and health pack enums with the engine, in one call for the shop.
 */
#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/shop/PickUpManager.h"
#include "game/shop/ShopScreen.h"

namespace Game {

void RegisterShop() {
    engine::RegisterEnum<Shop::PrevewAnimationController::PreviewAnimType>();
    engine::RegisterEnum<Economy::PickUpManager::HealthPackType>();
}

}  // namespace Game
