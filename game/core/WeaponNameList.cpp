/*
 * Turns weapon names into text at run time from a single static list of name and value pairs.
 * While the program's statics are initialised, that list is handed to the JSON binding under the
 * enum's type name. Later the same list serves two queries: all the names in list order, and the
 * name of one value. The header's EnumTableOf spells out the same pairs separately, so a new
 * member needs a row in both places.
 */
#include "game/core/WeaponNameList.h"

#include <initializer_list>
#include <utility>

#include "engine/platform/Json.h"

namespace Game {
namespace Weapons {

namespace {

// The one list of members; the binding and the name queries both read it.
const std::initializer_list<std::pair<const char*, WeaponNameList>> members = {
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
};

// Registered before main so that any stored or parsed value can name the type.
[[maybe_unused]] const bool registered = [] {
    // Statics of one source file are initialised from top to bottom, so this must stay below
    // `members`, which it reads. The returned true only gives the lambda a value to initialise the
    // constant with.
    engine::JsonType<WeaponNameList>::Enum("Game.Weapons.WeaponNameList", members);
    return true;
}();

}  // namespace

const std::vector<std::string>& WeaponNameListNames() {
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // Follows the order of `members`, special entries included, so a position is not the enum
        // value: index 0 is "SuperKick" (-11) and index 4 is "Fists" (0).
        for (const auto& [name, value] : members) out.emplace_back(name);
        return out;
    }();
    return names;
}

std::string ToString(WeaponNameList value) {
    for (const auto& [name, v] : members)
        if (v == value) return name;
    // A number without a member, such as -5 cast to the enum, ends up here and gives empty text,
    // which differs from the "None" given for WeaponNameList::None.
    return "";
}

}  // namespace Weapons
}  // namespace Game
