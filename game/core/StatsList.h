/*
 * Gives each stat a fixed number and pairs it with its text in a constexpr table. The enum and the
 * table are written out separately, so adding or renaming a stat means editing both.
 */
#pragma once
// The player's upgradeable stats. A stat's member name is also its profile key (the points spent
// on it), which is why the progress wipe walks the member names.

#include "engine/platform/EnumTable.h"

namespace Game {

// The real stats run from 0 to 20 without gaps, while none sits outside that range at -1, so it
// cannot serve as an array index. Give a new stat the next free number, 21, and leave the others
// alone: any number held elsewhere would otherwise mean another stat, as 8 would stop meaning
// ScatterBullets.
enum class StatsList {
    none = -1,
    Health = 0,
    HealthRegeneration = 1,
    Stamina = 2,
    StaminaRegeneration = 3,
    DrivingMaxSpeed = 4,
    CarAcceleration = 5,
    MeleeWeaponDamage = 6,
    MeleeWeaponAttackSpeed = 7,
    ScatterBullets = 8,
    SpecialWeaponDamage = 9,
    SpecialWeaponStaminaCost = 10,
    SuperFlySpeedMult = 11,
    SuperFlySprintStaminaCost = 12,
    ExplosionDamageMult = 13,
    ExplosionForceMult = 14,
    BulletsDefence = 15,
    EnergyDefence = 16,
    ExplosionsDefence = 17,
    SpecialStat1 = 18,
    SpecialStat2 = 19,
    SpecialStat3 = 20,
};

// Names, text and stored form "Game.StatsList" (engine/platform/EnumTable.h).
constexpr auto EnumTableOf(StatsList) {
    // The function's parameter is unnamed because only its type matters: it selects this overload
    // for StatsList. The texts are plain strings, so renaming an enumerator does not change them;
    // changing a text does change the profile key, and points saved under the old one would no
    // longer be found.
    return engine::MakeEnumTable<StatsList>("Game.StatsList", {
        {"none", StatsList::none},
        {"Health", StatsList::Health},
        {"HealthRegeneration", StatsList::HealthRegeneration},
        {"Stamina", StatsList::Stamina},
        {"StaminaRegeneration", StatsList::StaminaRegeneration},
        {"DrivingMaxSpeed", StatsList::DrivingMaxSpeed},
        {"CarAcceleration", StatsList::CarAcceleration},
        {"MeleeWeaponDamage", StatsList::MeleeWeaponDamage},
        {"MeleeWeaponAttackSpeed", StatsList::MeleeWeaponAttackSpeed},
        {"ScatterBullets", StatsList::ScatterBullets},
        {"SpecialWeaponDamage", StatsList::SpecialWeaponDamage},
        {"SpecialWeaponStaminaCost", StatsList::SpecialWeaponStaminaCost},
        {"SuperFlySpeedMult", StatsList::SuperFlySpeedMult},
        {"SuperFlySprintStaminaCost", StatsList::SuperFlySprintStaminaCost},
        {"ExplosionDamageMult", StatsList::ExplosionDamageMult},
        {"ExplosionForceMult", StatsList::ExplosionForceMult},
        {"BulletsDefence", StatsList::BulletsDefence},
        {"EnergyDefence", StatsList::EnergyDefence},
        {"ExplosionsDefence", StatsList::ExplosionsDefence},
        {"SpecialStat1", StatsList::SpecialStat1},
        {"SpecialStat2", StatsList::SpecialStat2},
        {"SpecialStat3", StatsList::SpecialStat3},
    });
}

}  // namespace Game
