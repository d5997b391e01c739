/*
 * Pairs each enumeration with an EnumTableOf overload that lists its names and numbers under a
 * qualified type name. The overload's argument only selects the table; its value is not used.
 * Enumerators and table rows are separate lists, so adding, renaming or removing an enumerator
 * means editing both.
 */
#pragma once
// The kinds of shop items and the small enumerations items carry: outfit slots, bonus kinds and
// where the shop's preview room shows an item. "Сounter" begins with the Cyrillic С, as it always
// has; CounterHigh is Latin.

#include "engine/platform/EnumTable.h"

namespace Game {
namespace Items {

// The kind tag every item carries.
enum class ItemsTypes {
    // The base item's default until a kind's constructor sets its own tag. It is -1 because 0 is
    // already Weapon, so a zeroed tag reads as a weapon and not as no kind.
    None = -1,
    Weapon = 0,
    PatronContainer = 1,  // ammunition
    Clothes = 2,
    // Accessories and clothes share a base class with occupied slots; the tag tells them apart.
    Accessory = 3,
    // The flying, rope, kick, landing and wall-climbing items all carry this tag, as they inherit
    // it from the ability constructor and set none of their own. The tag alone cannot tell which
    // superpower an item is.
    Ability = 4,
    Pack = 5,
    Bonus = 6,
    // Also the tag of the player changer, which derives from the power-up.
    PowerUp = 7,
    Vehicle = 8,
};

constexpr auto EnumTableOf(ItemsTypes) {
    return engine::MakeEnumTable<ItemsTypes>("Game.Items.ItemsTypes", {
        {"None", ItemsTypes::None},
        {"Weapon", ItemsTypes::Weapon},
        {"PatronContainer", ItemsTypes::PatronContainer},
        {"Clothes", ItemsTypes::Clothes},
        {"Accessory", ItemsTypes::Accessory},
        {"Ability", ItemsTypes::Ability},
        {"Pack", ItemsTypes::Pack},
        {"Bonus", ItemsTypes::Bonus},
        {"PowerUp", ItemsTypes::PowerUp},
        {"Vehicle", ItemsTypes::Vehicle},
    });
}

// Body places an outfit piece occupies: below 100 clothes slots, from 100 accessory slots.
enum class SkinSlot {
    // An item holds a list of these, so one piece can take several places at once.
    Head = 0,
    Face = 1,
    Body = 2,
    Arms = 3,
    Forearms = 4,
    Hands = 5,
    Thighs = 6,
    Shins = 7,
    Foots = 8,
    ExternalBody = 9,
    ExternalFoots = 10,
    ExternalForearms = 11,
    // The numbering jumps from 11 to 100, so a new clothes slot can be added at 12 without
    // crossing into the accessory range.
    Hat = 100,
    Glass = 101,
    Mask = 102,
    LeftBracelet = 103,
    RightBracelet = 104,
    LeftHuckle = 105,
    RightHuckle = 106,
    LeftPalm = 107,
    RightPalm = 108,
    LeftToe = 109,
    RightToe = 110,
};

constexpr auto EnumTableOf(SkinSlot) {
    return engine::MakeEnumTable<SkinSlot>("Game.Items.SkinSlot", {
        {"Head", SkinSlot::Head},
        {"Face", SkinSlot::Face},
        {"Body", SkinSlot::Body},
        {"Arms", SkinSlot::Arms},
        {"Forearms", SkinSlot::Forearms},
        {"Hands", SkinSlot::Hands},
        {"Thighs", SkinSlot::Thighs},
        {"Shins", SkinSlot::Shins},
        {"Foots", SkinSlot::Foots},
        {"ExternalBody", SkinSlot::ExternalBody},
        {"ExternalFoots", SkinSlot::ExternalFoots},
        {"ExternalForearms", SkinSlot::ExternalForearms},
        {"Hat", SkinSlot::Hat},
        {"Glass", SkinSlot::Glass},
        {"Mask", SkinSlot::Mask},
        {"LeftBracelet", SkinSlot::LeftBracelet},
        {"RightBracelet", SkinSlot::RightBracelet},
        {"LeftHuckle", SkinSlot::LeftHuckle},
        {"RightHuckle", SkinSlot::RightHuckle},
        {"LeftPalm", SkinSlot::LeftPalm},
        {"RightPalm", SkinSlot::RightPalm},
        {"LeftToe", SkinSlot::LeftToe},
        {"RightToe", SkinSlot::RightToe},
    });
}

// The kind decides how a bonus's BonusValue is read when checking a purchase: an amount to add for
// Money, a level to reach for VIP, and nothing for WeaponSlot.
enum class BonusTypes { VIP = 0, Money = 1, WeaponSlot = 2 };

constexpr auto EnumTableOf(BonusTypes) {
    return engine::MakeEnumTable<BonusTypes>("Game.Items.BonusTypes", {
        {"VIP", BonusTypes::VIP},
        {"Money", BonusTypes::Money},
        {"WeaponSlot", BonusTypes::WeaponSlot},
    });
}

// Where the preview room's camera stands for an item.
enum class PreviewCameraPositions {
    // The first letter matters in the table's string as well: a name typed with a Latin C is a
    // different string.
    Сounter = 0,
    Wardrobe = 1,
    Weaponry = 2,
    Garage = 3,
    WardrobeHead = 4,
    WardrobeLegs = 5,
    GarageRobot = 6,
    CounterHigh = 7,
};

constexpr auto EnumTableOf(PreviewCameraPositions) {
    return engine::MakeEnumTable<PreviewCameraPositions>("Game.Items.PreviewCameraPositions", {
        {"Сounter", PreviewCameraPositions::Сounter},
        {"Wardrobe", PreviewCameraPositions::Wardrobe},
        {"Weaponry", PreviewCameraPositions::Weaponry},
        {"Garage", PreviewCameraPositions::Garage},
        {"WardrobeHead", PreviewCameraPositions::WardrobeHead},
        {"WardrobeLegs", PreviewCameraPositions::WardrobeLegs},
        {"GarageRobot", PreviewCameraPositions::GarageRobot},
        {"CounterHigh", PreviewCameraPositions::CounterHigh},
    });
}

// Where the preview room's mannequin stands.
enum class PreviewDummyPositions { None = 0, Wardrobe = 1, Weaponry = 2, Garage = 3 };

// Wardrobe, Weaponry and Garage have the same numbers as the camera positions, but 0 is None here
// and the counter there.
constexpr auto EnumTableOf(PreviewDummyPositions) {
    return engine::MakeEnumTable<PreviewDummyPositions>("Game.Items.PreviewDummyPositions", {
        {"None", PreviewDummyPositions::None},
        {"Wardrobe", PreviewDummyPositions::Wardrobe},
        {"Weaponry", PreviewDummyPositions::Weaponry},
        {"Garage", PreviewDummyPositions::Garage},
    });
}

// Where the preview room places an item's model.
enum class PreviewItemPositions { None = 0, Сounter = 1, Garage = 2 };

// These numbers do not line up with the camera's: Garage is 2 here and 3 there, so a value must
// not be cast from one enumeration to the other.
constexpr auto EnumTableOf(PreviewItemPositions) {
    return engine::MakeEnumTable<PreviewItemPositions>("Game.Items.PreviewItemPositions", {
        {"None", PreviewItemPositions::None},
        {"Сounter", PreviewItemPositions::Сounter},
        {"Garage", PreviewItemPositions::Garage},
    });
}

}  // namespace Items
}  // namespace Game
