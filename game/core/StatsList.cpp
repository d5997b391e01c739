/*
 * Ties each stat to its text through one table, which feeds the JSON binding, the list of names
 * and the lookup from value to text. The table stands above the registration because objects at
 * namespace scope in one source file are initialised in order of definition. A new stat needs a
 * row here as well as in the table of the header, or the name queries will not find it.
 */
#include "game/core/StatsList.h"

#include <initializer_list>
#include <utility>

#include "engine/platform/Json.h"

namespace Game {

namespace {

// The one list of members; the binding and the name queries both read it.
const std::initializer_list<std::pair<const char*, StatsList>> members = {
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
};

// Registered before main so that any stored or parsed value can name the type.
[[maybe_unused]] const bool registered = [] {
    // The returned true only gives the variable a value; initialising it is what makes this call
    // run.
    engine::JsonType<StatsList>::Enum("Game.StatsList", members);
    return true;
}();

}  // namespace

// Built on the first call and shared afterwards. The names follow the table's order, so "none"
// comes first and a caller that wants real stats has to skip it.
const std::vector<std::string>& StatsListNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, value] : members) out.emplace_back(name);
        return out;
    }();
    return names;
}

// Searches the table row by row; a number without a row, such as 21 cast to the enum, reaches the
// return after the loop.
std::string ToString(StatsList value) {
    for (const auto& [name, v] : members)
        if (v == value) return name;
    return "";
}

}  // namespace Game
