#pragma once
// The ragdoll that replaces a knocked-down or dead humanoid is itself damageable: RagdollStatus
// is its hit entity, and damage to it reaches the body.
//
// Built so far: the type, so that the entity registry can keep its living ragdolls. The ragdoll
// machinery (replacement, wake-up, bone receivers, floating) comes with the NPC bodies.

#include "engine/platform/EnumTable.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Ragdolls {

enum class RagdollState { Animated = 0, Ragdolled = 1, BlendToAnim = 2 };

constexpr auto EnumTableOf(RagdollState) {
    return engine::MakeEnumTable<RagdollState>("Game.Ragdolls.RagdollState", {
        {"Animated", RagdollState::Animated},
        {"Ragdolled", RagdollState::Ragdolled},
        {"BlendToAnim", RagdollState::BlendToAnim},
    });
}

class RagdollStatus : public Damage::HitEntity {};

}  // namespace Ragdolls
}  // namespace Game
