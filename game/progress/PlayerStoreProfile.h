#pragma once
// The player body's store profile and the loadout: what the player wears, carries and has switched
// on, stored as one record under the profile key "Loadout".
//
// The loadout is read from the store on first use in a world (and again at the shop's start-up)
// and stored whenever equipping or the weapon slots change it; the equipment manager
// (game/shop/StuffManager.h) dresses the bodies from it. The old saves' per-weapon ownership flags
// are read here for the converter.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/BaseProfile.h"
#include "game/progress/InsertionMap.h"
#include "game/progress/ItemsTypes.h"

namespace Game {
namespace Shop {

struct Loadout {
    static constexpr const char* WeaponsKeyPrefix = "WeaponSlot";

    // Weapon-slot key ("WeaponSlot" + slot index) to item ID; 0 = empty slot. Both maps keep
    // (and store) their keys in the order first added.
    InsertionMap<std::string, int> Weapons;
    // Outfit key to item ID; 0 = empty.
    InsertionMap<std::string, int> Skin;
    std::vector<int> ActiveSuperpowers = std::vector<int>(3, 0);
    std::vector<int> PasiveSuperpowers = std::vector<int>(5, 0);

    // A new loadout: no weapons, the 23 outfit keys at 0, empty superpower slots.
    static Loadout New();
    // The outfit key of a slot ("HeadID", ...) and back; "" / nullopt for an unknown one.
    static std::string KeyFromSkinSlot(Items::SkinSlot slot);
    static std::optional<Items::SkinSlot> SkinSlotFromKey(const std::string& key);
    // The accessory keys, "HatID" to "RightToeID", in the loadout's order.
    static const std::vector<std::string>& AccessoryKeys();
    // The outfit IDs in key order, then the weapon IDs.
    std::vector<int> AllValues() const;
    // The item ID stored for an outfit key; 0 when none.
    int SkinID(const std::string& key) const;
    static std::string KeyFromWeaponSlot(int slotIndex);
    // The number after "WeaponSlot"; -1 for a key without one.
    static int WeaponSlotFromKey(const std::string& key);
    // The item ID stored for the key; 0 when none.
    int WeaponID(const std::string& key) const;
};

}  // namespace Shop

class PlayerStoreProfile : public engine::Behaviour {
public:
    static constexpr const char* LoadoutKey = "Loadout";

    // The registered profile; throws "PlayerStoreProfile is not initialized" when none is.
    static PlayerStoreProfile* Instance() { return instance.Get(); }

    // The loadout of this run, loaded from the store the first time it is asked for in a world.
    static Shop::Loadout& CurrentLoadout();
    // Stores the current loadout (flushed).
    static void SaveLoadout();
    // The stored loadout; without one the warning "Cant find saved loadout. Creating new one." and
    // a new loadout.
    static void LoadLoadout();
    static void ClearLoadout();
    // An old save's ownership flag of a weapon, stored under the weapon's member name (false
    // when absent).
    static bool GetOldWeapon(const std::string& weaponName) { return BaseProfile::ResolveValue<bool>(weaponName, false); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PlayerStoreProfile> instance{{.missingText = "PlayerStoreProfile is not initialized"}};
};

}  // namespace Game
