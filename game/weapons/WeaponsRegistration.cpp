/*
 * Registers the weapon enums with the engine's enum table and puts EffectArea under StashManager
 * with scene scope, all in the one call to RegisterWeapons.
 */
#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/core/StashManager.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/Weapon.h"
#include "game/core/WeaponEnums.h"

namespace Game {

void RegisterWeapons() {
    engine::RegisterEnum<Weapons::WeaponArchetype>();
    engine::RegisterEnum<Weapons::ExplodableTypes>();
    engine::RegisterEnum<Weapons::WeaponTypes>();
    engine::RegisterEnum<Weapons::WeaponSlotTypes>();
    engine::RegisterEnum<Weapons::AttackMethod>();
    engine::RegisterEnum<Weapons::ShotSFXType>();
    engine::RegisterEnum<Weapons::AmmoTypes>();
    engine::RegisterEnum<Weapons::RangedWeaponType>();
    engine::RegisterEnum<Weapons::RangedAttackState>();
    engine::RegisterEnum<Weapons::MeleeAttackState>();
    // This enum is nested in MeleeWeapon, so naming it needs the complete class; a forward
    // declaration is not enough.
    engine::RegisterEnum<Weapons::MeleeWeapon::MeleeWeaponType>();
    // Permanent damage areas in the scene switch with their sectors like the city's props.
    StashManager::RegisterManagedType<Weapons::EffectArea>(StashManager::Scope::Scene);
}

}  // namespace Game
