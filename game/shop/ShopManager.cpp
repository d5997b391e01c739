/*
 * Runs the shop's start-up, its trade and its screen. Init registers the shop, boots items,
 * loadout, abilities and owned tables, then indexes the tiles into ShopStuff, which the searches
 * by item type read. A tap ends in ChangeCategory or SelectItem, which set activeCategory and
 * currentItem; UpdateInfo then works out the buy panel, the equip button and the info panel from
 * that selection. Purchases, rewards and free items meet in Give, which changes the owned table,
 * may equip the item, stores the result and refreshes the screen. GenerateUI rebuilds tabs,
 * containers and tiles from the catalogue.
 */
#include "game/shop/ShopManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "game/bridge/Constant.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameEvents.h"
#include "game/core/LocalizationManager.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/SalesManager.h"
#include "game/shop/PreviewRoom.h"
#include "game/shop/StuffManager.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/player/PlayerAbilityManager.h"

namespace Game {
namespace Shop {

using Economy::PlayerInfoManager;
using Economy::PlayerInfoType;
using Items::GameItem;

namespace {

// Sums and products are worked out in 64 bits and brought back here: a result past the int range
// stops at the nearest limit instead of wrapping round to the other sign.
int SaturatedInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Links may be unset, so a null object is skipped and callers need no test of their own.
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

const std::string& NameOf(const GameItem& item) { return item.gameObject()->name(); }

// The kinds whose preview a second tap takes off again; see SelectItem.
bool IsSkinOrPower(Items::ItemsTypes type) {
    return type == Items::ItemsTypes::Clothes || type == Items::ItemsTypes::Accessory || type == Items::ItemsTypes::Ability;
}

void RaiseShopEvent() { GameEvents::Sink().GetShopEvent(); }

}  // namespace

// A null item costs 0, which lets ManageBuyPanel write a price even with nothing selected.
int ShopManager::SalePrice(const GameItem* item) {
    return item ? SalePrice(item->ShopVariables.price, SalesManager::GetSale(item->ID)) : 0;
}

// Example: price 155 at 10 % gives 155 x 90 = 13950, and 13950 / 100 = 139. The product is taken
// in 64 bits because price x 100 can exceed an int.
int ShopManager::SalePrice(int price, int sale) {
    // price - price x sale / 100, fraction dropped, in whole numbers: exact for every price (a
    // float rounds prices past 2^24, so the charge and the funds test went wrong there).
    return SaturatedInt(static_cast<std::int64_t>(price) * (100 - static_cast<std::int64_t>(sale)) / 100);
}

// ---------------------------------------------------------------- trade

GameItem* ShopManager::SelectedItem() const {
    ShopItem* tile = currentItem.get();
    return tile ? tile->GameItem.get() : nullptr;
}

void ShopManager::Buy() { Buy(nullptr); }

// Charges first, then gives. Whether the item is for sale and affordable is worked out beforehand
// in UpdateInfo, which shows or hides the buy controls to match; here the price is simply
// subtracted.
void ShopManager::Buy(GameItem* item) {
    if (!item) item = SelectedItem();
    if (!item) {
        engine::Debug::LogWarning("ShopManager: no item is selected; nothing is bought");
        return;
    }
    if (ShowDebug) engine::Debug::Log("try buy item {0}", NameOf(*item));
    // The same gemPrice flag picks the balance in EnoughMoneyToBuyItem, so the funds tested and
    // the funds charged are of one currency.
    const PlayerInfoType currency = item->ShopVariables.gemPrice ? PlayerInfoType::Gems : PlayerInfoType::Money;
    PlayerInfoManager* values = PlayerInfoManager::Instance();
    // The price paid and the item owned reach the disk together: a crash between them would
    // keep the money spent without the item.
    BaseProfile::StoreGroup purchase;
    values->SetInfoValue(currency, SaturatedInt(static_cast<std::int64_t>(values->GetInfoValue(currency)) - SalePrice(item)));
    values->SavePaidValue(currency);
    RaiseShopEvent();
    // Give opens a store group of its own inside this one; the purchase group is closed only after
    // it returns, with both the payment and the item in it.
    Give(item, true);
    purchase.Close();
}

// onBuy is true for purchases and rewards and false for a free item taken by selecting it; it is
// only passed on to CanEquipInstantly. The caller checks availability, as no maximum other than 1
// is looked at here.
void ShopManager::Give(GameItem* item, bool onBuy) {
    if (!item) return;
    // The owned table and the loadout an instant equip changes are stored as one.
    BaseProfile::StoreGroup give;
    BoughtItemsTable& table = TableOf(*item);
    if (!table.Contains(item->ID)) {
        // A first purchase starts the entry at one stack, not at 1: with PerStackAmount 30 the
        // table holds 30, and the next purchase makes it 60.
        table.Set(item->ID, item->ShopVariables.PerStackAmount);
    } else {
        // An owned single item ends here: no second OnBuy, no equipping and no refresh.
        if (item->ShopVariables.MaxAmount == 1) return;
        table.Set(item->ID, SaturatedInt(static_cast<std::int64_t>(table.Get(item->ID)) + item->ShopVariables.PerStackAmount));
    }
    // The table is written before this, so the refresh inside Equip already finds the item owned.
    if (item->ShopVariables.InstantEquip || StuffManager::CanEquipInstantly(item, onBuy)) Equip(item, true);
    item->OnBuy();
    SavePlayerInfo();
    // Closed before the refresh, so the screen is redrawn after the stored state is complete.
    give.Close();
    UpdateInfo();
}

void ShopManager::SavePlayerInfo() {
    if (ShowDebug) engine::Debug::Log("Saving player info");
    SaveBI();
}

void ShopManager::Reward() {
    GameItem* item = SelectedItem();
    if (!item) {
        engine::Debug::LogWarning("ShopManager: no item is selected; nothing is rewarded");
        return;
    }
    // The item is the one asked for, whatever is selected when the video pays out.
    const engine::Ptr<ShopManager> shop(this);
    // The video pays out later, when the shop or the item may have been destroyed. The callback
    // therefore holds Ptr handles and tests both, rather than keeping raw pointers.
    const engine::Ptr<GameItem> requested(item);
    Constant::openVideo([shop, requested] {
        ShopManager* s = shop.get();
        GameItem* granted = requested.get();
        if (!s || !granted) {
            engine::Debug::LogWarning("ShopManager: the rewarded item is gone; nothing is granted");
            return;
        }
        s->Reward(granted);
    });
}

// Grants without charging. It also serves as the second half of the video reward, called from the
// callback with the item fixed at the request.
void ShopManager::Reward(GameItem* item) {
    if (!item) item = SelectedItem();
    if (!item) {
        engine::Debug::LogWarning("ShopManager: no item is selected; nothing is rewarded");
        return;
    }
    // The state may have changed while the video ran: a single item that became owned in the
    // meantime is refused here.
    if (!ItemAvailableForBuy(item)) {
        engine::Debug::LogWarning("ShopManager: {0} is no longer for sale; the reward is not granted", NameOf(*item));
        return;
    }
    RaiseShopEvent();
    Give(item, true);
}

void ShopManager::Equip() { Equip(nullptr, false); }

// The refresh follows the change of loadout, so the equip button shows the new state. Give calls
// this with equipOnly true, the screen's form without an item with false.
void ShopManager::Equip(GameItem* item, bool equipOnly) {
    if (!item) item = SelectedItem();
    StuffManager::EquipItem(item, equipOnly);
    UpdateInfo();
}

// The callback captures nothing, so the payout does not depend on this shop still existing. The
// tip spells out the amount in words, so the two must be changed together.
void ShopManager::AddMoney() {
    Constant::openVideo([] {
        PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 1000, false);
        Constant::showTip(LocalizedText("恭喜获得一千金币"));
    });
}

// Works as AddMoney does; here too the tip names the amount that is granted.
void ShopManager::AddGems() {
    Constant::openVideo([] {
        PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Gems, 100, false);
        Constant::showTip(LocalizedText("恭喜获得一百钻石"));
    });
}

// ---------------------------------------------------------------- rules

bool ShopManager::ItemAvailableForBuy(const GameItem* item) {
    if (!item) return false;
    const Items::ShopVariables& v = item->ShopVariables;
    // Level and VIP requirements count only for the first purchase. Once the item is owned,
    // further stacks skip them and depend on MaxAmount and CanBeBought.
    if (!BoughtAlredy(item))
        return v.playerLvl <= PlayerInfoManager::Level() && v.VipLvl <= PlayerInfoManager::VipLevel() && item->CanBeBought();
    // A maximum of 0 means no upper limit on the stack.
    if (v.MaxAmount == 0) return item->CanBeBought();
    // A maximum of 1 marks a single item, which cannot be bought again once owned; Give relies on
    // the same meaning.
    if (v.MaxAmount == 1) return false;
    // A stack that would reach the maximum exactly is not sold either.
    const std::int64_t after = static_cast<std::int64_t>(TableOf(*item).Get(item->ID)) + v.PerStackAmount;
    // Example with a maximum of 100 and stacks of 10: owning 80 gives 90 and is sold, owning 90
    // gives 100 and is refused.
    if (after >= v.MaxAmount) return false;
    return item->CanBeBought();
}

// Compares the discounted price, the same figure Buy subtracts; a balance exactly equal to the
// price is enough.
bool ShopManager::EnoughMoneyToBuyItem(const GameItem* item) {
    if (!item) return false;
    const int funds = item->ShopVariables.gemPrice ? PlayerInfoManager::Gems() : PlayerInfoManager::Money();
    return SalePrice(item) <= funds;
}

// InstantEquip items are left out because Give equips them on receipt, so they have no equip
// button.
bool ShopManager::ItemAvailableForEquip(const GameItem* item) {
    return item && BoughtAlredy(item) && !item->ShopVariables.InstantEquip && item->CanBeEquiped();
}

// ---------------------------------------------------------------- start-up and screen

void ShopManager::Awake() { Init(); }

// Runs once. The owned tables are loaded before the sales are drawn, and the tile index is built
// last, when the rest is ready.
void ShopManager::Init() {
    if (inited) return;
    // A refused registration stops everything below and leaves inited false, so a shop that is not
    // the registered one never loads or keeps the tables.
    if (!instance.Register(this)) return;
    LoadPreviewRoom();
    if (auto* items = Items::ItemsManager::Instance()) items->Init();
    StuffManager::Init();
    Players::PlayerAbilityManager::LoadAbilities();
    Players::PlayerAbilityManager::EnableEbilities();
    if (auto* info = Links.InfoPanelManager.get()) info->Init();
    LoadBI();
    // Nothing else draws the day's sales; they need the owned tables.
    if (auto* sales = SalesManager::Instance()) sales->Init();
    if (auto* bonuses = Missions::DailyBonusesManager::Instance()) bonuses->Init();
    // Set before FillShopStuff; GenerateUI tests this flag to know whether it has to refresh the
    // index itself.
    inited = true;
    KeepTables(this);
    FillShopStuff();
}

// The name test keeps a second copy of the room from being loaded. The load is additive, so the
// current scene stays, and asynchronous, so the room is not there yet when this returns.
void ShopManager::LoadPreviewRoom() {
    if (engine::SceneManager::GetSceneByName("ShopRoom")) return;
    engine::SceneManager::LoadSceneAsync("ShopRoom", engine::LoadSceneMode::Additive);
}

// Finds the type's list or appends an empty one, keeping the types in order of first appearance.
// The reference holds only until another type is added, since growing ShopStuff can move its
// elements.
std::vector<ShopManager::CategoryTiles>& ShopManager::CategoriesOf(Items::ItemsTypes type) {
    for (auto& [t, categories] : ShopStuff)
        if (t == type) return categories;
    ShopStuff.emplace_back(type, std::vector<CategoryTiles>{});
    return ShopStuff.back().second;
}

void ShopManager::FillShopStuff() {
    // Cleared first so that a rebuild after GenerateUI does not list tiles twice.
    ShopStuff.clear();
    engine::GameObject* tabs = Links.Categories.get();
    if (!tabs) return;
    for (engine::Transform* child : tabs->transform()->children()) {
        auto* category = child->gameObject()->GetComponent<ShopCategory>();
        // A tab without an item has no type to be filed under, so it is left out of the index.
        if (!category || !category->GameItem) continue;
        CategoryTiles entry;
        entry.category = category;
        // The container's scroll view: its first child's first child holds the tiles.
        engine::GameObject* container = category->Container.get();
        engine::Transform* content = nullptr;
        if (container && container->transform()->childCount() > 0) {
            engine::Transform* viewport = container->transform()->GetChild(0);
            if (viewport->childCount() > 0) content = viewport->GetChild(0);
        }
        if (content)
            for (engine::Transform* tile : content->children())
                if (auto* item = tile->gameObject()->GetComponent<ShopItem>()) entry.tiles.emplace_back(item);
        // Filed under the type of the tab's own item, not those of its tiles, so GetShopItemByType
        // looks only in tabs of the wanted type. A category with no tiles is recorded as well.
        CategoriesOf(category->GameItem->Type).push_back(std::move(entry));
    }
}

// Listeners of the opening event run before the first category is chosen, so they still see the
// previous selection.
void ShopManager::Enable() {
    ShopOpeningEvent.Invoke();
    ChangeCategory(GetFirstCategory());
}

void ShopManager::Disable() { ShopCloseningEvent.Invoke(); }

// There is no stored flag: the screen counts as open while the tabs object and all its parents are
// active.
bool ShopManager::IsOpen() const {
    engine::GameObject* tabs = Links.Categories.get();
    return tabs && tabs->activeInHierarchy();
}

ShopCategory* ShopManager::GetFirstCategory() const {
    engine::GameObject* tabs = Links.Categories.get();
    if (!tabs) return nullptr;
    for (engine::Transform* child : tabs->transform()->children())
        if (auto* category = child->gameObject()->GetComponent<ShopCategory>()) return category;
    return nullptr;
}

// A missing category or container gives null, which SelectItem ignores.
ShopItem* ShopManager::GetFirstItemInCategory(ShopCategory* category) const {
    engine::GameObject* container = category ? category->Container.get() : nullptr;
    return container ? container->GetComponentInChildren<ShopItem>(true) : nullptr;
}

// Hides the old container, shows the new one and selects its first tile. A category without tiles
// leaves the earlier currentItem selected.
void ShopManager::ChangeCategory(ShopCategory* category) {
    if (!category) return;
    if (ShopCategory* previous = activeCategory.get()) {
        // Hiding comes before showing: when the active category is chosen again, both calls act on
        // the same container and it must end up visible.
        Show(previous->Container.get(), false);
        if (auto* back = previous->Back.get()) back->SetSprite(ShopIcons.ShopButtonOff);
    }
    Show(category->Container.get(), true);
    activeCategory = category;
    if (auto* back = category->Back.get()) back->SetSprite(ShopIcons.ShopCategoryOn);
    SelectItem(GetFirstItemInCategory(category));
}

// Moves the highlight, previews the item, takes it at once if it is free, and refreshes the
// screen. currentItem is set early because UpdateInfo, also reached through Give, reads the
// selection from it.
void ShopManager::SelectItem(ShopItem* tile) {
    if (!tile) return;
    ShopItem* previous = currentItem.get();
    if (previous)
        if (auto* back = previous->Back.get()) back->SetSprite(ShopIcons.ShopButtonOff);
    // Has to be worked out before currentItem is overwritten, or every tap would look like a
    // repeated one.
    const bool tappedAgain = previous == tile && selected;
    currentItem = tile;
    if (auto* back = tile->Back.get()) back->SetSprite(ShopIcons.ShopItemOn);
    GameItem* item = tile->GameItem.get();
    if (!item) return;
    item->UpdateItem();
    PreviewManager* preview = PreviewManager::Instance();
    // Taps on the same jacket alternate: the first shows it, the second takes it off and clears
    // selected, the third shows it again. Other kinds are shown anew on each tap.
    if (tappedAgain && IsSkinOrPower(item->Type)) {
        // The player's current look without the item.
        if (preview) preview->ShowItem(tile, true);
        selected = false;
    } else {
        if (preview) preview->ShowItem(tile, false);
        selected = true;
    }
    if (ShowDebug) engine::Debug::Log("item selected {0}", NameOf(*item));
    // The test uses the list price, so an item discounted to 0 is not handed out. An owned single
    // item is no longer available and is not given twice.
    if (item->ShopVariables.price == 0 && ItemAvailableForBuy(item)) Give(item, false);
    UpdateInfo();
}

// Works everything out anew from the selected item and changes no ownership, so it may be called
// after any change of funds, ownership or loadout.
void ShopManager::UpdateInfo() {
    GameItem* item = SelectedItem();
    if (!item) return;
    const bool available = ItemAvailableForBuy(item);
    const bool equipped = StuffManager::AlredyEquiped(item);
    ManageBuyPanel(available, EnoughMoneyToBuyItem(item));
    // While more of an owned item can still be bought, the buy panel takes precedence and the
    // equip button stays hidden.
    ManageEquipButton(ItemAvailableForEquip(item) && !available, equipped);
    if (auto* info = Links.InfoPanelManager.get()) info->ShowItemInfo(item, BoughtAlredy(item));
}

// The buy and reward buttons exclude each other: with enough funds the player pays, otherwise a
// video is offered. The price shown is the one after the sale.
void ShopManager::ManageBuyPanel(bool itemIsAvailableForBuy, bool enoughtMoney) {
    Show(Links.BuyPanel.get(), itemIsAvailableForBuy);
    Show(Links.BuyButton.get(), enoughtMoney);
    Show(Links.RewardButton.get(), !enoughtMoney);
    GameItem* item = SelectedItem();
    if (auto* price = Links.Price.get()) {
        price->SetColor(enoughtMoney ? ShopIcons.AvailablePriceColor : ShopIcons.NotAvailablePriceColor);
        price->SetText(std::to_string(SalePrice(item)));
    }
    if (auto* icon = Links.PriceIcon.get())
        icon->SetSprite(item && item->ShopVariables.gemPrice ? ShopIcons.Gems : ShopIcons.Money);
}

void ShopManager::ManageEquipButton(bool interactable, bool alreadyEquiped) {
    engine::GameObject* button = Links.EquipButton.get();
    if (!button) return;
    if (auto* image = button->GetComponent<engine::Image>()) image->SetSprite(alreadyEquiped ? ShopIcons.Unequip : ShopIcons.Equip);
    button->SetActive(interactable);
}

// If no money bonus is on the tiles, the screen stays as it is. ChangeCategory selects the first
// tile of the category, so the wanted tile has to be selected after it.
void ShopManager::JumpToMoneyCategory() {
    ShopCategory* category = nullptr;
    ShopItem* tile = nullptr;
    if (!GetShopItemByType<Items::GameItemBonus>(Items::ItemsTypes::Bonus, {Items::BonusTypes::Money}, category, tile)) return;
    ChangeCategory(category);
    SelectItem(tile);
}

// Picks the panel by the item's type. currDialogPanel remembers it, so that UpdateDialogPanel and
// CloseDialogPanel act on the same panel; with no match an open panel is left alone.
void ShopManager::OpenDialogPanel(GameItem* item) {
    if (!item) return;
    ShopDialogPanel* panel = nullptr;
    for (const engine::Ptr<ShopDialogPanel>& candidate : Links.DialogPanelPrefabs) {
        ShopDialogPanel* p = candidate.get();
        if (p && std::find(p->DialogPanelTypes.begin(), p->DialogPanelTypes.end(), item->Type) != p->DialogPanelTypes.end())
            panel = p;  // the last match wins
    }
    if (!panel) return;
    if (auto* placeholder = Links.DialogPanelPlaceholder.get()) placeholder->gameObject()->SetActive(true);
    panel->gameObject()->SetActive(true);
    currDialogPanel = panel;
    panel->UpdatePanel(item);
}

void ShopManager::UpdateDialogPanel(GameItem* item) {
    if (auto* panel = currDialogPanel.get()) panel->UpdatePanel(item);
}

// currDialogPanel keeps its value, so a later UpdateDialogPanel still fills the hidden panel.
void ShopManager::CloseDialogPanel() {
    if (auto* panel = currDialogPanel.get()) panel->gameObject()->SetActive(false);
    if (auto* placeholder = Links.DialogPanelPlaceholder.get()) placeholder->gameObject()->SetActive(false);
}

// Shares the placeholder and currDialogPanel with the item dialogs, so CloseDialogPanel closes
// this panel too.
void ShopManager::OpenGemsPanel() {
    ShopDialogPanel* panel = BuyGemsPanel.get();
    if (!panel) return;
    if (auto* placeholder = Links.DialogPanelPlaceholder.get()) placeholder->gameObject()->SetActive(true);
    panel->gameObject()->SetActive(true);
    currDialogPanel = panel;
    panel->UpdatePanel(SelectedItem());
}

void ShopManager::CloseGemsPanel() {
    if (auto* panel = BuyGemsPanel.get()) panel->gameObject()->SetActive(false);
    if (auto* placeholder = Links.DialogPanelPlaceholder.get()) placeholder->gameObject()->SetActive(false);
}

// Offsets are measured from the anchors. With the anchors on the parent's corners and zero
// offsets, the panel fills its parent at any size.
void ShopManager::FixPanelRect(engine::Transform* t) {
    auto* rect = dynamic_cast<engine::RectTransform*>(t);
    if (!rect) return;
    rect->SetLocalScale({1, 1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}

// ---------------------------------------------------------------- catalogue tool

void ShopManager::ClearPlaceholder(engine::Transform* t) {
    if (!t) return;
    // The list is copied because destroying a child at once takes it out of the parent while the
    // loop is still running.
    const std::vector<engine::Transform*> children = t->children();
    for (engine::Transform* child : children) engine::DestroyImmediate(child->gameObject());
}

void ShopManager::ClearCategories() {
    if (auto* tabs = Links.Categories.get()) ClearPlaceholder(tabs->transform());
}

void ShopManager::ClearElements() {
    if (auto* elements = Links.Elements.get()) ClearPlaceholder(elements->transform());
}

// Climbs to the topmost ancestor; an object without a parent is its own result, and null stays
// null.
engine::Transform* ShopManager::getProtoParent(engine::Transform* t) {
    while (t && t->parent()) t = t->parent();
    return t;
}

// Makes a tab and its container as a pair. The container is appended to Elements, where GenerateUI
// picks it up as the last child.
void ShopManager::CreateShopCategory(GameItem* item) {
    engine::GameObject* tabs = Links.Categories.get();
    engine::GameObject* elements = Links.Elements.get();
    if (!item || !tabs || !elements || !BlankCategory || !BlankContainer) return;
    engine::GameObject* tab = engine::Instantiate(*BlankCategory, tabs->transform());
    tab->SetName(NameOf(*item));
    engine::GameObject* container = engine::Instantiate(*BlankContainer, elements->transform());
    container->SetName(NameOf(*item));
    FixPanelRect(container->transform());
    if (auto* category = tab->GetComponent<ShopCategory>()) {
        category->GameItem = item;
        category->Container = container;
        // Must follow the two assignments: SetUP takes the icon from the item and hides the
        // container.
        category->SetUP();
    }
}

void ShopManager::CreateShopItem(GameItem* item, engine::Transform* container) {
    if (!item || !container || !BlankElement) return;
    engine::Transform* content = container->Find("Viewport/Content");
    // A container without the scroll view's inner objects receives the tiles directly.
    if (!content) content = container;
    engine::GameObject* tile = engine::Instantiate(*BlankElement, content);
    tile->SetName(NameOf(*item));
    if (auto* element = tile->GetComponent<ShopItem>()) {
        element->GameItem = item;
        element->SetUP();
    }
}

// Each visible division of the catalogue becomes a tab with a container, and its visible items
// become tiles. Old objects are destroyed first, or each run would add a second set.
void ShopManager::GenerateUI() {
    ClearCategories();
    ClearElements();
    engine::GameObject* root = GameItemsHierarhy.get();
    Items::ItemsManager* items = root ? root->GetComponent<Items::ItemsManager>() : Items::ItemsManager::Instance();
    if (items) {
        items->AssembleGameitems();
        if (!root) root = items->gameObject();
    }
    if (root) {
        for (GameItem* division : root->GetComponentsInChildren<GameItem>()) {
            if (!division->ShopVariables.isDivision || division->ShopVariables.HideInShop) continue;
            CreateShopCategory(division);
            engine::GameObject* elements = Links.Elements.get();
            const int count = elements ? elements->transform()->childCount() : 0;
            // The container just made is the last child. If none could be made, Elements is still
            // empty from the clearing and the division is skipped.
            engine::Transform* container = count > 0 ? elements->transform()->GetChild(count - 1) : nullptr;
            if (!container) continue;
            for (GameItem* item : division->GetComponentsInChildren<GameItem>()) {
                // The search also returns the division itself, which must not become a tile.
                // Nested divisions get a tab of their own in the outer loop.
                if (item == division || item->ShopVariables.isDivision || item->ShopVariables.HideInShop) continue;
                CreateShopItem(item, container);
            }
        }
    }
    // Before start-up this is left to Init, which builds the index itself.
    if (inited) FillShopStuff();
    engine::Debug::Log("Shop UI is generated");
}

// ---------------------------------------------------------------- dialogs and tiles

void ShopElement::SetUP() {
    if (auto* icon = Icon.get())
        if (GameItem) icon->SetSprite(GameItem->ShopVariables.ItemIcon);
}

void ShopElement::OnPointerClick(engine::PointerEventData&) { OnClick(); }

// Containers start hidden; ChangeCategory shows the one that is chosen.
void ShopCategory::SetUP() {
    ShopElement::SetUP();
    Show(Container.get(), false);
}

void ShopCategory::OnPointerClick(engine::PointerEventData& eventData) {
    ShopElement::OnPointerClick(eventData);
    if (auto* shop = ShopManager::Instance()) shop->ChangeCategory(this);
}

void ShopItem::OnPointerClick(engine::PointerEventData& eventData) {
    ShopElement::OnPointerClick(eventData);
    if (auto* shop = ShopManager::Instance()) shop->SelectItem(this);
}

}  // namespace Shop
}  // namespace Game
