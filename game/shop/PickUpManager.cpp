#include "game/shop/PickUpManager.h"

namespace Game {
namespace Economy {

IPickUpDrops* PickUpDrops() { return PickUpManager::Instance(); }

void PickUpManager::GenerateMoneyOnPoint(const engine::Vector3&) {
    throw engine::Exception("Pickup Money not assigned!");
}

void PickUpManager::GenerateBulletsOnPoint(const engine::Vector3&, Weapons::AmmoTypes type) {
    throw engine::Exception("Pickup bullets for weapon " + std::string(engine::ToString(type)) + " not assigned!");
}

void PickUpManager::GenerateHealthPackOnPoint(const engine::Vector3&, HealthPackType type) {
    throw engine::Exception("Pickup for Helathpack type of " + std::string(engine::ToString(type)) + " not assigned!");
}

void PickUpManager::GenerateWeaponOnPoint(const engine::Vector3&, Weapons::WeaponNameList weapon) {
    throw engine::Exception("Pickup for weapon " + std::string(engine::ToString(weapon)) + " not assigned!");
}

}  // namespace Economy
}  // namespace Game
