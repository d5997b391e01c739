#pragma once
// How much of each kind of damage an entity shrugs off: a list of (type, multiplier) entries
// with limits. The list comes from the scene, so a type may occur twice: reads take the last
// matching entry, writes change the first. Every stored value is clamped to MinLimit..MaxLimit.

#include <vector>

#include "game/damage/DamageType.h"

namespace Game {
namespace Damage {

class Defence {
public:
    struct DefencePrimitive {
        Damage::DamageType DamageType = Damage::DamageType::Instant;
        float DefenceMultiplier = 0;
        DefencePrimitive() = default;
        DefencePrimitive(Damage::DamageType type, float multiplier) : DamageType(type), DefenceMultiplier(multiplier) {}
    };

    std::vector<DefencePrimitive> defencePrimitives;
    float MinLimit = 0;
    float MaxLimit = 1;

    // The last entry of the type; 0 when there is none.
    float GetValue(DamageType type) const;
    // Clamps to the limits, then overwrites the first entry of the type or appends one.
    void SetValue(DamageType type, float value);
    // Reserves room for `capacity` entries.
    void Init(int capacity);
    // Copies both limits, then SetValue of every entry of `other`.
    void Set(const Defence& other);
    // Adds the other's limits to these, then for each entry of `other`: own value + its value.
    void Add(const Defence& other);
    // The same with subtraction, limits included.
    void Sub(const Defence& other);

    Defence operator+(const Defence& right) const;
    Defence operator-(const Defence& right) const;
    // Every value multiplied by f, through SetValue (so clamped).
    Defence operator*(float f) const;
};

}  // namespace Damage
}  // namespace Game
