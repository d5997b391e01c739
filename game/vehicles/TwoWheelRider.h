#pragma once
// What the two-wheelers ask of their rider and of the vehicle-entry hub: the rider sits on the
// bike rather than in a cabin, so the bike's own controller seats the bicycle's rider, blends and
// swaps its skeleton and throws it off into its ragdoll. Declared here for the vehicles and defined
// by the player side (game/player/TwoWheelRider.cpp), so no vehicle includes the player's headers.

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"
#include "game/core/StatsList.h"

namespace Game {
namespace Stats {
class CharacterStat;
}
namespace Damage {
class Combatant;
}

namespace Vehicles {
namespace Rider {

// The hub says the player sits in a vehicle.
bool InVehicle();
// The hub allows getting out now (no seat blend, no walk to the vehicle).
bool MayGetOut();
// The hub's fall-off exit.
void ThrowOff();
// The hub's skeleton swap between the body and the vehicle's rider skeleton.
void SwitchSkeletons(bool on, bool isAnimatorRebind);
// The body's hips back under its own skeleton.
void ResetHips();
// One step of the hub's seat blend of the body's bones towards the rider's.
void TweakTowardsSeat();

// The rider's stamina (null without a rider) and one of its driving stats (1 without).
Stats::CharacterStat* Stamina(Damage::Combatant* rider);
float Stat(Damage::Combatant* rider, StatsList stat);
// The rider's body (null without a rider).
engine::Transform* Body(Damage::Combatant* rider);
// The rider's body turned back upright and out of its seat's parent.
void ResetRotation(Damage::Combatant* rider);
// The rider becomes a ragdoll that may wake up, pushed by `force` (world space); the ragdoll's
// root, or null.
engine::GameObject* ToRagdoll(Damage::Combatant* rider, const engine::Vector3& force);
// The rider's bones of the given names, under its own skeleton (null for a missing one).
engine::Transform* BodyBone(Damage::Combatant* rider, std::string_view name);

}  // namespace Rider
}  // namespace Vehicles
}  // namespace Game
