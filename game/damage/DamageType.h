#pragma once
// Kinds of damage (each entity's defence scales them) and the hit effect a hit shows.

#include "engine/platform/EnumTable.h"

namespace Game {
namespace Damage {

enum class DamageType {
    Instant = 0,
    MeleeHit = 1,
    Bullet = 2,
    Explosion = 3,
    Water = 4,
    Collision = 5,
    Energy = 6,
};

constexpr auto EnumTableOf(DamageType) {
    return engine::MakeEnumTable<DamageType>("Game.Damage.DamageType", {
        {"Instant", DamageType::Instant},
        {"MeleeHit", DamageType::MeleeHit},
        {"Bullet", DamageType::Bullet},
        {"Explosion", DamageType::Explosion},
        {"Water", DamageType::Water},
        {"Collision", DamageType::Collision},
        {"Energy", DamageType::Energy},
    });
}

enum class HitEffectType {
    Blood = 0,
    Sparks = 1,
};

constexpr auto EnumTableOf(HitEffectType) {
    return engine::MakeEnumTable<HitEffectType>("Game.Damage.HitEffectType", {
        {"Blood", HitEffectType::Blood},
        {"Sparks", HitEffectType::Sparks},
    });
}

}  // namespace Damage
}  // namespace Game
