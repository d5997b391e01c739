/*
 * Fixes the number and the text name of each weapon and power. The enum carries the numbers and
 * EnumTableOf pairs each member with its spelling. Since the names serve as item and save keys,
 * renaming a member changes a key and existing data would no longer match it.
 */
#pragma once
// Weapon and power names, used as item and save keys. Old saves kept one ownership flag per
// member name in the profile; the progress wipe deletes those keys by name.

#include "engine/platform/EnumTable.h"

namespace Game {
namespace Weapons {

// Members from 0 to 25 are contiguous, while the four below 0 are not: -11, -10, -2 and -1, with
// nothing from -9 to -3. Code that indexes by value must therefore reject negatives first, and a
// new weapon continues at 26 so that the present numbers keep their meaning.
enum class WeaponNameList {
    SuperKick = -11,
    Ability = -10,
    Any = -2,
    None = -1,
    Fists = 0,
    Baton = 1,
    Bat = 2,
    SmallKnife = 3,
    Crowbar = 4,
    GolfClub = 5,
    Knife = 6,
    Axe = 7,
    Glock = 8,
    Magnum = 9,
    DesertEagle = 10,
    Ak74 = 11,
    M4A1 = 12,
    PKM = 13,
    Shotgun = 14,
    ShortShotgun = 15,
    SPAS = 16,
    Uzi = 17,
    Launcher = 18,
    Blaster = 19,
    Lasergun = 20,
    Railgun = 21,
    FLASH = 22,
    RPG = 23,
    Minigun = 24,
    PlasmaBlades = 25,
};

// Names, text and stored form "Game.Weapons.WeaponNameList" (engine/platform/EnumTable.h).
constexpr auto EnumTableOf(WeaponNameList) {
    // The type name must stay the same as the one WeaponNameList.cpp registers with the JSON
    // binding, and so must the spelling of each row, or the two would name one value differently.
    return engine::MakeEnumTable<WeaponNameList>("Game.Weapons.WeaponNameList", {
        {"SuperKick", WeaponNameList::SuperKick},
        {"Ability", WeaponNameList::Ability},
        {"Any", WeaponNameList::Any},
        {"None", WeaponNameList::None},
        {"Fists", WeaponNameList::Fists},
        {"Baton", WeaponNameList::Baton},
        {"Bat", WeaponNameList::Bat},
        {"SmallKnife", WeaponNameList::SmallKnife},
        {"Crowbar", WeaponNameList::Crowbar},
        {"GolfClub", WeaponNameList::GolfClub},
        {"Knife", WeaponNameList::Knife},
        {"Axe", WeaponNameList::Axe},
        {"Glock", WeaponNameList::Glock},
        {"Magnum", WeaponNameList::Magnum},
        {"DesertEagle", WeaponNameList::DesertEagle},
        {"Ak74", WeaponNameList::Ak74},
        {"M4A1", WeaponNameList::M4A1},
        {"PKM", WeaponNameList::PKM},
        {"Shotgun", WeaponNameList::Shotgun},
        {"ShortShotgun", WeaponNameList::ShortShotgun},
        {"SPAS", WeaponNameList::SPAS},
        {"Uzi", WeaponNameList::Uzi},
        {"Launcher", WeaponNameList::Launcher},
        {"Blaster", WeaponNameList::Blaster},
        {"Lasergun", WeaponNameList::Lasergun},
        {"Railgun", WeaponNameList::Railgun},
        {"FLASH", WeaponNameList::FLASH},
        {"RPG", WeaponNameList::RPG},
        {"Minigun", WeaponNameList::Minigun},
        {"PlasmaBlades", WeaponNameList::PlasmaBlades},
    });
}

}  // namespace Weapons
}  // namespace Game
