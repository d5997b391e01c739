/*
 * Turns hits on a vehicle into lost health, smoke stages, fire and in the end a wreck with an
 * explosion. OnHit is the way in: it refreshes the smoke from the remaining health, and the
 * Critical stage starts BurnSequence, which feeds further hits back into OnHit. Death goes through
 * OnDieAction to DeInitOnExplosion, and the pool return then triggers ResetOnReturn. The health
 * may mirror another entity's, so it is copied in before a hit and written back after it. A hit or
 * a death can end this object, so the code tests a self handle before going on.
 */
#include "game/vehicles/VehicleStatus.h"

#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/EntityRegistry.h"
#include "game/factions/FactionsManager.h"
#include "game/vehicles/SeatOccupant.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/HitEffects.h"

namespace Game {
namespace Vehicles {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// Reads the sharing entity's health directly, so the smoke follows it even before the car's copy
// is refreshed. The rounding shifts the stage limits: 54 of 100 becomes 0.5, which is not above
// 0.5, so the stage is Medium, while 56 of 100 becomes 0.6 and gives Low.
float VehicleStatus::HealthProcent() const {
    const Stats::CharacterStat& health = healthOwner ? healthOwner->Health : Health;
    if (health.Max <= 0) return 0;
    return engine::Mathf::Round(health.Current / health.Max, 1);
}

VehicleStatus::SmokeState VehicleStatus::CalculateSmokeState(float share) const {
    for (const SmokeRate& rate : SmokeRates)
        if (share > rate.Threshold) return rate.State;
    // Reached with a share of 0, which rounding already gives at 4 of 100, so a nearly dead
    // vehicle keeps the stage it had.
    return currentSmokeState;
}

const VehicleStatus::Smoke* VehicleStatus::GetCurrentSmoke(SmokeState state) const {
    for (const Smoke& smoke : CarSmokes)
        if (smoke.SmokeState == state) return &smoke;
    return nullptr;
}

// Swaps the smoke only when the stage changes, so repeated hits within one stage leave the running
// particles alone. Without a smoke point the stage itself stays as it was.
void VehicleStatus::UpdateSmokeState() {
    engine::Transform* point = SmokePoint.get();
    if (!point) return;
    const SmokeState state = CalculateSmokeState(HealthProcent());
    if (state == currentSmokeState) return;
    currentSmokeState = state;
    for (const auto& handle : currentSmokeParticleSystems)
        if (auto* system = handle.get()) system->Stop(true);
    currentSmokeParticleSystems.clear();
    auto* pools = PoolManager::Registered();
    // The copy handed back is forgotten at once: a later take of it belongs to someone else.
    if (engine::GameObject* smoke = currentSmoke.get(); smoke && pools) pools->ReturnToPool(smoke);
    currentSmoke.reset();
    const Smoke* wanted = GetCurrentSmoke(state);
    // A stage without a smoke entry or template ends here with the old smoke already gone, which
    // is how smoke disappears when the health is full again.
    if (!wanted || !wanted->SmokeParticle || !pools) return;
    engine::GameObject* smoke = pools->GetFromPool(*wanted->SmokeParticle);
    if (!smoke) return;
    // The pooled copy may still carry the pose of its last use, so it is parented without keeping
    // its world pose and then set to zero offset and rotation.
    smoke->transform()->SetParent(point, false);
    smoke->transform()->SetLocalPosition(Vec3::zero);
    smoke->transform()->SetLocalRotation(engine::Quat::Identity());
    currentSmoke = smoke;
    for (auto* system : smoke->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        currentSmokeParticleSystems.emplace_back(system);
        system->Play(false);
    }
}

void VehicleStatus::OnEnable() {
    if (!rootDrivableVehicle) {
        rootDrivableVehicle = GetComponentInParent<DrivableVehicle>();
        if (auto* vehicle = rootDrivableVehicle.get()) rootObject = vehicle->gameObject();
    }
}

// With setUpHealth false, as Start calls it, the health and smoke stay untouched and only the
// collider and the pool reset are prepared.
void VehicleStatus::Initialization(bool setUpHealth) {
    Damage::HitEntity::Initialization(setUpHealth);
    if (setUpHealth) {
        Health.Set(Health.Max);
        UpdateSmokeState();
    }
    if (!MainCollider) MainCollider = GetComponent<engine::Collider>();
    RegisterReset();
}

void VehicleStatus::RegisterReset() {
    // Every take: the pool's before-return callbacks are one-shot.
    if (resetRegistered) return;
    // Without a vehicle or a pool manager the flag stays false, so the next Initialization tries
    // again.
    auto* vehicle = rootDrivableVehicle.get();
    auto* pools = PoolManager::Registered();
    if (!vehicle || !pools) return;
    const engine::Ptr<VehicleStatus> self(this);
    resetRegistered = pools->AddBeforeReturnEvent(vehicle->gameObject(), PoolManager::PoolEvent([self](engine::GameObject*) {
        if (VehicleStatus* status = self.get()) status->ResetOnReturn();
    }));
}

void VehicleStatus::ResetOnReturn() {
    // Cleared first because the callback has now been used up; the next Initialization can then
    // register a new one.
    resetRegistered = false;
    Dead = false;
    burned = false;
    if (burnRoutine.valid()) StopCoroutine(burnRoutine);
    burnRoutine = {};
    // The health has to be refilled before UpdateSmokeState below, which works out the stage from
    // it.
    Health.Setup();
    EntityRegistry().Register(this);
    UpdateSmokeState();
}

// Does nothing on an inactive object or one already burning. The second test matters because each
// burn hit passes through OnHit, which calls this again while the stage is Critical; without it
// every hit would start another burn.
void VehicleStatus::IgniteCar() {
    if (!gameObject()->activeInHierarchy() || burned) return;
    // Set before the two calls that depend on it: the engine rule fails for a burning vehicle, and
    // BurnSequence loops only while the flag is true.
    burned = true;
    if (auto* vehicle = rootDrivableVehicle.get())
        if (auto* controller = vehicle->Controller()) controller->ApplyEngineRule();
    burnRoutine = StartCoroutine(BurnSequence());
}

// Deals its hit first and waits afterwards. The hits have no owner, so they never count as an
// attack by the player.
engine::Coroutine VehicleStatus::BurnSequence() {
    while (burned && !IsDead()) {
        const engine::Transform* at = rootObject ? rootObject->transform() : transform();
        OnHit(Damage::DamageType::Instant, nullptr, BurnDamage, at->position(), at->up(), 0);
        // The hit may have killed the vehicle or put the fire out, so the state is tested again
        // before another wait.
        if (!burned || IsDead()) break;
        co_await engine::WaitForSeconds(BurnPeriod);
    }
}

// Any call puts the fire out, whatever the amount. If the stage is still Critical afterwards, the
// next hit that leaves the vehicle alive lights it again.
void VehicleStatus::Repair(float amount) {
    Health.Change(amount);
    UpdateSmokeState();
    if (!burned) return;
    burned = false;
    if (burnRoutine.valid()) StopCoroutine(burnRoutine);
    burnRoutine = {};
    if (auto* vehicle = rootDrivableVehicle.get())
        if (auto* controller = vehicle->Controller()) controller->ApplyEngineRule();
}

// Takes one of two paths. If the player drives this vehicle and the driver is flagged
// PlayerTransformed, the whole hit goes to the driver and the car only reads the shared health
// back. Otherwise the car takes the hit itself, passes the result to the health owner and then
// updates smoke, fire and faction relations.
void VehicleStatus::OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const Vector3& hitPos,
                          const Vector3& hitVector, float defenceReduction) {
    auto* seat = PlayerSeat();
    auto* vehicle = rootDrivableVehicle.get();
    // Worked out before the hit, since the hit can kill the driver and empty the seat, and the
    // relations test at the end needs the earlier answer.
    const bool playersVehicle = seat && seat->InVehicle() && vehicle && seat->ChosenVehicle() == vehicle;
    if (playersVehicle)
        if (DriverStatus* seat = vehicle->CurrentDriver.get(); seat && seat->PlayerTransformed) {
            const engine::Ptr<VehicleStatus> self(this);
            seat->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
            if (self.get()) PullSharedHealth();
            return;
        }
    const engine::Ptr<VehicleStatus> self(this);
    // Held locally so that the owner can still be updated if the hit ends this status.
    const engine::Ptr<Damage::HitEntity> shared = healthOwner;
    PullSharedHealth();
    Damage::HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (shared && !shared->IsDead()) {
        // With the owner at 40 and a hit that takes 15, the car's copy drops to 25 and the owner
        // is set to 25. If this status is gone, the owner gets 0 and dies just below.
        shared->Health.Set(self.get() ? Health.Current : 0);
        if (shared->Health.Current <= 0) shared->Die(owner);
    }
    if (!self.get()) return;
    // Must come before the fire test, which reads the stage set here.
    UpdateSmokeState();
    if (currentSmokeState == SmokeState::Critical && !IsDead()) IgniteCar();
    // Only hits by the player from outside count; damage to the vehicle the player is driving
    // leaves the relations alone.
    if (!playersVehicle && owner && owner->StandsForPlayer()) WorsenRelations();
}

void VehicleStatus::ShareHealth(Damage::HitEntity* owner) {
    // Kept only on the change from own to shared health, because the pull below overwrites
    // Health.Max. If a car with 500 shares with one owner and then with another, 500 is still what
    // it gets back.
    if (!healthOwner) ownMaxHealth = Health.Max;
    healthOwner = owner;
    PullSharedHealth();
}

void VehicleStatus::PullSharedHealth() {
    if (auto* shared = healthOwner.get()) Health.Setup(shared->Health.Current, shared->Health.Max);
}

void VehicleStatus::OwnHealth() {
    // The car's own maximum comes back with its own health.
    if (healthOwner && ownMaxHealth > 0) Health.Max = ownMaxHealth;
    healthOwner = nullptr;
    // Comes after the maximum is restored, so the car fills up to its own value and not to the
    // former owner's.
    Health.Setup();
}

void VehicleStatus::WorsenRelations() {
    Damage::HitEntity* driver = GetVehicleDriver();
    if (!driver) return;
    if (auto* factions = Factions::FactionsManager::Find()) factions->PlayerAttackHuman(driver);
}

void VehicleStatus::SpecifficEffect(const Vector3& hitPos) {
    if (auto* sparks = Weapons::SparksHitEffect::Instance()) sparks->Emit(hitPos);
}

// The order matters: the driver dies while still registered as the driver, then the hit entity's
// own death runs, then the wreck and the explosion appear at the vehicle's place, and only then is
// the vehicle cleared away.
void VehicleStatus::OnDieAction(bool notDie) {
    (void)notDie;
    DrivableVehicle* vehicle = rootDrivableVehicle.get();
    const engine::Ptr<VehicleStatus> self(this);
    // 1. The driver dies by whoever killed the vehicle.
    if (DriverStatus* driver = vehicle ? vehicle->CurrentDriver.get() : nullptr) {
        // Copied before Die so that the driver's death can be traced to the same attacker as the
        // vehicle's.
        driver->LastHitOwner = LastHitOwner;
        if (LastHitOwner && LastHitOwner->StandsForPlayer())
            if (auto* factions = Factions::FactionsManager::Find()) factions->CommitedACrime();
        driver->Die(LastHitOwner.get());
    }
    if (!self.get()) return;
    // 2. The hit entity's death.
    Damage::HitEntity::OnDie();
    burned = false;
    if (burnRoutine.valid()) StopCoroutine(burnRoutine);
    burnRoutine = {};
    // Without a wreck or an explosion the vehicle dies where it stands.
    if (!DestroyReplace || !Explosion) return;
    auto* pools = PoolManager::Registered();
    if (!pools || !vehicle) return;
    engine::Transform* root = vehicle->transform();
    const Vector3 at = root->position();
    // 3. The wreck.
    if (engine::GameObject* wreck = pools->GetFromPool(*DestroyReplace)) {
        wreck->transform()->SetPositionAndRotation(at + DestroyOffset, root->rotation());
        destroyedObject = wreck;
        if (auto* body = wreck->GetComponent<engine::Rigidbody>()) {
            body->AddForce(Vec3::up * WreckLift);
            // The last hit adds a push along its direction: a unit vector with 50 damage gives a
            // force of 50 beside the lift of 250000.
            body->AddForce(LastHitVector * LastDamage);
            body->AddTorque({engine::Random::Range(-WreckSpin, WreckSpin), engine::Random::Range(-WreckSpin, WreckSpin),
                             engine::Random::Range(-WreckSpin, WreckSpin)});
        }
        if (auto* destroyed = wreck->GetComponent<DestroyedCar>()) {
            // Init has to run before the delayed return, which puts the wheels back at the poses
            // recorded there.
            destroyed->Init();
            destroyed->DeInitWithDelay(ReplacementDestroyTime);
        } else {
            pools->ReturnToPoolWithDelay(wreck, ReplacementDestroyTime);
        }
    }
    // 4. The explosion, leaving the wreck and this status alone.
    if (auto* blast = pools->GetFromPool<Weapons::Explosion>(*Explosion, at, engine::Quat::Identity()))
        blast->Init(LastHitOwner.get(), {destroyedObject.get(), gameObject()});
    if (!self.get()) return;
    DeInitOnExplosion();
}

// Empties the vehicle before returning it: the occupant gets out, the pooled cabin and smoke go
// back to their own pools, and the vehicle follows last because its return fires the registered
// resets.
void VehicleStatus::DeInitOnExplosion() {
    DrivableVehicle* vehicle = rootDrivableVehicle.get();
    if (!vehicle) return;
    engine::Transform* root = vehicle->transform();
    vehicle->GetOut();
    vehicle->DeInit();
    auto* pools = PoolManager::Registered();
    if (pools) {
        if (auto* cabin = vehicle->GetComponentInChildren<CarSpecific>())
            if (pools->IsInUse(cabin->gameObject())) pools->ReturnToPool(cabin->gameObject());
        if (engine::GameObject* smoke = currentSmoke.get()) pools->ReturnToPool(smoke);
    }
    // Forgotten here so that the UpdateSmokeState in ResetOnReturn finds no smoke and does not
    // return the same copy a second time.
    currentSmoke.reset();
    currentSmokeParticleSystems.clear();
    // Runs while the vehicle is still out of its pool, since the throw uses its root transform.
    ThrowPlayerOutOfWreck(*root, PlayerThrowForce);
    if (pools) pools->ReturnToPool(vehicle->gameObject());
}

// ---------------------------------------------------------------- camera markers

void VehicleStatus::SetCameraIgnoreCollision() {
    auto mark = [this](engine::GameObject* go) {
        if (go) ignoreCollisionsInstance.emplace_back(go->AddComponent<IgnoreCollision>());
    };
    mark(gameObject());
    for (auto& c : AdditionalColliders)
        if (engine::Collider* collider = c.get()) mark(collider->gameObject());
    if (auto* vehicle = rootDrivableVehicle.get())
        if (auto* pools = PoolManager::Registered()) {
            engine::Ptr<VehicleStatus> self(this);
            pools->AddBeforeReturnEvent(vehicle->gameObject(), PoolManager::PoolEvent([self](engine::GameObject*) {
                if (auto* status = self.get()) status->RemoveCameraIgnoreCollision();
            }));
        }
}

void VehicleStatus::RemoveCameraIgnoreCollision() {
    for (auto& marker : ignoreCollisionsInstance)
        if (IgnoreCollision* m = marker.get()) engine::Destroy(m);
    ignoreCollisionsInstance.clear();
}

// ---------------------------------------------------------------- DestroyedCar

void DestroyedCar::Init() {
    if (!recorded) {
        for (auto* list : {&LeftWheels, &RightWheels})
            for (const auto& handle : *list)
                if (engine::Rigidbody* wheel = handle.get())
                    startedTranforms.push_back({wheel->transform(), wheel->transform()->localPosition(),
                                                wheel->transform()->localRotation()});
        recorded = true;
    }
    const Vector3 right = transform()->right();
    auto push = [](const std::vector<engine::Ptr<engine::Rigidbody>>& wheels, const Vector3& force) {
        for (const auto& handle : wheels)
            if (engine::Rigidbody* wheel = handle.get()) {
                // Keeps the world pose, so the wheel starts from where it sat on the wreck.
                wheel->transform()->SetParent(nullptr, true);
                wheel->AddForce(force);
            }
    };
    push(LeftWheels, -right * WheelPushStrength);
    push(RightWheels, right * WheelPushStrength);
}

void DestroyedCar::DeInitWithDelay(float delay) { StartCoroutine(ReturnWithDelay(delay)); }

// The wheels must be back before the wreck returns to its pool, or they would stay behind in the
// scene. They are put directly under the wreck's own transform, so the recorded local poses must
// be relative to it.
engine::Coroutine DestroyedCar::ReturnWithDelay(float delay) {
    co_await engine::WaitForSeconds(delay);
    for (const StartedTransform& start : startedTranforms)
        if (engine::Transform* wheel = start.Object.get()) {
            wheel->SetParent(transform(), false);
            wheel->SetLocalPosition(start.LocalPosition);
            wheel->SetLocalRotation(start.LocalRotation);
            if (auto* body = wheel->GetComponent<engine::Rigidbody>()) {
                // Clears the motion left from flying off, which would otherwise carry into the
                // next use.
                body->SetVelocity(Vec3::zero);
                body->SetAngularVelocity(Vec3::zero);
            }
        }
    if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(gameObject());
}

}  // namespace Vehicles
}  // namespace Game
