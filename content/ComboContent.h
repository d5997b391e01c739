#pragma once
// The kill combos as content builds them: the combo manager with its meter on the playing HUD,
// and the buffs the pistol starts as the special weapon of the combos.
//
// The pistol ("Glock") listens to its own weapon chain: from 2 kills its damage rises 10 % a
// stack (up to 5), from 3 the body runs 10 % faster a stack (up to 3) and is immune to knock-downs
// by collisions and blasts, from 4 its bullet defence rises 0.1 a stack (up to 3), from 5 every
// kill heals and pays extra experience, and the eighth kill is the finisher: every buff stops and
// the pistol's combos rest for 5 s. Each buff lasts 5 s from its last start.

namespace engine {
class GameObject;
}

namespace content {

namespace Combos {
inline constexpr const char* Manager = "ComboManager";
inline constexpr const char* Meter = "UI/Canvas/Game/ComboMeter";
inline constexpr const char* Effects = "ComboEffects";
inline constexpr int DamageFrom = 2;
inline constexpr int SpeedFrom = 3;
inline constexpr int DefenceFrom = 4;
inline constexpr int RewardsFrom = 5;
inline constexpr int FinisherAt = 8;
}  // namespace Combos

// The Game scene's combo manager and its meter (after the HUD).
void BuildCombos();

// The special weapon's controller, triggers and buffs on a gun template's root.
void AddSpecialWeaponCombos(engine::GameObject& gun);

}  // namespace content
