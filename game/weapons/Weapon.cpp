#include "game/weapons/Weapon.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "game/damage/HitEntity.h"
#include "game/economy/GameItem.h"

namespace Game {
namespace Weapons {

bool Weapon::IsOnCooldown() const { return engine::Time::time() - lastAttackTime < AttackDelay; }

void Weapon::SetWeaponOwner(Damage::HitEntity* owner) { WeaponOwner = owner; }

void Weapon::Init() {
    auto* owner = GetComponentInParent<Damage::HitEntity>();
    if (auto* box = dynamic_cast<Damage::BodyPartDamageReciever*>(owner)) owner = box->RerouteEntity.get();
    WeaponOwner = owner;
}

RangedAttackState RangedWeapon::GetRangedAttackState() {
    if (engine::Time::time() - lastAttackTime < AttackDelay) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    if (AmmoInCartridgeCount() > 0) return RangedAttackState::Shoot;
    return RangedAttackState::Idle;
}

void RangedWeapon::RechargeFinish() {
    IsRecharging = false;
    if (IsFiniteAmmo) {
        const int moved = std::clamp(ReserveCount(), 0, std::max(0, AmmoCartridgeCapacity - ammoInCartridgeCount));
        if (AmmoContainer) AmmoContainer->SetAmmoCount(AmmoContainer->AmmoCount() - moved);
        else AmmoOutOfCartridgeCount -= moved;
        ammoInCartridgeCount += moved;
    } else {
        ammoInCartridgeCount = AmmoCartridgeCapacity;
    }
    AmmoChangedEvent.Invoke(this);
    RechargeSuccessfullEvent.Invoke(this);
}

void RangedWeapon::RechargeCall() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(Recharge());
}

engine::Coroutine RangedWeapon::Recharge() {
    IsRecharging = true;
    rechargeStartTime = engine::Time::time();
    RechargeStartedEvent.Invoke(this);
    co_await engine::WaitForSeconds(RechargeDelay);
    RechargeFinish();
}

void RangedWeapon::OnDisable() {
    if (!IsRecharging) return;
    StopAllCoroutines();
    RechargeFinish();
}

MeleeAttackState MeleeWeapon::GetMeleeAttackState() {
    if (engine::Time::time() - lastAttackTime < AttackDelay) return MeleeAttackState::Idle;
    if (MeleeAnimations.empty()) return MeleeAttackState::None;
    animationRandom = engine::Random::Range(0, static_cast<int>(MeleeAnimations.size()));
    return MeleeAnimations[static_cast<std::size_t>(animationRandom)].AnimationState;
}

void WeaponController::Initialization() {
    ActivateFists();
    Owner = GetComponent<Damage::HitEntity>();
    if (!Owner) engine::Debug::LogError("Can't find owner!");
    attackTargetParameters.AttackMethod = AttackMethod::None;
}

void WeaponController::HideWeapon() {
    if (auto* weapon = currentWeapon.get()) weapon->gameObject()->SetActive(false);
}

void WeaponController::ShowWeapon() {
    if (auto* weapon = currentWeapon.get()) weapon->gameObject()->SetActive(true);
}

void WeaponController::ActivateFists() {
    for (auto& slot : WeaponSet.Slots) {
        if (slot.WeaponSlotType != WeaponSlotTypes::None) continue;
        SetCurrentWeapon(slot.WeaponInstance.get());
        return;
    }
}

void WeaponController::SetCurrentWeapon(Weapon* weapon) {
    if (!weapon) return;
    if (auto* old = currentWeapon.get(); old && old != weapon) DeInitWeapon(old);
    currentWeapon = weapon;
    InitWeapon();
}

bool WeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (Weapons.size() < 2) return false;
    for (auto& w : Weapons) {
        Weapon* weapon = w.get();
        if (!weapon || weapon->Archetype != archetype) continue;
        if (archetype == WeaponArchetype::Ranged) {
            auto* gun = dynamic_cast<RangedWeapon*>(weapon);
            if (!gun || gun->AmmoCount() <= 0) continue;
        }
        SetCurrentWeapon(weapon);
        return true;
    }
    return false;
}

void WeaponController::CheckReloadOnWakeUp() {
    if (auto* gun = dynamic_cast<RangedWeapon*>(currentWeapon.get()); gun && gun->AmmoInCartridgeCount() <= 0)
        gun->RechargeFinish();
}

void WeaponController::Attack() {
    if (!currentWeapon) return;
    attackTargetParameters.AttackMethod = AttackMethod::Attack;
}

void WeaponController::Attack(Damage::HitEntity* victim) {
    if (!currentWeapon) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackEntity;
    attackTargetParameters.Victim = victim;
}

void WeaponController::Attack(const engine::Vector3& direction) {
    if (!currentWeapon) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackByDirection;
    attackTargetParameters.Direction = direction;
}

void WeaponController::InitWeapon() {
    Weapon* weapon = currentWeapon.get();
    if (!weapon) return;
    weapon->gameObject()->SetActive(true);
    weapon->Init();
}

void WeaponController::DeInitWeapon(Weapon* weapon) {
    weapon->DeInit();
    weapon->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- slots

WeaponSlotTypes WeaponController::GetTargetSlot(const Weapon* weapon) {
    switch (weapon ? weapon->Type : WeaponTypes::None) {
        case WeaponTypes::None: return WeaponSlotTypes::None;
        case WeaponTypes::Melee: return WeaponSlotTypes::Melee;
        case WeaponTypes::Pistol: return WeaponSlotTypes::Additional;
        case WeaponTypes::Rifle: return WeaponSlotTypes::Main;
        case WeaponTypes::Heavy: return WeaponSlotTypes::Heavy;
        case WeaponTypes::Shotgun: return WeaponSlotTypes::Main;
        case WeaponTypes::SMG: return WeaponSlotTypes::Additional;
    }
    return WeaponSlotTypes::Universal;
}

int WeaponController::FirstSlotOfType(WeaponSlotTypes type) const {
    for (std::size_t i = 0; i < WeaponSet.Slots.size(); ++i)
        if (WeaponSet.Slots[i].WeaponSlotType == type) return static_cast<int>(i);
    return -1;
}

int WeaponController::SlotItemID(int slotIndex) const {
    return slotIndex >= 0 && slotIndex < static_cast<int>(slotItemIds.size()) ? slotItemIds[static_cast<std::size_t>(slotIndex)] : 0;
}

int WeaponController::EquipWeapon(Items::GameItemWeapon* weaponItem, int slotIndex, bool temporary) {
    (void)temporary;
    if (WeaponSet.Locked || slotIndex < 0 || slotIndex >= static_cast<int>(WeaponSet.Slots.size()) || !weaponItem) return -1;
    slotItemIds.resize(WeaponSet.Slots.size(), 0);
    const int previous = slotItemIds[static_cast<std::size_t>(slotIndex)];
    WeaponSet.Slots[static_cast<std::size_t>(slotIndex)].WeaponPrefab = weaponItem->Weapon;
    slotItemIds[static_cast<std::size_t>(slotIndex)] = weaponItem->ID;
    return previous;
}

void WeaponController::UnEquipWeapon(int slotIndex) {
    if (WeaponSet.Locked || slotIndex < 0 || slotIndex >= static_cast<int>(WeaponSet.Slots.size())) return;
    if (slotIndex == currentSlotIndex) ActivateFists();
    WeaponSet.Slots[static_cast<std::size_t>(slotIndex)].WeaponPrefab = nullptr;
    slotItemIds.resize(WeaponSet.Slots.size(), 0);
    slotItemIds[static_cast<std::size_t>(slotIndex)] = 0;
}

void WeaponController::ChooseSlot(int slotIndex) {
    if (WeaponSet.Locked || slotIndex < 0 || slotIndex >= static_cast<int>(WeaponSet.Slots.size())) return;
    if (Weapon* instance = WeaponSet.Slots[static_cast<std::size_t>(slotIndex)].WeaponInstance.get()) SetCurrentWeapon(instance);
    currentSlotIndex = slotIndex;
}

}  // namespace Weapons
}  // namespace Game
