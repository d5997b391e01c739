/*
 * Decides whether a catalogue item matches a list of loosely typed parameters, and whether a bonus
 * can still be bought. The matching overrides read their parameters through one checked accessor,
 * so a missing or wrongly typed entry means no match instead of an exception. The purchase check
 * compares the bonus with the player's current values.
 */
#include "game/progress/GameItem.h"

#include <algorithm>
#include <cstdint>

#include "game/progress/PlayerInfoManager.h"

namespace Game {
namespace Items {

namespace {

// The stored type must be exactly T: a template put in as a non-const pointer, or a number stored
// as long where int is asked for, yields null.
template <class T>
const T* Parameter(const ItemParameters& parametrs, std::size_t i) {
    return i < parametrs.size() ? std::any_cast<T>(&parametrs[i]) : nullptr;
}

bool SameTemplate(const ItemParameters& parametrs, const engine::Template* own) {
    // Templates are compared by address, so two templates with equal contents still differ.
    const auto* other = Parameter<const engine::Template*>(parametrs, 0);
    return other && *other == own;
}

}  // namespace

bool GameItem::SameParametrWithOther(const ItemParameters&) const { return false; }

bool GameItemWeapon::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, Weapon); }

bool GameItemAmmo::SameParametrWithOther(const ItemParameters& parametrs) const {
    const auto* type = Parameter<Weapons::AmmoTypes>(parametrs, 0);
    return type && *type == AmmoType;
}

bool GameItemAccessory::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, ModelPrefab); }

bool GameItemBonus::CanBeBought() const {
    using Economy::PlayerInfoManager;
    using Economy::PlayerInfoType;
    switch (BonusType) {
        case BonusTypes::Money: {
            // Summed in 64 bits because two ints can exceed the int range: 2,000,000,000 +
            // 500,000,000 must compare as 2,500,000,000, not wrap.
            const std::int64_t after = static_cast<std::int64_t>(PlayerInfoManager::Money()) + BonusValue;
            return after <= PlayerInfoManager::Instance()->GetMaxValue(PlayerInfoType::Money);
        }
        // BonusValue is the level granted, not an increment: at VIP level 2 a bonus of 3 can be
        // bought, one of 2 cannot.
        case BonusTypes::VIP: return PlayerInfoManager::VipLevel() < BonusValue;
        case BonusTypes::WeaponSlot: return true;
    }
    return true;
}

bool GameItemBonus::SameParametrWithOther(const ItemParameters& parametrs) const {
    // With {Money} any money bonus matches; {Money, 500} needs BonusValue 500 too. An empty or
    // longer list matches nothing.
    if (parametrs.size() != 1 && parametrs.size() != 2) return false;
    const auto* type = Parameter<BonusTypes>(parametrs, 0);
    if (!type || *type != BonusType) return false;
    if (parametrs.size() == 1) return true;
    const auto* value = Parameter<int>(parametrs, 1);
    return value && *value == BonusValue;
}

bool GameItemVehicle::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, VehiclePrefab); }

bool GameItemPlayerChanger::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, NewPlayerPrefab); }

}  // namespace Items
}  // namespace Game
