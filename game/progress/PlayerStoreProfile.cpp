/*
 * Holds the world's one loadout and moves it between memory and the profile. CurrentLoadout reads
 * the record on first use and then hands out the same object by reference; edits made through it
 * reach the profile only with SaveLoadout, and LoadLoadout replaces them with what is stored. The
 * Loadout methods translate between slots and the string keys of its two maps, and read a missing
 * key as 0, the empty slot.
 */
#include "game/progress/PlayerStoreProfile.h"

#include <cctype>
#include <memory>

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Singleton.h"
#include "game/core/BaseProfile.h"

namespace Game {
namespace Shop {

namespace {

using Items::SkinSlot;

// The outfit keys in the loadout's order.
constexpr const char* SkinKeys[] = {"HeadID", "FaceID", "BodyID", "ArmsID", "ForearmsID", "HandsID", "UpperLegsID", "LowerLegsID",
                                    "FootsID", "HatID", "GlassID", "MaskID", "LeftBraceletID", "RightBraceletID", "LeftHuckleID",
                                    "RightHuckleID", "LeftPalmID", "RightPalmID", "LeftToeID", "RightToeID", "ExternalBodyID",
                                    "ExternalForearmsID", "ExternalFootsID"};

// Searched in both directions, so a slot or key may appear only once, while the order does not
// matter. The keys must be the same 23 as in SkinKeys, or a slot would map to a key that a new
// loadout lacks. Some names differ: Thighs is stored as "UpperLegsID" and Shins as "LowerLegsID".
constexpr struct {
    SkinSlot slot;
    const char* key;
} SlotKeys[] = {{SkinSlot::Head, "HeadID"},
                {SkinSlot::Face, "FaceID"},
                {SkinSlot::Body, "BodyID"},
                {SkinSlot::Arms, "ArmsID"},
                {SkinSlot::Forearms, "ForearmsID"},
                {SkinSlot::Hands, "HandsID"},
                {SkinSlot::Thighs, "UpperLegsID"},
                {SkinSlot::Shins, "LowerLegsID"},
                {SkinSlot::Foots, "FootsID"},
                {SkinSlot::ExternalBody, "ExternalBodyID"},
                {SkinSlot::ExternalFoots, "ExternalFootsID"},
                {SkinSlot::ExternalForearms, "ExternalForearmsID"},
                {SkinSlot::Hat, "HatID"},
                {SkinSlot::Glass, "GlassID"},
                {SkinSlot::Mask, "MaskID"},
                {SkinSlot::LeftBracelet, "LeftBraceletID"},
                {SkinSlot::RightBracelet, "RightBraceletID"},
                {SkinSlot::LeftHuckle, "LeftHuckleID"},
                {SkinSlot::RightHuckle, "RightHuckleID"},
                {SkinSlot::LeftPalm, "LeftPalmID"},
                {SkinSlot::RightPalm, "RightPalmID"},
                {SkinSlot::LeftToe, "LeftToeID"},
                {SkinSlot::RightToe, "RightToeID"}};

}  // namespace

Loadout Loadout::New() {
    Loadout loadout;
    for (const char* key : SkinKeys) loadout.Skin[key] = 0;
    return loadout;
}

std::string Loadout::KeyFromSkinSlot(Items::SkinSlot slot) {
    for (const auto& s : SlotKeys)
        if (s.slot == slot) return s.key;
    return "";
}

std::optional<Items::SkinSlot> Loadout::SkinSlotFromKey(const std::string& key) {
    for (const auto& s : SlotKeys)
        if (key == s.key) return s.slot;
    return std::nullopt;
}

const std::vector<std::string>& Loadout::AccessoryKeys() {
    static const std::vector<std::string> keys = {"HatID", "GlassID", "MaskID", "LeftBraceletID", "RightBraceletID", "LeftHuckleID",
                                                  "RightHuckleID", "LeftPalmID", "RightPalmID", "LeftToeID", "RightToeID"};
    return keys;
}

// The outfit part has 23 entries even when the stored map lacks some keys, because SkinID gives 0
// for them; the weapons therefore start at index 23.
std::vector<int> Loadout::AllValues() const {
    std::vector<int> values;
    for (const char* key : SkinKeys) values.push_back(SkinID(key));
    for (const auto& [key, id] : Weapons) values.push_back(id);
    return values;
}

int Loadout::SkinID(const std::string& key) const {
    auto it = Skin.find(key);
    return it == Skin.end() ? 0 : it->second;
}

std::string Loadout::KeyFromWeaponSlot(int slotIndex) { return WeaponsKeyPrefix + std::to_string(slotIndex); }

int Loadout::WeaponSlotFromKey(const std::string& key) {
    const std::string prefix = WeaponsKeyPrefix;
    // The bare prefix is refused as well, since it has no number after it.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return -1;
    int slot = 0;
    for (std::size_t i = prefix.size(); i < key.size(); ++i) {
        // The bound is tested before the next digit is added, so slot cannot overflow: the largest
        // number accepted is 1000009. "WeaponSlot12" goes 1, then 12; "WeaponSlot1a" gives -1. The
        // cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(key[i])) || slot > 100000) return -1;
        slot = slot * 10 + (key[i] - '0');
    }
    return slot;
}

int Loadout::WeaponID(const std::string& key) const {
    auto it = Weapons.find(key);
    return it == Weapons.end() ? 0 : it->second;
}

}  // namespace Shop

namespace {

// The world's loadout; made (and loaded) on first use.
struct LoadoutHolder {
    Shop::Loadout loadout;
    // Also true when nothing was stored, so a new loadout made in memory is not replaced at the
    // next use.
    bool loaded = false;
};

LoadoutHolder& Holder() { return engine::PlainSingleton<LoadoutHolder>(); }

}  // namespace

Shop::Loadout& PlayerStoreProfile::CurrentLoadout() {
    LoadoutHolder& holder = Holder();
    if (!holder.loaded) LoadLoadout();
    return holder.loadout;
}

// Going through CurrentLoadout loads the record first if nobody has yet, so an untouched empty
// loadout is not stored over the saved one.
void PlayerStoreProfile::SaveLoadout() { BaseProfile::StoreValue(CurrentLoadout(), LoadoutKey); }

void PlayerStoreProfile::LoadLoadout() {
    LoadoutHolder& holder = Holder();
    // Set before reading, so a missing or unreadable record is not tried again on each access. A
    // direct call still reads the store again and discards unsaved edits.
    holder.loaded = true;
    // A fresh profile has no loadout yet: that is no error, and the key is not read.
    const bool present = engine::PreferenceStore::Default().HasKey(BaseProfile::StoredKey(LoadoutKey));
    std::shared_ptr<Shop::Loadout> stored;
    try {
        if (present) stored = BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Shop::Loadout>>(LoadoutKey);
    } catch (const engine::Exception&) {
        // A value of another type under the key: read as no loadout.
        stored.reset();
    }
    if (stored) {
        // Copied into the holder's own object, so references handed out earlier now show the
        // loaded contents.
        holder.loadout = *stored;
        return;
    }
    if (present) engine::Debug::LogWarning("Cant find saved loadout. Creating new one.");
    else engine::Debug::Log("Cant find saved loadout. Creating new one.");
    // The new loadout exists only in memory until SaveLoadout is called.
    holder.loadout = Shop::Loadout::New();
}

// Removes only the stored record; the loadout in memory stays, and a later SaveLoadout would store
// it again.
void PlayerStoreProfile::ClearLoadout() { BaseProfile::ClearValue(LoadoutKey); }

}  // namespace Game
