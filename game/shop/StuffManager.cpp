/*
 * Applies items to the player and keeps the drawn outfit in step with the loadout. EquipItem picks
 * a handler by the item's type; the handler equips or removes gear, opens the shop's slot dialog,
 * or passes the item to the manager concerned. Outfit changes are written to the current loadout
 * first, as item IDs under slot keys with 0 for an empty slot, and the bodies are then redrawn
 * from it. Weapons go through the player's weapon controller and abilities through the ability
 * manager. At start-up the saved loadout has to be loaded before it is put on.
 */
#include "game/shop/StuffManager.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/progress/StuffHelper.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/PlayerManager.h"
#include "game/shop/ShopManager.h"
#include "game/vehicles/GarageManager.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Shop {

using Items::GameItem;
using Items::ItemsTypes;
using Items::SkinSlot;

namespace {

// Returns a reference, so a write through it changes the current loadout itself. A loop that
// equips while walking the maps needs its own copy.
Loadout& Current() { return PlayerStoreProfile::CurrentLoadout(); }

// ID 0 marks an empty slot and gives null, as does a missing items manager. Callers pass the
// result straight to dynamic_cast, which turns null into null, so one check after the cast covers
// an empty slot and an item of another class.
GameItem* ItemOf(int id) {
    if (id == 0) return nullptr;
    auto* items = Items::ItemsManager::Instance();
    return items ? items->GetItem(id) : nullptr;
}

Weapons::WeaponController* CurrentWeaponController() {
    auto* players = Players::PlayerManager::Instance();
    return players ? players->WeaponController.get() : nullptr;
}

// The shop screen shows the change.
void RefreshShop() {
    // The shop may be absent, for example when gear changes outside its screen; the change then
    // stands without a refresh.
    if (auto* shop = ShopManager::Instance()) shop->UpdateInfo();
}

bool ShopIsOpen() {
    auto* shop = ShopManager::Instance();
    return shop && shop->IsOpen();
}

// The handler was chosen by the item's Type field, but the object's class is checked again here. A
// mismatch or a null item is logged and yields null, and the handlers then return without acting.
template <class T>
T* As(GameItem* item, const char* kind) {
    auto* typed = dynamic_cast<T*>(item);
    if (!typed) engine::Debug::LogWarning(std::string("Trying to proceed unknown item as ") + kind + ".");
    return typed;
}

// The keys of the skin's slots.
std::vector<std::string> KeysOf(const Items::GameItemSkin& skin) {
    std::vector<std::string> keys;
    for (SkinSlot slot : skin.OccupiedSlots) keys.push_back(Loadout::KeyFromSkinSlot(slot));
    return keys;
}

// A piece that covers several slots has one mesh, shown by the renderer of its first slot; the
// renderers of its other slots are hidden so nothing shows through. With slots {Body, Arms}, Arms
// is switched off and Body gets the mesh and materials.
void DrawClothes(StuffHelper& helper, const Items::GameItemClothes& clothes, bool hideFirst) {
    if (clothes.OccupiedSlots.empty()) return;
    for (std::size_t i = 1; i < clothes.OccupiedSlots.size(); ++i) StuffManager::ClearSkinSlot(clothes.OccupiedSlots[i], &helper);
    engine::MeshRenderer* renderer = helper.SlotRenderers.GetRenderer(clothes.OccupiedSlots.front());
    if (!renderer) return;
    // With hideFirst the first slot is hidden too, so the piece takes up its slots but shows
    // nothing.
    if (hideFirst) {
        renderer->gameObject()->SetActive(false);
        return;
    }
    renderer->gameObject()->SetActive(true);
    if (auto* filter = renderer->GetComponent<engine::MeshFilter>()) filter->SetSharedMesh(clothes.SkinMesh);
    renderer->SetSharedMaterials(clothes.SkinMaterials);
}

}  // namespace

StuffHelper* StuffManager::CurrentHelper() {
    auto* players = Players::PlayerManager::Instance();
    return players ? players->DefaultStuffHelper.get() : nullptr;
}

// The second body that RedrawBodies dresses, from the same loadout as the first. Null without a
// player manager.
StuffHelper* StuffManager::CurrentHelperRagdoll() {
    auto* players = Players::PlayerManager::Instance();
    return players ? players->DefaultRagdollStuffHelper.get() : nullptr;
}

// ---------------------------------------------------------------- start-up

void StuffManager::Init() {
    if (StuffManager* manager = engine::FindObjectOfType<StuffManager>()) instance.Register(manager);
    // Live items only, whatever the run before left.
    std::erase_if(ActivePowerUps, [](const engine::Ptr<Items::GameItemPowerUp>& p) { return !p; });
    // The order matters: EquipAll reads the current loadout, so it has to be loaded by then.
    PlayerStoreProfile::LoadLoadout();
    EquipAll();
}

void StuffManager::EquipAll() {
    // Without a body to dress, nothing is equipped and the loadout stays as loaded.
    if (!CurrentHelper()) return;
    // A copy: equipping writes the loadout.
    const Loadout loadout = Current();
    // Each weapon put on while the fists (or the melee slot) are in hand is taken in hand, so the
    // hero starts with the loadout's gun, as on the first start.
    for (const auto& [key, id] : loadout.Weapons)
        if (auto* weapon = dynamic_cast<Items::GameItemWeapon*>(ItemOf(id))) EquipWeapon(weapon, Loadout::WeaponSlotFromKey(key), true);
    // The loadout already lists these skins as worn, so equipOnly must be true: a plain EquipItem
    // would treat each as a second tap and take it off. A skin filling two slots is met once per
    // key and simply writes the same ID again.
    for (const auto& [key, id] : loadout.Skin)
        if (GameItem* item = ItemOf(id)) EquipItem(item, true);
    // Outfit IDs that name no item still get drawn around.
    RedrawBodies();
}

// ---------------------------------------------------------------- queries

bool StuffManager::CanEquipInstantly(const GameItem* item, bool onBuy) {
    if (!item) return false;
    // Clothes, accessories and vehicles have a fixed place, so the player has nothing to choose. A
    // weapon needs a free slot of its own type, and the remaining types answer false.
    switch (item->Type) {
        case ItemsTypes::Clothes:
        case ItemsTypes::Accessory:
        case ItemsTypes::Vehicle: return true;
        case ItemsTypes::Weapon: {
            // On buying, the answer is true before any slot is looked at, so it does not promise
            // that a slot is free.
            if (onBuy) return true;
            auto* weapon = dynamic_cast<const Items::GameItemWeapon*>(item);
            Weapons::WeaponController* controller = CurrentWeaponController();
            if (!weapon || !weapon->Weapon || !controller) return false;
            const auto* prototype = weapon->Weapon->GetPrototypeComponent<Weapons::Weapon>();
            // Slot 0 is a valid index, so the test is for a non-negative result, not a non-zero
            // one.
            return controller->WeaponSet.GetEmptySlotOfTypeInt(Weapons::WeaponController::GetTargetSlot(prototype)) >= 0;
        }
        default: return false;
    }
}

bool StuffManager::AlredyEquiped(const GameItem* item) {
    std::string key;
    return AlredyEquiped(item, key);
}

// The answer comes from a different place for each kind: the power-up's own flag, the garage's
// main vehicle, the ability manager, or the loadout for the rest. The key is filled in only for a
// loadout match and is otherwise left empty. A skin in several slots reports the first matching
// key in the map's order.
bool StuffManager::AlredyEquiped(const GameItem* item, std::string& key) {
    key.clear();
    if (!item) return false;
    if (auto* powerUp = dynamic_cast<const Items::GameItemPowerUp*>(item)) return powerUp->isActive;
    if (auto* vehicle = dynamic_cast<const Items::GameItemVehicle*>(item)) {
        auto* garage = Vehicles::GarageManager::Instance();
        // The prefab must be set, otherwise a vehicle without one would match a garage that has no
        // main vehicle.
        return garage && vehicle->VehiclePrefab && garage->MainVehiclePrefab() == vehicle->VehiclePrefab;
    }
    if (auto* ability = dynamic_cast<const Items::GameItemAbility*>(item)) return Players::PlayerAbilityManager::IsAbilityAdded(ability);
    const Loadout& loadout = Current();
    for (const auto& [k, id] : loadout.Weapons)
        if (id == item->ID) {
            key = k;
            return true;
        }
    for (const auto& [k, id] : loadout.Skin)
        if (id == item->ID) {
            key = k;
            return true;
        }
    return false;
}

bool StuffManager::SkinSlotIsEmpty(SkinSlot slot) { return IDInSkinSlot(slot) == 0; }

bool StuffManager::WeaponSlotIsEmpty(int slotIndex) { return Current().WeaponID(Loadout::KeyFromWeaponSlot(slotIndex)) == 0; }

int StuffManager::IDInSkinSlot(SkinSlot slot) { return Current().SkinID(Loadout::KeyFromSkinSlot(slot)); }

GameItem* StuffManager::ItemInSkinSlot(SkinSlot slot) { return ItemOf(IDInSkinSlot(slot)); }

// Lists the worn pieces that a new skin would push out although they start at a different slot. If
// a worn coat has {Body, Arms} and the new gloves have {Arms}, the first slots differ, so the coat
// is listed. A worn shirt {Body} under a new coat {Body, Arms} shares the first slot and counts as
// a plain replacement.
std::vector<GameItem*> StuffManager::GetSkinConflicts(const GameItem* item) {
    std::vector<GameItem*> conflicts;
    auto* skin = dynamic_cast<const Items::GameItemSkin*>(item);
    if (!skin) {
        engine::Debug::LogWarning("Trying to proceed unknown item as skin or accessory.");
        return conflicts;
    }
    for (SkinSlot slot : skin->OccupiedSlots) {
        auto* other = dynamic_cast<Items::GameItemSkin*>(ItemInSkinSlot(slot));
        if (!other || other->OccupiedSlots.empty() || skin->OccupiedSlots.empty()) continue;
        if (other->OccupiedSlots.front() == skin->OccupiedSlots.front()) continue;
        // One entry is added per shared slot, so a worn piece that holds two of the new skin's
        // slots appears twice.
        conflicts.push_back(other);
    }
    return conflicts;
}

// ---------------------------------------------------------------- by kind

void StuffManager::EquipItem(GameItem* item, bool equipOnly) {
    if (!item) return;
    // Cases that return skip the save at the end; the skin path saves inside EquipSkin and
    // UnequipSkin. Cases that break go on to the save.
    switch (item->Type) {
        case ItemsTypes::None: return;
        case ItemsTypes::Weapon: return ProceedWeapon(item, equipOnly);
        case ItemsTypes::Clothes:
        case ItemsTypes::Accessory: return ProceedSkin(item, equipOnly);
        case ItemsTypes::Ability: return ProceedAbility(item);
        case ItemsTypes::PatronContainer: ProceedPatronContainer(item); break;
        case ItemsTypes::Pack: ProceedPack(item); break;
        case ItemsTypes::Bonus: ProceedBonus(item); break;
        // Passing false makes this a toggle: using an active power-up switches it off.
        case ItemsTypes::PowerUp: ProceedPowerUp(item, false); break;
        case ItemsTypes::Vehicle: ProceedVehicle(item); break;
        default: engine::Debug::LogError("Unknown item type"); break;
    }
    PlayerStoreProfile::SaveLoadout();
}

// Without equipOnly, a weapon already carried is taken off. A new one goes straight into a free
// slot while the shop is closed, and opens the slot dialog while it is open. With the shop closed
// and no free slot, nothing happens.
void StuffManager::ProceedWeapon(GameItem* item, bool equipOnly) {
    auto* weapon = As<Items::GameItemWeapon>(item, "weapon");
    if (!weapon) return;
    std::string key;
    if (AlredyEquiped(weapon, key)) {
        if (!equipOnly) UnequipWeapon(key);
        return;
    }
    // CanEquipInstantly also proves that the controller and the weapon's prefab exist and that a
    // free slot was found, which is why the controller is used below without a null check.
    if (CanEquipInstantly(weapon, false) && !ShopIsOpen()) {
        Weapons::WeaponController* controller = CurrentWeaponController();
        const auto* prototype = weapon->Weapon ? weapon->Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
        const int slot = controller->WeaponSet.GetEmptySlotOfTypeInt(Weapons::WeaponController::GetTargetSlot(prototype));
        controller->EquipWeapon(weapon, slot);
    } else if (ShopIsOpen()) {
        // The player picks the slot.
        ShopManager::Instance()->OpenDialogPanel(weapon);
    }
}

void StuffManager::ProceedPatronContainer(GameItem* item) {
    auto* ammo = As<Items::GameItemAmmo>(item, "ammo");
    if (!ammo) return;
    if (auto* manager = Weapons::AmmoManager::Instance()) {
        manager->Init();
        manager->UpdateAmmo(ammo->AmmoType);
    }
}

void StuffManager::ProceedSkin(GameItem* item, bool equipOnly) {
    auto* skin = As<Items::GameItemSkin>(item, "skin");
    if (!skin) return;
    // A second use takes the skin off together with its abilities. With equipOnly a worn skin is
    // put on again instead, which EquipAll depends on.
    if (AlredyEquiped(skin) && !equipOnly)
        UnequipSkin(skin, true, false);
    else
        EquipSkin(skin, false);
}

void StuffManager::ProceedAbility(GameItem* item) {
    auto* ability = As<Items::GameItemAbility>(item, "ability");
    if (!ability) return;
    // An ability in use is removed along with its skins. A new one needs a slot chosen by the
    // player, so it only opens the dialog, and without a shop nothing happens.
    if (Players::PlayerAbilityManager::IsAbilityAdded(ability)) {
        UnequipAbility(ability, true);
    } else if (auto* shop = ShopManager::Instance()) {
        shop->OpenDialogPanel(ability);
    }
}

void StuffManager::ProceedPack(GameItem* item) {
    auto* pack = As<Items::GameItemPack>(item, "ItemPack");
    if (!pack) return;
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    // The pack itself is never worn: its entries are handed to the shop one by one, and empty
    // references are skipped.
    for (const auto& packed : pack->PackedItems)
        if (GameItem* entry = packed.get()) shop->Give(entry, false);
}

void StuffManager::ProceedBonus(GameItem* item) {
    auto* bonus = As<Items::GameItemBonus>(item, "bonus");
    if (!bonus) return;
    using Economy::PlayerInfoManager;
    using Economy::PlayerInfoType;
    PlayerInfoManager* values = PlayerInfoManager::Instance();
    if (!values) return;
    switch (bonus->BonusType) {
        case Items::BonusTypes::VIP:
            // A VIP bonus can only raise the level: at level 3, a bonus of 2 changes nothing.
            if (bonus->BonusValue > PlayerInfoManager::VipLevel()) {
                // The value is set before the save, because the save call is given only the kind
                // of value and not the number.
                values->SetInfoValue(PlayerInfoType::VipLvL, bonus->BonusValue);
                values->SavePaidValue(PlayerInfoType::VipLvL);
            }
            break;
        case Items::BonusTypes::Money: {
            // The sum is made in 64 bits and then clamped, so it cannot wrap round. 2,147,483,000
            // plus 1,000 is 2,147,484,000, which is stored as 2,147,483,647.
            const long long after = static_cast<long long>(PlayerInfoManager::Money()) + bonus->BonusValue;
            values->SetInfoValue(PlayerInfoType::Money, static_cast<int>(std::clamp<long long>(after, INT32_MIN, INT32_MAX)));
            values->SavePaidValue(PlayerInfoType::Money);
            break;
        }
        // The slot it unlocks reads ownership itself.
        case Items::BonusTypes::WeaponSlot: break;
    }
}

void StuffManager::ProceedPowerUp(GameItem* item, bool equipOnly) {
    auto* powerUp = As<Items::GameItemPowerUp>(item, "PowerUp");
    if (!powerUp) return;
    // With equipOnly the power-up is activated even if it is already running; otherwise each use
    // flips its state.
    if (!powerUp->isActive || equipOnly)
        powerUp->Activate();
    else
        powerUp->Deactivate();
}

void StuffManager::ProceedVehicle(GameItem* item) {
    auto* vehicle = As<Items::GameItemVehicle>(item, "vehicle");
    if (!vehicle) return;
    if (auto* garage = Vehicles::GarageManager::Instance()) garage->SetVehicle(vehicle);
}

// ---------------------------------------------------------------- weapons

void StuffManager::EquipWeapon(Items::GameItemWeapon* item, int slotIndex, bool equipOnly) {
    if (!item) return;
    Weapons::WeaponController* controller = CurrentWeaponController();
    if (!controller) return;
    std::string key;
    // A weapon that is already carried is first taken out of its old slot so that it does not sit
    // in two. Moving from slot 1 to slot 3 empties 1 and then fills 3. With equipOnly this step is
    // skipped, because at start-up the loadout already names the weapon in the very slot it is
    // being put into, and it would be taken off.
    if (AlredyEquiped(item, key) && !equipOnly) {
        const int from = Loadout::WeaponSlotFromKey(key);
        controller->UnEquipWeapon(from);
        // Its own slot chosen again: only taken off.
        if (from == slotIndex) {
            RefreshShop();
            return;
        }
    }
    controller->EquipWeapon(item, slotIndex);
    // EquipAll puts on what was just loaded, so there is no new choice to save or show.
    if (equipOnly) return;
    PlayerStoreProfile::SaveLoadout();
    RefreshShop();
}

void StuffManager::UnequipWeapon(const std::string& slotKey) {
    // The loadout's text key is turned back into the index the controller works with.
    if (Weapons::WeaponController* controller = CurrentWeaponController())
        controller->UnEquipWeapon(Loadout::WeaponSlotFromKey(slotKey));
    RefreshShop();
    PlayerStoreProfile::SaveLoadout();
}

// ---------------------------------------------------------------- outfit

void StuffManager::EquipSkin(Items::GameItemSkin* skin, bool withoutUpdate) {
    if (!skin) return;
    Loadout& loadout = Current();
    // What sits in the skin's slots comes off, with its own related pieces.
    for (SkinSlot slot : skin->OccupiedSlots) {
        auto* other = dynamic_cast<Items::GameItemSkin*>(ItemOf(loadout.SkinID(Loadout::KeyFromSkinSlot(slot))));
        // The skin itself is left alone when it is put on again. Other pieces come off with their
        // abilities but without a redraw, since the bodies are redrawn once the new outfit is
        // complete.
        if (other && other != skin) UnequipSkin(other, true, true);
    }
    // This has to follow the removal, which zeroes all the slots of the old piece, shared ones
    // included. Replacing a coat with ID 5 in {Body, Arms} by a shirt with ID 8 in {Body} first
    // sets both to 0, then Body to 8, and Arms stays empty.
    for (const std::string& key : KeysOf(*skin)) loadout.Skin[key] = skin->ID;
    // Related accessories go through the same steps, so they also displace what is in their slots.
    // They skip the redraw, which the outer call does once.
    if (auto* clothes = dynamic_cast<Items::GameItemClothes*>(skin))
        for (const auto& accessory : clothes->RelatedAccesories)
            if (accessory) EquipSkin(accessory.get(), true);
    if (!withoutUpdate) RedrawBodies();
    PlayerStoreProfile::SaveLoadout();
}

void StuffManager::UnequipSkin(Items::GameItemSkin* skin, bool withAbility, bool withoutUpdate) {
    if (!skin) return;
    Loadout& loadout = Current();
    // The keys stay in the map with ID 0. Loops over the loadout then get null from ItemOf and
    // pass over them.
    for (const std::string& key : KeysOf(*skin)) loadout.Skin[key] = 0;
    if (auto* clothes = dynamic_cast<Items::GameItemClothes*>(skin))
        for (const auto& accessory : clothes->RelatedAccesories)
            if (accessory) UnequipSkin(accessory.get(), true, true);
    // The drawing reads the loadout, so it comes after the slots are cleared.
    if (!withoutUpdate) RedrawBodies();
    // The abilities are removed with withSkin false. Otherwise the ability would take off its
    // skins, which would remove their abilities, and the two methods could call each other without
    // end.
    if (withAbility)
        for (const auto& ability : skin->RelatedAbilitys)
            if (ability) UnequipAbility(ability.get(), false);
    PlayerStoreProfile::SaveLoadout();
}

// ---------------------------------------------------------------- superpowers

void StuffManager::EquipAbility(Items::GameItemAbility* item, int slotIndex) {
    if (!item) return;
    Players::PlayerAbilityManager::AddAbility(item, slotIndex);
    // EquipSkin may remove abilities of the pieces it displaces but adds none, so this does not
    // lead back into EquipAbility.
    for (const auto& skin : item->RelatedSkins)
        if (skin) EquipSkin(skin.get(), false);
}

void StuffManager::UnequipAbility(Items::GameItemAbility* item, bool withSkin) {
    if (!item) return;
    Players::PlayerAbilityManager::RemoveAbility(item);
    if (!withSkin) return;
    // The ability manager decides whether a skin may go along with this ability. The skin is then
    // removed with withAbility false, the other half of the guard against the two methods calling
    // each other endlessly.
    for (const auto& skin : item->RelatedSkins)
        if (skin && Players::PlayerAbilityManager::SkinCanBeRemoved(skin.get(), item)) UnequipSkin(skin.get(), false, false);
}

// ---------------------------------------------------------------- drawing

void StuffManager::RedrawBodies() {
    // Both bodies are redrawn from the current loadout, so the ragdoll wears what the player
    // wears. A missing body is skipped.
    for (StuffHelper* helper : {CurrentHelper(), CurrentHelperRagdoll()}) {
        if (!helper) continue;
        UpdateAllAccesories(helper, nullptr);
        UpdateClothes(helper, nullptr);
    }
}

void StuffManager::UpdateAllAccesories(StuffHelper* customHelper, const Loadout* customLoadout) {
    StuffHelper* helper = customHelper ? customHelper : CurrentHelper();
    // A custom loadout lets a body be dressed in an outfit that is not the current one, without
    // writing to it. A null loadout or helper falls back to the current one.
    const Loadout& loadout = customLoadout ? *customLoadout : Current();
    if (!helper) return;
    for (const std::string& key : Loadout::AccessoryKeys()) UpdateOneAccesory(helper, loadout, key);
}

void StuffManager::UpdateOneAccesory(StuffHelper* targetHelper, const Loadout& targetLoadout, const std::string& key) {
    if (!targetHelper) return;
    const std::optional<SkinSlot> slot = Loadout::SkinSlotFromKey(key);
    if (!slot) return;
    engine::Transform* placeholder = targetHelper->GetPlaceholder(*slot);
    // The old model is removed before the new item is looked up, so a slot that is now empty, or
    // is a later slot of a larger accessory, keeps nothing from the last drawing.
    ClearPlaceholder(placeholder);
    auto* accessory = dynamic_cast<Items::GameItemAccessory*>(ItemOf(targetLoadout.SkinID(key)));
    // Drawn once, at its first slot.
    if (!accessory || accessory->OccupiedSlots.empty() || accessory->OccupiedSlots.front() != *slot) return;
    if (!accessory->ModelPrefab) {
        engine::Debug::LogError("Accesorry model doesn't exist.");
        return;
    }
    if (!placeholder) return;
    engine::GameObject* model = engine::Instantiate(*accessory->ModelPrefab, placeholder);
    // The model is set to sit exactly on the placeholder, whatever position and scale its prefab
    // carries.
    model->transform()->SetLocalPosition({0, 0, 0});
    model->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    model->transform()->SetLocalScale({1, 1, 1});
    // The model is the holder's body part: on its layer, so cameras and sensors treat it alike.
    for (engine::Transform* t : model->GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->SetLayer(placeholder->gameObject()->layer());
}

// Works in three passes whose order matters: hide the clothes in all slots, draw what the loadout
// wears, then fill in default clothes. Drawing before hiding would switch the new pieces off
// again.
void StuffManager::UpdateClothes(StuffHelper* customHelper, const Loadout* customLoadout) {
    StuffHelper* helper = customHelper ? customHelper : CurrentHelper();
    const Loadout& loadout = customLoadout ? *customLoadout : Current();
    if (!helper) return;
    // The rig's own look stands under the clothes: a slot nothing covers shows no clothes (the
    // default clothes need not cover every slot).
    for (SkinSlot slot : {SkinSlot::Head, SkinSlot::Face, SkinSlot::Body, SkinSlot::Arms, SkinSlot::Forearms, SkinSlot::Hands,
                          SkinSlot::Thighs, SkinSlot::Shins, SkinSlot::Foots, SkinSlot::ExternalBody, SkinSlot::ExternalFoots})
        ClearSkinSlot(slot, helper);
    // A piece in several slots has its ID under several keys, and is drawn only at the key of its
    // first slot. ID 5 under Body and Arms is drawn when the loop meets Body and skipped at Arms.
    for (const auto& [key, id] : loadout.Skin)
        if (auto* clothes = dynamic_cast<Items::GameItemClothes*>(ItemOf(id)))
            if (!clothes->OccupiedSlots.empty() && Loadout::KeyFromSkinSlot(clothes->OccupiedSlots.front()) == key)
                DrawClothes(*helper, *clothes, false);
    for (const auto& handle : helper->DefaultClotheses) {
        const Items::GameItemClothes* clothes = handle.get();
        if (!clothes) continue;
        // A default piece is used only if all its slots are empty in the loadout. One with
        // {Thighs, Shins} is left out as soon as something is worn on Shins alone, as its single
        // mesh would overlap it. A piece without slots passes this test, but DrawClothes ignores
        // it.
        const bool free = std::all_of(clothes->OccupiedSlots.begin(), clothes->OccupiedSlots.end(),
                                      [&](SkinSlot s) { return loadout.SkinID(Loadout::KeyFromSkinSlot(s)) == 0; });
        if (free) DrawClothes(*helper, *clothes, clothes->HideByDefault);
    }
}

void StuffManager::ClearSkinSlot(SkinSlot slot, StuffHelper* helper) {
    if (!helper) return;
    // The slot's object is only deactivated and keeps its mesh; DrawClothes activates it again
    // when a piece is drawn there.
    if (engine::MeshRenderer* renderer = helper->SlotRenderers.GetRenderer(slot)) renderer->gameObject()->SetActive(false);
}

void StuffManager::ClearPlaceholder(engine::Transform* placeholder) {
    if (!placeholder) return;
    // The list of children is copied first, because destroying a child changes the parent's own
    // list. The removal is immediate, so the old model is gone before UpdateOneAccesory adds the
    // new one.
    const std::vector<engine::Transform*> children = placeholder->children();
    for (engine::Transform* child : children) engine::DestroyImmediate(child->gameObject());
}

}  // namespace Shop
}  // namespace Game
