#pragma once
// The player's upgradeable stats. A stat's member name is also its profile key (the points spent
// on it), which is why the progress wipe walks the member names.

#include <string>
#include <vector>

namespace Game {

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

// Member names in declaration order; registered with the JSON binding as "Game.StatsList".
const std::vector<std::string>& StatsListNames();
// The member's name ("" for a value without one).
std::string ToString(StatsList value);

}  // namespace Game
