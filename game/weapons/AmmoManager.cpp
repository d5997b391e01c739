/*
 * Keeps one list of ammunition containers and finds, creates and fills them by kind or by item.
 * The lookups and additions call Init first, so the child containers are listed before anything is
 * searched or appended, whichever call comes first. PlayerGunOf links a kind or a container back
 * to the gun in the player's hands, so that its display can follow a change.
 */
#include "game/weapons/AmmoManager.h"

#include "engine/platform/EnumTable.h"
#include "game/progress/GameItem.h"
#include "game/progress/OwnedItems.h"
#include "game/damage/Combatant.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Weapons {

// ---------------------------------------------------------------- the manager

void AmmoManager::Init() {
    if (inited) return;
    // Set before the loop, so a call back into the manager during the refresh returns at once and
    // does not list the children again.
    inited = true;
    ammoContainers.clear();
    for (auto* container : GetComponentsInChildren<JointAmmoContainer>(true)) {
        ammoContainers.emplace_back(container);
        container->UpdateAmmo();
    }
}

JointAmmoContainer* AmmoManager::GetContainer(AmmoTypes type) {
    Init();
    for (auto& c : ammoContainers)
        if (auto* container = c.get(); container && container->Type() == type) return container;
    return nullptr;
}

void AmmoManager::CreateContainer(Items::GameItemAmmo* incAmmoItem) {
    if (!incAmmoItem) return;
    Init();
    if (GetContainer(incAmmoItem->AmmoType)) return;
    // The new container becomes a child object but is also appended to the list below, because
    // Init will not scan the children again.
    auto* object = engine::GameObject::Create(engine::ToString(incAmmoItem->AmmoType), transform());
    auto* container = object->AddComponent<JointAmmoContainer>();
    container->GameItemAmmo = incAmmoItem;
    // What the player had stored survives a new start; a kind never stored starts with one stack.
    container->ammoCount = Shop::OwnedItems::ContainsBIValue(incAmmoItem->ID, false)
                               ? Shop::OwnedItems::GetBIValue(incAmmoItem->ID, false)
                               : incAmmoItem->ShopVariables.PerStackAmount;
    ammoContainers.emplace_back(container);
}

// Matches by item ID, while CreateContainer tests the kind. An item with a new ID but a kind
// already present therefore changes nothing.
void AmmoManager::AddContainer(Items::GameItemAmmo* incAmmoItem) {
    if (!incAmmoItem) return;
    Init();
    for (auto& c : ammoContainers)
        if (auto* container = c.get(); container && container->GameItemAmmo.get() &&
                                       container->GameItemAmmo->ID == incAmmoItem->ID) {
            // With 45 rounds held and a stack of 30, the count becomes 75.
            container->SetAmmoCount(container->ammoCount + container->PerStackAmount());
            return;
        }
    CreateContainer(incAmmoItem);
}

void AmmoManager::AddAmmo(AmmoTypes type) {
    if (type == AmmoTypes::None) return;
    if (auto* container = GetContainer(type)) container->SetAmmoCount(container->ammoCount + container->PerStackAmount());
    // Runs even when the kind has no container; the text is refreshed only if the gun in hand uses
    // this kind.
    if (auto* gun = PlayerGunOf(type))
        if (auto* body = gun->PlayerOwner())
            if (auto* holder = body->WeaponHolder()) holder->UpdateAmmoText(gun);
}

void AmmoManager::UpdateAmmo(AmmoTypes type) {
    if (auto* container = GetContainer(type)) container->UpdateAmmo();
}

RangedWeapon* AmmoManager::PlayerGunOf(AmmoTypes type) {
    auto* body = Damage::Combatant::CurrentPlayer();
    auto* gun = body ? dynamic_cast<RangedWeapon*>(body->HeldWeapon()) : nullptr;
    return gun && gun->AmmoType == type && gun->PlayerOwner() ? gun : nullptr;
}

RangedWeapon* AmmoManager::PlayerGunOf(const JointAmmoContainer* container) {
    auto* body = Damage::Combatant::CurrentPlayer();
    auto* gun = body ? dynamic_cast<RangedWeapon*>(body->HeldWeapon()) : nullptr;
    // The null test on the container matters: without it, a gun that has no container would match
    // a null argument.
    return gun && container && gun->AmmoContainer.get() == container ? gun : nullptr;
}

}  // namespace Weapons
}  // namespace Game
