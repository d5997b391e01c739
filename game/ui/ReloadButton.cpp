/*
 * Works out the button's visibility anew each frame from the body, its animation state and the
 * weapon in hand, all fetched once from the player manager at start. ShouldShow tests only its
 * arguments, and Show touches the HUD object only when the answer changes. Without a manager those
 * references stay null and the button stays hidden.
 */
#include "game/ui/ReloadButton.h"

#include "game/player/PlayerManager.h"

namespace Game {

bool ReloadButton::ShouldShow(const Players::Player* player, const Players::AnimationController* animation,
                              const Weapons::WeaponController* weapons) {
    if (!player || !player->isActiveAndEnabled() || player->IsSwiming || player->MoveToCar) return false;
    if (!animation || !animation->AnimOnGround || !weapons) return false;
    const Weapons::Weapon* weapon = weapons->CurrentWeapon();
    if (!weapon || weapon->Archetype != Weapons::WeaponArchetype::Ranged) return false;
    const auto* gun = dynamic_cast<const Weapons::RangedWeapon*>(weapon);
    if (!gun || gun->IsRecharging || gun->AmmoInCartridgeCount() >= gun->AmmoCartridgeCapacity) return false;
    return gun->ReserveCount() > 0 || !gun->IsFiniteAmmo;
}

void ReloadButton::Start() {
    if (Players::PlayerManager* manager = Players::PlayerManager::Instance()) {
        player = manager->Player;
        weaponController = manager->WeaponController;
        animationController = manager->AnimationController;
    }
    // Set to true first so that Show(false) does not return early and really switches the object
    // off, whatever its state in the scene.
    isActive = true;
    Show(false);
}

void ReloadButton::Show(bool on) {
    if (on == isActive) return;
    isActive = on;
    if (Button) Button->SetActive(on);
}

void ReloadButton::Update() { Show(ShouldShow(player.get(), animationController.get(), weaponController.get())); }

void ReloadButton::Reload() {
    Weapons::WeaponController* weapons = weaponController.get();
    if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapons ? weapons->CurrentWeapon() : nullptr)) gun->RechargeCall();
}

}  // namespace Game
