#pragma once
// The shop screen's tiles and info panels, and the preview room's entry points, as far as the
// shop needs them: a tab (ShopCategory) or a tile (ShopItem) shows its item's icon and answers a
// tap; the info panel manager and the preview room take their calls and show nothing yet.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"
#include "game/progress/ItemsTypes.h"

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

// A tile.
class ShopItem : public ShopElement {
public:
    engine::Ptr<engine::Image> SaleImage;
    engine::Ptr<engine::GameObject> HaventIcon;
    engine::Ptr<engine::GameObject> HaveIcon;

    void OnPointerClick(engine::PointerEventData& eventData) override;
};

// The info panel of the selected item. Nothing is shown yet.
class ShopInfoPanelManager : public engine::Behaviour {
public:
    void Init() {}
    void ShowItemInfo(Items::GameItem*, bool) {}
};

// The preview room's manager; the room shows nothing yet.
class PreviewManager : public engine::Behaviour {
public:
    // The registered manager, else the first in the loaded scenes, else null.
    static PreviewManager* Instance() { return instance.Get(); }
    void ShowItem(ShopItem*, bool) {}

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PreviewManager> instance{{.missing = engine::WhenMissing::FindInScene}};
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

// A slot dialog over the shop screen: the kinds of item it serves and the item being placed.
// Its slots come with the dialogs; refreshing them does nothing yet.
class ShopDialogPanel : public engine::Behaviour {
public:
    std::vector<Items::ItemsTypes> DialogPanelTypes;
    engine::Ptr<Items::GameItem> currItem;

    // currItem = item when given; the slots' refresh comes with the dialogs.
    void UpdatePanel(Items::GameItem* item);
};

}  // namespace Shop
}  // namespace Game
