#pragma once
// The weapons a character fights with: guns and melee weapons, each a component on a pooled
// weapon object, and the weapon holder of a body with its slots.
//
// A weapon reports through two callbacks that its holder binds while the weapon is current: an
// attack was performed (the holder plays the sound, the muzzle flash and the camera kick) and a
// hit is to be applied (the holder calls the victim's OnHit). The holder keeps the body's last
// attack request and never clears it; the request is carried out only when the animation's
// shooting state asks the holder to fire (ShootingAssistant), and the gun itself decides whether
// a shot leaves.
//
// A gun's ammunition is its cartridge plus a reserve: for the player the shared container of its
// ammunition kind (AmmoManager.h), for everyone else the gun's own count. Guns with a stamina cost
// pay each of the player's shots from stamina. Reloading is a timed sequence of the gun.
//
// Melee weapons swing through trigger volumes (MeleeWeapon.h).

#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/UISprite.h"
#include "game/core/Layers.h"
#include "game/core/WeaponNameList.h"
#include "game/damage/DamageType.h"
#include "game/weapons/JointAmmoContainer.h"
#include "game/core/WeaponEnums.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace Game {
struct CastResult;
class PlayerStoreProfile;
namespace Damage {
class Combatant;
class HitEntity;
}
namespace Items {
class GameItem;
class GameItemWeapon;
}  // namespace Items
namespace Weapons {

class Weapon : public engine::Behaviour {
public:
    using AttackEvent = engine::Event<Weapon*>;
    // (weapon, owner, victim, hit position, hit vector, defence reduction)
    using DamageEvent =
        engine::Event<Weapon*, Damage::HitEntity*, Damage::HitEntity*, const engine::Vector3&, const engine::Vector3&, float>;

    engine::Ptr<Damage::HitEntity> WeaponOwner;
    bool DebugLog = false;
    WeaponArchetype Archetype = WeaponArchetype::Ranged;
    // Decides the slot kind (WeaponController::GetTargetSlot).
    WeaponTypes Type = WeaponTypes::None;
    AmmoTypes AmmoType = AmmoTypes::None;
    WeaponNameList WeaponNameInList = WeaponNameList::None;
    std::string Name;
    // At or below 0 on the first frame: the main camera's far clip for guns and grenades, 1 for
    // melee weapons.
    float AttackDistance = 0;
    // At or below 0 on the first frame: 1.
    float Damage = 0;
    Game::Damage::DamageType WeaponDamageType = Game::Damage::DamageType::Bullet;
    // How much of the victim's defence an attack ignores.
    float DefenceIgnorence = 0;
    // Seconds between attacks; at or below 0 on the first frame: 1.
    float AttackDelay = 0;
    engine::AudioClipPtr SoundAttack;
    engine::AudioClipPtr SoundHit;
    // The icon the holder shows.
    engine::SpriteRef image;
    bool Unique = false;
    // The parts of the model (a big gun hides them while it is not in use).
    std::vector<engine::Ptr<engine::GameObject>> WeaponObjects;
    // Aim correction of the look pose (x right, y up, in look distances).
    engine::Vector2 AimOffset{0, 0};
    // Game time of the last attack; a weapon that never attacked is never on cooldown.
    float lastAttackTime = -std::numeric_limits<float>::infinity();

    // Bound by the holder while the weapon is current.
    AttackEvent PerformAttackEvent;
    DamageEvent InflictDamageEvent;

    // Less than AttackDelay has passed since the last attack (by the engine's time rule).
    bool IsOnCooldown() const;
    void SetWeaponOwner(Damage::HitEntity* owner);

    // Set up when it becomes the holder's current weapon: the owner is the hit entity among its
    // parents (a hit box's body for a hit box).
    virtual void Init();
    virtual void DeInit() {}
    virtual void Attack(Damage::HitEntity* owner) = 0;
    virtual void Attack(Damage::HitEntity* owner, const engine::Vector3& direction) = 0;
    virtual void Attack(Damage::HitEntity* owner, Damage::HitEntity* victim) = 0;

    // One-shots, each only when the source and the clip exist.
    static void PlaySound(engine::AudioSource* source, const engine::AudioClipPtr& clip);
    void PlayAttackSound(engine::AudioSource* source) const { PlaySound(source, SoundAttack); }
    // The hit sound at a point of the world.
    void PlayHitSound(const engine::Vector3& position) const;

protected:
    // The first frame: the defaults above.
    void Start() override;
};

class MeleeDamageTrigger;

// Fists, knives, bats and axes. A swing is picked at random for the body's animation; when the
// animation reaches it (MeleeHitAssistant) the holder swings it here, and the swing's trigger
// (MeleeWeapon.h) is open from a fifth of its length to its end. The player's attack-speed stat
// shortens swings and delay, and only ever raises them.
class MeleeWeapon : public Weapon {
public:
    enum class MeleeWeaponType { Hand = 0, Knife = 1, DoubleHand = 2, BattleAxe = 3 };

    struct MeleeAnim {
        MeleeAttackState AnimationState = MeleeAttackState::None;
        engine::Ptr<MeleeDamageTrigger> DamageTrigger;
        float AnimationLength = 0;
    };

    MeleeWeapon() {
        Archetype = WeaponArchetype::Melee;
        Type = WeaponTypes::Melee;
    }

    MeleeWeaponType MeleeType = MeleeWeaponType::Hand;
    std::vector<MeleeAnim> MeleeAnimations;
    int animationRandom = 0;
    float fistPlayerAttackSpeed = 1;
    float meleeWeaponPlayerAttackSpeed = 1;
    // AttackDelay and the swings' lengths before speed-ups; taken on the first frame, or before
    // it when the player's stats reach the weapon in its slot.
    float baseDelay = 0;
    std::vector<float> animationsLength;
    bool baseTaken = false;
    // The owner when it is the player (from the last Init).
    engine::Ptr<Damage::Combatant> player;

    // Idle during the delay, None without swings, else a uniformly random swing's state.
    virtual MeleeAttackState GetMeleeAttackState();
    // The triggers set up and closed, the lengths remembered, the player's attack speed applied.
    void InitUpgrades();
    // Delay and swing lengths at `speed` times the base.
    void UpdateDelay(float speed);
    // The player's attack-speed stat, when it is higher than the one applied; also before the
    // weapon's first frame.
    virtual void UpdateStats(Damage::Combatant* player);
    // The base set-up; the triggers and the player follow the owner of this use, closed and on.
    void Init() override;
    // Every trigger closed and off; swings under way stop.
    void DeInit() override;
    // Only while active: each swing of that state opens its trigger for its window; then the
    // player's swing alarms the people within 5 m.
    virtual void MeleeAttack(MeleeAttackState attackState);
    // The weapon's and every trigger's damage.
    void SetDamage(float d);

    // Melee damage comes only from the triggers.
    void Attack(Damage::HitEntity*) override {}
    void Attack(Damage::HitEntity*, const engine::Vector3&) override {}
    void Attack(Damage::HitEntity*, Damage::HitEntity*) override {}

protected:
    // Weapon defaults, the player from the owner, InitUpgrades.
    void Start() override;

private:
    void TakeBase();
    // The triggers set up and closed, the player's attack speed applied to the base.
    void ApplyUpgrades();

    std::vector<engine::CoroutineHandle> swingRoutines;
};

constexpr auto EnumTableOf(MeleeWeapon::MeleeWeaponType) {
    return engine::MakeEnumTable<MeleeWeapon::MeleeWeaponType>("Game.Weapons.MeleeWeapon+MeleeWeaponType", {
        {"Hand", MeleeWeapon::MeleeWeaponType::Hand},
        {"Knife", MeleeWeapon::MeleeWeaponType::Knife},
        {"DoubleHand", MeleeWeapon::MeleeWeaponType::DoubleHand},
        {"BattleAxe", MeleeWeapon::MeleeWeaponType::BattleAxe},
    });
}

// Every gun: a hit-scan weapon with a cartridge and a reserve.
class RangedWeapon : public Weapon {
public:
    // The saving period of the default body's guns.
    static constexpr float SaveAmmoPeriod = 5;

    RangedWeapon() { Archetype = WeaponArchetype::Ranged; }

    Weapons::RangedWeaponType RangedWeaponType = Weapons::RangedWeaponType::None;
    // The model is shown only while the gun is in use.
    bool BigGun = false;
    // The muzzle flash kind.
    ShotSFXType ShotSfx = ShotSFXType::Gun;
    // The bullet trace; none = no trace.
    const engine::Template* Tracer = nullptr;
    engine::AudioClipPtr RechargeSound;
    // Pellets per shot of a shotgun.
    int ShotgunBulletsCount = 8;
    // Reload time in seconds.
    float RechargeDelay = 1;
    // Degrees; 0 = no scatter.
    float ScatterAngle = 0;
    // The camera's kick angle per shot of the player.
    float FireKickPower = 0;
    // False: endless ammunition (temporary weapons).
    bool IsFiniteAmmo = true;
    // Radius of the alarm a shot of the player raises.
    float ShootAlarmRange = 10;
    // The shot's origin; the child "Muzzle" when not set.
    engine::Ptr<engine::Transform> Muzzle;
    // Shots keep their direction even when it points behind the muzzle.
    bool IgnoreMuzzleDirection = false;
    bool IsRecharging = false;
    // The player's shared reserve of the gun's ammunition kind; none for others.
    engine::Ptr<JointAmmoContainer> AmmoContainer;
    // Read by NPC combat.
    float RangedFireDistanceNPC = 15;
    int AmmoCartridgeCapacity = 1;
    int ammoInCartridgeCount = 1;
    // The gun's own reserve.
    int AmmoOutOfCartridgeCount = 1;
    // Stamina per shot for the player; 0 = ordinary ammunition.
    float EnergyCost = 0;
    // Of the last pellet.
    engine::Vector3 LastHitDirectionVector{0};
    engine::Vector3 LastHitPosition{0};
    // Game time of the last state query.
    float LastGetStateTime = 0;

    AttackEvent AmmoChangedEvent;
    AttackEvent RechargeStartedEvent;
    AttackEvent RechargeSuccessfullEvent;
    // After every pellet.
    AttackEvent AfterAttackEvent;

    // For the player with a stamina cost: the whole number of shots the stamina pays for;
    // otherwise the cartridge.
    virtual int AmmoInCartridgeCount() const;
    virtual void SetAmmoInCartridgeCount(int count) { ammoInCartridgeCount = count; }
    // Reserve plus cartridge.
    virtual int AmmoCount() const;
    // The cartridge alone with endless ammunition, else "<cartridge> / <reserve>".
    virtual std::string AmmoCountText() const;
    // What the gun would do now; the first rule that applies: a friend in the line of fire
    // (ShootInFriendly), the delay (Idle), reloading (Recharge), rounds in the cartridge (Shoot),
    // else a reload is tried (Recharge when it started one for a gun without stamina cost, else
    // Idle). The query changes state (the time of the query, a reload start, a minigun's spin),
    // so only the callers the game defines make it.
    virtual RangedAttackState GetRangedAttackState();
    // Negative or 0: a shot (the player's stamina for a gun with a stamina cost, else the
    // cartridge); positive: the reserve grows. Then AmmoChangedEvent.
    virtual void ChangeAmmo(int amount);

    bool IsCartridgeEmpty() const { return AmmoInCartridgeCount() <= 0; }
    // The container's count when there is one, else the gun's own reserve.
    int ReserveCount() const;
    // Only in state Shoot: the attack time, one round, PerformAttackEvent; whether a shot may
    // leave.
    bool PrepareAttack();
    // Starts the reload when none runs, the cartridge is below capacity and there is a reserve
    // (or endless ammunition); whether it started one.
    bool CheckRecharge();
    // Starts the reload.
    void RechargeCall();
    // Ends a reload at once: rounds move from the reserve into the cartridge (a full cartridge
    // with endless ammunition); the default body's container is saved.
    void RechargeFinish();
    // The cartridge goes back into the reserve (just emptied with endless ammunition).
    void Discharge();
    // The part of the reload time that has passed (reload indicators).
    float GetRechargeStatus() const;
    // A fresh scatter offset.
    engine::Vector3 ScatterVector() { return GetScatterVector(); }
    void PlayRechargeSound(engine::AudioSource* source) const { PlaySound(source, RechargeSound); }
    // Vehicle guns; nothing reads it.
    void SetScatterCalculateFromMuzzle() { scatterCalculateFromMuzzle = true; }
    // The muzzle: the field, else the child "Muzzle" (remembered), else none.
    engine::Transform* GetMuzzle();
    // The owner when it is the player (from the last Init).
    Damage::Combatant* PlayerOwner() const { return player.get(); }

    // The base set-up, the "Character" layer, the player's container, an empty cartridge
    // filled at once.
    void Init() override;
    // The player's shot through the crosshair.
    void Attack(Damage::HitEntity* owner) override;
    // Along a direction from the muzzle (NPCs, vehicles, mechs).
    void Attack(Damage::HitEntity* owner, const engine::Vector3& direction) override;
    // At the victim's aim point.
    void Attack(Damage::HitEntity* owner, Damage::HitEntity* victim) override;

    // The "Character" layer (-1 while no layer has the name).
    static int CharacterLayer() { return Layers::Character(); }

protected:
    void Start() override;
    void Update() override;
    // A reload under way finishes at once.
    void OnDisable() override;

    // Rule 2 of the state query: a friend of the owner first on the line of fire.
    bool FriendInLine() const;
    // r = u^2 x tan(ScatterAngle) (x the player's ScatterBullets) at a uniform angle, along the
    // muzzle's up and right.
    engine::Vector3 GetScatterVector();
    bool IsDefaultPlayerBody() const;
    // The container of the default body's gun is written to the owned-item table.
    void SaveAmmo();


    float maxScatterRadius = 0;
    float rechargeStartTime = 0;
    float saveAmmoTimer = SaveAmmoPeriod;
    bool scatterCalculateFromMuzzle = false;
    engine::Ptr<Damage::Combatant> player;

private:
    engine::Coroutine RechargeSequence();
    void RechargeStart();
    // Damage, hit sound, trace, last-hit values, AfterAttackEvent and the alarm of one pellet.
    void FinishPellet(Damage::HitEntity* owner, const CastResult& result, const engine::Vector3& direction);
    void ShowModel(bool show);

    engine::CoroutineHandle rechargeRoutine;
    engine::Ptr<engine::Transform> foundMuzzle;
    bool modelShown = true;
};

// A gun whose shots the player pays with stamina: its count is the shots the stamina pays for.
// In anyone else's hands it is an ordinary gun: a shot takes a round from its cartridge and an
// empty cartridge reloads from its own reserve.
class EnergyAmmoRangedWeapon : public RangedWeapon {
public:
    float EnergyPerShot = 1;

    // The player: stamina / EnergyPerShot, truncated; otherwise the cartridge.
    int AmmoInCartridgeCount() const override;
    // The player: the cartridge count; otherwise reserve plus cartridge.
    int AmmoCount() const override;
    // The player: the count alone.
    std::string AmmoCountText() const override;
    // The player: the friend test and the delay, then Recharge while reloading, Shoot with a
    // count above 0, else Idle (it never starts a reload); otherwise as any gun.
    RangedAttackState GetRangedAttackState() override;
    // A shot of the player costs EnergyPerShot stamina; any other amount goes to the cartridge.
    void ChangeAmmo(int amount) override;
    void DeInit() override {}
};

// A gun that spins its barrel up before it fires and down again after it stops.
class MinigunRangedWeapon : public RangedWeapon {
public:
    engine::Ptr<engine::GameObject> RotatedObject;
    // Optional: the barrel turns about its up axis; about the barrel's own x axis without it.
    engine::Ptr<engine::Transform> RotationAxisY;
    // The spin (degrees per step) the gun fires at.
    float RotateToShooting = 10;
    // How fast the spin rises and falls, per second.
    float CrankingCounter = 1;
    float currentRotateSpeed = 0;

    // Below the firing spin the barrel speeds up and the gun answers Idle (its attack time is
    // now); then as any gun.
    RangedAttackState GetRangedAttackState() override;
    // The spin stops.
    void DeInit() override { currentRotateSpeed = 0; }

protected:
    // The barrel turns; it slows once more than AttackDelay + 1 s has passed since the last shot.
    void FixedUpdate() override;
};

// An ordinary gun whose laser also draws from a second muzzle.
class FireEyes : public RangedWeapon {
public:
    engine::Ptr<engine::Transform> SecondMuzzle;
};

// The last attack request of a holder.
struct AttackTargetParameters {
    Weapons::AttackMethod AttackMethod = Weapons::AttackMethod::None;
    engine::Ptr<Damage::HitEntity> Victim;
    engine::Vector3 Direction{0};
};

struct WeaponSlot {
    WeaponSlotTypes WeaponSlotType = WeaponSlotTypes::None;
    // The weapon template assigned to the slot.
    const engine::Template* WeaponPrefab = nullptr;
    // The pooled instance, under the placeholder.
    engine::Ptr<Weapon> WeaponInstance;
    engine::Ptr<engine::Transform> Placeholder;
    // The item that must be owned before the slot can be used; none = always.
    engine::Ptr<Items::GameItem> BuyToUnlock;

    // No unlock item, or the shop reports it bought.
    bool Available() const;
};

struct WeaponSet {
    std::vector<WeaponSlot> Slots;
    bool Locked = false;

    // The slot's template; none outside the slots.
    const engine::Template* WeaponInSlot(int i) const;
    bool SlotIsEmpty(int i) const { return WeaponInSlot(i) == nullptr; }
    // Index of the first slot of the type, or -1.
    int FirstSlotOfType(WeaponSlotTypes type) const;
    WeaponSlot* GetFirstSlotOfType(WeaponSlotTypes type);
    // The first slot of exactly that type without a template, or none.
    WeaponSlot* GetEmptySlotOfType(WeaponSlotTypes type);
    // The first available slot of the type or Universal without a template, or -1.
    int GetEmptySlotOfTypeInt(WeaponSlotTypes type) const;
};

// The weapon holder of a body: its slots, the current weapon and the last attack request.
class WeaponController : public engine::Behaviour {
public:
    bool DebugLog = false;
    // Plays the attack and reload sounds.
    engine::Ptr<engine::AudioSource> AudioSource;
    engine::Ptr<Damage::HitEntity> Owner;
    // The player's ammunition display and the current weapon's icon.
    engine::Ptr<engine::Text> AmmoText;
    engine::Ptr<engine::Image> WeaponImage;
    // List mode (index-based switching).
    std::vector<engine::Ptr<Weapon>> Weapons;
    engine::Ptr<Weapon> StartWeapon;
    Game::Weapons::WeaponSet WeaponSet;
    int currentSlotIndex = 0;
    int currentWeaponIndex = 0;
    AttackTargetParameters attackTargetParameters;
    engine::Ptr<PlayerStoreProfile> playerProfile;
    engine::Ptr<Damage::Combatant> player;
    // The player's stat MeleeWeaponDamage.
    float meleeWeaponDamageMultipler = 1;

    Weapon* CurrentWeapon() const { return currentWeapon.get(); }

    // Set-up by the body's initialisation: the store profile and the player, the fists current,
    // the owner ("Can't find owner!" without one), the ammunition display ("AmmoText is not set"
    // for a player without one), the body's sound follows the game sound, no attack request.
    void Initialization();

    // The current weapon is taken down; the instance of the first fists slot (none when the
    // slot holds no weapon) becomes current and is set up.
    void ActivateFists();
    // Ignored while locked and for an index outside the slots; otherwise slot i's instance
    // becomes current.
    void ChooseSlot(int i);
    // Makes `weapon` current: the one before is taken down, this one set up (none: no weapon).
    void SetCurrentWeapon(Weapon* weapon);
    // The current weapon's object hidden or shown (vehicles).
    void HideWeapon();
    void ShowWeapon();

    // ---- list mode
    // With two or more listed weapons, the next (or previous) one, wrapping.
    void SwitchWeapon(bool right);
    // The listed weapon at index modulo the list size becomes current.
    void InitWeapon(int index);
    // By object name; the first listed weapon when none has it.
    Weapon* GetWeapon(const std::string& name) const;
    // False with fewer than two listed weapons; else the first listed weapon of the archetype (a
    // gun only with ammunition) becomes current.
    bool ActivateWeaponByType(WeaponArchetype archetype);
    void AddWeaponInList(Weapon* weapon);
    // Switches to a melee weapon first when it is the current one.
    void RemoveWeaponFromList(Weapon* weapon);

    // ---- attack requests; each only with a current weapon
    void Attack();
    void Attack(Damage::HitEntity* victim);
    void Attack(const engine::Vector3& direction);
    void Aim() {}
    void Hold() {}
    // Carries out the last request on the current weapon ("Unsupported attack method!" without
    // one); the request stays for the next call.
    void AttackWithWeapon() { InvokedAttack(); }
    void InvokedAttack();
    // The current melee weapon's swing of that state.
    void MeleeWeaponAttack(MeleeAttackState attackState);

    // ---- the weapons' callbacks while current
    // The attack sound; for a gun its muzzle flash and, for the player, the camera's fire kick.
    void PerformAttackEvent(Weapon* weapon);
    // The victim's OnHit with the weapon's damage (the melee multiplier for the player's melee
    // weapons).
    void InflictDamageEvent(Weapon* weapon, Damage::HitEntity* owner, Damage::HitEntity* victim,
                            const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction);
    void AmmoChanged(Weapon* weapon);
    void RechargeStarted(Weapon* weapon);

    // The player's display shows the current gun's (or this gun's) ammunition text.
    void UpdateAmmoText();
    void UpdateAmmoText(RangedWeapon* gun);
    // The player's melee multiplier and the melee slot's attack speed from the stats.
    void UpdatePlayerStats();
    bool CheckIsThisWeaponControllerWeapon(const Weapon* weapon) const { return weapon && weapon == currentWeapon.get(); }
    // A gun with an empty cartridge is refilled at once (after a wake-up).
    void CheckReloadOnWakeUp();
    void LostCurrentWeapon() {}

    // ---- slots
    static WeaponSlotTypes GetTargetSlot(const Weapon* weapon);
    // The set's first slot of the kind, or -1.
    int FirstSlotOfType(WeaponSlotTypes type) const { return WeaponSet.FirstSlotOfType(type); }
    int CurrentSlotIndex() const { return currentSlotIndex; }
    bool WeaponSlotIsEmpty(int i) const { return WeaponSet.SlotIsEmpty(i); }
    // Puts the item's weapon into the slot and returns the item ID stored for the slot before
    // (0 when none); -1 and nothing changes while locked, for an index outside the slots or
    // without an item. A temporary weapon has endless ammunition and leaves the loadout alone.
    int EquipWeapon(Items::GameItemWeapon* weaponItem, int slotIndex, bool temporary = false);
    // Ignored while locked or outside the slots; the slot is emptied and the loadout stored.
    void UnEquipWeapon(int slotIndex);
    void LockWeponSet() { WeaponSet.Locked = true; }
    void UnlockWeponSet() { WeaponSet.Locked = false; }

private:
    // Sets up the current weapon: its icon, its object, Init, the callbacks (bound once) and the
    // ammunition display.
    void InitWeapon();
    void DeInitWeapon(Weapon* weapon);
    void Bind(Weapon* weapon);
    void Unbind(Weapon* weapon);
    // The slot's old instance back to its pool, a new one from its template under the
    // placeholder, inactive.
    void UpdateWeaponSlotPlaceholder(int slotIndex);
    // Owned by a Player body, current or not: the holder is set up once for its body's kind, and a
    // hidden scene body or a body no manager installed keeps its display and multipliers.
    bool IsPlayer() const { return player.get() != nullptr; }

    engine::Ptr<Weapon> currentWeapon;
};

}  // namespace Weapons
}  // namespace Game
