#pragma once
// The shop's slot dialogs: a row of slot buttons showing what each slot holds. The weapon dialog
// places an owned weapon into the slot tapped (a locked slot offers its unlock first), the
// superpower dialog an owned superpower into an active or passive slot; the outfit dialog only
// shows what occupies the outfit slots. The gems dialog is the base dialog with its offers.

#include <functional>

#include "game/progress/ItemsTypes.h"
#include "game/shop/ShopScreen.h"

namespace Game {
namespace Weapons {
struct WeaponSlot;
}

namespace Shop {

class WeaponDialogPanel : public ShopDialogPanel {
public:
    // Weapons only: the slot is bought first when its unlock item is not owned; available when
    // the slot is of the weapon's kind or Universal, and the current body has it.
    bool CheckAvailable(DialogSlotHelper* button, Items::GameItem* item) override;
    // A locked slot: the shop's lock sprite; else the icon of the weapon in it, none when empty.
    engine::SpriteRef GetImage(DialogSlotHelper* button) override;
    void ProceedSlot(DialogSlotHelper* button) override;
    void BuySlot(DialogSlotHelper* button) override;
    // The yes/no offer for the slot's unlock item; yes buys it, redraws the dialog, then the
    // additional action.
    void BuyWeaponSlot(Items::GameItem* weaponSlot, std::function<void()> additionalAction);
};

class SuperPowerDialogPanel : public ShopDialogPanel {
public:
    // Superpowers only: active ones to active slots, passive ones to passive slots.
    bool CheckAvailable(DialogSlotHelper* button, Items::GameItem* item) override;
    engine::SpriteRef GetImage(DialogSlotHelper* button) override;
    void ProceedSlot(DialogSlotHelper* button) override;
};

class SkinDialogPanel : public ShopDialogPanel {
public:
    bool CheckAvailable(DialogSlotHelper*, Items::GameItem*) override { return false; }
    bool CheckHighlighted(DialogSlotHelper*, Items::GameItem*) override { return false; }
    engine::SpriteRef GetImage(DialogSlotHelper* button) override;
};

class DialogWeaponSlotHelper : public DialogSlotHelper {
public:
    // The scene body's weapon slot at SlotIndex; none outside its slots.
    Weapons::WeaponSlot* RelatedSlot() const;
};

class DialogSuperpowerSlotHelper : public DialogSlotHelper {
public:
    bool Active = false;  // an active or a passive superpower slot
};

class DialogSkinSlotHelper : public DialogSlotHelper {
public:
    Items::SkinSlot SlotType = Items::SkinSlot::Head;
};

class DialogBuyGemsSlotHelper : public DialogSlotHelper {
public:
    engine::Ptr<engine::Text> ValueText;
    engine::Ptr<engine::Text> PriceText;
    bool ForFree = false;
};

}  // namespace Shop
}  // namespace Game
