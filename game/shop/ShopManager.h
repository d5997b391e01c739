#pragma once
// The one place where items become the player's: the shop boots the item system at scene start,
// keeps the two tables of owned items (bought with money, bought with gems) and stores them,
// sells and gives items, grants rewarded-video money and gems, and drives the shop screen.
//
// The owned tables are OwnedItems (game/progress/OwnedItems.h).
//
// Where the game always went wrong and this shop does not:
// - a rewarded item is the one selected when the video was asked for, checked again for sale
//   when the reward arrives; Buy() and Reward() with nothing selected log and do nothing;
// - what a purchase pays is stored at once, like the goods, so a crash cannot refund it.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"
#include "game/progress/GameItem.h"
#include "game/progress/OwnedItems.h"
#include "game/shop/ShopScreen.h"

namespace Game {
namespace Shop {

struct ShopLinks {
    engine::Ptr<engine::GameObject> Categories;  // holds the category tabs
    engine::Ptr<engine::GameObject> Elements;    // holds the category containers
    engine::Ptr<ShopInfoPanelManager> InfoPanelManager;
    engine::Ptr<engine::Image> PriceIcon;
    engine::Ptr<engine::Text> Price;
    engine::Ptr<engine::GameObject> BuyPanel;
    engine::Ptr<engine::GameObject> EquipButton;
    engine::Ptr<engine::GameObject> BuyButton;
    engine::Ptr<engine::Transform> DialogPanelPlaceholder;
    std::vector<engine::Ptr<ShopDialogPanel>> DialogPanelPrefabs;
    engine::Ptr<engine::Image> Background;
    engine::Ptr<engine::GameObject> RewardButton;  // watch a video instead of paying
};

struct ShopIcons {
    engine::SpriteRef Money, Gems, Equip, Unequip, LockedSlotSprite, ShopButtonOff, ShopCategoryOn, ShopItemOn;
    engine::Color AvailablePriceColor = engine::Color(1, 1, 1, 1);
    engine::Color NotAvailablePriceColor = engine::Color(1, 0, 0, 1);
};

// The owned tables and their operations (LoadBI, GetBIValue, BoughtAlredy, ...) come from
// OwnedItems, where the weapons read them too.
class ShopManager : public engine::Behaviour, public OwnedItems {
public:
    // One category and its tiles, in screen order.
    struct CategoryTiles {
        engine::Ptr<ShopCategory> category;
        std::vector<engine::Ptr<ShopItem>> tiles;
    };

    bool ShowDebug = false;
    ShopLinks Links;
    Shop::ShopIcons ShopIcons;
    engine::Ptr<engine::GameObject> GameItemsHierarhy;  // the catalogue's root (its ItemsManager)
    const engine::Template* BlankElement = nullptr;    // a tile
    const engine::Template* BlankCategory = nullptr;   // a tab
    const engine::Template* BlankContainer = nullptr;  // a scroll view: "Viewport/Content" holds the tiles
    engine::Ptr<ShopDialogPanel> BuyGemsPanel;

    engine::Ptr<ShopCategory> activeCategory;
    engine::Ptr<ShopItem> currentItem;
    bool selected = false;  // the current tile was tapped once
    engine::Ptr<ShopDialogPanel> currDialogPanel;
    bool inited = false;

    engine::Event<> ShopOpeningEvent;    // callbacks when the screen opens, in the order added
    engine::Event<> ShopCloseningEvent;  // callbacks when it closes
    std::vector<std::pair<Items::ItemsTypes, std::vector<CategoryTiles>>> ShopStuff;

    // The registered shop, else the first in the loaded scenes, else null.
    static ShopManager* Instance() { return instance.Get(); }

    // The price after the item's sale, fraction dropped: what is shown, tested and charged.
    static int SalePrice(const Items::GameItem* item);
    // price - price x sale / 100, the fraction dropped (whole-number arithmetic, exact).
    static int SalePrice(int price, int sale);

    // Trade. The forms without an item act on the selected tile's item.
    void Buy();
    void Buy(Items::GameItem* item);
    // Adds the item to its table (or a stack; an owned single item is left alone), equips it
    // when it says so, then OnBuy, stores the tables and refreshes the screen.
    void Give(Items::GameItem* item, bool onBuy);
    // A rewarded video for the selected item; the item is granted when the video pays out, if it
    // is still for sale.
    void Reward();
    void Reward(Items::GameItem* item);
    void Equip();
    void Equip(Items::GameItem* item, bool equipOnly);
    // Rewarded videos for 1000 money / 100 gems.
    void AddMoney();
    void AddGems();
    void SavePlayerInfo();

    // Rules.
    static bool ItemAvailableForBuy(const Items::GameItem* item);
    static bool EnoughMoneyToBuyItem(const Items::GameItem* item);
    static bool ItemAvailableForEquip(const Items::GameItem* item);

    // The first tile of the kind whose item is a T matching the parameters; null otherwise.
    template <class T>
    T* GetShopItemByType(Items::ItemsTypes itemType, const Items::ItemParameters& parametrs) {
        ShopCategory* category = nullptr;
        ShopItem* item = nullptr;
        return GetShopItemByType<T>(itemType, parametrs, category, item);
    }
    template <class T>
    T* GetShopItemByType(Items::ItemsTypes itemType, const Items::ItemParameters& parametrs, ShopCategory*& category,
                         ShopItem*& item) {
        category = nullptr;
        item = nullptr;
        for (auto& [type, categories] : ShopStuff) {
            if (type != itemType) continue;
            for (CategoryTiles& c : categories)
                for (const engine::Ptr<ShopItem>& tile : c.tiles) {
                    ShopItem* t = tile.get();
                    T* found = t ? dynamic_cast<T*>(t->GameItem.get()) : nullptr;
                    if (found && found->SameParametrWithOther(parametrs)) {
                        category = c.category.get();
                        item = t;
                        return found;
                    }
                }
        }
        return nullptr;
    }

    // Screen.
    void Init();
    void Enable();
    void Disable();
    bool IsOpen() const;
    void ChangeCategory(ShopCategory* category);
    void SelectItem(ShopItem* tile);
    void UpdateInfo();
    void ManageBuyPanel(bool itemIsAvailableForBuy, bool enoughtMoney);
    void ManageEquipButton(bool interactable, bool alreadyEquiped);
    ShopCategory* GetFirstCategory() const;
    ShopItem* GetFirstItemInCategory(ShopCategory* category) const;
    void JumpToMoneyCategory();
    void OpenDialogPanel(Items::GameItem* item);
    void UpdateDialogPanel(Items::GameItem* item);
    void CloseDialogPanel();
    void OpenGemsPanel();
    void CloseGemsPanel();
    static void FixPanelRect(engine::Transform* t);
    // Catalogue tool: rebuilds every tab, container and tile from the catalogue.
    void GenerateUI();
    void CreateShopCategory(Items::GameItem* item);
    void CreateShopItem(Items::GameItem* item, engine::Transform* container);
    void ClearCategories();
    void ClearElements();
    static void ClearPlaceholder(engine::Transform* t);
    static engine::Transform* getProtoParent(engine::Transform* t);
    void LoadPreviewRoom();

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    Items::GameItem* SelectedItem() const;
    void FillShopStuff();
    std::vector<CategoryTiles>& CategoriesOf(Items::ItemsTypes type);

    static inline engine::SceneSingleton<ShopManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Shop
}  // namespace Game
