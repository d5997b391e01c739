#pragma once
// The weapons a character fights with: guns and melee weapons (fists included), each a component
// on a pooled weapon object.
//
// Built so far: the values and queries the humanoid body reads (kind, ammunition, cooldown, the
// attack states) with the least behaviour behind them. The shots, swings, reloads and their
// effects come with the weapons.

#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "game/core/WeaponNameList.h"
#include "game/damage/DamageType.h"
#include "engine/time/Coroutine.h"
#include "game/weapons/JointAmmoContainer.h"
#include "game/weapons/WeaponEnums.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Items {
class GameItemWeapon;
}

namespace Weapons {

class Weapon : public engine::Behaviour {
public:
    engine::Ptr<Game::Damage::HitEntity> WeaponOwner;
    bool DebugLog = false;
    WeaponArchetype Archetype = WeaponArchetype::Ranged;
    WeaponTypes Type = WeaponTypes::None;
    AmmoTypes AmmoType = AmmoTypes::None;
    WeaponNameList WeaponNameInList = WeaponNameList::None;
    std::string Name;
    float AttackDistance = 0;
    float Damage = 0;
    Game::Damage::DamageType WeaponDamageType = Game::Damage::DamageType::Bullet;
    float DefenceIgnorence = 0;
    float AttackDelay = 0;
    // Aim correction of the look pose (x right, y up, in look distances).
    engine::Vector2 AimOffset{0, 0};
    float lastAttackTime = 0;

    // Less than AttackDelay since the last attack.
    bool IsOnCooldown() const;
    void SetWeaponOwner(Game::Damage::HitEntity* owner);

    // Set up when it becomes the holder's current weapon: the owner is the hit entity among its
    // parents (a hit box's body for a hit box).
    virtual void Init();
    virtual void DeInit() {}
    virtual void Attack(Game::Damage::HitEntity* owner) = 0;
    virtual void Attack(Game::Damage::HitEntity* owner, const engine::Vector3& direction) = 0;
    virtual void Attack(Game::Damage::HitEntity* owner, Game::Damage::HitEntity* victim) = 0;
};

class RangedWeapon : public Weapon {
public:
    // Callbacks that carry the gun they came from.
    using AttackEvent = engine::Event<Weapon*>;

    RangedWeapon() { Archetype = WeaponArchetype::Ranged; }

    Weapons::RangedWeaponType RangedWeaponType = Weapons::RangedWeaponType::None;
    float RechargeDelay = 1;  // reload time, seconds
    bool IsFiniteAmmo = true;
    bool IsRecharging = false;
    // The player's shared reserve of the gun's ammunition kind; none for others.
    engine::Ptr<JointAmmoContainer> AmmoContainer;
    int AmmoCartridgeCapacity = 1;
    int ammoInCartridgeCount = 1;
    int AmmoOutOfCartridgeCount = 1;
    // Stamina per shot for the player; 0 = ordinary ammunition.
    float EnergyCost = 0;
    // The shot's origin; found as the child "Muzzle" when not set.
    engine::Ptr<engine::Transform> Muzzle;
    // Shots keep their direction even when it points behind the muzzle.
    bool IgnoreMuzzleDirection = false;

    AttackEvent AmmoChangedEvent;
    AttackEvent RechargeStartedEvent;
    AttackEvent RechargeSuccessfullEvent;

    virtual int AmmoInCartridgeCount() const { return ammoInCartridgeCount; }
    virtual void SetAmmoInCartridgeCount(int count) { ammoInCartridgeCount = count; }
    // The container's count when there is a container, else the own reserve.
    int ReserveCount() const { return AmmoContainer ? AmmoContainer->AmmoCount() : AmmoOutOfCartridgeCount; }
    // Reserve plus cartridge.
    virtual int AmmoCount() const { return ReserveCount() + ammoInCartridgeCount; }
    // Reloads: RechargeStart, RechargeDelay seconds of game time, RechargeFinish.
    void RechargeCall();
    // Idle during the delay, Recharge while reloading, Shoot with rounds in the cartridge, else
    // Idle. The friend-in-line check and the automatic reload come with the guns.
    virtual RangedAttackState GetRangedAttackState();
    // Ends a reload at once: rounds move from the reserve into the cartridge (a full cartridge
    // with endless ammunition).
    void RechargeFinish();

    void Attack(Game::Damage::HitEntity*) override {}
    void Attack(Game::Damage::HitEntity*, const engine::Vector3&) override {}
    void Attack(Game::Damage::HitEntity*, Game::Damage::HitEntity*) override {}

protected:
    // A reload under way finishes at once.
    void OnDisable() override;

private:
    engine::Coroutine Recharge();
    float rechargeStartTime = 0;
};

class MeleeWeapon : public Weapon {
public:
    enum class MeleeWeaponType { Hand = 0, Knife = 1, DoubleHand = 2, BattleAxe = 3 };

    struct MeleeAnim {
        MeleeAttackState AnimationState = MeleeAttackState::None;
        float AnimationLength = 0;
    };

    MeleeWeapon() {
        Archetype = WeaponArchetype::Melee;
        Type = WeaponTypes::Melee;
    }

    MeleeWeaponType MeleeType = MeleeWeaponType::Hand;
    std::vector<MeleeAnim> MeleeAnimations;
    int animationRandom = 0;

    // Idle during the delay, None without swings, else a uniformly random swing's state.
    virtual MeleeAttackState GetMeleeAttackState();

    void Attack(Game::Damage::HitEntity*) override {}
    void Attack(Game::Damage::HitEntity*, const engine::Vector3&) override {}
    void Attack(Game::Damage::HitEntity*, Game::Damage::HitEntity*) override {}
};

constexpr auto EnumTableOf(MeleeWeapon::MeleeWeaponType) {
    return engine::MakeEnumTable<MeleeWeapon::MeleeWeaponType>("Game.Weapons.MeleeWeapon+MeleeWeaponType", {
        {"Hand", MeleeWeapon::MeleeWeaponType::Hand},
        {"Knife", MeleeWeapon::MeleeWeaponType::Knife},
        {"DoubleHand", MeleeWeapon::MeleeWeaponType::DoubleHand},
        {"BattleAxe", MeleeWeapon::MeleeWeaponType::BattleAxe},
    });
}

// The last attack request of a holder.
struct AttackTargetParameters {
    Weapons::AttackMethod AttackMethod = Weapons::AttackMethod::None;
    engine::Ptr<Game::Damage::HitEntity> Victim;
    engine::Vector3 Direction{0};
};

struct WeaponSlot {
    WeaponSlotTypes WeaponSlotType = WeaponSlotTypes::None;
    const engine::Template* WeaponPrefab = nullptr;
    engine::Ptr<Weapon> WeaponInstance;
    engine::Ptr<engine::Transform> Placeholder;
};

struct WeaponSet {
    std::vector<WeaponSlot> Slots;
    bool Locked = false;
};

// The weapon holder of a body: its slots, the current weapon and the last attack request.
class WeaponController : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ptr<Game::Damage::HitEntity> Owner;
    // List mode (index-based switching).
    std::vector<engine::Ptr<Weapon>> Weapons;
    Game::Weapons::WeaponSet WeaponSet;
    AttackTargetParameters attackTargetParameters;
    // The player's stat MeleeWeaponDamage.
    float meleeWeaponDamageMultipler = 1;

    Weapon* CurrentWeapon() const { return currentWeapon.get(); }

    // Set-up by the player's initialisation: the fists become current and the owner is the
    // body's hit entity ("Can't find owner!" without one). The ammunition display comes with the
    // weapons.
    void Initialization();
    // The current weapon's object hidden or shown (vehicles).
    void HideWeapon();
    void ShowWeapon();
    // Refreshes the ammunition display; the display comes with the weapons.
    void UpdateAmmoText() {}

    // The current weapon is taken down; the instance of the first fists slot becomes current.
    void ActivateFists();
    // Makes `weapon` current and sets it up (nothing for null).
    void SetCurrentWeapon(Weapon* weapon);
    // List mode: false with fewer than two listed weapons; else the first listed weapon of the
    // archetype (a gun only with ammunition) becomes current.
    bool ActivateWeaponByType(WeaponArchetype archetype);
    // A gun with an empty cartridge is refilled at once (after a wake-up).
    void CheckReloadOnWakeUp();
    void Aim() {}
    void Hold() {}
    // Attack requests; each only with a current weapon.
    void Attack();
    void Attack(Game::Damage::HitEntity* victim);
    void Attack(const engine::Vector3& direction);

    // ---- slots (the least a massacre task needs; equipping instances comes with the weapons)
    // The slot kind a weapon goes into, by its Type.
    static WeaponSlotTypes GetTargetSlot(const Weapon* weapon);
    // The first slot of that kind, or -1.
    int FirstSlotOfType(WeaponSlotTypes type) const;
    // Puts the item's weapon into the slot (a temporary one is not saved); returns the ID of the
    // item it replaced (0 for none), or -1 while the set is locked or for a slot out of range.
    int EquipWeapon(Items::GameItemWeapon* weaponItem, int slotIndex, bool temporary);
    // Empties the slot; ignored while locked or out of range.
    void UnEquipWeapon(int slotIndex);
    // Makes the slot current; ignored while locked.
    void ChooseSlot(int slotIndex);
    void LockWeponSet() { WeaponSet.Locked = true; }
    void UnlockWeponSet() { WeaponSet.Locked = false; }
    int CurrentSlotIndex() const { return currentSlotIndex; }
    // The ID of the item in the slot (0 for none).
    int SlotItemID(int slotIndex) const;

private:
    void InitWeapon();
    void DeInitWeapon(Weapon* weapon);

    engine::Ptr<Weapon> currentWeapon;
    int currentSlotIndex = 0;
    std::vector<int> slotItemIds;
};

}  // namespace Weapons
}  // namespace Game
