/*
 * Keeps one character's weapons in hand, turns attack requests into attacks, and shows the results
 * as sound, muzzle flash, camera kick and ammo text. WeaponController draws on two stores, the
 * slots of WeaponSet and the plain Weapons list, and both go through SetCurrentWeapon, which shuts
 * down the old weapon before it sets up and binds the new one. An attack takes two steps: an
 * Attack overload records the request, and InvokedAttack later carries it out on whatever weapon
 * is then current. The weapon's events come back to the controller, which passes damage to the
 * victim and asks WeaponManager for the shot effects. Equipping changes the slot's prefab first
 * and then swaps the pooled instance to match.
 */
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/CameraEffects.h"
#include "game/core/BaseSoundController.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/progress/GameItem.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/progress/OwnedItems.h"
#include "game/core/RobotTransformer.h"
#include "game/damage/Combatant.h"
#include "game/weapons/ShootingAssistant.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"
#include "game/core/HudNotices.h"
#include "game/core/GameplayUtils.h"

namespace Game {
namespace Weapons {

// ---------------------------------------------------------------- slots

bool WeaponSlot::Available() const {
    // A slot with no unlocking item is open from the start; otherwise it opens once that item has
    // been bought.
    Items::GameItem* unlock = BuyToUnlock.get();
    return !unlock || Shop::OwnedItems::BoughtAlredy(unlock);
}

const engine::Template* WeaponSet::WeaponInSlot(int i) const {
    if (i < 0 || i >= static_cast<int>(Slots.size())) return nullptr;
    return Slots[static_cast<std::size_t>(i)].WeaponPrefab;
}

int WeaponSet::FirstSlotOfType(WeaponSlotTypes type) const {
    for (std::size_t i = 0; i < Slots.size(); ++i)
        if (Slots[i].WeaponSlotType == type) return static_cast<int>(i);
    return -1;
}

// The pointer leads into Slots itself, so writing through it changes the set. It is null when no
// slot has the type.
WeaponSlot* WeaponSet::GetFirstSlotOfType(WeaponSlotTypes type) {
    const int i = FirstSlotOfType(type);
    return i < 0 ? nullptr : &Slots[static_cast<std::size_t>(i)];
}

// Matches the exact type only and ignores whether the slot is unlocked; GetEmptySlotOfTypeInt is
// the stricter and wider search.
WeaponSlot* WeaponSet::GetEmptySlotOfType(WeaponSlotTypes type) {
    for (auto& slot : Slots)
        if (slot.WeaponSlotType == type && !slot.WeaponPrefab) return &slot;
    return nullptr;
}

int WeaponSet::GetEmptySlotOfTypeInt(WeaponSlotTypes type) const {
    for (std::size_t i = 0; i < Slots.size(); ++i) {
        const WeaponSlot& slot = Slots[i];
        // A Universal slot counts as a match for every type, and slot order decides between
        // candidates. With empty, unlocked slots Melee, Universal, Main, a request for Main gives
        // 1, not 2.
        if ((slot.WeaponSlotType == type || slot.WeaponSlotType == WeaponSlotTypes::Universal) && slot.Available() &&
            !slot.WeaponPrefab)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- set-up

void WeaponController::Initialization() {
    // The player body is looked up before ActivateFists, because setting up a weapon can already
    // ask IsPlayer() when it writes the ammo text.
    playerProfile = GetComponent<PlayerStoreProfile>();
    player = Damage::Combatant::PlayerBodyOf(GetComponent<Damage::Combatant>());
    ActivateFists();
    Owner = GetComponent<Damage::HitEntity>();
    if (!Owner) engine::Debug::LogError("Can't find owner!");
    if (player && !AmmoText) engine::Debug::LogError("AmmoText is not set");
    if (auto* sound = GetComponent<BaseSoundController>()) sound->IsInGameSound = true;
    attackTargetParameters.AttackMethod = AttackMethod::None;
}

// The fists are the instance in the first slot of type None; without such a slot the hands stay
// empty. currentSlotIndex is left alone, and EquipWeapon relies on that to find its way back to
// the slot that was in use.
void WeaponController::ActivateFists() {
    if (auto* current = currentWeapon.get()) DeInitWeapon(current);
    currentWeapon.reset();
    for (auto& slot : WeaponSet.Slots) {
        if (slot.WeaponSlotType != WeaponSlotTypes::None) continue;
        currentWeapon = slot.WeaponInstance;
        break;
    }
    InitWeapon();
}

void WeaponController::ChooseSlot(int i) {
    if (WeaponSet.Locked) return;
    if (i < 0 || i >= static_cast<int>(WeaponSet.Slots.size())) return;
    // An empty slot passes null here, which puts the old weapon away and leaves nothing in hand;
    // the slot still becomes the current one.
    SetCurrentWeapon(WeaponSet.Slots[static_cast<std::size_t>(i)].WeaponInstance.get());
    currentSlotIndex = i;
}

// Null is allowed and means empty hands. Passing the weapon already held skips the shutdown but
// runs the set-up again, which is harmless to the event handlers because Bind removes them before
// adding.
void WeaponController::SetCurrentWeapon(Weapon* weapon) {
    if (auto* old = currentWeapon.get(); old && old != weapon) DeInitWeapon(old);
    currentWeapon = weapon;
    InitWeapon();
}

void WeaponController::InitWeapon() {
    Weapon* weapon = currentWeapon.get();
    if (!weapon) return;
    if (auto* icon = WeaponImage.get()) icon->SetSprite(weapon->image);
    weapon->gameObject()->SetActive(true);
    weapon->Init();
    Bind(weapon);
    auto* gun = dynamic_cast<RangedWeapon*>(weapon);
    // Ammo text belongs to guns that cost no energy per shot. Melee weapons and energy guns switch
    // it off, so a count from the previous weapon does not linger.
    if (auto* text = AmmoText.get()) text->SetEnabled(gun && gun->EnergyCost == 0);
    if (gun && gun->EnergyCost == 0) UpdateAmmoText(gun);
}

void WeaponController::DeInitWeapon(Weapon* weapon) {
    if (!weapon) return;
    // Handlers go first, so nothing the weapon raises while it shuts down reaches this controller.
    Unbind(weapon);
    weapon->DeInit();
    if (auto* text = AmmoText.get()) text->SetEnabled(false);
    weapon->gameObject()->SetActive(false);
}

// Bound by target and method, each at most once: setting a weapon up again never doubles a shot,
// a hit, a sound or a kick.
void WeaponController::Bind(Weapon* weapon) {
    Unbind(weapon);
    weapon->PerformAttackEvent.Add(this, &WeaponController::PerformAttackEvent);
    weapon->InflictDamageEvent.Add(this, &WeaponController::InflictDamageEvent);
    // Energy guns get no ammo or recharge handlers, in line with the hidden ammo text.
    if (auto* gun = dynamic_cast<RangedWeapon*>(weapon); gun && gun->EnergyCost == 0) {
        gun->AmmoChangedEvent.Add(this, &WeaponController::AmmoChanged);
        gun->RechargeStartedEvent.Add(this, &WeaponController::RechargeStarted);
    }
}

void WeaponController::Unbind(Weapon* weapon) {
    // Remove reports whether it took a handler out, so each loop runs until no copy is left. The
    // ammo handlers below are removed from any ranged weapon without looking at EnergyCost, so a
    // cost changed since Bind leaves none behind.
    while (weapon->PerformAttackEvent.Remove(this, &WeaponController::PerformAttackEvent)) {
    }
    while (weapon->InflictDamageEvent.Remove(this, &WeaponController::InflictDamageEvent)) {
    }
    if (auto* gun = dynamic_cast<RangedWeapon*>(weapon)) {
        while (gun->AmmoChangedEvent.Remove(this, &WeaponController::AmmoChanged)) {
        }
        while (gun->RechargeStartedEvent.Remove(this, &WeaponController::RechargeStarted)) {
        }
    }
}

// Hides only the object: the weapon stays current and bound, so ShowWeapon can bring it back
// without a new set-up.
void WeaponController::HideWeapon() {
    if (auto* weapon = currentWeapon.get()) weapon->gameObject()->SetActive(false);
}

void WeaponController::ShowWeapon() {
    if (auto* weapon = currentWeapon.get()) weapon->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------- list mode

void WeaponController::SwitchWeapon(bool right) {
    if (Weapons.size() < 2) return;
    currentWeaponIndex += right ? 1 : -1;
    // Only the left end is wrapped here; the right end is left to InitWeapon(int). With three
    // weapons, left from 0 gives -1 and becomes 2, while right from 2 gives 3, which InitWeapon
    // turns into 0.
    if (currentWeaponIndex < 0) currentWeaponIndex = static_cast<int>(Weapons.size()) - 1;
    InitWeapon(currentWeaponIndex);
}

void WeaponController::InitWeapon(int index) {
    if (Weapons.empty()) return;
    const int n = static_cast<int>(Weapons.size());
    // The remainder of a negative number is negative in C++, hence the added n. With n = 3, index
    // -1 gives -1, then 2, then 2; index 4 gives 1, then 4, then 1.
    currentWeaponIndex = ((index % n) + n) % n;
    SetCurrentWeapon(Weapons[static_cast<std::size_t>(currentWeaponIndex)].get());
}

Weapon* WeaponController::GetWeapon(const std::string& name) const {
    for (const auto& w : Weapons)
        if (auto* weapon = w.get(); weapon && weapon->gameObject()->name() == name) return weapon;
    // An unknown name falls back to the first entry, so a non-null result does not prove that the
    // name was found.
    return Weapons.empty() ? nullptr : Weapons.front().get();
}

bool WeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (Weapons.size() < 2) return false;
    for (std::size_t i = 0; i < Weapons.size(); ++i) {
        Weapon* weapon = Weapons[i].get();
        if (!weapon || weapon->Archetype != archetype) continue;
        // A ranged weapon without ammo is passed over and the search goes on to the next one. When
        // nothing fits, the result is false and the weapon in hand does not change.
        if (archetype == WeaponArchetype::Ranged) {
            auto* gun = dynamic_cast<RangedWeapon*>(weapon);
            if (!gun || gun->AmmoCount() <= 0) continue;
        }
        currentWeaponIndex = static_cast<int>(i);
        SetCurrentWeapon(weapon);
        return true;
    }
    return false;
}

void WeaponController::AddWeaponInList(Weapon* weapon) {
    // Null is dropped, but duplicates are kept. RemoveWeaponFromList erases only the first match,
    // so a weapon added twice needs two removals.
    if (weapon) Weapons.emplace_back(weapon);
}

void WeaponController::RemoveWeaponFromList(Weapon* weapon) {
    if (!weapon) return;
    if (weapon == currentWeapon.get()) ActivateWeaponByType(WeaponArchetype::Melee);
    auto it = std::find_if(Weapons.begin(), Weapons.end(), [&](const engine::Ptr<Weapon>& w) { return w.get() == weapon; });
    if (it != Weapons.end()) Weapons.erase(it);
}

// ---------------------------------------------------------------- attacks

void WeaponController::Attack() {
    // The overloads only store the request, and InvokedAttack performs it. With empty hands they
    // return early and an earlier request stays stored.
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

// The stored request is not cleared afterwards, so calling this again repeats the last kind of
// attack. Before the first Attack the method is still None from Initialization and ends in the
// error branch.
void WeaponController::InvokedAttack() {
    Weapon* weapon = currentWeapon.get();
    if (!weapon) return;
    switch (attackTargetParameters.AttackMethod) {
        case AttackMethod::Attack: weapon->Attack(Owner.get()); break;
        case AttackMethod::AttackByDirection: weapon->Attack(Owner.get(), attackTargetParameters.Direction); break;
        case AttackMethod::AttackEntity: weapon->Attack(Owner.get(), attackTargetParameters.Victim.get()); break;
        default: engine::Debug::LogError("Unsupported attack method!"); break;
    }
}

void WeaponController::MeleeWeaponAttack(MeleeAttackState attackState) {
    if (auto* melee = dynamic_cast<MeleeWeapon*>(currentWeapon.get())) melee->MeleeAttack(attackState);
}

// ---------------------------------------------------------------- callbacks

void WeaponController::PerformAttackEvent(Weapon* weapon) {
    if (!weapon) return;
    // Every weapon makes its attack sound; the muzzle effects and the kick below are for ranged
    // weapons only.
    weapon->PlayAttackSound(AudioSource.get());
    auto* gun = dynamic_cast<RangedWeapon*>(weapon);
    if (!gun) return;
    if (auto* presentation = WeaponManager::Instance())
        if (auto* muzzle = gun->GetMuzzle()) presentation->StartShootSFX(muzzle, gun->ShotSfx);
    // The kick moves the player's camera, so it is played only when the shooter is the player's
    // own body.
    if (IsPlayer() && Owner.get() == player.get())
        if (auto* effects = EffectManager::Instance()) {
            auto* kick = effects->Create<FireKick>();
            kick->KickAngle = gun->FireKickPower;
            kick->Play();
        }
}

void WeaponController::InflictDamageEvent(Weapon* weapon, Damage::HitEntity* owner, Damage::HitEntity* victim,
                                          const engine::Vector3& hitPos, const engine::Vector3& hitVector,
                                          float defenceReduction) {
    if (!weapon || !victim) return;
    // The multiplier is the player's melee stat, cached by UpdatePlayerStats. With Damage 20 and a
    // multiplier of 1.5, the player's melee hit deals 30; the player's gun, or anyone else's melee
    // weapon, deals a plain 20.
    const float m = weapon->Archetype == WeaponArchetype::Melee && IsPlayer() ? meleeWeaponDamageMultipler : 1.0f;
    victim->OnHit(weapon->WeaponDamageType, owner, m * weapon->Damage, hitPos, hitVector, defenceReduction);
}

void WeaponController::AmmoChanged(Weapon*) { UpdateAmmoText(); }

void WeaponController::RechargeStarted(Weapon* weapon) {
    if (auto* gun = dynamic_cast<RangedWeapon*>(weapon)) gun->PlayRechargeSound(AudioSource.get());
}

// Reads the weapon in hand, not the one that raised the event. For a melee weapon or empty hands
// the cast gives null and the text is left as it was.
void WeaponController::UpdateAmmoText() { UpdateAmmoText(dynamic_cast<RangedWeapon*>(currentWeapon.get())); }

void WeaponController::UpdateAmmoText(RangedWeapon* gun) {
    if (!gun || !IsPlayer()) return;
    if (auto* text = AmmoText.get()) text->SetText(gun->AmmoCountText());
}

void WeaponController::UpdatePlayerStats() {
    auto* body = player.get();
    // A body that carries an IRobotTransformer takes no melee upgrades here, and its multiplier
    // keeps the value it had.
    if (!body || body->GetComponent<IRobotTransformer>()) return;
    meleeWeaponDamageMultipler = body->CombatStat(StatsList::MeleeWeaponDamage);
    // The fists' slot as well as the melee one: an upgrade bought in play speeds up the fists at
    // once, not only after the next scene start.
    for (const WeaponSlot& slot : WeaponSet.Slots)
        if (auto* melee = dynamic_cast<MeleeWeapon*>(slot.WeaponInstance.get())) melee->UpdateStats(body);
}

void WeaponController::CheckReloadOnWakeUp() {
    // Acts only on an empty cartridge; a partly filled gun is left as it is, and so is a melee
    // weapon.
    if (auto* gun = dynamic_cast<RangedWeapon*>(currentWeapon.get()); gun && gun->AmmoInCartridgeCount() <= 0)
        gun->RechargeFinish();
}

// ---------------------------------------------------------------- equipping

WeaponSlotTypes WeaponController::GetTargetSlot(const Weapon* weapon) {
    if (!weapon) return WeaponSlotTypes::Universal;
    // Several types share a slot: rifles and shotguns go to Main, pistols and SMGs to Additional.
    // The return after the switch catches values outside the listed ones.
    switch (weapon->Type) {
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

// Brings the slot's instance in line with its WeaponPrefab, so the prefab must be set first. The
// index is not checked here; EquipWeapon and UnEquipWeapon check it before they call.
void WeaponController::UpdateWeaponSlotPlaceholder(int slotIndex) {
    WeaponSlot& slot = WeaponSet.Slots[static_cast<std::size_t>(slotIndex)];
    auto* pools = PoolManager::Instance();
    if (auto* old = slot.WeaponInstance.get()) {
        // A weapon in hand is unbound and shut down before it goes back to the pool, so the next
        // user does not receive one that still reports to this controller.
        if (old == currentWeapon.get()) SetCurrentWeapon(nullptr);
        pools->ReturnToPool(old->gameObject());
    }
    slot.WeaponInstance.reset();
    if (!slot.WeaponPrefab) return;
    auto* weapon = pools->GetFromPool<Weapon>(*slot.WeaponPrefab);
    if (!weapon) return;
    engine::Transform* t = weapon->transform();
    t->SetParent(slot.Placeholder.get(), false);
    t->SetLocalRotation(engine::Quat::Identity());
    t->SetLocalPosition(engine::Vec3::zero);
    t->SetLocalScale(engine::Vector3(1));
    // The new instance waits inactive in its slot until InitWeapon switches it on.
    weapon->gameObject()->SetActive(false);
    slot.WeaponInstance = weapon;
    // Whoever sends it back to its pool, the holder lets go of it first.
    const engine::Ptr<WeaponController> self(this);
    // The callback may run long after this call, so it captures handles and tests both before
    // using them, rather than relying on raw pointers.
    const engine::Ptr<Weapon> taken(weapon);
    pools->AddBeforeReturnEvent(weapon->gameObject(),
                                PoolManager::PoolEvent::Bound(this, [self, taken, slotIndex](engine::GameObject*) {
                                    WeaponController* holder = self.get();
                                    Weapon* w = taken.get();
                                    if (!holder || !w) return;
                                    holder->Unbind(w);
                                    if (holder->currentWeapon.get() == w) holder->currentWeapon.reset();
                                    auto& slots = holder->WeaponSet.Slots;
                                    // The slot may have been refilled since. If it now holds
                                    // another weapon, the return of this one must not empty it;
                                    // the size test covers a slot list that has become shorter.
                                    if (slotIndex < static_cast<int>(slots.size()) &&
                                        slots[static_cast<std::size_t>(slotIndex)].WeaponInstance.get() == w)
                                        slots[static_cast<std::size_t>(slotIndex)].WeaponInstance.reset();
                                }));
}

// Returns the item ID the loadout held in that slot before, or -1 when the set is locked, the item
// is null or the index is out of range.
int WeaponController::EquipWeapon(Items::GameItemWeapon* weaponItem, int slotIndex, bool temporary) {
    if (WeaponSet.Locked || !weaponItem) return -1;
    if (slotIndex < 0 || slotIndex >= static_cast<int>(WeaponSet.Slots.size())) return -1;
    const std::string key = Shop::Loadout::KeyFromWeaponSlot(slotIndex);
    // The outgoing weapon is put away before its slot changes. currentSlotIndex still names the
    // slot, which the last step of this method uses.
    if (slotIndex == currentSlotIndex) ActivateFists();
    Shop::Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    // Must be read before the next write, which replaces the stored ID.
    const int previous = loadout.WeaponID(key);
    // A temporary weapon (a quest's) is not the player's: the slot's stored item stays.
    if (!temporary) loadout.Weapons[key] = weaponItem->ID;
    WeaponSlot& slot = WeaponSet.Slots[static_cast<std::size_t>(slotIndex)];
    slot.WeaponPrefab = weaponItem->Weapon;
    UpdateWeaponSlotPlaceholder(slotIndex);
    if (auto* gun = dynamic_cast<RangedWeapon*>(slot.WeaponInstance.get())) gun->IsFiniteAmmo = !temporary;
    // A fresh melee instance has not yet received the player's stats, so they are applied now.
    if (dynamic_cast<MeleeWeapon*>(slot.WeaponInstance.get())) UpdatePlayerStats();
    if (!temporary) PlayerStoreProfile::SaveLoadout();
    // From slot 0 or 1 the new weapon is taken in hand at once. From any other slot the hands
    // return to that slot: equipping into slot 3 while 3 is current passes through the fists and
    // ends with the new weapon, while equipping into 4 keeps slot 3's weapon.
    if (currentSlotIndex == 0 || currentSlotIndex == 1) {
        ChooseSlot(slotIndex);
    } else if (currentSlotIndex >= 0 && currentSlotIndex < static_cast<int>(WeaponSet.Slots.size())) {
        SetCurrentWeapon(WeaponSet.Slots[static_cast<std::size_t>(currentSlotIndex)].WeaponInstance.get());
    }
    return previous;
}

void WeaponController::UnEquipWeapon(int slotIndex) {
    if (WeaponSet.Locked) return;
    if (slotIndex < 0 || slotIndex >= static_cast<int>(WeaponSet.Slots.size())) return;
    if (slotIndex == currentSlotIndex) ActivateFists();
    Shop::Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    // 0 marks the slot as empty in the saved loadout. currentSlotIndex is not moved, so equipping
    // into the same slot later can bring the new weapon straight into the hands.
    loadout.Weapons[Shop::Loadout::KeyFromWeaponSlot(slotIndex)] = 0;
    WeaponSlot& slot = WeaponSet.Slots[static_cast<std::size_t>(slotIndex)];
    slot.WeaponPrefab = nullptr;
    UpdateWeaponSlotPlaceholder(slotIndex);
    PlayerStoreProfile::SaveLoadout();
}

// ---------------------------------------------------------------- the shooting state

WeaponController* ShootingAssistant::Controller(engine::Animator& animator) {
    // The lookup runs once, even when it fails, so a missing controller is logged a single time
    // and not on each frame.
    if (!searched) {
        searched = true;
        weaponController = animator.GetComponent<WeaponController>();
        if (!weaponController) engine::Debug::LogError("Can't find WeaponController");
    }
    return weaponController.get();
}

void ShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    shooted = false;
    auto* holder = Controller(animator);
    Weapon* weapon = holder ? holder->CurrentWeapon() : nullptr;
    // Plays the state faster for shorter delays: 0.25 gives a speed of 4, and 0.5 gives 2. A delay
    // of zero is skipped, since it would divide by zero, and the animator keeps its previous
    // speed.
    if (weapon && weapon->AttackDelay > 0) animator.SetFloat(ShootSpeed, 1 / weapon->AttackDelay);
}

void ShootingAssistant::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    if (!shooted) {
        if (auto* holder = Controller(animator)) holder->AttackWithWeapon();
        shooted = true;
    }
    if (state.normalizedTime > 0.9f) shooted = false;
}

// ---------------------------------------------------------------- the shot presentation

void GunSFX::Awake() {
    // Cleared first, so a second run does not list the same emitters twice, which would double
    // every shot.
    emmiters.clear();
    for (auto* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) emmiters.emplace_back(ps);
}

void GunSFX::Emit(const engine::Vector3& position, const engine::Vector3& direction) {
    // The group is moved and turned before emitting, so the particles start at the muzzle and face
    // along the shot.
    transform()->SetPosition(position);
    transform()->SetRotation(engine::Quat::LookRotation(direction));
    for (auto& e : emmiters)
        if (auto* ps = e.get()) ps->Emit(1);
}

void WeaponManager::Awake() {
    instance.Register(this);
    if (auto* light = FlashLight.get()) light->intensity = 0;
}

GunSFX* WeaponManager::GetShotSFX(ShotSFXType type) const {
    switch (type) {
        case ShotSFXType::AlternativeLaser: return AlternativeLaserShotSfx.get();
        case ShotSFXType::Laser: return LaserShotSfx.get();
        default: return GunShotSfx.get();
    }
}

void WeaponManager::StartShootSFX(engine::Transform* muzzle, ShotSFXType type) {
    if (!muzzle) return;
    if (auto* light = FlashLight.get()) {
        // The light hangs on the muzzle, so it follows the gun for as long as the flash lasts.
        light->transform()->SetParent(muzzle, false);
        light->transform()->SetLocalPosition(engine::Vec3::zero);
        light->intensity = 1;
    }
    isFlashing = true;
    // Each shot restarts the countdown. With a FlashDuration of 0.1, a second shot 0.06 after the
    // first keeps the light on until 0.16.
    flashTimeout = FlashDuration;
    if (auto* group = GetShotSFX(type)) group->Emit(muzzle->position(), muzzle->forward());
}

void WeaponManager::Update() {
    if (!DoFlash || !isFlashing) return;
    flashTimeout -= engine::Time::deltaTime();
    if (flashTimeout < 0) StopShootSFX();
}

void WeaponManager::StopShootSFX() {
    if (!isFlashing) return;
    if (auto* light = FlashLight.get()) light->intensity = 0;
    isFlashing = false;
}

void WeaponManager::ResetShootSFX() {
    StopShootSFX();
    // StopShootSFX leaves the light attached to the last muzzle. Bringing it back under the
    // manager frees it from that weapon's object, which may be pooled or destroyed.
    if (auto* light = FlashLight.get()) light->transform()->SetParent(transform(), false);
}

void WeaponManager::StartTraceSfx(engine::Transform* parent, const engine::Template*, const engine::Vector3& shootDirection,
                                  float) {
    auto* trace = TraceSFX::Instance();
    if (trace && parent) trace->Emit(parent->position(), shootDirection);
}

void WeaponManager::CloseWeaponPanel() {
    if (auto* panel = chooseWeaponPanel.get()) panel->SetActive(false);
    // The HUD's resume: game time runs again (the panel's opener paused it).
    if (HudNotices::HudRoot()) GameplayUtils::ResumeGame();
}

}  // namespace Weapons
}  // namespace Game
