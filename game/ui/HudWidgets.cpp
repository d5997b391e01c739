/*
 * Connects HUD objects to the player's vehicle state and weapon slots. Opening the choice panel
 * pauses the game and closing it resumes it. A slot button looks its slot up through the current
 * player at each refresh or click, so no slot pointer is kept between calls. A click either opens
 * the shop's unlock dialog or chooses the slot and closes the panel through the weapon manager.
 */
#include "game/ui/HudWidgets.h"

#include "engine/time/Time.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/ShopDialogs.h"
#include "game/ui/UIGame.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

namespace Game {
namespace UI {

// ---------------------------------------------------------------- weapon choice

bool ChooseWeaponPanel::PlayerInVehicle() {
    auto* hub = Players::PlayerInteractionsManager::Instance();
    return hub && (hub->inVehicle || hub->sitInVehicle);
}

void ChooseWeaponPanel::OpenPanel() {
    if (PlayerInVehicle()) return;
    gameObject()->SetActive(true);
    if (auto* hud = UIGame::Instance()) hud->Pause();
}

void ChooseWeaponPanel::ClosePanel() {
    gameObject()->SetActive(false);
    if (auto* hud = UIGame::Instance()) hud->Resume();
}

Weapons::WeaponController* UIWeaponHelper::Controller() {
    Players::Player* body = Players::Player::Current();
    return body ? body->WeaponController() : nullptr;
}

Weapons::WeaponSlot* UIWeaponHelper::RelatedSlot() const {
    Weapons::WeaponController* controller = Controller();
    // Both ends are checked before the slots are indexed: with 4 slots, 0 to 3 pass, while -1 and
    // 4 give null.
    if (!controller || RelatedSlotIndex < 0) return nullptr;
    auto& slots = controller->WeaponSet.Slots;
    if (RelatedSlotIndex >= static_cast<int>(slots.size())) return nullptr;
    return &slots[static_cast<std::size_t>(RelatedSlotIndex)];
}

bool UIWeaponHelper::IsLocked() const {
    const Weapons::WeaponSlot* slot = RelatedSlot();
    return slot && slot->BuyToUnlock && !slot->Available();
}

void UIWeaponHelper::Start() {
    if (!Button) Button = GetComponent<engine::Button>();
    if (!ButtonIcon) ButtonIcon = GetComponent<engine::Image>();
    // The listening flag keeps a repeated Start from adding a second click handler.
    if (auto* button = Button.get(); button && !listening) {
        listening = true;
        button->onClick.AddBound(this, [this] { OnClick(); });
    }
    // OnEnable may have refreshed while Button was still unset, so the state is applied again now
    // that it is filled in.
    Refresh();
}

void UIWeaponHelper::Refresh() {
    Weapons::WeaponSlot* slot = RelatedSlot();
    engine::Button* button = Button.get();
    Weapons::Weapon* weapon = slot ? slot->WeaponInstance.get() : nullptr;
    if (slot && slot->WeaponPrefab && weapon) {
        if (button) button->SetInteractable(true);
        if (auto* icon = WeaponIcon.get()) icon->SetSprite(weapon->image);
        if (auto* mark = WaterMark.get()) mark->SetActive(false);
        return;
    }
    const bool locked = IsLocked();
    // With no weapon to show, a locked slot stays clickable so that its unlock can be offered; an
    // unlocked empty one is disabled.
    if (button) button->SetInteractable(locked);
    if (auto* icon = WeaponIcon.get()) {
        engine::SpriteRef lockSprite;
        if (auto* shop = Shop::ShopManager::Instance()) lockSprite = shop->ShopIcons.LockedSlotSprite;
        icon->SetSprite(locked ? lockSprite : EmptySlotIcon);
    }
    if (auto* mark = WaterMark.get()) mark->SetActive(true);
}

void UIWeaponHelper::OnClick() {
    Weapons::WeaponSlot* slot = RelatedSlot();
    if (!slot) return;
    if (IsLocked()) {
        // The shop's weapon-slot question; a purchase refreshes this button.
        auto* dialog = engine::FindObjectOfType<Shop::WeaponDialogPanel>(true);
        if (!dialog) return;
        // The purchase may finish after this button is gone, so the callback holds an engine
        // pointer and tests it.
        const engine::Ptr<UIWeaponHelper> self(this);
        dialog->BuyWeaponSlot(slot->BuyToUnlock.get(), [self] {
            if (auto* helper = self.get()) helper->Refresh();
        });
        return;
    }
    if (Weapons::WeaponController* controller = Controller()) controller->ChooseSlot(RelatedSlotIndex);
    if (auto* manager = Weapons::WeaponManager::Instance()) manager->CloseWeaponPanel();
}

// ---------------------------------------------------------------- show and hide

void HideMe::Update() {
    const bool sitting = ChooseWeaponPanel::PlayerInVehicle();
    // isHiden starts false, so a player already seated at the first Update counts as a change and
    // the models are hidden.
    if (sitting == isHiden) return;
    isHiden = sitting;
    for (const auto& model : Models)
        if (auto* go = model.get()) go->SetActive(!sitting);
}

void TurnOffIn10sec::Update() {
    if (!isTimerOn) return;
    // Real time: the count runs on while a panel pauses the game.
    timer -= engine::Time::unscaledDeltaTime();
    if (timer > 0) return;
    isTimerOn = false;
    gameObject()->SetActive(false);
}

}  // namespace UI
}  // namespace Game
