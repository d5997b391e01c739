/*
 * Answers, for the slot buttons of the shop's dialogs, whether an item fits, which icon the slot
 * shows and what a tap does. Equipping goes through StuffManager; weapon and outfit icons are read
 * from the current loadout, superpower icons from the ability manager's lists. Weapon slots add a
 * lock: CheckAvailable sets BuyFirst on the button, GetImage turns it into the lock sprite, and
 * BuySlot puts the purchase to the yes/no panel. Slot definitions come from the default body,
 * while the current body decides whether the slot can be used.
 */
#include "game/ui/ShopDialogs.h"

#include <string>

#include "game/core/LocalizationManager.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/PlayerManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/shop/PreviewRoom.h"
#include "game/shop/ShopManager.h"
#include "game/shop/StuffManager.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Shop {

using Items::GameItem;

namespace {

engine::SpriteRef IconOf(int id) {
    if (id == 0) return nullptr;
    Items::ItemsManager* items = Items::ItemsManager::Instance();
    GameItem* item = items ? items->GetItem(id) : nullptr;
    return item ? item->ShopVariables.ItemIcon : nullptr;
}

engine::SpriteRef IconOf(const GameItem* item) { return item ? item->ShopVariables.ItemIcon : nullptr; }

Weapons::WeaponController* SceneBodyWeapons() {
    Players::PlayerManager* players = Players::PlayerManager::Instance();
    return players ? players->DefaultWeaponController.get() : nullptr;
}

// Prefers the weapons of the current body and falls back to the default body's, so a swapped-in
// body is judged by its own slots.
Weapons::WeaponController* CurrentWeapons() {
    Players::PlayerManager* players = Players::PlayerManager::Instance();
    if (!players) return nullptr;
    if (auto* current = players->WeaponController.get()) return current;
    return players->DefaultWeaponController.get();
}

}  // namespace

// The pointer leads into the default body's slot set itself, so callers use it at once and do not
// keep it.
Weapons::WeaponSlot* DialogWeaponSlotHelper::RelatedSlot() const {
    Weapons::WeaponController* weapons = SceneBodyWeapons();
    if (!weapons || SlotIndex < 0 || SlotIndex >= static_cast<int>(weapons->WeaponSet.Slots.size())) return nullptr;
    return &weapons->WeaponSet.Slots[static_cast<std::size_t>(SlotIndex)];
}

// ---------------------------------------------------------------- weapons

bool WeaponDialogPanel::CheckAvailable(DialogSlotHelper* button, GameItem* item) {
    auto* weaponItem = dynamic_cast<Items::GameItemWeapon*>(item);
    auto* helper = dynamic_cast<DialogWeaponSlotHelper*>(button);
    Weapons::WeaponSlot* slot = helper ? helper->RelatedSlot() : nullptr;
    if (!weaponItem || !slot) return false;
    // A slot the current body (a swapped-in one, say) does not have takes nothing.
    Weapons::WeaponController* current = CurrentWeapons();
    // With three slots on the current body, indices 0 to 2 pass and 3 is refused, even when the
    // default body has a fourth.
    if (current && button->SlotIndex >= static_cast<int>(current->WeaponSet.Slots.size())) return false;
    GameItem* unlock = slot->BuyToUnlock.get();
    // Rewritten on each check that gets this far, even when the slot's kind then refuses the
    // weapon, since GetImage reads the flag for the lock sprite. The earlier returns leave the old
    // value.
    button->BuyFirst = unlock && !OwnedItems::BoughtAlredy(unlock);
    const Weapons::Weapon* weapon = weaponItem->Weapon ? weaponItem->Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
    return slot->WeaponSlotType == Weapons::WeaponController::GetTargetSlot(weapon) ||
           slot->WeaponSlotType == Weapons::WeaponSlotTypes::Universal;
}

engine::SpriteRef WeaponDialogPanel::GetImage(DialogSlotHelper* button) {
    if (!button) return nullptr;
    if (button->BuyFirst) {
        ShopManager* shop = ShopManager::Instance();
        return shop ? shop->ShopIcons.LockedSlotSprite : nullptr;
    }
    return IconOf(PlayerStoreProfile::CurrentLoadout().WeaponID(Loadout::KeyFromWeaponSlot(button->SlotIndex)));
}

void WeaponDialogPanel::ProceedSlot(DialogSlotHelper* button) {
    auto* item = dynamic_cast<Items::GameItemWeapon*>(currItem.get());
    if (!button || !item) return;
    StuffManager::EquipWeapon(item, button->SlotIndex, false);
    Deinit();
}

void WeaponDialogPanel::BuySlot(DialogSlotHelper* button) {
    auto* helper = dynamic_cast<DialogWeaponSlotHelper*>(button);
    Weapons::WeaponSlot* slot = helper ? helper->RelatedSlot() : nullptr;
    // A slot without an unlock item passes null here, and BuyWeaponSlot then asks nothing.
    if (slot) BuyWeaponSlot(slot->BuyToUnlock.get(), nullptr);
}

void WeaponDialogPanel::BuyWeaponSlot(GameItem* weaponSlot, std::function<void()> additionalAction) {
    UniversalYesNoPanel* question = UniversalYesNoPanel::Instance();
    if (!weaponSlot || !question) return;
    // The price named is the one Buy charges: the price after the day's sale.
    const std::string message = LocalizedText("你确定要买吗 ") + weaponSlot->ShopVariables.Name + LocalizedText(" for ") +
                                std::to_string(ShopManager::SalePrice(weaponSlot)) + LocalizedText(" 游戏?");
    // An item that cannot be bought, or that costs too much, is still offered with its price, but
    // with yes disabled.
    const bool disableYes = !ShopManager::ItemAvailableForBuy(weaponSlot) || !ShopManager::EnoughMoneyToBuyItem(weaponSlot);
    // The answer comes later, when the dialog or the item may be gone; yes then buys nothing and
    // the additional action does not run either.
    const engine::Ptr<WeaponDialogPanel> self(this);
    const engine::Ptr<GameItem> slotItem(weaponSlot);
    question->DisplayOffer(
        LocalizedText("买吗?"), message,
        [self, slotItem, additionalAction] {
            if (!self || !slotItem) return;
            if (ShopManager* shop = ShopManager::Instance()) shop->Buy(slotItem.get());
            // Comes after the purchase, so that the redraw can pick up the new ownership.
            self->UpdatePanel(nullptr);
            if (additionalAction) additionalAction();
        },
        nullptr, disableYes);
}

// ---------------------------------------------------------------- superpowers

bool SuperPowerDialogPanel::CheckAvailable(DialogSlotHelper* button, GameItem* item) {
    auto* ability = dynamic_cast<Items::GameItemAbility*>(item);
    auto* helper = dynamic_cast<DialogSuperpowerSlotHelper*>(button);
    return ability && helper && helper->Active == ability->IsActive;
}

engine::SpriteRef SuperPowerDialogPanel::GetImage(DialogSlotHelper* button) {
    auto* helper = dynamic_cast<DialogSuperpowerSlotHelper*>(button);
    if (!helper || helper->SlotIndex < 0) return nullptr;
    using Players::PlayerAbilityManager;
    const auto index = static_cast<std::size_t>(helper->SlotIndex);
    // Active and passive slots are numbered separately: index 0 is the first entry of one list or
    // the other, as Active says. A slot beyond the end of its list shows no icon.
    if (helper->Active) return index < PlayerAbilityManager::ActiveAbilities.size() ? IconOf(PlayerAbilityManager::ActiveAbilities[index].get()) : nullptr;
    return index < PlayerAbilityManager::PasiveAbilities.size() ? IconOf(PlayerAbilityManager::PasiveAbilities[index].get()) : nullptr;
}

void SuperPowerDialogPanel::ProceedSlot(DialogSlotHelper* button) {
    // The match of active or passive kind is made in CheckAvailable and is not tested again here.
    auto* ability = dynamic_cast<Items::GameItemAbility*>(currItem.get());
    if (!button || !ability) return;
    StuffManager::EquipAbility(ability, button->SlotIndex);
    if (ShopManager* shop = ShopManager::Instance()) shop->UpdateInfo();
    Deinit();
}

// ---------------------------------------------------------------- outfit

engine::SpriteRef SkinDialogPanel::GetImage(DialogSlotHelper* button) {
    auto* helper = dynamic_cast<DialogSkinSlotHelper*>(button);
    if (!helper) return nullptr;
    const auto& skin = PlayerStoreProfile::CurrentLoadout().Skin;
    // Keyed by the kind of outfit slot, not by SlotIndex as in the weapon dialog; a slot with no
    // entry shows nothing.
    auto it = skin.find(Loadout::KeyFromSkinSlot(helper->SlotType));
    return it == skin.end() ? nullptr : IconOf(it->second);
}

}  // namespace Shop
}  // namespace Game
