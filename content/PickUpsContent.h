#pragma once
// The pick-ups of the Game scene: a pooled template of every kind (money; ammunition of each
// shipped gun's type; health packs Small, Medium, Large; stamina; a collectible of each kind;
// a weapon pick-up of each shipped gun; a quest item of each kind), the pick-up manager with its
// sounds, the collectibles manager with its respawn points at "Anchors/Collectibles/Collectible<n>"
// (kinds in turn), and money at the respawn points "Anchors/PickUps/PickUp<n>".
//
// A pick-up's root carries a kinematic body and the kind; its triggers are two children: one on
// the quest-point layer, which meets only the player's sensor, one on the sensor layer, which
// meets the cars (sensors do not meet sensors). RotateCenter is the spinning visual.

#include <string>
#include <string_view>
#include <vector>

#include "game/core/QwestPickupType.h"
#include "game/core/WeaponEnums.h"
#include "game/core/WeaponNameList.h"
#include "game/shop/CollectionPickUpsManager.h"

namespace content {

namespace PickUps {
inline constexpr std::string_view Money = "PickupMoney";
inline constexpr std::string_view Energy = "PickupEnergy";
std::string Bullets(Game::Weapons::AmmoTypes type);               // "PickupBullets<type>"
std::string Health(int packType);                                 // "PickupHealth<Small|Medium|Large>"
std::string Collectible(Game::Economy::CollectionPickUpsManager::CollectionTypes type);  // "Collectible<kind>"
std::string Weapon(Game::Weapons::WeaponNameList weapon);         // "PickupWeapon<name>"
std::string QuestItem(Game::GlobalComponent::Qwest::QwestPickupType type);  // "QuestItem<kind>"
inline constexpr float RespawnTime = 60;
}  // namespace PickUps

void RegisterPickUpTemplates();
// The managers and respawn points in the Game scene (after the hub and the stash manager).
void BuildPickUps();

}  // namespace content
