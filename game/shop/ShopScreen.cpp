/*
 * Draws the shop's tiles, the info panel of the selected item and the slots of the dialogs. Tiles
 * refresh their owned and sale marks when enabled. ShopManager::UpdateInfo hands the selected item
 * to ShowItemInfo, which switches to the panel for its type, has it fill in its fields and then
 * settles the blocked notice. The weapon panel and that notice remember a category and tile found
 * through ShopManager, which their jump methods open. Dialog panels work out every slot in
 * UpdatePanel, and a click on a slot goes back to its panel.
 */
#include "game/shop/ShopScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/bridge/Constant.h"
#include "game/core/LocalizationManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/SalesManager.h"
#include "game/shop/ShopManager.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/JointAmmoContainer.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Shop {

using Economy::PlayerInfoManager;
using Items::GameItem;
using Items::ItemsTypes;

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetText(const engine::Ptr<engine::Text>& text, std::string value) {
    if (auto* t = text.get()) t->SetText(std::move(value));
}

// The range is set before the value, so the value is applied to this item's limits and not to
// those of the item shown before.
void SetSlider(const engine::Ptr<engine::Slider>& slider, float max, float value) {
    if (auto* s = slider.get()) {
        s->SetMinValue(0);
        s->SetMaxValue(max);
        s->SetValue(value);
    }
}

ShopInfoPanelManager* Manager() { return ShopInfoPanelManager::Instance(); }

// The caller passes these texts through LocalizedText, so they are source texts for translation
// and not the final wording.
const char* DamageTypeName(Damage::DamageType type) {
    switch (type) {
        case Damage::DamageType::Instant: return "瞬间伤害";
        case Damage::DamageType::MeleeHit: return "近战攻击";
        case Damage::DamageType::Bullet: return "子弹伤害";
        case Damage::DamageType::Explosion: return "爆炸伤害";
        case Damage::DamageType::Water: return "水体伤害";
        case Damage::DamageType::Collision: return "碰撞伤害";
        case Damage::DamageType::Energy: return "能量伤害";
    }
    return "";
}

}  // namespace

// ---------------------------------------------------------------- tiles

void ShopItem::OnEnable() {
    // Both marks are read afresh whenever the tile is enabled, for instance when ChangeCategory
    // shows its container.
    ShowOwned();
    CheckSale();
}

// Exactly one of the two icons is on; a tile without an item counts as not owned.
void ShopItem::ShowOwned() {
    const bool owned = GameItem && OwnedItems::BoughtAlredy(GameItem.get());
    Show(HaveIcon.get(), owned);
    Show(HaventIcon.get(), !owned);
}

// The badge is visible only for a discount above 0. When the sale comes without a sprite, the
// badge keeps the picture it has.
void ShopItem::CheckSale() {
    engine::Image* badge = SaleImage.get();
    if (!badge) return;
    engine::SpriteRef sprite;
    const int sale = GameItem ? SalesManager::GetSale(GameItem->ID, sprite) : 0;
    badge->gameObject()->SetActive(sale > 0);
    if (sale > 0 && sprite) badge->SetSprite(std::move(sprite));
}

// ---------------------------------------------------------------- info panels

void ShopInfoPanel::ShowInfo(GameItem* incItem) {
    if (!incItem) return;
    const Items::ShopVariables& v = incItem->ShopVariables;
    SetText(ItemName, v.Name);
    Constant::changeState(5);
    SetText(Description, v.Description);
    ShopInfoPanelManager* manager = Manager();
    // Without a manager the colours fall back to white for a met requirement and red for one that
    // is not.
    const engine::Color ok = manager ? manager->ReqSatisfiedColor : engine::Color(1, 1, 1, 1);
    const engine::Color notOk = manager ? manager->ReqNotSatisfiedColor : engine::Color(1, 0, 0, 1);
    if (auto* lvl = LvlRequirement.get()) {
        lvl->SetText(std::to_string(v.playerLvl));
        // Reaching the required level is enough: level 5 satisfies a requirement of 5, level 4 is
        // marked as not satisfied.
        lvl->SetColor(PlayerInfoManager::Level() < v.playerLvl ? notOk : ok);
    }
    if (auto* vip = VipRequirement.get()) {
        vip->SetText(std::to_string(v.VipLvl));
        vip->SetColor(PlayerInfoManager::VipLevel() < v.VipLvl ? notOk : ok);
    }
}

// The base call fills the common fields first, so an item of another kind still shows its name,
// description and requirements before the cast fails.
void ShopInfoPanelAmmo::ShowInfo(GameItem* incItem) {
    ShopInfoPanel::ShowInfo(incItem);
    auto* ammo = dynamic_cast<Items::GameItemAmmo*>(incItem);
    if (!ammo) {
        engine::Debug::LogWarning("Пытался показать инфо о патронах для неизвестного типа предмета.");
        return;
    }
    SetText(AmmoTypeText, LocalizedText("弹药类型: ") + std::string(engine::ToString(ammo->AmmoType)));
    // Stays 0 when there is no ammo manager or no container for this type, so the panel still
    // shows a number.
    int count = 0;
    if (auto* manager = Weapons::AmmoManager::Instance())
        if (auto* container = manager->GetContainer(ammo->AmmoType)) count = container->AmmoCount();
    SetText(CurrAmmoAmountText, LocalizedText("当前数量: ") + std::to_string(count));
}

void ShopInfoPanelPowerUp::ShowInfo(GameItem* incItem) {
    ShopInfoPanel::ShowInfo(incItem);
    auto* powerUp = dynamic_cast<Items::GameItemPowerUp*>(incItem);
    if (!powerUp) {
        engine::Debug::LogWarning("Пытался показать инфо PowerUp'а для неизвестного типа предмета.");
        return;
    }
    const int charges = OwnedItems::GetBIValue(powerUp->ID, powerUp->ShopVariables.gemPrice);
    // The full bar is the time all owned charges last together: 3 charges of 60 make 180, so 90
    // remaining fills half of it.
    SetSlider(RemainingTimeSlider, static_cast<float>(charges) * static_cast<float>(powerUp->Duration),
              static_cast<float>(powerUp->RemainingDuration));
    SetSlider(RemainingCooldownSlider, static_cast<float>(powerUp->Cooldawn), static_cast<float>(powerUp->RemainingCooldawn));
}

void ShopInfoPanelWeapons::ShowInfo(GameItem* incItem) {
    ShopInfoPanel::ShowInfo(incItem);
    auto* item = dynamic_cast<Items::GameItemWeapon*>(incItem);
    if (!item) {
        engine::Debug::LogWarning("Пытался показать инфо оружия для неизвестного типа предмета.");
        return;
    }
    // The figures come from the weapon's prototype, so no weapon has to be created to show them.
    const Weapons::Weapon* weapon = item->Weapon ? item->Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
    if (!weapon) return;
    const float maxDamage = Items::GameItemWeapon::maxDamage;
    // Damage above the scale's maximum is capped and fills the bar completely.
    SetSlider(DamageSlider, maxDamage, std::min(weapon->Damage, maxDamage));
    const float minDelay = Items::GameItemWeapon::minAttackDelay;
    // Speed is the inverse of the delay, so a faster weapon fills more of the bar: a smallest
    // delay of 0.1 sets the maximum to 10, and a delay of 0.5 shows 2. A delay of 0 or less shows
    // 0 instead of being divided by.
    SetSlider(AttackSpeedSlider, minDelay > 0 ? 1 / minDelay : 0, weapon->AttackDelay > 0 ? 1 / weapon->AttackDelay : 0);
    // Whole percents, as every other percent on the screen.
    SetText(DefenceIgnorenceText, LocalizedText("防御: ") + std::to_string(std::lround(weapon->DefenceIgnorence * 100)) + "%");
    SetText(DamageTypeText, LocalizedText("伤害类型: ") + LocalizedText(DamageTypeName(weapon->WeaponDamageType)));    const bool usesAmmo = weapon->AmmoType != Weapons::AmmoTypes::None;
    Show(AmmoTypeContainer.get(), usesAmmo);
    // Cleared before the early return, so that JumpToAmmoBuying cannot lead to the ammo of the
    // weapon shown before.
    ammoCategory = nullptr;
    ammoShopItem = nullptr;
    if (!usesAmmo) return;
    SetText(AmmoTypeText, std::string(engine::ToString(weapon->AmmoType)));
    if (ShopManager* shop = ShopManager::Instance()) {
        ShopCategory* category = nullptr;
        ShopItem* tile = nullptr;
        shop->GetShopItemByType<Items::GameItemAmmo>(ItemsTypes::PatronContainer, {weapon->AmmoType}, category, tile);
        ammoCategory = category;
        ammoShopItem = tile;
        if (auto* image = AmmoTypeImage.get())
            image->SetSprite(tile && tile->GameItem ? tile->GameItem->ShopVariables.ItemIcon : nullptr);
    }
}

void ShopInfoPanelWeapons::JumpToAmmoBuying() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop || !ammoCategory || !ammoShopItem) return;
    // Taken out before ChangeCategory, which selects the first tile and refreshes the info panel
    // on the way; a ShowInfo on this panel would replace ammoShopItem. The wanted tile is then
    // selected last.
    ShopItem* tile = ammoShopItem.get();
    shop->ChangeCategory(ammoCategory.get());
    shop->SelectItem(tile);
}

// Called by the shop's start-up and again by ShowItemInfo; the flag makes the later calls do
// nothing, so either may come first.
void ShopInfoPanelManager::Init() {
    if (inited) return;
    instance.Register(this);
    if (ShopInfoPanel* panel = DefaultInfoPanelPrefab.get()) {
        currInfoPanel = panel;
        currPanelGO = panel->gameObject();
        panel->gameObject()->SetActive(true);
    }
    inited = true;
}

// The first panel of the type wins; types without one share the default panel, which may itself be
// unset.
ShopInfoPanel* ShopInfoPanelManager::GetPanelByType(ItemsTypes type) const {
    for (const auto& panel : InfoPanelsPrefabs)
        if (panel && panel->Type == type) return panel.get();
    return DefaultInfoPanelPrefab.get();
}

// UpdateInfo passes ownership as isAvailable, so here "available" means already bought, not for
// sale.
void ShopInfoPanelManager::ShowItemInfo(GameItem* item, bool isAvailable) {
    if (!item) return;
    Init();
    ShopInfoPanel* current = currInfoPanel.get();
    if (!current || current->Type != item->Type) {
        ShopInfoPanel* next = GetPanelByType(item->Type);
        // An item type without a panel of its own gets the default one each time, so next can
        // equal current; it must not be switched off then.
        if (current && current != next) current->gameObject()->SetActive(false);
        if (next) next->gameObject()->SetActive(true);
        currInfoPanel = next;
        currPanelGO = next ? next->gameObject() : nullptr;
    }
    if (ShopInfoPanel* panel = currInfoPanel.get()) panel->ShowInfo(item);
    ShowBlockedItemPanel(item, isAvailable);
}

// Tells why an item that is not owned cannot be bought yet. The notice appears when the VIP level
// or the player level is too low, and is hidden for owned items.
void ShopInfoPanelManager::ShowBlockedItemPanel(GameItem* item, bool isAvailable) {
    engine::GameObject* blocked = BlockedItemPanel.get();
    if (!item) return;
    if (isAvailable) {
        Show(blocked, false);
        return;
    }
    const Items::ShopVariables& v = item->ShopVariables;
    const bool vipTooLow = PlayerInfoManager::VipLevel() < v.VipLvl;
    const bool levelTooLow = PlayerInfoManager::Level() < v.playerLvl;
    // Reset before the search, so an item blocked by player level alone leaves JumpToVIP without a
    // target.
    currentShopItem = nullptr;
    currentItemCategory = nullptr;
    if (vipTooLow) {
        ShopCategory* category = nullptr;
        ShopItem* tile = nullptr;
        if (ShopManager* shop = ShopManager::Instance())
            shop->GetShopItemByType<Items::GameItemBonus>(ItemsTypes::Bonus, {Items::BonusTypes::VIP, v.VipLvl}, category, tile);
        currentItemCategory = category;
        currentShopItem = tile;
        if (auto* image = VIPImage.get()) {
            image->gameObject()->SetActive(true);
            image->SetSprite(tile && tile->GameItem ? tile->GameItem->ShopVariables.ItemIcon : nullptr);
        }
    } else if (auto* image = VIPImage.get()) {
        image->gameObject()->SetActive(false);
    }
    SetText(LvlText, std::to_string(v.playerLvl));
    Show(blocked, vipTooLow || levelTooLow);
}

void ShopInfoPanelManager::JumpToVIP() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop || !currentItemCategory || !currentShopItem) return;
    // Kept in a local because ChangeCategory selects another tile first, and the blocked check for
    // that tile may clear or replace currentShopItem.
    ShopItem* tile = currentShopItem.get();
    shop->ChangeCategory(currentItemCategory.get());
    shop->SelectItem(tile);
}

void ShopInfoPanelManager::FixPanelRect(engine::Transform* t) { ShopManager::FixPanelRect(t); }

// ---------------------------------------------------------------- dialogs

void ShopDialogPanel::UpdatePanel(GameItem* item) {
    // A null item means a refresh for the item already held, so callers with nothing selected do
    // not wipe it.
    if (item) currItem = item;
    for (const auto& helper : DialogHelpers) {
        DialogSlotHelper* slot = helper.get();
        if (!slot) continue;
        // Availability first: it decides whether the slot must be bought, which picks its image.
        const bool available = CheckAvailable(slot, currItem.get());
        engine::SpriteRef image = GetImage(slot);
        const bool highlighted = CheckHighlighted(slot, currItem.get());
        slot->UpdateSlot(available, std::move(image), highlighted);
    }
}

// Closing goes through the shop, which hides the placeholder along with the current panel.
void ShopDialogPanel::Deinit() {
    if (ShopManager* shop = ShopManager::Instance()) shop->CloseDialogPanel();
}

void DialogSlotHelper::Awake() {
    // Links left unset are filled from the components on the same object; the click handler is
    // added after that, so it finds the button either way.
    if (!Button) Button = GetComponent<engine::Button>();
    if (!ButtonIcon) ButtonIcon = GetComponent<engine::Image>();
    if (engine::Button* button = Button.get()) {
        // The button may outlive this helper, so the handler holds a Ptr and tests it instead of
        // capturing this.
        const engine::Ptr<DialogSlotHelper> self(this);
        button->onClick.Add([self] {
            if (self) self->OnClick();
        });
    }
}

// An unavailable slot cannot be pressed. A null sprite hides the item icon, which marks an empty
// slot.
void DialogSlotHelper::UpdateSlot(bool IsAvailable, engine::SpriteRef sprite, bool highlighted) {
    if (engine::Button* button = Button.get()) button->SetInteractable(IsAvailable);
    if (engine::Image* icon = ButtonIcon.get()) {
        icon->SetColor(IsAvailable ? AvailavleColor : NotAvailavleColor);
        // Applied last, so the highlight covers the colour for available or not available.
        if (highlighted) icon->SetColor(HighlightedColor);
    }
    if (engine::Image* item = ItemIcon.get()) {
        item->gameObject()->SetActive(sprite != nullptr);
        if (sprite) item->SetSprite(std::move(sprite));
    }
}

void DialogSlotHelper::OnClick() {
    ShopDialogPanel* panel = DialogPanel.get();
    if (!panel) return;
    // BuyFirst sends the click to the purchase of the slot; otherwise the panel goes on with the
    // slot itself.
    if (BuyFirst) panel->BuySlot(this);
    else panel->ProceedSlot(this);
}

}  // namespace Shop
}  // namespace Game
