/*
 * Defines scoped enums with fixed integer values, each followed by an EnumTableOf overload that
 * pairs every member with a text name. The overloads take the enum as an unnamed parameter, so
 * only its type matters: it selects the table. Enum and table are written by hand side by side, so
 * a new or renamed member has to change in both. Numbers belong to their own enum: the same
 * number, and even the same member name, can differ in meaning or value from one enum to the next,
 * so convert by member and not by cast.
 */
#pragma once
// Weapon kinds, slot kinds, ammunition kinds and the attack states of guns and melee weapons:
// the values the weapon holder, the body's attack summary and the animation share.

#include "engine/platform/EnumTable.h"

namespace Game {
namespace Weapons {

// The one enum here without a None: a value-initialised WeaponArchetype is 0, which is Ranged, so
// "no weapon" has to be expressed some other way.
enum class WeaponArchetype { Ranged = 0, Grenade = 1, Melee = 2 };

constexpr auto EnumTableOf(WeaponArchetype) {
    return engine::MakeEnumTable<WeaponArchetype>("Game.Weapons.WeaponArchetype", {
        {"Ranged", WeaponArchetype::Ranged},
        {"Grenade", WeaponArchetype::Grenade},
        {"Melee", WeaponArchetype::Melee},
    });
}

// Weapon kinds and slot kinds agree only in part. None, Melee and Heavy have the same numbers in
// both, but 1 is Pistol here and Additional in WeaponSlotTypes, and 5 (SMG) is no slot at all.
enum class WeaponTypes { None = -1, Melee = 0, Pistol = 1, Rifle = 2, Heavy = 3, Shotgun = 4, SMG = 5 };

constexpr auto EnumTableOf(WeaponTypes) {
    return engine::MakeEnumTable<WeaponTypes>("Game.Weapons.WeaponTypes", {
        {"None", WeaponTypes::None},
        {"Melee", WeaponTypes::Melee},
        {"Pistol", WeaponTypes::Pistol},
        {"Rifle", WeaponTypes::Rifle},
        {"Heavy", WeaponTypes::Heavy},
        {"Shotgun", WeaponTypes::Shotgun},
        {"SMG", WeaponTypes::SMG},
    });
}

// None is -1, so it must be set by name: WeaponSlotTypes{} is 0, which is Melee. The other enums
// here that have a None behave alike, their 0 being a real member.
enum class WeaponSlotTypes { None = -1, Melee = 0, Additional = 1, Main = 2, Heavy = 3, Universal = 4 };

constexpr auto EnumTableOf(WeaponSlotTypes) {
    return engine::MakeEnumTable<WeaponSlotTypes>("Game.Weapons.WeaponSlotTypes", {
        {"None", WeaponSlotTypes::None},
        {"Melee", WeaponSlotTypes::Melee},
        {"Additional", WeaponSlotTypes::Additional},
        {"Main", WeaponSlotTypes::Main},
        {"Heavy", WeaponSlotTypes::Heavy},
        {"Universal", WeaponSlotTypes::Universal},
    });
}

enum class AttackMethod { None = -1, Attack = 0, AttackByDirection = 1, AttackEntity = 2 };

constexpr auto EnumTableOf(AttackMethod) {
    return engine::MakeEnumTable<AttackMethod>("Game.Weapons.AttackMethod", {
        {"None", AttackMethod::None},
        {"Attack", AttackMethod::Attack},
        {"AttackByDirection", AttackMethod::AttackByDirection},
        {"AttackEntity", AttackMethod::AttackEntity},
    });
}

enum class ShotSFXType { None = -1, Gun = 0, Laser = 1, AlternativeLaser = 2 };

constexpr auto EnumTableOf(ShotSFXType) {
    return engine::MakeEnumTable<ShotSFXType>("Game.Weapons.ShotSFXType", {
        {"None", ShotSFXType::None},
        {"Gun", ShotSFXType::Gun},
        {"Laser", ShotSFXType::Laser},
        {"AlternativeLaser", ShotSFXType::AlternativeLaser},
    });
}

// After None at -1 the kinds run from 0 to 9 without a gap, so an array indexed by kind needs ten
// places and None must be ruled out before indexing.
enum class AmmoTypes {
    None = -1,
    mm9 = 0,
    Magnum357 = 1,
    NATO556mm = 2,
    mm762 = 3,
    cal12 = 4,
    Rocket = 5,
    HomingRocket = 6,
    Grenade = 7,
    Battery = 8,
    HVBattery = 9,
};

constexpr auto EnumTableOf(AmmoTypes) {
    return engine::MakeEnumTable<AmmoTypes>("Game.Weapons.AmmoTypes", {
        {"None", AmmoTypes::None},
        {"mm9", AmmoTypes::mm9},
        {"Magnum357", AmmoTypes::Magnum357},
        {"NATO556mm", AmmoTypes::NATO556mm},
        {"mm762", AmmoTypes::mm762},
        {"cal12", AmmoTypes::cal12},
        {"Rocket", AmmoTypes::Rocket},
        {"HomingRocket", AmmoTypes::HomingRocket},
        {"Grenade", AmmoTypes::Grenade},
        {"Battery", AmmoTypes::Battery},
        {"HVBattery", AmmoTypes::HVBattery},
    });
}

// Numbered apart from WeaponTypes although some names recur: Pistol is 0 here and 1 there, Shotgun
// 2 here and 4 there.
enum class RangedWeaponType {
    None = -1,
    Pistol = 0,
    Revolver = 1,
    Shotgun = 2,
    SemiRiffle = 3,
    AssaultRifle = 4,
    Launcher = 5,
    Lasergun = 6,
    RocketLauncher = 7,
    Minigun = 8,
    FireEyes = 9,
};

constexpr auto EnumTableOf(RangedWeaponType) {
    // Each row's text equals its member's spelling, SemiRiffle included; respelling one side alone
    // would make the code name and the text name differ.
    return engine::MakeEnumTable<RangedWeaponType>("Game.Weapons.RangedWeaponType", {
        {"None", RangedWeaponType::None},
        {"Pistol", RangedWeaponType::Pistol},
        {"Revolver", RangedWeaponType::Revolver},
        {"Shotgun", RangedWeaponType::Shotgun},
        {"SemiRiffle", RangedWeaponType::SemiRiffle},
        {"AssaultRifle", RangedWeaponType::AssaultRifle},
        {"Launcher", RangedWeaponType::Launcher},
        {"Lasergun", RangedWeaponType::Lasergun},
        {"RocketLauncher", RangedWeaponType::RocketLauncher},
        {"Minigun", RangedWeaponType::Minigun},
        {"FireEyes", RangedWeaponType::FireEyes},
    });
}

// Idle is 0 here but -1 in MeleeAttackState, and None is -1 here but -2 there. A raw -1 therefore
// means no state for a gun and idle for melee, so the two must not share one numeric test.
enum class RangedAttackState { None = -1, Idle = 0, Shoot = 1, Recharge = 2, ShootInFriendly = 3 };

constexpr auto EnumTableOf(RangedAttackState) {
    return engine::MakeEnumTable<RangedAttackState>("Game.Weapons.RangedAttackState", {
        {"None", RangedAttackState::None},
        {"Idle", RangedAttackState::Idle},
        {"Shoot", RangedAttackState::Shoot},
        {"Recharge", RangedAttackState::Recharge},
        {"ShootInFriendly", RangedAttackState::ShootInFriendly},
    });
}

// The animation's "Melee" integer.
enum class MeleeAttackState {
    // None goes down to -2 because Idle takes -1. Both are below 0, and every attack is 0 or
    // above.
    None = -2,
    Idle = -1,
    PunchLeft1 = 0,
    PunchLeft2 = 1,
    PunchLeft3 = 2,
    PunchRight1 = 3,
    PunchRight2 = 4,
    PunchRight3 = 5,
    PunchRight4 = 6,
    // The numbers jump from group to group: punches 0 to 6, stabs 20 to 22, double-arm hits 30 to
    // 32, axe hits 40 and 41, kicks 100 to 105, GroundSmash 125. The animation goes by these
    // integers, so existing ones must stay put; another punch could take the free 7.
    StabRight1 = 20,
    StabRight2 = 21,
    StabRight3 = 22,
    DoubleArmHit1 = 30,
    DoubleArmHit2 = 31,
    DoubleArmHit3 = 32,
    BattleAxeHit1 = 40,
    BattleAxeHit2 = 41,
    LowKickLeft1 = 100,
    LowKickRight1 = 101,
    HighKickLeft1 = 102,
    HighKickRight1 = 103,
    HighKickRight2 = 104,
    HighKick360Right1 = 105,
    GroundSmash = 125,
};

constexpr auto EnumTableOf(MeleeAttackState) {
    // Rows name their members, so the gaps in the numbering need no filler: 7 to 19, for example,
    // have neither a member nor a row.
    return engine::MakeEnumTable<MeleeAttackState>("Game.Weapons.MeleeAttackState", {
        {"None", MeleeAttackState::None},
        {"Idle", MeleeAttackState::Idle},
        {"PunchLeft1", MeleeAttackState::PunchLeft1},
        {"PunchLeft2", MeleeAttackState::PunchLeft2},
        {"PunchLeft3", MeleeAttackState::PunchLeft3},
        {"PunchRight1", MeleeAttackState::PunchRight1},
        {"PunchRight2", MeleeAttackState::PunchRight2},
        {"PunchRight3", MeleeAttackState::PunchRight3},
        {"PunchRight4", MeleeAttackState::PunchRight4},
        {"StabRight1", MeleeAttackState::StabRight1},
        {"StabRight2", MeleeAttackState::StabRight2},
        {"StabRight3", MeleeAttackState::StabRight3},
        {"DoubleArmHit1", MeleeAttackState::DoubleArmHit1},
        {"DoubleArmHit2", MeleeAttackState::DoubleArmHit2},
        {"DoubleArmHit3", MeleeAttackState::DoubleArmHit3},
        {"BattleAxeHit1", MeleeAttackState::BattleAxeHit1},
        {"BattleAxeHit2", MeleeAttackState::BattleAxeHit2},
        {"LowKickLeft1", MeleeAttackState::LowKickLeft1},
        {"LowKickRight1", MeleeAttackState::LowKickRight1},
        {"HighKickLeft1", MeleeAttackState::HighKickLeft1},
        {"HighKickRight1", MeleeAttackState::HighKickRight1},
        {"HighKickRight2", MeleeAttackState::HighKickRight2},
        {"HighKick360Right1", MeleeAttackState::HighKick360Right1},
        {"GroundSmash", MeleeAttackState::GroundSmash},
    });
}

}  // namespace Weapons
}  // namespace Game
