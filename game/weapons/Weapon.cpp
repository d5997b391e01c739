/*
 * Decides whether a gun may fire and turns a permitted attack into pellets, damage reports and
 * ammunition changes. The Attack overloads pass through PrepareAttack, which asks the virtual
 * state query and pays for the shot; each pellet is then cast by TargetManager and completed in
 * FinishPellet. Init has to follow a change of owner, because the player and container it stores
 * decide whether stamina, the shared reserve or the gun's own count is used. Reloading is a
 * coroutine between RechargeStart and RechargeFinish. The energy gun and the minigun change the
 * state query, and the energy gun also the counting.
 */
#include "game/weapons/Weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/damage/HitEntity.h"
#include "game/core/EntityRegistry.h"
#include "game/factions/FactionsManager.h"
#include "game/damage/Combatant.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/WeaponManager.h"

namespace Game {
namespace Weapons {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

float Now() { return engine::Time::time(); }

// Less than `delay` has passed since `since`, by the engine's time rule (a delay of five physics
// steps ends in the fifth step, not a hair after it).
bool Within(float since, float delay) { return !engine::TimeReached(Now(), static_cast<double>(since) + delay); }

}  // namespace

// ---------------------------------------------------------------- Weapon

bool Weapon::IsOnCooldown() const { return Within(lastAttackTime, AttackDelay); }

void Weapon::SetWeaponOwner(Damage::HitEntity* owner) { WeaponOwner = owner; }

void Weapon::Start() {
    if (AttackDistance <= 0) {
        if (Archetype == WeaponArchetype::Melee) {
            AttackDistance = 1;
        } else {
            // Without a main camera at this moment the reach is 1000.
            auto* camera = engine::Camera::main();
            AttackDistance = camera ? camera->farClipPlane : 1000.0f;
        }
    }
    if (Damage <= 0) Damage = 1;
    if (AttackDelay <= 0) AttackDelay = 1;
}

void Weapon::Init() {
    auto* owner = GetComponentInParent<Damage::HitEntity>();
    // The cast of a null owner gives null, so a weapon with no hit entity above it ends up without
    // an owner, as does one on a hit box that has no body set.
    if (auto* box = dynamic_cast<Damage::BodyPartDamageReciever*>(owner)) owner = box->RerouteEntity.get();
    WeaponOwner = owner;
}

void Weapon::PlaySound(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
    if (source && clip) source->PlayOneShot(clip);
}

void Weapon::PlayHitSound(const Vector3& position) const {
    if (SoundHit) engine::AudioSource::PlayClipAtPoint(SoundHit, position);
}

// ---------------------------------------------------------------- RangedWeapon: set-up

void RangedWeapon::Start() {
    Weapon::Start();
    // The radius of the scatter circle at distance 1: 5 degrees give about 0.087. It is worked out
    // once, so a later change of ScatterAngle needs this value renewed too.
    maxScatterRadius = std::tan(ScatterAngle * engine::Mathf::Deg2Rad);
    if (!GetMuzzle()) engine::Debug::LogError("Can't find Muzzle");
    Archetype = WeaponArchetype::Ranged;
    // ShowModel skips the gun's own object, so a big gun without listed parts stays visible.
    if (WeaponObjects.empty()) WeaponObjects.emplace_back(gameObject());
}

engine::Transform* RangedWeapon::GetMuzzle() {
    if (auto* muzzle = Muzzle.get()) return muzzle;
    // A failed search is not remembered, so a child added later is still found. An assigned Muzzle
    // wins even after a child was found.
    if (!foundMuzzle) foundMuzzle = transform()->Find("Muzzle");
    return foundMuzzle.get();
}

void RangedWeapon::Init() {
    Weapon::Init();
    // The player's container before the refill, so an empty cartridge is filled from the shared
    // reserve and not from the gun's own.
    // Anyone else keeps its own reserve (a pooled gun may have been the player's before); a scene
    // without an ammunition manager leaves the player's gun the container it was given.
    player = Damage::Combatant::PlayerBodyOf(WeaponOwner.get());
    if (!player)
        AmmoContainer.reset();
    else if (auto* ammo = AmmoManager::Instance())
        AmmoContainer = ammo->GetContainer(AmmoType);
    // Tests the cartridge field itself and not the count for display, which may come from stamina.
    // The refill skips RechargeDelay but sends the same events as a finished reload.
    if (ammoInCartridgeCount <= 0) RechargeFinish();
}

// ---------------------------------------------------------------- ammunition

int RangedWeapon::AmmoInCartridgeCount() const {
    if (auto* body = player.get(); body && EnergyCost > 0)
        return static_cast<int>(body->Stamina()->Current / EnergyCost);
    return ammoInCartridgeCount;
}

int RangedWeapon::ReserveCount() const {
    if (auto* container = AmmoContainer.get()) return container->AmmoCount();
    return AmmoOutOfCartridgeCount;
}

int RangedWeapon::AmmoCount() const { return ReserveCount() + ammoInCartridgeCount; }

std::string RangedWeapon::AmmoCountText() const {
    if (!IsFiniteAmmo) return engine::Format("{0}", AmmoInCartridgeCount());
    return engine::Format("{0} / {1}", AmmoInCartridgeCount(), ReserveCount());
}

void RangedWeapon::ChangeAmmo(int amount) {
    if (amount <= 0) {
        // The size of the amount plays no part here: one call costs one EnergyCost, whatever
        // negative number is passed.
        if (auto* body = player.get(); body && EnergyCost != 0)
            body->Stamina()->Change(-EnergyCost);
        else
            ammoInCartridgeCount += amount;
    } else if (auto* container = AmmoContainer.get()) {
        container->SetAmmoCount(container->ammoCount + amount);
    } else {
        AmmoOutOfCartridgeCount += amount;
    }
    AmmoChangedEvent(this);
}

// ---------------------------------------------------------------- the state query

bool RangedWeapon::FriendInLine() const {
    auto* owner = WeaponOwner.get();
    // Without an owner there is no faction to compare, so the line counts as free.
    if (!owner || Layers::Mask(Layer::Character) == 0u) return false;
    engine::Ray ray;
    if (player) {
        auto* camera = engine::Camera::main();
        if (!camera) return false;
        auto* aiming = TargetManager::Registered();
        const Vector3 point = aiming ? aiming->CurrCrosshairPosition()
                                     : Vector3(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0);
        // The player's line runs through the crosshair, or through the middle of the screen when
        // no aiming service is registered.
        ray = camera->ScreenPointToRay(point);
    } else {
        // GetMuzzle is not const because it stores the child it finds; the cast lets this const
        // query use it.
        auto* muzzle = const_cast<RangedWeapon*>(this)->GetMuzzle();
        // The query is not told the shot's direction, so for anyone but the player the owner's
        // facing stands in for it.
        ray = engine::Ray(muzzle ? muzzle->position() : transform()->position(), owner->transform()->forward());
    }
    // The first body on the line that is not the owner's own (the camera looks past the player).
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, AttackDistance, Layers::Mask(Layer::Character))) {
        // The first hit that is not the owner settles the answer. Since the cast covers just the
        // Character layer, scenery does not end the line, while a character object without a hit
        // entity does.
        auto* entity = hit.gameObject ? hit.gameObject->GetComponent<Damage::HitEntity>() : nullptr;
        if (entity == owner) continue;
        if (!entity) return false;
        return Factions::FactionsManager::Instance()->GetRelations(entity->Faction, owner->Faction) ==
               Factions::Relations::Friendly;
    }
    return false;
}

RangedAttackState RangedWeapon::GetRangedAttackState() {
    // Also keeps a big gun's model visible: Update hides it once this time is more than a second
    // old.
    LastGetStateTime = Now();
    if (FriendInLine()) return RangedAttackState::ShootInFriendly;
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    if (AmmoInCartridgeCount() > 0) return RangedAttackState::Shoot;
    // Nothing is left to fire. With an empty reserve and finite ammunition CheckRecharge refuses,
    // and the answer is Idle.
    const bool started = CheckRecharge();
    return started && EnergyCost == 0 ? RangedAttackState::Recharge : RangedAttackState::Idle;
}

bool RangedWeapon::PrepareAttack() {
    // The query is virtual and changes state, so for a minigun this call is also what spins the
    // barrel up.
    if (GetRangedAttackState() != RangedAttackState::Shoot) return false;
    // Set before the events below, so a listener that asks for the state again finds the delay
    // already running.
    lastAttackTime = Now();
    ChangeAmmo(-1);
    PerformAttackEvent(this);
    return true;
}

// ---------------------------------------------------------------- reloading

bool RangedWeapon::CheckRecharge() {
    if (IsRecharging) return false;
    if (ReserveCount() <= 0 && IsFiniteAmmo) return false;
    if (ammoInCartridgeCount >= AmmoCartridgeCapacity) return false;
    // A sequence cannot run on a switched-off gun; nothing reloads it there.
    if (!isActiveAndEnabled()) return false;
    RechargeCall();
    return true;
}

void RangedWeapon::RechargeCall() {
    if (!isActiveAndEnabled()) return;
    // Two sequences side by side would finish the reload twice. Calling this during a reload
    // therefore starts the delay over.
    if (rechargeRoutine.IsRunning()) StopCoroutine(rechargeRoutine);
    rechargeRoutine = StartCoroutine(RechargeSequence());
}

engine::Coroutine RangedWeapon::RechargeSequence() {
    RechargeStart();
    // IsRecharging stays true during the wait, which makes state queries answer Recharge and
    // CheckRecharge refuse a second start.
    co_await engine::WaitForSeconds(RechargeDelay);
    RechargeFinish();
}

void RangedWeapon::RechargeStart() {
    IsRecharging = true;
    rechargeStartTime = Now();
    RechargeStartedEvent(this);
    // Update leaves the model alone during a reload, so the parts have to be shown here.
    if (BigGun) ShowModel(true);
}

void RangedWeapon::RechargeFinish() {
    IsRecharging = false;
    if (IsFiniteAmmo) {
        // The free room limits what moves, and so does the reserve. With capacity 30, 10 rounds
        // loaded and 15 in reserve, 15 move and the cartridge holds 25; with 100 in reserve, 20
        // move. The inner max keeps the upper bound from falling below 0, which std::clamp
        // requires, so an overfull cartridge takes nothing.
        const int moved = std::clamp(ReserveCount(), 0, std::max(0, AmmoCartridgeCapacity - ammoInCartridgeCount));
        if (auto* container = AmmoContainer.get())
            container->SetAmmoCount(container->ammoCount - moved);
        else
            AmmoOutOfCartridgeCount -= moved;
        ammoInCartridgeCount += moved;
    } else {
        ammoInCartridgeCount = AmmoCartridgeCapacity;
    }
    AmmoChangedEvent(this);
    RechargeSuccessfullEvent(this);
    SaveAmmo();
}

void RangedWeapon::Discharge() {
    // Endless rounds were not taken from a reserve, so they are dropped instead of returned.
    // Unlike RechargeFinish, this raises no AmmoChangedEvent.
    if (IsFiniteAmmo) {
        if (auto* container = AmmoContainer.get())
            container->SetAmmoCount(container->ammoCount + ammoInCartridgeCount);
        else
            AmmoOutOfCartridgeCount += ammoInCartridgeCount;
    }
    ammoInCartridgeCount = 0;
    SaveAmmo();
}

float RangedWeapon::GetRechargeStatus() const {
    // Half a second into a delay of 2 gives 0.25. The value is not capped and runs past 1 after
    // the reload, so it has meaning only while IsRecharging is set. A delay of 0 counts as done
    // and avoids the division.
    return RechargeDelay > 0 ? (Now() - rechargeStartTime) / RechargeDelay : 1.0f;
}

void RangedWeapon::OnDisable() {
    if (!IsRecharging) return;
    if (rechargeRoutine.IsRunning()) StopCoroutine(rechargeRoutine);
    // If the flag stayed set, the gun would keep answering Recharge after being enabled again and
    // CheckRecharge would start nothing, so the reload is completed here without waiting.
    RechargeFinish();
}

bool RangedWeapon::IsDefaultPlayerBody() const {
    auto* body = player.get();
    return body && body->IsScenePlayerBody();
}

void RangedWeapon::SaveAmmo() {
    if (!IsDefaultPlayerBody()) return;
    if (auto* container = AmmoContainer.get()) container->SaveAmmo();
}

void RangedWeapon::Update() {
    if (IsDefaultPlayerBody()) {
        // Reloading and discharging save by themselves; ChangeAmmo makes no such call, so the
        // timer picks up what it changed in the container.
        saveAmmoTimer -= engine::Time::deltaTime();
        if (saveAmmoTimer <= 0) {
            SaveAmmo();
            saveAmmoTimer = SaveAmmoPeriod;
        }
    }
    // Shown for up to one second after the last state query. A gun not yet queried has the time 0
    // and is hidden once the game clock passes 1 s.
    if (BigGun && !IsRecharging) ShowModel(!(Now() - LastGetStateTime > 1));
}

void RangedWeapon::ShowModel(bool show) {
    // Update calls this each frame for a big gun, so the parts are touched only when the wanted
    // state changes.
    if (show == modelShown) return;
    modelShown = show;
    for (auto& part : WeaponObjects)
        // The gun's own object stays: switched off, it would never come back by itself.
        if (auto* object = part.get(); object && object != gameObject()) object->SetActive(show);
}

// ---------------------------------------------------------------- shots

Vector3 RangedWeapon::GetScatterVector() {
    if (ScatterAngle == 0) return Vec3::zero;
    const float u = engine::Random::value();
    // Squaring draws the shots towards the centre: u = 0.5 gives a quarter of the radius, so about
    // half of them fall within that quarter.
    float r = u * u * maxScatterRadius;
    if (auto* body = player.get()) r *= body->CombatStat(StatsList::ScatterBullets);
    const float theta = engine::Random::Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
    engine::Transform* axes = GetMuzzle();
    // With no muzzle the circle lies in the owner's up and right axes, or in the gun's own without
    // an owner.
    if (!axes) axes = WeaponOwner ? WeaponOwner->transform() : transform();
    return axes->up() * (r * std::sin(theta)) + axes->right() * (r * std::cos(theta));
}

void RangedWeapon::FinishPellet(Damage::HitEntity* owner, const CastResult& result, const Vector3& direction) {
    // The shared result is overwritten by any cast that the hit sets off: keep what this pellet
    // needs.
    const engine::Ptr<Damage::HitEntity> victim = result.HitEntity;
    const Vector3 hitPosition = result.HitPosition;
    const Vector3 hitVector = result.HitVector;
    const float rayLength = result.RayLength;
    // Both are required: a target of another type gets neither damage nor the hit sound, though
    // its trace and events still follow.
    const bool enemy = result.TargetType == TargetType::Enemy && victim;
    if (enemy) {
        InflictDamageEvent(this, owner, victim.get(), hitPosition, hitVector, DefenceIgnorence);
        PlayHitSound(hitPosition);
    }
    engine::Transform* muzzle = GetMuzzle();
    if (Tracer) WeaponManager::StartTraceSfx(muzzle ? muzzle : transform(), Tracer, direction, rayLength);
    // Stored before AfterAttackEvent, so listeners read the values of this pellet and not of the
    // one before.
    LastHitDirectionVector = direction;
    LastHitPosition = hitPosition;
    AfterAttackEvent(this);
    // A miss raises the alarm too. This runs per pellet, so a shotgun blast raises it once for
    // each.
    if (player && ShootAlarmRange > 0 && owner)
        EntityRegistry().OverallAlarm(owner, victim.get(),
                                                         muzzle ? muzzle->position() : transform()->position(),
                                                         ShootAlarmRange);
}

void RangedWeapon::Attack(Damage::HitEntity* owner) {
    // Without the aiming service nothing fires, and nothing is spent.
    auto* aiming = TargetManager::Registered();
    if (!aiming || !PrepareAttack()) return;
    // PrepareAttack has already run once for the whole blast: eight pellets cost one round and one
    // delay, and each draws its own scatter.
    const int pellets = RangedWeaponType == Weapons::RangedWeaponType::Shotgun ? ShotgunBulletsCount : 1;
    for (int i = 0; i < pellets; ++i) {
        const Vector3 scatter = GetScatterVector();
        Vector3 direction;
        const CastResult& result = aiming->ShootFromCamera(owner, scatter, direction, AttackDistance, this, true);
        FinishPellet(owner, result, direction);
    }
}

void RangedWeapon::Attack(Damage::HitEntity* owner, const Vector3& direction) {
    auto* aiming = TargetManager::Registered();
    if (!aiming || !PrepareAttack()) return;
    const int pellets = RangedWeaponType == Weapons::RangedWeaponType::Shotgun ? ShotgunBulletsCount : 1;
    for (int i = 0; i < pellets; ++i) {
        // The offset is sized for a direction of length 1. A longer one is spread less: at length
        // 10 the same offset turns the shot about a tenth as far.
        const Vector3 shot = direction + GetScatterVector();
        engine::Transform* muzzle = GetMuzzle();
        const CastResult& result = muzzle ? aiming->ShootFromAt(owner, muzzle->position(), Vec3::Normalized(shot), AttackDistance)
                                          : aiming->ShootAt(owner, shot, AttackDistance);
        FinishPellet(owner, result, shot);
    }
}

void RangedWeapon::Attack(Damage::HitEntity* owner, Damage::HitEntity* victim) {
    // Leaving before PrepareAttack means a missing victim costs neither ammunition nor the delay.
    if (!victim) return;
    const Vector3 target = victim->transform()->position();
    Vector3 direction;
    // Aiming from the muzzle includes the victim's shoot offset; the line without a muzzle runs
    // between the two positions and keeps its full length.
    if (engine::Transform* muzzle = GetMuzzle())
        direction = Vec3::Normalized(target + victim->NPCShootVectorOffset() - muzzle->position());
    else
        direction = target - (owner ? owner->transform()->position() : transform()->position());
    Attack(owner, direction);
}

// ---------------------------------------------------------------- the energy gun

int EnergyAmmoRangedWeapon::AmmoInCartridgeCount() const {
    if (auto* body = player.get(); body && EnergyPerShot > 0)
        return static_cast<int>(body->Stamina()->Current / EnergyPerShot);
    return ammoInCartridgeCount;
}

int EnergyAmmoRangedWeapon::AmmoCount() const {
    return player ? AmmoInCartridgeCount() : RangedWeapon::AmmoCount();
}

std::string EnergyAmmoRangedWeapon::AmmoCountText() const {
    return player ? engine::Format("{0}", AmmoInCartridgeCount()) : RangedWeapon::AmmoCountText();
}

RangedAttackState EnergyAmmoRangedWeapon::GetRangedAttackState() {
    // The player's branch repeats the base rules but leaves out CheckRecharge, since a reload
    // would not bring stamina back.
    if (!player) return RangedWeapon::GetRangedAttackState();
    LastGetStateTime = Now();
    if (FriendInLine()) return RangedAttackState::ShootInFriendly;
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    return AmmoInCartridgeCount() > 0 ? RangedAttackState::Shoot : RangedAttackState::Idle;
}

void EnergyAmmoRangedWeapon::ChangeAmmo(int amount) {
    // Any negative amount costs the player one EnergyPerShot. Unlike in the base, 0 costs nothing,
    // and a positive amount fills the cartridge, not the reserve.
    if (auto* body = player.get(); body && amount < 0)
        body->Stamina()->Change(-EnergyPerShot);
    else
        ammoInCartridgeCount += amount;
    AmmoChangedEvent(this);
}

// ---------------------------------------------------------------- the minigun

RangedAttackState MinigunRangedWeapon::GetRangedAttackState() {
    if (currentRotateSpeed <= RotateToShooting) {
        LastGetStateTime = Now();
        // The spin rises only while the gun is queried, by one frame's share per query, so it
        // counts on one query per frame. With CrankingCounter 20 and RotateToShooting 10 that
        // takes about half a second from rest.
        currentRotateSpeed += engine::Time::deltaTime() * CrankingCounter;
        // Holds off the slowing in FixedUpdate while the barrel is spun up. It also starts the
        // delay, so the first shot comes AttackDelay after the last of these queries.
        lastAttackTime = Now();
        return RangedAttackState::Idle;
    }
    return RangedWeapon::GetRangedAttackState();
}

void MinigunRangedWeapon::FixedUpdate() {
    if (currentRotateSpeed <= 0) return;
    if (auto* barrel = RotatedObject.get()) {
        // With an axis object the turn is about its up direction in world space; otherwise about
        // the barrel's own x axis.
        if (auto* axis = RotationAxisY.get())
            barrel->transform()->Rotate(axis->up(), currentRotateSpeed, engine::Space::World);
        else
            barrel->transform()->Rotate(Vector3(1, 0, 0), currentRotateSpeed, engine::Space::Self);
    }
    // With a delay of 0.1 the spin starts to fall 1.1 s after the last shot, so short pauses cost
    // nothing. Once it is down to RotateToShooting, the next query has to raise it again before
    // the gun fires.
    if (Now() - lastAttackTime > AttackDelay + 1)
        currentRotateSpeed = std::max(0.0f, currentRotateSpeed - engine::Time::deltaTime() * CrankingCounter);
}

}  // namespace Weapons
}  // namespace Game
