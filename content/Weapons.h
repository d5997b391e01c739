#pragma once
// The weapons' content: the guns (templates made of primitives, each with its "Muzzle", its
// synthesised shot and reload sounds and its icon), the player's weapon slots and the shooting
// and reload states of the player's animator, and in the Game scene the ammunition manager, the
// shot presentation (flash light, shot particles, traces) and the hit effects (blood and sparks),
// the ammunition text and the weapon icon on the HUD, the shooting range of dummies beside the
// player start, and the guns the player starts with, given through the weapon holder's
// EquipWeapon as the loadout will.
//
// Guns (template: kind, slot kind, ammunition):
//   "Glock"    pistol, Additional, mm9        "Shotgun"  shotgun (8 pellets), Main, cal12
//   "Ak74"     assault rifle, Main, NATO556mm "Minigun"  big gun that spins up, Heavy, mm762
//   "Blaster"  pays the player's shots with stamina (EnergyCost), Additional
//   "Lasergun" energy gun (EnergyAmmoRangedWeapon), Main

#include <string_view>

#include "engine/base/Math.h"

#include "engine/ui/UISprite.h"

namespace engine {
class AnimatorController;
class GameObject;
}  // namespace engine

namespace Game {
namespace Players {
class Player;
}
namespace Weapons {
class WeaponController;
}
}  // namespace Game

namespace content {

namespace WeaponContent {
// Gun templates.
inline constexpr std::string_view Glock = "Glock";
inline constexpr std::string_view Shotgun = "Shotgun";
inline constexpr std::string_view Ak74 = "Ak74";
inline constexpr std::string_view Minigun = "Minigun";
inline constexpr std::string_view Blaster = "Blaster";
inline constexpr std::string_view Lasergun = "Lasergun";
inline constexpr std::string_view Tracer = "BulletTrace";
// The catalogue IDs of the gun items (weapons 101..) and of the ammunition items (201..).
inline constexpr int BatItem = 101, GlockItem = 102, Ak74Item = 103, ShotgunItem = 105, MinigunItem = 106, BlasterItem = 107,
                     LasergunItem = 108;
inline constexpr int Rounds9mmItem = 201, Rounds556Item = 202, Shells12Item = 204, Rounds762Item = 205;
// The player's slots, in order: fists (type None, holding "Fists" with no weapon), melee,
// additional, main, heavy, universal.
inline constexpr int FistsSlot = 0, MeleeSlot = 1, AdditionalSlot = 2, MainSlot = 3, HeavySlot = 4, UniversalSlot = 5;
// The guns the player starts with: slot and item.
struct StartWeapon {
    int slot;
    int item;
};
inline constexpr StartWeapon StartWeapons[] = {{AdditionalSlot, GlockItem}, {MainSlot, Ak74Item}, {HeavySlot, MinigunItem}, {UniversalSlot, ShotgunItem}};
// The animator's shooting layer.
inline constexpr std::string_view ShootingLayer = "Shooting";
inline constexpr std::string_view NotShootingState = "NotShooting";
inline constexpr std::string_view RechargeState = "Recharge";
// Aiming a gun between shots; bringing the gun arm down after shooting, aiming or reloading.
inline constexpr std::string_view AimGunState = "AimGun";
inline constexpr std::string_view LowerGunState = "LowerGun";
// The right arm's pose clips: raised ahead in the aiming and shooting states, low before the chest
// while reloading, at rest (hanging) while lowering.
inline constexpr std::string_view AimPose = "GunAimPose";
inline constexpr std::string_view ReloadPose = "GunReloadPose";
inline constexpr std::string_view LoweredPose = "GunLoweredPose";
// The raised upper arm's rotation from its hanging rest pose.
inline const engine::Quaternion AimUpperArm = engine::Quat::Euler(-88, 16, 0);
// Scene objects: the display sits on the HUD's playing panel, or on a canvas of its own in a
// scene without the HUD.
inline constexpr std::string_view HudPanel = "UI/Canvas/Game";
inline constexpr std::string_view AmmoText = "UI/Canvas/Game/AmmoText";
inline constexpr std::string_view WeaponImage = "UI/Canvas/Game/WeaponImage";
inline constexpr std::string_view Canvas = "WeaponHud";
inline constexpr std::string_view Range = "ShootingRange";
// The dummies (hit entities on "Character") from the player start: in the park to the left of
// the sidewalk the body stands on; "DummyWithHitBoxes" has a head that doubles and legs that
// halve what they forward.
struct Dummy {
    std::string_view name;
    engine::Vector3 fromStart;
    bool hitBoxes;
};
inline constexpr Dummy Dummies[] = {{"Dummy1", {-4, 0, 17}, false}, {"Dummy2", {-9, 0, 19}, false}, {"DummyWithHitBoxes", {-14, 0, 17}, true}};
inline constexpr float HeadDamageCounter = 2;
inline constexpr float LegDamageCounter = 0.5f;
}  // namespace WeaponContent

// Registers the gun templates. Safe to call more than once.
void RegisterWeaponTemplates();

// The player's animator: looping shooting states on the layer "Shooting", one per kind of gun,
// entered while "RangedWeaponShoot" is set for the "RangedWeaponType" of that kind, at the speed
// "ShootSpeed" that their ShootingAssistant sets, and left when it is cleared; the reload state
// "Recharge" while "RangedWeaponRecharge" is set. Their pose clips raise the gun arm ahead (held
// between shots in "AimGun" while the body aims a gun) and lower it again through "LowerGun".
void AddShootingStates(engine::AnimatorController& controller);

// The player's weapon slots under the right hand's "WeaponsPlaceholder".
void BuildWeaponSlots(engine::GameObject& body, Game::Weapons::WeaponController& holder);

// The Game scene's weapon content around the player body (after the body, before the economy):
// the ammunition manager, the shot presentation, the dummies, and the start guns, equipped in the
// first frame once the catalogue and the body are up.
void BuildWeapons(const engine::Vector3& playerStart, Game::Players::Player& player);

// The ammunition text and the weapon icon, given to the body's holder: on the HUD's playing
// panel (built before), else on the canvas "WeaponHud".
void BuildWeaponDisplay(Game::Players::Player& player);

// The fists' picture for the weapon display and the weapon panel (a clenched fist).
engine::SpriteRef FistsIcon();

}  // namespace content
