#pragma once
// The damage yard: a small fenced-off test ground near the player start of the Game scene where
// the damage model and the humanoid body run in the game before the player and the NPCs exist.
// It holds a 14 m ground slab on "Terrain", a stand-in humanoid body (content's humanoid template with
// a Human, a head hit box, silent footstep clips and a stand-in wake-up template) and a crate on
// "BigDynamic" that can be thrown at the body.

#include <string_view>

#include "engine/base/Math.h"

namespace content {

namespace Yard {
// The yard's centre from the player start: on the middle of the street beside it, 30 m north
// (no traffic drives there yet), its slab a hair above the road. The body stands at the centre
// facing north (+z), the crate 6 m in front of it.
inline constexpr engine::Vector3 FromPlayerStart{9, -0.13f, 30};
inline constexpr std::string_view Root = "DamageYard";
inline constexpr std::string_view Body = "YardHuman";
inline constexpr std::string_view Crate = "YardCrate";
inline constexpr std::string_view HitBox = "HeadHitBox";
// The stand-in for the ragdoll wake-up component's template (replaced by the real component).
inline constexpr std::string_view WakeUpTemplate = "RagdollWakeUper";
// Footstep and splash clips: silent, of these lengths.
inline constexpr float FootstepLengths[] = {0.4f, 0.5f};
inline constexpr float SplashLength = 0.6f;
// The head hit box doubles what it forwards.
inline constexpr float HeadDamageCounter = 2;
}  // namespace Yard

// Registers the yard's templates. Safe to call more than once.
void RegisterYardTemplates();
// Builds the yard around `origin` into the scene being built (the pool manager must come
// before it).
void BuildYard(const engine::Vector3& origin);

}  // namespace content
