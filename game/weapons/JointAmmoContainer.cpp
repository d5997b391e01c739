/*
 * Keeps an ammunition count in step with the owned-item table and the on-screen text; a missing
 * item, gun or body just ends that step. The energy variant answers with the player's stamina once
 * FindStamina has located it.
 */
#include "game/weapons/JointAmmoContainer.h"

#include "game/progress/GameItem.h"
#include "game/progress/OwnedItems.h"
#include "game/damage/Combatant.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Weapons {

AmmoTypes JointAmmoContainer::Type() const {
    auto* item = GameItemAmmo.get();
    return item ? item->AmmoType : AmmoTypes::None;
}

int JointAmmoContainer::PerStackAmount() const {
    auto* item = GameItemAmmo.get();
    return item ? item->ShopVariables.PerStackAmount : 0;
}

void JointAmmoContainer::UpdateAmmo() {
    if (auto* item = GameItemAmmo.get()) ammoCount = Shop::OwnedItems::GetBIValue(item->ID, false);
    if (auto* gun = AmmoManager::PlayerGunOf(this))
        if (auto* body = gun->PlayerOwner())
            if (auto* holder = body->WeaponHolder()) holder->UpdateAmmoText(gun);
}

void JointAmmoContainer::SaveAmmo() {
    // Goes through the virtual getter, so an energy container set up for the player stores its
    // stamina, not ammoCount.
    if (auto* item = GameItemAmmo.get()) Shop::OwnedItems::SetBIValue(item->ID, GetAmmoCount());
}

void EnergyAmmoContainer::FindStamina() const {
    // The raw stamina pointer is read only while staminaOwner still holds; once that is empty the
    // search runs again.
    if (!IsPlayer || staminaOwner) return;
    if (auto* body = Damage::Combatant::CurrentPlayer(); body && body->Stamina()) {
        stamina = body->Stamina();
        staminaOwner = body;
    }
}

int EnergyAmmoContainer::GetAmmoCount() const {
    if (!IsPlayer) return ammoCount;
    FindStamina();
    return staminaOwner ? static_cast<int>(stamina->Current) : 0;
}

}  // namespace Weapons
}  // namespace Game
