/*
 * Stores defence per damage type and combines whole defences entry by entry. Every write goes
 * through SetValue, which applies the limits in force at that moment, so the combining methods
 * update the limits before the values. HitEntity::OnHit reads the result through GetValue and uses
 * it as the fraction of damage to remove.
 */
#include "game/damage/Defence.h"

#include <algorithm>

namespace Game {
namespace Damage {

float Defence::GetValue(DamageType type) const {
    // Searches from the back so the last duplicate wins: Bullet 0.2 followed by Bullet 0.5 reads
    // 0.5.
    for (auto it = defencePrimitives.rbegin(); it != defencePrimitives.rend(); ++it)
        if (it->DamageType == type) return it->DefenceMultiplier;
    return 0;
}

void Defence::SetValue(DamageType type, float value) {
    // Written as max-then-min so a lower limit above the upper one still gives one answer.
    value = std::min(std::max(value, MinLimit), MaxLimit);
    for (auto& p : defencePrimitives) {
        if (p.DamageType == type) {
            p.DefenceMultiplier = value;
            return;
        }
    }
    defencePrimitives.emplace_back(type, value);
}

void Defence::Init(int capacity) {
    // A negative capacity cast to size_t would become a huge request and make reserve throw.
    if (capacity > 0) defencePrimitives.reserve(static_cast<std::size_t>(capacity));
}

void Defence::Set(const Defence& other) {
    MinLimit = other.MinLimit;
    MaxLimit = other.MaxLimit;
    const auto entries = other.defencePrimitives;  // `other` may be this very defence
    // Merges rather than replaces: types that `other` lacks keep their present entries.
    for (const auto& p : entries) SetValue(p.DamageType, p.DefenceMultiplier);
}

void Defence::Add(const Defence& other) {
    // Limits are summed first so that the sums have room: two 0..1 defences give 0..2, and 0.7 +
    // 0.6 is stored as 1.3 instead of being cut to 1.
    MinLimit += other.MinLimit;
    MaxLimit += other.MaxLimit;
    // A copy, because with `other` being this same defence SetValue would change the list during
    // the loop.
    const auto entries = other.defencePrimitives;
    for (const auto& p : entries) SetValue(p.DamageType, GetValue(p.DamageType) + p.DefenceMultiplier);
}

void Defence::Sub(const Defence& other) {
    MinLimit -= other.MinLimit;
    MaxLimit -= other.MaxLimit;
    const auto entries = other.defencePrimitives;
    for (const auto& p : entries) SetValue(p.DamageType, GetValue(p.DamageType) - p.DefenceMultiplier);
}

Defence Defence::operator+(const Defence& right) const {
    Defence sum = *this;
    sum.Add(right);
    return sum;
}

Defence Defence::operator-(const Defence& right) const {
    Defence difference = *this;
    difference.Sub(right);
    return difference;
}

Defence Defence::operator*(float f) const {
    Defence product = *this;
    const auto entries = product.defencePrimitives;
    // The limits are not scaled, so with 0..1 a value of 0.7 times 2 is stored as 1.
    for (const auto& p : entries) product.SetValue(p.DamageType, p.DefenceMultiplier * f);
    return product;
}

}  // namespace Damage
}  // namespace Game
