#pragma once
// The shot and hit effects' and the damage areas' content: the pooled blood splashes the blood
// hit effect picks from, the laser line the laser guns draw, the fire-eyes gun (two muzzles, a
// line from each), the weapon-choice panel on the HUD with a button that opens it, the looks of
// the grenade's fire area and of the explosion, and the city's permanent damage areas (a burning
// wreck in a side street, a chemical spill in the park) that switch with their sectors.

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
class SphereCollider;
}  // namespace engine

namespace Game::Weapons {
class BloodHitEffect;
}

namespace content {

namespace EffectsContent {
// Pooled blood splashes: one is shown per blood hit, back in its pool 5 s later.
inline constexpr std::string_view BloodSplashes[] = {"BloodSplash1", "BloodSplash2", "BloodSplash3"};
// The look of a splash fades within this time (before the pool takes it back).
inline constexpr float BloodLookTime = 4;
// The laser guns' line template (a world-space LineRenderer).
inline constexpr std::string_view LaserLine = "LaserLine";
// A gun firing from both eyes: "Muzzle" and "SecondMuzzle".
inline constexpr std::string_view FireEyes = "FireEyes";
// The weapon-choice panel and the HUD button that opens it (pausing the game; the panel's close
// button resumes it).
inline constexpr std::string_view ChooseWeaponPanel = "UI/Canvas/Game/ChooseWeaponPanel";
inline constexpr std::string_view ChooseWeaponButton = "UI/Canvas/Game/ChooseWeaponButton";
inline constexpr std::string_view ChooseWeaponClose = "UI/Canvas/Game/ChooseWeaponPanel/Close";
// The permanent areas, from the player start.
inline constexpr std::string_view Areas = "DamageAreas";
inline constexpr std::string_view BurningWreck = "BurningWreck";
inline constexpr std::string_view ChemicalSpill = "ChemicalSpill";
inline constexpr engine::Vector3 BurningWreckFromStart{-22, 0, -4};
inline constexpr engine::Vector3 ChemicalSpillFromStart{-12, 0, 32};
inline constexpr float BurningWreckRadius = 2.5f, ChemicalSpillRadius = 3;
inline constexpr float AreaDamagePerTic = 10, AreaTicPeriod = 1;
}  // namespace EffectsContent

// The blood splash, laser line and fire-eyes templates. Safe to call more than once.
void RegisterEffectTemplates();

// The blood hit effect's splash templates (pooled, fading, switching themselves off).
void AddBloodSplashes(Game::Weapons::BloodHitEffect& blood);

// The laser line on a laser gun's template (the fire-eyes gun draws two).
void AddLaserTracer(engine::GameObject& gun);

// The grenade fire area's look: its flames and smoke scaled with the area's sphere.
void AddFireAreaLook(engine::GameObject& look, engine::SphereCollider& trigger);

// The explosion look plays each of its particle systems whenever it is taken from the pool.
void AddExplosionLook(engine::GameObject& look);

// In the Game scene, after the stash manager: the permanent areas, listed for the stash.
void BuildDamageAreas(const engine::Vector3& playerStart);

// In the Game scene, after the HUD: the weapon-choice panel and its button.
void BuildChooseWeaponPanel();

}  // namespace content
