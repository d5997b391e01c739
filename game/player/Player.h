#pragma once
// The player's body: a humanoid body driven by the player's input.
//
// Built so far: the type, so that the damage model and the humanoid body can tell the player
// apart; its upgradeable stats and their application (UpdateStats), and the switches the shop's
// superpowers set. Its physics step, powers and set-up come with the player body.

#include "game/damage/Human.h"
#include "game/economy/StatsManager.h"

namespace Game {
namespace Players {

class Player : public Humanoid::Human {
public:
    Player() { stats.Owner = this; }

    // The player's upgradeable stats; their owner is this body.
    Economy::StatsManager stats;
    // Stamina per second while sprinting in super flight; the stat SuperFlySprintStaminaCost.
    float StaminaPerFlySprint = 0.4f;
    // Super landings also explode.
    bool UseSuperLandingExplosion = false;

    // Health maximum and current value from the stat Health, its regeneration per second from
    // HealthRegeneration, the fly-sprint cost and the three defences from theirs, then the stats'
    // own (stamina). Called after upgrades and items change stats.
    void UpdateStats();
    // Points the landing callback at the super landing or the plain one; the landings come with
    // the player body.
    void UpdateOnFallImpact() {}
    // Leaves super flight; the move states come with the player body.
    void ResetMoveState() {}
};

}  // namespace Players
}  // namespace Game
