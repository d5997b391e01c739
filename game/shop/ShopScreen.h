#pragma once
// The shop screen's tiles, info panels and the base of its slot dialogs: a tab (ShopCategory) or a
// tile (ShopItem) shows its item's icon and answers a tap; the info panel shows the selected
// item; a dialog shows what each slot holds and places the item in the one tapped. The preview
// room is game/shop/PreviewRoom.h; the dialogs' kinds are game/ui/ShopDialogs.h.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"
#include "game/progress/ItemsTypes.h"
#include "engine/ui/UISprite.h"

namespace engine {
class Animator;
}

namespace Game {
namespace Items {
class GameItem;
}

namespace Shop {

// A tab or a tile of the shop's scroll views.
class ShopElement : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    engine::Ptr<Items::GameItem> GameItem;
    engine::Ptr<engine::Image> Back;
    engine::Ptr<engine::Image> Icon;

    virtual void OnClick() {}
    // The icon shows the item's icon.
    virtual void SetUP();

    void OnPointerClick(engine::PointerEventData& eventData) override;
};

// A tab: its container holds the category's tiles.
class ShopCategory : public ShopElement {
public:
    engine::Ptr<engine::GameObject> Container;

    // Also hides the container.
    void SetUP() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

// A tile: the owned marks and the sale badge.
class ShopItem : public ShopElement {
public:
    engine::Ptr<engine::Image> SaleImage;
    engine::Ptr<engine::GameObject> HaventIcon;
    engine::Ptr<engine::GameObject> HaveIcon;

    // With a discount the badge shows, without one it is hidden.
    void CheckSale();
    // HaveIcon when the item is owned, else HaventIcon.
    void ShowOwned();

    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void OnEnable() override;
};

// The info panel of one kind of item. The base shows name, description and the level and VIP
// requirements in the colours of the manager.
class ShopInfoPanel : public engine::Behaviour {
public:
    Items::ItemsTypes Type = Items::ItemsTypes::None;
    engine::Ptr<engine::Text> ItemName;
    engine::Ptr<engine::Text> LvlRequirement;
    engine::Ptr<engine::Text> VipRequirement;
    engine::Ptr<engine::Text> Description;

    virtual void ShowInfo(Items::GameItem* incItem);
};

class ShopInfoPanelAmmo : public ShopInfoPanel {
public:
    engine::Ptr<engine::Text> AmmoTypeText;
    engine::Ptr<engine::Text> CurrAmmoAmountText;

    void ShowInfo(Items::GameItem* incItem) override;
};

class ShopInfoPanelPowerUp : public ShopInfoPanel {
public:
    engine::Ptr<engine::Slider> RemainingTimeSlider;
    engine::Ptr<engine::Slider> RemainingCooldownSlider;

    void ShowInfo(Items::GameItem* incItem) override;
};

class ShopInfoPanelWeapons : public ShopInfoPanel {
public:
    engine::Ptr<engine::Slider> DamageSlider;
    engine::Ptr<engine::Slider> AttackSpeedSlider;
    engine::Ptr<engine::Text> DefenceIgnorenceText;
    engine::Ptr<engine::Text> DamageTypeText;
    engine::Ptr<engine::GameObject> AmmoTypeContainer;
    engine::Ptr<engine::Text> AmmoTypeText;
    engine::Ptr<engine::Image> AmmoTypeImage;
    engine::Ptr<ShopCategory> ammoCategory;
    engine::Ptr<ShopItem> ammoShopItem;

    void ShowInfo(Items::GameItem* incItem) override;
    // The shop switches to the ammunition tile's category and selects it.
    void JumpToAmmoBuying();
};

// Picks the info panel for the selected item's kind and the blocked-item panel.
class ShopInfoPanelManager : public engine::Behaviour {
public:
    engine::Ptr<ShopInfoPanel> DefaultInfoPanelPrefab;
    std::vector<engine::Ptr<ShopInfoPanel>> InfoPanelsPrefabs;
    engine::Color ReqSatisfiedColor{1, 1, 1, 1};
    engine::Color ReqNotSatisfiedColor{1, 0, 0, 1};
    engine::Ptr<engine::GameObject> BlockedItemPanel;
    engine::Ptr<engine::Image> VIPImage;
    engine::Ptr<engine::Text> LvlText;
    engine::Ptr<engine::GameObject> currPanelGO;
    engine::Ptr<ShopInfoPanel> currInfoPanel;
    engine::Ptr<ShopCategory> currentItemCategory;
    engine::Ptr<ShopItem> currentShopItem;  // the VIP bonus tile last found
    bool inited = false;

    static ShopInfoPanelManager* Instance() { return instance.Get(); }

    // Once: the default panel is shown.
    void Init();
    // The panel of the item's kind shows it; then the blocked-item panel.
    void ShowItemInfo(Items::GameItem* item, bool isAvailable);
    // Owned: hidden. Otherwise shown while the player's VIP level or level is too low.
    void ShowBlockedItemPanel(Items::GameItem* item, bool isAvailable);
    // The panel of that kind, else the default one.
    ShopInfoPanel* GetPanelByType(Items::ItemsTypes type) const;
    // The shop switches to the VIP bonus tile's category and selects it.
    void JumpToVIP();
    static void FixPanelRect(engine::Transform* t);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<ShopInfoPanelManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

// The mannequin's animation in the preview room: the kinds of preview animation items name.
class PrevewAnimationController : public engine::Behaviour {
public:
    enum class PreviewAnimType {
        None = -1,
        Idle = 0,
        Rifle = 1,
        Pistol = 2,
        Melee = 3,
        Shotgun = 4,
        Minigun = 5,
        RPG = 6,
        Braslet = 7,
        Body = 8,
        Hands = 9,
        Legs = 10,
        Knife = 11,
        BaseBoll = 12,
        ShowMeThatShit = 13,
        AXE = 14,
        IronFly = 15,
        ShootRope = 16,
        SuperLanding = 17,
        ClimbWalls = 18,
        SuperKick = 19,
    };

    engine::Ptr<engine::Animator> animator;
    PreviewAnimType currenAnimType = PreviewAnimType::None;
    int animationStateHash = 0;  // of "AnimationType"
    PreviewAnimType animationToPlay = PreviewAnimType::Rifle;

    // The animator's int "AnimationType", written only when the kind changes.
    void SetPreviewAnimation(PreviewAnimType type);

protected:
    void Awake() override;
};

constexpr auto EnumTableOf(PrevewAnimationController::PreviewAnimType) {
    using T = PrevewAnimationController::PreviewAnimType;
    return engine::MakeEnumTable<T>("Game.Shop.PrevewAnimationController+PreviewAnimType", {
        {"None", T::None},       {"Idle", T::Idle},       {"Rifle", T::Rifle},
        {"Pistol", T::Pistol},   {"Melee", T::Melee},     {"Shotgun", T::Shotgun},
        {"Minigun", T::Minigun}, {"RPG", T::RPG},         {"Braslet", T::Braslet},
        {"Body", T::Body},       {"Hands", T::Hands},     {"Legs", T::Legs},
        {"Knife", T::Knife},     {"BaseBoll", T::BaseBoll}, {"ShowMeThatShit", T::ShowMeThatShit},
        {"AXE", T::AXE},         {"IronFly", T::IronFly}, {"ShootRope", T::ShootRope},
        {"SuperLanding", T::SuperLanding}, {"ClimbWalls", T::ClimbWalls}, {"SuperKick", T::SuperKick},
    });
}

class DialogSlotHelper;

// A slot dialog over the shop screen: the kinds of item it serves, its slot buttons and the item
// being placed. The kinds override the virtual operations; this base is the gems dialog's.
class ShopDialogPanel : public engine::Behaviour {
public:
    std::vector<Items::ItemsTypes> DialogPanelTypes;
    std::vector<engine::Ptr<DialogSlotHelper>> DialogHelpers;
    engine::Ptr<Items::GameItem> currItem;

    virtual void ProceedSlot(DialogSlotHelper*) {}
    virtual void BuySlot(DialogSlotHelper*) {}
    virtual bool CheckAvailable(DialogSlotHelper*, Items::GameItem*) { return true; }
    virtual bool CheckHighlighted(DialogSlotHelper*, Items::GameItem*) { return false; }
    virtual engine::SpriteRef GetImage(DialogSlotHelper*) { return nullptr; }

    // currItem = item when given; every slot button is redrawn for currItem.
    void UpdatePanel(Items::GameItem* item);
    // Hides the shop's open dialog.
    void Deinit();
};

// A slot button of a dialog.
class DialogSlotHelper : public engine::Behaviour {
public:
    engine::Ptr<ShopDialogPanel> DialogPanel;
    bool BuyFirst = false;  // the slot must be bought before use
    int SlotIndex = 0;
    engine::Ptr<engine::Button> Button;
    engine::Ptr<engine::Image> ButtonIcon;
    engine::Ptr<engine::Image> ItemIcon;
    engine::SpriteRef EmptySlotIcon;
    engine::Color AvailavleColor{1, 1, 1, 1};
    engine::Color NotAvailavleColor{0.4f, 0.4f, 0.4f, 1};
    engine::Color HighlightedColor{1, 0.85f, 0.3f, 1};

    // Interactable exactly when available; the icon tinted available or not, then highlighted;
    // the item icon shows the sprite, hidden without one.
    virtual void UpdateSlot(bool IsAvailable, engine::SpriteRef sprite, bool highlighted);
    // Buys the slot first when it must be bought, else places the dialog's item in it.
    void OnClick();

protected:
    // A button without links takes its own button and image; its click is this slot's.
    void Awake() override;
};

}  // namespace Shop
}  // namespace Game
