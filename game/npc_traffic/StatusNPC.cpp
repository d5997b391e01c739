/*
 * Turns hits, collisions and excessive speed into damage, and replaces a humanoid body by a pooled
 * ragdoll. Contacts enter through OnCollisionEnter, which deals damage by way of OnHit, while
 * FixedUpdate drives a periodic speed check; both end in OnCollisionSpecific, where a humanoid
 * falls over. Each ReplaceOnRagdoll overload leads to Replace, which poses the ragdoll, switches
 * the body off and either leaves a corpse or attaches a wake-upper. On death the humanoid settles
 * its ragdoll first, and the base class then drops pick-ups and returns the body to its pool.
 */
#include "game/npc_traffic/StatusNPC.h"

#include <algorithm>
#include <cmath>

#include "game/core/PoolManager.h"
#include "game/core/PickUpDrops.h"
#include "game/damage/SpeedSample.h"
#include "game/damage/SurfaceSensor.h"
#include "game/entities/EntityManager.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Enemy {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- BaseStatusNPC

void BaseStatusNPC::Awake() {
    HitEntity::Awake();
    if (!BaseNPC) BaseNPC = GetComponent<Enemy::BaseNPC>();
    slowUpdateProc.emplace([this] { SpeedCheck(); }, 1.0f);
    lastPosition = transform()->position();
}

void BaseStatusNPC::OnEnable() {
    // A re-enabled body may stand far from where it was switched off. Starting from its present
    // position keeps that jump from being measured as movement.
    lastPosition = transform()->position();
    checkSpeedTimer = CheckSpeedTime;
}

void BaseStatusNPC::FixedUpdate() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void BaseStatusNPC::Init() { Initialization(true); }

void BaseStatusNPC::OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const Vector3& hitPos,
                          const Vector3& hitVector, float defenceReduction) {
    // The alarm goes out before the hit, so the NPCs around hear of it even when it kills.
    if (owner) Entities::EntityManager::Instance().OverallAlarm(owner, this, transform()->position(), AlarmRange);
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void BaseStatusNPC::OnStatusAlarm(Damage::HitEntity* disturber) {
    if (auto* body = BaseNPC.get()) body->OnAlarm(disturber);
}

void BaseStatusNPC::OnCollisionEnter(const engine::Collision& collision) {
    // The impact is measured along the first contact's normal, so a collision without contacts has
    // nothing to measure.
    if (collision.contactCount() == 0) return;
    const engine::ContactPoint contact = collision.GetContact(0);
    // This is closing speed along the normal, with no mass in it. A value of 4 against an ordinary
    // object counts 4 and is ignored; on the big dynamic layer it becomes 12 and hurts, and 24 if
    // the front factor applies too.
    float impulse = Vec3::Dot(collision.relativeVelocity, contact.normal);
    if (collision.gameObject && collision.gameObject->layer() == BigDynamicLayerNumber()) impulse *= BigDynamicCollisionCounter;
    // A dot product above 0.2 means the relative velocity lies within about 78 degrees of the
    // body's forward direction.
    if (Vec3::Dot(transform()->forward(), Vec3::Normalized(collision.relativeVelocity)) > 0.2f) impulse *= FrontCollisionCounter;
    // The threshold is tested after the multipliers and on the size alone. A contact below it
    // neither hurts nor reaches OnCollisionSpecific, so light touches don't knock the body over.
    if (std::fabs(impulse) < CollisionDamageTreshold) return;
    // Stays null unless the collider's own object carries a VehicleStatus; parents are not
    // searched. With a null attacker OnHit raises no alarm.
    Damage::HitEntity* attacker = nullptr;
    if (collision.collider)
        if (auto* vehicle = collision.collider->gameObject()->GetComponent<Vehicles::VehicleStatus>())
            attacker = vehicle->GetVehicleDriver();
    // The damage is the impact's size: a hard contact whose product comes out negative must hurt,
    // not heal.
    OnHit(Damage::DamageType::Collision, attacker, std::fabs(impulse), contact.point, Vec3::Normalized(contact.normal), 0);
    // Comes after the damage, because the humanoid override reads Dead to decide whether the
    // ragdoll may get up again.
    OnCollisionSpecific(&collision);
}

void BaseStatusNPC::OnCollisionSpecific(const engine::Collision*) {}

void BaseStatusNPC::SpeedCheck() {
    // The sampler may give no result, and then nothing happens. A speed of exactly 8 still leaves
    // the body standing; only more than that knocks it over.
    const auto speed = Damage::SampleGroundSpeed(transform()->position(), slowUpdateProc->DeltaTime(), lastPosition,
                                                 checkSpeedTimer);
    if (speed && *speed > MaxSpeedToStand) OnCollisionSpecific(nullptr);
}

// HumanoidStatusNPC::OnDie calls this last and tests the same flag, so Dead must still be false on
// entry. Setting it earlier would skip both the drops and the return to the pool.
void BaseStatusNPC::OnDie() {
    if (Dead) return;
    HitEntity::OnDie();
    DropPickup();
    // Drops come first because they are placed around the body's position. A body the pool does
    // not count as in use is left where it is.
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(gameObject())) pools->ReturnToPool(gameObject());
}

Weapons::Weapon* BaseStatusNPC::CurrentWeapon() const {
    // The controller runs parented under the body, which may be switched off by now.
    engine::GameObject* body = BaseNPC ? BaseNPC->gameObject() : gameObject();
    // A bot controller that has a weapon controller settles the answer, even when its current
    // weapon is null. The search moves on to the other controller only when one of the two is
    // missing.
    if (auto* bot = body->GetComponentInChildren<BotHumanoidController>(true))
        if (auto* weapons = bot->WeaponController.get()) return weapons->CurrentWeapon();
    if (auto* smart = body->GetComponentInChildren<SmartHumanoidController>(true))
        if (auto* weapons = smart->WeaponController.get()) return weapons->CurrentWeapon();
    return nullptr;
}

void BaseStatusNPC::DropPickup() {
    const Vector3 position = transform()->position();
    const Vector3 forward = transform()->forward();
    const Vector3 right = transform()->right();
    auto* pickUps = Economy::PickUpDrops();
    if (!pickUps) return;
    // A missing pick-up template raises an error that ends the drop step; the death goes on.
    try {
        auto* player = Players::Player::Current();
        // A health pack drops only while the player is below a quarter of full health: with a
        // maximum of 100, 24 qualifies and 25 does not. It does not depend on the NPC holding a
        // weapon.
        if (player && player->Health.Current < 0.25f * player->Health.Max)
            pickUps->GenerateHealthPackOnPoint(position + right, Economy::IPickUpDrops::HealthPackType::Random);
        Weapons::Weapon* weapon = CurrentWeapon();
        if (!weapon) return;
        // Both tests must hold: the cast gives access to AmmoType, and the archetype must be
        // Ranged as well.
        if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon); gun && weapon->Archetype == Weapons::WeaponArchetype::Ranged)
            pickUps->GenerateBulletsOnPoint(position + forward, gun->AmmoType);
        // None and Fists are no items to pick up. The weapon lands one step to the left of the
        // bullets, so the two do not overlap.
        if (weapon->WeaponNameInList != Weapons::WeaponNameList::None && weapon->WeaponNameInList != Weapons::WeaponNameList::Fists)
            pickUps->GenerateWeaponOnPoint(position + forward - right, weapon->WeaponNameInList);
    } catch (const engine::Exception& e) {
        engine::Debug::LogError(e.what());
    }
}

// ---------------------------------------------------------------- HumanoidStatusNPC

void HumanoidStatusNPC::Awake() {
    BaseStatusNPC::Awake();
}

void HumanoidStatusNPC::Init() {
    BaseStatusNPC::Init();
    // Each take starts standing: a corpse left by an earlier life is no longer this body's.
    currentRagdoll.reset();
    currentWakeUper.reset();
    if (auto* sensor = GetComponentInChildren<Sensors::CharacterWaterSensor>(true)) sensor->Init(this);
}

void HumanoidStatusNPC::DeInit() { BaseStatusNPC::DeInit(); }

void HumanoidStatusNPC::Drowning(float waterHeight, float drowningDamageCounter) {
    // The null owner means drowning raises no alarm and is not held against the player. A counter
    // of 0.5 costs 6 damage before any further handling in the hit entity.
    OnHit(Damage::DamageType::Water, nullptr, drowningDamageCounter * 12, Vec3::zero, Vec3::zero, 0);
    LastWaterHeight = waterHeight;
}

void HumanoidStatusNPC::OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const Vector3& hitPos,
                              const Vector3& hitVector, float defenceReduction) {
    if (owner && owner->Faction == Factions::Faction::Player)
        if (auto* factions = Factions::FactionsManager::Find()) factions->PlayerAttackHuman(this);
    BaseStatusNPC::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void HumanoidStatusNPC::OnDie() {
    if (Dead) return;
    if (auto* owner = LastHitOwner.get(); owner && owner->Faction == Factions::Faction::Player)
        if (auto* factions = Factions::FactionsManager::Find()) factions->CommitedACrime();
    // A standing body falls as a corpse. One already lying as a living ragdoll keeps that ragdoll,
    // and only its wake-upper is shut down.
    if (!currentRagdoll) {
        ReplaceOnRagdoll(false);
    } else if (auto* wakeUper = currentWakeUper.get()) {
        // The living ragdoll ends here without calling back into this death.
        wakeUper->DeInitRagdoll(true, false);
    }
    BaseStatusNPC::OnDie();
}

void HumanoidStatusNPC::OnCollisionSpecific(const engine::Collision*) {
    if (Ragdollable) ReplaceOnRagdoll(!Dead);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp) {
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, const Vector3& forceVector) {
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll);
    // Null when Replace declined, because there is no template or a ragdoll is already out; the
    // force is then dropped.
    if (!ragdoll) return;
    // The impulse adds to the start velocity CopyPose has already given the bones.
    if (engine::Transform* hips = ragdoll->transform()->Find("metarig/hips"))
        if (auto* rb = hips->gameObject()->GetComponent<engine::Rigidbody>()) rb->AddForce(forceVector, engine::ForceMode::Impulse);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(float health, engine::GameObject*& initedRagdoll) { Replace(health <= 0, initedRagdoll); }

// The flag is inverted here: callers say whether the body can wake up, Replace wants to know
// whether it is dead.
void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initedRagdoll) { Replace(!canWakeUp, initedRagdoll); }

engine::GameObject* HumanoidStatusNPC::GetRagdollHips() const {
    engine::GameObject* ragdoll = currentRagdoll.get();
    engine::Transform* hips = ragdoll ? ragdoll->transform()->Find("metarig/hips") : nullptr;
    return hips ? hips->gameObject() : nullptr;
}

// Walks both hierarchies together, matching children by name. The parent is placed before its
// children, since moving it afterwards would carry them along. A target bone without a namesake
// keeps its pose, as does everything below it; among source siblings sharing a name the first one
// wins.
void HumanoidStatusNPC::CopyPose(engine::Transform& source, engine::Transform& target) {
    target.SetPositionAndRotation(source.position(), source.rotation());
    target.SetLocalScale(source.localScale());
    target.gameObject()->SetLayer(SmallDynamicLayerNumber());
    if (auto* rb = target.gameObject()->GetComponent<engine::Rigidbody>()) rb->SetVelocity(ragdollStartVelocity);
    for (engine::Transform* child : target.children()) {
        engine::Transform* namesake = nullptr;
        for (engine::Transform* s : source.children())
            if (s->gameObject()->name() == child->gameObject()->name()) {
                namesake = s;
                break;
            }
        if (namesake) CopyPose(*namesake, *child);
    }
}

void HumanoidStatusNPC::Replace(bool dead, engine::GameObject*& initedRagdoll) {
    initedRagdoll = nullptr;
    // One ragdoll per body at a time. The out parameter is already null here, so callers must
    // check it.
    if (!Ragdoll || currentRagdoll) return;
    const engine::Template* prefab = Ragdoll;
    // The damage type may choose a special ragdoll for a dead body that is no transformer;
    // otherwise the ordinary template stands.
    if (dead && !IsTransformer)
        if (auto* deaths = Players::PlayerDieManager::Instance())
            if (const engine::Template* specific = deaths->GetSpecificRagdoll(LastDamageType)) prefab = specific;

    PoolManager* pools = PoolManager::Instance();
    engine::GameObject* ragdoll = pools->GetFromPool(*prefab);
    // Thrown before currentRagdoll is set or the body is switched off, so the body remains as it
    // was.
    if (!ragdoll) throw engine::Exception("Current ragdoll for object " + gameObject()->name() + " not inited!");
    currentRagdoll = ragdoll;
    // The event may run long after this call, so it holds handles that can be tested rather than
    // raw pointers to the body and the corpse.
    engine::Ptr<HumanoidStatusNPC> self(this);
    engine::Ptr<engine::GameObject> corpse(ragdoll);
    pools->AddBeforeReturnEvent(ragdoll, PoolManager::PoolEvent([self, corpse](engine::GameObject*) {
                                    // Only while the field still names this corpse: the body may
                                    // have been taken again and fallen into another one since.
                                    if (auto* s = self.get(); s && s->currentRagdoll == corpse) {
                                        s->currentRagdoll.reset();
                                        s->currentWakeUper.reset();
                                    }
                                }));

    ragdoll->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    // Caps the throw at six times the hit vector: damage 50 counts as 30 and gives 6, damage 10
    // gives 2. The cap is written back to LastDamage, so later readers see it too. CopyPose needs
    // the resulting velocity, so it must be computed before that call.
    LastDamage = std::min(LastDamage, 30.0f);
    ragdollStartVelocity = LastHitVector * LastDamage / 5.0f;

    // Switched off while the bones are moved, so that the ragdoll becomes active only in its
    // finished pose.
    ragdoll->SetActive(false);
    // Each take hands the bones to the simulation from where the pose puts them.
    engine::SetBodiesSimulated(*ragdoll, true);
    engine::GameObject* model = BaseNPC && BaseNPC->RootModel ? BaseNPC->RootModel.get() : gameObject();
    CopyPose(*model->transform(), *ragdoll->transform());
    ragdoll->SetActive(true);
    ragdoll->transform()->SetParent(nullptr, true);
    initedRagdoll = ragdoll;
    // Only after the pose has been copied from the model. The rest of the method works on while
    // the body is inactive.
    gameObject()->SetActive(false);

    engine::Transform* hips = ragdoll->transform()->Find("metarig/hips");
    if (IsInWater && hips) {
        auto* floating = ragdoll->AddComponent<Ragdolls::RagdollDrowning>();
        floating->Init(hips, LastWaterHeight);
        engine::Ptr<Ragdolls::RagdollDrowning> handle(floating);
        // The floating component is added for this fall alone. Removing it before the ragdoll
        // returns to the pool keeps the next user from inheriting it.
        pools->AddBeforeReturnEvent(ragdoll, PoolManager::PoolEvent([handle](engine::GameObject*) {
                                        if (auto* f = handle.get()) engine::Destroy(f);
                                    }));
    }

    if (dead) {
        if (hips) Ragdolls::RagdollWakeUper::SetupRagdollMark(hips->gameObject(), ragdoll);
        if (RagdollDestroyTime > 0) pools->ReturnToPoolWithDelay(ragdoll, RagdollDestroyTime);
        return;
    }
    if (!RagdollWakeUper || !hips) return;
    // A pooled ragdoll may still carry a wake-upper from an earlier fall, possibly inactive.
    // Reusing it avoids stacking a second one under the hips.
    auto* wakeUper = ragdoll->GetComponentInChildren<Ragdolls::RagdollWakeUper>(true);
    if (!wakeUper) {
        wakeUper = pools->GetFromPool<Ragdolls::RagdollWakeUper>(*RagdollWakeUper);
        if (!wakeUper) return;
    }
    wakeUper->gameObject()->SetActive(true);
    wakeUper->transform()->SetParent(hips, false);
    wakeUper->transform()->SetLocalPosition(Vec3::zero);
    wakeUper->transform()->SetLocalRotation(engine::Quat::Identity());
    // OnDie finds the wake-upper through this field when the NPC dies while lying down.
    currentWakeUper = wakeUper;
    wakeUper->Init(gameObject(), Health.Max, Health.Current, &Defence, Faction);
}

}  // namespace Enemy
}  // namespace Game
