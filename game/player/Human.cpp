#include "game/player/Human.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "game/core/PoolManager.h"
#include "game/damage/SpeedSample.h"
#include "game/entities/EntityManager.h"
#include "game/core/PickUpDrops.h"
#include "game/camera_input/CameraManager.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/Transformer.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Humanoid {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// The scene's pool manager; null in a scene without one (the body then is in no pool).
PoolManager* Pools() { return PoolManager::Registered(); }

}  // namespace

Human::Human() = default;

void Human::Awake() {
    HitEntity::Awake();
    // FixedUpdate drives this timer, so the speed is sampled over longer intervals instead of on
    // each physics step.
    slowUpdateProc.emplace([this] { VelocityCheck(); }, 1.0f);
    lastPosition = transform()->position();
    if (RagdollWakeUper) PoolManager::Instance()->InitPoolingPrefab(*RagdollWakeUper, 2);
}

void Human::OnEnable() {
    // A body is often enabled somewhere other than where it was disabled. Without a fresh start
    // point the next speed sample would count that jump as movement and could knock the body down.
    lastPosition = transform()->position();
    checkSpeedTimer = CheckSpeedTime;
    animController = GetComponent<Players::AnimationController>();
}

// Counted instead of a flag, so that grants from several holders can overlap: two grants and one
// release leave 1. A release too many stops at 0 and so cannot cancel a later grant.
void Human::SetRDCollInvul(bool on) { rdCollInvulCount = on ? rdCollInvulCount + 1 : std::max(0, rdCollInvulCount - 1); }

void Human::SetRDExpInvul(bool on) { rdExpInvulCount = on ? rdExpInvulCount + 1 : std::max(0, rdExpInvulCount - 1); }

void Human::SetRDFullInvul(bool on) {
    SetRDCollInvul(on);
    SetRDExpInvul(on);
}

void Human::Initialization(bool setUpHealth) {
    HitEntity::Initialization(setUpHealth);
    if (!rootModel) {
        for (auto* animator : GetComponentsInChildren<engine::Animator>(true)) {
            // An Animator on the body itself is passed over: the root model must be a child
            // object, because its pose is what the ragdoll copies. Models that are switched off
            // are searched as well.
            if (animator->gameObject() != gameObject()) {
                rootModel = animator->gameObject();
                break;
            }
        }
    }
    InitializationWithoutHPAndAnimator();
    AudioSource = GetComponent<engine::AudioSource>();
    if (!AudioSource) AudioSource = gameObject()->AddComponent<engine::AudioSource>();
}

void Human::InitializationWithoutHPAndAnimator() {
    animController = GetComponent<Players::AnimationController>();
    weaponController = GetComponent<Weapons::WeaponController>();
}

void Human::SetRootModel(engine::GameObject* model) {
    rootModel = model;
    // The cached bones belong to the old model. Once dropped, GetMetarig and GetHips look them up
    // again in the new one on their next call.
    metarig.reset();
    hips.reset();
}

void Human::Init() {
    Health.Setup();
    Dead = false;
    // Listeners from a former life are dropped here, so whoever wants to hear of the coming death
    // must subscribe after Init.
    DiedEvent.Clear();
    Entities::EntityManager::Instance().Register(this);
}

void Human::DeInit() { ClearCurrentRagdoll(); }

engine::Rigidbody* Human::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = GetComponent<engine::Rigidbody>();
    return mainRigidbody.get();
}

void Human::FixedUpdate() {
    slowUpdateProc->ProceedOnFixedUpdate();
    if (auto* locomotion = animController.get())
        if (auto* sensor = locomotion->SurfaceSensor.get()) IsInWater = sensor->InWater();
    // Zero means that no clearing is due. Any other value is an absolute game time, set by a death
    // or by ClearCorpseAfter.
    if (DestroyRagdollTime > 0 && engine::Time::time() >= DestroyRagdollTime) {
        ClearCurrentRagdoll();
        DestroyRagdollTime = 0;
    }
}

void Human::OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const Vector3& hitPos,
                  const Vector3& hitVector, float defenceReduction) {
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // Only a hit with a known owner raises the alarm; drowning passes null and alerts nobody.
    if (owner) Entities::EntityManager::Instance().OverallAlarm(owner, this, transform()->position(), AlarmShoutRange);
}

void Human::Drowning(float, float drowningDamageMult) {
    if (Dead) return;
    // The damage is a rate per second: a DamagePerDrow of 10, a multiplier of 2 and a step of 0.02
    // s cost 0.4 before defence.
    OnHit(Damage::DamageType::Water, nullptr, DamagePerDrow * drowningDamageMult * engine::Time::deltaTime(), Vec3::zero,
          Vec3::zero, 0);
}

void Human::OnCollisionEnter(const engine::Collision& collision) {
    // A body without a wake-up template ignores collisions altogether, the damage included, and so
    // does one in water.
    if (!RagdollWakeUper || IsInWater) return;
    if (collision.contactCount() == 0) return;
    const engine::ContactPoint contact = collision.GetContact(0);
    // Only the part of the speed along the contact normal counts: scraping along a wall at 10 m/s
    // gives about 0, while running straight into it gives 10 in size.
    float impact = Vec3::Dot(collision.relativeVelocity, contact.normal);
    const bool isPlayer = IsPlayerBody();
    if (collision.gameObject && collision.gameObject->layer() == BigDynamicLayer() && !isPlayer)
        impact *= OnBigDynamicCollisionForceCounter;
    // The limit of 0.2 is the cosine of about 78 degrees, so this holds when the relative velocity
    // points roughly the way the body faces. This factor and the one for big dynamic objects can
    // both apply to a single impact.
    if (Vec3::Dot(transform()->forward(), Vec3::Normalized(collision.relativeVelocity)) > 0.2f)
        impact *= OnBackCollisionRelativeForceCouter;
    if (std::fabs(impact) < OnCollisionKnockingTreshold) return;

    // A vehicle's driver is held responsible for the hit. Other contacts leave the source null, so
    // they raise no alarm.
    Damage::HitEntity* source = nullptr;
    if (collision.collider)
        if (auto* vehicle = collision.collider->GetComponent<Vehicles::VehicleStatus>()) source = vehicle->GetVehicleDriver();
    // The damage is the size of the impact: a hard contact whose product comes out negative
    // (the other side moving away faster, a contact normal flipped by the solver) must hurt, not
    // heal.
    OnHit(Damage::DamageType::Collision, source, std::fabs(impact), contact.point, Vec3::Normalized(contact.normal), 0);
    OnCollisionSpecific(collision);
}

void Human::OnCollisionSpecific(const engine::Collision&) {
    // The damage has been dealt by now, so the body may just have died, and a corpse must not get
    // a ragdoll that wakes up. Immunity to collisions prevents the fall but not the damage.
    if (Dead || RDCollInvul()) return;
    ReplaceOnRagdoll(true, false);
}

void Human::VelocityCheck() {
    const float elapsed = slowUpdateProc ? slowUpdateProc->DeltaTime() : 1.0f;
    // The sampler may return no value, and such a call decides nothing. It also receives
    // lastPosition and checkSpeedTimer, the state that OnEnable resets.
    const auto speed = Damage::SampleGroundSpeed(transform()->position(), elapsed, lastPosition, checkSpeedTimer);
    if (speed && *speed > MinVelocityToFall && !RDCollInvul()) ReplaceOnRagdoll(true, false);
}

void Human::Swim() {
    auto* locomotion = animController.get();
    auto* sensor = locomotion ? locomotion->SurfaceSensor.get() : nullptr;
    if (sensor) {
        const Vector3 position = transform()->position();
        // Only the height is pulled towards the surface, x and z stay. With a SwimLerpMult of 5
        // and a step of 0.02 s the body covers a tenth of the remaining gap per call.
        const Vector3 target{position.x, sensor->CurrWaterSurfaceHeight() + SwimOffset, position.z};
        transform()->SetPosition(Vec3::Lerp(position, target, SwimLerpMult * engine::Time::deltaTime()));
    }
    if (auto* holder = weaponController.get()) {
        Weapons::Weapon* current = holder->CurrentWeapon();
        // The name test keeps ActivateFists from being called again on each swimming step while
        // the fists are already out.
        if (current && current->gameObject()->name() != "Fists") holder->ActivateFists();
    }
}

void Human::Footsteps() {
    auto* locomotion = animController.get();
    auto* sensor = locomotion ? locomotion->SurfaceSensor.get() : nullptr;
    auto* source = AudioSource.get();
    if (!locomotion || !sensor || !source) return;
    const bool inWater = sensor->InWater();
    if (!sensor->AboveGround() && !inWater) return;

    // The stronger input sets how fast the clip's time runs down: full input gives 2, so a clip of
    // 0.5 s makes way for the next step after 0.25 s. Weak input is divided by lowInputMultiplier:
    // 0.2 gives 0.4, and with a multiplier of 0.5 that becomes 0.8. At 0.1 or less the body counts
    // as standing.
    float a = 2 * std::max(std::fabs(locomotion->forwardAmount), std::fabs(locomotion->strafeAmount));
    if (a <= 0.6f) a /= lowInputMultiplier;
    if (a <= 0.1f) return;

    // Indices wrap to 0 past the end of their arrays; with no clips of a kind nothing plays.
    auto clipAt = [](const std::vector<engine::AudioClipPtr>& clips, int index) -> engine::AudioClipPtr {
        return index >= 0 && index < static_cast<int>(clips.size()) ? clips[static_cast<std::size_t>(index)] : nullptr;
    };
    // An idle source first gets a clip of its own to play; while that one sounds, later steps are
    // laid over it as one-shots.
    if (!source->isPlaying()) {
        if (auto clip = clipAt(footsteps, footstepIndex)) {
            source->SetClip(clip);
            source->Play();
            timeToClipEnd = clip->length();
        }
        return;
    }
    timeToClipEnd -= a * engine::Time::deltaTime();
    if (timeToClipEnd > 0) return;
    // Both indices advance on each step, whichever kind is heard. Three clips run 0, 1, 2, 0, and
    // an empty list stays at 0, for which clipAt returns null.
    if (++footstepIndex >= static_cast<int>(footsteps.size())) footstepIndex = 0;
    if (++SplashIndex >= static_cast<int>(SwimSplashes.size())) SplashIndex = 0;
    // PlayOneShot leaves the source's own clip in place, so the countdown restarts from the length
    // of that clip and not of the one-shot played next.
    timeToClipEnd = source->clip() ? source->clip()->length() : 0.0f;
    if (auto clip = inWater ? clipAt(SwimSplashes, SplashIndex) : clipAt(footsteps, footstepIndex))
        source->PlayOneShot(clip);
}

void Human::OnDie() {
    // Must be read before the base call, after which Dead no longer tells a first death from a
    // repeated one.
    const bool wasDead = Dead;
    HitEntity::OnDie();
    // Only the call that made the death drops and leaves a corpse: a death finished again from
    // outside (a ragdoll's) must not drop the pick-ups twice.
    if (wasDead) return;
    // A body already parked under the pool manager drops nothing, gets no ragdoll and is not
    // returned a second time.
    if (auto* pools = Pools(); pools && transform()->IsChildOf(pools->transform())) return;
    DropPickup();
    OnDieSpecific();
}

void Human::OnDieSpecific() {
    // A body that dies while knocked down keeps the ragdoll it has as its corpse. The replacement
    // has to come before the return to the pool, because it reads the body's place and pose.
    if (!currentRagdoll) ReplaceOnRagdoll(false, IsInWater);
    if (auto* pools = Pools()) pools->ReturnToPool(gameObject());
}

void Human::DropPickup() {
    // The drops are spread around the body so that they do not lie on one another: health ahead to
    // the right, bullets straight ahead, the weapon ahead to the left.
    const Vector3 position = transform()->position();
    const Vector3 forward = transform()->forward();
    const Vector3 right = transform()->right();
    // A missing pick-up template raises an error that ends the drop step; the death goes on.
    try {
        // The player's health decides on the health pack, not that of the body that died.
        auto* player = Players::Player::Current();
        if (player && player->Health.Current < MinPlayerHealthToHealthPack)
            Economy::PickUpDrops()->GenerateHealthPackOnPoint(position + forward + right,
                                                                        Economy::IPickUpDrops::HealthPackType::Random);
        Weapons::Weapon* weapon = weaponController ? weaponController->CurrentWeapon() : nullptr;
        if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weapon))
            Economy::PickUpDrops()->GenerateBulletsOnPoint(position + forward, gun->AmmoType);
        if (weapon && weapon->WeaponNameInList != Weapons::WeaponNameList::None &&
            weapon->WeaponNameInList != Weapons::WeaponNameList::Fists)
            Economy::PickUpDrops()->GenerateWeaponOnPoint(position + forward - right, weapon->WeaponNameInList);
    } catch (const engine::Exception& e) {
        engine::Debug::LogError(e.what());
    }
}

void Human::ReplaceOnRagdoll(bool canWakeUp, bool isDrowning) {
    // A transformer is never knocked down, and in car form it leaves no ragdoll even when it dies.
    if (IsTransformer) {
        if (canWakeUp) return;
        if (auto* t = Transformer.get(); t && t->currentForm == Players::TransformerForm::Car) return;
    }
    FullRagdollReplacement(canWakeUp, isDrowning);
}

void Human::ReplaceOnRagdoll(bool canWakeUp, const Vector3& forceVector, bool isDrowning) {
    if (IsTransformer && canWakeUp) return;
    engine::GameObject* ragdoll = FullRagdollReplacement(canWakeUp, isDrowning);
    // FullRagdollReplacement has just stored a new request with no force, so the force can only be
    // added after that call. It is recorded even when no ragdoll came of it.
    if (lastRagdollRequest) lastRagdollRequest->force = forceVector;
    if (!ragdoll) return;
    // The hips may sit directly under the ragdoll's root or under its metarig. If neither path
    // leads to a rigid body, the ragdoll simply gets no push.
    engine::Transform* bone = ragdoll->transform()->Find("hips");
    if (!bone) bone = ragdoll->transform()->Find("metarig/hips");
    if (auto* body = bone ? bone->gameObject()->GetComponent<engine::Rigidbody>() : nullptr)
        body->AddForce(forceVector, engine::ForceMode::Impulse);
}

void Human::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) {
    initRagdoll = FullRagdollReplacement(canWakeUp, isDrowning);
}

// Returns null, with the body still visible and in place, when there is no ragdoll to use; the
// request is recorded even then. A canWakeUp of false means death, which picks the ragdoll by
// damage type and starts the corpse timer. Otherwise a wake-up helper is attached.
engine::GameObject* Human::FullRagdollReplacement(bool canWakeUp, bool isDrowning) {
    lastRagdollRequest = RagdollRequest{canWakeUp, isDrowning, std::nullopt};
    ++ragdollRequestCount;
    const bool death = !canWakeUp;
    const bool isPlayer = IsPlayerBody();
    PoolManager* pools = Pools();

    // 1-2. The ragdoll: the one in use, else the one this death calls for, else the body's own.
    if (death && !IsTransformer && !currentRagdoll)
        if (auto* deaths = Players::PlayerDieManager::Instance()) specificRagdoll = deaths->GetSpecificRagdoll(LastDamageType);
    engine::GameObject* ragdoll = currentRagdoll.get();
    // A ragdoll already in use stays where and as it lies: placing and posing it again from the
    // hidden body would snap it back to where the body fell, standing.
    const bool reused = ragdoll != nullptr;
    if (!ragdoll) {
        if (specificRagdoll && pools) {
            ragdoll = pools->GetFromPool(*specificRagdoll);
        } else {
            // Null also records that the ragdoll does not come from the pool; ClearCurrentRagdoll
            // reads it to choose between returning and hiding.
            specificRagdoll = nullptr;
            // The player's is the one its manager made for the body; other bodies make their own.
            auto* players = isPlayer ? Players::PlayerManager::Instance() : nullptr;
            if (players && IsPlayer() && players->playerRagdollInstance) ownRagdoll = players->playerRagdollInstance;
            if (!ownRagdoll && Ragdoll) {
                // Made at the first need and then kept, so later falls of this body use the same
                // object.
                ownRagdoll = engine::Instantiate(*Ragdoll, transform()->position(), transform()->rotation());
                ownRagdoll->SetActive(false);
            }
            ragdoll = ownRagdoll.get();
        }
    }
    if (!ragdoll) return nullptr;
    currentRagdoll = ragdoll;

    // 3-4. Placed where the body stands, launched by the last hit.
    if (LastDamage > VelocityTreshold) LastDamage = VelocityTreshold;
    // With a VelocityTreshold of 100 and a VelocityReduction of 10, a hit of 250 is cut to 100 and
    // gives each copied bone a speed of 10 along a hit vector of length 1.
    velocityDamage = LastHitVector * LastDamage / VelocityReduction;
    if (!reused) {
        ragdoll->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
        // 5. Posed like the body and handed to the simulation, the body hidden.
        ragdoll->SetActive(false);
        engine::SetBodiesSimulated(*ragdoll, true);
        if (engine::GameObject* model = rootModel.get()) CopyPose(*model->transform(), *ragdoll->transform());
        ragdoll->SetActive(true);
        // The ragdoll becomes a sibling of the body, keeping its world place. As a child it would
        // vanish when the body is switched off below.
        ragdoll->transform()->SetParent(transform()->parent(), true);
    } else {
        // Knocked down again while getting up: the bones go back to the simulation.
        engine::SetBodiesSimulated(*ragdoll, true);
    }
    // Without this the body could resume its old fall or slide when it is switched on again.
    if (auto* body = MainRigidbody()) body->SetVelocity(Vec3::zero);
    if (auto* locomotion = animController.get()) {
        // A vault cut short ends first: its start took the capsule and gravity away.
        if (locomotion->CurAnimState() == Players::AnimState::Obstacle) locomotion->ClimbEnd();
        locomotion->Reset();
    }
    gameObject()->SetActive(false);

    // 6. Floating at the surface.
    engine::GameObject* hipsObject = GetRagdollHips();
    if (isDrowning && hipsObject) {
        auto* floating = ragdoll->AddComponent<Ragdolls::RagdollDrowning>();
        auto* sensor = animController ? animController->SurfaceSensor.get() : nullptr;
        // Without a surface sensor the body's own height stands in for the water level.
        floating->Init(hipsObject->transform(), sensor ? sensor->CurrWaterSurfaceHeight() : transform()->position().y);
        // Remembered so that ClearCurrentRagdoll can remove the component: the ragdoll object is
        // used again and would otherwise float in its next fall on dry ground.
        ragdollDrowning = floating;
    }

    // 7. The player's camera follows the ragdoll.
    if (isPlayer)
        if (auto* cameras = CameraManager::Registered()) {
            if (hipsObject) cameras->SetCameraTarget(hipsObject->transform());
            if (death)
                cameras->SetMode(Modes::Type::Dead);
            else if (auto* mode = cameras->GetCurrentCameraMode())
                mode->SetCameraConfigMode("Ragdoll");
        }

    // 8. A corpse is cleared after its time.
    if (death) {
        // A death at game time 50 with a DestroyTime of 10 is due for clearing at 60. A
        // DestroyTime of 0 or less sets no timer.
        if (DestroyTime > 0) DestroyRagdollTime = engine::Time::time() + DestroyTime;
        return ragdoll;
    }
    // 9. A knock-down gets up again.
    if (RagdollWakeUper && hipsObject) {
        // A helper already inside the ragdoll, even a switched-off one, is taken before one from
        // the pool, so repeated falls do not pile up helpers.
        auto* wakeUper = ragdoll->GetComponentInChildren<Ragdolls::RagdollWakeUper>(true);
        if (!wakeUper && pools) wakeUper = pools->GetFromPool<Ragdolls::RagdollWakeUper>(*RagdollWakeUper);
        if (wakeUper) {
            wakeUper->gameObject()->SetActive(true);
            // Hung on the hips at zero offset, the helper travels with the ragdoll to wherever it
            // comes to rest.
            wakeUper->transform()->SetParent(hipsObject->transform(), false);
            wakeUper->transform()->SetLocalPosition(Vec3::zero);
            wakeUper->transform()->SetLocalRotation(engine::Quat::Identity());
            wakeUper->Init(gameObject(), Health.Max, Health.Current, &Defence, Faction);
        }
    }
    return ragdoll;
}

// Walks both hierarchies together, pairing children by name. A parent is written before its
// children because moving it carries them along. A target bone with no namesake keeps its pose,
// layer and speed, and so does everything below it; among siblings of the same name the first one
// is the source.
void Human::CopyPose(engine::Transform& source, engine::Transform& target) {
    target.SetPositionAndRotation(source.position(), source.rotation());
    target.SetLocalScale(source.localScale());
    target.gameObject()->SetLayer(LayerNumber);
    if (auto* rb = target.gameObject()->GetComponent<engine::Rigidbody>()) rb->SetVelocity(velocityDamage);
    for (engine::Transform* child : target.children()) {
        for (engine::Transform* s : source.children())
            if (s->gameObject()->name() == child->gameObject()->name()) {
                CopyPose(*s, *child);
                break;
            }
    }
}

void Human::ClearCurrentRagdoll() {
    if (engine::GameObject* ragdoll = currentRagdoll.get()) {
        // A set specificRagdoll marks a ragdoll borrowed from the pool, which goes back there. The
        // body's own one is only hidden, ready for the next fall.
        if (specificRagdoll) {
            if (auto* pools = Pools()) pools->ReturnToPool(ragdoll);
            specificRagdoll = nullptr;
        } else {
            ragdoll->SetActive(false);
        }
    }
    if (auto* floating = ragdollDrowning.get()) engine::Destroy(floating);
    ragdollDrowning.reset();
    currentRagdoll.reset();
}

void Human::Aim(bool aim) {
    auto* holder = weaponController.get();
    if (!holder) return;
    if (aim)
        holder->Aim();
    else
        holder->Hold();
}

void Human::Attack() {
    if (auto* holder = weaponController.get()) holder->Attack();
}

void Human::Attack(Damage::HitEntity* victim) {
    if (auto* holder = weaponController.get()) holder->Attack(victim);
}

void Human::Attack(const Vector3& direction) {
    if (auto* holder = weaponController.get()) holder->Attack(direction);
}

bool Human::TakeRagdollDamage(float amount) {
    // Changes health directly, past OnHit, so damage to the lying ragdoll raises no alarm here.
    Health.Change(-amount);
    return true;
}

bool Human::ClearCorpseAfter(float seconds) {
    // Replaces any clearing time set before, whether that was earlier or later.
    DestroyRagdollTime = engine::Time::time() + seconds;
    return true;
}

bool Human::WakeUpFromRagdoll() {
    ClearCurrentRagdoll();
    CheckReloadOnWakeUp();
    return true;
}

void Human::KnockIntoRagdoll(const engine::Vector3& force) {
    // Blasts ask for the explosion immunity only; a body immune to collisions alone is still
    // thrown.
    if (!IsDead() && !RDExpInvul()) ReplaceOnRagdoll(true, force, false);
}

Weapons::Weapon* Human::HeldWeapon() const {
    auto* holder = weaponController.get();
    return holder ? holder->CurrentWeapon() : nullptr;
}

Weapons::WeaponArchetype Human::GetWeaponType() const {
    auto* holder = weaponController.get();
    auto* weapon = holder ? holder->CurrentWeapon() : nullptr;
    // Empty hands, or no weapon controller, count as melee.
    return weapon ? weapon->Archetype : Weapons::WeaponArchetype::Melee;
}

Weapons::RangedWeaponType Human::GetRangedWeaponType() const {
    auto* holder = weaponController.get();
    auto* gun = holder ? dynamic_cast<Weapons::RangedWeapon*>(holder->CurrentWeapon()) : nullptr;
    return gun ? gun->RangedWeaponType : Weapons::RangedWeaponType::None;
}

bool Human::ChangeTypeOfWeapon(Weapons::WeaponArchetype archetype) {
    auto* holder = weaponController.get();
    return holder && holder->ActivateWeaponByType(archetype);
}

bool Human::CheckWeaponAmmoExist() const {
    auto* holder = weaponController.get();
    auto* gun = holder ? dynamic_cast<Weapons::RangedWeapon*>(holder->CurrentWeapon()) : nullptr;
    // Only a gun with no rounds left answers false; a melee weapon or no weapon at all counts as
    // supplied.
    return !gun || gun->AmmoCount() > 0;
}

void Human::CheckReloadOnWakeUp() {
    if (auto* holder = weaponController.get()) holder->CheckReloadOnWakeUp();
}

AttackState& SummarizeAttack(AttackState& state, Weapons::Weapon* current, bool attack, AttackSummaryRules rules) {
    using Weapons::MeleeAttackState;
    using Weapons::RangedAttackState;
    // Starts from a blank state, so nothing from the last call survives and a null weapon yields
    // the defaults.
    state = AttackState{};
    auto* gun = dynamic_cast<Weapons::RangedWeapon*>(current);
    if (gun) {
        state.RangedWeaponType = gun->RangedWeaponType;
        // Lets a reload show even while no attack is asked for; the early return below would
        // otherwise leave it out.
        if (rules.RechargeWithoutAttack && gun->GetRangedAttackState() == RangedAttackState::Recharge)
            state.RangedAttackState = RangedAttackState::Recharge;
    }
    if (!attack) return state;
    if (gun) {
        state.Aim = true;
        state.RangedAttackState = gun->GetRangedAttackState();
        // A gun aims whenever an attack is asked for, but may fire only in the Shoot state; while
        // recharging it gives Aim true and CanAttack false.
        state.CanAttack = state.RangedAttackState == RangedAttackState::Shoot;
    } else if (auto* melee = dynamic_cast<Weapons::MeleeWeapon*>(current)) {
        state.MeleeWeaponType = melee->MeleeType;
        const bool cooldown = melee->IsOnCooldown();
        // A cooldown is reported as Idle, which makes CanAttack false. With AimWithMelee the aim
        // is still held through it, so the stance does not drop between two blows.
        state.MeleeAttackState = cooldown ? MeleeAttackState::Idle : melee->GetMeleeAttackState();
        state.CanAttack = state.MeleeAttackState != MeleeAttackState::None && state.MeleeAttackState != MeleeAttackState::Idle;
        state.Aim = rules.AimWithMelee && (cooldown || state.CanAttack);
    }
    return state;
}

AttackState& Human::UpdateAttackState(bool attack) {
    auto* holder = weaponController.get();
    return SummarizeAttack(attackState, holder ? holder->CurrentWeapon() : nullptr, attack,
                           {.RechargeWithoutAttack = true, .AimWithMelee = true});
}

engine::Transform* Human::GetHips() {
    // A lookup that finds nothing is not remembered, so the next call searches again.
    if (!hips && rootModel) hips = GetHipsTransform(rootModel.get());
    return hips.get();
}

engine::Transform* Human::GetMetarig() {
    if (!metarig && rootModel) metarig = rootModel->transform()->Find("metarig");
    return metarig.get();
}

engine::Transform* Human::GetHipsTransform(engine::GameObject* model) {
    return model ? model->transform()->Find("metarig/hips") : nullptr;
}

engine::GameObject* Human::GetRagdollHips() const {
    engine::GameObject* ragdoll = currentRagdoll.get();
    // Searched on each call, since currentRagdoll changes from fall to fall. A null result means
    // no floating, no camera target and no wake-up helper.
    engine::Transform* bone = ragdoll ? GetHipsTransform(ragdoll) : nullptr;
    return bone ? bone->gameObject() : nullptr;
}

}  // namespace Humanoid
}  // namespace Game
