#pragma once
// Blasts, projectiles and burning vehicles as the Game scene holds them: the explosion effect and
// the three explosion templates with their layer masks ("VehicleExplosion", "RocketExplosion",
// "GrenadeExplosion"), the projectiles ("Rocket" with its detached smoke, "HomingRocket",
// "Grenade" leaving a "FireArea"), the launchers ("RocketLauncher", "HomingLauncher",
// "GrenadeLauncher", their muzzles a metre out along the barrel, clear of the carrier's capsule),
// the smoke stages and wrecks of the cars and of the "BattleTank", the `ExplosionSFX` and a row of
// props that give way ("Barrel", "Crate", under "BlastProps") in the park beside the start, with a tank parked there.

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
class ParticleSystem;
}

namespace content {

namespace Blasts {
inline constexpr std::string_view Fx = "ExplosionFx";
inline constexpr std::string_view Vehicle = "VehicleExplosion";
inline constexpr std::string_view Rocket = "RocketExplosion";
inline constexpr std::string_view Grenade = "GrenadeExplosion";
inline constexpr std::string_view RocketProjectile = "Rocket";
inline constexpr std::string_view RocketSmoke = "RocketSmoke";
inline constexpr std::string_view HomingRocket = "HomingRocket";
inline constexpr std::string_view GrenadeProjectile = "Grenade";
inline constexpr std::string_view FireArea = "FireArea";
inline constexpr std::string_view RocketLauncher = "RocketLauncher";
inline constexpr std::string_view HomingLauncher = "HomingLauncher";
inline constexpr std::string_view GrenadeLauncher = "GrenadeLauncher";
inline constexpr std::string_view SmokeLow = "SmokeLow";
inline constexpr std::string_view SmokeMedium = "SmokeMedium";
inline constexpr std::string_view SmokeCritical = "SmokeCritical";
inline constexpr std::string_view CarWreck = "CarWreck";
inline constexpr std::string_view TankWreck = "TankWreck";
inline constexpr std::string_view Tank = "BattleTank";
inline constexpr std::string_view Barrel = "Barrel";
inline constexpr std::string_view Crate = "Crate";
inline constexpr std::string_view Sfx = "ExplosionSFX";
inline constexpr std::string_view Props = "BlastProps";
// Beside the start: the props in a row along +x, the tank behind them.
inline constexpr engine::Vector3 PropsFromPlayerStart{-12, 0, -8};
inline constexpr engine::Vector3 TankFromPlayerStart{-20, 0, -16};
inline constexpr float MuzzleReach = 1.0f;
}  // namespace Blasts

// A world-space particle puff on a child of `parent` (no renderer: the caller gives it its look),
// fading and swelling over its life.
engine::ParticleSystem* Puff(engine::GameObject& parent, const char* name, engine::Color color, float speed, float life,
                             float size, bool loop, float rate, int burst);

void RegisterExplosionTemplates();
// The health, smoke stages, wreck and explosion of a drivable car's status ("Body").
void AddVehicleFire(engine::GameObject& car, bool heavy);
// The explosion effect, the props and the tank; after the pools.
void BuildExplosions(const engine::Vector3& playerStart);

}  // namespace content
