#pragma once
// Equipping: turns an owned item into equipment (or takes it off again) according to its kind,
// dresses the player's bodies from the loadout and answers whether an item is equipped. The
// weapon slots are the weapon holder's, the superpower slots the ability manager's; the outfit
// lives in the loadout and is drawn on the outfit holders (StuffHelper) of the scene body and of
// its ragdoll.
//
// Where the game always went wrong and this does not: the running power-ups' list kept the
// handles of items whose scene had gone (a reload), so it never matched what ran. An item now
// leaves it when its object goes, its time left as last stored.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/progress/ItemsTypes.h"

namespace Game {
namespace Items {
class GameItem;
class GameItemPowerUp;
class GameItemWeapon;
class GameItemSkin;
class GameItemAbility;
}  // namespace Items

namespace Shop {

struct Loadout;
class StuffHelper;

class StuffManager : public engine::Behaviour {
public:
    // The running power-ups: live items only.
    static inline std::vector<engine::Ptr<Items::GameItemPowerUp>> ActivePowerUps;

    // The registered manager, else the first in the loaded scenes, else null.
    static StuffManager* Instance() { return instance.Get(); }
    // The player manager's outfit holders of the scene body and of its ragdoll.
    static StuffHelper* CurrentHelper();
    static StuffHelper* CurrentHelperRagdoll();

    // The shop's start-up: registers the scene's manager, loads the loadout and puts it on.
    static void Init();
    // Only with the scene body's outfit holder: the stored weapons into their slots, then every
    // outfit ID put on (IDs without an item skipped).
    static void EquipAll();

    // By kind; none does nothing; every kind but weapons, skins and powers stores the loadout.
    static void EquipItem(Items::GameItem* item, bool equipOnly);
    // Clothes, accessories and vehicles: true; a weapon: when it is being bought, else when the
    // current body has a free slot of its kind; every other kind: false.
    static bool CanEquipInstantly(const Items::GameItem* item, bool onBuy);
    static bool AlredyEquiped(const Items::GameItem* item);
    // The key is the loadout entry holding it ("" when none or not held by a key).
    static bool AlredyEquiped(const Items::GameItem* item, std::string& key);

    static void ProceedWeapon(Items::GameItem* item, bool equipOnly);
    static void ProceedPatronContainer(Items::GameItem* item);
    static void ProceedSkin(Items::GameItem* item, bool equipOnly);
    static void ProceedAbility(Items::GameItem* item);
    static void ProceedPack(Items::GameItem* item);
    static void ProceedBonus(Items::GameItem* item);
    static void ProceedPowerUp(Items::GameItem* item, bool equipOnly);
    static void ProceedVehicle(Items::GameItem* item);

    // Into the slot; an equipped weapon is taken out of its slot first, and only moves when the
    // slot is another one.
    static void EquipWeapon(Items::GameItemWeapon* item, int slotIndex, bool equipOnly);
    static void UnequipWeapon(const std::string& slotKey);
    static void EquipSkin(Items::GameItemSkin* skin, bool withoutUpdate);
    static void UnequipSkin(Items::GameItemSkin* skin, bool withAbility, bool withoutUpdate);
    static void EquipAbility(Items::GameItemAbility* item, int slotIndex);
    static void UnequipAbility(Items::GameItemAbility* item, bool withSkin);

    // Drawing a loadout on an outfit holder (null: the scene body's holder and the current
    // loadout).
    static void UpdateAllAccesories(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr);
    static void UpdateOneAccesory(StuffHelper* targetHelper, const Loadout& targetLoadout, const std::string& key);
    static void UpdateClothes(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr);
    static void ClearSkinSlot(Items::SkinSlot slot, StuffHelper* helper);
    static void ClearPlaceholder(engine::Transform* placeholder);

    static bool SkinSlotIsEmpty(Items::SkinSlot slot);
    static bool WeaponSlotIsEmpty(int slotIndex);
    static int IDInSkinSlot(Items::SkinSlot slot);
    static Items::GameItem* ItemInSkinSlot(Items::SkinSlot slot);
    // For each of the item's slots, the skin now there unless it starts at the same slot.
    static std::vector<Items::GameItem*> GetSkinConflicts(const Items::GameItem* item);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    // Both bodies redrawn.
    static void RedrawBodies();

    static inline engine::SceneSingleton<StuffManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Shop
}  // namespace Game
