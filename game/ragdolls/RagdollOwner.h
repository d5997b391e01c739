#pragma once
// The body a ragdoll stands for, as the ragdolls and the blasts reach it. The humanoid body
// (`Humanoid::Human`, game/player, with the player's `Players::Player` adding the camera,
// rotation and locomotion it gets back) and the NPC's humanoid status
// (`Enemy::HumanoidStatusNPC`, game/npc_traffic) implement it. The wake-up (`RagdollWakeUper`)
// finds it on the body it takes over and calls it while the ragdoll lies, dies or gets up; a
// blast (`Weapons::Explosion`) calls it to knock a humanoid into its ragdoll. A humanoid body
// keeps its own ragdoll and takes its health and end back; an NPC's ragdoll is the pool's, so
// the NPC answers no and the wake-up returns the ragdoll itself.

#include "engine/base/Math.h"

namespace Game {
namespace Ragdolls {

class RagdollOwner {
public:
    // The body keeps its own ragdoll and takes its health back live (a humanoid body; an NPC's
    // ragdoll belongs to the pool). Only such a body is pushed free when stuck.
    virtual bool KeepsOwnRagdoll() const = 0;
    // Seconds a corpse ragdoll stays before it is cleared; 0 or less keeps it.
    virtual float RagdollCorpseTime() const = 0;
    // The ragdoll lost `amount` health while it stands for the body: true when the body took it
    // on its own health, false when the ragdoll gives up getting up instead.
    virtual bool TakeRagdollDamage(float amount) = 0;
    // The body died as a ragdoll: true when it clears its corpse `seconds` from now itself,
    // false when the ragdoll goes back to its pool after that time.
    virtual bool ClearCorpseAfter(float seconds) = 0;
    // The ragdoll got up and the body is back: true when the body took control back (its ragdoll
    // cleared, its weapon reloaded if empty), false when the ragdoll goes back to its pool.
    virtual bool WakeUpFromRagdoll() = 0;
    // A blast pushes the living body into its ragdoll with `force` (on its hips), unless the body
    // is dead or shielded from blasts.
    virtual void KnockIntoRagdoll(const engine::Vector3& force) = 0;

protected:
    ~RagdollOwner() = default;
};

}  // namespace Ragdolls
}  // namespace Game
