#pragma once
// The heavy vehicles of the city: the helicopter "Helicopter", the tank "Tank" and the walking
// mechs "Mech" (two legs) and "SpiderMech", each a pooled template with its driving controller,
// gun controller, cabin and guns, parked from the pool in the park's east-west path north of
// the player start when the scene starts.
//
// Tank: 3000 kg on four wheels of radius 0.4 a side (tracks that slide sideways at half a car
// tyre's grip, so steering alone pivots it), its turret "Tower" a 2 kg body on a hinge limited
// to +-160 degrees: the cannon's kick of 500 m/s on it is a 1000 N s shove carried by the hinge
// into the hull. The mechs' feet slide without friction: the walk is their animator's root
// motion alone.

#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
}

namespace content {

namespace HeavyVehicles {
inline constexpr std::string_view Helicopter = "Helicopter";
inline constexpr std::string_view Tank = "Tank";
inline constexpr std::string_view Mech = "Mech";
inline constexpr std::string_view SpiderMech = "SpiderMech";
inline constexpr std::string_view HelicopterController = "HelicopterController";
inline constexpr std::string_view HelicopterCabin = "HelicopterCabin";
inline constexpr std::string_view HelicopterGuns = "HelicopterGunController";
inline constexpr std::string_view TankController = "TankController";
inline constexpr std::string_view TankGuns = "TankGunController";
inline constexpr std::string_view MechController = "MechBigfootController";
inline constexpr std::string_view SpiderController = "MechSpiderController";
inline constexpr std::string_view MechGuns = "MechGunController";
inline constexpr std::string_view HeliMinigun = "HeliMinigun";
inline constexpr std::string_view HeliRockets = "HeliRockets";
inline constexpr std::string_view TankCannon = "TankCannon";
inline constexpr std::string_view MechLaser = "MechLaser";
inline constexpr std::string_view MechMissiles = "MechMissiles";
inline constexpr std::string_view TankExhaust = "TankExhaust";
inline constexpr std::string_view TankHeavyExhaust = "TankHeavyExhaust";
inline constexpr std::string_view TankWheelDust = "TankWheelDust";
inline constexpr std::string_view MechAnimator = "MechBigfoot";
inline constexpr std::string_view SpiderAnimator = "MechSpider";
inline constexpr std::string_view CabinDoors = "HelicopterCabinDoors";

// Where each is parked, from the player start (the park's path is free of trees and benches).
inline constexpr engine::Vector3 HelicopterFromPlayerStart{-15, 0, 61};
inline constexpr engine::Vector3 MechFromPlayerStart{-36, 0, 63};
inline constexpr engine::Vector3 SpiderFromPlayerStart{-56, 0, 63};
inline constexpr engine::Vector3 TankFromPlayerStart{-81, 0, 63};
inline constexpr float ParkedYaw = 270;  // facing west along the path

// Tank and mech tuning the tests read.
inline constexpr float TankMass = 3000;
inline constexpr float TurretMass = 2;
inline constexpr float TankMaxSpeed = 40;  // on the tank's |v| x 3 scale
inline constexpr float MechWalkSpeed = 3;  // m/s at full forward
inline constexpr float MechTurnRate = 45;  // deg/s at full turn
}  // namespace HeavyVehicles

// Registers the heavy vehicles' templates and animator controllers. Safe to call more than once.
void RegisterHeavyVehicleTemplates();
// Parks one of each from the pool (the Game scene).
void BuildHeavyVehicles(const engine::Vector3& playerStart);
// The tank's hull, tracks and turret as shapes only (the blast target "BattleTank" builds on it).
void BuildTankShape(engine::GameObject& root);

}  // namespace content
